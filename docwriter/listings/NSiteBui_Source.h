#pragma once
// The source code of documents: the site builder's excerpts of source files
// (a module's whole source, an element's source or declaration), the
// declaration texts of the tags Decl and DeclByID, code snippets of comments,
// and the answer to the listing's question which document an identifier
// links to. The site builder owns one TSiteSourceExcerpts per run and hands
// it its options, its element ids and its link procedure (which also queues
// the linked element for a document of its own).
//
// The lines of a file are those the parse read (the run keeps them, see
// TSourceTexts), shared by every excerpts object and worker process, also
// when the file changed since: the pages show one text of each file, the
// one parsed. Only a file the run does not keep is read from disk. The last
// file is kept at hand, keyed by the file's full path (and, for one read
// from disk, its identity there: device, inode, size, modification time).
// The answers for identifiers are gathered once per name and kept for the
// run (the model does not change while documents are written). One caller
// at a time: the object is not safe for concurrent use.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "docwriter/listings/NListingBinding.h"
#include "docwriter/listings/PAbstractCodeStream.h"
#include "docwriter/listings/PSrcList.h"
#include "model/PSrcLoc.h"
#include "source/PParserOptions.h"
#include "source/PSourceTexts.h"

namespace orl {

class TAbsElement;
class TCodeHandler;
class TElementIds;
class TIdList;
class TRefList;
struct TLoadedText;

// The project options the source code of documents depends on.
struct TSourceExcerptOptions {
    TFilesParsed FilesParsed = TFilesParsed::fpAllFiles;
    bool SourceHiLiUnusedID = false;
    bool SourceHiLiExposedID = false;
    bool SourceHiLiExposedUnUsedID = false;
    // Which kinds of element an identifier in a listing links to.
    bool HyperlinkSubprogs = true;
    bool HyperlinkConstants = true;
    bool HyperlinkTypes = true;
    bool HyperlinkVariables = true;
    bool HyperlinkFields = true;
    bool HyperlinkProperties = true;
    bool HyperlinkOperators = true;
};

// The site builder's link to an element's document (finished HTML, e.g.
// <a href="1F.html">Name</a>), queueing the element for its document.
// Within: the module of the code being listed (-1 for none); a link to an
// element of that module need not name the module again in its title.
using TLinkToElementFunc = std::function<std::string(TAbsElement* Elem, TModIndex Within)>;

class TSiteSourceExcerpts {
public:
    // Handler, Ids: not owned, must outlive this object. Ids may be nil (no
    // ID attributes in listings).
    TSiteSourceExcerpts(TCodeHandler& Handler, const TSourceExcerptOptions& Options,
                        TLinkToElementFunc LinkToElement, TElementIds* Ids);

    // CR LF and the highlighted lines of Elem from Start to Stop (their
    // lines in the file that holds Start); a module lists its whole main
    // file. Source mode (DeclarationMode false: tags Source, Init, Fin,
    // MainCode) gives lines ids and marks unused and exposed names;
    // declaration mode (Decl, DeclByID) does neither. Empty for an element
    // without source, for an abstract method in source mode and when Stop
    // lies before Start. A file that cannot be read raises EFileError
    // naming it. With a Drain the text goes to it in pieces of
    // kExcerptPieceBytes or more as it is made (see
    // TAbstractCodeStream::SetDrain), the rest returned: a module's listing
    // runs to tens of megabytes, and one of a few hundred kilobytes, kept
    // whole until its end, was then copied into the page's text.
    static constexpr std::size_t kExcerptPieceBytes = 64 * 1024;
    std::string GetSourceExcerpt(const TAbsElement* Elem, TLoc Start, TLoc Stop, bool LineNumbers,
                                 bool DeclarationMode, const TCodeText::TDrain& Drain = {});
    // The text of the tag Decl: an enumeration value's name with its type's
    // link, else the declaration excerpt without line numbers.
    std::string GetDeclText(const TAbsElement* Elem);
    // An enumeration value: "Name (<type link>)", or the type link alone
    // when TypeOnly; wrapped in CR LF.
    std::string GetEnumeratedDecl(const TAbsElement* Elem, bool TypeOnly);
    // The text of Loc's line in the file that holds it, as the parse read
    // it; empty when there is none or the file cannot be read.
    std::string SourceLineOf(TLoc Loc);
    // A variable or field declared in a long declaration (many names in one
    // list): its name and type only, not the whole declaration.
    bool DeclarationIsLong(const TAbsElement* Elem);
    std::string GetShortDecl(const TAbsElement* Elem);
    // CR LF and the highlighted snippet (common indent removed); the caller
    // wraps it into <pre class="Code"> ... </pre>.
    std::string GetCodeSnippet(std::string_view Snippet);

    // Removes from every line the smallest indent (blanks only) of the lines
    // that hold more than whitespace; a line indented by a tab keeps all.
    static void RemoveCommonIndent(std::vector<std::string>& Lines);

    // The listing's link procedure (see TIdentifierLinkProc).
    void LinkIdentifier(std::string& Link, const std::string& Name, const TAbsElement* Context,
                        TAbsElement*& Found, const TAbsElement*& Bound, const TLoc& Loc,
                        const TIdentifierSite& Site = {});
    TIdentifierLinkProc LinkProc();

    // Asked by the listings as they go (see TListingOptions::Stopped).
    void SetStopped(std::function<bool()> Stopped) { FStopped = std::move(Stopped); }

    // Makes now what the answers for identifiers look names up in (else it
    // is made on first use), or takes From's: it is only read, and the same
    // for every excerpts object of a run.
    void PrepareNameIndex();
    void ShareNameIndex(const TSiteSourceExcerpts& From);
    // Makes now, for every name with many elements, what the answers for it
    // search (else each excerpts object, and each worker process, makes its
    // own on first use); shared as the name index is.
    void PrepareCandidates();

    // Excerpts served from the file at hand and those that took another
    // file; of the latter, those that read it from disk.
    int FoundInCache() const { return FFoundInCache; }
    int NotFoundInCache() const { return FNotFoundInCache; }
    int ReadFromDisk() const { return FReadFromDisk; }

private:
    // Makes the file the one at hand (the run's kept text, or read from
    // disk); true when it was already.
    bool ReadCached(const std::string& Path);
    std::string_view CachedLine(std::size_t Index) const;
    std::size_t CachedLineCount() const;

    // The elements of one name key in the order LinkIdentifier searches
    // them: the sixteen lists in turn (List = the list's place), each in its
    // own order, then the modules (List = kModulesPlace). The model does not
    // change while documents are written, so they are gathered once per key.
    struct TCandidate {
        TAbsElement* Elem;
        int List;
    };
    static constexpr int kModulesPlace = 16;
    // Names with more candidates than this (other than modules) have them
    // indexed by location.
    static constexpr std::size_t kFewCandidates = 8;
    static constexpr int kParamsPlace = 2;
    static constexpr int kFieldInstancesPlace = 14;
    struct TKeyCandidates {
        std::vector<TCandidate> List;
        int ParamsBegin = 0, ParamsEnd = 0, ModulesBegin = 0;
        // For names with many elements (Result, Create, AValue ...): the
        // places in List of the elements other than modules that are
        // declared, implemented or referenced at a location, and the lines
        // of the routine heading where a parameter is also found.
        bool Indexed = false;
        // (location, place) pairs sorted, in two lists: a pair took sixteen
        // bytes for twelve, in every worker.
        std::vector<std::int64_t> Locs;
        std::vector<int> Places;
        struct TParamRange {
            TModIndex Module;
            TExpandedLine First, Last;
            int Place;
            auto operator<=>(const TParamRange&) const = default;
        };
        std::vector<TParamRange> ParamRanges;  // sorted
        TExpandedLine LongestParamRange = 0;
    };
    // The elements of the searched lists by name key, each key's in search
    // order (ByKey[Ranges[key]]), and the generic declarations by their
    // lower-case name without parameters: one look-up per name instead of
    // one per list.
    struct TNameIndex {
        std::vector<std::pair<std::uint32_t, std::uint32_t>> Ranges;  // by key
        // The candidates' elements and their lists' places apart: nine
        // bytes a candidate for sixteen, held while the documents are made.
        std::vector<TAbsElement*> ByKeyElems;
        std::vector<std::uint8_t> ByKeyLists;
        TCandidate ByKey(std::size_t I) const { return {ByKeyElems[I], ByKeyLists[I]}; }
        std::unordered_map<std::string, std::vector<TCandidate>> GenericsByName;
    };
    // The candidates of one identifier's text as LinkIdentifier reads them:
    // for most names (a few elements, no generic declaration) the name
    // index's own range of the key, which is already in search order;
    // else a list made for the key (Own). Kept per text in one table: a
    // list of their own for every name, with the table's node, took some
    // 200 bytes a name in each worker that listed a large unit.
    struct TTextCandidates {
        const TKeyCandidates* Own = nullptr;
        std::uint32_t Begin = 0;
        std::uint16_t Count = 0;
        std::uint8_t ModulesBegin = 0;
        bool Found = false;  // false: a name no element has
    };
    class TCandidatesView {
    public:
        TCandidatesView(const TNameIndex& Index, const TTextCandidates& Text) : FIndex(Index), FText(Text) {}
        TCandidate At(std::size_t I) const {
            return FText.Own != nullptr ? FText.Own->List[I] : FIndex.ByKey(FText.Begin + I);
        }
        std::size_t Size() const { return FText.Own != nullptr ? FText.Own->List.size() : FText.Count; }
        int ModulesBegin() const { return FText.Own != nullptr ? FText.Own->ModulesBegin : FText.ModulesBegin; }
        // The location index of a name with many elements, else nil.
        const TKeyCandidates* Indexed() const {
            return FText.Own != nullptr && FText.Own->Indexed ? FText.Own : nullptr;
        }

    private:
        const TNameIndex& FIndex;
        const TTextCandidates& FText;
    };
    // What the text Name's candidates are, made once per text.
    TTextCandidates MakeTextCandidates(const std::string& Name);
    // The candidates of a name key (-1: a name only generic declarations
    // have) together with the generic declarations of that name.
    const TKeyCandidates& CandidatesOf(std::int32_t Key, const std::vector<TCandidate>* Generics,
                                       const std::string& LowerName);
    static TKeyCandidates MakeCandidates(const TCodeHandler& Handler, const TNameIndex& Index, std::int32_t Key,
                                         const std::vector<TCandidate>* Generics);
    const std::vector<TCandidate>* GenericsNamed(const std::string& LowerName);
    const TNameIndex& NameIndex();
    std::array<const TIdList*, kModulesPlace + 1> SearchedLists() const;
    // IsAtLocation, with the references of an element that has many looked
    // up in a sorted copy instead of one by one.
    bool IsAtLocation(const TAbsElement* Elem, const TLoc& Loc);
    // Whether one of Elem's references stands at Loc at that name of the
    // line (TRef.Column).
    bool HasRefAtColumn(const TAbsElement* Elem, const TLoc& Loc, int Column);
    // Elem's references on the line all stand at other names of its
    // spelling there (as many after this one as Rest, the listed text after
    // the name, holds), each place known, and it is neither declared nor
    // implemented on the line.
    bool ReferencedOnlyElsewhereOnLine(const TAbsElement* Elem, const TLoc& Loc, int Column, std::string_view Rest);
    // The places (module line, column) of Refs, Elem's references, sorted;
    // made once an element.
    const std::vector<std::pair<std::int64_t, std::uint16_t>>& SortedRefPlaces(const TAbsElement* Elem,
                                                                               const TRefList& Refs);
    // FChosen := the candidates of FHits that fit where the name stands
    // (see NListingBinding), in search order.
    void ChooseAmongHits(const TCandidatesView& K, const TIdentifierSite& Site, const TLoc& Loc);

    TCodeHandler& FHandler;
    TSourceExcerptOptions FOptions;
    TLinkToElementFunc FLinkToElement;
    TElementIds* FIds;
    std::function<bool()> FStopped;
    // The file at hand: its lines (the run's or FOwnText's).
    const TLoadedText* FCachedText = nullptr;
    std::unique_ptr<TLoadedText> FOwnText;  // a file read from disk
    std::string FCachedSourcePath;
    TSourceFileIdentity FCachedIdentity;
    bool FCacheValid = false;
    std::unordered_map<std::int32_t, TKeyCandidates> FCandidates;
    std::unordered_map<std::string, TKeyCandidates> FGenericCandidates;
    std::shared_ptr<const TNameIndex> FNameIndex;
    // Made by PrepareCandidates: the names with many elements, by key.
    std::shared_ptr<const std::unordered_map<std::int32_t, TKeyCandidates>> FSharedCandidates;
    // The candidates of an identifier's text.
    std::unordered_map<std::string, TTextCandidates> FCandidatesByText;
    // The names whose answers are kept at most: past them the kept answers
    // (but the shared ones) are dropped and made again as names come. Kept
    // for every name, a worker that listed a unit of a hundred thousand
    // names held some 20 MB of them for the rest of its documents.
    static constexpr std::size_t kKeptNames = 1 << 14;
    std::unordered_map<const TAbsElement*, std::vector<std::int64_t>> FSortedRefLocs;
    std::unordered_map<const TAbsElement*, std::vector<std::pair<std::int64_t, std::uint16_t>>> FSortedRefPlaces;
    std::vector<char> FAtColumn;
    std::vector<int> FHits;
    std::vector<TCandidate> FChosen;
    std::vector<TAbsElement*> FNamed;
    std::vector<int> FRanks;
    TEnclosingClasses FEnclosingClasses{FHandler};
    TResultVariables FResultVariables{FHandler};
    int FFoundInCache = 0;
    int FNotFoundInCache = 0;
    int FReadFromDisk = 0;
};

}  // namespace orl
