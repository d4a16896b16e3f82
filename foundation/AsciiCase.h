#pragma once
// Letter-case rules of the containers: only the ASCII letters A-Z and a-z are
// folded; every other byte (UTF-8 sequences included) must match exactly.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace orl {

constexpr char AsciiUpperChar(char c) noexcept {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - ('a' - 'A')) : c;
}

constexpr char AsciiLowerChar(char c) noexcept {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : c;
}

std::string AsciiUpperCase(std::string_view s);
std::string AsciiLowerCase(std::string_view s);

// SameTextAscii for texts of one length.
bool SameTextAsciiOfLength(const char* a, const char* b, std::size_t n) noexcept;

// True when a and b are equal with ASCII letter case folded. The lengths are
// told apart inline: most names compared with a given one differ in length.
inline bool SameTextAscii(std::string_view a, std::string_view b) noexcept {
    return a.size() == b.size() && SameTextAsciiOfLength(a.data(), b.data(), a.size());
}

// True when S begins with Prefix, ASCII letter case folded.
inline bool StartsWithNoCase(std::string_view S, std::string_view Prefix) noexcept {
    return S.size() >= Prefix.size() && SameTextAsciiOfLength(S.data(), Prefix.data(), Prefix.size());
}

// True when S ends with Suffix, ASCII letter case folded.
inline bool EndsWithNoCase(std::string_view S, std::string_view Suffix) noexcept {
    return S.size() >= Suffix.size() &&
           SameTextAsciiOfLength(S.data() + (S.size() - Suffix.size()), Suffix.data(), Suffix.size());
}

// Byte offset of the first Sub in S, ASCII letter case folded; npos when
// absent, 0 for an empty Sub.
std::size_t FindAsciiNoCase(std::string_view S, std::string_view Sub) noexcept;

// Three-way comparison (<0, 0, >0) with ASCII letter case folded; other bytes
// compare as unsigned values.
int CompareTextAscii(std::string_view a, std::string_view b) noexcept;

// Three-way byte comparison (unsigned).
int CompareStrBytes(std::string_view a, std::string_view b) noexcept;

// Hash of the ASCII upper-cased text without building a copy.
std::size_t HashTextAscii(std::string_view s) noexcept;

// Hash functors for std::unordered_map keyed by text, transparent so that
// lookups by std::string_view need no temporary string.
struct TAsciiNoCaseHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const noexcept { return HashTextAscii(s); }
};

struct TAsciiNoCaseEqual {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const noexcept { return SameTextAscii(a, b); }
};

struct TExactHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
};

struct TExactEqual {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const noexcept { return a == b; }
};

}  // namespace orl
