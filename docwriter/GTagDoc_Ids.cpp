#include "docwriter/GTagDoc_Ids.h"

#include <algorithm>
#include <climits>
#include <new>

namespace orl {

TExportIdTable::TExportIdTable() = default;

TExportIdTable::~TExportIdTable() = default;

bool TExportIdTable::Owns(const xmlID* Id) const {
    for (const auto& Block : FBlocks)
        if (Id >= Block.get() && Id < Block.get() + BlockSize) return true;
    return false;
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
    const xmlNodePtr Only = Attr->children;
    const bool InPlace = Only != nullptr && Only == Attr->last && Only->type == XML_TEXT_NODE && Only->content == Value;
    if (FInLast == BlockSize) {
        FBlocks.push_back(std::make_unique<xmlID[]>(BlockSize));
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
    Doc->ids = nullptr;
    // An attribute freed with the document no longer finds its id to remove.
    struct TFree {
        const TExportIdTable* Self;
        xmlDictPtr DocDict;
    } Free{this, Doc->dict};
    xmlHashScan(
        FTable,
        [](void* Payload, void* Data, const xmlChar*) {
            auto* F = static_cast<TFree*>(Data);
            auto* Id = static_cast<xmlID*>(Payload);
            if (F->Self->Owns(Id)) return;
            // As xmlFreeDoc frees an id of the parser's.
            for (const xmlChar* Text : {Id->value, Id->name})
                if (Text != nullptr && (F->DocDict == nullptr || !xmlDictOwns(F->DocDict, Text)))
                    xmlFree(const_cast<xmlChar*>(Text));
            xmlFree(Id);
        },
        &Free);
    xmlHashFree(FTable, nullptr);  // the keys and slots; the entries are ours
    FTable = nullptr;
}

}  // namespace orl
