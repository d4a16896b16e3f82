/*
 * Pins down the text helpers, mostly with tables of inputs and expected results, and then the
 * conversions between semicolon-separated texts and string lists. Positions start at 1, and 0
 * means not found. The item functions look alike but treat empty items, blanks and out-of-range
 * numbers differently, so the cases record each one's own rule. The list tests also cover the
 * "<+>" marker, which is carried as the integer in an item's object, and how duplicates are
 * recognized.
 */
#include "foundation/GString.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/GSList.h"
#include "foundation/ObjectDeleter.h"

namespace orl {
namespace {

TEST(GString, CuttingAroundCharacters) {
    EXPECT_EQ(CharPos('.', "a.b.c"), 2);
    EXPECT_EQ(CharPos('x', "abc"), 0);
    EXPECT_EQ(BeforeChar('.', "System.SysUtils"), "System");
    EXPECT_EQ(BeforeChar('.', "abc"), "abc");
    EXPECT_EQ(AfterChar('=', "a=b=c"), "b=c");
    // Without the separator AfterChar gives an empty text, whereas BeforeChar, BeforeLastChar and
    // AfterLastChar give the whole text back.
    EXPECT_EQ(AfterChar('=', "abc"), "");
    EXPECT_EQ(BeforeLastChar('.', "Vcl.Forms.Dialogs"), "Vcl.Forms");
    EXPECT_EQ(BeforeLastChar('.', "abc"), "abc");
    EXPECT_EQ(AfterLastChar('.', "a.b.c"), "c");
    EXPECT_EQ(AfterLastChar('.', "abc"), "abc");
    EXPECT_EQ(BeforeCharNoCase('X', "abxcd"), "ab");
    EXPECT_EQ(BeforeCharNoCase('q', "abc"), "abc");
}

TEST(GString, NoCaseTextSearchFoldsAccentedLetters) {
    struct Case {
        const char* sub;
        const char* s;
        const char* before;
        const char* after;
    };
    const Case cases[] = {
        {"END", "begin end; x", "begin ", "; x"},
        {"\xC3\x89T\xC3\x89", "un \xC3\xA9t\xC3\xA9 chaud", "un ", " chaud"},  // ÉTÉ in "un été chaud"
        {"\xD0\x9C\xD0\x98\xD0\xA0", "\xD0\xBC\xD0\xB8\xD1\x80!", "", "!"},        // МИР in "мир!"
        {"zz", "abc", "abc", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.s);
        // The match is cut out in the spelling it has in the searched text. If nothing matches,
        // all of the text counts as before and nothing as after.
        EXPECT_EQ(BeforeTextNoCase(c.sub, c.s), c.before);
        EXPECT_EQ(AfterTextNoCase(c.sub, c.s), c.after);
    }
    // This variant respects case: it passes over "end" and cuts only at "End".
    EXPECT_EQ(BeforeText("End", "begin end End"), "begin end ");
    EXPECT_EQ(BeforeText("zz", "abc"), "abc");
}

TEST(GString, PositionsAndCopies) {
    EXPECT_EQ(PosText("B", "abcb"), 2);
    // An empty search text is never found, so the result is 0 and not 1.
    EXPECT_EQ(PosText("", "abc"), 0);
    // The start position itself is included in the search. From 3 the match at 2 is passed over
    // and the one at 4 is found; from 5, past the end, the result is 0.
    EXPECT_EQ(PosTextFrom("b", "aBcb", 3), 4);
    EXPECT_EQ(PosTextFrom("b", "aBcb", 1), 2);
    EXPECT_EQ(PosTextFrom("b", "aBcb", 5), 0);
    EXPECT_EQ(PosTextFrom("", "abc", 1), 0);
    EXPECT_EQ(PosTextFrom("a", "", 1), 0);
    EXPECT_EQ(CopyFrom("abcdef", 3), "cdef");
    EXPECT_EQ(CopyFrom("abc", 9), "");
    // A position found by one routine serves another.
    const std::string s = "caf\xC3\xA9;x";
    EXPECT_EQ(CopyFrom(s, CharPos(';', s) + 1), "x");
}

TEST(GString, ExtractFirstItem) {
    // The function edits its argument: the item and its separator are removed from the front. A
    // text without a separator is taken whole, leaving the argument empty.
    std::string s = "a;b;c";
    EXPECT_EQ(ExtractFirstItem(s, ';'), "a");
    EXPECT_EQ(s, "b;c");
    std::string last = "only";
    EXPECT_EQ(ExtractFirstItem(last, ';'), "only");
    EXPECT_EQ(last, "");
}

TEST(GString, DelimitedItems) {
    struct CountCase {
        const char* s;
        int count;
    };
    // A trailing separator closes the last item instead of opening another, so "a;b;" has 2. A
    // leading one adds no item before others, so ";a;b" also has 2, yet ";" alone counts as 1.
    // Empty items in the middle do count.
    for (const auto& c : {CountCase{"a;b;", 2}, {"a;b", 2}, {"", 0}, {";", 1}, {";a;b", 2}, {"a;;b", 3}})
        EXPECT_EQ(CountDelimitedItems(c.s, ';'), c.count) << c.s;

    EXPECT_EQ(ExtractDelimitedItem("  x;y;z", ';', 2), "y");
    EXPECT_EQ(ExtractDelimitedItem("  x;y;z", ';', 1), "x");
    EXPECT_EQ(ExtractDelimitedItem("  x;y;z", ';', 3), "z");
    // A number past the last item returns the whole text unchanged, leading blanks included.
    EXPECT_EQ(ExtractDelimitedItem("  x;y;z", ';', 4), "  x;y;z");

    // Here a number past the end gives the last item instead, and 0 gives an empty text.
    EXPECT_EQ(GetNthDelimitedItem(5, "x;y", ';'), "y");
    // Blanks at the outer ends of the text go, but the one before the separator stays with its
    // item.
    EXPECT_EQ(GetNthDelimitedItem(1, "  x ;y ", ';'), "x ");
    EXPECT_EQ(GetNthDelimitedItem(2, " abc ", ';'), "abc");
    EXPECT_EQ(GetNthDelimitedItem(0, "x;y", ';'), "");

    // All the items at once, as one call for each gives them.
    for (const char* text : {"", "x", ";", "x;", ";x", "  x ;y ;", " a;;b ; c  ", ";;", "a;b;c", " ; "}) {
        std::vector<std::string> each;
        // The single-item calls serve as the reference, so the combined function must follow the
        // same counting rule, including its treatment of leading separators.
        for (int n = 1; n <= CountDelimitedItems(text, ';'); ++n) each.push_back(GetNthDelimitedItem(n, text, ';'));
        EXPECT_EQ(GetAllNthDelimitedItems(text, ';'), each) << '"' << text << '"';
    }

    // Splitting keeps the leading empty item that CountDelimitedItems leaves out, so that count
    // must not be used as the size of this result.
    EXPECT_EQ(SplitDelimitedItems(";a;;b;", ';'), (std::vector<std::string>{"", "a", "", "b"}));
    EXPECT_TRUE(SplitDelimitedItems("", ';').empty());
}

TEST(GString, BuildingTexts) {
    EXPECT_EQ(PadRight("ab", 5, '.'), "ab...");
    EXPECT_EQ(PadRight("abcdef", 3, '.'), "abcdef");
    EXPECT_EQ(PadRight("\xC3\xA9", 3, ' '), "\xC3\xA9  ");  // é counts as one character
    EXPECT_EQ(CharString('-', 3), "---");
    EXPECT_EQ(CharString('-', -1), "");
    // The fourth character lies beyond the requested count and must survive. The array has no
    // terminating NUL, hence the explicit length in the check.
    char buf[4] = {'a', 'a', 'a', 'a'};
    FillWideChars(buf, 3, 'z');
    EXPECT_EQ(std::string(buf, 4), "zzza");
    EXPECT_EQ(ReplaceChar("a;b;c", ';', '\n'), "a\nb\nc");
    // The search text includes the closing slash, so "/p/fd/60/c" does not match and is left
    // alone.
    EXPECT_EQ(ReplaceText("/p/fd/6/a /p/fd/6/b /p/fd/60/c", "/p/fd/6/", "/out/"), "/out/a /out/b /p/fd/60/c");
    // Inserted text is not searched again. Each of the three letters is doubled once, which gives
    // six; rescanning would never end.
    EXPECT_EQ(ReplaceText("aaa", "a", "aa"), "aaaaaa");
    EXPECT_EQ(ReplaceText("abc", "", "x"), "abc");
    EXPECT_EQ(RemoveChars("a-b_c", "-_"), "abc");
    EXPECT_EQ(Trim(" \t x y \r\n"), "x y");
    EXPECT_EQ(TrimView(" \t x y \r\n"), "x y");
    EXPECT_EQ(TrimView(" \x01 "), "");
}

TEST(GString, ABlankIsEveryCharacterFrom0To32) {
    // Where char is signed, the codes from 128 up become negative, and a plain comparison with 32
    // would take them for blanks.
    for (int c = 0; c < 256; ++c) EXPECT_EQ(IsBlank(static_cast<char>(c)), c <= 32) << c;
    struct Case {
        // A view carries its length, so the case with NUL bytes keeps all 3 characters; a plain C
        // string would end at the first NUL.
        std::string_view text;
        std::string_view trimmed;
    };
    const Case cases[] = {
        {"", ""},
        {std::string_view("\0a\0", 3), "a"},            // NUL is a blank
        {"\x1f\x01" "a b\x7f", "a b\x7f"},               // DEL (127) is not
        {"\xc2\xa0" "a\xc2\xa0", "\xc2\xa0" "a\xc2\xa0"},  // nor a UTF-8 no-break space
        {"\x21!\x20", "!!"},
        {" \t\r\n\v\f", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TrimView(c.text), c.trimmed);
        EXPECT_EQ(Trim(c.text), c.trimmed);
        std::string s(c.text);
        // With start 0 the in-place version must agree with both Trim and TrimView.
        TrimFrom(s, 0);
        EXPECT_EQ(s, c.trimmed);
    }
}

TEST(GString, TrimFromLeavesTheTextBeforeItsStart) {
    struct Case {
        std::string text;
        std::size_t from;
        std::string expected;
    };
    // Blanks are removed only from the start position on. In "x\r\n b \t" with start 3 the line
    // break before it stays. If only blanks follow the start, they all go, and a start equal to
    // the length changes nothing, even when a blank stands just before it.
    const std::vector<Case> cases = {
        {" a \r\n", 0, "a"},
        {"x\r\n b \t", 3, "x\r\nb"},
        {"x \r\n", 1, "x"},
        {"x ", 2, "x "},
        {"", 0, ""},
    };
    for (Case c : cases) {
        TrimFrom(c.text, c.from);
        EXPECT_EQ(c.text, c.expected) << c.from;
    }
}

TEST(GString, IsGUID) {
    struct Case {
        const char* s;
        bool guid;
    };
    // Both braces are required, and hex digits may be in either case. The case with nine digits in
    // the first group has the right total length, so only the position of the hyphen makes it
    // fail.
    const Case cases[] = {
        {"{00020400-0000-0000-C000-000000000046}", true},
        {"{a0b1c2d3-e4f5-a6b7-c8d9-e0f1a2b3c4d5}", true},
        {"{00020400-0000-0000-C000-00000000004G}", false},  // G is no hex digit
        {"{00020400-0000-0000-C000-000000000046", false},
        {"00020400-0000-0000-C000-000000000046}", false},
        {"{000204000-000-0000-C000-000000000046}", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsGUID(c.s), c.guid) << c.s;
}

// Control characters are the codes below 32 and 127; every other byte,
// those of UTF-8 sequences among them, is text.
TEST(GString, ControlCharactersAreFoundAndShownAsHex) {
    const struct {
        std::string s;
        bool has;
        std::string shown;
    } cases[] = {
        {"", false, ""},
        {"Run 1.x", false, "Run 1.x"},
        {"Caf\xC3\xA9 \xE2\x82\xAC", false, "Caf\xC3\xA9 \xE2\x82\xAC"},
        {"a\nb", true, "a\\x0Ab"},
        {std::string("\x00\t\x1F", 3), true, "\\x00\\x09\\x1F"},
        {"Del\x7F", true, "Del\\x7F"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HasControlChar(c.s), c.has) << c.shown;
        // A control character becomes a backslash, an x and two uppercase hex digits, so the line
        // feed in "a\nb" turns into four visible characters.
        EXPECT_EQ(ControlCharsAsHex(c.s), c.shown);
    }
}

TEST(GString, IsAsciiTestsEveryCharacter) {
    struct Case {
        const char* s;
        bool ascii;
    };
    const Case cases[] = {
        {"", true},
        {"plain text ~", true},
        {"\xC5\x92", false},  // U+0152: its low byte 0x52 alone would look ASCII
        {"caf\xC3\xA9", false},
        {"\x7F", true},
        {"x\xE2\x82\xAC", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsAscii(c.s), c.ascii) << c.s;
        // The two functions must be exact opposites, also for the empty text, which counts as
        // ASCII.
        EXPECT_EQ(HasNonAsciiChar(c.s), !c.ascii) << c.s;
    }
}

TEST(GString, RemoveDuplicateItems) {
    // Items are trimmed and then compared without regard to case, and the first spelling wins: "A"
    // falls to "a", and "b" to "B".
    EXPECT_EQ(RemoveDuplicateItems(" a ; B;A;b ;c"), "a;B;c");
    EXPECT_EQ(RemoveDuplicateItems(""), "");
    EXPECT_EQ(RemoveDuplicateItems(";x"), ";x");  // the empty first item stays, and x too
}

std::vector<std::string> Lines(const TStringList& sl) { return {sl.begin(), sl.end()}; }

TEST(GSList, SemicolonTextToStrings) {
    struct Case {
        const char* text;
        bool skip;
        std::vector<std::string> lines;
    };
    // Skipping ignores case, so "X" counts as a repeat of "x". Empty items in the middle are kept,
    // while a trailing separator adds none.
    const Case cases[] = {
        {"a;;b", false, {"a", "", "b"}},
        {"a;b;", false, {"a", "b"}},
        {"", false, {}},
        {"x;X;y;x", true, {"x", "y"}},
        {"x;X", false, {"x", "X"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        TStringList sl;
        SemicolonTextToStrings(c.text, sl, c.skip);
        EXPECT_EQ(Lines(sl), c.lines);
        // The text can be rebuilt only if nothing was skipped. The list does not record a trailing
        // separator, so it is added back here: "a;b;" comes back as "a;b" plus ";".
        if (!c.skip && !c.lines.empty() && c.lines.back() != "") {
            EXPECT_EQ(StringsToSemicolonText(sl) + (std::string(c.text).back() == ';' ? ";" : ""), c.text);
        }
    }
}

TEST(GSList, SubfolderMarkerRoundTrip) {
    TStringList sl;
    // The object holds a flag instead of a pointer: 1 writes the "<+>" marker after the item, 0
    // writes none.
    sl.AddObject("C:\\x", IntToObject(1));
    sl.AddObject("C:\\y", IntToObject(0));
    const std::string text = StringsToMarkedSemicolonText(sl);
    EXPECT_EQ(text, "C:\\x<+>;C:\\y");

    TStringList back;
    MarkedSemicolonTextToStrings(text, back, false);
    ASSERT_EQ(Lines(back), (std::vector<std::string>{"C:\\x", "C:\\y"}));
    EXPECT_EQ(ObjectToInt(back.GetObject(0)), 1);
    EXPECT_EQ(ObjectToInt(back.GetObject(1)), 0);
    EXPECT_EQ(StringsToMarkedSemicolonText(back), text);
}

TEST(GSList, MarkedItemsAndDuplicates) {
    struct Case {
        const char* text;
        bool skip;
        std::vector<std::string> lines;
        std::vector<int> marks;
    };
    // In "  a<+> ; b ;" the marked item loses the blanks around it, while the unmarked " b " keeps
    // its own.
    const Case cases[] = {
        // A marked folder already listed with that very text is skipped (one
        // spelled in other letters is another folder); unmarked items never are.
        {"src<+>;SRC<+>;src<+>;lib;lib", true, {"src", "SRC", "lib", "lib"}, {1, 1, 0, 0}},
        {"src<+>;SRC<+>", false, {"src", "SRC"}, {1, 1}},
        {"  a<+> ; b ;", false, {"a", " b "}, {1, 0}},
        {";lib<+>", false, {"", "lib"}, {0, 1}},  // a leading ";" loses no item
        {"", false, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        TStringList sl;
        MarkedSemicolonTextToStrings(c.text, sl, c.skip);
        EXPECT_EQ(Lines(sl), c.lines);
        std::vector<int> marks;
        for (int i = 0; i < sl.Count(); ++i) marks.push_back(static_cast<int>(ObjectToInt(sl.GetObject(i))));
        EXPECT_EQ(marks, c.marks);
    }
}

TEST(GSList, AddTrimmedUniqueItemsIntoAReferenceCountedList) {
    auto list = TAutoStringList::Create();
    list->Add("keep");
    // " KEEP " is trimmed and matches the "keep" already in the list, whose spelling stays. The
    // second "new" is compared with the one just added.
    AddTrimmedUniqueItems(" KEEP ; new ;new;", list);
    EXPECT_EQ(Lines(list->SL()), (std::vector<std::string>{"keep", "new"}));
}

// Items count as equal exactly as the list compares them: ASCII letter case
// ignored unless the list is case-sensitive, other bytes always exact.
TEST(GSList, AddTrimmedUniqueItemsFollowTheListsComparison) {
    TStringList plain;
    AddTrimmedUniqueItems("Debug;DEBUG;\xC3\xA4rger;\xC3\x84rger;debug", plain);
    // The two spellings of "ärger" differ in a non-ASCII letter, so both stay, while "DEBUG" and
    // "debug" fall to "Debug".
    EXPECT_EQ(Lines(plain), (std::vector<std::string>{"Debug", "\xC3\xA4rger", "\xC3\x84rger"}));
    TStringList exact(TDuplicates::dupAccept, false, true);
    exact.Add("Debug");
    AddTrimmedUniqueItems("DEBUG; Debug ;debug", exact);
    EXPECT_EQ(Lines(exact), (std::vector<std::string>{"Debug", "DEBUG", "debug"}));
}

}  // namespace
}  // namespace orl
