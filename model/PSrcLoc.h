#pragma once
// Source locations and references: the vocabulary of every element, reference
// list and location list of the code model. Both are plain values.

#include <cstdint>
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
struct TRef {
    TLoc Loc = UndefinedLoc;
    TKindSet Kind;
    TAbsBaseElement* Tag1 = nullptr;
    TAbsBaseElement* Tag2 = nullptr;
    TAbsBaseElement* Tag3 = nullptr;
    TAbsBaseElement* Tag4 = nullptr;
    uint32_t Expression1 = 0;  // numbers of recorded expressions, 0 = none
    uint32_t Expression2 = 0;
    uint32_t Expression3 = 0;
    // Orders references on one line (the index comparers); last, so that a
    // reference takes 64 bytes.
    uint16_t IndexInList = 0;
    // Where on its line the name stands: which of the names of its spelling
    // on that line it is, from 1 for the first (0 when not known). It tells
    // apart names of one spelling on a line whatever comments, blanks and
    // line processing do to columns; in the padding, it costs no memory.
    uint16_t Column = 0;

    bool Compatible(const TRef& other) const;
    // Field by field; the location first, where references mostly differ.
    bool Equal(const TRef& o) const {
        return Loc == o.Loc && Kind == o.Kind && IndexInList == o.IndexInList && Column == o.Column && Tag1 == o.Tag1 &&
               Tag2 == o.Tag2 && Tag3 == o.Tag3 && Tag4 == o.Tag4 && Expression1 == o.Expression1 &&
               Expression2 == o.Expression2 && Expression3 == o.Expression3;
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
};

static_assert(sizeof(TRef) == 64, "a reference takes 64 bytes");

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
