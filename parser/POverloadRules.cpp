// Overload resolution, the rules that compare one argument with one
// parameter: kinds, types known here or only by name, arrays, procedural
// values, and the orders among candidates of one class line or unit.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <unordered_map>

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
#include "parser/POverloadRules.h"
#include "predefined/PBufferFuncs.h"
#include "predefined/POutsideTypes.h"
#include "predefined/PTypes.h"

namespace orl::overload {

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
    // A class or record of the table of outside types (TStream) takes no
    // set constructor either.
    if (kind == ktUnknown) {
        const TPascalType* type = Unaliased(Param->PasType());
        return Form == tpSet && type != nullptr && !type->Declared() && !type->PreDefined() &&
               OutsideStructure(type->Name()) != TOutsideStructure::None;
    }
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
// A subrange is of its host's kind where its first bound told it (1..99
// an Integer, lvMid..lvHigh of the enumeration).
TPascalKindOfType HostKind(const TAbsTypedElement* Element) {
    const TPascalKindOfType kind = Element->PasTypeKind();
    if (kind != ktSubRange) return kind;
    const TAbsTypedElement* range = Element->PasType() != nullptr ? Element->PasType() : Element;
    const TPascalKindOfType host = range->BaseTypeKind();
    return host != ktUnknown ? host : kind;
}

TPascalKindOfType ArgumentKind(const TOverloadCallParam& Arg) {
    if (Arg.ResultingType() != nullptr) return HostKind(Arg.ResultingType());
    if (Arg.IndexedUnknown()) return Arg.KnownKind();
    // W.Changed: the method is the value, not the object before it.
    if (const TAbsBaseElement* last = Arg.Objs().empty() ? nullptr : Arg.Objs().back();
        Arg.DataType() == tpIdentifier && Arg.KnownKind() == ktUnknown && last != nullptr &&
        (last->IsExactlyProcedure() || last->IsExactlyStrucProcedure()))
        return ktProceduralType;
    // A member not found after the first name (C.Name of an ancestor not in
    // the run): the first name's kind is not the argument's.
    if (Arg.Unresolved()) return Arg.KnownKind();
    if (const TAbsBaseElement* first = Arg.Objs().empty() ? nullptr : Arg.Objs()[0];
        first != nullptr && first->IsTyped() && !first->IsSubprog())
        return HostKind(static_cast<const TAbsTypedElement*>(first));
    return Arg.KnownKind();
}

// An argument whose name, or the member named last, was not found (a field
// of a record of a unit not parsed), of which nothing tells the kind.
bool IsUndetermined(const TOverloadCallParam& Arg) {
    return Arg.DataType() == tpIdentifier && Arg.Unresolved() && Arg.ResultingType() == nullptr &&
           ArgumentKind(Arg) == ktUnknown;
}

// A var or out parameter takes a variable of its own type only (an alias
// of that type is that type): a Cardinal never goes to a var Integer, and
// a true constant, or an expression that begins with one (A or B), is no
// variable at all.
bool VarTypeMismatch(const TOverloadCallParam& Arg, const TPascalParameter* Param) {
    if (Arg.DataType() != tpIdentifier) return false;
    if (const TAbsBaseElement* first = Arg.Objs().empty() ? nullptr : Arg.Objs()[0];
        first != nullptr && first->IsExactlyConstant() && !first->IsTypedConst())
        return true;
    if (Param->IsUntyped()) return false;
    const TPascalKindOfType argKind = ArgumentKind(Arg);
    const TPascalKindOfType paramKind = KindOf(Param);
    // The byte strings are types of one kind told apart by their code
    // pages: a RawByteString variable goes to no var UTF8String.
    if (argKind == ktAnsiString && paramKind == ktAnsiString) {
        const TPascalType* argType = Unaliased(ArgumentType(Arg));
        const TPascalType* paramType = Unaliased(Param->PasType());
        return argType != nullptr && paramType != nullptr && argType != paramType &&
               !SameTextAscii(argType->Name(), paramType->Name()) && !SameTypeByName(argType, paramType);
    }
    return argKind != paramKind && IsPlainValueKind(argKind) && IsPlainValueKind(paramKind);
}

const TPascalType* ArgumentType(const TOverloadCallParam& Arg) {
    if (Arg.ResultingType() != nullptr) return Arg.ResultingType();
    if (Arg.DataType() != tpIdentifier || Arg.Objs().size() != 1 || Arg.Unresolved()) return nullptr;
    const TAbsBaseElement* element = Arg.Objs()[0];
    if (element == nullptr || !element->IsTyped() || element->IsSubprog()) return nullptr;
    return static_cast<const TAbsTypedElement*>(element)->PasType();
}

bool IsTrueConstant(const TOverloadCallParam& Arg) {
    const TAbsBaseElement* first = Arg.Objs().empty() ? nullptr : Arg.Objs()[0];
    return first != nullptr && first->IsExactlyConstant() && !first->IsTypedConst();
}

bool StringToCharPointer(const TOverloadCallParam& Arg, TPascalKindOfType Kind, TPascalKindOfType ParamKind) {
    return IsStringKind(Kind) && IsCharPointerKind(ParamKind) && Arg.DataType() == tpIdentifier &&
           !IsTrueConstant(Arg);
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
bool HasImplicitOperator(const TPascalType* Type) {
    if (Type == nullptr || Type->PasTypeKind() != ktRecord) return false;
    for (const TMembers* members : {&Type->Members(), &Type->ClassMembers()})
        for (const TAbsBaseElement* m : members->Items())
            if (m != nullptr && m->ElemClass() == TElementClass::PascalOperator && SameTextAscii(m->Name(), "Implicit"))
                return true;
    return false;
}

bool ConvertsImplicitly(const TPascalParameter* Param) { return HasImplicitOperator(Unaliased(Param->PasType())); }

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

int StringConversionCost(TPascalKindOfType Kind, TPascalKindOfType ParamKind) {
    if (Kind == ParamKind || !IsStringKind(Kind) || !IsStringKind(ParamKind)) return 0;
    const auto wide = [](TPascalKindOfType K) { return K == ktUnicodeString || K == ktWideString; };
    return wide(Kind) && !wide(ParamKind) ? 2 : 1;
}

bool CharPointerToOtherString(TPascalKindOfType Kind, TPascalKindOfType ParamKind) {
    if (Kind == ktPAnsiChar) return ParamKind == ktUnicodeString || ParamKind == ktWideString;
    if (Kind == ktPWideChar) return ParamKind == ktAnsiString || ParamKind == ktShortString;
    return false;
}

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

// A class of the run whose line of ancestors leaves the run at a class of
// the table of outside types (THeaders = class(TStringList)): that class,
// the classes of the run before it, and how many steps up it stands.
const TPascalType* OutsideClassAbove(const TPascalType* Type, std::vector<const TPascalType*>& Line) {
    const TAbsTypedElement* t = Type;
    for (int depth = 0; t != nullptr && t->IsExactlyType() && depth < MaxOwnerChain; ++depth) {
        const auto* type = static_cast<const TPascalType*>(t);
        if (!type->Declared())
            return !type->PreDefined() && OutsideStructure(type->Name()) == TOutsideStructure::Class ? type : nullptr;
        if (type->PasTypeKind() != ktClass) return nullptr;
        Line.push_back(type);
        t = type->Owner();
    }
    return nullptr;
}

int OutsideStructureFit(const TOverloadCallParam& Arg, const TPascalParameter* Param) {
    const TPascalType* arg = Arg.ResultingType();
    if (Arg.DataType() != tpIdentifier || arg == nullptr || arg->PreDefined()) return kNothingKnown;
    // An object of a class of the run descending from a class of the table
    // fits as that class does, the steps of the run's classes added; the
    // run's classes of its line fit at their own steps.
    int runSteps = 0;
    if (arg->Declared()) {
        // The class named itself is a class reference, no object.
        if (!Arg.Objs().empty() && Arg.Objs().back() == arg) return kNothingKnown;
        std::vector<const TPascalType*> line;
        const TPascalType* above = OutsideClassAbove(arg, line);
        if (above == nullptr || Param->IsUntyped()) return kNothingKnown;
        const TPascalType* type = Unaliased(Param->PasType());
        for (std::size_t n = 0; n < line.size(); ++n)
            if (type == line[n]) return static_cast<int>(n);
        runSteps = static_cast<int>(line.size());
        arg = above;
    }
    const std::string argName = arg->Name();
    const TOutsideStructure kind = OutsideStructure(argName);
    if (kind == TOutsideStructure::None) return kNothingKnown;
    if (Param->IsUntyped()) return kNothingKnown;
    const auto steps = [&](const std::string& Ancestor) {
        if (kind != TOutsideStructure::Class) return SameTextAscii(argName, Ancestor) ? 0 : kMisfit;
        std::string_view name = argName;
        for (int n = runSteps; n < runSteps + 64; ++n) {
            if (SameTextAscii(name, Ancestor)) return n;
            const std::string_view up = OutsideAncestor(name);
            if (up.empty()) break;
            name = up;
        }
        return kMisfit;
    };
    const TPascalType* type = Unaliased(Param->PasType());
    const TPascalKindOfType paramKind = type != nullptr ? type->PasTypeKind() : KindOf(Param);
    if (type != nullptr && SameTextAscii(type->Name(), argName)) return runSteps;
    // A type the run knows by name only: the table tells what it is.
    if (type != nullptr && !type->Declared() && !type->PreDefined())
        return OutsideStructure(type->Name()) == TOutsideStructure::None ? kNothingKnown : steps(type->Name());
    // TObject, of the run's environment, is the ancestor of every class.
    if (type != nullptr && type->PreDefined() && paramKind == ktClass) return steps(type->Name());
    // A class of the run descends from the library's, never the reverse; a
    // class reference, a plain value or a variant takes no object or record.
    if (paramKind == ktClass || paramKind == ktClassRef || paramKind == ktVariant || paramKind == ktOleVariant ||
        paramKind == ktEnum || paramKind == ktSubRange || paramKind == ktProceduralType ||
        IsCharPointerKind(paramKind) || IsPlainValueKind(paramKind) || IsArrayOrSetKind(paramKind))
        return kMisfit;
    return kNothingKnown;
}

// Whether an integer parameter's type holds every value of the argument's:
// a larger one does, one of the same size and sign too; an unsigned one no
// signed argument, a signed one of the same size no unsigned argument (a
// Cardinal needs an Int64).
bool HoldsEveryInteger(TPascalKindOfType ParamKind, TPascalKindOfType ArgKind, TCompilerVersion Target) {
    const int paramSize = KindSizeInBytes(ParamKind, Target), argSize = KindSizeInBytes(ArgKind, Target);
    const bool paramSigned = ParamKind >= ktInt8 && ParamKind <= ktInt64;
    const bool argSigned = ArgKind >= ktInt8 && ArgKind <= ktInt64;
    if (argSigned && !paramSigned) return false;
    return !argSigned && paramSigned ? paramSize > argSize : paramSize >= argSize;
}

bool PlainValueToOutsideClass(const TOverloadCallParam& Arg, const TPascalParameter* Param) {
    if (Arg.DataType() != tpIdentifier || Arg.ResultingType() == nullptr || Param->IsUntyped() ||
        !IsPlainValueKind(ArgumentKind(Arg)))
        return false;
    const TPascalType* type = Unaliased(Param->PasType());
    return type != nullptr && !type->Declared() && !type->PreDefined() &&
           OutsideStructure(type->Name()) == TOutsideStructure::Class;
}

// Whether an integer argument would go into an integer parameter that does
// not hold every value of its type.
bool NarrowsAnInteger(const TAbsSubprog* Sub, const std::vector<std::unique_ptr<TOverloadCallParam>>& Params,
                      TCompilerVersion Target) {
    const int n = std::min(Sub->NumParameters(), static_cast<int>(Params.size()));
    for (int i = 0; i < n; ++i) {
        const TOverloadCallParam& arg = *Params[static_cast<std::size_t>(i)];
        if (arg.DataType() != tpIdentifier || arg.ResultingType() == nullptr) continue;
        const TPascalKindOfType argKind = ArgumentKind(arg);
        const TPascalKindOfType paramKind = KindOf(Sub->GetParam(i));
        if (IsIntegerKind(argKind) && IsIntegerKind(paramKind) && !HoldsEveryInteger(paramKind, argKind, Target))
            return true;
    }
    return false;
}

bool TakesIntegersAsIntegers(const TAbsSubprog* Sub, const TOverloadArgs& Params) {
    const int n = std::min(Sub->NumParameters(), static_cast<int>(Params.size()));
    for (int i = 0; i < n; ++i) {
        const TOverloadCallParam& arg = *Params[static_cast<std::size_t>(i)];
        if (arg.DataType() != tpIdentifier || arg.ResultingType() == nullptr) continue;
        if (IsIntegerKind(ArgumentKind(arg)) && !IsIntegerKind(KindOf(Sub->GetParam(i)))) return false;
    }
    return true;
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

// A routine passed by its name as a value: a method goes to no plain
// procedural type, a routine of its own to no method pointer.
bool RoutineMisfitsProcType(const TOverloadCallParam& Arg, const TPascalParameter* Param) {
    if (Arg.DataType() != tpIdentifier || Arg.Objs().empty()) return false;
    const TAbsBaseElement* routine = Arg.Objs().back();
    if (routine == nullptr || !routine->IsSubprog() || static_cast<const TAbsSubprog*>(routine)->GetIsProcTypeSub())
        return false;
    // A function called for a result that is not itself procedural.
    if (routine->IsAnyFunction()) {
        const TPascalVariable* result = static_cast<const TPascalFunction*>(routine)->ResultVar();
        const TPascalType* type = result != nullptr ? Unaliased(result->PasType()) : nullptr;
        if (type != nullptr && type->PasTypeKind() == ktProceduralType) return false;
        if (Arg.ResultingType() != nullptr && Unaliased(Arg.ResultingType()) == type) return false;
    }
    const TPascalType* paramType = Unaliased(Param->PasType());
    if (Param->IsUntyped() || paramType == nullptr) return false;
    // Nor to an object, an interface or a record (CreateTask(RunHello) of
    // overloads that also take an IOmniWorker).
    const TPascalKindOfType paramKind = paramType->PasTypeKind();
    if (paramKind == ktClass || paramKind == ktInterface || paramKind == ktRecord)
        return (routine->IsExactlyProcedure() || routine->IsExactlyStrucProcedure()) && Arg.ResultingType() == nullptr &&
               !ConvertsImplicitly(Param);
    const TAbsSubprog* signature = paramKind == ktProceduralType ? paramType->ProcTypeSub() : nullptr;
    return signature != nullptr && OfObjectMisfits(routine, signature);
}

bool IsMethodOfObject(const TAbsBaseElement* Routine) {
    const TAbsTypedElement* owner = Routine->Owner();
    return owner != nullptr && owner->IsExactlyType() && !(Routine->IsClassMethod() && Routine->HasDirective(pdStatic));
}

bool OfObjectMisfits(const TAbsBaseElement* Routine, const TAbsSubprog* Signature) {
    const bool method = IsMethodOfObject(Routine);
    switch (Signature->ProcValues()) {
    case TAbsSubprog::TProcValues::Routines: return method;
    case TAbsSubprog::TProcValues::Methods: return !method;
    case TAbsSubprog::TProcValues::Either: return false;
    }
    return false;
}

bool RoutineToMethodReference(const TOverloadCallParam& Arg, const TPascalParameter* Param) {
    if (Arg.DataType() != tpIdentifier || Arg.Objs().empty() || Arg.ResultingType() != nullptr) return false;
    const TAbsBaseElement* routine = Arg.Objs().back();
    if (routine == nullptr || !routine->IsSubprog() || static_cast<const TAbsSubprog*>(routine)->GetIsProcTypeSub())
        return false;
    const TPascalType* type = Unaliased(Param->PasType());
    const TAbsSubprog* signature =
        type != nullptr && type->PasTypeKind() == ktProceduralType ? type->ProcTypeSub() : nullptr;
    return signature != nullptr && signature->ProcValues() == TAbsSubprog::TProcValues::Either;
}

int AncestorSteps(const TPascalType* Arg, const TPascalParameter* Param) {
    const TPascalType* arg = Unaliased(Arg);
    const TPascalType* param = Param != nullptr && !Param->IsUntyped() ? Unaliased(Param->PasType()) : nullptr;
    if (arg == nullptr || param == nullptr || arg == param) return 0;
    const TPascalKindOfType kind = arg->PasTypeKind();
    if ((kind != ktClass && kind != ktInterface) || param->PasTypeKind() != kind) return 0;
    int steps = 0;
    for (const TAbsTypedElement* o = arg->Owner(); o != nullptr && o != arg && steps < MaxOwnerChain; o = o->Owner()) {
        ++steps;
        if (o == param) return steps;
    }
    return 0;
}

// An object or interface of a type the run declares goes to a parameter of
// a class or interface the run declares only where that is its type or an
// ancestor of it: an ICefDictionaryValue never to an ICefValue that it does
// not inherit. A record goes to a parameter of its own record type only,
// where no Implicit operator of either converts it. Generic types and their
// instances are left to the scoring.
bool UnrelatedStructuredType(const TPascalType* Arg, const TPascalParameter* Param) {
    const TPascalType* param = Unaliased(Param->PasType());
    if (Arg == nullptr || param == nullptr || Arg == param || Param->IsUntyped()) return false;
    const TPascalKindOfType kind = Arg->PasTypeKind();
    if ((kind != ktClass && kind != ktInterface && kind != ktRecord) || param->PasTypeKind() != kind) return false;
    if (!Arg->Declared() || !param->Declared() || Arg->HasGenericArgs() || param->HasGenericArgs() ||
        Arg->BaseGenericType() != nullptr || param->BaseGenericType() != nullptr)
        return false;
    if (kind == ktRecord) return !HasImplicitOperator(Arg) && !HasImplicitOperator(param);
    return !IsAncestorOf(param, Arg);
}

// A class reference (a class named by itself, or a value of a class-of
// type) goes to a class-of parameter of its class or of an ancestor of it,
// never to one of another line (RegisterOperator(T, TPlusAssignExpr) of
// overloads taking a TBinaryOpExprClass and a TAssignExprClass), and never
// to an object parameter. Classes the run declares only; generics are
// left to the scoring.
bool ClassReferenceMisfits(const TOverloadCallParam& Arg, const TPascalParameter* Param) {
    if (Arg.CastTo() || Param->IsUntyped()) return false;
    const TPascalType* param = Unaliased(Param->PasType());
    if (param == nullptr || !param->Declared() || param->HasGenericArgs()) return false;
    const TAbsTypedElement* referenced = Arg.NamedClass();
    if (referenced == nullptr) {
        const TPascalType* argType = Unaliased(Arg.ResultingType());
        if (Arg.DataType() != tpIdentifier || argType == nullptr || !argType->Declared() ||
            argType->PasTypeKind() != ktClassRef)
            return false;
        referenced = argType->Owner();
    }
    if (referenced == nullptr || !referenced->IsExactlyType() || !referenced->Declared() ||
        static_cast<const TPascalType*>(referenced)->HasGenericArgs())
        return false;
    if (param->PasTypeKind() == ktClass) return true;
    if (param->PasTypeKind() != ktClassRef) return false;
    const TAbsTypedElement* target = param->Owner();
    if (target == nullptr || !target->IsExactlyType() || !target->Declared() ||
        static_cast<const TPascalType*>(target)->HasGenericArgs())
        return false;
    return target != referenced && !IsAncestorOf(target, referenced);
}

// An identifier argument of a kind that the parameter's kind cannot take
// either way (a record for an Integer), where both kinds are known.
// One character pointer is no other (PAnsiChar, PWideChar), nor an array
// (only an untyped Pointer converts to a dynamic array, and not to a var or
// out parameter of one).
bool ArgumentKindMisfits(const TOverloadCallParam& Arg, TPascalKindOfType Kind, const TPascalParameter* Param) {
    if (ArrayMisfitsNamedType(Arg, Param) || RoutineMisfitsProcType(Arg, Param)) return true;
    if (Arg.DataType() == tpIdentifier && UnrelatedStructuredType(Unaliased(Arg.ResultingType()), Param)) return true;
    if (ClassReferenceMisfits(Arg, Param)) return true;
    // An open array takes an array of either kind.
    if (IsOpenArray(Param) && (Kind == ktArrayStat || Kind == ktArrayDyn)) return false;
    const TPascalKindOfType paramKind = KindOf(Param);
    // A Variant holds any simple value, a value of an enumeration too
    // (DefineVar('caNone', caNone)): of the objects and class references
    // beside it, none takes one.
    if ((paramKind == ktVariant || paramKind == ktOleVariant) &&
        (Kind == ktEnum || Kind == ktSubRange || Kind == ktVariant || Kind == ktOleVariant || IsPlainValueKind(Kind)))
        return false;
    return ((!KindsCompatible(Kind, paramKind) && !KindsCompatible(paramKind, Kind)) ||
            ArrayToRoutine(Kind, paramKind) || (IsProcedureValue(Arg) && IsPlainValueKind(paramKind)) ||
            // An integer goes to a real parameter, never a real (a quotient)
            // to an integer one.
            (IsRealKind(Kind) && IsIntegerKind(paramKind)) ||
            // An untyped pointer and a string are no values of each other's
            // type (only a character pointer converts to a string).
            (Kind == ktPointer && IsStringKind(paramKind)) || (IsStringKind(Kind) && paramKind == ktPointer) ||
            (Kind != paramKind && IsCharPointerKind(Kind) && IsCharPointerKind(paramKind)) ||
            StringToCharPointer(Arg, Kind, paramKind) ||
            (IsCharPointerKind(Kind) && (paramKind == ktArrayDyn || paramKind == ktArrayStat)) ||
            // A var or out parameter takes a variable of its own type: no
            // pointer (PByte(Buf), @Chars[I]) is one of an array type.
            (Kind == ktPointer && (paramKind == ktArrayDyn || paramKind == ktArrayStat) && Param->AnyVarOrOut())) &&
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

namespace {

// A hash of what SameParameters (names aside) compares: routines of equal
// parameters have equal hashes.
std::size_t ParametersHash(const TAbsSubprog* Sub) {
    std::size_t h = static_cast<std::size_t>(Sub->NumParameters());
    const auto mix = [&h](std::size_t V) { h ^= V + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2); };
    for (int i = 0; i < Sub->NumParameters(); ++i) {
        const TPascalParameter* p = Sub->GetParam(i);
        mix(std::hash<const void*>()(p->PasType()));
        mix(static_cast<std::size_t>(p->PasTypeKind()));
        mix(static_cast<std::size_t>(p->ParamType()));
    }
    return h;
}

}  // namespace

// Candidates hidden by a redeclaration with the same parameters in a
// descendant of their class (reintroduce, override): the descendant's is
// the one called.
bool DropHiddenRedeclarations(std::vector<TAbsSubprog*>& List) {
    // Only candidates of different classes can hide one another; the usual
    // call of many overloads of one class costs one pass.
    const TAbsTypedElement* first = List.empty() ? nullptr : List[0]->Owner();
    if (std::all_of(List.begin(), List.end(), [first](const TAbsSubprog* s) { return s->Owner() == first; }))
        return false;
    // Only candidates of the same parameters can hide one another: many
    // overloads spread over a hierarchy are compared within their classes of
    // equal parameters, not pair by pair, each pair's ancestry walked.
    constexpr std::size_t kFew = 16;
    std::unordered_map<std::size_t, std::vector<std::size_t>> same;
    std::vector<std::size_t> hashes;
    if (List.size() > kFew) {
        hashes.resize(List.size());
        for (std::size_t c = 0; c < List.size(); ++c) same[hashes[c] = ParametersHash(List[c])].push_back(c);
    }
    std::vector<std::size_t> all;
    if (List.size() <= kFew)
        for (std::size_t c = 0; c < List.size(); ++c) all.push_back(c);
    TLeft left = List.size();
    for (std::size_t a = 0; a < List.size(); ++a)
        for (const std::size_t b : List.size() <= kFew ? all : same[hashes[a]]) {
            if (List[a] == nullptr) break;
            if (a == b || List[b] == nullptr) continue;
            const TAbsTypedElement* ownerA = List[a]->Owner();
            const TAbsTypedElement* ownerB = List[b]->Owner();
            if (ownerA == nullptr || ownerB == nullptr || ownerA == ownerB || !IsAncestorOf(ownerA, ownerB)) continue;
            if (List[a]->NumParameters() == List[b]->NumParameters() && SameParameters(List[a], List[b], false))
                Drop(List, left, a);
        }
    Pack(List, left);
    return left.Refused();
}

// Routines of other units hidden by one of the same parameters that the
// unit being parsed declares: the unit's own is the one called.
bool DropHiddenByOwnUnit(std::vector<TAbsSubprog*>& List, TModIndex Own) {
    const auto own = [Own](const TAbsSubprog* s) { return s->GetModuleIndex() == Own && s->Owner() == nullptr; };
    if (std::none_of(List.begin(), List.end(), own) || std::all_of(List.begin(), List.end(), own)) return false;
    TLeft left = List.size();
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
    return left.Refused();
}


bool DropOutOfSight(std::vector<TAbsSubprog*>& List, TModIndex Own, const TUsesPlaces& Uses) {
    // The place of a unit in the uses lists, the unit itself last of all;
    // -1 for a unit out of sight.
    const auto place = [&](TModIndex Module) -> long {
        return Module == Own ? static_cast<long>(Uses.Count()) : Uses.Of(Module);
    };
    const auto unitLevel = [](const TAbsSubprog* Sub) { return Sub->Owner() == nullptr && !Sub->PreDefined(); };
    TLeft left = List.size();
    for (std::size_t c = 0; c < List.size(); ++c)
        if (unitLevel(List[c]) && place(List[c]->GetModuleIndex()) < 0) Drop(List, left, c);
    Pack(List, left);
    std::vector<long> places(List.size(), -1);
    for (std::size_t c = 0; c < List.size(); ++c)
        if (unitLevel(List[c])) places[c] = place(List[c]->GetModuleIndex());
    // Equal parameters are an equivalence: of each class of unit-level
    // candidates those of the unit listed last stay, the others are hidden.
    // A few candidates are compared pair by pair.
    constexpr std::size_t kFew = 16;
    if (List.size() <= kFew) {
        for (std::size_t a = 0; a < List.size(); ++a) {
            if (List[a] == nullptr || !unitLevel(List[a])) continue;
            for (std::size_t b = 0; b < List.size(); ++b)
                if (List[b] != nullptr && List[b] != List[a] && unitLevel(List[b]) && places[b] > places[a] &&
                    SameParameters(List[a], List[b], false)) {
                    Drop(List, left, a);
                    break;
                }
        }
        Pack(List, left);
        return left.Refused();
    }
    struct TClass {
        const TAbsSubprog* First;
        long Latest;
    };
    std::unordered_map<std::size_t, std::vector<TClass>> classes;
    std::vector<std::pair<std::size_t, std::size_t>> at(List.size());  // a candidate's hash and class in it
    for (std::size_t c = 0; c < List.size(); ++c) {
        if (!unitLevel(List[c])) continue;
        const std::size_t hash = ParametersHash(List[c]);
        std::vector<TClass>& same = classes[hash];
        std::size_t k = 0;
        while (k < same.size() && !SameParameters(same[k].First, List[c], false)) ++k;
        if (k == same.size()) same.push_back({List[c], places[c]});
        same[k].Latest = std::max(same[k].Latest, places[c]);
        at[c] = {hash, k};
    }
    for (std::size_t c = 0; c < List.size(); ++c)
        if (unitLevel(List[c]) && places[c] < classes[at[c].first][at[c].second].Latest) Drop(List, left, c);
    Pack(List, left);
    return left.Refused();
}

void SystemRoutinesLast(std::vector<TAbsSubprog*>& List) {
    const auto ofSystem = [](const TAbsSubprog* Sub) { return Sub->Owner() == nullptr && Sub->PreDefined(); };
    const auto ofRun = [](const TAbsSubprog* Sub) { return Sub->Owner() == nullptr && !Sub->PreDefined(); };
    if (std::none_of(List.begin(), List.end(), ofSystem) || std::none_of(List.begin(), List.end(), ofRun)) return;
    std::stable_partition(List.begin(), List.end(), [&](const TAbsSubprog* Sub) { return !ofSystem(Sub); });
}

void KeepUnitOnly(std::vector<TAbsSubprog*>& List, TModIndex Unit) {
    std::erase_if(List, [Unit](const TAbsSubprog* Sub) {
        return Sub->Owner() == nullptr && Sub->GetModuleIndex() != Unit;
    });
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
    // Each owner's depth once, not per comparison: many overloads spread
    // over a deep hierarchy sort in the time of their number.
    std::unordered_map<const TAbsTypedElement*, int> depths;
    std::vector<std::pair<int, TAbsSubprog*>> byDepth;
    byDepth.reserve(List.size());
    for (TAbsSubprog* s : List) {
        const auto [at, added] = depths.emplace(s->Owner(), 0);
        if (added)
            for (const TAbsTypedElement* o = s->Owner()->Owner(); o != nullptr && at->second < MaxOwnerChain;
                 o = o->Owner())
                ++at->second;
        byDepth.emplace_back(at->second, s);
    }
    std::stable_sort(byDepth.begin(), byDepth.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    for (std::size_t i = 0; i < List.size(); ++i) List[i] = byDepth[i].second;
}

// A procedure (no function) passed by its name.
bool IsProcedureByName(const TOverloadCallParam& Arg) {
    if (Arg.DataType() != tpIdentifier || Arg.Objs().empty() || Arg.ResultingType() != nullptr) return false;
    const TAbsBaseElement* routine = Arg.Objs().back();
    return routine != nullptr && routine->IsSubprog() && !routine->IsAnyFunction();
}

bool IsFunctionByName(const TOverloadCallParam& Arg) {
    if (Arg.DataType() != tpIdentifier || Arg.Objs().empty()) return false;
    const TAbsBaseElement* routine = Arg.Objs().back();
    if (routine == nullptr || !routine->IsSubprog() || !routine->IsAnyFunction()) return false;
    const TPascalVariable* result = static_cast<const TPascalFunction*>(routine)->ResultVar();
    const TPascalType* type = result != nullptr ? Unaliased(result->PasType()) : nullptr;
    return type != nullptr && type->PasTypeKind() != ktProceduralType && Unaliased(Arg.ResultingType()) == type;
}

// The element type of a dynamic array element; nil for any other.
const TPascalType* DynArrayElement(const TAbsTypedElement* Element) {
    if (Element == nullptr || Element->PasTypeKind() != ktArrayDyn) return nullptr;
    return Unaliased(Element->BaseType());
}

// The element type of an array passed by its name; nil for any other argument.
const TPascalType* ArgumentArrayElement(const TOverloadCallParam& Arg) {
    if (Arg.DataType() != tpIdentifier || Arg.Objs().empty() || !Arg.Objs().back()->IsTyped()) return nullptr;
    const auto* named = static_cast<const TAbsTypedElement*>(Arg.Objs().back());
    // An element of the array named (Paths[I] of an array of arrays), or a
    // cast of it, is of its own type.
    if (Arg.ResultingType() != nullptr && Arg.ResultingType() != named->PasType())
        return DynArrayElement(Arg.ResultingType());
    return DynArrayElement(named);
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
    // The run-time library's integer types of one size and sign are one
    // type under several names (NativeInt is Integer on a 32-bit target).
    if (argType != nullptr && paramType != nullptr && argType->PreDefined() && paramType->PreDefined() &&
        IsIntegerKind(argType->PasTypeKind()) && argType->PasTypeKind() == paramType->PasTypeKind())
        return true;
    SameSize = paramType != nullptr && SameIntegerSize(argType, paramType);
    return argType == paramType;
}

int ValueSizeInBytes(TPascalKindOfType Kind, const TPascalType* Type, TCompilerVersion Target) {
    const int size = KindSizeInBytes(Kind, Target);
    if (size >= 0 || !IsRealKind(Kind)) return size;
    const TPascalType* type = Unaliased(Type);
    const std::string name = type != nullptr ? type->Name() : std::string();
    if (SameTextAscii(name, "Single")) return KindSizeInBytes(ktSingle, Target);
    if (SameTextAscii(name, "Extended")) return KindSizeInBytes(ktExtended, Target);
    if (SameTextAscii(name, "Real48")) return KindSizeInBytes(ktReal48, Target);
    return KindSizeInBytes(ktDouble, Target);
}

}  // namespace orl::overload

namespace orl {

using namespace overload;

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

TClosedKind ClosedOverloadType(const TPascalType* Type) {
    if (Type == nullptr || !Type->Declared() || Type->HasGenericArgs() || Type->BaseGenericType() != nullptr)
        return TClosedKind::None;
    if (Type->PasTypeKind() == ktClass) return TClosedKind::Class;
    if (Type->PasTypeKind() == ktRecord && !HasImplicitOperator(Type)) return TClosedKind::Record;
    return TClosedKind::None;
}

const TPascalType* ClosedOverloadParam(const TPascalParameter* Param) {
    if (Param == nullptr || Param->IsUntyped() || Param->PasType() == nullptr) return nullptr;
    const TPascalType* type = Unaliased(Param->PasType());
    return ClosedOverloadType(type) != TClosedKind::None ? type : nullptr;
}

bool IsNarrowingOverloadArgument(const TOverloadCallParam& Arg) {
    if (Arg.DataType() != tpIdentifier) return true;
    const TPascalType* type = Arg.ResultingType();
    if (type == nullptr || type->PasTypeKind() == ktUnknown || ArgumentKind(Arg) == ktUnknown ||
        ArgumentArrayElement(Arg) != nullptr || IsUndetermined(Arg))
        return false;
    // What the table of outside types tells of the argument would weigh the
    // overloads left out as well.
    if (type->PreDefined()) return true;
    if (!type->Declared()) return false;
    if (!Arg.Objs().empty() && Arg.Objs().back() == type) return true;
    std::vector<const TPascalType*> line;
    return OutsideClassAbove(type, line) == nullptr;
}

bool ArgumentMisfitsParam(const TOverloadCallParam& Arg, const TPascalParameter* Param) {
    if (Arg.DataType() == tpIdentifier) return ArgumentKindMisfits(Arg, ArgumentKind(Arg), Param);
    return LiteralMisfits(Arg, Param);
}

bool OverloadVarRefuses(const TAbsSubprog* Sub, const std::vector<std::unique_ptr<TOverloadCallParam>>& Params) {
    const int n = std::min(Sub->NumRequiredParameters(), static_cast<int>(Params.size()));
    for (int i = 0; i < n; ++i)
        if (Sub->GetParam(i)->AnyVarOrOut() && VarTypeMismatch(*Params[static_cast<std::size_t>(i)], Sub->GetParam(i)))
            return true;
    return false;
}

}  // namespace orl
