#pragma once
// Hierarchy trees drawn as text: the modules a module uses and the modules
// that use it (to a depth), the components of a form, and the calls and
// called-by trees of a routine. A tree is first collected as a flat list of
// nodes in depth-first order, then written line by line as preformatted HTML
// with box-drawing characters in front of (or, for trees that grow to the
// left, behind) each name.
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

void BuildCallTree(const TCodeHandler& Handler, THierarchyList& List, TExpandedSet& Expanded, int& MaxGen,
                   TAbsSubprog* Elem, int Gen, bool CalledBy, bool OnlyReported, bool Recursive, bool LastSibling);
// Users: CollectModuleUsers of the handler, or nil to look them up.
void BuildModuleTree(TCodeHandler& Handler, THierarchyList& List, TExpandedSet& Expanded, int& MaxGen,
                     TAbsElement* Module, int Gen, int MaxDepth, bool UsedBy, bool OnlyReported, bool LastSibling,
                     const TModuleUsers* Users = nullptr);
void BuildDfmTree(const TCodeHandler& Handler, THierarchyList& List, const TAbsElement* Module, int& MaxGen);

std::string WriteModuleUsesHierarchy(TAbsElement* Root, int MaxDepth, const TElementLinkFunc& LinkFunc,
                                     TCodeHandler& Handler);
std::string WriteModuleUsedByHierarchy(TAbsElement* Root, int MaxDepth, const TElementLinkFunc& LinkFunc,
                                       TCodeHandler& Handler, const TModuleUsers* Users = nullptr);
std::string WriteDfmHierarchy(TAbsElement* Root, const TElementLinkFunc& LinkFunc, const TCodeHandler& Handler);

// Buf[i] tells whether a later sibling follows at depth i (1 to Gen).
std::string TreePrefix(int Gen, const std::vector<bool>& Buf);
std::string UpTreeSuffix(int Gen, const std::vector<bool>& Buf);

// The opening and closing of every tree block.
inline constexpr const char* TreeOpen = "<pre><font class=\"HierId\">\r\n";
inline constexpr const char* TreeClose = "</font></pre>\r\n";
inline constexpr const char* TreeEmphOpen = "</font><font class=\"HierIdEmp\">";
inline constexpr const char* TreeEmphClose = "</font><font class=\"HierId\">";

}  // namespace orl
