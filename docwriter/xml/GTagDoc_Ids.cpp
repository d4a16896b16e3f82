#include "docwriter/xml/GTagDoc_Ids.h"

#include <algorithm>
#include <climits>
#include <new>

namespace orl {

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

bool TExportIdTable::Add(xmlDocPtr Doc, const xmlChar* Value, xmlAttrPtr Attr, long Line) {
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
        FBlocks.push_back(std::make_unique<xmlID[]>(Size));
        FLastSize = Size;
        FInLast = 0;
    }
    xmlID* Id = &FBlocks.back()[FInLast];
    *Id = xmlID{};
    Id->value = InPlace ? Value : BAD_CAST FValues.emplace_back(reinterpret_cast<const char*>(Value)).c_str();
    Id->attr = Attr;
    Id->doc = Doc;
    Id->lineno = static_cast<int>(Line);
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
