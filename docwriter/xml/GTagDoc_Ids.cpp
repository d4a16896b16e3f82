#include "docwriter/xml/GTagDoc_Ids.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <new>

namespace orl {

static_assert(offsetof(xmlID, next) == 0 && offsetof(xmlID, value) == sizeof(void*) &&
              offsetof(xmlID, attr) == 2 * sizeof(void*));

TExportIdTable::TExportIdTable() = default;

TExportIdTable::~TExportIdTable() = default;

const xmlChar* InPlaceText(xmlNodePtr Node) {
    xmlNodePtr Only = Node->children;
    if (Only != nullptr && Only == Node->last && Only->type == XML_TEXT_NODE && Only->content != nullptr)
        return Only->content;
    return nullptr;
}

void TExportIdTable::Reserve(std::size_t Count) {
    if (FTable == nullptr) FBuckets = std::clamp<std::size_t>(Count, 256, INT_MAX / 2);
}

bool TExportIdTable::Add(xmlDocPtr Doc, const xmlChar* Value, xmlAttrPtr Attr) {
    if (Value == nullptr || Attr == nullptr) return false;
    if (FTable == nullptr && Doc->ids == nullptr) {
        FTable = xmlHashCreate(static_cast<int>(FBuckets));
        if (FTable == nullptr) throw std::bad_alloc();
        Doc->ids = FTable;
    }
    if (Doc->ids != FTable) return xmlAddID(nullptr, Doc, Value, Attr) != nullptr;
    // The attribute's own text lives as long as the document; any other is
    // kept here.
    const bool InPlace = InPlaceText(reinterpret_cast<xmlNodePtr>(Attr)) == Value;
    if (FInLast == FLastSize) {
        const std::size_t Size = FBlocks.empty() ? FirstBlockSize : std::min(FLastSize * 2, BlockSize);
        FBlocks.push_back(std::make_unique<TEntry[]>(Size));
        FLastSize = Size;
        FInLast = 0;
    }
    TEntry* Id = &FBlocks.back()[FInLast];
    *Id = TEntry{};
    Id->value = InPlace ? Value : BAD_CAST FValues.emplace_back(reinterpret_cast<const char*>(Value)).c_str();
    Id->attr = Attr;
    if (xmlHashAddEntry(FTable, Value, Id) != 0) {
        if (!InPlace) FValues.pop_back();
        return false;  // the slot is taken again by the next
    }
    ++FInLast;
    Attr->atype = XML_ATTRIBUTE_ID;
    return true;
}

void TExportIdTable::Release(xmlDocPtr Doc) {
    if (FTable == nullptr || Doc == nullptr || Doc->ids != FTable) return;
    // An attribute freed with the document then finds no id to remove.
    Doc->ids = nullptr;
    xmlHashFree(FTable, nullptr);  // the keys and slots; the entries are the blocks'
    FTable = nullptr;
}

}  // namespace orl
