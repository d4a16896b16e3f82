/*
 * Turns control characters and broken UTF-8 into visible escapes on the way to another stream
 * buffer. Put is a small state machine that takes one byte at a time and holds back a CR or an
 * unfinished character until later bytes decide it. Both overflow and xsputn feed it, so its state
 * carries over between writes. FlushHeld ends the wait by writing what is held as escapes.
 */
#include "foundation/ControlText.h"

#include <cstdio>
#include <sstream>

namespace orl {

namespace {

std::string Hex(const char* Form, unsigned Value) {
    char buf[16];
    std::snprintf(buf, sizeof buf, Form, Value);
    return buf;
}

}  // namespace

std::string EscapeControlCharacters(std::string_view Text) {
    std::stringbuf out;
    {
        // The inner scope matters: the filter's destructor flushes a CR or cut-short character
        // still held, which must reach out before its text is read.
        TControlEscapingBuf filter(&out);
        filter.sputn(Text.data(), static_cast<std::streamsize>(Text.size()));
    }
    return out.str();
}

void TControlEscapingBuf::FlushHeld() {
    if (FHeldCr) Emit("\\x0D");
    FHeldCr = false;
    for (unsigned char c : FHeld) Emit(Hex("\\x%02X", c));
    FHeld.clear();
    FMissing = 0;
}

void TControlEscapingBuf::Put(unsigned char C) {
    if (FHeldCr) {
        FHeldCr = false;
        if (C == '\n') {
            Emit("\n");
            return;
        }
        Emit("\\x0D");
    }
    if (FMissing > 0) {
        if (C >= 0x80 && C <= 0xBF) {
            FHeld += static_cast<char>(C);
            if (--FMissing > 0) return;
            // The first continuation byte settles validity: ED A0 80 would be the surrogate
            // U+D800, so it comes out as \xED\xA0\x80.
            const unsigned char lead = static_cast<unsigned char>(FHeld[0]);
            const unsigned char second = static_cast<unsigned char>(FHeld[1]);
            // Overlong forms, surrogates and values beyond U+10FFFF are no characters.
            const bool valid = !(lead == 0xE0 && second < 0xA0) && !(lead == 0xED && second > 0x9F) &&
                               !(lead == 0xF0 && second < 0x90) && !(lead == 0xF4 && second > 0x8F);
            if (!valid) {
                FlushHeld();
                return;
            }
            if (lead == 0xC2 && second <= 0x9F)
                Emit(Hex("\\u%04X", second));
            else
                Emit(FHeld);
            FHeld.clear();
            return;
        }
        // C itself is then judged afresh below: E2 82 41 gives \xE2\x82A.
        FlushHeld();  // a character cut short
    }
    if (C == '\r') {
        FHeldCr = true;
    } else if ((C < 0x20 && C != '\n' && C != '\t') || C == 0x7F) {
        Emit(Hex("\\x%02X", C));
    } else if (C < 0x80) {
        const char c = static_cast<char>(C);
        // C0 and C1 could only begin overlong forms, and F5 upwards lies beyond U+10FFFF.
        Emit(std::string_view(&c, 1));
    } else if (C >= 0xC2 && C <= 0xF4) {
        FHeld.assign(1, static_cast<char>(C));
        FMissing = C < 0xE0 ? 1 : C < 0xF0 ? 2 : 3;
    } else {
        Emit(Hex("\\x%02X", C));
    }
}

TControlEscapingBuf::int_type TControlEscapingBuf::overflow(int_type C) {
    if (traits_type::eq_int_type(C, traits_type::eof())) return traits_type::not_eof(C);
    Put(static_cast<unsigned char>(traits_type::to_char_type(C)));
    return C;
}

std::streamsize TControlEscapingBuf::xsputn(const char* S, std::streamsize N) {
    // Plain runs go out in one piece.
    std::streamsize i = 0;
    while (i < N) {
        std::streamsize run = i;
        // A run may bypass Put only while nothing is held, or it would overtake the held bytes.
        if (!FHeldCr && FMissing == 0)
            while (run < N && static_cast<unsigned char>(S[run]) >= 0x20 && static_cast<unsigned char>(S[run]) < 0x7F)
                ++run;
        if (run > i) {
            FTarget->sputn(S + i, run - i);
            i = run;
            continue;
        }
        Put(static_cast<unsigned char>(S[i++]));
    }
    return N;
}

int TControlEscapingBuf::sync() {
    FlushHeld();
    return FTarget->pubsync();
}

}  // namespace orl
