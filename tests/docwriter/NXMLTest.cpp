/*
 * Runs small Pascal projects through the parser and the XML export and checks the bytes that come
 * out, along with the document list, ids and content lists gathered beside them. Each test parses
 * first and exports afterwards, either in one step with Run or by parsing through the driver,
 * changing options and then exporting. Sources come from a fixture project, from a generated
 * program full of awkward comments, or from a small project written to a temporary folder. Most
 * checks search the text for exact fragments, CRLF line ends and indentation included, so a change
 * of layout fails them as a change of content does.
 */
#include "docwriter/export/NXML.h"

#include <gtest/gtest.h>


#include "tests/GoldenFile.h"
#include "tests/docwriter/ExportTestSupport.h"
#include "tests/docwriter/XmlCheck.h"
#include "tests/foundation/TempFolder.h"
#include "foundation/Virelan.FolderUtils.h"
#include "model/PCodElem.h"
#include "analysis/PProgress.h"

namespace orl {
namespace {

using testing_export::Masked;
using testing_export::TExportRun;

const std::string kSample = testing_export::kAnalysisFixtures + "sample/SampleApp.dpr";
const std::string kGolden = std::string(ORTOLANE_FIXTURES_DIR) + "/docwriter/SampleApp.xml";

// The XML check reads the raw export, while the golden comparison reads the masked text. A
// malformed document is therefore reported with its own errors before any difference from the
// golden file.
TEST(XmlExport, SampleProjectMatchesItsGoldenFile) {
    TExportRun run(kSample);
    ASSERT_TRUE(run.Run()) << run.Driver.Error;
    EXPECT_EQ(testing_xml::XmlErrors(run.Xml), "");
    const std::string actual = Masked(run.Xml);
    EXPECT_TRUE(testing_golden::MatchesGoldenFile(kGolden, actual));
}

}  // namespace
}  // namespace orl

namespace orl {
namespace {

// A program whose routines carry comments meant to break an XML document.
std::string HostileProgram() {
    // Position matters here: the comment at index i ends up above procedure P(i+1), and the test
    // looks for P2 and P13 by name. Add new entries at the end, or adjust those names. The NUL
    // entry passes its length, 32, because a string built from the bare literal would stop after
    // the 7 characters before the NUL. The last entry contains a line break and its own comment
    // sign, so it becomes two source lines of one comment.
    const std::vector<std::string> comments = {
        "// & stray ampersand & <",
        "// <summary never closed",
        "// <summary>closed</summary> ]]> after",
        std::string("// NUL \0 and controls \x01\x08\x0B\x0C\x1B here", 32),
        "// broken UTF-8 \xC3\x28 \xFF\xFE and a lone \x80",
        "// {#DeclByIDzz} {#DeclByID} {#",
        "// <a><b>crossed</a></b> &nbsp; &#0; &#xD800;",
        "// <param name=\"x>y</param> <p x='1' x='2'>twice</p>",
        "// <br/><hr /></summary> <!-- not a comment --> <?pi?> <![CDATA[x]]>",
        "// <summary><summary>nested</summary></summary>",
        "// <ns:tag>prefixed</ns:tag> <xmlns>reserved</xmlns> <1x>digit</1x>",
        "// <summary>text with <b>bold</b> & more</summary>",
        "// <remarks a=\"1&2\">a top-level tag that cannot be written</remarks>",
        "// <summary\n// >split over lines</summary>",
    };
    std::string text = "program Hostile;\r\n\r\n";
    int n = 0;
    for (const std::string& c : comments) {
        text += c + "\r\n";
        // Incremented before use, so the numbering starts at P1.
        text += "procedure P" + std::to_string(++n) + ";\r\nbegin\r\nend;\r\n\r\n";
    }
    // 100 KB of comment before one routine.
    for (int i = 0; i < 1600; ++i) text += "// <summary>line " + std::to_string(i) + " of a long & <long> text\r\n";
    text += "procedure Long;\r\nbegin\r\nend;\r\n\r\nbegin\r\nend.\r\n";
    return text;
}

TEST(XmlExport, HostileCommentsGiveAWellFormedDocumentInBothModes) {
    orl::testing::TempFolder tmp;
    const std::string main = tmp.Write("Hostile.dpr", HostileProgram());
    TExportRun run(main);
    ASSERT_TRUE(run.Driver.Run()) << run.Driver.Error;
    // One parse serves both exports; only the collect mode changes between them. The order of the
    // modes counts, because the checks after the loop read the document of the last pass, the one
    // in tag mode.
    for (const TCommentCollectMode mode : {TCommentCollectMode::cmNormal, TCommentCollectMode::cmTags}) {
        run.Options.CommentsCollectMode = mode;
        run.Export();
        EXPECT_TRUE(testing_xml::ReadMemoryLoads(run.Xml)) << static_cast<int>(mode);
        EXPECT_EQ(testing_xml::XmlErrors(run.Xml), "") << static_cast<int>(mode);
        if (mode == TCommentCollectMode::cmNormal) {
            // Plain comments are written whole, tags and all, as text.
            EXPECT_GT(run.Xml.size(), 100000u);
            // A placeholder that merely resembles a known one has to come through unchanged.
            EXPECT_NE(run.Xml.find("{#DeclByIDzz}"), std::string::npos);
            EXPECT_NE(run.Xml.find("&lt;summary never closed"), std::string::npos);
        }
    }
    // In tag mode a comment whose element is never closed is named, not written.
    EXPECT_NE(run.Xml.find("<!-- Badly formed XML comment ignored for \"P2\" -->"), std::string::npos);
    // Paired markup stays markup; everything else became text.
    EXPECT_NE(run.Xml.find("<summary>text with <b>bold</b> &amp; more</summary>"), std::string::npos);
    // P13 is the remarks element with a bare ampersand in its attribute value.
    EXPECT_NE(run.Xml.find("<!-- Badly formed XML comment ignored for \"P13\" -->"), std::string::npos);
}

}  // namespace
}  // namespace orl

namespace orl {
namespace {

// A project small enough to count by hand: four modules (Edges, U1, U2, U3) and three types
// (TBase, TChild, TVec). The tests compare against these totals, so another unit or type changes
// their expected numbers. Declare it before the run that reads it, so that the folder outlives the
// run.
struct TEdgeProject {
    orl::testing::TempFolder Folder;
    std::string Main;
    TEdgeProject() {
        Folder.Write("U1.pas",
                     "unit U1;\r\ninterface\r\ntype\r\n  TBase = class\r\n    procedure Run; virtual;\r\n  end;\r\n"
                     "  TChild = class(TBase)\r\n    procedure Run; override;\r\n  end;\r\n"
                     "  TVec = record\r\n    X: Integer;\r\n    class operator Add(const A, B: TVec): TVec;\r\n  end;\r\n"
                     "implementation\r\nprocedure TBase.Run;\r\nbegin\r\nend;\r\nprocedure TChild.Run;\r\nbegin\r\nend;\r\n"
                     "class operator TVec.Add(const A, B: TVec): TVec;\r\nbegin\r\n  Result.X := A.X + B.X;\r\nend;\r\n"
                     "end.\r\n");
        // U2 uses U1 in its interface and U3 uses it in its implementation, so both kinds of uses
        // clause count towards the entries of U1.
        Folder.Write("U2.pas", "unit U2;\r\ninterface\r\nuses U1;\r\nimplementation\r\nend.\r\n");
        Folder.Write("U3.pas", "unit U3;\r\ninterface\r\nimplementation\r\nuses U1;\r\nend.\r\n");
        Main = Folder.Write("Edges.dpr",
                            "program Edges;\r\nuses U1, U2, U3;\r\n\r\nprocedure Outer;\r\nvar\r\n  LocalVar: Integer;\r\n"
                            "  procedure Inner;\r\n  begin\r\n  end;\r\nbegin\r\n  LocalVar := 1;\r\n  Inner;\r\nend;\r\n\r\n"
                            "/// <summary>Tagged</summary><seealso cref=\"Outer\"/>\r\nprocedure Tagged;\r\nbegin\r\nend;\r\n\r\n"
                            "begin\r\n  Outer;\r\nend.\r\n");
    }
};

// Counts entries, not distinct elements, since an element may stand in the list several times. The
// name must match in letter case, and the list must hold no null.
int CountOf(const TDocumentList& list, const std::string& name) {
    int n = 0;
    for (const TAbsElement* e : list) n += e->Name() == name ? 1 : 0;
    return n;
}

TEST(XmlExport, RecordsDocumentListAndGeneralFactsOfASmallProject) {
    TEdgeProject p;
    TExportRun run(p.Main);
    ASSERT_TRUE(run.Run()) << run.Driver.Error;
    const std::string& xml = run.Xml;
    EXPECT_EQ(testing_xml::XmlErrors(xml), "");
    // No task file and no task comment: no block at all.
    EXPECT_EQ(xml.find("GlobalTodos"), std::string::npos);
    // A local routine has a record, a local variable none.
    EXPECT_NE(xml.find("<Name>Inner</Name>"), std::string::npos);
    EXPECT_EQ(xml.find("<Name>LocalVar</Name>"), std::string::npos);
    // An operator's kind is empty.
    EXPECT_NE(xml.find("<Item kind=\"\" id="), std::string::npos);
    // Empty lists are an opening line directly followed by the closing line.
    EXPECT_NE(xml.find("    <ExcludedFolders>\r\n    </ExcludedFolders>\r\n"), std::string::npos);
    EXPECT_NE(xml.find("<XMLComments>0</XMLComments>"), std::string::npos);
    EXPECT_EQ(xml.find("<NameSpaces>"), std::string::npos);
    // A linked class whose ancestor is written stands twice; a module used by
    // three written modules four times.
    EXPECT_EQ(CountOf(run.Documents, "TChild"), 2);
    // One entry of its own and one for each user: Edges, U2 and U3.
    EXPECT_EQ(CountOf(run.Documents, "U1"), 4);
    // The entry is the name, a semicolon and the id; "Edges;" takes 6 characters, so the id starts
    // at index 6. Looking up its element and asking for that element's id must give the same text
    // back.
    EXPECT_EQ(run.MainEntry, "Edges;" + run.Ids.FindId(run.Ids.ElementOf(run.MainEntry.substr(6))));
    EXPECT_EQ(run.ModuleContents.size(), 4u);
    EXPECT_EQ(run.TypeContents.size(), 3u);
    // "0" is the answer for an element that was given no id.
    for (const TAbsElement* e : run.Documents) EXPECT_NE(run.Ids.FindId(e), "0");
}

// Elements of two runs are different objects, so the lists are compared by id. Ids are numbered in
// the order they are first asked for, so equal ids also show that both runs asked in the same
// order.
TEST(XmlExport, SameSourcesGiveTheSameDocumentAndList) {
    TEdgeProject p;
    TExportRun first(p.Main);
    ASSERT_TRUE(first.Run()) << first.Driver.Error;
    TExportRun second(p.Main);
    ASSERT_TRUE(second.Run()) << second.Driver.Error;
    EXPECT_EQ(Masked(first.Xml), Masked(second.Xml));
    ASSERT_EQ(first.Documents.size(), second.Documents.size());
    for (std::size_t i = 0; i < first.Documents.size(); ++i)
        EXPECT_EQ(first.Ids.FindId(first.Documents[i]), second.Ids.FindId(second.Documents[i]));
}

TEST(XmlExport, TagCommentsDirectSourceDefaultTemplatesAndDotNetTargets) {
    TEdgeProject p;
    TExportRun run(p.Main);
    // Set before the driver runs, so that the parse already sees the .NET target.
    run.Driver.Options.Compiler = TCompilerVersion::D2007NET;
    ASSERT_TRUE(run.Driver.Run()) << run.Driver.Error;
    run.Options.CommentsCollectMode = TCommentCollectMode::cmTags;
    run.Options.UseDefaultTemplates = true;
    // Named only to show that the default templates win: the document must not list it.
    run.Options.PrimaryTemplates = {"Index.xsl"};
    TXmlStreamWriter writer(true, true);
    run.Driver.Handler->SortElements();
    // The writer is called directly to pass settings of the test's own. With the leading strings
    // empty, the document has neither project name nor path and gives Edges as its direct source.
    WriteXmlExport(*run.Driver.Handler, writer, TXmlExportSettings{"", "", "Edges", p.Main, "/out", run.Options},
                   run.Result);
    const std::string xml = writer.Bytes();
    EXPECT_EQ(testing_xml::XmlErrors(xml), "");
    EXPECT_EQ(xml.find("<ProjectName>"), std::string::npos);
    EXPECT_EQ(xml.find("<ProjectPath>"), std::string::npos);
    EXPECT_NE(xml.find("<DirectSourceName>Edges</DirectSourceName>"), std::string::npos);
    EXPECT_EQ(xml.find("<PrimaryTemplates>"), std::string::npos);
    // Checked only where a documents folder is known, as the expected path depends on it.
    if (!GetDocumentsFolder().empty()) { EXPECT_NE(xml.find("Templates/Default/</TemplatesFolder>"), std::string::npos); }
    EXPECT_NE(xml.find("<XMLComments>1</XMLComments>"), std::string::npos);
    EXPECT_NE(xml.find("<NameSpaces>"), std::string::npos);
    EXPECT_NE(xml.find("<DefaultNameSpaces>"), std::string::npos);
    // The two elements share one source line, yet each is written on a line of its own, in source
    // order.
    EXPECT_NE(xml.find("    <Info>\r\n      <summary>Tagged</summary>\r\n      <seealso cref=\"Outer\"/>\r\n    </Info>\r\n"),
              std::string::npos);
}

}  // namespace
}  // namespace orl

namespace orl {
namespace {

TEST(XmlExport, CaptionsNameEachFamilyAndAStopEndsTheExport) {
    TEdgeProject p;
    TExportRun run(p.Main);
    ASSERT_TRUE(run.Driver.Run()) << run.Driver.Error;
    // Drops the captions of the parse, so that the comparison sees those of the export alone.
    run.Driver.Captions.clear();
    run.Export();
    // The order is checked too. Families the project has no member of, such as constructors and
    // properties, still announce themselves.
    const std::vector<std::string> expected = {
        "Creating XML for todo items",      "Creating XML for modules",
        "Creating XML for constructors",    "Creating XML for destructors",
        "Creating XML for structure functions", "Creating XML for structure procedures",
        "Creating XML for fields",          "Creating XML for properties",
        "Creating XML for operators",       "Creating XML for functions",
        "Creating XML for procedures",      "Creating XML for code blocks",
        "Creating XML for constants",       "Creating XML for variables",
        "Creating XML for types"};
    EXPECT_EQ(run.Driver.Captions, expected);

    // A stop asked for while the export runs ends it with the cancel error.
    CancelRequested = true;
    TXmlStreamWriter writer(true, true);
    EXPECT_THROW(WriteXmlExport(*run.Driver.Handler, writer, TXmlExportSettings{"", "", "", "", "", run.Options},
                                run.Result),
                 ECancelled);
    // The flag is shared by the whole process, and left set it would cancel later exports.
    // EXPECT_THROW does not leave the test when it fails, so this line is reached either way.
    CancelRequested = false;
}

}  // namespace
}  // namespace orl
