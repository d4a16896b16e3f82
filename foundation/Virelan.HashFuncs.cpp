/*
 * Decodes UTF-8 one character at a time and mixes the matching UTF-16 code units into a running
 * hash.
 */
#include "foundation/Virelan.HashFuncs.h"

namespace orl {

std::uint32_t DJBHash(std::string_view S) noexcept {
    std::uint32_t h = 5381;
    auto mix = [&h](std::uint32_t unit) { h = h * 33u + unit; };
    const std::size_t n = S.size();
    for (std::size_t i = 0; i < n;) {
        const auto b0 = static_cast<unsigned char>(S[i]);
        int len = 0;
        std::uint32_t cp = b0;
        if (b0 >= 0xF0 && b0 < 0xF8) { len = 4; cp = b0 & 0x07; }
        else if (b0 >= 0xE0 && b0 < 0xF0) { len = 3; cp = b0 & 0x0F; }
        else if (b0 >= 0xC0 && b0 < 0xE0) { len = 2; cp = b0 & 0x1F; }
        // A sequence cut off by the end of the text fails here, before its missing bytes are read.
        bool ok = len > 0 && i + static_cast<std::size_t>(len) <= n;
        for (int k = 1; ok && k < len; ++k) {
            const auto b = static_cast<unsigned char>(S[i + static_cast<std::size_t>(k)]);
            if ((b & 0xC0) != 0x80) ok = false;
            // For the bytes C3 A9, cp goes from 3 to 0xE9.
            cp = (cp << 6) | (b & 0x3F);
        }
        // ASCII comes this way too, since len stays 0. Only one byte is consumed, so the next may
        // start a character.
        if (!ok) {
            mix(b0);
            ++i;
            continue;
        }
        i += static_cast<std::size_t>(len);
        if (cp >= 0x10000) {
            // U+1F600 leaves 0xF600 and mixes 0xD83D, then 0xDE00.
            cp -= 0x10000;
            mix(0xD800 + (cp >> 10));
            mix(0xDC00 + (cp & 0x3FF));
        } else {
            mix(cp);
        }
    }
    return h;
}

}  // namespace orl
