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

}  // namespace orl
