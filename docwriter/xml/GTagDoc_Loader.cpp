// The XML export loaded once per run: parsed while it is written, its ids
// registered and its nodes ordered, its records indexed, then shared
// read-only by every transformation.

#include "docwriter/xml/GTagDoc_Xslt.h"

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

#include "docwriter/xml/GTagDoc.h"
#include "docwriter/xml/GTagDoc_Engine.h"
#include "docwriter/xml/GTagDoc_Apart.h"
#include "docwriter/xml/GTagDoc_Export.h"
#include "docwriter/xml/GTagDoc_Ids.h"
#include "docwriter/xml/GTagDoc_Index.h"
#include "foundation/OutOfMemory.h"
#include "foundation/Virelan.FileUtils.h"

namespace orl {

using export_tree::SharedValueParent;
using export_tree::TExportBuilder;
using namespace tagdoc_engine;

namespace {

// Frees an export whose attribute values may be shared: the attributes let
// go of the shared nodes, which are freed once each while the document's
// dictionary still holds their texts, then the document. Attributes of
// blocks are taken off their elements (their blocks outlive the document).
void FreeExportDoc(xmlDocPtr Doc, TExportIdTable* Ids = nullptr, export_tree::TAttrBlocks* Attrs = nullptr) {
    if (Doc == nullptr) return;
    if (Ids != nullptr) Ids->Release(Doc);
    // Nothing is allocated here (a document given up as memory ran out is
    // freed by a destructor): the shared values met are chained through
    // their own _private field, which nothing else of a value uses.
    xmlNodePtr Shared = nullptr;
    xmlNodePtr Node = xmlDocGetRootElement(Doc);
    while (Node != nullptr) {
        if (Node->type == XML_ELEMENT_NODE) {
            // Attributes of blocks are given back without their values: a
            // value of their own is freed here.
            const bool OfBlocks = Attrs != nullptr && Node->properties != nullptr && Attrs->Holds(Node->properties);
            for (xmlAttrPtr Attr = Node->properties; Attr != nullptr; Attr = Attr->next) {
                xmlNodePtr Text = Attr->children;
                if (Text == nullptr) continue;
                if (Text->parent == SharedValueParent()) {
                    Text->parent = nullptr;  // met: collected once
                    Text->_private = Shared;
                    Shared = Text;
                } else if (OfBlocks && Text->parent != nullptr) {
                    xmlFreeNodeList(Text);
                    Attr->children = Attr->last = nullptr;
                    continue;
                }
                if (Text->parent == nullptr) Attr->children = Attr->last = nullptr;
            }
            if (Attrs != nullptr) Attrs->Release(Node, false, false);
            if (Node->children != nullptr) {
                Node = Node->children;
                continue;
            }
        }
        Node = export_tree::NextPastSubtree(Node);
    }
    while (Shared != nullptr) {
        xmlNodePtr Text = Shared;
        Shared = static_cast<xmlNodePtr>(Text->_private);
        xmlFreeNode(Text);
    }
    xmlFreeDoc(Doc);
}

}  // namespace


struct TXmlExportDocument::TParsedFacts {
    bool Ordered = false;  // the elements stamped with their place in document order
    std::size_t NumRecords = 0;  // the top-level "Item" elements
    // The facts of the root's children up to Done, read while loading: the
    // constructor reads those after Done.
    xmlNodePtr Done = nullptr;
    std::unique_ptr<TRecordFactsList> Records;
    std::shared_ptr<export_tree::TAttrBlocks> Attrs;  // the blocks of the attributes
    std::shared_ptr<TKeptReferences> Kept;            // the references kept apart, if they are
    bool IdsApart = false;                            // TXmlExportLoader::KeepIdsApart
    std::shared_ptr<TRecordsApart> Apart;             // the records' Names and ids apart, if they are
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
        try {
            PrepareXmlThread();
        } catch (...) {
            FFailure = std::current_exception();
            return;
        }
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

// Marks the "{" before "#" of one text (MarkTextBraces); a text marked
// already is left as it is.
void MarkTextNode(xmlNodePtr T, std::string& Marked) {
    if ((T->type != XML_TEXT_NODE && T->type != XML_CDATA_SECTION_NODE) || T->content == nullptr) return;
    const char* Text = reinterpret_cast<const char*>(T->content);
    if (std::strstr(Text, "{#") == nullptr) return;
    if (MarkTextBraces(Text, Marked)) xmlNodeSetContentLen(T, BAD_CAST Marked.data(), static_cast<int>(Marked.size()));
}

// Marks the texts of Top and everything below it, but for the attribute
// values that records share (SharedValueParent): those that need marking go
// to Shared, to be marked once by one thread.
void MarkSubtreeTextBraces(xmlNodePtr Top, std::vector<xmlNodePtr>& Shared, std::string& Marked) {
    const auto MarkValue = [&](xmlNodePtr T) {
        if (T->parent != SharedValueParent()) return MarkTextNode(T, Marked);
        if (T->content != nullptr && std::strstr(reinterpret_cast<const char*>(T->content), "{#") != nullptr)
            Shared.push_back(T);
    };
    xmlNodePtr Node = Top;
    while (Node != nullptr) {
        if (Node->type == XML_ELEMENT_NODE) {
            for (xmlAttrPtr A = Node->properties; A != nullptr; A = A->next)
                for (xmlNodePtr T = A->children; T != nullptr; T = T->next) MarkValue(T);
        } else {
            MarkTextNode(Node, Marked);
        }
        if (Node->type == XML_ELEMENT_NODE && Node->children != nullptr) {
            Node = Node->children;
            continue;
        }
        while (Node != Top && Node->next == nullptr) Node = Node->parent;
        Node = Node == Top ? nullptr : Node->next;
    }
}

// Every text and attribute value of the document with its "{" before "#"
// marked (MarkTextBraces): what the documents are made of is data. A walk
// of the whole tree on one thread took a tenth of a second of a large
// library's export, and the documents wait for it: the root's children are
// walked in parts on several threads (each text but the shared values
// belongs to one part), then the shared values are marked, each once.
void MarkTreeTextBraces(xmlDocPtr Doc) {
    xmlNodePtr Root = xmlDocGetRootElement(Doc);
    if (Root == nullptr) return;
    std::string Marked;
    std::vector<xmlNodePtr> Shared;
    // (No text stands beside the root: only its own subtree has any.)
    for (xmlAttrPtr A = Root->properties; A != nullptr; A = A->next)
        for (xmlNodePtr T = A->children; T != nullptr; T = T->next)
            if (T->parent == SharedValueParent()) Shared.push_back(T);
            else MarkTextNode(T, Marked);
    std::vector<xmlNodePtr> Tops;
    for (xmlNodePtr Child = Root->children; Child != nullptr; Child = Child->next) Tops.push_back(Child);
    constexpr std::size_t MinPart = 2048;
    const std::size_t Parts = std::clamp<std::size_t>(
        std::min<std::size_t>(std::thread::hardware_concurrency(), 8), 1, std::max<std::size_t>(Tops.size() / MinPart, 1));
    struct TPart {
        std::vector<xmlNodePtr> Shared;
        std::exception_ptr Failure;
    };
    std::vector<TPart> Done(Parts);
    const auto MarkPart = [&](std::size_t P) {
        try {
            PrepareXmlThread();
            std::string Scratch;
            for (std::size_t I = Tops.size() * P / Parts, End = Tops.size() * (P + 1) / Parts; I < End; ++I)
                MarkSubtreeTextBraces(Tops[I], Done[P].Shared, Scratch);
        } catch (...) {
            Done[P].Failure = std::current_exception();
        }
    };
    std::vector<std::thread> Helpers;
    for (std::size_t P = 1; P < Parts; ++P) {
        try {
            Helpers.emplace_back(MarkPart, P);
        } catch (const std::system_error&) {
            MarkPart(P);  // no thread to be had: this one marks it
        }
    }
    MarkPart(0);
    for (std::thread& T : Helpers) T.join();
    for (const TPart& Part : Done) {
        if (Part.Failure) std::rethrow_exception(Part.Failure);
        Shared.insert(Shared.end(), Part.Shared.begin(), Part.Shared.end());
    }
    std::sort(Shared.begin(), Shared.end());
    Shared.erase(std::unique(Shared.begin(), Shared.end()), Shared.end());
    for (xmlNodePtr T : Shared) MarkTextNode(T, Marked);
}

}  // namespace

TXmlExportDocument::TXmlExportDocument(void* Doc, std::string Name, TParsedFacts* Facts)
    : FDoc(Doc),
      FSerial(NewEngineSerial()),
      FName(std::move(Name)),
      FIds(std::make_unique<TExportIdTable>(Facts != nullptr && Facts->IdsApart)) {
    if (Facts != nullptr) FAttrs = std::move(Facts->Attrs);
    if (Facts != nullptr) FKept = std::move(Facts->Kept);
    if (Facts != nullptr) FApart = std::move(Facts->Apart);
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
    // Read once each by the ids and the index, and gone as they are read.
    Records->ShareAmong(2);
    auto Index = std::make_unique<TRecordIndex>();
    const std::function<void()> MakeIndex = [&] { IndexRecords(*Records, *Index, FKept.get()); };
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
                PrepareXmlThread();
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
        FIds->Seal();
    } catch (...) {
        Failure = std::current_exception();
    }
    for (std::thread& T : Helpers) T.join();
    for (const std::exception_ptr& F : Failures)
        if (!Failure) Failure = F;
    if (Failure) std::rethrow_exception(Failure);
    MarkTreeTextBraces(D);
    Index->Kept = FKept.get();
    Index->Ids = FIds.get();
    std::unique_lock Lock(IndexLock);
    Indexes[FDoc] = Index.release();
}

std::size_t TXmlExportDocument::NumKeptReferences() const { return FKept ? FKept->Size() : 0; }

TXmlExportDocument::~TXmlExportDocument() {
    {
        std::unique_lock Lock(IndexLock);
        auto It = Indexes.find(FDoc);
        if (It != Indexes.end()) {
            delete It->second;
            Indexes.erase(It);
        }
    }
    FreeExportDoc(static_cast<xmlDocPtr>(FDoc), FIds.get(), FAttrs.get());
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

// Whether the parse with Ctxt (nullptr: none could be made) ended because
// memory ran out, in the parser or in the builder: then that is the
// failure, not the document.
bool RanOutOfMemory(xmlParserCtxtPtr Ctxt) {
    if (Ctxt == nullptr) return true;
    const xmlError* Err = xmlCtxtGetLastError(Ctxt);
    return Ctxt->errNo == XML_ERR_NO_MEMORY || (Err != nullptr && Err->code == XML_ERR_NO_MEMORY);
}

// The document a parse made, the parser context freed; an error naming the
// document where the parse made none or one without a root.
xmlDocPtr LoadedOrThrow(xmlDocPtr Doc, xmlParserCtxtPtr Ctxt, const std::string& Name) {
    if (!Doc || !xmlDocGetRootElement(Doc)) {
        const bool NoMemory = RanOutOfMemory(Ctxt);
        std::string Message = "Cannot load " + Name + ": " + ParserMessage(Ctxt);
        FreeExportDoc(Doc);
        xmlFreeParserCtxt(Ctxt);
        if (NoMemory) throw EOutOfMemory("loading the XML export");
        throw EXsltError(Message);
    }
    xmlFreeParserCtxt(Ctxt);
    return Doc;
}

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
    return std::unique_ptr<TXmlExportDocument>(new TXmlExportDocument(LoadedOrThrow(Doc, Ctxt, Path), Path));
}

std::unique_ptr<TXmlExportDocument> TXmlExportDocument::LoadFromMemory(std::string_view Text, const std::string& Name) {
    InitEngine();
    EngineMessages.clear();
    xmlParserCtxtPtr Ctxt = xmlNewParserCtxt();
    xmlDocPtr Doc = Ctxt ? xmlCtxtReadMemory(Ctxt, Text.data(), static_cast<int>(Text.size()), Name.c_str(), nullptr,
                                             ExportParseOptions)
                         : nullptr;
    return std::unique_ptr<TXmlExportDocument>(new TXmlExportDocument(LoadedOrThrow(Doc, Ctxt, Name), Name));
}

TXmlExportLoader::TXmlExportLoader(std::string Name, std::function<bool()> Stopped, bool ReadRecords)
    : FName(std::move(Name)), FStopped(std::move(Stopped)), FReadRecords(ReadRecords) {
    InitEngine();
}

TXmlExportLoader::~TXmlExportLoader() {
    EndFollower();
    auto* Ctxt = static_cast<xmlParserCtxtPtr>(FCtxt);
    if (Ctxt == nullptr) return;
    if (FBuilder) std::static_pointer_cast<TExportBuilder>(FBuilder)->FreeUnheldValues(Ctxt->myDoc);
    FreeExportDoc(Ctxt->myDoc, nullptr,
                  FBuilder ? &std::static_pointer_cast<TExportBuilder>(FBuilder)->Attrs() : nullptr);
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
    while (I < Text.size() && export_tree::IsXmlBlank(Text[I])) ++I;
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

// Whether the parser stands in an element's content with nothing of its own
// left to read, as the records read here need it: the root's, or inside a
// record too long to be held whole, an element's of that record (see
// ReadRecords). Then a record (or an element of that element) is built as
// the current node's last child, or handed to the parser, and all goes on
// as if the parser had read it.
bool InContent(xmlParserCtxtPtr Ctxt) {
    return Ctxt->wellFormed && !Ctxt->disableSAX && Ctxt->instate == XML_PARSER_CONTENT && Ctxt->inputNr == 1 &&
           Ctxt->input->cur == Ctxt->input->end && Ctxt->checkIndex == 0 && Ctxt->nameNr >= 1 &&
           Ctxt->node != nullptr && Ctxt->node->type == XML_ELEMENT_NODE &&
           (Ctxt->nameNr == 1 ? Ctxt->node->parent == reinterpret_cast<xmlNodePtr>(Ctxt->myDoc)
                              : Ctxt->nodeNr == Ctxt->nameNr) &&
           Ctxt->spaceNr == Ctxt->nameNr + 1 && *Ctxt->space == -1 && Ctxt->nsNr == 0 &&
           Ctxt->myDoc->intSubset == nullptr && Ctxt->myDoc->dict == Ctxt->dict && Ctxt->dictNames &&
           (Ctxt->options & XML_PARSE_COMPACT) != 0 && Ctxt->keepBlanks == 0 &&
           Ctxt->sax->ignorableWhitespace != Ctxt->sax->characters && Ctxt->replaceEntities == 0 &&
           Ctxt->_private != nullptr && xmlRegisterNodeDefaultValue == nullptr;
}

// Whether the parser leaves out blanks before a start tag in Node: when no
// text of Node's is its first or last child (the parser's own rule).
bool LeavesBlanksOut(xmlNodePtr Node) {
    return Node->children == nullptr ||
           (Node->children->type != XML_TEXT_NODE && Node->last->type != XML_TEXT_NODE);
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
    if (Ctxt == nullptr) throw EOutOfMemory("loading the XML export");
    xmlCtxtUseOptions(Ctxt, ExportParseOptions);
    auto Builder = std::make_shared<TExportBuilder>();
    if (FKeepApart) Builder->KeepReferencesApart();
    if (FKeepApart && FNamesApart) Builder->KeepNamesApart();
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
        FReading = InContent(Ctxt) && Ctxt->nameNr == 1 && Ctxt->node->children == nullptr;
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

namespace {

// The parser joins a text to the last child of the element it stands in by
// the length it noted of its own last text. Once the records' reader has
// built nodes that note is of another node, and is dropped: the parser then
// joins texts as it does those it did not make.
void ForgetParsersLastText(xmlParserCtxtPtr Ctxt) {
    Ctxt->nodelen = 0;
    Ctxt->nodemem = 0;
}

}  // namespace

void TXmlExportLoader::HandOver(std::string_view Rest, bool Last) {
    EndFollower();
    FReading = false;
    FStepping = false;
    ForgetParsersLastText(static_cast<xmlParserCtxtPtr>(FCtxt));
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
    // One longer than FMaxHeld is not held whole: the parser reads its
    // start tag, its elements are read here as the records are (one of them
    // as long the same way), and the parser reads its text and its end tag.
    std::string Held;
    Held.swap(FPending);
    const bool WasHeld = !Held.empty();
    if (WasHeld) Held.append(Bytes);
    FMostHeld = std::max(FMostHeld, Held.size());
    const std::string_view Text = WasHeld ? std::string_view(Held) : Bytes;
    int Line = Ctxt->input->line;
    // The parser takes the rest from From on, at the line reached here.
    const auto HandRestOver = [&](std::size_t From) {
        Ctxt->input->line = Line;
        HandOver(Text.substr(From), Last);
    };
    std::size_t Pos = 0;
    const std::size_t N = Text.size();
    while (true) {
        if (FStepping) {
            // The parser reads on to the next ">" (a tag's end, or one in a
            // text or a value), until it stands in an element's content.
            if (Pos == N) break;
            const std::size_t Gt = Text.find('>', Pos);
            const std::size_t End = Gt == std::string_view::npos ? N : Gt + 1;
            Ctxt->input->line = Line;
            ForgetParsersLastText(Ctxt);
            xmlParseChunk(Ctxt, Text.data() + Pos, static_cast<int>(End - Pos), 0);
            Line = Ctxt->input->line;
            Pos = End;
            if (InContent(Ctxt)) {
                FStepping = false;
            } else if (!Ctxt->wellFormed || Ctxt->nameNr == 0) {
                return HandOver(Text.substr(Pos), Last);
            }
            continue;
        }
        // The blanks between records, which the parser leaves out; the end
        // of the root and whatever is not a record are the parser's.
        std::size_t I = Pos;
        int Lines = 0;
        for (; I < N && export_tree::IsXmlBlank(Text[I]); ++I)
            if (Text[I] == '\n') ++Lines;
        if (I + 1 >= N) break;
        const int Depth = Ctxt->nameNr;
        // Inside a record too long to be held, what is the parser's here
        // (an end tag, text, markup of its own) is read by the parser, and
        // the reading here goes on after it.
        if (Text[I] != '<' || Text[I + 1] == '/' || !LeavesBlanksOut(Ctxt->node)) {
            if (Depth == 1) return HandRestOver(Pos);
            FStepping = true;
            continue;
        }
        if (WasHeld && Pos == 0 && !Last && N < FScanAgainAt) break;
        std::size_t Length = 0;
        ++FNumRecordScans;
        const export_tree::TRecordScan Scan = export_tree::ScanRecord(Text.substr(I), Length, Builder.Scratch());
        if (Scan == export_tree::TRecordScan::NeedMore) {
            if (N - Pos > FMaxHeld && Text[I + 1] != '!') {
                // The parser opens it (ending the follower, as a record the
                // parser reads does).
                EndFollower();
                Line += Lines;
                Pos = I;
                FStepping = true;
                FScanAgainAt = 0;
                continue;
            }
            FScanAgainAt = 2 * (N - Pos);
            if (N - Pos <= FMaxHeld) FScanAgainAt = std::min(FScanAgainAt, FMaxHeld + 1);
            break;
        }
        FScanAgainAt = 0;
        if (Scan == export_tree::TRecordScan::Broken) {
            if (Depth == 1) return HandRestOver(Pos);
            FStepping = true;
            continue;
        }
        Line += Lines;
        if (Scan == export_tree::TRecordScan::Foreign) {
            // The parser reads this one record, and the reading here goes
            // on after it when the parser is back where it was.
            EndFollower();
            Ctxt->input->line = Line;
            ForgetParsersLastText(Ctxt);
            xmlParseChunk(Ctxt, Text.data() + I, static_cast<int>(Length), 0);
            Line = Ctxt->input->line;
            if (!InContent(Ctxt) || Ctxt->nameNr != Depth) {
                if (Depth == 1) return HandOver(Text.substr(I + Length), Last);
                FStepping = true;
            }
        } else {
            export_tree::BuildRecord(Ctxt, Builder, Text.substr(I, Length), Line);
            // Only the root's children are records (and what the follower
            // reads).
            if (Depth == 1) ++FNumRecordsRead;
            if (!Ctxt->wellFormed) {
                Ctxt->input->line = Line;
                return HandOver({}, true);
            }
            if (Depth == 1 && FNumRecordsRead % PublishEvery == 0 && FFollower)
                std::static_pointer_cast<TRecordFollower>(FFollower)->Publish(Ctxt->node->last);
        }
        Pos = I + Length;
    }
    if (Last) return HandRestOver(Pos);
    Ctxt->input->line = Line;
    if (WasHeld && Pos == 0) {
        FPending.swap(Held);
    } else {
        FPending.assign(Text.substr(Pos));
    }
    FMostHeld = std::max(FMostHeld, FPending.size());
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
    // Often the first the engine sees of a thread of its own, for the rest
    // of the loading: its messages go to that thread.
    InitEngine();
    if (FFinished) throw EXsltError("Cannot load " + FName + ": loaded already");
    FFinished = true;
    if (FWasStopped) return nullptr;
    Parse({}, true);
    EndFollower();
    auto* Ctxt = static_cast<xmlParserCtxtPtr>(FCtxt);
    xmlDocPtr Doc = Ctxt->myDoc;
    Ctxt->myDoc = nullptr;
    TExportBuilder::Detach(Ctxt);
    std::static_pointer_cast<TExportBuilder>(FBuilder)->FreeUnheldValues(Doc);
    const std::size_t NumRecords = std::static_pointer_cast<TExportBuilder>(FBuilder)->NumRecords();
    // Kept until the document is freed, here or with the document.
    std::shared_ptr<export_tree::TAttrBlocks> Attrs = std::static_pointer_cast<TExportBuilder>(FBuilder)->AttrBlocks();
    std::shared_ptr<TKeptReferences> Kept = std::static_pointer_cast<TExportBuilder>(FBuilder)->Kept();
    std::shared_ptr<TRecordsApart> Apart = std::static_pointer_cast<TExportBuilder>(FBuilder)->Apart();
    FBuilder.reset();
    const auto Follower = std::static_pointer_cast<TRecordFollower>(std::exchange(FFollower, nullptr));
    const std::exception_ptr Failed = Follower ? Follower->Failure() : nullptr;
    if (!Doc || !Ctxt->wellFormed || !xmlDocGetRootElement(Doc) || Failed) {
        const bool NoMemory = RanOutOfMemory(Ctxt);
        std::string Message = "Cannot load " + FName + ": " + ParserMessage(Ctxt);
        FreeExportDoc(Doc, nullptr, Attrs.get());
        xmlFreeParserCtxt(Ctxt);
        FCtxt = nullptr;
        if (Failed) std::rethrow_exception(Failed);
        if (NoMemory) throw EOutOfMemory("loading the XML export");
        throw EXsltError(Message);
    }
    xmlFreeParserCtxt(Ctxt);
    FCtxt = nullptr;
    TXmlExportDocument::TParsedFacts Facts;
    Facts.Ordered = true;
    Facts.NumRecords = NumRecords;
    Facts.Attrs = std::move(Attrs);
    if (Kept) Kept->Seal();
    Facts.Kept = std::move(Kept);
    Facts.IdsApart = FIdsApart;
    Facts.Apart = std::move(Apart);
    if (Follower) {
        Facts.Done = Follower->Done();
        Facts.Records = Follower->TakeRecords();
    }
    return std::unique_ptr<TXmlExportDocument>(new TXmlExportDocument(Doc, FName, &Facts));
}

}  // namespace orl
