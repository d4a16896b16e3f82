// Overload resolution: which overload a call of an overloaded routine
// calls, from the number and forms of its arguments, literal values, type
// kinds and sizes and exact type matches; the choice is then recorded with
// the argument kinds its parameter modes require. Also the matching of an
// implementation to its declaration among overloads.

#include <algorithm>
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
#include "predefined/PBufferFuncs.h"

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

char ParamModeChar(const TPascalParameter* Param) {
    const TElementFlags mode = Param->ParamType();
    if (mode == efNone) return ' ';
    return static_cast<char>('.' + (static_cast<int>(mode) - static_cast<int>(efValue_Param)));
}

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
    std::vector<TAbsSubprog*> candidates;
    CollectOverloadCandidates(Run(), called, numArgs, called->NumGenericArgs(), candidates);
    if (SubAcceptsNumArgs(called, numArgs) && std::find(candidates.begin(), candidates.end(), called) == candidates.end())
        candidates.push_back(called);

    TAbsSubprog* result = nullptr;
    auto finish = [&](TAbsSubprog* Chosen) {
        if (Chosen != nullptr) ApplyResolvedOverload(Call, Chosen);
        return Chosen;
    };
    if (candidates.size() == 1) return finish(candidates[0]);
    DropHiddenRedeclarations(candidates);
    if (candidates.size() == 1) return finish(candidates[0]);

    std::size_t left = 0;
    Pack(candidates, left);
    const auto givenArgs = [numArgs](const TAbsSubprog* Sub) { return std::min(Sub->NumParameters(), numArgs); };
    // Argument forms: a var or out parameter takes only an identifier.
    DropMisfits(
        candidates, left, [numArgs](const TAbsSubprog* Sub) { return std::min(Sub->NumRequiredParameters(), numArgs); },
        [&](const TAbsSubprog* Sub, int I) {
            return Sub->GetParam(I)->AnyVarOrOut() && params[static_cast<std::size_t>(I)]->DataType() != tpIdentifier;
        });

    // Literal arguments.
    if (candidates.size() > 1) {
        DropMisfits(candidates, left, givenArgs, [&](const TAbsSubprog* Sub, int I) {
            const TOverloadCallParam& arg = *params[static_cast<std::size_t>(I)];
            const TPascalParameter* param = Sub->GetParam(I);
            if (LiteralFormMismatch(arg.DataType(), param)) return true;
            switch (arg.DataType()) {
            case tpInteger:
                return !ValueFitsIntegerType(param, arg.IntValue()) ||
                       (KindOf(param) != ktUnknown && OrdinalOutOfRange(arg.IntValue(), KindOf(param)));
            case tpFloat:
                return !IsFloatType(param);
            case tpAnsiString:
            case tpUnicodeString:
                return !IsTextKind(KindOf(param)) || (IsCharKind(KindOf(param)) && !arg.SingleChar());
            default:
                return false;
            }
        });
        // One character goes to a Char parameter before a string one.
        for (int i = 0; i < numArgs && candidates.size() > 1; ++i) {
            if (!params[static_cast<std::size_t>(i)]->SingleChar()) continue;
            const auto charAt = [i](const TAbsSubprog* Sub) {
                return i < Sub->NumParameters() && IsCharKind(KindOf(Sub->GetParam(i)));
            };
            if (std::none_of(candidates.begin(), candidates.end(), charAt)) continue;
            for (std::size_t c = 0; c < candidates.size(); ++c)
                if (i < candidates[c]->NumParameters() && IsStringKind(KindOf(candidates[c]->GetParam(i))))
                    Drop(candidates, left, c);
            Pack(candidates, left);
        }
    }

    // A procedure passed by its name fits a procedural type of as many
    // parameters that is no function (Stage(Worker) of three overloads).
    if (candidates.size() > 1) {
        DropMisfits(candidates, left, givenArgs, [&](const TAbsSubprog* Sub, int I) {
            const TOverloadCallParam& arg = *params[static_cast<std::size_t>(I)];
            if (arg.DataType() != tpIdentifier || arg.Objs().empty() || arg.ResultingType() != nullptr) return false;
            const TAbsBaseElement* routine = arg.Objs().back();
            if (routine == nullptr || !routine->IsSubprog() || routine->IsAnyFunction()) return false;
            const TPascalType* type = Unaliased(Sub->GetParam(I)->PasType());
            const TAbsSubprog* signature = type != nullptr ? type->ProcTypeSub() : nullptr;
            return signature != nullptr &&
                   (signature->IsAnyFunction() ||
                    signature->NumParameters() != static_cast<const TAbsSubprog*>(routine)->NumParameters());
        });
    }

    // An array passed to open array parameters: the overloads whose element
    // type is the array's own are the ones it fits.
    if (candidates.size() > 1) {
        auto elementOf = [](const TAbsTypedElement* Element) -> const TPascalType* {
            if (Element == nullptr || Element->PasTypeKind() != ktArrayDyn) return nullptr;
            return Unaliased(Element->BaseType());
        };
        auto fits = [&](const TAbsSubprog* Sub, bool& Any) {
            const int n = std::min(Sub->NumParameters(), numArgs);
            for (int i = 0; i < n; ++i) {
                const TOverloadCallParam& arg = *params[static_cast<std::size_t>(i)];
                if (arg.DataType() != tpIdentifier || arg.Objs().empty() || !arg.Objs().back()->IsTyped()) continue;
                const TPascalType* given = elementOf(static_cast<const TAbsTypedElement*>(arg.Objs().back()));
                const TPascalType* taken = elementOf(Sub->GetParam(i));
                if (given == nullptr || taken == nullptr) continue;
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

    // Type kinds, sizes and exact matches.
    if (candidates.size() > 1) {
        for (std::size_t c = 0; c < candidates.size() && result == nullptr; ++c) {
            TAbsSubprog* sub = candidates[c];
            sub->SetOverloadScore(0);
            bool exact = true;
            bool dropped = false;
            const int n = std::min(sub->NumParameters(), numArgs);
            for (int i = 0; i < n && !dropped; ++i) {
                TPascalParameter* param = sub->GetParam(i);
                param->SetFlag(efFlag2, false);
                const TOverloadCallParam& arg = *params[static_cast<std::size_t>(i)];
                // A typecast (Byte(4)) names its type without an element.
                if (arg.DataType() != tpIdentifier || (arg.Objs().empty() && arg.ResultingType() == nullptr)) continue;
                TPascalKindOfType kind = ktUnknown;
                if (arg.ResultingType() != nullptr)
                    kind = arg.ResultingType()->PasTypeKind();
                else if (const TAbsBaseElement* first = arg.Objs()[0]; first != nullptr && first->IsTyped() &&
                                                                         !first->IsSubprog())
                    kind = static_cast<const TAbsTypedElement*>(first)->PasTypeKind();
                bool matches = false;
                if (arg.ResultingType() != nullptr || kind != ktUnknown) {
                    const TPascalKindOfType paramKind = KindOf(param);
                    sub->SetOverloadScore(sub->OverloadScore() + std::abs(KindSizeInBytes(kind, Target()) -
                                                                          KindSizeInBytes(paramKind, Target())));
                    if (((!KindsCompatible(kind, paramKind) && !KindsCompatible(paramKind, kind)) ||
                         ArrayToRoutine(kind, paramKind)) &&
                        !param->IsUntyped() && kind != ktUnknown && paramKind != ktUnknown &&
                        !ConvertsImplicitly(param) && !ObjectToInterface(Unaliased(arg.ResultingType()), param) &&
                        Drop(candidates, left, c)) {
                        dropped = true;
                        break;
                    }
                    if (arg.ResultingType() != nullptr) {
                        const TPascalType* argType = Unaliased(arg.ResultingType());
                        const TPascalType* paramType = Unaliased(param->PasType());
                        if (arg.ResultingType() == param->PasType() || SameTypeByName(argType, paramType)) {
                            matches = true;
                        } else {
                            // An alias of the parameter's type matches too, and
                            // still counts as of the same size among the rest.
                            matches = argType == paramType;
                            if (paramType != nullptr && SameIntegerSize(argType, paramType))
                                param->SetFlag(efFlag2, true);
                        }
                    }
                }
                if (!matches) exact = false;
            }
            if (!dropped && exact) result = sub;
        }
        if (result != nullptr) return finish(result);
        Pack(candidates, left);
    }

    // Similar sizes.
    if (candidates.size() > 1) {
        for (int i = 0; i < numArgs; ++i) {
            bool anyFlagged = false;
            for (TAbsSubprog* sub : candidates)
                if (sub != nullptr && i < sub->NumParameters() && sub->GetParam(i)->HasFlag(efFlag2)) anyFlagged = true;
            if (!anyFlagged) continue;
            for (std::size_t c = 0; c < candidates.size(); ++c) {
                TAbsSubprog* sub = candidates[c];
                if (sub != nullptr && i < sub->NumParameters() && !sub->GetParam(i)->HasFlag(efFlag2))
                    Drop(candidates, left, c);
            }
        }
        Pack(candidates, left);
    }

    // Distance: the smallest score, the earlier on a tie.
    if (candidates.size() > 1) {
        std::size_t best = 0;
        for (std::size_t c = 1; c < candidates.size(); ++c)
            if (candidates[c]->OverloadScore() < candidates[best]->OverloadScore()) best = c;
        candidates = {candidates[best]};
    }
    return finish(candidates.empty() ? nullptr : candidates[0]);
}

void TCodeParser::ApplyResolvedOverload(const TOverloadCall& Call, TAbsSubprog* Result) {
    TParserContext& ctx = *FContext;
    ctx.OverloadCallResolved(Call.CalledSub(), Result);
    if (Call.CalledBySub() != nullptr) Call.CalledBySub()->AddCall(Result);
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
        if (ref.Tag2 == nullptr) {
            ref.Tag2 = Result;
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
                knowledge.GetIntrinsicArgumentAccess(Result, Index, access)) {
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
    ref.Tag3 = param;
    Element->Refs().SetLocation(own, ref);
    // The routine reads the argument and then writes it: a set as well.
    if (extraSet) Element->Refs().Add(TRef{ref.Loc, TKindSet{kfSet, kfAssignTarget, kfVarParam, kfParamHandled}});
}

TAbsSubprog* TCodeParser::FindDeclaredOverload(const TAbsSubprog* Routine) {
    TAbsSubprog* found = nullptr;
    const int numParams = FUnresolvedOverloadParams ? FUnresolvedOverloadParams->Count() : 0;
    if (Routine != nullptr && FOverloaded) {
        // Only routines of its name and owner that are not implemented yet
        // can be the one declared.
        const std::vector<TAbsSubprog*>& group = FOverloadIndex.Group(FOverloaded->L(), Routine);
        for (std::size_t i = FOverloadIndex.FirstUnimplementedAt(FOverloaded->L(), Routine);
             i < group.size() && found == nullptr; ++i) {
            TAbsSubprog* other = group[i];
            if (other->Implemented() || other->NumParameters() != numParams ||
                other->NumGenericParams() != Routine->NumGenericParams())
                continue;
            bool same = true;
            for (int p = 0; p < numParams && same; ++p) {
                const auto* unresolved = static_cast<const TPascalParameter*>(FUnresolvedOverloadParams->GetListValue(p));
                same = unresolved != nullptr && other->GetParam(p)->SameOverloadParam(*unresolved);
            }
            if (same) found = other;
        }
        // Types named alike that were not matched (a type of a unit not
        // parsed, renamed by an alias of a unit the implementation uses):
        // the one declaration of those names and parameter kinds.
        TAbsSubprog* named = nullptr;
        int alike = 0;
        for (std::size_t i = FOverloadIndex.FirstUnimplementedAt(FOverloaded->L(), Routine);
             found == nullptr && i < group.size(); ++i) {
            TAbsSubprog* other = group[i];
            if (other->Implemented() || other->NumParameters() != numParams ||
                other->NumGenericParams() != Routine->NumGenericParams())
                continue;
            bool same = true;
            for (int p = 0; p < numParams && same; ++p) {
                const auto* unresolved = static_cast<const TPascalParameter*>(FUnresolvedOverloadParams->GetListValue(p));
                const TPascalParameter* declared = other->GetParam(p);
                same = unresolved != nullptr && declared->NameKey() == unresolved->NameKey() &&
                       declared->SameParamType(*unresolved);
            }
            if (same) {
                named = other;
                ++alike;
            }
        }
        if (found == nullptr && alike == 1) found = named;
    }
    if (FUnresolvedOverloadParams) FUnresolvedOverloadParams->Clear();
    return found;
}

}  // namespace orl
