// The references kept apart from the loaded tree: what the loader keeps of a
// reference list, and how the documents find it again.

#include "docwriter/xml/GTagDoc_Kept.h"

#include <libxml/dict.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <mutex>
#include <shared_mutex>
#include <vector>

#include "docwriter/xml/GTagDoc_Engine.h"
#include "docwriter/xml/GTagDoc_Export.h"

namespace orl {

namespace export_tree {

namespace {

bool Named(const xmlNode* N, const char* Name) {
    return N != nullptr && N->type == XML_ELEMENT_NODE && N->ns == nullptr && xmlStrEqual(N->name, BAD_CAST Name);
}

// The one text of an attribute of no namespace named Name, else nullptr. A
// text with "{#" is left in the tree, where the documents mark it.
const xmlChar* PlainValue(const xmlAttr* A, const char* Name) {
    if (A == nullptr || A->ns != nullptr || !xmlStrEqual(A->name, BAD_CAST Name)) return nullptr;
    const xmlNode* T = A->children;
    if (T == nullptr || T->next != nullptr || T->type != XML_TEXT_NODE || T->content == nullptr) return nullptr;
    if (std::strstr(reinterpret_cast<const char*>(T->content), "{#") != nullptr) return nullptr;
    return T->content;
}

// <Item id="..."/> as the writer writes it: its id, else nullptr.
const xmlChar* PlainItemId(const xmlNode* Item) {
    if (!Named(Item, "Item") || Item->children != nullptr || Item->properties == nullptr ||
        Item->properties->next != nullptr)
        return nullptr;
    return PlainValue(Item->properties, "id");
}

// A reference as the writer writes it (TKeptReference), its texts as the
// tree holds them; false for any other.
bool WritersReference(const xmlNode* Loc, TKeptReference& Ref) {
    if (!Named(Loc, "Loc")) return false;
    const xmlAttr* A = Loc->properties;
    if ((Ref.Type = PlainValue(A, "type")) == nullptr) return false;
    A = A->next;
    if ((Ref.ModId = PlainValue(A, "modid")) == nullptr) return false;
    A = A->next;
    if ((Ref.Line = PlainValue(A, "line")) == nullptr) return false;
    A = A->next;
    Ref.Inc = nullptr;
    if (A != nullptr) {
        if ((Ref.Inc = PlainValue(A, "inc")) == nullptr || A->next != nullptr) return false;
    }
    Ref.ItemId = nullptr;
    if (const xmlNode* Item = Loc->children) {
        if (Item->next != nullptr || (Ref.ItemId = PlainItemId(Item)) == nullptr) return false;
    }
    return true;
}

// The reference's texts as the dictionary's; false when memory runs out.
bool InDictionary(xmlDictPtr Dict, TKeptReference& Ref) {
    for (const xmlChar** Text : {&Ref.Type, &Ref.ModId, &Ref.Line, &Ref.Inc, &Ref.ItemId})
        if (*Text != nullptr && (*Text = xmlDictLookup(Dict, *Text, -1)) == nullptr) return false;
    return true;
}

// Puts the empty Loc first in the open list List.
void Mark(xmlNodePtr List, TKeptReferences& Kept) {
    Kept.MarkOpen();
    const xmlNodePtr Empty = xmlNewDocNode(List->doc, nullptr, BAD_CAST "Loc", nullptr);
    if (Empty == nullptr) return;
    Empty->line = List->children->line;
    xmlAddPrevSibling(List->children, Empty);
}

bool SameReference(const TKeptReference& A, const TKeptReference& B) {
    return A.Type == B.Type && A.ModId == B.ModId && A.Line == B.Line && A.Inc == B.Inc && A.ItemId == B.ItemId;
}

}  // namespace

// A list's references of the writer's shape go to the kept ones, from its
// first on while every one before them did, and leave the tree: a list
// whose references are all kept is left empty (the built-in templates test
// for the list; site:refby-rows reads the kept ones before the list's
// nodes). From the first of another shape on, the list stays nodes; a list
// whose first is of another shape stays as it is. What the rows pass over
// as a repeat of the one before is dropped as in the tree. Of a Calls or
// CalledBy list, which the built-in templates only test for, the Items of
// the writer's shape go.
//
// The parser keeps or drops a list's blanks by its children so far: an
// empty list keeps those before its end tag, and one whose first child is a
// text keeps all. So the blanks an emptied list kept go at its end, and a
// list that keeps a node after its kept ones gets an empty Loc first, as
// the element the whole tree has first (site:refby-rows passes over it):
// the blanks after that are kept or dropped as in the whole tree.
void CloseElement(xmlNodePtr Node, TAttrBlocks& Attrs, TKeptReferences* Kept) {
    if (Kept == nullptr) {
        DropRepeatedReference(Node, Attrs);
        return;
    }
    if (Named(Node, "RefBy") && Kept->IsOpen(Node)) {
        const xmlNodePtr Only = Node->children;
        if (Only != nullptr && Only->next == nullptr && Only->type == XML_TEXT_NODE && xmlIsBlankNode(Only)) {
            xmlUnlinkNode(Only);
            xmlFreeNode(Only);
        }
        return;
    }
    const xmlNodePtr List = Node->parent;
    if (List == nullptr || Node->doc == nullptr || Node->doc->dict == nullptr) {
        DropRepeatedReference(Node, Attrs);
        return;
    }
    if (Named(List, "Calls") || Named(List, "CalledBy")) {
        // Not one after a text (the writer writes none there): the text
        // after it would be joined to that one by the parser and not by the
        // records' reader, and the two trees would differ.
        const bool AfterText = Node->prev != nullptr && Node->prev->type == XML_TEXT_NODE;
        if (PlainItemId(Node) != nullptr && !AfterText) FreeRecordPart(Node, Attrs);
        return;
    }
    if (!Named(List, "RefBy")) {
        DropRepeatedReference(Node, Attrs);
        return;
    }
    const bool Open = Kept->IsOpen(List);
    // A text or comment kept after the kept ones, before this element.
    if (Open && !Kept->OpenMarked() && List->children != Node) Mark(List, *Kept);
    // Every one before it went to the kept ones (or it is the first).
    if (Node->prev != nullptr) {
        DropRepeatedReference(Node, Attrs);
        return;
    }
    TKeptReference Ref{};
    if (!WritersReference(Node, Ref) || !InDictionary(Node->doc->dict, Ref)) {
        if (Open) Mark(List, *Kept);
        return;
    }
    if (!Open) {
        Kept->Open(List);
        Kept->Add(Ref);
    } else if (!SameReference(Ref, Kept->Last())) {
        Kept->Add(Ref);
    }
    FreeRecordPart(Node, Attrs);
}

void TExportBuilder::FreeUnheldValues(xmlDocPtr Doc) {
    if (!FKept) return;
    std::vector<const xmlNode*> Held;
    xmlNodePtr Node = Doc != nullptr ? xmlDocGetRootElement(Doc) : nullptr;
    while (Node != nullptr) {
        if (Node->type == XML_ELEMENT_NODE) {
            for (xmlAttrPtr Attr = Node->properties; Attr != nullptr; Attr = Attr->next)
                if (Attr->children != nullptr && Attr->children->parent == SharedValueParent())
                    Held.push_back(Attr->children);
            if (Node->children != nullptr) {
                Node = Node->children;
                continue;
            }
        }
        Node = NextPastSubtree(Node);
    }
    std::sort(Held.begin(), Held.end(), std::less<const xmlNode*>());
    for (const TSlot& Slot : FSlots)
        if (Slot.Node != nullptr && !std::binary_search(Held.begin(), Held.end(), Slot.Node, std::less<const xmlNode*>()))
            xmlFreeNode(Slot.Node);
    FSlots.clear();
    FUsed = 0;
    for (TLast& L : FLast) L = TLast{};
}

}  // namespace export_tree

std::span<const TKeptReference> KeptReferencesOf(const xmlNode* RefBy) {
    if (RefBy == nullptr || RefBy->doc == nullptr) return {};
    std::shared_lock Lock(tagdoc_engine::IndexLock);
    const auto It = tagdoc_engine::Indexes.find(RefBy->doc);
    if (It == tagdoc_engine::Indexes.end() || It->second->Kept == nullptr) return {};
    return It->second->Kept->Of(RefBy);
}

}  // namespace orl
