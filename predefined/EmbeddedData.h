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

// Takes the pages of the embedded files out of the process's memory. The
// bytes stay valid: the system reads them again from the program's file
// where they are read after. A run reads its tables while it parses (the
// outside units' tables, whole, some 0.6 MB, and its target's System
// tables) and few of their bytes after, yet their pages stayed with the
// process through its export and documents. Does nothing where the system
// cannot.
void ReleaseEmbeddedPages();

namespace detail {
// Defined by the generated source.
extern const TEmbeddedFile kEmbeddedFiles[];
extern const std::size_t kEmbeddedFileCount;
}  // namespace detail

}  // namespace orl
