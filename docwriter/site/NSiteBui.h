#pragma once
// The site builder of the code model: names documents by element id, picks
// the template by the element's class, expands the tags of templates and
// documents (declarations, listings, links, trees), and keeps the class tree
// that the class hierarchy tags draw.
//
// Use: construct with the XML export as it was parsed while written,
// LoadTemplates, BuildSite; then NumProduced and BuildTimeMs. Every failure is an exception
// whose message names the document, template and element concerned.

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <functional>
#include <vector>

#include "docwriter/site/NAbsSite.h"
#include "docwriter/base/NAnonymousHolders.h"
#include "docwriter/site/NElementBits.h"
#include "docwriter/site/NLinkMemo.h"
#include "docwriter/site/NSignature.h"
#include "docwriter/base/NUtils.h"
#include "docwriter/hier/PHier.h"

namespace orl {

class TSearchEntries;

class TAbsElement;
class TAbsSubprog;
class TPascalConstant;
class TCodeHandler;
class TQsProjectOptionsHandler;
class TSiteSourceExcerpts;

enum class TClassHierMode { Up, FullUp, UpDown, Total, Down };

// The tags of the document pass (rows in NSiteTags.def).
enum class TPageTag : int {
    Unknown = 0,
#define ORL_PAGE_TAG(Name, Code) Name = Code,
#include "docwriter/site/NSiteTags.def"
#undef ORL_PAGE_TAG
};

// What a site builder is made from. The references are not owned and must
// outlive the builder.
struct TSiteBuilderSettings {
    TCodeHandler& CodeHandler;
    // The run's element ids, filled by the export.
    TElementIds& Ids;
    // The export's document list.
    const TDocumentList& Documents;
    const TQsProjectOptionsHandler& Options;
    // Empty when a source file is documented without a project file.
    std::string ProjectName{};
    // The source file documented without a project file; empty for a project.
    std::string DirectSourceName{};
    // The module element of the main file.
    TAbsElement* MainObj = nullptr;
    // The XML export, parsed while it was written; the builder takes its
    // document before the documents are made.
    std::unique_ptr<TXmlExportLoader> Export{};
    TUpdateCaptionProc UpdateCaption{};
    TUpdateExtCounterProc UpdateCounter{};
};

class TSiteBuilder : public TAbsSiteBuilder {
public:
    explicit TSiteBuilder(TSiteBuilderSettings Settings);
    ~TSiteBuilder() override;

    // The class tree, the other template files copied into the output
    // folder, the XML export loaded, then every document.
    void BuildSite();

    // Links and trees (also used by the listing and the hierarchy writers).
    // Within: the module of the listing the link stands in (-1: none).
    std::string LinkToElement(TAbsElement* Elem, TModIndex Within = -1);
    std::string LinkToSubprog(TAbsElement* Elem);
    std::string GetCallsHier(TAbsElement* Elem);
    std::string GetCalledByHier(TAbsElement* Elem);
    // WholeTree: the total mode draws every class also when Elem is not one
    // of them (TotalHier); otherwise an Elem outside the tree gives "-".
    std::string GetClassHier(TAbsElement* Elem, TClassHierMode Mode, bool WholeTree = true);

    // The tag of a name, matched by its beginning; for DeclByID the element,
    // for AllModCallsHier the main module; for ModCallsHier/ModCalledByHier
    // the depth. BadArgument is set when the characters after DeclByID,
    // ModCallsHier or ModCalledByHier are no number.
    TPageTag GetTagCode(const std::string& TagString, TAbsElement*& Elem, int& Number, bool& BadArgument) const;

    const std::vector<TAbsElement*>& Classes() const { return FClasses; }
    const std::vector<int>& ClassGenerations() const { return FClassGenerations; }

    // Copies every file of Source that is no "*.xsl" and whose name does not
    // begin with "." to Dest; with Recursive, the subfolders too.
    void CopyTemplateFiles(const std::string& Source, const std::string& Dest, bool Recursive);
    // The files CopyTemplateFiles and WriteSearchIndex wrote, by full path.
    const std::vector<std::string>& CopiedFiles() const { return FCopiedFiles; }
    // Writes the search index of the documents made ("_search.js", see
    // NSearchIndex.h) into the output folder; with IncludeJS only, as only a
    // script reads it. BuildSite's last step.
    void WriteSearchIndex();

protected:
    // Starts making the search index of the documents queued (see
    // WriteSearchIndex).
    void WorkersForked(std::vector<TAbsElement*> Queued) override;
    void AppendDocPath(std::string& Out, TAbsElement* Obj, const std::string& FileName) override;
    const std::string& SelectTemplate(TAbsElement* Obj, const std::string& FileName) override;
    std::string GetTemplateFileName(TAbsElement* Obj, const std::string& FileName) override;
    void DoDocTag(TQsTaggedDocProducer& Sender, const std::string& TagString, std::string& ReplaceText) override;
    void DoPostTag(TQsTaggedDocProducer& Sender, const std::string& TagString, std::string& ReplaceText) override;
    void DoTemplateTag(TTaggedDocProducer& Sender, const std::string& TagString, std::string& ReplaceText) override;
    // Computes what the model keeps on first use (names, list indexes), so
    // that the threads only read it, and gives every thread its own excerpts.
    void BeforeParallelDocuments(int NumWorkers) override;
    void AfterParallelDocuments() override;
    // A module's page lists its whole file: its size in bytes.
    std::int64_t DocumentWeight(TAbsElement* Obj) const override;
    std::uint32_t IdNumber(const TAbsElement* Obj) const override { return FIds.NumberOf(Obj); }
    std::string LinkTitleOf(std::string_view Id) const override;

protected:
    // Fills the class tree that the class hierarchy tags draw (BuildSite's
    // first step).
    void PreloadClassTree();

private:
    std::vector<std::string> FCopiedFiles;
    // The search index made on a thread while worker processes make the
    // documents, of those queued when they started: WriteSearchIndex takes
    // it when the documents made are those, in the same order.
    struct TSearchAhead {
        std::thread Thread;
        std::atomic<bool> Stop{false};
        bool Done = false;
        std::vector<const TAbsElement*> Order;  // the elements of its pages, in the order of their paths
        std::string Script;
    };
    std::unique_ptr<TSearchAhead> FSearchAhead;
    // Stops the thread if it still runs and waits for it; what it made, if
    // it finished.
    std::unique_ptr<TSearchAhead> EndSearchAhead();
    // Adds the search entry of E's page (its id); false for an element the
    // index leaves out. Only reads the model.
    bool AddSearchEntry(const TAbsElement* E, std::string_view Page, TSearchEntries& Entries,
                        std::string& Scratch) const;
    // The elements without a page of their own that stand in a row of their
    // owner's page: a type's fields, properties and constants (its Members),
    // a module's constants and variables, an enumeration's values. Each with
    // the element of that page; in the order of their ids.
    using TRowElements = std::vector<std::pair<const TAbsElement*, const TAbsElement*>>;
    TRowElements RowElements(const std::function<bool(const TAbsElement*)>& HasPage) const;
    // The entries of those whose owner's page PageOf names (empty: none);
    // false, the entries left unmade, once Stop is set (a type of 100,000
    // members has as many rows).
    bool AddRowEntries(const TRowElements& Rows, const std::function<std::string_view(const TAbsElement*)>& PageOf,
                       TSearchEntries& Entries, std::string& Scratch,
                       const std::atomic<bool>* Stop = nullptr) const;
    std::string TemplateNameFor(const TAbsElement* Obj) const;
    std::string ShortDecl(TSiteSourceExcerpts& Excerpts, TAbsElement* T);
    // Drain: see PieceDrain.
    std::string BlockExcerpt(TSiteSourceExcerpts& Excerpts, TAbsElement* E, int BlockKind,
                             const std::function<void(std::string&)>& Drain = {});
    std::string ListingLink(TSiteSourceExcerpts& Excerpts, TAbsElement* E);
    std::string DeclLine(TAbsElement* E);
    // An enumeration's values in declared order (NSiteBui_Enums.cpp).
    void CollectEnumValues();
    std::string EnumValues(TSiteSourceExcerpts& Excerpts, TAbsElement* T);
    std::string ShortComment(TAbsElement* E);
    // Whether the export wrote a record of E, so that its page is made of
    // one (true where no export is loaded to ask).
    bool HasRecord(const TAbsElement* E) const;
    // E's record in the loaded export; nullptr where it has none, or no
    // export is loaded.
    const xmlNode* RecordOf(const TAbsElement* E) const;
    // The kind a reader is shown for E, on its page and in its search row
    // (KindWord): a form class as its record says.
    std::string KindWordOf(const TAbsElement* E) const;
    TSiteSourceExcerpts& ExcerptsOf(const TQsTaggedDocProducer& Sender);
    void AddExcerpts(int Count);
    std::string MarkedUrl(TQsTaggedDocProducer& Sender);
    bool SuspendUntil(TQsTaggedDocProducer& Sender, const char* CloseTag);

    TCodeHandler& FCodeHandler;
    TElementIds& FIds;
    const TQsProjectOptionsHandler& FOrlOptionsHandler;
    // One per thread: each keeps its own cached file and name lookups.
    std::vector<std::unique_ptr<TSiteSourceExcerpts>> FExcerpts;
    TModuleUsers FModuleUsers;  // made before the documents
    // The elements this process's links have queued (see QueueLinked).
    TElementBits FLinkedQueued;
    void QueueLinked(TAbsElement* Elem);
    // LinkToSubprog's links, made by MakeSubprogLink, which gives what is to
    // be queued in Queued.
    TLinkMemo FSubprogLinks;
    // The kind words and overload signatures of links' titles and search rows.
    TKindSignatures FSignatures;
    std::string MakeSubprogLink(TAbsElement* Elem, std::array<TAbsElement*, 2>& Queued);
    // LinkToElement's, the same way.
    TLinkMemo FElementLinks;
    std::string MakeElementLink(TAbsElement* Elem, TModIndex Within, std::array<TAbsElement*, 2>& Queued);
    std::string LinkTitle(const TAbsElement* Elem, TModIndex Within) const;
    // The qualified name and the title as pages show them: a member of a
    // type the run named is named after the element holding that type.
    std::string QualifiedNameOf(const TAbsElement* Elem) const;
    std::string TitleOf(const TAbsElement* Elem) const;
    // The title of a link to an element that its name alone leaves alike
    // with another: its qualified name with what tells them apart (an
    // overload's parameters, a class constructor's kind; a routine nested
    // in an overload names that overload's parameters where it names it,
    // "Parse(const string).Step"); empty for any other.
    std::string SignedTitleOf(const TAbsElement* Elem) const;
    std::unique_ptr<TAnonymousHolders> FAnonymousHolders;  // made before the documents
    std::vector<TAbsElement*> FClasses;
    std::vector<int> FClassGenerations;
    std::vector<int> FClassParents;  // index of each class's parent node, -1 for a root
    // The tree is in depth-first order: a class's descendants follow it up
    // to the index given here (one past the last); a class is found by its
    // index, so that a page's part of the tree costs what it draws.
    std::vector<int> FClassSubtreeEnds;
    std::unordered_map<const TAbsElement*, int> FClassIndexes;
    // The node of every class of the tree: itself, or the one class that
    // stands for all undeclared classes of its name.
    std::unordered_map<const TAbsElement*, TAbsElement*> FClassNodes;
    int FNumClassGenerations = 0;
    // The values of each enumeration, in declared order; made before the
    // documents, only read by them.
    std::unordered_map<const TAbsElement*, std::vector<TPascalConstant*>> FEnumValues;
    TAbsElement* FRootClass = nullptr;
    std::string FTarget;  // links carry no target
};

}  // namespace orl
