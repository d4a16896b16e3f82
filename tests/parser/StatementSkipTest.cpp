// Passing over a statement without reading it ends at the token that ends
// the statement, whatever it holds: blocks, branches, handlers, loops,
// anonymous methods with declarations of their own, labels, if expressions
// and reserved words used as names after a dot. And the statement buffer,
// rewound to a mark, hands out the same tokens again.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "parser/PStatementSkip.h"
#include "source/PCodTok.h"
#include "source/PKeyword.h"
#include "source/PTokBuf.h"

namespace orl {
namespace {

constexpr int kD11Win32 = 96;

TEST(StatementSkip, EndsAtTheTokenThatEndsTheStatement) {
    struct TCase {
        const char* Text;
        const char* Next;  // the token left next
    };
    const TCase cases[] = {
        {"A := B + C; X", ";"},
        {"if A then B else C; X", ";"},
        {"if A then begin B; C end else begin D end; X", ";"},
        {"if A then B end", "end"},
        {"if A then B else if C then D else E until", "until"},
        {"case A of 1: B; 2, 3: begin C end; else D; E end; X", ";"},
        {"case A of 1: if B then C else D; end else", "else"},
        {"try A; B except on E: X do C; else D end; X", ";"},
        {"try A finally B end until", "until"},
        {"repeat A; B until C > 0; X", ";"},
        {"while A do with B do C(procedure var I: Integer; begin I := 0; end); X", ";"},
        {"L1: A; X", ";"},
        {"99: begin end; X", ";"},
        {"X := if A then B else C; Y", ";"},
        {"Run(function(A: Integer): Integer begin Result := A end, 2) else", "else"},
        {"asm mov eax, 1 end; X", ";"},
        {"for var I := 0 to 9 do begin A[I] := I end; X", ";"},
        {"var P: reference to procedure := nil; X", ";"},
        {"var P: procedure; X", ";"},
        {"var R: record A: Integer; case B: Boolean of True: (C: record D: Byte; end); end; X", ";"},
        {"A.Begin := B.End; X", ";"},
        {"begin A; B end finally", "finally"},
        {"Run(procedure begin case A of 1: B end; try C except D end end) end", "end"},
    };
    for (const TCase& c : cases) {
        TUTF8Tokenizer tokenizer;
        tokenizer.Initialize(c.Text, KeywordSetOf(kD11Win32));
        TStatementBuf buf(&tokenizer, nullptr);
        SkipStatementTokens(buf);
        TToken token = toNone;
        TCodeKind keyword = sNone;
        int line = 0;
        EXPECT_EQ(buf.Next(token, keyword, line), c.Next) << c.Text;
        // What follows the token that ends it: the text's last word, or its end.
        const std::string text = c.Text;
        const std::string last = text.substr(text.rfind(' ') + 1);
        const std::string after = buf.Next(token, keyword, line);
        EXPECT_EQ(after, last == c.Next ? std::string() : last) << c.Text;
    }
}

TEST(StatementSkip, TheEndOfTheTextEndsThePass) {
    for (const char* text : {"A := B", "begin A; if B then", "Run(procedure begin A", "case A of 1: B"}) {
        TUTF8Tokenizer tokenizer;
        tokenizer.Initialize(text, KeywordSetOf(kD11Win32));
        TStatementBuf buf(&tokenizer, nullptr);
        SkipStatementTokens(buf);
        TToken token = toNone;
        TCodeKind keyword = sNone;
        int line = 0;
        buf.Next(token, keyword, line);
        EXPECT_EQ(token, toEndOfFile) << text;
    }
}

// A mark inside a statement, at the end of one, and before the current
// token: rewound to it, the buffer goes on from there as it did.
TEST(StatementSkip, ARewoundBufferHandsOutTheSameTokens) {
    const std::string text = "A := B;\nif C then\n  D(E, F)\nelse G;\nH;";
    TUTF8Tokenizer tokenizer;
    tokenizer.Initialize(text, KeywordSetOf(kD11Win32));
    TStatementBuf buf(&tokenizer, nullptr);
    TToken token = toNone;
    TCodeKind keyword = sNone;
    int line = 0;
    const auto rest = [&] {
        std::string out;
        for (int guard = 0; guard < 100; ++guard) {
            const std::string& t = buf.Next(token, keyword, line);
            if (token == toEndOfFile) break;
            out += t + "@" + std::to_string(line) + " ";
        }
        return out;
    };
    for (int taken = 0; taken < 16; ++taken) {
        tokenizer.Initialize(text, KeywordSetOf(kD11Win32));
        buf.Clear();
        for (int i = 0; i < taken; ++i) buf.Next(token, keyword, line);
        const TStatementBuf::TMark mark = buf.Mark();
        const std::string first = rest();
        buf.Rewind(mark);
        EXPECT_EQ(rest(), first) << taken << " tokens taken";
        if (taken == 0) continue;
        tokenizer.Initialize(text, KeywordSetOf(kD11Win32));
        buf.Clear();
        for (int i = 0; i < taken; ++i) buf.Next(token, keyword, line);
        const std::string current = buf.TextAt(buf.CurrIndex()) + "@" + std::to_string(line) + " ";
        const TStatementBuf::TMark before = buf.MarkBeforeCurrent();
        const std::string after = rest();
        buf.Rewind(before);
        EXPECT_EQ(rest(), current + after) << taken << " tokens taken";
    }
}

}  // namespace
}  // namespace orl
