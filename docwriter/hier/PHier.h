#pragma once
// Hierarchy trees: the modules a module uses and the modules that use it (to
// a depth), the components of a form, and the calls and called-by trees of a
// routine. A tree is first collected as a flat list of nodes in depth-first
// order, then written line by line as preformatted HTML, with box-drawing
// characters in front of each name (behind it, for the trees that grow to
// the left, callers and users, which are drawn right-aligned).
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
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "model/PSrcLoc.h"

namespace orl {

class TAbsElement;
class TAbsSubprog;
class TAnalysisGlobals;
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
// taken), in module order; the element of each module; and the first
// element of the modules list with each module index (GetModuleElement).
struct TModuleUsers {
    std::unordered_map<int, std::vector<const TSourceModule*>> UsersOf;
    std::unordered_map<const TSourceModule*, TAbsElement*> ElementOf;
    std::vector<TAbsElement*> ElementAt;
    bool Made = false;
    // GetModuleElement(Run, Index) without a walk of every module once made.
    TAbsElement* ModuleElement(const TAnalysisGlobals& Run, TModIndex Index) const;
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

// How a module tree is written: as lines (WriteTreeList) or nested
// (WriteTreeNested).
enum class TTreeMarkup { Lines, Nested };

std::string WriteModuleUsesHierarchy(TAbsElement* Root, int MaxDepth, const TElementLinkFunc& LinkFunc,
                                     TCodeHandler& Handler, TTreeBounds Bounds = {},
                                     TTreeMarkup Markup = TTreeMarkup::Lines);
std::string WriteModuleUsedByHierarchy(TAbsElement* Root, int MaxDepth, const TElementLinkFunc& LinkFunc,
                                       TCodeHandler& Handler, const TModuleUsers* Users = nullptr);
std::string WriteDfmHierarchy(TAbsElement* Root, const TElementLinkFunc& LinkFunc, const TCodeHandler& Handler);

// Writes the nodes of List as a preformatted block, one line per node, Text
// giving a node's markup: the drawing of the branches in front of it or,
// for a tree that grows to the left (Up), behind it with the lines padded to
// end in one column. A node deeper than the one before it by more than one
// level is drawn as a child of that one. Straight and Level as for
// HtmlTreePrefix.
using TNodeTextFunc = std::function<std::string(const THierarchyRec&)>;
std::string WriteTreeList(const THierarchyList& List, const TNodeTextFunc& Text, bool Up = false,
                          bool Straight = false, int Level = 0);

// Writes the nodes of List as lists nested one in another, an item a node:
// the depth is the nesting, not text in front of each name, so the tree's
// size follows its nodes however deep they are (the trees drawn once for the
// whole site, which list every node). The style sheet draws the branches
// where the lines of WriteTreeList have them. Depths as for WriteTreeList.
std::string WriteTreeNested(const THierarchyList& List, const TNodeTextFunc& Text);
inline constexpr const char* NestedTreeOpen = "<ul class=\"htree\">";
inline constexpr const char* NestedTreeClose = "</ul>\r\n";
inline constexpr const char* NestedTreeEmphOpen = "<font class=\"HierIdEmp\">";
inline constexpr const char* NestedTreeEmphClose = "</font>";

// The drawing texts of a node's line at depth Gen, Buf[i] telling whether a
// later sibling follows at depth i.
std::string TreePrefix(int Gen, const std::vector<bool>& Buf);
std::string UpTreeSuffix(int Gen, const std::vector<bool>& Buf);
// The characters a reader sees of an HTML text: tags left out, a character
// reference counted as one.
std::size_t VisibleLength(std::string_view Html);

// The opening and closing of every tree block, and the emphasis of the
// document's own element.
inline constexpr const char* TreeOpen = "<pre><font class=\"HierId\">\r\n";
inline constexpr const char* TreeClose = "</font></pre>\r\n";
inline constexpr const char* TreeEmphOpen = "</font><font class=\"HierIdEmp\">";
inline constexpr const char* TreeEmphClose = "</font><font class=\"HierId\">";

}  // namespace orl
