/*
 * Runs the tokenizers over short texts and compares the tokens, or the line, position and offset
 * reached after each one. Tokenize is the common driver: it hands a text and a keyword set to
 * Initialize, then calls NextToken until toEndOfFile and returns what came before it. A parameter
 * table covers the UTF-8 tokenizer token by token, while tests of state call NextToken by hand
 * because they look at the tokenizer between tokens. The loops are bounded, so a tokenizer that
 * stops advancing gives a failed comparison instead of a hang.
 */
#include "source/PCodTok.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "source/PKeyword.h"

namespace orl {
namespace {

constexpr int kD7 = 7, kD2005Win = 9, kD11Win32 = 96, kD12Win32 = 107;

// Keyword defaults to sNone, so an expected token names a keyword just where the word is reserved.
// The comparison covers all three fields, so a plain name wrongly marked as reserved fails as
// well.
struct Tok {
    TToken Token;
    std::string Text;
    TCodeKind Keyword = sNone;
    bool operator==(const Tok&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Tok.
// Without it a failure would show raw bytes.
void PrintTo(const Tok& t, std::ostream* os) {
    *os << "{" << int(t.Token) << ", \"" << t.Text << "\", kw " << int(t.Keyword) << "}";
}

// Takes the base class by reference, so the same loop serves the ANSI, UTF-8 and display
// tokenizers. The end token is not part of the result.
std::vector<Tok> Tokenize(TAnsiTokenizer& tk, const std::string& text, const TKeywordSet& keywords) {
    tk.Initialize(text, keywords);
    std::vector<Tok> out;
    for (int guard = 0; guard < 1000000; ++guard) {
        TToken t;
        TCodeKind k;
        std::string s;
        tk.NextToken(t, k, s);
        if (t == toEndOfFile) break;
        out.push_back({t, s, k});
    }
    return out;
}

// Uses a new tokenizer for each text, so no state carries over. The default target has no
// multi-line strings.
std::vector<Tok> Utf8(const std::string& text, int target = kD11Win32) {
    TUTF8Tokenizer tk;
    return Tokenize(tk, text, KeywordSetOf(target));
}

// Name becomes part of the test name, so it must be unique in the table and consist of letters and
// digits.
struct Case {
    const char* Name;
    std::string Text;
    std::vector<Tok> Expected;
};

class Utf8TokenizerCases : public ::testing::TestWithParam<Case> {};

TEST_P(Utf8TokenizerCases, GivesTokens) {
    EXPECT_EQ(Utf8(GetParam().Text), GetParam().Expected);
}

// Rows worth knowing: in "1..10" the first dot must not start a fraction. Quoted pieces and #
// codes that touch form one literal, so 'a'#65 is "aA". #8364 and #$20AC are the same euro sign,
// and a code too large for a character becomes U+FFFD. In "(*)*)" the star of the opener does not
// also close the comment, whose text is ")". "<>" comes as two tokens. One literal is split before
// its e because a hex escape would otherwise swallow that letter.
INSTANTIATE_TEST_SUITE_P(
    Tokens, Utf8TokenizerCases,
    ::testing::Values(
        Case{"Range", "1..10", {{toInteger, "1"}, {toDoubleDot, ".."}, {toInteger, "10"}}},
        Case{"Exponent", "1.5e-3", {{toFloat, "1.5e-3"}}},
        Case{"FloatThenPlus", "2.5+x", {{toFloat, "2.5"}, {toPlus, "+"}, {toSymbol, "x"}}},
        Case{"MinusIsOwnToken", "x-1", {{toSymbol, "x"}, {toMinus, "-"}, {toInteger, "1"}}},
        Case{"Hex", "$FF;", {{toInteger, "$FF"}, {toSemicolon, ";"}}},
        Case{"NumberGluedToD", "12d", {{toInteger, "12"}, {toSymbol, "d"}}},
        Case{"NumberGluedToName", "12xy", {{toInteger, "12"}, {toSymbol, "xy"}}},
        Case{"NumberGluedToReservedWord", "1do", {{toInteger, "1"}, {toSymbol, "do", sDo}}},
        Case{"DoubledQuote", "'It''s'", {{toAnsiString, "It's"}}},
        Case{"QuoteAndCode", "'a'#65", {{toAnsiString, "aA"}}},
        Case{"CrLfCodes", "#13#10", {{toAnsiString, "\r\n"}}},
        Case{"HexCharCode", "#$41", {{toAnsiString, "A"}}},
        Case{"HexCharCodeInLiteral", "'x'#$42'y'", {{toAnsiString, "xBy"}}},
        Case{"CodeAbove255", "#$20AC", {{toAnsiString, "\xE2\x82\xAC"}}},
        Case{"DecimalCodeAbove255", "#8364", {{toAnsiString, "\xE2\x82\xAC"}}},
        Case{"AnsiRangeCode", "#233", {{toAnsiString, "\xC3\xA9"}}},
        Case{"HugeCodeIsReplacement", "#99999999999", {{toAnsiString, "\xEF\xBF\xBD"}}},
        Case{"UnclosedLiteralEndsAtLine", "'abc\nx", {{toAnsiString, "abc"}, {toSymbol, "x"}}},
        Case{"UnicodeLiteral", "'\xC3\xA9t\xC3\xA9'", {{toUnicodeString, "\xC3\xA9t\xC3\xA9"}}},
        Case{"InvalidUtf8ReadAsAnsi", "'\xE9'", {{toUnicodeString, "\xC3\xA9"}}},
        Case{"ParenDotBrackets", "(. 1 .)", {{toLeftBrack, "["}, {toInteger, "1"}, {toRightBrack, "]"}}},
        Case{"EscapedReservedWord", "&begin", {{toSymbol, "&begin"}}},
        Case{"ReservedWordAnyCase", "BEGIN End", {{toSymbol, "BEGIN", sBegin}, {toSymbol, "End", sEnd}}},
        Case{"DirectiveWordIsNoReservedWord", "virtual", {{toSymbol, "virtual"}}},
        Case{"NonAsciiName", "Gr\xC3\xB6\xC3\x9F" "e", {{toSymbol, "Gr\xC3\xB6\xC3\x9F" "e"}}},
        Case{"BraceComment", "{ a\nb }x", {{toComment, " a\nb "}, {toSymbol, "x"}}},
        Case{"ParenStarComment", "(*)*)y", {{toComment, ")"}, {toSymbol, "y"}}},
        Case{"SlashComment", "a // note\r\nb", {{toSymbol, "a"}, {toSlashComment, " note"}, {toSymbol, "b"}}},
        Case{"Operators", ":= : = <>@^\\",
             {{toAssignment, ":="}, {toColon, ":"}, {toEquals, "="}, {toLeftChevron, "<"},
              {toRightChevron, ">"}, {toAt, "@"}, {toCaret, "^"}, {toBackslash, "\\"}}},
        Case{"OddBytes", "!?", {{toNone, "!"}, {toNone, "?"}}},
        Case{"UnclosedBraceRunsToEnd", "{ open", {{toComment, " open"}}}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(Utf8Tokenizer, CountsLinesAndPositions) {
    TUTF8Tokenizer tk;
    tk.Initialize(std::string("a\r\n  bc { x\n y } d"), KeywordSetOf(kD11Win32));
    TToken t;
    TCodeKind k;
    std::string s;
    tk.NextToken(t, k, s);
    EXPECT_EQ(tk.SourceLine(), 0);
    EXPECT_EQ(tk.LinePos(), 1);
    tk.NextToken(t, k, s);
    EXPECT_EQ(s, "bc");
    EXPECT_EQ(tk.SourceLine(), 1);
    EXPECT_EQ(tk.LinePos(), 4);
    tk.NextToken(t, k, s);  // the comment ends on the next line
    EXPECT_EQ(t, toComment);
    EXPECT_EQ(tk.SourceLine(), 2);
    EXPECT_EQ(tk.LinePos(), 4);
    tk.NextToken(t, k, s);
    EXPECT_EQ(s, "d");
    tk.NextToken(t, k, s);
    EXPECT_EQ(t, toEndOfFile);
    tk.NextToken(t, k, s);
    EXPECT_EQ(t, toEndOfFile);
}

TEST(Utf8Tokenizer, VeryLongLineTokenizes) {
    std::string line;
    for (int i = 0; i < 40000; ++i) line += "ab, ";
    line += "'" + std::string(100000, 'x') + "'";
    const auto toks = Utf8(line);
    // 40000 names and 40000 commas, plus the closing literal, which must come out as one token
    // without its quotes.
    ASSERT_EQ(toks.size(), 80001u);
    EXPECT_EQ(toks.back().Text.size(), 100000u);
}

TEST(Utf8Tokenizer, MultiLineStringsOnlyFromTarget12) {
    const std::string text = "s := '''\n  first\r\n  second\n''';";
    const auto d12 = Utf8(text, kD12Win32);
    ASSERT_EQ(d12.size(), 4u);
    // The text starts on the line after the opening quotes. CR LF inside it becomes a plain line
    // feed, the break before the closing quotes is dropped and the indent is kept.
    EXPECT_EQ(d12[2], (Tok{toAnsiString, "  first\n  second"}));
    EXPECT_EQ(d12[3].Token, toSemicolon);

    // Earlier targets read three quotes as a literal holding one quote.
    const auto d11 = Utf8(text, kD11Win32);
    ASSERT_GE(d11.size(), 3u);
    // The first quote opens, the next two stand for one quote, and the end of the line closes the
    // literal.
    EXPECT_EQ(d11[2], (Tok{toAnsiString, "'"}));
}

TEST(Utf8Tokenizer, MultiLineStringLineCountAndQuotesInside) {
    TUTF8Tokenizer tk;
    tk.Initialize(std::string("'''\na ''' b\n'''\nx"), KeywordSetOf(kD12Win32));
    TToken t;
    TCodeKind k;
    std::string s;
    tk.NextToken(t, k, s);
    EXPECT_EQ(s, "a ''' b");
    EXPECT_EQ(tk.SourceLine(), 2);
    tk.NextToken(t, k, s);
    EXPECT_EQ(s, "x");
    EXPECT_EQ(tk.SourceLine(), 3);
}

TEST(AnsiTokenizer, HighBytesAreSingleTokensAndTextIsConverted) {
    TAnsiTokenizer tk;
    // 0xE9 is e-acute and 0x80 the euro sign in Windows-1252.
    const auto toks = Tokenize(tk, "x\xE9 '\x80'#$20AC '''\n", KeywordSetOf(kD7));
    ASSERT_EQ(toks.size(), 4u);
    EXPECT_EQ(toks[0], (Tok{toSymbol, "x"}));
    EXPECT_EQ(toks[1], (Tok{toNone, "\xC3\xA9"}));
    EXPECT_EQ(toks[2], (Tok{toAnsiString, "\xE2\x82\xAC\xE2\x82\xAC"}));
    EXPECT_EQ(toks[3], (Tok{toAnsiString, "'"}));
}

TEST(DisplayTokenizer, KeepsExactSourceText) {
    TUTF8DisplayTokenizer tk;
    const auto toks = Tokenize(tk, "  x := 'a''b'#13; { c } // d\r\n12ab (.", KeywordSetOf(kD11Win32));
    // Blanks are tokens here, literals keep their quotes and # codes, and comments keep their
    // marks, the slash comment even its line break. Brackets are the exception: "(." is given as
    // "[".
    const std::vector<Tok> expected = {
        {toWhitespace, "  "}, {toSymbol, "x"}, {toWhitespace, " "}, {toAssignment, ":="},
        {toWhitespace, " "}, {toAnsiString, "'a''b'#13"}, {toSemicolon, ";"},
        {toWhitespace, " "}, {toComment, "{ c }"}, {toWhitespace, " "},
        {toSlashComment, "// d\r\n"}, {toInteger, "12"}, {toSymbol, "ab"}, {toWhitespace, " "},
        {toLeftBrack, "["},
    };
    EXPECT_EQ(toks, expected);
}

TEST(DisplayTokenizer, TrailingBlanksAreOneToken) {
    TUTF8DisplayTokenizer tk;
    EXPECT_EQ(Tokenize(tk, "end \n ", KeywordSetOf(kD11Win32)),
              (std::vector<Tok>{{toSymbol, "end", sEnd}, {toWhitespace, " \n "}}));
}

TEST(CreateTokenizer, FollowsTarget) {
    // The tokenizer returned by the call lives until the end of the statement, so the cast pointer
    // may be compared here but not kept.
    EXPECT_EQ(dynamic_cast<TUTF8Tokenizer*>(CreateTokenizer(KeywordSetOf(kD7 + 1)).get()), nullptr);  // D8NET
    EXPECT_NE(dynamic_cast<TUTF8Tokenizer*>(CreateTokenizer(KeywordSetOf(kD2005Win)).get()), nullptr);
    EXPECT_NE(dynamic_cast<TUTF8DisplayTokenizer*>(CreateDisplayTokenizer().get()), nullptr);
}

TEST(Tokenizer, NewTokenizerStandsAtTheEndOfAnEmptyText) {
    TUTF8DisplayTokenizer tk;
    TToken t;
    TCodeKind k;
    // Starts non-empty to prove that the end token clears the text.
    std::string s = "x";
    tk.NextToken(t, k, s);
    EXPECT_EQ(t, toEndOfFile);
    EXPECT_EQ(s, "");
}

// A tokenizer reads every text with the keyword set it was last given: none
// when new, the same set after a plain Initialize.
TEST(Tokenizer, KeepsItsKeywordSetAcrossTexts) {
    TUTF8Tokenizer tk;
    EXPECT_EQ(Tokenize(tk, "begin", kNoKeywordSet), (std::vector<Tok>{{toSymbol, "begin"}}));
    TUTF8Tokenizer fresh;
    fresh.Initialize(std::string("begin"));
    TToken t;
    TCodeKind k;
    std::string s;
    fresh.NextToken(t, k, s);
    EXPECT_EQ(k, sNone);
    // strict is no reserved word for this target and comes out as a plain name. The call also
    // leaves its keyword set in tk for the plain Initialize that follows.
    EXPECT_EQ(Tokenize(tk, "strict", KeywordSetOf(kD7)), (std::vector<Tok>{{toSymbol, "strict"}}));
    tk.Initialize(std::string("begin end"));
    tk.NextToken(t, k, s);
    EXPECT_EQ(k, sBegin);
    EXPECT_EQ(tk.MultiLineStrings(), false);
    tk.Initialize(std::string("x"), KeywordSetOf(kD12Win32));
    // Whether multi-line strings are read goes with the keyword set, so it must survive an
    // Initialize without one just as the words do.
    tk.Initialize(std::string("x"));
    EXPECT_TRUE(tk.MultiLineStrings());
}

// The parser reads every token into the same text: a short fixed token after
// a long one holds its own text only, in each tokenizer.
TEST(Tokenizers, ReusedTextHoldsOnlyTheToken) {
    const std::string text = "a_rather_long_name:=12345678901234567890..'a long literal of text';(x)<>y{c}^";
    TAnsiTokenizer ansi;
    TUTF8Tokenizer utf8;
    TUTF8DisplayTokenizer display;
    // The casts give the list a single element type; without them the braces would mix pointer
    // types and not compile.
    for (TAnsiTokenizer* tk : {&ansi, static_cast<TAnsiTokenizer*>(&utf8), static_cast<TAnsiTokenizer*>(&display)}) {
        const std::vector<Tok> fresh = Tokenize(*tk, text, KeywordSetOf(kD11Win32));
        tk->Initialize(text, KeywordSetOf(kD11Win32));
        std::vector<Tok> reused;
        // Declared outside the loop so that each token is read over the text of the last.
        // NextToken has to replace it: appending, or overwriting just the first characters, would
        // leave remains behind ":=".
        std::string s = "text left from before";
        for (int guard = 0; guard < 100; ++guard) {
            TToken t;
            TCodeKind k;
            tk->NextToken(t, k, s);
            if (t == toEndOfFile) break;
            reused.push_back({t, s, k});
        }
        EXPECT_EQ(reused, fresh);
        ASSERT_GE(fresh.size(), 3u);
        EXPECT_EQ(fresh[1], (Tok{toAssignment, ":="}));
    }
}

TEST(Tokenizer, ZeroBytesInsideTheTextDoNotEndIt) {
    // The length is needed because a string built from the bare literal would stop at the zero
    // byte. That byte parts the two names as a blank does.
    const auto toks = Utf8(std::string("a\0b", 3));
    EXPECT_EQ(toks, (std::vector<Tok>{{toSymbol, "a"}, {toSymbol, "b"}}));
}

// Runs of blanks of every length, with line feeds and zero bytes anywhere in
// them: every token must start where it stands, and the line and position
// after it must count every feed. Each tokenizer reads the same texts (the
// display one gives the runs as tokens).
TEST(Tokenizers, BlankRunsOfEveryLengthKeepLinesAndPositions) {
    const TKeywordSet& keywords = KeywordSetOf(kD11Win32);
    // Repeated entries make the plain blank the likeliest pick. Of these characters the line feed
    // alone starts a new line; a lone CR just takes up a position.
    const char blanks[] = {' ', ' ', ' ', '\t', '\r', '\n', '\x01', '\x1F', '\0'};
    std::uint32_t seed = 7;
    auto next = [&] {
        // A fixed seed makes each run test the same texts. The unsigned product wraps by
        // definition, and the shift leaves 24 bits, so the int is never negative and its remainder
        // can serve as an index.
        seed = seed * 1664525u + 1013904223u;
        return static_cast<int>(seed >> 8);
    };
    for (int round = 0; round < 300; ++round) {
        std::string text;
        std::vector<std::size_t> starts;
        const int words = 1 + next() % 12;
        for (int w = 0; w < words; ++w) {
            // A run may be empty; the semicolon after each word keeps neighbours apart even then.
            const int run = next() % 24;
            for (int k = 0; k < run; ++k) text += blanks[next() % std::size(blanks)];
            starts.push_back(text.size());
            text += w % 2 ? "x" : "name_of_some_length";
            text += ';';
        }
        // Trailing blanks test the line and position reached at the end of the text, where no
        // further word follows.
        for (int k = next() % 20; k > 0; --k) text += blanks[next() % std::size(blanks)];

        TAnsiTokenizer ansi;
        TUTF8Tokenizer utf8;
        for (TAnsiTokenizer* tk : {&ansi, static_cast<TAnsiTokenizer*>(&utf8)}) {
            tk->Initialize(text, keywords);
            std::size_t word = 0;
            for (int guard = 0; guard < 1000; ++guard) {
                TToken t;
                TCodeKind k;
                std::string str;
                tk->NextToken(t, k, str);
                // The offset lies just behind the token, so the text before it holds every feed
                // passed so far, and the position is the distance from the last of them. For "\n
                // x" the name ends at offset 3 and its line starts at 1, giving position 2.
                const auto end = static_cast<std::size_t>(tk->CurrentStreamOffset());
                const std::string before = text.substr(0, end);
                const auto feeds = static_cast<int>(std::count(before.begin(), before.end(), '\n'));
                const std::size_t lineStart = before.rfind('\n') == std::string::npos ? 0 : before.rfind('\n') + 1;
                ASSERT_EQ(tk->SourceLine(), feeds) << "round " << round << " token " << guard;
                ASSERT_EQ(tk->LinePos(), static_cast<int>(end - lineStart)) << "round " << round;
                // Comes after the position checks on purpose, so that they cover the end token
                // too.
                if (t == toEndOfFile) break;
                if (t == toSymbol) {
                    // Guards the lookup below: a surplus name would otherwise read beyond the
                    // recorded starts.
                    ASSERT_LT(word, starts.size());
                    ASSERT_EQ(static_cast<std::size_t>(tk->TokenOffset()), starts[word++]) << "round " << round;
                }
            }
            // Catches words that were skipped at the end, which the checks inside the loop cannot
            // notice.
            EXPECT_EQ(word, starts.size()) << "round " << round;
        }

        // The display tokenizer gives each run whole, as one token.
        TUTF8DisplayTokenizer display;
        display.Initialize(text, keywords);
        std::string joined;
        for (int guard = 0; guard < 1000; ++guard) {
            TToken t;
            TCodeKind k;
            std::string str;
            display.NextToken(t, k, str);
            if (t == toEndOfFile) break;
            joined += str;
        }
        std::string withBlanks = text;
        // The display tokenizer hands out a zero byte as a blank and other characters unchanged,
        // so joining its tokens must rebuild the text with just that replacement.
        std::replace(withBlanks.begin(), withBlanks.end(), '\0', ' ');
        EXPECT_EQ(joined, withBlanks) << "round " << round;
    }
}

}  // namespace
}  // namespace orl
