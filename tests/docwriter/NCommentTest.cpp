#include "docwriter/comments/NComment.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "docwriter/site/NElementBits.h"
#include "docwriter/base/NElementIds.h"
#include "foundation/GString.h"
#include "model/PCodElem.h"
#include "tests/docwriter/ExportTestSupport.h"
#include "tests/foundation/TempFolder.h"

namespace orl {
namespace {

TEST(CommentMarkup, TagsOfEveryKindAnyLetterCase) {
    struct Case {
        const char* In;
        const char* Out;
    };
    const Case cases[] = {
        {"<#IMG>logo.png</#IMG>", "{#IMGON}logo.png{#IMGOFF}"},
        {"see <#code>X := 1;</#Code>", "see {#CODEON}X := 1;{#CODEOFF}"},
        {"<#URLA>https://example.org</#URLA><#URLB>site</#urlb>",
         "{#URLAON}https://example.org{#URLAOFF}{#URLBON}site{#URLBOFF}"},
        {"no markup < here", "no markup < here"},
        {"<#IMGX> stays", "<#IMGX> stays"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ConvertUrlTags(ConvertCodeTags(ConvertImageTags(c.In))), c.Out) << c.In;
}

TEST(CommentOptions, ModuleRecordsTakeTheModuleBlockOptions) {
    TQsProjectOptions o;
    o.CommentsAlsoOverModule = false;
    o.CommentsAlsoUnderModule = true;
    o.CommentsAlsoOverElement = true;
    o.CommentsAlsoUnderElement = false;
    o.CommentsTrimChars = "#";
    const TCommentOptions m = MakeCommentOptions(o, true);
    const TCommentOptions e = MakeCommentOptions(o, false);
    EXPECT_FALSE(m.AlsoOver);
    EXPECT_TRUE(m.AlsoUnder);
    EXPECT_TRUE(e.AlsoOver);
    EXPECT_FALSE(e.AlsoUnder);
    EXPECT_EQ(e.TrimChars, "#");
}

TEST(ElementIds, SequentialUpperCaseHexResolvedBackToTheirElements) {
    // Addresses stand in for elements; the ids never look inside them.
    std::vector<char> pool(5000);
    const auto elem = [&](int i) { return reinterpret_cast<const TAbsElement*>(&pool[static_cast<std::size_t>(i)]); };
    TElementIds ids;
    for (int i = 0; i < 5000; ++i) ids.IdOf(elem(i));
    EXPECT_EQ(ids.Count(), 5000u);
    EXPECT_EQ(ids.IdOf(elem(0)), "1");
    EXPECT_EQ(ids.IdOf(elem(9)), "A");
    EXPECT_EQ(ids.IdOf(elem(4999)), "1388");
    EXPECT_EQ(ids.FindId(elem(255)), "100");
    EXPECT_EQ(ids.ElementOf("1388"), elem(4999));
    EXPECT_EQ(ids.ElementOf("a"), elem(9));
    EXPECT_EQ(ids.ElementOf("0"), nullptr);
    EXPECT_EQ(ids.ElementOf("1389"), nullptr);
    EXPECT_EQ(ids.ElementOf("zz"), nullptr);
    EXPECT_EQ(ids.IdOf(nullptr), "0");
    int unused = 0;
    EXPECT_EQ(ids.FindId(reinterpret_cast<const TAbsElement*>(&unused)), "0");
    EXPECT_EQ(ids.Count(), 5000u);
    ids.Clear();
    EXPECT_EQ(ids.IdOf(elem(4999)), "1");
}

// The numbers of ids given before concurrent use, and 0 for any other; the
// bits of those numbers, each set once by whichever thread comes first.
TEST(ElementIds, NumbersAndTheirBitsForTheIdsGivenBefore) {
    std::vector<char> pool(200);
    const auto elem = [&](int i) { return reinterpret_cast<const TAbsElement*>(&pool[static_cast<std::size_t>(i)]); };
    TElementIds ids;
    EXPECT_EQ(ids.NumberOf(elem(0)), 0u);  // none given yet
    for (int i = 0; i < 130; ++i) ids.IdOf(elem(i));
    TElementBits bits;
    bits.Reset(ids.Count());
    ids.BeginConcurrentUse();
    ids.IdOf(elem(150));  // given late: no number of its own here
    const struct {
        const TAbsElement* Elem;
        std::uint32_t Number;
    } cases[] = {{elem(0), 1}, {elem(63), 64}, {elem(64), 65}, {elem(127), 128}, {elem(129), 130},
                 {elem(150), 0}, {elem(199), 0}, {nullptr, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(ids.NumberOf(c.Elem), c.Number);
        EXPECT_TRUE(bits.FirstTime(ids.NumberOf(c.Elem))) << c.Number;
        // Numbers without a bit are new every time.
        EXPECT_EQ(bits.FirstTime(ids.NumberOf(c.Elem)), c.Number == 0) << c.Number;
    }
    EXPECT_TRUE(bits.FirstTime(131));  // above the count
    EXPECT_TRUE(bits.FirstTime(131));
    ids.EndConcurrentUse();

    std::vector<std::thread> threads;
    std::vector<int> first(4, 0);
    bits.Reset(130);
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (std::uint32_t n = 1; n <= 130; ++n) first[static_cast<std::size_t>(t)] += bits.FirstTime(n);
        });
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(first[0] + first[1] + first[2] + first[3], 130);
}

TEST(ElementIds, ThreadsReadTheGivenIdsAndNewOnesFollowThemInOrder) {
    std::vector<char> pool(3000);
    const auto elem = [&](int i) { return reinterpret_cast<const TAbsElement*>(&pool[static_cast<std::size_t>(i)]); };
    TElementIds ids;
    for (int i = 0; i < 2000; ++i) ids.IdOf(elem(i));
    ids.BeginConcurrentUse();
    // Every thread reads all given ids; one of them asks for ids no element has yet.
    std::vector<std::thread> threads;
    std::vector<int> wrong(8, 0);
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
            for (int round = 0; round < 20; ++round)
                for (int i = 0; i < 2000; ++i)
                    if (ids.IdOf(elem(i)) != ids.FindId(elem(i)) || ids.ElementOf(ids.IdOf(elem(i))) != elem(i))
                        ++wrong[static_cast<std::size_t>(t)];
            if (t == 0)
                for (int i = 2000; i < 2010; ++i) ids.IdOf(elem(i));
        });
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(wrong, std::vector<int>(8, 0));
    EXPECT_EQ(ids.Count(), 2010u);
    EXPECT_EQ(ids.FindId(elem(2000)), "7D1");  // 2001
    EXPECT_EQ(ids.ElementOf("7DA"), elem(2009));
    ids.EndConcurrentUse();
    // Afterwards the late ids are ordinary ones, and numbering goes on.
    EXPECT_EQ(ids.IdOf(elem(2009)), "7DA");
    EXPECT_EQ(ids.ElementOf("7D1"), elem(2000));
    EXPECT_EQ(ids.IdOf(elem(2010)), "7DB");
    EXPECT_EQ(ids.Count(), 2011u);
}

}  // namespace
}  // namespace orl

namespace orl {
namespace {

class CommentModes : public ::testing::Test {
protected:
    void SetUp() override {
        Folder.Write("Docs.pas",
                     "unit Docs;\r\ninterface\r\ntype\r\n"
                     "  { the shape class }\r\n  TThing = class\r\n    { a member's own comment }\r\n"
                     "    procedure Run;\r\n    procedure Walk;\r\n  end;\r\n\r\n"
                     "{ declared here }\r\nprocedure Both;\r\n\r\nimplementation\r\n\r\n"
                     "{ implemented here: <#code>Both;</#code> }\r\nprocedure Both;\r\nbegin\r\nend;\r\n\r\n"
                     "// only in the implementation\r\nprocedure Hidden;\r\nbegin\r\nend;\r\n\r\n"
                     "{ TThing }\r\n\r\nprocedure TThing.Run;\r\nbegin\r\nend;\r\n\r\n"
                     "{ walks the thing }\r\nprocedure TThing.Walk;\r\nbegin\r\nend;\r\n\r\nend.\r\n");
        Run = std::make_unique<testing_export::TExportRun>(
            Folder.Write("DocsApp.dpr", "program DocsApp;\r\nuses Docs in 'Docs.pas';\r\nbegin\r\n  Both;\r\nend.\r\n"));
        ASSERT_TRUE(Run->Driver.Run()) << Run->Driver.Error;
    }
    const TAbsElement* Find(const TIdList& list, const char* name) {
        for (const TAbsElement* e : list.Items())
            if (e != nullptr && e->Name() == name) return e;
        return nullptr;
    }
    std::string Comment(const char* name, TCommentSubProgMode mode) {
        const TIdentifierLists& ids = Run->Driver.Handler->Globals().AllIds();
        const TAbsElement* e = Find(*ids.ProcsList, name);
        if (e == nullptr) e = Find(*ids.StrucProcsList, name);
        if (e == nullptr) e = Find(*ids.TypesList, name);
        if (e == nullptr) return "(missing)";
        TCommentOptions o;
        o.AlsoOver = true;
        o.SubprogMode = mode;
        return GetCommentText(Run->Driver.Handler->SrcModules(), e, o);
    }
    orl::testing::TempFolder Folder;
    std::unique_ptr<testing_export::TExportRun> Run;
};

TEST_F(CommentModes, RoutineCommentsByModeAndClassHeaderOnly) {
    using M = TCommentSubProgMode;
    EXPECT_EQ(Comment("Both", M::spDeclaration), "declared here");
    EXPECT_EQ(Comment("Both", M::spImplementation), "implemented here: {#CODEON}Both;{#CODEOFF}");
    EXPECT_EQ(Comment("Both", M::spBoth), "declared here\r\nimplemented here: {#CODEON}Both;{#CODEOFF}");
    // Declared where it is implemented: the implementation mode finds nothing.
    EXPECT_EQ(Comment("Hidden", M::spBoth), "only in the implementation");
    EXPECT_EQ(Comment("Hidden", M::spImplementation), "");
    // A class's comment is its header's, never its members'.
    EXPECT_EQ(Comment("TThing", M::spBoth), "the shape class");
}

// The editor's class-completion marker ({ TThing } above the class's first
// method) names the class; it describes none of its methods.
TEST_F(CommentModes, TheNameOfTheOwnClassAloneIsNoDescription) {
    using M = TCommentSubProgMode;
    EXPECT_EQ(Comment("Run", M::spImplementation), "");
    EXPECT_EQ(Comment("Run", M::spBoth), "a member's own comment");
    EXPECT_EQ(Comment("Walk", M::spImplementation), "walks the thing");
}

// Pascal names ignore case, and a generic type's marker names it without
// its parameters: "{  TxArray  }" above TXArray<T>'s first method, or
// "{ tbox }" above TBox<T>'s, names the type as well; a sentence that begins
// with the type's name describes.
TEST(CommentMarkers, AMarkerInAnyLetterCaseOrWithoutParametersIsNoDescription) {
    const struct {
        const char* Marker;
        const char* Text;
    } Cases[] = {
        {"{  TxArray  }", ""},
        {"{ TXARRAY<T> }", ""},
        {"// txarray", ""},
        {"{ TXArray }", ""},
        {"{ Txarray gets items. }", "Txarray gets items."},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Marker);
        orl::testing::TempFolder Folder;
        Folder.Write("Arrays.pas", std::string("unit Arrays;\r\ninterface\r\ntype\r\n  TXArray<T> = record\r\n"
                                               "    function GetItem(I: Integer): T;\r\n  end;\r\n\r\n"
                                               "implementation\r\n\r\n") +
                                       C.Marker + "\r\n\r\nfunction TXArray<T>.GetItem(I: Integer): T;\r\n"
                                       "begin\r\n  Result := Default(T);\r\nend;\r\n\r\nend.\r\n");
        testing_export::TExportRun Run(
            Folder.Write("App.dpr", "program App;\r\nuses Arrays in 'Arrays.pas';\r\nbegin\r\nend.\r\n"));
        ASSERT_TRUE(Run.Driver.Run()) << Run.Driver.Error;
        const TAbsElement* Method = nullptr;
        for (const TAbsElement* E : Run.Driver.Handler->Globals().AllIds().StrucFuncsList->Items())
            if (E != nullptr && E->Name() == "GetItem") Method = E;
        ASSERT_NE(Method, nullptr);
        TCommentOptions O;
        O.AlsoOver = true;
        O.SubprogMode = TCommentSubProgMode::spImplementation;
        EXPECT_EQ(GetCommentText(Run.Driver.Handler->SrcModules(), Method, O), C.Text);
    }
}

TEST_F(CommentModes, PlainFormRaisesTheFirstLetterAndEncodes) {
    const TIdentifierLists& ids = Run->Driver.Handler->Globals().AllIds();
    TCommentOptions o;
    o.AlsoOver = true;
    o.UpperFirst = true;
    o.SubprogMode = TCommentSubProgMode::spDeclaration;
    const TSourceModuleList& modules = Run->Driver.Handler->SrcModules();
    EXPECT_EQ(GetCommentXmlText(modules, Find(*ids.ProcsList, "Both"), o), "Declared here");
    o.SubprogMode = TCommentSubProgMode::spImplementation;
    EXPECT_EQ(GetCommentXmlText(modules, Find(*ids.ProcsList, "Both"), o),
              "Implemented here: {#CODEON}Both;{#CODEOFF}");
}

}  // namespace
}  // namespace orl

namespace orl {
namespace {

// Comment text keeps every character of the source, U+00FF ("ÿ") too, from
// an ANSI file (the byte FF) and from a UTF-8 one alike.
TEST(CommentText, KeepsEveryCharacterOfTheSource) {
    struct Case {
        const char* File;
        std::string Unit;
    };
    const Case cases[] = {
        {"Ansi.pas", "unit Ansi;\r\ninterface\r\n{ Gr\xF6\xDF" "e \xFF and \xFF\xFF end }\r\nprocedure Run;\r\n"
                     "implementation\r\nprocedure Run;\r\nbegin\r\nend;\r\nend.\r\n"},
        {"Utf8.pas", "\xEF\xBB\xBFunit Utf8;\r\ninterface\r\n{ Gr\xC3\xB6\xC3\x9F" "e \xC3\xBF and \xC3\xBF\xC3\xBF end }\r\n"
                     "procedure Run;\r\nimplementation\r\nprocedure Run;\r\nbegin\r\nend;\r\nend.\r\n"},
    };
    for (const Case& c : cases) {
        orl::testing::TempFolder folder;
        folder.Write(c.File, c.Unit);
        const std::string unit = std::string(c.File).substr(0, std::string(c.File).size() - 4);
        testing_export::TExportRun run(folder.Write(
            "App.dpr", "program App;\r\nuses " + unit + " in '" + c.File + "';\r\nbegin\r\n  Run;\r\nend.\r\n"));
        ASSERT_TRUE(run.Driver.Run()) << run.Driver.Error;
        const TAbsElement* run_proc = nullptr;
        for (const TAbsElement* e : run.Driver.Handler->Globals().AllIds().ProcsList->Items())
            if (e != nullptr && e->Name() == "Run") run_proc = e;
        ASSERT_NE(run_proc, nullptr) << c.File;
        TCommentOptions o;
        o.AlsoOver = true;
        o.SubprogMode = TCommentSubProgMode::spDeclaration;
        EXPECT_EQ(GetCommentText(run.Driver.Handler->SrcModules(), run_proc, o),
                  "Gr\xC3\xB6\xC3\x9F" "e \xC3\xBF and \xC3\xBF\xC3\xBF end") << c.File;
    }
}

}  // namespace
}  // namespace orl

namespace orl {
namespace {

// A unit of procedures P0, P1, ... each under one of the comments given,
// parsed and exported, with the options of a declaration's comment.
class TCommentedProcedures {
public:
    explicit TCommentedProcedures(const std::vector<std::string>& Comments)
        : Run(Folder.Write("RuledApp.dpr", "program RuledApp;\r\nuses Ruled in 'Ruled.pas';\r\nbegin\r\nend.\r\n")) {
        std::string Unit = "unit Ruled;\r\ninterface\r\ntype\r\n  TRuled = class\r\n  end;\r\n";
        for (std::size_t I = 0; I < Comments.size(); ++I)
            Unit += Comments[I] + "\r\nprocedure P" + std::to_string(I) + ";\r\n\r\n";
        Unit += "implementation\r\n";
        for (std::size_t I = 0; I < Comments.size(); ++I)
            Unit += "procedure P" + std::to_string(I) + ";\r\nbegin\r\nend;\r\n\r\n";
        Unit += "end.\r\n";
        Folder.Write("Ruled.pas", Unit);
        Options.AlsoOver = true;
        Options.SubprogMode = TCommentSubProgMode::spDeclaration;
    }
    bool Parse() { return Run.Driver.Run(); }
    const std::string& Error() const { return Run.Driver.Error; }
    const TSourceModuleList& Modules() { return Run.Driver.Handler->SrcModules(); }
    // Procedure PI, or null.
    const TAbsElement* Procedure(std::size_t I) {
        const std::string Name = "P" + std::to_string(I);
        for (const TAbsElement* X : Run.Driver.Handler->Globals().AllIds().ProcsList->Items())
            if (X != nullptr && X->Name() == Name) return X;
        return nullptr;
    }
    TCommentOptions Options = MakeCommentOptions(TQsProjectOptions{}, false);

private:
    orl::testing::TempFolder Folder;
    testing_export::TExportRun Run;
};

// A comment drawn only of ruler characters is no description, in any
// comment form and with any of those characters, or with any other sign
// (or a few) repeated ("(* &&&&&&&& *)"); rulers that open or close a
// description go, and so do rulers inside it and those that open or close
// a line of text (a section banner's) or that a label splits (an author's
// initials and date), while a dash or an operator of the text stays, and
// so do code a comment quotes and a short run of signs ("...").
TEST(CommentText, RulersAreNoDescription) {
    const struct {
        const char* Comment;
        const char* Text;
    } Cases[] = {
        {"// ------------", ""},
        {"{ ============ }", ""},
        {"(*************)", ""},
        {"//##########\r\n//~~~~~~~~~~", ""},
        {"{ _____ }\r\n{ +-+-+-+ }\r\n{ ////\\\\\\\\ }", ""},
        {"// \xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x95\x90\xE2\x95\x90", ""},
        {"{ ====== }\r\n{ Opens the file. }\r\n{ ====== }", "Opens the file."},
        {"//-----\r\n// Opens the file.\r\n//\r\n//-----", "Opens the file."},
        {"(* Opens the file. *)\r\n(* ------ *)", "Opens the file."},
        {"{ ===== }\r\n{ TRuled }\r\n{ ===== }\r\n{ Opens the file. }", "Opens the file."},
        {"// Opens\r\n// ----\r\n// the file.", "Opens\r\n the file."},
        {"// ---- Files ----", "Files"},
        {"// a-b = c", "a-b = c"},
        {"{ TZipItem implementation ===== }", "TZipItem implementation"},
        {"//******** Reading\r\n// Reads the header. --------", "Reading\r\n Reads the header."},
        {"// Opens the file \xE2\x94\x80\xE2\x94\x80\xE2\x94\x80", "Opens the file"},
        {"// - first item\r\n// -- second item", "- first item\r\n -- second item"},
        {"// Returns -1 or a -- b", "Returns -1 or a -- b"},
        {"// x := y ** 2; ---", "x := y ** 2;"},
        {"// Sum===", "Sum==="},
        // The author's initials and date in a ruler above each routine.
        {"//-- BG ---------------------------------------------------------- 12.03.2006 --", ""},
        {"//-- BG ---------------------------------------------------------- 05.02.2011 --\r\n//\r\n"
         "// For a floating block, update the left edge information.",
         "For a floating block, update the left edge information."},
        {"// Opens the file.\r\n// -- BG ------------ 14.01.2012 --\r\n// Closes it.", "Opens the file.\r\n Closes it."},
        {"// a --------- b", "a --------- b"},
        // Any other sign, or a few, repeated; not code a comment quotes, nor
        // a short run.
        {"(* &&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&& *)", ""},
        {"{*...........................................................................*}", ""},
        {"{@********************************************************}", ""},
        {"// <><><><><><><><><><>", ""},
        {"{ .:.:.:.:.:.:.:.: }", ""},
        {"// !!!!!!!!", ""},
        {"// $$$$$$$$$$\r\n// Opens the file.\r\n// $$$$$$$$$$", "Opens the file."},
        {"// Opens\r\n// &&&&&&&&\r\n// the file.", "Opens\r\n the file."},
        {"// A && B", "A && B"},
        {"// ...", "..."},
        {"// ....", "...."},
        {"//   '''':", "'''':"},
        {"// ));", "));"},
        {"// Waits...", "Waits..."},
        {"// @@@@ 12 @@@@", "@@@@ 12 @@@@"},
    };
    std::vector<std::string> Comments;
    for (const auto& C : Cases) Comments.push_back(C.Comment);
    TCommentedProcedures P(Comments);
    ASSERT_TRUE(P.Parse()) << P.Error();
    for (std::size_t I = 0; I < Comments.size(); ++I) {
        const TAbsElement* E = P.Procedure(I);
        ASSERT_NE(E, nullptr) << I;
        EXPECT_EQ(GetCommentText(P.Modules(), E, P.Options), Cases[I].Text) << Cases[I].Comment;
    }
}

// The same holds inside a documentation comment: the rulers that open or
// close an element's text go, whatever else the element holds, whether
// the comment is read element by element or as one text.
TEST(CommentText, RulersAreNoDescriptionInDocumentationElements) {
    const struct {
        const char* Comment;
        const char* Summary;  // the summary element's text, blanks around it aside
    } Cases[] = {
        {"/// <summary>\r\n///   //\r\n/// </summary>", ""},
        {"/// <summary> ------ </summary>", ""},
        {"/// <summary>\r\n/// =====\r\n/// Opens the file.\r\n/// =====\r\n/// </summary>", "Opens the file."},
        {"/// <summary>Opens the file.</summary>", "Opens the file."},
        {"/// <summary>A // b</summary>", "A // b"},
        {"/// <summary>Opens the file. =====</summary>", "Opens the file."},
        {"/// <summary>\r\n/// ---- Opens the file.\r\n/// </summary>", "Opens the file."},
    };
    std::vector<std::string> Comments;
    for (const auto& C : Cases) Comments.push_back(C.Comment);
    TCommentedProcedures P(Comments);
    ASSERT_TRUE(P.Parse()) << P.Error();
    for (std::size_t I = 0; I < Comments.size(); ++I) {
        const TAbsElement* E = P.Procedure(I);
        ASSERT_NE(E, nullptr) << I;
        std::vector<std::string> Names, Values;
        ASSERT_TRUE(GetCommentXmlElements(P.Modules(), E, P.Options, Names, Values)) << Cases[I].Comment;
        ASSERT_EQ(Names.size(), 1u) << Cases[I].Comment;
        EXPECT_EQ(Names[0], "summary");
        EXPECT_EQ(std::string(TrimView(Values[0])), Cases[I].Summary) << Cases[I].Comment;
        // The comment as one text, its summary's markup taken off.
        EXPECT_EQ(GetCommentXmlText(P.Modules(), E, P.Options), Cases[I].Summary) << Cases[I].Comment;
    }
}

}  // namespace
}  // namespace orl
