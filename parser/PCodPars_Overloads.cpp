// Overload resolution: which overload a call of an overloaded routine
// calls, from the number and forms of its arguments, literal values, type
// kinds and sizes and exact type matches. The rules that compare one
// argument with one parameter are in POverloadRules, the literals' in
// POverloadLiterals.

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
#include "parser/PCodPars.h"
#include "parser/PSymbolFinder.h"
#include "parser/POverloadMatch.h"
#include "parser/POverloadRules.h"
#include "predefined/PBufferFuncs.h"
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

// Whether each argument is of the very kind of its parameter (a Boolean to
// a Boolean, an Int64 to an Int64) and none is left to a default: then no
// overload of another unit takes the call better. Other kinds tell nothing
// here, the parameters of a unit the run does not parse being unknown.
bool TakesArgumentsExactly(const TOverloadCall& Call, const TAbsSubprog& Sub) {
    const auto& params = Call.Params();
    if (static_cast<int>(params.size()) != Sub.NumParameters()) return false;
    for (int i = 0; i < Sub.NumParameters(); ++i) {
        const TOverloadCallParam& arg = *params[static_cast<std::size_t>(i)];
        const TPascalParameter* param = Sub.GetParam(i);
        if (param == nullptr || param->IsUntyped() || IsUndetermined(arg)) return false;
        const TPascalKindOfType kind = ArgumentKind(arg);
        if (kind != KindOf(param) || !IsPlainValueKind(kind)) return false;
    }
    return true;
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
    // A routine of another unit of the run whose name a unit outside the run
    // declares too: the outside unit's overloads, which the run does not
    // know, may take the call better, unless the arguments fit exactly.
    const auto outsideMayWin = [&](const TAbsSubprog* Chosen) {
        return Chosen->GetModuleIndex() != FModIndex && !Chosen->HasOwner() &&
               Finder().SymbolTable().RivalledByOutsideOverloads(Chosen->NameKey()) &&
               !TakesArgumentsExactly(Call, *Chosen);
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
TAbsSubprog* TCodeParser::ChooseOverload(const TOverloadCall& Call, std::vector<TAbsSubprog*>& candidates, bool Few,
                                         bool& Unsure) {
    const auto& params = Call.Params();
    const int numArgs = static_cast<int>(params.size());
    TAbsSubprog* called = Call.CalledSub();
    TAbsSubprog* result = nullptr;
    const auto finish = [](TAbsSubprog* Chosen) { return Chosen; };
    // More than one candidate left, or a few of them, whose every drop is told.
    const auto several = [&]() { return Few || candidates.size() > 1; };
    const auto unsure = [&]() -> TAbsSubprog* {
        Unsure = true;
        return nullptr;
    };
    if (Call.UnitQualified()) KeepUnitOnly(candidates, called->GetModuleIndex());
    if (candidates.size() == 1 && !Few) return finish(candidates[0]);
    if (candidates.empty() && Few) return unsure();
    bool refused = DropHiddenRedeclarations(candidates);
    refused = DropHiddenByOwnUnit(candidates, FModIndex) || refused;
    refused = DropOutOfSight(candidates, FModIndex, Finder().UsesPlaces()) || refused;
    SystemRoutinesLast(candidates);
    if (Few && refused) return unsure();
    if (candidates.size() == 1 && !Few) return finish(candidates[0]);

    // A value of a type of a unit not parsed that renames a basic type
    // (TFileName a string) is of that basic type, but where a candidate
    // takes a parameter of the type of that name: then the name decides.
    // So is a value of an alias the run declares of such a type (DBSTATUS =
    // DWORD, DWORD of Windows).
    for (int i = 0; i < numArgs; ++i) {
        TOverloadCallParam& arg = *params[static_cast<std::size_t>(i)];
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
        if (std::any_of(candidates.begin(), candidates.end(), [&](const TAbsSubprog* Sub) {
                const TPascalType* param = i < Sub->NumParameters() ? Sub->GetParam(i)->PasType() : nullptr;
                return param != nullptr && (SameTextAscii(param->Name(), name) || param == alias);
            }))
            continue;
        arg.SetResultingType(RenamedOutsideType(type));
    }

    TLeft left;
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

    if (several() &&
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
    // Whether an argument of a known type rules the candidate out (a string
    // for an Integer).
    const auto knownArgumentMisfits = [&](const TAbsSubprog* Sub) {
        for (int i = 0; i < givenArgs(Sub); ++i) {
            const TOverloadCallParam& arg = *params[static_cast<std::size_t>(i)];
            if (arg.DataType() == tpIdentifier && arg.ResultingType() != nullptr &&
                ArgumentKindMisfits(arg, ArgumentKind(arg), Sub->GetParam(i)))
                return true;
        }
        return false;
    };

    // Literal arguments.
    if (several()) {
        const TPascalType* nativeChar = BasicType(FRun, btChar);
        DropByLiteralArguments(candidates, left, params,
                               nativeChar != nullptr && nativeChar->PasTypeKind() == ktWideChar, Few);
    }

    // A routine passed by its name fits a procedural type of as many
    // parameters, a procedure one that is no function (Stage(Worker) of
    // three overloads), a function one that is (Future(Calculate) of a
    // delegate with a task and one without).
    if (several() && (anyArgument(IsProcedureByName) || anyArgument(IsFunctionByName))) {
        DropMisfits(candidates, left, givenArgs, [&](const TAbsSubprog* Sub, int I) {
            const TOverloadCallParam& arg = *params[static_cast<std::size_t>(I)];
            const bool function = IsFunctionByName(arg);
            if (!function && !IsProcedureByName(arg)) return false;
            const auto* routine = static_cast<const TAbsSubprog*>(arg.Objs().back());
            const TPascalType* type = Unaliased(Sub->GetParam(I)->PasType());
            const TAbsSubprog* signature = type != nullptr ? type->ProcTypeSub() : nullptr;
            if (signature == nullptr) return false;
            if (signature->IsAnyFunction() != function || OfObjectMisfits(routine, signature)) return true;
            if (signature->NumParameters() == routine->NumParameters()) return false;
            // Of a routine's overloads (Hook(Tap)), the one of as many
            // parameters may be the one passed.
            if (!routine->IsOverloaded()) return true;
            std::vector<TAbsSubprog*> overloads;
            CollectOverloadCandidates(Run(), routine, signature->NumParameters(), routine->NumGenericArgs(), overloads);
            return std::none_of(overloads.begin(), overloads.end(), [&](const TAbsSubprog* Other) {
                return Other->IsAnyFunction() == function && Other->NumParameters() == signature->NumParameters();
            });
        });
    }

    // An anonymous method fits a procedural type of as many parameters, a
    // function one only if it is one (Future<T>(function: T ...) of a
    // delegate with a task and one without).
    if (several() && anyArgument([](const TOverloadCallParam& Arg) { return Arg.AnonymousMethod() != nullptr; }))
        DropMisfits(candidates, left, givenArgs, [&](const TAbsSubprog* Sub, int I) {
            const TAbsSubprog* method = params[static_cast<std::size_t>(I)]->AnonymousMethod();
            if (method == nullptr) return false;
            const TPascalType* type = Unaliased(Sub->GetParam(I)->PasType());
            const TAbsSubprog* signature = type != nullptr ? type->ProcTypeSub() : nullptr;
            if (signature == nullptr) return false;
            if (signature->IsAnyFunction() != method->IsAnyFunction() ||
                signature->NumParameters() != method->NumParameters())
                return true;
            // Of as many parameters, one whose type is another known one
            // (a task where the method takes a value) rules it out.
            for (int p = 0; p < method->NumParameters(); ++p) {
                const TPascalType* given = Unaliased(method->GetParam(p)->PasType());
                const TPascalType* wanted = Unaliased(signature->GetParam(p)->PasType());
                if (given != nullptr && wanted != nullptr && given != wanted && given->IsExactlyType() &&
                    wanted->IsExactlyType() && given->PasTypeKind() != ktUnknown &&
                    wanted->PasTypeKind() != ktUnknown && given->NumGenericArgs() == 0 && wanted->NumGenericArgs() == 0)
                    return true;
            }
            return false;
        });

    // An array passed to open array parameters: the overloads whose element
    // type is the array's own are the ones it fits.
    if (several() &&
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
    if (several()) {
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
    // a type of that name, where one of the candidates has such: the one
    // type the unit knows by that name (a TFileName of SysUtils in the
    // routine's heading and the method's), or another unit's of the name.
    // A set or array constructor ([A, B]) is no such value, whatever its
    // elements are.
    for (int i = 0; i < numArgs && several(); ++i) {
        const TOverloadCallParam& arg = *params[static_cast<std::size_t>(i)];
        const TPascalType* argType = arg.ResultingType();
        if (arg.DataType() != tpIdentifier || argType == nullptr || argType->Declared() ||
            argType->PasTypeKind() != ktUnknown)
            continue;
        const auto byName = [&](const TAbsSubprog* Sub) {
            if (i >= Sub->NumParameters()) return false;
            const TPascalType* param = Unaliased(Sub->GetParam(i)->PasType());
            return param == argType || SameTypeByName(argType, param);
        };
        if (std::none_of(candidates.begin(), candidates.end(), byName)) continue;
        for (std::size_t c = 0; c < candidates.size(); ++c)
            if (!byName(candidates[c])) Drop(candidates, left, c);
        Pack(candidates, left);
    }

    // A set or array constructor ([A, B]) goes to an open or dynamic array
    // or a set: where a candidate takes one there, none of a type known
    // here only by name (a record of a unit not parsed) is the call's.
    for (int i = 0; i < numArgs && several(); ++i) {
        if (params[static_cast<std::size_t>(i)]->DataType() != tpSet) continue;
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
        if (std::none_of(candidates.begin(), candidates.end(), takesArray) ||
            std::none_of(candidates.begin(), candidates.end(), ofTypeByName))
            continue;
        if (Few) return unsure();
        for (std::size_t c = 0; c < candidates.size(); ++c)
            if (ofTypeByName(candidates[c])) Drop(candidates, left, c);
        Pack(candidates, left);
    }

    // An instance of a generic of a unit not parsed (a cast to
    // TList<TObject>) goes to a parameter of an instance of that generic
    // where one of the candidates has such: its own type before an
    // ancestor's, and never to a descendant's (TObjectList<T>).
    for (int i = 0; i < numArgs && several(); ++i) {
        const TPascalType* argType = params[static_cast<std::size_t>(i)]->ResultingType();
        const auto sameGeneric = [&](const TAbsSubprog* Sub) {
            return i < Sub->NumParameters() &&
                   SameOutsideGeneric(argType, Unaliased(Sub->GetParam(i)->PasType()), *Sub);
        };
        if (std::none_of(candidates.begin(), candidates.end(), sameGeneric) ||
            std::all_of(candidates.begin(), candidates.end(), sameGeneric))
            continue;
        if (Few) return unsure();
        for (std::size_t c = 0; c < candidates.size(); ++c)
            if (!sameGeneric(candidates[c])) Drop(candidates, left, c);
        Pack(candidates, left);
    }

    // An object or record of a class or record of the table of outside
    // types goes to the parameter of its type or of its nearest ancestor;
    // where every candidate refuses it, none is chosen.
    for (int i = 0; i < numArgs && several(); ++i) {
        const TOverloadCallParam& arg = *params[static_cast<std::size_t>(i)];
        std::vector<int> fit(candidates.size(), kNothingKnown);
        int nearest = kMisfit;
        bool anyKnown = false, allMisfit = true;
        for (std::size_t c = 0; c < candidates.size(); ++c) {
            if (i >= candidates[c]->NumParameters()) continue;
            fit[c] = OutsideStructureFit(arg, candidates[c]->GetParam(i));
            anyKnown = anyKnown || fit[c] != kNothingKnown;
            allMisfit = allMisfit && fit[c] == kMisfit;
            if (fit[c] >= 0 && (nearest < 0 || fit[c] < nearest)) nearest = fit[c];
        }
        if (!anyKnown) continue;
        if (Few) return unsure();
        if (allMisfit) return nullptr;
        for (std::size_t c = 0; c < candidates.size(); ++c)
            if (fit[c] == kMisfit || (nearest >= 0 && fit[c] != nearest)) Drop(candidates, left, c);
        Pack(candidates, left);
    }

    // A number, a text or a truth value goes to no parameter of a class of
    // that table (Encoding(Obj.CodePage) of overloads on TEncoding and UINT
    // calls the UINT one). Where that leaves no candidate whose parameters'
    // kinds take the arguments, none is chosen.
    if (several()) {
        const auto refused = [&](const TAbsSubprog* Sub) {
            for (int i = 0; i < givenArgs(Sub); ++i)
                if (PlainValueToOutsideClass(*params[static_cast<std::size_t>(i)], Sub->GetParam(i))) return true;
            return false;
        };
        if (std::any_of(candidates.begin(), candidates.end(), refused)) {
            if (Few) return unsure();
            if (std::all_of(candidates.begin(), candidates.end(),
                            [&](const TAbsSubprog* Sub) { return refused(Sub) || knownArgumentMisfits(Sub); }))
                return nullptr;
            for (std::size_t c = 0; c < candidates.size(); ++c)
                if (refused(candidates[c])) Drop(candidates, left, c);
            Pack(candidates, left);
        }
    }

    // An argument of a type known only by name that a candidate takes by
    // value as a class (TStream, which a descendant fits) goes to none of a
    // var parameter of another type (see VarOfAnotherStructuredType).
    for (int i = 0; i < numArgs && several(); ++i) {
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
    if (several() && anyArgument([](const TOverloadCallParam& Arg) {
            return Arg.ResultingType() == nullptr && Arg.KnownKind() != ktUnknown;
        }))
        DropMisfits(candidates, left, givenArgs, [&](const TAbsSubprog* Sub, int I) {
            const TOverloadCallParam& arg = *params[static_cast<std::size_t>(I)];
            return arg.ResultingType() == nullptr && arg.KnownKind() != ktUnknown &&
                   ArgumentKindMisfits(arg, arg.KnownKind(), Sub->GetParam(I));
        });

    // Where the candidates left take different types for an argument of
    // which nothing is known, nothing decides: none of them is chosen
    // rather than a wrong one. The candidates that an argument of a known
    // type rules out (a string for an Integer) are no choice there.
    if (several() && anyArgument(IsUndetermined)) {
        if (!std::all_of(candidates.begin(), candidates.end(), knownArgumentMisfits)) {
            for (std::size_t c = 0; c < candidates.size(); ++c)
                if (knownArgumentMisfits(candidates[c])) Drop(candidates, left, c);
            Pack(candidates, left);
        }
    }
    if (several()) {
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
    if (several()) {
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
        if (Few && std::find(untypedInAll.begin(), untypedInAll.end(), 1) != untypedInAll.end()) return unsure();
        for (std::size_t c = 0; c < candidates.size() && result == nullptr; ++c) {
            TAbsSubprog* sub = candidates[c];
            bool exact = true;
            bool dropped = false;
            const int n = std::min(sub->NumParameters(), numArgs);
            for (int i = 0; i < n && !dropped; ++i) {
                TPascalParameter* param = sub->GetParam(i);
                const TOverloadCallParam& arg = *params[static_cast<std::size_t>(i)];
                // A typecast (Byte(4)) names its type without an element;
                // so does a class named by itself, a class reference.
                if ((arg.DataType() != tpIdentifier && !TextJoinedToString(arg)) ||
                    (arg.Objs().empty() && arg.ResultingType() == nullptr)) {
                    if (ClassReferenceMisfits(arg, param) && Drop(candidates, left, c)) {
                        dropped = true;
                        break;
                    }
                    continue;
                }
                const TPascalKindOfType kind = ArgumentKind(arg);
                bool matches = false;
                if (arg.ResultingType() != nullptr || kind != ktUnknown) {
                    const TPascalKindOfType paramKind = KindOf(param);
                    // An integer goes to an integer type before a real one
                    // of as many bytes (a Cardinal to an Int64, not a Double),
                    // an unsigned one to the signed type of which it is a
                    // subrange before the unsigned one of that size (a
                    // Cardinal to an Int64, not a UInt64),
                    // a PAnsiChar to an AnsiString before a UnicodeString, a
                    // string to its own kind of string before another, a
                    // string constant to a string before a character pointer, a
                    // character pointer to its own type before a string it
                    // converts to, a routine to its procedural type before a
                    // method reference.
                    scratch.Score[c] += std::abs(ValueSizeInBytes(kind, arg.ResultingType(), Target()) -
                                                 ValueSizeInBytes(paramKind, param->PasType(), Target())) +
                                        (IsIntegerKind(kind) && IsRealKind(paramKind) ? 1 : 0) +
                                        (IsIntegerKind(kind) && kind != paramKind && paramKind >= ktUInt8 &&
                                                 paramKind <= ktUInt64
                                             ? 1
                                             : 0) +
                                        (CharPointerToOtherString(kind, paramKind) ? 1 : 0) +
                                        (IsStringKind(kind) && IsCharPointerKind(paramKind) ? 1 : 0) +
                                        (IsCharPointerKind(kind) && IsStringKind(paramKind) ? 1 : 0) +
                                        StringConversionCost(kind, paramKind) +
                                        (RoutineToMethodReference(arg, param) ? 1 : 0);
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
        if (Few && left.Refused()) return unsure();
        if (result != nullptr) return finish(result);
        scratch.Pack(candidates, left);
    }
    if (Few && left.Refused()) return unsure();

    // An object whose line of ancestors leaves the run, among overloads of
    // different classes outside it (see OutsideLineDecidesNothing).
    if (candidates.size() > 1)
        for (int i = 0; i < numArgs; ++i)
            if (OutsideLineDecidesNothing(*params[static_cast<std::size_t>(i)], i, candidates)) return nullptr;

    // An integer argument goes into an integer parameter at least as large
    // where some candidate has one for each: Min(I, I64) calls the Int64
    // overload, not the Integer one that would cut I64 down, whichever of
    // the two arguments comes first. Only an overload that takes them as
    // integers is the other choice (Append(Byte(B) or $80) still calls
    // Append(Byte), not Append(TBytes)).
    if (candidates.size() > 1) {
        const auto narrows = [&](const TAbsSubprog* Sub) { return NarrowsAnInteger(Sub, params, Target()); };
        if (std::any_of(candidates.begin(), candidates.end(),
                        [&](const TAbsSubprog* Sub) {
                            return Sub != nullptr && !narrows(Sub) && TakesIntegersAsIntegers(Sub, params);
                        }))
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

}  // namespace orl
