/*
 * Builds call, module and form-object trees, and draws the latter two as HTML text. The Build
 * functions walk depth first and append rows in drawing order to a flat list, with their
 * generation and whether they are the last sibling. The Write functions go through that list, keep
 * in Buf which generations still have siblings to come, and draw the connecting lines from it. The
 * list, the Expanded set and MaxGen are shared by all levels of a recursion, so a caller starts a
 * tree with fresh ones.
 */
#include "docwriter/PHier.h"

#include <algorithm>
#include <cstdint>

#include "model/PElemUtil.h"
#include "analysis/PManager.h"
#include "analysis/PModuleQueries.h"
#include "analysis/PSrcMod.h"
#include "docwriter/GHtml.h"
#include "foundation/TextEncoding.h"
#include "model/PAnalysisGlobals.h"
#include "model/PCodElem.h"
#include "model/PIdList.h"

namespace orl {

namespace {

// Buf[Gen] is true while the branch at that generation goes on below the current row. Entries of
// deeper generations may be left over from an earlier subtree; TreePrefix and UpTreeSuffix read no
// further than the row's own generation.
void SetDepth(std::vector<bool>& Buf, int Gen, bool Value) {
    if (Gen < 0) return;
    if (static_cast<int>(Buf.size()) <= Gen) Buf.resize(static_cast<std::size_t>(Gen) + 1, false);
    Buf[static_cast<std::size_t>(Gen)] = Value;
}

bool At(const std::vector<bool>& Buf, int I) { return I >= 0 && I < static_cast<int>(Buf.size()) && Buf[static_cast<std::size_t>(I)]; }

// The list carries the module index itself in the object pointer. It is a number and must not be
// dereferenced.
TModIndex IndexOfEntry(const IAutoStringList& Names, int I) {
    return static_cast<TModIndex>(reinterpret_cast<std::intptr_t>(Names->GetObject(I)));
}

// A missing status array or an index outside it counts as 0, which the callers take as not used.
// Only the low byte matters: 0x0102 gives 2.
std::uint8_t StatusAt(const IDynPointerArray& Status, int I) {
    if (!Status || I < 0 || I >= Status->Count()) return 0;
    return static_cast<std::uint8_t>(reinterpret_cast<std::intptr_t>(Status->GetListValue(I)) & 0xFF);
}

// Being named in a uses list is not enough; the entry's status must be non-zero as well.
bool ReallyUses(const TSourceModule& S, TModIndex M) {
    for (int I = 0; I < S.UsesIntf()->Count(); ++I)
        if (StatusAt(S.StatusUsesIntf(), I) != 0 && IndexOfEntry(S.UsesIntf(), I) == M) return true;
    for (int I = 0; I < S.UsesImpl()->Count(); ++I)
        if (StatusAt(S.StatusUsesImpl(), I) != 0 && IndexOfEntry(S.UsesImpl(), I) == M) return true;
    return false;
}

TIdList* ModulesList() { return AnalysisGlobals ? AnalysisGlobals->AllIds().ModulesList.get() : nullptr; }

}  // namespace

// A generation takes two characters. With Buf[1] true and Buf[2] false, a row of generation 2 gets
// a vertical line for its parent's open branch, then a corner as the last child. Generation 0 gets
// nothing.
std::string TreePrefix(int Gen, const std::vector<bool>& Buf) {
    std::string S;
    for (int I = 1; I <= Gen; ++I) {
        if (I == Gen) S += At(Buf, I) ? "&nbsp;&#9500;" : "&nbsp;&#9492;";
        else S += At(Buf, I) ? "&nbsp;&#9474;" : "&nbsp;&nbsp;";
    }
    return S;
}

// Mirror image of TreePrefix for rows with the name on the left of the lines, so it runs from Gen
// down to 1.
std::string UpTreeSuffix(int Gen, const std::vector<bool>& Buf) {
    std::string S;
    for (int I = Gen; I >= 1; --I) {
        if (I == Gen) S += At(Buf, I) ? "&#9508;&nbsp;" : "&#9496;&nbsp;";
        else S += At(Buf, I) ? "&#9474;&nbsp;" : "&nbsp;&nbsp;";
    }
    return S;
}

// An element met again gets a row marked Done and no children, which also ends cycles: A calling B
// calling A gives the rows A, B, A, the last one Done. Recursive marks only a direct call of a
// subprogram to itself.
void BuildCallTree(const TCodeHandler& Handler, THierarchyList& List, TExpandedSet& Expanded, int& MaxGen,
                   TAbsSubprog* Elem, int Gen, bool CalledBy, bool OnlyReported, bool Recursive, bool LastSibling) {
    if (Elem == nullptr) return;
    MaxGen = std::max(MaxGen, Gen + 1);
    const bool Done = !Expanded.insert(Elem).second;
    List.push_back({Elem, Gen, Done, Recursive, LastSibling});
    if (Done) return;
    // Read as they are: asking for a list that was never made would make it.
    static const std::vector<TAbsSubprog*> None;
    // Found may point to this copy, so it has to live until the loop and its recursion have ended.
    // Callees are read in place instead.
    std::vector<TAbsSubprog*> Callers;
    if (CalledBy) Callers = Elem->CallersCopy();
    const std::vector<TAbsSubprog*>* Found = CalledBy ? &Callers : Elem->CallsOrNull();
    const std::vector<TAbsSubprog*>& Children = Found ? *Found : None;
    int Last = static_cast<int>(Children.size()) - 1;
    // The corner belongs to the last child that gets a row: of three children with the third
    // unreported, Last is 1. When none is reported, the loop below skips them all and the 0 has no
    // effect.
    if (OnlyReported) {
        Last = 0;
        for (int J = static_cast<int>(Children.size()) - 1; J >= 0; --J)
            if (Handler.ObjIsReported(Children[static_cast<std::size_t>(J)])) {
                Last = J;
                break;
            }
    }
    for (int J = 0; J < static_cast<int>(Children.size()); ++J) {
        TAbsSubprog* Child = Children[static_cast<std::size_t>(J)];
        if (OnlyReported && !Handler.ObjIsReported(Child)) continue;
        BuildCallTree(Handler, List, Expanded, MaxGen, Child, Gen + 1, CalledBy, OnlyReported, Child == Elem,
                      J == Last);
    }
}

// Turns the uses lists round in one pass, so that BuildModuleTree need not search all modules
// again for each row. Users are entered in module order, as that search finds them, so the tree is
// the same either way.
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
                // The entries of one module arrive together, so a look at the last user is enough
                // to keep a module that names another in both uses lists from being entered twice.
                if (Of.empty() || Of.back() != S) Of.push_back(S);
            }
        };
        Add(S->UsesIntf(), S->StatusUsesIntf());
        Add(S->UsesImpl(), S->StatusUsesImpl());
        if (TIdList* Elements = ModulesList()) Users.ElementOf[S] = FindModuleNamedElement(*S, *Elements);
    }
    return Users;
}

void BuildModuleTree(TCodeHandler& Handler, THierarchyList& List, TExpandedSet& Expanded, int& MaxGen,
                     TAbsElement* Module, int Gen, int MaxDepth, bool UsedBy, bool OnlyReported, bool LastSibling,
                     const TModuleUsers* Users) {
    // Rows of generation MaxDepth are still written; their children end here.
    if (Module == nullptr || Gen > MaxDepth) return;
    MaxGen = std::max(MaxGen, Gen + 1);
    const bool Done = !Expanded.insert(Module).second;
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
        for (int I = 0; I < Modules.Count(); ++I) {
            const TSourceModule* S = Modules.GetSrcModule(I);
            if (Accept(S) && ReallyUses(*S, M)) Children.push_back(S);
        }
    } else if (const TSourceModule* Own = Modules.GetSrcModule(M)) {
        auto AddUsed = [&](const IAutoStringList& Names, const IDynPointerArray& Status) {
            for (int I = 0; I < Names->Count(); ++I) {
                if (StatusAt(Status, I) == 0) continue;
                TModIndex Used = IndexOfEntry(Names, I);
                if (Used < 0 || Used >= Modules.Count()) continue;
                const TSourceModule* S = Modules.GetSrcModule(Used);
                if (Accept(S)) Children.push_back(S);
            }
        };
        AddUsed(Own->UsesIntf(), Own->StatusUsesIntf());
        AddUsed(Own->UsesImpl(), Own->StatusUsesImpl());
    }
    TIdList* List_ = ModulesList();
    if (List_ == nullptr) return;
    const auto ElementOfModule = [&](const TSourceModule* S) {
        if (Users != nullptr) {
            auto Known = Users->ElementOf.find(S);
            if (Known != Users->ElementOf.end()) return Known->second;
        }
        return FindModuleNamedElement(*S, *List_);
    };
    const int Last = Children.empty() ? 0 : static_cast<int>(Children.size()) - 1;
    for (int J = 0; J < static_cast<int>(Children.size()); ++J) {
        TAbsElement* Child = ElementOfModule(Children[static_cast<std::size_t>(J)]);
        // A module for which no element is found gets neither a row nor a subtree.
        if (Child)
            BuildModuleTree(Handler, List, Expanded, MaxGen, Child, Gen + 1, MaxDepth, UsedBy, OnlyReported, J == Last,
                            Users);
    }
}

// Nesting is read from Level alone, so the objects of a module must stand in the list with parents
// before their children. Levels count from 1 and generations from 0.
void BuildDfmTree(const TCodeHandler&, THierarchyList& List, const TAbsElement* Module, int& MaxGen) {
    MaxGen = 1;
    if (Module == nullptr || AnalysisGlobals == nullptr) return;
    const auto& Objects = AnalysisGlobals->AllIds().DfmObjectsList->Items();
    const TModIndex M = Module->ModuleIndex();
    for (std::size_t I = 0; I < Objects.size(); ++I) {
        TAbsElement* E = Objects[I];
        if (E == nullptr || E->ModuleIndex() != M || E->ElemClass() != TElementClass::DfmObject) continue;
        auto* O = static_cast<TDfmObject*>(E);
        const int Gen = static_cast<int>(O->Level()) - 1;
        MaxGen = std::max(MaxGen, static_cast<int>(O->Level()));
        // The next object of this module at the same or a lower level decides. For levels 1, 2, 3,
        // 2 the first 2 passes over the 3, meets the other 2 and is not last; the 3 meets a 2 and
        // is last.
        bool Last = true;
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
        List.push_back({O, Gen, false, false, Last});
    }
}

std::string WriteModuleUsesHierarchy(TAbsElement* Root, int MaxDepth, const TElementLinkFunc& LinkFunc,
                                     TCodeHandler& Handler) {
    if (Root == nullptr || Root->ModuleIndex() == -1) return "-";
    THierarchyList List;
    int MaxGen = 0;
    TExpandedSet Expanded;
    // A MaxDepth of 0 or less means no limit.
    BuildModuleTree(Handler, List, Expanded, MaxGen, Root, 0, MaxDepth > 0 ? MaxDepth : UnlimitedDepth, false, true,
                    true);
    bool AnyOther = false;
    std::string Result = TreeOpen;
    std::vector<bool> Buf;
    for (const THierarchyRec& N : List) {
        // Has to come before TreePrefix, which reads this row's own entry to choose between tee
        // and corner.
        SetDepth(Buf, N.Generation, !N.LastReportedSibling);
        Result += TreePrefix(N.Generation, Buf);
        if (N.Elem != Root) {
            AnyOther = true;
            Result += LinkFunc ? LinkFunc(N.Elem) : HtmlEncode(N.Elem->Name());
        } else {
            Result += TreeEmphOpen + HtmlEncode(N.Elem->Name()) + TreeEmphClose;
        }
        // The dots mark a repeated module whose uses are not listed again; one with no reported
        // uses goes without them.
        if (N.Done && ModuleUsesReported(N.Elem)) Result += "...";
        Result += "\r\n";
    }
    Result += TreeClose;
    // A tree of nothing but the root counts as no tree.
    return AnyOther ? Result : "-";
}

// Draws the tree right-aligned, with the lines to the right of the names. The first pass finds the
// widest row, the second pads the rows to it. With Utils as root and Main below it, the rows take
// 5 and 4 + 2 characters, so Utils gets one blank in front.
std::string WriteModuleUsedByHierarchy(TAbsElement* Root, int MaxDepth, const TElementLinkFunc& LinkFunc,
                                       TCodeHandler& Handler, const TModuleUsers* Users) {
    if (Root == nullptr || Root->ModuleIndex() == -1) return "-";
    THierarchyList List;
    int MaxGen = 0;
    TExpandedSet Expanded;
    BuildModuleTree(Handler, List, Expanded, MaxGen, Root, 0, MaxDepth > 0 ? MaxDepth : UnlimitedDepth, true, true,
                    true, Users);
    int Width = 0;
    for (const THierarchyRec& N : List) {
        // Names are measured in characters, not bytes.
        int W = Utf8CharCount(N.Elem->Name()) + 2 * N.Generation;
        // Has to be the same test as for the dots in the second pass, or the rows no longer line
        // up.
        if (N.Done && ModuleUsedByReported(N.Elem)) W += 3;
        Width = std::max(Width, W);
    }
    bool AnyOther = false;
    std::string Result = TreeOpen;
    std::vector<bool> Buf;
    for (const THierarchyRec& N : List) {
        SetDepth(Buf, N.Generation, !N.LastReportedSibling);
        // Name is kept beside Text for measuring, since the markup and entities in Text take no
        // room of their own on the page.
        std::string Name = N.Elem->Name();
        std::string Text;
        if (N.Elem == Root) {
            Text = TreeEmphOpen + HtmlEncode(Name) + TreeEmphClose;
        } else {
            AnyOther = true;
            Text = LinkFunc ? LinkFunc(N.Elem) : HtmlEncode(Name);
        }
        if (N.Done && ModuleUsedByReported(N.Elem)) {
            Name += "...";
            Text += "...";
        }
        Result += NbspText(Width - Utf8CharCount(Name) - 2 * N.Generation);
        Result += Text;
        Result += UpTreeSuffix(N.Generation, Buf);
        Result += "\r\n";
    }
    Result += TreeClose;
    return AnyOther ? Result : "-";
}

std::string WriteDfmHierarchy(TAbsElement* Root, const TElementLinkFunc& LinkFunc, const TCodeHandler& Handler) {
    if (Root == nullptr || Root->ModuleIndex() == -1 || AnalysisGlobals == nullptr) return "-";
    THierarchyList List;
    int MaxGen = 0;
    BuildDfmTree(Handler, List, Root, MaxGen);
    // Unlike the module trees, a tree with a single row is still returned.
    if (List.empty()) return "-";
    const TIdList& Fields = *AnalysisGlobals->AllIds().FieldsList;
    std::string Result = TreeOpen;
    std::vector<bool> Buf;
    for (const THierarchyRec& N : List) {
        SetDepth(Buf, N.Generation, !N.LastReportedSibling);
        Result += TreePrefix(N.Generation, Buf);
        auto* O = static_cast<TDfmObject*>(N.Elem);
        if (LinkFunc && O->ModuleIndex() != -1 && Handler.ObjIsReported(O)) {
            // The link goes to the field of the same name in the module, not to the form object;
            // without such a field the plain name is written.
            TAbsElement* Field = FindSameNameInModule(Fields, O);
            Result += Field ? LinkFunc(Field) : HtmlEncode(O->Name());
        } else {
            Result += HtmlEncode(O->Name());
        }
        if (TPascalType* T = O->DfmType()) {
            Result += " : ";
            if (LinkFunc && T != Root && T->ModuleIndex() != -1 && Handler.ObjIsReported(T)) Result += LinkFunc(T);
            else Result += HtmlEncode(T->Name());
        }
        Result += "\r\n";
    }
    Result += TreeClose;
    return Result;
}

}  // namespace orl
