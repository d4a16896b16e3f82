#pragma once
// Source locations and references: the vocabulary of every element, reference
// list and location list of the code model. Both are plain values.

#include <array>
#include <atomic>
#include <cstdint>
#include <initializer_list>
#include <string>

namespace orl {

class TAbsElement;
class TAnalysisGlobals;
class TAbsBaseElement;
class TAbsSubprog;

using TModIndex = int32_t;      // position in the run's source-module list; 1 = System, -1 = none
using TExpandedLine = int32_t;  // zero-based line of a module's expanded text
using TRealLine = int32_t;      // physical line inside one file

// A module index and an expanded line, copied and compared as one 64-bit value
// (module in the low half, line in the high half).
struct TLoc {
    TModIndex Module = -1;
    TExpandedLine Line = -1;

    constexpr int64_t ModuleLine() const {
        return static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(Line)) << 32) |
                                    static_cast<uint32_t>(Module));
    }
    static constexpr TLoc FromModuleLine(int64_t v) {
        return TLoc{static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v))),
                    static_cast<int32_t>(static_cast<uint64_t>(v) >> 32)};
    }
    constexpr bool IsUndefined() const { return ModuleLine() == -1; }
    friend constexpr bool operator==(const TLoc& a, const TLoc& b) { return a.ModuleLine() == b.ModuleLine(); }
    friend constexpr bool operator!=(const TLoc& a, const TLoc& b) { return !(a == b); }
};

inline constexpr TLoc UndefinedLoc{-1, -1};

// Reference kinds; the ordinals are fixed (bit n of a TKindSet is ordinal n).
enum TKindType : uint8_t {
    kfNone, kfRead, kfSafeRead, kfSet, kfFiller1, kfFiller2, kfFiller3, kfFiller4,
    kfAfterAt, kfAfterAtBeforeBrackets, kfInIfElse, kfAlsoMemberAccess, kfAsmCode,
    kfAssignSource, kfAssignTarget, kfInIfMain, kfBool, kfClassRef, kfDereferenced,
    kfElementFollows, kfForInit1, kfForInit2, kfImplicit, kfInAnonymousCode,
    kfInAssignLeftSide, kfInBrackets, kfInExcept, kfInConditionalCode, kfInIfCondition,
    kfInitialized, kfInLoop, kfInRepeatCondition, kfInWhileCondition, kfIs,
    kfCalledLocal, kfCallsLocal, kfNotSelf, kfPropDeclaration, kfCreated, kfFreed,
    kfInTypecast, kfTypecasted, kfConstParam, kfOutParam, kfUnkParam, kfValParam,
    kfVarParam, kfParamHandled, kfParamWinApiInfo, kfInitialization, kfFinalization,
    kfSelected
};
inline constexpr int KindTypeCount = 52;

// Set of TKindType in one 64-bit word.
class TKindSet {
public:
    constexpr TKindSet() = default;
    constexpr TKindSet(std::initializer_list<TKindType> kinds) {
        for (TKindType k : kinds) Include(k);
    }
    static constexpr TKindSet FromBits(uint64_t bits) { TKindSet s; s.FBits = bits; return s; }
    constexpr uint64_t Bits() const { return FBits; }
    constexpr bool Has(TKindType k) const { return k < 64 && (FBits >> k) & 1u; }
    constexpr bool HasAny(TKindSet other) const { return (FBits & other.FBits) != 0; }
    constexpr bool Empty() const { return FBits == 0; }
    constexpr TKindSet& Include(TKindType k) { if (k < 64) FBits |= uint64_t{1} << k; return *this; }
    constexpr TKindSet& Exclude(TKindType k) { if (k < 64) FBits &= ~(uint64_t{1} << k); return *this; }
    constexpr TKindSet operator+(TKindType k) const { TKindSet s = *this; return s.Include(k); }
    constexpr TKindSet operator-(TKindType k) const { TKindSet s = *this; return s.Exclude(k); }
    friend constexpr bool operator==(TKindSet a, TKindSet b) { return a.FBits == b.FBits; }
    friend constexpr bool operator!=(TKindSet a, TKindSet b) { return a.FBits != b.FBits; }

private:
    uint64_t FBits = 0;
};

inline constexpr TKindSet ParamPassKinds{kfConstParam, kfOutParam, kfUnkParam, kfValParam, kfVarParam};

// One use of an element. Tags are non-owning links to pooled elements:
// Tag1 the innermost typecast type, Tag2 the constructor of a creation,
// Tag3 the formal parameter of a pass, Tag4 the other side of an assignment.
//
// A reference takes 32 bytes: most carry no tag or one, which is held in one
// word beside the number of its slot. The rare reference with more tags, or
// with a second or third expression, shares an unchanging side part with its
// copies (counted, so that it goes with the last of them).
class TRef {
public:
    TRef() = default;
    TRef(const TLoc& loc, TKindSet kind, TAbsBaseElement* tag1 = nullptr, TAbsBaseElement* tag2 = nullptr,
         TAbsBaseElement* tag3 = nullptr, TAbsBaseElement* tag4 = nullptr, uint32_t expression1 = 0,
         uint32_t expression2 = 0, uint32_t expression3 = 0)
        : Loc(loc), Kind(kind), Expression1(expression1) {
        SetTags({tag1, tag2, tag3, tag4}, expression2, expression3);
    }
    TRef(const TRef& o) : Loc(o.Loc), Kind(o.Kind), Expression1(o.Expression1), IndexInList(o.IndexInList),
                          Column(o.Column), FTags(o.FTags) {
        if (HasMore()) More()->Uses.fetch_add(1, std::memory_order_relaxed);
    }
    TRef(TRef&& o) noexcept : Loc(o.Loc), Kind(o.Kind), Expression1(o.Expression1), IndexInList(o.IndexInList),
                              Column(o.Column), FTags(o.FTags) {
        o.FTags = 0;
    }
    TRef& operator=(const TRef& o) {
        if (this != &o) {
            if (o.HasMore()) o.More()->Uses.fetch_add(1, std::memory_order_relaxed);
            ReleaseTags();
            CopyValues(o);
            FTags = o.FTags;
        }
        return *this;
    }
    TRef& operator=(TRef&& o) noexcept {
        if (this != &o) {
            ReleaseTags();
            CopyValues(o);
            FTags = o.FTags;
            o.FTags = 0;
        }
        return *this;
    }
    ~TRef() { ReleaseTags(); }

    TLoc Loc = UndefinedLoc;
    TKindSet Kind;
    uint32_t Expression1 = 0;  // numbers of recorded expressions, 0 = none
    // Orders references on one line (the index comparers).
    uint16_t IndexInList = 0;
    // Where on its line the name stands: which of the names of its spelling
    // on that line it is, from 1 for the first (0 when not known). It tells
    // apart names of one spelling on a line whatever comments, blanks and
    // line processing do to columns.
    uint16_t Column = 0;

    TAbsBaseElement* Tag1() const { return Tag(1); }
    TAbsBaseElement* Tag2() const { return Tag(2); }
    TAbsBaseElement* Tag3() const { return Tag(3); }
    TAbsBaseElement* Tag4() const { return Tag(4); }
    void SetTag1(TAbsBaseElement* e) { SetTag(1, e); }
    void SetTag2(TAbsBaseElement* e) { SetTag(2, e); }
    void SetTag3(TAbsBaseElement* e) { SetTag(3, e); }
    void SetTag4(TAbsBaseElement* e) { SetTag(4, e); }
    uint32_t Expression2() const { return HasMore() ? More()->Expression2 : 0; }
    uint32_t Expression3() const { return HasMore() ? More()->Expression3 : 0; }
    void SetExpression2(uint32_t n);
    void SetExpression3(uint32_t n);

    bool Compatible(const TRef& other) const;
    // Field by field; the location first, where references mostly differ.
    bool Equal(const TRef& o) const {
        return Loc == o.Loc && Kind == o.Kind && IndexInList == o.IndexInList && Column == o.Column &&
               Expression1 == o.Expression1 && (FTags == o.FTags || (HasMore() && o.HasMore() && SameMore(o)));
    }
    // Locations as Run's source modules give them.
    std::string DebugDisplayAsString(const TAnalysisGlobals* Run) const;

    bool InAssignLeftSide() const { return Kind.Has(kfInAssignLeftSide); }
    bool InLoop() const { return Kind.Has(kfInLoop); }
    bool IsAssignSource() const { return Kind.Has(kfAssignSource); }
    bool IsAssignTarget() const { return Kind.Has(kfAssignTarget); }
    bool IsClassRef() const { return Kind.Has(kfClassRef); }
    bool IsCreated() const { return Kind.Has(kfCreated); }
    bool IsElementFollows() const { return Kind.Has(kfElementFollows); }
    bool IsForInit1() const { return Kind.Has(kfForInit1); }
    bool IsFreed() const { return Kind.Has(kfFreed); }
    bool IsImplicit() const { return Kind.Has(kfImplicit); }
    bool IsIs() const { return Kind.Has(kfIs); }
    bool IsOutParam() const { return Kind.Has(kfOutParam); }
    bool IsRead() const { return Kind.Has(kfRead); }
    bool IsSet() const { return Kind.Has(kfSet); }
    bool IsUnkParam() const { return Kind.Has(kfUnkParam); }
    bool IsValParam() const { return Kind.Has(kfValParam); }
    bool IsVarParam() const { return Kind.Has(kfVarParam); }
    bool IsSetClean() const { return Kind.Has(kfSet) && !Kind.Has(kfVarParam) && !Kind.Has(kfOutParam); }
    bool IsSetWithoutCondition() const { return Kind.Has(kfSet) && !Kind.Has(kfInConditionalCode); }

private:
    // The side part: all four tags and the later expressions.
    struct TMore {
        std::atomic<uint32_t> Uses{1};
        uint32_t Expression2 = 0;
        uint32_t Expression3 = 0;
        std::array<TAbsBaseElement*, 4> Tags{};
    };
    // FTags: 0 for no tag; an element's address with the number of its tag
    // slot (1 to 4) in the low bits (elements are aligned to 8); or a side
    // part's address with kMoreMark. Always the first form that fits, so that
    // equal words mean equal tags and a side part means more than one word
    // can hold.
    static constexpr uintptr_t kSlotBits = 7;
    static constexpr uintptr_t kMoreMark = 7;
    bool HasMore() const { return (FTags & kSlotBits) == kMoreMark; }
    TMore* More() const { return reinterpret_cast<TMore*>(FTags & ~kSlotBits); }
    TAbsBaseElement* Tag(unsigned slot) const {
        const uintptr_t mark = FTags & kSlotBits;
        if (mark == kMoreMark) return More()->Tags[slot - 1];
        return mark == slot ? reinterpret_cast<TAbsBaseElement*>(FTags & ~kSlotBits) : nullptr;
    }
    void SetTag(unsigned slot, TAbsBaseElement* e);
    void SetTags(const std::array<TAbsBaseElement*, 4>& tags, uint32_t expression2, uint32_t expression3);
    bool SameMore(const TRef& o) const {
        const TMore* a = More();
        const TMore* b = o.More();
        return a->Tags == b->Tags && a->Expression2 == b->Expression2 && a->Expression3 == b->Expression3;
    }
    void ReleaseTags() {
        if (HasMore() && More()->Uses.fetch_sub(1, std::memory_order_acq_rel) == 1) delete More();
        FTags = 0;
    }
    void CopyValues(const TRef& o) {
        Loc = o.Loc;
        Kind = o.Kind;
        Expression1 = o.Expression1;
        IndexInList = o.IndexInList;
        Column = o.Column;
    }

    uintptr_t FTags = 0;
};

static_assert(sizeof(TRef) == 32, "a reference takes 32 bytes");

inline const TRef EmptyRef{};

// Location routines.
TLoc MakeLoc(TModIndex module, TExpandedLine line);
TLoc NextLineLoc(const TLoc& loc);
TLoc IncLine(const TLoc& loc);
TLoc PrevLineLoc(const TLoc& loc);
bool LocNotBefore(const TLoc& loc, const TLoc& other);
bool LocInRange(const TLoc& loc, const TLoc& start, const TLoc& stop);
bool LocInSubprogCode(const TLoc& loc, const TAbsSubprog* sub);

// Kind routines.
void IncludeKind(TKindSet& kinds, TKindType kind);
TKindSet ReplaceKind(TKindSet kinds, TKindType remove, TKindType add);
// The kinds of a parameter pass: a value, const or unknown parameter is read, an
// out parameter set. Inline, as every reference asks them.
inline TKindSet AdjustKindsToParamMode(TKindSet kinds) {
    if (kinds.Has(kfValParam) || kinds.Has(kfConstParam) || kinds.Has(kfUnkParam))
        kinds.Exclude(kfSet).Include(kfRead);
    if (kinds.Has(kfOutParam)) kinds.Exclude(kfRead).Include(kfSet);
    return kinds;
}
TKindType ParamModeCharToKind(char c);
inline bool KindIsParamPass(TKindSet kinds) { return kinds.HasAny(ParamPassKinds); }
inline bool KindHasMemberAccess(TKindSet kinds) { return kinds.Has(kfAlsoMemberAccess); }
inline bool KindIsTypecasted(TKindSet kinds) { return kinds.Has(kfTypecasted); }

// Display order of locations: unit name (letter case ignored), then line.
// Unit names as Run's source modules give them.
struct TLocComparer {
    const TAnalysisGlobals* Run = nullptr;
    int Compare(const TLoc& left, const TLoc& right) const;
};

// Used-module index kept as the object of a uses-list line.
inline void* ModIndexObject(TModIndex Index) { return reinterpret_cast<void*>(static_cast<std::intptr_t>(Index)); }
inline TModIndex ObjectToModIndex(void* Obj) {
    return static_cast<TModIndex>(reinterpret_cast<std::intptr_t>(Obj));
}

}  // namespace orl
