#pragma once
// Statistics counters of the identifier lists: each counts the elements of a
// list that meet one condition (declared in source, scope, type kind,
// parameter mode, flag, owner kind, usage). Every condition is a row of one
// table (ORL_ID_COUNTERS below) of rule values; one counting pass serves all
// rows. Nothing is cached: each read walks the list.

#include <array>
#include <cstdint>

#include "model/PCodElem_Flags.h"
#include "model/PGlobals_Model.h"

namespace orl {

class TAbsElement;
class TIdList;

// Parts of a counter condition. Every condition also requires Declared.
enum class TCountScope : uint8_t { Any, Global, Interfaced, Local, ModuleGlobal };
enum class TCountUse : uint8_t {
    Any,
    Unused,           // no reads; a variable-like element also neither set nor passed to an untyped parameter
    Unreferenced,     // no reads, no writes, no untyped-parameter passes, whatever the class
    NoReads,          // no reads
    NoReadsNoSet,     // no reads, no writes
    NoReadsNoUnkParam // no reads, no untyped-parameter passes
};
enum class TCountAttr : uint8_t {
    None, TypedConst, ResourceString, ThreadVar, Absolute,
    OwnerIsClass, OwnerIsDIntf, OwnerIsIntf, OwnerIsRecord, OwnerIsObject
};

struct TCounterRule {
    TCountScope Scope;
    TCountUse Use;
    TCountAttr Attr;
    TElementFlags ParamMode;  // efNone: not tested
    uint64_t Kinds;           // bit per TPascalKindOfType; 0: not tested
};

constexpr uint64_t KindBit(TPascalKindOfType K) { return uint64_t{1} << K; }
template <class... Ks>
constexpr uint64_t KindBits(Ks... K) {
    return (KindBit(K) | ...);
}

// The 29 kinds of the Simple row (ktUnknown included, so that declared
// elements that are not typed count there too).
inline constexpr uint64_t SimpleKinds =
    KindBits(ktUnknown, ktAnsiChar, ktBoolean, ktFloat, ktInt8, ktInt16, ktInt32, ktInt64, ktInterface,
             ktInterfaceUndefined, ktLongBool, ktOldObject, ktOleVariant, ktPAnsiChar, ktPointer, ktProceduralType,
             ktPWideChar, ktReal, ktReal48, ktRecord, ktSet, ktShortString, ktSimple, ktSingle, ktSubRange, ktUInt8,
             ktUInt16, ktUInt32, ktUInt64);

// clang-format off
#define ORL_SCOPE_ROWS(X, Base, Use, Attr)                                              \
    X(NumDeclared##Base, Any, Any, Attr, efNone, 0)                                     \
    X(NumGlobal##Base, Global, Any, Attr, efNone, 0)                                    \
    X(NumInterfaced##Base, Interfaced, Any, Attr, efNone, 0)                            \
    X(NumLocal##Base, Local, Any, Attr, efNone, 0)                                      \
    X(NumUnused##Base, Any, Use, Attr, efNone, 0)

#define ORL_OWNER_ROWS(X, Owner)                                                        \
    X(NumDeclaredOwnerIs##Owner, Any, Any, OwnerIs##Owner, efNone, 0)                   \
    X(NumGlobalOwnerIs##Owner, Global, Any, OwnerIs##Owner, efNone, 0)                  \
    X(NumInterfacedOwnerIs##Owner, Interfaced, Any, OwnerIs##Owner, efNone, 0)

#define ORL_PARAM_ROWS(X, Mode, Flag, UnusedName, UnusedUse)                            \
    X(Num##Mode##Params, Any, Any, None, Flag, 0)                                       \
    X(Num##Mode##ParamsGlobal, ModuleGlobal, Any, None, Flag, 0)                        \
    X(Num##Mode##ParamsInterfaced, Interfaced, Any, None, Flag, 0)                      \
    X(Num##Mode##ParamsLocal, Local, Any, None, Flag, 0)                                \
    X(UnusedName, Any, UnusedUse, None, Flag, 0)

#define ORL_KIND_ROWS_NO_LOCAL(X, Row, Kinds)                                           \
    X(NumType##Row, Any, Any, None, efNone, Kinds)                                      \
    X(NumType##Row##Global, Global, Any, None, efNone, Kinds)                           \
    X(NumType##Row##Interfaced, Interfaced, Any, None, efNone, Kinds)                   \
    X(NumType##Row##Unused, Any, Unused, None, efNone, Kinds)

#define ORL_KIND_ROWS(X, Row, Kinds)                                                    \
    ORL_KIND_ROWS_NO_LOCAL(X, Row, Kinds)                                               \
    X(NumType##Row##Local, Local, Any, None, efNone, Kinds)

// X(Name, Scope, Use, Attr, ParamMode, Kinds)
#define ORL_ID_COUNTERS(X)                                                                          \
    ORL_SCOPE_ROWS(X, , Unused, None)                                                               \
    ORL_SCOPE_ROWS(X, Typed, Unreferenced, TypedConst)                                              \
    ORL_SCOPE_ROWS(X, ResStr, Unreferenced, ResourceString)                                         \
    X(NumDeclaredThreadVar, Any, Any, ThreadVar, efNone, 0)                                         \
    X(NumInterfacedThreadVar, Interfaced, Any, ThreadVar, efNone, 0)                                \
    X(NumUnusedThreadVar, Any, Unreferenced, ThreadVar, efNone, 0)                                  \
    X(NumAbs, Any, Any, Absolute, efNone, 0)                                                        \
    X(NumAbsGlobal, Global, Any, Absolute, efNone, 0)                                               \
    X(NumAbsInterfaced, Interfaced, Any, Absolute, efNone, 0)                                       \
    X(NumAbsLocal, Local, Any, Absolute, efNone, 0)                                                 \
    X(NumAbsUnused, Any, NoReadsNoSet, Absolute, efNone, 0)                                         \
    ORL_OWNER_ROWS(X, Class)                                                                        \
    ORL_OWNER_ROWS(X, DIntf)                                                                        \
    ORL_OWNER_ROWS(X, Intf)                                                                         \
    ORL_OWNER_ROWS(X, Record)                                                                       \
    X(NumUnusedOwnerIsClass, Any, Unused, OwnerIsClass, efNone, 0)                                  \
    X(NumUnusedOwnerIsDIntf, Any, Unused, OwnerIsDIntf, efNone, 0)                                  \
    X(NumUnusedOwnerIsIntf, Any, Unused, OwnerIsIntf, efNone, 0)                                    \
    X(NumUnusedOwnerIsObject, Any, Unused, OwnerIsObject, efNone, 0)                                \
    X(NumUnusedOwnerIsRecord, Any, Unused, OwnerIsRecord, efNone, 0)                                \
    ORL_PARAM_ROWS(X, Value, efValue_Param, NumUnusedValueParams, NoReads)                          \
    ORL_PARAM_ROWS(X, Const, efConst_Param, NumUnusedConstParams, NoReads)                          \
    ORL_PARAM_ROWS(X, Var, efVar_Param, NumUnusedVarParams, Unreferenced)                           \
    ORL_PARAM_ROWS(X, Out, efOut_Param, NumUnusedOutParams, Unreferenced)                           \
    ORL_PARAM_ROWS(X, UntypedConst, efUntypedConst_Param, NumUntypedUnusedConstParams, NoReadsNoUnkParam) \
    ORL_PARAM_ROWS(X, UntypedVar, efUntypedVar_Param, NumUntypedUnusedVarParams, Unreferenced)      \
    ORL_PARAM_ROWS(X, UntypedOut, efUntypedOut_Param, NumUntypedUnusedOutParams, Unreferenced)      \
    ORL_KIND_ROWS(X, Simple, SimpleKinds)                                                           \
    ORL_KIND_ROWS(X, StaticArray, KindBit(ktArrayStat))                                             \
    ORL_KIND_ROWS(X, DynamicArray, KindBit(ktArrayDyn))                                             \
    ORL_KIND_ROWS_NO_LOCAL(X, Class, KindBit(ktClass))                                              \
    ORL_KIND_ROWS_NO_LOCAL(X, ClassRef, KindBit(ktClassRef))                                        \
    ORL_KIND_ROWS(X, Enum, KindBit(ktEnum))                                                         \
    ORL_KIND_ROWS(X, FileTyped, KindBit(ktFileTyped))                                               \
    ORL_KIND_ROWS(X, FileUntyped, KindBit(ktFileUntyped))                                           \
    ORL_KIND_ROWS_NO_LOCAL(X, DispInterface, KindBit(ktDispInterface))                              \
    ORL_KIND_ROWS_NO_LOCAL(X, Interface, KindBit(ktInterface))                                      \
    ORL_KIND_ROWS_NO_LOCAL(X, Object, KindBit(ktOldObject))                                         \
    ORL_KIND_ROWS(X, Pointer, KindBits(ktPAnsiChar, ktPointer, ktPWideChar))                        \
    ORL_KIND_ROWS(X, ProcType, KindBit(ktProceduralType))                                           \
    ORL_KIND_ROWS(X, Record, KindBit(ktRecord))                                                     \
    ORL_KIND_ROWS(X, Set, KindBit(ktSet))                                                           \
    ORL_KIND_ROWS(X, AnsiString, KindBit(ktAnsiString))                                             \
    ORL_KIND_ROWS(X, UnicodeString, KindBit(ktUnicodeString))                                       \
    ORL_KIND_ROWS(X, WideString, KindBit(ktWideString))                                             \
    ORL_KIND_ROWS(X, ShortString, KindBit(ktShortString))                                           \
    ORL_KIND_ROWS(X, SubRange, KindBit(ktSubRange))
// clang-format on

enum class TIdCounter : uint8_t {
#define ORL_COUNTER_ENUM(Name, S, U, A, P, K) Name,
    ORL_ID_COUNTERS(ORL_COUNTER_ENUM)
#undef ORL_COUNTER_ENUM
};

inline constexpr int IdCounterCount = 0
#define ORL_COUNTER_ONE(Name, S, U, A, P, K) +1
    ORL_ID_COUNTERS(ORL_COUNTER_ONE)
#undef ORL_COUNTER_ONE
    ;
static_assert(IdCounterCount == 170, "the identifier lists have 170 counters");

// The rule and the property name of each counter.
const TCounterRule& IdCounterRule(TIdCounter Counter);
const char* IdCounterName(TIdCounter Counter);

// Whether Elem meets the counter's condition.
bool IdCounterMatches(const TAbsElement* Elem, const TCounterRule& Rule);
// The number of elements of List that meet the counter's condition. The list
// must hold no nil entries.
int CountIdList(const TIdList& List, TIdCounter Counter);

// The counters of one list under their property names: NumDeclared(),
// NumTypeClassUnused() ...
class TIdListCounters {
public:
    explicit TIdListCounters(const TIdList& List) : FList(List) {}
    int NumItems() const;
#define ORL_COUNTER_READER(Name, S, U, A, P, K) \
    int Name() const { return CountIdList(FList, TIdCounter::Name); }
    ORL_ID_COUNTERS(ORL_COUNTER_READER)
#undef ORL_COUNTER_READER

private:
    const TIdList& FList;
};

}  // namespace orl
