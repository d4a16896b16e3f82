#include "docwriter/GTagDoc.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/valid.h>
#include <libxml/xmlerror.h>
#include <libxml/xpath.h>
#include <libxslt/security.h>
#include <libxslt/transform.h>
#include <libxslt/variables.h>
#include <libxslt/xslt.h>
#include <libxslt/xsltInternals.h>
#include <libxslt/xsltutils.h>

#include <libxslt/extensions.h>
#include <libxslt/extra.h>
#include <libxml/xpathInternals.h>

#include <atomic>
#include <shared_mutex>
#include <unordered_map>
#include <vector>
#include <cstdarg>
#include <cstdio>
#include <mutex>

#include "foundation/Virelan.FileUtils.h"

namespace orl {

// ---------------------------------------------------------------------------
// Tag scanning

namespace {

bool IsBlank(unsigned char C) { return C >= 1 && C <= 32; }
bool IsNameStart(unsigned char C) { return (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') || C == '_'; }
bool IsNameChar(unsigned char C) { return IsNameStart(C) || (C >= '0' && C <= '9'); }

// The closing brace of a tag whose name ends before From: the first "}" that
// stands outside a quoted stretch; npos when there is none.
std::size_t FindTagEnd(std::string_view Text, std::size_t From) {
    bool InSingle = false;
    bool InDouble = false;
    for (std::size_t I = From; I < Text.size(); ++I) {
        char C = Text[I];
        if (C == '\'' && !InDouble) InSingle = !InSingle;
        else if (C == '"' && !InSingle) InDouble = !InDouble;
        else if (C == '}' && !InSingle && !InDouble) return I;
    }
    return std::string_view::npos;
}

}  // namespace

void TTaggedDocProducer::SetDoc(const std::string* Text) {
    FTemplateDoc = Text;
    FTemplatePath.clear();
}

void TTaggedDocProducer::SetPath(const std::string& Path) {
    FTemplatePath = Path;
    FTemplateDoc = nullptr;
}

std::string TTaggedDocProducer::Run() {
    std::string FileText;
    if (FTemplateDoc) {
        FInput = *FTemplateDoc;
    } else {
        FileText = ReadFileBytes(FTemplatePath);
        FInput = FileText;
    }
    std::string Out;
    Out.reserve(FInput.size() + FInput.size() / 4);
    FSuspendOutput = false;
    std::string Replace;
    try {
        std::size_t I = 0;
        const std::size_t N = FInput.size();
        while (I < N) {
            std::size_t Open = FInput.find("{#", I);
            if (Open == std::string_view::npos) {
                if (!FSuspendOutput) Out.append(FInput.substr(I));
                break;
            }
            if (!FSuspendOutput) Out.append(FInput.substr(I, Open - I));
            std::size_t K = Open + 2;
            while (K < N && IsBlank(static_cast<unsigned char>(FInput[K]))) ++K;
            std::size_t NameStart = K;
            if (K < N && IsNameStart(static_cast<unsigned char>(FInput[K]))) {
                while (K < N && IsNameChar(static_cast<unsigned char>(FInput[K]))) ++K;
            } else if (K < N && FInput[K] != '}') {
                ++K;  // any other single byte is a name of its own
            }
            std::string Name(FInput.substr(NameStart, K - NameStart));
            std::size_t Close = FindTagEnd(FInput, K);
            if (Close == std::string_view::npos) {
                // An unclosed tag is text: it must not swallow the rest.
                if (!FSuspendOutput) Out.append("{#");
                I = Open + 2;
                continue;
            }
            FTagStart = Open;
            FPos = Close;
            Replace.clear();
            if (FOnTag) FOnTag(*this, Name, Replace);
            if (!FSuspendOutput) Out.append(Replace);
            I = Close + 1;
        }
    } catch (const Exception&) {
        if (!FErrorFilePath.empty()) {
            try {
                WriteFileBytes(FErrorFilePath, FInput);
            } catch (const Exception&) {
                // The error file is a help; its failure must not hide the cause.
            }
        }
        FInput = {};
        throw;
    }
    FInput = {};
    return Out;
}

std::string TTaggedDocProducer::GetContent() { return Run(); }

void TTaggedDocProducer::GetContentToFile(const std::string& Path) {
    std::string Out = Run();
    WriteFileBytes(Path, Out);
}

void TTaggedDocProducer::SetStartMarker(std::ptrdiff_t AddPos) {
    FStartMarker = static_cast<std::ptrdiff_t>(FPos) + AddPos;
    FSuspendOutput = true;
}

void TTaggedDocProducer::SetStopMarker(std::ptrdiff_t AddPos) {
    FStopMarker = static_cast<std::ptrdiff_t>(FPos) + AddPos;
    FSuspendOutput = false;
}

std::string TTaggedDocProducer::GetMarkedString() const {
    if (FStopMarker < FStartMarker || FStartMarker < 0) return {};
    auto Start = static_cast<std::size_t>(FStartMarker);
    auto Stop = static_cast<std::size_t>(FStopMarker);
    if (Start >= FInput.size()) return {};
    if (Stop >= FInput.size()) Stop = FInput.size() - 1;
    return std::string(FInput.substr(Start, Stop - Start + 1));
}

// ---------------------------------------------------------------------------
// XSLT

namespace {

std::atomic<bool> ReorderEachTransformation{false};

// Messages of libxml2 and libxslt go to the thread that caused them.
thread_local std::string EngineMessages;

void CollectMessage(void*, const char* Format, ...) {
    char Buffer[1024];
    va_list Args;
    va_start(Args, Format);
    int Length = std::vsnprintf(Buffer, sizeof Buffer, Format, Args);
    va_end(Args);
    if (Length > 0) EngineMessages.append(Buffer, std::min<std::size_t>(static_cast<std::size_t>(Length), sizeof Buffer - 1));
}

// Record lists of the loaded exports, for the extension functions below:
// the records of a type's members and of a module's declarations, each in
// document order. Filled once at load; read by any number of transformations.
struct TRecordIndex {
    std::unordered_map<std::string, std::vector<xmlNodePtr>> Members;
    std::unordered_map<std::string, std::vector<xmlNodePtr>> ModuleRecords;
};
std::shared_mutex IndexLock;
std::unordered_map<const void*, const TRecordIndex*> Indexes;

const char* const SiteNamespace = "urn:ortolane:site";

// site:members(id) and site:module-records(id): node sets taken from the
// index, so that a type's or a module's document never scans the export.
void ReturnIndexed(xmlXPathParserContextPtr Ctxt, int NArgs, bool ModuleRecords) {
    if (NArgs != 1) {
        xmlXPathSetArityError(Ctxt);
        return;
    }
    xmlChar* Id = xmlXPathPopString(Ctxt);
    xmlNodeSetPtr Set = xmlXPathNodeSetCreate(nullptr);
    xsltTransformContextPtr T = xsltXPathGetTransformContext(Ctxt);
    const void* Doc = T && T->document ? static_cast<const void*>(T->document->doc) : nullptr;
    {
        std::shared_lock Lock(IndexLock);
        auto It = Indexes.find(Doc);
        if (It != Indexes.end() && Id) {
            const auto& Map = ModuleRecords ? It->second->ModuleRecords : It->second->Members;
            auto Found = Map.find(reinterpret_cast<const char*>(Id));
            if (Found != Map.end())
                for (xmlNodePtr Node : Found->second) xmlXPathNodeSetAdd(Set, Node);
        }
    }
    xmlFree(Id);
    valuePush(Ctxt, xmlXPathWrapNodeSet(Set));
}

void MembersFunction(xmlXPathParserContextPtr Ctxt, int NArgs) { ReturnIndexed(Ctxt, NArgs, false); }
void ModuleRecordsFunction(xmlXPathParserContextPtr Ctxt, int NArgs) { ReturnIndexed(Ctxt, NArgs, true); }

void ApplyReorderSetting() {
    // libxslt re-orders the whole input document for every new transformation
    // context, but only while no debugger status is set; with a status set and
    // no debugger callbacks registered it changes nothing else. The document is
    // ordered once when loaded, so the per-document cost no longer grows with
    // the export. (XSLT_DEBUG_QUIT and RUN_RESTART would stop processing.)
    xslDebugStatus = ReorderEachTransformation ? XSLT_DEBUG_NONE : XSLT_DEBUG_CONT;
}

void InitEngine() {
    static std::once_flag Once;
    std::call_once(Once, [] {
        xmlInitParser();
        xsltInit();
        xsltSetGenericErrorFunc(nullptr, CollectMessage);
        xmlThrDefSetGenericErrorFunc(nullptr, CollectMessage);
        ApplyReorderSetting();
        // libxslt's node-set(), which the default templates use to read the
        // rows of a long table in blocks.
        xsltRegisterAllExtras();
        xsltRegisterExtModuleFunction(BAD_CAST "members", BAD_CAST SiteNamespace, MembersFunction);
        xsltRegisterExtModuleFunction(BAD_CAST "module-records", BAD_CAST SiteNamespace, ModuleRecordsFunction);
    });
    // libxml2 keeps its error handler per thread.
    thread_local bool ThreadReady = false;
    if (!ThreadReady) {
        xmlSetGenericErrorFunc(nullptr, CollectMessage);
        ThreadReady = true;
    }
}

std::string Trimmed(std::string S) {
    while (!S.empty() && static_cast<unsigned char>(S.back()) <= 32) S.pop_back();
    std::size_t I = 0;
    while (I < S.size() && static_cast<unsigned char>(S[I]) <= 32) ++I;
    return S.substr(I);
}

std::string ParserMessage(xmlParserCtxtPtr Ctxt) {
    std::string Message;
    const xmlError* Err = Ctxt ? xmlCtxtGetLastError(Ctxt) : nullptr;
    if (Err && Err->message) {
        if (Err->line > 0) Message = "line " + std::to_string(Err->line) + ": ";
        Message += Trimmed(Err->message);
    }
    if (Message.empty()) Message = Trimmed(EngineMessages);
    if (Message.empty()) Message = "the document is not well-formed";
    return Message;
}

constexpr int ParseOptions = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_HUGE;
// The export is never changed after loading: short texts are kept inside
// their nodes, which saves an allocation each when loading and freeing it.
// (Stylesheets are changed by their compilation and are read without.)
constexpr int ExportParseOptions = ParseOptions | XML_PARSE_COMPACT;

std::string FileNameOf(const std::string& Url) {
    auto Slash = Url.find_last_of("/\\");
    return Slash == std::string::npos ? Url : Url.substr(Slash + 1);
}

}  // namespace

void SetXsltReorderEachTransformation(bool Value) {
    InitEngine();
    ReorderEachTransformation = Value;
    ApplyReorderSetting();
}

namespace {
std::string AttrText(xmlNodePtr Node, const char* Name) {
    xmlChar* Value = xmlGetProp(Node, BAD_CAST Name);
    std::string Text = Value ? reinterpret_cast<const char*>(Value) : "";
    xmlFree(Value);
    return Text;
}
}  // namespace

TXmlExportDocument::TXmlExportDocument(void* Doc, std::string Name) : FDoc(Doc), FName(std::move(Name)) {
    auto* D = static_cast<xmlDocPtr>(FDoc);
    auto Index = std::make_unique<TRecordIndex>();
    xmlNodePtr Root = xmlDocGetRootElement(D);
    if (Root) {
        // Only the records themselves: references inside records carry the
        // same ids.
        for (xmlNodePtr Node = Root->children; Node; Node = Node->next) {
            if (Node->type != XML_ELEMENT_NODE || !xmlStrEqual(Node->name, BAD_CAST "Item")) continue;
            xmlAttrPtr Attr = xmlHasProp(Node, BAD_CAST "id");
            if (!Attr) continue;
            xmlChar* Value = xmlNodeListGetString(D, Attr->children, 1);
            if (Value && xmlAddID(nullptr, D, Value, Attr)) ++FNumIds;
            xmlFree(Value);
            if (AttrText(Node, "kind") != "Module") Index->ModuleRecords[AttrText(Node, "modid")].push_back(Node);
            for (xmlNodePtr Child = Node->children; Child; Child = Child->next) {
                if (Child->type != XML_ELEMENT_NODE || !xmlStrEqual(Child->name, BAD_CAST "OwnerTypeID")) continue;
                xmlChar* Owner = xmlNodeGetContent(Child);
                if (Owner) Index->Members[reinterpret_cast<const char*>(Owner)].push_back(Node);
                xmlFree(Owner);
                break;
            }
        }
    }
    xmlXPathOrderDocElems(D);
    std::unique_lock Lock(IndexLock);
    Indexes[FDoc] = Index.release();
}

TXmlExportDocument::~TXmlExportDocument() {
    {
        std::unique_lock Lock(IndexLock);
        auto It = Indexes.find(FDoc);
        if (It != Indexes.end()) {
            delete It->second;
            Indexes.erase(It);
        }
    }
    xmlFreeDoc(static_cast<xmlDocPtr>(FDoc));
}

std::unique_ptr<TXmlExportDocument> TXmlExportDocument::LoadFromFile(const std::string& Path) {
    InitEngine();
    EngineMessages.clear();
    xmlParserCtxtPtr Ctxt = xmlNewParserCtxt();
    xmlDocPtr Doc = Ctxt ? xmlCtxtReadFile(Ctxt, Path.c_str(), nullptr, ExportParseOptions) : nullptr;
    if (!Doc || !xmlDocGetRootElement(Doc)) {
        std::string Message = "Cannot load " + Path + ": " + ParserMessage(Ctxt);
        if (Doc) xmlFreeDoc(Doc);
        xmlFreeParserCtxt(Ctxt);
        throw EXsltError(Message);
    }
    xmlFreeParserCtxt(Ctxt);
    return std::unique_ptr<TXmlExportDocument>(new TXmlExportDocument(Doc, Path));
}

std::unique_ptr<TXmlExportDocument> TXmlExportDocument::LoadFromMemory(std::string_view Text, const std::string& Name) {
    InitEngine();
    EngineMessages.clear();
    xmlParserCtxtPtr Ctxt = xmlNewParserCtxt();
    xmlDocPtr Doc = Ctxt ? xmlCtxtReadMemory(Ctxt, Text.data(), static_cast<int>(Text.size()), Name.c_str(), nullptr,
                                             ExportParseOptions)
                         : nullptr;
    if (!Doc || !xmlDocGetRootElement(Doc)) {
        std::string Message = "Cannot load " + Name + ": " + ParserMessage(Ctxt);
        if (Doc) xmlFreeDoc(Doc);
        xmlFreeParserCtxt(Ctxt);
        throw EXsltError(Message);
    }
    xmlFreeParserCtxt(Ctxt);
    return std::unique_ptr<TXmlExportDocument>(new TXmlExportDocument(Doc, Name));
}

std::shared_ptr<const TXslStylesheet> TXslStylesheet::Compile(const std::string& StylesheetText,
                                                               const std::string& BaseUrl) {
    InitEngine();
    EngineMessages.clear();
    std::string Name = FileNameOf(BaseUrl);

    xmlParserCtxtPtr PCtxt = xmlNewParserCtxt();
    xmlDocPtr StyleDoc = PCtxt ? xmlCtxtReadMemory(PCtxt, StylesheetText.data(), static_cast<int>(StylesheetText.size()),
                                                   BaseUrl.c_str(), nullptr, ParseOptions)
                               : nullptr;
    if (!StyleDoc) {
        std::string Message = "The XSL template " + Name + " cannot be loaded: " + ParserMessage(PCtxt);
        xmlFreeParserCtxt(PCtxt);
        throw EXsltError(Message);
    }
    xmlFreeParserCtxt(PCtxt);

    xsltStylesheetPtr Style = xsltParseStylesheetDoc(StyleDoc);
    if (!Style || Style->errors > 0) {
        std::string Message = "The XSL template " + Name + " does not compile: ";
        std::string Details = Trimmed(EngineMessages);
        Message += Details.empty() ? std::string("it is no valid stylesheet") : Details;
        if (Style) xsltFreeStylesheet(Style);  // frees StyleDoc too
        else xmlFreeDoc(StyleDoc);
        throw EXsltError(Message);
    }
    return std::shared_ptr<const TXslStylesheet>(new TXslStylesheet(Style, std::move(Name)));
}

TXslStylesheet::~TXslStylesheet() { xsltFreeStylesheet(static_cast<xsltStylesheetPtr>(FStyle)); }

std::string TXslStylesheet::Transform(const TXmlExportDocument& XmlDocument, const TParams& Params) const {
    InitEngine();
    EngineMessages.clear();
    auto* Style = static_cast<xsltStylesheetPtr>(FStyle);
    auto* Doc = static_cast<xmlDocPtr>(XmlDocument.Handle());
    xsltTransformContextPtr Ctxt = xsltNewTransformContext(Style, Doc);
    xsltSecurityPrefsPtr Sec = xsltNewSecurityPrefs();
    // Templates make documents, nothing else: no files written, no network.
    xsltSetSecurityPrefs(Sec, XSLT_SECPREF_WRITE_FILE, xsltSecurityForbid);
    xsltSetSecurityPrefs(Sec, XSLT_SECPREF_CREATE_DIRECTORY, xsltSecurityForbid);
    xsltSetSecurityPrefs(Sec, XSLT_SECPREF_READ_NETWORK, xsltSecurityForbid);
    xsltSetSecurityPrefs(Sec, XSLT_SECPREF_WRITE_NETWORK, xsltSecurityForbid);
    xsltSetCtxtSecurityPrefs(Sec, Ctxt);
    xsltSetTransformErrorFunc(Ctxt, nullptr, CollectMessage);
    for (const auto& [Key, Value] : Params)
        xsltQuoteOneUserParam(Ctxt, BAD_CAST Key.c_str(), BAD_CAST Value.c_str());

    xmlDocPtr Result = xsltApplyStylesheetUser(Style, Doc, nullptr, nullptr, nullptr, Ctxt);
    bool Failed = !Result || Ctxt->state == XSLT_STATE_ERROR || Ctxt->state == XSLT_STATE_STOPPED;
    std::string Output;
    if (!Failed) {
        xmlChar* Bytes = nullptr;
        int Length = 0;
        if (xsltSaveResultToString(&Bytes, &Length, Result, Style) == 0) {
            if (Bytes) Output.assign(reinterpret_cast<const char*>(Bytes), static_cast<std::size_t>(Length));
        } else {
            Failed = true;
        }
        xmlFree(Bytes);
    }
    std::string Details = Trimmed(EngineMessages);
    if (Result) xmlFreeDoc(Result);
    xsltFreeTransformContext(Ctxt);
    xsltFreeSecurityPrefs(Sec);
    if (Failed)
        throw EXsltError("The transformation with the XSL template " + FName + " failed: " +
                         (Details.empty() ? std::string("no output") : Details));
    return Output;
}

std::string XsltTransform(const TXmlExportDocument& XmlDocument, const std::string& StylesheetText,
                          const std::string& BaseUrl) {
    return TXslStylesheet::Compile(StylesheetText, BaseUrl)->Transform(XmlDocument);
}

}  // namespace orl
