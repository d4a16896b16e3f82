// The line pass over an include file's lines is taken from an earlier module
// when the module reaches the file in the same state; the processed lines,
// comments, markers, reports and the state after the file must then be
// exactly those a scan of its own gives, and a different state must never
// take another's outcome.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "CodeLinesTestSupport.h"
#include "source/PIncludeFileCache.h"

namespace orl {
namespace {

using testing_support::Dump;
using testing_support::FakeModule;
using V = TCompilerVersion;

std::vector<std::string> SplitLines(const std::string& Text) {
    std::vector<std::string> lines;
    std::size_t from = 0;
    for (;;) {
        const std::size_t lf = Text.find('\n', from);
        lines.push_back(Text.substr(from, lf == std::string::npos ? std::string::npos : lf - from));
        if (lf == std::string::npos) break;
        from = lf + 1;
    }
    return lines;
}

// A module: its lines before the include directive, the names the run
// declares by the time it is scanned, and its lines after the directive.
struct ModuleText {
    std::string Before;
    std::string After;
    std::set<std::string> Declared{};
    int IncludesTwice = 0;  // 1: the file is included a second time after After
    std::string Middle{};   // the module's own line for the include file's line SplitAt
};

struct Case {
    const char* Name;
    std::string Include;
    std::vector<ModuleText> Modules;
    int Recorded;  // passes recorded over the run
    int Reused;    // modules that took a recorded pass
    bool Reported = true;
    bool Suppressed = false;
    // A line of the include file that includes another file: each module
    // puts its own text there, and the stretches around it are reused apart.
    int SplitAt = -1;
};

std::string DescribeReports(const TDirectiveReports& r) {
    std::ostringstream out;
    auto list = [&](const char* name, const TReportTexts& items) {
        out << name << ":";
        for (const std::string& s : items) out << " " << s;
        out << "\n";
    };
    auto locations = [&](const char* name, const std::vector<TDirectiveLocation>& items) {
        out << name << ":";
        for (const TDirectiveLocation& l : items) out << " " << l.Caption << "@" << l.ModuleIndex << ":" << l.LineIndex;
        out << "\n";
    };
    list("true", r.DefinedAsTrue);
    list("false", r.DefinedAsFalse);
    list("evaltrue", r.EvalTrueDefines);
    list("evalfalse", r.EvalFalseDefines);
    locations("alreadydefine", r.AlreadyDEFINE);
    locations("alreadyifdef", r.AlreadyIFDEF);
    return out.str();
}

// What the parser, the export and the listings read of the lines besides
// the dump: where each line came from, its indent and its directives'
// activity, the lines found by file and row, the text the parser reads and
// the totals.
std::string ReadView(const TCodeLines& lines, int IncludeLines) {
    std::ostringstream out;
    for (int i = -1; i <= lines.Count(); ++i) {
        out << i << " f" << lines.GetFileIndex(i) << ":" << lines.GetLineIndex(i) << " in" << lines.GetIndent(i)
            << " size" << lines.LineSize(i) << " loc" << lines.GetLOC(i, i) << " chars" << lines.GetChars(i, i)
            << " c" << lines.GetNumCommentChars(i, i) << (lines.ScopedEnums(i) ? " scoped" : "")
            << (lines.IsBlankLine(i) ? " blank" : "") << (lines.IsCommentLine(i) ? " comment" : "")
            << (lines.IsTotallySuppressedLine(i) ? " suppressed" : "") << " |" << lines.CommentView(i) << "|";
        bool start = false;
        std::uint32_t after = 0;
        int count = 0;
        if (lines.DirectiveActivity(i, start, after, count)) out << " activity " << start << " " << after << "/" << count;
        out << "\n";
    }
    out << "statuses " << lines.StatusCount() << ":";
    for (int i = 0; i < lines.StatusCount(); ++i) out << " " << int(lines.Status(i));
    out << "\n";
    for (int file = 0; file <= 1; ++file)
        for (int row = -1; row <= IncludeLines + 2; ++row) {
            int stop = -7;
            const int found = lines.FindFrom(0, file, row, stop);
            out << "at " << file << ":" << row << " " << lines.IndexOf(file, row) << " from " << found << "/" << stop
                << "\n";
        }
    out << "chars " << lines.TotalChars() << " comment chars " << lines.TotalCommentChars() << "\n";
    return out.str();
}

// Scans the case's modules one after another with one handler, as a run
// does, with or without the cache; gives each module's dump and the reports.
// Shared: the lines each module reads from a pass other modules share.
std::string ScanModules(const Case& c, TIncludeFileCache* cache, std::vector<int>* Shared = nullptr) {
    auto text = std::make_shared<TLoadedText>();
    text->SetLines(SplitLines(c.Include));
    if (cache != nullptr) cache->AddText("/src/Defines.inc", text);

    std::set<std::string> declared;
    TDirectiveSettings settings = testing_support::DirectiveSettings(V::D13Win64, "PROJECTSYMBOL");
    settings.IsDeclared = [&](std::string_view name) { return declared.count(std::string(name)) > 0; };
    auto reports = std::make_shared<TDirectiveReports>();
    TDirectiveHandler handler(settings, reports);
    handler.SetReported(c.Reported);

    std::ostringstream out;
    for (std::size_t m = 0; m < c.Modules.size(); ++m) {
        const ModuleText& mt = c.Modules[m];
        declared = mt.Declared;
        FakeModule module;
        TCodeLines lines(&module, &handler);
        module.Lines = &lines;
        lines.Settings().Includes = cache;
        lines.Settings().SuppressedLines = c.Suppressed;
        lines.Settings().SuppressedLineMarker = "##NOREP";
        auto addOwn = [&](const std::string& part) {
            for (const std::string& l : SplitLines(part)) lines.AddLine(l, 0, lines.Count(), 0);
        };
        auto addInclude = [&] {
            lines.KeepText(text);
            int first = lines.Count(), fileLine = 0;
            for (int k = 0; k < static_cast<int>(text->Lines.size()); ++k) {
                if (k != c.SplitAt) {
                    lines.AddSharedLine(text->Lines[static_cast<std::size_t>(k)], 1, k, 0);
                    continue;
                }
                if (lines.Count() > first) lines.AddIncludeRun(first, lines.Count() - first, text, fileLine);
                lines.AddLine(mt.Middle, 1, k, 0);
                first = lines.Count();
                fileLine = k + 1;
            }
            if (lines.Count() > first) lines.AddIncludeRun(first, lines.Count() - first, text, fileLine);
        };
        addOwn(mt.Before);
        addInclude();
        addOwn(mt.After);
        if (mt.IncludesTwice != 0) addInclude();
        addOwn("end.");
        out << "module " << m << "\n";
        try {
            lines.ConcludeAdding();
            out << Dump(lines);
            // What the listing shades directive by directive.
            for (int i = 0; i < lines.Count(); ++i) {
                bool start = false;
                std::uint32_t after = 0;
                int count = 0;
                if (lines.DirectiveActivity(i, start, after, count))
                    out << "activity " << i << ": " << start << " " << after << "/" << count << "\n";
            }
            for (const TSuppressedLineInfo& info : lines.SuppressedLineInfoArray()) {
                out << "marker " << info.LineIndex << ":";
                for (const TSuppressedReportInfo& r : info.ReportInfoArray) out << " " << r.Report << "/" << int(r.Section);
                out << "\n";
            }
            const int includeLines = static_cast<int>(text->Lines.size());
            out << ReadView(lines, includeLines) << "parser text |" << testing_support::Escape(lines.ParserText()) << "|\n";
            if (Shared != nullptr) Shared->push_back(lines.SharedLineCount());
            // As parsed, and once every module is.
            lines.ReleaseOwnParseData();
            out << "parsed\n" << ReadView(lines, includeLines);
            lines.ReleaseParseData();
            out << "released\n" << ReadView(lines, includeLines);
        } catch (const Exception& e) {
            out << "error: " << e.Message() << "\n";
        }
        out << "defined:";
        for (const std::string& s : handler.DefinedSymbols()) out << " " << s;
        out << "\nswitches:";
        for (const std::string& s : handler.Switches().Lines()) out << " " << s;
        out << "\n";
    }
    return out.str() + DescribeReports(*reports);
}

const std::string kDefines =
    "{ compiler versions }\n"
    "{$IFDEF PROJECTSYMBOL}\n"
    "  {$DEFINE HAS_PROJECT}\n"
    "{$ENDIF}\n"
    "{$IF CompilerVersion >= 20.0}\n"
    "  {$DEFINE UNICODE_RTL} // since 2009\n"
    "{$ELSE}\n"
    "  {$DEFINE ANSI_RTL}\n"
    "{$IFEND}\n"
    "{$IFDEF FEATURE}\n"
    "  {$DEFINE FEATURE_ON} (* set before *)\n"
    "{$ELSE}\n"
    "  unused text that is left out\n"
    "{$ENDIF}\n"
    "{$IFDEF FEATURE} {$ENDIF}\n"
    "type TText = string; { a\n"
    "  long comment }\n"
    "{$IFNDEF ANSI_RTL}{$DEFINE HAS_PROJECT}{$ENDIF}";

TEST(IncludePassReuse, SameStateReusesAndOtherStatesScanAgain) {
    const Case cases[] = {
        {"same state twice", kDefines, {{"unit A;", "var a;"}, {"unit B;", "var b;"}}, 1, 1},
        {"unreported modules too", kDefines, {{"unit A;", ""}, {"unit B;", ""}}, 1, 1, false},
        {"the file further down the module",
         kDefines,
         {{"unit A;", "x;"}, {"unit B;\n{ one }\n\n  y := 'z';\n", "{ after }"}},
         1,
         1},
        {"a define before the include",
         kDefines,
         {{"unit A;", ""}, {"unit B;\n{$DEFINE FEATURE}", ""}, {"unit C;", ""}, {"unit D;\n{$DEFINE FEATURE}", ""}},
         2,
         2},
        {"a symbol in another spelling",
         kDefines,
         {{"unit A;\n{$DEFINE feature}", ""}, {"unit B;\n{$DEFINE FEATURE}", ""}, {"unit C;\n{$DEFINE feature}", ""}},
         2,
         1},
        {"the file respells a symbol",
         "{$UNDEF PROJECTSYMBOL}\n{$DEFINE ProjectSymbol}\n{$DEFINE Other}\n{$UNDEF OTHER}\n{$DEFINE other}",
         {{"unit A;", ""}, {"unit B;", ""}},
         1,
         1},
        {"an undefine of a project symbol",
         kDefines,
         {{"unit A;", ""}, {"unit B;\n{$UNDEF PROJECTSYMBOL}", ""}},
         2,
         0},
        {"a switch before the include",
         kDefines,
         {{"unit A;", "var s: string;"}, {"unit B;\n{$H-}", "var s: string;"}, {"unit C;", ""}},
         2,
         1},
        {"inside excluded code",
         kDefines,
         {{"unit A;", ""}, {"unit B;\n{$IFDEF NOPE}", "{$ENDIF}"}, {"unit C;\n{$IFDEF NOPE}", "{$ENDIF}"}},
         2,
         1},
        {"inside an open conditional that is true",
         kDefines,
         {{"unit A;\n{$IFDEF PROJECTSYMBOL}", "{$ENDIF}"}, {"unit B;", ""}, {"unit C;\n{$IFDEF PROJECTSYMBOL}", "{$ENDIF}"}},
         2,
         1},
        {"Declared asks the run",
         "{$IF Declared(TFoo)}\n  {$DEFINE HAS_FOO}\n{$ELSE}\n  no foo\n{$IFEND}\n{$IF Declared(System.RTLVersion)}{$IFEND}",
         {{"unit A;", "", {}}, {"unit B;", "", {"TFOO"}}, {"unit C;", "", {}}, {"unit D;", "", {"TFOO"}},
          {"unit E;", "", {"TFOO", "SYSTEM.RTLVERSION"}}},
         3,
         2},
        {"the file twice in one module",
         "{$IFDEF ONCE}{$DEFINE TWICE}{$ENDIF}\n{$DEFINE ONCE}\n{$IFDEF ONCE}{$DEFINE ONCE}{$ENDIF}",
         {{"unit A;", "x;", {}, 1}, {"unit B;", "y;", {}, 1}},
         2,
         2},
        {"a comment runs on past the file",
         "{$DEFINE X}\n{ starts here",
         {{"unit A;", "ends here }"}, {"unit B;", "and here }"}},
         0,
         0},
        {"a comment of the module ends in the file",
         "rest } {$DEFINE X}\n{$IFDEF X}x;{$ENDIF}",
         {{"unit A;", ""}, {"unit B; { open", ""}, {"unit C; (* open", ""}},
         1,
         0},
        {"a string open at the end", "type T = string", {{"unit A;", ";"}, {"unit B;", "[10];"}}, 0, 0},
        {"a resource directive", "{$R *.res}\n{$DEFINE X}", {{"unit A;", ""}, {"unit B;", ""}}, 0, 0},
        {"scoped enumerations and switches carry on",
         "{$SCOPEDENUMS ON}\n{$R-,Q+}\n{$WARN SYMBOL_DEPRECATED OFF}\n{$DEFINE X}",
         {{"unit A;", "type E = (a, b);\n{$IFOPT Q+} q; {$ENDIF}"}, {"unit B;", "type F = (c);\n{$IFDEF X} x; {$ENDIF}"}},
         1,
         1},
        {"scoped enumerations on for part of the file",
         "type E = (a);\n{$SCOPEDENUMS ON}\ntype F = (b);\n{$SCOPEDENUMS OFF}\n{$DEFINE X}",
         {{"unit A;", "type G = (c);"}, {"unit B;", ""}},
         1,
         1},
        {"suppression markers",
         "x := 1; { ##NOREP WARN12 }\ny := 2; { ##NOREP }\n{$DEFINE X}",
         {{"unit A;", ""}, {"unit B;\n\n", ""}},
         1,
         1,
         true,
         true},
        {"repeated defines and tests are reported where they stand",
         "{$DEFINE X}\n{$DEFINE X}\n{$IFDEF PROJECTSYMBOL}{$IFDEF PROJECTSYMBOL}{$ENDIF}{$ENDIF}",
         {{"unit A;", ""}, {"unit B;\n{ moved }", ""}},
         1,
         1},
        {"an error in the file", "{$IFDEF X}\n{$ENDIF}\n{$ENDIF}", {{"unit A;", ""}, {"unit B;", ""}}, 0, 0},
        {"a conditional left open in the file", "{$IFDEF PROJECTSYMBOL}\nopen", {{"unit A;", "{$ENDIF}"}, {"unit B;", "{$ENDIF}"}}, 1, 1},
        {"stretches around a line that includes another file",
         "{$DEFINE A}\n{$I Other.inc}\n{$IFDEF B} b; {$ENDIF}\n{$DEFINE C}",
         {{"unit A;", "", {}, 0, ""}, {"unit B;", "", {}, 0, "{$DEFINE B}"}, {"unit C;", "", {}, 0, "  "},
          {"unit D;", "", {}, 0, "{ a comment"}},
         3,
         4,
         true,
         false,
         1},
        {"final end in the file", "x;\nend.\nmore", {{"unit A;", ""}, {"unit B;", ""}}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TIncludeFileCache cache;
        std::vector<int> shared, alone;
        const std::string reused = ScanModules(c, &cache, &shared);
        EXPECT_EQ(reused, ScanModules(c, nullptr, &alone));
        EXPECT_EQ(cache.PassesRecorded(), c.Recorded);
        EXPECT_EQ(cache.PassesReused(), c.Reused);
        // A module that took a pass, and the one that recorded it, read the
        // stretch from the pass as soon as their own line pass is over; with
        // no cache nothing is shared.
        const auto sharing = std::count_if(shared.begin(), shared.end(), [](int n) { return n > 0; });
        if (c.Reused > 0) {
            EXPECT_GE(sharing, 2);
        }
        EXPECT_EQ(std::count(alone.begin(), alone.end(), 0), static_cast<long>(alone.size()));
    }
}

// Modules that reach an include file each in a state of their own (so that
// recorded passes rarely fit) take a line's pass from what an earlier module
// found on it, evaluating its directives anew: every module's lines,
// comments, markers and reports must be those of a scan of its own, whatever
// the file holds that might lex otherwise in another state.
TEST(IncludePassReuse, LinesTakenFromTheirLexisAreThoseOfAScanOfTheirOwn) {
    const std::vector<ModuleText> states = {
        {"unit A;", ""},
        {"unit B;\n{$DEFINE F}", ""},
        {"unit C;\n{$IFDEF NOPE}", "{$ENDIF}"},
        {"unit D;\n{$DEFINE G}", ""},
        {"unit E;\n{$DEFINE F}{$DEFINE G}", ""},
        {"unit F;\n{$H-}", "var t: string;"},
        {"unit G;\n{$DEFINE F}\n{$H-}", ""},
        {"unit H;\n{$IFDEF NOPE}\n{$DEFINE G}", "{$ENDIF}"},
        {"unit I;\n{$DEFINE F}", ""},
    };
    std::string manyDirectives;
    for (int k = 0; k < 40; ++k) manyDirectives += "{$IFDEF F}{$ENDIF}";
    struct LexisCase {
        const char* Name;
        std::string Include;
        bool Taken;  // some line's pass is taken from its lexis
        bool Suppressed = false;
    };
    const LexisCase cases[] = {
        {"directives alone on their lines",
         "{$IFDEF F}\n  {$DEFINE HAS_F}\n{$ELSE}\n  {$UNDEF HAS_F}\n{$ENDIF}\n"
         "{$IF Defined(F) and not Defined(G)}\n{$DEFINE ONLY_F}\n{$IFEND}",
         true},
        {"comments after directives",
         "{$IFDEF F} // f\n  {$DEFINE X} { x }\n{$ELSE} (* else *)\n  {$UNDEF X} // not x\n{$ENDIF}//end", true},
        {"several directives on a line", "{$IFDEF F}{$DEFINE X}{$ELSE}{$DEFINE Y}{$ENDIF} {$IFDEF G} {$DEFINE Z} {$ENDIF}",
         true},
        {"asterisk directives and comments", "(*$IFDEF F*) (* a *) (*$DEFINE X*)\n(*$ENDIF*)x;", true},
        {"code and strings around directives",
         "x := '{no comment}'; {$IFDEF F} y := '(*'; {$ENDIF} z := 1;\n  a := b; // 'quote\n"
         "{$IFDEF G}c := ''''; {$ENDIF}\n{$IFDEF F} 'open",
         true},
        {"comments that run over lines",
         "{$IFDEF F} x; { opens\n  goes on\n  closes } y;\n  (* another\n*)\n{$ENDIF}\n{ after\n}.\n{ a\n}{$IFDEF G} {\n}{$ENDIF}",
         true},
        {"a comment holds a directive's end", "{$IFDEF F} { opens\n{$ENDIF} still the comment }\n{$ENDIF}", true},
        {"a directive over two lines", "{$IFDEF\n F}\nx;\n{$ENDIF}\n{$IFDEF G}{$ENDIF}", true},
        {"string types under {$H-}",
         "{$IFDEF F}\ntype T = string;\ntype U = string[10];\n{$ENDIF}\nvar s: String; {$IFDEF G} {$ENDIF}\n"
         "type V = string\n;",
         true},
        {"multi-line strings", "{$IFDEF F}\ns := '''\n  {$DEFINE INSIDE}\n  ''';\n{$ENDIF}\n{$IFDEF G}{$ENDIF}", true},
        {"a final end", "{$IFDEF F}\nend.\n{$ENDIF}\n{$IFDEF G} end{ x }. {$DEFINE PAST_END} {$ENDIF}\nmore", true},
        {"nested conditionals",
         "{$IFDEF F}{$IF Defined(G)}{$DEFINE FG}{$ELSEIF Defined(NOPE)}{$ELSE}{$DEFINE FNG}{$IFEND}{$ENDIF}\n"
         "{$IFNDEF F}{$IFOPT H+}{$DEFINE LONG}{$ENDIF}{$ENDIF}",
         true},
        {"scoped enumerations", "{$SCOPEDENUMS ON}{$IFDEF F}{$SCOPEDENUMS OFF}{$ENDIF}\ntype E = (a);\n{$SCOPEDENUMS OFF}",
         true},
        {"tabs in directives", "{$IFDEF\tF}\n{$DEFINE\tX}\n{$ENDIF}\n{$IFDEF G}{$ENDIF}", true},
        {"more directives on a line than are noted", manyDirectives + "\n{$IFDEF G}{$ENDIF}", true},
        {"include directives in comments", "{ {$I Other.inc} }\n// {$I Other.inc}\n{$IFDEF F}{$ENDIF}", true},
        {"a resource directive", "{$IFDEF F}{$R *.res}{$ENDIF}\n{$DEFINE X}", true},
        {"an error in the file", "{$IFDEF F}{$ENDIF}\n{$ENDIF}", false},
        {"an error in one state", "{$IFDEF F}{$ELSE}{$ENDIF}\n{$IFDEF G}{$ELSEIF}{$ENDIF}", true},
        {"an unclosed comment", "{$IFDEF F}{$ENDIF}\n{ never closed", true},
        {"suppression markers", "x := 1; { ##NOREP WARN12 }\n{$IFDEF F} y; // ##NOREP\n{$ENDIF}\n{$IFDEF G}{$ENDIF}", true,
         true},
    };
    for (const LexisCase& lc : cases) {
        SCOPED_TRACE(lc.Name);
        Case c{lc.Name, lc.Include, states, 0, 0, true, lc.Suppressed};
        TIncludeFileCache cache;
        EXPECT_EQ(ScanModules(c, &cache), ScanModules(c, nullptr));
        if (lc.Taken) {
            EXPECT_GT(cache.LexisLinesTaken(), 0);
        }
    }
}

// Modules that each reach the file in a state of their own (a symbol the file
// never asks about) take no recorded pass, yet leave its lines alike: past
// the first, each reads them from one outcome the cache keeps, and reads
// what a scan of its own gives. A module whose state changes the outcome
// keeps its own.
TEST(IncludePassReuse, ModulesInStatesOfTheirOwnShareTheOutcomeTheyHaveAlike) {
    Case c{"states of their own", kDefines, {}, 0, 0};
    constexpr int kModules = 8;
    for (int m = 0; m < kModules; ++m)
        c.Modules.push_back({"unit U" + std::to_string(m) + "; {$DEFINE OWN" + std::to_string(m) + "}", ""});
    c.Modules.push_back({"unit Other; {$DEFINE FEATURE}", ""});
    TIncludeFileCache cache;
    std::vector<int> shared, alone;
    EXPECT_EQ(ScanModules(c, &cache, &shared), ScanModules(c, nullptr, &alone));
    EXPECT_EQ(cache.PassesReused(), 0);
    ASSERT_EQ(shared.size(), static_cast<std::size_t>(kModules + 1));
    for (int m = 0; m < kModules; ++m) EXPECT_GT(shared[static_cast<std::size_t>(m)], 0) << m;
    EXPECT_GE(cache.OutcomesShared(), kModules - TIncludeFileCache::kTrialPasses);
    EXPECT_EQ(std::count(alone.begin(), alone.end(), 0), static_cast<long>(alone.size()));
}

// A line whose directives answer differently in many modules keeps a bounded
// number of outcomes; the modules past the bound scan it, alike.
TEST(IncludePassReuse, OutcomesPerLineAreBounded) {
    Case c{"many answers", "{$IFDEF A}{$ENDIF}{$IFDEF B}{$ENDIF}{$IFDEF C}{$ENDIF}{$IFDEF D}{$ENDIF} x;", {}, 0, 0};
    for (int set = 0; set < 16; ++set) {
        std::string before = "unit U;";
        for (int bit = 0; bit < 4; ++bit)
            if ((set & (1 << bit)) != 0) before += std::string("\n{$DEFINE ") + static_cast<char>('A' + bit) + "}";
        c.Modules.push_back({before, ""});
        c.Modules.push_back({before + "\n{$DEFINE AGAIN" + std::to_string(set) + "}", ""});
    }
    TIncludeFileCache cache;
    EXPECT_EQ(ScanModules(c, &cache), ScanModules(c, nullptr));
    EXPECT_GT(cache.LexisLinesTaken(), 0);
}

// What a line's directives added to the reports is added again once the
// reports are cleared, though the line's pass is taken from its lexis.
TEST(IncludePassReuse, ClearedReportsGetTheItemsOfLinesTakenFromTheirLexis) {
    auto text = std::make_shared<TLoadedText>();
    text->SetLines(SplitLines("{$IFDEF F}{$DEFINE X}{$ELSE}{$UNDEF X}{$ENDIF}\n{$IF Defined(X)}{$IFEND}"));
    // Modules in states of their own, before and after the reports are cleared.
    const std::vector<std::string> before = {"unit A;", "unit B; {$DEFINE F}", "unit C; {$DEFINE G}"};
    const std::vector<std::string> after = {"unit D; {$DEFINE H}", "unit E; {$DEFINE F} {$DEFINE H}"};
    auto run = [&](TIncludeFileCache* cache) {
        auto reports = std::make_shared<TDirectiveReports>();
        TDirectiveHandler handler(testing_support::DirectiveSettings(V::D13Win64, ""), reports);
        handler.SetReported(true);
        auto scan = [&](const std::string& Before) {
            FakeModule module;
            TCodeLines lines(&module, &handler);
            module.Lines = &lines;
            lines.Settings().Includes = cache;
            lines.AddLine(Before, 0, 0, 0);
            lines.KeepText(text);
            for (int k = 0; k < static_cast<int>(text->Lines.size()); ++k)
                lines.AddSharedLine(text->Lines[static_cast<std::size_t>(k)], 1, k, 0);
            lines.AddIncludeRun(1, lines.Count() - 1, text, 0);
            lines.AddLine("end.", 0, 1, 0);
            lines.ConcludeAdding();
        };
        for (const std::string& s : before) scan(s);
        reports->Clear();
        for (const std::string& s : after) scan(s);
        return DescribeReports(*reports);
    };
    TIncludeFileCache cache;
    cache.AddText("/src/Defines.inc", text);
    EXPECT_EQ(run(&cache), run(nullptr));
    EXPECT_GT(cache.LexisLinesTaken(), 0);
}

// A text the cache does not hold is met by no other module: nothing is kept for it.
TEST(IncludePassReuse, OnlyCachedTextsAreRecorded) {
    const Case c{"uncached", kDefines, {{"unit A;", ""}, {"unit B;", ""}}, 0, 0};
    TIncludeFileCache cache;
    for (int i = 0; i < TIncludeFileCache::kSlots; ++i)
        cache.AddText("/f" + std::to_string(i), std::make_shared<TLoadedText>());
    EXPECT_EQ(ScanModules(c, &cache), ScanModules(c, nullptr));
    EXPECT_EQ(cache.PassesRecorded(), 0);
    EXPECT_EQ(cache.PassesReused(), 0);
}

// The states recorded per stretch are bounded: a module in yet another state
// scans on its own. A stretch whose states never repeat stops recording after
// its first few; one whose states are met again records up to the bound.
TEST(IncludePassReuse, PassesPerFileAreBounded) {
    struct Bound {
        const char* Name;
        int States;
        int Repeats;  // modules per state, one after the other
        int Recorded;
        int Reused;
    };
    const Bound bounds[] = {
        {"every state once", TIncludeFileCache::kPassesPerStretch + 1, 1, TIncludeFileCache::kTrialPasses, 1},
        {"every state twice", TIncludeFileCache::kPassesPerStretch + 4, 2, TIncludeFileCache::kPassesPerStretch,
         TIncludeFileCache::kPassesPerStretch},
    };
    for (const Bound& b : bounds) {
        SCOPED_TRACE(b.Name);
        Case c{"many states", kDefines, {}, b.Recorded, b.Reused};
        for (int i = 0; i < b.States; ++i)
            for (int r = 0; r < b.Repeats; ++r) c.Modules.push_back({"unit U;\n{$DEFINE S" + std::to_string(i) + "}", ""});
        // A state met at the start is taken again however many came after it.
        if (b.Repeats == 1) c.Modules.push_back({"unit V;\n{$DEFINE S0}", ""});
        TIncludeFileCache cache;
        EXPECT_EQ(ScanModules(c, &cache), ScanModules(c, nullptr));
        EXPECT_EQ(cache.PassesRecorded(), b.Recorded);
        EXPECT_EQ(cache.PassesReused(), b.Reused);
    }
}

// Comments in a cached include file are the same for every module that
// includes it, whatever state each reaches it in: the modules share one text
// per comment (a view into the file's text, or one joined text for a
// comment of several lines), and the texts stay readable once the cache,
// the handler and the modules' parse data are gone.
TEST(IncludePassReuse, CommentsOfACachedFileAreSharedAndOutliveTheCache) {
    const std::string include =
        "{ a comment of one line }\n"
        "// a line comment of its own line\n"
        "(* a comment\n"
        "   over two lines *)\n"
        "  {$DEFINE X} // after a directive\n"
        "{$IFDEF NEVER} // in excluded code\n"
        "{$ENDIF}";
    const std::vector<std::string> expected = {" a comment of one line ", " a line comment of its own line",
                                               " a comment\r\n   over two lines ", " after a directive",
                                               " in excluded code"};
    constexpr int kModules = 3;
    std::vector<std::unique_ptr<testing_support::FakeModule>> modules;
    std::vector<std::unique_ptr<TCodeLines>> lines;
    {
        auto cache = std::make_unique<TIncludeFileCache>();
        auto text = std::make_shared<TLoadedText>();
        text->SetLines(SplitLines(include));
        cache->AddText("/src/Shared.inc", text);
        TDirectiveHandler handler(testing_support::DirectiveSettings(V::D13Win64, ""));
        for (int m = 0; m < kModules; ++m) {
            modules.push_back(std::make_unique<testing_support::FakeModule>());
            lines.push_back(std::make_unique<TCodeLines>(modules.back().get(), &handler));
            TCodeLines& l = *lines.back();
            modules.back()->Lines = &l;
            l.Settings().Includes = cache.get();
            // Each module reaches the file in a state of its own.
            l.AddLine("unit U" + std::to_string(m) + "; {$DEFINE S" + std::to_string(m) + "}", 0, 0, 0);
            l.KeepText(text);
            const int first = l.Count();
            for (int k = 0; k < static_cast<int>(text->Lines.size()); ++k)
                l.AddSharedLine(text->Lines[static_cast<std::size_t>(k)], 1, k, 0);
            l.AddIncludeRun(first, l.Count() - first, text, 0);
            l.AddLine("end.", 0, 1, 0);
            ASSERT_NO_THROW(l.ConcludeAdding());
            l.ReleaseParseData();
        }
        EXPECT_EQ(cache->PassesReused(), 0);
    }
    for (int m = 0; m < kModules; ++m) {
        SCOPED_TRACE(m);
        const std::vector<TCodeComment> comments = lines[static_cast<std::size_t>(m)]->Comments();
        ASSERT_EQ(comments.size(), expected.size());
        const std::vector<TCodeComment> firsts = lines[0]->Comments();
        for (std::size_t k = 0; k < expected.size(); ++k) {
            EXPECT_EQ(comments[k].Text, expected[k]);
            EXPECT_EQ(comments[k].Text.data(), firsts[k].Text.data()) << "comment " << k << " is a copy of its own";
        }
    }
}

}  // namespace
}  // namespace orl
