// Overload resolution: which overload a call of an overloaded routine
// calls, by the call index, among the few candidates its arguments leave,
// as the same call was chosen before, or among all its candidates (the
// passes of that choice are in PCodPars_OverloadPasses); and whether a
// unit outside the run may hold a better one.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "foundation/AsciiCase.h"
#include "model/PCodElem.h"
#include "model/PElemUtil.h"
#include "model/PModelServices.h"
#include "model/PRefList.h"
#include "model/PUtilCla.h"
#include "model/PUtilSub.h"
#include "model/PUtilTyp.h"
#include "parser/PCalledReferences.h"
#include "parser/PCodPars.h"
#include "parser/PSymbolFinder.h"
#include "parser/POverloadMatch.h"
#include "parser/POverloadRules.h"
#include "predefined/PBufferFuncs.h"
#include "predefined/PTypes.h"

namespace orl {

using namespace overload;

namespace {

// Whether each argument is of the very kind of its parameter (a Boolean to
// a Boolean, an Int64 to an Int64, an integer literal to an Integer) and
// none is left to a default: then no overload of another unit takes the
// call better. Other kinds tell nothing here, the parameters of a unit the
// run does not parse being unknown.
bool TakesArgumentsExactly(const TOverloadCall& Call, const TAbsSubprog& Sub) {
    const auto& params = Call.Params();
    if (static_cast<int>(params.size()) != Sub.NumParameters()) return false;
    for (int i = 0; i < Sub.NumParameters(); ++i) {
        const TOverloadCallParam& arg = *params[static_cast<std::size_t>(i)];
        const TPascalParameter* param = Sub.GetParam(i);
        if (param == nullptr || param->IsUntyped()) return false;
        if (arg.DataType() == tpInteger) {
            if (KindOf(param) != ktInt32 || arg.UnsignedValue() || arg.IntValue() < INT32_MIN || arg.IntValue() > INT32_MAX) return false;
            continue;
        }
        if (IsUndetermined(arg)) return false;
        const TPascalKindOfType kind = ArgumentKind(arg);
        if (kind != KindOf(param) || !IsPlainValueKind(kind)) return false;
    }
    return true;
}

// Whether an argument is a record or an enumeration of the run that goes
// to a parameter of its very type: no unit outside the run can declare an
// overload that takes it.
bool TakesTypeOfTheRun(const TOverloadCall& Call, const TAbsSubprog& Sub) {
    const auto& params = Call.Params();
    const int n = std::min(Sub.NumParameters(), static_cast<int>(params.size()));
    for (int i = 0; i < n; ++i) {
        const TPascalParameter* param = Sub.GetParam(i);
        const TPascalType* type = ArgumentType(*params[static_cast<std::size_t>(i)]);
        if (param == nullptr || param->IsUntyped() || type == nullptr || !type->Declared()) continue;
        const TPascalKindOfType kind = type->PasTypeKind();
        if ((kind == ktRecord || kind == ktEnum) && Unaliased(param->PasType()) == Unaliased(type)) return true;
    }
    return false;
}

// Whether Sub would take a string value for a character pointer (Trim(S)
// among Trim(P: PAnsiChar) and Trim(P: PWideChar)): the compiler makes no
// such conversion, so the call goes to an overload the run does not hold
// (SysUtils' Trim). Asked only where several overloads take the call's
// number of arguments: the only one that does is the call's, whatever its
// arguments.
bool TakesStringForCharPointer(const TOverloadCall& Call, const TAbsSubprog& Sub) {
    const auto& params = Call.Params();
    const int n = std::min(Sub.NumParameters(), static_cast<int>(params.size()));
    for (int i = 0; i < n; ++i) {
        const TOverloadCallParam& arg = *params[static_cast<std::size_t>(i)];
        const TPascalParameter* param = Sub.GetParam(i);
        if (param == nullptr || param->IsUntyped() || ConvertsImplicitly(param) || IsUndetermined(arg) ||
            arg.ResultingType() == nullptr)
            continue;
        if (StringToCharPointer(arg, ArgumentKind(arg), KindOf(param))) return true;
    }
    return false;
}

// Whether a parameter could take a procedural value as it is, not called:
// a procedural, pointer or untyped one, an interface (a method reference is
// one), or one whose kind is not known (a generic's parameter, a type of a
// unit not parsed).
bool MayTakeProceduralValue(const TPascalParameter* Param) {
    if (Param == nullptr || Param->IsUntyped()) return true;
    switch (KindOf(Param)) {
    case ktProceduralType: case ktPointer: case ktUnknown: case ktVariant: case ktInterface:
        return true;
    default:
        return false;
    }
}

// A method reference or function value without parameters, passed alone
// where no overload takes a procedural value (Duration(P) of a P:
// IPtr<TFill>), is called: the argument is its result.
void CallReferencesNoOverloadTakes(TAnalysisGlobals& Run, const TOverloadCall& Call) {
    const auto& params = Call.Params();
    std::vector<TAbsSubprog*> candidates;
    for (std::size_t i = 0; i < params.size(); ++i) {
        TOverloadCallParam& arg = *params[i];
        if (arg.DataType() != tpIdentifier || arg.Objs().size() != 1 || arg.CastTo() || arg.OperatorTyped() ||
            arg.ResultingType() == nullptr || arg.ResultingType()->PasTypeKind() != ktProceduralType)
            continue;
        TPascalType* result = CalledReferenceResult(arg.Objs().front());
        if (result == nullptr) continue;
        if (candidates.empty()) {
            TAbsSubprog* called = Call.CalledSub();
            const int numArgs = static_cast<int>(params.size());
            CollectOverloadCandidates(Run, called, numArgs, called->NumGenericArgs(), candidates);
            if (SubAcceptsNumArgs(called, numArgs)) candidates.push_back(called);
        }
        const int index = static_cast<int>(i);
        if (std::none_of(candidates.begin(), candidates.end(), [&](const TAbsSubprog* Sub) {
                return MayTakeProceduralValue(Sub->GetParam(index));
            }))
            arg.SetResultingType(result);
    }
}

}  // namespace

TAbsSubprog* TCodeParser::ResolveOverloadCall() {
    std::unique_ptr<TOverloadCall> call = FOverloadCalls.Pop();
    return call ? ResolveOverloadCall(*call) : nullptr;
}

TAbsSubprog* TCodeParser::ResolveOverloadCall(const TOverloadCall& Call) {
    // A statement may hold many calls: each one is a point a stop ends.
    if (FRun.CheckStopProc) FRun.CheckStopProc();
    const auto& params = Call.Params();
    const int numArgs = static_cast<int>(params.size());
    TAbsSubprog* called = Call.CalledSub();
    if (called == nullptr) return nullptr;
    CallReferencesNoOverloadTakes(Run(), Call);
    // A routine of another unit of the run whose name a unit outside the run
    // declares too: the outside unit's overloads, which the run does not
    // know, may take the call better, unless an argument is a type of the
    // run, the call names the run's unit (Geo.Rect), or the arguments fit
    // exactly and the run's unit stands after the outside one: where both
    // fit as well, the unit nearer in scope wins (Types.Rect of four
    // Integers, after uses Geo, Types).
    const auto outsideMayWin = [&](const TAbsSubprog* Chosen) {
        if (Chosen->GetModuleIndex() == FModIndex || Chosen->HasOwner() || Call.UnitQualified()) return false;
        const TSymbolTable& table = Finder().SymbolTable();
        if (!table.RivalledByOutsideOverloads(Chosen->NameKey())) return false;
        return !TakesTypeOfTheRun(Call, *Chosen) &&
               (table.OutsideRivalStandsLater(Chosen->NameKey()) || !TakesArgumentsExactly(Call, *Chosen));
    };
    if (TAbsSubprog* exact = ExactOverloadByIndex(Call)) {
        if (outsideMayWin(exact)) return nullptr;
        ++FCallsByIndex;
        ApplyResolvedOverload(Call, exact);
        return exact;
    }
    const auto finish = [&](TAbsSubprog* Chosen, std::size_t Candidates) -> TAbsSubprog* {
        if (Chosen != nullptr &&
            (outsideMayWin(Chosen) || (Candidates > 1 && TakesStringForCharPointer(Call, *Chosen))))
            return nullptr;
        if (Chosen != nullptr) ApplyResolvedOverload(Call, Chosen);
        return Chosen;
    };
    std::vector<TAbsSubprog*> candidates;
    bool unsure = false;
    // Whether the closed types of the overloads' parameters rule every
    // overload out (see TOverloadChoiceMemo::KeyOf): of a routine of no
    // class, whose candidates are all weighed by the same rules.
    bool ruledOut = false;
    if (NarrowOverloadCandidates(Call, candidates)) {
        ruledOut = candidates.empty() && !called->HasOwner();
        TAbsSubprog* chosen = ChooseOverload(Call, candidates, true, unsure);
        if (!unsure) {
            ++FCallsNarrowed;
            return finish(chosen, candidates.size());
        }
        candidates.clear();
    }
    // The same call made before, with the candidates as they were then,
    // is chosen as it was: a call that no overload takes, or one of an
    // argument of unknown type, weighs them all each time.
    std::string memoKey;
    TOverloadChoiceMemo::TStamp stamp;
    const bool memo = OverloadChoiceStamp(Call, stamp) && TOverloadChoiceMemo::KeyOf(Call, memoKey, ruledOut);
    if (memo)
        if (const TOverloadChoiceMemo::TChoice* kept = FOverloadChoices.Find(memoKey, stamp)) {
            ++FCallsRecalled;
            TOverloadChoiceMemo::GiveTypes(*kept, Call);
            return finish(kept->Chosen, kept->Candidates);
        }
    CollectOverloadCandidates(Run(), called, numArgs, called->NumGenericArgs(), candidates);
    // M<X>(...) made an instance of one of M's generic overloads, the first
    // found: the call chooses among the generic declarations of its arity.
    // That instance is no other choice than its own declaration: kept as
    // well, it would be taken where the two tie.
    const auto declarationOfInstance = [&]() {
        const TAbsElement* base = called->BaseGenericType();
        return called->HasGenericArgs() && base != nullptr &&
               std::find(candidates.begin(), candidates.end(), base) != candidates.end();
    };
    if (called->HasGenericArgs() && called->IsOverloaded())
        CollectOverloadCandidates(Run(), called, numArgs, 0, candidates);
    if (SubAcceptsNumArgs(called, numArgs) && std::find(candidates.begin(), candidates.end(), called) == candidates.end() &&
        !declarationOfInstance())
        candidates.push_back(called);
    // Weighed: all of them, not those the choice leaves.
    const std::size_t weighed = candidates.size();
    TAbsSubprog* chosen = ChooseOverload(Call, candidates, false, unsure);
    if (memo) FOverloadChoices.Keep(memoKey, stamp, {chosen, weighed, TOverloadChoiceMemo::TypesOf(Call), ruledOut});
    return finish(chosen, weighed);
}

}  // namespace orl
