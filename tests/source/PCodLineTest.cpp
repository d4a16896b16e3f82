/*
 * Feeds short source texts to the line pass, which ConcludeAdding runs, and checks what TCodeLines
 * reports afterwards: processed text, line statuses, comments, counts, origins, suppression marks
 * and error messages. Tests of the pass get their lines through ScannedText, either from the text
 * given to its constructor or from AddLine calls that must come before ConcludeAdding. ErrorOf
 * turns a pass that throws into its message, so that failures compare as strings. Two tests also
 * load a bare TCodeLines and read its lines back without a pass. The release test takes the same
 * readings before and after ReleaseParseData and compares them.
 */
#include "source/PCodLine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "CodeLinesTestSupport.h"
#include "source/PKeyword.h"

namespace orl {
namespace {

using testing_support::ScannedText;
using V = TCompilerVersion;

// Runs the pass itself, so a caller must not call ConcludeAdding first. An empty result means that
// nothing was thrown; an exception of a type other than EOwnHandledError passes through and fails
// the test.
std::string ErrorOf(ScannedText& t) {
    try {
        t.Lines->ConcludeAdding();
    } catch (const EOwnHandledError& e) {
        return e.Message();
    }
    return "";
}

TEST(CodeLines, EmptyModuleOnlyResetsAndFinalizes) {
    ScannedText t(V::D7, "");
    t.Lines->ConcludeAdding();
    EXPECT_EQ(t.Lines->Count(), 0);
    EXPECT_EQ(t.Lines->StatusArray().size(), 5u);
}

// The comment with its braces shrinks to one blank, which together with the blanks on either side
// gives the three before y. GetComment returns the inner text without the braces, while the
// character count includes them: "{ note }" is 8.
TEST(CodeLines, CommentInsideCodeLine) {
    ScannedText t(V::D7, "x := 1; { note } y := 2;");
    t.Lines->ConcludeAdding();
    EXPECT_EQ(t.Lines->GetSourceLine(0), "x := 1;   y := 2;");
    EXPECT_EQ(t.Lines->GetComment(0), " note ");
    EXPECT_EQ(t.Lines->StatusArray()[0], stPartCommentCurly);
    EXPECT_EQ(t.Lines->GetNumCommentChars(0, 0), 8);
    EXPECT_EQ(t.Lines->GetLOC(0, 0), 1);
}

TEST(CodeLines, LineStatuses) {
    struct Case {
        const char* Text;
        V Target;
        TCodeLineStatus Status;
        const char* Processed;
    };
    // Processed shows what the pass leaves of the line. A directive becomes one blank and excluded
    // code is blanked character by character, so the DEBUG line gives 1 + 6 (" Log; ") + 1 = 8
    // blanks. A line that ends in a slash comment is also trimmed, so "  x; // note " becomes
    // "x;". A line holding just ");" counts as blank although its text stays.
    const Case cases[] = {
        {"end{x}.", V::D7, stPartCommentCurly, "end."},
        {"{$IFDEF DEBUG} Log; {$ENDIF}", V::D7, stInvalid, "        "},
        {");", V::D7, stBlank, ");"},
        {"\t  ", V::D7, stBlank, "\t  "},
        {"// only", V::D7, stCommentSlash, ""},
        {"  x; // note ", V::D7, stPartCommentSlash, "x;"},
        {"x; // no comment in BP7", V::BP7, stCode, "x; // no comment in BP7"},
        {"x; // none in D1 either", V::D1, stCode, "x; // none in D1 either"},
        {"(* a *)", V::D7, stCommentAsterisk, " "},
        {"{$R+}", V::D7, stBlank, " "},
        {"s := '{ not a comment }';", V::D7, stCode, "s := '{ not a comment }';"},
    };
    for (const Case& c : cases) {
        ScannedText t(c.Target, c.Text);
        t.Lines->ConcludeAdding();
        // Stops the test here if the pass left no line, since element 0 is read next.
        ASSERT_GE(t.Lines->Count(), 1) << c.Text;
        EXPECT_EQ(t.Lines->StatusArray()[0], c.Status) << c.Text;
        EXPECT_EQ(t.Lines->GetSourceLine(0), c.Processed) << c.Text;
    }
}

// Under $H- a bare string type is rewritten to ShortString, but one with a length in brackets
// keeps its text. The word cannot be judged until what follows it is known. $H+ switches the
// rewriting off again for the lines after it.
TEST(CodeLines, ShortStringUnderHMinus) {
    ScannedText t(V::D7, "{$H-}\nvar s: string;\n t: string[20];\n{$H+}\n u: String;\nend.");
    t.Lines->ConcludeAdding();
    EXPECT_EQ(t.Lines->GetSourceLine(1), "var s: ShortString;");
    EXPECT_EQ(t.Lines->GetSourceLine(2), " t: string[20];");
    EXPECT_EQ(t.Lines->GetSourceLine(4), " u: String;");
}

TEST(CodeLines, ShortStringRuleCases) {
    struct Case {
        V Target;
        const char* Text;
        const char* Line0;
    };
    // Expected texts start with two blanks: one replaces the directive, the other stood after it.
    // In the row with "{ c }" the comment also turns into one blank, so three blanks stand before
    // the semicolon. The replacement must leave alone longer words that contain string, and
    // literals that spell it.
    const Case cases[] = {
        {V::D2, "{$H-} s: string;", "  s: ShortString;"},
        {V::D1, "{$H-} s: string;", "  s: string;"},          // no long strings before D2
        {V::D7, "{$H-} s: strings; t: Astring;", "  s: strings; t: Astring;"},
        {V::D7, "{$H-} function F: string\n;", "  function F: ShortString"},  // resolved on a later line
        {V::D7, "{$H-} x := 'string';", "  x := 'string';"},
        {V::D7, "{$H-} p: string { c } ;", "  p: ShortString   ;"},
        // Words starting with s, and ) ; = [ ] with no string type waiting,
        // pass without ending a waiting one early.
        {V::D7, "{$H-} procedure P(s: sInt; t: STRING); var u: string = Sx;", "  procedure P(s: sInt; t: ShortString); var u: ShortString = Sx;"},
        {V::D7, "{$H-} a: array[0..1] of string; b: string[8];", "  a: array[0..1] of ShortString; b: string[8];"},
        {V::D7, "{$H-} Sub(s) ; x := string(y)", "  Sub(s) ; x := ShortString(y)"},
    };
    for (const Case& c : cases) {
        ScannedText t(c.Target, c.Text);
        t.Lines->ConcludeAdding();
        EXPECT_EQ(t.Lines->GetSourceLine(0), c.Line0) << c.Text;
    }
}

// The final end. drops the rest of its own line and every line below it. The open brace on the
// last line proves that scanning stops there, because an unclosed comment that is reached raises a
// syntax error. Saving ends each kept line with CR LF, the last one included.
TEST(CodeLines, FinalEndCutsTheText) {
    ScannedText t(V::D7, "unit A;\nend. trailing\nmore text\n{ never scanned");
    t.Lines->ConcludeAdding();
    ASSERT_EQ(t.Lines->Count(), 2);
    EXPECT_EQ(t.Lines->GetSourceLine(1), "end.");
    EXPECT_EQ(t.Lines->StatusArray().size(), 3u);
    EXPECT_EQ(t.Lines->SaveToString(), "unit A;\r\nend.\r\n");

    ScannedText excluded(V::D7, "{$IFDEF X}\nend.\n{$ENDIF}\nx;\nEND.");
    excluded.Lines->ConcludeAdding();
    EXPECT_EQ(excluded.Lines->Count(), 5);  // an excluded end. is never taken
    // Neither "Extend." nor "&end." may be taken for the final end: the first is the tail of a
    // longer word, the second an escaped name. If either were, the text would be cut and "b;" or
    // "x;" lost.
    ScannedText dotted(V::D7, "a.Extend.b;\n&end.x;");
    dotted.Lines->ConcludeAdding();
    EXPECT_EQ(dotted.Lines->Count(), 2);
}

TEST(CodeLines, SuppressionMarkers) {
    ScannedText t(V::D7,
                  "x := 1; // ##NOREP WARN12\n"
                  "y := 2; // ##NOREP\n"
                  "// ##NOREP WARN\n"
                  "z := 3; { ##NOREP OPTI; WARN 3; XXXX; WARN999 }\n"
                  "w := 4; // ##NOREP BOGUS");
    // Both settings go in before the pass, which works out the suppression statuses while it reads
    // the comments.
    t.Lines->Settings().SuppressedLines = true;
    t.Lines->Settings().SuppressedLineMarker = "##NOREP";
    t.Lines->ConcludeAdding();
    const auto& st = t.Lines->StatusArray();
    EXPECT_EQ(st[0], stPartCodeSuppressed);
    EXPECT_EQ(st[1], stCodeSuppressed);
    EXPECT_EQ(st[2], stCommentSlash);  // a marker on a line without code is ignored
    EXPECT_EQ(st[3], stPartCodeSuppressed);
    EXPECT_EQ(st[4], stCodeSuppressed);  // no valid report code: everything suppressed
    EXPECT_TRUE(t.Lines->ReportSectionIsSuppressed(0, prWarnings, 12));
    EXPECT_FALSE(t.Lines->ReportSectionIsSuppressed(0, prWarnings, 13));
    EXPECT_FALSE(t.Lines->ReportSectionIsSuppressed(0, prOptimization, 12));
    EXPECT_TRUE(t.Lines->ReportSectionIsSuppressed(3, prOptimization, 77));  // section 0: every section
    EXPECT_TRUE(t.Lines->ReportSectionIsSuppressed(3, prWarnings, 3));
    // The number must be rejected, not wrapped: 999 % 256 is 231, and section 231 has to stay
    // reported.
    EXPECT_FALSE(t.Lines->ReportSectionIsSuppressed(3, prWarnings, 999 % 256));  // 999 fits no byte
    EXPECT_FALSE(t.Lines->ReportSectionIsSuppressed(1, prWarnings, 12));
    EXPECT_TRUE(t.Lines->IsTotallySuppressedLine(1));
    // Indexes outside the lines, here -1 and 99 below, count as suppressed, so a caller with no
    // valid line reports nothing.
    EXPECT_TRUE(t.Lines->IsTotallySuppressedLine(-1));
    EXPECT_TRUE(t.Lines->ReportSectionIsSuppressed(99, prWarnings, 1));
    EXPECT_EQ(t.Lines->GetLOC(0, 4), 4);
}

TEST(CodeLines, Failures) {
    struct Case {
        const char* Text;
        const char* Message;
    };
    // Rows in messages count from one. An unclosed comment or conditional is reported at the row
    // where it opens, not at the end of the text where it is noticed: the brace opened on the
    // second line gives row 2 although the text runs on to a third. The last row fails because the
    // text ends before anything follows the word string.
    const Case cases[] = {
        {"x;\n{ never closed\ny;", "Syntax error at row 2 in Fix"},
        {"x;\n(*$IFDEF A\n", "Syntax error at row 2 in Fix"},
        {"{$IFDEF A}\nx;", "$ENDIF directive missing for the conditional at row 1 in Fix"},
        {"x;\n{$ENDIF}", "Invalid compiler directive: '$ENDIF' at row 2 in Fix"},
        {"type T = string\n", "Syntax error at row 1 in Fix"},
    };
    for (const Case& c : cases) {
        ScannedText t(V::D7, c.Text);
        EXPECT_EQ(ErrorOf(t), c.Message) << c.Text;
    }
}

// AddLine takes the text, the file index, the zero-based row in that file and the indent. The
// $ELSE is the third line added but has row 1 of file 1, so the message must say row 2 of
// defs.inc, not row 3 of the unit.
TEST(CodeLines, ErrorsInIncludeFilesNameTheFileAndItsLine) {
    ScannedText t(V::D7, "");
    t.Module.SourcePaths = {"/src/Fix.pas", "/src/inc/defs.inc"};
    t.Lines->AddLine("unit Fix;", 0, 0, 0);
    t.Lines->AddLine("const A = 1;", 1, 0, 0);
    t.Lines->AddLine("{$ELSE}", 1, 1, 0);
    EXPECT_EQ(ErrorOf(t), "Invalid compiler directive: '$ELSE' at row 2 in /src/inc/defs.inc");
}

// With the setting on, a missing include file ends the pass with an error; a module left at its
// defaults passes over the same directive silently.
TEST(CodeLines, MissingIncludeBreaksWhenAsked) {
    ScannedText t(V::D7, "x;\n{$I missing.inc}\n");
    t.Lines->Settings().BreakOnMissingInc = true;
    EXPECT_EQ(ErrorOf(t), "Cannot find missing.inc referenced at row 2 in Fix");
    ScannedText quiet(V::D7, "x;\n{$I missing.inc}\n");
    EXPECT_EQ(ErrorOf(quiet), "");
}

// The star in "*.DFM" stands for the module name, giving Fix.DFM with the case as written, while
// the stored extension is lower-cased. Other resource files are collected in ExtraPaths, and a
// directive in an excluded branch adds nothing.
TEST(CodeLines, ResourceDirectivesNameFormAndExtraFiles) {
    ScannedText t(V::D7, "{$R *.DFM}\n{$R extra.res}\n{$IFDEF NEVER}{$R other.res}{$ENDIF}");
    t.Lines->ConcludeAdding();
    EXPECT_EQ(t.Module.FormExtension, ".dfm");
    EXPECT_EQ(t.Module.FormPath, "Fix.DFM");
    EXPECT_EQ(t.Module.ExtraPaths, (std::vector<std::string>{"extra.res"}));
}

// A line reports the state its own directive sets, not the one it started with: the line with ON
// is already true and the line with OFF already false.
TEST(CodeLines, ScopedEnumsPerLine) {
    ScannedText t(V::D2009Win, "a;\n{$SCOPEDENUMS ON} b;\nc;\n{$SCOPEDENUMS OFF}\nd;");
    t.Lines->ConcludeAdding();
    EXPECT_FALSE(t.Lines->ScopedEnums(0));
    EXPECT_TRUE(t.Lines->ScopedEnums(1));
    EXPECT_TRUE(t.Lines->ScopedEnums(2));
    EXPECT_FALSE(t.Lines->ScopedEnums(3));
    EXPECT_FALSE(t.Lines->ScopedEnums(4));
}

// Characters are counted in blocks of eight bytes: multi-byte characters on
// both sides of a block border, long ASCII runs and short tails.
TEST(CodeLines, CharacterCountsOfLongLines) {
    // The third row puts the two bytes of its accented letter at offsets 7 and 8, one on each side
    // of the block border: 7 + 1 + 2 = 10 characters. In the last row the third euro sign covers
    // bytes 6 to 8. The four-byte emoji in the second row counts as one character.
    const std::pair<std::string, int> cases[] = {
        {"x := 'abcdefghijklmnop';", 24},
        {"s := '\xC3\xA9t\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80 done';", 20},
        {"1234567\xC3\xA9" "89", 10},
        {"\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC", 3},
    };
    ScannedText t(V::D13Win64, "");
    for (const auto& c : cases) t.Lines->AddLine(c.first, 0, 0, 0);
    t.Lines->ConcludeAdding();
    for (int i = 0; i < static_cast<int>(std::size(cases)); ++i)
        EXPECT_EQ(t.Lines->GetChars(i, i), cases[i].second) << cases[i].first;
}

TEST(CodeLines, OriginsAndStreams) {
    ScannedText t(V::D7, "");
    t.Lines->AddLine("a \xC3\xA9", 0, 0, 0);
    t.Lines->AddLine("b", 1, 0, 2);
    t.Lines->AddLine("c", 0, 1, 0);
    // IndexOf looks up a file and row, so file 0, row 1 is found at index 2, behind the line of
    // file 1. A row that was not added gives -1.
    EXPECT_EQ(t.Lines->IndexOf(0, 1), 2);
    EXPECT_EQ(t.Lines->IndexOf(1, 5), -1);
    EXPECT_EQ(t.Lines->GetIndent(1), 2);
    t.Lines->ConcludeAdding();
    EXPECT_EQ(t.Lines->GetChars(0, 0), 3);  // characters, not bytes
    t.Lines->SetEncoding(TEncoding::Ansi);
    // Lines are held as UTF-8 and converted on saving: the two bytes C3 A9 leave as the single
    // byte E9 under Ansi and come back unchanged under Utf8.
    EXPECT_EQ(t.Lines->SaveToString(), "a \xE9\r\nb\r\nc\r\n");
    t.Lines->SetEncoding(TEncoding::Utf8);
    EXPECT_EQ(t.Lines->SaveToString(), "a \xC3\xA9\r\nb\r\nc\r\n");
    // Gives all lines one file and renumbers them by position, so "c", added as row 1, now answers
    // row 2.
    t.Lines->FixLineInfo(3);
    EXPECT_EQ(t.Lines->GetFileIndex(1), 3);
    EXPECT_EQ(t.Lines->GetLineIndex(2), 2);
    // A range whose end lies before its start counts nothing.
    EXPECT_EQ(t.Lines->GetLOC(2, 1), 0);
    EXPECT_EQ(t.Lines->GetLOC(-10, 1000), 3);  // ranges are clamped

    TCodeLines form(nullptr, nullptr);
    std::istringstream in("object Form1: TForm1\r\nend\r\n");
    form.LoadFromStream(in);
    EXPECT_EQ(form.Count(), 2);
    EXPECT_EQ(form.GetLineIndex(1), 1);
}

// After the release of the parse data the export and the listings read the
// same origins, line lengths, statuses, comments and totals as before (the
// texts themselves go): lines of a main file around two stretches of an
// include file (the second re-entered at an earlier line), an excluded
// stretch and comments.
TEST(CodeLines, ReleasedParseDataKeepsWhatTheSiteReads) {
    const struct {
        const char* Text;
        int File, Line;
    } lines[] = {
        {"unit Fix; { main }", 0, 0},  {"{$IFDEF NEVER}", 1, 0},  {"  a := '\xC3\xA9';", 1, 1},
        {"{$ENDIF}", 1, 2},              {"  // note", 1, 3},        {"interface", 0, 1},
        {"  b; (* two", 0, 2},           {"  lines *) c;", 0, 3},    {"  d;", 1, 1},
        {"  e;", 1, 2},                  {"implementation", 0, 5},   {"end.", 0, 6},
    };
    ScannedText t(V::D13Win64, "");
    for (const auto& l : lines) t.Lines->AddLine(l.Text, l.File, l.Line, 2);
    t.Lines->ConcludeAdding();
    const TCodeLines& L = *t.Lines;
    const int n = L.Count();
    ASSERT_EQ(n, static_cast<int>(std::size(lines)));

    // Holds each answer that must survive the release; the defaulted comparison covers all
    // members, so a field added here is checked without further code.
    struct TSeen {
        std::vector<int> Files, Rows, Found, Sizes;
        std::vector<std::string> Comments;
        std::vector<bool> Excluded;
        int Chars, CommentChars, Loc, CommentLines;
        bool operator==(const TSeen&) const = default;
    };
    const auto seen = [&] {
        TSeen s{};
        // Runs one step past both ends, so out-of-range answers are compared too.
        for (int i = -1; i <= n; ++i) {
            s.Files.push_back(L.GetFileIndex(i));
            s.Rows.push_back(L.GetLineIndex(i));
            s.Sizes.push_back(L.LineSize(i));
            s.Comments.push_back(L.GetComment(i));
            s.Excluded.push_back(L.IsBlankLine(i) || L.IsCommentLine(i));
        }
        for (int file = -1; file <= 2; ++file)
            for (int row = -1; row <= 7; ++row) {
                s.Found.push_back(L.IndexOf(file, row));
                for (int from = -1; from <= n; ++from) {
                    // What a walk over the lines from there finds.
                    int expected = -1, expectedStop = -2;
                    for (int i = std::max(from, 0); i < n; ++i)
                        if (L.GetFileIndex(i) == file && L.GetLineIndex(i) >= row) {
                            // The search stops at the first line of the file whose row is equal or
                            // greater, and finds it just when equal. From index 3, file 1, row 1
                            // it stops at index 3, which is row 2, and gives -1, although row 1
                            // comes again at index 8.
                            expectedStop = i;
                            if (L.GetLineIndex(i) == row) expected = i;
                            break;
                        }
                    // FindFrom must leave stop untouched when no line qualifies; -2 is no possible
                    // index, so a write would show.
                    int stop = -2;
                    const int found = L.FindFrom(from, file, row, stop);
                    EXPECT_EQ(found, expected) << from << ' ' << file << ' ' << row;
                    EXPECT_EQ(stop, expectedStop) << from << ' ' << file << ' ' << row;
                    s.Found.push_back(found);
                }
            }
        s.Chars = L.TotalChars();
        s.CommentChars = L.TotalCommentChars();
        s.Loc = L.GetLOC(0, n - 1);
        s.CommentLines = L.GetNumCommentLines(0, n - 1);
        return s;
    };
    const TSeen before = seen();
    EXPECT_EQ(before.Chars, L.GetChars(0, n - 1));
    EXPECT_EQ(before.CommentChars, L.GetNumCommentChars(0, n - 1));
    EXPECT_EQ(L.IndexOf(1, 1), 2);  // the first line of that row, not its re-entry
    // Ties LineSize to the real text while there still is one; after the release the sizes can be
    // compared just with these readings.
    for (int i = 0; i < n; ++i) EXPECT_EQ(L.LineSize(i), static_cast<int>(L.LineView(i).size())) << i;
    EXPECT_EQ(L.GetSourceLine(7), " c;");
    t.Lines->ReleaseParseData();
    // Calling seen again also repeats the FindFrom checks, now against the released data.
    EXPECT_EQ(seen(), before);
    EXPECT_EQ(L.GetSourceLine(7), "");
    EXPECT_EQ(L.GetIndent(3), 0);  // released: no indent, and no read out of range
    t.Lines->ReleaseParseData();   // twice changes nothing
    EXPECT_EQ(seen(), before);
}

}  // namespace
}  // namespace orl

namespace orl {
namespace {

// Two runs side by side in one process: the lines of each take the settings
// of their own run (target, missing include files), not of the last made.
TEST(CodeLines, SettingsComeFromTheirOwnRun) {
    TSourceRun bp7;
    bp7.Compiler = TCompilerVersion::BP7;
    bp7.BreakOnMissingInc = true;
    TSourceRun d7;
    d7.Compiler = TCompilerVersion::D7;
    const std::string text = "x; // no comment for BP7\n{$I gone.inc}";
    // Each text is given a target that differs from its run's, so a setting read from anywhere but
    // the run shows up. The runs are passed by address and are declared first, so they outlive the
    // texts.
    testing_support::ScannedText strict(TCompilerVersion::D7, text, "", &bp7);
    testing_support::ScannedText lenient(TCompilerVersion::BP7, text, "", &d7);
    testing_support::ScannedText alone(TCompilerVersion::D7, text);
    EXPECT_EQ(strict.Lines->Settings().Compiler, TCompilerVersion::BP7);
    EXPECT_EQ(lenient.Lines->Settings().Compiler, TCompilerVersion::D7);
    EXPECT_EQ(alone.Lines->Settings().Compiler, TCompilerVersion::D7);
    EXPECT_EQ(ErrorOf(strict), "Cannot find gone.inc referenced at row 2 in Fix");
    EXPECT_EQ(ErrorOf(lenient), "");
    EXPECT_EQ(ErrorOf(alone), "");
    EXPECT_EQ(strict.Lines->StatusArray()[0], stCode);
    EXPECT_EQ(lenient.Lines->StatusArray()[0], alone.Lines->StatusArray()[0]);
    EXPECT_NE(lenient.Lines->StatusArray()[0], stCode);
}

}  // namespace
}  // namespace orl

namespace orl {
namespace {

TEST(CodeLines, LoadingSplitsAtEveryLineBreak) {
    // CR LF is one break, while a lone CR or LF is a break of its own: "a\r\r\nb\r" gives "a", an
    // empty line and "b". A break at the very end adds no further empty line, yet a text that is
    // just a break is one empty line.
    const std::pair<std::string, std::vector<std::string>> cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\n", {"a"}},
        {"a\r\nb\rc\n\nd", {"a", "b", "c", "", "d"}},
        {"a\r\r\nb\r", {"a", "", "b"}},
        {"\n", {""}},
    };
    for (const auto& [text, expected] : cases) {
        TCodeLines lines(nullptr, nullptr);
        lines.LoadFromText(text);
        std::vector<std::string> got;
        for (int i = 0; i < lines.Count(); ++i) {
            got.push_back(lines.GetSourceLine(i));
            EXPECT_EQ(lines.GetLineIndex(i), i);
        }
        EXPECT_EQ(got, expected) << testing_support::Escape(text);
    }
}

}  // namespace
}  // namespace orl
