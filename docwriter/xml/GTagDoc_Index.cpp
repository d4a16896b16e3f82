/*
 * Turns the records of a loaded export into lookup lists in two passes. TRecordFactsList::Read
 * first walks one record's attributes and children and notes what later steps need, counting as it
 * goes; RegisterIds then enters the ids in the id table, and IndexRecords sorts the records into
 * groups and lists without searching their children again. The facts point at text inside the tree
 * where they can, so that text has to stay in place until both have run. TRecordGroups copies its
 * keys but stores bare node pointers, so the index depends on the document, not on the facts. A
 * group is filled by Add, closed by Seal and only then searched by Find.
 */
#include "docwriter/xml/GTagDoc_Index.h"

#include <libxml/xmlstring.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <stdexcept>

#include "docwriter/xml/GTagDoc_Apart.h"
#include "docwriter/xml/GTagDoc_Ids.h"
#include "docwriter/xml/GTagDoc_Kept.h"

namespace orl {

// Takes an element of any namespace; Read makes the stricter check itself before it marks a record
// as Listed.
bool IsRecord(xmlNodePtr Node) { return Node->type == XML_ELEMENT_NODE && xmlStrEqual(Node->name, BAD_CAST "Item"); }

bool IsItemsRoot(xmlNodePtr Root) { return Root && Root->ns == nullptr && xmlStrEqual(Root->name, BAD_CAST "Items"); }

namespace {

// Null and empty text look the same afterwards, so callers for whom a missing value differs from
// an empty one test the pointer first.
std::string_view View(const char* Text) { return Text != nullptr ? std::string_view(Text) : std::string_view(); }

}  // namespace

// The result is never null: a node without text gives "". A null field in the facts therefore
// means that Text was not called for it, mostly because the attribute or element is absent. Copied
// text lives in FTexts, so the pointer is good only while that list keeps its strings where they
// are.
const char* TRecordFactsList::Text(xmlNodePtr Node) {
    if (const xmlChar* In = InPlaceText(Node)) return reinterpret_cast<const char*>(In);
    xmlChar* Copy = Node->type == XML_ATTRIBUTE_NODE ? xmlNodeListGetString(Node->doc, Node->children, 1)
                                                     : xmlNodeGetContent(Node);
    std::string& Kept = FTexts.emplace_back(Copy ? reinterpret_cast<const char*>(Copy) : "");
    xmlFree(Copy);
    return Kept.c_str();
}

void TRecordFactsList::Read(xmlNodePtr Record, bool ItemsRoot) {
    // Facts are stored in fixed blocks, so adding one does not move those before it. The first
    // call finds 0 == 0 and makes the first block; after that a new one is made whenever the last
    // is full.
    if (FSize == FBlocks.size() * BlockSize) FBlocks.push_back(std::make_unique<TRecordFacts[]>(BlockSize));
    TRecordFacts& F = FBlocks[FSize / BlockSize][FSize % BlockSize];
    F = TRecordFacts{};
    F.Record = Record;
    ++FSize;

    // A leaner tree's record may hold its id and first Name apart.
    const TRecordApart* Apart = RecordApartOf(Record);
    F.IdAttr = xmlHasProp(Record, BAD_CAST "id");
    // An id held apart wins over an attribute. IdAttr is cleared with it, because RegisterIds
    // takes a null IdAttr as the sign to register the record itself as the holder.
    if (Apart != nullptr && Apart->Id != nullptr) {
        F.IdAttr = nullptr;
        F.Id = BAD_CAST Apart->Id;
    }
    // HasId can be true while Id stays null, when the attribute's value cannot be read as text.
    // Such a record is not registered, but it is still grouped by module and owner.
    F.HasId = F.IdAttr != nullptr || F.Id != nullptr;
    if (F.HasId) {
        ++FNumIdAttrs;
        if (F.Id == nullptr) {
            if (const xmlChar* In = InPlaceText(reinterpret_cast<xmlNodePtr>(F.IdAttr))) {
                F.Id = In;
            } else if (xmlChar* Copy = xmlNodeListGetString(Record->doc, F.IdAttr->children, 1)) {
                F.Id = BAD_CAST FTexts.emplace_back(reinterpret_cast<const char*>(Copy)).c_str();
                xmlFree(Copy);
            }
        }
        xmlAttrPtr Kind = xmlHasProp(Record, BAD_CAST "kind");
        const std::string_view KindText = Kind == nullptr ? std::string_view() : View(Text(reinterpret_cast<xmlNodePtr>(Kind)));
        // A record without a kind counts as being in a module; just the exact text "Module"
        // excludes it. Without a modid its ModuleId stays null and it is grouped under the empty
        // key.
        F.InModule = Kind == nullptr || KindText != "Module";
        if (F.InModule) {
            xmlAttrPtr Module = xmlHasProp(Record, BAD_CAST "modid");
            if (Module != nullptr) F.ModuleId = Text(reinterpret_cast<xmlNodePtr>(Module));
        }
        // An interface's owner is its ancestor: it is no member of it.
        const bool Ancestor = OwnerIsAncestor(Record);
        // The first OwnerTypeID decides. OwnerEmpty notes that the element has no content, which
        // sends IndexRecords to the kept facts for the owner.
        for (xmlNodePtr Child = Record->children; Child && !Ancestor; Child = Child->next)
            if (Child->type == XML_ELEMENT_NODE && xmlStrEqual(Child->name, BAD_CAST "OwnerTypeID")) {
                F.Owner = Text(Child);
                F.OwnerEmpty = Child->children == nullptr;
                break;
            }
        FNumInModules += F.InModule;
        FNumMembers += F.Owner != nullptr;
    }

    // What precedes holds for any record; the facts below are read only for records without a
    // namespace under an Items root. The others keep Listed false and stay out of the kind,
    // routine and A-Z lists.
    if (!ItemsRoot || Record->ns != nullptr) return;
    F.Listed = true;
    // Here the kind must have no namespace, whereas xmlHasProp above matches by name alone.
    for (xmlAttrPtr Attr = Record->properties; Attr; Attr = Attr->next)
        if (Attr->ns == nullptr && xmlStrEqual(Attr->name, BAD_CAST "kind")) {
            F.Kind = Text(reinterpret_cast<xmlNodePtr>(Attr));
            ++FNumKinds;
            break;
        }
    bool Routine = false;
    for (xmlNodePtr Child = Record->children; Child && !Routine; Child = Child->next)
        Routine = Child->type == XML_ELEMENT_NODE && Child->ns == nullptr &&
                  (xmlStrEqual(Child->name, BAD_CAST "Calls") || xmlStrEqual(Child->name, BAD_CAST "CalledBy"));
    if (F.Kind != nullptr) {
        // The empty string is one of the kinds, so kind="" makes a routine while a missing kind
        // does not; hence the null test around this block. A Calls or CalledBy child is enough by
        // itself, whatever the kind.
        static const std::string_view RoutineKinds[] = {"Procedure", "Function",       "Constructor",  "Destructor",
                                                        "",          "Main Block",     "Initialization", "Finalization"};
        Routine = Routine || std::find(std::begin(RoutineKinds), std::end(RoutineKinds), View(F.Kind)) !=
                                 std::end(RoutineKinds);
    }
    F.Routine = Routine;

    if (Apart != nullptr && Apart->Name != nullptr) F.Name = Apart->Name;
    for (xmlNodePtr Child = Record->children; Child && F.Name == nullptr; Child = Child->next)
        if (Child->type == XML_ELEMENT_NODE && Child->ns == nullptr && xmlStrEqual(Child->name, BAD_CAST "Name")) {
            F.Name = Text(Child);
            break;
        }
    F.MadeByRun = F.Name != nullptr && F.Name[0] == '@';

    xmlAttrPtr Link = xmlHasNsProp(Record, BAD_CAST "link", nullptr);
    F.Linked = Link != nullptr && View(Text(reinterpret_cast<xmlNodePtr>(Link))) == "1";
}

namespace {

// The first character of a linked record's Name, as substring() counts
// them, the letters a-z as A-Z: what the index page groups it by.
std::string_view FirstOf(std::string_view Name) {
    // Gives the length in bytes of the first UTF-8 character, 2 for "é". It reads up to a
    // terminating zero, so Name has to be the start of a C string, as F.Name is. A negative result
    // is turned into 0, giving an empty group key.
    const int Size = Name.empty() ? 0 : xmlUTF8Strsize(reinterpret_cast<const xmlChar*>(Name.data()), 1);
    const std::string_view First = Name.substr(0, static_cast<std::size_t>(std::max(Size, 0)));
    static constexpr std::string_view Capitals = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    if (First.size() == 1 && First[0] >= 'a' && First[0] <= 'z')
        return Capitals.substr(static_cast<std::size_t>(First[0] - 'a'), 1);
    return First;
}

}  // namespace

// Brings different spellings of a generic name to one key: "TList<T,U>", "TList{T,U}" and
// "TList<2>" all become "tlist<2>". Only A-Z are lowered, and text after the parameter list is
// dropped.
std::string CrefNameKey(std::string_view Name) {
    std::string Key;
    Key.reserve(Name.size() + 2);
    std::size_t I = 0;
    for (; I < Name.size() && Name[I] != '<' && Name[I] != '{'; ++I) {
        const char C = Name[I];
        Key += C >= 'A' && C <= 'Z' ? static_cast<char>(C - 'A' + 'a') : C;
    }
    if (I == Name.size()) return Key;
    // The parameter list: a count as the export writes it, or the names.
    const std::string_view List = Name.substr(I + 1, Name.find_first_of(">}", I + 1) - I - 1);
    const bool Counted = !List.empty() && List.find_first_not_of("0123456789") == std::string_view::npos;
    // Nine digits at most are read, so that the number fits an unsigned long of 32 bits. For
    // names, the count is the commas plus one, so an empty list counts as 1.
    const std::size_t Count = Counted ? std::stoul(std::string(List.substr(0, 9)))
                                      : static_cast<std::size_t>(std::count(List.begin(), List.end(), ',')) + 1;
    return Key + "<" + std::to_string(Count) + ">";
}

// Returns how many ids were new. Of records sharing an id, the first visited keeps it and the rest
// are not counted.
std::size_t RegisterIds(TRecordFactsList& Facts, xmlDocPtr Doc, TExportIdTable& Ids) {
    std::size_t NumIds = 0;
    Facts.ForEachShared([&](const TRecordFacts& F) {
        // An id apart is held by its record.
        if (F.Id != nullptr && Ids.Add(Doc, F.Id, F.IdAttr, F.IdAttr == nullptr ? F.Record : nullptr)) ++NumIds;
    });
    return NumIds;
}

void TRecordGroups::Add(std::string_view Key, xmlNodePtr Record) {
    // Keys are held as 32-bit offsets into one string, which stay right when that string grows and
    // moves; this check keeps offsets and record positions within range.
    if (FKeys.size() + Key.size() > UINT32_MAX || FPairs.size() >= UINT32_MAX)
        throw std::length_error("The export's record index is too large");
    FPairs.push_back({static_cast<std::uint32_t>(FKeys.size()), static_cast<std::uint32_t>(Key.size()), Record});
    FKeys.append(Key);
}

void TRecordGroups::Seal() {
    // Stable: each key's records stay in the order they came, the document's.
    std::stable_sort(FPairs.begin(), FPairs.end(), [this](const TPair& A, const TPair& B) {
        return KeyOf(A.KeyAt, A.KeyLength) < KeyOf(B.KeyAt, B.KeyLength);
    });
    FRecords.reserve(FPairs.size());
    std::size_t KeyBytes = 0;
    for (const TPair& P : FPairs) {
        const auto At = static_cast<std::uint32_t>(FRecords.size());
        // Compares the text, since equal keys still lie at different offsets here. Records r1, r2,
        // r3 added under "b", "a", "b" are stored as r2, r1, r3, with "a" covering [0, 1) and "b"
        // [1, 3).
        if (FGroups.empty() || KeyOf(FGroups.back().KeyAt, FGroups.back().KeyLength) != KeyOf(P.KeyAt, P.KeyLength)) {
            FGroups.push_back({P.KeyAt, P.KeyLength, At, At});
            KeyBytes += P.KeyLength;
        }
        FRecords.push_back(P.Record);
        FGroups.back().End = At + 1;
    }
    // Swapping with an empty vector gives the memory back, which clear() would not.
    std::vector<TPair>().swap(FPairs);
    std::vector<TGroup>(FGroups).swap(FGroups);
    // Each group's key once: every record's took as much again.
    std::string Keys;
    Keys.reserve(KeyBytes);
    for (TGroup& G : FGroups) {
        // KeyOf still reads the old FKeys, so the new text is built aside and swapped in only
        // after every group has its new offset.
        const std::string_view Key = KeyOf(G.KeyAt, G.KeyLength);
        G.KeyAt = static_cast<std::uint32_t>(Keys.size());
        Keys.append(Key);
    }
    FKeys.swap(Keys);
}

// A binary search that relies on the order made by Seal. An unknown key gives an empty span;
// otherwise the span looks into FRecords and copies nothing.
std::span<const xmlNodePtr> TRecordGroups::Find(std::string_view Key) const {
    const auto It = std::lower_bound(FGroups.begin(), FGroups.end(), Key, [this](const TGroup& G, std::string_view K) {
        return KeyOf(G.KeyAt, G.KeyLength) < K;
    });
    if (It == FGroups.end() || KeyOf(It->KeyAt, It->KeyLength) != Key) return {};
    return std::span<const xmlNodePtr>(FRecords).subspan(It->Begin, It->End - It->Begin);
}

void IndexRecords(TRecordFactsList& Facts, TRecordIndex& Index, const TKeptReferences* Kept) {
    const int OwnerFact = KeptFactName("OwnerTypeID");
    Index.Kinds.Reserve(Facts.NumKinds());
    Index.ModuleRecords.Reserve(Facts.NumInModules());
    Index.Members.Reserve(Facts.NumMembers() + (Kept != nullptr ? Kept->NumGoneOwners() : 0));
    Facts.ForEachShared([&](const TRecordFacts& F) {
        // Names the run made for itself ("@T0" of a type declared in place)
        // are no reader's: the index pages list none of them.
        const bool HasKind = F.Kind != nullptr;
        const std::string_view Kind = View(F.Kind);
        // Such a record is left out of the reader's lists but still reaches the module and member
        // groups below if it has an id.
        if (F.Listed && F.MadeByRun) {
            if (HasKind) Index.Kinds.Add(Kind, F.Record);
        } else if (F.Listed) {
            if (HasKind) Index.Kinds.Add(Kind, F.Record);
            if (F.Routine) Index.Routines.push_back(F.Record);
            else if (HasKind && Kind != "Module") Index.Identifiers.push_back(F.Record);
            // The A-Z list holds the operators beside the records with a
            // page: an operator has none with the default options and is
            // listed as the Routines index lists it, at its owner's row.
            const bool Operator = F.Routine && HasKind && Kind.empty();
            if (F.Linked || Operator) {
                const std::string_view Name = View(F.Name);
                const std::string_view First = FirstOf(Name);
                Index.LinkedByFirst.Add(First, F.Record);
                TRecordIndex::TLinked L{F.Record, {}};
                // The copy is cut to the size of the field, and the bytes it does not fill stay
                // zero.
                std::copy_n(First.data(), std::min(First.size(), sizeof L.Text), L.Text);
                Index.Linked.push_back(L);
                // Operators listed without a link of their own get no name key, so a lookup by
                // name does not lead to them.
                if (F.Linked) Index.LinkedByName.Add(CrefNameKey(Name), F.Record);
            }
        }
        if (F.HasId) {
            if (F.InModule) Index.ModuleRecords.Add(View(F.ModuleId), F.Record);
            // A member's first owner gone from the tree comes before its
            // elements (GoneOwnerFact).
            std::vector<std::string_view> Gone;
            if (Kept != nullptr && Kept->NumGoneOwners() != 0) Gone = Kept->FactsOf(F.Record, GoneOwnerFact);
            if (!Gone.empty()) {
                Index.Members.Add(Gone.front(), F.Record);
            } else if (F.Owner != nullptr) {
                // A member's owner emptied from the tree is its kept fact.
                std::vector<std::string_view> Owner;
                if (F.OwnerEmpty && Kept != nullptr && OwnerFact >= 0)
                    Owner = Kept->FactsOf(F.Record, static_cast<std::uint8_t>(OwnerFact));
                // With neither a kept fact nor text, the member goes under the empty key. Add
                // copies the key, so the views need not outlive this step.
                Index.Members.Add(Owner.empty() ? View(F.Owner) : Owner.front(), F.Record);
            }
        }
    });
    // Has to follow the last Add, as Find sees nothing of records that are not yet sealed into
    // groups.
    for (TRecordGroups* Groups : {&Index.Kinds, &Index.ModuleRecords, &Index.Members, &Index.LinkedByFirst,
                                  &Index.LinkedByName})
        Groups->Seal();
    // Held to the run's end: without the room their growth left.
    Index.Routines.shrink_to_fit();
    Index.Identifiers.shrink_to_fit();
    Index.Linked.shrink_to_fit();
}

}  // namespace orl
