// The references kept apart from the loaded tree: what the loader keeps of a
// reference list, and how the documents find it again.

#include "docwriter/xml/GTagDoc_Kept.h"

#include <libxml/dict.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <functional>
#include <iterator>
#include <new>
#include <mutex>
#include <shared_mutex>
#include <string_view>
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
bool WritersReference(const xmlNode* Loc, TWrittenReference& Ref) {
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

// Puts the empty Loc first in the open list List.
void Mark(xmlNodePtr List, TKeptReferences& Kept) {
    Kept.MarkOpen();
    const xmlNodePtr Empty = xmlNewDocNode(List->doc, nullptr, BAD_CAST "Loc", nullptr);
    if (Empty == nullptr) return;
    Empty->line = List->children->line;
    xmlAddPrevSibling(List->children, Empty);
}

// A top-level record of an Items root: an element Item whose parent is the
// document's root element Items.
bool IsTopRecord(const xmlNode* Item) {
    const xmlNode* Root = Item != nullptr ? Item->parent : nullptr;
    return Named(Item, "Item") && Named(Root, "Items") && Root->parent != nullptr &&
           Root->parent->type == XML_DOCUMENT_NODE;
}

// The one text of a fact's element, or none (Text nullptr): false for an
// element of any other content, or one with attributes or a namespace.
bool PlainFactText(const xmlNode* Node, const xmlChar*& Text) {
    if (Node->type != XML_ELEMENT_NODE || Node->ns != nullptr || Node->properties != nullptr || Node->nsDef != nullptr)
        return false;
    const xmlNode* Only = Node->children;
    Text = nullptr;
    if (Only == nullptr) return true;
    if (Only->next != nullptr || Only->type != XML_TEXT_NODE || Only->content == nullptr ||
        std::strstr(reinterpret_cast<const char*>(Only->content), "{#") != nullptr)
        return false;
    Text = Only->content;
    return true;
}

// Whether the record's kind attribute reads one of Kinds ("|" between them).
bool OfKind(const xmlNode* Record, const char* Kinds) {
    for (const xmlAttr* A = Record->properties; A != nullptr; A = A->next)
        if (const xmlChar* Value = PlainValue(A, "kind")) {
            const std::string_view Kind(reinterpret_cast<const char*>(Value));
            for (std::string_view Rest(Kinds);;) {
                const std::size_t Bar = Rest.find('|');
                if (Rest.substr(0, Bar) == Kind) return true;
                if (Bar == std::string_view::npos) return false;
                Rest.remove_prefix(Bar + 1);
            }
        }
    return false;
}

// The plain value of Record's attribute Name, else nullptr.
const xmlChar* AttributeText(const xmlNode* Record, const char* Name) {
    for (const xmlAttr* A = Record->properties; A != nullptr; A = A->next)
        if (const xmlChar* Value = PlainValue(A, Name)) return Value;
    return nullptr;
}

// Whether the member's OwnerTypeID Node leaves the tree (GoneOwnerFact)
// rather than stays emptied: the templates read not(OwnerTypeID) only of a
// record that links (@link = '1') or of one of the kinds the contents list
// at a module's level, and the site's readers take the owners that went
// first, before every SubProgOwnerID.
bool OwnerGoes(const xmlNode* Node) {
    const xmlNode* Record = Node->parent;
    const xmlChar* Link = AttributeText(Record, "link");
    const xmlChar* Kind = AttributeText(Record, "kind");
    if (Link == nullptr || !xmlStrEqual(Link, BAD_CAST "0") || Kind == nullptr) return false;
    for (const char* Listed : {"Constant", "Typed Constant", "Resourcestring", "Variable", ""})
        if (xmlStrEqual(Kind, BAD_CAST Listed)) return false;
    for (const xmlNode* Before = Node->prev; Before != nullptr; Before = Before->prev)
        if (Named(Before, "SubProgOwnerID")) return false;
    return true;
}

// Keeps the fact element Node of a record apart and frees it, when it is
// one: of a name of KeptFactNames, without attributes, holding one plain
// text or none (a list: Items that each do), after no text (see the Items
// of a call list below) and with no element of its name left before it.
// Whether it did.
bool KeptAsFact(xmlNodePtr Node, TAttrBlocks& Attrs, TKeptReferences& Kept) {
    if (Node->type != XML_ELEMENT_NODE || Node->ns != nullptr || !IsTopRecord(Node->parent)) return false;
    const int Name = KeptFactName(reinterpret_cast<const char*>(Node->name));
    if (Name < 0) return false;
    const TKeptFactName& Fact = KeptFactNames[Name];
    if (Fact.StaysInKinds != nullptr && OfKind(Node->parent, Fact.StaysInKinds)) return false;
    if (Fact.OnlyInKinds != nullptr && !OfKind(Node->parent, Fact.OnlyInKinds)) return false;
    // (Memory run out leaves the element in the tree.)
    std::vector<const xmlChar*> Texts;
    const xmlChar* Text = nullptr;
    try {
        Texts.reserve(4);
    } catch (const std::bad_alloc&) {
        return false;
    }
    if (Fact.List) {
        if (Node->properties != nullptr || Node->nsDef != nullptr) return false;
        for (const xmlNode* Item = Node->children; Item != nullptr; Item = Item->next) {
            if (!Named(Item, "Item") || !PlainFactText(Item, Text)) return false;
            try {
                Texts.push_back(Text);
            } catch (const std::bad_alloc&) {
                return false;
            }
        }
    } else {
        if (!PlainFactText(Node, Text)) return false;
        if (Fact.Stays != nullptr && Text != nullptr && xmlStrEqual(Text, BAD_CAST Fact.Stays)) return false;
        Texts.push_back(Text);
    }
    if (Node->prev != nullptr && Node->prev->type == XML_TEXT_NODE) return false;
    for (const xmlNode* Before = Node->prev; Before != nullptr; Before = Before->prev)
        if (Before->type == XML_ELEMENT_NODE && xmlStrEqual(Before->name, Node->name)) return false;
    const bool Goes = Fact.Emptied && OwnerGoes(Node);
    if (!Kept.KeepFacts(Node->parent, Goes ? GoneOwnerFact : static_cast<std::uint8_t>(Name), Node->doc->dict, Texts))
        return false;
    if (Fact.Emptied && !Goes) {
        if (const xmlNodePtr Text = Node->children) {
            xmlUnlinkNode(Text);
            xmlFreeNode(Text);
        }
        return true;
    }
    FreeRecordPart(Node, Attrs);
    return true;
}

// Takes a record's first Name out of the tree into Apart, when Node is one
// as the writer writes it: of no namespace and without attributes, holding
// one plain text or none, after no text and no other Name. Whether it did.
bool KeptAsName(xmlNodePtr Node, TAttrBlocks& Attrs, TRecordsApart& Apart) {
    if (!Named(Node, "Name") || !IsTopRecord(Node->parent)) return false;
    const xmlChar* Text = nullptr;
    if (!PlainFactText(Node, Text)) return false;
    if (Node->prev != nullptr && Node->prev->type == XML_TEXT_NODE) return false;
    for (const xmlNode* Before = Node->prev; Before != nullptr; Before = Before->prev)
        if (Named(Before, "Name")) return false;
    TRecordApart* Entry = Apart.EntryOf(Node->parent);
    if (Entry == nullptr || Entry->Name != nullptr) return false;
    Entry->Name = Apart.Keep(Text != nullptr ? reinterpret_cast<const char*>(Text) : "");
    if (Entry->Name == nullptr) return false;
    FreeRecordPart(Node, Attrs);
    return true;
}

// A module's flag that is not set (<HasIni>0</HasIni>), as the writer
// writes it: of no namespace and without attributes, holding the one text
// "0", after no text. The built-in templates only ask whether a flag is set
// (HasIni = '1'), which its absence answers alike, and nothing of the site
// reads one: five elements and their texts, some 1.2 KB of nodes a module,
// the largest part of a small unit's records.
bool UnsetModuleFlag(const xmlNode* Node) {
    if (Node->type != XML_ELEMENT_NODE || !IsTopRecord(Node->parent)) return false;
    bool Flag = false;
    for (const char* Name : {"MainFile", "HasMain", "IsForm", "HasIni", "HasFin"}) Flag = Flag || Named(Node, Name);
    const xmlChar* Text = nullptr;
    if (!Flag || !PlainFactText(Node, Text) || Text == nullptr || !xmlStrEqual(Text, BAD_CAST "0")) return false;
    if (Node->prev != nullptr && Node->prev->type == XML_TEXT_NODE) return false;
    return OfKind(Node->parent, "Module");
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
// the writer's shape go, and a routine's list they emptied goes too.
//
// The parser keeps or drops a list's blanks by its children so far: an
// empty list keeps those before its end tag, and one whose first child is a
// text keeps all. So the blanks an emptied list kept go at its end, and a
// list that keeps a node after its kept ones gets an empty Loc first, as
// the element the whole tree has first (site:refby-rows passes over it):
// the blanks after that are kept or dropped as in the whole tree.
void CloseElement(xmlNodePtr Node, TAttrBlocks& Attrs, TKeptReferences* Kept, TRecordsApart* Apart) {
    if (Kept == nullptr) {
        DropRepeatedReference(Node, Attrs);
        return;
    }
    if (Apart != nullptr && KeptAsName(Node, Attrs, *Apart)) return;
    if (UnsetModuleFlag(Node)) {
        FreeRecordPart(Node, Attrs);
        return;
    }
    if (Apart != nullptr && IsTopRecord(Node)) {
        // Its children gone, the blanks before its end tag are all a record
        // holds, a text node each (the parser keeps those of an element
        // without children); nothing reads a record's text.
        const xmlNodePtr Only = Node->children;
        if (Only != nullptr && Only->next == nullptr && Only->type == XML_TEXT_NODE && xmlIsBlankNode(Only)) {
            xmlUnlinkNode(Only);
            xmlFreeNode(Only);
        }
    }
    if (Named(Node, "RefBy") && Kept->IsOpen(Node)) {
        const xmlNodePtr Only = Node->children;
        if (Only != nullptr && Only->next == nullptr && Only->type == XML_TEXT_NODE && xmlIsBlankNode(Only)) {
            xmlUnlinkNode(Only);
            xmlFreeNode(Only);
        }
        // Emptied, the list goes as well, found by its record (its first
        // one, after no text: see the Items of a call list below).
        if (Node->children == nullptr && Node->properties == nullptr && Node->nsDef == nullptr &&
            IsTopRecord(Node->parent) && (Node->prev == nullptr || Node->prev->type != XML_TEXT_NODE)) {
            bool First = true;
            for (const xmlNode* Before = Node->prev; Before != nullptr && First; Before = Before->prev)
                First = !Named(Before, "RefBy");
            if (First && Kept->KeepAsRecords(Node, Node->parent)) FreeRecordPart(Node, Attrs);
        }
        return;
    }
    if ((Named(Node, "Calls") || Named(Node, "CalledBy")) && IsTopRecord(Node->parent)) {
        // Its Items gone, the blanks before its end tag are all it holds,
        // a text node a routine (the templates test for the list alone).
        const xmlNodePtr Only = Node->children;
        if (Only != nullptr && Only->next == nullptr && Only->type == XML_TEXT_NODE && xmlIsBlankNode(Only)) {
            xmlUnlinkNode(Only);
            xmlFreeNode(Only);
        }
        // Emptied, a routine's list goes as well: what tests for it (the
        // Index page's count of routines, the index's routines) takes a
        // record of these kinds for a routine by its kind alone. (Not one
        // after a text, as an emptied RefBy list.)
        if (Node->children == nullptr && Node->properties == nullptr && Node->nsDef == nullptr &&
            (Node->prev == nullptr || Node->prev->type != XML_TEXT_NODE) &&
            OfKind(Node->parent, "Procedure|Function|Constructor|Destructor"))
            FreeRecordPart(Node, Attrs);
        return;
    }
    const xmlNodePtr List = Node->parent;
    if (List == nullptr || Node->doc == nullptr || Node->doc->dict == nullptr) {
        DropRepeatedReference(Node, Attrs);
        return;
    }
    if (KeptAsFact(Node, Attrs, *Kept)) return;
    if (Named(Node, "OverriddenBy") && IsTopRecord(List)) {
        if (!Kept->KeptOverriders(List)) return;
        // Its Items gone, the blanks before its end tag are all it holds;
        // emptied, it goes as well (not one after a text: see the Items
        // below).
        const xmlNodePtr Only = Node->children;
        if (Only != nullptr && Only->next == nullptr && Only->type == XML_TEXT_NODE && xmlIsBlankNode(Only)) {
            xmlUnlinkNode(Only);
            xmlFreeNode(Only);
        }
        if (Node->children == nullptr && Node->properties == nullptr && Node->nsDef == nullptr &&
            (Node->prev == nullptr || Node->prev->type != XML_TEXT_NODE))
            FreeRecordPart(Node, Attrs);
        return;
    }
    if (Named(List, "OverriddenBy") && IsTopRecord(List->parent)) {
        // From the list's first on while every one before went, of a list
        // without attributes after no text, as the writer writes them.
        const xmlChar* Id = PlainItemId(Node);
        if (Id != nullptr && Node->prev == nullptr && List->properties == nullptr && List->nsDef == nullptr &&
            (List->prev == nullptr || List->prev->type != XML_TEXT_NODE) &&
            Kept->KeepFacts(List->parent, OverriderFact, Node->doc->dict, std::span<const xmlChar* const>(&Id, 1)))
            FreeRecordPart(Node, Attrs);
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
    TWrittenReference Written{};
    TKeptReference Ref;
    if (!WritersReference(Node, Written) || !Kept->Encode(Node->doc->dict, Written, Ref)) {
        if (Open) Mark(List, *Kept);
        return;
    }
    if (!Open) {
        Kept->Open(List);
        Kept->Add(Ref);
    } else if (Ref != Kept->Last()) {
        Kept->Add(Ref);
    }
    FreeRecordPart(Node, Attrs);
}

namespace {

// The key of a set of shared attributes: the addresses of each one's name
// (the dictionary's) and value node (a shared one), in order.
void AppendToKey(std::pmr::string& Key, const xmlAttr* A) {
    const xmlNode* Value = A->children;
    Key.append(reinterpret_cast<const char*>(&A->name), sizeof A->name);
    Key.append(reinterpret_cast<const char*>(&Value), sizeof Value);
}

}  // namespace

void TExportBuilder::ShareAttributes(xmlNodePtr Record) {
    // The id, when the record still has it, stays its own.
    xmlAttrPtr Id = Record->properties;
    while (Id != nullptr && (Id->ns != nullptr || !xmlStrEqual(Id->name, BAD_CAST "id"))) Id = Id->next;
    if (Id != nullptr && ((Id->prev == nullptr && Id->next == nullptr) || !FAttrs->Holds(Id))) return;
    // Without one, only a record whose id is held apart shares them.
    if (Id == nullptr) {
        const TRecordApart* Apart = RecordApartOf(Record);
        if (Record->properties == nullptr || Apart == nullptr || Apart->Id == nullptr) return;
    }
    // The others, each of the blocks and of one shared value.
    FSharedKey.clear();
    std::size_t Count = 0;
    // Whether they are the writer's three, in its order.
    static const char* const WritersNames[] = {"kind", "modid", "link"};
    xmlAttrPtr Writers[std::size(WritersNames)] = {};
    bool AsWritten = true;
    for (xmlAttrPtr A = Record->properties; A != nullptr; A = A->next) {
        if (A == Id) continue;
        const xmlNode* Value = A->children;
        if (A->ns != nullptr || Value == nullptr || Value != A->last || Value->parent != SharedValueParent() ||
            !FAttrs->Holds(A) || FAttrs->Shared(A))
            return;
        AppendToKey(FSharedKey, A);
        AsWritten = AsWritten && Count < std::size(WritersNames) && xmlStrEqual(A->name, BAD_CAST WritersNames[Count]);
        if (AsWritten) Writers[Count] = A;
        ++Count;
    }
    AsWritten = AsWritten && Count == std::size(WritersNames);
    const xmlAttrPtr Kind = Writers[0], ModId = Writers[1], Link = Writers[2];
    // Short of memory, the record keeps its own: nothing is changed before
    // all that can fail has.
    try {
        FAttrs->ReserveShared(Count);
        const auto [It, New] = FSharedSets.try_emplace(FSharedKey, nullptr);
        // The writer's three: the record's kind and link, shared by the sets
        // of every module (found or made now), after its module's id.
        xmlAttrPtr* Tail = nullptr;
        bool NewTail = false;
        if (New && AsWritten) {
            try {
                FTailKey.clear();
                AppendToKey(FTailKey, Kind);
                AppendToKey(FTailKey, Link);
                const auto [T, NewT] = FSharedTails.try_emplace(FTailKey, nullptr);
                Tail = &T->second;
                NewTail = NewT;
            } catch (const std::bad_alloc&) {
                FSharedSets.erase(It);
                return;
            }
        }
        xmlAttrPtr Others = Record->properties;
        // The id first, the others after it in their order.
        if (Id != nullptr) {
            if (Id->prev != nullptr) Id->prev->next = Id->next;
            if (Id->next != nullptr) Id->next->prev = Id->prev;
            Others = Record->properties == Id ? Id->next : Record->properties;
            Others->prev = nullptr;
            Id->prev = nullptr;
        }
        if (!New) {
            // Without its id, the record holds the shared ones alone.
            FAttrs->GiveBack(Others);
            if (Id == nullptr) {
                Record->properties = It->second;
                return;
            }
            Record->properties = Id;
            Id->next = It->second;
            return;
        }
        if (Tail != nullptr) {
            // The module's id ahead of the kind and link: those of the record
            // when it is the first of its kind and link, else the shared ones.
            if (NewTail) {
                Kind->next = Link;
                Link->prev = Kind;
                Kind->prev = ModId;
                FAttrs->MarkSharedOne(Kind);
                FAttrs->MarkSharedOne(Link);
                *Tail = Kind;
            } else {
                FAttrs->GiveBackOne(Link);
                FAttrs->GiveBackOne(Kind);
            }
            ModId->next = *Tail;
            Others = ModId;
            FAttrs->MarkSharedOne(ModId);
        } else {
            FAttrs->MarkShared(Others);
        }
        It->second = Others;
        Others->prev = Id;  // the first record's, as the attributes' parent is
        Record->properties = Id != nullptr ? Id : Others;
        if (Id != nullptr) Id->next = Others;
    } catch (const std::bad_alloc&) {
    }
}

void TExportBuilder::ShareAttributesAfterId(xmlNodePtr Entry) {
    const xmlAttrPtr Id = Entry->properties;
    if (Id == nullptr || Id->ns != nullptr || !xmlStrEqual(Id->name, BAD_CAST "id") || Id->next == nullptr ||
        !FAttrs->Holds(Id))
        return;
    FTailKey.clear();
    std::size_t Count = 0;
    for (xmlAttrPtr A = Id->next; A != nullptr; A = A->next) {
        const xmlNode* Value = A->children;
        if (A->ns != nullptr || Value == nullptr || Value != A->last || Value->parent != SharedValueParent() ||
            !FAttrs->Holds(A) || FAttrs->Shared(A) || xmlStrEqual(A->name, BAD_CAST "id"))
            return;
        AppendToKey(FTailKey, A);
        ++Count;
    }
    try {
        FAttrs->ReserveShared(Count);
        const auto [It, New] = FSharedTails.try_emplace(FTailKey, nullptr);
        const xmlAttrPtr Others = Id->next;
        if (New) {
            It->second = Others;
            FAttrs->MarkShared(Others);
            return;
        }
        FAttrs->GiveBack(Others);
        Id->next = It->second;
    } catch (const std::bad_alloc&) {
    }
}

void TExportBuilder::TakeIdAttribute(xmlNodePtr Record) {
    xmlAttrPtr Id = Record->properties;
    while (Id != nullptr && (Id->ns != nullptr || !xmlStrEqual(Id->name, BAD_CAST "id"))) Id = Id->next;
    // Those made here were offered to TakeId as they were made.
    if (Id == nullptr || FAttrs->Holds(Id)) return;
    const xmlNode* Value = Id->children;
    if (Value == nullptr || Value != Id->last || Value->type != XML_TEXT_NODE || Value->content == nullptr) return;
    if (!TakeId(Record, reinterpret_cast<const char*>(Value->content))) return;
    if (Id->prev != nullptr) Id->prev->next = Id->next;
    if (Id->next != nullptr) Id->next->prev = Id->prev;
    if (Record->properties == Id) Record->properties = Id->next;
    Id->prev = Id->next = nullptr;
    Id->parent = nullptr;
    // A shared value is the table's, freed with the others no attribute holds.
    if (Value->parent == SharedValueParent()) Id->children = Id->last = nullptr;
    xmlFreeProp(Id);
}

void TExportBuilder::FreeUnheldValues(xmlDocPtr Doc) {
    if (!FKept) return;
    // Called where nothing may be allocated (a loader given up as memory ran
    // out goes in its destructor): the slots are sorted in place, and the
    // value of each one an attribute holds is marked in its own pointer's
    // low bit (a node's address is aligned).
    constexpr std::uintptr_t Held = 1;
    const auto Address = [](const TSlot& Slot) { return reinterpret_cast<std::uintptr_t>(Slot.Node) & ~Held; };
    std::sort(FSlots.begin(), FSlots.end(),
              [&](const TSlot& A, const TSlot& B) { return Address(A) < Address(B); });
    const auto MarkHeld = [&](const xmlNode* Value) {
        const std::uintptr_t V = reinterpret_cast<std::uintptr_t>(Value);
        auto At = std::lower_bound(FSlots.begin(), FSlots.end(), V,
                                   [&](const TSlot& Slot, std::uintptr_t Of) { return Address(Slot) < Of; });
        for (; At != FSlots.end() && Address(*At) == V; ++At) At->Node = reinterpret_cast<xmlNodePtr>(V | Held);
    };
    xmlNodePtr Node = Doc != nullptr ? xmlDocGetRootElement(Doc) : nullptr;
    while (Node != nullptr) {
        if (Node->type == XML_ELEMENT_NODE) {
            for (xmlAttrPtr Attr = Node->properties; Attr != nullptr; Attr = Attr->next)
                if (Attr->children != nullptr && Attr->children->parent == SharedValueParent())
                    MarkHeld(Attr->children);
            if (Node->children != nullptr) {
                Node = Node->children;
                continue;
            }
        }
        Node = NextPastSubtree(Node);
    }
    for (const TSlot& Slot : FSlots)
        if (Slot.Node != nullptr && (reinterpret_cast<std::uintptr_t>(Slot.Node) & Held) == 0) xmlFreeNode(Slot.Node);
    FSlots.clear();
    FUsed = 0;
    for (TLast& L : FLast) L = TLast{};
}

}  // namespace export_tree

namespace {

// Text's number, when Text is a number as the writer writes it: upper-case
// hex (Hex) or decimal, without a leading zero, of at most eight or nine
// digits.
bool WritersNumber(const xmlChar* Text, bool Hex, std::uint32_t& Number) {
    if (Text[0] == 0 || (Text[0] == '0' && Text[1] != 0)) return false;
    Number = 0;
    const std::size_t Most = Hex ? 8 : 9;
    for (std::size_t I = 0; Text[I] != 0; ++I) {
        const xmlChar C = Text[I];
        std::uint32_t Digit;
        if (C >= '0' && C <= '9')
            Digit = C - '0';
        else if (Hex && C >= 'A' && C <= 'F')
            Digit = C - 'A' + 10;
        else
            return false;
        if (I == Most) return false;
        Number = Number * (Hex ? 16 : 10) + Digit;
    }
    return true;
}

}  // namespace

bool TKeptReferences::Encode(xmlDictPtr Dict, const TWrittenReference& Written, TKeptReference& Ref) {
    if (FRefs.size() >= UINT32_MAX || FTexts.size() >= UINT32_MAX - 3) return false;
    const TKeptReference* Last = FRefs.empty() ? nullptr : &FRefs.back();
    // One of the few texts: its place.
    const auto FewPlace = [&](const xmlChar* Text, std::uint8_t& Place) {
        for (std::size_t I = 0; I < FFew.size(); ++I)
            if (xmlStrEqual(FFew[I], Text)) {
                Place = static_cast<std::uint8_t>(I);
                return true;
            }
        if (FFew.size() == 255) return false;
        const xmlChar* Held = xmlDictLookup(Dict, Text, -1);
        if (Held == nullptr) return false;
        Place = static_cast<std::uint8_t>(FFew.size());
        FFew.push_back(Held);
        return true;
    };
    Ref = TKeptReference{};
    if (!FewPlace(Written.Type, Ref.Type)) return false;
    if (Written.Inc != nullptr) {
        if (!FewPlace(Written.Inc, Ref.Inc)) return false;
        ++Ref.Inc;
    }
    if (Written.ItemId != nullptr) Ref.Bits |= TKeptReference::HasItem;
    // A number, else a kept text: the last one's place when it has that one.
    const auto Field = [&](const xmlChar* Text, bool Hex, std::uint8_t Bit, std::uint32_t TKeptReference::*Member) {
        if (WritersNumber(Text, Hex, Ref.*Member)) return true;
        const xmlChar* Held = xmlDictLookup(Dict, Text, -1);
        if (Held == nullptr) return false;
        Ref.Bits |= Bit;
        if (Last != nullptr && (Last->Bits & Bit) != 0 && FTexts[Last->*Member] == Held) {
            Ref.*Member = Last->*Member;
            return true;
        }
        Ref.*Member = static_cast<std::uint32_t>(FTexts.size());
        FTexts.push_back(Held);
        return true;
    };
    return Field(Written.ModId, true, TKeptReference::ModIdText, &TKeptReference::ModId) &&
           Field(Written.Line, false, TKeptReference::LineText, &TKeptReference::Line) &&
           (Written.ItemId == nullptr ||
            Field(Written.ItemId, true, TKeptReference::ItemIdText, &TKeptReference::ItemId));
}

std::string_view TKeptReferenceText::Made(std::uint32_t Number, bool Hex, char (&Buffer)[12]) {
    static const char Digits[] = "0123456789ABCDEF";
    std::size_t At = sizeof Buffer;
    const std::uint32_t Base = Hex ? 16 : 10;
    do {
        Buffer[--At] = Digits[Number % Base];
        Number /= Base;
    } while (Number != 0);
    return std::string_view(Buffer + At, sizeof Buffer - At);
}

TKeptReferenceText::TKeptReferenceText(const TKeptReferences& Owner, const TKeptReference& Ref)
    : FHasInc(Ref.Inc != 0), FHasItem((Ref.Bits & TKeptReference::HasItem) != 0) {
    const auto Text = [](const xmlChar* T) { return std::string_view(reinterpret_cast<const char*>(T)); };
    FType = Text(Owner.Few(Ref.Type));
    if (FHasInc) FInc = Text(Owner.Few(static_cast<std::uint8_t>(Ref.Inc - 1)));
    FModId = (Ref.Bits & TKeptReference::ModIdText) != 0 ? Text(Owner.Text(Ref.ModId)) : Made(Ref.ModId, true, FModIdText);
    FLine = (Ref.Bits & TKeptReference::LineText) != 0 ? Text(Owner.Text(Ref.Line)) : Made(Ref.Line, false, FLineText);
    if (FHasItem)
        FItemId = (Ref.Bits & TKeptReference::ItemIdText) != 0 ? Text(Owner.Text(Ref.ItemId))
                                                                : Made(Ref.ItemId, true, FItemIdText);
}

int KeptFactName(const char* Name) {
    for (std::size_t I = 0; I < std::size(KeptFactNames); ++I)
        if (std::strcmp(Name, KeptFactNames[I].Name) == 0) return static_cast<int>(I);
    return -1;
}

static_assert(OverriderFact < 1u << 4, "a fact's name takes four bits");

namespace {

// The first slot of Slots (a power of two) that the dictionary's text Text
// is looked for at.
std::size_t SlotOf(const xmlChar* Text, std::size_t Slots) {
    const std::uint64_t H = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(Text)) * 0x9E3779B97F4A7C15ull;
    return static_cast<std::size_t>(H >> 32) & (Slots - 1);
}

}  // namespace

bool TKeptReferences::FactTextPlace(const xmlChar* Text, std::uint32_t& Place) {
    Place = 0;
    if (Text == nullptr) return true;
    static constexpr std::uint32_t MostPlaces = UINT32_MAX >> FactNameBits;
    std::size_t I = 0;
    try {
        // Half the slots at most are taken: a probe mostly ends at its first.
        if ((FFactTexts.size() + 1) * 2 > FFactTextSlots.size()) {
            std::vector<std::uint32_t> Slots(std::max<std::size_t>(FFactTextSlots.size() * 2, 256));
            for (std::uint32_t At = 1; At < FFactTexts.size(); ++At) {
                std::size_t I = SlotOf(FFactTexts[At], Slots.size());
                while (Slots[I] != 0) I = (I + 1) & (Slots.size() - 1);
                Slots[I] = At;
            }
            FFactTextSlots.swap(Slots);
        }
        for (I = SlotOf(Text, FFactTextSlots.size()); FFactTextSlots[I] != 0; I = (I + 1) & (FFactTextSlots.size() - 1))
            if (FFactTexts[FFactTextSlots[I]] == Text) {
                Place = FFactTextSlots[I];
                return true;
            }
        if (FFactTexts.size() > MostPlaces) return false;
        FFactTexts.push_back(Text);
    } catch (const std::bad_alloc&) {
        return false;
    }
    Place = static_cast<std::uint32_t>(FFactTexts.size() - 1);
    FFactTextSlots[I] = Place;
    return true;
}

bool TKeptReferences::KeepFacts(const xmlNode* Record, std::uint8_t Name, xmlDictPtr Dict,
                                std::span<const xmlChar* const> Texts) {
    const std::size_t Before = FFacts.size();
    if (Before + Texts.size() > UINT32_MAX) return false;
    const bool NewRun = FFactRuns.empty() || FFactRuns.back().Record != Record;
    try {
        // Room grows as push_back grows it: a reserve of just enough would
        // copy the whole list at every record.
        if (FFacts.capacity() - Before < Texts.size())
            FFacts.reserve(std::max(2 * FFacts.capacity(), Before + Texts.size()));
        if (NewRun) FFactRuns.push_back({Record, static_cast<std::uint32_t>(Before), 0});
    } catch (const std::bad_alloc&) {
        return false;
    }
    for (const xmlChar* Text : Texts) {
        const xmlChar* Kept = nullptr;
        std::uint32_t Place = 0;
        if ((Text != nullptr && *Text != 0 && (Kept = xmlDictLookup(Dict, Text, -1)) == nullptr) ||
            !FactTextPlace(Kept, Place)) {
            FFacts.resize(Before);
            if (NewRun) FFactRuns.pop_back();
            return false;
        }
        FFacts.push_back(Place << FactNameBits | Name);
    }
    FFactRuns.back().Count += static_cast<std::uint32_t>(Texts.size());
    if (Name == GoneOwnerFact) FNumGoneOwners += Texts.size();
    if (Name == OverriderFact) {
        FNumOverriders += Texts.size();
        FLastOverriders = Record;
    }
    return true;
}

std::vector<std::string_view> TKeptReferences::FactsOf(const xmlNode* Record, std::uint8_t Name) const {
    std::vector<std::string_view> Texts;
    auto It = std::lower_bound(FFactRuns.begin(), FFactRuns.end(), Record, [](const TFactRun& F, const xmlNode* R) {
        return std::less<const xmlNode*>()(F.Record, R);
    });
    for (; It != FFactRuns.end() && It->Record == Record; ++It)
        for (std::uint32_t At = It->Begin; At < It->Begin + It->Count; ++At) {
            const std::uint32_t Fact = FFacts[At];
            if ((Fact & ((1u << FactNameBits) - 1)) != Name) continue;
            const xmlChar* Text = FFactTexts[Fact >> FactNameBits];
            Texts.emplace_back(Text != nullptr ? reinterpret_cast<const char*>(Text) : "");
        }
    return Texts;
}

namespace {

// The texts of Record's facts of Name kept beside its document's tree;
// none where the document keeps none, or (Count) none of that name.
std::vector<std::string_view> FactsKeptOf(const xmlNode* Record, std::uint8_t Name,
                                          std::size_t (TKeptReferences::*Count)() const = nullptr) {
    if (Record == nullptr || Record->doc == nullptr) return {};
    std::shared_lock Lock(tagdoc_engine::IndexLock);
    const auto It = tagdoc_engine::Indexes.find(Record->doc);
    if (It == tagdoc_engine::Indexes.end() || It->second->Kept == nullptr) return {};
    const TKeptReferences& Kept = *It->second->Kept;
    if (Count != nullptr && (Kept.*Count)() == 0) return {};
    return Kept.FactsOf(Record, Name);
}

}  // namespace

std::vector<std::string_view> KeptFactsOf(const xmlNode* Record, const char* Name) {
    const int Place = KeptFactName(Name);
    return Place < 0 ? std::vector<std::string_view>() : FactsKeptOf(Record, static_cast<std::uint8_t>(Place));
}

std::vector<std::string_view> GoneOwnersOf(const xmlNode* Record) {
    return FactsKeptOf(Record, GoneOwnerFact, &TKeptReferences::NumGoneOwners);
}

std::vector<std::string_view> KeptOverridersOf(const xmlNode* Record) {
    return FactsKeptOf(Record, OverriderFact, &TKeptReferences::NumOverriders);
}

std::optional<std::string_view> EmptiedFactText(const xmlNode* N) {
    if (N == nullptr || N->type != XML_ELEMENT_NODE || N->children != nullptr || N->ns != nullptr ||
        N->properties != nullptr || !export_tree::IsTopRecord(N->parent))
        return std::nullopt;
    const int Name = KeptFactName(reinterpret_cast<const char*>(N->name));
    if (Name < 0 || !KeptFactNames[Name].Emptied) return std::nullopt;
    // The record's first elements of the name are the emptied ones, in the
    // order their texts were kept.
    std::size_t Before = 0;
    for (const xmlNode* P = N->prev; P != nullptr; P = P->prev)
        if (P->type == XML_ELEMENT_NODE && xmlStrEqual(P->name, N->name)) ++Before;
    const std::vector<std::string_view> Kept = KeptFactsOf(N->parent, KeptFactNames[Name].Name);
    if (Before >= Kept.size()) return std::nullopt;
    return Kept[Before];
}

TKeptList KeptReferencesOf(const xmlNode* RefBy) {
    if (RefBy == nullptr || RefBy->doc == nullptr) return {};
    std::shared_lock Lock(tagdoc_engine::IndexLock);
    const auto It = tagdoc_engine::Indexes.find(RefBy->doc);
    if (It == tagdoc_engine::Indexes.end() || It->second->Kept == nullptr) return {};
    return It->second->Kept->Of(RefBy);
}

}  // namespace orl
