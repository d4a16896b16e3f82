// The XSLT engine: libxslt set up once with templates that write nothing and
// read no network, the site's extension functions over the loaded export,
// and stylesheets compiled once and run by any number of threads.

#include "docwriter/xml/GTagDoc_Xslt.h"

#include <libxml/HTMLtree.h>
#include <libxml/globals.h>
#include <libxml/SAX2.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/uri.h>
#include <libxml/parserInternals.h>
#include <libxml/valid.h>
#include <libxml/xmlerror.h>
#include <libxml/xpath.h>
#include <libxslt/security.h>
#include <libxslt/transform.h>
#include <libxslt/variables.h>
#include <libxslt/xslt.h>
#include <libxslt/xsltInternals.h>
#include <libxslt/xsltutils.h>

#include <libxslt/documents.h>
#include <libxslt/imports.h>
#include <libxslt/extensions.h>
#include <libxslt/extra.h>
#include <libxml/xpathInternals.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <functional>
#include <system_error>
#include <thread>
#include <shared_mutex>
#include <unordered_map>
#include <vector>
#include <cstdarg>
#include <climits>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <new>

#include "docwriter/xml/GTagDoc.h"
#include "docwriter/xml/GTagDoc_Apart.h"
#include "docwriter/xml/GTagDoc_Cref.h"
#include "docwriter/xml/GTagDoc_Engine.h"
#include "docwriter/xml/GTagDoc_Export.h"
#include "docwriter/xml/GTagDoc_Ids.h"
#include "docwriter/xml/GTagDoc_Index.h"
#include "docwriter/xml/GXmlHeap.h"
#include "foundation/GString.h"
#include "foundation/Virelan.FileUtils.h"

namespace orl {

using namespace tagdoc_engine;

// ---------------------------------------------------------------------------
// XSLT

namespace {

std::atomic<bool> ReorderEachTransformation{false};
std::atomic<bool> HtmlResultWriter{true};

// Whether the engine's work on this thread since Refused blocks had been
// refused to it ran short of memory: a block refused since, the error
// libxml2 raised last, or libxslt's messages (a message it had no memory to
// format comes out as "(null)") say so. Such a failure is the run's
// shortage, said as such, never a fault of the template.
bool EngineRanOutOfMemory(std::uint64_t Refused, const std::string& Messages) {
    if (RefusedXmlAllocations() != Refused) return true;
    const xmlError* Err = xmlGetLastError();
    if (Err != nullptr && Err->code == XML_ERR_NO_MEMORY) return true;
    for (const char* Sign : {"Memory allocation failed", "malloc failed", "out of memory", "memory allocation failure",
                             "memory re-allocation failure", "(null)"})
        if (Messages.find(Sign) != std::string::npos) return true;
    return false;
}

}  // namespace

// Messages of libxml2 and libxslt go to the thread that caused them.
thread_local std::string tagdoc_engine::EngineMessages;

void tagdoc_engine::CollectMessage(void*, const char* Format, ...) {
    char Buffer[1024];
    va_list Args;
    va_start(Args, Format);
    int Length = std::vsnprintf(Buffer, sizeof Buffer, Format, Args);
    va_end(Args);
    if (Length > 0) EngineMessages.append(Buffer, std::min<std::size_t>(static_cast<std::size_t>(Length), sizeof Buffer - 1));
}

std::shared_mutex tagdoc_engine::IndexLock;
std::unordered_map<const void*, const TRecordIndex*> tagdoc_engine::Indexes;

namespace {

const char* const SiteNamespace = "urn:ortolane:site";

// The scopes of the functions added from above (AddXsltExtensions).
std::shared_mutex ExtensionsLock;
std::vector<std::unique_ptr<TXsltExtensions::TScope> (*)()> ExtensionScopes;

void ApplyReorderSetting() {
    // libxslt re-orders the whole input document for every new transformation
    // context, but only while no debugger status is set; with a status set and
    // no debugger callbacks registered it changes nothing else. The document is
    // ordered once when loaded, so the per-document cost no longer grows with
    // the export. (XSLT_DEBUG_QUIT and RUN_RESTART would stop processing.)
    xslDebugStatus = ReorderEachTransformation ? XSLT_DEBUG_NONE : XSLT_DEBUG_CONT;
}

// Templates make documents, nothing else: no files written, no network. The
// same rules hold while a stylesheet is compiled (xsl:import, xsl:include) and
// while it transforms (document()).
xsltSecurityPrefsPtr NewSecurityPrefs() {
    xsltSecurityPrefsPtr Sec = xsltNewSecurityPrefs();
    xsltSetSecurityPrefs(Sec, XSLT_SECPREF_WRITE_FILE, xsltSecurityForbid);
    xsltSetSecurityPrefs(Sec, XSLT_SECPREF_CREATE_DIRECTORY, xsltSecurityForbid);
    xsltSetSecurityPrefs(Sec, XSLT_SECPREF_READ_NETWORK, xsltSecurityForbid);
    xsltSetSecurityPrefs(Sec, XSLT_SECPREF_WRITE_NETWORK, xsltSecurityForbid);
    return Sec;
}

xsltDocLoaderFunc EngineLoader = nullptr;
}  // namespace
thread_local const TXslStylesheet::TIncludeFilter* tagdoc_engine::IncludeFilter = nullptr;
namespace {

// The stylesheet compiled once that the compile on this thread takes for an
// included file (TXslStylesheet::CompileIncluded), and whether it did.
struct TSharedInclude {
    const std::string* Url = nullptr;
    bool Taken = false;
};
thread_local TSharedInclude SharedInclude;

// A stylesheet's text parsed as the engine parses stylesheets (its
// dictionary, its options), without network access. Path, when given, is
// where the nested includes and DTDs resolve.
xmlDocPtr ParseIncludedText(const std::string& Text, const std::string& Path, const xmlChar* URI, xmlDictPtr Dict,
                            int Options) {
    xmlParserCtxtPtr P = xmlCreateMemoryParserCtxt(Text.data(), static_cast<int>(Text.size()));
    if (P == nullptr) return nullptr;
    if (Dict) {
        if (P->dict) xmlDictFree(P->dict);
        P->dict = Dict;
        xmlDictReference(Dict);
    }
    xmlCtxtUseOptions(P, Options | XML_PARSE_NONET);
    // Nested includes and DTDs resolve against the file's own place.
    if (P->input && P->input->filename == nullptr)
        P->input->filename = reinterpret_cast<char*>(xmlStrdup(URI));
    if (P->directory == nullptr && !Path.empty()) P->directory = xmlParserGetDirectory(Path.c_str());
    xmlParseDocument(P);
    xmlDocPtr Doc = nullptr;
    if (P->wellFormed) {
        Doc = P->myDoc;
    } else if (P->myDoc) {
        xmlFreeDoc(P->myDoc);
    }
    P->myDoc = nullptr;
    xmlFreeParserCtxt(P);
    if (Doc && Doc->URL == nullptr) Doc->URL = xmlStrdup(URI);
    return Doc;
}

// A stylesheet read from a local file, its text given to the include filter
// first.
xmlDocPtr LoadFilteredStylesheet(const std::string& Path, const xmlChar* URI, xmlDictPtr Dict, int Options) {
    std::string Text;
    try {
        Text = (*IncludeFilter)(ReadFileBytes(Path));
    } catch (const Exception& E) {
        CollectMessage(nullptr, "%s\n", E.what());
        return nullptr;
    }
    (void)TakeRefusedFile();
    xmlDocPtr Doc = ParseIncludedText(Text, Path, URI, Dict, Options);
    if (const std::string Refused = TakeRefusedFile(); !Refused.empty()) {
        CollectMessage(nullptr, "%s\n", Refused.c_str());
        if (Doc) xmlFreeDoc(Doc);
        return nullptr;
    }
    return Doc;
}

// Every document the engine reads for a stylesheet (imported stylesheets,
// their DTDs, document()) is parsed without network access; local files stay
// readable.
xmlDocPtr NoNetworkLoader(const xmlChar* URI, xmlDictPtr Dict, int Options, void* Ctxt, xsltLoadType Type) {
    // The file compiled once: included as a module that adds nothing; the
    // compile then imports the stylesheet made of it.
    if (Type == XSLT_LOAD_STYLESHEET && SharedInclude.Url != nullptr && URI != nullptr &&
        *SharedInclude.Url == reinterpret_cast<const char*>(URI)) {
        SharedInclude.Taken = true;
        static const std::string Empty =
            "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\"/>";
        return ParseIncludedText(Empty, std::string(), URI, Dict, Options);
    }
    if (Type == XSLT_LOAD_STYLESHEET && IncludeFilter != nullptr && URI != nullptr) {
        const std::string Path = LocalPath(URI);
        if (!Path.empty()) return LoadFilteredStylesheet(Path, URI, Dict, Options);
    }
    // document() reads regular files only: a named pipe would hold the run
    // until someone writes to it, a device gives nothing or never ends, a
    // folder gives nothing without a word. The transformation fails naming
    // the file.
    if (Type == XSLT_LOAD_DOCUMENT && URI != nullptr) {
        if (const std::string Path = LocalPath(URI); !Path.empty()) {
            try {
                CheckReadableAsFile(Path);
            } catch (const Exception& E) {
                auto* Transform = static_cast<xsltTransformContextPtr>(Ctxt);
                xsltTransformError(Transform, nullptr, nullptr, "%s\n", E.what());
                if (Transform != nullptr) Transform->state = XSLT_STATE_ERROR;
                return nullptr;
            }
        }
    }
    (void)TakeRefusedFile();
    xmlDocPtr Doc = EngineLoader(URI, Dict, Options | XML_PARSE_NONET, Ctxt, Type);
    if (const std::string Refused = TakeRefusedFile(); !Refused.empty()) {
        if (Doc) xmlFreeDoc(Doc);
        if (Type == XSLT_LOAD_DOCUMENT) {
            auto* Transform = static_cast<xsltTransformContextPtr>(Ctxt);
            xsltTransformError(Transform, nullptr, nullptr, "%s\n", Refused.c_str());
            if (Transform != nullptr) Transform->state = XSLT_STATE_ERROR;
        } else {
            CollectMessage(nullptr, "%s\n", Refused.c_str());
        }
        return nullptr;
    }
    return Doc;
}

}  // namespace

namespace {

// The address a stylesheet's document is given for its path, escaped as an
// address is: with a space or a "%" the engine took the path for no
// address and escaped it again as it made an include's, and a "#" or "?" of
// a folder's name (a folder "C# work") started the address's fragment or
// query, so that each include was looked for beside the folder before. The
// include's path is found again by unescaping (LocalPath, and the engine's
// own loader). A path of plain characters is its own address.
std::string AddressOfPath(const std::string& Path) {
    const auto Plain = [](unsigned char C) {
        return (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z') || (C >= '0' && C <= '9') ||
               std::strchr("/-_.~", C) != nullptr;
    };
    if (std::all_of(Path.begin(), Path.end(), [&](char C) { return Plain(static_cast<unsigned char>(C)); }))
        return Path;
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string Address;
    Address.reserve(Path.size() + 16);
    for (const char C : Path) {
        const auto B = static_cast<unsigned char>(C);
        if (Plain(B)) {
            Address += C;
        } else {
            Address += '%';
            Address += Hex[B >> 4];
            Address += Hex[B & 15];
        }
    }
    return Address;
}

// Uses the thread's objects of the engine that have destructors as the
// thread first comes to the engine: the C library registers each destructor
// as its object is first used, and ends the whole process when it has no
// memory for that, as when a message comes of memory that ran out.
void PrepareEngineThread();

}  // namespace

namespace {
void FlushFunction(xmlXPathParserContextPtr Ctxt, int NArgs);
}  // namespace

void tagdoc_engine::InitEngine() {
    static std::once_flag Once;
    std::call_once(Once, [] {
        xmlInitParser();
        xsltInit();
        xsltSetDefaultSecurityPrefs(NewSecurityPrefs());
        EngineLoader = xsltDocDefaultLoader;
        xsltSetLoaderFunc(NoNetworkLoader);
        ReadEntitiesOnlyFromRegularFiles();
        xsltSetGenericErrorFunc(nullptr, CollectMessage);
        xmlThrDefSetGenericErrorFunc(nullptr, CollectMessage);
        ApplyReorderSetting();
        // libxslt's node-set(), which the default templates use to read the
        // items of a long list in blocks.
        xsltRegisterAllExtras();
        RegisterExportReadingFunctions(BAD_CAST SiteNamespace);
        xsltRegisterExtModuleFunction(BAD_CAST "flush", BAD_CAST SiteNamespace, FlushFunction);
        RegisterRecordPartFunctions(BAD_CAST SiteNamespace);
    });
    // libxml2 keeps its error handler per thread.
    thread_local bool ThreadReady = false;
    if (!ThreadReady) {
        PrepareXmlThread();
        PrepareEngineThread();
        xmlSetGenericErrorFunc(nullptr, CollectMessage);
        ThreadReady = true;
    }
}

void tagdoc_engine::PrepareXmlThread() {
    thread_local bool Prepared = false;
    if (Prepared) return;
    // A block larger than the C library's per-thread cache of free blocks
    // takes is had and freed just before: libxml2's block, that cache if the
    // thread has none yet, and the records of the engine's thread objects'
    // destructors (PrepareEngineThread), whose failure the C library ends
    // the process for, are carved out of it. (A block of the state's own size
    // went to that cache, whose making, at the next allocation, split it too
    // small.)
    void* Small = std::malloc(16);
    void* Room = Small != nullptr ? std::malloc(16 * 1024) : nullptr;
    std::free(Room);
    std::free(Small);
    if (Room == nullptr) throw std::bad_alloc();
    if (xmlGetGlobalState() == nullptr) throw std::bad_alloc();
    Prepared = true;
}

std::string tagdoc_engine::ParserMessage(xmlParserCtxtPtr Ctxt) {
    std::string Message;
    const xmlError* Err = Ctxt ? xmlCtxtGetLastError(Ctxt) : nullptr;
    if (Err && Err->message) {
        if (Err->line > 0) Message = "line " + std::to_string(Err->line) + ": ";
        Message += Trim(Err->message);
    }
    if (Message.empty()) Message = Trim(EngineMessages);
    if (Message.empty()) Message = "the document is not well-formed";
    return Message;
}


std::string tagdoc_engine::FileNameOf(const std::string& Url) {
    auto Slash = Url.find_last_of("/\\");
    return Slash == std::string::npos ? Url : Url.substr(Slash + 1);
}

void AddXsltExtensions(const TXsltExtensions& Extensions) {
    InitEngine();
    const std::unique_lock Lock(ExtensionsLock);
    for (const auto& F : Extensions.Functions)
        xsltRegisterExtModuleFunction(BAD_CAST F.Name, BAD_CAST SiteNamespace, F.Function);
    if (Extensions.Scope != nullptr) ExtensionScopes.push_back(Extensions.Scope);
}

void SetXsltOwnHtmlWriter(bool Value) { HtmlResultWriter = Value; }

void SetXsltReorderEachTransformation(bool Value) {
    InitEngine();
    ReorderEachTransformation = Value;
    ApplyReorderSetting();
}
std::shared_ptr<const TXslStylesheet> TXslStylesheet::Compile(const std::string& StylesheetText,
                                                               const std::string& BaseUrl,
                                                               const TIncludeFilter* Filter,
                                                               std::shared_ptr<const TXslStylesheet> Included) {
    InitEngine();
    struct TFilterScope {
        explicit TFilterScope(const TIncludeFilter* F) { IncludeFilter = F; }
        ~TFilterScope() { IncludeFilter = nullptr; }
    } FilterScope(Filter);
    EngineMessages.clear();
    xmlResetLastError();
    const std::uint64_t Refused = RefusedXmlAllocations();
    std::string Name = FileNameOf(BaseUrl);
    auto* IncludedStyle = Included ? static_cast<xsltStylesheetPtr>(Included->FStyle) : nullptr;

    xmlParserCtxtPtr PCtxt = xmlNewParserCtxt();
    if (PCtxt == nullptr) throw std::bad_alloc();
    // One dictionary for both: the engine tells a mode by the address of
    // its name, and the included templates' modes are met by the
    // stylesheet's own (and theirs by its).
    if (IncludedStyle != nullptr && IncludedStyle->dict != nullptr) {
        if (PCtxt->dict) xmlDictFree(PCtxt->dict);
        PCtxt->dict = IncludedStyle->dict;
        xmlDictReference(PCtxt->dict);
    }
    const std::string Address = AddressOfPath(BaseUrl);
    xmlDocPtr StyleDoc = xmlCtxtReadMemory(PCtxt, StylesheetText.data(), static_cast<int>(StylesheetText.size()),
                                           Address.c_str(), nullptr, ParseOptions);
    if (!StyleDoc) {
        const xmlError* Err = xmlCtxtGetLastError(PCtxt);
        const bool NoMemory = (Err != nullptr && Err->code == XML_ERR_NO_MEMORY) || EngineRanOutOfMemory(Refused, EngineMessages);
        std::string Message = NoMemory ? std::string() : "The XSL template " + Name + " cannot be loaded: " + ParserMessage(PCtxt);
        xmlFreeParserCtxt(PCtxt);
        if (NoMemory) throw std::bad_alloc();
        throw EXsltError(Message);
    }
    xmlFreeParserCtxt(PCtxt);

    struct TIncludeScope {
        explicit TIncludeScope(const TXslStylesheet* S) { SharedInclude = {S ? &S->FIncludedUrl : nullptr, false}; }
        ~TIncludeScope() { SharedInclude = {}; }
    } IncludeScope(Included.get());
    xsltStylesheetPtr Style = xsltParseStylesheetDoc(StyleDoc);
    const bool Taken = SharedInclude.Taken;
    SharedInclude = {};
    if (!Style || Style->errors > 0) {
        if (EngineRanOutOfMemory(Refused, EngineMessages)) {
            if (Style) xsltFreeStylesheet(Style);
            else xmlFreeDoc(StyleDoc);
            throw std::bad_alloc();
        }
        std::string Message = "The XSL template " + Name + " does not compile: ";
        std::string Details = Trim(EngineMessages);
        Message += Details.empty() ? std::string("it is no valid stylesheet") : Details;
        if (Style) xsltFreeStylesheet(Style);  // frees StyleDoc too
        else xmlFreeDoc(StyleDoc);
        throw EXsltError(Message);
    }
    if (!Taken) return std::shared_ptr<const TXslStylesheet>(new TXslStylesheet(Style, std::move(Name)));
    // Imports of its own would come before the included file: it is compiled
    // as it is written.
    if (Style->imports != nullptr) {
        xsltFreeStylesheet(Style);
        return Compile(StylesheetText, BaseUrl, Filter);
    }
    Style->imports = IncludedStyle;
    // A transformation gives each pattern's step room for its state by the
    // stylesheet's count; the included patterns keep none (CompileIncluded).
    Style->extrasNr = std::max(Style->extrasNr, IncludedStyle->extrasNr);
    return std::shared_ptr<const TXslStylesheet>(new TXslStylesheet(Style, std::move(Name), std::move(Included)));
}

std::uint64_t tagdoc_engine::NewEngineSerial() {
    static std::atomic<std::uint64_t> Last{0};
    return ++Last;
}

TXslStylesheet::TXslStylesheet(void* Style, std::string Name, std::shared_ptr<const TXslStylesheet> Included)
    : FStyle(Style), FName(std::move(Name)), FSerial(NewEngineSerial()), FIncluded(std::move(Included)) {}

TXslStylesheet::~TXslStylesheet() {
    auto* Style = static_cast<xsltStylesheetPtr>(FStyle);
    if (FIncluded) Style->imports = nullptr;  // FIncluded's
    xsltFreeStylesheet(Style);
}

void TTransformStop::Stop() {
    std::lock_guard Guard(FLock);
    FStopped = true;
    // The engine has no way to be asked from outside; its own stop (the one
    // an extension function uses) is its context's state, which it tests as
    // it goes from instruction to instruction. The contexts stay registered,
    // and so alive, until their transformation has left.
    for (void* Context : FContexts)
        __atomic_store_n(&static_cast<xsltTransformContextPtr>(Context)->state, XSLT_STATE_STOPPED, __ATOMIC_RELAXED);
}

bool TTransformStop::Stopped() const {
    std::lock_guard Guard(FLock);
    return FStopped;
}

int TTransformStop::Running() const {
    std::lock_guard Guard(FLock);
    return static_cast<int>(FContexts.size());
}

bool TTransformStop::Enter(void* Context) {
    std::lock_guard Guard(FLock);
    if (FStopped) return false;
    FContexts.push_back(Context);
    return true;
}

void TTransformStop::Leave(void* Context) {
    std::lock_guard Guard(FLock);
    FContexts.erase(std::find(FContexts.begin(), FContexts.end(), Context));
}

namespace {

// The engine's cache of XPath objects, kept on each thread from one
// transformation to the next: each transformation context makes one and
// frees the hundreds of objects it gathered, a tenth of a small document's
// time, to make them again in the next. The cache holds only emptied objects
// (no node, no text of any document) and is made by the engine for every
// context alike.
class TKeptXPathCache {
public:
    ~TKeptXPathCache() {
        if (FCache == nullptr) return;
        if (xmlXPathContextPtr Holder = xmlXPathNewContext(nullptr)) {
            xmlXPathContextSetCache(Holder, 0, -1, 0);
            Holder->cache = FCache;
            xmlXPathFreeContext(Holder);  // frees the cache
        }
    }
    // The kept cache in place of the one the context was made with.
    void Lend(xsltTransformContextPtr Ctxt) {
        if (FCache == nullptr || Ctxt->xpathCtxt == nullptr) return;
        xmlXPathContextSetCache(Ctxt->xpathCtxt, 0, -1, 0);
        Ctxt->xpathCtxt->cache = std::exchange(FCache, nullptr);
    }
    // The context's cache kept, then the context freed.
    void FreeContext(xsltTransformContextPtr Ctxt) {
        if (FCache == nullptr && Ctxt->xpathCtxt != nullptr)
            FCache = std::exchange(Ctxt->xpathCtxt->cache, nullptr);
        xsltFreeTransformContext(Ctxt);
    }

private:
    void* FCache = nullptr;
};

thread_local TKeptXPathCache KeptXPathCache;

// The thread's last transformation contexts, one of each stylesheet (of the
// four used last), kept for its next transformation with that stylesheet of
// the same document: a new
// context makes a hash of the engine's instructions, one of XPath's
// functions and a dictionary, and frees them again, some 70,000
// instructions a document. What a transformation leaves in its context (its
// global variables, tree fragments, what patterns remember, the last text
// written, its count of generated ids) is reset as a new context has it.
// The context of a transformation that failed or was stopped, read other
// documents or computed keys is freed instead.
class TKeptContext {
public:
    // At the thread's end, without the XPath cache, which may be gone.
    ~TKeptContext() {
        for (const TKept& K : FKept) xsltFreeTransformContext(K.Ctxt);
    }

    // A context for Style over Doc (their serials StyleSerial and
    // DocSerial): the one kept, or a new one.
    xsltTransformContextPtr Take(xsltStylesheetPtr Style, std::uint64_t StyleSerial, xmlDocPtr Doc,
                                 std::uint64_t DocSerial) {
        for (auto It = FKept.begin(); It != FKept.end(); ++It)
            if (It->StyleSerial == StyleSerial && It->DocSerial == DocSerial) {
                xsltTransformContextPtr Ctxt = It->Ctxt;
                FKept.erase(It);
                return Ctxt;
            }
        xsltTransformContextPtr Ctxt = xsltNewTransformContext(Style, Doc);
        if (Ctxt == nullptr) return nullptr;
        // An export's ids may be held apart from the engine's table.
        if (!UseExportIds(Ctxt->xpathCtxt)) {
            xsltFreeTransformContext(Ctxt);
            return nullptr;
        }
        KeptXPathCache.Lend(Ctxt);
        return Ctxt;
    }

    // The context back after its transformation, kept for the next one if
    // it can serve it as a new one would.
    void Give(xsltTransformContextPtr Ctxt, std::uint64_t StyleSerial, std::uint64_t DocSerial) {
        if (!Reusable(Ctxt)) {
            KeptXPathCache.FreeContext(Ctxt);
            return;
        }
        Reset(Ctxt);
        if (FKept.size() == MaxKept) {
            KeptXPathCache.FreeContext(FKept.front().Ctxt);
            FKept.erase(FKept.begin());
        }
        FKept.push_back({Ctxt, StyleSerial, DocSerial});
    }

    // The context freed as after a failed transformation.
    static void Free(xsltTransformContextPtr Ctxt) { KeptXPathCache.FreeContext(Ctxt); }

private:
    static bool Reusable(xsltTransformContextPtr Ctxt) {
        return Ctxt->state == XSLT_STATE_OK && Ctxt->nbKeys == 0 && Ctxt->styleList == nullptr &&
               Ctxt->docList == Ctxt->document && Ctxt->document != nullptr && Ctxt->document->next == nullptr &&
               Ctxt->document->keys == nullptr && Ctxt->templNr == 0 && Ctxt->varsNr == 0 && Ctxt->depth == 0;
    }

    static void Reset(xsltTransformContextPtr Ctxt) {
        // Variables first: a global's value may be one of the fragments.
        xsltFreeGlobalVariables(Ctxt);
        Ctxt->globalVars = nullptr;
        xsltFreeRVTs(Ctxt);
        for (int I = 0; I < Ctxt->extrasNr; ++I) {
            xsltRuntimeExtra& Extra = Ctxt->extras[I];
            if (Extra.deallocate != nullptr && Extra.info != nullptr) Extra.deallocate(Extra.info);
            Extra.info = nullptr;
            Extra.deallocate = nullptr;
            Extra.val.ptr = nullptr;
        }
        Ctxt->templ = nullptr;
        Ctxt->vars = nullptr;
        Ctxt->varsBase = 0;
        Ctxt->mode = nullptr;
        Ctxt->modeURI = nullptr;
        Ctxt->node = nullptr;
        Ctxt->nodeList = nullptr;
        Ctxt->output = nullptr;
        Ctxt->insert = nullptr;
        Ctxt->inst = nullptr;
        Ctxt->outputFile = nullptr;
        // It points into the freed result: a new text at its place would
        // be taken for it.
        Ctxt->lasttext = nullptr;
        Ctxt->lasttsize = 0;
        Ctxt->lasttuse = 0;
        Ctxt->currentTemplateRule = nullptr;
        Ctxt->initialContextNode = nullptr;
        Ctxt->initialContextDoc = nullptr;
        Ctxt->contextVariable = nullptr;
        Ctxt->keyInitLevel = 0;
        Ctxt->opCount = 0;
        Ctxt->sourceDocDirty = 0;
        // generate-id() counts from the start in each transformation.
        Ctxt->currentId = 0;
        // The extension modules' data, freed as the transformation ended,
        // made again as for a new context.
        xsltInitCtxtExts(Ctxt);
    }

    // The templates of a site's pages are some fifteen; a thread's
    // documents come of a few at a time. Four make one context in forty
    // documents (eight: one in a few hundred), and each holds some hundred
    // kilobytes of caches.
    static constexpr std::size_t MaxKept = 4;
    // By serial: a context of a stylesheet or an export that is gone is
    // never taken (only freed, which reads neither).
    struct TKept {
        xsltTransformContextPtr Ctxt;
        std::uint64_t StyleSerial;
        std::uint64_t DocSerial;
    };
    std::vector<TKept> FKept;  // the one given back last at the end
};

thread_local TKeptContext KeptContext;

// The object's address taken where the compiler cannot drop it: that makes
// the object, and registers its destructor.
template <class T>
void UseThreadObject(T& Object) {
    asm volatile("" : : "r"(&Object) : "memory");
}

void PrepareEngineThread() {
    UseThreadObject(EngineMessages);
    UseThreadObject(KeptXPathCache);
    UseThreadObject(KeptContext);
}

}  // namespace

namespace {

// An HTML result without indenting, written in UTF-8 by this program's own
// writer: the engine's would give the same bytes at many times the cost. The
// same steps as the engine's: the meta tag of the encoding put in, then the
// tree written.
// The output encoding Style names (nullptr for none), and whether the
// result goes out as it is made, in UTF-8.
const xmlChar* OutputEncoding(xsltStylesheetPtr Style, bool& AsMade) {
    const xmlChar* Encoding = nullptr;
    for (xsltStylesheetPtr S = Style; S != nullptr && Encoding == nullptr; S = xsltNextImport(S)) Encoding = S->encoding;
    AsMade = true;
    if (Encoding != nullptr) {
        xmlCharEncodingHandlerPtr Encoder = xmlFindCharEncodingHandler(reinterpret_cast<const char*>(Encoding));
        AsMade = Encoder == nullptr || xmlStrEqual(BAD_CAST Encoder->name, BAD_CAST "UTF-8");
    }
    return Encoding;
}

// Whether this program's own writer writes the result Result of Style (an
// HTML result without indenting, in UTF-8), as far as the stylesheet and
// the kind of result tell.
bool OwnWriterWrites(xmlDocPtr Result, xsltStylesheetPtr Style) {
    if (Style->methodURI != nullptr || Result->type != XML_HTML_DOCUMENT_NODE || !HtmlResultWriter) return false;
    const xmlChar* Method = nullptr;
    int Indent = -1;
    for (xsltStylesheetPtr S = Style; S != nullptr && Method == nullptr; S = xsltNextImport(S)) Method = S->method;
    for (xsltStylesheetPtr S = Style; S != nullptr && Indent == -1; S = xsltNextImport(S)) Indent = S->indent;
    if (Method != nullptr && !xmlStrEqual(Method, BAD_CAST "html")) return false;
    bool AsMade = false;
    OutputEncoding(Style, AsMade);
    return Indent == 0 && AsMade;
}

// The page being made on this thread, which site:flush() writes out as it
// goes: its transformation, its output and what of it was written.
struct TPageStream {
    xsltTransformContextPtr Ctxt;
    std::string* Output;
    THtmlStream Stream;
};
thread_local TPageStream* CurrentPage = nullptr;

// site:flush(): the part of the page made so far written out and freed
// (see FlushHtmlResult); false, nothing in the page. Only where the page is
// this program's writer's to write, and its insertion point in the page
// itself (not in a variable's fragment).
void FlushFunction(xmlXPathParserContextPtr Ctxt, int NArgs) {
    if (NArgs != 0) {
        xmlXPathSetArityError(Ctxt);
        return;
    }
    xsltTransformContextPtr T = xsltXPathGetTransformContext(Ctxt);
    TPageStream* Page = CurrentPage;
    if (T != nullptr && Page != nullptr && Page->Ctxt == T && T->output != nullptr && T->insert != nullptr &&
        OwnWriterWrites(T->output, T->style) &&
        FlushHtmlResult(*Page->Output, T->output, T->insert, Page->Stream)) {
        // It may point into a text just freed: a new text at its place
        // would be taken for it.
        T->lasttext = nullptr;
        T->lasttsize = 0;
        T->lasttuse = 0;
    }
    valuePush(Ctxt, xmlXPathNewBoolean(0));
}

// An HTML result without indenting, written in UTF-8 by this program's own
// writer: the engine's would give the same bytes at many times the cost. The
// same steps as the engine's: the meta tag of the encoding put in, then the
// tree written. After a part of the page written as it was made (Stream),
// the rest, or false.
bool WrittenHere(std::string& Output, xmlDocPtr Result, xsltStylesheetPtr Style, const xmlChar* Encoding,
                 THtmlStream* Stream) {
    if (!OwnWriterWrites(Result, Style)) return false;
    if (Result->children != nullptr && Result->children->type == XML_DTD_NODE && Result->children->next == nullptr)
        return false;
    // Whatever the tree, the meta tag goes in as the engine puts it, so that
    // its own writer, when the tree is left to it, writes the same.
    htmlSetMetaEncoding(Result, Encoding != nullptr ? Encoding : BAD_CAST "UTF-8");
    // The tree is freed once written (see SaveResult).
    return WriteHtmlResult(Output, Result, true, Stream);
}

// The serialised result written over a string, as xsltSaveResultToString
// would give it (the stylesheet's output encoding, UTF-8 written as it is),
// without the engine's copy of the whole page made for it and freed again.
// After a part written as the page was made (Stream), only this program's
// writer can write the rest: false where it does not.
bool SaveResult(std::string& Output, xmlDocPtr Result, xsltStylesheetPtr Style, THtmlStream& Stream) {
    bool AsMade = false;
    const xmlChar* Encoding = OutputEncoding(Style, AsMade);
    if (Stream.Flushed) return WrittenHere(Output, Result, Style, Encoding, &Stream);
    if (Result->children == nullptr) return true;
    if (AsMade && WrittenHere(Output, Result, Style, Encoding, nullptr)) return true;
    xmlCharEncodingHandlerPtr Encoder = nullptr;
    if (Encoding != nullptr) {
        Encoder = xmlFindCharEncodingHandler(reinterpret_cast<const char*>(Encoding));
        if (Encoder != nullptr && xmlStrEqual(BAD_CAST Encoder->name, BAD_CAST "UTF-8")) Encoder = nullptr;
    }
    xmlOutputBufferPtr Buffer = xmlAllocOutputBuffer(Encoder);
    if (Buffer == nullptr) return false;
    xsltSaveResultTo(Buffer, Result, Style);
    xmlBufPtr Bytes = Buffer->conv != nullptr ? Buffer->conv : Buffer->buffer;
    Output.assign(reinterpret_cast<const char*>(xmlBufContent(Bytes)), xmlBufUse(Bytes));
    xmlOutputBufferClose(Buffer);
    return true;
}

}  // namespace

std::string TXslStylesheet::Transform(const TXmlExportDocument& XmlDocument, const TParams& Params,
                                      TTransformStop* Stop) const {
    std::string Output;
    TransformInto(Output, XmlDocument, Params, Stop);
    return Output;
}

void TXslStylesheet::TransformInto(std::string& Output, const TXmlExportDocument& XmlDocument, const TParams& Params,
                                   TTransformStop* Stop) const {
    Output.clear();
    InitEngine();
    EngineMessages.clear();
    xmlResetLastError();
    const std::uint64_t Refused = RefusedXmlAllocations();
    auto* Style = static_cast<xsltStylesheetPtr>(FStyle);
    auto* Doc = static_cast<xmlDocPtr>(XmlDocument.Handle());
    xsltTransformContextPtr Ctxt = KeptContext.Take(Style, FSerial, Doc, XmlDocument.Serial());
    // Made from a compiled stylesheet and a loaded document: only memory
    // can be wanting.
    if (Ctxt == nullptr) throw std::bad_alloc();
    // The rules are only read while transforming: one set serves every
    // transformation on every thread.
    static const xsltSecurityPrefsPtr Sec = NewSecurityPrefs();
    xsltSetCtxtSecurityPrefs(Sec, Ctxt);
    xsltSetTransformErrorFunc(Ctxt, nullptr, CollectMessage);
    for (const auto& [Key, Value] : Params)
        xsltQuoteOneUserParam(Ctxt, BAD_CAST Key.c_str(), BAD_CAST Value.c_str());

    // What the added functions keep for this transformation, forgotten when
    // it returns or throws.
    std::vector<std::unique_ptr<TXsltExtensions::TScope>> Scopes;
    {
        const std::shared_lock Lock(ExtensionsLock);
        for (auto* Make : ExtensionScopes) Scopes.push_back(Make());
    }
    xmlDocPtr Result = nullptr;
    bool Cancelled = false;
    // The page as site:flush() writes it out while it is made; a part of it
    // written goes again where the transformation fails or is stopped.
    TPageStream Page{Ctxt, &Output, {}};
    struct TCurrent {
        TPageStream* Before;
        TPageStream* Page;
        int Uncaught = std::uncaught_exceptions();
        explicit TCurrent(TPageStream* P) : Before(CurrentPage), Page(P) { CurrentPage = P; }
        ~TCurrent() {
            CurrentPage = Before;
            if (std::uncaught_exceptions() > Uncaught) Page->Output->clear();
        }
    } Current(&Page);
    if (Stop == nullptr) {
        Result = xsltApplyStylesheetUser(Style, Doc, nullptr, nullptr, nullptr, Ctxt);
    } else if (Stop->Enter(Ctxt)) {
        Result = xsltApplyStylesheetUser(Style, Doc, nullptr, nullptr, nullptr, Ctxt);
        Stop->Leave(Ctxt);
        Cancelled = Stop->Stopped() && __atomic_load_n(&Ctxt->state, __ATOMIC_RELAXED) == XSLT_STATE_STOPPED;
    } else {
        Cancelled = true;
    }
    if (Cancelled) {
        Output.clear();
        if (Result) xmlFreeDoc(Result);
        TKeptContext::Free(Ctxt);
        throw ECancelled();
    }
    bool Failed = !Result || Ctxt->state == XSLT_STATE_ERROR || Ctxt->state == XSLT_STATE_STOPPED;
    if (!Failed && !SaveResult(Output, Result, Style, Page.Stream)) Failed = true;
    std::string Details = Trim(EngineMessages);
    // The engine goes on past some allocations that fail, and makes a page
    // with parts left out: no page of the run's.
    const bool NoMemory = EngineRanOutOfMemory(Refused, Details);
    if (Result) xmlFreeDoc(Result);
    if (Failed || NoMemory) TKeptContext::Free(Ctxt);
    else KeptContext.Give(Ctxt, FSerial, XmlDocument.Serial());
    if (NoMemory) {
        Output.clear();
        throw std::bad_alloc();
    }
    if (Failed) {
        Output.clear();
        throw EXsltError("The transformation with the XSL template " + FName + " failed: " +
                         (Details.empty() ? std::string("no output") : Details));
    }
}

std::string XsltTransform(const TXmlExportDocument& XmlDocument, const std::string& StylesheetText,
                          const std::string& BaseUrl) {
    return TXslStylesheet::Compile(StylesheetText, BaseUrl)->Transform(XmlDocument);
}

}  // namespace orl
