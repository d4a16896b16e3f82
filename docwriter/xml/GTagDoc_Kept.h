#pragma once
// References of the loaded export kept beside its tree rather than in it: a
// loader told to (TXmlExportLoader::KeepReferencesApart) keeps the
// references of each RefBy list of the writer's shape here, a few pointers
// each in place of some 600 bytes of nodes, the list left empty when all of
// them are. Only for the built-in templates, which read a list through
// site:refby-rows alone (and test only that it is there): a user's
// templates get the whole tree.

#include <libxml/tree.h>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <span>
#include <vector>

namespace orl {

// A reference as the writer writes it: <Loc type modid line [inc]> with one
// <Item id> or none. The texts are the document's dictionary's.
struct TKeptReference {
    const xmlChar* Type;
    const xmlChar* ModId;
    const xmlChar* Line;
    const xmlChar* Inc;     // nullptr: the reference has no "inc"
    const xmlChar* ItemId;  // nullptr: no Item
};

// The references kept apart, by their RefBy list: those of one list follow
// one another, the list's first ones, gone from the tree.
class TKeptReferences {
public:
    // Starts the list of RefBy; what is added goes to it until the next.
    void Open(const xmlNode* RefBy) {
        FLists.push_back({RefBy, FRefs.size(), FRefs.size()});
        FOpenMarked = false;
    }
    // Whether RefBy's list is the one being added to.
    bool IsOpen(const xmlNode* RefBy) const { return !FLists.empty() && FLists.back().RefBy == RefBy; }
    // Whether the list being added to got its empty Loc in the tree (see
    // CloseElement), and that it did.
    bool OpenMarked() const { return FOpenMarked; }
    void MarkOpen() { FOpenMarked = true; }
    void Add(const TKeptReference& Ref) {
        FRefs.push_back(Ref);
        ++FLists.back().End;
    }
    const TKeptReference& Last() const { return FRefs.back(); }
    std::size_t Size() const { return FRefs.size(); }
    // Once all are added: the lists found by their RefBy, and no room kept
    // for more.
    void Seal() {
        FRefs.shrink_to_fit();
        FLists.shrink_to_fit();
        std::sort(FLists.begin(), FLists.end(),
                  [](const TList& A, const TList& B) { return std::less<const xmlNode*>()(A.RefBy, B.RefBy); });
    }
    // After Seal: the references of RefBy's list kept here, in order.
    std::span<const TKeptReference> Of(const xmlNode* RefBy) const {
        const auto It = std::lower_bound(FLists.begin(), FLists.end(), RefBy, [](const TList& L, const xmlNode* N) {
            return std::less<const xmlNode*>()(L.RefBy, N);
        });
        if (It == FLists.end() || It->RefBy != RefBy) return {};
        return std::span<const TKeptReference>(FRefs).subspan(It->Begin, It->End - It->Begin);
    }

private:
    struct TList {
        const xmlNode* RefBy;
        std::size_t Begin, End;  // in FRefs
    };
    std::vector<TKeptReference> FRefs;
    std::vector<TList> FLists;
    bool FOpenMarked = false;
};

// The references of a RefBy list of a loaded export kept apart from its tree
// (they come before the Loc nodes the list still holds), empty when none
// are; valid while the document is.
std::span<const TKeptReference> KeptReferencesOf(const xmlNode* RefBy);

}  // namespace orl
