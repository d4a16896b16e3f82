#include "predefined/EmbeddedData.h"

#include <algorithm>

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
