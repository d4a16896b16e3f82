// Text from sources, comments, the project file and the file system is data:
// a project made of hostile text (tags, markup, script, "]]>", control
// characters, invalid UTF-8, in comments, descriptions, file and folder names
// and the project's name) gives a site in which every page parses as HTML,
// no script of the text can run and no tag expands that a template did not
// write.

#include <gtest/gtest.h>
#include <libxml/HTMLparser.h>
#include <libxml/tree.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>

#include "foundation/Virelan.FileUtils.h"
#include "tests/HeadlessBrowser.h"
#include "tests/console/ConsoleProgram.h"

namespace orl::test {
namespace {

namespace fs = std::filesystem;

// What a parsed page shows and holds: its text, its parser errors, and
// anything through which a script could run.
struct TParsedPage {
    std::string Errors;
    std::string Text;
    std::vector<std::string> Scripts;  // script elements, handler attributes, script addresses
};

void Walk(xmlNodePtr Node, TParsedPage& Page) {
    for (; Node; Node = Node->next) {
        if (Node->type == XML_TEXT_NODE && Node->content) Page.Text += reinterpret_cast<const char*>(Node->content);
        if (Node->type != XML_ELEMENT_NODE) continue;
        const std::string Name = reinterpret_cast<const char*>(Node->name);
        for (xmlAttrPtr A = Node->properties; A; A = A->next) {
            const std::string Attr = reinterpret_cast<const char*>(A->name);
            xmlChar* V = xmlNodeListGetString(Node->doc, A->children, 1);
            std::string Value = V ? reinterpret_cast<const char*>(V) : "";
            xmlFree(V);
            std::string Lower;
            for (char C : Value)
                if (static_cast<unsigned char>(C) > 32) Lower += static_cast<char>(std::tolower(static_cast<unsigned char>(C)));
            if (Attr.size() > 2 && (Attr[0] == 'o' || Attr[0] == 'O') && (Attr[1] == 'n' || Attr[1] == 'N'))
                Page.Scripts.push_back(Name + " " + Attr + "=" + Value);
            if ((Attr == "href" || Attr == "src") && Lower.rfind("javascript:", 0) == 0)
                Page.Scripts.push_back(Name + " " + Attr + "=" + Value);
            if (Name == "script" && !(Attr == "src" && (Value == "site.js" || Value == "search.js"))) Page.Scripts.push_back("script " + Value);
        }
        if (Name == "script" && Node->children) Page.Scripts.push_back("inline script");
        Walk(Node->children, Page);
    }
}

// Every error of libxml2's HTML parser but the duplicate ids of line
// anchors, which a module page's listings repeat by design, and the HTML 5
// elements the pages are made of, which the parser, knowing HTML 4, does
// not know.
void CollectError(void* Context, xmlErrorPtr Error) {
    if (Error == nullptr || Error->level < XML_ERR_ERROR || Error->message == nullptr) return;
    const std::string Message = Error->message;
    if (Message.find("already defined") != std::string::npos) return;
    static const std::regex Html5("Tag (header|nav|main|footer) invalid\\s*");
    if (Error->code == XML_HTML_UNKNOWN_TAG && std::regex_match(Message, Html5)) return;
    *static_cast<std::string*>(Context) += "line " + std::to_string(Error->line) + ": " + Message;
}

TParsedPage Parse(const std::string& Html5) {
    // Without the <wbr> elements (HTML5's places where a long name may
    // break), which the HTML4 parser does not know; they show nothing.
    const std::string Html = std::regex_replace(Html5, std::regex("</?wbr>"), "");
    TParsedPage Page;
    htmlParserCtxtPtr Ctxt = htmlNewParserCtxt();
    xmlSetStructuredErrorFunc(&Page.Errors, CollectError);
    htmlDocPtr Doc = htmlCtxtReadMemory(Ctxt, Html.data(), static_cast<int>(Html.size()), "page.htm", "UTF-8",
                                        HTML_PARSE_NONET);
    xmlSetStructuredErrorFunc(nullptr, nullptr);
    if (Doc == nullptr) Page.Errors = "not parsed";
    if (Doc) {
        Walk(xmlDocGetRootElement(Doc), Page);
        xmlFreeDoc(Doc);
    }
    htmlFreeParserCtxt(Ctxt);
    return Page;
}

// Hostile text for comments: every form of tag, markup that is no markup,
// script, the end of a CDATA section and characters XML cannot hold.
const std::string kHostile =
    "{#Source} {#DocPath} {#Decl} {# IdName } {#CODEOFF} {#URLBOFF} {#IMGON} ]]> "
    "<script>console.error('ran')</script> <img src=x onerror=console.error('ran')> &amp; \"q\" 'a' \x01\x08\x1B";

// The log of headless Chromium rendering a page; "render failed" when it did not.
std::string RenderLog(const std::string& Chromium, const std::string& Page, const std::string& Work) {
    const TRendered R = Render(Chromium, Page, Work);
    return R.Status == 0 ? R.Log : "render failed";
}

}  // namespace

TEST(HostileText, EveryPageParsesRunsNoScriptOfTheTextAndExpandsOnlyTemplateTags) {
    TConsoleHome Home;
    // A folder, a project name and file names that carry tags and markup.
    const std::string Dir = Home.Root + "/src {#DocPath} x\"><b> \xC3\x28\xFF/";
    const std::string ProjectName = "x\"><img src=x onerror=alert(1)>{#Source}";
    const std::string Long(170, 'w');
    WriteText(Dir + "Hostile{#Decl}.pas",
              "unit Hostile;\r\n\r\ninterface\r\n\r\n"
              "(* Unit: " + kHostile + " *)\r\n"
              "\r\ntype\r\n"
              "  (* Class: <#CODE>x := 1; {#Source}</#CODE> <#URLA>javascript:alert(1)</#URLA><#URLB>click</#URLB>"
              " <#IMG>x\" onerror=\"alert(1)</#IMG> <#URLA>http://x.org/\"><script>alert(1)</script></#URLA><#URLB>"
              "site</#URLB> ANSI: \xFF\xE4 *)\r\n"
              "  TEvil = class\r\n  public\r\n"
              "    (* Opened and never closed: <#CODE>y := 2; " + kHostile + " *)\r\n"
              "    procedure Run;\r\n  end;\r\n\r\n"
              "{ " + Long + " <#CODE>cut := 1;</#CODE> }\r\nprocedure P1;\r\n"
              "{ The second: <#CODE>P2;</#CODE> }\r\nprocedure P2;\r\n"
              "{ The third }\r\nprocedure P3;\r\n\r\n"
              "const\r\n  Evil = '{#Source}</script><script>alert(1)</script>'; // {#DocPath} ]]>\r\n"
              // Control characters in code: in values, declarations and
              // the excerpts and value columns made of them.
              "  Ctl = 'a\x16" "b\x01';\r\n  Sum = 1 +\x16 2;\r\n  Pair: array[0..1] of Integer = (1,\x0B 2);\r\n\r\n"
              "type\r\n  TOrder = (orFirst, orSecond =\x16 5, orThird);\r\n\r\n"
              "var\r\n  Level:\x01 Integer;\r\n\r\n"
              "implementation\r\n\r\n"
              "procedure TEvil.Run;\r\nbegin\r\n  (* {#Source} in code *) P1;\r\nend;\r\n\r\n"
              "procedure P1;\r\nbegin\r\nend;\r\n\r\nprocedure P2;\r\nbegin\r\n  P1;\r\nend;\r\n\r\n"
              "procedure P3;\r\nbegin\r\n  P2;\r\nend;\r\n\r\nend.\r\n");
    // Bytes that are no UTF-8 in the folder's name and in a file without a
    // byte order mark (read in the ANSI code page).
    WriteText(Dir + "Broken<i>.pas", "unit Broken;\r\n\r\ninterface\r\n\r\n"
                                     "(* Bytes: \xC3\x28 \xFF\xFE \xE2\x82 {#Source} \xF0\x9F\x98 *)\r\n"
                                     "procedure Strange;\r\n\r\nimplementation\r\n\r\nprocedure Strange;\r\nbegin\r\nend;\r\n\r\n"
                                     "end.\r\n");
    // A control character in a file's name.
    WriteText(Dir + "Odd\x16.pas", "unit Odd;\r\n\r\ninterface\r\n\r\nprocedure Even;\r\n\r\nimplementation\r\n\r\n"
                                       "procedure Even;\r\nbegin\r\nend;\r\n\r\nend.\r\n");
    WriteText(Dir + "App{#IdName}.dpr", "(* Program: " + kHostile + " *)\r\nprogram App;\r\n\r\n"
                                        "uses Hostile in 'Hostile{#Decl}.pas', Broken in 'Broken<i>.pas', Odd in 'Odd\x16.pas';\r\n\r\n"
                                        "begin\r\n  TEvil.Create.Run;\r\n  P3;\r\n  Strange;\r\n  Even;\r\nend.\r\n");
    const std::string OutputRoot = Home.Root + "/Out";
    WriteText(Dir + ProjectName + ".orp", "[General]\nDescription=" + kHostile.substr(0, kHostile.size() - 3) +
                                              "\nOutputRootDir=" + OutputRoot + "\n[Project]\nPath=App{#IdName}.dpr\n");
    const TProgramResult R = Home.Run({Dir + ProjectName + ".orp", "/Q"});
    ASSERT_EQ(R.ExitCode, 0) << R.Output;

    const std::string Site = OutputRoot + "/" + ProjectName + "/";
    std::map<std::string, TParsedPage> Pages;
    for (const auto& E : fs::directory_iterator(Site))
        if (E.path().extension() == ".htm") {
            const std::string Html = ReadFileBytes(E.path().string());
            // No "{#" at all: no tag was left, and no text can be read as one.
            EXPECT_EQ(Html.find("{#"), std::string::npos) << E.path().filename();
            // No control character but TAB, LF and CR: a page holds no byte
            // that HTML forbids, wherever the source put one.
            const std::size_t Control = Html.find_first_of(std::string_view("\x01\x02\x03\x04\x05\x06\x07\x08\x0B\x0C\x0E\x0F"
                                                                             "\x10\x11\x12\x13\x14\x15\x16\x17\x18\x19\x1A\x1B\x1C\x1D\x1E\x1F"));
            EXPECT_EQ(Control, std::string::npos)
                << E.path().filename() << ": " << Html.substr(Control == std::string::npos ? 0 : Control - std::min<std::size_t>(Control, 60), 80);
            Pages[E.path().filename().string()] = Parse(Html);
        }
    ASSERT_GT(Pages.size(), 10u);
    std::string AllText;
    for (const auto& [Name, Page] : Pages) {
        EXPECT_EQ(Page.Errors, "") << Name;
        EXPECT_TRUE(Page.Scripts.empty()) << Name << ": " << (Page.Scripts.empty() ? "" : Page.Scripts[0]);
        // No page's path reached a page through a tag.
        EXPECT_EQ(Page.Text.find(Site + Name), std::string::npos) << Name;
        AllText += Page.Text;
    }
    // The text shows as it was written.
    for (const char* Shown : {"{#Source} {#DocPath} {#Decl} {# IdName } {#CODEOFF}", "<script>console.error('ran')</script>",
                              "x\"><img src=x onerror=alert(1)>{#Source}", "Opened and never closed"})
        EXPECT_NE(AllText.find(Shown), std::string::npos) << Shown;
    // The code snippet of the class comment is highlighted with its braces
    // as text; the unsafe addresses lost their links.
    EXPECT_NE(AllText.find("x := 1; {#Source}"), std::string::npos);
    EXPECT_NE(AllText.find("click"), std::string::npos);
    // The routine index keeps every row after a description cut in a pair.
    const TParsedPage& Routines = Pages["SubprogIndex.htm"];
    for (const char* Row : {"P1", "P2", "P3", "Run", "Strange", "Even"}) EXPECT_NE(Routines.Text.find(Row), std::string::npos) << Row;
    EXPECT_NE(Routines.Text.find("The third"), std::string::npos) << Routines.Text;
    // The file whose name is no UTF-8 has its page, its bytes replaced.
    EXPECT_NE(AllText.find("Broken<i>"), std::string::npos);

    // In a browser, no script of the text runs: it would say so on the console.
    const std::string Chromium = Browser();
    if (Chromium.empty()) GTEST_SKIP() << "Chromium is not installed (scripts/deps.sh installs it)";
    // The site's folder name is hostile too: the shell sees a link to it.
    const std::string Work = Home.Root + "/render";
    fs::create_directories(Work);
    fs::create_directory_symlink(Site, Work + "/site");
    for (const auto& [Name, Page] : Pages) {
        // The pages that show the script text, and the first page.
        if (Name != "Index.htm" && Page.Text.find("console.error('ran')") == std::string::npos) continue;
        const std::string Log = RenderLog(Chromium, Work + "/site/" + Name, Work);
        EXPECT_EQ(Log.find(":CONSOLE"), std::string::npos) << Name << "\n" << Log;
        EXPECT_EQ(Log.find("render failed"), std::string::npos) << Name;
    }
}

// A template list naming a template that does not exist stops the run with
// the whole message, and the error files are there.
TEST(HostileText, AMissingListedTemplateStopsTheRunWithTheWholeMessage) {
    TConsoleHome Home;
    const std::string Sample = std::string(ORTOLANE_SOURCE_DIR) + "/tests/fixtures/analysis/sample";
    const std::string OutputRoot = Home.Root + "/Out";
    const std::string Templates = Home.Root + "/Templates";
    fs::copy(std::string(ORTOLANE_SOURCE_DIR) + "/templates", Templates, fs::copy_options::recursive);
    // Written into the output folder itself, so that the documents the
    // message counts are there to be counted.
    WriteText(Home.Root + "/Run.orp", "[General]\nOutputRootDir=" + OutputRoot + "\nEraseExistingFiles=0\nUseDefaultTemplates=0\n"
                                      "TemplatesDir=" + Templates + "\nPrimaryTemplates1=Home.xsl\nPrimaryTemplates2=Missing.xsl\n"
                                      "[Project]\nPath=" + Sample +
                                      "/SampleApp.dpr\nSearchDirs=" + Sample + "/Lib\n");
    const TProgramResult R = Home.Run({Home.Root + "/Run.orp", "/Q"});
    EXPECT_EQ(R.ExitCode, 99) << R.Output;
    const std::string Site = OutputRoot + "/Run/";
    int Written = 0;
    for (const auto& E : fs::directory_iterator(Site)) Written += E.path().extension() == ".htm";
    EXPECT_NE(R.Output.find("Template Missing.xsl missing. FileName: Missing.xsl. Current document is " + Site +
                            "Missing.htm for template Missing.xsl See the files " + Site +
                            "_Error*.txt for more information. Documents produced: " + std::to_string(Written)),
              std::string::npos)
        << R.Output;
    EXPECT_TRUE(fs::exists(Site + "_ErrorTemp.txt"));
}

}  // namespace orl::test
