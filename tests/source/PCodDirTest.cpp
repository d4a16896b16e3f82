/*
 * Drives a directive handler with small scripted modules and checks which code lines survive,
 * which file names directives yield and what ends up in the reports. Nearly all the tests go
 * through one helper that feeds a source line by line to the handler, keeps code lines according
 * to the last answer, and turns a thrown failure into text that can be compared like any other
 * result. Script tables build a new handler for each row, while the tests about module boundaries
 * and reports deliberately reuse one handler, so state carried between scans is part of what they
 * check.
 */
#include "source/PCodDir.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "source/PParserOptions.h"

namespace orl {
namespace {

using V = TCompilerVersion;

// The defines and the expressions are each one string with entries separated by semicolons, as in
// "X; Y ;". The switches start from the defaults, so a test that needs other values must replace
// them before it builds the handler.
TDirectiveSettings Settings(V target, std::string defines = "", std::string ifExpressions = "") {
    TDirectiveSettings settings;
    settings.Compiler = target;
    settings.Defines = std::move(defines);
    SetDefaultSwitches(settings.Switches);
    settings.IFExpressions = std::move(ifExpressions);
    return settings;
}

// Scans a small module as the line scanner does: lines starting with "$" are
// directives, every other line is code. The answer is the included code lines
// joined by blanks, or "error: " and the message of the failure.
std::string Scan(TDirectiveHandler& handler, const std::string& source, int moduleIndex = 0) {
    // Every scan starts a new module on the handler passed in. This also discards whatever an
    // earlier scan left open when it failed.
    handler.Initialize(false);
    std::string included;
    // Code before the first directive counts as included. No stack of conditions is kept here: the
    // handler alone knows the nesting, and its answer to a closing $ENDIF must already describe
    // the enclosing block.
    bool including = true;
    std::size_t start = 0;
    int lineIndex = 0;
    try {
        while (start < source.size()) {
            std::size_t end = source.find('\n', start);
            // The last line needs no line break at its end. A source that does end in one yields
            // no extra empty line, because start then equals the size and the loop stops.
            if (end == std::string::npos) end = source.size();
            const std::string line = source.substr(start, end - start);
            start = end + 1;
            if (!line.empty() && line[0] == '$') {
                std::string extraPath;
                // The "$" is replaced by a blank, so the handler sees " IFDEF A". Other tests call
                // it without the leading blank, and both forms have to work.
                switch (handler.CheckExpression(" " + line.substr(1), extraPath, moduleIndex, lineIndex)) {
                case TCheckResult::rValid: including = true; break;
                case TCheckResult::rInvalid:
                case TCheckResult::rInvalidHasBeenValid: including = false; break;
                // Directives such as $DEFINE or $R+ decide nothing about inclusion, so the current
                // state must stay as it is. Setting it to true here would let code through after a
                // $DEFINE inside an excluded block.
                case TCheckResult::rUnknown: break;
                }
            } else if (including && !line.empty()) {
                included += included.empty() ? line : " " + line;
            }
            // Directives, excluded lines and empty lines all count, so the index is the zero-based
            // position in the source. The line numbers expected in the report tests depend on
            // this.
            ++lineIndex;
        }
        // Must stay inside the try block: blocks still open at the end of the source are only
        // noticed here, and their exception becomes the "$ENDIF directive missing" result.
        handler.Finalize();
    } catch (const Exception& e) {
        // Code collected before the failure is dropped. For "a\n$ENDIF" the answer is the error
        // text alone, without the "a".
        return "error: " + e.Message();
    }
    return included;
}

// One table row: defines is the semicolon-separated project list, and name serves only to identify
// the row in a failure message.
struct Script {
    const char* name;
    V target;
    const char* defines;
    const char* source;
    const char* expected;
};

void RunScripts(const std::vector<Script>& scripts) {
    for (const Script& s : scripts) {
        // A new handler for each row keeps symbols and switches set by one script from reaching
        // the next. As the check is an EXPECT, one failing row does not stop the others.
        TDirectiveHandler handler(Settings(s.target, s.defines));
        EXPECT_EQ(Scan(handler, s.source), s.expected) << s.name << " on " << CompilerVersionIdent(s.target);
    }
}

// Covers symbol tests, $IF chains, the rules for closing a block, and error messages, which are
// compared to the letter. In excluded code even malformed conditionals still open a level: with A
// undefined, "$IFDEF A", a bare "$IFDEF" and a bare "$IF" need three $ENDIF lines before "ok" is
// included again.
TEST(DirectiveHandler, ConditionalScripts) {
    // The closing rules depend on the target. Up to XE2 an $ENDIF is refused once a branch of an
    // $IF or $ELSEIF has been included, but accepted after "$IF False" with no branch taken; from
    // XE3 it closes both. $IFEND may also close a plain $IFDEF, and before D6 the words IF, ELSEIF
    // and IFEND are themselves errors. A second $ELSE flips the state again, so "$IF True" with a,
    // b and c between two $ELSE lines gives "a c".
    RunScripts({
        {"ifdef defined", V::D7, "A", "a\n$IFDEF A\nb\n$ELSE\nc\n$ENDIF\nd", "a b d"},
        {"ifdef undefined", V::D7, "", "a\n$IFDEF A\nb\n$ELSE\nc\n$ENDIF\nd", "a c d"},
        {"ifndef", V::D7, "", "$IFNDEF A\nb\n$ENDIF", "b"},
        {"symbols ignore case", V::D7, "Debug", "$ifdef DEBUG\nb\n$endif", "b"},
        {"trimmed project defines", V::D7, "X; Y ;", "$IFDEF Y\ny\n$ENDIF", "y"},
        {"predefined symbol", V::D12Win64, "", "$IFDEF WIN64\nw\n$ENDIF\n$IFDEF CPU386\nc\n$ENDIF", "w"},
        {"version symbol", V::D2007Win, "", "$IFDEF VER185\na\n$ENDIF\n$IFDEF VER180\nb\n$ENDIF", "a b"},
        {"bp7 gets msdos", V::BP7, "", "$IFDEF MSDOS\nm\n$ENDIF", "m"},
        {"bp7 windows project", V::BP7, "windows", "$IFDEF MSDOS\nm\n$ENDIF", ""},
        {"nested in excluded code", V::D7, "B",
         "$IFDEF A\n$IFDEF B\nx\n$ELSE\ny\n$ENDIF\nz\n$ELSE\nw\n$ENDIF\nend", "w end"},
        {"nested both included", V::D7, "A;B", "$IFDEF A\n$IFNDEF B\nx\n$ELSE\ny\n$ENDIF\n$ENDIF", "y"},
        {"define then test", V::D7, "", "$DEFINE X\n$IFDEF X\nx\n$ENDIF\n$UNDEF X\n$IFDEF X\ny\n$ENDIF", "x"},
        {"define in excluded code", V::D7, "", "$IFDEF A\n$DEFINE X\n$ENDIF\n$IFDEF X\nx\n$ENDIF", ""},
        {"malformed define in excluded code", V::D7, "", "$IFDEF A\n$DEFINE\n$IFDEF\n$IF\n$ENDIF\n$ENDIF\n$ENDIF\nok", "ok"},
        {"if chain first", V::D13Win64, "A;B", "$IF Defined(A)\na\n$ELSEIF Defined(B)\nb\n$ELSE\nc\n$ENDIF", "a"},
        {"if chain second", V::D13Win64, "B", "$IF Defined(A)\na\n$ELSEIF Defined(B)\nb\n$ELSE\nc\n$ENDIF", "b"},
        {"if chain else", V::D13Win64, "", "$IF Defined(A)\na\n$ELSEIF Defined(B)\nb\n$ELSE\nc\n$ENDIF", "c"},
        {"elseif after taken branch", V::D13Win64, "A;B;C",
         "$IF Defined(A)\na\n$ELSEIF Defined(B)\nb\n$ELSEIF Defined(C)\nc\n$ENDIF\nd", "a d"},
        {"elseif after ifdef", V::D13Win64, "B", "$IFDEF A\na\n$ELSEIF Defined(B)\nb\n$ENDIF", "b"},
        {"if with expression", V::DXEWin, "", "$IF Defined(MSWINDOWS) and (CompilerVersion >= 22)\nx\n$IFEND", "x"},
        {"ifend closes ifdef", V::D6, "A", "$IFDEF A\nx\n$IFEND", "x"},
        {"ifend closes if", V::D6, "", "$IF True\nx\n$ELSE\ny\n$IFEND\nz", "x z"},
        {"endif closes true if from XE3", V::DXE3Win32, "", "$IF True\nx\n$ENDIF", "x"},
        {"endif closes true if up to XE2", V::DXE2Win64, "", "$IF True\nx\n$ENDIF",
         "error: $IFEND expected but $ENDIF found"},
        {"endif closes false if up to XE2", V::DXE2Win64, "", "$IF False\nx\n$ENDIF\ny", "y"},
        {"endif after elseif up to XE2", V::DXE2OSX, "B", "$IFDEF A\n$ELSEIF Defined(B)\nb\n$ENDIF",
         "error: $IFEND expected but $ENDIF found"},
        {"endif after else of if up to XE2", V::D2010Win, "", "$IF False\n$ELSE\ny\n$ENDIF",
         "error: $IFEND expected but $ENDIF found"},
        {"double else flips", V::D13Win64, "", "$IF True\na\n$ELSE\nb\n$ELSE\nc\n$ENDIF", "a c"},
        {"if before D6", V::D5, "", "$IF True\n$IFEND", "error: Invalid compiler directive 'IF'"},
        {"elseif before D6", V::D5, "", "$IFDEF A\n$ELSEIF True\n$ENDIF", "error: Invalid compiler directive 'ELSEIF'"},
        {"ifend before D6", V::D5, "A", "$IFDEF A\n$IFEND", "error: Invalid compiler directive 'IFEND'"},
        {"lone endif", V::D7, "", "a\n$ENDIF", "error: Invalid compiler directive: '$ENDIF'"},
        {"lone ifend", V::D7, "", "$IFEND", "error: Invalid compiler directive: '$IFEND'"},
        {"lone else", V::D7, "", "$ELSE", "error: Invalid compiler directive: '$ELSE'"},
        {"lone elseif", V::D7, "", "$ELSEIF True", "error: Invalid compiler directive: '$ELSEIF'"},
        {"elseif after else", V::D7, "", "$IF True\n$ELSE\n$ELSEIF True\n$IFEND",
         "error: Invalid compiler directive: '$ELSEIF'"},
        {"missing endif", V::D7, "", "$IFDEF A\nx", "error: $ENDIF directive missing"},
        {"missing endif after true branch", V::D7, "A", "$IFDEF A\nx", "error: $ENDIF directive missing"},
        {"define without symbol", V::D7, "", "$DEFINE", "error: Missing or invalid conditional symbol in '$DEFINE' directive"},
        {"define with blanks only", V::D7, "", "$DEFINE   ",
         "error: Missing or invalid conditional symbol in '$DEFINE' directive"},
        {"undef without symbol", V::D7, "", "$UNDEF", "error: Missing or invalid conditional symbol in '$UNDEF' directive"},
        {"ifdef without symbol", V::D7, "", "$IFDEF", "error: Missing or invalid conditional symbol in $IFDEF directive"},
        {"ifndef without symbol", V::D7, "", "$IFNDEF", "error: Missing or invalid conditional symbol in $IFnDEF directive"},
        {"if without expression", V::D7, "", "$IF", "error: Missing or invalid conditional symbol in '$IF' directive"},
        {"elseif without expression", V::D7, "", "$IFDEF A\n$ELSEIF\n$ENDIF",
         "error: Missing or invalid conditional symbol in '$ELSEIF' directive"},
        {"tab after directive word", V::D7, "A", "$IFDEF\tA\nx\n$ENDIF", "x"},
        {"endif with a comment", V::D7, "A", "$IFDEF A\nx\n$ENDIF A", "x"},
    });
}

// $IFOPT is checked against the defaults and against switches set earlier in the same script. An
// unknown option counts as not set and leads to the $ELSE branch instead of an error, and a switch
// inside excluded code must have no effect.
TEST(DirectiveHandler, SwitchScripts) {
    // A series such as "$R+, Q+" sets each switch in it, with or without blanks after the comma.
    // Default values show without any switch line: R+ is off, while A8 and SCOPEDENUMS OFF hold
    // from the start.
    RunScripts({
        {"ifopt default off", V::D13Win64, "", "$IFOPT R+\nr\n$ENDIF", ""},
        {"ifopt after switch", V::D13Win64, "", "$R+\n$IFOPT R+\nr\n$ENDIF", "r"},
        {"ifopt lower case", V::D13Win64, "", "$R+\n$IFOPT r+\nr\n$ENDIF", "r"},
        {"ifopt long name", V::D13Win64, "", "$RANGECHECKS ON\n$IFOPT RANGECHECKS ON\nr\n$ENDIF", "r"},
        {"ifopt long name any case", V::D13Win64, "", "$RANGECHECKS ON\n$IFOPT RANGECHECKS on\nr\n$ENDIF", "r"},
        {"ifopt long off", V::D13Win64, "", "$IFOPT SCOPEDENUMS OFF\ns\n$ENDIF", "s"},
        {"ifopt warn", V::D13Win64, "", "$WARN GARBAGE OFF\n$IFOPT WARN GARBAGE OFF\ng\n$ENDIF", "g"},
        {"ifopt unknown", V::D13Win64, "", "$IFOPT NOSUCH ON\nx\n$ELSE\ny\n$ENDIF", "y"},
        {"switch series", V::D13Win64, "", "$R+,Q+\n$IFOPT R+\nr\n$ENDIF\n$IFOPT Q+\nq\n$ENDIF", "r q"},
        {"switch series with blanks", V::D13Win64, "", "$R+, Q+\n$IFOPT Q+\nq\n$ENDIF", "q"},
        {"switch in excluded code", V::D13Win64, "", "$IFDEF NONE\n$R+\n$ENDIF\n$IFOPT R+\nr\n$ENDIF", ""},
        {"align number", V::D13Win64, "", "$A16\n$IFOPT A16\na\n$ENDIF", "a"},
        {"align 8 is on", V::D13Win64, "", "$IFOPT A8\na\n$ENDIF", "a"},
        {"elseif after ifopt", V::D13Win64, "", "$IFOPT R+\nr\n$ELSEIF True\nt\n$ENDIF", "t"},
    });
}

// The short R form appends ".res" unless the name already ends in it, and quotes are removed.
// RESOURCE, L and LINK pass the name on unchanged. In "..\res.d\Icons" the dot belongs to a
// folder, so the result still gains ".res".
TEST(DirectiveHandler, ResourceAndLinkFiles) {
    struct Case {
        const char* directive;
        const char* extraPath;
    };
    const Case cases[] = {
        {"R MyRes", "MyRes.res"},           {"R *.res", "*.res"},
        {"R 'My File.res'", "My File.res"}, {"RESOURCE MyRes", "MyRes"},
        {"L obj\\util.obj", "obj\\util.obj"}, {"LINK util", "util"},
        {"R ..\\res.d\\Icons", "..\\res.d\\Icons.res"}, {"R+", ""},
        {"R-", ""},                         {"HINTS OFF", ""},
    };
    // One handler serves all the cases, which is possible because none of these directives opens a
    // block.
    TDirectiveHandler handler(Settings(V::D13Win64));
    for (const Case& c : cases) {
        // The old content proves that the call always sets the path: for "R+", which is a switch
        // and names no file, it must come back empty rather than keep "stale".
        std::string extraPath = "stale";
        EXPECT_EQ(handler.CheckExpression(c.directive, extraPath, 0, 0), TCheckResult::rUnknown);
        EXPECT_EQ(extraPath, c.extraPath) << c.directive;
    }

    // Excluded code links nothing.
    std::string extraPath;
    // The block is left open on purpose. Nothing finalizes the handler afterwards, so no missing
    // $ENDIF is raised.
    handler.CheckExpression("IFDEF NONE", extraPath, 0, 0);
    handler.CheckExpression("R MyRes", extraPath, 0, 1);
    EXPECT_EQ(extraPath, "");
}

TEST(DirectiveHandler, EveryModuleStartsFresh) {
    TDirectiveSettings settings = Settings(V::D13Win64, "GLOBAL");
    // The global state given in any order.
    settings.Switches.Assign({"TSAWARE ON", "R-", "SCOPEDENUMS OFF", "A+"});
    TDirectiveHandler handler(settings);

    // The first module changes each of the four switches and both kinds of symbol. The empty
    // result also shows that none of these directives failed, since a failure would return its
    // message.
    EXPECT_EQ(Scan(handler, "$DEFINE LOCAL\n$UNDEF GLOBAL\n$R+\n$A4\n$SCOPEDENUMS ON\n$TSAWARE OFF"), "");
    // Switches remain readable after the scan has finalized the module; they go back to the
    // project's values only when the next module is initialized.
    EXPECT_TRUE(handler.IsSwitched("R+"));
    EXPECT_TRUE(handler.IsSwitched("SCOPEDENUMS ON"));

    // The second module must see neither the new LOCAL nor the removal of GLOBAL, so only "global"
    // is included.
    EXPECT_EQ(Scan(handler, "$IFDEF LOCAL\nlocal\n$ENDIF\n$IFDEF GLOBAL\nglobal\n$ENDIF", 1), "global");
    EXPECT_TRUE(handler.IsSwitched("R-"));
    EXPECT_TRUE(handler.IsSwitched("A+"));
    EXPECT_TRUE(handler.IsSwitched("SCOPEDENUMS OFF"));
    // Linker switches keep the value an earlier module set.
    EXPECT_TRUE(handler.IsSwitched("TSAWARE OFF"));
    // Still four: restoring A+ must not leave the A4 of the first module behind as an entry of its
    // own.
    EXPECT_EQ(handler.Switches().Count(), 4);

    // A module that failed leaves nothing open for the next one.
    EXPECT_EQ(Scan(handler, "$IFDEF GLOBAL\n"), "error: $ENDIF directive missing");
    EXPECT_EQ(Scan(handler, "$IFDEF GLOBAL\ng\n$ENDIF"), "g");
}

TEST(DirectiveHandler, SymbolsIgnoreLetterCaseAndListSorted) {
    TDirectiveHandler handler(Settings(V::D13Win64, "zeta; Gamma"));
    // The second $DEFINE differs from the first only in case and must not add an entry. $UNDEF
    // GAMMA removes the project's "Gamma", again without regard to case.
    EXPECT_EQ(Scan(handler, "$DEFINE beta\n$DEFINE BETA\n$DEFINE Alpha\n$UNDEF GAMMA\n$IFDEF ALPHA\na\n$ENDIF"), "a");
    EXPECT_TRUE(handler.IsDefined("Beta"));
    EXPECT_FALSE(handler.IsDefined("gamma"));
    // The list is searched for single spellings instead of being compared as a whole, so the test
    // does not depend on which symbols the target predefines.
    const std::vector<std::string> symbols = handler.DefinedSymbols();
    // The first spelling stays; the list is in case-insensitive order.
    EXPECT_NE(std::find(symbols.begin(), symbols.end(), "beta"), symbols.end());
    EXPECT_EQ(std::find(symbols.begin(), symbols.end(), "BETA"), symbols.end());
    EXPECT_TRUE(std::is_sorted(symbols.begin(), symbols.end(), ascii::LessText()));
    // The next module starts from the project's symbols again.
    EXPECT_EQ(Scan(handler, "$IFDEF gamma\ng\n$ENDIF\n$IFDEF beta\nb\n$ENDIF\n$IFDEF ZETA\nz\n$ENDIF", 1), "g z");
}

TEST(DirectiveHandler, DeclaredNamesComeFromTheRun) {
    TDirectiveSettings settings = Settings(V::D13Win64);
    // The callback has to be in the settings before the handler is constructed from them. It
    // answers $IF Declared(...): "RTLVersion" gives true and includes d, "Later" gives false and
    // drops l.
    settings.IsDeclared = [](std::string_view name) { return ascii::SameText(name, "RTLVersion"); };
    TDirectiveHandler handler(settings);
    EXPECT_EQ(Scan(handler, "$IF Declared(RTLVersion)\nd\n$IFEND\n$IF Declared(Later)\nl\n$IFEND"), "d");
}

TEST(DirectiveHandler, ProjectIfExpressions) {
    TDirectiveHandler handler(Settings(V::D13Win64, "", " MyConst > 3 ; myconst > 3; Other"));
    // Entries are split at semicolons, trimmed and kept once without regard to case, so "myconst >
    // 3" disappears behind "MyConst > 3".
    EXPECT_EQ(handler.IFExpressionsList(), (std::vector<std::string>{"MyConst > 3", "Other"}));
    // A listed expression counts as true by its text, with blanks ignored: "MyConst>3" matches.
    // "MyConst > 2" is not listed and is false, although it would follow from the first by
    // arithmetic.
    EXPECT_EQ(Scan(handler, "$IF MyConst>3\nx\n$IFEND\n$IF MyConst > 2\ny\n$IFEND"), "x");

    // No value of the option is special: every one is just an expression.
    for (const char* value : {"pzkMoravet274", "PZKMORAVET274"})
        EXPECT_NO_THROW(TDirectiveHandler(Settings(V::D13Win64, "", value)));
}

TEST(DirectiveHandler, ScopedEnumsTests) {
    EXPECT_TRUE(TDirectiveHandler::ScopedEnumsOn("  scopedenums on "));
    // Blanks around the directive and letter case are ignored, but the words inside must be
    // separated by exactly one blank, so two blanks do not match.
    EXPECT_FALSE(TDirectiveHandler::ScopedEnumsOn("SCOPEDENUMS  ON"));
    EXPECT_TRUE(TDirectiveHandler::ScopedEnumsOff("SCOPEDENUMS OFF"));
    EXPECT_FALSE(TDirectiveHandler::ScopedEnumsOff("SCOPEDENUMS ON"));
}

// --- Reports -------------------------------------------------------------------

struct ReportRun {
    std::shared_ptr<TDirectiveReports> reports = std::make_shared<TDirectiveReports>();
    std::string result;
};

ReportRun RunReported(V target, const char* defines, const char* source, bool reported = true) {
    ReportRun run;
    TDirectiveHandler handler(Settings(target, defines), run.reports);
    // Recording is chosen before the scan, since a directive met while it is off leaves no entry.
    handler.SetReported(reported);
    // Module index 3 is arbitrary but must agree with the locations the tests expect.
    run.result = Scan(handler, source, 3);
    return run;
}

// Builds the expected list for a single location in module 3, with the line counted from zero.
std::vector<TDirectiveLocation> At(const char* symbol, int line) { return {{symbol, 3, line}}; }

TEST(DirectiveHandler, RedundantIfdefReports) {
    // Nested $IFDEF A with A defined: the second one is redundant.
    EXPECT_EQ(RunReported(V::D7, "A", "$IFDEF A\n$IFDEF A\n$ENDIF\n$ENDIF").reports->AlreadyIFDEF, At("A", 1));
    // With A undefined the second test lies in excluded code.
    EXPECT_TRUE(RunReported(V::D7, "", "$IFDEF A\n$IFDEF A\n$ENDIF\n$ENDIF").reports->AlreadyIFDEF.empty());
    EXPECT_EQ(RunReported(V::D7, "", "$IFNDEF A\n$IFNDEF A\n$ENDIF\n$ENDIF").reports->AlreadyIFDEF, At("A", 1));
    // After $ELSE the open entry is no plain test any more.
    EXPECT_TRUE(
        RunReported(V::D7, "", "$IFDEF A\n$ELSE\n$IFDEF A\n$ENDIF\n$ENDIF").reports->AlreadyIFDEF.empty());
    EXPECT_TRUE(
        RunReported(V::D7, "A", "$IFDEF A\n$ELSE\n$IFDEF A\n$ENDIF\n$ENDIF").reports->AlreadyIFDEF.empty());
    // Not reported: nothing recorded.
    EXPECT_TRUE(
        RunReported(V::D7, "A", "$IFDEF A\n$IFDEF A\n$ENDIF\n$ENDIF", false).reports->AlreadyIFDEF.empty());
}

TEST(DirectiveHandler, DefineAndEvaluationReports) {
    const ReportRun run = RunReported(V::D13Win64, "A",
                                      "$DEFINE B\n$DEFINE A\n$UNDEF B\n$UNDEF C\n"
                                      "$IFDEF A\n$ENDIF\n$IFNDEF C\n$ENDIF\n"
                                      "$IF Defined(A)\n$ELSEIF Defined(X)\n$ELSEIF Defined(Y)\n$ENDIF\n"
                                      "$IF Defined(C)\n$ELSEIF Defined(D)\n$ENDIF\n"
                                      "$IFDEF NONE\n$DEFINE HIDDEN\n$IFDEF A\n$ENDIF\n$ENDIF");
    ASSERT_EQ(run.result, "");
    const TDirectiveReports& r = *run.reports;
    EXPECT_EQ(r.DefinedAsTrue, (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(r.DefinedAsFalse, (std::vector<std::string>{"B", "C"}));
    // A is there because the project already defines it. B is there because of its $UNDEF while it
    // was defined, whereas $UNDEF C finds nothing to remove and leaves no location.
    EXPECT_EQ(r.AlreadyDEFINE, (std::vector<TDirectiveLocation>{{"A", 3, 1}, {"B", 3, 2}}));
    // Expressions after a taken branch are neither evaluated nor reported.
    EXPECT_EQ(r.EvalTrueDefines, (std::vector<std::string>{"A", "Defined(A)"}));
    // The lists record the value of the symbol, not whether the branch was included: $IFNDEF C
    // includes its code, yet C is listed as false. Defined(D) appears because the branch before it
    // was not taken.
    EXPECT_EQ(r.EvalFalseDefines, (std::vector<std::string>{"C", "Defined(C)", "Defined(D)", "NONE"}));
}

// A report list is sorted without regard to letter case and holds each text
// once, in the spelling it was first met in, however often it is added.
TEST(ReportTexts, SortedAndEachTextOnce) {
    TReportTexts list;
    // Seven additions leave four texts: "B" falls to the earlier "b", "defined(c)" to
    // "Defined(C)", and the second "A" to the first.
    for (const char* text : {"Defined(C)", "b", "A", "B", "defined(c)", "A", "CompilerVersion >= 20"}) list.Add(text);
    const std::vector<std::string> expected = {"A", "b", "CompilerVersion >= 20", "Defined(C)"};
    EXPECT_EQ(list.ToVector(), expected);
    EXPECT_TRUE(list == expected);
    EXPECT_EQ(list.size(), expected.size());
    list.clear();
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(list.begin(), list.end());
    // A cleared list must forget its old texts for the duplicate check too and accept new ones.
    list.Add("E");
    EXPECT_EQ(list.ToVector(), std::vector<std::string>{"E"});
    // Read in order between additions, in each of the ways a list is read.
    list.Add("c");
    // Plain character order would put "E" before "c"; ignoring case puts "c" first.
    EXPECT_EQ(std::vector<std::string>(list.begin(), list.end()), (std::vector<std::string>{"c", "E"}));
    list.Add("a");
    // Dropped as a duplicate of "E", which was added first and keeps its spelling even though the
    // list has been read in between.
    list.Add("e");
    EXPECT_TRUE(list == (std::vector<std::string>{"a", "c", "E"}));
    list.Add("D");
    list.Add("B");
    EXPECT_EQ(list.ToVector(), (std::vector<std::string>{"a", "B", "c", "D", "E"}));
    // The unordered view holds the same five distinct texts; only its size is checked, as its
    // order is not fixed.
    EXPECT_EQ(list.Unordered().size(), 5u);
}

// Many modules evaluating the same directives leave one entry per text.
TEST(DirectiveHandler, ReportsFollowTheDistinctTexts) {
    auto reports = std::make_shared<TDirectiveReports>();
    TDirectiveHandler handler(Settings(V::D13Win64, "A"), reports);
    handler.SetReported(true);
    for (int module = 0; module < 50; ++module) {
        // Scan initializes the handler as well, so each module is initialized twice in a row, and
        // that must not disturb the reports collected so far.
        handler.Initialize(false);
        ASSERT_EQ(Scan(handler, "$IFDEF A\n$ENDIF\n$IF Defined(B)\n$ENDIF\n$DEFINE C\n$UNDEF D", module), "");
    }
    EXPECT_EQ(reports->EvalTrueDefines, (std::vector<std::string>{"A"}));
    EXPECT_EQ(reports->EvalFalseDefines, (std::vector<std::string>{"Defined(B)"}));
    EXPECT_EQ(reports->DefinedAsTrue, (std::vector<std::string>{"C"}));
    EXPECT_EQ(reports->DefinedAsFalse, (std::vector<std::string>{"D"}));
}

// A recorded pass's trace taken by module after module: its texts are added
// once, its locations for every module; once the driver clears the reports
// the texts count as new.
TEST(DirectiveHandler, KeptTraceAddsItsTextsOnce) {
    auto reports = std::make_shared<TDirectiveReports>();
    TDirectiveHandler handler(Settings(V::D13Win64, "A"), reports);
    auto trace = std::make_shared<TDirectiveReports>();
    trace->EvalTrueDefines.Add("A");
    trace->DefinedAsFalse.Add("B");
    trace->AlreadyDEFINE = {{"A", 0, 1}};
    // The last argument hands over shared ownership of the same trace, which lets the handler
    // recognize it when it is added again.
    handler.AddReports(*trace, 3, 10, trace);
    handler.AddReports(*trace, 4, 20, trace);
    EXPECT_EQ(reports->EvalTrueDefines, (std::vector<std::string>{"A"}));
    EXPECT_EQ(reports->DefinedAsFalse, (std::vector<std::string>{"B"}));
    EXPECT_EQ(reports->AlreadyDEFINE, (std::vector<TDirectiveLocation>{{"A", 3, 11}, {"A", 4, 21}}));
    reports->Clear();
    // The reports were cleared directly and not through the handler. If it still took this trace's
    // texts as already added, EvalTrueDefines would stay empty.
    handler.AddReports(*trace, 3, 10, trace);
    EXPECT_EQ(reports->EvalTrueDefines, (std::vector<std::string>{"A"}));
    EXPECT_EQ(reports->AlreadyDEFINE, (std::vector<TDirectiveLocation>{{"A", 3, 11}}));
}

// A location is reported once however often its directive is met, also
// when a module's reports are added again; once the driver clears the
// reports, a location counts as new.
TEST(DirectiveHandler, LocationReportsHoldEachLocationOnce) {
    auto reports = std::make_shared<TDirectiveReports>();
    TDirectiveHandler handler(Settings(V::D13Win64, "A"), reports);
    handler.SetReported(true);
    TDirectiveReports trace;
    // Five entries with four distinct locations: the third repeats the first. Unlike the text
    // lists, locations tell "A" from "a", and they stay in the order they were first met.
    trace.AlreadyDEFINE = {{"A", 0, 1}, {"B", 0, 2}, {"A", 0, 1}, {"A", 0, 3}, {"a", 0, 1}};
    trace.AlreadyIFDEF = {{"A", 0, 1}};
    handler.AddReports(trace, 3, 10);
    handler.AddReports(trace, 3, 10);
    const std::vector<TDirectiveLocation> once = {{"A", 3, 11}, {"B", 3, 12}, {"A", 3, 13}, {"a", 3, 11}};
    EXPECT_EQ(reports->AlreadyDEFINE, once);
    EXPECT_EQ(reports->AlreadyIFDEF, (std::vector<TDirectiveLocation>{{"A", 3, 11}}));
    // The same symbol and line in another module, or at another offset, is another location.
    handler.AddReports(trace, 4, 10);
    handler.AddReports(trace, 3, 20);
    // Four locations each for module 3 at offset 10, module 4 at offset 10 and module 3 at offset
    // 20 make twelve.
    EXPECT_EQ(reports->AlreadyDEFINE.size(), 12u);
    reports->Clear();
    handler.AddReports(trace, 3, 10);
    EXPECT_EQ(reports->AlreadyDEFINE, once);
    // Scanned directives report through the same lists.
    EXPECT_EQ(Scan(handler, "$DEFINE A\n$DEFINE A", 3), "");
    EXPECT_EQ(reports->AlreadyDEFINE.size(), 6u);
}

}  // namespace
}  // namespace orl
