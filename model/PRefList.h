#pragma once
// The references of one element, in the order of registration (source order
// within a module). Insertion by line and a binary search by location keep and
// use that order; the list has no general sort.

#include <cstdint>
#include <vector>

#include "model/PSrcLoc.h"

namespace orl {

class IParserContext;

enum TRefListFlag : uint8_t { rfHasExit, rfHasHalt, rfHasRaise, rfHandled };

class TRefList {
public:
    // InitialSize is the growth step (at least 1); the array is made on the
    // first reference and doubles from 2 up to the step.
    explicit TRefList(uint16_t initialSize = 8, uint16_t pathID = 0);

    int Count() const { return FCount; }
    uint32_t ID() const { return FID; }
    uint16_t PathID() const { return FPathID; }
    void SetPathID(uint16_t id) { FPathID = id; }
    // The raw array including the capacity not in use (empty until the first reference).
    const std::vector<TRef>& List() const { return FList; }
    uint8_t Flags() const { return FFlags; }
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
    // Appends a reference made from the arguments (see the registration rules).
    void FinalAddReference(TAbsElement* obj, IParserContext* context, const TLoc& loc, TKindSet kind,
                           uint32_t expression1, TAbsBaseElement* tag1, TAbsBaseElement* tag2,
                           TAbsBaseElement* tag3, TAbsBaseElement* tag4);
    // Makes this list a copy of src; the identity number and initial size stay.
    void Clone(const TRefList& src);
    bool Exists(const TRef& r) const;

    const TRef& GetLocation(int index) const { return FList[static_cast<size_t>(index)]; }
    void SetLocation(int index, const TRef& r) { FList[static_cast<size_t>(index)] = r; }
    TKindSet GetKind(int index) const { return FList[static_cast<size_t>(index)].Kind; }
    void SetKind(int index, TKindSet kind) { FList[static_cast<size_t>(index)].Kind = kind; }

    TRef FirstRead(int& index) const;
    TRef LastRead(int& index) const;
    int GetNumReads() const { return CountWith(kfRead); }
    int GetNumSet() const { return CountWith(kfSet); }
    bool HasRefAtLoc(const TLoc& loc) const;
    bool HasVarParam() const { return CountWith(kfVarParam) > 0; }
    bool IsFreed() const { return CountWith(kfFreed) > 0; }
    bool IsSet() const { return CountWith(kfSet) > 0; }
    bool IsOnlyReadInLoops() const;
    bool IsOnlyRefImplicitly() const;
    int FirstIndexOfByLoc(const TRef& r);

    void Delete(int index);
    void DeleteLastRead();
    int InsertByLine(const TRef& r);
    void InsertFirst(const TRef& r);

    // Iteration over the references in use.
    const TRef* begin() const { return FList.data(); }
    const TRef* end() const { return FList.data() + FCount; }

private:
    int CountWith(TKindType k) const;
    void GrowIfFull();

    int FCount = 0;
    uint32_t FID;
    uint16_t FPathID;
    uint16_t FInitialSize;
    uint8_t FFlags = 0;
    std::vector<TRef> FList;
};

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
