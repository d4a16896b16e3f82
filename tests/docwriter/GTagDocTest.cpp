#include "docwriter/xml/GTagDoc.h"
#include "docwriter/xml/GTagDoc_Xslt.h"

#include <gtest/gtest.h>
#include <libxml/tree.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <set>
#include <thread>
#include <string>
#include <vector>

#include "docwriter/site/NDefaultTemplates.h"
#include "foundation/Virelan.FileUtils.h"
#include "tests/docwriter/ExportTestSupport.h"

using namespace orl;
using testing_export::Serialised;
using testing_export::TreeFacts;

namespace {

std::string Expand(const std::string& Text, const TTagEvent& Handler) {
    TTaggedDocProducer P;
    P.SetDoc(&Text);
    P.SetOnTag(Handler);
    return P.GetContent();
}

TTagEvent Returning(const std::string& Value, std::vector<std::string>* Names = nullptr) {
    return [Value, Names](TTaggedDocProducer&, const std::string& Tag, std::string& R) {
        if (Names) Names->push_back(Tag);
        R = Value;
    };
}

std::string TempDir() {
    auto Dir = std::filesystem::temp_directory_path() /
               ("orl_tagdoc_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(Dir);
    std::filesystem::create_directories(Dir);
    return Dir.string() + "/";
}

}  // namespace

TEST(TaggedDocProducer, ReplacesTagsAndKeepsEveryOtherByte) {
    struct Case {
        std::string Text, Replacement, Expected, Name;
    };
    const std::vector<Case> Cases = {
        {"a{#X}b", "12", "a12b", "X"},
        {"a{#X}b", "", "ab", "X"},
        {"{# X }", "r", "r", "X"},
        {"{#X 'a}b' c}!", "r", "r!", "X"},
        {"x{#X extra}y", "r", "xry", "X"},
        // A "{" before anything but "#" loses the blanks after it; blanks
        // between "{" and "#" make no difference.
        {"{", "r", "{", ""},
        {"a {\n    b} {x} {\"y\"} { {#X}", "r", "a {b} {x} {\"y\"} {{#X}", ""},
        {"{ #X}", "r", "r", "X"},
        // UTF-8 text passes through byte for byte.
        {"Größe {#X} 日本語 — ok", "é", "Größe é 日本語 — ok", "X"},
        // An unclosed tag takes the rest of a template.
        {"a{#X and more", "r", "ar", "X"},
        {"{#}", "r", "r", ""},
    };
    for (const auto& C : Cases) {
        std::vector<std::string> Names;
        EXPECT_EQ(Expand(C.Text, Returning(C.Replacement, &Names)), C.Expected) << C.Text;
        if (!C.Name.empty()) {
            ASSERT_EQ(Names.size(), 1u) << C.Text;
            EXPECT_EQ(Names[0], C.Name) << C.Text;
        }
    }
}

// A document pass reads only the template's tags (they carry the mark) and
// the comment markup's tags: any other "{#" is text, and leaves in a form no
// later pass reads as a tag.
// The document pass: the template's tags (marked by the XSL pass, or built
// by the template of pieces) and the comment markup's are tags; a "{" of the
// export's text (marked when the export was loaded) is text.
TEST(TaggedDocProducer, DocumentPassExpandsTheTemplatesTagsAndCommentMarkup) {
    struct Case {
        std::string Text, Expected;
        std::vector<std::string> Names;
    };
    const std::string Text = "{" + std::string(TextBraceMark);
    const std::vector<Case> Cases = {
        {"a{#m1_X}b", "a[X]b", {"X"}},
        {"{#X} {# X} { #X} {#m1} {#m1_}", "[X] &#123;# X} &#123; #X} [m1] []", {"X", "m1", ""}},
        {"{#Source}{#DocPath}{#", "[Source][DocPath]&#123;#", {"Source", "DocPath"}},
        {Text + "#Source}" + Text + "#m1_X} {&#57344;#X} {&#xE000;#Y}", "&#123;#Source}&#123;#m1_X} &#123;#X} &#123;#Y}", {}},
        {"{#CODEON}x{#CODEOFF} {#codeon} {#CODEON }", "[CODEON*]x[CODEOFF*] [codeon] [CODEON]",
         {"CODEON", "CODEOFF", "codeon", "CODEON"}},
        {"{ a } {b", "{ a } {b", {}},
        {"{#m1_X and more", "[X]", {"X"}},
    };
    for (const Case& C : Cases) {
        std::vector<std::string> Names;
        TTaggedDocProducer P;
        P.SetDoc(&C.Text);
        P.SetTagMark("m1_");
        P.SetOnTag([&](TTaggedDocProducer& S, const std::string& Tag, std::string& R) {
            Names.push_back(Tag);
            R = "[" + Tag + (S.CurrentTagFromText() ? "*" : "") + "]";
        });
        EXPECT_EQ(P.GetContent(), C.Expected) << C.Text;
        EXPECT_EQ(Names, C.Names) << C.Text;
    }
    EXPECT_EQ(NoTagText("{#a} { #b} {c} #{"), "&#123;#a} &#123; #b} {c} #{");
}

// In place, the text comes out the same whether its room holds the longer
// text or not; one without a tag's brace stays where it is.
TEST(TaggedDocProducer, TagBracesAreWrittenAsTextInPlace) {
    const std::string Text = "{#a} { #b} {c} #{ {\t#} x{#";
    const std::string Expected = "&#123;#a} &#123; #b} {c} #{ &#123;\t#} x&#123;#";
    std::string Tight = Text;
    Tight.shrink_to_fit();
    MakeNoTagText(Tight);
    EXPECT_EQ(Tight, Expected);
    std::string Roomy = Text;
    Roomy.reserve(Expected.size() + 100);
    const char* Before = Roomy.data();
    MakeNoTagText(Roomy);
    EXPECT_EQ(Roomy, Expected);
    EXPECT_EQ(Roomy.data(), Before);
    std::string Plain(100000, 'x');
    Plain[500] = '{';
    const char* Kept = Plain.data();
    MakeNoTagText(Plain);
    EXPECT_EQ(Plain.data(), Kept);
    EXPECT_EQ(Plain.size(), 100000u);
}

// The export's text is marked where a tag could begin, but for the comment
// markup's tags.
TEST(TaggedDocProducer, TheExportsTextIsMarkedBeforeEveryHash) {
    const std::string M(TextBraceMark);
    const struct {
        std::string Text, Marked;
    } Cases[] = {
        {"a {#Source} b {#", "a {" + M + "#Source} b {" + M + "#"},
        {"{#CODEON}x{#CODEOFF}", ""},
        {"{ #X} {x} #", ""},
    };
    for (const auto& C : Cases) {
        std::string Out;
        EXPECT_EQ(MarkTextBraces(C.Text, Out), !C.Marked.empty()) << C.Text;
        if (!C.Marked.empty()) { EXPECT_EQ(Out, C.Marked); }
    }
}

// A description cut for an index never ends inside a tag of the comment
// markup or between the two tags of a pair.
TEST(TaggedDocProducer, CutsOutsideTagPairs) {
    struct Case {
        std::string Text;
        std::size_t Max;
        std::string Expected;
    };
    const std::vector<Case> Cases = {
        {"short", 10, "short"},
        {"abcdef", 3, "abc"},
        {"äöü日本", 4, "äöü日"},
        {"see {#CODEON}x := 1;{#CODEOFF} then", 20, "see "},
        {"see {#CODEON}x := 1;{#CODEOFF} then", 33, "see {#CODEON}x := 1;{#CODEOFF} th"},
        {"see {#CODEON}x", 8, "see "},
        {"a {#URLAON}http://x{#URLAOFF}{#URLBON}site{#URLBOFF} b", 40, "a "},
        {"a {#IMGON}p.png{#IMGOFF} and {#CODEON}y{#CODEOFF}", 35, "a {#IMGON}p.png{#IMGOFF} and "},
        {"a {#Source} b", 6, "a {#So"},
    };
    for (const Case& C : Cases) EXPECT_EQ(CutOutsideTagPairs(C.Text, C.Max), C.Expected) << C.Text << " " << C.Max;
}

TEST(TaggedDocProducer, MarkersCutTheTextBetweenTwoTagsAndSuspendOutput) {
    std::string Marked;
    TTagEvent Handler = [&](TTaggedDocProducer& P, const std::string& Tag, std::string& R) {
        if (Tag == "CODEON") {
            P.SetStartMarker(1);
        } else if (Tag == "CODEOFF") {
            P.SetStopMarker(static_cast<std::ptrdiff_t>(P.CurrentTagStart()) - static_cast<std::ptrdiff_t>(P.CurrentPos()) - 1);
            Marked = P.GetMarkedString();
            R = "<pre>" + Marked + "</pre>";
        }
    };
    EXPECT_EQ(Expand("a{#CODEON}x := 1;{#CODEOFF}b", Handler), "a<pre>x := 1;</pre>b");
    EXPECT_EQ(Marked, "x := 1;");
    // Without the closing tag the rest is dropped.
    EXPECT_EQ(Expand("a{#CODEON}x := 1;", Handler), "a");
}

TEST(TaggedDocProducer, FailingHandlerWritesTheInputToTheErrorFile) {
    std::string Dir = TempDir();
    std::string Text = "before {#Bad} after";
    TTaggedDocProducer P;
    P.SetDoc(&Text);
    P.SetErrorFilePath(Dir + "_ErrorPars.txt");
    P.SetOnTag([](TTaggedDocProducer&, const std::string&, std::string&) { throw Exception("tag failed"); });
    EXPECT_THROW(P.GetContentToFile(Dir + "out.htm"), Exception);
    EXPECT_EQ(ReadFileBytes(Dir + "_ErrorPars.txt"), Text);
    EXPECT_FALSE(std::filesystem::exists(Dir + "out.htm"));
}

TEST(TaggedDocProducer, AStoppedPassWritesItsInputWithTheUnfinishedSiteOnly) {
    std::string Dir = TempDir();
    std::filesystem::create_directories(Dir + "staging");
    std::string Text = "before {#Slow} after";
    TTaggedDocProducer P;
    P.SetDoc(&Text);
    P.SetErrorFilePath(Dir + "_ErrorPars.txt");
    P.SetOnTag([](TTaggedDocProducer&, const std::string&, std::string&) { throw ECancelled(); });
    // Without a place of its own for it, a stop writes no error file.
    EXPECT_THROW(P.GetContentToFile(Dir + "out.htm"), ECancelled);
    EXPECT_FALSE(std::filesystem::exists(Dir + "_ErrorPars.txt"));
    P.SetStopErrorFilePath(Dir + "staging/_ErrorPars.txt");
    EXPECT_THROW(P.GetContentToFile(Dir + "out.htm"), ECancelled);
    EXPECT_EQ(ReadFileBytes(Dir + "staging/_ErrorPars.txt"), Text);
    EXPECT_FALSE(std::filesystem::exists(Dir + "_ErrorPars.txt"));
    EXPECT_FALSE(std::filesystem::exists(Dir + "out.htm"));
}

TEST(TaggedDocProducer, ReadsATemplateFileAndWritesTheOutputFile) {
    std::string Dir = TempDir();
    WriteFileBytes(Dir + "t.xsl", "<x>{#Template}</x>\r\n");
    TTaggedDocProducer P;
    P.SetPath(Dir + "t.xsl");
    P.SetOnTag(Returning("t.xsl"));
    P.GetContentToFile(Dir + "o.txt");
    EXPECT_EQ(ReadFileBytes(Dir + "o.txt"), "<x>t.xsl</x>\r\n");
    P.SetPath(Dir + "missing.xsl");
    EXPECT_THROW(P.GetContent(), Exception);
}

// ---------------------------------------------------------------------------

namespace {

const char* const SmallExport =
    "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\"?>\r\n"
    "<Items>\r\n"
    "  <General><AppName>Ortolane</AppName></General>\r\n"
    "  <Item kind=\"Module\" id=\"1\" modid=\"1\" link=\"1\"><Name>Alpha</Name>\r\n"
    "    <Used><Item id=\"2\" interface=\"1\"/></Used></Item>\r\n"
    "  <Item kind=\"Class\" id=\"2\" modid=\"1\" link=\"1\"><Name>TÜber&lt;1&gt;</Name></Item>\r\n"
    "</Items>\r\n";

std::string Stylesheet(const std::string& Id) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
           "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">\n"
           "<xsl:output method=\"html\" encoding=\"UTF-8\"/>\n"
           "<xsl:template match=\"/\"><p><xsl:value-of select=\"id('" +
           Id + "')/Name\"/></p></xsl:template>\n</xsl:stylesheet>\n";
}

}  // namespace

TEST(XsltTransform, SelectsARecordByIdOnlyAmongTheRecords) {
    auto Doc = TXmlExportDocument::LoadFromMemory(SmallExport, "run.xml");
    EXPECT_EQ(Doc->NumIds(), 2u);
    EXPECT_EQ(XsltTransform(*Doc, Stylesheet("2"), "/tmp/Class.xsl"), "<p>TÜber&lt;1&gt;</p>\n");
    EXPECT_EQ(XsltTransform(*Doc, Stylesheet("1"), "/tmp/Module.xsl"), "<p>Alpha</p>\n");
}

TEST(XsltTransform, OutputIsTheSameWithOrWithoutPerTransformationOrdering) {
    auto Doc = TXmlExportDocument::LoadFromMemory(SmallExport, "run.xml");
    std::string Sheet =
        "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
        "<xsl:output method=\"text\"/><xsl:template match=\"/\">"
        "<xsl:for-each select=\"//Item | //Name\"><xsl:value-of select=\"name()\"/>,</xsl:for-each>"
        "<xsl:for-each select=\"(//Name)[last()] | (//Item)[1]\"><xsl:value-of select=\"name()\"/>;</xsl:for-each>"
        "</xsl:template></xsl:stylesheet>";
    std::string Fast = XsltTransform(*Doc, Sheet, "/tmp/a.xsl");
    SetXsltReorderEachTransformation(true);
    std::string Plain = XsltTransform(*Doc, Sheet, "/tmp/a.xsl");
    SetXsltReorderEachTransformation(false);
    EXPECT_EQ(Fast, Plain);
    EXPECT_EQ(Fast, "Item,Name,Item,Item,Name,Item;Name;");
}

TEST(XsltTransform, TheExportsIndentationIsDroppedAndItsTextsKeptWhole) {
    // The blanks between the export's elements are no text of the model: a
    // large export loads in a good deal less memory without them. Texts of
    // elements, blanks only or with blanks around, stay as written.
    auto Doc = TXmlExportDocument::LoadFromMemory(
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<Items>\r\n  <General><AppName>Ortolane</AppName></General>\r\n"
        "  <Item kind=\"Function\" id=\"1\">\r\n    <Name> a  b </Name>\r\n    <Comments>  </Comments>\r\n"
        "    <Info>one <b>two</b> three</Info>\r\n  </Item>\r\n</Items>\r\n",
        "run.xml");
    const std::string Sheet =
        "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
        "<xsl:output method=\"text\"/><xsl:template match=\"/\">"
        "<xsl:value-of select=\"count(/Items/node())\"/>,<xsl:value-of select=\"count(id('1')/node())\"/>"
        "[<xsl:value-of select=\"id('1')/Name\"/>][<xsl:value-of select=\"id('1')/Comments\"/>]"
        "[<xsl:value-of select=\"id('1')/Info\"/>]</xsl:template></xsl:stylesheet>";
    EXPECT_EQ(XsltTransform(*Doc, Sheet, "/tmp/a.xsl"), "2,3[ a  b ][  ][one two three]");
}

TEST(XsltTransform, FailuresNameTheFileAndCarryTheEngineMessage) {
    std::string Dir = TempDir();
    WriteFileBytes(Dir + "broken.xml", "<Items><Item></Items>");
    try {
        TXmlExportDocument::LoadFromFile(Dir + "broken.xml");
        FAIL() << "no error";
    } catch (const EXsltError& E) {
        std::string M = E.what();
        EXPECT_NE(M.find("Cannot load " + Dir + "broken.xml: line 1: "), std::string::npos) << M;
        EXPECT_NE(M.find("Premature end of data"), std::string::npos) << M;
    }
    EXPECT_THROW(TXmlExportDocument::LoadFromFile(Dir + "missing.xml"), EXsltError);

    auto Doc = TXmlExportDocument::LoadFromMemory(SmallExport, "run.xml");
    try {
        XsltTransform(*Doc, "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">",
                      Dir + "Home.xsl");
        FAIL() << "no error";
    } catch (const EXsltError& E) {
        EXPECT_NE(std::string(E.what()).find("The XSL template Home.xsl cannot be loaded: line 1: "), std::string::npos)
            << E.what();
    }
    try {
        XsltTransform(*Doc,
                      "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
                      "<xsl:template match=\"/\"><xsl:value-of select=\"((\"/></xsl:template></xsl:stylesheet>",
                      Dir + "Index.xsl");
        FAIL() << "no error";
    } catch (const EXsltError& E) {
        EXPECT_NE(std::string(E.what()).find("The XSL template Index.xsl does not compile: "), std::string::npos)
            << E.what();
    }
}

TEST(XsltTransform, IncludesResolveAgainstTheBaseUrl) {
    std::string Dir = TempDir();
    WriteFileBytes(Dir + "common.xsl",
                   "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
                   "<xsl:template name=\"hello\">hi</xsl:template></xsl:stylesheet>");
    auto Doc = TXmlExportDocument::LoadFromMemory(SmallExport, "run.xml");
    std::string Sheet =
        "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
        "<xsl:include href=\"common.xsl\"/><xsl:output method=\"text\"/>"
        "<xsl:template match=\"/\"><xsl:call-template name=\"hello\"/></xsl:template></xsl:stylesheet>";
    EXPECT_EQ(XsltTransform(*Doc, Sheet, Dir + "Home.xsl"), "hi");
    // Nothing was written beside the templates.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Dir), std::filesystem::directory_iterator()), 1);
}

TEST(XsltTransform, ACompiledStylesheetServesManyDocumentsThroughItsParameters) {
    auto Doc = TXmlExportDocument::LoadFromMemory(SmallExport, "run.xml");
    auto Style = TXslStylesheet::Compile(
        "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
        "<xsl:output method=\"text\"/><xsl:param name=\"selfID\"/>"
        "<xsl:template match=\"/\"><xsl:value-of select=\"id($selfID)/Name\"/></xsl:template></xsl:stylesheet>",
        "/tmp/Class.xsl");
    EXPECT_EQ(Style->Transform(*Doc, {{"selfID", "1"}, {"selfHasSource", "0"}}), "Alpha");
    EXPECT_EQ(Style->Transform(*Doc, {{"selfID", "2"}}), "TÜber<1>");
    // Quotes in a value stay text.
    EXPECT_EQ(Style->Transform(*Doc, {{"selfID", "1' or '1"}}), "");
    // A stylesheet without the parameters ignores them.
    EXPECT_EQ(TXslStylesheet::Compile(Stylesheet("1"), "/tmp/Module.xsl")->Transform(*Doc, {{"selfID", "2"}}),
              "<p>Alpha</p>\n");
}

// A thread keeps the engine's XPath objects from one transformation to the
// next: whatever the transformations before it left there (node sets,
// texts, numbers, tree fragments, a failure), each gives what it gives on a
// thread of its own.
TEST(XsltTransform, TransformationsOneAfterTheOtherGiveWhatEachGivesAlone) {
    auto Doc = TXmlExportDocument::LoadFromMemory(SmallExport, "run.xml");
    const std::string Head = "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
                             "<xsl:output method=\"text\"/><xsl:param name=\"selfID\"/>";
    const std::vector<std::shared_ptr<const TXslStylesheet>> Styles = {
        TXslStylesheet::Compile(Head + "<xsl:template match=\"/\"><xsl:for-each select=\"//Item[@id = $selfID] | //Name\">"
                                       "<xsl:value-of select=\"concat(name(), ':', string(.), ';')\"/></xsl:for-each>"
                                       "<xsl:value-of select=\"count(//*) * 2 + string-length(//Name)\"/>"
                                       "</xsl:template></xsl:stylesheet>",
                                "/tmp/a.xsl"),
        TXslStylesheet::Compile(Head + "<xsl:variable name=\"t\"><b>x<xsl:value-of select=\"id($selfID)/Name\"/></b></xsl:variable>"
                                       "<xsl:template match=\"/\"><xsl:value-of select=\"$t\"/>|"
                                       "<xsl:value-of select=\"boolean(id($selfID)/Used) and not(//Nothing)\"/>|"
                                       "<xsl:for-each select=\"id('1 2')\"><xsl:sort select=\"Name\" order=\"descending\"/>"
                                       "<xsl:value-of select=\"@kind\"/>,</xsl:for-each></xsl:template></xsl:stylesheet>",
                                "/tmp/b.xsl"),
        TXslStylesheet::Compile(Head + "<xsl:template match=\"/\"><xsl:value-of select=\"id($selfID)/Name\"/>"
                                       "<xsl:message terminate=\"yes\">stop</xsl:message></xsl:template></xsl:stylesheet>",
                                "/tmp/c.xsl")};
    auto Outcome = [&](std::size_t Style, const std::string& Id) {
        try {
            return Styles[Style]->Transform(*Doc, {{"selfID", Id}});
        } catch (const EXsltError&) {
            return std::string("failed");
        }
    };
    std::vector<std::string> Alone;
    for (std::size_t S = 0; S < Styles.size(); ++S)
        for (const char* Id : {"1", "2"}) std::thread([&] { Alone.push_back(Outcome(S, Id)); }).join();
    EXPECT_EQ(Alone[0], "Item:Alpha;Name:Alpha;Name:TÜber<1>;23");
    EXPECT_EQ(Alone[3], "xTÜber<1>|false|Class,Module,");
    EXPECT_EQ(Alone[4], "failed");
    for (int Round = 0; Round < 3; ++Round)
        for (std::size_t I = 0; I < Alone.size(); ++I) {
            const std::size_t K = Round == 1 ? Alone.size() - 1 - I : I;
            EXPECT_EQ(Outcome(K / 2, K % 2 == 0 ? "1" : "2"), Alone[K]) << Round << " " << K;
        }
}

// The page and element frames of the default templates write their main
// part either from a tree handed over or in place, through the including
// stylesheet's template of a mode for the root: the same page both ways.
TEST(XsltTransform, DefaultFramesWriteTheSamePageInPlaceAsHandedOver) {
    const std::string Dir = TempDir();
    ASSERT_TRUE(InstallDefaultTemplates(Dir));
    auto Doc = TXmlExportDocument::LoadFromMemory(SmallExport, "run.xml");
    const std::string Part = "text<p>one</p><xsl:call-template name=\"link\"><xsl:with-param name=\"id\" "
                             "select=\"'2'\"/></xsl:call-template>more";
    auto Page = [&](const std::string& Frame, const std::string& Given, const std::string& Mode) {
        const std::string Call = "<xsl:call-template name=\"" + Frame +
                                 "\"><xsl:with-param name=\"title\" select=\"'T'\"/>"
                                 "<xsl:with-param name=\"r\" select=\"id('2')\"/>" + Given + "</xsl:call-template>";
        const std::string Modal = Mode.empty() ? "" : "<xsl:template match=\"/\" mode=\"" + Mode + "\">" + Part + "</xsl:template>";
        return XsltTransform(*Doc,
                             "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
                             "<xsl:include href=\"Common.xsl\"/><xsl:variable name=\"ext\">htm</xsl:variable>"
                             "<xsl:template match=\"/\">" + Call + "</xsl:template>" + Modal + "</xsl:stylesheet>",
                             Dir + "Test.xsl");
    };
    const std::string InPlace = "<xsl:with-param name=\"inplace\" select=\"true()\"/>";
    for (const auto& [Frame, Param] : {std::pair{"page", "content"}, std::pair{"element", "extra"}}) {
        SCOPED_TRACE(Frame);
        const std::string Handed = Page(Frame, "<xsl:with-param name=\"" + std::string(Param) + "\">" + Part + "</xsl:with-param>", "");
        EXPECT_NE(Handed.find("text<p>one</p><a href=\"2.htm\">TÜber&lt;1&gt;</a>more"), std::string::npos) << Handed;
        const std::string Mode = Param;
        EXPECT_EQ(Page(Frame, InPlace, Mode), Handed);
        // Not in place, the template of the mode is not asked.
        const std::string Other = "<xsl:with-param name=\"" + std::string(Param) + "\">x</xsl:with-param>";
        EXPECT_EQ(Page(Frame, Other, Mode), Page(Frame, Other, ""));
    }
}

namespace {

// An HTTP server on 127.0.0.1 that counts the requests it gets and answers
// each with a small stylesheet (so that a fetch would succeed).
class TRecordingServer {
public:
    TRecordingServer() {
        FSocket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in Addr{};
        Addr.sin_family = AF_INET;
        Addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        Addr.sin_port = 0;
        if (FSocket < 0 || ::bind(FSocket, reinterpret_cast<sockaddr*>(&Addr), sizeof Addr) != 0 ||
            ::listen(FSocket, 8) != 0)
            return;
        socklen_t Length = sizeof Addr;
        ::getsockname(FSocket, reinterpret_cast<sockaddr*>(&Addr), &Length);
        FPort = ntohs(Addr.sin_port);
        FThread = std::thread([this] { Serve(); });
    }
    ~TRecordingServer() {
        FStop = true;
        if (FThread.joinable()) FThread.join();
        if (FSocket >= 0) ::close(FSocket);
    }
    int Port() const { return FPort; }
    int Hits() const { return FHits; }
    std::string Url(const std::string& File) const { return "http://127.0.0.1:" + std::to_string(FPort) + "/" + File; }

private:
    void Serve() {
        while (!FStop) {
            pollfd P{FSocket, POLLIN, 0};
            if (::poll(&P, 1, 20) <= 0) continue;
            const int Client = ::accept(FSocket, nullptr, nullptr);
            if (Client < 0) continue;
            ++FHits;
            char Buffer[4096];
            (void)::recv(Client, Buffer, sizeof Buffer, 0);
            const std::string Body =
                "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
                "<xsl:template name=\"remote\">REMOTE</xsl:template></xsl:stylesheet>";
            const std::string Reply = "HTTP/1.0 200 OK\r\nContent-Type: text/xml\r\nContent-Length: " +
                                      std::to_string(Body.size()) + "\r\n\r\n" + Body;
            (void)::send(Client, Reply.data(), Reply.size(), MSG_NOSIGNAL);
            ::close(Client);
        }
    }
    int FSocket = -1;
    int FPort = 0;
    std::atomic<int> FHits{0};
    std::atomic<bool> FStop{false};
    std::thread FThread;
};

std::string SheetWith(const std::string& TopLevel, const std::string& Body) {
    return "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">" + TopLevel +
           "<xsl:output method=\"text\"/><xsl:template match=\"/\">" + Body + "</xsl:template></xsl:stylesheet>";
}

}  // namespace

// No template reaches the network: not through xsl:import or xsl:include
// while a stylesheet compiles, not through the DTD of an included file, not
// through document() while it transforms. Local files stay allowed.
TEST(XsltTransform, TemplatesNeverReachTheNetwork) {
    TRecordingServer Server;
    ASSERT_GT(Server.Port(), 0);
    const std::string Dir = TempDir();
    auto Doc = TXmlExportDocument::LoadFromMemory(SmallExport, "run.xml");
    WriteFileBytes(Dir + "WithDtd.xsl", "<!DOCTYPE xsl:stylesheet SYSTEM \"" + Server.Url("x.dtd") +
                                            "\"><xsl:stylesheet version=\"1.0\" "
                                            "xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
                                            "<xsl:template name=\"dtd\">D</xsl:template></xsl:stylesheet>");
    const std::vector<std::string> Sheets = {
        SheetWith("<xsl:import href=\"" + Server.Url("a.xsl") + "\"/>", "<xsl:call-template name=\"remote\"/>"),
        SheetWith("<xsl:include href=\"" + Server.Url("b.xsl") + "\"/>", "<xsl:call-template name=\"remote\"/>"),
        SheetWith("<xsl:include href=\"WithDtd.xsl\"/>", "<xsl:call-template name=\"dtd\"/>"),
        SheetWith("", "<xsl:value-of select=\"count(document('" + Server.Url("c.xml") + "'))\"/>"),
    };
    for (const std::string& Sheet : Sheets) {
        for (bool Filtered : {false, true}) {
            const TXslStylesheet::TIncludeFilter Filter = [](const std::string& Text) { return Text; };
            try {
                TXslStylesheet::Compile(Sheet, Dir + "Home.xsl", Filtered ? &Filter : nullptr)->Transform(*Doc);
            } catch (const EXsltError&) {
                // Refused: what counts is that nothing was fetched.
            }
            EXPECT_EQ(Server.Hits(), 0) << Sheet;
        }
    }
    // A local stylesheet is read, and through the filter when one is given.
    WriteFileBytes(Dir + "Local.xsl", "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
                                      "<xsl:template name=\"local\">L</xsl:template></xsl:stylesheet>");
    const std::string Sheet = SheetWith("<xsl:import href=\"Local.xsl\"/>", "<xsl:call-template name=\"local\"/>");
    EXPECT_EQ(TXslStylesheet::Compile(Sheet, Dir + "Home.xsl")->Transform(*Doc), "L");
    const TXslStylesheet::TIncludeFilter Upper = [](std::string Text) {
        Text.replace(Text.find(">L<"), 3, ">Filtered<");
        return Text;
    };
    EXPECT_EQ(TXslStylesheet::Compile(Sheet, Dir + "Home.xsl", &Upper)->Transform(*Doc), "Filtered");
    EXPECT_EQ(Server.Hits(), 0);
}

// document() reads regular files only: a named pipe (which would hold the
// run until someone writes to it), a device and a folder (of which it read
// nothing, without a word) are refused, the transformation failing with the
// file named; a regular file is read.
TEST(XsltTransform, DocumentReadsOnlyRegularFiles) {
    const std::string Dir = TempDir();
    auto Doc = TXmlExportDocument::LoadFromMemory(SmallExport, "run.xml");
    const std::string Pipe = Dir + "Pipe.xml";
    ASSERT_EQ(::mkfifo(Pipe.c_str(), 0600), 0);
    // Should the pipe be opened after all, a writer that comes late lets the
    // test end (failing) instead of hanging.
    std::atomic<bool> Done{false};
    std::thread Unblock([&] {
        for (int I = 0; I < 1000 && !Done; ++I) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (Done) return;
        const int Fd = ::open(Pipe.c_str(), O_WRONLY | O_NONBLOCK);
        if (Fd >= 0) ::close(Fd);
    });
    std::filesystem::create_directory(Dir + "Folder.xml");
    const struct {
        std::string Path;
        const char* Reason;
    } Cases[] = {{Pipe, "It is not a regular file."},
                 {"/dev/zero", "It is not a regular file."},
                 {Dir + "Folder.xml", "Is a directory"}};
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Path);
        const std::string Sheet = SheetWith("", "<xsl:value-of select=\"count(document('" + C.Path + "'))\"/>");
        try {
            const std::string Out = TXslStylesheet::Compile(Sheet, Dir + "Home.xsl")->Transform(*Doc);
            ADD_FAILURE() << "read: " << Out;
        } catch (const EXsltError& E) {
            EXPECT_NE(std::string(E.what()).find("\"" + C.Path + "\". " + C.Reason), std::string::npos) << E.what();
        }
    }
    Done = true;
    Unblock.join();
    WriteFileBytes(Dir + "Plain.xml", "<a><b/><b/></a>");
    EXPECT_EQ(TXslStylesheet::Compile(SheetWith("", "<xsl:value-of select=\"count(document('Plain.xml')//b)\"/>"),
                                      Dir + "Home.xsl")
                  ->Transform(*Doc),
              "2");
}

namespace {

// An export of many records, larger than one piece of the loader.
std::string LargeExport() {
    std::string Text = "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\"?>\r\n<Items>\r\n";
    for (int I = 1; Text.size() < (std::size_t{5} << 19); ++I)
        Text += "  <Item kind=\"Class\" id=\"" + std::to_string(I) + "\" modid=\"1\" link=\"1\"><Name>T\xC3\x9C" +
                std::to_string(I) + " &amp; more</Name><OwnerTypeID>1</OwnerTypeID></Item>\r\n";
    return Text + "</Items>\r\n";
}

// An export whose one record of references is much longer than a piece.
std::string LongRecordExport() {
    std::string Text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<Items>\r\n  <Item kind=\"Module\" id=\"1\" link=\"1\">"
                       "<Name>U</Name></Item>\r\n  <Item kind=\"Variable\" id=\"2\" modid=\"1\"><Name>Hot</Name><RefBy>";
    for (int Line = 1; Text.size() < (std::size_t{1} << 20); ++Line)
        Text += "<Loc type=\"\" modid=\"1\" line=\"" + std::to_string(Line) + "\"><Item id=\"1\"/></Loc>";
    return Text + "</RefBy></Item>\r\n  <Item kind=\"Type\" id=\"3\" modid=\"1\"><Name>T</Name></Item>\r\n</Items>\r\n";
}

std::unique_ptr<TXmlExportLoader> FedInPieces(const std::string& Text, std::size_t Piece, const std::string& Name,
                                              std::function<bool()> Stopped = {}) {
    auto Loader = std::make_unique<TXmlExportLoader>(Name, std::move(Stopped));
    for (std::size_t At = 0; At < Text.size(); At += Piece)
        Loader->Feed(std::string_view(Text).substr(At, Piece));
    return Loader;
}

}  // namespace

// The document parsed while the export is written is the one the file gives.
TEST(XmlExportLoader, PiecesOfAnySizeGiveTheDocumentOfTheFile) {
    const std::string Dir = TempDir();
    struct Case {
        const char* Name;
        std::string Text;
        std::size_t Piece;
    };
    const std::string Large = LargeExport();
    const std::string Small = SmallExport;
    const std::string Long = LongRecordExport();
    for (const Case& C : {Case{"small, byte by byte", Small, 1}, Case{"small, three bytes", Small, 3},
                          Case{"small, whole", Small, Small.size()}, Case{"without byte-order mark", Small.substr(3), 2},
                          Case{"large, odd pieces", Large, 4099}, Case{"large, whole", Large, Large.size()},
                          Case{"a record over many pieces", Long, 1000}}) {
        SCOPED_TRACE(C.Name);
        WriteFileBytes(Dir + "run.xml", C.Text);
        const auto FromFile = TXmlExportDocument::LoadFromFile(Dir + "run.xml", [] { return false; });
        const auto Loaded = FedInPieces(C.Text, C.Piece, Dir + "run.xml")->Finish();
        ASSERT_NE(Loaded, nullptr);
        EXPECT_EQ(Loaded->Name(), Dir + "run.xml");
        EXPECT_EQ(Loaded->NumIds(), FromFile->NumIds());
        EXPECT_EQ(Serialised(*Loaded), Serialised(*FromFile));
        EXPECT_EQ(TreeFacts(*Loaded), TreeFacts(*FromFile));
        const auto* Url = static_cast<xmlDocPtr>(Loaded->Handle())->URL;
        const auto* FileUrl = static_cast<xmlDocPtr>(FromFile->Handle())->URL;
        ASSERT_NE(Url, nullptr);
        EXPECT_STREQ(reinterpret_cast<const char*>(Url), reinterpret_cast<const char*>(FileUrl));
        EXPECT_EQ(XsltTransform(*Loaded, Stylesheet("1"), Dir + "Module.xsl"),
                  XsltTransform(*FromFile, Stylesheet("1"), Dir + "Module.xsl"));
    }
}

// A record cut over a thousand pieces is scanned for its end again only
// once it has doubled since the last scan, not once a piece: reading it stays
// linear in its length.
TEST(XmlExportLoader, ARecordLongerThanThePiecesIsScannedAFewTimes) {
    const std::string Long = LongRecordExport();
    const auto Loader = FedInPieces(Long, 1000, "run.xml");
    ASSERT_NE(Loader->Finish(), nullptr);
    EXPECT_EQ(Loader->NumRecordsRead(), 3u);
    EXPECT_LE(Loader->NumRecordScans(), 3u + 20u);
}

TEST(XmlExportLoader, ABrokenExportFailsAsItsFileAndAStopEndsTheLoading) {
    const std::string Dir = TempDir();
    struct Case {
        std::string Broken;
        int Line;
    };
    for (const auto& [Broken, Line] : {Case{"<Items><Item></Items>", 1}, Case{"", 1}, Case{"\xEF\xBB\xBF", 1},
                                       Case{std::string(SmallExport) + "<Items/>", 8}}) {
        SCOPED_TRACE(Broken);
        WriteFileBytes(Dir + "broken.xml", Broken);
        std::string FileMessage;
        try {
            TXmlExportDocument::LoadFromFile(Dir + "broken.xml", [] { return false; });
        } catch (const EXsltError& E) {
            FileMessage = E.what();
        }
        const std::string Prefix = "Cannot load " + Dir + "broken.xml: line " + std::to_string(Line) + ": ";
        EXPECT_EQ(FileMessage.rfind(Prefix, 0), 0u) << FileMessage;
        // The parser stops at the first fault, where the file's reader goes
        // on and names the last.
        auto Loader = FedInPieces(Broken, 5, Dir + "broken.xml");
        try {
            Loader->Finish();
            FAIL() << "no error";
        } catch (const EXsltError& E) {
            const std::string M = E.what();
            EXPECT_EQ(M.rfind(Prefix, 0), 0u) << M;
            EXPECT_GT(M.size(), Prefix.size() + 8) << M;
        }
    }

    // Asked before every piece of a megabyte; the rest is not parsed.
    const std::string Large = LargeExport();
    int Asked = 0;
    auto Stopped = FedInPieces(Large, Large.size(), "run.xml", [&Asked] { return ++Asked > 1; });
    Stopped->Feed("more");
    EXPECT_EQ(Stopped->Finish(), nullptr);
    EXPECT_EQ(Asked, 2);
    int Never = 0;
    EXPECT_NE(FedInPieces(Large, Large.size(), "run.xml", [&Never] { return ++Never < 0; })->Finish(), nullptr);
    EXPECT_EQ(Never, 3);
}

// Equal attribute values of a loaded export share one text node; every way a
// stylesheet reads, compares, sorts, indexes or copies them gives what the
// export gives with a node of its own per value. Values of no, one and two
// bytes are hashed differently when node sets are compared.
TEST(XmlExportLoader, EqualAttributeValuesShareANodeAndReadAsTheirOwn) {
    const std::string Export =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<Items>\r\n"
        "  <A v=\"\" w=\"5\"/><A v=\"5\" w=\"55\"/><A v=\"55\" w=\"\"/><A v=\"x&amp;y\" w=\"5\"/>\r\n"
        "  <B v=\"5\"/><B v=\"55\"/><B v=\"\"/><B v=\"7\"/><B v=\"x&amp;y\"/><B v=\"6\"/><B v=\"\"/>\r\n"
        "</Items>\r\n";
    const std::string Text =
        "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
        "<xsl:output method=\"text\"/><xsl:key name=\"k\" match=\"B\" use=\"@v\"/>"
        "<xsl:template match=\"/\">"
        "<xsl:for-each select=\"//B\">[<xsl:value-of select=\"@v\"/>:<xsl:value-of "
        "select=\"count(//A[@v = current()/@v])\"/>,<xsl:value-of select=\"count(//A[@w = current()/@v])\"/>,"
        "<xsl:value-of select=\"string-length(@v)\"/>,<xsl:value-of select=\"name(@v/..)\"/>]</xsl:for-each>"
        "|<xsl:value-of select=\"count(//B[@v = //A/@v])\"/>,<xsl:value-of select=\"count(//B[@v != //A/@w])\"/>,"
        "<xsl:value-of select=\"count(//A[@v = //A/@w])\"/>,<xsl:value-of select=\"count(key('k', //A/@w))\"/>,"
        "<xsl:value-of select=\"count(//@v | //@w)\"/>,"
        "<xsl:value-of select=\"generate-id(//A[2]/@v) = generate-id(//B[1]/@v)\"/>|"
        "<xsl:for-each select=\"//@*\"><xsl:sort select=\".\"/><xsl:value-of select=\".\"/>;</xsl:for-each>"
        "</xsl:template></xsl:stylesheet>";
    const std::string Copy =
        "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
        "<xsl:output method=\"xml\" omit-xml-declaration=\"yes\"/><xsl:template match=\"/\">"
        "<r><xsl:copy-of select=\"//A\"/><xsl:for-each select=\"//B\"><c><xsl:copy-of select=\"@v\"/></c>"
        "</xsl:for-each></r></xsl:template></xsl:stylesheet>";

    const auto Own = TXmlExportDocument::LoadFromMemory(Export, "run.xml");
    for (std::size_t Piece : {std::size_t{7}, Export.size()}) {
        SCOPED_TRACE(Piece);
        const auto Shared = FedInPieces(Export, Piece, "run.xml")->Finish();
        ASSERT_NE(Shared, nullptr);
        // The second A's "5" is the first A's w and the first B's v.
        xmlNodePtr A = xmlDocGetRootElement(static_cast<xmlDocPtr>(Shared->Handle()))->children;
        xmlNodePtr A2 = A->next;
        xmlNodePtr B = A2->next->next->next;
        ASSERT_STREQ(reinterpret_cast<const char*>(B->name), "B");
        EXPECT_EQ(xmlHasProp(A2, BAD_CAST "v")->children, xmlHasProp(A, BAD_CAST "w")->children);
        EXPECT_EQ(xmlHasProp(B, BAD_CAST "v")->children, xmlHasProp(A, BAD_CAST "w")->children);
        EXPECT_NE(xmlHasProp(A2, BAD_CAST "w")->children, xmlHasProp(A, BAD_CAST "w")->children);

        EXPECT_EQ(XsltTransform(*Shared, Text, "/tmp/a.xsl"), XsltTransform(*Own, Text, "/tmp/a.xsl"));
        EXPECT_EQ(XsltTransform(*Shared, Text, "/tmp/a.xsl"),
                  "[5:1,2,1,B][55:1,1,2,B][:1,1,0,B][7:0,0,1,B][x&y:1,0,3,B][6:0,0,1,B][:1,1,0,B]|5,7,3,4,15,false|"
                  ";;;;5;5;5;5;55;55;55;6;7;x&y;x&y;");
        EXPECT_EQ(XsltTransform(*Shared, Copy, "/tmp/c.xsl"), XsltTransform(*Own, Copy, "/tmp/c.xsl"));
        EXPECT_EQ(Serialised(*Shared), Serialised(*Own));
        EXPECT_EQ(TreeFacts(*Shared), TreeFacts(*Own));
    }
}

// Values of every length share their node only with equal values, however
// long the part they have in common, and the tree reads as the parser's own:
// the values the parser has to rewrite (references, blanks it normalises,
// characters beyond ASCII) as well as plain ones.
TEST(XmlExportLoader, ValuesOfAnyLengthShareOnlyWithEqualValues) {
    const std::vector<std::string> Values = {"",
                                             "7",
                                             "abcdefg",
                                             "abcdefgh",
                                             "abcdefgh1",
                                             "abcdefgh2",
                                             "abcdefghijklmno",
                                             "abcdefghijklmnop",
                                             "abcdefghijklmnopq",
                                             "abcdefghijklmnopr",
                                             std::string(40, 'z'),
                                             std::string(40, 'z') + "!",
                                             "T\xC3\x9C",
                                             "a&amp;b",
                                             "tab\there"};
    // Many values alike in their first bytes, so that looking one up passes
    // over others.
    std::vector<std::string> Alike;
    for (int I = 0; I < 3000; ++I) Alike.push_back("abcdefgh" + std::to_string(I));
    std::string Export = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<Items>\r\n";
    for (const std::string& V : Values) Export += "  <A v=\"" + V + "\" n=\"1\"/>\r\n";
    for (const std::string& V : Values) Export += "  <B n=\"1\" w=\"" + V + "\"/>\r\n";
    for (const std::string& V : Alike) Export += "  <C u=\"" + V + "\"/><C u=\"" + V + "\"/>\r\n";
    Export += "</Items>\r\n";
    const auto Own = TXmlExportDocument::LoadFromMemory(Export, "run.xml");
    for (std::size_t Piece : {std::size_t{5}, Export.size()}) {
        SCOPED_TRACE(Piece);
        const auto Shared = FedInPieces(Export, Piece, "run.xml")->Finish();
        ASSERT_NE(Shared, nullptr);
        EXPECT_EQ(Serialised(*Shared), Serialised(*Own));
        EXPECT_EQ(TreeFacts(*Shared), TreeFacts(*Own));
        std::vector<xmlNodePtr> As, Bs, Cs;
        for (xmlNodePtr N = xmlDocGetRootElement(static_cast<xmlDocPtr>(Shared->Handle()))->children; N; N = N->next)
            (xmlStrEqual(N->name, BAD_CAST "A") ? As : xmlStrEqual(N->name, BAD_CAST "B") ? Bs : Cs).push_back(N);
        ASSERT_EQ(Cs.size(), 2 * Alike.size());
        std::set<xmlNodePtr> AlikeNodes;
        for (std::size_t I = 0; I < Alike.size(); ++I) {
            const xmlNodePtr U = xmlHasProp(Cs[2 * I], BAD_CAST "u")->children;
            EXPECT_EQ(U, xmlHasProp(Cs[2 * I + 1], BAD_CAST "u")->children);
            ASSERT_STREQ(reinterpret_cast<const char*>(U->content), Alike[I].c_str());
            AlikeNodes.insert(U);
        }
        EXPECT_EQ(AlikeNodes.size(), Alike.size());
        ASSERT_EQ(As.size(), Values.size());
        ASSERT_EQ(Bs.size(), Values.size());
        for (std::size_t I = 0; I < Values.size(); ++I) {
            SCOPED_TRACE(Values[I]);
            const xmlNodePtr V = xmlHasProp(As[I], BAD_CAST "v")->children;
            EXPECT_EQ(V, xmlHasProp(Bs[I], BAD_CAST "w")->children);
            for (std::size_t J = 0; J < Values.size(); ++J) {
                if (J == I) continue;
                EXPECT_NE(V, xmlHasProp(Bs[J], BAD_CAST "w")->children) << Values[J];
            }
        }
    }
}

namespace {

// An export of Count records; every third is followed by a record of
// another element name, which a block of rows must pass over.
std::string RowsExport(int Count) {
    std::string X = "<?xml version=\"1.0\"?><Items><General/>";
    for (int I = 1; I <= Count; ++I) {
        X += "<Item id=\"" + std::to_string(I) + "\"/>";
        if (I % 3 == 0) X += "<Other/>";
    }
    return X + "</Items>";
}

// Rows and list items in blocks of 200, cut with the given expression (the
// context is a block's first row).
std::string BlocksSheet(const std::string& Rows, const std::string& Items) {
    return "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\""
           " xmlns:site=\"urn:ortolane:site\" xmlns:xslt=\"http://xmlsoft.org/XSLT/namespace\""
           " exclude-result-prefixes=\"site xslt\">"
           "<xsl:output method=\"html\" encoding=\"UTF-8\" indent=\"no\"/>"
           "<xsl:template match=\"/\">"
           "<xsl:variable name=\"rows\"><xsl:for-each select=\"/Items/*\"><xsl:choose>"
           "<xsl:when test=\"@id\"><tr><td><xsl:value-of select=\"@id\"/></td></tr></xsl:when>"
           "<xsl:otherwise><td>x</td></xsl:otherwise></xsl:choose></xsl:for-each></xsl:variable>"
           "<xsl:variable name=\"items\"><xsl:for-each select=\"/Items/Item\"><li><xsl:value-of select=\"@id\"/></li>"
           "</xsl:for-each></xsl:variable>"
           "<xsl:for-each select=\"xslt:node-set($rows)/tr[position() mod 200 = 1]\">"
           "<div class=\"rowblock\"><table><tbody><xsl:copy-of select=\"" + Rows + "\"/></tbody></table></div>"
           "</xsl:for-each>"
           "<xsl:for-each select=\"xslt:node-set($items)/li[position() mod 200 = 1]\">"
           "<div class=\"rowblock\"><ul><xsl:copy-of select=\"" + Items + "\"/></ul></div>"
           "</xsl:for-each>"
           "</xsl:template></xsl:stylesheet>";
}

std::size_t Occurrences(const std::string& Text, const std::string& Part) {
    std::size_t N = 0;
    for (std::size_t P = Text.find(Part); P != std::string::npos; P = Text.find(Part, P + 1)) ++N;
    return N;
}

}  // namespace

TEST(XsltTransform, SiteBlockCutsRowsAsTheFollowingSiblingAxisDoes) {
    const auto ByAxis = TXslStylesheet::Compile(
        BlocksSheet(". | following-sibling::tr[position() &lt; 200]", ". | following-sibling::li[position() &lt; 200]"),
        "/tmp/Index.xsl");
    const auto ByBlock = TXslStylesheet::Compile(BlocksSheet("site:block(., 200)", "site:block(., 200)"),
                                                 "/tmp/Index.xsl");
    for (int Count : {0, 1, 199, 200, 201, 401}) {
        SCOPED_TRACE(Count);
        auto Doc = TXmlExportDocument::LoadFromMemory(RowsExport(Count), "rows.xml");
        const std::string Expected = ByAxis->Transform(*Doc);
        EXPECT_EQ(ByBlock->Transform(*Doc), Expected);
        // Both lists in blocks of 200, every row and item once.
        EXPECT_EQ(Occurrences(Expected, "rowblock"), 2 * static_cast<std::size_t>((Count + 199) / 200));
        EXPECT_EQ(Occurrences(Expected, "<tr>"), static_cast<std::size_t>(Count));
        EXPECT_EQ(Occurrences(Expected, "<li>"), static_cast<std::size_t>(Count));
        // The last row closes the last block.
        if (Count > 0) {
            EXPECT_NE(Expected.find("<td>" + std::to_string(Count) + "</td></tr></tbody>"), std::string::npos);
        }
    }
}

TEST(XsltTransform, SiteBlockOfNothingOrNoRowsIsEmpty) {
    auto Doc = TXmlExportDocument::LoadFromMemory(RowsExport(3), "rows.xml");
    auto Count = [&](const std::string& Expr) {
        return TXslStylesheet::Compile(
                   "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\""
                   " xmlns:site=\"urn:ortolane:site\"><xsl:output method=\"text\"/>"
                   "<xsl:template match=\"/\"><xsl:value-of select=\"count(" + Expr + ")\"/></xsl:template></xsl:stylesheet>",
                   "/tmp/a.xsl")
            ->Transform(*Doc);
    };
    EXPECT_EQ(Count("site:block(/Items/Item, 2)"), "2");
    EXPECT_EQ(Count("site:block(/Items/Item, 200)"), "3");
    EXPECT_EQ(Count("site:block(/Items/Item[2], 200)"), "2");
    EXPECT_EQ(Count("site:block(/Items/Nothing, 200)"), "0");
    EXPECT_EQ(Count("site:block(/Items/Item, 0)"), "0");
}

TEST(XsltTransform, IndexedRecordListsSelectWhatTheirPathsSelect) {
    // Records of every routine kind, with and without calls, without a kind,
    // with an empty kind, with the attribute or a child in another
    // namespace, and an element of another name: each list holds what the
    // scan it replaces finds, in document order.
    const std::string Text =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<Items xmlns:o=\"urn:other\">"
        "<General><Name>g</Name></General>"
        "<Item kind=\"Module\" id=\"1\"><Name>m1</Name><Calls/></Item>"
        "<Item kind=\"Constant\" id=\"2\"><Name>c2</Name></Item>"
        "<Item kind=\"Procedure\" id=\"3\"><Name>p3</Name></Item>"
        "<Item kind=\"Function\" id=\"4\"><Name>f4</Name><CalledBy/></Item>"
        "<Item kind=\"\" id=\"5\"><Name>o5</Name></Item>"
        "<Item id=\"6\"><Name>n6</Name></Item>"
        "<Item id=\"7\"><Name>n7</Name><Calls/></Item>"
        "<Item kind=\"Property\" id=\"8\"><Name>y8</Name><Calls/></Item>"
        "<Item kind=\"Main Block\" id=\"9\"><Name>b9</Name></Item>"
        "<Item kind=\"Constructor\" id=\"10\"><Name>k10</Name></Item>"
        "<Item kind=\"Destructor\" id=\"11\"><Name>d11</Name></Item>"
        "<Item kind=\"Initialization\" id=\"12\"><Name>i12</Name></Item>"
        "<Item kind=\"Finalization\" id=\"13\"><Name>z13</Name></Item>"
        "<Item o:kind=\"Class\" id=\"14\"><Name>x14</Name></Item>"
        "<Item kind=\"Field\" id=\"15\"><Name>e15</Name><o:Calls/></Item>"
        "<Item kind=\"module\" id=\"16\"><Name>l16</Name></Item>"
        "<o:Item kind=\"Class\" id=\"17\"><Name>q17</Name></o:Item>"
        "<Record kind=\"Class\" id=\"18\"><Name>r18</Name></Record>"
        "<Item kind=\"Class\" id=\"19\"><Name>t19</Name></Item>"
        "</Items>\r\n";
    auto Doc = TXmlExportDocument::LoadFromMemory(Text, "lists.xml");
    const std::string Routine =
        "Calls or CalledBy or @kind = 'Procedure' or @kind = 'Function' or @kind = 'Constructor' or "
        "@kind = 'Destructor' or @kind = '' or @kind = 'Main Block' or @kind = 'Initialization' or "
        "@kind = 'Finalization'";
    auto Names = [&](const std::string& Select) {
        return XsltTransform(*Doc,
                             "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\" "
                             "xmlns:site=\"urn:ortolane:site\"><xsl:output method=\"text\"/><xsl:template match=\"/\">"
                             "<xsl:for-each select=\"" + Select + "\"><xsl:value-of select=\"Name\"/>,</xsl:for-each>"
                             "</xsl:template></xsl:stylesheet>",
                             "/tmp/a.xsl");
    };
    struct TCase {
        std::string Indexed, Scan, Expected;
    };
    for (const TCase& C : {
             TCase{"site:routines()", "/Items/Item[" + Routine + "]", "m1,p3,f4,o5,n7,y8,b9,k10,d11,i12,z13,"},
             TCase{"site:identifiers()", "/Items/Item[@kind != 'Module' and not(" + Routine + ")]", "c2,e15,l16,t19,"},
             TCase{"site:kind-records('Class')", "/Items/Item[@kind = 'Class']", "t19,"},
             TCase{"site:kind-records('Module')", "/Items/Item[@kind = 'Module']", "m1,"},
             TCase{"site:kind-records('')", "/Items/Item[@kind = '']", "o5,"},
             TCase{"site:kind-records('None')", "/Items/Item[@kind = 'None']", ""},
             TCase{"site:kind-records('Class') | site:kind-records('Constant') | site:kind-records('Procedure')",
                   "/Items/Item[@kind = 'Class' or @kind = 'Constant' or @kind = 'Procedure']", "c2,p3,t19,"},
         }) {
        SCOPED_TRACE(C.Indexed);
        EXPECT_EQ(Names(C.Scan), C.Expected);
        EXPECT_EQ(Names(C.Indexed), C.Expected);
    }
    // A document without the index (not an export) gives empty lists.
    auto Other = TXmlExportDocument::LoadFromMemory("<?xml version=\"1.0\"?><Other><Item kind=\"Class\"/></Other>",
                                                    "other.xml");
    const std::string CountSheet =
        "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\" "
        "xmlns:site=\"urn:ortolane:site\"><xsl:output method=\"text\"/><xsl:template match=\"/\">"
        "<xsl:value-of select=\"count(site:kind-records('Class') | site:routines() | site:identifiers())\"/>"
        "</xsl:template></xsl:stylesheet>";
    EXPECT_EQ(XsltTransform(*Other, CountSheet, "/tmp/a.xsl"), "0");
}

TEST(XsltTransform, IndexLettersSelectWhatTheKeyOverEveryRecordSelects) {
    // Linked records by the first character of their name: letters in both
    // cases, an underscore, a digit, a character of two bytes, a name inside
    // markup, a second Name after the first, an empty name, no name; and
    // records that are not linked, linked in another namespace, or not
    // records at all. An operator (an empty kind) is listed without a page,
    // any other record without one is not.
    const std::string Text =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<Items xmlns:o=\"urn:other\">"
        "<General><Name>Ag</Name></General>"
        "<Item link=\"1\" id=\"1\"><Name>alpha</Name></Item>"
        "<Item link=\"1\" id=\"2\"><Name>Apple</Name></Item>"
        "<Item link=\"0\" id=\"3\"><Name>Avoid</Name></Item>"
        "<Item kind=\"\" link=\"0\" id=\"16\"><Name>Add</Name></Item>"
        "<Item kind=\"Constant\" link=\"0\" id=\"17\"><Name>Answer</Name></Item>"
        "<Item kind=\"\" link=\"0\" id=\"18\"><Name>&lt;</Name></Item>"
        "<Item link=\"1\" id=\"4\"><Name>_under</Name></Item>"
        "<Item link=\"1\" id=\"5\"><Name>9lives</Name></Item>"
        "<Item link=\"1\" id=\"6\"><Name>\xC3\xA9t\xC3\xA9</Name></Item>"
        "<Item link=\"1\" id=\"7\"><Name><b>z</b>ed</Name></Item>"
        "<Item link=\"1\" id=\"8\"><Name>bee</Name><Name>Zoo</Name></Item>"
        "<Item link=\"1\" id=\"9\"><Name></Name></Item>"
        "<Item link=\"1\" id=\"10\"><Info/></Item>"
        "<Item o:link=\"1\" id=\"11\"><Name>Bother</Name></Item>"
        "<Item link=\"1 \" id=\"12\"><Name>Blank</Name></Item>"
        "<o:Item link=\"1\" id=\"13\"><Name>Alien</Name></o:Item>"
        "<Item link=\"1\" id=\"14\"><o:Name>Q</o:Name><Name>\xC3\x89lan</Name></Item>"
        "<Item link=\"1\" id=\"15\"><Name>-dash</Name></Item>"
        "</Items>\r\n";
    auto Doc = TXmlExportDocument::LoadFromMemory(Text, "letters.xml");
    auto Ids = [&](const std::string& Select) {
        return XsltTransform(*Doc,
                             "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\" "
                             "xmlns:site=\"urn:ortolane:site\"><xsl:output method=\"text\"/>"
                             "<xsl:key name=\"byletter\" match=\"/Items/Item[@link = '1' or @kind = '']\" use=\"translate(substring("
                             "Name, 1, 1), 'abcdefghijklmnopqrstuvwxyz', 'ABCDEFGHIJKLMNOPQRSTUVWXYZ')\"/>"
                             "<xsl:template match=\"/\">"
                             "<xsl:for-each select=\"" + Select + "\"><xsl:value-of select=\"@id\"/>,</xsl:for-each>"
                             "</xsl:template></xsl:stylesheet>",
                             "/tmp/a.xsl");
    };
    const std::string Letters = "'ABCDEFGHIJKLMNOPQRSTUVWXYZ_'";
    struct TCase {
        std::string Indexed, Scan, Expected;
    };
    for (const TCase& C : {
             TCase{"site:index-letter('A')", "key('byletter', 'A')", "1,2,16,"},
             TCase{"site:index-letter('B')", "key('byletter', 'B')", "8,"},
             TCase{"site:index-letter('Z')", "key('byletter', 'Z')", "7,"},
             TCase{"site:index-letter('_')", "key('byletter', '_')", "4,"},
             TCase{"site:index-letter('9')", "key('byletter', '9')", "5,"},
             TCase{"site:index-letter('\xC3\xA9')", "key('byletter', '\xC3\xA9')", "6,"},
             TCase{"site:index-letter('a')", "key('byletter', 'a')", ""},
             TCase{"site:index-letter('')", "key('byletter', '')", "9,10,"},
             TCase{"site:index-letter('Q')", "key('byletter', 'Q')", ""},
             TCase{"site:index-others(" + Letters + ")",
                   "/Items/Item[@link = '1' or @kind = ''][not(contains(" + Letters +
                       ", translate(substring(Name, 1, 1), 'abcdefghijklmnopqrstuvwxyz', "
                       "'ABCDEFGHIJKLMNOPQRSTUVWXYZ')))]",
                   "18,5,6,14,15,"},
         }) {
        SCOPED_TRACE(C.Indexed);
        EXPECT_EQ(Ids(C.Scan), C.Expected);
        EXPECT_EQ(Ids(C.Indexed), C.Expected);
    }
    // A document that is not an export has no index: nothing is selected.
    auto Other = TXmlExportDocument::LoadFromMemory(
        "<?xml version=\"1.0\"?><Other><Item link=\"1\"><Name>A</Name></Item></Other>", "other.xml");
    EXPECT_EQ(XsltTransform(*Other,
                            "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\" "
                            "xmlns:site=\"urn:ortolane:site\"><xsl:output method=\"text\"/><xsl:template match=\"/\">"
                            "<xsl:value-of select=\"count(site:index-letter('A') | site:index-others('B'))\"/>"
                            "</xsl:template></xsl:stylesheet>",
                            "/tmp/a.xsl"),
              "0");
}

TEST(XsltTransform, ALargeExportFindsEveryRecordItsMembersAndItsModulesRecordsInOrder) {
    // Records enough that loading registers the ids, indexes the records and
    // orders the nodes at the same time: 40 modules of 10 classes of 8
    // fields each.
    std::string Text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<Items>\r\n";
    for (int M = 0; M < 40; ++M) {
        const std::string Mod = "m" + std::to_string(M);
        Text += "  <Item kind=\"Module\" id=\"" + Mod + "\" modid=\"" + Mod + "\"><Name>" + Mod + "</Name></Item>\r\n";
        for (int C = 0; C < 10; ++C) {
            const std::string Cls = "c" + std::to_string(M) + "_" + std::to_string(C);
            Text += "  <Item kind=\"Class\" id=\"" + Cls + "\" modid=\"" + Mod + "\"><Name>" + Cls + "</Name></Item>\r\n";
            for (int F = 0; F < 8; ++F) {
                const std::string Fld = "f" + std::to_string(M) + "_" + std::to_string(C) + "_" + std::to_string(F);
                Text += "  <Item kind=\"Field\" id=\"" + Fld + "\" modid=\"" + Mod + "\"><Name>" + Fld +
                        "</Name><OwnerTypeID>" + Cls + "</OwnerTypeID></Item>\r\n";
            }
        }
    }
    Text += "</Items>\r\n";
    // Read whole, or parsed piece by piece while it is written, which orders
    // the nodes as it parses.
    const auto Whole = TXmlExportDocument::LoadFromMemory(Text, "run.xml");
    const auto Fed = FedInPieces(Text, 1000, "run.xml")->Finish();
    ASSERT_NE(Fed, nullptr);
    EXPECT_EQ(TreeFacts(*Fed), TreeFacts(*Whole));
    for (const TXmlExportDocument* Doc : {Whole.get(), Fed.get()}) {
    SCOPED_TRACE(Doc == Fed.get() ? "fed" : "whole");
    EXPECT_EQ(Doc->NumIds(), 40u * (1 + 10 * (1 + 8)));
    struct TCase {
        const char* Select;  // an XPath expression giving nodes with a Name
        const char* Names;   // their names, in document order
    };
    for (const TCase& C : {
             TCase{"id('m0') | id('c39_9') | id('f17_4_6')", "m0,f17_4_6,c39_9,"},
             TCase{"site:members('c23_7')", "f23_7_0,f23_7_1,f23_7_2,f23_7_3,f23_7_4,f23_7_5,f23_7_6,f23_7_7,"},
             TCase{"site:members('f23_7_0') | site:members('m5')", ""},
             TCase{"site:module-records('m31')[position() &lt; 3 or position() = last()]", "c31_0,f31_0_0,f31_9_7,"},
             TCase{"(id('f39_9_7') | id('f0_0_0') | id('c20_0'))[2]", "c20_0,"},
         }) {
        SCOPED_TRACE(C.Select);
        const std::string Sheet =
            "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\" "
            "xmlns:site=\"urn:ortolane:site\"><xsl:output method=\"text\"/><xsl:template match=\"/\">"
            "<xsl:for-each select=\"" +
            std::string(C.Select) +
            "\"><xsl:value-of select=\"Name\"/>,</xsl:for-each></xsl:template></xsl:stylesheet>";
        EXPECT_EQ(XsltTransform(*Doc, Sheet, "/tmp/a.xsl"), C.Names);
    }
    const std::string Count =
        "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\" "
        "xmlns:site=\"urn:ortolane:site\"><xsl:output method=\"text\"/><xsl:template match=\"/\">"
        "<xsl:value-of select=\"count(site:module-records('m31'))\"/></xsl:template></xsl:stylesheet>";
    EXPECT_EQ(XsltTransform(*Doc, Count, "/tmp/a.xsl"), "90");
    }
}

namespace {

// An export of every kind of record the ids and the index tell apart, over
// and over, all of the writer's kind: routines by kind and by calls, kinds
// in other cases, linked names of every first character, members, modules,
// records without an id and ids given twice. Foreign, when given, is put in
// the middle: a record the loader leaves to the parser.
std::string VariedExport(int Records, const std::string& Foreign = {}) {
    static const char* const Shapes[] = {
        "<Item kind=\"Module\" id=\"m@\" modid=\"m@\"><Name>mod@</Name><Calls/></Item>",
        "<Item kind=\"Constant\" id=\"c@\" modid=\"m@\"><Name>const@</Name><OwnerTypeID>t@</OwnerTypeID></Item>",
        "<Item kind=\"Procedure\" id=\"p@\" modid=\"m@\" link=\"1\"><Name>Proc@</Name></Item>",
        "<Item kind=\"Function\" id=\"f@\" link=\"1\"><Name>\xC3\xA9" "f@</Name><CalledBy/></Item>",
        "<Item kind=\"\" id=\"e@\" link=\"1\"><Name>_e@</Name></Item>",
        "<Item id=\"n@\" link=\"1\"><Info/></Item>",
        "<Item id=\"k@\"><Name>9k@</Name><Calls/></Item>",
        "<Item kind=\"Property\" id=\"y@\" link=\"0\"><Name>y@</Name><Calls/><OwnerTypeID>t@</OwnerTypeID></Item>",
        "<Item kind=\"Field\" id=\"d@\" link=\"1\"><Name>Dup</Name><OwnerTypeID>t@</OwnerTypeID></Item>",
        "<Item kind=\"module\" id=\"l@\" modid=\"m@\"><Name>low@</Name></Item>",
        "<Item kind=\"Class\" id=\"t@\" modid=\"m@\" link=\"1\"><Name>T&amp;@</Name></Item>",
        "<Item kind=\"Class\"><Name>noid@</Name></Item>",
        "<Item kind=\"Class\" id=\"d1\" link=\"1\"><Name>again@</Name></Item>",
        "<Record kind=\"Class\" id=\"r@\"><Name>rec@</Name></Record>",
    };
    std::string Text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<Items>\r\n";
    for (int I = 1; I <= Records; ++I) {
        if (I == Records / 2 && !Foreign.empty()) Text += "  " + Foreign + "\r\n";
        std::string Record = Shapes[I % std::size(Shapes)];
        for (std::size_t At = Record.find('@'); At != std::string::npos; At = Record.find('@', At))
            Record.replace(At, 1, std::to_string(I / std::size(Shapes)));
        Text += "  " + Record + "\r\n";
    }
    return Text + "</Items>\r\n";
}

}  // namespace

// The ids and the record index are read beside the loader while it builds
// the tree, up to a record the parser reads itself, and the rest at the end:
// whatever the pieces and wherever the loader stops reading records, they
// are the ones a loading of the whole text makes.
TEST(XmlExportLoader, IdsAndListsReadWhileLoadingAreTheWholeTextsOnes) {
    std::string Select;
    for (const char* S :
         {"site:routines()", "site:identifiers()", "site:kind-records('Class')", "site:kind-records('Module')",
          "site:kind-records('')", "site:kind-records('module')", "site:index-letter('P')",
          "site:index-letter('\xC3\xA9')", "site:index-letter('_')", "site:index-letter('')", "site:index-letter('D')",
          "site:index-others('ABCDEFGHIJKLMNOPQRSTUVWXYZ_')", "site:members('t3')", "site:members('t70')",
          "site:module-records('m5')", "site:module-records('')", "id('d1')", "id('t70') | id('p2') | id('m0')",
          "id('r3')", "id('q1')"})
        Select += std::string("<xsl:text>") + S + ": </xsl:text><xsl:for-each select=\"" + S +
                  "\"><xsl:value-of select=\"Name\"/>,</xsl:for-each><xsl:value-of select=\"count(" + S +
                  ")\"/><xsl:text>&#10;</xsl:text>";
    const std::string Sheet =
        "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\" "
        "xmlns:site=\"urn:ortolane:site\"><xsl:output method=\"text\"/><xsl:template match=\"/\">" +
        Select + "</xsl:template></xsl:stylesheet>";
    struct TCase {
        const char* Name;
        std::string Foreign;
    };
    for (const TCase& C : {TCase{"records only", ""},
                           TCase{"a record with a prefix", "<o:Item xmlns:o=\"urn:o\" kind=\"Class\" id=\"q1\"/>"},
                           TCase{"an xml:id", "<Item kind=\"Class\" xml:id=\"d1\" link=\"1\"><Name>Xml</Name></Item>"},
                           TCase{"text between records", "loose text"}}) {
        SCOPED_TRACE(C.Name);
        const std::string Text = VariedExport(3000, C.Foreign);
        const auto Whole = TXmlExportDocument::LoadFromMemory(Text, "run.xml");
        const std::string Expected = XsltTransform(*Whole, Sheet, "/tmp/a.xsl");
        EXPECT_NE(Expected.find("site:members('t3'): const3,y3,Dup,3\n"), std::string::npos) << Expected;
        for (std::size_t Piece : {std::size_t{997}, std::size_t{65536}, Text.size()}) {
            SCOPED_TRACE(Piece);
            const auto Fed = FedInPieces(Text, Piece, "run.xml")->Finish();
            ASSERT_NE(Fed, nullptr);
            EXPECT_EQ(Fed->NumIds(), Whole->NumIds());
            EXPECT_EQ(TreeFacts(*Fed), TreeFacts(*Whole));
            EXPECT_EQ(XsltTransform(*Fed, Sheet, "/tmp/a.xsl"), Expected);
        }
    }
}

namespace {

TEST(TaggedDocument, AReplacementOfAMegabyteOrMoreIsAPartAsTheHandlerMadeIt) {
    // A listing of a large unit, most of its page, is never copied behind
    // the text before it: the page in parts holds it once.
    const std::string Big(TTaggedDocProducer::kOwnPartBytes, 'L');
    const std::string Text = "<p>{#Small}</p><pre>{#Big}</pre>{#Small}<pre>{#Big}</pre>end";
    const char* Made = nullptr;
    TTaggedDocProducer P;
    P.SetDoc(&Text);
    P.SetOnTag([&](TTaggedDocProducer&, const std::string& Tag, std::string& R) {
        R = Tag == "Big" ? Big : "s";
        if (Tag == "Big") Made = R.data();
    });
    std::string Out;
    std::vector<std::string> Parts = {"left from before"};
    P.GetContentInto(Out, Parts);
    ASSERT_EQ(Parts.size(), 4u);
    EXPECT_EQ(Parts[0], "<p>s</p><pre>");
    EXPECT_EQ(Parts[1], Big);
    EXPECT_EQ(Parts[2], "</pre>s<pre>");
    EXPECT_EQ(Parts[3].data(), Made);
    EXPECT_EQ(Out, "</pre>end");
    // The same bytes as the document in one text; smaller replacements stay
    // in the text.
    EXPECT_EQ(Parts[0] + Parts[1] + Parts[2] + Parts[3] + Out, Expand(Text, [&](auto&, const std::string& Tag, std::string& R) {
                  R = Tag == "Big" ? Big : "s";
              }));
    const std::string Small(TTaggedDocProducer::kOwnPartBytes - 1, 'l');
    P.SetOnTag(Returning(Small));
    P.GetContentInto(Out, Parts);
    EXPECT_TRUE(Parts.empty());
    EXPECT_EQ(Out, "<p>" + Small + "</p><pre>" + Small + "</pre>" + Small + "<pre>" + Small + "</pre>end");
}

TEST(TaggedDocument, APartGoesToItsReaderBeforeTheTagsAfterItAreExpanded) {
    // A unit's page: its main block and its listing, each of megabytes; the
    // first is written out before the second is made.
    const std::string Big(TTaggedDocProducer::kOwnPartBytes, 'L');
    const std::string Text = "<p>{#Small}</p><pre>{#Big}</pre>{#After}<pre>{#Big}</pre>end";
    const auto Handler = [&](auto&, const std::string& Tag, std::string& R) { R = Tag == "Big" ? Big : "s"; };
    std::string Written;
    std::size_t WrittenWhenAfter = 0, Calls = 0;
    TTaggedDocProducer P;
    P.SetDoc(&Text);
    P.SetOnTag([&](TTaggedDocProducer& S, const std::string& Tag, std::string& R) {
        if (Tag == "After") WrittenWhenAfter = Written.size();
        Handler(S, Tag, R);
    });
    std::string Out;
    std::vector<std::string> Parts;
    P.GetContentInto(Out, Parts, [&](std::vector<std::string>& Ready) {
        ++Calls;
        for (const std::string& T : Ready) Written += T;
        Ready.clear();
    });
    EXPECT_EQ(Calls, 2u);
    EXPECT_EQ(WrittenWhenAfter, std::string("<p>s</p><pre>").size() + Big.size());
    EXPECT_TRUE(Parts.empty());
    EXPECT_EQ(Written + Out, Expand(Text, Handler));
    EXPECT_EQ(Out, "</pre>end");

    // What the reader throws ends the pass; the text is not at fault and
    // gets no error file, as a failing tag's does.
    const std::string Dir = TempDir();
    P.SetErrorFilePath(Dir + "_ErrorPars.txt");
    EXPECT_THROW(P.GetContentInto(Out, Parts, [](std::vector<std::string>&) { throw Exception("disk full"); }),
                 Exception);
    EXPECT_FALSE(std::filesystem::exists(Dir + "_ErrorPars.txt"));
    P.SetOnTag([](TTaggedDocProducer&, const std::string&, std::string&) { throw Exception("tag failed"); });
    EXPECT_THROW(P.GetContentInto(Out, Parts, [](std::vector<std::string>&) {}), Exception);
    EXPECT_EQ(ReadFileBytes(Dir + "_ErrorPars.txt"), Text);
}

TEST(TaggedDocument, AReplacementHandedOutInPiecesFollowsTheTextBeforeItsTag) {
    // A unit's listing goes to the page as it is made: each piece is written
    // at once, after what came before the tag, and what the handler leaves
    // in its text comes after the last piece.
    const std::string Text = "<p>{#Small}</p><pre>{#Listing}</pre>{#Small}end";
    std::vector<std::string> Handed;  // as Ready got them
    std::vector<bool> Taking;         // TakesReplacementPieces, per tag
    TTaggedDocProducer P;
    P.SetDoc(&Text);
    P.SetOnTag([&](TTaggedDocProducer& S, const std::string& Tag, std::string& R) {
        Taking.push_back(S.TakesReplacementPieces());
        if (Tag != "Listing" || !S.TakesReplacementPieces()) {
            R = Tag == "Listing" ? "line 1;line 2;rest" : "s";
            return;
        }
        S.WriteReplacementPiece("line 1;");
        S.WriteReplacementPiece("line 2;");
        R = "rest";
    });
    std::string Out;
    std::vector<std::string> Parts;
    P.GetContentInto(Out, Parts, [&](std::vector<std::string>& Ready) {
        for (std::string& T : Ready) Handed.push_back(std::move(T));
        Ready.clear();
    });
    const std::vector<std::string> Expected = {"<p>s</p><pre>", "line 1;", "line 2;"};
    EXPECT_EQ(Handed, Expected);
    EXPECT_EQ(Out, "rest</pre>send");
    EXPECT_EQ(Taking, (std::vector<bool>{true, true, true}));
    EXPECT_FALSE(P.TakesReplacementPieces()) << "outside a pass";

    // Without a reader, or while the output is suspended, no pass takes
    // pieces, and the page is the same.
    Taking.clear();
    P.GetContentInto(Out, Parts);
    EXPECT_EQ(Out, "<p>s</p><pre>line 1;line 2;rest</pre>send");
    EXPECT_EQ(Taking, (std::vector<bool>{false, false, false}));
    EXPECT_THROW(P.WriteReplacementPiece("x"), Exception);
    P.SetOnTag([&](TTaggedDocProducer& S, const std::string& Tag, std::string&) {
        if (Tag == "Small") S.SetStartMarker(1);
        else EXPECT_FALSE(S.TakesReplacementPieces());
    });
    P.GetContentInto(Out, Parts, [](std::vector<std::string>& Ready) { Ready.clear(); });

    // What the reader throws for a piece ends the pass as it is, with no
    // error file.
    const std::string Dir = TempDir();
    P.SetErrorFilePath(Dir + "_ErrorPars.txt");
    P.SetOnTag([](TTaggedDocProducer& S, const std::string& Tag, std::string&) {
        if (Tag == "Listing") S.WriteReplacementPiece("line 1;");
    });
    EXPECT_THROW(P.GetContentInto(Out, Parts, [](std::vector<std::string>&) { throw Exception("disk full"); }),
                 Exception);
    EXPECT_FALSE(std::filesystem::exists(Dir + "_ErrorPars.txt"));
}

TEST(TaggedDocument, APageOfAFewHundredKilobytesIsNeverHeldWhole) {
    // A unit's page of 750 KB, most of it a listing returned whole by its
    // tag: the listing was copied behind the text before it, and the
    // worker held the page twice. The listing is now a part as it was made,
    // and the text around it goes out in parts.
    const std::string Listing(std::size_t{256} << 10, 'L');
    const std::string Text = "<p>{#Small}</p><pre>{#Listing}</pre>" + std::string(std::size_t{300} << 10, 't') + "end";
    const auto Handler = [&](auto&, const std::string& Tag, std::string& R) { R = Tag == "Listing" ? Listing : "s"; };
    const char* Made = nullptr;
    TTaggedDocProducer P;
    P.SetDoc(&Text);
    P.SetOnTag([&](TTaggedDocProducer& S, const std::string& Tag, std::string& R) {
        Handler(S, Tag, R);
        if (Tag == "Listing") Made = R.data();
    });
    std::string Out, Written;
    std::vector<std::string> Parts;
    bool ListingUncopied = false;
    std::size_t Largest = 0;
    P.GetContentInto(Out, Parts, [&](std::vector<std::string>& Ready) {
        for (const std::string& T : Ready) {
            Written += T;
            if (T.data() == Made) ListingUncopied = true;
            else Largest = std::max(Largest, T.capacity());
        }
        Ready.clear();
    });
    EXPECT_TRUE(Parts.empty());
    EXPECT_EQ(Written + Out, Expand(Text, Handler));
    EXPECT_TRUE(ListingUncopied);
    EXPECT_LE(std::max(Largest, Out.capacity()), std::size_t{128} << 10);
}

TEST(TaggedDocument, ALargeTextGoesToItsReaderInPartsAsItIsMade) {
    // An index page of megabytes with few tags: its text goes out a part at
    // a time, the first parts before the tags after them are expanded, and
    // the output never holds more than a part.
    const std::size_t Part = TTaggedDocProducer::kOwnPartBytes;
    const std::string Text = std::string(2 * Part + Part / 2, 'a') + "{#Tag}" + std::string(Part / 2, 'b') +
                             "{#Tag}" + std::string(Part - 3, 'c') + "end";
    const auto Handler = [](auto&, const std::string&, std::string& R) { R = "s"; };
    std::string Written;
    std::vector<std::size_t> WrittenAtTag, Sizes;
    std::size_t Capacity = 0;
    TTaggedDocProducer P;
    P.SetDoc(&Text);
    P.SetOnTag([&](TTaggedDocProducer& S, const std::string& Tag, std::string& R) {
        WrittenAtTag.push_back(Written.size());
        Handler(S, Tag, R);
    });
    std::string Out;
    std::vector<std::string> Parts;
    P.GetContentInto(Out, Parts, [&](std::vector<std::string>& Ready) {
        for (const std::string& T : Ready) {
            Written += T;
            Sizes.push_back(T.size());
            Capacity = std::max(Capacity, T.capacity());
        }
        Ready.clear();
    });
    EXPECT_TRUE(Parts.empty());
    EXPECT_EQ(Written + Out, Expand(Text, Handler));
    EXPECT_EQ(Sizes, (std::vector<std::size_t>{Part, Part, Part, Part}));
    EXPECT_EQ(Out, "nd");
    EXPECT_EQ(WrittenAtTag, (std::vector<std::size_t>{2 * Part, 3 * Part}));
    EXPECT_LE(std::max(Capacity, Out.capacity()), Part);
    // Without a reader the page is one text, as before.
    P.GetContentInto(Out, Parts);
    EXPECT_TRUE(Parts.empty());
    EXPECT_EQ(Out, Expand(Text, Handler));
}

TEST(TaggedDocument, TheDocumentsTextHoldsAtMostAQuarterMoreThanItsLength) {
    // Grown by doubling, the text of a page whose listing came last held
    // nearly twice the page.
    for (const std::size_t Size : {std::size_t{100000}, std::size_t{3000000}}) {
        const std::string Text = std::string(Size, 'a') + "{#Tag}" + "tail";
        std::string Out;
        TTaggedDocProducer P;
        P.SetDoc(&Text);
        P.SetOnTag(Returning(std::string(Size / 2, 'b')));
        P.GetContentInto(Out);
        ASSERT_EQ(Out.size(), Size + Size / 2 + 4);
        EXPECT_LE(Out.capacity(), Out.size() + Out.size() / 4 + 16) << Size;
    }
}

}  // namespace
