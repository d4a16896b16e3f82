/*
 * Keeps an element's references in order in one of three forms: a single one in place, an array of
 * the list's own, or a borrowed front part followed by its own tail. FOneInPlace tells which of
 * FOne and FArrays is alive, and Spread and HoldInPlace switch between them. Additions go to the
 * end through Append, and Clone makes lists share a store. Changes in the middle first make the
 * references private, so that borrowers don't see them. Arrays may hold free slots at the end, so
 * FCount and not the array's size says how many references there are.
 */
#include "model/PRefList.h"

#include <algorithm>
#include <atomic>

#include "model/PCodElem.h"
#include "model/PParserContext.h"

namespace orl {

// A size of 0 becomes 1 because it is the step GrowIfFull grows by: with a step of 0 an empty
// array would stay empty and Append would write past its end.
TRefList::TRefList(uint16_t initialSize, uint16_t pathID, uint32_t ID)
    : FID(ID), FPathID(pathID), FInitialSize(initialSize == 0 ? 1 : initialSize), FArrays() {}

void TRefList::SetFlag(TRefListFlag f, bool on) {
    if (on)
        FFlags = static_cast<uint8_t>(FFlags | (1u << f));
    else
        FFlags = static_cast<uint8_t>(FFlags & ~(1u << f));
}

TRefList::TRefList(const TRefList& other)
    : FCount(other.FCount),
      FID(other.FID),
      FPathID(other.FPathID),
      FInitialSize(other.FInitialSize),
      FFlags(other.FFlags),
      FEdits(other.FEdits),
      FImplicitSetEdits(other.FImplicitSetEdits),
      FSetLookEdits(other.FSetLookEdits),
      FSetLook(other.FSetLook),
      FLocModule(other.FLocModule),
      FLocMaxLine(other.FLocMaxLine) {
    if (other.FOneInPlace) {
        ::new (static_cast<void*>(&FOne)) TRef(other.FOne);
        FOneInPlace = true;
        return;
    }
    ::new (static_cast<void*>(&FArrays)) TArrays();
    // An unshared array is copied as it is, free slots included. A sharing list is flattened
    // instead, so the copy owns all its references and borrows from no store.
    if (!other.FArrays.Share) {
        FArrays.List = other.FArrays.List;
        return;
    }
    FArrays.List.reserve(static_cast<size_t>(other.FCount));
    for (const TRef& r : other) FArrays.List.push_back(r);
}

TRefList::TRefList(TRefList&& other) noexcept
    : FCount(other.FCount),
      FID(other.FID),
      FPathID(other.FPathID),
      FInitialSize(other.FInitialSize),
      FFlags(other.FFlags),
      FOneInPlace(other.FOneInPlace),
      FEdits(other.FEdits),
      FImplicitSetEdits(other.FImplicitSetEdits),
      FSetLookEdits(other.FSetLookEdits),
      FSetLook(other.FSetLook),
      FLocModule(other.FLocModule),
      FLocMaxLine(other.FLocMaxLine) {
    // The source keeps its flag and count, so its destructor still ends the member that is alive
    // there. It is not reset to an empty list, so afterwards it is fit only to be destroyed or
    // assigned to.
    if (FOneInPlace)
        ::new (static_cast<void*>(&FOne)) TRef(std::move(other.FOne));
    else
        ::new (static_cast<void*>(&FArrays)) TArrays(std::move(other.FArrays));
}

TRefList& TRefList::operator=(TRefList&& other) noexcept {
    if (this != &other) {
        // The two lists may have different members alive, so the object is ended and built anew
        // instead of assigned field by field. This relies on the move constructor not throwing,
        // since the old contents are gone by then.
        this->~TRefList();
        ::new (static_cast<void*>(this)) TRefList(std::move(other));
    }
    return *this;
}

TRefList& TRefList::operator=(const TRefList& other) {
    if (this != &other) {
        // The copy is finished before this list is touched, so a failing allocation leaves it as
        // it was.
        TRefList copy(other);
        *this = std::move(copy);
    }
    return *this;
}

TRefList::~TRefList() {
    if (FOneInPlace)
        FOne.~TRef();
    else
        FArrays.~TArrays();
}

// Turns the in-place form into the array form; FCount stays, as the reference keeps index 0. A
// pointer or C++ reference to the in-place entry is no longer valid afterwards.
void TRefList::Spread() {
    if (!FOneInPlace) return;
    TRef one = std::move(FOne);
    FOne.~TRef();
    FOneInPlace = false;
    ::new (static_cast<void*>(&FArrays)) TArrays();
    // Room for the second reference, which mostly comes next.
    FArrays.List.reserve(2);
    FArrays.List.push_back(std::move(one));
}

// The array is destroyed before R is read, so R must not lie in it; ReleaseSlack therefore passes
// a local copy. The caller sees to it that FCount is 1.
void TRefList::HoldInPlace(const TRef& r) {
    FArrays.~TArrays();
    ::new (static_cast<void*>(&FOne)) TRef(r);
    FOneInPlace = true;
}

// Makes sure that a free slot follows the list's own references. Borrowed ones take no slot here:
// with FCount 7 and BaseCount 5 the own count is 2.
void TRefList::GrowIfFull() {
    Spread();
    std::vector<TRef>& own = OwnRefs();
    const int ownCount = FArrays.Share ? FCount - FArrays.Share->BaseCount : FCount;
    if (static_cast<size_t>(ownCount) != own.size()) return;
    // Most elements have one to three references: the array starts small and
    // doubles up to the growth step, then grows by the step.
    const size_t size = own.size();
    // With a step of 8 the sizes run 2, 4, 8, 16, 24.
    const size_t step = FInitialSize;
    own.resize(size < step ? std::min(step, size == 0 ? size_t{2} : size * 2) : size + step);
}

void TRefList::Append(const TRef& r) {
    NoteLoc(r.Loc);
    // Only a list that has never had an array takes its first reference in place; one emptied
    // after Spread still has capacity and goes on using its array.
    if (FCount == 0 && !FOneInPlace && !FArrays.Share && FArrays.List.capacity() == 0) {
        HoldInPlace(r);
        FCount = 1;
        return;
    }
    GrowIfFull();
    const int ownCount = FArrays.Share ? FCount - FArrays.Share->BaseCount : FCount;
    OwnRefs()[static_cast<size_t>(ownCount)] = r;
    ++FCount;
}

// Needs the array form. The references are gathered first because At still reads them through
// Share; other lists that use the store keep it alive through their own pointers.
void TRefList::Unshare() {
    std::vector<TRef> all;
    all.reserve(static_cast<size_t>(FCount));
    for (int i = 0; i < FCount; ++i) all.push_back(At(i));
    FArrays.List = std::move(all);
    FArrays.Share.reset();
}

void TRefList::Add(const TRef& r) { Append(r); }

void TRefList::NumberInOrder() {
    if (FCount == 0) return;
    if (FOneInPlace) {
        NoteChange(0, FOne.Kind, FOne.Kind);
        NoteLoc(FOne.Loc);
        FOne.IndexInList = 0;
        return;
    }
    // Without this the numbers would be written into a store that other lists read too.
    MakePrivate();
    for (int k = 0; k < FCount; ++k) {
        TRef& r = FArrays.List[static_cast<size_t>(k)];
        NoteChange(k, r.Kind, r.Kind);
        NoteLoc(r.Loc);
        r.IndexInList = static_cast<uint16_t>(k);
    }
}

void TRefList::ReleaseSlack() {
    if (FOneInPlace) return;
    if (FCount == 1 && !FArrays.Share) {
        // A copy, because HoldInPlace destroys the array this reference lies in.
        const TRef one = FArrays.List.front();
        HoldInPlace(one);
        return;
    }
    std::vector<TRef>& own = OwnRefs();
    const size_t ownCount = static_cast<size_t>(FArrays.Share ? FCount - FArrays.Share->BaseCount : FCount);
    if (own.capacity() == ownCount) return;
    // The size is cut first, since shrink_to_fit trims only down to the size, which still counts
    // the free slots.
    own.resize(ownCount);
    own.shrink_to_fit();
}

void TRefList::FinalAddReference(TAbsElement* obj, IParserContext* context, const TLoc& loc, TKindSet kind,
                                 uint32_t expression1, TAbsBaseElement* tag1, TAbsBaseElement* tag2,
                                 TAbsBaseElement* tag3, TAbsBaseElement* tag4) {
    TRef r(loc, kind, tag1, tag2, tag3, tag4, expression1);
    if (context != nullptr) {
        // The reference stands where its name does, not where the token
        // after the name is (on the next line, after a line end).
        const TNamePlace place = context->NamePlace(obj != nullptr ? obj->NameKey() : -1, loc);
        r.Loc = place.Loc;
        r.Column = place.Column;
    }
    if (context != nullptr) {
        if (context->InMinorCodeType(mtInitialization))
            r.Kind.Include(kfInitialization);
        else if (context->InMinorCodeType(mtFinalization))
            r.Kind.Include(kfFinalization);
    }
    if (auto* func = ElemCast<TPascalFunction>(obj)) {
        if (kind.Has(kfInIfCondition) || kind.Has(kfInRepeatCondition) || kind.Has(kfInWhileCondition))
            func->SetCalledAsFunc(true);
    }
    Append(r);
}

// Takes over SRC's references without copying them where it can, while FID and the growth step
// stay this list's own. SRC changes its form too: its array moves into a store both lists use. SRC
// must be another list, because this one is emptied before SRC is read.
void TRefList::Clone(TRefList& src) {
    Spread();
    src.Spread();
    NoteEdit();
    FFlags = src.FFlags;
    FPathID = src.FPathID;
    FArrays.List.clear();
    FArrays.Share.reset();
    FCount = 0;
    FLocModule = kNoLocModule;
    FLocMaxLine = -1;
    if (src.FCount == 0) return;
    const bool srcBorrows = src.FArrays.Share && src.FArrays.Share->Base;
    // A share has room for one borrowed part and one own tail. A source with 5 borrowed and 2 own
    // references is thus first flattened to 7 own ones, which are then lent as a whole.
    if (srcBorrows && src.FCount > src.FArrays.Share->BaseCount) src.Unshare();  // one level of sharing only
    FArrays.Share = std::make_unique<TShare>();
    if (src.FArrays.Share && src.FArrays.Share->Base) {
        // The source holds only borrowed references: borrow the same ones.
        FArrays.Share->Base = src.FArrays.Share->Base;
    } else {
        if (!src.FArrays.Share) src.FArrays.Share = std::make_unique<TShare>();
        // A source cloned before already has its store, and a further clone borrows the same one.
        if (!src.FArrays.Share->Own) {
            src.FArrays.Share->Own = std::make_shared<TStore>();
            src.FArrays.Share->Own->Refs = std::move(src.FArrays.List);
            src.FArrays.List.clear();
        }
        FArrays.Share->Base = src.FArrays.Share->Own;
    }
    // Fixes how much of the store belongs to this list, so references the source appends to it
    // later stay invisible here.
    FArrays.Share->BaseCount = src.FCount;
    FCount = src.FCount;
    FLocModule = src.FLocModule;
    FLocMaxLine = src.FLocMaxLine;
}

bool TRefList::Exists(const TRef& r) const {
    for (int i = FCount - 1; i >= 0; --i)
        if (At(i).Equal(r)) return true;
    return false;
}

bool TRefList::ExistsFromFront(const TRef& r) const {
    const auto holds = [&r](const TRef* p, const TRef* end) {
        for (; p != end; ++p)
            if (p->Loc == r.Loc && p->Equal(r)) return true;
        return false;
    };
    if (FOneInPlace) return holds(&FOne, &FOne + 1);
    if (!FArrays.Share) return holds(FArrays.List.data(), FArrays.List.data() + FCount);
    const TShare& share = *FArrays.Share;
    const int baseCount = share.BaseCount;
    // A list that has only lent its references has a Share without a Base; the count is tested
    // first so that Base is not followed then.
    if (baseCount > 0 && holds(share.Base->Refs.data(), share.Base->Refs.data() + baseCount)) return true;
    const TRef* own = OwnRefs().data();
    return holds(own, own + (FCount - baseCount));
}

TRef TRefList::FirstRead(int& index) const {
    for (int i = 0; i < FCount; ++i)
        if (At(i).Kind.Has(kfRead)) {
            index = i;
            return At(i);
        }
    index = -1;
    return EmptyRef;
}

TRef TRefList::LastRead(int& index) const {
    for (int i = FCount - 1; i >= 0; --i)
        if (At(i).Kind.Has(kfRead)) {
            index = i;
            return At(i);
        }
    index = -1;
    return EmptyRef;
}

int TRefList::CountWith(TKindType k) const {
    int n = 0;
    for (const TRef& r : *this)
        if (r.Kind.Has(k)) ++n;
    return n;
}

bool TRefList::HasRefAtLoc(const TLoc& loc) const {
    // Asked mostly for the place being parsed: past every reference, or on
    // the line of the latest ones.
    if (loc.Line > FLocMaxLine || (FLocModule != kSeveralLocModules && FLocModule != loc.Module)) return false;
    for (int i = FCount - 1; i >= 0; --i)
        if (At(i).Loc == loc) return true;
    return false;
}

bool TRefList::IsOnlyReadInLoops() const {
    bool anyRead = false;
    for (const TRef& r : *this) {
        if (!r.Kind.Has(kfRead)) continue;
        anyRead = true;
        if (!r.Kind.Has(kfInLoop)) return false;
    }
    return anyRead;
}

// An empty list answers false, although no reference in it speaks against it.
bool TRefList::IsOnlyRefImplicitly() const {
    if (FCount == 0) return false;
    for (const TRef& r : *this)
        if (!r.Kind.Has(kfImplicit)) return false;
    return true;
}

// FSetLook remembers the search between calls. From 0 up it is the number of leading references
// found without kfSet; below 0 it is -(i + 1) for a set reference at index i, so index 3 is kept
// as -4 and index 0 as -1. Appended references need no new search from the front, but a changed
// edit count does.
bool TRefList::IsSetNoted() {
    if (FSetLookEdits != FEdits || FEdits == kEditsUnknown) FSetLook = 0;
    FSetLookEdits = FEdits;
    if (FSetLook < 0) {
        // The set reference found may be the last one, changed since; those
        // before it were no set ones and are still none.
        const int found = -FSetLook - 1;
        if (At(found).Kind.Has(kfSet)) return true;
        FSetLook = found;
    }
    // The last reference looked at may have changed in place since.
    for (int i = std::max(FSetLook - 1, 0); i < FCount; ++i)
        if (At(i).Kind.Has(kfSet)) {
            FSetLook = -(i + 1);
            return true;
        }
    FSetLook = FCount;
    return false;
}

int TRefList::FirstIndexOfByLoc(const TRef& r) {
    if (FCount == 0) return -1;
    if (!FOneInPlace && !FArrays.Share) FArrays.List.resize(static_cast<size_t>(FCount));
    // References of several modules interleave (units are parsed while another
    // one waits), so the search looks only at R's own module: the first
    // reference there on R's line, provided one on that line carries R's
    // IndexInList.
    int first = -1;
    bool indexMatches = false;
    for (int i = 0; i < FCount; ++i) {
        const TRef& m = At(i);
        if (m.Loc.Module != r.Loc.Module || m.Loc.Line != r.Loc.Line) continue;
        if (first < 0) first = i;
        if (m.IndexInList == r.IndexInList) indexMatches = true;
    }
    return indexMatches ? first : -1;
}

// Gives the answer of FirstIndexOfByLoc for the part starting at From, but stops at the first
// later line of R's module. It therefore needs each module's references in line order, as
// InLineOrder checks; a negative From counts as 0.
int TRefList::FirstIndexOfByLocInOrder(const TRef& r, int From) {
    if (FCount == 0) return -1;
    if (!FOneInPlace && !FArrays.Share) FArrays.List.resize(static_cast<size_t>(FCount));
    int first = -1;
    bool indexMatches = false;
    for (int i = std::max(From, 0); i < FCount; ++i) {
        const TRef& m = At(i);
        if (m.Loc.Module != r.Loc.Module) continue;
        if (m.Loc.Line > r.Loc.Line) break;
        if (m.Loc.Line != r.Loc.Line) continue;
        if (first < 0) first = i;
        if (m.IndexInList == r.IndexInList) indexMatches = true;
    }
    return indexMatches ? first : -1;
}

// Each module is checked by itself, and equal lines are in order: A10, B3, A12 passes, while a
// following A11 fails.
bool TRefList::InLineOrder() const {
    std::vector<std::pair<TModIndex, TExpandedLine>> last;  // few modules per list
    for (const TRef& r : *this) {
        auto it = std::find_if(last.begin(), last.end(), [&](const auto& l) { return l.first == r.Loc.Module; });
        if (it == last.end()) {
            last.emplace_back(r.Loc.Module, r.Loc.Line);
        } else {
            if (r.Loc.Line < it->second) return false;
            it->second = r.Loc.Line;
        }
    }
    return true;
}

// Compares only with the nearest neighbours of the same module on both sides, which is enough when
// the other references are already in order.
bool TRefList::InLineOrderAround(int Index) const {
    const TRef& r = At(Index);
    for (int i = Index - 1; i >= 0; --i)
        if (At(i).Loc.Module == r.Loc.Module) {
            if (At(i).Loc.Line > r.Loc.Line) return false;
            break;
        }
    for (int i = Index + 1; i < FCount; ++i)
        if (At(i).Loc.Module == r.Loc.Module) return At(i).Loc.Line >= r.Loc.Line;
    return true;
}

// Index must lie within the list. Later references move down one place but keep their IndexInList,
// and the last slot becomes a free one.
void TRefList::Delete(int index) {
    MakePrivate();
    NoteEdit();
    std::vector<TRef>& list = FArrays.List;
    std::copy(list.begin() + index + 1, list.begin() + FCount, list.begin() + index);
    --FCount;
}

void TRefList::DeleteLastRead() {
    int index;
    LastRead(index);
    if (index >= 0) Delete(index);
}

// Puts R behind references on its own line: A14 put into A10, A14, A20 gets index 2. The walk back
// stops at a reference of another module, so A12 put into A10, A20, B5 goes to the end.
int TRefList::InsertByLine(const TRef& r) {
    int p = FCount;
    while (p > 0) {
        const TRef& prev = At(p - 1);
        if (prev.Loc.Module == r.Loc.Module && prev.Loc.Line > r.Loc.Line)
            --p;
        else
            break;
    }
    if (p == FCount) {
        Append(r);
        return p;
    }
    MakePrivate();
    NoteEdit();
    NoteLoc(r.Loc);
    GrowIfFull();
    std::vector<TRef>& list = FArrays.List;
    // The ranges overlap, so copying runs from the back; it writes one slot past the last
    // reference, which GrowIfFull has just provided.
    std::copy_backward(list.begin() + p, list.begin() + FCount, list.begin() + FCount + 1);
    list[static_cast<size_t>(p)] = r;
    ++FCount;
    return p;
}

void TRefList::InsertFirst(const TRef& r) {
    MakePrivate();
    NoteEdit();
    NoteLoc(r.Loc);
    GrowIfFull();
    std::vector<TRef>& list = FArrays.List;
    std::copy_backward(list.begin(), list.begin() + FCount, list.begin() + FCount + 1);
    list[0] = r;
    ++FCount;
}

// References of different modules compare as equal, so this orders only references within one
// module.
int TRefComparerByLoc::Compare(const TRef& left, const TRef& right) const {
    if (left.Loc.Module != right.Loc.Module) return 0;
    if (left.Loc.Line < right.Loc.Line) return -1;
    if (left.Loc.Line > right.Loc.Line) return 1;
    return 0;
}

int TRefComparerByIndex::Compare(const TRef& left, const TRef& right) const {
    if (left.IndexInList < right.IndexInList) return -1;
    if (left.IndexInList > right.IndexInList) return 1;
    return 0;
}

// IndexInList decides between references on one line, and also between those of different modules,
// for which the first comparison gives 0.
int TRefComparerByLocIndex::Compare(const TRef& left, const TRef& right) const {
    int c = TRefComparerByLoc().Compare(left, right);
    return c != 0 ? c : TRefComparerByIndex().Compare(left, right);
}

}  // namespace orl
