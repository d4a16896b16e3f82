#include "predefined/EmbeddedData.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>

namespace orl {

std::span<const TEmbeddedFile> EmbeddedFiles() {
    return {detail::kEmbeddedFiles, detail::kEmbeddedFileCount};
}

std::optional<std::string_view> FindEmbeddedFile(std::string_view path) {
    const auto files = EmbeddedFiles();
    const auto it = std::lower_bound(files.begin(), files.end(), path,
                                     [](const TEmbeddedFile& f, std::string_view p) { return f.Path < p; });
    if (it == files.end() || it->Path != path) return std::nullopt;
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
