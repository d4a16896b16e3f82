// Overload resolution: which overload a call of an overloaded routine
// calls, from the number and forms of its arguments, literal values, type
// kinds and sizes and exact type matches.

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "foundation/AsciiCase.h"
#include "model/PCodElem.h"
#include "model/PElemUtil.h"
#include "model/PModelServices.h"
#include "model/PRefList.h"
#include "model/PUtilCla.h"
#include "model/PUtilSub.h"
#include "model/PUtilTyp.h"
#include "parser/PCodPars.h"
#include "parser/POverloadMatch.h"
#include "predefined/PBufferFuncs.h"
#include "predefined/PTypes.h"

namespace orl {
namespace {

// The candidates left are counted as they are dropped, not counted again at
// each drop: a call that rules out thousands of overloads one by one stays
// linear in their number.
void Pack(std::vector<TAbsSubprog*>& List, std::size_t& Left) {
    List.erase(std::remove(List.begin(), List.end(), nullptr), List.end());
    Left = List.size();
}

// Drops candidate i (one still in) unless it is the last one left.
bool Drop(std::vector<TAbsSubprog*>& List, std::size_t& Left, std::size_t I) {
    if (Left <= 1) return false;
    List[I] = nullptr;
    --Left;
    return true;
}

// Drops each candidate (while more than one is left) one of whose first
// Count(Sub) arguments Misfits(Sub, I).
template <class CountFn, class MisfitFn>
void DropMisfits(std::vector<TAbsSubprog*>& List, std::size_t& Left, CountFn Count, MisfitFn Misfits) {
    for (std::size_t c = 0; c < List.size(); ++c) {
        TAbsSubprog* sub = List[c];
        const int n = Count(sub);
        for (int i = 0; i < n; ++i)
            if (Misfits(sub, i)) {
                Drop(List, Left, c);
                break;
            }
    }
    Pack(List, Left);
}

TPascalKindOfType KindOf(const TAbsBaseElement* Element) {
    if (Element->PasType() != nullptr) return Element->PasType()->PasTypeKind();
    return Element->TypeKind();
}

bool IsTextKind(TPascalKindOfType Kind) {
    switch (Kind) {
    case ktAnsiChar: case ktAnsiString: case ktPAnsiChar: case ktPWideChar: case ktShortString: case ktUnicodeString:
    case ktWideChar: case ktWideString:
        return true;
    default:
        return false;
    }
}

bool SameIntegerSize(const TAbsElement* A, const TAbsElement* B) {
    return (Is64BitIntegerType(A) && Is64BitIntegerType(B)) || (Is32BitIntegerType(A) && Is32BitIntegerType(B)) ||
           (Is16BitIntegerType(A) && Is16BitIntegerType(B)) || (Is8BitIntegerType(A) && Is8BitIntegerType(B));
}

bool IsArrayOrSetKind(TPascalKindOfType Kind) { return Kind == ktArrayDyn || Kind == ktArrayStat || Kind == ktSet; }

// An array (an open array parameter passed on) is no routine: a procedural
// parameter, pointer-like as it is, does not take it.
bool ArrayToRoutine(TPascalKindOfType ArgKind, TPascalKindOfType ParamKind) {
    return (ArgKind == ktArrayDyn || ArgKind == ktArrayStat) && ParamKind == ktProceduralType;
}

// A set constructor [A, B] goes to an open array or a set, a single value
// never: either one drops the other's parameters.
bool LiteralFormMismatch(TOverloadParamDataType Form, const TPascalParameter* Param) {
    if (Param->IsUntyped()) return false;
    const TPascalKindOfType kind = KindOf(Param);
    if (kind == ktUnknown) return false;
    switch (Form) {
    case tpSet:
        return !IsArrayOrSetKind(kind);
    case tpInteger:
    case tpFloat:
        return IsArrayOrSetKind(kind);
    default:
        return false;
    }
}

bool IsPlainValueKind(TPascalKindOfType Kind) {
    return IsIntegerKind(Kind) || IsRealKind(Kind) || IsCharKind(Kind) || IsStringKind(Kind) ||
           Kind == ktShortString || Kind == ktBoolean || Kind == ktByteBool || Kind == ktWordBool ||
           Kind == ktLongBool;
}

// The kind of an identifier argument: of the type its value has, else of
// its first element (a routine gives none). A procedure named last gives no
// value, so it is no call there: it is passed on as a procedural value
// (Hook(Click), Hook(Self.Click)), never to a parameter of another kind.
TPascalKindOfType ArgumentKind(const TOverloadCallParam& Arg) {
    if (Arg.ResultingType() != nullptr) return Arg.ResultingType()->PasTypeKind();
    if (const TAbsBaseElement* first = Arg.Objs().empty() ? nullptr : Arg.Objs()[0];
        first != nullptr && first->IsTyped() && !first->IsSubprog())
        return static_cast<const TAbsTypedElement*>(first)->PasTypeKind();
    if (const TAbsBaseElement* last = Arg.Objs().empty() ? nullptr : Arg.Objs().back();
        Arg.DataType() == tpIdentifier && Arg.KnownKind() == ktUnknown && last != nullptr &&
        (last->IsExactlyProcedure() || last->IsExactlyStrucProcedure()))
        return ktProceduralType;
    return Arg.KnownKind();
}

// An argument whose name, or the member named last, was not found (a field
// of a record of a unit not parsed), of which nothing tells the kind.
bool IsUndetermined(const TOverloadCallParam& Arg) {
    return Arg.DataType() == tpIdentifier && Arg.Unresolved() && Arg.ResultingType() == nullptr &&
           ArgumentKind(Arg) == ktUnknown;
}

// A var or out parameter takes a variable of its own type only (an alias
// of that type is that type): a Cardinal never goes to a var Integer.
bool VarTypeMismatch(const TOverloadCallParam& Arg, const TPascalParameter* Param) {
    if (Param->IsUntyped() || Arg.DataType() != tpIdentifier) return false;
    const TPascalKindOfType argKind = ArgumentKind(Arg);
    const TPascalKindOfType paramKind = KindOf(Param);
    return argKind != paramKind && IsPlainValueKind(argKind) && IsPlainValueKind(paramKind);
}

// An untyped parameter passed on as it stands (not cast, not its address):
// having no type, it goes to an untyped parameter only.
bool IsUntypedParameterPassedOn(const TOverloadCallParam& Arg) {
    if (Arg.DataType() != tpIdentifier || Arg.Objs().size() != 1 || Arg.ResultingType() != nullptr) return false;
    const TAbsBaseElement* element = Arg.Objs()[0];
    return element != nullptr && element->ElemClass() == TElementClass::PascalParameter &&
           static_cast<const TPascalParameter*>(element)->IsUntyped();
}

// The type an alias names (type TStreamSize = Int64): an alias of the same
// kind compares as the type itself.
const TPascalType* Unaliased(const TPascalType* Type) {
    for (int depth = 0; Type != nullptr && depth < 16; ++depth) {
        const TPascalType* named = Type->PasType();
        if (named == nullptr || named == Type || named->PasTypeKind() != Type->PasTypeKind()) break;
        Type = named;
    }
    return Type;
}

// A type the module knows only by name (its unit is not in the run) is the
// parameter's type of that name: TStream in a unit whose uses clause names
// Classes alone, passed to a routine of a unit that knows TStream.
bool SameTypeByName(const TPascalType* Arg, const TPascalType* Param) {
    if (Arg == nullptr || Param == nullptr || Arg == Param) return false;
    if (Arg->Declared() && Param->Declared()) return false;
    if (Arg->PasTypeKind() != ktUnknown && Param->PasTypeKind() != ktUnknown) return false;
    return SameTextAscii(Arg->Name(), Param->Name());
}

// A record with Implicit operators takes values of other kinds (TValue :=
// an object): its parameters are scored, never ruled out by the kind.
bool ConvertsImplicitly(const TPascalParameter* Param) {
    const TPascalType* type = Unaliased(Param->PasType());
    if (type == nullptr || type->PasTypeKind() != ktRecord) return false;
    for (const TMembers* members : {&type->Members(), &type->ClassMembers()})
        for (const TAbsBaseElement* m : members->Items())
            if (m != nullptr && m->ElemClass() == TElementClass::PascalOperator && SameTextAscii(m->Name(), "Implicit"))
                return true;
    return false;
}

// An object goes to an interface parameter that its class, or an ancestor
// of it, implements.
bool ObjectToInterface(const TPascalType* Arg, const TPascalParameter* Param) {
    const TPascalType* intf = Unaliased(Param->PasType());
    if (Arg == nullptr || intf == nullptr || Arg->PasTypeKind() != ktClass || !intf->IsInterface()) return false;
    const TAbsTypedElement* t = Arg;
    for (int depth = 0; t != nullptr && t->IsExactlyType() && depth < 64; ++depth) {
        if (static_cast<const TPascalType*>(t)->ImplementsThisInterface(intf)) return true;
        t = t->Owner();
    }
    return false;
}

bool IsCharPointerKind(TPascalKindOfType Kind) { return Kind == ktPAnsiChar || Kind == ktPWideChar; }

// Whether the candidate takes argument I by value as a class.
bool TakesClassByValue(const TAbsSubprog* Sub, int I) {
    if (I >= Sub->NumParameters()) return false;
    const TPascalParameter* param = Sub->GetParam(I);
    if (param->AnyVarOrOut() || param->IsUntyped()) return false;
    const TPascalKindOfType kind = KindOf(param);
    return kind == ktClass || kind == ktClassUndefined;
}

bool IsRenamedScalarKind(TPascalKindOfType Kind) {
    return IsIntegerKind(Kind) || IsRealKind(Kind) || IsCharKind(Kind) || IsPointerKind(Kind) ||
           Kind == ktBoolean || Kind == ktByteBool || Kind == ktWordBool || Kind == ktLongBool || Kind == ktEnum ||
           Kind == ktSubRange || Kind == ktSimple || Kind == ktUnknown;
}

// A var or out parameter takes a variable of its own type only: an object
// of a class known here only by name (TMemoryStream, its unit not in the
// run) is a variable of a type of another name (var AnsiString, var
// IGpBuffer) only where that unit made the one an alias of the other.
// Scalar types are what units rename (DWORD, THandle, HWND for Cardinal,
// NativeUInt, Pointer): a var parameter of one is not ruled out so.
bool VarOfAnotherStructuredType(const TAbsSubprog* Sub, int I, const TPascalType* ArgType) {
    if (I >= Sub->NumParameters()) return false;
    const TPascalParameter* param = Sub->GetParam(I);
    if (!param->AnyVarOrOut() || param->IsUntyped() || IsRenamedScalarKind(KindOf(param))) return false;
    const TPascalType* type = Unaliased(param->PasType());
    return type != nullptr && type != ArgType && !SameTextAscii(type->Name(), ArgType->Name());
}

// A type of no unit in the run that may be a class (TStringList, TStream).
bool MayBeOutsideClass(const TPascalType* Type) {
    const TPascalKindOfType kind = Type->PasTypeKind();
    return !Type->Declared() && !Type->HasFlag(efPredefined) &&
           (kind == ktUnknown || kind == ktClass || kind == ktClassUndefined);
}

// An object of a class whose line of ancestors leaves the run (THeaders =
// class(TStringList), or a TStringList itself) may descend from any class
// not in the run: where the candidates that the kinds of the arguments left
// take it as different such classes (TStrings, TStream) and none as a class
// of its known line, nothing decides, and none of them is to be chosen
// rather than a wrong one.
bool OutsideLineDecidesNothing(const TOverloadCallParam& Arg, int I, const std::vector<TAbsSubprog*>& Candidates) {
    if (Arg.DataType() != tpIdentifier || Arg.ResultingType() == nullptr) return false;
    std::vector<const TPascalType*> line;  // the class and its ancestors up to the first outside the run
    bool leaves = false;
    const TAbsTypedElement* t = Arg.ResultingType();
    for (int depth = 0; t != nullptr && t->IsExactlyType() && depth < MaxOwnerChain; ++depth) {
        const auto* type = static_cast<const TPascalType*>(t);
        if (!type->Declared()) {
            leaves = MayBeOutsideClass(type);
            line.push_back(type);
            break;
        }
        if (type->PasTypeKind() != ktClass) break;
        line.push_back(type);
        t = type->Owner();
    }
    if (!leaves) return false;
    std::vector<const TPascalType*> outside;
    for (const TAbsSubprog* sub : Candidates) {
        if (I >= sub->NumParameters()) continue;
        const TPascalParameter* param = sub->GetParam(I);
        if (param->AnyVarOrOut() || param->IsUntyped()) continue;
        const TPascalType* type = Unaliased(param->PasType());
        if (type == nullptr) continue;
        if (std::any_of(line.begin(), line.end(),
                        [&](const TPascalType* L) { return L == type || SameTextAscii(L->Name(), type->Name()); }))
            return false;
        if (MayBeOutsideClass(type) && std::find(outside.begin(), outside.end(), type) == outside.end())
            outside.push_back(type);
    }
    return outside.size() > 1;
}

// Whether an integer argument would go into a smaller integer parameter.
bool NarrowsAnInteger(const TAbsSubprog* Sub, const std::vector<std::unique_ptr<TOverloadCallParam>>& Params,
                      TCompilerVersion Target) {
    const int n = std::min(Sub->NumParameters(), static_cast<int>(Params.size()));
    for (int i = 0; i < n; ++i) {
        const TOverloadCallParam& arg = *Params[static_cast<std::size_t>(i)];
        if (arg.DataType() != tpIdentifier || arg.ResultingType() == nullptr) continue;
        const TPascalKindOfType argKind = ArgumentKind(arg);
        const TPascalKindOfType paramKind = KindOf(Sub->GetParam(i));
        if (IsIntegerKind(argKind) && IsIntegerKind(paramKind) &&
            KindSizeInBytes(paramKind, Target) < KindSizeInBytes(argKind, Target))
            return true;
    }
    return false;
}

// An open array parameter (array of Byte) has no type of its own; a
// parameter of a dynamic array type (TBytes, TArray<T>) has one.
bool IsOpenArray(const TAbsTypedElement* Element) {
    return Element->PasType() == nullptr && Element->PasTypeKind() == ktArrayDyn;
}

// The array of no named type an argument names alone (a variable, a
// parameter; not an element of it), else nil.
const TAbsTypedElement* ArrayNamed(const TOverloadCallParam& Arg) {
    if (Arg.DataType() != tpIdentifier || Arg.Objs().size() != 1 || Arg.ResultingType() != nullptr) return nullptr;
    const TAbsBaseElement* element = Arg.Objs()[0];
    if (element == nullptr || !element->IsTyped() || element->IsSubprog()) return nullptr;
    const auto* typed = static_cast<const TAbsTypedElement*>(element);
    const TPascalKindOfType kind = typed->PasType() != nullptr ? typed->PasType()->PasTypeKind() : typed->PasTypeKind();
    return kind == ktArrayStat || kind == ktArrayDyn ? typed : nullptr;
}

// A static array of a type of no name (array [0..9] of Byte), or an open
// array parameter passed on, goes to an open array or untyped parameter
// only: never to one of a dynamic array type (TBytes, TArray<T>) nor of
// any other named type, known here or not.
bool ArrayMisfitsNamedType(const TOverloadCallParam& Arg, const TPascalParameter* Param) {
    if (Param->IsUntyped() || IsOpenArray(Param) || Param->PasType() == nullptr) return false;
    const TAbsTypedElement* array = ArrayNamed(Arg);
    if (array == nullptr || array->PasType() != nullptr) return false;
    return array->PasTypeKind() == ktArrayStat ||
           (array->ElemClass() == TElementClass::PascalParameter && IsOpenArray(array));
}

// A procedure, or a procedural value of a procedure's signature, gives no
// value that a call could pass on: it goes to no parameter of a plain value
// kind (a function value may be called for its result there).
bool IsProcedureValue(const TOverloadCallParam& Arg) {
    if (Arg.DataType() != tpIdentifier) return false;
    if (Arg.ResultingType() != nullptr) {
        const TPascalType* type = Unaliased(Arg.ResultingType());
        const TAbsSubprog* signature = type != nullptr ? type->ProcTypeSub() : nullptr;
        return type != nullptr && type->PasTypeKind() == ktProceduralType && signature != nullptr &&
               !signature->IsAnyFunction();
    }
    const TAbsBaseElement* last = Arg.Objs().empty() ? nullptr : Arg.Objs().back();
    return last != nullptr && (last->IsExactlyProcedure() || last->IsExactlyStrucProcedure());
}

// An identifier argument of a kind that the parameter's kind cannot take
// either way (a record for an Integer), where both kinds are known.
// One character pointer is no other (PAnsiChar, PWideChar).
bool ArgumentKindMisfits(const TOverloadCallParam& Arg, TPascalKindOfType Kind, const TPascalParameter* Param) {
    if (ArrayMisfitsNamedType(Arg, Param)) return true;
    // An open array takes an array of either kind.
    if (IsOpenArray(Param) && (Kind == ktArrayStat || Kind == ktArrayDyn)) return false;
    const TPascalKindOfType paramKind = KindOf(Param);
    return ((!KindsCompatible(Kind, paramKind) && !KindsCompatible(paramKind, Kind)) ||
            ArrayToRoutine(Kind, paramKind) || (IsProcedureValue(Arg) && IsPlainValueKind(paramKind)) ||
            (Kind != paramKind && IsCharPointerKind(Kind) && IsCharPointerKind(paramKind))) &&
           !Param->IsUntyped() && Kind != ktUnknown && paramKind != ktUnknown && !ConvertsImplicitly(Param) &&
           !ObjectToInterface(Unaliased(Arg.ResultingType()), Param);
}

// The integer kinds by range, signed before unsigned of one size.
int IntegerDistance(TPascalKindOfType Kind) {
    switch (Kind) {
    case ktInt8: return 0;
    case ktUInt8: return 1;
    case ktInt16: return 2;
    case ktUInt16: return 3;
    case ktInt32: return 4;
    case ktUInt32: return 5;
    case ktInt64: return 6;
    case ktUInt64: return 7;
    default: return -1;
    }
}

// How the identifier arguments of a known kind fit a candidate's
// parameters: 0 not at all, 1 one of them narrowed to a smaller integer
// type, 2 converted, 3 each of them of its parameter's type (an alias of
// it, or an integer type of the same kind, included).
int IdentifierFit(const TAbsSubprog* Sub, const std::vector<std::unique_ptr<TOverloadCallParam>>& Params) {
    const int n = std::min(Sub->NumParameters(), static_cast<int>(Params.size()));
    int fit = 3;
    for (int i = 0; i < n; ++i) {
        const TOverloadCallParam& arg = *Params[static_cast<std::size_t>(i)];
        if (arg.DataType() != tpIdentifier) continue;
        const TPascalParameter* param = Sub->GetParam(i);
        const TPascalKindOfType kind = ArgumentKind(arg), paramKind = KindOf(param);
        if (ArgumentKindMisfits(arg, kind, param)) return 0;
        if (arg.ResultingType() == nullptr || kind == ktUnknown) continue;
        if (IsIntegerKind(kind) && IsIntegerKind(paramKind)) {
            if (IntegerDistance(kind) / 2 > IntegerDistance(paramKind) / 2) fit = std::min(fit, 1);
            else if (kind != paramKind) fit = std::min(fit, 2);
        } else if (Unaliased(arg.ResultingType()) != Unaliased(param->PasType())) {
            fit = std::min(fit, 2);
        }
    }
    return fit;
}

// Candidates hidden by a redeclaration with the same parameters in a
// descendant of their class (reintroduce, override): the descendant's is
// the one called.
void DropHiddenRedeclarations(std::vector<TAbsSubprog*>& List) {
    // Only candidates of different classes can hide one another; the usual
    // call of many overloads of one class costs one pass.
    const TAbsTypedElement* first = List.empty() ? nullptr : List[0]->Owner();
    if (std::all_of(List.begin(), List.end(), [first](const TAbsSubprog* s) { return s->Owner() == first; })) return;
    std::size_t left = List.size();
    for (std::size_t a = 0; a < List.size(); ++a)
        for (std::size_t b = 0; b < List.size() && List[a] != nullptr; ++b) {
            if (a == b || List[b] == nullptr) continue;
            const TAbsTypedElement* ownerA = List[a]->Owner();
            const TAbsTypedElement* ownerB = List[b]->Owner();
            if (ownerA == nullptr || ownerB == nullptr || ownerA == ownerB || !IsAncestorOf(ownerA, ownerB)) continue;
            if (List[a]->NumParameters() == List[b]->NumParameters() && SameParameters(List[a], List[b], false))
                Drop(List, left, a);
        }
    Pack(List, left);
}

// Routines of other units hidden by one of the same parameters that the
// unit being parsed declares: the unit's own is the one called.
void DropHiddenByOwnUnit(std::vector<TAbsSubprog*>& List, TModIndex Own) {
    const auto own = [Own](const TAbsSubprog* s) { return s->GetModuleIndex() == Own && s->Owner() == nullptr; };
    if (std::none_of(List.begin(), List.end(), own) || std::all_of(List.begin(), List.end(), own)) return;
    std::size_t left = List.size();
    for (std::size_t a = 0; a < List.size(); ++a) {
        if (List[a]->Owner() != nullptr || List[a]->GetModuleIndex() == Own) continue;
        for (const TAbsSubprog* b : List)
            if (b != nullptr && own(b) && b->NumParameters() == List[a]->NumParameters() &&
                SameParameters(List[a], b, false)) {
                Drop(List, left, a);
                break;
            }
    }
    Pack(List, left);
}

// Candidates of classes of one line of descent, the descendant's first: of
// overloads that take the arguments equally well the compiler calls the one
// of the class deepest in the hierarchy (TKid.Create(Multi: Boolean = False)
// over TObject.Create), and the last passes keep the first on a tie. Sorted
// once the arguments have ruled out what they can.
void DescendantsFirst(std::vector<TAbsSubprog*>& List) {
    if (std::find(List.begin(), List.end(), nullptr) != List.end()) return;
    const TAbsTypedElement* first = List.empty() ? nullptr : List[0]->Owner();
    if (first == nullptr ||
        std::all_of(List.begin(), List.end(), [first](const TAbsSubprog* s) { return s->Owner() == first; }))
        return;
    const bool oneLine = std::all_of(List.begin(), List.end(), [first](const TAbsSubprog* s) {
        const TAbsTypedElement* o = s->Owner();
        return o != nullptr && o->IsExactlyType() && (o == first || IsAncestorOf(o, first) || IsAncestorOf(first, o));
    });
    if (!oneLine) return;
    const auto depth = [](const TAbsSubprog* s) {
        int d = 0;
        for (const TAbsTypedElement* o = s->Owner()->Owner(); o != nullptr && d < MaxOwnerChain; o = o->Owner()) ++d;
        return d;
    };
    std::stable_sort(List.begin(), List.end(),
                     [&](const TAbsSubprog* a, const TAbsSubprog* b) { return depth(a) > depth(b); });
}

// How near a literal argument is to a parameter's type, the smaller the
// nearer, as the compiler prefers: an integer goes to the integer type of
// the smallest range that holds it (signed before unsigned of one size),
// then to a real type, then to a Variant; a real literal is an Extended; a
// text literal is the target's own Char (of one character) or string first.
// kLiteralFar: any other type the literal was not ruled out for.
constexpr int kLiteralFar = 100;

bool IsVariantKind(TPascalKindOfType Kind) { return Kind == ktVariant || Kind == ktOleVariant; }

// How far an integer value lies outside the range of an integer kind: 0
// inside it; the most for a kind that is no integer's.
std::uint64_t IntegerRangeOverflow(std::int64_t Value, TPascalKindOfType Kind) {
    std::int64_t low = 0, high = 0;
    switch (Kind) {
    case ktInt8: low = INT8_MIN; high = INT8_MAX; break;
    case ktInt16: low = INT16_MIN; high = INT16_MAX; break;
    case ktInt32: low = INT32_MIN; high = INT32_MAX; break;
    case ktInt64: return 0;
    case ktUInt8: high = UINT8_MAX; break;
    case ktUInt16: high = UINT16_MAX; break;
    case ktUInt32: high = UINT32_MAX; break;
    case ktUInt64: low = 0; high = INT64_MAX; break;
    default: return UINT64_MAX;
    }
    if (Value < low) return static_cast<std::uint64_t>(low) - static_cast<std::uint64_t>(Value);
    if (Value > high) return static_cast<std::uint64_t>(Value) - static_cast<std::uint64_t>(high);
    return 0;
}

// Drops the candidates that misfit their literal arguments. When every one
// does, only the one whose integer parameters lie nearest to the integer
// literals' values stays (the earlier on a tie), or, where no integer
// literal tells them apart, the last one.
template <class CountFn, class MisfitFn>
void DropLiteralMisfits(std::vector<TAbsSubprog*>& List, std::size_t& Left,
                        const std::vector<std::unique_ptr<TOverloadCallParam>>& Params, CountFn Count,
                        MisfitFn Misfits) {
    const auto misfits = [&](const TAbsSubprog* Sub) {
        const int n = Count(Sub);
        for (int i = 0; i < n; ++i)
            if (Misfits(Sub, i)) return true;
        return false;
    };
    bool allMisfit = List.size() > 1;
    for (std::size_t c = 0; c < List.size() && allMisfit; ++c) allMisfit = misfits(List[c]);
    if (!allMisfit) {
        DropMisfits(List, Left, Count, Misfits);
        return;
    }
    std::size_t best = List.size() - 1;
    std::uint64_t bestFar = UINT64_MAX;
    for (std::size_t c = 0; c < List.size(); ++c) {
        const TAbsSubprog* sub = List[c];
        std::uint64_t far = 0;
        for (int i = 0, n = Count(sub); i < n; ++i) {
            if (!Misfits(sub, i)) continue;
            const TOverloadCallParam& arg = *Params[static_cast<std::size_t>(i)];
            const std::uint64_t over = arg.DataType() == tpInteger
                                           ? IntegerRangeOverflow(arg.IntValue(), KindOf(sub->GetParam(i)))
                                           : UINT64_MAX;
            far = over > UINT64_MAX - far ? UINT64_MAX : far + over;
        }
        if (far < bestFar) {
            bestFar = far;
            best = c;
        }
    }
    TAbsSubprog* kept = List[best];
    List.assign(1, kept);
    Left = 1;
}

// The real types share one kind; their names tell them apart.
int RealDistance(const TPascalParameter* Param) {
    if (!IsRealKind(KindOf(Param))) return -1;
    const TPascalType* type = Unaliased(Param->PasType());
    if (type == nullptr) return 3;
    const std::string& name = type->Name();
    if (SameTextAscii(name, "Extended")) return 0;
    if (SameTextAscii(name, "Double") || SameTextAscii(name, "Real")) return 1;
    if (SameTextAscii(name, "Single")) return 2;
    return 3;
}

int TextDistance(TPascalKindOfType Kind, bool SingleChar, bool Unicode) {
    const int chars = SingleChar ? 2 : 0;
    switch (Kind) {
    case ktWideChar: return SingleChar ? (Unicode ? 0 : 1) : kLiteralFar;
    case ktAnsiChar: return SingleChar ? (Unicode ? 1 : 0) : kLiteralFar;
    case ktUnicodeString: return chars + (Unicode ? 0 : 1);
    case ktAnsiString: return chars + (Unicode ? 1 : 0);
    case ktWideString: return chars + 1;
    case ktShortString: return chars + 2;
    case ktPWideChar: return chars + (Unicode ? 3 : 4);
    case ktPAnsiChar: return chars + (Unicode ? 4 : 3);
    default: return -1;
    }
}

int LiteralDistance(const TOverloadCallParam& Arg, const TPascalParameter* Param, bool Unicode) {
    const TPascalKindOfType kind = KindOf(Param);
    int distance = -1;
    switch (Arg.DataType()) {
    case tpInteger:
        distance = IntegerDistance(kind);
        if (distance < 0 && RealDistance(Param) >= 0) distance = 10 + RealDistance(Param);
        break;
    case tpFloat: distance = RealDistance(Param); break;
    case tpAnsiString:
    case tpUnicodeString: distance = TextDistance(kind, Arg.SingleChar(), Unicode); break;
    default: return kLiteralFar;
    }
    if (distance >= 0) return distance;
    return IsVariantKind(kind) ? 20 : kLiteralFar;
}

// A procedure (no function) passed by its name.
bool IsProcedureByName(const TOverloadCallParam& Arg) {
    if (Arg.DataType() != tpIdentifier || Arg.Objs().empty() || Arg.ResultingType() != nullptr) return false;
    const TAbsBaseElement* routine = Arg.Objs().back();
    return routine != nullptr && routine->IsSubprog() && !routine->IsAnyFunction();
}

// The element type of a dynamic array element; nil for any other.
const TPascalType* DynArrayElement(const TAbsTypedElement* Element) {
    if (Element == nullptr || Element->PasTypeKind() != ktArrayDyn) return nullptr;
    return Unaliased(Element->BaseType());
}

// The element type of an array passed by its name; nil for any other argument.
const TPascalType* ArgumentArrayElement(const TOverloadCallParam& Arg) {
    if (Arg.DataType() != tpIdentifier || Arg.Objs().empty() || !Arg.Objs().back()->IsTyped()) return nullptr;
    return DynArrayElement(static_cast<const TAbsTypedElement*>(Arg.Objs().back()));
}

// Whether an argument of a known type matches its parameter's type: it is
// that type, or a type of that name known here only by name, or an alias
// of the same type. SameSize: no match so far, but an integer type of the
// parameter's size, which still counts as of the same size among the rest.
bool ArgumentTypeMatches(const TOverloadCallParam& Arg, const TPascalParameter* Param, bool& SameSize) {
    SameSize = false;
    const TPascalType* argType = Unaliased(Arg.ResultingType());
    const TPascalType* paramType = Unaliased(Param->PasType());
    if (Arg.ResultingType() == Param->PasType() || SameTypeByName(argType, paramType)) return true;
    SameSize = paramType != nullptr && SameIntegerSize(argType, paramType);
    return argType == paramType;
}

// What the scoring of one call notes of each candidate: the distance of
// its parameters' sizes from the arguments', and which parameters take an
// alias's argument of their own size. Rows follow the candidates through
// the drops.
struct TOverloadScratch {
    std::vector<int> Score;
    std::vector<char> SameSizeMarks;
    std::size_t Width = 0;

    void Reset(std::size_t Rows, int Columns) {
        Width = static_cast<std::size_t>(std::max(Columns, 0));
        Score.assign(Rows, 0);
        SameSizeMarks.assign(Rows * Width, 0);
    }
    void SetSameSize(std::size_t Row, int Column) { SameSizeMarks[Row * Width + static_cast<std::size_t>(Column)] = 1; }
    bool SameSize(std::size_t Row, int Column) const {
        return SameSizeMarks[Row * Width + static_cast<std::size_t>(Column)] != 0;
    }
    // Drops the rows of the candidates dropped, with them.
    void Pack(std::vector<TAbsSubprog*>& List, std::size_t& Left) {
        std::size_t kept = 0;
        for (std::size_t c = 0; c < List.size(); ++c) {
            if (List[c] == nullptr) continue;
            if (kept != c) {
                List[kept] = List[c];
                Score[kept] = Score[c];
                std::copy_n(SameSizeMarks.begin() + static_cast<std::ptrdiff_t>(c * Width), Width,
                            SameSizeMarks.begin() + static_cast<std::ptrdiff_t>(kept * Width));
            }
            ++kept;
        }
        List.resize(kept);
        Score.resize(kept);
        SameSizeMarks.resize(kept * Width);
        Left = kept;
    }
};

}  // namespace

TAbsSubprog* TCodeParser::ResolveOverloadCall() {
    std::unique_ptr<TOverloadCall> call = FOverloadCalls.Pop();
    return call ? ResolveOverloadCall(*call) : nullptr;
}

TAbsSubprog* TCodeParser::ResolveOverloadCall(const TOverloadCall& Call) {
    const auto& params = Call.Params();
    const int numArgs = static_cast<int>(params.size());
    TAbsSubprog* called = Call.CalledSub();
    if (called == nullptr) return nullptr;
    if (TAbsSubprog* exact = ExactOverloadByIndex(Call)) {
        ++FCallsByIndex;
        ApplyResolvedOverload(Call, exact);
        return exact;
    }
    std::vector<TAbsSubprog*> candidates;
    CollectOverloadCandidates(Run(), called, numArgs, called->NumGenericArgs(), candidates);
    // M<X>(...) made an instance of one of M's generic overloads, the first
    // found: the call chooses among the generic declarations of its arity.
    if (called->HasGenericArgs() && called->IsOverloaded())
        CollectOverloadCandidates(Run(), called, numArgs, 0, candidates);
    if (SubAcceptsNumArgs(called, numArgs) && std::find(candidates.begin(), candidates.end(), called) == candidates.end())
        candidates.push_back(called);

    TAbsSubprog* result = nullptr;
    auto finish = [&](TAbsSubprog* Chosen) {
        if (Chosen != nullptr) ApplyResolvedOverload(Call, Chosen);
        return Chosen;
    };
    if (candidates.size() == 1) return finish(candidates[0]);
    DropHiddenRedeclarations(candidates);
    DropHiddenByOwnUnit(candidates, FModIndex);
    if (candidates.size() == 1) return finish(candidates[0]);

    std::size_t left = 0;
    Pack(candidates, left);
    const auto givenArgs = [numArgs](const TAbsSubprog* Sub) { return std::min(Sub->NumParameters(), numArgs); };
    // Argument forms: a var or out parameter takes only a variable, of its
    // own type.
    DropMisfits(
        candidates, left, [numArgs](const TAbsSubprog* Sub) { return std::min(Sub->NumRequiredParameters(), numArgs); },
        [&](const TAbsSubprog* Sub, int I) {
            const TPascalParameter* param = Sub->GetParam(I);
            const TOverloadCallParam& arg = *params[static_cast<std::size_t>(I)];
            return param->AnyVarOrOut() && (arg.DataType() != tpIdentifier || VarTypeMismatch(arg, param));
        });

    if (candidates.size() > 1 &&
        std::any_of(params.begin(), params.end(), [](const auto& P) { return IsUntypedParameterPassedOn(*P); }))
        DropMisfits(candidates, left, givenArgs, [&](const TAbsSubprog* Sub, int I) {
            return IsUntypedParameterPassedOn(*params[static_cast<std::size_t>(I)]) && !Sub->GetParam(I)->IsUntyped();
        });

    // The passes below that only some forms of argument can drop from are
    // skipped when the call has none of them: a call of many overloads
    // then walks its candidates fewer times.
    const auto anyArgument = [&](auto Form) {
        return std::any_of(params.begin(), params.end(), [&](const auto& P) { return Form(*P); });
    };

    // Literal arguments.
    if (candidates.size() > 1 && anyArgument([](const TOverloadCallParam& Arg) {
            return Arg.DataType() == tpSet || Arg.DataType() >= tpInteger;
        })) {
        const auto literalMisfits = [&](const TAbsSubprog* Sub, int I) {
            const TOverloadCallParam& arg = *params[static_cast<std::size_t>(I)];
            const TPascalParameter* param = Sub->GetParam(I);
            if (LiteralFormMismatch(arg.DataType(), param)) return true;
            switch (arg.DataType()) {
            case tpInteger:
                // A real or Variant parameter takes an integer too.
                if (IsFloatType(param) || RealDistance(param) >= 0 || IsVariantKind(KindOf(param))) return false;
                return !ValueFitsIntegerType(param, arg.IntValue()) ||
                       (KindOf(param) != ktUnknown && OrdinalOutOfRange(arg.IntValue(), KindOf(param)));
            case tpFloat:
                return !IsFloatType(param) && !IsVariantKind(KindOf(param));
            case tpAnsiString:
            case tpUnicodeString:
                return !IsTextKind(KindOf(param)) || (IsCharKind(KindOf(param)) && !arg.SingleChar());
            default:
                return false;
            }
        };
        // A literal no candidate takes (Q(300) of Q(Byte) and Q(ShortInt))
        // goes to the one whose range lies nearest, not to the one the
        // order of declaration leaves last.
        DropLiteralMisfits(candidates, left, params, givenArgs, literalMisfits);
        // Of the overloads a literal fits, the nearest, among those the
        // other arguments fit too: the declaration order plays no part.
        const TPascalType* nativeChar = BasicType(FRun, btChar);
        const bool unicode = nativeChar != nullptr && nativeChar->PasTypeKind() == ktWideChar;
        std::vector<int> fit;
        int bestFit = 0;
        // Beside an argument of a type not known here the literal alone
        // cannot tell (Max(Unknown.Count, 0)).
        const bool unknownBeside = std::any_of(params.begin(), params.end(), [](const auto& P) {
            return P->DataType() == tpIdentifier && ArgumentKind(*P) == ktUnknown;
        });
        for (int i = 0; i < numArgs && candidates.size() > 1 && !unknownBeside; ++i) {
            const TOverloadCallParam& arg = *params[static_cast<std::size_t>(i)];
            if (arg.DataType() < tpInteger || !arg.Objs().empty()) continue;
            if (fit.size() != candidates.size()) {
                fit.clear();
                for (const TAbsSubprog* sub : candidates) fit.push_back(IdentifierFit(sub, params));
                bestFit = *std::max_element(fit.begin(), fit.end());
            }
            // The other arguments fit none: what is known of them is wrong
            // or partial (a member of a type not known here), the literal
            // alone cannot tell.
            if (bestFit == 0) break;
            int best = kLiteralFar;
            for (std::size_t c = 0; c < candidates.size(); ++c)
                if (fit[c] == bestFit && i < candidates[c]->NumParameters())
                    best = std::min(best, LiteralDistance(arg, candidates[c]->GetParam(i), unicode));
            if (best == kLiteralFar) continue;
            for (std::size_t c = 0; c < candidates.size(); ++c)
                if (i < candidates[c]->NumParameters() &&
                    LiteralDistance(arg, candidates[c]->GetParam(i), unicode) > best)
                    Drop(candidates, left, c);
            Pack(candidates, left);
        }
    }

    // A procedure passed by its name fits a procedural type of as many
    // parameters that is no function (Stage(Worker) of three overloads).
    if (candidates.size() > 1 && anyArgument(IsProcedureByName)) {
        DropMisfits(candidates, left, givenArgs, [&](const TAbsSubprog* Sub, int I) {
            const TOverloadCallParam& arg = *params[static_cast<std::size_t>(I)];
            if (!IsProcedureByName(arg)) return false;
            const auto* routine = static_cast<const TAbsSubprog*>(arg.Objs().back());
            const TPascalType* type = Unaliased(Sub->GetParam(I)->PasType());
            const TAbsSubprog* signature = type != nullptr ? type->ProcTypeSub() : nullptr;
            if (signature == nullptr) return false;
            if (signature->IsAnyFunction()) return true;
            if (signature->NumParameters() == routine->NumParameters()) return false;
            // Of a routine's overloads (Hook(Tap)), the one of as many
            // parameters may be the one passed.
            if (!routine->IsOverloaded()) return true;
            std::vector<TAbsSubprog*> overloads;
            CollectOverloadCandidates(Run(), routine, signature->NumParameters(), routine->NumGenericArgs(), overloads);
            return std::none_of(overloads.begin(), overloads.end(), [&](const TAbsSubprog* Other) {
                return !Other->IsAnyFunction() && Other->NumParameters() == signature->NumParameters();
            });
        });
    }

    // An array passed to open array parameters: the overloads whose element
    // type is the array's own are the ones it fits.
    if (candidates.size() > 1 &&
        anyArgument([](const TOverloadCallParam& Arg) { return ArgumentArrayElement(Arg) != nullptr; })) {
        auto fits = [&](const TAbsSubprog* Sub, bool& Any) {
            const int n = std::min(Sub->NumParameters(), numArgs);
            for (int i = 0; i < n; ++i) {
                const TPascalType* given = ArgumentArrayElement(*params[static_cast<std::size_t>(i)]);
                if (given == nullptr) continue;
                const TPascalType* taken = DynArrayElement(Sub->GetParam(i));
                if (taken == nullptr) continue;
                Any = true;
                if (given != taken) return false;
            }
            return true;
        };
        bool any = false, someFit = false;
        for (const TAbsSubprog* sub : candidates) someFit = fits(sub, any) || someFit;
        if (any && someFit) {
            for (std::size_t c = 0; c < candidates.size(); ++c) {
                bool ignored = false;
                if (!fits(candidates[c], ignored)) Drop(candidates, left, c);
            }
            Pack(candidates, left);
        }
    }

    // A name of unknown type, not in brackets, is no array of const: those
    // overloads go when another one takes the argument.
    if (candidates.size() > 1) {
        auto arrayOfConst = [](const TPascalParameter* Param) {
            return Param->PasTypeKind() == ktArrayDyn && Param->PasType() == nullptr && Param->BaseType() == nullptr;
        };
        for (int i = 0; i < numArgs; ++i) {
            const TOverloadCallParam& arg = *params[static_cast<std::size_t>(i)];
            if (arg.DataType() != tpIdentifier || !arg.Objs().empty() || arg.ResultingType() != nullptr) continue;
            bool other = false;
            for (const TAbsSubprog* sub : candidates)
                if (i < sub->NumParameters() && !arrayOfConst(sub->GetParam(i))) other = true;
            if (!other) continue;
            for (std::size_t c = 0; c < candidates.size(); ++c)
                if (i < candidates[c]->NumParameters() && arrayOfConst(candidates[c]->GetParam(i)))
                    Drop(candidates, left, c);
            Pack(candidates, left);
            if (candidates.size() <= 1) break;
        }
    }

    // An argument of a type known here only by name goes to a parameter of
    // a type of that name, where one of the candidates has such.
    for (int i = 0; i < numArgs && candidates.size() > 1; ++i) {
        const TPascalType* argType = params[static_cast<std::size_t>(i)]->ResultingType();
        if (argType == nullptr || argType->Declared() || argType->PasTypeKind() != ktUnknown) continue;
        const auto byName = [&](const TAbsSubprog* Sub) {
            return i < Sub->NumParameters() && SameTypeByName(argType, Unaliased(Sub->GetParam(i)->PasType()));
        };
        if (std::none_of(candidates.begin(), candidates.end(), byName)) continue;
        for (std::size_t c = 0; c < candidates.size(); ++c)
            if (!byName(candidates[c])) Drop(candidates, left, c);
        Pack(candidates, left);
    }

    // An argument of a type known only by name that a candidate takes by
    // value as a class (TStream, which a descendant fits) goes to none of a
    // var parameter of another type (see VarOfAnotherStructuredType).
    for (int i = 0; i < numArgs && candidates.size() > 1; ++i) {
        const TOverloadCallParam& arg = *params[static_cast<std::size_t>(i)];
        const TPascalType* argType = arg.ResultingType();
        if (arg.DataType() != tpIdentifier || argType == nullptr || argType->Declared() ||
            argType->PasTypeKind() != ktUnknown)
            continue;
        if (std::none_of(candidates.begin(), candidates.end(),
                         [&](const TAbsSubprog* Sub) { return TakesClassByValue(Sub, i); }))
            continue;
        for (std::size_t c = 0; c < candidates.size(); ++c)
            if (VarOfAnotherStructuredType(candidates[c], i, argType)) Drop(candidates, left, c);
        Pack(candidates, left);
    }

    // A value of a type not in the run whose kind is known (an object made
    // by X.Create) goes to parameters of that kind only.
    if (candidates.size() > 1 && anyArgument([](const TOverloadCallParam& Arg) {
            return Arg.ResultingType() == nullptr && Arg.KnownKind() != ktUnknown;
        }))
        DropMisfits(candidates, left, givenArgs, [&](const TAbsSubprog* Sub, int I) {
            const TOverloadCallParam& arg = *params[static_cast<std::size_t>(I)];
            return arg.ResultingType() == nullptr && arg.KnownKind() != ktUnknown &&
                   ArgumentKindMisfits(arg, arg.KnownKind(), Sub->GetParam(I));
        });

    // Where the candidates left take different types for an argument of
    // which nothing is known, nothing decides: none of them is chosen
    // rather than a wrong one.
    if (candidates.size() > 1) {
        for (int i = 0; i < numArgs; ++i) {
            const TOverloadCallParam& arg = *params[static_cast<std::size_t>(i)];
            if (!IsUndetermined(arg)) continue;
            // A method passed on by its name to a procedural parameter is
            // not always found where it stands (Hook(Click)): the name is
            // left to the passes below there.
            if (arg.BareNameUnresolved() &&
                std::any_of(candidates.begin(), candidates.end(), [i](const TAbsSubprog* Sub) {
                    return i < Sub->NumParameters() && KindOf(Sub->GetParam(i)) == ktProceduralType;
                }))
                continue;
            const TAbsSubprog* first = candidates[0];
            const bool differ = std::any_of(candidates.begin() + 1, candidates.end(), [&](const TAbsSubprog* Sub) {
                if (i >= Sub->NumParameters() || i >= first->NumParameters()) return true;
                const TPascalParameter* a = first->GetParam(i);
                const TPascalParameter* b = Sub->GetParam(i);
                return KindOf(a) != KindOf(b) || Unaliased(a->PasType()) != Unaliased(b->PasType());
            });
            if (differ) return nullptr;
        }
    }

    // Type kinds, sizes and exact matches. The scores and the marks of the
    // parameters of an alias's size belong to this call alone: they are
    // held here, beside the candidates, never in the model.
    TOverloadScratch scratch;
    if (candidates.size() > 1) {
        DescendantsFirst(candidates);
        scratch.Reset(candidates.size(), numArgs);
        // An untyped parameter that every candidate has at a place (out R)
        // takes its argument alike in each: no candidate is less exact.
        // Told once per place, before any candidate is dropped.
        std::vector<char> untypedInAll(static_cast<std::size_t>(numArgs), 1);
        for (const TAbsSubprog* sub : candidates)
            for (int i = 0; i < numArgs; ++i)
                if (untypedInAll[static_cast<std::size_t>(i)] &&
                    (i >= sub->NumParameters() || !sub->GetParam(i)->IsUntyped()))
                    untypedInAll[static_cast<std::size_t>(i)] = 0;
        for (std::size_t c = 0; c < candidates.size() && result == nullptr; ++c) {
            TAbsSubprog* sub = candidates[c];
            bool exact = true;
            bool dropped = false;
            const int n = std::min(sub->NumParameters(), numArgs);
            for (int i = 0; i < n && !dropped; ++i) {
                TPascalParameter* param = sub->GetParam(i);
                const TOverloadCallParam& arg = *params[static_cast<std::size_t>(i)];
                // A typecast (Byte(4)) names its type without an element.
                if (arg.DataType() != tpIdentifier || (arg.Objs().empty() && arg.ResultingType() == nullptr)) continue;
                const TPascalKindOfType kind = ArgumentKind(arg);
                bool matches = false;
                if (arg.ResultingType() != nullptr || kind != ktUnknown) {
                    const TPascalKindOfType paramKind = KindOf(param);
                    scratch.Score[c] +=
                        std::abs(KindSizeInBytes(kind, Target()) - KindSizeInBytes(paramKind, Target()));
                    if (ArgumentKindMisfits(arg, kind, param) && Drop(candidates, left, c)) {
                        dropped = true;
                        break;
                    }
                    if (arg.ResultingType() != nullptr) {
                        bool sameSize = false;
                        matches = ArgumentTypeMatches(arg, param, sameSize);
                        if (sameSize) scratch.SetSameSize(c, i);
                    }
                }
                if (!matches && !untypedInAll[static_cast<std::size_t>(i)]) exact = false;
            }
            if (!dropped && exact) result = sub;
        }
        if (result != nullptr) return finish(result);
        scratch.Pack(candidates, left);
    }

    // An object whose line of ancestors leaves the run, among overloads of
    // different classes outside it (see OutsideLineDecidesNothing).
    if (candidates.size() > 1)
        for (int i = 0; i < numArgs; ++i)
            if (OutsideLineDecidesNothing(*params[static_cast<std::size_t>(i)], i, candidates)) return nullptr;

    // An integer argument goes into an integer parameter at least as large
    // where some candidate has one for each: Min(I, I64) calls the Int64
    // overload, not the Integer one that would cut I64 down, whichever of
    // the two arguments comes first.
    if (candidates.size() > 1) {
        const auto narrows = [&](const TAbsSubprog* Sub) { return NarrowsAnInteger(Sub, params, Target()); };
        if (std::any_of(candidates.begin(), candidates.end(),
                        [&](const TAbsSubprog* Sub) { return Sub != nullptr && !narrows(Sub); }))
            for (std::size_t c = 0; c < candidates.size(); ++c)
                if (candidates[c] != nullptr && narrows(candidates[c])) Drop(candidates, left, c);
        scratch.Pack(candidates, left);
    }

    // Similar sizes.
    if (candidates.size() > 1) {
        for (int i = 0; i < numArgs; ++i) {
            bool anyFlagged = false;
            for (std::size_t c = 0; c < candidates.size(); ++c)
                if (candidates[c] != nullptr && i < candidates[c]->NumParameters() && scratch.SameSize(c, i))
                    anyFlagged = true;
            if (!anyFlagged) continue;
            for (std::size_t c = 0; c < candidates.size(); ++c) {
                TAbsSubprog* sub = candidates[c];
                if (sub != nullptr && i < sub->NumParameters() && !scratch.SameSize(c, i)) Drop(candidates, left, c);
            }
        }
        scratch.Pack(candidates, left);
    }

    // Distance: the smallest score, the earlier on a tie.
    if (candidates.size() > 1) {
        std::size_t best = 0;
        for (std::size_t c = 1; c < candidates.size(); ++c)
            if (scratch.Score[c] < scratch.Score[best]) best = c;
        candidates = {candidates[best]};
    }
    return finish(candidates.empty() ? nullptr : candidates[0]);
}

// What the overload index asks of the scoring's rules.

const TPascalType* UnaliasedOverloadType(const TPascalType* Type) { return Unaliased(Type); }

bool IsIndexableOverloadArgument(const TOverloadCallParam& Arg) {
    return Arg.DataType() == tpIdentifier && Arg.ResultingType() != nullptr &&
           Arg.ResultingType()->PasTypeKind() != ktUnknown && ArgumentArrayElement(Arg) == nullptr;
}

bool OverloadTakesExactly(const TAbsSubprog* Sub, const std::vector<std::unique_ptr<TOverloadCallParam>>& Params) {
    for (std::size_t i = 0; i < Params.size(); ++i) {
        const TOverloadCallParam& arg = *Params[i];
        const TPascalParameter* param = Sub->GetParam(static_cast<int>(i));
        bool sameSize = false;
        if (ArgumentKindMisfits(arg, ArgumentKind(arg), param) || !ArgumentTypeMatches(arg, param, sameSize))
            return false;
    }
    return true;
}

bool OverloadVarRefuses(const TAbsSubprog* Sub, const std::vector<std::unique_ptr<TOverloadCallParam>>& Params) {
    const int n = std::min(Sub->NumRequiredParameters(), static_cast<int>(Params.size()));
    for (int i = 0; i < n; ++i)
        if (Sub->GetParam(i)->AnyVarOrOut() && VarTypeMismatch(*Params[static_cast<std::size_t>(i)], Sub->GetParam(i)))
            return true;
    return false;
}

}  // namespace orl
