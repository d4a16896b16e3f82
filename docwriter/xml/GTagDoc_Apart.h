#pragma once
// A top-level record's Name and id, taken out of the export's tree when the
// site is made with the built-in templates (TXmlExportLoader::
// KeepNamesApart): an element and a text for the one, an attribute and a
// text for the other, some 460 bytes a record in libxml2's nodes, where the
// record keeps 16 bytes and the texts here. Those templates read them
// through site:name() and site:id(), and the site's readers alike: each
// takes the node where the record still has one. A user's templates get
// the tree the file holds.
//
// The record knows its entry by its _private field, which neither libxml2
// nor libxslt uses (and nothing of the site uses on an export's records):
// the readers find it without a lookup or a lock, also the thread that
// reads the records' facts while the loader still builds the tree.

#include <libxml/tree.h>

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/TextBlocks.h"

namespace orl {

struct TRecordApart {
    const char* Name = nullptr;  // the first Name child's text, when it left the tree
    const char* Id = nullptr;    // the id attribute's value, when it left the tree
};

// The entries and their texts, in blocks that never move: kept as long as
// the document is.
class TRecordsApart {
public:
    // The entry of Record (a top-level record of the export being built),
    // made at the first call; nullptr when memory runs out.
    TRecordApart* EntryOf(xmlNodePtr Record);
    // A copy of Text as long-lived as this; nullptr when memory runs out.
    const char* Keep(std::string_view Text);

private:
    static constexpr std::size_t EntryBlock = 4096;
    std::vector<std::unique_ptr<TRecordApart[]>> FEntries;
    std::size_t FEntriesUsed = EntryBlock;
    TTextBlocks FTexts;
};

// What left the tree of the record N; nullptr for any other node, and for
// a record that kept both.
const TRecordApart* RecordApartOf(const xmlNode* N);

// A record's name as $e/Name reads it: the one held apart, else the string
// value of its first Name child (of no namespace); nullopt when it has
// none. Its id as $e/@id reads it, the same way. Throw std::bad_alloc.
std::optional<std::string> RecordNameOf(const xmlNode* E);
std::optional<std::string> RecordIdOf(const xmlNode* E);

// Whether the record's OwnerTypeID (or OwnerTypeName) names its ancestor,
// not a type it is a member of: an interface's, but for one nested in a
// type, whose ancestor is written as a class's is (InheritsID,
// InheritsName). A dispinterface has no ancestor: its owner is the type it
// is declared in.
bool OwnerIsAncestor(const xmlNode* E);

// site:name(set), site:id(set) and site:same-name(a, b): $set/Name and
// $set/@id as text, and $a/Name = $b/Name, of the records also when a
// leaner tree holds those apart; site:fact(set, name) and
// site:has-fact(set, name): the text of the set's first child element of
// that name, and whether it has one, also when a leaner tree keeps it as a
// fact (a module's Path, Size and Modified). Registered once, in the site's
// namespace.
void RegisterRecordPartFunctions(const xmlChar* Namespace);

// Registers the functions that read the loaded export through its index
// (site:members, site:cref, site:kind-records and the others) under Namespace.
void RegisterExportReadingFunctions(const xmlChar* Namespace);

}  // namespace orl
