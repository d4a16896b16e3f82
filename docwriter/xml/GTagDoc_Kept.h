#pragma once
// References of the loaded export kept beside its tree rather than in it: a
// loader told to (TXmlExportLoader::KeepReferencesApart) keeps the
// references of each RefBy list of the writer's shape here, 16 bytes each
// in place of some 600 bytes of nodes, the list left empty when all of
// them are. Only for the built-in templates, which read a list through
// site:refby-rows alone (and test only that it is there): a user's
// templates get the whole tree.

#include <libxml/tree.h>
#include <libxml/dict.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace orl {

// A reference as the writer writes it: <Loc type modid line [inc]> with one
// <Item id> or none, in 16 bytes. The module's id, the line and the item's
// id are numbers when their texts are the writer's (ids in upper-case hex,
// lines in decimal, neither with a leading zero), else one of the kept
// texts; its type and inc texts, of which a run has one or two, are one of
// a few. The texts are made again where they are read (TKeptReferenceText).
struct TKeptReference {
    enum : std::uint8_t { HasItem = 1, ModIdText = 2, LineText = 4, ItemIdText = 8 };
    std::uint32_t ModId = 0, Line = 0, ItemId = 0;  // a number, or the place of a kept text
    std::uint8_t Type = 0;                          // the place of its text among the few
    std::uint8_t Inc = 0;                           // 0: no "inc", else 1 + its text's place
    std::uint8_t Bits = 0;
    bool operator==(const TKeptReference&) const = default;
};

class TKeptReferences;

// A kept reference's texts, as the tree held them; valid while the
// references are.
class TKeptReferenceText {
public:
    TKeptReferenceText(const TKeptReferences& Owner, const TKeptReference& Ref);
    // The texts may be in the object itself.
    TKeptReferenceText(const TKeptReferenceText&) = delete;
    TKeptReferenceText& operator=(const TKeptReferenceText&) = delete;
    std::string_view Type() const { return FType; }
    std::string_view ModId() const { return FModId; }
    std::string_view Line() const { return FLine; }
    bool HasInc() const { return FHasInc; }
    std::string_view Inc() const { return FInc; }
    bool HasItem() const { return FHasItem; }
    std::string_view ItemId() const { return FItemId; }

private:
    // Of a number: its text made in Buffer.
    static std::string_view Made(std::uint32_t Number, bool Hex, char (&Buffer)[12]);
    std::string_view FType, FModId, FLine, FInc, FItemId;
    bool FHasInc = false, FHasItem = false;
    char FModIdText[12], FLineText[12], FItemIdText[12];
};

// The references of one RefBy list kept apart, in order: each read as its
// texts.
class TKeptList {
public:
    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = TKeptReferenceText;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = TKeptReferenceText;
        const_iterator(const TKeptReferences* Owner, const TKeptReference* At) : FOwner(Owner), FAt(At) {}
        TKeptReferenceText operator*() const { return TKeptReferenceText(*FOwner, *FAt); }
        const_iterator& operator++() {
            ++FAt;
            return *this;
        }
        bool operator==(const const_iterator& Other) const { return FAt == Other.FAt; }

    private:
        const TKeptReferences* FOwner;
        const TKeptReference* FAt;
    };
    TKeptList() = default;
    TKeptList(const TKeptReferences* Owner, std::span<const TKeptReference> Refs) : FOwner(Owner), FRefs(Refs) {}
    bool empty() const { return FRefs.empty(); }
    std::size_t size() const { return FRefs.size(); }
    const_iterator begin() const { return {FOwner, FRefs.data()}; }
    const_iterator end() const { return {FOwner, FRefs.data() + FRefs.size()}; }

private:
    const TKeptReferences* FOwner = nullptr;
    std::span<const TKeptReference> FRefs;
};

// A reference's texts as the tree holds them, before they are kept: each
// ends in a zero byte; Inc and ItemId nullptr for none.
struct TWrittenReference {
    const xmlChar* Type;
    const xmlChar* ModId;
    const xmlChar* Line;
    const xmlChar* Inc;
    const xmlChar* ItemId;
};

// The references kept apart, by their RefBy list: those of one list follow
// one another, the list's first ones, gone from the tree. A list all of
// whose references went leaves the tree too, and is then found by its
// record.
class TKeptReferences {
public:
    // Starts the list of RefBy; what is added goes to it until the next.
    void Open(const xmlNode* RefBy) {
        FLists.push_back({RefBy, static_cast<std::uint32_t>(FRefs.size()), 0});
        FOpenMarked = false;
    }
    // Whether RefBy's list is the one being added to.
    bool IsOpen(const xmlNode* RefBy) const { return !FLists.empty() && FLists.back().RefBy == RefBy; }
    // The list being added to, RefBy's, is Record's from now on (RefBy is
    // to leave the tree); false when Record has such a list already.
    bool KeepAsRecords(const xmlNode* RefBy, const xmlNode* Record) {
        if (!IsOpen(RefBy) || FLastOfRecord == Record) return false;
        FLists.back().RefBy = Record;
        FLastOfRecord = Record;
        return true;
    }
    // Whether the list being added to got its empty Loc in the tree (see
    // CloseElement), and that it did.
    bool OpenMarked() const { return FOpenMarked; }
    void MarkOpen() { FOpenMarked = true; }
    // Ref as it is kept, its texts not numbers taken into Dict; false when
    // it cannot be (too many type or inc texts, too many references, memory
    // run out). A text the last one kept has too is shared with it.
    bool Encode(xmlDictPtr Dict, const TWrittenReference& Written, TKeptReference& Ref);
    void Add(const TKeptReference& Ref) {
        FRefs.push_back(Ref);
        ++FLists.back().Count;
    }
    const TKeptReference& Last() const { return FRefs.back(); }
    std::size_t Size() const { return FRefs.size(); }

    // A record's facts kept apart: the texts (nullptr for none) of its child
    // element of a name of KeptFactNames (the Items of a list), taken into
    // Dict. Added in document order, all or none: false when memory runs
    // out.
    bool KeepFacts(const xmlNode* Record, std::uint8_t Name, xmlDictPtr Dict, std::span<const xmlChar* const> Texts);
    std::size_t NumFacts() const { return FFacts.size(); }
    // How many facts of the name GoneOwnerFact were kept.
    std::size_t NumGoneOwners() const { return FNumGoneOwners; }
    // How many of the name OverriderFact were kept, and whether Record's
    // were, while it is the last record that had some kept (as its list
    // closes, before Seal).
    std::size_t NumOverriders() const { return FNumOverriders; }
    bool KeptOverriders(const xmlNode* Record) const { return FNumOverriders > 0 && FLastOverriders == Record; }
    // After Seal: the texts of Record's facts of Name kept here, in order.
    std::vector<std::string_view> FactsOf(const xmlNode* Record, std::uint8_t Name) const;
    // Once all are added: the lists found by their RefBy, and no room kept
    // for more.
    void Seal() {
        FFacts.shrink_to_fit();
        FFactTexts.shrink_to_fit();
        std::vector<std::uint32_t>().swap(FFactTextSlots);
        std::stable_sort(FFactRuns.begin(), FFactRuns.end(), [](const TFactRun& A, const TFactRun& B) {
            return std::less<const xmlNode*>()(A.Record, B.Record);
        });
        FFactRuns.shrink_to_fit();
        FRefs.shrink_to_fit();
        FLists.shrink_to_fit();
        FTexts.shrink_to_fit();
        std::sort(FLists.begin(), FLists.end(),
                  [](const TList& A, const TList& B) { return std::less<const xmlNode*>()(A.RefBy, B.RefBy); });
    }
    // After Seal: the references of RefBy's list kept here, in order.
    TKeptList Of(const xmlNode* RefBy) const {
        const auto It = std::lower_bound(FLists.begin(), FLists.end(), RefBy, [](const TList& L, const xmlNode* N) {
            return std::less<const xmlNode*>()(L.RefBy, N);
        });
        if (It == FLists.end() || It->RefBy != RefBy) return {};
        return TKeptList(this, std::span<const TKeptReference>(FRefs).subspan(It->Begin, It->Count));
    }
    // The text at a reference's place: a kept text, or one of the few.
    const xmlChar* Text(std::uint32_t At) const { return FTexts[At]; }
    const xmlChar* Few(std::uint8_t At) const { return FFew[At]; }

private:
    struct TList {
        const xmlNode* RefBy;        // or its record, once it left the tree
        std::uint32_t Begin, Count;  // in FRefs
    };
    // The facts one record closed in a row, in FFacts: a record's facts
    // take a run and four bytes each, where a fact that named its record
    // and its text took 24 (a large export keeps one or two a record, held
    // to the run's end).
    struct TFactRun {
        const xmlNode* Record;
        std::uint32_t Begin, Count;
    };
    // A fact: its text's place in FFactTexts, shifted past its name's place
    // in KeptFactNames.
    static constexpr unsigned FactNameBits = 4;
    // The place of Text (the dictionary's, or nullptr: place 0) in
    // FFactTexts, added when new; false when memory runs out or the places
    // are used up.
    bool FactTextPlace(const xmlChar* Text, std::uint32_t& Place);
    std::vector<TKeptReference> FRefs;
    std::vector<TList> FLists;
    std::vector<TFactRun> FFactRuns;            // in the order closed; once sealed, by record
    std::vector<std::uint32_t> FFacts;
    std::vector<const xmlChar*> FFactTexts{nullptr};  // the dictionary's, each once
    std::vector<std::uint32_t> FFactTextSlots;  // until sealed: places of FFactTexts by address, 0 for none
    std::vector<const xmlChar*> FTexts;  // the dictionary's
    std::vector<const xmlChar*> FFew;    // the dictionary's, at most 255
    bool FOpenMarked = false;
    std::size_t FNumGoneOwners = 0;
    std::size_t FNumOverriders = 0;
    const xmlNode* FLastOverriders = nullptr;
    const xmlNode* FLastOfRecord = nullptr;  // the record of the last list that left the tree
};

// The child elements of a record that the built-in templates never read but
// through the site's page parts (site:facts, site:member-rows): kept apart
// as facts when references are, some 250 bytes of element and text each in
// the tree, four here (and a run of 16 bytes for a record's). A list's facts
// are the texts of its Items. An enumeration's TypeName stays (Type.xsl
// tests it), and so do a module's directives (Module.xsl lists them). A
// member's OwnerTypeID stays emptied, its text kept: the templates test for
// the element (not(OwnerTypeID)), and the site's readers take its text as
// its string value (EmptiedFactText); where no template can tell, it goes
// (GoneOwnerFact); an interface's, its ancestor, stays whole (Interface.xsl
// links it). A module's file, its size and its date, which the templates
// read through site:fact alone, are kept so too: three elements and their
// texts, some 750 bytes of a small unit's 2 KB of records.
struct TKeptFactName {
    const char* Name;
    bool List;                 // of Items
    const char* Stays;         // a text that leaves the element in the tree, or nullptr
    const char* StaysInKinds;  // the kinds of record whose element stays, "|" between them, or nullptr
    bool Emptied = false;      // the element stays, without its text
    const char* OnlyInKinds = nullptr;  // the kinds of record it is kept of, "|" between them, or nullptr: all
};
inline constexpr TKeptFactName KeptFactNames[] = {{"Scope", false, nullptr, nullptr},
                                                  {"ClaScope", false, nullptr, nullptr},
                                                  {"TypeID", false, nullptr, nullptr},
                                                  {"TypeName", false, "Enumerated", nullptr},
                                                  {"Directives", true, nullptr, "Module"},
                                                  {"OwnerTypeID", false, nullptr, "Interface|Dispinterface", true},
                                                  {"Path", false, nullptr, nullptr, false, "Module"},
                                                  {"Size", false, nullptr, nullptr, false, "Module"},
                                                  {"Modified", false, nullptr, nullptr, false, "Module"}};
// The place of Name in KeptFactNames, or -1.
int KeptFactName(const char* Name);

// The fact a member's OwnerTypeID is kept as where the element left the tree
// rather than stayed emptied: where no template can tell it is gone (a
// record that links nowhere, of a kind the contents never list by
// not(OwnerTypeID)) and it stands before the record's every SubProgOwnerID,
// so that the owners read in their written order. Such owners come before
// the record's OwnerTypeID elements.
inline constexpr std::uint8_t GoneOwnerFact = std::size(KeptFactNames);

// The texts of Record's OwnerTypeID elements that left a leaner tree, in
// order (see GoneOwnerFact); valid while the document is.
std::vector<std::string_view> GoneOwnersOf(const xmlNode* Record);

// The fact each Item's id of a routine's OverriddenBy list is kept as: the
// built-in templates read the list through site:overrider-links alone. A method
// of a deep line of classes is overridden in every class below it, so that
// the lists hold the depth's square of Items where the code holds its depth
// of methods: kept, each is four bytes, not some 200 of nodes. The Items go
// as each closes, from the list's first while every one before went; the
// list goes too once it holds nothing.
inline constexpr std::uint8_t OverriderFact = GoneOwnerFact + 1;

// The ids of Record's OverriddenBy Items kept apart from a loaded export's
// tree, in order (they come before the Items the list still holds); empty
// when none are. Valid while the document is.
std::vector<std::string_view> KeptOverridersOf(const xmlNode* Record);

// The texts of Record's child elements named Name (one of KeptFactNames)
// kept apart from a loaded export's tree, in order; empty when none are.
// They come before the elements of that name the record still holds: a fact
// is kept only while no element of its name is left before it. Valid while
// the document is.
std::vector<std::string_view> KeptFactsOf(const xmlNode* Record, const char* Name);

// The text of the element N when a leaner load emptied it and kept its text
// apart (a record's child of a KeptFactNames name that is Emptied); nullopt
// for any other node. Valid while the document is.
std::optional<std::string_view> EmptiedFactText(const xmlNode* N);

// The references of a RefBy list of a loaded export kept apart from its tree
// (they come before the Loc nodes the list still holds), empty when none
// are; valid while the document is. Of a record: those of its list that
// left the tree, all its references kept (the record's first list, before
// those it still holds).
TKeptList KeptReferencesOf(const xmlNode* RefBy);

}  // namespace orl
