#pragma once
// The rules shared by the passes of overload resolution: how candidates are
// dropped, and what one argument is beside one parameter.

#include <cstddef>
#include <memory>
#include <vector>

#include "model/PCodElem.h"
#include "parser/POverloa.h"
#include "parser/PUsesPlaces.h"

namespace orl::overload {

using TOverloadArgs = std::vector<std::unique_ptr<TOverloadCallParam>>;

// The candidates left, counted as they are dropped, not counted again at
// each drop: a call that rules out thousands of overloads one by one stays
// linear in their number. A drop refused because the candidate was the
// last one left is noted: a choice made among a few of the candidates
// holds for all of them only where none was (see ChooseOverload).
class TLeft {
public:
    TLeft(std::size_t Count = 0) : FCount(Count) {}
    operator std::size_t() const { return FCount; }
    TLeft& operator=(std::size_t Count) {
        FCount = Count;
        return *this;
    }
    TLeft& operator--() {
        --FCount;
        return *this;
    }
    bool Refused() const { return FRefused; }
    void Refuse() { FRefused = true; }

private:
    std::size_t FCount = 0;
    bool FRefused = false;
};

inline void Pack(std::vector<TAbsSubprog*>& List, TLeft& Left) {
    List.erase(std::remove(List.begin(), List.end(), nullptr), List.end());
    Left = List.size();
}

// Drops candidate i (one still in) unless it is the last one left.
inline bool Drop(std::vector<TAbsSubprog*>& List, TLeft& Left, std::size_t I) {
    if (Left <= 1) {
        Left.Refuse();
        return false;
    }
    List[I] = nullptr;
    --Left;
    return true;
}

// Drops each candidate (while more than one is left) one of whose first
// Count(Sub) arguments Misfits(Sub, I).
template <class CountFn, class MisfitFn>
void DropMisfits(std::vector<TAbsSubprog*>& List, TLeft& Left, CountFn Count, MisfitFn Misfits) {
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

TPascalKindOfType KindOf(const TAbsBaseElement* Element);
bool IsTextKind(TPascalKindOfType Kind);
bool SameIntegerSize(const TAbsElement* A, const TAbsElement* B);
bool IsArrayOrSetKind(TPascalKindOfType Kind);
bool ArrayToRoutine(TPascalKindOfType ArgKind, TPascalKindOfType ParamKind);
bool LiteralFormMismatch(TOverloadParamDataType Form, const TPascalParameter* Param);
bool IsPlainValueKind(TPascalKindOfType Kind);
TPascalKindOfType ArgumentKind(const TOverloadCallParam& Arg);
bool IsUndetermined(const TOverloadCallParam& Arg);
bool VarTypeMismatch(const TOverloadCallParam& Arg, const TPascalParameter* Param);
// The type of an argument's value where it is known: the expression's, or
// the one variable's it names.
const TPascalType* ArgumentType(const TOverloadCallParam& Arg);
// A constant declared without a type (const cName = 'abc'), named as the
// argument or first in it.
bool IsTrueConstant(const TOverloadCallParam& Arg);
// A string variable or expression goes to no character pointer parameter
// (only a literal or a true constant converts to one).
bool StringToCharPointer(const TOverloadCallParam& Arg, TPascalKindOfType Kind, TPascalKindOfType ParamKind);
bool IsUntypedParameterPassedOn(const TOverloadCallParam& Arg);
const TPascalType* Unaliased(const TPascalType* Type);
bool SameTypeByName(const TPascalType* Arg, const TPascalType* Param);
// An instance of a generic of a unit not parsed (TList<TObject>) and a
// parameter of an instance of the same generic, its arguments alike or
// left open to the parameters of Sub or of Sub's class (TList<T>).
bool SameOutsideGeneric(const TPascalType* Arg, const TPascalType* Param, const TAbsSubprog& Sub);
bool HasImplicitOperator(const TPascalType* Type);
bool ConvertsImplicitly(const TPascalParameter* Param);
bool ObjectToInterface(const TPascalType* Arg, const TPascalParameter* Param);
bool IsCharPointerKind(TPascalKindOfType Kind);
// A character pointer to a string of the other characters (PAnsiChar to
// UnicodeString): a conversion further than to the string of its own.
bool CharPointerToOtherString(TPascalKindOfType Kind, TPascalKindOfType ParamKind);
// A string to a string of another kind: a conversion, one that loses wide
// characters (string to AnsiString) further than one that keeps them.
int StringConversionCost(TPascalKindOfType Kind, TPascalKindOfType ParamKind);
// A routine passed by its name to a method reference ("reference to"): a
// conversion further than to the plain procedural type or method pointer.
bool RoutineToMethodReference(const TOverloadCallParam& Arg, const TPascalParameter* Param);
// The steps from an object's class, or an interface, up its line of
// ancestors to the parameter's class or interface (0 where the parameter's
// type is not an ancestor of the same kind): a nearer ancestor is the
// nearer conversion.
int AncestorSteps(const TPascalType* Arg, const TPascalParameter* Param);
bool TakesClassByValue(const TAbsSubprog* Sub, int I);
bool IsRenamedScalarKind(TPascalKindOfType Kind);
bool VarOfAnotherStructuredType(const TAbsSubprog* Sub, int I, const TPascalType* ArgType);
bool MayBeOutsideClass(const TPascalType* Type);
bool OutsideLineDecidesNothing(const TOverloadCallParam& Arg, int I, const std::vector<TAbsSubprog*>& Candidates);
// How an object of a class of the table of outside types (TFileStream) or a
// record of it (TPoint) fits a parameter: the number of steps from its class
// up to the parameter's (0 for its own type), kMisfit where the parameter
// cannot take it, kNothingKnown where nothing tells.
inline constexpr int kMisfit = -1;
inline constexpr int kNothingKnown = -2;
int OutsideStructureFit(const TOverloadCallParam& Arg, const TPascalParameter* Param);
// A value of a plain kind (a number, a text, a truth value) beside a
// parameter of a type the run knows by name only that the table of outside
// types knows as a class (TEncoding): a class takes no such value.
bool PlainValueToOutsideClass(const TOverloadCallParam& Arg, const TPascalParameter* Param);
bool NarrowsAnInteger(const TAbsSubprog* Sub, const TOverloadArgs& Params, TCompilerVersion Target);
// Whether each integer argument of a known type goes to an integer parameter.
bool TakesIntegersAsIntegers(const TAbsSubprog* Sub, const TOverloadArgs& Params);
bool IsOpenArray(const TAbsTypedElement* Element);
const TAbsTypedElement* ArrayNamed(const TOverloadCallParam& Arg);
bool ArrayMisfitsNamedType(const TOverloadCallParam& Arg, const TPascalParameter* Param);
bool IsProcedureValue(const TOverloadCallParam& Arg);
// A class reference that the parameter cannot take: a class-of parameter
// of another line, or an object parameter.
bool ClassReferenceMisfits(const TOverloadCallParam& Arg, const TPascalParameter* Param);
bool ArgumentKindMisfits(const TOverloadCallParam& Arg, TPascalKindOfType Kind, const TPascalParameter* Param);
int IntegerDistance(TPascalKindOfType Kind);
int IdentifierFit(const TAbsSubprog* Sub, const TOverloadArgs& Params);
// The passes that hide candidates by others say whether a drop was refused.
bool DropHiddenRedeclarations(std::vector<TAbsSubprog*>& List);
bool DropHiddenByOwnUnit(std::vector<TAbsSubprog*>& List, TModIndex Own);
// Routines of units the unit being parsed does not use (Own, Uses: the
// places in its uses lists, System among them) are no candidates; of two
// with the same parameters in units it uses, the unit listed later hides
// the other. Linear in the candidates: those of the same parameters are
// found by a hash of them, not by comparing every pair.
bool DropOutOfSight(std::vector<TAbsSubprog*>& List, TModIndex Own, const TUsesPlaces& Uses);
// System comes before every unit of the uses lists: a routine of the run
// named like one of System's (Pos, Trunc) hides it where the two take the
// arguments equally well. The run's unit-level routines are moved before
// System's, so that every pass that keeps the first on a tie keeps them.
void SystemRoutinesLast(std::vector<TAbsSubprog*>& List);
// A unit-qualified call (Unit.Pos(..)) is of that unit's routines alone.
void KeepUnitOnly(std::vector<TAbsSubprog*>& List, TModIndex Unit);
void DescendantsFirst(std::vector<TAbsSubprog*>& List);
bool IsProcedureByName(const TOverloadCallParam& Arg);
// A function named as an argument (Future(Calculate)) whose result is no
// procedural value: to a procedural parameter it goes as the routine, and
// called it gives a value no procedural parameter takes.
bool IsFunctionByName(const TOverloadCallParam& Arg);
// Whether a routine passed by its name is a method of an object, with a
// Self: a method of a type that is no static class method.
bool IsMethodOfObject(const TAbsBaseElement* Routine);
// A routine passed by its name that a procedural type's kind refuses: a
// method to a plain routine type, a routine of its own to an "of object"
// type. A static class method has no Self: it is a routine of its own.
bool OfObjectMisfits(const TAbsBaseElement* Routine, const TAbsSubprog* Signature);
const TPascalType* DynArrayElement(const TAbsTypedElement* Element);
const TPascalType* ArgumentArrayElement(const TOverloadCallParam& Arg);
// The size of a value of the kind; the real types of the shared real kind
// by their names (Single, Double, Extended).
int ValueSizeInBytes(TPascalKindOfType Kind, const TPascalType* Type, TCompilerVersion Target);
bool ArgumentTypeMatches(const TOverloadCallParam& Arg, const TPascalParameter* Param, bool& SameSize);

// Whether a literal (an integer, a real, a text, a set constructor) is of
// a form or value the parameter cannot take.
bool LiteralMisfits(const TOverloadCallParam& Arg, const TPascalParameter* Param);

// The literal arguments' pass: drops the overloads a literal misfits, then
// keeps the ones nearest to each literal's type (Unicode: the target's Char
// is WideChar).
// Few: the candidates are a few of the call's (see ChooseOverload), and the
// literals' misfits are dropped even from one.
void DropByLiteralArguments(std::vector<TAbsSubprog*>& Candidates, TLeft& Left, const TOverloadArgs& Params,
                            bool Unicode, bool Few = false);

// Where a type (of a parameter of Sub, or of its elements) is a type
// parameter: the generic (the routine, its class, a type it is nested in)
// and the parameter's place among that one's; a nil generic for any other.
// Of a method of an instance (TBag<TColors>.Put), the instance's argument.
struct TTypeParamPlace {
    const TAbsBaseElement* Generic = nullptr;
    int Index = -1;
    // The argument of a method of an instance the instance gives it.
    const TPascalType* Bound = nullptr;
};
TTypeParamPlace TypeParamOf(const TPascalType* Type, const TAbsSubprog& Sub);
// The type the call's other arguments bind it to: the argument of another
// parameter of that type, or the argument in the place of that parameter
// in an instance of one generic (var A: TArray<T> given a TArray<TColors>);
// nil where none does.
const TPascalType* BoundByArguments(const TTypeParamPlace& Place, const TAbsSubprog& Sub, int I,
                                    const TOverloadArgs& Params);
// Drops, while another is left, each candidate whose open array parameter
// is given a value that is no array (Append(LArr, Item)), or whose type
// parameter is given an array constructor (Append(LArr, [Item])) where the
// instance or the other arguments bind it to no set or array, or bind it to
// nothing and another candidate takes an array there.
void DropByTypeParamsAndOpenArrays(std::vector<TAbsSubprog*>& Candidates, TLeft& Left, const TOverloadArgs& Params);

}  // namespace orl::overload
