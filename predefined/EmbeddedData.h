#pragma once
// Data files built into the engine: the files under predefined/data, turned
// into byte arrays by cmake/EmbeddedData.cmake when the engine is built.

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace orl {

struct TEmbeddedFile {
    std::string_view Path;  // relative to predefined/data, '/' separated
    std::string_view Data;  // the file's bytes; valid for the whole process
};

// Every embedded file, sorted by path.
std::span<const TEmbeddedFile> EmbeddedFiles();

// The bytes of one embedded file, or nothing when no file has that path.
std::optional<std::string_view> FindEmbeddedFile(std::string_view path);

// Each row of an embedded table of words (one row a line, words set apart
// by blanks; empty lines and lines beginning with "#" are no rows), in
// order; nothing when no file has that path.
void ForEachEmbeddedWordRow(std::string_view path,
                            const std::function<void(const std::vector<std::string_view>& words)>& row);

namespace detail {
// Defined by the generated source.
extern const TEmbeddedFile kEmbeddedFiles[];
extern const std::size_t kEmbeddedFileCount;
}  // namespace detail

}  // namespace orl
