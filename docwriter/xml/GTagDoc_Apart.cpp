#include "docwriter/xml/GTagDoc_Apart.h"

#include <libxml/xmlstring.h>
#include <libxml/xpathInternals.h>
#include <libxslt/extensions.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "docwriter/xml/GTagDoc_Kept.h"

namespace orl {

TRecordApart* TRecordsApart::EntryOf(xmlNodePtr Record) {
    if (Record->_private != nullptr) return static_cast<TRecordApart*>(Record->_private);
    if (FEntriesUsed == EntryBlock) {
        if (AddBlockOrNull(FEntries, EntryBlock) == nullptr) return nullptr;
        FEntriesUsed = 0;
    }
    TRecordApart* Entry = &FEntries.back()[FEntriesUsed++];
    Record->_private = Entry;
    return Entry;
}

const char* TRecordsApart::Keep(std::string_view Text) {
    char* At = FTexts.RoomOrNull(Text.size() + 1);
    if (At == nullptr) return nullptr;
    std::memcpy(At, Text.data(), Text.size());
    At[Text.size()] = 0;
    return At;
}

const TRecordApart* RecordApartOf(const xmlNode* N) {
    // Only the loader sets the field, of an Item of the Items root.
    if (N == nullptr || N->_private == nullptr || N->type != XML_ELEMENT_NODE || N->ns != nullptr) return nullptr;
    const xmlNode* Root = N->parent;
    if (Root == nullptr || Root->type != XML_ELEMENT_NODE || Root->ns != nullptr || Root->parent == nullptr ||
        Root->parent->type != XML_DOCUMENT_NODE)
        return nullptr;
    if (!xmlStrEqual(N->name, BAD_CAST "Item") || !xmlStrEqual(Root->name, BAD_CAST "Items")) return nullptr;
    return static_cast<const TRecordApart*>(N->_private);
}


namespace {

// The string value of N (string()): its one text in place, else the
// engine's; throws std::bad_alloc.
std::string StringValue(const xmlNode* N) {
    const xmlNode* Only = N->children;
    if (Only == nullptr) return {};
    if (Only->next == nullptr && Only->type == XML_TEXT_NODE && Only->content != nullptr)
        return reinterpret_cast<const char*>(Only->content);
    xmlChar* Text = xmlXPathCastNodeToString(const_cast<xmlNodePtr>(N));
    if (Text == nullptr) throw std::bad_alloc();
    std::string Value = reinterpret_cast<const char*>(Text);
    xmlFree(Text);
    return Value;
}

bool IsName(const xmlNode* C) {
    return C->type == XML_ELEMENT_NODE && C->ns == nullptr && xmlStrEqual(C->name, BAD_CAST "Name");
}

// The string values of E's names (child::Name), the one held apart first,
// added to Names.
void AddNamesOf(const xmlNode* E, std::vector<std::string>& Names) {
    if (E == nullptr || E->type != XML_ELEMENT_NODE) return;
    if (const TRecordApart* Apart = RecordApartOf(E); Apart != nullptr && Apart->Name != nullptr)
        Names.emplace_back(Apart->Name);
    for (const xmlNode* C = E->children; C != nullptr; C = C->next)
        if (IsName(C)) Names.push_back(StringValue(C));
}

}  // namespace

std::optional<std::string> RecordNameOf(const xmlNode* E) {
    if (E == nullptr || E->type != XML_ELEMENT_NODE) return std::nullopt;
    // Held apart, it came before any Name the record still has.
    if (const TRecordApart* Apart = RecordApartOf(E); Apart != nullptr && Apart->Name != nullptr) return Apart->Name;
    for (const xmlNode* C = E->children; C != nullptr; C = C->next)
        if (IsName(C)) return StringValue(C);
    return std::nullopt;
}

std::optional<std::string> RecordIdOf(const xmlNode* E) {
    if (E == nullptr || E->type != XML_ELEMENT_NODE) return std::nullopt;
    if (const TRecordApart* Apart = RecordApartOf(E); Apart != nullptr && Apart->Id != nullptr) return Apart->Id;
    const xmlAttr* A = xmlHasNsProp(const_cast<xmlNodePtr>(E), BAD_CAST "id", nullptr);
    if (A == nullptr) return std::nullopt;
    return StringValue(reinterpret_cast<const xmlNode*>(A));
}

bool OwnerIsAncestor(const xmlNode* E) {
    if (E == nullptr || E->type != XML_ELEMENT_NODE) return false;
    const xmlAttr* Kind = xmlHasNsProp(const_cast<xmlNodePtr>(E), BAD_CAST "kind", nullptr);
    if (Kind == nullptr) return false;
    const std::string Text = StringValue(reinterpret_cast<const xmlNode*>(Kind));
    // A dispinterface has no ancestor: its owner is the type it is declared in.
    if (Text != "Interface") return false;
    for (const xmlNode* C = E->children; C != nullptr; C = C->next)
        if (C->type == XML_ELEMENT_NODE && C->ns == nullptr &&
            (xmlStrEqual(C->name, BAD_CAST "InheritsID") || xmlStrEqual(C->name, BAD_CAST "InheritsName")))
            return false;
    return true;
}

namespace {

// The names of the set's nodes, in document order.
void NamesOfSet(xmlXPathObjectPtr Set, std::vector<std::string>& Names) {
    for (int I = 0; Set->nodesetval != nullptr && I < Set->nodesetval->nodeNr; ++I)
        AddNamesOf(Set->nodesetval->nodeTab[I], Names);
}

// The node set argument, in document order; nullptr (an error set) for
// any other.
xmlXPathObjectPtr PopNodes(xmlXPathParserContextPtr Ctxt) {
    xmlXPathObjectPtr Arg = valuePop(Ctxt);
    if (Arg == nullptr || (Arg->type != XPATH_NODESET && Arg->type != XPATH_XSLT_TREE)) {
        xmlXPathFreeObject(Arg);
        xmlXPathErr(Ctxt, XPATH_INVALID_TYPE);
        return nullptr;
    }
    if (Arg->nodesetval != nullptr) xmlXPathNodeSetSort(Arg->nodesetval);
    return Arg;
}

// site:name(set) (Name) and site:id(set): $set/Name and $set/@id as text,
// the first in document order (an empty text for none).
void RecordTextFunction(xmlXPathParserContextPtr Ctxt, int NArgs, bool Name) {
    if (NArgs != 1) {
        xmlXPathSetArityError(Ctxt);
        return;
    }
    xmlXPathObjectPtr Arg = PopNodes(Ctxt);
    if (Arg == nullptr) return;
    bool Made = true;
    std::string Text;
    try {
        for (int I = 0; Arg->nodesetval != nullptr && I < Arg->nodesetval->nodeNr; ++I) {
            const xmlNode* N = Arg->nodesetval->nodeTab[I];
            if (std::optional<std::string> Found = Name ? RecordNameOf(N) : RecordIdOf(N)) {
                Text = std::move(*Found);
                break;
            }
        }
    } catch (const std::bad_alloc&) {
        Made = false;  // no exception goes through the engine
    }
    xmlXPathFreeObject(Arg);
    xmlXPathObjectPtr Result = Made ? xmlXPathNewString(BAD_CAST Text.c_str()) : nullptr;
    if (Result == nullptr) return xmlXPathErr(Ctxt, XPATH_MEMORY_ERROR);
    valuePush(Ctxt, Result);
}

void RecordNameFunction(xmlXPathParserContextPtr Ctxt, int NArgs) { RecordTextFunction(Ctxt, NArgs, true); }
void RecordIdFunction(xmlXPathParserContextPtr Ctxt, int NArgs) { RecordTextFunction(Ctxt, NArgs, false); }

// site:same-name(a, b): $a/Name = $b/Name, some name of the one the text
// of some name of the other.
void SameNameFunction(xmlXPathParserContextPtr Ctxt, int NArgs) {
    if (NArgs != 2) {
        xmlXPathSetArityError(Ctxt);
        return;
    }
    xmlXPathObjectPtr B = PopNodes(Ctxt);
    if (B == nullptr) return;
    xmlXPathObjectPtr A = PopNodes(Ctxt);
    bool Made = A != nullptr, Same = false;
    try {
        std::vector<std::string> Left, Right;
        if (Made) {
            NamesOfSet(A, Left);
            NamesOfSet(B, Right);
        }
        for (const std::string& L : Left)
            Same = Same || std::find(Right.begin(), Right.end(), L) != Right.end();
    } catch (const std::bad_alloc&) {
        Made = false;
    }
    const bool TypeError = A == nullptr;
    xmlXPathFreeObject(A);
    xmlXPathFreeObject(B);
    if (TypeError) return;
    if (!Made) return xmlXPathErr(Ctxt, XPATH_MEMORY_ERROR);
    valuePush(Ctxt, xmlXPathNewBoolean(Same));
}

// The first of Record's facts named Name, as $record/Name reads it: the
// text kept apart, else the string value of its first child of that name;
// nullopt for neither.
std::optional<std::string> RecordFactOf(const xmlNode* Record, const char* Name) {
    if (Record == nullptr || Record->type != XML_ELEMENT_NODE) return std::nullopt;
    if (const std::vector<std::string_view> Kept = KeptFactsOf(Record, Name); !Kept.empty())
        return std::string(Kept.front());
    for (const xmlNode* C = Record->children; C != nullptr; C = C->next)
        if (C->type == XML_ELEMENT_NODE && C->ns == nullptr && xmlStrEqual(C->name, BAD_CAST Name))
            return StringValue(C);
    return std::nullopt;
}

// site:fact(set, name) and site:has-fact(set, name) (Has): string($set/*[name()
// = $name]) and boolean($set/*[name() = $name]), of the first in document
// order that has one.
void RecordFactFunction(xmlXPathParserContextPtr Ctxt, int NArgs, bool Has) {
    if (NArgs != 2) {
        xmlXPathSetArityError(Ctxt);
        return;
    }
    xmlChar* Name = xmlXPathPopString(Ctxt);
    if (Name == nullptr || Ctxt->error != XPATH_EXPRESSION_OK) {
        xmlFree(Name);
        return;
    }
    xmlXPathObjectPtr Arg = PopNodes(Ctxt);
    if (Arg == nullptr) {
        xmlFree(Name);
        return;
    }
    bool Made = true, Found = false;
    std::string Text;
    try {
        for (int I = 0; !Found && Arg->nodesetval != nullptr && I < Arg->nodesetval->nodeNr; ++I)
            if (std::optional<std::string> Fact = RecordFactOf(Arg->nodesetval->nodeTab[I],
                                                               reinterpret_cast<const char*>(Name))) {
                Text = std::move(*Fact);
                Found = true;
            }
    } catch (const std::bad_alloc&) {
        Made = false;  // no exception goes through the engine
    }
    xmlFree(Name);
    xmlXPathFreeObject(Arg);
    xmlXPathObjectPtr Result =
        !Made ? nullptr : Has ? xmlXPathNewBoolean(Found) : xmlXPathNewString(BAD_CAST Text.c_str());
    if (Result == nullptr) return xmlXPathErr(Ctxt, XPATH_MEMORY_ERROR);
    valuePush(Ctxt, Result);
}

void RecordFactTextFunction(xmlXPathParserContextPtr Ctxt, int NArgs) { RecordFactFunction(Ctxt, NArgs, false); }
void RecordHasFactFunction(xmlXPathParserContextPtr Ctxt, int NArgs) { RecordFactFunction(Ctxt, NArgs, true); }

}  // namespace

void RegisterRecordPartFunctions(const xmlChar* Namespace) {
    xsltRegisterExtModuleFunction(BAD_CAST "fact", Namespace, RecordFactTextFunction);
    xsltRegisterExtModuleFunction(BAD_CAST "has-fact", Namespace, RecordHasFactFunction);
    xsltRegisterExtModuleFunction(BAD_CAST "name", Namespace, RecordNameFunction);
    xsltRegisterExtModuleFunction(BAD_CAST "id", Namespace, RecordIdFunction);
    xsltRegisterExtModuleFunction(BAD_CAST "same-name", Namespace, SameNameFunction);
}

}  // namespace orl
