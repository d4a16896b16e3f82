#pragma once
// The references of one element, in the order of registration (source order
// within a module). Insertion by line and a binary search by location keep and
// use that order; the list has no general sort.
//
// A copy made by Clone shares the source's references instead of copying
// them: a generic type's references grow with every unit that uses it, and
// each of its instances starts as a copy of them. The shared part is never
// changed: the source only appends behind it, and a list that edits or moves
// a shared reference takes a private copy first.
//
// A list of one reference of its own (most elements are named once or
// twice) holds it in place of its array: the array's block took as much
// again as the list, for every such element, and once shrunk at the
// parse's end it left a hole of its first size behind. A second reference,
// or an edit that moves the first, makes the array.

#include <climits>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <new>
#include <memory>
#include <vector>

#include "model/PSrcLoc.h"

namespace orl {

class IParserContext;

enum TRefListFlag : uint8_t { rfHasExit, rfHasHalt, rfHasRaise, rfHandled };

class TRefList {
public:
    // InitialSize is the growth step (at least 1); the array is made on the
    // first reference and doubles from 2 up to the step.
    // ID: the list's identity number among its run's (0: none).
    explicit TRefList(uint16_t initialSize = 8, uint16_t pathID = 0, uint32_t ID = 0);

    int Count() const { return FCount; }
    uint32_t ID() const { return FID; }
    uint16_t PathID() const { return FPathID; }
    void SetPathID(uint16_t id) { FPathID = id; }
    // The references the list has room for of its own, those in use
    // included (none until the first reference; references shared with the
    // list it was cloned from are not counted).
    size_t Capacity() const { return FOneInPlace ? 1 : OwnRefs().capacity(); }
    // Whether the list holds its one reference in place of an array.
    bool HoldsOneInPlace() const { return FOneInPlace; }
    uint8_t Flags() const { return FFlags; }
    // Counts the edits other than appends that move references or change a
    // set reference (before or after the change); kEditsUnknown once it has
    // run out. A reader that saw the same count earlier knows the references
    // it saw are still in place and the set ones among them unchanged, but
    // for the last it saw: a change of the last reference in place (its
    // kinds and expressions are noted after it is appended) is no edit.
    static constexpr uint16_t kEditsUnknown = 0xFFFF;
    uint16_t Edits() const { return FEdits; }
    // The same for implicit set references (the copies a field instance
    // takes of its owner's): moves, and changes of such a reference.
    uint16_t ImplicitSetEdits() const { return FImplicitSetEdits; }
    bool HasFlag(TRefListFlag f) const { return (FFlags >> f) & 1u; }
    void SetFlag(TRefListFlag f, bool on);
    bool Handled() const { return HasFlag(rfHandled); }
    void SetHandled(bool v) { SetFlag(rfHandled, v); }
    bool HasExit() const { return HasFlag(rfHasExit); }
    void SetHasExit(bool v) { SetFlag(rfHasExit, v); }
    bool HasHalt() const { return HasFlag(rfHasHalt); }
    void SetHasHalt(bool v) { SetFlag(rfHasHalt, v); }
    bool HasRaise() const { return HasFlag(rfHasRaise); }
    void SetHasRaise(bool v) { SetFlag(rfHasRaise, v); }

    void Add(const TRef& r);
    // Gives back the room the list grew into while references were added (a
    // later append grows it again); clones keep what they share. A list of
    // one reference of its own keeps it in place of its array.
    void ReleaseSlack();
    // Appends a reference made from the arguments (see the registration rules).
    void FinalAddReference(TAbsElement* obj, IParserContext* context, const TLoc& loc, TKindSet kind,
                           uint32_t expression1, TAbsBaseElement* tag1, TAbsBaseElement* tag2,
                           TAbsBaseElement* tag3, TAbsBaseElement* tag4);
    // Makes this list a copy of src; the identity number and initial size stay.
    // The two lists share src's references from then on (see above).
    void Clone(TRefList& src);
    bool Exists(const TRef& r) const;
    // The same, looked for from the front (where a field instance puts the
    // copies of its owner's set references), over the arrays themselves.
    bool ExistsFromFront(const TRef& r) const;

    const TRef& GetLocation(int index) const { return At(index); }
    void SetLocation(int index, const TRef& r) {
        if (FOneInPlace) {
            NoteChange(index, FOne.Kind, r.Kind);
            NoteLoc(r.Loc);
            FOne = r;
            return;
        }
        MakePrivate();
        NoteChange(index, FArrays.List[static_cast<size_t>(index)].Kind, r.Kind);
        NoteLoc(r.Loc);
        FArrays.List[static_cast<size_t>(index)] = r;
    }
    // Sets each reference's IndexInList to its place in the list, noting the
    // same edits as SetLocation would for each, in one pass.
    void NumberInOrder();
    TKindSet GetKind(int index) const { return At(index).Kind; }
    void SetKind(int index, TKindSet kind) {
        if (FOneInPlace) {
            NoteChange(index, FOne.Kind, kind);
            FOne.Kind = kind;
            return;
        }
        MakePrivate();
        NoteChange(index, FArrays.List[static_cast<size_t>(index)].Kind, kind);
        FArrays.List[static_cast<size_t>(index)].Kind = kind;
    }

    TRef FirstRead(int& index) const;
    TRef LastRead(int& index) const;
    int GetNumReads() const { return CountWith(kfRead); }
    int GetNumSet() const { return CountWith(kfSet); }
    bool HasRefAtLoc(const TLoc& loc) const;
    bool HasVarParam() const { return CountWith(kfVarParam) > 0; }
    bool IsFreed() const { return CountWith(kfFreed) > 0; }
    bool IsSet() const { return CountWith(kfSet) > 0; }
    // IsSet for the parser, which asks it at every member access of a record:
    // remembers how far it looked, so that only references appended since are
    // looked at. Not for concurrent readers.
    bool IsSetNoted();
    bool IsOnlyReadInLoops() const;
    bool IsOnlyRefImplicitly() const;
    // The first reference on R's line of R's module, when one there carries
    // R's IndexInList; -1 otherwise.
    int FirstIndexOfByLoc(const TRef& r);
    // The same for a list whose modules' references are in line order
    // (InLineOrder): the search starts at From (a result for an earlier line
    // of R's module) and ends behind R's line.
    int FirstIndexOfByLocInOrder(const TRef& r, int From);
    // Whether the references of each module are in line order; the second
    // form looks only at the reference at Index and its module's neighbours.
    bool InLineOrder() const;
    bool InLineOrderAround(int Index) const;

    void Delete(int index);
    void DeleteLastRead();
    int InsertByLine(const TRef& r);
    void InsertFirst(const TRef& r);

    // Iteration over the references in use.
    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = TRef;
        using difference_type = std::ptrdiff_t;
        using pointer = const TRef*;
        using reference = const TRef&;
        const_iterator(const TRefList* list, int index) : FListOf(list), FIndex(index) {}
        const TRef& operator*() const { return FListOf->At(FIndex); }
        const TRef* operator->() const { return &FListOf->At(FIndex); }
        const_iterator& operator++() {
            ++FIndex;
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator old = *this;
            ++FIndex;
            return old;
        }
        bool operator==(const const_iterator& o) const { return FIndex == o.FIndex; }
        bool operator!=(const const_iterator& o) const { return FIndex != o.FIndex; }

    private:
        const TRefList* FListOf;
        int FIndex;
    };
    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, FCount); }

    TRefList(const TRefList& other);
    TRefList& operator=(const TRefList& other);
    TRefList(TRefList&& other) noexcept;
    TRefList& operator=(TRefList&& other) noexcept;
    ~TRefList();

private:
    // References held together by a list and its clones. Only the list whose
    // own array it is appends to it, behind every part that others share.
    struct TStore {
        std::vector<TRef> Refs;
    };
    struct TShare {
        std::shared_ptr<TStore> Base;  // the first BaseCount references, borrowed
        int BaseCount = 0;
        std::shared_ptr<TStore> Own;  // this list's own array, lent to its clones
    };

    // The array form's parts: the own array and what is shared.
    struct TArrays {
        std::vector<TRef> List;
        std::unique_ptr<TShare> Share;  // nil while nothing is shared
    };

    // The array form only (not FOneInPlace).
    const std::vector<TRef>& OwnRefs() const {
        return FArrays.Share && FArrays.Share->Own ? FArrays.Share->Own->Refs : FArrays.List;
    }
    std::vector<TRef>& OwnRefs() { return FArrays.Share && FArrays.Share->Own ? FArrays.Share->Own->Refs : FArrays.List; }
    const TRef& At(int index) const {
        if (FOneInPlace) return FOne;
        const TShare* share = FArrays.Share.get();
        if (!share) return FArrays.List[static_cast<size_t>(index)];
        if (index < share->BaseCount) return share->Base->Refs[static_cast<size_t>(index)];
        return OwnRefs()[static_cast<size_t>(index - share->BaseCount)];
    }
    // Before any edit but of the one reference in place: the array form again.
    void Spread();
    // The array form (empty) gives way to R in place.
    void HoldInPlace(const TRef& r);
    // Before an edit other than an append: all references in the own
    // array, none shared.
    void MakePrivate() {
        Spread();
        if (FArrays.Share) Unshare();
    }
    // An edit that moves references.
    void NoteEdit() {
        if (FEdits != kEditsUnknown) ++FEdits;
        if (FImplicitSetEdits != kEditsUnknown) ++FImplicitSetEdits;
    }
    // Widens the bounds of the references' locations to hold Loc.
    void NoteLoc(const TLoc& Loc) {
        if (FLocModule == kNoLocModule)
            FLocModule = Loc.Module;
        else if (FLocModule != Loc.Module)
            FLocModule = kSeveralLocModules;
        if (Loc.Line > FLocMaxLine) FLocMaxLine = Loc.Line;
    }
    // The kinds of the reference at Index change from Old to New in place.
    void NoteChange(int Index, TKindSet Old, TKindSet New) {
        if (Index != FCount - 1 && (Old.Has(kfSet) || New.Has(kfSet)) && FEdits != kEditsUnknown) ++FEdits;
        const auto implicitSet = [](TKindSet k) { return k.Has(kfSet) && k.Has(kfImplicit); };
        if ((implicitSet(Old) || implicitSet(New)) && FImplicitSetEdits != kEditsUnknown) ++FImplicitSetEdits;
    }
    void Unshare();
    int CountWith(TKindType k) const;
    void GrowIfFull();
    void Append(const TRef& r);

    int FCount = 0;
    uint32_t FID;
    uint16_t FPathID;
    uint16_t FInitialSize;
    uint8_t FFlags = 0;
    // Which member of the union below is alive (in what was padding).
    bool FOneInPlace = false;
    uint16_t FEdits = 0;
    uint16_t FImplicitSetEdits = 0;
    // What IsSetNoted saw at FSetLookEdits: above 0 the number of references
    // looked at, none of them set; below 0 -(index + 1) of a set reference.
    uint16_t FSetLookEdits = 0;
    int FSetLook = 0;
    // Bounds of the references' locations, widened by every change and never
    // narrowed: the one module they lie in (or none yet, or several) and the
    // largest line. A location outside holds no reference.
    static constexpr TModIndex kNoLocModule = INT32_MIN;
    static constexpr TModIndex kSeveralLocModules = INT32_MIN + 1;
    TModIndex FLocModule = kNoLocModule;
    TExpandedLine FLocMaxLine = -1;
    union {
        TArrays FArrays;
        TRef FOne;
    };
};
static_assert(sizeof(TRefList) == 64, "the one reference in place takes the array form's room");

// Comparers of references (line order within a module, then IndexInList).
struct TRefComparerByLoc {
    int Compare(const TRef& left, const TRef& right) const;
};
struct TRefComparerByIndex {
    int Compare(const TRef& left, const TRef& right) const;
};
struct TRefComparerByLocIndex {
    int Compare(const TRef& left, const TRef& right) const;
};

}  // namespace orl
