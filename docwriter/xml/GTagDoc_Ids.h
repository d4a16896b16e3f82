#pragma once
// The export's id table: what id() in a stylesheet and the site's readers
// find a record by.
//
// A table of the engine's own kind (the document's ids hash, which xmlGetID
// reads) is made with one allocation per id where xmlAddID makes three or
// four: an entry holds the fields of an xmlID up to its attribute, which is
// all xmlGetID reads, and no entry is removed (the table goes before its
// document, by Release). It takes some 90 bytes an id, held to the run's end.
//
// Held apart (KeepIdsApart), the ids the export writes itself, its
// elements' numbers in upper-case hexadecimal, are a vector by that number:
// 8 bytes an id. The document then has no ids hash, so that an id in a
// pattern (match="id('1')") matches nothing: only for stylesheets that name
// none there (the built-in templates). id() in an expression reads this
// table through UseExportIds, as any reader does through FindExportId.

#include <libxml/tree.h>
#include <libxml/hash.h>
#include <libxml/valid.h>
#include <libxml/xpath.h>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace orl {

struct TRecordIndex;

class TExportIdTable {
public:
    // Apart: the ids held here alone, not in the document's table.
    explicit TExportIdTable(bool Apart = false);
    ~TExportIdTable();
    TExportIdTable(const TExportIdTable&) = delete;
    TExportIdTable& operator=(const TExportIdTable&) = delete;

    // Registers Value as the id of Attr (an attribute of Doc), as xmlAddID
    // does: false, and nothing changed, when the document has that id
    // already. To a table the parser made (an xml:id in the text) the id is
    // added by xmlAddID, and the table stays the document's: every entry of
    // a table made here is made here. Held apart, an id may be held by its
    // Element instead (Attr nullptr: a record whose id left the tree, see
    // GTagDoc_Apart.h, Value its text there): Find then gives the element.
    bool Add(xmlDocPtr Doc, const xmlChar* Value, xmlAttrPtr Attr, xmlNodePtr Element = nullptr);
    // Room for Count ids, before the first Add.
    void Reserve(std::size_t Count);
    // After the last Add: the room left over given back.
    void Seal();

    // The attribute whose id is Value, as xmlGetID finds it (or the element
    // that holds it apart: see ElementOfId); nullptr for none. Read by any
    // number of threads once sealed.
    xmlAttrPtr Find(xmlDocPtr Doc, const xmlChar* Value) const;

    // Frees the table made here, before the document is: xmlFreeDoc would
    // free each entry as one of its own.
    void Release(xmlDocPtr Doc);

private:
    bool AddApart(xmlDocPtr Doc, const xmlChar* Value, xmlAttrPtr Attr, bool InPlace);

    struct TEntry {
        xmlID* next;
        const xmlChar* value;
        xmlAttrPtr attr;
    };
    // The first block is small, for a small site; each next one is twice
    // the last, up to BlockSize.
    static constexpr std::size_t FirstBlockSize = 128;
    static constexpr std::size_t BlockSize = 4096;
    bool FApart;
    xmlHashTablePtr FTable = nullptr;  // the document's, once made
    std::size_t FBuckets = 4096;
    std::vector<std::unique_ptr<TEntry[]>> FBlocks;
    std::size_t FLastSize = 0;  // entries of the last block
    std::size_t FInLast = 0;    // entries used of the last block
    std::deque<std::string> FValues;  // values that are not their attribute's text
    // Apart: the ids of the export's own form by their number (below
    // FNumberLimit, so that a few large numbers make no large vector), and
    // any other by its text (which is its attribute's or one of FValues).
    std::vector<xmlAttrPtr> FByNumber;
    std::size_t FNumberLimit = std::size_t{1} << 16;
    std::unordered_map<std::string_view, xmlAttrPtr> FOthers;
};

// The one text a node holds (an attribute's value, a value element's text),
// read in place; nullptr when it holds anything else.
const xmlChar* InPlaceText(xmlNodePtr Node);

// The attribute whose id is Id in Doc: a loaded export's from its own
// table, any other document's as xmlGetID finds it.
xmlAttrPtr FindExportId(xmlDocPtr Doc, const xmlChar* Id);

// The same, of the export whose index is Index, for a caller that holds
// the indexes' lock.
xmlAttrPtr FindIdIn(const TRecordIndex& Index, xmlDocPtr Doc, const xmlChar* Id);

// The ids a text lists, as the engine's id() reads it: split at blanks
// (spaces, tabs, line ends), the first keeping the blanks before it, so that
// after any it matches no id. Visit(Id) for each in turn until it answers
// false; whether none did.
template <class F>
bool ForEachListedId(std::string_view Ids, F&& Visit) {
    const auto Blank = [](char C) { return C == ' ' || C == '\t' || C == '\n' || C == '\r'; };
    std::size_t Start = 0, End = 0;
    while (End < Ids.size() && Blank(Ids[End])) ++End;
    while (End < Ids.size()) {
        while (End < Ids.size() && !Blank(Ids[End])) ++End;
        if (!Visit(Ids.substr(Start, End - Start))) return false;
        while (End < Ids.size() && Blank(Ids[End])) ++End;
        Start = End;
    }
    return true;
}

// The element an id found names (xmlGetID may give the document itself for
// an id of a streamed one: none; a record holding its id apart is found as
// itself).
inline xmlNodePtr ElementOfId(xmlAttrPtr Found) {
    if (Found == nullptr) return nullptr;
    if (Found->type == XML_ATTRIBUTE_NODE) return Found->parent;
    return Found->type == XML_ELEMENT_NODE ? reinterpret_cast<xmlNodePtr>(Found) : nullptr;
}

// Makes id() in the expressions evaluated with Context read the ids through
// FindExportId; false when memory ran out (the context then has no id()).
bool UseExportIds(xmlXPathContextPtr Context);

}  // namespace orl
