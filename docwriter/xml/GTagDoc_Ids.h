#pragma once
// The export's id table, as id() in a stylesheet reads it (the document's
// ids hash, through xmlGetID), with one allocation per id where xmlAddID
// makes three or four: a large export registers tens of thousands of ids.
// The entries come from blocks, and an entry's value is its attribute's own
// text. An entry holds the fields of an xmlID up to its attribute: xmlGetID
// reads that alone, and no entry is removed (the table goes before its
// document, by Release). 24 bytes where a whole one took 48, held to the
// run's end.

#include <libxml/tree.h>
#include <libxml/hash.h>
#include <libxml/valid.h>

#include <cstddef>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace orl {

class TExportIdTable {
public:
    TExportIdTable();
    ~TExportIdTable();
    TExportIdTable(const TExportIdTable&) = delete;
    TExportIdTable& operator=(const TExportIdTable&) = delete;

    // Registers Value as the id of Attr (an attribute of Doc), as xmlAddID
    // does: false, and nothing
    // changed, when the document has that id already. The document's table
    // is made here when it has none. To a table the parser made (an xml:id
    // in the text) the id is added by xmlAddID, and the table stays the
    // document's: every entry of a table made here is made here.
    bool Add(xmlDocPtr Doc, const xmlChar* Value, xmlAttrPtr Attr);
    // A table of a bucket per id for Count ids, when none is made yet.
    void Reserve(std::size_t Count);

    // Frees the table made here, before the document is: xmlFreeDoc would
    // free each entry as one of its own.
    void Release(xmlDocPtr Doc);

private:
    struct TEntry {
        xmlID* next;
        const xmlChar* value;
        xmlAttrPtr attr;
    };
    // The first block is small, for a small site; each next one is twice
    // the last, up to BlockSize.
    static constexpr std::size_t FirstBlockSize = 128;
    static constexpr std::size_t BlockSize = 4096;
    xmlHashTablePtr FTable = nullptr;  // the document's, once made
    std::size_t FBuckets = 4096;
    std::vector<std::unique_ptr<TEntry[]>> FBlocks;
    std::size_t FLastSize = 0;  // entries of the last block
    std::size_t FInLast = 0;    // entries used of the last block
    std::deque<std::string> FValues;  // values that are not their attribute's text
};

// The one text a node holds (an attribute's value, a value element's text),
// read in place; nullptr when it holds anything else.
const xmlChar* InPlaceText(xmlNodePtr Node);

}  // namespace orl
