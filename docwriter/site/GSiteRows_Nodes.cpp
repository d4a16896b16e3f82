#include "docwriter/site/GSiteRows_Nodes.h"


#include <libxml/HTMLtree.h>
#include <libxml/parserInternals.h>
#include <libxml/tree.h>
#include <libxml/xmlIO.h>
#include <libxml/valid.h>
#include <libxslt/extensions.h>
#include <libxslt/imports.h>
#include <libxslt/transform.h>
#include <libxslt/variables.h>
#include <libxslt/xsltInternals.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <numeric>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "docwriter/site/NKindWords.h"
#include "docwriter/xml/GTagDoc.h"
#include "docwriter/xml/GTagDoc_Apart.h"
#include "docwriter/xml/GTagDoc_Cref.h"
#include "docwriter/xml/GTagDoc_Ids.h"
#include "docwriter/xml/GTagDoc_Kept.h"
#include "model/PUtilTyp.h"


namespace orl {

namespace site_nodes {

// What the templates' XPath reads of a record, with the same meaning.

namespace {

// xmlStrEqual, told by the first byte where it can: the records' children
// are looked through by name for every fact and link of a page, and most
// names differ at once.
bool SameName(const xmlChar* Name, const char* Wanted) {
    return Name != nullptr && Name[0] == static_cast<unsigned char>(Wanted[0]) &&
           std::strcmp(reinterpret_cast<const char*>(Name), Wanted) == 0;
}

}  // namespace

bool IsChildElement(const xmlNode* N, const char* Name) {
    return N->type == XML_ELEMENT_NODE && N->ns == nullptr && SameName(N->name, Name);
}

// The first child element of that name (child::Name).
const xmlNode* Child(const xmlNode* E, const char* Name) {
    for (const xmlNode* N = E->children; N != nullptr; N = N->next)
        if (IsChildElement(N, Name)) return N;
    return nullptr;
}

// The string value of a node (string()).
std::string StringOf(const xmlNode* N) {
    if (N == nullptr) return {};
    // Most values are one text node, or none: read in place, with no copy
    // made by the engine and freed again.
    if (N->type == XML_ELEMENT_NODE || N->type == XML_ATTRIBUTE_NODE) {
        const xmlNode* Only = N->children;
        if (Only == nullptr) {
            // An element a leaner load emptied reads as the text it kept.
            if (const std::optional<std::string_view> Kept = EmptiedFactText(N)) return std::string(*Kept);
            return {};
        }
        if (Only->next == nullptr && (Only->type == XML_TEXT_NODE || Only->type == XML_CDATA_SECTION_NODE))
            return Only->content ? reinterpret_cast<const char*>(Only->content) : "";
    } else if (N->type == XML_TEXT_NODE) {
        return N->content ? reinterpret_cast<const char*>(N->content) : "";
    }
    xmlChar* Text = xmlNodeGetContent(N);
    std::string Result = Text ? reinterpret_cast<const char*>(Text) : "";
    xmlFree(Text);
    return Result;
}

std::vector<std::string> FactTexts(const xmlNode* R, const char* Name) {
    std::vector<std::string> Texts;
    // An emptied element reads as its kept text in its place.
    const int Place = KeptFactName(Name);
    if (Place < 0 || !KeptFactNames[Place].Emptied)
        for (const std::string_view Text : KeptFactsOf(R, Name)) Texts.emplace_back(Text);
    for (const xmlNode* N = R->children; N != nullptr; N = N->next)
        if (IsChildElement(N, Name)) Texts.push_back(StringOf(N));
    return Texts;
}

std::optional<std::string> FirstFact(const xmlNode* R, const char* Name) {
    if (const std::vector<std::string_view> Kept = KeptFactsOf(R, Name); !Kept.empty())
        return std::string(Kept.front());
    if (const xmlNode* N = Child(R, Name)) return StringOf(N);
    return std::nullopt;
}

// The attribute of that name (attribute::Name).
const xmlNode* AttributeNode(const xmlNode* E, const char* Name) {
    for (const xmlAttr* A = E->properties; A != nullptr; A = A->next)
        if (A->ns == nullptr && SameName(A->name, Name)) return reinterpret_cast<const xmlNode*>(A);
    return nullptr;
}

// The value of an attribute, and whether it is there: a record's id also
// when a leaner tree holds it apart.
bool Attribute(const xmlNode* E, const char* Name, std::string& Value) {
    if (Name[0] == 'i' && Name[1] == 'd' && Name[2] == 0) {
        std::optional<std::string> Id = RecordIdOf(E);
        if (Id) Value = std::move(*Id);
        return Id.has_value();
    }
    const xmlNode* A = AttributeNode(E, Name);
    if (A != nullptr) Value = StringOf(A);
    return A != nullptr;
}

std::string AttributeOr(const xmlNode* E, const char* Name) {
    std::string Value;
    Attribute(E, Name, Value);
    return Value;
}

bool LinkIsOne(const xmlNode* E) {
    std::string Value;
    return Attribute(E, "link", Value) && Value == "1";
}

namespace {

// Whether Text is what the export writes as the type of a record that has
// no type of its own to name: its kind of type ("Class", "Undefined Class").
bool IsKindOfTypeText(const std::string& Text) {
    for (int K = 0; K < KindOfTypeCount; ++K)
        if (KindOfTypeToStr(static_cast<TPascalKindOfType>(K)) == Text) return true;
    return false;
}

}  // namespace

std::string KindText(const xmlNode* E) {
    std::string Kind;
    if (!Attribute(E, "kind", Kind)) return {};
    // As the element's page names it: a class or an interface whose type is
    // another one (TFoo = TBar; a class's own record says "Class") is an
    // alias (a helper's record says "Class helper", one of a class declared
    // and never defined "Undefined Class"), a class the export says is a
    // form's a form class.
    if (Kind == "Class" || Kind == "Interface" || Kind == "Dispinterface") {
        const std::optional<std::string> Id = FirstFact(E, "TypeID");
        const std::optional<std::string> Name = FirstFact(E, "TypeName");
        const bool Helper = Child(E, "HelpsID") != nullptr || Child(E, "HelpsName") != nullptr;
        if (!Helper && ((Id && *Id != AttributeOr(E, "id")) || (!Id && Name && !IsKindOfTypeText(*Name))))
            return KindWord(Kind, TKindShape::Alias);
        if (Kind == "Class" && StringOf(Child(E, "IsFormClass")) == "1") return KindWord(Kind, TKindShape::Form);
    }
    return KindWord(Kind);
}

std::string RowPageOf(const xmlNode* E) {
    if (E == nullptr || E->type != XML_ELEMENT_NODE || LinkIsOne(E)) return {};
    if (const std::vector<std::string> Owners = OwnerIdTexts({&E, 1}); !Owners.empty()) {
        const std::vector<const xmlNode*> Owner = ElementsByIdTexts(E->doc, Owners);
        return Owner.size() == 1 && LinkIsOne(Owner.front()) ? AttributeOr(Owner.front(), "id") : std::string();
    }
    if (Child(E, "OwnerTypeName") != nullptr || Child(E, "SubProgOwnerID") != nullptr) return {};
    static constexpr std::string_view kUnitLevel[] = {"Constant", "Typed Constant", "Resourcestring", "Variable", ""};
    const std::string Kind = AttributeOr(E, "kind");
    if (std::find(std::begin(kUnitLevel), std::end(kUnitLevel), Kind) == std::end(kUnitLevel)) return {};
    const std::vector<const xmlNode*> Module = ModuleOf(E);
    return Module.size() == 1 && LinkIsOne(Module.front()) ? AttributeOr(Module.front(), "id") : std::string();
}

// The elements of the ids a text lists (ForEachListedId), added to Set once
// each.
void AddElementsByIds(xmlDocPtr Doc, std::string_view Ids, std::vector<const xmlNode*>& Set) {
    if (Doc == nullptr) return;
    std::string Id;
    ForEachListedId(Ids, [&](std::string_view Listed) {
        Id.assign(Listed);
        const xmlNode* Element = ElementOfId(FindExportId(Doc, BAD_CAST Id.c_str()));
        if (Element != nullptr && std::find(Set.begin(), Set.end(), Element) == Set.end()) Set.push_back(Element);
        return true;
    });
}

void InDocumentOrder(std::vector<const xmlNode*>& Set) {
    if (Set.size() > 1)
        std::stable_sort(Set.begin(), Set.end(), [](const xmlNode* A, const xmlNode* B) {
            return xmlXPathCmpNodes(const_cast<xmlNode*>(A), const_cast<xmlNode*>(B)) == 1;
        });
}

std::vector<const xmlNode*> ElementsByIdsAsListed(xmlDocPtr Doc, std::span<const xmlNode* const> Nodes) {
    std::vector<const xmlNode*> Set;
    for (const xmlNode* N : Nodes) AddElementsByIds(Doc, StringOf(N), Set);
    return Set;
}

// id(Nodes): the elements of the ids in the texts of these nodes, in
// document order.
std::vector<const xmlNode*> ElementsByIdsOf(xmlDocPtr Doc, std::span<const xmlNode* const> Nodes) {
    std::vector<const xmlNode*> Set = ElementsByIdsAsListed(Doc, Nodes);
    InDocumentOrder(Set);
    return Set;
}

std::vector<const xmlNode*> ElementsByIdTextsAsListed(xmlDocPtr Doc, std::span<const std::string> Texts) {
    std::vector<const xmlNode*> Set;
    for (const std::string& Text : Texts) AddElementsByIds(Doc, Text, Set);
    return Set;
}

std::vector<const xmlNode*> ElementsByIdTexts(xmlDocPtr Doc, std::span<const std::string> Texts) {
    std::vector<const xmlNode*> Set;
    for (const std::string& Text : Texts) AddElementsByIds(Doc, Text, Set);
    InDocumentOrder(Set);
    return Set;
}

// id(@modid)
std::vector<const xmlNode*> ModuleOf(const xmlNode* E) {
    const xmlNode* ModId = AttributeNode(E, "modid");
    return ModId != nullptr ? ElementsByIdsOf(E->doc, {&ModId, 1}) : std::vector<const xmlNode*>();
}

// $m/Name and the like: the first such child of the set's elements.
const xmlNode* FirstChildOf(std::span<const xmlNode* const> Set, const char* Name) {
    for (const xmlNode* E : Set)
        if (const xmlNode* C = Child(E, Name)) return C;
    return nullptr;
}

std::string FirstNameOf(std::span<const xmlNode* const> Set) {
    for (const xmlNode* E : Set)
        if (std::optional<std::string> Name = RecordNameOf(E)) return std::move(*Name);
    return {};
}

// DisplayName when the records have one, else Name.
std::string TitleOf(std::span<const xmlNode* const> Set) {
    if (const xmlNode* D = FirstChildOf(Set, "DisplayName")) return StringOf(D);
    return FirstNameOf(Set);
}

std::string Title(const xmlNode* E) { return TitleOf({&E, 1}); }

xmlDocPtr DocumentOf(xmlXPathParserContextPtr Ctxt) { return Ctxt->context != nullptr ? Ctxt->context->doc : nullptr; }

// id(Arg): for a node set the elements of the ids in each node's text,
// otherwise those of the argument as a text; in document order.
std::vector<const xmlNode*> ElementsById(xmlXPathParserContextPtr Ctxt, xmlXPathObjectPtr Arg) {
    if (Arg->type == XPATH_NODESET || Arg->type == XPATH_XSLT_TREE) {
        if (Arg->nodesetval == nullptr) return {};
        return ElementsByIdsOf(DocumentOf(Ctxt),
                               {Arg->nodesetval->nodeTab, static_cast<std::size_t>(Arg->nodesetval->nodeNr)});
    }
    std::vector<const xmlNode*> Set;
    xmlChar* Text = xmlXPathCastToString(Arg);
    AddElementsByIds(DocumentOf(Ctxt), Text ? reinterpret_cast<const char*>(Text) : "", Set);
    xmlFree(Text);
    InDocumentOrder(Set);
    return Set;
}

// The child elements of that name of the set's elements, in order.
std::vector<std::string> OwnerIdTexts(std::span<const xmlNode* const> Set) {
    std::vector<std::string> Texts;
    for (const xmlNode* E : Set) {
        if (E == nullptr || E->type != XML_ELEMENT_NODE) continue;
        for (const std::string_view Gone : GoneOwnersOf(E)) Texts.emplace_back(Gone);
        for (const xmlNode* N = E->children; N != nullptr; N = N->next)
            if (IsChildElement(N, "OwnerTypeID")) Texts.push_back(StringOf(N));
    }
    return Texts;
}

std::vector<const xmlNode*> ChildrenOf(std::span<const xmlNode* const> Set, const char* Name) {
    std::vector<const xmlNode*> Children;
    for (const xmlNode* E : Set)
        for (const xmlNode* N = E->children; N != nullptr; N = N->next)
            if (IsChildElement(N, Name)) Children.push_back(N);
    return Children;
}

bool SomeChildText(const xmlNode* E, const char* Name, std::string_view Value, bool Equal) {
    if (E == nullptr) return false;
    for (const xmlNode* N = E->children; N != nullptr; N = N->next)
        if (IsChildElement(N, Name) && (StringOf(N) == Value) == Equal) return true;
    return false;
}

// The template "qualname" for the set: the owner type's name and a dot
// (from id(OwnerTypeID), else OwnerTypeName), then the record's own.
namespace {

// What holds a type the run named, as its title names it before what it
// is ("TRec.Mode's enumeration" gives TRec.Mode; no name of the language
// holds an apostrophe): a value of that enumeration goes by it
// (TRec.Mode.mOn), not by the type's title. Empty for any other type.
std::string AnonymousHolderName(const std::vector<const xmlNode*>& Type) {
    if (!FirstNameOf(Type).starts_with('@')) return {};
    const std::string Title = TitleOf(Type);
    const std::size_t End = Title.find('\'');
    return End == std::string::npos ? std::string() : Title.substr(0, End);
}

// The owner of a nested type names its own owner in turn (TOuter.TStep.Run),
// and a routine the routine it is declared in, to a bounded depth.
std::string QualifiedTitleTo(xmlDocPtr Doc, const std::vector<const xmlNode*>& Set, int Depth) {
    // An interface's owner is its ancestor: its title stands alone.
    if (!Set.empty() && OwnerIsAncestor(Set.front())) return TitleOf(Set);
    std::string Result;
    const std::vector<const xmlNode*> Owner = ElementsByIdTexts(Doc, OwnerIdTexts(Set));
    if (const std::string Holder = Owner.empty() ? std::string() : AnonymousHolderName(Owner); !Holder.empty())
        Result = Holder;
    else if (!Owner.empty())
        Result = Depth < 16 ? QualifiedTitleTo(Doc, Owner, Depth + 1) : TitleOf(Owner);
    else if (const xmlNode* Name = FirstChildOf(Set, "OwnerTypeName"))
        Result = StringOf(Name);
    else if (const std::vector<const xmlNode*> Routine = ElementsByIdsOf(Doc, ChildrenOf(Set, "SubProgOwnerID"));
             !Routine.empty())
        // What is declared in a routine is named after it (WaitForOne.Timeout):
        // nested routines of one name in two routines read apart.
        Result = Depth < 16 ? QualifiedTitleTo(Doc, Routine, Depth + 1) : TitleOf(Routine);
    // A type the run named for itself ("@T0", a record declared in place)
    // is no name a reader knows: its member stands alone.
    if (Result.empty() || Result[0] == '@') return TitleOf(Set);
    return Result + "." + TitleOf(Set);
}

}  // namespace

std::string QualifiedTitleIn(xmlDocPtr Doc, const std::vector<const xmlNode*>& Set) {
    return QualifiedTitleTo(Doc, Set, 0);
}

std::string QualifiedTitleOf(xmlXPathParserContextPtr Ctxt, const std::vector<const xmlNode*>& Set) {
    return QualifiedTitleIn(DocumentOf(Ctxt), Set);
}

// Checks the count of arguments and pops the last, the extension; false
// after an error.
std::string PopString(xmlXPathParserContextPtr Ctxt) {
    xmlChar* Text = xmlXPathPopString(Ctxt);
    std::string Result = Text != nullptr ? reinterpret_cast<const char*>(Text) : "";
    xmlFree(Text);
    return Result;
}

bool PopExtension(xmlXPathParserContextPtr Ctxt, int NArgs, int Expected, std::string& Extension) {
    if (NArgs != Expected) {
        xmlXPathSetArityError(Ctxt);
        return false;
    }
    Extension = PopString(Ctxt);
    return Ctxt->error == XPATH_EXPRESSION_OK;
}

// Pops (records, [withmodule,] extension); false after an error.
bool PopArguments(xmlXPathParserContextPtr Ctxt, int NArgs, int Expected, xmlNodeSetPtr& Records,
                  std::string& Extension, bool* WithModule) {
    if (!PopExtension(Ctxt, NArgs, Expected, Extension)) return false;
    if (WithModule != nullptr) *WithModule = xmlXPathPopBoolean(Ctxt) != 0;
    if (Ctxt->error != XPATH_EXPRESSION_OK) return false;
    Records = xmlXPathPopNodeSet(Ctxt);
    return Ctxt->error == XPATH_EXPRESSION_OK;
}

// The one argument a site function takes, popped; nil when the call gave
// another number (the arity error is set) or the argument failed.
xmlXPathObjectPtr PopSoleArgument(xmlXPathParserContextPtr Ctxt, int NArgs) {
    if (NArgs != 1) {
        xmlXPathSetArityError(Ctxt);
        return nullptr;
    }
    xmlXPathObjectPtr Arg = valuePop(Ctxt);
    if (Ctxt->error != XPATH_EXPRESSION_OK || Arg == nullptr) {
        xmlXPathFreeObject(Arg);
        return nullptr;
    }
    return Arg;
}

thread_local const TLinkTitlesScope::TTitleFunc* CurrentLinkTitles = nullptr;
thread_local TLinkTextMemo* CurrentLinkTextMemo = nullptr;

// What the templates "link" and "qlink" write for the records of Set;
// Titled: with the title the scope gives the element, if any.
void AddLink(TFragment& F, xmlNodePtr Parent, xmlXPathParserContextPtr Ctxt, const std::vector<const xmlNode*>& Set,
             const std::string& Extension, bool Qualified, bool Titled, bool Breakable) {
    const auto Title = [&] { return Qualified ? QualifiedTitleOf(Ctxt, Set) : TitleOf(Set); };
    if (std::any_of(Set.begin(), Set.end(), LinkIsOne)) {
        std::string Id;
        for (const xmlNode* E : Set)
            if (Attribute(E, "id", Id)) break;
        const std::string Hint = Titled && CurrentLinkTitles != nullptr ? (*CurrentLinkTitles)(Id) : std::string();
        F.Link(Parent, Id, Extension, Title(), Hint, Breakable);
    } else if (Breakable && !Set.empty()) {
        F.NameText(Parent, Title());
    } else {
        F.Text(Parent, Set.empty() ? std::string("-") : Title());
    }
}

}  // namespace site_nodes

using namespace site_nodes;

void LinkFunction(xmlXPathParserContextPtr Ctxt, int NArgs, bool Qualified) {
    std::string Extension;
    if (!PopExtension(Ctxt, NArgs, 2, Extension)) return;
    xmlXPathObjectPtr Arg = valuePop(Ctxt);
    if (Ctxt->error != XPATH_EXPRESSION_OK || Arg == nullptr) {
        xmlXPathFreeObject(Arg);
        return;
    }
    const std::vector<const xmlNode*> Set = ElementsById(Ctxt, Arg);
    xmlXPathFreeObject(Arg);
    TFragment F(Ctxt);
    if (F.Ok()) AddLink(F, F.Root(), Ctxt, Set, Extension, Qualified);
    F.Push(Ctxt);
}

TLinkTitlesScope::TLinkTitlesScope(TTitleFunc Title, TLinkTextMemo* Memo)
    : FTitle(std::move(Title)), FOuter(CurrentLinkTitles), FOuterMemo(CurrentLinkTextMemo) {
    CurrentLinkTitles = FTitle ? &FTitle : nullptr;
    CurrentLinkTextMemo = Memo;
}

TLinkTitlesScope::~TLinkTitlesScope() {
    CurrentLinkTitles = FOuter;
    CurrentLinkTextMemo = FOuterMemo;
}

const std::string* TLinkTextMemo::Find(const std::string& Key) const {
    const auto It = FTexts.find(Key);
    return It != FTexts.end() ? &It->second : nullptr;
}

void TLinkTextMemo::Keep(const std::string& Key, const std::string& Text) {
    if (FTexts.size() < MaxTexts) FTexts.emplace(Key, Text);
}

void LinkFunction(xmlXPathParserContextPtr Ctxt, int NArgs) { LinkFunction(Ctxt, NArgs, false); }
void QualifiedLinkFunction(xmlXPathParserContextPtr Ctxt, int NArgs) { LinkFunction(Ctxt, NArgs, true); }

namespace {

// The ids of the OverriddenBy list of the set's first record, in order:
// those a leaner tree keeps apart, then those of the Items it holds.
std::vector<std::string> OverriderIds(xmlXPathObjectPtr Set) {
    std::vector<std::string> Ids;
    if (Set == nullptr || Set->nodesetval == nullptr || Set->nodesetval->nodeNr == 0) return Ids;
    xmlXPathNodeSetSort(Set->nodesetval);
    const xmlNode* Record = Set->nodesetval->nodeTab[0];
    if (Record == nullptr || Record->type != XML_ELEMENT_NODE) return Ids;
    for (const std::string_view Kept : KeptOverridersOf(Record)) Ids.emplace_back(Kept);
    for (const xmlNode* List = Record->children; List != nullptr; List = List->next) {
        if (!IsChildElement(List, "OverriddenBy")) continue;
        for (const xmlNode* Item = List->children; Item != nullptr; Item = Item->next)
            if (IsChildElement(Item, "Item")) Ids.push_back(RecordIdOf(Item).value_or(std::string()));
    }
    return Ids;
}

}  // namespace

void HasOverridersFunction(xmlXPathParserContextPtr Ctxt, int NArgs) {
    if (NArgs != 1) {
        xmlXPathSetArityError(Ctxt);
        return;
    }
    xmlXPathObjectPtr Arg = valuePop(Ctxt);
    if (Arg == nullptr || (Arg->type != XPATH_NODESET && Arg->type != XPATH_XSLT_TREE)) {
        xmlXPathFreeObject(Arg);
        return xmlXPathErr(Ctxt, XPATH_INVALID_TYPE);
    }
    bool Has = false, Made = true;
    try {
        Has = !OverriderIds(Arg).empty();
    } catch (const std::bad_alloc&) {
        Made = false;  // no exception goes through the engine
    }
    xmlXPathFreeObject(Arg);
    if (!Made) return xmlXPathErr(Ctxt, XPATH_MEMORY_ERROR);
    valuePush(Ctxt, xmlXPathNewBoolean(Has));
}

void OverriderLinksFunction(xmlXPathParserContextPtr Ctxt, int NArgs) {
    std::string Extension;
    if (!PopExtension(Ctxt, NArgs, 2, Extension)) return;
    xmlXPathObjectPtr Arg = valuePop(Ctxt);
    if (Arg == nullptr || (Arg->type != XPATH_NODESET && Arg->type != XPATH_XSLT_TREE)) {
        xmlXPathFreeObject(Arg);
        return xmlXPathErr(Ctxt, XPATH_INVALID_TYPE);
    }
    TFragment F(Ctxt);
    try {
        const std::vector<std::string> Ids = OverriderIds(Arg);
        std::vector<const xmlNode*> Set;
        for (std::size_t I = 0; I < Ids.size() && F.Ok(); ++I) {
            if (I > 0) F.Text(F.Root(), ", ");
            Set.clear();
            AddElementsByIds(DocumentOf(Ctxt), Ids[I], Set);
            InDocumentOrder(Set);
            AddLink(F, F.Root(), Ctxt, Set, Extension, true);
        }
    } catch (const std::bad_alloc&) {
        F.Clear();
    }
    xmlXPathFreeObject(Arg);
    F.Push(Ctxt);
}

}  // namespace orl
