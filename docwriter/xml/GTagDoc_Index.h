#pragma once
// What the documents read of a loaded export beside its tree: the records'
// ids, registered as XML ids, and the record index the site's extension
// functions look records up in. Both are made from the facts of each record,
// read once (TRecordFacts): while the loader still builds the tree they are
// read on a thread of their own, and what little is left is made from them
// at the end.

#include <libxml/tree.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "foundation/ProcessHeap.h"

namespace orl {

class TExportIdTable;
class TKeptReferences;

// Records grouped by a key, each group in document order: filled by Add in
// document order, then Seal, then found by any string type. The pairs go
// into two vectors and one text, in place of a map node, a key string and a
// vector per key: the index is made while the documents wait for it, beside
// threads that allocate too, and every allocation then waited for theirs.
class TRecordGroups {
public:
    void Reserve(std::size_t Count) { FPairs.reserve(Count); }
    void Add(std::string_view Key, xmlNodePtr Record);
    void Seal();
    // After Seal: the records of Key, empty when none.
    std::span<const xmlNodePtr> Find(std::string_view Key) const;

private:
    // Offsets and lengths in 32 bits: the index is held to the run's end,
    // and a group per name of a large library took megabytes.
    struct TPair {
        std::uint32_t KeyAt;
        std::uint32_t KeyLength;
        xmlNodePtr Record;
    };
    struct TGroup {
        std::uint32_t KeyAt;
        std::uint32_t KeyLength;
        std::uint32_t Begin, End;  // in FRecords
    };
    std::string_view KeyOf(std::size_t At, std::size_t Length) const { return std::string_view(FKeys).substr(At, Length); }

    std::string FKeys;  // the keys' texts, one after the other; once sealed, each group's once
    std::vector<TPair> FPairs;
    std::vector<xmlNodePtr> FRecords;
    std::vector<TGroup> FGroups;  // by key
};

// Record lists of a loaded export, for the extension functions: the records
// of a type's members and of a module's declarations, each in document
// order. Filled once at load; read by any number of transformations.
struct TRecordIndex {
    TRecordGroups Members;
    TRecordGroups ModuleRecords;

    // The records of /Items/Item by their kind attribute; the routines and
    // the other identifiers as the index pages list them (see
    // RoutinesFunction). A test of an attribute's value costs about a
    // microsecond per record in the engine: a page that picked them by a
    // scan of a large export took a tenth of a second per test.
    TRecordGroups Kinds;
    std::vector<xmlNodePtr> Routines;
    std::vector<xmlNodePtr> Identifiers;
    // The records of the A-Z list, those linked (@link = '1') and the
    // operators (@kind = ''), by the first character of their Name, the
    // letters a-z taken as A-Z, as the index page groups them; and all of
    // them with that character, in document order. An index page built by a
    // key over every record spent a third of its time on the key.
    TRecordGroups LinkedByFirst;
    struct TLinked {
        xmlNodePtr Record;
        // One character: xmlUTF8Strsize takes eight bytes at most for it,
        // and none is a zero byte; ended by one when shorter. Sixteen
        // bytes a linked record, held to the run's end.
        char Text[8];
        std::string_view First() const { return {Text, strnlen(Text, sizeof Text)}; }
    };
    std::vector<TLinked> Linked;
    // The linked records by their name's lookup key (CrefNameKey), in
    // document order: what a documentation comment's cref names.
    TRecordGroups LinkedByName;
    // The references kept apart from the tree, when they are.
    const TKeptReferences* Kept = nullptr;
    // The export's ids (FindIdIn).
    const TExportIdTable* Ids = nullptr;
};

// The key a name is looked up by: the letters A-Z as a-z, and a generic
// parameter list, as written (TList<T>, TList{T}) or as counted in the
// export's names (TList<1>), as its number of parameters ("tlist<1>").
std::string CrefNameKey(std::string_view Name);

// A top-level "Item" element, which the ids and the index are made of.
bool IsRecord(xmlNodePtr Node);
// A root named Items without a namespace: only then are its records listed
// by kind, as the index pages select them by a path from the root.
bool IsItemsRoot(xmlNodePtr Root);

// What the ids and the index take of one record, 64 bytes: a fact per
// record of a large export is held while the whole tree is, at the run's
// peak. The texts are the tree's own where a node holds one text, as the
// loaded export's do, each ending in a zero byte; nullptr for none.
struct TRecordFacts {
    xmlNodePtr Record = nullptr;
    xmlAttrPtr IdAttr = nullptr;      // its "id" attribute, when it has one in the tree
    const xmlChar* Id = nullptr;      // that attribute's text, or the id it holds apart
    // With an id: its "modid" (for a record whose kind is other than
    // "Module") and the first "OwnerTypeID" child's text.
    const char* ModuleId = nullptr;
    const char* Owner = nullptr;
    // Listed (a record of the Items root, without a namespace): its kind
    // attribute without a namespace and its first Name child's text.
    const char* Kind = nullptr;
    const char* Name = nullptr;
    bool HasId : 1 = false;           // an id, in the tree or apart
    bool InModule : 1 = false;
    bool Listed : 1 = false;
    bool Routine : 1 = false;         // listed, and a routine
    bool Linked : 1 = false;          // listed, with a link of "1"
    bool MadeByRun : 1 = false;       // a name the run gave ("@T0"), no declared one
    bool OwnerEmpty : 1 = false;      // that OwnerTypeID child is empty: its text may be kept apart
};

// The facts of records in document order, in blocks that never move: a
// block per few thousand records is all a reader allocates, so that a thread
// reading them beside the loader hardly ever waits for the heap.
class TRecordFactsList {
public:
    void Read(xmlNodePtr Record, bool ItemsRoot);
    std::size_t Size() const { return FSize; }
    std::size_t NumIdAttrs() const { return FNumIdAttrs; }
    // The records the index lists by kind, by module and as members.
    std::size_t NumKinds() const { return FNumKinds; }
    std::size_t NumInModules() const { return FNumInModules; }
    std::size_t NumMembers() const { return FNumMembers; }

    // Shares the facts among Readers readers, each of which then visits
    // them all once (ForEachShared), together or one after another: a block
    // goes once every reader is past it, so that the facts are not all held
    // beside the id table and the index made of them, at a large run's
    // peak. Called before the readers start; no fact is read otherwise
    // after.
    void ShareAmong(unsigned Readers) {
        FPassed = std::make_unique<std::atomic<unsigned>[]>(FBlocks.size());
        FReaders = Readers;
    }
    template <class F>
    void ForEachShared(F&& Visit) {
        for (std::size_t B = 0; B * BlockSize < FSize; ++B) {
            const TRecordFacts* Block = FBlocks[B].get();
            const std::size_t Count = std::min(BlockSize, FSize - B * BlockSize);
            for (std::size_t I = 0; I < Count; ++I) Visit(Block[I]);
            if (FPassed[B].fetch_add(1, std::memory_order_acq_rel) + 1 == FReaders) {
                FBlocks[B].reset();
                // Their pages go back every few blocks: the index and the
                // id table grow meanwhile, in blocks larger than these, and
                // kept in the heap the facts' room was a sixth of the run's
                // peak on an export of 200,000 records.
                if ((B + 1) % kBlocksGivenBackTogether == 0) GiveBackFreePages();
            }
        }
    }

private:
    // The text of an attribute or element: in place when it holds one text,
    // else a copy kept here.
    const char* Text(xmlNodePtr Node);

    static constexpr std::size_t BlockSize = 4096;
    static constexpr std::size_t kBlocksGivenBackTogether = 4;
    std::vector<std::unique_ptr<TRecordFacts[]>> FBlocks;
    std::size_t FSize = 0;
    std::size_t FNumIdAttrs = 0;
    std::size_t FNumKinds = 0, FNumInModules = 0, FNumMembers = 0;
    std::unique_ptr<std::atomic<unsigned>[]> FPassed;  // of each block, the readers past it
    unsigned FReaders = 1;
    std::deque<std::string> FTexts;  // texts not held by one node
};

// Registers every record's id, as xmlAddID would, in document order (the
// first of equal ids holds it); the number registered.
std::size_t RegisterIds(TRecordFactsList& Facts, xmlDocPtr Doc, TExportIdTable& Ids);
// Adds the records to the index, in document order. Kept: the facts kept
// apart from the tree (sealed), or nullptr.
void IndexRecords(TRecordFactsList& Facts, TRecordIndex& Index, const TKeptReferences* Kept = nullptr);

}  // namespace orl
