// The trees of the site's pages: the calls and called-by trees of a routine,
// and the class tree that every class page draws its part of.

#include "docwriter/site/NSiteBui.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <unordered_map>

#include "analysis/PCodUtil.h"
#include "analysis/PManager.h"
#include "analysis/PModuleQueries.h"
#include "analysis/PUtilSub_Queries.h"
#include "docwriter/base/GHtml.h"
#include "docwriter/site/NDefaultTemplates.h"
#include "docwriter/site/NReadOnlyModel.h"
#include "docwriter/listings/NSiteBui_Source.h"
#include "docwriter/site/NSignature.h"
#include "docwriter/hier/PHier.h"
#include "foundation/TextEncoding.h"
#include "foundation/AsciiCase.h"
#include "foundation/Virelan.FileUtils.h"
#include "foundation/Virelan.FolderUtils.h"
#include "foundation/WindowsPath.h"
#include "model/PAnalysisGlobals.h"
#include "model/PCodElem.h"
#include "model/PIdList.h"
#include "model/PIdentifiers.h"
#include "model/PUtilCla.h"
#include "options/NOptions.h"
#include "predefined/PTypes.h"
#include "source/Virelan.DelphiUtils.h"

namespace orl {

namespace {

std::string Emphasized(const std::string& Html) {
    return std::string(TreeEmphOpen) + Html + TreeEmphClose;
}

}  // namespace

std::string TSiteBuilder::GetCallsHier(TAbsElement* Elem) {
    THierarchyList List;
    int MaxGen = 0;
    TExpandedSet Expanded;
    BuildCallTree(FCodeHandler, List, Expanded, MaxGen, static_cast<TAbsSubprog*>(Elem), 0, false, true, false, true);
    return WriteTreeList(List, [&](const THierarchyRec& N) {
        if (N.Recursive) return std::string("..(rec)..");
        std::string Text = N.Elem == Elem ? Emphasized(HtmlEncode(N.Elem->QualifiedName()))
                                          : LinkToSubprog(N.Elem);
        if (N.Cut || (N.Done && SubCallsReported(static_cast<TAbsSubprog*>(N.Elem), FCodeHandler))) Text += "...";
        return Text;
    });
}

std::string TSiteBuilder::GetCalledByHier(TAbsElement* Elem) {
    THierarchyList List;
    int MaxGen = 0;
    TExpandedSet Expanded;
    BuildCallTree(FCodeHandler, List, Expanded, MaxGen, static_cast<TAbsSubprog*>(Elem), 0, true, true, false, true);
    auto PlainName = [this](TAbsElement* X) {
        if (X->IsExactlyModuleBlock()) return FCodeHandler.GetModuleName(X) + "." + X->QualifiedName();
        return X->QualifiedName();
    };
    // Drawn right-aligned, growing to the left.
    return WriteTreeList(
        List,
        [&](const THierarchyRec& N) {
            if (N.Recursive) return std::string("..(rec)..");
            std::string Text = N.Elem == Elem ? Emphasized(HtmlEncode(PlainName(N.Elem))) : LinkToSubprog(N.Elem);
            if (N.Cut || (N.Done && SubIsCalledByReported(static_cast<TAbsSubprog*>(N.Elem), FCodeHandler)))
                Text += "...";
            return Text;
        },
        true);
}

// ---------------------------------------------------------------------------
// Class trees

void TSiteBuilder::PreloadClassTree() {
    FClasses.clear();
    FClassGenerations.clear();
    FClassParents.clear();
    FClassSubtreeEnds.clear();
    FClassIndexes.clear();
    FClassNodes.clear();
    FNumClassGenerations = 0;
    FRootClass = PredefinedSlots(FCodeHandler.Globals()).RootClassType;
    if (FRootClass == nullptr) FRootClass = FCodeHandler.FindPredefinedIdentifier("TObject");
    std::vector<TAbsElement*> Collected;
    // Generic instances are shown as their generic classes.
    for (TAbsElement* E : FCodeHandler.Globals().AllIds().TypesList->Items())
        if (E && E->IsExactlyType() && E->TypeKind() == ktClass && !IsGenericCopy(E) && !IsStructureAlias(E))
            Collected.push_back(E);
    // A class without an ancestor descends from the root class; so does an
    // instance of a generic class outside the run (TList<T>), which only the
    // owner chains below bring into the tree.
    // (Such an instance is of no kind: it is a class as an ancestor.)
    auto ToRoot = [this](TAbsElement* E, bool Ancestor) {
        auto* B = static_cast<TAbsBaseElement*>(E);
        if (FRootClass && B->Owner() == nullptr && E != FRootClass && !E->HasFlag(efPredefined) &&
            (Ancestor || E->TypeKind() == ktClass))
            B->SetOwner(static_cast<TAbsTypedElement*>(FRootClass));
    };
    for (TAbsElement* E : Collected) ToRoot(E, false);
    // The predefined ancestors may be gone from the type list after the
    // clean-up: the owner chains bring them back, up to the root.
    std::unordered_map<const TAbsElement*, bool> InTree;
    for (TAbsElement* E : Collected) InTree[E] = true;
    const std::size_t Listed = Collected.size();
    for (std::size_t I = 0; I < Listed; ++I) {
        TAbsElement* E = Collected[I];
        for (int Depth = 0; Depth < MaxOwnerChain; ++Depth) {
            TAbsElement* Owner = DocumentedElement(static_cast<TAbsBaseElement*>(E)->Owner());
            if (Owner == nullptr || !Owner->IsExactlyType()) break;
            if (!InTree[Owner]) {
                InTree[Owner] = true;
                Collected.push_back(Owner);
                if (IsGenericCopy(Owner)) ToRoot(Owner, true);
            }
            E = Owner;
        }
    }
    // A class that no unit found declares (TForm when Forms is not among
    // the sources) is made once per module that names it: all of them are
    // one class, one node of the tree.
    std::unordered_map<std::int32_t, TAbsElement*> Undeclared;
    for (TAbsElement* E : Collected) {
        TAbsElement* Node = E;
        if (!E->Declared() && E != FRootClass) Node = Undeclared.try_emplace(E->NameKey(), E).first->second;
        FClassNodes[E] = Node;
    }
    auto NodeOf = [this](TAbsElement* E) -> TAbsElement* {
        auto It = FClassNodes.find(E);
        return It == FClassNodes.end() ? E : It->second;
    };
    auto OwnerNode = [&](TAbsElement* E) -> TAbsElement* {
        if (IsHelperWithoutAncestor(E)) return nullptr;
        TAbsElement* Owner = DocumentedElement(static_cast<TAbsBaseElement*>(E)->Owner());
        return Owner == nullptr ? nullptr : NodeOf(Owner);
    };
    // Without the root class of the environment, every class without an
    // ancestor starts a tree of its own.
    std::vector<TAbsElement*> Roots;
    if (FRootClass) Roots.push_back(FRootClass);
    for (TAbsElement* E : Collected)
        if (E != FRootClass && NodeOf(E) == E && OwnerNode(E) == nullptr) Roots.push_back(E);
    // Children in list order, then a depth-first walk from the root.
    std::unordered_map<const TAbsElement*, std::vector<TAbsElement*>> Children;
    for (TAbsElement* E : Collected)
        if (NodeOf(E) == E)
            if (TAbsElement* Owner = OwnerNode(E); Owner != nullptr && Owner != E) Children[Owner].push_back(E);
    struct TVisit {
        TAbsElement* Elem;
        int Gen, Parent;
    };
    std::vector<TVisit> Stack;
    for (auto R = Roots.rbegin(); R != Roots.rend(); ++R) Stack.push_back({*R, 0, -1});
    std::unordered_map<const TAbsElement*, bool> Seen;
    while (!Stack.empty()) {
        const TVisit V = Stack.back();
        Stack.pop_back();
        if (Seen[V.Elem]) continue;  // an owner cycle must not loop
        Seen[V.Elem] = true;
        const int Index = static_cast<int>(FClasses.size());
        FClasses.push_back(V.Elem);
        FClassGenerations.push_back(V.Gen);
        FClassParents.push_back(V.Parent);
        FNumClassGenerations = std::max(FNumClassGenerations, V.Gen + 1);
        auto It = Children.find(V.Elem);
        if (It == Children.end()) continue;
        for (auto C = It->second.rbegin(); C != It->second.rend(); ++C) Stack.push_back({*C, V.Gen + 1, Index});
    }
    // Each class is visited once, after its parent: its index is its only
    // one, and its subtree ends where the last of its descendants does.
    const int Count = static_cast<int>(FClasses.size());
    FClassIndexes.reserve(static_cast<std::size_t>(Count));
    for (int I = 0; I < Count; ++I) FClassIndexes.emplace(FClasses[static_cast<std::size_t>(I)], I);
    FClassSubtreeEnds.resize(static_cast<std::size_t>(Count));
    for (int I = 0; I < Count; ++I) FClassSubtreeEnds[static_cast<std::size_t>(I)] = I + 1;
    for (int I = Count - 1; I >= 0; --I)
        if (const int P = FClassParents[static_cast<std::size_t>(I)]; P >= 0)
            FClassSubtreeEnds[static_cast<std::size_t>(P)] =
                std::max(FClassSubtreeEnds[static_cast<std::size_t>(P)], FClassSubtreeEnds[static_cast<std::size_t>(I)]);
}

std::string TSiteBuilder::GetClassHier(TAbsElement* Elem, TClassHierMode Mode, bool WholeTree) {
    if (Elem != nullptr)
        if (auto Node = FClassNodes.find(DocumentedElement(Elem)); Node != FClassNodes.end()) Elem = Node->second;
    const auto Known = Elem != nullptr ? FClassIndexes.find(Elem) : FClassIndexes.end();
    const bool HasSelf = Known != FClassIndexes.end();
    // The whole tree needs no element of its own.
    if (!HasSelf && (!WholeTree || Mode != TClassHierMode::Total || FClasses.empty())) return "-";
    const int Index = HasSelf ? Known->second : 0;
    const int G = HasSelf ? FClassGenerations[static_cast<std::size_t>(Index)] : 0;
    const bool Straight = Mode == TClassHierMode::Up || Mode == TClassHierMode::UpDown;
    // Generations are counted from Base. A chain of ancestors longer than
    // MaxTreeDepth keeps its root side (the classes a reader knows the
    // hierarchy by) and the class's parent, with "..." for the generations
    // between; below the class, the tree goes MaxTreeDepth levels deep. The
    // tree of all classes is drawn once for the site and shows every class.
    const int Depth = Mode == TClassHierMode::Total ? WholeSiteTreeBounds.Depth : MaxTreeDepth;
    const int Base = Mode == TClassHierMode::Down ? G : 0;
    const bool CutChain = Straight && G > Depth;
    const int RootSide = Depth - 2;  // generations kept above the cut
    // The generation a class is drawn at; -1 for one the cut leaves out.
    auto Drawn = [&](int Generation) {
        if (!CutChain) return Generation - Base;
        if (Generation < RootSide) return Generation;
        if (Generation < G - 1) return -1;
        return Generation - (G - 1) + RootSide + 1;
    };
    const int Deepest = (Straight ? Drawn(G) : 0) + Depth;
    const int SubtreeEnd = HasSelf ? FClassSubtreeEnds[static_cast<std::size_t>(Index)] : 0;
    THierarchyList List;
    // Draws class I; false when it is drawn below the deepest level, and so
    // is every class of its subtree (drawn deeper still), which need not
    // be visited: each would only mark the cut again.
    auto Visit = [&](int I) {
        TAbsElement* C = FClasses[static_cast<std::size_t>(I)];
        const int Generation = FClassGenerations[static_cast<std::size_t>(I)];
        const int D = Drawn(Generation);
        if (D < 0) {
            // The first class the cut leaves out stands for all of them.
            if (CutChain && Generation == RootSide) List.push_back({nullptr, RootSide, false, false, false});
            return true;
        }
        if (D > Deepest) {
            if (!List.empty() && List.back().Generation == Deepest) List.back().Cut = true;
            return false;
        }
        List.push_back({C, D, false, false, false});
        return true;
    };
    // The class's ancestors, root first: they come before it in the tree.
    auto VisitAncestors = [&] {
        std::vector<int> Chain;
        for (int P = FClassParents[static_cast<std::size_t>(Index)]; P >= 0;
             P = FClassParents[static_cast<std::size_t>(P)])
            Chain.push_back(P);
        for (auto P = Chain.rbegin(); P != Chain.rend(); ++P) Visit(*P);
    };
    // The class and its descendants, which follow it in the tree.
    auto VisitSubtree = [&] {
        for (int I = Index; I < SubtreeEnd;) I = Visit(I) ? I + 1 : FClassSubtreeEnds[static_cast<std::size_t>(I)];
    };
    switch (Mode) {
        case TClassHierMode::Up:
            VisitAncestors();
            Visit(Index);
            break;
        case TClassHierMode::UpDown:
            VisitAncestors();
            VisitSubtree();
            break;
        case TClassHierMode::Down: VisitSubtree(); break;
        case TClassHierMode::Total:
            for (int I = 0; I < static_cast<int>(FClasses.size()); ++I) Visit(I);
            break;
        case TClassHierMode::FullUp: {
            // Every class up to the end of the class's generation but its
            // descendants.
            int Last = static_cast<int>(FClasses.size()) - 1;
            for (int I = Index + 1; I < static_cast<int>(FClasses.size()); ++I)
                if (FClassGenerations[static_cast<std::size_t>(I)] < G) {
                    Last = I - 1;
                    break;
                }
            for (int I = 0; I <= Last; ++I)
                if (I <= Index || I >= SubtreeEnd) Visit(I);
            break;
        }
    }
    if (List.empty()) return "-";
    // Up the tree, the ancestors form a straight chain: the columns down to
    // the class are drawn without branches to siblings that are not shown.
    return WriteTreeList(
        List,
        [&](const THierarchyRec& N) {
            TAbsElement* C = N.Elem;
            if (C == nullptr) return std::string("...");
            // Classes of one name are told apart by their links' titles.
            // A generic class is named as declared, with its parameters
            // (TPair<K,V>), as everywhere else on the site.
            std::string Text;
            if (C == Elem) Text = Emphasized(HtmlEncode(C->Name()));
            // A class of no record (an instance of a generic class outside
            // the run, TList<T>) has no page to link to.
            else if (FCodeHandler.ObjIsReported(C) && HasRecord(C)) Text = LinkToElement(C);
            else Text = HtmlEncode(C->Name());
            if (N.Cut) Text += "...";
            return Text;
        },
        false, Straight, Straight && HasSelf ? Drawn(G) : 0);
}

}  // namespace orl
