/*
 * Builds trees of calls, of module uses and of form objects, and renders them as HTML. A tree is a
 * flat list in drawing order, parent before children, in which each record carries its depth; the
 * builders fill such a list and the writers work out the connecting lines or nesting from the
 * depths alone. In call and module trees the caller's Expanded set lets a node's children be
 * listed in one place, which also ends cycles, and later places are marked Done. Nodes whose
 * children were left out for lack of room are marked Cut. The module and form writers do both
 * steps and turn these marks into three dots.
 */
#include "docwriter/hier/PHier.h"

#include <algorithm>
#include <cstdint>

#include "model/PElemUtil.h"
#include "analysis/PManager.h"
#include "analysis/PModuleQueries.h"
#include "analysis/PSrcMod.h"
#include "docwriter/base/GHtml.h"
#include "docwriter/base/NUtils.h"
#include "model/PAnalysisGlobals.h"
#include "model/PCodElem.h"
#include "model/PIdList.h"

namespace orl {

namespace {

// The object slot of an entry holds a module index stored as a pointer value, not an address, so
// it must not be dereferenced.
TModIndex IndexOfEntry(const IAutoStringList& Names, int I) {
    return static_cast<TModIndex>(reinterpret_cast<std::intptr_t>(Names->GetObject(I)));
}

// The status is the low byte of a pointer-sized slot. A missing list or an index outside it gives
// 0, which the callers treat as "not really used".
std::uint8_t StatusAt(const IDynPointerArray& Status, int I) {
    if (!Status || I < 0 || I >= Status->Count()) return 0;
    return static_cast<std::uint8_t>(reinterpret_cast<std::intptr_t>(Status->GetListValue(I)) & 0xFF);
}

// ModuleUsedByReported, from the users gathered once when there are any:
// asked for every node of a used-by tree, it walks every module's uses.
bool UsedByReported(const TSourceModuleList& Modules, const TAbsElement* E, const TModuleUsers* Users) {
    // Without a table the answer comes from the general query. With one, a module that is absent
    // from it has no users.
    if (Users == nullptr || E == nullptr) return ModuleUsedByReported(Modules, E);
    const auto Found = Users->UsersOf.find(E->ModuleIndex());
    if (Found == Users->UsersOf.end()) return false;
    for (const TSourceModule* S : Found->second)
        if (S->Reported()) return true;
    return false;
}

// Names and statuses are parallel lists, matched by position. An entry with status 0 does not
// count, even when it names module M.
bool ReallyUses(const TSourceModule& S, TModIndex M) {
    for (int I = 0; I < S.UsesIntf()->Count(); ++I)
        if (StatusAt(S.StatusUsesIntf(), I) != 0 && IndexOfEntry(S.UsesIntf(), I) == M) return true;
    for (int I = 0; I < S.UsesImpl()->Count(); ++I)
        if (StatusAt(S.StatusUsesImpl(), I) != 0 && IndexOfEntry(S.UsesImpl(), I) == M) return true;
    return false;
}

}  // namespace

std::string TreePrefix(int Gen, const std::vector<bool>& Buf) { return HtmlTreePrefix(Gen, Buf, false, 0); }

std::string UpTreeSuffix(int Gen, const std::vector<bool>& Buf) { return HtmlUpTreeSuffix(Gen, Buf); }

// Counts the characters a reader sees: tags count nothing, an entity counts one and a UTF-8
// character counts one whatever its bytes. For example, a&lt;b has length 3.
std::size_t VisibleLength(std::string_view Html) {
    std::size_t Length = 0;
    for (std::size_t I = 0; I < Html.size();) {
        const char C = Html[I];
        if (C == '<') {
            const std::size_t End = Html.find('>', I);
            // A tag without its closing bracket swallows the rest of the text.
            I = End == std::string_view::npos ? Html.size() : End + 1;
            continue;
        }
        if (C == '&') {
            const std::size_t End = Html.find(';', I);
            // An ampersand with no semicolon within 10 bytes is taken as an ordinary character, so
            // a semicolon far off in the text does not hide what lies between.
            if (End != std::string_view::npos && End - I <= 10) {
                ++Length;
                I = End + 1;
                continue;
            }
        }
        // A character is its first byte: continuation bytes add nothing.
        if ((static_cast<unsigned char>(C) & 0xC0) != 0x80) ++Length;
        ++I;
    }
    return Length;
}

// Text is called exactly once for each node, in list order, and before any line is put together;
// callers rely on this to set flags from inside it.
std::string WriteTreeList(const THierarchyList& List, const TNodeTextFunc& Text, bool Up, bool Straight, int Level) {
    // The depth each node is drawn at: never more than one below the node
    // before it.
    std::vector<int> Gens(List.size());
    // Depths 0, 3, 3, 1 become 0, 1, 2, 1. The first node is put at 0, so a list that was built
    // from a deeper starting generation is drawn from the margin too.
    for (std::size_t I = 0; I < List.size(); ++I)
        Gens[I] = std::clamp(List[I].Generation, 0, I == 0 ? 0 : Gens[I - 1] + 1);
    // Whether a later sibling follows a node: a later node at its depth
    // before any node nearer the root.
    std::vector<bool> Followed(List.size(), false);
    std::vector<std::size_t> Open;  // the last node seen at each depth
    for (std::size_t I = 0; I < List.size(); ++I) {
        const auto Gen = static_cast<std::size_t>(Gens[I]);
        // Open holds the path from the root to the previous node, and the clamping above keeps Gen
        // from exceeding its size, so the node pushed below lands at index Gen. For depths 0, 1,
        // 2, 1 the last node finds three entries: it marks the second node as followed and drops
        // the third, which stays unmarked.
        if (Open.size() > Gen) {
            Followed[Open[Gen]] = true;
            Open.resize(Gen);
        }
        Open.push_back(I);
    }
    std::vector<std::string> Texts(List.size());
    // Right-aligned, each line's room (its text's visible length and its
    // depth's drawing) is measured once.
    std::vector<std::size_t> Used(Up ? List.size() : 0);
    std::size_t Width = 0, Bytes = 0;
    for (std::size_t I = 0; I < List.size(); ++I) {
        Texts[I] = Text(List[I]);
        Bytes += Texts[I].size();
        if (!Up) continue;
        // Two columns are reckoned for each depth: a text of 5 characters at depth 3 takes 11.
        Used[I] = VisibleLength(Texts[I]) + 2 * static_cast<std::size_t>(Gens[I]);
        Width = std::max(Width, Used[I]);
    }
    std::string Result = TreeOpen;
    // The 40 bytes a line are an estimate for the drawing and serve only to save reallocations; a
    // longer result still grows as needed.
    Result.reserve(Result.size() + Bytes + List.size() * 40 + std::string_view(TreeClose).size());
    std::vector<bool> Buf;
    for (std::size_t I = 0; I < List.size(); ++I) {
        const int Gen = Gens[I];
        if (Buf.size() <= static_cast<std::size_t>(Gen)) Buf.resize(static_cast<std::size_t>(Gen) + 1);
        // The entries below Gen still belong to this node's ancestors, because parents come before
        // their children; they tell which vertical lines run on past this row.
        Buf[static_cast<std::size_t>(Gen)] = Followed[I];
        if (Up) {
            // Pads on the left up to the widest line: with Width 11 and 7 columns used, 4 spaces
            // are added.
            AppendNbsp(Result, static_cast<int>(Width - std::min(Width, Used[I])));
            Result += Texts[I];
            AppendHtmlUpTreeSuffix(Result, Gen, Buf);
        } else {
            AppendHtmlTreePrefix(Result, Gen, Buf, Straight, Level);
            Result += Texts[I];
        }
        Result += "\r\n";
    }
    Result += TreeClose;
    return Result;
}

// An item is left open until the depth of the next one is known, since a child list has to stand
// inside its parent's item.
std::string WriteTreeNested(const THierarchyList& List, const TNodeTextFunc& Text) {
    std::string Result = NestedTreeOpen;
    int Open = -1;  // the depth of the item left open; -1 before the first
    for (const THierarchyRec& N : List) {
        // Never more than one below the node before.
        const int Gen = std::clamp(N.Generation, 0, Open + 1);
        if (Gen > Open) {
            // The first item, at depth 0, starts no list of its own.
            if (Open >= 0) Result += "<ul>";
        } else {
            Result += "</li>";
            // Going from depth 2 to depth 1 closes the item itself and then one list with the item
            // around it; a sibling at the same depth closes the item alone.
            for (int K = Gen; K < Open; ++K) Result += "</ul></li>";
        }
        Result += "\r\n<li>";
        Result += Text(N);
        Open = Gen;
    }
    if (Open >= 0) {
        Result += "</li>";
        // Closes what the last item left open, one list and its parent item for each depth above
        // 0.
        for (int K = 0; K < Open; ++K) Result += "</ul></li>";
    }
    Result += NestedTreeClose;
    return Result;
}

namespace {

// The state of one call tree while it is built.
struct TCallTreeWalk {
    // The references are the caller's, so the list, the set and the level count carry on over
    // several walks, while DeepNodes starts at 0 for each.
    const TCodeHandler& Handler;
    THierarchyList& List;
    TExpandedSet& Expanded;
    int& MaxGen;
    bool CalledBy;
    bool OnlyReported;
    int DeepNodes = 0;  // nodes below the direct children

    // Room for one more node at Gen.
    bool Room(int Gen) const { return Gen <= MaxTreeDepth && (Gen < 2 || DeepNodes < MaxTreeDeepNodes); }

    // Adds the node, then its children by recursion. With A calling B and B calling A, the list
    // becomes A, B, A: the last A is already in Expanded, is marked Done and is not entered again.
    void Add(TAbsSubprog* Elem, int Gen, bool Recursive, bool LastSibling) {
        MaxGen = std::max(MaxGen, Gen + 1);
        if (Gen >= 2) ++DeepNodes;
        const bool Done = Expanded.count(Elem) != 0;
        // Kept as an index, not a reference, because adding children can reallocate the list
        // before Cut is set.
        const std::size_t Self = List.size();
        List.push_back({Elem, Gen, Done, Recursive, LastSibling});
        if (Done) return;
        // Read as they are: asking for a list that was never made would make it.
        static const std::vector<TAbsSubprog*> None;
        std::vector<TAbsSubprog*> Callers;
        if (CalledBy) Callers = Elem->CallersCopy();
        const std::vector<TAbsSubprog*>* Found = CalledBy ? &Callers : Elem->CallsOrNull();
        const std::vector<TAbsSubprog*>& Children = Found ? *Found : None;
        int Last = static_cast<int>(Children.size()) - 1;
        if (OnlyReported) {
            // Finds the last child that will be shown, so that it gets the LastSibling mark even
            // when unreported ones follow it. If none is reported, Last stays -1 and the node
            // counts as a leaf.
            Last = -1;
            for (int J = static_cast<int>(Children.size()) - 1; J >= 0; --J)
                if (Handler.ObjIsReported(Children[static_cast<std::size_t>(J)])) {
                    Last = J;
                    break;
                }
        }
        if (Last < 0) {
            // A leaf goes into the set as well, so Done at a later place does not by itself mean
            // that children were left out.
            Expanded.insert(Elem);
            return;
        }
        // A node whose children find no room stays unexpanded here, so that
        // a place nearer the root may still show them.
        if (!Room(Gen + 1)) {
            List[Self].Cut = true;
            return;
        }
        // Entered before the recursion, so that a call back to Elem from further down finds it
        // there.
        Expanded.insert(Elem);
        for (int J = 0; J <= Last; ++J) {
            TAbsSubprog* Child = Children[static_cast<std::size_t>(J)];
            if (OnlyReported && !Handler.ObjIsReported(Child)) continue;
            // Asked again for each child, because the subtrees of earlier ones use up DeepNodes.
            // Here the node stays in Expanded, as part of its children may already be listed.
            if (!Room(Gen + 1)) {
                List[Self].Cut = true;
                return;
            }
            // Recursive marks only a routine that is its own direct child; a longer cycle shows up
            // as Done.
            Add(Child, Gen + 1, Child == Elem, J == Last);
        }
    }
};

}  // namespace

void BuildCallTree(const TCodeHandler& Handler, THierarchyList& List, TExpandedSet& Expanded, int& MaxGen,
                   TAbsSubprog* Elem, int Gen, bool CalledBy, bool OnlyReported, bool Recursive, bool LastSibling) {
    if (Elem == nullptr) return;
    TCallTreeWalk Walk{Handler, List, Expanded, MaxGen, CalledBy, OnlyReported};
    Walk.Add(Elem, Gen, Recursive, LastSibling);
}

// Turns the uses lists round in one pass over the modules, so that a used-by tree can look up a
// module's users instead of scanning all modules at each node.
TModuleUsers CollectModuleUsers(TCodeHandler& Handler) {
    TModuleUsers Users;
    TSourceModuleList& Modules = Handler.SrcModules();
    for (int I = 0; I < Modules.Count(); ++I) {
        const TSourceModule* S = Modules.GetSrcModule(I);
        if (S == nullptr) continue;
        auto Add = [&](const IAutoStringList& Names, const IDynPointerArray& Status) {
            for (int J = 0; J < Names->Count(); ++J) {
                if (StatusAt(Status, J) == 0) continue;
                std::vector<const TSourceModule*>& Of = Users.UsersOf[IndexOfEntry(Names, J)];
                // Comparing with the last entry is enough to avoid duplicates: both lists of S are
                // handled before the next module, so if S is already there, it is at the end.
                if (Of.empty() || Of.back() != S) Of.push_back(S);
            }
        };
        Add(S->UsesIntf(), S->StatusUsesIntf());
        Add(S->UsesImpl(), S->StatusUsesImpl());
        Users.ElementOf[S] = FindModuleNamedElement(*S, *Handler.Globals().AllIds().ModulesList);
    }
    for (TAbsElement* E : Handler.Globals().AllIds().ModulesList->Items()) {
        if (E == nullptr || E->ModuleIndex() < 0) continue;
        const auto At = static_cast<std::size_t>(E->ModuleIndex());
        if (At >= Users.ElementAt.size()) Users.ElementAt.resize(At + 1, nullptr);
        // The first element with a given index wins; indexes without an element stay null.
        if (Users.ElementAt[At] == nullptr) Users.ElementAt[At] = E;
    }
    // Tells a filled table from a default one, whose empty ElementAt would otherwise read as "no
    // such module".
    Users.Made = true;
    return Users;
}

TAbsElement* TModuleUsers::ModuleElement(const TAnalysisGlobals& Run, TModIndex Index) const {
    // A table that was not filled, or a negative index, passes the question on to the general
    // lookup.
    if (!Made || Index < 0) return GetModuleElement(Run, Index);
    const auto At = static_cast<std::size_t>(Index);
    return At < ElementAt.size() ? ElementAt[At] : nullptr;
}

namespace {

void AddModuleNode(TCodeHandler& Handler, THierarchyList& List, TExpandedSet& Expanded, int& MaxGen, int& DeepNodes,
                   TAbsElement* Module, int Gen, int MaxDepth, bool UsedBy, bool OnlyReported, bool LastSibling,
                   const TModuleUsers* Users, const TTreeBounds& Bounds) {
    // Two limits apply: MaxDepth ends the tree without a mark, while Bounds sets Cut on the node
    // whose children were left out.
    if (Module == nullptr || Gen > MaxDepth) return;
    MaxGen = std::max(MaxGen, Gen + 1);
    if (Gen >= 2) ++DeepNodes;
    // The insert is test and entry in one, so the module is in the set before it is known whether
    // its children fit.
    const bool Done = !Expanded.insert(Module).second;
    const std::size_t Self = List.size();
    List.push_back({Module, Gen, Done, false, LastSibling});
    if (Done) return;

    TSourceModuleList& Modules = Handler.SrcModules();
    const TModIndex M = Module->ModuleIndex();
    std::vector<const TSourceModule*> Children;
    auto Accept = [&](const TSourceModule* S) { return S != nullptr && (!OnlyReported || S->Reported()); };
    if (UsedBy && Users != nullptr) {
        auto It = Users->UsersOf.find(M);
        if (It != Users->UsersOf.end())
            for (const TSourceModule* S : It->second)
                if (Accept(S)) Children.push_back(S);
    } else if (UsedBy) {
        // Without the table every module is asked whether it uses this one. Both ways give the
        // users in module order.
        for (int I = 0; I < Modules.Count(); ++I) {
            const TSourceModule* S = Modules.GetSrcModule(I);
            if (Accept(S) && ReallyUses(*S, M)) Children.push_back(S);
        }
    } else if (const TSourceModule* Own = Modules.GetSrcModule(M)) {
        auto AddUsed = [&](const IAutoStringList& Names, const IDynPointerArray& Status) {
            for (int I = 0; I < Names->Count(); ++I) {
                if (StatusAt(Status, I) == 0) continue;
                TModIndex Used = IndexOfEntry(Names, I);
                // An entry whose index lies outside the module list has no module to show and is
                // passed over.
                if (Used < 0 || Used >= Modules.Count()) continue;
                const TSourceModule* S = Modules.GetSrcModule(Used);
                if (Accept(S)) Children.push_back(S);
            }
        };
        AddUsed(Own->UsesIntf(), Own->StatusUsesIntf());
        AddUsed(Own->UsesImpl(), Own->StatusUsesImpl());
    }
    const TIdList& List_ = *Handler.Globals().AllIds().ModulesList;
    const auto ElementOfModule = [&](const TSourceModule* S) {
        // A module missing from the table, or a call without one, is looked up by name.
        if (Users != nullptr) {
            auto Known = Users->ElementOf.find(S);
            if (Known != Users->ElementOf.end()) return Known->second;
        }
        return FindModuleNamedElement(*S, List_);
    };
    if (Children.empty() || Gen + 1 > MaxDepth) return;
    // The tree's own bounds: the children are left to the module's document,
    // and a place nearer the root may still show them.
    auto Room = [&] { return Gen + 1 <= Bounds.Depth && (Gen + 1 < 2 || DeepNodes < Bounds.DeepNodes); };
    if (!Room()) {
        List[Self].Cut = true;
        // Takes back the insert made above; otherwise the later place would be marked Done and
        // show no children either.
        Expanded.erase(Module);
        return;
    }
    const int Last = static_cast<int>(Children.size()) - 1;
    for (int J = 0; J < static_cast<int>(Children.size()); ++J) {
        TAbsElement* Child = ElementOfModule(Children[static_cast<std::size_t>(J)]);
        if (!Child) continue;
        // Earlier children may have used up the room by now. The module stays expanded, since some
        // of them may already be listed.
        if (!Room()) {
            List[Self].Cut = true;
            return;
        }
        AddModuleNode(Handler, List, Expanded, MaxGen, DeepNodes, Child, Gen + 1, MaxDepth, UsedBy, OnlyReported,
                      J == Last, Users, Bounds);
    }
}

}  // namespace

void BuildModuleTree(TCodeHandler& Handler, THierarchyList& List, TExpandedSet& Expanded, int& MaxGen,
                     TAbsElement* Module, int Gen, int MaxDepth, bool UsedBy, bool OnlyReported, bool LastSibling,
                     const TModuleUsers* Users, TTreeBounds Bounds) {
    // The node limit counts afresh for each tree, even when several calls share one Expanded set.
    int DeepNodes = 0;
    AddModuleNode(Handler, List, Expanded, MaxGen, DeepNodes, Module, Gen, MaxDepth, UsedBy, OnlyReported, LastSibling,
                  Users, Bounds);
}

// Takes the tree's shape from the object levels alone, so the list must hold each object before
// the ones inside it. Level 1 becomes generation 0.
void BuildDfmTree(const TCodeHandler& Handler, THierarchyList& List, const TAbsElement* Module, int& MaxGen) {
    MaxGen = 1;
    if (Module == nullptr) return;
    const auto& Objects = Handler.Globals().AllIds().DfmObjectsList->Items();
    const TModIndex M = Module->ModuleIndex();
    for (std::size_t I = 0; I < Objects.size(); ++I) {
        TAbsElement* E = Objects[I];
        if (E == nullptr || E->ModuleIndex() != M || E->ElemClass() != TElementClass::DfmObject) continue;
        auto* O = static_cast<TDfmObject*>(E);
        const int Gen = static_cast<int>(O->Level()) - 1;
        // Counted before the depth limit is applied, so MaxGen also covers objects that are left
        // out below.
        MaxGen = std::max(MaxGen, static_cast<int>(O->Level()));
        bool Last = true;
        // Looks ahead within the same module for an object at the same or a lower level. With
        // levels 1, 2, 3, 2 the first 2 passes over the 3, meets the other 2 and is not the last
        // sibling; the 3 meets a lower level first and is.
        for (std::size_t K = I + 1; K < Objects.size(); ++K) {
            TAbsElement* Next = Objects[K];
            if (Next == nullptr || Next->ModuleIndex() != M || Next->ElemClass() != TElementClass::DfmObject) continue;
            const int NextGen = static_cast<int>(static_cast<TDfmObject*>(Next)->Level()) - 1;
            if (NextGen < Gen) break;
            if (NextGen == Gen) {
                Last = false;
                break;
            }
        }
        // A form's tree is drawn once, on its module's page: every object,
        // up to the depth of a tree of the whole site; the object above
        // deeper ones says that they are left out.
        const int Deepest = WholeSiteTreeBounds.Depth;
        if (Gen > Deepest) {
            // Skipped objects are not added, so the last listed node is still the one above them
            // when it stands at the deepest level.
            if (!List.empty() && List.back().Generation == Deepest) List.back().Cut = true;
            continue;
        }
        List.push_back({O, Gen, false, false, Last});
    }
}

std::string WriteModuleUsesHierarchy(TAbsElement* Root, int MaxDepth, const TElementLinkFunc& LinkFunc,
                                     TCodeHandler& Handler, TTreeBounds Bounds, TTreeMarkup Markup) {
    // A lone dash stands for "nothing to show", here and in the two functions below.
    if (Root == nullptr || Root->ModuleIndex() == -1) return "-";
    THierarchyList List;
    int MaxGen = 0;
    TExpandedSet Expanded;
    // A MaxDepth of 0 or less lifts that limit only; Bounds still applies.
    BuildModuleTree(Handler, List, Expanded, MaxGen, Root, 0, MaxDepth > 0 ? MaxDepth : UnlimitedDepth, false, true,
                    true, nullptr, Bounds);
    bool AnyOther = false;
    const bool Nested = Markup == TTreeMarkup::Nested;
    const TNodeTextFunc Text = [&](const THierarchyRec& N) {
        std::string Text;
        if (N.Elem != Root) {
            AnyOther = true;
            Text = LinkFunc ? LinkFunc(N.Elem) : HtmlEncode(N.Elem->Name());
        } else {
            Text = (Nested ? NestedTreeEmphOpen : TreeEmphOpen) + HtmlEncode(N.Elem->Name()) +
                   (Nested ? NestedTreeEmphClose : TreeEmphClose);
        }
        // A repeated module gets the dots only if it has reported uses that were listed elsewhere;
        // a repeated leaf hides nothing and gets none.
        if (N.Cut || (N.Done && ModuleUsesReported(Handler.SrcModules(), N.Elem))) Text += "...";
        return Text;
    };
    std::string Result = Nested ? WriteTreeNested(List, Text) : WriteTreeList(List, Text);
    // AnyOther is set while the texts are made, so it may be read only after the tree is written.
    // A tree of the root alone gives the dash.
    return AnyOther ? Result : "-";
}

std::string WriteModuleUsedByHierarchy(TAbsElement* Root, int MaxDepth, const TElementLinkFunc& LinkFunc,
                                       TCodeHandler& Handler, const TModuleUsers* Users) {
    if (Root == nullptr || Root->ModuleIndex() == -1) return "-";
    THierarchyList List;
    int MaxGen = 0;
    TExpandedSet Expanded;
    // Users serves the building here and the dots below; with null both fall back to the slower
    // queries.
    BuildModuleTree(Handler, List, Expanded, MaxGen, Root, 0, MaxDepth > 0 ? MaxDepth : UnlimitedDepth, true, true,
                    true, Users);
    bool AnyOther = false;
    std::string Result = WriteTreeList(
        List,
        [&](const THierarchyRec& N) {
            std::string Text;
            if (N.Elem == Root) {
                Text = TreeEmphOpen + HtmlEncode(N.Elem->Name()) + TreeEmphClose;
            } else {
                AnyOther = true;
                Text = LinkFunc ? LinkFunc(N.Elem) : HtmlEncode(N.Elem->Name());
            }
            if (N.Cut || (N.Done && UsedByReported(Handler.SrcModules(), N.Elem, Users))) Text += "...";
            return Text;
        },
        true);
    return AnyOther ? Result : "-";
}

std::string WriteDfmHierarchy(TAbsElement* Root, const TElementLinkFunc& LinkFunc, const TCodeHandler& Handler) {
    if (Root == nullptr || Root->ModuleIndex() == -1) return "-";
    THierarchyList List;
    int MaxGen = 0;
    BuildDfmTree(Handler, List, Root, MaxGen);
    if (List.empty()) return "-";
    const TIdList& Fields = *Handler.Globals().AllIds().FieldsList;
    return WriteTreeList(List, [&](const THierarchyRec& N) {
        auto* O = static_cast<TDfmObject*>(N.Elem);
        std::string Text;
        if (LinkFunc && O->ModuleIndex() != -1 && Handler.ObjIsReported(O)) {
            // The link goes to the field of the same name in the object's module, not to the form
            // object itself; without such a field the name stays plain text.
            TAbsElement* Field = FindSameNameInModule(Fields, O);
            Text = Field ? LinkFunc(Field) : HtmlEncode(O->Name());
        } else {
            Text = HtmlEncode(O->Name());
        }
        if (TPascalType* T = O->DfmType()) {
            Text += " : ";
            if (LinkFunc && T != Root && T->ModuleIndex() != -1 && Handler.ObjIsReported(T)) Text += LinkFunc(T);
            else Text += HtmlEncode(T->Name());
        }
        // Form nodes are added with Done false, so Cut alone decides on the dots.
        if (N.Cut) Text += "...";
        return Text;
    });
}

}  // namespace orl
