// The passes after parsing: references that reach elements indirectly
// (descendants, overrides, variables of used fields), flags of possibly used
// methods, and the reduction of the element lists to what the documentation
// needs.

#include <algorithm>
#include <array>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "analysis/PManager.h"
#include "foundation/AsciiCase.h"
#include "foundation/GString.h"
#include "foundation/Virelan.StringTable.h"
#include "foundation/WindowsPath.h"
#include "model/PCodElem.h"
#include "model/PDescendantIndex.h"
#include "model/PExpression.h"
#include "model/PExpressionManager.h"
#include "model/PIdList.h"
#include "model/PInterfaceCalls.h"
#include "model/PKnownNameKeys.h"
#include "model/PModelServices.h"
#include "model/PRefList.h"
#include "model/PUtilCla.h"
#include "source/PIncludeFileCache.h"

namespace orl {

namespace {

// The element lists the passes after parsing reduce and trim, in the order
// unaccepted elements are removed from them (all but the third-party ids).
std::array<TIdList*, 19> CheckedLists(TIdentifierLists& ids) {
    // The order also settles which element FPredefinedIdentifiers keeps for a name that occurs in
    // several lists: emplace leaves an existing entry alone, so a constant, whose list comes
    // first, wins over a type of that name.
    return {ids.ConstsList.get(),        ids.DfmObjectsList.get(),   ids.ModulesList.get(),
            ids.TypesList.get(),         ids.ModuleBlocksList.get(), ids.FuncsList.get(),
            ids.ProcsList.get(),         ids.ConstructorsList.get(), ids.DestructorsList.get(),
            ids.StrucFuncsList.get(),    ids.StrucProcsList.get(),   ids.OperatorsList.get(),
            ids.LabelsList.get(),        ids.VarsList.get(),         ids.FieldsList.get(),
            ids.FieldInstancesList.get(), ids.PropsList.get(),       ids.PropertyInstancesList.get(),
            ids.ParamsList.get()};
}

// Positions of the list's entries by name key, in list order.
std::unordered_map<int32_t, std::vector<int>> GroupByName(const TIdList& List) {
    // The positions hold only while the list is neither compacted nor reordered, so the passes
    // build the groups for one walk and drop them with it. Null entries are passed over but still
    // count as positions.
    std::unordered_map<int32_t, std::vector<int>> groups;
    for (int i = 0; i < List.NumItems(); ++i)
        if (const TAbsElement* e = List.Item(i)) groups[e->NameKey()].push_back(i);
    return groups;
}

TAbsBaseElement* Base(TAbsElement* E) {
    return E != nullptr && E->IsAbsBaseElement() ? static_cast<TAbsBaseElement*>(E) : nullptr;
}

std::vector<TRef> RefsOf(const TAbsBaseElement* E) {
    // A copy, so that a caller can add references to elements while it walks these. An element
    // without a reference list gives an empty vector.
    std::vector<TRef> refs;
    if (const TRefList* list = E->RefsOrNull()) refs.assign(list->begin(), list->end());
    return refs;
}

bool SameLine(const TLoc& A, const TLoc& B) { return A.Module == B.Module && A.Line == B.Line; }

}  // namespace

// The order of the passes matters. References are completed on the unreduced lists, so that they
// can travel through elements the clean-up then takes out; after that the lists shrink, and the
// passes that sort and number references work on what is left. The finished model is trimmed last.
void TCodeHandler::AfterParsing() {
    TAnalysisGlobals& G = *FGlobals;
    TIdentifierLists& ids = G.AllIds();
    // A pass added below this point can no longer consult the unit aliases or rely on cached
    // include files.
    G.OldUnitAliases.reset();
    G.NewUnitAliases.reset();
    G.IncludeFileCache.Reset();
    if (TSourceModule* first = FModules->GetSrcModule(0); first != nullptr && !first->SourcePaths().empty())
        FMainFileDir = ExtractFileDir(first->SourcePaths()[0]);

    // A stop is taken between the passes and within each pass's walk of
    // the lists, every element: on a large run one pass alone takes seconds.
    MoveInterfaceCallsToImplementers(G, ids, [this] { DoCheckStop(); });
    DoCheckStop();
    CopyClassRefsToDescendants();
    DoCheckStop();
    SetDescendantsPossiblyUsed();
    DoCheckStop();
    // Comes after the class reference copy: it clears the references of abstract methods, which
    // that copy still has to hand down.
    CopyVirtualCallRefsToOverrides();
    DoCheckStop();
    RemoveSuppressedBadCaseLocs();
    SetThreadExecutePossiblyUsed();
    SetOverridesPossiblyUsed();
    DoCheckStop();
    CleanAmbiguousUnitRefs();

    FPredefinedIdentifiers.clear();
    for (TIdList* list : CheckedLists(ids))
        RemoveUnacceptedIds(*list);

    RemoveInterfaceParams();
    // Runs on the reduced instance lists, so an instance that was not accepted hands nothing on
    // from here.
    PropagateInstanceRefs();
    DoCheckStop();
    // Has to follow the propagation, which inserts references by line; the numbering given at the
    // end of the ordering would not cover a reference added later.
    OrderAssignmentRefs();
    DoCheckStop();
    RekeyGenericTypes();
    for (TIdList* list : {ids.ProcsList.get(), ids.FuncsList.get(), ids.StrucFuncsList.get(),
                          ids.StrucProcsList.get(), ids.ConstructorsList.get(), ids.DestructorsList.get(),
                          ids.OperatorsList.get()})
        RemoveGenericInstances(*list);

    TCodeStructures& S = FStructures;
    RemoveSuppressedLocs(S.AmbiguousWithLoc, S.AmbiguousWithObj);
    for (const ILocList* locs : {&S.BadObjCreate, &S.BoolCompare, &S.DangerExits, &S.DangerRaises, &S.EmptyBlocks,
                                 &S.EmptyExcept, &S.EmptyFinally, &S.EmptyFor, &S.EmptyIf, &S.EmptyOn,
                                 &S.EmptyRepeat, &S.EmptyWhile})
        RemoveSuppressedLocs(*locs, nullptr);
    for (const IStructureList* list : {&S.CaseStructures, &S.ForStructures, &S.IfStructures, &S.RepeatStructures,
                                       &S.WhileStructures, &S.TryStructures})
        if (*list) RemoveUnreportedStructures(**list);
    // The index is built after the removals, so that it is made from the structures that stay.
    // FixDuplicateLines then looks structures up by location.
    FStructures.LoadStructIndexa(*FGlobals);
    FixDuplicateLines();
    for (int i = 0; i < FModules->Count(); ++i) {
        DoCheckStop();
        if (TSourceModule* m = FModules->GetSrcModule(i)) m->AfterAllParsing();
    }
    // References are complete: the room their lists grew into (a quarter of
    // their memory) goes before the export and the documents.
    for (TIdList* list : CheckedLists(ids))
        for (int i = 0; i < list->NumItems(); ++i) {
            DoCheckStop();
            if (TAbsBaseElement* e = Base(list->Item(i)))
                if (TRefList* refs = e->RefsOrNull()) refs->ReleaseSlack();
        }
    // The renames of the parse are in the lists' indexes or, for a list not
    // looked up since, make it rebuild its index: the log goes too.
    ForgetIdListRenames(*FGlobals);
}

void TCodeHandler::NameModulesAsTheirHeadings() {
    // The module elements are named by the headings; the source modules by
    // the name or file that found them, which rows, titles and the export
    // would otherwise show beside the heading's spelling.
    for (int i = 0; i < FModules->Count(); ++i)
        if (TSourceModule* m = FModules->GetSrcModule(i)) m->TakeHeadingSpelling();
}

// --- Reference completion ---

void TCodeHandler::CopyClassRefsToDescendants() {
    // A member called through a class reference may be a descendant's member of the same name at
    // run time, so such reads and sets are copied to the descendants' members. BP7 has no class
    // references, so there is nothing to copy.
    if (FGlobals->Compiler == TCompilerVersion::BP7) return;
    TIdentifierLists& ids = FGlobals->AllIds();
    for (TIdList* list : {ids.ConstructorsList.get(), ids.DestructorsList.get(), ids.StrucProcsList.get(),
                          ids.StrucFuncsList.get(), ids.OperatorsList.get(), ids.PropsList.get(),
                          ids.FieldsList.get()}) {
        // Made at the first member that needs them: most lists have none.
        std::optional<std::unordered_map<int32_t, std::vector<int>>> groups;
        std::optional<TDescendantIndex> below;
        std::vector<int> found;
        for (int m = 0; m < list->NumItems(); ++m) {
            DoCheckStop();
            TAbsBaseElement* M = Base(list->Item(m));
            if (M == nullptr || M->Owner() == nullptr || !M->AnyRefThruClassRef() || M->NumRefs() == 0) continue;
            // Taken once for each member, before any descendant receives its copies.
            const std::vector<TRef> refs = RefsOf(M);
            if (!below) below.emplace(*list);
            found.clear();
            const std::vector<int>* sameName = &found;
            // When the index can answer, found holds the positions of the descendants' members and
            // needs no further ancestry test. When it returns false, the whole name group is used
            // and the ancestry is tested pair by pair below.
            const bool descendants = below->Below(M->Owner(), M->NameKey(), found);
            if (!descendants) {
                if (!groups) groups = GroupByName(*list);
                // The lookup cannot throw: M itself is an entry of this list, so its name key has
                // a group.
                sameName = &groups->at(M->NameKey());
            }
            for (int d : *sameName) {
                TAbsBaseElement* D = Base(list->Item(d));
                if (d == m || D == nullptr || D->Owner() == nullptr ||
                    (!descendants && !IsAncestorOf(M->Owner(), D->Owner())))
                    continue;
                const TElementFlags scope = D->ClassScope();
                // A strict private member cannot be reached from outside its class, so a call
                // through an ancestor's class reference never means it.
                if (scope == efStrictPrivate_Member) continue;
                for (const TRef& R : refs) {
                    if (!R.Kind.Has(kfClassRef) || !(R.Kind.Has(kfRead) || R.Kind.Has(kfSet))) continue;
                    // Private reaches as far as the unit. A private member declared in module 3
                    // takes a reference made in module 3, but not one made in module 5.
                    if (scope == efPrivate_Member && D->ModuleIndex() != R.Loc.Module) continue;
                    D->AddRef(R.Loc, R.Kind, nullptr);
                }
            }
        }
    }
}

void TCodeHandler::SetDescendantsPossiblyUsed() {
    TIdentifierLists& ids = FGlobals->AllIds();
    std::vector<TAbsElement*> collected;
    for (TIdList* list : {ids.StrucProcsList.get(), ids.StrucFuncsList.get(), ids.PropsList.get(),
                          ids.ConstructorsList.get(), ids.DestructorsList.get(), ids.OperatorsList.get(),
                          ids.FieldsList.get()}) {
        std::optional<TDescendantIndex> below;
        for (int i = 0; i < list->NumItems(); ++i) {
            DoCheckStop();
            const TAbsBaseElement* M = Base(list->Item(i));
            if (M == nullptr || !M->AnyRefThruClassRef()) continue;
            if (!below) below.emplace(*list);
            CollectSameNameInDescendants(M, collected, *list, i + 1, &*below);
        }
    }
    // The marks are set after the lists were walked, so collecting does not depend on marks made
    // here. An element collected twice is simply marked twice.
    for (TAbsElement* e : collected) e->SetPossiblyUsed(true);
}

// A call of a virtual method from within its own class may run an override instead, so those reads
// are copied to the overrides. Afterwards an abstract method gives up its own references, which
// are kept aside for AbstractCallRefs. For BP7 neither step is taken.
void TCodeHandler::CopyVirtualCallRefsToOverrides() {
    if (FGlobals->Compiler == TCompilerVersion::BP7) return;
    TIdentifierLists& ids = FGlobals->AllIds();
    for (TIdList* list : {ids.ConstructorsList.get(), ids.DestructorsList.get(), ids.StrucProcsList.get(),
                          ids.StrucFuncsList.get()}) {
        // Made when first needed.
        std::optional<std::unordered_map<int32_t, std::vector<int>>> groups;
        std::optional<TDescendantIndex> below;
        std::vector<int> found;
        for (int v = 0; v < list->NumItems(); ++v) {
            DoCheckStop();
            TAbsBaseElement* V = Base(list->Item(v));
            if (V == nullptr) continue;
            // Without an exact type as owner there are no members to search, and the copy is
            // skipped; the abstract step further down still applies.
            auto* owner = V->Owner() != nullptr && V->Owner()->IsExactlyType() ? static_cast<TPascalType*>(V->Owner())
                                                                               : nullptr;
            if (V->Declared() && !V->PreDefined() && V->IsVirtual() && V->IsRead() && owner != nullptr &&
                V->NumRefs() > 0) {
                // Reads of V from inside another routine of its own class.
                std::vector<TRef> inside;
                // The list exists here because NumRefs was tested above. Reads from another module
                // are dropped at once, since only routines in V's own module are considered.
                for (const TRef& R : *V->RefsOrNull()) {
                    if (!R.Kind.Has(kfRead) || R.Loc.Module != V->ModuleIndex()) continue;
                    for (const TAbsBaseElement* D : owner->Members().Items()) {
                        if (D == nullptr || D == V || !D->IsSubprog()) continue;
                        const auto* sub = static_cast<const TAbsSubprog*>(D);
                        if (sub->ModuleIndex() != R.Loc.Module) continue;
                        if (R.Loc.Line < sub->CodeBeginsLoc().Line || R.Loc.Line > sub->CodeEndsLoc().Line) continue;
                        inside.push_back(R);
                        // One enclosing routine is enough; going on could enter the same reference
                        // twice.
                        break;
                    }
                }
                if (!inside.empty()) {
                    // The overrides in descendants, or, for a class with
                    // helpers (whose methods are its own) or on a cycle,
                    // every method of the name.
                    if (!below) below.emplace(*list);
                    found.clear();
                    const std::vector<int>* sameName = &found;
                    const bool descendants = owner->HelpedBy().empty() && below->Below(owner, V->NameKey(), found);
                    if (!descendants) {
                        if (!groups) groups = GroupByName(*list);
                        sameName = &groups->at(V->NameKey());
                    }
                    for (int o : *sameName) {
                        TAbsBaseElement* O = Base(list->Item(o));
                        // Leaves out V itself and other methods of V's own class, such as
                        // overloads. The descent is tested only for the whole name group, because
                        // the index has already answered it for the positions it found.
                        if (O == nullptr || O == V || !O->IsOverriding() || O->Owner() == V->Owner() ||
                            !O->IsSubprog() ||
                            (!descendants && !owner->IsMethodOfMeOrDescendant(static_cast<TAbsSubprog*>(O))))
                            continue;
                        for (const TRef& R : inside) O->AddRef(R.Loc, R.Kind, nullptr);
                    }
                }
            }
            // Must stay below the copy, which reads the references cleared here. It applies to any
            // abstract entry of the list, also one that failed the conditions above.
            if (V->IsAbstractMethod()) {
                if (V->NumRefs() > 0) FAbstractCallRefs[V].assign(V->RefsOrNull()->begin(), V->RefsOrNull()->end());
                V->ClearRefs();
            }
        }
    }
}

// The thread calls Execute itself, so the source normally holds no call of it and an override
// would look unused. Only overriding procedures named Execute whose owner descends from TThread,
// compared by name key, are marked.
void TCodeHandler::SetThreadExecutePossiblyUsed() {
    const int32_t execute = KnownKey(*FGlobals, TKnownName::Execute);
    const int32_t thread = KnownKey(*FGlobals, TKnownName::TThread);
    const TIdList& list = *FGlobals->AllIds().StrucProcsList;
    for (int i = 0; i < list.NumItems(); ++i) {
        TAbsBaseElement* P = Base(list.Item(i));
        if (P == nullptr || P->NameKey() != execute || P->Owner() == nullptr || !P->IsOverriding()) continue;
        if (P->Owner()->IsDescendantByName(thread)) P->SetPossiblyUsed(true);
    }
}

// Starting from a virtual method, the same name is collected both up and down the class tree. What
// is marked in the end are the overriding methods among them; a method that merely introduces the
// name is collected but not marked.
void TCodeHandler::SetOverridesPossiblyUsed() {
    TIdentifierLists& ids = FGlobals->AllIds();
    std::vector<TAbsElement*> collected;
    for (TIdList* list : {ids.StrucProcsList.get(), ids.StrucFuncsList.get()}) {
        std::optional<TDescendantIndex> below;
        for (int i = 0; i < list->NumItems(); ++i) {
            DoCheckStop();
            const TAbsBaseElement* V = Base(list->Item(i));
            if (V == nullptr || !V->HasDirective(pdVirtual)) continue;
            if (!below) below.emplace(*list);
            CollectSameNameInAncestors(V, collected, *list, i - 1, &*below);
            CollectSameNameInDescendants(V, collected, *list, i + 1, &*below);
        }
    }
    for (TAbsElement* e : collected)
        if (e->IsOverriding()) e->SetPossiblyUsed(true);
}

namespace {

// Where the last search of an owner's references found its line: in a list
// whose modules' references are in line order a later line of the same
// module is found from there on, so that the references of an instance,
// taken in line order, cost one walk over the owner's.
struct TOwnerSearchHint {
    // The hint describes the last line found: Index is the position of the first reference of Line
    // in Module. The starting values lead to a search from position 0.
    TModIndex Module = -1;
    TExpandedLine Line = -1;
    int Index = 0;
    int InOrder = -1;  // unknown until the list is first searched
    // The lines whose references were walked: walked again they change
    // nothing. A line with references gets none from this pass (only a line
    // without gets one), so a line once walked stays as it was left, and a
    // line of thousands of references (A.F + A.F + ...) is walked once, not
    // once for each.
    std::unordered_set<std::int64_t> Walked;
};
using TOwnerSearchHints = std::unordered_map<const TRefList*, TOwnerSearchHint>;

// The function whose result variable O is; nullptr when O is none.
TPascalFunction* FunctionOfResultVar(TAbsBaseElement* O) {
    TAbsSubprog* sub = O->SubProgOwner();
    if (sub == nullptr || !sub->IsAnyFunction()) return nullptr;
    auto* func = static_cast<TPascalFunction*>(sub);
    // Compared by identity, because the function's other local variables have the same owning
    // routine.
    return func->ResultVar() == O ? func : nullptr;
}

void MergeRefIntoOwner(TAbsBaseElement* O, const TRef& R, TOwnerSearchHints& Hints) {
    bool matched = false;
    if (O->NumRefs() > 0) {
        // A field of the result used where the result itself is: that line
        // sets the result.
        TPascalFunction* resultOf = FunctionOfResultVar(O);
        TRefList& refs = O->Refs();
        TOwnerSearchHint& hint = Hints[&refs];
        if (hint.Walked.count(R.Loc.ModuleLine()) != 0) return;
        // The answer is kept with the list, so the order is checked as a whole once and after that
        // only around an insertion. An unordered list takes the search without a hint.
        if (hint.InOrder < 0) hint.InOrder = refs.InLineOrder() ? 1 : 0;
        int first = -1;
        if (hint.InOrder == 0) {
            first = refs.FirstIndexOfByLoc(R);
        } else {
            const bool hinted = hint.Module == R.Loc.Module && hint.Line <= R.Loc.Line;
            first = refs.FirstIndexOfByLocInOrder(R, hinted ? hint.Index : 0);
            if (first != -1) {
                hint.Module = R.Loc.Module;
                hint.Line = R.Loc.Line;
                hint.Index = first;
            }
        }
        if (first != -1)
            for (int j = first; j < refs.Count(); ++j) {
                // GetLocation gives a copy here, so the changed flags count only once SetLocation
                // has written them back.
                TRef E = refs.GetLocation(j);
                if (E.Loc.Module == R.Loc.Module && E.Loc.Line > R.Loc.Line) break;
                if (!SameLine(E.Loc, R.Loc)) continue;
                if (O->IsExactlyPropertyInstance()) E.Kind.Exclude(kfAlsoMemberAccess);
                refs.SetLocation(j, E);
                // Several references of the owner can lie on one line; the test keeps that line
                // from being entered more than once among the places that set the result.
                if (resultOf != nullptr && !resultOf->ResultSetLocations()->ExistsLocation(E.Loc))
                    resultOf->ResultSetLocations()->AddLocation(E.Loc);
                matched = true;
            }
        if (matched) hint.Walked.insert(R.Loc.ModuleLine());
    }
    if (matched) return;
    // The caller's reference stays untouched. The copy, with the flag already removed for a
    // property instance, is also what climbs to the next owner.
    TRef C = R;
    if (O->IsExactlyPropertyInstance()) C.Kind.Exclude(kfAlsoMemberAccess);
    TRefList& refs = O->Refs();
    const int at = refs.InsertByLine(C);
    if (const auto h = Hints.find(&refs); h != Hints.end()) {
        // Keeps the hint on the same reference after the insertion: with Index 14, an insertion at
        // 5 moves it to 15, and one at 20 leaves it. A list never searched has no hint yet and is
        // checked in full at its first search.
        if (at <= h->second.Index) ++h->second.Index;
        if (h->second.InOrder == 1 && !refs.InLineOrderAround(at)) h->second.InOrder = 0;
    }
    if ((O->IsExactlyFieldInstance() || O->IsExactlyPropertyInstance()) && O->Owner() != nullptr)
        MergeRefIntoOwner(O->Owner(), C, Hints);
}

}  // namespace

void TCodeHandler::PropagateInstanceRefs() {
    TIdentifierLists& ids = FGlobals->AllIds();
    // Both lengths are taken before anything is merged, so entries added to the lists during the
    // pass are not visited; the second loop condition covers a list that became shorter.
    const int n1 = ids.FieldInstancesList->NumItems();
    const int n2 = ids.PropertyInstancesList->NumItems();
    TOwnerSearchHints hints;
    for (const TIdList* list : {ids.FieldInstancesList.get(), ids.PropertyInstancesList.get()})
        for (const bool withFields : {false, true}) {
            const int n = list == ids.FieldInstancesList.get() ? n1 : n2;
            for (int i = 0; i < n && i < list->NumItems(); ++i) {
                DoCheckStop();
                TAbsBaseElement* V = Base(list->Item(i));
                if (V == nullptr || !V->IsAnyVariableKind() || V->Owner() == nullptr) continue;
                // Two rounds for each list: first the variables without fields, then those with
                // fields. A record instance has thus received the references of its plain fields
                // before its own are read and handed on.
                if (static_cast<TAbsPascalVariable*>(V)->HasAnyFields() != withFields) continue;
                for (const TRef& R : RefsOf(V))
                    if (!R.Kind.Has(kfImplicit)) MergeRefIntoOwner(V->Owner(), R, hints);
            }
        }
}

// In X := X + 1 the target stands first in the text, yet the right side is read before X is set.
// The two neighbouring references are therefore exchanged, so that the list follows the order of
// execution.
void TCodeHandler::OrderAssignmentRefs() {
    TIdentifierLists& ids = FGlobals->AllIds();
    auto isAssignment = [&run = *FGlobals](uint32_t id) {
        const TBaseExpression* e = id != 0 ? RecordedExpression(run, id) : nullptr;
        return e != nullptr && e->Typ() == exAssignment;
    };
    auto order = [&](TAbsBaseElement* E) {
        // Exception variables and their members keep the order they have and are not numbered
        // here.
        if (E == nullptr || E->ExceptionVar() || (E->Owner() != nullptr && E->Owner()->ExceptionVar())) return;
        if (E->NumRefs() == 0) return;
        TRefList& refs = E->Refs();
        int i = 0;
        while (i < refs.Count() - 1) {
            const TRef A = refs.GetLocation(i);
            const TRef B = refs.GetLocation(i + 1);
            // Either reference may carry the id of the expression, and 0 stands for none; if both
            // are 0, isAssignment returns false and the pair stays.
            const uint32_t expr = A.Expression1 != 0 ? A.Expression1 : B.Expression1;
            if (A.IsSetClean() && !A.IsForInit1() && A.IsAssignTarget() && SameLine(A.Loc, B.Loc) && !B.IsSet() &&
                isAssignment(expr)) {
                refs.SetLocation(i, B);
                refs.SetLocation(i + 1, A);
                i += 2;
            } else {
                ++i;
            }
        }
        // Done also where nothing was exchanged, so every list that gets this far is numbered.
        refs.NumberInOrder();
    };
    for (const TIdList* list : {ids.ConstsList.get(), ids.VarsList.get(), ids.FieldsList.get(),
                                ids.FieldInstancesList.get(), ids.PropsList.get(), ids.PropertyInstancesList.get(),
                                ids.ParamsList.get()})
        for (TAbsElement* e : list->Items()) {
            DoCheckStop();
            order(Base(e));
        }
    for (const TIdList* list : {ids.FuncsList.get(), ids.StrucFuncsList.get(), ids.OperatorsList.get()})
        for (TAbsElement* e : list->Items()) {
            DoCheckStop();
            // Result variables are reached through their functions. A function without one passes
            // nullptr, which order ignores.
            if (e != nullptr && e->IsOfFamily(TElementClass::PascalFunction))
                order(static_cast<TPascalFunction*>(e)->ResultVar());
        }
}

// --- Clean-up ---

bool TCodeHandler::ModuleDeclIsReported(const TAbsElement* Module) const {
    return ModuleIsReported(Module->DeclarationBeginsLoc().Module);
}

namespace {

// Whether the name holds "dummy" in any letter case (no lower-case copy: every
// identifier of the run is asked).
bool HoldsDummy(std::string_view name) {
    constexpr std::string_view word = "dummy";
    // Adding on the left keeps the unsigned arithmetic from wrapping for names shorter than the
    // word; an empty name is never entered. "MyDummyVar" matches at position 2.
    for (std::size_t i = 0; i + word.size() <= name.size(); ++i) {
        std::size_t k = 0;
        while (k < word.size() && AsciiLowerChar(name[i + k]) == word[k]) ++k;
        if (k == word.size()) return true;
    }
    return false;
}

}  // namespace

// The order of the tests is part of the rule. The dummy test precedes everything, even Self; Self
// must come before the test that refuses predefined elements; modules and form objects have rules
// of their own and return before the general one.
bool TCodeHandler::AcceptedId(const TAbsElement* Elem) const {
    if (Elem == nullptr) return false;
    // Room for the text in case NameView has to build it; it must live as long as the view is
    // used.
    std::string scratch;
    if (HoldsDummy(Elem->NameView(scratch))) return false;
    if (Elem == PredefinedSlots(*FGlobals).Self) return true;
    if (Elem->IsExactlyModule()) return Elem->Declared() && ModuleDeclIsReported(Elem);
    if (Elem->ElemClass() == TElementClass::DfmObject)
        return Elem->Declared() && !Elem->PreDefined() && ModuleIsReported(Elem->ModuleIndex());
    if (!Elem->Declared() || Elem->PreDefined() || !ModuleIsReported(Elem->ModuleIndex()) || !Elem->IsAbsBaseElement())
        return false;
    // The cast relies on the IsAbsBaseElement test just above, so the two must stay in this order.
    if (static_cast<const TAbsBaseElement*>(Elem)->Scope() == efLocal_Scope && !FShowLocalIds) return false;
    if (FGlobals->SuppressedLines && !FModules->LocIsReported(Elem->DeclarationBeginsLoc())) return false;
    return true;
}

// Entries are first set to null and the list is compacted once at the end, so positions stay valid
// during the walk. Removed predefined elements remain reachable by name through
// FPredefinedIdentifiers.
void TCodeHandler::RemoveUnacceptedIds(TIdList& List) {
    const bool blocks = &List == FGlobals->AllIds().ModuleBlocksList.get();
    const int32_t placeholder = KnownKey(*FGlobals, TKnownName::T);
    const int n = List.NumItems();
    for (int i = 0; i < n; ++i) {
        DoCheckStop();
        TAbsElement* E = List.Item(i);
        if (E == nullptr || AcceptedId(E)) continue;
        // Predefined parameters and fields, and anything named by the placeholder key, are removed
        // without being remembered. The map ignores ASCII letter case, so Integer and INTEGER
        // share one entry, the first met.
        if (!blocks && E->PreDefined() && !E->IsExactlyParameter() && !E->IsExactlyField() &&
            E->NameKey() != placeholder)
            FPredefinedIdentifiers.emplace(E->Name(), E);
        List.SetItem(i, nullptr);
    }
    List.RemoveNilPointers();
}

void TCodeHandler::RemoveInterfaceParams() {
    TIdList& list = *FGlobals->AllIds().ParamsList;
    for (int i = list.NumItems() - 1; i >= 0; --i) {
        TAbsElement* e = list.Item(i);
        // An interface's method has no body that could use its parameters, so they would only show
        // up as unused.
        if (e != nullptr && e->IsExactlyParameter() && static_cast<TPascalParameter*>(e)->SubprogBelongsToInterface())
            list.SetItem(i, nullptr);
    }
    list.RemoveNilPointers();
}

void TCodeHandler::RekeyGenericTypes() {
    TIdList& list = *FGlobals->AllIds().TypesList;
    for (TAbsElement* e : list.Items()) {
        if (e == nullptr || !e->IsAbsBaseElement() || !e->HasGenericParams()) continue;
        // From here on the key of such a type stands for its whole name in lower case. Work that
        // compares it with keys taken during the parse belongs before this pass.
        e->SetNameKey(FGlobals->StringTable().AddString(AsciiLowerCase(e->Name())));
    }
}

void TCodeHandler::RemoveGenericInstances(TIdList& List) {
    for (int i = 0; i < List.NumItems(); ++i) {
        TAbsElement* e = List.Item(i);
        // A member of an instance, or of a type nested in one; a type's
        // owner is its ancestor, and a class descending from an instance
        // (TScan = class(TList<TObject>)) is none, nor are its methods.
        bool instance = false;
        // Climbs from the element outwards until something has generic arguments. Add of
        // TList<TObject> has none itself, but its owner does, so it goes. A method of TScan
        // reaches TScan, which has none and is not nested, so the climb ends and the method stays.
        for (TAbsElement* x = e; x != nullptr && !instance;) {
            instance = x->HasGenericArgs();
            if (x->IsExactlyType())
                x = x->HasFlag(efNestedType) ? static_cast<TPascalType*>(x)->NestedOuter() : nullptr;
            else
                x = x->IsAbsBaseElement() ? static_cast<TAbsBaseElement*>(x)->Owner() : nullptr;
        }
        if (instance) List.SetItem(i, nullptr);
    }
    List.RemoveNilPointers();
}

void TCodeHandler::CleanAmbiguousUnitRefs() {
    TCodeStructures& S = FStructures;
    // The three lists run in parallel, one position for one finding, so without any of them there
    // is nothing to keep in step.
    if (!S.AmbiguousUnitRefLoc || !S.AmbiguousUnitRefObj || !S.AmbiguousUnitRefUnits) return;
    if (FGlobals->SuppressedLines)
        for (int i = 0; i < S.AmbiguousUnitRefLoc->Count(); ++i) {
            const TLoc loc = S.AmbiguousUnitRefLoc->GetLocation(i);
            if (loc.Module == -1) continue;
            const std::string units = i < S.AmbiguousUnitRefUnits->SL().Count() ? Trim(S.AmbiguousUnitRefUnits->Get(i)) : "";
            // An entry is dropped if its line is suppressed, or if its text of units ends in a
            // comma. "UnitA," goes even on a line that is not suppressed, while "UnitA, UnitB" or
            // an empty text stays there.
            if (!LocIsSuppressed(FGlobals.get(), loc, prStrongWarnings, 2) && (units.empty() || units.back() != ',')) continue;
            // Only marked here; the loop below does the deleting. It also runs when the run does
            // not honour markers, and then removes just the entries that already had no module.
            S.AmbiguousUnitRefLoc->SetLocation(i, UndefinedLoc);
            if (i < S.AmbiguousUnitRefObj->Count()) S.AmbiguousUnitRefObj->SetListValue(i, nullptr);
            if (i < S.AmbiguousUnitRefUnits->SL().Count()) S.AmbiguousUnitRefUnits->Put(i, "");
        }
    // From the end, so that a deletion does not shift positions still to be visited. The other two
    // lists may be shorter, hence the separate tests.
    for (int i = S.AmbiguousUnitRefLoc->Count() - 1; i >= 0; --i) {
        if (S.AmbiguousUnitRefLoc->GetLocation(i).Module != -1) continue;
        S.AmbiguousUnitRefLoc->Delete(i);
        if (i < S.AmbiguousUnitRefObj->Count()) S.AmbiguousUnitRefObj->Delete(i);
        if (i < S.AmbiguousUnitRefUnits->SL().Count()) S.AmbiguousUnitRefUnits->Delete(i);
    }
}

void TCodeHandler::RemoveSuppressedLocs(const ILocList& Locs, const IVirList& Objs) {
    // Without suppression markers nothing is removed, not even findings in modules that are not
    // reported.
    if (!FGlobals->SuppressedLines || !Locs) return;
    for (int i = Locs->Count() - 1; i >= 0; --i) {
        const TLoc loc = Locs->GetLocation(i);
        const bool drop = !ModuleIsReported(loc.Module) || LocIsSuppressed(FGlobals.get(), loc, prNone, 0);
        if (!drop) continue;
        Locs->Delete(i);
        // Objs runs parallel to Locs and must lose the same position; it may be null or shorter.
        if (Objs && i < Objs->Count()) Objs->Delete(i);
    }
}

void TCodeHandler::RemoveSuppressedBadCaseLocs() {
    const IBadCaseElements& elements = FStructures.BadCaseElements;
    if (!FGlobals->SuppressedLines || !elements) return;
    for (int i = elements->Count() - 1; i >= 0; --i) {
        TBadCaseElement& element = elements->GetElement(i);
        for (int k = static_cast<int>(element.BadCaseLocations().size()) - 1; k >= 0; --k)
            if (LocIsSuppressed(FGlobals.get(), element.BadCaseLocations()[static_cast<std::size_t>(k)].Location, prInconsistentCase, 0))
                element.DeleteLocation(k);
        // An element whose last location went has nothing left to show. The reference taken above
        // is dead after this deletion.
        if (element.BadCaseLocations().empty()) elements->Delete(i);
    }
}

void TCodeHandler::RemoveUnreportedStructures(TStructureList& List) {
    List.RemoveIf([&](const TStructure& structure) {
        const TLoc loc = structure.StartLoc();
        // Unlike RemoveSuppressedLocs, this drops structures of unreported modules whether or not
        // the run honours markers.
        if (!ModuleIsReported(loc.Module)) return true;
        return FGlobals->SuppressedLines && loc.Module != -1 && LocIsSuppressed(FGlobals.get(), loc, prNone, 0);
    });
}

void TCodeHandler::FixDuplicateLines() {
    std::vector<TDuplicateLine>& lines = FGlobals->DuplicateLines;
    // A pair stays only if the lookup gives the same structure for both of its lines; equal lines
    // in different structures are not counted as duplicates.
    std::erase_if(lines, [&](const TDuplicateLine& d) {
        return FindStructureAtLoc(d.Loc, FStructures) != FindStructureAtLoc(d.PrevLoc, FStructures);
    });
    // Ordered by unit name, then by line: Beta 40, Alpha 90, Alpha 12 becomes Alpha 12, Alpha 90,
    // Beta 40. Being stable, the sort leaves several entries for one line in the order they were
    // found.
    std::stable_sort(lines.begin(), lines.end(), [run = FGlobals.get()](const TDuplicateLine& a, const TDuplicateLine& b) {
        const int c = CompareTextAscii(Loc2UnitName(run, a.Loc), Loc2UnitName(run, b.Loc));
        if (c != 0) return c < 0;
        return a.Loc.Line < b.Loc.Line;
    });
}

}  // namespace orl
