// What follows the choice of an overload: a routine named as a value takes
// the overload whose signature the target's type gives; the chosen overload
// is recorded with the argument kinds its parameter modes require; and an
// implementation is matched to its declaration among overloads.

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
#include "parser/PGenericAncestors.h"
#include "parser/POverloadMatch.h"
#include "parser/POverloadRules.h"
#include "predefined/PBufferFuncs.h"
#include "predefined/PTypes.h"

namespace orl {

namespace {

TPascalKindOfType KindOf(const TAbsBaseElement* Element) {
    if (Element->PasType() != nullptr) return Element->PasType()->PasTypeKind();
    return Element->TypeKind();
}

// Two parameters whose types are both of a known kind are alike only when
// those kinds are one (IUnknown for IInterface, never for TObject).
bool KindsMayMatch(const TPascalParameter& A, const TPascalParameter& B) {
    const TPascalKindOfType a = KindOf(&A), b = KindOf(&B);
    return a == b || a == ktUnknown || b == ktUnknown;
}

// Constructors and destructors are matched among their own kind only; a
// function and a procedure of one name may overload each other.
TPascalIdKind MakerKind(const TAbsSubprog* Routine) {
    const TPascalIdKind kind = GetSubprogIdKind(Routine);
    return kind == ikConstructor || kind == ikDestructor ? kind : ikUnknown;
}

char ParamModeChar(const TPascalParameter* Param) {
    const TElementFlags mode = Param->ParamType();
    if (mode == efNone) return ' ';
    return static_cast<char>('.' + (static_cast<int>(mode) - static_cast<int>(efValue_Param)));
}

// The arguments an overload of the enclosing call is looked for with, at
// most, when a routine named as a value is one of them.
constexpr int kMaxProceduralValueArity = 16;

// The signature of a procedural type, also through an alias.
const TAbsSubprog* SignatureOf(const TAbsTypedElement* Element) {
    if (Element == nullptr) return nullptr;
    if (Element->ProcTypeSub() != nullptr) return Element->ProcTypeSub();
    const TPascalType* type = Element->PasType();
    for (int depth = 0; type != nullptr && depth < 8; ++depth, type = type->PasType())
        if (type->ProcTypeSub() != nullptr) return type->ProcTypeSub();
    return nullptr;
}

// A generic procedural type's signature as an instance of it takes and
// gives: the types of its parameters, then its result's (nil for a
// procedure's, and for one left open). Its generic's parameters are bound
// by the instance the parameter's type is (TCtor<IConv, IOid>) or by the
// arguments written where some were open (TCtor<IConv, TResult> in the
// heading of a generic method), a routine's own parameter among those
// bound by the routine's instance (Read<IOid>). Empty where the type is no
// generic's.
std::vector<const TPascalType*> BoundSignatureTypes(const TAnalysisGlobals& Run, const TAbsSubprog& Routine,
                                                    int Index, const TAbsSubprog& Signature) {
    const TPascalParameter* param = Routine.GetParam(Index);
    const TAbsBaseElement* generic = nullptr;
    std::vector<TPascalType*> args;
    for (const TPascalType* type = param->PasType(); type != nullptr && generic == nullptr && args.empty();
         type = type->PasType() != type ? type->PasType() : nullptr) {
        if (type->BaseGenericType() != nullptr && type->GenericArgs() != nullptr) {
            generic = type->BaseGenericType();
            args = *type->GenericArgs();
        } else if (type->GenericParams() != nullptr) {
            // Open: as written in the routine's heading, or in that of the
            // generic routine it is an instance of.
            generic = type;
            const auto* declared = static_cast<const TAbsSubprog*>(Routine.BaseGenericType());
            for (const TAbsElement* written :
                 {static_cast<const TAbsElement*>(param),
                  declared != nullptr && declared->IsSubprog() && Index < declared->NumParameters()
                      ? static_cast<const TAbsElement*>(declared->GetParam(Index))
                      : nullptr})
                if (const auto found = Run.OpenProcTypeArgs.find(written);
                    written != nullptr && found != Run.OpenProcTypeArgs.end()) {
                    args = found->second;
                    break;
                }
        }
        if (type->ProcTypeSub() != nullptr) break;
    }
    if (generic == nullptr || args.empty()) return {};
    // The routine's own parameters, as its instance binds them.
    if (const TAbsBaseElement* declared = Routine.BaseGenericType();
        declared != nullptr && Routine.GenericArgs() != nullptr)
        for (TPascalType*& arg : args)
            if (const int i = GenericParamIndex(arg, *declared);
                i >= 0 && i < static_cast<int>(Routine.GenericArgs()->size()))
                arg = (*Routine.GenericArgs())[static_cast<std::size_t>(i)];
    const auto bound = [&](const TPascalType* Type) -> const TPascalType* {
        const int i = Type != nullptr ? GenericParamIndex(Type, *generic) : -1;
        if (i < 0) return Type;
        const TPascalType* arg = i < static_cast<int>(args.size()) ? args[static_cast<std::size_t>(i)] : nullptr;
        // One of the routine's parameters the call leaves open.
        return arg != nullptr && (arg->Declared() || arg->PasTypeKind() != ktUnknown) ? arg : nullptr;
    };
    std::vector<const TPascalType*> types;
    for (int p = 0; p < Signature.NumParameters(); ++p) types.push_back(bound(Signature.GetParam(p)->PasType()));
    types.push_back(Signature.IsAnyFunction() ? bound(static_cast<const TPascalFunction&>(Signature).ResultType())
                                              : nullptr);
    return types;
}

// Whether a type of a routine's parameter or result is the type a bound
// signature gives there; one the signature leaves open takes any.
bool SameBoundType(const TPascalType* Given, const TPascalType* Wanted) {
    if (Wanted == nullptr || Given == Wanted) return true;
    if (Given == nullptr) return false;
    if (overload::Unaliased(Given) == overload::Unaliased(Wanted)) return true;
    // A type of a unit not parsed is known by its name.
    return !Given->Declared() && !Wanted->Declared() && SameTextAscii(Given->Name(), Wanted->Name());
}

bool FitsBoundSignature(const TAbsSubprog& Sub, const TAbsSubprog& Signature,
                        const std::vector<const TPascalType*>& Types) {
    if (Sub.NumParameters() != Signature.NumParameters() || Sub.IsAnyFunction() != Signature.IsAnyFunction() ||
        Types.size() != static_cast<std::size_t>(Sub.NumParameters()) + 1)
        return false;
    for (int p = 0; p < Sub.NumParameters(); ++p)
        if (Sub.GetParam(p)->ParamType() != Signature.GetParam(p)->ParamType() ||
            !SameBoundType(Sub.GetParam(p)->PasType(), Types[static_cast<std::size_t>(p)]))
            return false;
    return !Sub.IsAnyFunction() ||
           SameBoundType(static_cast<const TPascalFunction&>(Sub).ResultType(), Types.back());
}

}  // namespace

TAbsSubprog* TCodeParser::ResolveProceduralValue(TAbsSubprog* Routine, TAbsSubprog* EnclosingCall, int ParamIndex) {
    TOverloadCall* pending = FOverloadCalls.Peek();
    if (Routine == nullptr || pending == nullptr || pending->CalledSub() != Routine || !pending->Params().empty())
        return nullptr;
    // The overload of Routine whose signature is Signature's; of a generic
    // procedural type's, the one whose signature the type's arguments give
    // it (Types, of the parameter Index of Target): the only one.
    const auto overloadFor = [&](const TAbsSubprog* Signature, const TAbsSubprog* Target = nullptr,
                                 int Index = -1) -> TAbsSubprog* {
        std::vector<TAbsSubprog*> candidates;
        CollectOverloadCandidates(Run(), Routine, Signature->NumParameters(), Routine->NumGenericArgs(), candidates);
        // M<X> made an instance of one of M's generic overloads: the value
        // is one of the generic declarations of its arity, as for a call.
        if (Routine->HasGenericArgs() && Routine->IsOverloaded())
            CollectOverloadCandidates(Run(), Routine, Signature->NumParameters(), 0, candidates);
        if (const TAbsElement* base = Routine->BaseGenericType();
            !Routine->HasGenericArgs() || base == nullptr ||
            std::find(candidates.begin(), candidates.end(), base) == candidates.end())
            candidates.push_back(Routine);
        for (TAbsSubprog* sub : candidates)
            if (sub->NumParameters() == Signature->NumParameters() &&
                sub->IsAnyFunction() == Signature->IsAnyFunction() && SameParameters(sub, Signature, false))
                return sub;
        const std::vector<const TPascalType*> types =
            Target != nullptr ? BoundSignatureTypes(FRun, *Target, Index, *Signature)
                              : std::vector<const TPascalType*>{};
        if (types.empty()) return nullptr;
        TAbsSubprog* fits = nullptr;
        for (TAbsSubprog* sub : candidates)
            if (sub != fits && FitsBoundSignature(*sub, *Signature, types)) {
                if (fits != nullptr) return nullptr;
                fits = sub;
            }
        return fits;
    };
    TAbsSubprog* chosen = nullptr;
    if (EnclosingCall != nullptr && ParamIndex >= 0) {
        if (!EnclosingCall->IsOverloaded()) {
            if (ParamIndex < EnclosingCall->NumParameters())
                if (const TAbsSubprog* signature = SignatureOf(EnclosingCall->GetParam(ParamIndex)))
                    chosen = overloadFor(signature, EnclosingCall, ParamIndex);
        } else {
            // Before the enclosing call's overload is chosen (Hook(Tap) of
            // two Hooks and two Taps): the one overload of Routine that a
            // procedural parameter of any of them at that place takes.
            std::vector<TAbsSubprog*> targets{EnclosingCall};
            for (int n = ParamIndex + 1; n <= kMaxProceduralValueArity; ++n)
                CollectOverloadCandidates(Run(), EnclosingCall, n, EnclosingCall->NumGenericArgs(), targets);
            // An overload with default parameters takes several counts.
            std::sort(targets.begin() + 1, targets.end());
            targets.erase(std::unique(targets.begin() + 1, targets.end()), targets.end());
            for (const TAbsSubprog* target : targets) {
                if (ParamIndex >= target->NumParameters()) continue;
                const TAbsSubprog* signature = SignatureOf(target->GetParam(ParamIndex));
                TAbsSubprog* fits = signature != nullptr ? overloadFor(signature, target, ParamIndex) : nullptr;
                if (fits == nullptr || fits == chosen) continue;
                if (chosen != nullptr) return nullptr;  // two of them: the enclosing call decides
                chosen = fits;
            }
        }
    } else if (TAbsBaseElement* target = FContext->LastAssigned();
               EnclosingCall == nullptr && target != nullptr && FContext->InAssignmentRight() && target != Routine) {
        const TAbsSubprog* signature = nullptr;
        if (target->IsAnyFunction())
            signature = SignatureOf(static_cast<TPascalFunction*>(target)->ResultVar());
        else if (target->IsTyped())
            signature = SignatureOf(static_cast<TAbsTypedElement*>(target));
        if (signature != nullptr) chosen = overloadFor(signature);
    }
    if (chosen == nullptr) return nullptr;
    const std::unique_ptr<TOverloadCall> call = FOverloadCalls.Pop();
    ApplyResolvedOverload(*call, chosen);
    return chosen;
}

void TCodeParser::ApplyResolvedOverload(const TOverloadCall& Call, TAbsSubprog* Result) {
    TParserContext& ctx = *FContext;
    ctx.OverloadCallResolved(Call.CalledSub(), Result);
    if (Call.CalledBySub() != nullptr) Call.CalledBySub()->AddCall(CalledRoutine(Result));
    // The reference belongs to the name's line, not to the line where the
    // arguments end.
    const TLoc nameLoc = Call.Location().Module == Location().Module && Call.Location().Line >= 0 ? Call.Location()
                                                                                                   : Location();
    ctx.HoldNamePlace({nameLoc, Call.Column()});
    Result->AddRef(nameLoc, TKindSet{kfRead}, &ctx);
    ctx.ReleaseNamePlace();
    if (TAbsBaseElement* qualifier = Call.Qualifier();
        qualifier != nullptr && Call.QualifierRefIndex() < qualifier->NumRefs()) {
        TRef ref = qualifier->Refs().GetLocation(Call.QualifierRefIndex());
        if (ref.Tag2() == nullptr) {
            ref.SetTag2(Result);
            qualifier->Refs().SetLocation(Call.QualifierRefIndex(), ref);
        }
    }
    FRefRegistrator->SetUsedUnit(Result->GetModuleIndex());
    if (Result->IsAnyFunction() &&
        ((ctx.LastAssigned() != nullptr && ctx.InAssignmentRight()) || ctx.InConditionalCode()))
        static_cast<TPascalFunction*>(Result)->SetCalledAsFunc(true);
    if (FReported && FSrcMod != nullptr && Result->NameKey() == Call.CalledSub()->NameKey() &&
        Result->Name() != Call.CalledSub()->Name())
        FSrcMod->AddBadCaseElement(Call.CalledSub()->Name(), nameLoc, Result);
    const auto& params = Call.Params();
    for (int i = 0; i < static_cast<int>(params.size()) && i < Result->NumParameters(); ++i) {
        const TOverloadCallParam& arg = *params[static_cast<std::size_t>(i)];
        for (std::size_t k = 0; k < arg.Objs().size(); ++k) {
            TAbsBaseElement* element = arg.Objs()[k];
            // An element that received no reference for this argument (the
            // write accessor of a property that was read) keeps its last
            // reference, which belongs to something else.
            if (element == nullptr || element->NumRefs() <= arg.ObjsRefIndex()[k]) continue;
            SetArgumentRefKind(Result, i, element);
        }
    }
}

void TCodeParser::SetArgumentRefKind(TAbsSubprog* Result, int Index, TAbsBaseElement* Element) {
    if (Element == nullptr || Element->NumRefs() == 0 || Index >= Result->NumParameters()) return;
    TPascalParameter* param = Result->GetParam(Index);
    const int own = Element->NumRefs() - 1;
    TRef ref = Element->LastRef();
    bool extraSet = false;
    for (TKindType k : {kfConstParam, kfOutParam, kfUnkParam, kfValParam, kfVarParam}) ref.Kind.Exclude(k);
    bool winApiInfo = false;
    const TAbsSubprog* owner = param->SubProgOwner() != nullptr ? param->SubProgOwner() : Result;
    if (IsBufferArgument(FRun, owner, Index, winApiInfo)) {
        ref.Kind.Include(kfOutParam);
    } else {
        ref.Kind.Include(ParamModeCharToKind(ParamModeChar(param)));
        if (ref.Kind.Has(kfVarParam)) {
            if (ref.Kind.Has(kfRead)) {
                ref.Kind.Exclude(kfRead);
                ref.Kind.Include(kfSet);
            }
            std::uint32_t access = 0;
            const auto& knowledge = ArgumentKnowledge(FRun);
            if (knowledge.GetIntrinsicArgumentAccess != nullptr &&
                knowledge.GetIntrinsicArgumentAccess(FRun, Result, Index, access)) {
                const bool readBefore = (access & 0x800) != 0, written = (access & 0x40) != 0,
                           read = (access & 0x400) != 0;
                if (readBefore && written) {
                    ref.Kind.Include(kfParamHandled).Include(kfRead).Include(kfAssignSource).Exclude(kfSet);
                    extraSet = true;
                } else if (read && !written) {
                    ref.Kind.Include(kfParamHandled).Include(kfRead).Exclude(kfSet);
                } else if (written && !read) {
                    ref.Kind.Include(kfParamHandled).Include(kfSet).Exclude(kfRead).Exclude(kfSafeRead);
                }
            }
        }
    }
    if (winApiInfo) ref.Kind.Include(kfParamWinApiInfo);
    ref.Kind = AdjustKindsToParamMode(ref.Kind);
    ref.SetTag3(param);
    Element->Refs().SetLocation(own, ref);
    // The routine reads the argument and then writes it: a set as well.
    if (extraSet) Element->Refs().Add(TRef{ref.Loc, TKindSet{kfSet, kfAssignTarget, kfVarParam, kfParamHandled}});
}

TAbsSubprog* TCodeParser::FindDeclaredOverload(const TAbsSubprog* Routine, bool KeepParams) {
    TAbsSubprog* found = nullptr;
    const int numParams = FUnresolvedOverloadParams ? FUnresolvedOverloadParams->Count() : 0;
    // A routine of the group not implemented yet, of the implementation's
    // arity and kind, each of whose parameters is Same as the one the
    // implementation gives. A class constructor is no overload of the
    // constructors beside it, nor of class functions of its name.
    const auto matches = [&](TAbsSubprog* Other, auto Same) {
        if (Other->Implemented() || Other->NumParameters() != numParams ||
            Other->NumGenericParams() != Routine->NumGenericParams() ||
            Other->IsClassMethod() != Routine->IsClassMethod() || MakerKind(Other) != MakerKind(Routine))
            return false;
        for (int p = 0; p < numParams; ++p) {
            const auto* unresolved = static_cast<const TPascalParameter*>(FUnresolvedOverloadParams->GetListValue(p));
            if (unresolved == nullptr || !Same(*Other->GetParam(p), *unresolved)) return false;
        }
        return true;
    };
    if (Routine != nullptr && FOverloaded) {
        // Only routines of its name and owner that are not implemented yet
        // can be the one declared.
        const std::vector<TAbsSubprog*>& group = FOverloadIndex.Group(FOverloaded->L(), Routine);
        const std::size_t first = FOverloadIndex.FirstUnimplementedAt(FOverloaded->L(), Routine);
        for (std::size_t i = first; i < group.size() && found == nullptr; ++i)
            if (matches(group[i], [](const TPascalParameter& Declared, const TPascalParameter& Given) {
                    return Declared.SameOverloadParam(Given);
                }))
                found = group[i];
        // Types named alike that were not matched (a type of a unit not
        // parsed, renamed by an alias of a unit the implementation uses):
        // the one declaration of those names and parameter kinds.
        TAbsSubprog* named = nullptr;
        int alike = 0;
        for (std::size_t i = first; found == nullptr && i < group.size(); ++i)
            if (matches(group[i], [](const TPascalParameter& Declared, const TPascalParameter& Given) {
                    return Declared.NameKey() == Given.NameKey() && Declared.SameParamType(Given) &&
                           KindsMayMatch(Declared, Given);
                })) {
                named = group[i];
                ++alike;
            }
        if (found == nullptr && alike == 1) found = named;
    }
    if (FUnresolvedOverloadParams && !KeepParams) FUnresolvedOverloadParams->Clear();
    return found;
}

}  // namespace orl
