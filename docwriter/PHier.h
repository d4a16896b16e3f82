#pragma once
// Hierarchy trees: the modules a module uses and the modules that use it (to
// a depth), the components of a form, and the calls and called-by trees of a
// routine. A tree is first collected as a flat list of nodes in depth-first
// order, then written as nested HTML lists, one line per node; the style
// sheet indents each level and draws the branches, so a node costs the same
// few bytes at any depth. Trees that grow to the left (callers, users) are
// drawn right-aligned.
//
// Every tree stays small whatever the code: it goes at most MaxTreeDepth
// levels deep, and below the direct children it shows at most
// MaxTreeDeepNodes nodes. A node whose children are left out
// is marked Cut and written with "..." like a node expanded elsewhere: its
// own document shows the rest.
//
// The builders note the elements they expand in a set of their own, not in
// the elements: documents are made on several threads at once, and the model
// is only read while they are.

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace orl {

class TAbsElement;
class TAbsSubprog;
class TCodeHandler;
class TSourceModule;

struct THierarchyRec {
    TAbsElement* Elem = nullptr;
    int Generation = 0;
    bool Done = false;               // expanded elsewhere in this tree
    bool Recursive = false;          // a direct call of a routine by itself
    bool LastReportedSibling = false;  // no later sibling at this depth
    bool Cut = false;                // children left out to keep the tree small
};
using THierarchyList = std::vector<THierarchyRec>;
// The elements a tree has expanded so far.
using TExpandedSet = std::unordered_set<const TAbsElement*>;

// The finished link markup of an element (and the element queued for its
// document); a writer given none writes plain names.
using TElementLinkFunc = std::function<std::string(TAbsElement*)>;

// What a used-by tree asks of every module for every node, made once: for
// each module index the modules whose uses clauses name it (by a use that was
// taken), in module order; and the element of each module.
struct TModuleUsers {
    std::unordered_map<int, std::vector<const TSourceModule*>> UsersOf;
    std::unordered_map<const TSourceModule*, TAbsElement*> ElementOf;
};
TModuleUsers CollectModuleUsers(TCodeHandler& Handler);

// Depths: 0 means no limit.
inline constexpr int UnlimitedDepth = 2147483647;
// The bounds of every tree (see above).
inline constexpr int MaxTreeDepth = 10;
inline constexpr int MaxTreeDeepNodes = 50;
struct TTreeBounds {
    int Depth = MaxTreeDepth;
    int DeepNodes = MaxTreeDeepNodes;
};
// A tree drawn once for the whole site (all classes, the uses of the main
// module) lists every node: its size follows the source. Only its depth is
// bounded, well within what a browser nests.
inline constexpr TTreeBounds WholeSiteTreeBounds{100, UnlimitedDepth};

void BuildCallTree(const TCodeHandler& Handler, THierarchyList& List, TExpandedSet& Expanded, int& MaxGen,
                   TAbsSubprog* Elem, int Gen, bool CalledBy, bool OnlyReported, bool Recursive, bool LastSibling);
// Users: CollectModuleUsers of the handler, or nil to look them up.
void BuildModuleTree(TCodeHandler& Handler, THierarchyList& List, TExpandedSet& Expanded, int& MaxGen,
                     TAbsElement* Module, int Gen, int MaxDepth, bool UsedBy, bool OnlyReported, bool LastSibling,
                     const TModuleUsers* Users = nullptr, TTreeBounds Bounds = {});
void BuildDfmTree(const TCodeHandler& Handler, THierarchyList& List, const TAbsElement* Module, int& MaxGen);

std::string WriteModuleUsesHierarchy(TAbsElement* Root, int MaxDepth, const TElementLinkFunc& LinkFunc,
                                     TCodeHandler& Handler, TTreeBounds Bounds = {});
std::string WriteModuleUsedByHierarchy(TAbsElement* Root, int MaxDepth, const TElementLinkFunc& LinkFunc,
                                       TCodeHandler& Handler, const TModuleUsers* Users = nullptr);
std::string WriteDfmHierarchy(TAbsElement* Root, const TElementLinkFunc& LinkFunc, const TCodeHandler& Handler);

// Writes the nodes of List as nested lists, one line per node, Text giving
// a node's markup. Up: the tree grows to the left. A node deeper than the
// one before it by more than one level is drawn as a child of that one.
using TNodeTextFunc = std::function<std::string(const THierarchyRec&)>;
std::string WriteTreeList(const THierarchyList& List, const TNodeTextFunc& Text, bool Up = false);

// The opening and closing of every tree block, and the emphasis of the
// document's own element.
inline constexpr const char* TreeOpen = "<ul class=\"Hier\">\r\n";
inline constexpr const char* TreeOpenUp = "<ul class=\"Hier Up\">\r\n";
inline constexpr const char* TreeClose = "</ul>\r\n";
inline constexpr const char* TreeEmphOpen = "<span class=\"HierIdEmp\">";
inline constexpr const char* TreeEmphClose = "</span>";

}  // namespace orl
