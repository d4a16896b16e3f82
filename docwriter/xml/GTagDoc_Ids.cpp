#include "docwriter/xml/GTagDoc_Ids.h"

#include <libxml/xpathInternals.h>

#include <algorithm>
#include <climits>
#include <cstddef>
#include <new>
#include <shared_mutex>
#include <string>
#include <string_view>

#include "docwriter/xml/GTagDoc_Engine.h"

namespace orl {

using namespace tagdoc_engine;

static_assert(offsetof(xmlID, next) == 0 && offsetof(xmlID, value) == sizeof(void*) &&
              offsetof(xmlID, attr) == 2 * sizeof(void*));

namespace {

// The number an id of the export's own form writes: upper-case hexadecimal
// digits without a leading zero, eight at most. False for any other text,
// which is told from these as the engine's table tells texts apart.
bool IdNumber(const xmlChar* Value, std::size_t& Number) {
    if (Value[0] == 0 || (Value[0] == '0' && Value[1] != 0)) return false;
    std::size_t N = 0;
    for (std::size_t I = 0; Value[I] != 0; ++I) {
        if (I == 8) return false;
        const xmlChar C = Value[I];
        const int Digit = C >= '0' && C <= '9' ? C - '0' : C >= 'A' && C <= 'F' ? C - 'A' + 10 : -1;
        if (Digit < 0) return false;
        N = N * 16 + static_cast<std::size_t>(Digit);
    }
    Number = N;
    return true;
}

}  // namespace

TExportIdTable::TExportIdTable(bool Apart) : FApart(Apart) {}

TExportIdTable::~TExportIdTable() = default;

const xmlChar* InPlaceText(xmlNodePtr Node) {
    xmlNodePtr Only = Node->children;
    if (Only != nullptr && Only == Node->last && Only->type == XML_TEXT_NODE && Only->content != nullptr)
        return Only->content;
    return nullptr;
}

void TExportIdTable::Reserve(std::size_t Count) {
    if (FTable == nullptr) FBuckets = std::clamp<std::size_t>(Count, 256, INT_MAX / 2);
    // The export numbers every element it writes, a record or not: some
    // more numbers than ids.
    FNumberLimit = std::max(FNumberLimit, std::min<std::size_t>(Count, INT_MAX / 8) * 4 + 4096);
}

bool TExportIdTable::Add(xmlDocPtr Doc, const xmlChar* Value, xmlAttrPtr Attr, xmlNodePtr Element) {
    if (Value == nullptr || (Attr == nullptr && Element == nullptr)) return false;
    if (Attr == nullptr) {
        // Only a table of its own holds an element: the engine's holds
        // attributes. (The loader takes ids apart only from the run's own
        // export, whose text has no xml:id.)
        if (!FApart || Doc->ids != nullptr) return false;
        return AddApart(Doc, Value, reinterpret_cast<xmlAttrPtr>(Element), true);
    }
    // A table the parser made keeps every id.
    if (Doc->ids != nullptr && Doc->ids != FTable) return xmlAddID(nullptr, Doc, Value, Attr) != nullptr;
    if (FApart) return AddApart(Doc, Value, Attr, InPlaceText(reinterpret_cast<xmlNodePtr>(Attr)) == Value);
    if (FTable == nullptr) {
        FTable = xmlHashCreate(static_cast<int>(FBuckets));
        if (FTable == nullptr) throw std::bad_alloc();
        Doc->ids = FTable;
    }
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

// Attr: the attribute, or the element whose id is held apart (its text
// then as long-lived as the document: InPlace).
bool TExportIdTable::AddApart(xmlDocPtr Doc, const xmlChar* Value, xmlAttrPtr Attr, bool InPlace) {
    if (Find(Doc, Value) != nullptr) return false;  // the first holds it
    std::size_t Number = 0;
    if (InPlace && IdNumber(Value, Number) && Number < FNumberLimit) {
        if (Number >= FByNumber.size())
            FByNumber.resize(std::min(FNumberLimit, std::max(Number + 1, FByNumber.size() + FByNumber.size() / 2)));
        FByNumber[Number] = Attr;
    } else {
        const char* Text = InPlace ? reinterpret_cast<const char*>(Value)
                                   : FValues.emplace_back(reinterpret_cast<const char*>(Value)).c_str();
        FOthers.emplace(std::string_view(Text), Attr);
    }
    // (An element's field there holds its place in document order.)
    if (Attr->type == XML_ATTRIBUTE_NODE) Attr->atype = XML_ATTRIBUTE_ID;
    return true;
}

void TExportIdTable::Seal() {
    while (!FByNumber.empty() && FByNumber.back() == nullptr) FByNumber.pop_back();
    FByNumber.shrink_to_fit();
}

xmlAttrPtr TExportIdTable::Find(xmlDocPtr Doc, const xmlChar* Value) const {
    if (Doc == nullptr || Value == nullptr) return nullptr;
    if (!FApart || Doc->ids != nullptr) return xmlGetID(Doc, Value);
    std::size_t Number = 0;
    if (IdNumber(Value, Number) && Number < FByNumber.size() && FByNumber[Number] != nullptr) return FByNumber[Number];
    if (FOthers.empty()) return nullptr;
    const auto It = FOthers.find(std::string_view(reinterpret_cast<const char*>(Value)));
    return It == FOthers.end() ? nullptr : It->second;
}

void TExportIdTable::Release(xmlDocPtr Doc) {
    if (FTable == nullptr || Doc == nullptr || Doc->ids != FTable) return;
    // An attribute freed with the document then finds no id to remove.
    Doc->ids = nullptr;
    xmlHashFree(FTable, nullptr);  // the keys and slots; the entries are the blocks'
    FTable = nullptr;
}

xmlAttrPtr FindIdIn(const TRecordIndex& Index, xmlDocPtr Doc, const xmlChar* Id) {
    return Index.Ids != nullptr ? Index.Ids->Find(Doc, Id) : xmlGetID(Doc, Id);
}

xmlAttrPtr FindExportId(xmlDocPtr Doc, const xmlChar* Id) {
    if (Doc == nullptr || Id == nullptr) return nullptr;
    {
        std::shared_lock Lock(IndexLock);
        const auto It = Indexes.find(Doc);
        if (It != Indexes.end()) return FindIdIn(*It->second, Doc, Id);
    }
    return xmlGetID(Doc, Id);
}

namespace {

// The elements of the ids Text lists (ForEachListedId), added to Set, each
// found in Doc through Index when it is a loaded export's; false when
// memory ran out.
bool AddElementsByIds(const TRecordIndex* Index, xmlDocPtr Doc, const xmlChar* Text, xmlNodeSetPtr Set) {
    std::string Id;
    return ForEachListedId(reinterpret_cast<const char*>(Text), [&](std::string_view Listed) {
        Id.assign(Listed);
        const xmlChar* Key = BAD_CAST Id.c_str();
        const xmlNodePtr Element = ElementOfId(Index != nullptr ? FindIdIn(*Index, Doc, Key) : xmlGetID(Doc, Key));
        return Element == nullptr || xmlXPathNodeSetAdd(Set, Element) == 0;
    });
}

// id(): the elements of the ids that its argument lists, in the context's
// document. A node set lists those of each node's text.
void IdFunction(xmlXPathParserContextPtr ctxt, int nargs) {
    CHECK_ARITY(1);
    xmlXPathObjectPtr Arg = valuePop(ctxt);
    if (Arg == nullptr) XP_ERROR(XPATH_INVALID_OPERAND);
    xmlDocPtr Doc = ctxt->context->doc;
    xmlNodeSetPtr Set = xmlXPathNodeSetCreate(nullptr);
    bool Made = Set != nullptr;
    try {
        std::shared_lock Lock(IndexLock);
        const auto It = Doc != nullptr ? Indexes.find(Doc) : Indexes.end();
        const TRecordIndex* Index = It != Indexes.end() ? It->second : nullptr;
        if (Arg->type == XPATH_NODESET || Arg->type == XPATH_XSLT_TREE) {
            for (int I = 0; Made && Arg->nodesetval != nullptr && I < Arg->nodesetval->nodeNr; ++I) {
                xmlChar* Text = xmlXPathCastNodeToString(Arg->nodesetval->nodeTab[I]);
                Made = Text != nullptr && AddElementsByIds(Index, Doc, Text, Set);
                xmlFree(Text);
            }
        } else {
            Arg = xmlXPathConvertString(Arg);
            Made = Made && Arg != nullptr && Arg->stringval != nullptr &&
                   AddElementsByIds(Index, Doc, Arg->stringval, Set);
        }
    } catch (const std::bad_alloc&) {
        Made = false;  // no exception goes through the engine
    }
    xmlXPathFreeObject(Arg);
    xmlXPathObjectPtr Result = Made ? xmlXPathWrapNodeSet(Set) : nullptr;
    if (Result == nullptr) {
        xmlXPathFreeNodeSet(Set);
        XP_ERROR(XPATH_MEMORY_ERROR);
    }
    valuePush(ctxt, Result);
}

}  // namespace

bool UseExportIds(xmlXPathContextPtr Context) {
    if (Context == nullptr) return false;
    xmlXPathRegisterFunc(Context, BAD_CAST "id", nullptr);  // the engine's own, taken out
    return xmlXPathRegisterFunc(Context, BAD_CAST "id", IdFunction) == 0;
}

}  // namespace orl
