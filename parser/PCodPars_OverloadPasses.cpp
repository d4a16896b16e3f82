// The choice of an overload among candidates: the passes that drop the
// candidates a call's arguments rule out, in the order they run, then the
// scoring of the arguments' kinds, sizes and exact matches. The rules that
// compare one argument with one parameter are in POverloadRules, the
// literals' in POverloadLiterals.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "foundation/AsciiCase.h"
#include "model/PCodElem.h"
#include "model/PElemUtil.h"
#include "model/PUtilSub.h"
#include "model/PUtilTyp.h"
#include "parser/PCodPars.h"
#include "parser/POverloadMatch.h"
#include "parser/POutsideCollectionTypes.h"
#include "parser/POverloadRules.h"
#include "parser/PSymbolFinder.h"
#include "predefined/POutsideTypes.h"
#include "predefined/PTypes.h"

namespace orl {

using namespace overload;

namespace {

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
    void Pack(std::vector<TAbsSubprog*>& List, TLeft& Left) {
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

// A text literal joined to a string ('SAVEPOINT ' + S): the string's type
// is the argument's, as for a name (the literal takes it on).
bool TextJoinedToString(const TOverloadCallParam& Arg) {
    return (Arg.DataType() == tpAnsiString || Arg.DataType() == tpUnicodeString) && !Arg.Objs().empty() &&
           Arg.ResultingType() != nullptr && IsStringKind(ArgumentKind(Arg));
}

}  // namespace

// One call's choice. A pass that ends it gives what is chosen (none where
// nothing decides); one that leaves it open gives nothing.
class TCodeParser::TOverloadChoice {
public:
    TOverloadChoice(TCodeParser& Parser, const TOverloadCall& Call, std::vector<TAbsSubprog*>& Candidates, bool Few,
                    bool& Unsure)
        : P(Parser),
          FCall(Call),
          FParams(Call.Params()),
          FNumArgs(static_cast<int>(FParams.size())),
          FCandidates(Candidates),
          FFew(Few),
          FUnsure(Unsure) {}

    TAbsSubprog* Choose() {
        if (const TOutcome made = BySight()) return *made;
        RenameOutsideTypes();
        Pack(FCandidates, FLeft);
        DropByArgumentForms();
        DropByTypeParamsAndOpenArrays(FCandidates, FLeft, FParams);
        if (const TOutcome made = ByValuesOfNoConversion()) return *made;
        DropByLiterals();
        DropByRoutinesPassed();
        PreferMethodPointers();
        DropByAnonymousMethods();
        DropByArrayElements();
        DropArraysOfConst();
        DropByTypeNames();
        if (const TOutcome made = BySetConstructors()) return *made;
        if (const TOutcome made = ByOutsideGenerics()) return *made;
        if (const TOutcome made = ByOutsideStructures()) return *made;
        if (const TOutcome made = ByPlainValuesToOutsideClasses()) return *made;
        DropVarsOfOtherStructures();
        DropByKnownKinds();
        if (const TOutcome made = ByUndeterminedArguments()) return *made;
        if (const TOutcome made = ByRoutinesToUnknownTypes()) return *made;
        if (const TOutcome made = ByScores()) return *made;
        if (FFew && FLeft.Refused()) return *Unsure();
        if (const TOutcome made = ByOutsideLines()) return *made;
        DropIntegerNarrowing();
        DropOtherSizes();
        return ByDistance();
    }

private:
    using TOutcome = std::optional<TAbsSubprog*>;

    // More than one candidate left, or a few of them, whose every drop is told.
    bool Several() const { return FFew || FCandidates.size() > 1; }
    TOutcome Unsure() {
        FUnsure = true;
        return nullptr;
    }
    TOverloadCallParam& Arg(int I) const { return *FParams[static_cast<std::size_t>(I)]; }
    int GivenArgs(const TAbsSubprog* Sub) const { return std::min(Sub->NumParameters(), FNumArgs); }
    // The type of argument I where it is a name of a type known here only by
    // name, of no kind (a type of a unit not parsed), else none.
    const TPascalType* KnownOnlyByName(int I) const {
        const TOverloadCallParam& arg = Arg(I);
        const TPascalType* type = arg.ResultingType();
        if (arg.DataType() != tpIdentifier || type == nullptr || type->Declared() || type->PasTypeKind() != ktUnknown)
            return nullptr;
        return type;
    }
    // The passes that only some forms of argument can drop from are skipped
    // when the call has none of them: a call of many overloads then walks
    // its candidates fewer times.
    template <class TForm>
    bool AnyArgument(TForm Form) const {
        return std::any_of(FParams.begin(), FParams.end(), [&](const auto& A) { return Form(*A); });
    }
    // Whether an argument of a known type rules the candidate out (a string
    // for an Integer).
    bool KnownArgumentMisfits(const TAbsSubprog* Sub) const {
        for (int i = 0; i < GivenArgs(Sub); ++i) {
            const TOverloadCallParam& arg = Arg(i);
            if (arg.DataType() == tpIdentifier && arg.ResultingType() != nullptr &&
                ArgumentKindMisfits(arg, ArgumentKind(arg), Sub->GetParam(i)))
                return true;
        }
        return false;
    }
    // Drops the candidates Misfits(Sub, I) for one of the arguments they are given.
    template <class TMisfits>
    void DropGivenMisfits(TMisfits Misfits) {
        DropMisfits(
            FCandidates, FLeft, [this](const TAbsSubprog* Sub) { return GivenArgs(Sub); }, Misfits);
    }

    TOutcome BySight();
    void RenameOutsideTypes();
    void DropByArgumentForms();
    TOutcome ByValuesOfNoConversion();
    void DropByLiterals();
    void DropByRoutinesPassed();
    void PreferMethodPointers();
    void DropByAnonymousMethods();
    void DropByArrayElements();
    void DropArraysOfConst();
    void DropByTypeNames();
    TOutcome BySetConstructors();
    TOutcome ByOutsideGenerics();
    TOutcome ByOutsideStructures();
    TOutcome ByPlainValuesToOutsideClasses();
    void DropVarsOfOtherStructures();
    void DropByKnownKinds();
    TOutcome ByUndeterminedArguments();
    TOutcome ByRoutinesToUnknownTypes();
    TOutcome ByScores();
    bool ScoreCandidate(std::size_t C, const std::vector<char>& UntypedInAll);
    TOutcome ByOutsideLines();
    void DropIntegerNarrowing();
    void DropOtherSizes();
    TAbsSubprog* ByDistance();

    TCodeParser& P;
    const TOverloadCall& FCall;
    const TOverloadArgs& FParams;
    const int FNumArgs;
    std::vector<TAbsSubprog*>& FCandidates;
    const bool FFew;
    bool& FUnsure;
    TLeft FLeft;
    // The scores and the marks of the parameters of an alias's size belong
    // to this call alone: they are held here, beside the candidates, never
    // in the model.
    TOverloadScratch FScratch;
};

// The candidates of the unit that qualifies the call, those in sight: one
// left is the choice, unless they are a few.
std::optional<TAbsSubprog*> TCodeParser::TOverloadChoice::BySight() {
    if (FCall.UnitQualified()) KeepUnitOnly(FCandidates, FCall.CalledSub()->GetModuleIndex());
    if (FCandidates.size() == 1 && !FFew) return FCandidates[0];
    if (FCandidates.empty() && FFew) return Unsure();
    bool refused = DropHiddenRedeclarations(FCandidates);
    refused = DropHiddenByOwnUnit(FCandidates, P.FModIndex) || refused;
    refused = DropOutOfSight(FCandidates, P.FModIndex, P.Finder().UsesPlaces()) || refused;
    SystemRoutinesLast(FCandidates);
    if (FFew && refused) return Unsure();
    if (FCandidates.size() == 1 && !FFew) return FCandidates[0];
    return std::nullopt;
}

// A value of a type of a unit not parsed that renames a basic type
// (TFileName a string) is of that basic type, but where a candidate takes a
// parameter of the type of that name: then the name decides. So is a value
// of an alias the run declares of such a type (DBSTATUS = DWORD, DWORD of
// Windows).
void TCodeParser::TOverloadChoice::RenameOutsideTypes() {
    for (int i = 0; i < FNumArgs; ++i) {
        TOverloadCallParam& arg = Arg(i);
        TPascalType* type = arg.ResultingType();
        const TPascalType* alias = nullptr;
        for (int depth = 0; type != nullptr && type->Declared() && type->PasTypeKind() == ktUnknown && depth < 16;
             ++depth) {
            TPascalType* named = type->PasType();
            if (named == nullptr || named == type || !named->IsExactlyType()) break;
            if (alias == nullptr) alias = type;
            type = named;
        }
        if (arg.DataType() != tpIdentifier || type == nullptr || type->Declared() || type->PreDefined() ||
            type->PasTypeKind() != ktUnknown)
            continue;
        const std::string name = type->Name();
        if (std::any_of(FCandidates.begin(), FCandidates.end(), [&](const TAbsSubprog* Sub) {
                const TPascalType* param = i < Sub->NumParameters() ? Sub->GetParam(i)->PasType() : nullptr;
                return param != nullptr && (SameTextAscii(param->Name(), name) || param == alias);
            }))
            continue;
        arg.SetResultingType(P.RenamedOutsideType(type));
    }
}

// Argument forms: a var or out parameter takes only a variable, of its own
// type; an untyped parameter passed on goes to an untyped one.
void TCodeParser::TOverloadChoice::DropByArgumentForms() {
    DropMisfits(
        FCandidates, FLeft,
        [this](const TAbsSubprog* Sub) { return std::min(Sub->NumRequiredParameters(), FNumArgs); },
        [&](const TAbsSubprog* Sub, int I) {
            const TPascalParameter* param = Sub->GetParam(I);
            const TOverloadCallParam& arg = Arg(I);
            return param->AnyVarOrOut() && (arg.DataType() != tpIdentifier || VarTypeMismatch(arg, param));
        });
    if (Several() && AnyArgument(IsUntypedParameterPassedOn))
        DropGivenMisfits([&](const TAbsSubprog* Sub, int I) {
            return IsUntypedParameterPassedOn(Arg(I)) && !Sub->GetParam(I)->IsUntyped();
        });
}

// Arguments that no conversion brings to a parameter of another form: a
// class named by itself (Find(TFoo)) is a class reference, for a class-of,
// Pointer or untyped parameter only, never for a Boolean; what an untyped
// pointer points to (LData^) is a variable of no type, for an untyped
// parameter only, never for a Pointer. An overload that cannot take them
// is no choice, even the last one left.
std::optional<TAbsSubprog*> TCodeParser::TOverloadChoice::ByValuesOfNoConversion() {
    const auto classNamed = [](const TOverloadCallParam& A) {
        return A.DataType() == tpIdentifier && !A.CastTo() &&
               (A.NamedClass() != nullptr ||
                (A.Objs().empty() && A.ResultingType() != nullptr && A.ResultingType()->PreDefined() &&
                 A.ResultingType()->PasTypeKind() == ktClassRef && SameTextAscii(A.ResultingType()->Name(), "TClass")));
    };
    const auto untypedValue = [](const TOverloadCallParam& A) {
        return A.DataType() == tpIdentifier && A.UntypedValue() && A.ResultingType() == nullptr;
    };
    if (!AnyArgument(classNamed) && !AnyArgument(untypedValue)) return std::nullopt;
    const auto misfits = [&](const TAbsSubprog* Sub) {
        for (int i = 0; i < GivenArgs(Sub); ++i) {
            const TOverloadCallParam& arg = Arg(i);
            const TPascalParameter* param = Sub->GetParam(i);
            if (param->IsUntyped()) continue;
            if (untypedValue(arg)) return true;
            if (!classNamed(arg)) continue;
            const TPascalKindOfType kind = KindOf(param);
            if (kind != ktUnknown && kind != ktClassRef && kind != ktPointer) return true;
        }
        return false;
    };
    for (std::size_t c = 0; c < FCandidates.size(); ++c)
        if (misfits(FCandidates[c])) FCandidates[c] = nullptr;
    Pack(FCandidates, FLeft);
    if (FCandidates.empty()) return FFew ? Unsure() : TOutcome(nullptr);
    return std::nullopt;
}

void TCodeParser::TOverloadChoice::DropByLiterals() {
    if (!Several()) return;
    const TPascalType* nativeChar = BasicType(P.FRun, btChar);
    DropByLiteralArguments(FCandidates, FLeft, FParams, nativeChar != nullptr && nativeChar->PasTypeKind() == ktWideChar,
                           FFew);
}

namespace {

// What is passed where a procedural value stands.
enum class TPassed { Anonymous, Method, Routine };

TOutsideGenericShape OutsideShapeOfParam(const TPascalParameter* Param) {
    return OutsideGenericShapeOf(const_cast<TPascalType*>(Param->PasType()));
}

// Whether the outside generic a parameter's type is an instance of refuses
// a routine or an anonymous method of that kind and number of parameters:
// an interface (IComparer<T>) takes none, a method reference type
// (TComparison<T>) one of its own kind and parameters, a method pointer
// (TThreadMethod) only a method of an object. Where the parameter is of no
// type the table lists, nothing is known.
bool OutsideGenericRefuses(const TPascalParameter* Param, bool Function, int NumParams, bool AnyNumParams,
                           TPassed Passed) {
    const TOutsideGenericShape shape = OutsideShapeOfParam(Param);
    switch (shape.Form) {
        case TOutsideGenericForm::None: return false;
        case TOutsideGenericForm::Interface: return true;
        case TOutsideGenericForm::MethodReference:
            return (shape.OfObject && Passed != TPassed::Method) || shape.Function != Function ||
                   (!AnyNumParams && shape.NumParams != NumParams);
    }
    return false;
}

// Whether a function named in an argument may stand for its call's value
// there (the argument may be a call, MakeComparer(X)): one whose result is
// no plain value (an IComparer<T> is taken by an interface).
bool MayBeCalled(const TAbsSubprog* Routine) {
    if (!Routine->IsAnyFunction()) return false;
    const TPascalVariable* result = static_cast<const TPascalFunction*>(Routine)->ResultVar();
    const TPascalType* type = result != nullptr ? Unaliased(result->PasType()) : nullptr;
    return type == nullptr || !IsPlainValueKind(type->PasTypeKind());
}

}  // namespace

// A routine passed by its name fits a procedural type of as many
// parameters, a procedure one that is no function (Stage(Worker) of three
// overloads), a function one that is (Future(Calculate) of a delegate with
// a task and one without).
void TCodeParser::TOverloadChoice::DropByRoutinesPassed() {
    if (!Several() || !(AnyArgument(IsProcedureByName) || AnyArgument(IsFunctionByName))) return;
    DropGivenMisfits([&](const TAbsSubprog* Sub, int I) {
        const TOverloadCallParam& arg = Arg(I);
        const bool function = IsFunctionByName(arg);
        if (!function && !IsProcedureByName(arg)) return false;
        const auto* routine = static_cast<const TAbsSubprog*>(arg.Objs().back());
        const TPascalType* type = Unaliased(Sub->GetParam(I)->PasType());
        const TAbsSubprog* signature = type != nullptr ? type->ProcTypeSub() : nullptr;
        // An outside generic: Sort(Compare) of an IComparer<T> and a
        // TComparison<T> overload takes the method reference one.
        if (signature == nullptr)
            return !MayBeCalled(routine) &&
                   OutsideGenericRefuses(Sub->GetParam(I), function, routine->NumParameters(), routine->IsOverloaded(),
                                         IsMethodOfObject(routine) ? TPassed::Method : TPassed::Routine);
        if (signature->IsAnyFunction() != function || OfObjectMisfits(routine, signature)) return true;
        if (signature->NumParameters() == routine->NumParameters()) return false;
        // Of a routine's overloads (Hook(Tap)), the one of as many
        // parameters may be the one passed.
        if (!routine->IsOverloaded()) return true;
        std::vector<TAbsSubprog*> overloads;
        CollectOverloadCandidates(P.Run(), routine, signature->NumParameters(), routine->NumGenericArgs(), overloads);
        return std::none_of(overloads.begin(), overloads.end(), [&](const TAbsSubprog* Other) {
            return Other->IsAnyFunction() == function && Other->NumParameters() == signature->NumParameters();
        });
    });
}

// A method passed by name to a method pointer and to a method reference
// of the tables (Synchronize(Tick) of a TThreadMethod and a
// TThreadProcedure) is taken by the pointer.
void TCodeParser::TOverloadChoice::PreferMethodPointers() {
    for (int i = 0; i < FNumArgs && Several(); ++i) {
        const TOverloadCallParam& arg = Arg(i);
        if (!IsProcedureByName(arg) && !IsFunctionByName(arg)) continue;
        if (!IsMethodOfObject(static_cast<const TAbsSubprog*>(arg.Objs().back()))) continue;
        const bool pointer = std::any_of(FCandidates.begin(), FCandidates.end(), [&](const TAbsSubprog* Sub) {
            return Sub != nullptr && i < Sub->NumParameters() && OutsideShapeOfParam(Sub->GetParam(i)).OfObject;
        });
        if (!pointer) continue;
        DropGivenMisfits([&](const TAbsSubprog* Sub, int I) {
            if (I != i) return false;
            const TOutsideGenericShape shape = OutsideShapeOfParam(Sub->GetParam(I));
            return shape.Form == TOutsideGenericForm::MethodReference && !shape.OfObject;
        });
    }
}

namespace {

// Whether a type of a unit not parsed that is an array, pointer or class
// reference type there (TBytes) stands against a plain value type (string).
bool StructuredAgainstValue(const TPascalType* Outside, const TPascalType* Value) {
    if (Outside->Declared() || Outside->PasTypeKind() != ktUnknown || !IsPlainValueKind(Value->PasTypeKind()))
        return false;
    const TOutsideTypeForm form = OutsideDeclaredType(Outside->Name()).Form;
    return form != TOutsideTypeForm::None && form != TOutsideTypeForm::Enumeration;
}

}  // namespace

// An anonymous method fits a procedural type of as many parameters, a
// function one only if it is one (Future<T>(function: T ...) of a delegate
// with a task and one without).
void TCodeParser::TOverloadChoice::DropByAnonymousMethods() {
    if (!Several() || !AnyArgument([](const TOverloadCallParam& Arg) { return Arg.AnonymousMethod() != nullptr; }))
        return;
    DropGivenMisfits([&](const TAbsSubprog* Sub, int I) {
        const TAbsSubprog* method = Arg(I).AnonymousMethod();
        if (method == nullptr) return false;
        const TPascalParameter* param = Sub->GetParam(I);
        const TPascalType* type = Unaliased(param->PasType());
        const TAbsSubprog* signature = type != nullptr ? type->ProcTypeSub() : nullptr;
        // A parameter of a known type that is no procedural one (a Pointer,
        // TBytes, an outside interface such as IComparer<T>) takes no
        // anonymous method.
        if (signature == nullptr)
            return OutsideGenericRefuses(param, method->IsAnyFunction(), method->NumParameters(), false,
                                         TPassed::Anonymous) ||
                   (!param->IsUntyped() && type != nullptr && type->Declared() == false && type->PreDefined() &&
                    type->PasTypeKind() != ktUnknown && type->PasTypeKind() != ktProceduralType &&
                    type->PasTypeKind() != ktVariant);
        if (signature->IsAnyFunction() != method->IsAnyFunction() ||
            signature->NumParameters() != method->NumParameters())
            return true;
        // Of as many parameters, one whose type is another known one (a
        // task where the method takes a value, TBytes where it takes a
        // string) rules it out.
        for (int p = 0; p < method->NumParameters(); ++p) {
            const TPascalType* given = Unaliased(method->GetParam(p)->PasType());
            const TPascalType* wanted = Unaliased(signature->GetParam(p)->PasType());
            if (given == nullptr || wanted == nullptr || given == wanted || !given->IsExactlyType() ||
                !wanted->IsExactlyType())
                continue;
            if (StructuredAgainstValue(given, wanted) || StructuredAgainstValue(wanted, given)) return true;
            if (given->PasTypeKind() == ktUnknown || wanted->PasTypeKind() == ktUnknown) continue;
            if (given->NumGenericArgs() == 0 && wanted->NumGenericArgs() == 0) return true;
            // An instance of a generic and another kind of type.
            if (given->PasTypeKind() != wanted->PasTypeKind() && IsPlainValueKind(given->PasTypeKind()) !=
                                                                     IsPlainValueKind(wanted->PasTypeKind()))
                return true;
        }
        return false;
    });
}

// An anonymous method or a routine passed by its name where every overload
// the other arguments left takes it as a different instance of a generic
// of a unit not parsed that no table knows (IWalker<T> and TWalk<T> of such
// a unit): which of them is a method reference type is not known, so
// nothing decides. A routine passed by name to plain types of such units
// is left to the passes after this one, as a method of an object fits a
// method pointer and a method reference alike; an anonymous method fits no
// method pointer, so there too nothing decides where the table does not
// tell which is which (it does of TThreadMethod and TThreadProcedure).
std::optional<TAbsSubprog*> TCodeParser::TOverloadChoice::ByRoutinesToUnknownTypes() {
    if (!Several()) return std::nullopt;
    for (int i = 0; i < FNumArgs; ++i) {
        const TOverloadCallParam& arg = Arg(i);
        const bool routine = IsProcedureByName(arg) ||
                             (IsFunctionByName(arg) && !MayBeCalled(static_cast<const TAbsSubprog*>(arg.Objs().back())));
        if (arg.AnonymousMethod() == nullptr && !routine) continue;
        const TPascalType* first = nullptr;
        bool differ = false, allUnknown = true;
        for (const TAbsSubprog* sub : FCandidates) {
            if (i >= sub->NumParameters()) {
                allUnknown = false;
                break;
            }
            const TPascalParameter* param = sub->GetParam(i);
            const TPascalType* type = Unaliased(param->PasType());
            if (type == nullptr || param->IsUntyped() || type->ProcTypeSub() != nullptr ||
                type->PasTypeKind() != ktUnknown || (routine && type->NumGenericArgs() == 0) ||
                OutsideGenericShapeOf(const_cast<TPascalType*>(param->PasType())).Form != TOutsideGenericForm::None) {
                allUnknown = false;
                break;
            }
            if (first == nullptr) first = type;
            differ = differ || type != first;
        }
        if (allUnknown && differ) return Unsure();
    }
    return std::nullopt;
}

// An array passed to open array parameters: the overloads whose element
// type is the array's own are the ones it fits.
void TCodeParser::TOverloadChoice::DropByArrayElements() {
    if (!Several() ||
        !AnyArgument([](const TOverloadCallParam& Arg) { return ArgumentArrayElement(Arg) != nullptr; }))
        return;
    auto fits = [&](const TAbsSubprog* Sub, bool& Any) {
        const int n = std::min(Sub->NumParameters(), FNumArgs);
        for (int i = 0; i < n; ++i) {
            const TPascalType* given = ArgumentArrayElement(Arg(i));
            if (given == nullptr) continue;
            const TPascalType* taken = DynArrayElement(Sub->GetParam(i));
            if (taken == nullptr) continue;
            Any = true;
            if (given != taken) return false;
        }
        return true;
    };
    bool any = false, someFit = false;
    for (const TAbsSubprog* sub : FCandidates) someFit = fits(sub, any) || someFit;
    if (!any || !someFit) return;
    for (std::size_t c = 0; c < FCandidates.size(); ++c) {
        bool ignored = false;
        if (!fits(FCandidates[c], ignored)) Drop(FCandidates, FLeft, c);
    }
    Pack(FCandidates, FLeft);
}

// A name of unknown type, not in brackets, is no array of const: those
// overloads go when another one takes the argument.
void TCodeParser::TOverloadChoice::DropArraysOfConst() {
    if (!Several()) return;
    auto arrayOfConst = [](const TPascalParameter* Param) {
        return Param->PasTypeKind() == ktArrayDyn && Param->PasType() == nullptr && Param->BaseType() == nullptr;
    };
    for (int i = 0; i < FNumArgs; ++i) {
        const TOverloadCallParam& arg = Arg(i);
        if (arg.DataType() != tpIdentifier || !arg.Objs().empty() || arg.ResultingType() != nullptr) continue;
        bool other = false;
        for (const TAbsSubprog* sub : FCandidates)
            if (i < sub->NumParameters() && !arrayOfConst(sub->GetParam(i))) other = true;
        if (!other) continue;
        for (std::size_t c = 0; c < FCandidates.size(); ++c)
            if (i < FCandidates[c]->NumParameters() && arrayOfConst(FCandidates[c]->GetParam(i)))
                Drop(FCandidates, FLeft, c);
        Pack(FCandidates, FLeft);
        if (FCandidates.size() <= 1) break;
    }
}

// An argument of a type known here only by name goes to a parameter of a
// type of that name, where one of the candidates has such: the one type the
// unit knows by that name (a TFileName of SysUtils in the routine's heading
// and the method's), or another unit's of the name. A set or array
// constructor ([A, B]) is no such value, whatever its elements are.
void TCodeParser::TOverloadChoice::DropByTypeNames() {
    for (int i = 0; i < FNumArgs && Several(); ++i) {
        const TPascalType* argType = KnownOnlyByName(i);
        if (argType == nullptr) continue;
        const auto byName = [&](const TAbsSubprog* Sub) {
            if (i >= Sub->NumParameters()) return false;
            const TPascalType* param = Unaliased(Sub->GetParam(i)->PasType());
            return param == argType || SameTypeByName(argType, param);
        };
        if (std::none_of(FCandidates.begin(), FCandidates.end(), byName)) continue;
        for (std::size_t c = 0; c < FCandidates.size(); ++c)
            if (!byName(FCandidates[c])) Drop(FCandidates, FLeft, c);
        Pack(FCandidates, FLeft);
    }
}

// A set or array constructor ([A, B]) goes to an open or dynamic array or a
// set: where a candidate takes one there, none of a type known here only by
// name (a record of a unit not parsed) is the call's.
std::optional<TAbsSubprog*> TCodeParser::TOverloadChoice::BySetConstructors() {
    for (int i = 0; i < FNumArgs && Several(); ++i) {
        if (Arg(i).DataType() != tpSet) continue;
        const auto takesArray = [&](const TAbsSubprog* Sub) {
            if (i >= Sub->NumParameters()) return false;
            const TPascalKindOfType kind = KindOf(Sub->GetParam(i));
            return kind == ktArrayDyn || kind == ktArrayStat || kind == ktSet;
        };
        const auto ofTypeByName = [&](const TAbsSubprog* Sub) {
            if (i >= Sub->NumParameters()) return false;
            const TPascalType* type = Unaliased(Sub->GetParam(i)->PasType());
            return type != nullptr && !type->Declared() && !type->PreDefined() && type->PasTypeKind() == ktUnknown;
        };
        if (std::none_of(FCandidates.begin(), FCandidates.end(), takesArray) ||
            std::none_of(FCandidates.begin(), FCandidates.end(), ofTypeByName))
            continue;
        if (FFew) return Unsure();
        for (std::size_t c = 0; c < FCandidates.size(); ++c)
            if (ofTypeByName(FCandidates[c])) Drop(FCandidates, FLeft, c);
        Pack(FCandidates, FLeft);
    }
    return std::nullopt;
}

// An instance of a generic of a unit not parsed (a cast to TList<TObject>)
// goes to a parameter of an instance of that generic where one of the
// candidates has such: its own type before an ancestor's, and never to a
// descendant's (TObjectList<T>).
std::optional<TAbsSubprog*> TCodeParser::TOverloadChoice::ByOutsideGenerics() {
    for (int i = 0; i < FNumArgs && Several(); ++i) {
        const TPascalType* argType = Arg(i).ResultingType();
        const auto sameGeneric = [&](const TAbsSubprog* Sub) {
            return i < Sub->NumParameters() && SameOutsideGeneric(argType, Unaliased(Sub->GetParam(i)->PasType()), *Sub);
        };
        if (std::none_of(FCandidates.begin(), FCandidates.end(), sameGeneric) ||
            std::all_of(FCandidates.begin(), FCandidates.end(), sameGeneric))
            continue;
        if (FFew) return Unsure();
        for (std::size_t c = 0; c < FCandidates.size(); ++c)
            if (!sameGeneric(FCandidates[c])) Drop(FCandidates, FLeft, c);
        Pack(FCandidates, FLeft);
    }
    return std::nullopt;
}

// An object or record of a class or record of the table of outside types
// goes to the parameter of its type or of its nearest ancestor; where every
// candidate refuses it, none is chosen.
std::optional<TAbsSubprog*> TCodeParser::TOverloadChoice::ByOutsideStructures() {
    for (int i = 0; i < FNumArgs && Several(); ++i) {
        const TOverloadCallParam& arg = Arg(i);
        std::vector<int> fit(FCandidates.size(), kNothingKnown);
        int nearest = kMisfit;
        bool anyKnown = false, allMisfit = true;
        for (std::size_t c = 0; c < FCandidates.size(); ++c) {
            if (i >= FCandidates[c]->NumParameters()) continue;
            fit[c] = OutsideStructureFit(arg, FCandidates[c]->GetParam(i));
            anyKnown = anyKnown || fit[c] != kNothingKnown;
            allMisfit = allMisfit && fit[c] == kMisfit;
            if (fit[c] >= 0 && (nearest < 0 || fit[c] < nearest)) nearest = fit[c];
        }
        if (!anyKnown) continue;
        if (FFew) return Unsure();
        if (allMisfit) return nullptr;
        for (std::size_t c = 0; c < FCandidates.size(); ++c)
            if (fit[c] == kMisfit || (nearest >= 0 && fit[c] != nearest)) Drop(FCandidates, FLeft, c);
        Pack(FCandidates, FLeft);
    }
    return std::nullopt;
}

// A number, a text or a truth value goes to no parameter of a class of that
// table (Encoding(Obj.CodePage) of overloads on TEncoding and UINT calls the
// UINT one). Where that leaves no candidate whose parameters' kinds take the
// arguments, none is chosen.
std::optional<TAbsSubprog*> TCodeParser::TOverloadChoice::ByPlainValuesToOutsideClasses() {
    if (!Several()) return std::nullopt;
    const auto refused = [&](const TAbsSubprog* Sub) {
        for (int i = 0; i < GivenArgs(Sub); ++i)
            if (PlainValueToOutsideClass(Arg(i), Sub->GetParam(i))) return true;
        return false;
    };
    if (std::none_of(FCandidates.begin(), FCandidates.end(), refused)) return std::nullopt;
    if (FFew) return Unsure();
    if (std::all_of(FCandidates.begin(), FCandidates.end(),
                    [&](const TAbsSubprog* Sub) { return refused(Sub) || KnownArgumentMisfits(Sub); }))
        return nullptr;
    for (std::size_t c = 0; c < FCandidates.size(); ++c)
        if (refused(FCandidates[c])) Drop(FCandidates, FLeft, c);
    Pack(FCandidates, FLeft);
    return std::nullopt;
}

// An argument of a type known only by name that a candidate takes by value
// as a class (TStream, which a descendant fits) goes to none of a var
// parameter of another type (see VarOfAnotherStructuredType).
void TCodeParser::TOverloadChoice::DropVarsOfOtherStructures() {
    for (int i = 0; i < FNumArgs && Several(); ++i) {
        const TPascalType* argType = KnownOnlyByName(i);
        if (argType == nullptr) continue;
        if (std::none_of(FCandidates.begin(), FCandidates.end(),
                         [&](const TAbsSubprog* Sub) { return TakesClassByValue(Sub, i); }))
            continue;
        for (std::size_t c = 0; c < FCandidates.size(); ++c)
            if (VarOfAnotherStructuredType(FCandidates[c], i, argType)) Drop(FCandidates, FLeft, c);
        Pack(FCandidates, FLeft);
    }
}

// A value of a type not in the run whose kind is known (an object made by
// X.Create) goes to parameters of that kind only.
void TCodeParser::TOverloadChoice::DropByKnownKinds() {
    if (!Several() || !AnyArgument([](const TOverloadCallParam& Arg) {
            return Arg.ResultingType() == nullptr && Arg.KnownKind() != ktUnknown;
        }))
        return;
    DropGivenMisfits([&](const TAbsSubprog* Sub, int I) {
        const TOverloadCallParam& arg = Arg(I);
        return arg.ResultingType() == nullptr && arg.KnownKind() != ktUnknown &&
               ArgumentKindMisfits(arg, arg.KnownKind(), Sub->GetParam(I));
    });
}

// Where the candidates left take different types for an argument of which
// nothing is known, nothing decides: none of them is chosen rather than a
// wrong one. The candidates that an argument of a known type rules out (a
// string for an Integer) are no choice there.
std::optional<TAbsSubprog*> TCodeParser::TOverloadChoice::ByUndeterminedArguments() {
    if (!Several()) return std::nullopt;
    if (AnyArgument(IsUndetermined) &&
        !std::all_of(FCandidates.begin(), FCandidates.end(),
                     [this](const TAbsSubprog* Sub) { return KnownArgumentMisfits(Sub); })) {
        for (std::size_t c = 0; c < FCandidates.size(); ++c)
            if (KnownArgumentMisfits(FCandidates[c])) Drop(FCandidates, FLeft, c);
        Pack(FCandidates, FLeft);
    }
    if (!Several()) return std::nullopt;
    for (int i = 0; i < FNumArgs; ++i) {
        const TOverloadCallParam& arg = Arg(i);
        if (!IsUndetermined(arg)) continue;
        // A method passed on by its name to a procedural parameter is not
        // always found where it stands (Hook(Click)): the name is left to
        // the passes below there.
        if (arg.BareNameUnresolved() &&
            std::any_of(FCandidates.begin(), FCandidates.end(), [i](const TAbsSubprog* Sub) {
                return i < Sub->NumParameters() && KindOf(Sub->GetParam(i)) == ktProceduralType;
            }))
            continue;
        const TAbsSubprog* first = FCandidates[0];
        const bool differ = std::any_of(FCandidates.begin() + 1, FCandidates.end(), [&](const TAbsSubprog* Sub) {
            if (i >= Sub->NumParameters() || i >= first->NumParameters()) return true;
            const TPascalParameter* a = first->GetParam(i);
            const TPascalParameter* b = Sub->GetParam(i);
            return KindOf(a) != KindOf(b) || Unaliased(a->PasType()) != Unaliased(b->PasType());
        });
        if (differ) return nullptr;
    }
    return std::nullopt;
}

// Type kinds, sizes and exact matches: the first candidate every argument
// matches exactly is the choice; the others are scored for the passes
// after.
std::optional<TAbsSubprog*> TCodeParser::TOverloadChoice::ByScores() {
    if (!Several()) return std::nullopt;
    DescendantsFirst(FCandidates);
    FScratch.Reset(FCandidates.size(), FNumArgs);
    // An untyped parameter that every candidate has at a place (out R)
    // takes its argument alike in each: no candidate is less exact. Told
    // once per place, before any candidate is dropped.
    std::vector<char> untypedInAll(static_cast<std::size_t>(FNumArgs), 1);
    for (const TAbsSubprog* sub : FCandidates)
        for (int i = 0; i < FNumArgs; ++i)
            if (untypedInAll[static_cast<std::size_t>(i)] &&
                (i >= sub->NumParameters() || !sub->GetParam(i)->IsUntyped()))
                untypedInAll[static_cast<std::size_t>(i)] = 0;
    if (FFew && std::find(untypedInAll.begin(), untypedInAll.end(), 1) != untypedInAll.end()) return Unsure();
    TAbsSubprog* result = nullptr;
    for (std::size_t c = 0; c < FCandidates.size() && result == nullptr; ++c) {
        TAbsSubprog* sub = FCandidates[c];
        if (ScoreCandidate(c, untypedInAll)) result = sub;
    }
    if (FFew && FLeft.Refused()) return Unsure();
    if (result != nullptr) return result;
    FScratch.Pack(FCandidates, FLeft);
    return std::nullopt;
}

// Scores candidate C, or drops it where an argument misfits: whether it
// stays and every argument matches its parameter exactly.
bool TCodeParser::TOverloadChoice::ScoreCandidate(std::size_t C, const std::vector<char>& UntypedInAll) {
    TAbsSubprog* sub = FCandidates[C];
    bool exact = true;
    const int n = std::min(sub->NumParameters(), FNumArgs);
    for (int i = 0; i < n; ++i) {
        TPascalParameter* param = sub->GetParam(i);
        const TOverloadCallParam& arg = Arg(i);
        // A typecast (Byte(4)) names its type without an element; so does a
        // class named by itself, a class reference.
        if ((arg.DataType() != tpIdentifier && !TextJoinedToString(arg)) ||
            (arg.Objs().empty() && arg.ResultingType() == nullptr)) {
            if (ClassReferenceMisfits(arg, param) && Drop(FCandidates, FLeft, C)) return false;
            continue;
        }
        const TPascalKindOfType kind = ArgumentKind(arg);
        bool matches = false;
        if (arg.ResultingType() != nullptr || kind != ktUnknown) {
            const TPascalKindOfType paramKind = KindOf(param);
            // An integer goes to an integer type before a real one of as
            // many bytes (a Cardinal to an Int64, not a Double), an unsigned
            // one to the signed type of which it is a subrange before the
            // unsigned one of that size (a Cardinal to an Int64, not a
            // UInt64), a PAnsiChar to an AnsiString before a UnicodeString,
            // a string to its own kind of string before another, a string
            // constant to a string before a character pointer, a character
            // pointer to its own type before a string it converts to, a
            // routine to its procedural type before a method reference, an
            // object or interface to its nearest ancestor's type before a
            // further one's.
            FScratch.Score[C] += std::abs(ValueSizeInBytes(kind, arg.ResultingType(), P.Target()) -
                                          ValueSizeInBytes(paramKind, param->PasType(), P.Target())) +
                                 (IsIntegerKind(kind) && IsRealKind(paramKind) ? 1 : 0) +
                                 (IsIntegerKind(kind) && kind != paramKind && paramKind >= ktUInt8 &&
                                          paramKind <= ktUInt64
                                      ? 1
                                      : 0) +
                                 (CharPointerToOtherString(kind, paramKind) ? 1 : 0) +
                                 (IsStringKind(kind) && IsCharPointerKind(paramKind) ? 1 : 0) +
                                 (IsCharPointerKind(kind) && IsStringKind(paramKind) ? 1 : 0) +
                                 StringConversionCost(kind, paramKind) + (RoutineToMethodReference(arg, param) ? 1 : 0) +
                                 AncestorSteps(arg.ResultingType(), param);
            if (ArgumentKindMisfits(arg, kind, param) && Drop(FCandidates, FLeft, C)) return false;
            if (arg.ResultingType() != nullptr) {
                bool sameSize = false;
                matches = ArgumentTypeMatches(arg, param, sameSize);
                if (sameSize) FScratch.SetSameSize(C, i);
            }
        }
        if (!matches && !UntypedInAll[static_cast<std::size_t>(i)]) exact = false;
    }
    return exact;
}

// An object whose line of ancestors leaves the run, among overloads of
// different classes outside it (see OutsideLineDecidesNothing).
std::optional<TAbsSubprog*> TCodeParser::TOverloadChoice::ByOutsideLines() {
    if (FCandidates.size() > 1)
        for (int i = 0; i < FNumArgs; ++i)
            if (OutsideLineDecidesNothing(Arg(i), i, FCandidates)) return nullptr;
    return std::nullopt;
}

// An integer argument goes into an integer parameter at least as large
// where some candidate has one for each: Min(I, I64) calls the Int64
// overload, not the Integer one that would cut I64 down, whichever of the
// two arguments comes first. Only an overload that takes them as integers
// is the other choice (Append(Byte(B) or $80) still calls Append(Byte), not
// Append(TBytes)).
void TCodeParser::TOverloadChoice::DropIntegerNarrowing() {
    if (FCandidates.size() <= 1) return;
    const auto narrows = [&](const TAbsSubprog* Sub) { return NarrowsAnInteger(Sub, FParams, P.Target()); };
    if (std::any_of(FCandidates.begin(), FCandidates.end(),
                    [&](const TAbsSubprog* Sub) {
                        return Sub != nullptr && !narrows(Sub) && TakesIntegersAsIntegers(Sub, FParams);
                    }))
        for (std::size_t c = 0; c < FCandidates.size(); ++c)
            if (FCandidates[c] != nullptr && narrows(FCandidates[c])) Drop(FCandidates, FLeft, c);
    FScratch.Pack(FCandidates, FLeft);
}

// Similar sizes: where some candidate takes an alias's argument in a
// parameter of its own size, those that do not go.
void TCodeParser::TOverloadChoice::DropOtherSizes() {
    if (FCandidates.size() <= 1) return;
    for (int i = 0; i < FNumArgs; ++i) {
        bool anyFlagged = false;
        for (std::size_t c = 0; c < FCandidates.size(); ++c)
            if (FCandidates[c] != nullptr && i < FCandidates[c]->NumParameters() && FScratch.SameSize(c, i))
                anyFlagged = true;
        if (!anyFlagged) continue;
        for (std::size_t c = 0; c < FCandidates.size(); ++c) {
            TAbsSubprog* sub = FCandidates[c];
            if (sub != nullptr && i < sub->NumParameters() && !FScratch.SameSize(c, i)) Drop(FCandidates, FLeft, c);
        }
    }
    FScratch.Pack(FCandidates, FLeft);
}

// Distance: the smallest score, the earlier on a tie.
TAbsSubprog* TCodeParser::TOverloadChoice::ByDistance() {
    if (FCandidates.size() > 1) {
        std::size_t best = 0;
        for (std::size_t c = 1; c < FCandidates.size(); ++c)
            if (FScratch.Score[c] < FScratch.Score[best]) best = c;
        FCandidates = {FCandidates[best]};
    }
    return FCandidates.empty() ? nullptr : FCandidates[0];
}

// With Few, the candidates are those that NarrowOverloadCandidates gives:
// every candidate left out has an argument that rules it out, by its kind
// or type or as a literal. The passes that decide by the set of candidates
// left then decide alike with or without those: each candidate left out
// would be dropped at the latest where the scoring weighs the arguments'
// kinds, and until then weighs in no other choice (its fit to the
// identifier arguments is none, its parameters hide none of the few). What
// does depend on them is told as Unsure: a drop refused because the last
// candidate would go (with all of them, another might be the last), a pass
// that weighs what the table of outside types tells, an untyped parameter
// that all of the few have. The passes that only drop are not skipped for
// one candidate left: a drop refused there is one of those.
TAbsSubprog* TCodeParser::ChooseOverload(const TOverloadCall& Call, std::vector<TAbsSubprog*>& Candidates, bool Few,
                                         bool& Unsure) {
    return TOverloadChoice(*this, Call, Candidates, Few, Unsure).Choose();
}

}  // namespace orl
