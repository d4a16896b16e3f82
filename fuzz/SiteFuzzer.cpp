// Fuzz target: a project's source text through the whole run into a site,
// as a user's project goes: the analysis driver parses the project (the
// input in the form of fuzz/FuzzProject.h), the XML export is written into
// the output folder, and the site builder makes every document from the
// default templates: the template tags, the XSL transformation, the document
// tags with their declarations, source listings, links and trees, and the
// copied template files. A syntax error, or the writer's message for an
// element without a template, ends the input's run: expected, not a finding.
//
// Findings, besides crashes, hangs, leaks and sanitizer reports:
// - any other failure of the writer (see WriterFailed);
// - a page that libxml2's HTML parser reports an error for (an id given
//   twice is allowed: several anchors of a page may name one element);
// - a tag that reaches the document pass although no template wrote it,
//   that is a tag made from the project's text: text from the sources must
//   show as it is written. To tell the tags apart, every tag the installed
//   templates write is spelled with a suffix that changes nothing (tags are
//   matched by their beginning), drawn at random for each process and
//   compared byte by byte so that no input can learn it; the tags of the
//   comment markup (<#CODE> and the like) are written by the writer and
//   allowed as they are. A page that still holds the suffix kept a
//   template's tag unexpanded;
// - a site larger than kSiteBytesPerInputByte times the input plus
//   kSiteBytesBase (room for what every site has: the nine primary pages,
//   the style sheet and script, the export's header; an empty program's
//   site is 64 KB).
//
// Every input is a run of its own in a folder private to the process: the
// sources in "src", the templates in "templates" (installed once), the site
// in "out/Fuzz" (emptied before each run). One thread makes the documents.

#include <libxml/HTMLparser.h>
#include <libxml/xmlerror.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "analysis/PManager.h"
#include "analysis/PModuleQueries.h"
#include "docwriter/xml/GXmlStrm.h"
#include "docwriter/site/NDefaultTemplates.h"
#include "docwriter/site/NSiteBui.h"
#include "docwriter/export/NXML.h"
#include "foundation/Exceptions.h"
#include "fuzz/FuzzProject.h"
#include "fuzz/FuzzRun.h"
#include "options/NOptions.h"

namespace {

using namespace orl;
namespace fs = std::filesystem;

constexpr const char* kProjectName = "Fuzz";
constexpr std::uintmax_t kSiteBytesPerInputByte = 50;
constexpr std::uintmax_t kSiteBytesBase = 512 * 1024;

fs::path gFolder;
fs::path gSources;
fs::path gTemplates;
fs::path gOutputRoot;
// The suffix of the tags the installed templates write.
std::string gTemplateTagMark;

void RemoveFolder() {
    std::error_code ec;
    if (!gFolder.empty()) fs::remove_all(gFolder, ec);
}

[[noreturn]] void Finding(const std::string& What) {
    std::fprintf(stderr, "==site finding== %s\n", What.c_str());
    std::fflush(stderr);
    std::abort();
}

std::string ReadFile(const fs::path& Path) {
    std::ifstream in(Path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Whether Text holds the suffix at At, compared byte by byte: libFuzzer
// learns the operands of memcmp and of wider comparisons and would write the
// suffix into inputs, which could then pass for a template's tag.
bool HasMarkAt(const std::string& Text, std::size_t At) {
    if (At + gTemplateTagMark.size() > Text.size()) return false;
    for (std::size_t i = 0; i < gTemplateTagMark.size(); ++i)
        if (Text[At + i] != gTemplateTagMark[i]) return false;
    return true;
}

bool ContainsMark(const std::string& Text) {
    for (std::size_t at = 0; at + gTemplateTagMark.size() <= Text.size(); ++at)
        if (HasMarkAt(Text, at)) return true;
    return false;
}

// The tags of the comment markup: the writer turns <#CODE>, <#URLA> and the
// like of the comment text into them.
bool IsMarkupTag(const std::string& Name) {
    static const std::set<std::string> kMarkup = {"IMGON",  "IMGOFF",  "CODEON", "CODEOFF",
                                                  "URLAON", "URLAOFF", "URLBON", "URLBOFF"};
    return kMarkup.count(Name) != 0;
}

// A tag a template builds of pieces ("{", "#DeclByID", an id read in the
// export, "}") gets the suffix before its closing piece.
std::string MarkBuiltTags(const std::string& Text) {
    static const std::string kOpen = "<xsl:text>{</xsl:text>#";
    static const std::string kClose = "<xsl:text>}</xsl:text>";
    std::string out;
    std::size_t at = 0;
    for (std::size_t open = Text.find(kOpen); open != std::string::npos; open = Text.find(kOpen, at)) {
        const std::size_t close = Text.find(kClose, open);
        if (close == std::string::npos) break;
        out.append(Text, at, close - at);
        out += gTemplateTagMark;
        at = close;
    }
    out.append(Text, at, std::string::npos);
    return out;
}

// Every tag of a template that its document pass expands gets the suffix;
// the tags expanded while templates load or in the XSL pass are compared
// whole and stay as they are.
std::string MarkTemplateTags(const std::string& Text) {
    std::string out;
    std::size_t at = 0;
    for (std::size_t open = Text.find("{#"); open != std::string::npos; open = Text.find("{#", at)) {
        const std::size_t close = Text.find('}', open);
        if (close == std::string::npos) break;
        const std::string name = Text.substr(open + 2, close - open - 2);
        out.append(Text, at, close - at);
        if (name != "Extension" && name != "Template" && name != "selfID" && name != "selfHasSource")
            out += gTemplateTagMark;
        at = close;
    }
    out.append(Text, at, std::string::npos);
    return MarkBuiltTags(out);
}

void InstallTemplates() {
    if (!InstallDefaultTemplates(gTemplates.string())) Finding("default templates not installed");
    for (const auto& entry : fs::directory_iterator(gTemplates)) {
        if (entry.path().extension() != ".xsl") continue;
        const std::string text = MarkTemplateTags(ReadFile(entry.path()));
        std::ofstream(entry.path(), std::ios::binary | std::ios::trunc) << text;
    }
}

// The site builder of the run, which also checks every tag of the document
// pass for where it came from.
class TCheckedSiteBuilder : public TSiteBuilder {
public:
    using TSiteBuilder::TSiteBuilder;
    std::vector<std::string> ForeignTags;

protected:
    void DoDocTag(TQsTaggedDocProducer& Sender, const std::string& TagString, std::string& ReplaceText) override {
        const bool fromTemplate = TagString.size() > gTemplateTagMark.size() &&
                                  HasMarkAt(TagString, TagString.size() - gTemplateTagMark.size());
        if (!fromTemplate && !IsMarkupTag(TagString) && ForeignTags.size() < 8)
            ForeignTags.push_back(TagString + " in " + Sender.DocPath);
        // The tag as the template meant it, without the suffix.
        TSiteBuilder::DoDocTag(
            Sender, fromTemplate ? TagString.substr(0, TagString.size() - gTemplateTagMark.size()) : TagString,
            ReplaceText);
    }
};

void CollectHtmlError(void* Context, xmlErrorPtr Error) {
    if (Error == nullptr || Error->level < XML_ERR_ERROR) return;
    // Anchors of one element may share its id.
    if (Error->code == XML_DTD_ID_REDEFINED) return;
    // The parser knows the elements of HTML 4: those of HTML 5 that the
    // pages are made of are none of its errors.
    if (Error->code == XML_HTML_UNKNOWN_TAG && Error->str1 != nullptr)
        for (const char* Known : {"header", "nav", "main", "footer"})
            if (std::string(Error->str1) == Known) return;
    auto* messages = static_cast<std::string*>(Context);
    if (messages->size() < 2000)
        *messages += "line " + std::to_string(Error->line) + ": " + (Error->message ? Error->message : "error");
}

// libxml2's HTML parser's errors for a page; empty when there are none.
std::string HtmlErrors(const std::string& Html) {
    // A <wbr> (HTML5's place where a long name may break) is unknown to the
    // HTML4 parser; it shows nothing.
    std::string Page;
    Page.reserve(Html.size());
    for (std::size_t From = 0;;) {
        const std::size_t At = Html.find("<wbr>", From);
        Page.append(Html, From, At == std::string::npos ? std::string::npos : At - From);
        if (At == std::string::npos) break;
        From = At + 5;
    }
    std::string messages;
    xmlSetStructuredErrorFunc(&messages, CollectHtmlError);
    htmlDocPtr doc = htmlReadMemory(Page.data(), static_cast<int>(Page.size()), "page.htm", "UTF-8",
                                    HTML_PARSE_NONET | HTML_PARSE_NOWARNING);
    xmlSetStructuredErrorFunc(nullptr, nullptr);
    if (doc == nullptr && messages.empty()) messages = "not parsed";
    if (doc != nullptr) xmlFreeDoc(doc);
    return messages;
}

void CheckSite(const fs::path& Site, std::size_t InputSize, const TCheckedSiteBuilder& Builder) {
    if (!Builder.ForeignTags.empty()) {
        std::string list;
        for (const std::string& t : Builder.ForeignTags) list += "\n  {#" + t + "}";
        Finding("tags from the project's text reached the document pass:" + list);
    }
    // The size first: a site that grew without bound is not read page by page.
    std::uintmax_t bytes = 0;
    std::uintmax_t largestBytes = 0;
    fs::path largest;
    std::vector<fs::path> pages;
    std::error_code ec;
    for (const auto& entry : fs::recursive_directory_iterator(Site, ec)) {
        if (!entry.is_regular_file()) continue;
        const std::uintmax_t size = entry.file_size();
        bytes += size;
        if (size > largestBytes) {
            largestBytes = size;
            largest = entry.path().filename();
        }
        if (entry.path().extension() == ".htm") pages.push_back(entry.path());
    }
    const std::uintmax_t limit = kSiteBytesPerInputByte * InputSize + kSiteBytesBase;
    if (bytes > limit)
        Finding("site of " + std::to_string(bytes) + " bytes in " + std::to_string(pages.size()) + " pages for " +
                std::to_string(InputSize) + " bytes of input (limit " + std::to_string(limit) + "; largest " +
                largest.string() + ", " + std::to_string(largestBytes) + " bytes)");
    for (const fs::path& path : pages) {
        const std::string page = ReadFile(path);
        const std::string errors = HtmlErrors(page);
        if (!errors.empty()) Finding("page " + path.filename().string() + " is no valid HTML: " + errors);
        if (ContainsMark(page))
            Finding("page " + path.filename().string() + " keeps a template's tag unexpanded");
    }
}

// The writer's one message for a parsed project: an element without a
// template of its own (a form object or a jump label) reached the queue.
// It is shown once per kind, so that a long run tells what it met. With
// the default templates and a writable folder, any other failure is a
// finding: the export did not load, a transformation failed, a file could
// not be written.
void WriterFailed(const std::string& Message) {
    if (Message.rfind("Template ", 0) != 0 || Message.find(" missing. ") == std::string::npos)
        Finding("the writer failed: " + Message);
    static std::set<std::string> seen;
    const std::string kind = Message.substr(0, Message.find(" FileName: "));
    if (seen.size() < 40 && seen.insert(kind).second) std::fprintf(stderr, "site message: %s\n", Message.c_str());
}

void WriteSite(TCodeHandler& Handler, std::size_t InputSize) {
    TQsProjectOptionsHandler options("", false);
    options.SetDefaults();
    TQsProjectOptions& o = options.ProjectOptions();
    o.UseDefaultTemplates = false;
    o.TemplatesDir = gTemplates.string() + "/";
    o.PrimaryTemplates = {"Home.xsl",       "Contents.xsl",        "Index.xsl",
                          "Overview.xsl",   "ClassIndex.xsl",      "IdentifierIndex.xsl",
                          "ModuleIndex.xsl", "SubprogIndex.xsl",   "Settings.xsl"};
    o.IncludeSourceCode = true;
    o.SourceLineNumbers = true;
    o.HyperlinkConstants = o.HyperlinkFields = o.HyperlinkProperties = o.HyperlinkVariables = true;
    o.HyperlinkOperators = true;
    options.SetOutputRootDir(gOutputRoot.string() + "/");

    const fs::path site = gOutputRoot / kProjectName;
    fs::create_directories(site);
    Handler.SortElements();
    TXmlExportResult exported;
    // Parsed while it is written, as a run does it.
    auto xmlExport = std::make_unique<TXmlExportLoader>((site / (std::string(kProjectName) + ".xml")).string());
    try {
        TXmlStreamWriter writer(true, true, TTextEncoding::Utf8);
        writer.AttachSink([&xmlExport](std::string_view bytes) { xmlExport->Feed(bytes); });
        WriteXmlExport(Handler, writer,
                       TXmlExportSettings{kProjectName, (gSources / "Fuzz.orp").string(), "", "", site.string(), o},
                       exported);
        writer.CloseFile();
    } catch (const Exception& e) {
        Finding("the export failed: " + e.Message());
    }

    TCheckedSiteBuilder builder(TSiteBuilderSettings{.CodeHandler = Handler,
                                                     .Ids = exported.Ids,
                                                     .Documents = exported.Documents,
                                                     .Options = options,
                                                     .ProjectName = kProjectName,
                                                     .MainObj = GetModuleElement(Handler.Globals(), 0),
                                                     .Export = std::move(xmlExport)});
    builder.SetNumThreads(1);
    try {
        builder.LoadTemplates();
        builder.BuildSite();
    } catch (const EOwnHandledError& e) {
        WriterFailed(e.Message());
        return;
    } catch (const Exception& e) {
        Finding("the writer failed: " + e.Message());
    }
    CheckSite(site, InputSize, builder);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/ortolane-site-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    gFolder = pattern;
    std::atexit(RemoveFolder);
    gSources = gFolder / "src";
    gTemplates = gFolder / "templates";
    gOutputRoot = gFolder / "out";
    std::random_device random;
    gTemplateTagMark = "Tpl";
    for (int i = 0; i < 12; ++i) gTemplateTagMark += static_cast<char>('A' + random() % 26);
    fs::create_directories(gSources);
    fs::create_directories(gOutputRoot);
    InstallTemplates();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fuzz::TProject project = fuzz::ReadProject(std::string(reinterpret_cast<const char*>(data), size));
    if (project.Main < 0) return 0;
    std::error_code ec;
    fs::remove_all(gOutputRoot / kProjectName, ec);
    const std::string main = fuzz::WriteProject(project, gSources);
    fuzz::RunDriver(main, gSources.string(), project.Target,
                    [size](TCodeHandler& handler) { WriteSite(handler, size); });
    return 0;
}
