#include "docwriter/GTagDoc.h"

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
#include <libxslt/extensions.h>
#include <libxslt/extra.h>
#include <libxml/xpathInternals.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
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

#include "docwriter/GSiteRows.h"
#include "docwriter/GTagDoc_Cref.h"
#include "docwriter/GTagDoc_Export.h"
#include "docwriter/GTagDoc_Ids.h"
#include "docwriter/GTagDoc_Index.h"
#include "foundation/Virelan.FileUtils.h"

namespace orl {

using export_tree::SharedValueParent;
using export_tree::TExportBuilder;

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

namespace {

// The tags the comment markup of source comments becomes: the only tags that
// text from the export may carry into a document pass.
constexpr std::string_view CommentMarkupTags[] = {"IMGON",  "IMGOFF",  "CODEON", "CODEOFF",
                                                  "URLAON", "URLAOFF", "URLBON", "URLBOFF"};

// The length of the comment markup tag "{#NAME}" at Pos, or 0.
std::size_t CommentMarkupTagAt(std::string_view Text, std::size_t Pos) {
    for (std::string_view Name : CommentMarkupTags) {
        const std::size_t Length = 2 + Name.size() + 1;
        if (Text.size() - Pos >= Length && Text.substr(Pos + 2, Name.size()) == Name && Text[Pos + 2 + Name.size()] == '}')
            return Length;
    }
    return 0;
}

}  // namespace

// The length of the mark of an export text's "{" at Pos (as written raw or
// as a character reference), a "#" after it; or 0.
std::size_t TextBraceMarkAt(std::string_view Text, std::size_t Pos) {
    for (const std::string_view Form : {TextBraceMark, std::string_view("&#57344;"), std::string_view("&#xE000;")})
        if (Text.substr(Pos, Form.size()) == Form && Text.substr(Pos + Form.size(), 1) == "#") return Form.size();
    return 0;
}

std::string CutOutsideTagPairs(std::string_view Text, std::size_t MaxChars) {
    // The byte where character MaxChars + 1 begins.
    std::size_t Cut = 0;
    for (std::size_t Chars = 0; Cut < Text.size(); ++Cut) {
        if ((static_cast<unsigned char>(Text[Cut]) & 0xC0) == 0x80) continue;
        if (Chars++ == MaxChars) break;
    }
    if (Cut >= Text.size()) return std::string(Text);
    static constexpr std::pair<std::string_view, std::string_view> Pairs[] = {
        {"CODEON", "CODEOFF"}, {"IMGON", "IMGOFF"}, {"URLAON", "URLBOFF"}};
    std::size_t PairStart = std::string_view::npos;
    std::string_view Closer;
    for (std::size_t P = Text.find("{#"); P != std::string_view::npos && P < Cut; P = Text.find("{#", P + 2)) {
        const std::size_t Length = CommentMarkupTagAt(Text, P);
        if (Length == 0) continue;
        if (P + Length > Cut) {
            Cut = PairStart != std::string_view::npos ? PairStart : P;
            return std::string(Text.substr(0, Cut));
        }
        const std::string_view Name = Text.substr(P + 2, Length - 3);
        if (PairStart == std::string_view::npos) {
            for (const auto& [Open, Close] : Pairs)
                if (Name == Open) {
                    PairStart = P;
                    Closer = Close;
                }
        } else if (Name == Closer) {
            PairStart = std::string_view::npos;
        }
    }
    if (PairStart != std::string_view::npos) Cut = PairStart;
    return std::string(Text.substr(0, Cut));
}

bool MarkTextBraces(std::string_view Text, std::string& Out) {
    std::size_t From = 0;
    Out.clear();
    for (std::size_t I = Text.find("{#"); I != std::string_view::npos; I = Text.find("{#", I + 1)) {
        if (CommentMarkupTagAt(Text, I) != 0) continue;
        Out.append(Text.substr(From, I + 1 - From));
        Out.append(TextBraceMark);
        From = I + 1;
    }
    if (From == 0) return false;
    Out.append(Text.substr(From));
    return true;
}

std::string NoTagText(std::string_view Text) {
    std::string Out;
    std::size_t From = 0;
    for (std::size_t I = Text.find('{'); I != std::string_view::npos; I = Text.find('{', I + 1)) {
        std::size_t K = I + 1;
        while (K < Text.size() && IsBlank(static_cast<unsigned char>(Text[K]))) ++K;
        if (K >= Text.size() || Text[K] != '#') continue;
        Out.append(Text.substr(From, I - From));
        Out.append("&#123;");
        From = I + 1;
    }
    if (From == 0) return std::string(Text);
    Out.append(Text.substr(From));
    return Out;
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
    FTagFromText = false;
    std::string Replace;
    auto Write = [&](std::string_view Text) {
        if (!FSuspendOutput) Out.append(Text);
    };
    auto CallHandler = [&](const std::string& Name, std::size_t Open, std::size_t Close, bool FromText) {
        FTagStart = Open;
        FPos = Close;
        FTagFromText = FromText;
        Replace.clear();
        if (FOnTag) FOnTag(*this, Name, Replace);
        FTagFromText = false;
        Write(Replace);
    };
    try {
        std::size_t I = 0;
        const std::size_t N = FInput.size();
        while (I < N) {
            const std::size_t Open = FInput.find('{', I);
            if (Open == std::string_view::npos) {
                Write(FInput.substr(I));
                break;
            }
            Write(FInput.substr(I, Open - I));
            std::size_t K = Open + 1;
            while (K < N && IsBlank(static_cast<unsigned char>(FInput[K]))) ++K;
            const bool Hash = K < N && FInput[K] == '#';
            if (!FTagMark.empty()) {
                // A document pass: only the template's tags (they carry the
                // mark) and the comment markup's tags are tags. Any other
                // "{#" is text, and leaves as text that no later pass can
                // read as a tag.
                if (Hash && K == Open + 1 && FInput.substr(K + 1, FTagMark.size()) == FTagMark) {
                    std::size_t NameStart = K + 1 + FTagMark.size();
                    std::size_t E = NameStart;
                    while (E < N && IsNameChar(static_cast<unsigned char>(FInput[E]))) ++E;
                    const std::size_t Close = FindTagEnd(FInput, E);
                    if (Close == std::string_view::npos) {
                        CallHandler(std::string(FInput.substr(NameStart, E - NameStart)), Open, N - 1, false);
                        break;
                    }
                    CallHandler(std::string(FInput.substr(NameStart, E - NameStart)), Open, Close, false);
                    I = Close + 1;
                } else if (const std::size_t Length = Hash && K == Open + 1 ? CommentMarkupTagAt(FInput, Open) : 0) {
                    CallHandler(std::string(FInput.substr(Open + 2, Length - 3)), Open, Open + Length - 1, true);
                    I = Open + Length;
                } else if (const std::size_t Mark = TextBraceMarkAt(FInput, Open + 1)) {
                    // A "{" of the export's text: text.
                    Write("&#123;");
                    I = Open + 1 + Mark;
                } else if (Hash && K == Open + 1 && K + 1 < N && IsNameStart(static_cast<unsigned char>(FInput[K + 1]))) {
                    // A tag the template built ("{" and "#DeclByID" and an
                    // id): the export's text holds no such "{#".
                    std::size_t E = K + 1;
                    while (E < N && IsNameChar(static_cast<unsigned char>(FInput[E]))) ++E;
                    const std::size_t Close = FindTagEnd(FInput, E);
                    if (Close == std::string_view::npos) {
                        CallHandler(std::string(FInput.substr(K + 1, E - K - 1)), Open, N - 1, false);
                        break;
                    }
                    CallHandler(std::string(FInput.substr(K + 1, E - K - 1)), Open, Close, false);
                    I = Close + 1;
                } else {
                    Write(Hash ? "&#123;" : "{");
                    I = Open + 1;
                }
                continue;
            }
            if (!Hash) {
                // "{" and the token after it, without the blanks between.
                Write("{");
                I = K;
                if (K < N && FInput[K] == '{') {
                    Write("{");
                    I = K + 1;
                }
                continue;
            }
            K += 1;
            while (K < N && IsBlank(static_cast<unsigned char>(FInput[K]))) ++K;
            const std::size_t NameStart = K;
            if (K < N && IsNameStart(static_cast<unsigned char>(FInput[K]))) {
                while (K < N && IsNameChar(static_cast<unsigned char>(FInput[K]))) ++K;
            } else if (K < N && FInput[K] != '}') {
                ++K;  // any other single byte is a name of its own
            }
            const std::string Name(FInput.substr(NameStart, K - NameStart));
            const std::size_t Close = FindTagEnd(FInput, K);
            if (Close == std::string_view::npos) {
                // An unclosed tag takes the rest of the text.
                CallHandler(Name, Open, N - 1, false);
                break;
            }
            CallHandler(Name, Open, Close, false);
            I = Close + 1;
        }
    } catch (const ECancelled&) {
        FTagFromText = false;
        if (!FStopErrorFilePath.empty()) {
            try {
                ReplaceFileBytesExact(FStopErrorFilePath, FInput);
            } catch (const Exception&) {
                // The error file is a help; its failure must not hide the stop.
            }
        }
        FInput = {};
        throw;
    } catch (const Exception&) {
        FTagFromText = false;
        if (!FErrorFilePath.empty()) {
            try {
                if (FErrorFileFolder >= 0)
                    ReplaceFileBytesAt(FErrorFileFolder, ExtractFileName(FErrorFilePath), FInput, FErrorFilePath);
                else
                    ReplaceFileBytesExact(FErrorFilePath, FInput);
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
    ReplaceFileBytes(Path, Out);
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

std::shared_mutex IndexLock;
std::unordered_map<const void*, const TRecordIndex*> Indexes;

const char* const SiteNamespace = "urn:ortolane:site";

const TRecordIndex* IndexOf(xmlXPathParserContextPtr Ctxt) {
    xsltTransformContextPtr T = xsltXPathGetTransformContext(Ctxt);
    const void* Doc = T && T->document ? static_cast<const void*>(T->document->doc) : nullptr;
    auto It = Indexes.find(Doc);
    return It == Indexes.end() ? nullptr : It->second;
}

// The index's lists hold each record once: the nodes go in without the
// engine's test for a duplicate, which reads the whole set for each node.
void PushNodes(xmlXPathParserContextPtr Ctxt, const std::vector<xmlNodePtr>* Nodes) {
    xmlNodeSetPtr Set = xmlXPathNodeSetCreate(nullptr);
    if (Nodes)
        for (xmlNodePtr Node : *Nodes) xmlXPathNodeSetAddUnique(Set, Node);
    valuePush(Ctxt, xmlXPathWrapNodeSet(Set));
}

// site:members(id) and site:module-records(id): node sets taken from the
// index, so that a type's or a module's document never scans the export.
void ReturnIndexed(xmlXPathParserContextPtr Ctxt, int NArgs, bool ModuleRecords) {
    if (NArgs != 1) {
        xmlXPathSetArityError(Ctxt);
        return;
    }
    xmlChar* Id = xmlXPathPopString(Ctxt);
    std::shared_lock Lock(IndexLock);
    const std::vector<xmlNodePtr>* Nodes = nullptr;
    if (const TRecordIndex* Index = IndexOf(Ctxt); Index && Id) {
        const auto& Map = ModuleRecords ? Index->ModuleRecords : Index->Members;
        auto Found = Map.find(reinterpret_cast<const char*>(Id));
        if (Found != Map.end()) Nodes = &Found->second;
    }
    xmlFree(Id);
    PushNodes(Ctxt, Nodes);
}

void MembersFunction(xmlXPathParserContextPtr Ctxt, int NArgs) { ReturnIndexed(Ctxt, NArgs, false); }

// site:cref(cref, context id): the id of the linked record a documentation
// comment's cref names, empty when none (ResolveCref).
void CrefFunction(xmlXPathParserContextPtr Ctxt, int NArgs) {
    if (NArgs != 2) {
        xmlXPathSetArityError(Ctxt);
        return;
    }
    xmlChar* Context = xmlXPathPopString(Ctxt);
    xmlChar* Cref = xmlXPathPopString(Ctxt);
    std::string Id;
    if (Ctxt->error == XPATH_EXPRESSION_OK && Cref != nullptr) {
        std::shared_lock Lock(IndexLock);
        xsltTransformContextPtr T = xsltXPathGetTransformContext(Ctxt);
        if (const TRecordIndex* Index = IndexOf(Ctxt); Index && T && T->document)
            Id = ResolveCref(*Index, T->document->doc, reinterpret_cast<const char*>(Cref),
                             Context ? reinterpret_cast<const char*>(Context) : "");
    }
    xmlFree(Context);
    xmlFree(Cref);
    valuePush(Ctxt, xmlXPathNewString(BAD_CAST Id.c_str()));
}

// site:cref-text(cref): the cref as readers know the name (CrefShownText).
void CrefTextFunction(xmlXPathParserContextPtr Ctxt, int NArgs) {
    if (NArgs != 1) {
        xmlXPathSetArityError(Ctxt);
        return;
    }
    xmlChar* Cref = xmlXPathPopString(Ctxt);
    const std::string Shown = Cref ? CrefShownText(reinterpret_cast<const char*>(Cref)) : std::string();
    xmlFree(Cref);
    valuePush(Ctxt, xmlXPathNewString(BAD_CAST Shown.c_str()));
}

// Pops one text and pushes the records the index lists under it in the map
// Which; none for a document without the index.
void ReturnByKey(xmlXPathParserContextPtr Ctxt, int NArgs, TRecordIndex::TLists TRecordIndex::*Which) {
    if (NArgs != 1) {
        xmlXPathSetArityError(Ctxt);
        return;
    }
    xmlChar* Key = xmlXPathPopString(Ctxt);
    if (Ctxt->error != XPATH_EXPRESSION_OK) return;
    std::shared_lock Lock(IndexLock);
    const std::vector<xmlNodePtr>* Nodes = nullptr;
    if (const TRecordIndex* Index = IndexOf(Ctxt); Index && Key) {
        const TRecordIndex::TLists& Map = Index->*Which;
        auto Found = Map.find(reinterpret_cast<const char*>(Key));
        if (Found != Map.end()) Nodes = &Found->second;
    }
    xmlFree(Key);
    PushNodes(Ctxt, Nodes);
}

// site:kind-records(kind): what /Items/Item[@kind = kind] selects.
void KindRecordsFunction(xmlXPathParserContextPtr Ctxt, int NArgs) { ReturnByKey(Ctxt, NArgs, &TRecordIndex::Kinds); }

// site:routines(): what /Items/Item[Calls or CalledBy or @kind = 'Procedure'
// or @kind = 'Function' or @kind = 'Constructor' or @kind = 'Destructor' or
// @kind = '' or @kind = 'Main Block' or @kind = 'Initialization' or
// @kind = 'Finalization'] selects; site:identifiers(): the records with a
// kind other than 'Module' that are none of these.
void ReturnListed(xmlXPathParserContextPtr Ctxt, int NArgs, bool Routines) {
    if (NArgs != 0) {
        xmlXPathSetArityError(Ctxt);
        return;
    }
    std::shared_lock Lock(IndexLock);
    const TRecordIndex* Index = IndexOf(Ctxt);
    PushNodes(Ctxt, Index ? (Routines ? &Index->Routines : &Index->Identifiers) : nullptr);
}
void RoutinesFunction(xmlXPathParserContextPtr Ctxt, int NArgs) { ReturnListed(Ctxt, NArgs, true); }
void IdentifiersFunction(xmlXPathParserContextPtr Ctxt, int NArgs) { ReturnListed(Ctxt, NArgs, false); }

// site:index-letter(c): what /Items/Item[@link = '1'][translate(substring(
// Name, 1, 1), 'abcdefghijklmnopqrstuvwxyz', 'ABCDEFGHIJKLMNOPQRSTUVWXYZ') =
// c] selects; site:index-others(letters): the same records whose first
// character so taken is none of the letters (and not nothing: a record
// without a name is in neither).
void IndexLetterFunction(xmlXPathParserContextPtr Ctxt, int NArgs) {
    ReturnByKey(Ctxt, NArgs, &TRecordIndex::LinkedByFirst);
}

void IndexOthersFunction(xmlXPathParserContextPtr Ctxt, int NArgs) {
    if (NArgs != 1) {
        xmlXPathSetArityError(Ctxt);
        return;
    }
    xmlChar* Raw = xmlXPathPopString(Ctxt);
    if (Ctxt->error != XPATH_EXPRESSION_OK) return;
    const std::string Letters = Raw ? reinterpret_cast<const char*>(Raw) : "";
    xmlFree(Raw);
    std::vector<xmlNodePtr> Others;
    {
        std::shared_lock Lock(IndexLock);
        if (const TRecordIndex* Index = IndexOf(Ctxt))
            for (const auto& [Node, First] : Index->Linked)
                if (!First.empty() && Letters.find(First) == std::string::npos) Others.push_back(Node);
    }
    PushNodes(Ctxt, &Others);
}

// site:cut(text, n): the first n characters of a text, as substring() gives
// them, but never ending inside a tag of the comment markup or between the
// two tags of a pair: the cut moves back before that tag or pair, so that a
// shortened description never leaves a code, picture or address open.
void CutFunction(xmlXPathParserContextPtr Ctxt, int NArgs) {
    if (NArgs != 2) {
        xmlXPathSetArityError(Ctxt);
        return;
    }
    const double Count = xmlXPathPopNumber(Ctxt);
    xmlChar* Raw = xmlXPathPopString(Ctxt);
    const std::string Text = Raw ? reinterpret_cast<const char*>(Raw) : "";
    xmlFree(Raw);
    valuePush(Ctxt, xmlXPathNewString(BAD_CAST CutOutsideTagPairs(Text, Count > 0 ? static_cast<std::size_t>(Count) : 0).c_str()));
}
void ModuleRecordsFunction(xmlXPathParserContextPtr Ctxt, int NArgs) { ReturnIndexed(Ctxt, NArgs, true); }

// site:block(node, n): the first node of the set given and the elements of
// its name that follow it as siblings, n nodes in all at most; what
// ". | following-sibling::tr[position() < n]" selects for a tr. Long lists
// made by a stylesheet (the contents page's, and the tables of templates
// from before site:rows-block) are cut into blocks so: the engine's axis
// walks every following sibling for each block, which grows with the square
// of the rows.
void BlockFunction(xmlXPathParserContextPtr Ctxt, int NArgs) {
    if (NArgs != 2) {
        xmlXPathSetArityError(Ctxt);
        return;
    }
    const double Count = xmlXPathPopNumber(Ctxt);
    if (Ctxt->error != XPATH_EXPRESSION_OK) return;
    xmlNodeSetPtr Given = xmlXPathPopNodeSet(Ctxt);
    if (Ctxt->error != XPATH_EXPRESSION_OK) return;
    xmlNodeSetPtr Set = xmlXPathNodeSetCreate(nullptr);
    if (Given && Given->nodeNr > 0 && Count >= 1) {
        // The sets the engine hands over are in document order.
        xmlNodePtr First = Given->nodeTab[0];
        std::size_t Left = static_cast<std::size_t>(Count < 1e9 ? Count : 1e9);
        xmlXPathNodeSetAddUnique(Set, First);
        --Left;
        if (First->type == XML_ELEMENT_NODE)
            for (xmlNodePtr N = First->next; N != nullptr && Left > 0; N = N->next)
                if (N->type == XML_ELEMENT_NODE && xmlStrEqual(N->name, First->name) &&
                    (N->ns == First->ns ||
                     (N->ns != nullptr && First->ns != nullptr && xmlStrEqual(N->ns->href, First->ns->href)))) {
                    xmlXPathNodeSetAddUnique(Set, N);
                    --Left;
                }
    }
    xmlXPathFreeNodeSet(Given);
    valuePush(Ctxt, xmlXPathWrapNodeSet(Set));
}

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
thread_local const TXslStylesheet::TIncludeFilter* IncludeFilter = nullptr;

// The local file a URI names; empty for any other URI.
std::string LocalPath(const xmlChar* URI) {
    std::string Text = reinterpret_cast<const char*>(URI);
    if (Text.rfind("file://", 0) == 0) {
        Text.erase(0, 7);
        if (char* Unescaped = xmlURIUnescapeString(Text.c_str(), 0, nullptr)) {
            Text = Unescaped;
            xmlFree(Unescaped);
        }
        return Text;
    }
    xmlURIPtr Parsed = xmlParseURI(Text.c_str());
    const bool Plain = Parsed == nullptr || Parsed->scheme == nullptr;
    if (Parsed) xmlFreeURI(Parsed);
    return Plain ? Text : std::string();
}

// A stylesheet read from a local file, its text given to the include filter
// first; parsed as the engine parses stylesheets (its dictionary, its
// options), without network access.
xmlDocPtr LoadFilteredStylesheet(const std::string& Path, const xmlChar* URI, xmlDictPtr Dict, int Options) {
    std::string Text;
    try {
        Text = (*IncludeFilter)(ReadFileBytes(Path));
    } catch (const Exception& E) {
        CollectMessage(nullptr, "%s\n", E.what());
        return nullptr;
    }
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
    if (P->directory == nullptr) P->directory = xmlParserGetDirectory(Path.c_str());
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

// Every document the engine reads for a stylesheet (imported stylesheets,
// their DTDs, document()) is parsed without network access; local files stay
// readable.
xmlDocPtr NoNetworkLoader(const xmlChar* URI, xmlDictPtr Dict, int Options, void* Ctxt, xsltLoadType Type) {
    if (Type == XSLT_LOAD_STYLESHEET && IncludeFilter != nullptr && URI != nullptr) {
        const std::string Path = LocalPath(URI);
        if (!Path.empty()) return LoadFilteredStylesheet(Path, URI, Dict, Options);
    }
    return EngineLoader(URI, Dict, Options | XML_PARSE_NONET, Ctxt, Type);
}

void InitEngine() {
    static std::once_flag Once;
    std::call_once(Once, [] {
        xmlInitParser();
        xsltInit();
        xsltSetDefaultSecurityPrefs(NewSecurityPrefs());
        EngineLoader = xsltDocDefaultLoader;
        xsltSetLoaderFunc(NoNetworkLoader);
        xsltSetGenericErrorFunc(nullptr, CollectMessage);
        xmlThrDefSetGenericErrorFunc(nullptr, CollectMessage);
        ApplyReorderSetting();
        // libxslt's node-set(), which the default templates use to read the
        // items of a long list in blocks.
        xsltRegisterAllExtras();
        xsltRegisterExtModuleFunction(BAD_CAST "members", BAD_CAST SiteNamespace, MembersFunction);
        xsltRegisterExtModuleFunction(BAD_CAST "cref", BAD_CAST SiteNamespace, CrefFunction);
        xsltRegisterExtModuleFunction(BAD_CAST "shortdesc", BAD_CAST SiteNamespace, ShortDescFunction);
        xsltRegisterExtModuleFunction(BAD_CAST "cref-text", BAD_CAST SiteNamespace, CrefTextFunction);
        xsltRegisterExtModuleFunction(BAD_CAST "module-records", BAD_CAST SiteNamespace, ModuleRecordsFunction);
        xsltRegisterExtModuleFunction(BAD_CAST "cut", BAD_CAST SiteNamespace, CutFunction);
        xsltRegisterExtModuleFunction(BAD_CAST "block", BAD_CAST SiteNamespace, BlockFunction);
        xsltRegisterExtModuleFunction(BAD_CAST "kind-records", BAD_CAST SiteNamespace, KindRecordsFunction);
        xsltRegisterExtModuleFunction(BAD_CAST "routines", BAD_CAST SiteNamespace, RoutinesFunction);
        xsltRegisterExtModuleFunction(BAD_CAST "identifiers", BAD_CAST SiteNamespace, IdentifiersFunction);
        xsltRegisterExtModuleFunction(BAD_CAST "record-rows", BAD_CAST SiteNamespace, RecordRowsFunction);
        xsltRegisterExtModuleFunction(BAD_CAST "index-items", BAD_CAST SiteNamespace, IndexItemsFunction);
        xsltRegisterExtModuleFunction(BAD_CAST "record-blocks", BAD_CAST SiteNamespace, RecordBlocksFunction);
        xsltRegisterExtModuleFunction(BAD_CAST "index-blocks", BAD_CAST SiteNamespace, IndexBlocksFunction);
        xsltRegisterExtModuleFunction(BAD_CAST "rows-block", BAD_CAST SiteNamespace, RowsBlockFunction);
        xsltRegisterExtModuleFunction(BAD_CAST "index-letter", BAD_CAST SiteNamespace, IndexLetterFunction);
        xsltRegisterExtModuleFunction(BAD_CAST "index-others", BAD_CAST SiteNamespace, IndexOthersFunction);
        xsltRegisterExtModuleFunction(BAD_CAST "link", BAD_CAST SiteNamespace, LinkFunction);
        xsltRegisterExtModuleFunction(BAD_CAST "qlink", BAD_CAST SiteNamespace, QualifiedLinkFunction);
        xsltRegisterExtModuleFunction(BAD_CAST "refby-rows", BAD_CAST SiteNamespace, RefByRowsFunction);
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
// (Stylesheets are changed by their compilation and are read without.) The
// blanks that indent its elements are no text of the model and are not
// kept: a node each, a quarter of the loaded export.
constexpr int ExportParseOptions = ParseOptions | XML_PARSE_COMPACT | XML_PARSE_NOBLANKS;

// Frees an export whose attribute values may be shared: the attributes let
// go of the shared nodes, which are freed once each while the document's
// dictionary still holds their texts, then the document.
void FreeExportDoc(xmlDocPtr Doc, TExportIdTable* Ids = nullptr) {
    if (Doc == nullptr) return;
    if (Ids != nullptr) Ids->Release(Doc);
    std::vector<xmlNodePtr> Shared;
    xmlNodePtr Node = xmlDocGetRootElement(Doc);
    while (Node != nullptr) {
        if (Node->type == XML_ELEMENT_NODE) {
            for (xmlAttrPtr Attr = Node->properties; Attr != nullptr; Attr = Attr->next) {
                xmlNodePtr Text = Attr->children;
                if (Text == nullptr) continue;
                if (Text->parent == SharedValueParent()) {
                    Text->parent = nullptr;  // met: collected once
                    Shared.push_back(Text);
                }
                if (Text->parent == nullptr) Attr->children = Attr->last = nullptr;
            }
            if (Node->children != nullptr) {
                Node = Node->children;
                continue;
            }
        }
        while (Node != nullptr && Node->next == nullptr) {
            Node = Node->parent;
            if (Node != nullptr && Node->type == XML_DOCUMENT_NODE) Node = nullptr;
        }
        if (Node != nullptr) Node = Node->next;
    }
    for (xmlNodePtr Text : Shared) xmlFreeNode(Text);
    xmlFreeDoc(Doc);
}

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

struct TXmlExportDocument::TParsedFacts {
    bool Ordered = false;  // the elements stamped with their place in document order
    std::size_t NumRecords = 0;  // the top-level "Item" elements
    // The facts of the root's children up to Done, read while loading: the
    // constructor reads those after Done.
    xmlNodePtr Done = nullptr;
    std::unique_ptr<TRecordFactsList> Records;
};

namespace {

// Reads the records' facts on a thread of its own while the loader still
// builds the tree: read once the whole tree was there, each record was a
// few cache misses away, and on a large export that took most of the 60 to
// 80 ms the documents waited for the export. It only reads (registering ids
// and filling the index allocate a lot, and beside the loader every
// allocation made one of them wait for the other's heap lock: the export
// took twice as long). The loader says how far the tree is
// built (Publish): the follower takes the root's children before the last
// one published, whose next sibling may still be being linked. Ended (End)
// before the tree changes in any other way.
class TRecordFollower {
public:
    explicit TRecordFollower(xmlNodePtr Root)
        : FRoot(Root), FItemsRoot(IsItemsRoot(Root)), FRecords(std::make_unique<TRecordFactsList>()) {
        try {
            FThread = std::thread([this] { Run(); });
        } catch (const std::system_error&) {
            // No thread to be had: the document reads them all at the end.
        }
    }
    ~TRecordFollower() { End(); }
    TRecordFollower(const TRecordFollower&) = delete;
    TRecordFollower& operator=(const TRecordFollower&) = delete;

    void Publish(xmlNodePtr Last) {
        {
            std::lock_guard Guard(FLock);
            FPublished = Last;
        }
        FChanged.notify_one();
    }

    // Ends the thread once it has read what was published; what it read is
    // then the caller's.
    void End() {
        if (!FThread.joinable()) return;
        {
            std::lock_guard Guard(FLock);
            FEnding = true;
        }
        FChanged.notify_one();
        FThread.join();
    }

    // After End: the last of the root's children it took (or nullptr), the
    // facts it read, and what the thread failed with.
    xmlNodePtr Done() const { return FDone; }
    std::unique_ptr<TRecordFactsList> TakeRecords() { return std::move(FRecords); }
    const std::exception_ptr& Failure() const { return FFailure; }

private:
    void Run() {
        xmlNodePtr Seen = nullptr;
        for (;;) {
            xmlNodePtr UpTo;
            {
                std::unique_lock Lock(FLock);
                FChanged.wait(Lock, [&] { return FEnding || FPublished != Seen; });
                if (FPublished == Seen) return;  // ending, and all read
                UpTo = Seen = FPublished;
            }
            try {
                for (xmlNodePtr Node = FDone ? FDone->next : FRoot->children; Node != UpTo; Node = Node->next) {
                    if (IsRecord(Node)) FRecords->Read(Node, FItemsRoot);
                    FDone = Node;
                }
            } catch (...) {
                FFailure = std::current_exception();
                return;
            }
        }
    }

    xmlNodePtr FRoot;
    bool FItemsRoot;
    std::mutex FLock;
    std::condition_variable FChanged;
    xmlNodePtr FPublished = nullptr;
    bool FEnding = false;
    // The thread's alone until it ends.
    xmlNodePtr FDone = nullptr;
    std::unique_ptr<TRecordFactsList> FRecords;
    std::exception_ptr FFailure;
    std::thread FThread;
};

}  // namespace

namespace {

// Every text and attribute value of the document with its "{" before "#"
// marked (MarkTextBraces): what the documents are made of is data.
void MarkTreeTextBraces(xmlDocPtr Doc) {
    std::string Marked;
    const auto MarkText = [&](xmlNodePtr T) {
        if ((T->type != XML_TEXT_NODE && T->type != XML_CDATA_SECTION_NODE) || T->content == nullptr) return;
        const char* Text = reinterpret_cast<const char*>(T->content);
        if (std::strstr(Text, "{#") == nullptr) return;
        if (MarkTextBraces(Text, Marked)) xmlNodeSetContentLen(T, BAD_CAST Marked.data(), static_cast<int>(Marked.size()));
    };
    xmlNodePtr Node = xmlDocGetRootElement(Doc);
    while (Node != nullptr) {
        if (Node->type == XML_ELEMENT_NODE) {
            for (xmlAttrPtr A = Node->properties; A != nullptr; A = A->next)
                for (xmlNodePtr T = A->children; T != nullptr; T = T->next) MarkText(T);
        } else {
            MarkText(Node);
        }
        if (Node->type == XML_ELEMENT_NODE && Node->children != nullptr) {
            Node = Node->children;
            continue;
        }
        while (Node != nullptr && Node->next == nullptr) {
            Node = Node->parent;
            if (Node == nullptr || Node->type == XML_DOCUMENT_NODE) Node = nullptr;
        }
        if (Node != nullptr) Node = Node->next;
    }
}

}  // namespace

TXmlExportDocument::TXmlExportDocument(void* Doc, std::string Name, TParsedFacts* Facts)
    : FDoc(Doc), FName(std::move(Name)), FIds(std::make_unique<TExportIdTable>()) {
    auto* D = static_cast<xmlDocPtr>(FDoc);
    std::unique_ptr<TRecordFactsList> Records =
        Facts != nullptr && Facts->Records ? std::move(Facts->Records) : std::make_unique<TRecordFactsList>();
    xmlNodePtr Root = xmlDocGetRootElement(D);
    const bool ItemsRoot = IsItemsRoot(Root);
    // Only the records themselves: references inside records carry the same
    // ids.
    xmlNodePtr From = Facts != nullptr && Facts->Done != nullptr ? Facts->Done->next : Root ? Root->children : nullptr;
    for (xmlNodePtr Node = From; Node; Node = Node->next)
        if (IsRecord(Node)) Records->Read(Node, ItemsRoot);
    // An id table of a bucket per id: it is never rebuilt on the way.
    FIds->Reserve(Records->NumIdAttrs());
    auto Index = std::make_unique<TRecordIndex>();
    const std::function<void()> MakeIndex = [&] { IndexRecords(*Records, *Index); };
    const std::function<void()> Order = [D] { xmlXPathOrderDocElems(D); };
    // These change different things (the id attributes and the document's
    // id table; the index; each element's content field, which holds its
    // position): they run at once.
    std::vector<const std::function<void()>*> Passes{&MakeIndex};
    if (Facts == nullptr || !Facts->Ordered) Passes.push_back(&Order);
    std::exception_ptr Failures[2];
    std::vector<std::thread> Helpers;
    for (std::size_t I = 0; I < Passes.size(); ++I) {
        const std::function<void()>& Pass = *Passes[I];
        auto Run = [&Pass, &Failure = Failures[I]] {
            try {
                Pass();
            } catch (...) {
                Failure = std::current_exception();
            }
        };
        try {
            Helpers.emplace_back(Run);
        } catch (const std::system_error&) {
            Run();  // no thread to be had: one after the other
        }
    }
    std::exception_ptr Failure;
    try {
        FNumIds = RegisterIds(*Records, D, *FIds);
    } catch (...) {
        Failure = std::current_exception();
    }
    for (std::thread& T : Helpers) T.join();
    for (const std::exception_ptr& F : Failures)
        if (!Failure) Failure = F;
    if (Failure) std::rethrow_exception(Failure);
    MarkTreeTextBraces(D);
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
    FreeExportDoc(static_cast<xmlDocPtr>(FDoc), FIds.get());
}

namespace {

// The file read piece by piece, asking between pieces whether to go on.
struct TStoppableRead {
    std::FILE* File;
    const std::function<bool()>* Stopped;
    bool WasStopped = false;
};

int ReadStoppable(void* Context, char* Buffer, int Length) {
    auto* read = static_cast<TStoppableRead*>(Context);
    if ((*read->Stopped)()) {
        read->WasStopped = true;
        return -1;
    }
    const std::size_t n = std::fread(Buffer, 1, static_cast<std::size_t>(Length), read->File);
    return n == 0 && std::ferror(read->File) ? -1 : static_cast<int>(n);
}

int CloseNothing(void*) { return 0; }

}  // namespace

std::unique_ptr<TXmlExportDocument> TXmlExportDocument::LoadFromFile(const std::string& Path,
                                                                    const std::function<bool()>& Stopped) {
    InitEngine();
    EngineMessages.clear();
    xmlParserCtxtPtr Ctxt = xmlNewParserCtxt();
    xmlDocPtr Doc = nullptr;
    std::FILE* File = Stopped && Ctxt ? std::fopen(Path.c_str(), "rb") : nullptr;
    if (File != nullptr) {
        TStoppableRead Read{File, &Stopped};
        Doc = xmlCtxtReadIO(Ctxt, ReadStoppable, CloseNothing, &Read, Path.c_str(), nullptr, ExportParseOptions);
        std::fclose(File);
        if (Read.WasStopped) {
            FreeExportDoc(Doc);
            xmlFreeParserCtxt(Ctxt);
            return nullptr;
        }
    } else if (Ctxt) {
        Doc = xmlCtxtReadFile(Ctxt, Path.c_str(), nullptr, ExportParseOptions);
    }
    if (!Doc || !xmlDocGetRootElement(Doc)) {
        std::string Message = "Cannot load " + Path + ": " + ParserMessage(Ctxt);
        FreeExportDoc(Doc);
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
        FreeExportDoc(Doc);
        xmlFreeParserCtxt(Ctxt);
        throw EXsltError(Message);
    }
    xmlFreeParserCtxt(Ctxt);
    return std::unique_ptr<TXmlExportDocument>(new TXmlExportDocument(Doc, Name));
}

TXmlExportLoader::TXmlExportLoader(std::string Name, std::function<bool()> Stopped, bool ReadRecords)
    : FName(std::move(Name)), FStopped(std::move(Stopped)), FReadRecords(ReadRecords) {
    InitEngine();
}

TXmlExportLoader::~TXmlExportLoader() {
    EndFollower();
    auto* Ctxt = static_cast<xmlParserCtxtPtr>(FCtxt);
    if (Ctxt == nullptr) return;
    FreeExportDoc(Ctxt->myDoc);
    Ctxt->myDoc = nullptr;
    TExportBuilder::Detach(Ctxt);
    xmlFreeParserCtxt(Ctxt);
}

std::unique_ptr<TXmlExportLoader> TXmlExportLoader::OfText(std::string_view Text, std::string Name) {
    auto Loader = std::make_unique<TXmlExportLoader>(std::move(Name));
    Loader->Feed(Text);
    return Loader;
}

void TXmlExportLoader::Feed(std::string_view Bytes) {
    // Pieces the size of the writer's: a stop is heard between them.
    constexpr std::size_t Piece = 1 << 20;
    while (!Bytes.empty() && !FWasStopped && !FFinished) {
        if (FStopped && FStopped()) {
            FWasStopped = true;
            return;
        }
        const std::size_t N = std::min(Bytes.size(), Piece);
        Parse(Bytes.substr(0, N), false);
        Bytes.remove_prefix(N);
    }
}

namespace {

enum class TRootScan { Found, NeedMore, Other };

// Where the content of the root starts in the first bytes of an export: after
// a byte-order mark, the prolog, blanks and the root's start tag without
// attributes, as the writer writes them. Any other start is the parser's.
TRootScan FindRootContent(std::string_view Text, std::size_t& At) {
    std::size_t I = Text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    const std::string_view Prolog = "<?xml ";
    if (Text.size() < I + Prolog.size())
        return Prolog.compare(0, Text.size() - I, Text.substr(I)) == 0 ? TRootScan::NeedMore : TRootScan::Other;
    if (Text.compare(I, Prolog.size(), Prolog) != 0) return TRootScan::Other;
    const std::size_t End = Text.find("?>", I);
    if (End == std::string_view::npos)
        return Text.find('<', I + 1) == std::string_view::npos ? TRootScan::NeedMore : TRootScan::Other;
    if (Text.substr(I + 1, End - I - 1).find('<') != std::string_view::npos) return TRootScan::Other;
    I = End + 2;
    while (I < Text.size() && export_tree::IsBlank(Text[I])) ++I;
    if (I >= Text.size()) return TRootScan::NeedMore;
    if (Text[I] != '<') return TRootScan::Other;
    ++I;
    if (I >= Text.size()) return TRootScan::NeedMore;
    if (!export_tree::IsNameStart(Text[I])) return TRootScan::Other;
    while (I < Text.size() && export_tree::IsNameChar(Text[I])) ++I;
    if (I >= Text.size()) return TRootScan::NeedMore;
    if (Text[I] != '>') return TRootScan::Other;
    At = I + 1;
    return TRootScan::Found;
}

// Whether the parser stands in the root's content with nothing of its own
// left to read, as the records read here need it: then a record is built as
// its last child, or handed to the parser, and all goes on as if the parser
// had read it.
bool InRootContent(xmlParserCtxtPtr Ctxt) {
    return Ctxt->wellFormed && !Ctxt->disableSAX && Ctxt->instate == XML_PARSER_CONTENT && Ctxt->inputNr == 1 &&
           Ctxt->input->cur == Ctxt->input->end && Ctxt->checkIndex == 0 && Ctxt->nameNr == 1 &&
           Ctxt->node != nullptr && Ctxt->node->type == XML_ELEMENT_NODE &&
           Ctxt->node->parent == reinterpret_cast<xmlNodePtr>(Ctxt->myDoc) && Ctxt->spaceNr == 2 &&
           *Ctxt->space == -1 && Ctxt->nsNr == 0 && Ctxt->myDoc->intSubset == nullptr &&
           Ctxt->myDoc->dict == Ctxt->dict && Ctxt->dictNames && (Ctxt->options & XML_PARSE_COMPACT) != 0 &&
           Ctxt->keepBlanks == 0 && Ctxt->sax->ignorableWhitespace != Ctxt->sax->characters &&
           Ctxt->replaceEntities == 0 && Ctxt->_private != nullptr && xmlRegisterNodeDefaultValue == nullptr;
}

}  // namespace

void TXmlExportLoader::Start(bool Last) {
    std::size_t RootContent = 0;
    TRootScan Root = FReadRecords ? FindRootContent(FStart, RootContent) : TRootScan::Other;
    // A start that long is no export of the writer's.
    if (Root == TRootScan::NeedMore && FStart.size() > (std::size_t{1} << 16)) Root = TRootScan::Other;
    // The parser tells the encoding from the first four bytes (a byte-order
    // mark or "<?xm").
    if ((Root == TRootScan::NeedMore || FStart.size() < 4) && !Last) return;
    EngineMessages.clear();
    const int Head = static_cast<int>(std::min<std::size_t>(FStart.size(), 4));
    auto* Ctxt = xmlCreatePushParserCtxt(nullptr, nullptr, FStart.data(), Head, FName.c_str());
    if (Ctxt == nullptr) throw EXsltError("Cannot load " + FName + ": " + ParserMessage(nullptr));
    xmlCtxtUseOptions(Ctxt, ExportParseOptions);
    auto Builder = std::make_shared<TExportBuilder>();
    Builder->Attach(Ctxt);
    FBuilder = Builder;
    FCtxt = Ctxt;
    std::string Start;
    Start.swap(FStart);
    const std::string_view Text(Start);
    std::size_t From = static_cast<std::size_t>(Head);
    if (Root == TRootScan::Found && RootContent >= From) {
        xmlParseChunk(Ctxt, Text.data() + From, static_cast<int>(RootContent - From), 0);
        From = RootContent;
        FReading = InRootContent(Ctxt) && Ctxt->node->children == nullptr;
        if (FReading) {
            FFollower = std::make_shared<TRecordFollower>(Ctxt->node);
            return ReadRecords(Text.substr(From), Last);
        }
    }
    xmlParseChunk(Ctxt, Text.data() + From, static_cast<int>(Text.size() - From), Last ? 1 : 0);
}

void TXmlExportLoader::EndFollower() {
    if (FFollower) std::static_pointer_cast<TRecordFollower>(FFollower)->End();
}

void TXmlExportLoader::HandOver(std::string_view Rest, bool Last) {
    EndFollower();
    FReading = false;
    xmlParseChunk(static_cast<xmlParserCtxtPtr>(FCtxt), Rest.data(), static_cast<int>(Rest.size()), Last ? 1 : 0);
    FPending.clear();
    FPending.shrink_to_fit();
}

// How many records the follower is told of at once.
constexpr std::size_t PublishEvery = 256;

void TXmlExportLoader::ReadRecords(std::string_view Bytes, bool Last) {
    auto* Ctxt = static_cast<xmlParserCtxtPtr>(FCtxt);
    auto& Builder = *std::static_pointer_cast<TExportBuilder>(FBuilder);
    // A record longer than the pieces (one element referenced a million
    // times) grows in place, and is scanned again only once it is twice as
    // long as at its last scan: both keep its reading linear in its length.
    const bool Held = !FPending.empty();
    if (Held) FPending.append(Bytes);
    const std::string_view Text = Held ? std::string_view(FPending) : Bytes;
    int Line = Ctxt->input->line;
    // The parser takes the rest from From on, at the line reached here.
    const auto HandRestOver = [&](std::size_t From) {
        Ctxt->input->line = Line;
        HandOver(Text.substr(From), Last);
    };
    std::size_t Pos = 0;
    const std::size_t N = Text.size();
    while (true) {
        // The blanks between records, which the parser leaves out; the end
        // of the root and whatever is not a record are the parser's.
        std::size_t I = Pos;
        int Lines = 0;
        for (; I < N && export_tree::IsBlank(Text[I]); ++I)
            if (Text[I] == '\n') ++Lines;
        if (I + 1 >= N) break;
        if (Text[I] != '<' || Text[I + 1] == '/') return HandRestOver(Pos);
        if (Held && Pos == 0 && !Last && N < FScanAgainAt) break;
        std::size_t Length = 0;
        ++FNumRecordScans;
        const export_tree::TRecordScan Scan = export_tree::ScanRecord(Text.substr(I), Length, Builder.Scratch());
        if (Scan == export_tree::TRecordScan::NeedMore) {
            FScanAgainAt = 2 * (N - Pos);
            break;
        }
        FScanAgainAt = 0;
        if (Scan == export_tree::TRecordScan::Broken) return HandRestOver(Pos);
        Line += Lines;
        if (Scan == export_tree::TRecordScan::Foreign) {
            // The parser reads this one record, and the reading here goes
            // on after it when the parser is back where it was.
            EndFollower();
            Ctxt->input->line = Line;
            xmlParseChunk(Ctxt, Text.data() + I, static_cast<int>(Length), 0);
            if (!InRootContent(Ctxt)) return HandOver(Text.substr(I + Length), Last);
            Line = Ctxt->input->line;
        } else {
            export_tree::BuildRecord(Ctxt, Builder, Text.substr(I, Length), Line);
            ++FNumRecordsRead;
            if (!Ctxt->wellFormed) {
                Ctxt->input->line = Line;
                return HandOver({}, true);
            }
            if (FNumRecordsRead % PublishEvery == 0 && FFollower)
                std::static_pointer_cast<TRecordFollower>(FFollower)->Publish(Ctxt->node->last);
        }
        Pos = I + Length;
    }
    if (Last) return HandRestOver(Pos);
    Ctxt->input->line = Line;
    if (Held) {
        FPending.erase(0, Pos);
    } else {
        FPending.assign(Text.substr(Pos));
    }
}

void TXmlExportLoader::Parse(std::string_view Bytes, bool Last) {
    auto* Ctxt = static_cast<xmlParserCtxtPtr>(FCtxt);
    if (Ctxt == nullptr) {
        FStart.append(Bytes);
        Start(Last);
        return;
    }
    if (FReading) return ReadRecords(Bytes, Last);
    // After a fatal error the parser ignores what follows.
    xmlParseChunk(Ctxt, Bytes.data(), static_cast<int>(Bytes.size()), Last ? 1 : 0);
}

std::unique_ptr<TXmlExportDocument> TXmlExportLoader::Finish() {
    if (FFinished) throw EXsltError("Cannot load " + FName + ": loaded already");
    FFinished = true;
    if (FWasStopped) return nullptr;
    Parse({}, true);
    EndFollower();
    auto* Ctxt = static_cast<xmlParserCtxtPtr>(FCtxt);
    xmlDocPtr Doc = Ctxt->myDoc;
    Ctxt->myDoc = nullptr;
    TExportBuilder::Detach(Ctxt);
    const std::size_t NumRecords = std::static_pointer_cast<TExportBuilder>(FBuilder)->NumRecords();
    FBuilder.reset();
    const auto Follower = std::static_pointer_cast<TRecordFollower>(std::exchange(FFollower, nullptr));
    const std::exception_ptr Failed = Follower ? Follower->Failure() : nullptr;
    if (!Doc || !Ctxt->wellFormed || !xmlDocGetRootElement(Doc) || Failed) {
        std::string Message = "Cannot load " + FName + ": " + ParserMessage(Ctxt);
        FreeExportDoc(Doc);
        xmlFreeParserCtxt(Ctxt);
        FCtxt = nullptr;
        if (Failed) std::rethrow_exception(Failed);
        throw EXsltError(Message);
    }
    xmlFreeParserCtxt(Ctxt);
    FCtxt = nullptr;
    TXmlExportDocument::TParsedFacts Facts;
    Facts.Ordered = true;
    Facts.NumRecords = NumRecords;
    if (Follower) {
        Facts.Done = Follower->Done();
        Facts.Records = Follower->TakeRecords();
    }
    return std::unique_ptr<TXmlExportDocument>(new TXmlExportDocument(Doc, FName, &Facts));
}

std::shared_ptr<const TXslStylesheet> TXslStylesheet::Compile(const std::string& StylesheetText,
                                                               const std::string& BaseUrl,
                                                               const TIncludeFilter* Filter) {
    InitEngine();
    struct TFilterScope {
        explicit TFilterScope(const TIncludeFilter* F) { IncludeFilter = F; }
        ~TFilterScope() { IncludeFilter = nullptr; }
    } FilterScope(Filter);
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

}  // namespace

std::string TXslStylesheet::Transform(const TXmlExportDocument& XmlDocument, const TParams& Params,
                                      TTransformStop* Stop) const {
    InitEngine();
    EngineMessages.clear();
    auto* Style = static_cast<xsltStylesheetPtr>(FStyle);
    auto* Doc = static_cast<xmlDocPtr>(XmlDocument.Handle());
    xsltTransformContextPtr Ctxt = xsltNewTransformContext(Style, Doc);
    if (Ctxt == nullptr) throw EXsltError("The transformation with the XSL template " + FName + " failed: no context");
    KeptXPathCache.Lend(Ctxt);
    xsltSecurityPrefsPtr Sec = NewSecurityPrefs();
    xsltSetCtxtSecurityPrefs(Sec, Ctxt);
    xsltSetTransformErrorFunc(Ctxt, nullptr, CollectMessage);
    for (const auto& [Key, Value] : Params)
        xsltQuoteOneUserParam(Ctxt, BAD_CAST Key.c_str(), BAD_CAST Value.c_str());

    // What the fragments of row blocks made by this transformation stand for,
    // forgotten when it returns or throws.
    const TRowBlocksScope RowBlocks;
    xmlDocPtr Result = nullptr;
    bool Cancelled = false;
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
        if (Result) xmlFreeDoc(Result);
        KeptXPathCache.FreeContext(Ctxt);
        xsltFreeSecurityPrefs(Sec);
        throw ECancelled();
    }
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
    KeptXPathCache.FreeContext(Ctxt);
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
