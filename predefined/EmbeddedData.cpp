#include "predefined/EmbeddedData.h"

#include <elf.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <vector>

namespace orl {

namespace {

constexpr char kLazySection[] = "ortolane_lazy";

bool ReadAt(int Fd, void* To, std::size_t Size, off_t At) {
    char* to = static_cast<char*>(To);
    while (Size > 0) {
        const ssize_t got = ::pread(Fd, to, Size, At);
        if (got <= 0) return false;
        to += got;
        Size -= static_cast<std::size_t>(got);
        At += got;
    }
    return true;
}

// The bytes of the section of the program's own file that holds the lazy
// files, mapped read-only; empty where the file or the section cannot be
// read.
std::string_view MapLazySection() {
    const int fd = ::open("/proc/self/exe", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {};
    std::string_view mapped;
    Elf64_Ehdr header{};
    if (ReadAt(fd, &header, sizeof header, 0) && std::memcmp(header.e_ident, ELFMAG, SELFMAG) == 0 &&
        header.e_ident[EI_CLASS] == ELFCLASS64 && header.e_shentsize == sizeof(Elf64_Shdr) &&
        header.e_shstrndx < header.e_shnum && header.e_shnum < 65535) {
        std::vector<Elf64_Shdr> sections(header.e_shnum);
        const Elf64_Shdr* names = nullptr;
        if (ReadAt(fd, sections.data(), sections.size() * sizeof(Elf64_Shdr), static_cast<off_t>(header.e_shoff)))
            names = &sections[header.e_shstrndx];
        std::vector<char> text(names != nullptr && names->sh_size < (1u << 24) ? names->sh_size + 1 : 0);
        if (!text.empty() && ReadAt(fd, text.data(), names->sh_size, static_cast<off_t>(names->sh_offset))) {
            for (const Elf64_Shdr& section : sections) {
                if (section.sh_name >= names->sh_size ||
                    std::strcmp(text.data() + section.sh_name, kLazySection) != 0 || section.sh_size == 0)
                    continue;
                const auto page = static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
                const std::uint64_t from = section.sh_offset & ~(page - 1);
                const std::uint64_t length = section.sh_offset - from + section.sh_size;
                void* at = ::mmap(nullptr, length, PROT_READ, MAP_PRIVATE, fd, static_cast<off_t>(from));
                if (at != MAP_FAILED)
                    mapped = {static_cast<const char*>(at) + (section.sh_offset - from), section.sh_size};
                break;
            }
        }
    }
    ::close(fd);
    return mapped;
}

// A lazy file's bytes, the section mapped on the first call of any.
std::optional<std::string_view> LazyFile(std::string_view Path) {
    static std::once_flag once;
    static std::string_view section;
    for (std::size_t i = 0; i < detail::kLazyEmbeddedFileCount; ++i) {
        const detail::TLazyEmbeddedFile& file = detail::kLazyEmbeddedFiles[i];
        if (file.Path != Path) continue;
        std::call_once(once, [] { section = MapLazySection(); });
        if (file.Offset + file.Size >= section.size()) return std::nullopt;  // with its closing zero byte
        return section.substr(file.Offset, file.Size);
    }
    return std::nullopt;
}

}  // namespace

std::span<const TEmbeddedFile> EmbeddedFiles() {
    return {detail::kEmbeddedFiles, detail::kEmbeddedFileCount};
}

std::optional<std::string_view> FindEmbeddedFile(std::string_view path) {
    const auto files = EmbeddedFiles();
    const auto it = std::lower_bound(files.begin(), files.end(), path,
                                     [](const TEmbeddedFile& f, std::string_view p) { return f.Path < p; });
    if (it == files.end() || it->Path != path) return std::nullopt;
    if (it->Data.data() == nullptr) return LazyFile(path);
    return it->Data;
}

void ReleaseEmbeddedPages() {
    const auto files = EmbeddedFiles();
    if (files.empty()) return;
    // The files lie together, in a section of their own; its first and last
    // pages are shared with the data around it, which is left alone.
    std::uintptr_t from = UINTPTR_MAX;
    std::uintptr_t to = 0;
    for (const TEmbeddedFile& f : files) {
        if (f.Data.data() == nullptr) continue;  // mapped apart
        const auto at = reinterpret_cast<std::uintptr_t>(f.Data.data());
        from = std::min(from, at);
        to = std::max(to, at + f.Data.size() + 1);  // with its closing zero byte
    }
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    from = (from + page - 1) & ~(page - 1);
    to &= ~(page - 1);
    // The pages are the program file's, never written: dropped, they are
    // read from the file again as they were.
    if (to > from) ::madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED);
}

void ForEachEmbeddedWordRow(std::string_view path,
                            const std::function<void(const std::vector<std::string_view>& words)>& row) {
    const std::optional<std::string_view> data = FindEmbeddedFile(path);
    if (!data) return;
    const auto blank = [](char c) { return c == ' ' || c == '\r' || c == '\0'; };
    std::vector<std::string_view> words;
    std::string_view rest = *data;
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        const std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        if (line.empty() || line[0] == '#') continue;
        words.clear();
        std::size_t at = 0;
        while (at < line.size()) {
            while (at < line.size() && blank(line[at])) ++at;
            const std::size_t from = at;
            while (at < line.size() && !blank(line[at])) ++at;
            if (at > from) words.push_back(line.substr(from, at - from));
        }
        if (!words.empty()) row(words);
    }
}

}  // namespace orl
