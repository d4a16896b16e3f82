#include "foundation/AsciiCase.h"

#include <cstring>

namespace orl {

std::string AsciiUpperCase(std::string_view s) {
    std::string r(s);
    for (char& c : r) c = AsciiUpperChar(c);
    return r;
}

std::string AsciiLowerCase(std::string_view s) {
    std::string r(s);
    for (char& c : r) c = AsciiLowerChar(c);
    return r;
}

std::size_t FindAsciiNoCase(std::string_view S, std::string_view Sub) noexcept {
    if (Sub.size() > S.size()) return std::string_view::npos;
    if (Sub.empty()) return 0;
    // Only where the first byte matches, in either case, is the rest
    // compared: the texts searched are pages' markup, and the first byte of
    // what is looked for (often "<") is rare among the others.
    const char Lower = AsciiLowerChar(Sub[0]);
    const char Upper = AsciiUpperChar(Sub[0]);
    const std::size_t Last = S.size() - Sub.size();
    for (std::size_t i = 0; i <= Last; ++i) {
        if (Lower == Upper) {
            const void* At = std::memchr(S.data() + i, Lower, Last - i + 1);
            if (At == nullptr) break;
            i = static_cast<std::size_t>(static_cast<const char*>(At) - S.data());
        } else if (S[i] != Lower && S[i] != Upper) {
            continue;
        }
        if (SameTextAsciiOfLength(S.data() + i + 1, Sub.data() + 1, Sub.size() - 1)) return i;
    }
    return std::string_view::npos;
}

int CompareTextAscii(std::string_view a, std::string_view b) noexcept {
    const std::size_t n = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < n; ++i) {
        const auto ca = static_cast<unsigned char>(AsciiUpperChar(a[i]));
        const auto cb = static_cast<unsigned char>(AsciiUpperChar(b[i]));
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

int CompareStrBytes(std::string_view a, std::string_view b) noexcept {
    const int c = a.compare(b);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

namespace {

// The eight bytes of W with a-z upper-cased and every other byte kept.
inline std::uint64_t UpperCaseWord(std::uint64_t w) noexcept {
    constexpr std::uint64_t kOnes = 0x0101010101010101ull;
    constexpr std::uint64_t kHigh = 0x8080808080808080ull;
    const std::uint64_t low7 = w & ~kHigh;  // no byte carries into the next below
    const std::uint64_t fromA = low7 + (0x80 - 'a') * kOnes;     // high bit: 7-bit value >= 'a'
    const std::uint64_t pastZ = low7 + (0x80 - 'z' - 1) * kOnes; // high bit: 7-bit value > 'z'
    const std::uint64_t lower = fromA & ~pastZ & ~w & kHigh;     // and the byte itself below 0x80
    return w - (lower >> 2);                                     // 0x80 >> 2 = 'a' - 'A'
}

inline std::uint64_t Mix(std::uint64_t h, std::uint64_t w) noexcept {
    h = (h ^ w) * 0xff51afd7ed558ccdull;
    return h ^ (h >> 32);
}

}  // namespace

bool SameTextAsciiOfLength(const char* p, const char* q, std::size_t n) noexcept {
    // Eight bytes at a time: names are compared for every hash lookup, most
    // often with the same spelling or with letter case alone differing.
    for (; n >= 8; p += 8, q += 8, n -= 8) {
        std::uint64_t x, y;
        std::memcpy(&x, p, 8);
        std::memcpy(&y, q, 8);
        if (x != y && UpperCaseWord(x) != UpperCaseWord(y)) return false;
    }
    for (; n > 0; ++p, ++q, --n)
        if (*p != *q && AsciiUpperChar(*p) != AsciiUpperChar(*q)) return false;
    return true;
}

std::size_t HashTextAscii(std::string_view s) noexcept {
    // Eight folded bytes at a time: names are hashed for every lookup.
    const char* p = s.data();
    std::size_t n = s.size();
    std::uint64_t h = 0x9e3779b97f4a7c15ull ^ n;
    for (; n >= 8; p += 8, n -= 8) {
        std::uint64_t w;
        std::memcpy(&w, p, 8);
        h = Mix(h, UpperCaseWord(w));
    }
    if (n > 0) {
        // The last bytes as the low bytes of a word, the rest zero, read
        // without a loop: from the word that ends with them when the text
        // is that long, else from two overlapping smaller reads.
        std::uint64_t w;
        if (s.size() >= 8) {
            std::memcpy(&w, p + n - 8, 8);
            w >>= 8 * (8 - n);
        } else if (n >= 4) {
            std::uint32_t lo, hi;
            std::memcpy(&lo, p, 4);
            std::memcpy(&hi, p + n - 4, 4);
            w = lo | (static_cast<std::uint64_t>(hi) << (8 * (n - 4)));
        } else {
            w = static_cast<unsigned char>(p[0]) |
                (static_cast<std::uint64_t>(static_cast<unsigned char>(p[n / 2])) << (8 * (n / 2))) |
                (static_cast<std::uint64_t>(static_cast<unsigned char>(p[n - 1])) << (8 * (n - 1)));
        }
        h = Mix(h, UpperCaseWord(w));
    }
    h ^= h >> 29;
    h *= 0xc4ceb9fe1a85ec53ull;
    return static_cast<std::size_t>(h ^ (h >> 32));
}

}  // namespace orl
