#pragma once
// The export's tree as the loader builds it beside libxml2's parser: shared
// attribute values and elements stamped in document order. Shared by the
// loader and the record builder that reads the writer's own text directly.

#include <libxml/SAX2.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/tree.h>
#include <libxml/dict.h>

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <memory_resource>
#include <new>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "docwriter/xml/GTagDoc_Apart.h"
#include "docwriter/xml/GTagDoc_Kept.h"
#include "foundation/MappedPool.h"

namespace orl::export_tree {

// The export's attributes, made in blocks of their own: half a million of
// them took 112 bytes each from the process's heap for their 96, some 8 MB
// of a large library's peak. An attribute of a block is told by its address
// (no field of it is free: the transformations keep flags of source nodes in
// psvi) and is taken off its element before the element is freed (Release):
// the blocks are freed with the document, after it.
class TAttrBlocks {
public:
    // A new attribute Name, without a value, last of Node's: what
    // xmlNewNsPropEatName makes without a namespace. nullptr when memory
    // runs out.
    xmlAttrPtr New(xmlNodePtr Node, const xmlChar* Name) {
        xmlAttrPtr Attr = FFree;
        if (Attr != nullptr) {
            FFree = Attr->next;
        } else {
            if (FUsed == BlockSize && !AddBlock()) return nullptr;
            Attr = FLast + FUsed++;
        }
        *Attr = xmlAttr{};
        Attr->type = XML_ATTRIBUTE_NODE;
        Attr->name = Name;
        Attr->parent = Node;
        Attr->doc = Node->doc;
        if (Node->properties == nullptr) {
            Node->properties = Attr;
        } else {
            xmlAttrPtr Prev = Node->properties;
            while (Prev->next != nullptr) Prev = Prev->next;
            Prev->next = Attr;
            Attr->prev = Prev;
        }
        return Attr;
    }

    // Whether Attr is of these blocks.
    bool Holds(const xmlAttr* Attr) const {
        const auto It = std::upper_bound(FStarts.begin(), FStarts.end(), Attr, std::less<const xmlAttr*>());
        return It != FStarts.begin() && std::less<const xmlAttr*>()(Attr, *(It - 1) + BlockSize);
    }

    // Takes the attributes of these blocks off the element Node (an
    // element's are all of them or none), so that freeing it frees none of
    // them: the freed serve new attributes. With Subtree, off the elements
    // below it too. Their values must be let go of first.
    void Release(xmlNodePtr Node, bool Subtree, bool Reuse) {
        if (Node->type != XML_ELEMENT_NODE) return;
        if (Node->properties != nullptr && Holds(Node->properties)) {
            // Shared ones (a record's, see ShareAttributes) stay for the
            // other elements that hold them.
            if (Reuse && !Shared(Node->properties)) GiveBack(Node->properties);
            Node->properties = nullptr;
        }
        if (Subtree)
            for (xmlNodePtr Child = Node->children; Child != nullptr; Child = Child->next) Release(Child, true, Reuse);
    }

    // The attributes from First on, up to the first shared one, serve new
    // attributes; First is unlinked from those before it.
    void GiveBack(xmlAttrPtr First) {
        if (First->prev != nullptr && First->prev->next == First) First->prev->next = nullptr;
        xmlAttrPtr Last = First;
        while (Last->next != nullptr && !Shared(Last->next)) Last = Last->next;
        Last->next = FFree;
        FFree = First;
    }

    // Attr alone serves new attributes (its links are the caller's).
    void GiveBackOne(xmlAttrPtr Attr) {
        Attr->next = FFree;
        FFree = Attr;
    }

    // The attributes from First on are held by other elements too: never
    // given back, freed with the blocks.
    void MarkShared(xmlAttrPtr First) {
        for (xmlAttrPtr A = First; A != nullptr; A = A->next) MarkSharedOne(A);
    }
    void MarkSharedOne(xmlAttrPtr Attr) {
        FShared.insert(std::upper_bound(FShared.begin(), FShared.end(), Attr, std::less<const xmlAttr*>()), Attr);
    }
    // Room for Count more shared ones, so that MarkShared cannot fail.
    void ReserveShared(std::size_t Count) {
        if (FShared.capacity() - FShared.size() < Count) FShared.reserve(std::max(2 * FShared.size(), FShared.size() + Count));
    }
    bool Shared(const xmlAttr* Attr) const {
        return std::binary_search(FShared.begin(), FShared.end(), Attr, std::less<const xmlAttr*>());
    }

private:
    // 96 bytes each: a block of some 64 KB.
    static constexpr std::size_t BlockSize = 680;

    bool AddBlock() {
        std::unique_ptr<xmlAttr[]> Block(new (std::nothrow) xmlAttr[BlockSize]);
        if (!Block) return false;
        FLast = Block.get();
        FStarts.insert(std::upper_bound(FStarts.begin(), FStarts.end(), FLast, std::less<const xmlAttr*>()), FLast);
        FBlocks.push_back(std::move(Block));
        FUsed = 0;
        return true;
    }

    std::vector<std::unique_ptr<xmlAttr[]>> FBlocks;
    std::vector<const xmlAttr*> FStarts;  // of the blocks, by address
    xmlAttrPtr FLast = nullptr;           // the newest block
    std::size_t FUsed = BlockSize;        // of the newest block
    xmlAttrPtr FFree = nullptr;           // taken off dropped elements, linked by next
    std::vector<const xmlAttr*> FShared;  // held by several elements, by address
};

// Drops the element Loc just closed when it is a reference of a RefBy list
// repeating the one before it, which no page shows apart (see its
// definition); both ways of loading the export call it (through
// CloseElement), so that their trees stay the same. Its attributes of blocks
// go back to Attrs. Whether it was dropped.
bool DropRepeatedReference(xmlNodePtr Loc, TAttrBlocks& Attrs);
// Takes an element of a record out of the tree and frees it.
void FreeRecordPart(xmlNodePtr Node, TAttrBlocks& Attrs);

// What becomes of an element of a record just closed, on either way of
// loading: a repeated reference is dropped; with Kept (the references kept
// apart), the references of a RefBy list go there and leave the tree, and
// the Items of a Calls or CalledBy list go (see the definition), and so
// does a module's flag that is not set; with Apart too, a record's first
// Name goes there.
void CloseElement(xmlNodePtr Node, TAttrBlocks& Attrs, TKeptReferences* Kept, TRecordsApart* Apart = nullptr);

// Equal attribute values of the export share one text node: the 460,000
// attributes of a large library's export hold 40,000 distinct values, and a
// text node costs more than its attribute. XPath never reaches the text
// inside an attribute (an attribute has no children on any axis), reading or
// copying an attribute reads its text through the attribute, and the export
// is never changed after loading. The one walk that goes on from such a text
// through its parent (hashing a value shorter than two bytes for a
// comparison of node sets) must end where it would have ended at the
// attribute: a shared node's parent is a node of its own, with no parent
// and no sibling. Freeing the export lets go of the shared nodes first
// (FreeExportDoc). (A reference's line is no shared value when references
// are kept apart: see TExportBuilder::OwnValue.)
inline xmlNodePtr SharedValueParent() {
    static xmlAttr Holder = [] {
        xmlAttr A{};
        A.type = XML_ATTRIBUTE_NODE;
        return A;
    }();
    return reinterpret_cast<xmlNodePtr>(&Holder);
}

// The node after Node's subtree in document order, within the root element:
// its next sibling, or that of the nearest ancestor that has one; nullptr
// at the end of the document.
inline xmlNodePtr NextPastSubtree(xmlNodePtr Node) {
    while (Node != nullptr && Node->next == nullptr) {
        Node = Node->parent;
        if (Node != nullptr && Node->type == XML_DOCUMENT_NODE) Node = nullptr;
    }
    return Node != nullptr ? Node->next : nullptr;
}

// The characters the writer's names and blanks are made of: XML's white space
// (its own definition, not the run time's blanks), and names of ASCII
// letters, digits, "_", "-" and "." (no colon).
inline bool IsXmlBlank(char C) { return C == ' ' || C == '\t' || C == '\n' || C == '\r'; }
inline bool IsNameStart(char C) { return (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') || C == '_'; }
inline bool IsNameChar(char C) { return IsNameStart(C) || (C >= '0' && C <= '9') || C == '-' || C == '.'; }

// The dictionary's copy of each name, looked up once: the export's names
// are few, and each is met again in every record.
class TNames {
public:
    void Use(xmlDictPtr Dict) { FDict = Dict; }
    const xmlChar* Of(std::string_view Name) {
        const std::size_t H = (Name.size() * 31 + static_cast<unsigned char>(Name.front()) * 7 +
                               static_cast<unsigned char>(Name.back())) &
                              (Size - 1);
        TEntry& E = FEntries[H];
        if (E.Name != nullptr && E.Text == Name) return E.Name;
        const xmlChar* Found =
            xmlDictLookup(FDict, reinterpret_cast<const xmlChar*>(Name.data()), static_cast<int>(Name.size()));
        if (Found != nullptr) E = {std::string_view(reinterpret_cast<const char*>(Found), Name.size()), Found};
        return Found;
    }

private:
    static constexpr std::size_t Size = 256;
    struct TEntry {
        std::string_view Text;  // the dictionary's bytes
        const xmlChar* Name = nullptr;
    };
    xmlDictPtr FDict = nullptr;
    TEntry FEntries[Size]{};
};

// Gives a new text node its content as the parser's tree builder keeps it
// with compact texts: inside the node when short, else a copy of its own.
// False when memory runs out.
inline bool SetTextContent(xmlNodePtr Text, std::string_view Value) {
    if (Value.size() < 2 * sizeof(void*)) {
        auto* Inside = reinterpret_cast<xmlChar*>(&Text->properties);
        std::memcpy(Inside, Value.data(), Value.size());
        Inside[Value.size()] = 0;
        Text->content = Inside;
        return true;
    }
    Text->content = xmlStrndup(reinterpret_cast<const xmlChar*>(Value.data()), static_cast<int>(Value.size()));
    return Text->content != nullptr;
}

// What reading the records takes again for each record, kept from one to
// the next: a record is small, and new buffers for each cost more than
// reading it.
struct TRecordScratch {
    std::vector<std::string_view> Open, Names;  // of the scan
    std::vector<std::pair<xmlNodePtr, bool>> Elements;  // open, and whether a text of it was taken
    struct TAttr {
        const xmlChar* Name;
        std::size_t From, Size;
        bool Normalised;  // in Values, not in the text
    };
    std::vector<TAttr> Attrs;
    std::string Values, Content, Piece, Decoded, Comment;
};

// Builds the export's tree while it is parsed, beyond what the parser's own
// tree builder does: equal attribute values get one shared text node (made
// once, never made and freed again), and each element is stamped with its
// place in document order as it is made (what xmlXPathOrderDocElems stamps
// after loading). The tree is the one the parser alone builds. (The ids and
// the record index are not made here: made on the loader's thread they
// lengthened it. A thread of their own follows the records read.)
class TExportBuilder {
public:
    // The node for attribute value Text: an earlier node of the same value,
    // or Text itself, then shared.
    xmlNodePtr Intern(xmlNodePtr Text) {
        const std::string_view Value = ContentOf(Text);
        const TKey Key(Value);
        TSlot& Slot = Find(Value, Key);
        if (Slot.Node != nullptr) return Slot.Node;
        Add(Slot, Text, Key);
        return Text;
    }

    static void StartElement(void* Ctx, const xmlChar* LocalName, const xmlChar* Prefix, const xmlChar* Uri,
                             int NumNamespaces, const xmlChar** Namespaces, int NumAttributes, int NumDefaulted,
                             const xmlChar** Attributes) {
        auto* Ctxt = static_cast<xmlParserCtxtPtr>(Ctx);
        auto* Self = static_cast<TExportBuilder*>(Ctxt->_private);
        const xmlNodePtr Parent = Ctxt->node;
        if (Self == nullptr) {
            xmlSAX2StartElementNs(Ctx, LocalName, Prefix, Uri, NumNamespaces, Namespaces, NumAttributes, NumDefaulted,
                                  Attributes);
            return;
        }
        const bool Direct = Self->CanMakeAttributes(Ctxt, NumAttributes, NumDefaulted, Attributes);
        xmlSAX2StartElementNs(Ctx, LocalName, Prefix, Uri, NumNamespaces, Namespaces, Direct ? 0 : NumAttributes,
                              Direct ? 0 : NumDefaulted, Direct ? nullptr : Attributes);
        // After an error the element may not be the parser's current node:
        // then nothing more is done (the parse fails).
        xmlNodePtr Node = Ctxt->node;
        if (Node == nullptr || Node == Parent || Node->type != XML_ELEMENT_NODE) return;
        if (Direct)
            Self->MakeAttributes(Ctxt, Node, NumAttributes, Attributes);
        else
            Self->ShareValues(Node);
        Self->Stamp(Node, Parent, Direct);
    }

    // Stamps a new element with its place in document order and counts the
    // top-level records.
    // With references kept apart, a record's attributes but its id are
    // those of an earlier record when they have the same names and values
    // (ShareAttributes), but where Plain is false: a value the parser had to
    // decode, normalise or copy, one holding a byte beyond ASCII (then the
    // parser makes the attributes, which stay
    // the record's own, and so does the records' reader, so that both trees
    // stay the same).
    void Stamp(xmlNodePtr Node, xmlNodePtr Parent, bool Plain) {
        Node->content = reinterpret_cast<xmlChar*>(-(++FNumElements));
        if (Parent != nullptr && Parent->parent != nullptr && Parent->parent->type == XML_DOCUMENT_NODE &&
            xmlStrEqual(Node->name, BAD_CAST "Item")) {
            ++FNumRecords;
            // An id the parser made goes now (the others were never made).
            if (TakesIdOf(Node)) TakeIdAttribute(Node);
            if (FKept && Plain) ShareAttributes(Node);
        } else if (FKept && Plain && IsUsedEntry(Node, Parent)) {
            ShareAttributesAfterId(Node);
        }
    }

    // Whether a record's id and first Name leave the tree for Apart
    // (GTagDoc_Apart.h): only with the references kept apart.
    void KeepNamesApart() {
        if (FKept) FApart = std::make_shared<TRecordsApart>();
    }
    const std::shared_ptr<TRecordsApart>& Apart() const { return FApart; }
    // Whether the id of Node, an element just made, leaves the tree: a
    // top-level record's, of no namespace.
    bool TakesIdOf(const xmlNode* Node) const {
        const xmlNode* Root = Node->parent;
        return FApart && Node->ns == nullptr && Root != nullptr && Root->type == XML_ELEMENT_NODE &&
               Root->ns == nullptr && Root->parent != nullptr && Root->parent->type == XML_DOCUMENT_NODE &&
               xmlStrEqual(Node->name, BAD_CAST "Item") && xmlStrEqual(Root->name, BAD_CAST "Items");
    }
    // Keeps Value as the id of the record Record rather than an attribute:
    // false, nothing kept, for a value the documents mark ("{#", see
    // MarkTextBraces), for a second id and when memory runs out (the
    // attribute is made then).
    bool TakeId(xmlNodePtr Record, std::string_view Value) {
        if (Value.find("{#") != std::string_view::npos) return false;
        TRecordApart* Entry = FApart->EntryOf(Record);
        if (Entry == nullptr || Entry->Id != nullptr) return false;
        Entry->Id = FApart->Keep(Value);
        return Entry->Id != nullptr;
    }

    // The records of one kind, module and link share one "kind", "modid"
    // and "link", the attributes the writer writes beside a record's id,
    // which comes first: each record held three attributes of 96 bytes of
    // its own, more than a quarter of a large export's tree. Only for the
    // built-in templates (which read those attributes' values alone, by
    // name, never their parent, their order or their identity): the
    // attributes' parent is the first record that had them. A user's
    // templates get each record's own, in the written order.
    // A set whose attributes are the writer's three is two: the records of
    // one kind and link share one "kind" and "link" whatever their module,
    // and those of one module among them one "modid" before those two (a
    // small unit's two records, each of a module of its own, held six
    // attributes, more than its elements).
    void ShareAttributes(xmlNodePtr Record);
    // The entries of a record's Used list (<Item id interface>) share the
    // attributes after their id with the entries that have the same ones:
    // a program's list of thousands of units held two attributes an entry.
    // The built-in templates read them by name alone, as a record's.
    void ShareAttributesAfterId(xmlNodePtr Entry);
    static bool IsUsedEntry(const xmlNode* Node, const xmlNode* Parent) {
        return Parent != nullptr && Node->ns == nullptr && Parent->ns == nullptr && Parent->type == XML_ELEMENT_NODE &&
               xmlStrEqual(Node->name, BAD_CAST "Item") && xmlStrEqual(Parent->name, BAD_CAST "Used") &&
               Parent->parent != nullptr && Parent->parent->type == XML_ELEMENT_NODE &&
               Parent->parent->parent != nullptr && Parent->parent->parent->parent != nullptr &&
               Parent->parent->parent->parent->type == XML_DOCUMENT_NODE;
    }
    // The id attribute the parser made of Record, taken out (TakeId).
    void TakeIdAttribute(xmlNodePtr Record);

    // The parser's end of an element: a repeated reference goes at once.
    static void EndElement(void* Ctx, const xmlChar* LocalName, const xmlChar* Prefix, const xmlChar* Uri) {
        auto* Ctxt = static_cast<xmlParserCtxtPtr>(Ctx);
        const xmlNodePtr Closed = Ctxt->node;
        xmlSAX2EndElementNs(Ctx, LocalName, Prefix, Uri);
        if (Ctxt->_private != nullptr && Closed != nullptr && Closed != Ctxt->node &&
            Closed->type == XML_ELEMENT_NODE && Closed->parent == Ctxt->node && Ctxt->wellFormed) {
            static_cast<TExportBuilder*>(Ctxt->_private)->Closed(Closed);
            // The element may be gone, and a text before it the last child
            // again: the parser's note of its last text is of no node now
            // (joined by it, a text after would be written past that text's
            // room), and it joins the next text as one it did not make.
            Ctxt->nodelen = 0;
            Ctxt->nodemem = 0;
        }
    }

    // An element of a record closed (CloseElement).
    void Closed(xmlNodePtr Node) { CloseElement(Node, *FAttrs, FKept.get(), FApart.get()); }

    // References of each list are kept apart from the tree from now on
    // (TKeptReferences).
    void KeepReferencesApart() { FKept = std::make_shared<TKeptReferences>(); }
    const std::shared_ptr<TKeptReferences>& Kept() const { return FKept; }
    // Once the tree of Doc is built (or given up): frees the shared values no
    // attribute of it holds, those only references kept apart and items let
    // go of had (freeing the document frees the values its attributes
    // hold). No value is shared after this.
    void FreeUnheldValues(xmlDocPtr Doc);

    std::size_t NumRecords() const { return FNumRecords; }

    // The text node of the value of Attr (its name one of the document's
    // dictionary, its element in the tree): shared, or one of its own (see
    // OwnValue); nullptr when memory runs out.
    xmlNodePtr ValueNode(xmlParserCtxtPtr Ctxt, xmlAttrPtr Attr, std::string_view Value) {
        if (OwnValue(Attr)) return OwnValueNode(Ctxt, Attr, Value);
        return SharedNode(Ctxt, Attr->name, Value, Ctxt->myDoc);
    }

    // The names of the parser's dictionary (the document's).
    TNames& Names() { return FNames; }
    // The blocks of the attributes made here, shared with the document
    // (which frees them after itself).
    TAttrBlocks& Attrs() { return *FAttrs; }
    const std::shared_ptr<TAttrBlocks>& AttrBlocks() const { return FAttrs; }
    TRecordScratch& Scratch() { return FScratch; }

    // Parses with Ctxt build through this builder until Detach.
    void Attach(xmlParserCtxtPtr Ctxt) {
        Ctxt->_private = this;
        FNames.Use(Ctxt->dict);
        if (Ctxt->sax != nullptr && Ctxt->sax->initialized == XML_SAX2_MAGIC) {
            Ctxt->sax->startElementNs = StartElement;
            Ctxt->sax->endElementNs = EndElement;
        }
    }
    static void Detach(xmlParserCtxtPtr Ctxt) {
        if (Ctxt == nullptr) return;
        Ctxt->_private = nullptr;
        if (Ctxt->sax != nullptr && Ctxt->sax->startElementNs == StartElement)
            Ctxt->sax->startElementNs = xmlSAX2StartElementNs;
        if (Ctxt->sax != nullptr && Ctxt->sax->endElementNs == EndElement) Ctxt->sax->endElementNs = xmlSAX2EndElementNs;
    }

private:
    // A value's hash and its first 8 bytes, zero-padded (no XML text holds a
    // zero byte): a value shorter than that, as most are, is told by its key
    // alone, so that a lookup rarely reads a node of its own.
    struct TKey {
        explicit TKey(std::string_view Value) : Size(Value.size()) {
            std::memcpy(&Head, Value.data(), std::min(Value.size(), sizeof Head));
            if (Short()) {
                const std::uint64_t H = Head * 0x9E3779B97F4A7C15ull;
                Hash = static_cast<std::size_t>(H ^ (H >> 31));
            } else {
                Hash = std::hash<std::string_view>{}(Value);
            }
        }
        bool Short() const { return Size < sizeof Head; }
        std::uint64_t Head = 0;
        std::size_t Size;
        std::size_t Hash;
    };
    struct TSlot {
        std::uint64_t Head = 0;
        xmlNodePtr Node = nullptr;
    };
    // The last value of one attribute name and its node: records in a row
    // mostly repeat their kind, module and link.
    struct TLast {
        const xmlChar* Name = nullptr;
        std::uint64_t Head = 0;
        xmlNodePtr Node = nullptr;
    };

    static std::string_view ContentOf(xmlNodePtr Text) {
        return std::string_view(reinterpret_cast<const char*>(Text->content));
    }

    // The slot of Value, or the empty slot where it would go.
    TSlot& Find(std::string_view Value, const TKey& Key) {
        // Three quarters full at most: a probe mostly ends at its first or
        // second slot, and the table is no larger than the attribute values.
        if ((FUsed + 1) * 4 > FSlots.size() * 3) Grow();
        const std::size_t Mask = FSlots.size() - 1;
        for (std::size_t I = Key.Hash & Mask;; I = (I + 1) & Mask) {
            TSlot& Slot = FSlots[I];
            if (Slot.Node == nullptr) return Slot;
            if (Slot.Head == Key.Head && (Key.Short() || ContentOf(Slot.Node) == Value)) return Slot;
        }
    }
    void Add(TSlot& Slot, xmlNodePtr Text, const TKey& Key) {
        Slot.Node = Text;
        Slot.Head = Key.Head;
        ++FUsed;
        Text->parent = SharedValueParent();
    }
    void Grow() {
        std::vector<TSlot> Old(std::max<std::size_t>(FSlots.size() * 2, 1024));
        Old.swap(FSlots);
        const std::size_t Mask = FSlots.size() - 1;
        for (const TSlot& S : Old) {
            if (S.Node == nullptr) continue;
            std::size_t I = TKey(ContentOf(S.Node)).Hash & Mask;
            while (FSlots[I].Node != nullptr) I = (I + 1) & Mask;
            FSlots[I] = S;
        }
    }

    // The shared node of a value of the attribute Name.
    xmlNodePtr SharedNode(xmlParserCtxtPtr Ctxt, const xmlChar* Name, std::string_view Value, xmlDocPtr Doc) {
        const TKey Key(Value);
        TLast* Last = nullptr;
        if (Key.Short()) {
            for (TLast& L : FLast) {
                if (L.Name == Name || L.Name == nullptr) {
                    Last = &L;
                    break;
                }
            }
            if (Last != nullptr && Last->Name == Name && Last->Head == Key.Head) return Last->Node;
        }
        TSlot& Slot = Find(Value, Key);
        xmlNodePtr Text = Slot.Node;
        if (Text == nullptr) {
            Text = NewValueNode(Ctxt, Value);
            if (Text == nullptr) return nullptr;
            Text->doc = Doc;
            Add(Slot, Text, Key);
        }
        if (Last != nullptr) *Last = TLast{Name, Key.Head, Text};
        return Text;
    }

    // Whether the attributes can be made here as the parser's tree builder
    // makes them: plain values (no reference the parser had to expand), no
    // prefixes, no DTD to consult and no node callbacks.
    static bool CanMakeAttributes(xmlParserCtxtPtr Ctxt, int NumAttributes, int NumDefaulted,
                                  const xmlChar** Attributes) {
        if (NumAttributes == 0) return false;
        if (NumDefaulted != 0 || !Ctxt->dictNames || (Ctxt->options & XML_PARSE_COMPACT) == 0 ||
            Ctxt->replaceEntities != 0 || Ctxt->html != 0 || Ctxt->validate != 0 || Ctxt->myDoc == nullptr ||
            Ctxt->myDoc->intSubset != nullptr || Ctxt->myDoc->extSubset != nullptr ||
            Ctxt->myDoc->dict != Ctxt->dict || xmlRegisterNodeDefaultValue != nullptr)
            return false;
        for (int I = 0; I < NumAttributes; ++I) {
            const xmlChar** A = Attributes + 5 * I;
            if (A[1] != nullptr || *A[4] == 0) return false;
        }
        return true;
    }

    // What the parser's tree builder makes of each attribute, with the value
    // node shared: the attribute last in the element's list, and a text node
    // whose text is kept inside the node when short or copied otherwise,
    // dated with the parser's line.
    void MakeAttributes(xmlParserCtxtPtr Ctxt, xmlNodePtr Node, int NumAttributes, const xmlChar** Attributes) {
        const bool TakesId = TakesIdOf(Node);
        for (int I = 0; I < NumAttributes; ++I) {
            const xmlChar** A = Attributes + 5 * I;
            const std::string_view Value(reinterpret_cast<const char*>(A[3]), static_cast<std::size_t>(A[4] - A[3]));
            if (TakesId && xmlStrEqual(A[0], BAD_CAST "id") && TakeId(Node, Value)) continue;
            xmlAttrPtr Attr = FAttrs->New(Node, A[0]);
            if (Attr == nullptr) return OutOfMemory(Ctxt);
            xmlNodePtr Text = OwnValue(Attr) ? OwnValueNode(Ctxt, Attr, Value) : SharedNode(Ctxt, A[0], Value, Attr->doc);
            if (Text == nullptr) return OutOfMemory(Ctxt);
            Attr->children = Attr->last = Text;
        }
    }

    static void OutOfMemory(xmlParserCtxtPtr Ctxt) {
        xmlStopParser(Ctxt);
        Ctxt->errNo = XML_ERR_NO_MEMORY;
        Ctxt->wellFormed = 0;
    }

    // Whether Attr's value gets a node of its own rather than a shared one:
    // the line of a reference of a RefBy list, when references are kept
    // apart. Such a reference mostly has a line of its own and goes to the
    // kept ones at its close: a shared node of its line stayed among the
    // shared values, unheld, to the end of the load, a node a reference at
    // the load's peak; its own goes with it. So does the id of the Item of
    // such a reference, and of an Item of a Calls or CalledBy list, which
    // goes at its close too (100,000 nodes, 11 MB, of 200,000 records).
    bool OwnValue(const xmlAttr* Attr) const {
        const xmlNode* Loc = Attr->parent;
        const xmlNode* List = Loc != nullptr ? Loc->parent : nullptr;
        if (!FKept || List == nullptr || Attr->ns != nullptr || Loc->ns != nullptr || List->ns != nullptr ||
            List->type != XML_ELEMENT_NODE)
            return false;
        if (xmlStrEqual(Attr->name, BAD_CAST "line"))
            return xmlStrEqual(Loc->name, BAD_CAST "Loc") && xmlStrEqual(List->name, BAD_CAST "RefBy");
        if (!xmlStrEqual(Attr->name, BAD_CAST "id") || !xmlStrEqual(Loc->name, BAD_CAST "Item")) return false;
        if (xmlStrEqual(List->name, BAD_CAST "Calls") || xmlStrEqual(List->name, BAD_CAST "CalledBy")) return true;
        const xmlNode* Refs = List->parent;
        return xmlStrEqual(List->name, BAD_CAST "Loc") && Refs != nullptr && Refs->type == XML_ELEMENT_NODE &&
               Refs->ns == nullptr && xmlStrEqual(Refs->name, BAD_CAST "RefBy");
    }
    // A value node of Attr's own, as the parser's tree builder makes it.
    static xmlNodePtr OwnValueNode(xmlParserCtxtPtr Ctxt, xmlAttrPtr Attr, std::string_view Value) {
        xmlNodePtr Text = NewValueNode(Ctxt, Value);
        if (Text == nullptr) return nullptr;
        Text->doc = Attr->doc;
        Text->parent = reinterpret_cast<xmlNodePtr>(Attr);
        return Text;
    }

    static xmlNodePtr NewValueNode(xmlParserCtxtPtr Ctxt, std::string_view Value) {
        auto* Text = static_cast<xmlNodePtr>(xmlMalloc(sizeof(xmlNode)));
        if (Text == nullptr) return nullptr;
        std::memset(Text, 0, sizeof(xmlNode));
        if (!SetTextContent(Text, Value)) {
            xmlFree(Text);
            return nullptr;
        }
        Text->type = XML_TEXT_NODE;
        Text->name = xmlStringText;
        if (Ctxt->linenumbers && Ctxt->input != nullptr) {
            if (Ctxt->input->line < USHRT_MAX) {
                Text->line = static_cast<unsigned short>(Ctxt->input->line);
            } else {
                Text->line = USHRT_MAX;
                if (Ctxt->options & XML_PARSE_BIG_LINES)
                    Text->psvi = reinterpret_cast<void*>(static_cast<std::ptrdiff_t>(Ctxt->input->line));
            }
        }
        return Text;
    }

    // The attributes the parser made, given the shared nodes of their values
    // (but those of their own, see OwnValue).
    void ShareValues(xmlNodePtr Node) {
        for (xmlAttrPtr Attr = Node->properties; Attr != nullptr; Attr = Attr->next) {
            if (OwnValue(Attr)) continue;
            xmlNodePtr Text = Attr->children;
            if (Text == nullptr || Text != Attr->last || Text->type != XML_TEXT_NODE || Text->content == nullptr ||
                Text->next != nullptr)
                continue;
            xmlNodePtr Shared = Intern(Text);
            if (Shared == Text) continue;
            Attr->children = Attr->last = Shared;
            xmlFreeNode(Text);
        }
    }

    std::vector<TSlot> FSlots;
    std::size_t FUsed = 0;
    TLast FLast[8];
    std::ptrdiff_t FNumElements = 0;
    std::size_t FNumRecords = 0;
    TNames FNames;
    TRecordScratch FScratch;
    std::shared_ptr<TAttrBlocks> FAttrs = std::make_shared<TAttrBlocks>();
    std::shared_ptr<TKeptReferences> FKept;  // none: every reference in the tree
    std::shared_ptr<TRecordsApart> FApart;   // none: every record's Name and id in the tree
    // The two maps below, some two entries a module, go with the builder
    // once the tree is built, while the tree's own blocks stay: apart from
    // the heap, they leave no free blocks among the tree's.
    TMappedPool FSharedRoom;
    // The shared attributes of records, by their names' and values' nodes
    // (those of the dictionary and the shared values), and the key made for
    // each record.
    std::pmr::unordered_map<std::pmr::string, xmlAttrPtr> FSharedSets{&FSharedRoom};
    std::pmr::string FSharedKey;
    // The shared "kind" and "link" of the records, and the shared attributes
    // after the id of the Used entries, by their names' and values' nodes.
    std::pmr::unordered_map<std::pmr::string, xmlAttrPtr> FSharedTails{&FSharedRoom};
    std::pmr::string FTailKey;
};

// The export's records (what its root holds) read straight from the text
// the export writer writes, and built as the parser's tree builder builds
// them: the same nodes and texts, the same blanks kept or dropped, the same
// lines and stamps, at a fraction of the parser's cost. Markup the writer
// never writes (namespaces, entities of their own, sections, instructions)
// and text that is not well-formed are the parser's.
enum class TRecordScan {
    Complete,  // the record is Length bytes, and Build can read it
    NeedMore,  // the text ends inside the record
    Foreign,   // the record is Length bytes, for the parser to read
    Broken,    // not well-formed where this reader can tell: the parser's
};

// Scans the record (an element or a comment) that starts at Text[0] == '<'.
TRecordScan ScanRecord(std::string_view Text, std::size_t& Length, TRecordScratch& Scratch);

// Builds a record scanned Complete as the last child of the parser's current
// node. Line is the parser's line at its start, and after it at its end.
void BuildRecord(xmlParserCtxtPtr Ctxt, TExportBuilder& Builder, std::string_view Text, int& Line);

}  // namespace orl::export_tree
