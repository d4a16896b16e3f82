#include "foundation/UnicodeCase.h"

#include <locale.h>
#include <wctype.h>

#include <algorithm>

#include "foundation/AsciiCase.h"
#include "foundation/TextEncoding.h"

namespace orl {
namespace {

// The C library's built-in UTF-8 locale carries the Unicode case tables;
// where it is missing only ASCII letters are folded.
locale_t Utf8Locale() {
    static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    return locale;
}

// Decodes one UTF-8 sequence at Text[i]; its length in Length, 0 when invalid.
char32_t Decode(std::string_view Text, std::size_t i, std::size_t& Length) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(Text[k]); };
    const unsigned char lead = byte(i);
    std::size_t n = 0;
    char32_t code = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        n = 2;
        code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        n = 3;
        code = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        n = 4;
        code = lead & 0x07;
    }
    Length = 0;
    if (n == 0 || i + n > Text.size()) return 0;
    for (std::size_t k = 1; k < n; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
        code = (code << 6) | (byte(i + k) & 0x3F);
    }
    // Overlong forms, surrogates and values past the last code point.
    if ((n == 3 && code < 0x800) || (n == 4 && (code < 0x10000 || code > 0x10FFFF)) ||
        (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    Length = n;
    return code;
}

}  // namespace

std::string UnicodeUpperCase(std::string_view Utf8) {
    // Text of ASCII only, as nearly all names are, folds letter by letter.
    if (std::all_of(Utf8.begin(), Utf8.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        std::string out(Utf8);
        for (char& c : out) c = AsciiUpperChar(c);
        return out;
    }
    std::string out;
    out.reserve(Utf8.size());
    const locale_t locale = Utf8Locale();
    for (std::size_t i = 0; i < Utf8.size();) {
        const char c = Utf8[i];
        if (static_cast<unsigned char>(c) < 0x80 || locale == static_cast<locale_t>(nullptr)) {
            out += AsciiUpperChar(c);
            ++i;
            continue;
        }
        std::size_t length = 0;
        const char32_t code = Decode(Utf8, i, length);
        if (length == 0) {
            out += c;
            ++i;
            continue;
        }
        const auto upper = static_cast<char32_t>(towupper_l(static_cast<wint_t>(code), locale));
        // A mapping into another byte length is kept too: the text is a key.
        AppendCodePoint(out, upper);
        i += length;
    }
    return out;
}

bool SameTextUnicode(std::string_view a, std::string_view b) {
    if (SameTextAscii(a, b)) return true;
    // Text of ASCII only folds no further.
    const auto plain = [](std::string_view s) {
        for (const char c : s)
            if (static_cast<unsigned char>(c) >= 0x80) return false;
        return true;
    };
    if (plain(a) || plain(b)) return false;
    return UnicodeUpperCase(a) == UnicodeUpperCase(b);
}

}  // namespace orl
