#include "docwriter/site/GSiteRows.h"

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
#include <memory>
#include <numeric>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "docwriter/xml/GTagDoc.h"
#include "docwriter/xml/GTagDoc_Cref.h"
#include "docwriter/site/GSiteRows_Nodes.h"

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
        if (Only == nullptr) return {};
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

// The attribute of that name (attribute::Name).
const xmlNode* AttributeNode(const xmlNode* E, const char* Name) {
    for (const xmlAttr* A = E->properties; A != nullptr; A = A->next)
        if (A->ns == nullptr && SameName(A->name, Name)) return reinterpret_cast<const xmlNode*>(A);
    return nullptr;
}

// The value of an attribute, and whether it is there.
bool Attribute(const xmlNode* E, const char* Name, std::string& Value) {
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

// The elements of the ids a text lists, added to Set once each: as the
// engine's id() reads the list, its first id keeps the blanks before it (and
// so matches no id), the others are split at blanks.
void AddElementsByIds(xmlDocPtr Doc, std::string_view Ids, std::vector<const xmlNode*>& Set) {
    if (Doc == nullptr) return;
    const auto Blank = [](char C) { return C == ' ' || C == '\t' || C == '\n' || C == '\r'; };
    std::size_t First = 0;
    while (First < Ids.size() && Blank(Ids[First])) ++First;
    for (std::size_t I = 0; First < Ids.size() && I < Ids.size();) {
        std::size_t End = I == 0 ? First : I;
        while (End < Ids.size() && !Blank(Ids[End])) ++End;
        if (End > I) {
            const std::string Id(Ids.substr(I, End - I));
            if (xmlAttrPtr A = xmlGetID(Doc, BAD_CAST Id.c_str())) {
                const xmlNode* Element = A->type == XML_ATTRIBUTE_NODE ? A->parent
                                         : A->type == XML_ELEMENT_NODE ? reinterpret_cast<const xmlNode*>(A)
                                                                       : nullptr;
                if (Element != nullptr && std::find(Set.begin(), Set.end(), Element) == Set.end())
                    Set.push_back(Element);
            }
        }
        I = End;
        while (I < Ids.size() && Blank(Ids[I])) ++I;
    }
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

// DisplayName when the records have one, else Name.
std::string TitleOf(std::span<const xmlNode* const> Set) {
    if (const xmlNode* D = FirstChildOf(Set, "DisplayName")) return StringOf(D);
    return StringOf(FirstChildOf(Set, "Name"));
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
std::vector<const xmlNode*> ChildrenOf(std::span<const xmlNode* const> Set, const char* Name) {
    std::vector<const xmlNode*> Children;
    for (const xmlNode* E : Set)
        for (const xmlNode* N = E->children; N != nullptr; N = N->next)
            if (IsChildElement(N, Name)) Children.push_back(N);
    return Children;
}

bool IsInterface(const xmlNode* E) {
    const xmlNode* Kind = E != nullptr && E->type == XML_ELEMENT_NODE ? AttributeNode(E, "kind") : nullptr;
    if (Kind == nullptr) return false;
    const std::string Text = StringOf(Kind);
    return Text == "Interface" || Text == "Dispinterface";
}

bool SomeChildText(const xmlNode* E, const char* Name, std::string_view Value, bool Equal) {
    if (E == nullptr) return false;
    for (const xmlNode* N = E->children; N != nullptr; N = N->next)
        if (IsChildElement(N, Name) && (StringOf(N) == Value) == Equal) return true;
    return false;
}

// The template "qualname" for the set: the owner type's name and a dot
// (from id(OwnerTypeID), else OwnerTypeName), then the record's own.
std::string QualifiedTitleIn(xmlDocPtr Doc, const std::vector<const xmlNode*>& Set) {
    // An interface's owner is its ancestor: its title stands alone.
    if (!Set.empty() && IsInterface(Set.front())) return TitleOf(Set);
    std::string Result;
    const std::vector<const xmlNode*> Owner = ElementsByIdsOf(Doc, ChildrenOf(Set, "OwnerTypeID"));
    if (!Owner.empty())
        Result = TitleOf(Owner);
    else if (const xmlNode* Name = FirstChildOf(Set, "OwnerTypeName"))
        Result = StringOf(Name);
    // A type the run named for itself ("@T0", a record declared in place)
    // is no name a reader knows: its member stands alone.
    if (Result.empty() || Result[0] == '@') return TitleOf(Set);
    return Result + "." + TitleOf(Set);
}

std::string QualifiedTitleOf(xmlXPathParserContextPtr Ctxt, const std::vector<const xmlNode*>& Set) {
    return QualifiedTitleIn(DocumentOf(Ctxt), Set);
}

}  // namespace site_nodes

using namespace site_nodes;

namespace {

// normalize-space()
std::string NormalizedSpace(std::string_view Text) {
    std::string Result;
    bool Blank = false;
    for (const char C : Text) {
        if (C == ' ' || C == '\t' || C == '\n' || C == '\r') {
            Blank = !Result.empty();
            continue;
        }
        if (Blank) Result += ' ';
        Blank = false;
        Result += C;
    }
    return Result;
}

std::size_t Utf8Length(std::string_view Text) {
    return static_cast<std::size_t>(
        std::count_if(Text.begin(), Text.end(), [](char C) { return (static_cast<unsigned char>(C) & 0xC0) != 0x80; }));
}

// The text of a comment's XML element as a reader reads it: its text, with
// the names that a reference element carries in its attributes (see,
// seealso, paramref, typeparamref) in their places.
void AppendDocText(const xmlNode* N, std::string& Out) {
    for (const xmlNode* C = N->children; C != nullptr; C = C->next) {
        if (C->type == XML_TEXT_NODE || C->type == XML_CDATA_SECTION_NODE) {
            if (C->content) Out += reinterpret_cast<const char*>(C->content);
            continue;
        }
        if (C->type != XML_ELEMENT_NODE) continue;
        const bool Ref = IsChildElement(C, "see") || IsChildElement(C, "seealso");
        if (C->children == nullptr && Ref) {
            std::string Value;
            if (Attribute(C, "cref", Value)) Out += CrefShownText(Value);
            else if (Attribute(C, "langword", Value) || Attribute(C, "href", Value)) Out += Value;
        } else if (C->children == nullptr && (IsChildElement(C, "paramref") || IsChildElement(C, "typeparamref"))) {
            Out += AttributeOr(C, "name");
        } else {
            AppendDocText(C, Out);
        }
    }
}

std::string DocText(const xmlNode* N) {
    if (N == nullptr) return {};
    if (IsChildElement(N, "Comments")) return StringOf(N);
    std::string Out;
    AppendDocText(N, Out);
    return Out;
}

// The template "shortdesc": the first Info/Comments or Info/summary, its
// blanks normalised, cut at 160 characters with an ellipsis.
std::string ShortDescription(const xmlNode* E) {
    const xmlNode* Found = nullptr;
    for (const xmlNode* Info = E->children; Info != nullptr && Found == nullptr; Info = Info->next)
        if (IsChildElement(Info, "Info"))
            for (const xmlNode* N = Info->children; N != nullptr; N = N->next)
                if (IsChildElement(N, "Comments") || IsChildElement(N, "summary")) {
                    Found = N;
                    break;
                }
    const std::string Whole = NormalizedSpace(DocText(Found));
    std::string Start = CutOutsideTagPairs(Whole, 160);
    if (Utf8Length(Start) < Utf8Length(Whole)) Start += "\xE2\x80\xA6";
    return Start;
}

// The records in the order of the templates' xsl:sort on
// translate(Name, 'a..z', 'A..Z') and then on @id as a number.
std::vector<const xmlNode*> SortedByName(xmlNodeSetPtr Records) {
    std::vector<const xmlNode*> Nodes;
    if (Records == nullptr) return Nodes;
    // In document order first, as the templates' loop would take them.
    xmlXPathNodeSetSort(Records);
    struct TKey {
        std::string Name;
        double Id;
    };
    std::vector<TKey> Keys;
    for (int I = 0; I < Records->nodeNr; ++I) {
        const xmlNode* N = Records->nodeTab[I];
        std::string Name = N->type == XML_ELEMENT_NODE ? StringOf(Child(N, "Name")) : std::string();
        for (char& C : Name)
            if (C >= 'a' && C <= 'z') C = static_cast<char>(C - 'a' + 'A');
        std::string Id;
        if (N->type == XML_ELEMENT_NODE) Attribute(N, "id", Id);
        Keys.push_back({std::move(Name), xmlXPathCastStringToNumber(BAD_CAST Id.c_str())});
        Nodes.push_back(N);
    }
    std::vector<std::size_t> Order(Nodes.size());
    std::iota(Order.begin(), Order.end(), std::size_t{0});
    std::stable_sort(Order.begin(), Order.end(), [&Keys](std::size_t A, std::size_t B) {
        if (const int C = Keys[A].Name.compare(Keys[B].Name); C != 0) return C < 0;
        const double X = Keys[A].Id, Y = Keys[B].Id;
        if (std::isnan(X) || std::isnan(Y)) return std::isnan(X) && !std::isnan(Y);
        return X < Y;
    });
    std::vector<const xmlNode*> Sorted;
    Sorted.reserve(Nodes.size());
    for (const std::size_t I : Order) Sorted.push_back(Nodes[I]);
    return Sorted;
}


}  // namespace

namespace site_nodes {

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

}  // namespace site_nodes

namespace {

// Pops (records, [withmodule,] extension); false after an error.
bool PopArguments(xmlXPathParserContextPtr Ctxt, int NArgs, int Expected, xmlNodeSetPtr& Records,
                  std::string& Extension, bool* WithModule) {
    if (!PopExtension(Ctxt, NArgs, Expected, Extension)) return false;
    if (WithModule != nullptr) *WithModule = xmlXPathPopBoolean(Ctxt) != 0;
    if (Ctxt->error != XPATH_EXPRESSION_OK) return false;
    Records = xmlXPathPopNodeSet(Ctxt);
    return Ctxt->error == XPATH_EXPRESSION_OK;
}

}  // namespace

namespace site_nodes {

thread_local const TLinkTitlesScope::TTitleFunc* CurrentLinkTitles = nullptr;
thread_local TLinkTextMemo* CurrentLinkTextMemo = nullptr;

// What the templates "link" and "qlink" write for the records of Set;
// Titled: with the title the scope gives the element, if any.
void AddLink(TFragment& F, xmlNodePtr Parent, xmlXPathParserContextPtr Ctxt, const std::vector<const xmlNode*>& Set,
             const std::string& Extension, bool Qualified, bool Titled) {
    const auto Title = [&] { return Qualified ? QualifiedTitleOf(Ctxt, Set) : TitleOf(Set); };
    if (std::any_of(Set.begin(), Set.end(), LinkIsOne)) {
        std::string Id;
        for (const xmlNode* E : Set)
            if (Attribute(E, "id", Id)) break;
        const std::string Hint = Titled && CurrentLinkTitles != nullptr ? (*CurrentLinkTitles)(Id) : std::string();
        F.Link(Parent, Id, Extension, Title(), Hint);
    } else {
        F.Text(Parent, Set.empty() ? std::string("-") : Title());
    }
}

}  // namespace site_nodes

namespace {

// What the rows of a list are made of besides their records.
struct TRowsOf {
    bool Items = false;       // the index's "li" items rather than a table's "tr" rows
    bool WithModule = false;  // rows: with the module's column
    std::string Extension;
};

// How many rows a cell of a row covers: 1 for a cell of its own, more for
// one spanning that many rows (the rows after it have none there), 0 for
// none (a cell above spans it).
struct TRowSpans {
    std::size_t Kind = 1;
    std::size_t Module = 1;
};

// One "tr" of the template "recordtable", M the module of the record.
void AddRecordRow(TFragment& F, xmlXPathParserContextPtr Ctxt, const xmlNode* R, const TRowsOf& Of,
                  const std::vector<const xmlNode*>& M, TRowSpans Spans) {
    xmlNodePtr Tr = F.Element(nullptr, "tr");
    const bool Element = R->type == XML_ELEMENT_NODE;
    xmlNodePtr Td = F.Element(Tr, "td");
    // A list of a whole run names a member with its type's name: the many
    // members named Create or Count tell each other apart so.
    const auto Name = [&] { return Of.WithModule ? QualifiedTitleIn(R->doc, {R}) : Title(R); };
    if (Element && LinkIsOne(R))
        F.Link(Td, AttributeOr(R, "id"), Of.Extension, Name());
    else if (Element)
        F.Text(Td, Name());
    const auto Cell = [&](std::size_t Rows) {
        xmlNodePtr C = F.Element(Tr, "td");
        if (Rows > 1) xmlNewNsProp(C, nullptr, BAD_CAST "rowspan", BAD_CAST std::to_string(Rows).c_str());
        return C;
    };
    if (Spans.Kind > 0) F.Text(Cell(Spans.Kind), Element ? AttributeOr(R, "kind") : std::string());
    if (Of.WithModule && Spans.Module > 0) AddLink(F, Cell(Spans.Module), Ctxt, M, Of.Extension, false);
    // The description is the row's last cell, which the style sheet dims
    // (and hides on narrow screens) as such: a class on each of thousands
    // of cells would only repeat that. Kept when empty, so that it stays
    // the last cell of a row whose other cells are above it.
    F.Text(F.Element(Tr, "td"), Element ? ShortDescription(R) : std::string());
}

// One "li" of the index page.
void AddIndexItem(TFragment& F, const xmlNode* R, const TRowsOf& Of) {
    xmlNodePtr Li = F.Element(nullptr, "li");
    const bool Element = R->type == XML_ELEMENT_NODE;
    F.Link(Li, Element ? AttributeOr(R, "id") : std::string(), Of.Extension, Element ? Title(R) : std::string());
    std::string Kind;
    const bool HasKind = Element && Attribute(R, "kind", Kind);
    // The kind and the module in the shortest elements there are, which
    // the index's style sheet gives their looks: tens of thousands of items
    // would carry each class again.
    F.Text(F.Element(Li, "i"), Kind);
    // @kind != 'Module' is false without the attribute.
    if (HasKind && Kind != "Module") F.Text(F.Element(Li, "b"), StringOf(FirstChildOf(ModuleOf(R), "Name")));
}

// The length of the run of equal values at each start of one (0 inside a
// run), or 1 everywhere without Spanned. A run is cut every MaxRun values.
template <typename T>
std::vector<std::size_t> Runs(const std::vector<T>& Values, bool Spanned, std::size_t MaxRun) {
    std::vector<std::size_t> Result(Values.size(), Spanned ? 0 : 1);
    for (std::size_t I = 0; Spanned && I < Values.size();) {
        std::size_t End = I + 1;
        while (End < Values.size() && End - I < MaxRun && Values[End] == Values[I]) ++End;
        Result[I] = End - I;
        I = End;
    }
    return Result;
}

// The rows of these records, in their order: the whole list of
// site:record-rows and site:index-items, or one block of it. Spanned: a
// run of rows of one kind, or of one module, shares one cell of it. Most
// rows of a large library's index follow one of their own module (they sort
// by name, and a module's names share its prefix), often of their kind:
// the cells of each were a third of the page.
void AddRows(TFragment& F, xmlXPathParserContextPtr Ctxt, std::span<const xmlNode* const> Records, const TRowsOf& Of,
             bool Spanned = false) {
    if (Of.Items) {
        for (const xmlNode* R : Records) AddIndexItem(F, R, Of);
        return;
    }
    std::vector<std::string> Kinds(Records.size());
    std::vector<std::vector<const xmlNode*>> Modules(Records.size());
    for (std::size_t I = 0; I < Records.size(); ++I)
        if (Records[I]->type == XML_ELEMENT_NODE) {
            Kinds[I] = AttributeOr(Records[I], "kind");
            if (Of.WithModule) Modules[I] = ModuleOf(Records[I]);
        }
    // The same records make the same link, or the same text. A cell spans
    // at most MaxSharedRows rows, so that a screen of rows shows it.
    const std::vector<std::size_t> KindRuns = Runs(Kinds, Spanned, MaxSharedRows),
                                   ModuleRuns = Runs(Modules, Spanned, MaxSharedRows);
    std::size_t ModuleStart = 0;
    for (std::size_t I = 0; I < Records.size(); ++I) {
        if (ModuleRuns[I] > 0) ModuleStart = I;
        AddRecordRow(F, Ctxt, Records[I], Of, Modules[ModuleStart], {KindRuns[I], ModuleRuns[I]});
    }
}

// site:record-rows and site:index-items.
void RowsFunction(xmlXPathParserContextPtr Ctxt, int NArgs, bool Items) {
    xmlNodeSetPtr Records = nullptr;
    TRowsOf Of;
    Of.Items = Items;
    if (!PopArguments(Ctxt, NArgs, Items ? 2 : 3, Records, Of.Extension, Items ? nullptr : &Of.WithModule)) return;
    TFragment F(Ctxt);
    if (F.Ok()) AddRows(F, Ctxt, SortedByName(Records), Of);
    xmlXPathFreeNodeSet(Records);
    F.Push(Ctxt);
}

// What a fragment of blocks stands for: the sorted records it cuts into
// blocks, what their rows are made of, and its block elements in order.
struct TBlocks {
    std::vector<const xmlNode*> Records;
    TRowsOf Of;
    std::size_t Size = 0;  // rows a block
    std::vector<const xmlNode*> Elements;
};

}  // namespace

// The fragments of blocks a transformation made, by their document. A
// fragment the engine released keeps its entry until its document is taken
// for another fragment of blocks, which replaces the entry: a block is known
// by its element, which carries its number (nodes made by anyone else carry
// none), and only when the entry holds that very element at that number.
struct TRowBlocksScope::TTable {
    std::unordered_map<const xmlDoc*, TBlocks> Fragments;

    const TBlocks* BlocksOf(const xmlNode* N, std::size_t& Index) const {
        if (N == nullptr || N->type != XML_ELEMENT_NODE || N->_private == nullptr || N->doc == nullptr ||
            N->parent != reinterpret_cast<const xmlNode*>(N->doc))
            return nullptr;
        const auto It = Fragments.find(N->doc);
        if (It == Fragments.end()) return nullptr;
        Index = reinterpret_cast<std::uintptr_t>(N->_private) - 1;
        const TBlocks& B = It->second;
        return Index < B.Elements.size() && B.Elements[Index] == N ? &B : nullptr;
    }
};

namespace {

thread_local TRowBlocksScope::TTable* CurrentBlocks = nullptr;

// site:record-blocks and site:index-blocks.
void BlocksFunction(xmlXPathParserContextPtr Ctxt, int NArgs, bool Items) {
    const int Expected = Items ? 3 : 4;
    if (NArgs != Expected) {
        xmlXPathSetArityError(Ctxt);
        return;
    }
    const double Size = xmlXPathPopNumber(Ctxt);
    if (Ctxt->error != XPATH_EXPRESSION_OK) return;
    xmlNodeSetPtr Records = nullptr;
    TRowsOf Of;
    Of.Items = Items;
    if (!PopArguments(Ctxt, Expected - 1, Expected - 1, Records, Of.Extension, Items ? nullptr : &Of.WithModule))
        return;
    std::vector<const xmlNode*> Sorted = SortedByName(Records);
    xmlXPathFreeNodeSet(Records);
    TFragment F(Ctxt);
    if (F.Ok() && CurrentBlocks != nullptr) {
        // The document may be one the engine released and gives out again.
        CurrentBlocks->Fragments.erase(F.Document());
        // Not less than one row a block (NaN is not), not more than all.
        if (!Sorted.empty() && Size >= 1) {
            TBlocks& B = CurrentBlocks->Fragments[F.Document()];
            B.Size = Size < static_cast<double>(Sorted.size()) ? static_cast<std::size_t>(Size) : Sorted.size();
            B.Records = std::move(Sorted);
            B.Of = std::move(Of);
            for (std::size_t From = 0; From < B.Records.size(); From += B.Size) {
                xmlNodePtr E = F.Element(nullptr, "block");
                E->_private = reinterpret_cast<void*>(static_cast<std::uintptr_t>(B.Elements.size() + 1));
                B.Elements.push_back(E);
            }
        }
    }
    F.Push(Ctxt);
}

}  // namespace

TRowBlocksScope::TRowBlocksScope() : FTable(std::make_unique<TTable>()), FOuter(CurrentBlocks) {
    CurrentBlocks = FTable.get();
}

TRowBlocksScope::~TRowBlocksScope() { CurrentBlocks = FOuter; }

void RecordRowsFunction(xmlXPathParserContextPtr Ctxt, int NArgs) { RowsFunction(Ctxt, NArgs, false); }
void IndexItemsFunction(xmlXPathParserContextPtr Ctxt, int NArgs) { RowsFunction(Ctxt, NArgs, true); }
void RecordBlocksFunction(xmlXPathParserContextPtr Ctxt, int NArgs) { BlocksFunction(Ctxt, NArgs, false); }
void IndexBlocksFunction(xmlXPathParserContextPtr Ctxt, int NArgs) { BlocksFunction(Ctxt, NArgs, true); }

namespace {

}  // namespace

namespace site_nodes {

// Whether the page is written as HTML, without indenting and in UTF-8, and
// is the document being made now (not a variable's tree).
bool WrittenAsPlainHtml(xsltTransformContextPtr T) {
    if (T == nullptr || T->style == nullptr || T->output == nullptr || T->output->type != XML_HTML_DOCUMENT_NODE)
        return false;
    const xmlChar* Method = nullptr;
    const xmlChar* MethodUri = nullptr;
    const xmlChar* Encoding = nullptr;
    int Indent = -1;
    XSLT_GET_IMPORT_PTR(Method, T->style, method)
    XSLT_GET_IMPORT_PTR(MethodUri, T->style, methodURI)
    XSLT_GET_IMPORT_PTR(Encoding, T->style, encoding)
    XSLT_GET_IMPORT_INT(Indent, T->style, indent)
    return Method != nullptr && MethodUri == nullptr && xmlStrEqual(Method, BAD_CAST "html") && Indent == 0 &&
           (Encoding == nullptr || xmlStrcasecmp(Encoding, BAD_CAST "UTF-8") == 0);
}

}  // namespace site_nodes

namespace {

// Whether a value reads the same written without quotes: no character
// HTML ends an unquoted value at or reads as a reference, and none the
// writer would escape in a link.
bool BareValue(const xmlChar* Value) {
    if (Value == nullptr || *Value == 0) return false;
    for (const xmlChar* C = Value; *C != 0; ++C)
        if (!((*C >= 'a' && *C <= 'z') || (*C >= 'A' && *C <= 'Z') || (*C >= '0' && *C <= '9') || *C == '.' ||
              *C == '-' || *C == '_' || *C == '~' || *C == '/' || *C == '#'))
            return false;
    return true;
}

// The elements a lean text holds: those whose end tag HTML lets it leave
// out (the next row, cell, item, term or description, or the end of the
// table or list, closes them), those of their content, which keep theirs,
// and the line break, which has none. Told by the name's bytes: a page's
// rows hold hundreds of thousands of elements, and comparing each name with
// every listed one was a tenth of the documents' time.
enum class TLeanTag { None, EndLeftOut, EndKept, Break };

TLeanTag LeanTagOf(const xmlChar* Name) {
    if (Name == nullptr) return TLeanTag::None;
    const auto Is = [Name](const char* Text) { return std::strcmp(reinterpret_cast<const char*>(Name), Text) == 0; };
    switch (Name[0]) {
        case 't': return Is("tr") || Is("td") || Is("th") ? TLeanTag::EndLeftOut : TLeanTag::None;
        case 'l': return Is("li") ? TLeanTag::EndLeftOut : TLeanTag::None;
        case 'd': return Is("dt") || Is("dd") ? TLeanTag::EndLeftOut : Is("dl") ? TLeanTag::EndKept : TLeanTag::None;
        case 'a':
        case 'i':
        case 'b': return Name[1] == 0 ? TLeanTag::EndKept : Is("br") ? TLeanTag::Break : TLeanTag::None;
        case 'c': return Is("code") ? TLeanTag::EndKept : TLeanTag::None;
        case 's': return Is("span") ? TLeanTag::EndKept : TLeanTag::None;
        default: return TLeanTag::None;
    }
}

bool BareAttributes(const xmlNode* N) {
    for (const xmlAttr* A = N->properties; A != nullptr; A = A->next) {
        if (A->ns != nullptr || A->children == nullptr || A->children->next != nullptr ||
            A->children->type != XML_TEXT_NODE || !BareValue(A->children->content))
            return false;
    }
    return true;
}

// Whether a node can be written lean: texts, and elements of those above
// holding such nodes (an element with a value that is not bare is written as
// ever, on its own).
bool LeanRow(const xmlNode* N) {
    if (N->type == XML_TEXT_NODE) return true;
    if (N->type != XML_ELEMENT_NODE || N->ns != nullptr) return false;
    const TLeanTag Tag = LeanTagOf(N->name);
    if (Tag == TLeanTag::None || (Tag == TLeanTag::Break && N->children != nullptr)) return false;
    for (const xmlNode* C = N->children; C != nullptr; C = C->next)
        if (!LeanRow(C)) return false;
    return true;
}

// The length of a text the page's serializer writes as it is (no markup
// character and no control character but tabs and line ends: an HTML page
// keeps the bytes past ASCII as they are); npos for any other.
std::size_t PlainTextLength(const xmlChar* Text) {
    const xmlChar* C = Text;
    for (; *C != 0; ++C)
        if ((*C < 0x20 && *C != '\n' && *C != '\t' && *C != '\r') || *C == '<' || *C == '>' || *C == '&')
            return std::string::npos;
    return static_cast<std::size_t>(C - Text);
}

// The lean text of a fragment. What it does not write itself (a text that
// needs escaping, an element with a value that is not bare, a node that is
// not lean) goes through the page's own serializer, into one buffer whose
// new bytes are taken each time.
class TLeanWriter {
public:
    explicit TLeanWriter(xmlDocPtr Page) : FPage(Page) {}
    ~TLeanWriter() {
        if (FScratch != nullptr) xmlOutputBufferClose(FScratch);
    }
    TLeanWriter(const TLeanWriter&) = delete;
    TLeanWriter& operator=(const TLeanWriter&) = delete;

    bool Ok() const { return !FFailed; }
    std::string& Text() { return FText; }

    // As the page's serializer writes the node.
    void Dump(xmlNodePtr N) {
        if (FScratch == nullptr && (FScratch = xmlAllocOutputBuffer(nullptr)) == nullptr) {
            FFailed = true;
            return;
        }
        htmlNodeDumpFormatOutput(FScratch, FPage, N, nullptr, 0);
        xmlOutputBufferFlush(FScratch);
        const xmlChar* Bytes = xmlOutputBufferGetContent(FScratch);
        const std::size_t Size = xmlOutputBufferGetSize(FScratch);
        if (FScratch->error != 0 || (Bytes == nullptr && Size > 0)) {
            FFailed = true;
            return;
        }
        FText.append(reinterpret_cast<const char*>(Bytes) + FTaken, Size - FTaken);
        FTaken = Size;
    }

    // A node as LeanRow allows: without the end tags HTML lets rows, cells,
    // items, terms and descriptions leave out, the values bare; its texts,
    // and an element with a value that is not bare, as the page's writer
    // writes them.
    void Lean(xmlNodePtr N) {
        if (N->type == XML_TEXT_NODE) {
            if (N->content == nullptr) return;
            const std::size_t Length = N->name != xmlStringTextNoenc ? PlainTextLength(N->content) : std::string::npos;
            if (Length != std::string::npos)
                FText.append(reinterpret_cast<const char*>(N->content), Length);
            else
                Dump(N);
            return;
        }
        if (N->type != XML_ELEMENT_NODE || !BareAttributes(N)) {
            Dump(N);
            return;
        }
        const std::string_view Name(reinterpret_cast<const char*>(N->name));
        FText += '<';
        FText += Name;
        for (const xmlAttr* A = N->properties; A != nullptr; A = A->next) {
            FText += ' ';
            FText += reinterpret_cast<const char*>(A->name);
            FText += '=';
            FText += reinterpret_cast<const char*>(A->children->content);
        }
        FText += '>';
        for (xmlNodePtr C = N->children; C != nullptr; C = C->next) Lean(C);
        if (LeanTagOf(N->name) == TLeanTag::EndKept) {
            FText += "</";
            FText += Name;
            FText += '>';
        }
    }

private:
    xmlDocPtr FPage;
    xmlOutputBufferPtr FScratch = nullptr;
    std::size_t FTaken = 0;
    std::string FText;
    bool FFailed = false;
};

}  // namespace

namespace site_nodes {

// The fragment's nodes replaced by their text as the page's writer writes
// them (its own serializer, for the page's document), in one text node it
// writes as it is. The page's tree then holds a block as a few tens of
// kilobytes of text, not as thousands of nodes, about fifteen bytes of tree
// for every byte of the page. Without indenting, how a node is written does
// not depend on what is around it. Left as nodes if the text cannot be made.
// The nodes LeanRow allows (the rows of a table, the items of a list) are
// written lean; on a large library's index the end tags and quotes alone
// were a fifth of the page.
void AsPageText(TFragment& F, xsltTransformContextPtr T) {
    xmlNodePtr Root = F.Root();
    if (Root->children == nullptr) return;
    TLeanWriter Out(T->output);
    for (xmlNodePtr N = Root->children; N != nullptr && Out.Ok(); N = N->next)
        if (LeanRow(N))
            Out.Lean(N);
        else
            Out.Dump(N);
    const std::string& Bytes = Out.Text();
    xmlNodePtr Text = Out.Ok() && !Bytes.empty() && Bytes.size() < INT32_MAX
                          ? xmlNewDocTextLen(F.Document(), BAD_CAST Bytes.data(), static_cast<int>(Bytes.size()))
                          : nullptr;
    if (Text == nullptr) return;
    Text->name = xmlStringTextNoenc;
    F.Clear();
    xmlAddChild(Root, Text);
}

}  // namespace site_nodes

namespace {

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

}  // namespace

void RowsBlockFunction(xmlXPathParserContextPtr Ctxt, int NArgs) {
    xmlXPathObjectPtr Arg = PopSoleArgument(Ctxt, NArgs);
    if (Arg == nullptr) return;
    // The blocks among the nodes given, in the set's order; anything else
    // (other nodes, texts, numbers) has no rows.
    std::vector<std::pair<const TBlocks*, std::size_t>> Blocks;
    if ((Arg->type == XPATH_NODESET || Arg->type == XPATH_XSLT_TREE) && Arg->nodesetval != nullptr &&
        CurrentBlocks != nullptr)
        for (int I = 0; I < Arg->nodesetval->nodeNr; ++I) {
            std::size_t Index = 0;
            if (const TBlocks* B = CurrentBlocks->BlocksOf(Arg->nodesetval->nodeTab[I], Index))
                Blocks.emplace_back(B, Index);
        }
    xmlXPathFreeObject(Arg);
    TFragment F(Ctxt);
    if (F.Ok()) {
        for (const auto& [B, Index] : Blocks) {
            const std::size_t From = Index * B->Size;
            AddRows(F, Ctxt, std::span(B->Records).subspan(From, std::min(B->Size, B->Records.size() - From)), B->Of,
                    true);
        }
        if (xsltTransformContextPtr T = xsltXPathGetTransformContext(Ctxt); WrittenAsPlainHtml(T))
            AsPageText(F, T);
    }
    F.Push(Ctxt);
}

void LeanFunction(xmlXPathParserContextPtr Ctxt, int NArgs) {
    xmlXPathObjectPtr Arg = PopSoleArgument(Ctxt, NArgs);
    if (Arg == nullptr) return;
    TFragment F(Ctxt);
    if (F.Ok() && (Arg->type == XPATH_NODESET || Arg->type == XPATH_XSLT_TREE) && Arg->nodesetval != nullptr) {
        // A tree given (a variable's) stands for what it holds.
        const auto Add = [&](const xmlNode* N) {
            if (xmlNodePtr Copy = xmlDocCopyNode(const_cast<xmlNode*>(N), F.Document(), 1)) xmlAddChild(F.Root(), Copy);
        };
        for (int I = 0; I < Arg->nodesetval->nodeNr; ++I) {
            const xmlNode* N = Arg->nodesetval->nodeTab[I];
            if (N->type == XML_DOCUMENT_NODE || N->type == XML_HTML_DOCUMENT_NODE) {
                for (const xmlNode* C = N->children; C != nullptr; C = C->next) Add(C);
            } else if (N->type != XML_ATTRIBUTE_NODE && N->type != XML_NAMESPACE_DECL) {
                Add(N);
            }
        }
        if (xsltTransformContextPtr T = xsltXPathGetTransformContext(Ctxt); WrittenAsPlainHtml(T)) AsPageText(F, T);
    }
    xmlXPathFreeObject(Arg);
    F.Push(Ctxt);
}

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

namespace {

// The references past the table's rows, per module in the order met.
class TMoreReferences {
public:
    void Add(const xmlNode* Loc, const std::string& ModId, long Line) {
        auto [It, New] = FIndex.emplace(ModId, FModules.size());
        if (New) FModules.push_back({Loc, 0, Line, Line});
        TModule& M = FModules[It->second];
        ++M.Rows;
        M.FirstLine = std::min(M.FirstLine, Line);
        M.LastLine = std::max(M.LastLine, Line);
    }

    // A row a module, up to MaxReferenceModuleRows, then one for the rest:
    // the module's link, the range of the lines, and how many rows are left.
    void AddRows(TFragment& F, xmlXPathParserContextPtr Ctxt, const std::string& Extension) const {
        std::size_t RestRows = 0;
        for (std::size_t I = 0; I < FModules.size(); ++I) {
            const TModule& M = FModules[I];
            if (I >= MaxReferenceModuleRows) {
                RestRows += M.Rows;
                continue;
            }
            xmlNodePtr Tr = F.Element(nullptr, "tr", "more");
            AddLink(F, F.Element(Tr, "td"), Ctxt, ModuleOf(M.Loc), Extension, false);
            F.Text(F.Element(Tr, "td"), M.FirstLine == M.LastLine || M.FirstLine < 0
                                                    ? AttributeOr(M.Loc, "line")
                                                    : std::to_string(M.FirstLine) + "-" + std::to_string(M.LastLine));
            F.Text(F.Element(Tr, "td"), More(M.Rows) + " in the module's listing");
        }
        if (FModules.size() <= MaxReferenceModuleRows) return;
        xmlNodePtr Tr = F.Element(nullptr, "tr", "more");
        const std::size_t RestModules = FModules.size() - MaxReferenceModuleRows;
        F.Text(F.Element(Tr, "td"), std::to_string(RestModules) + (RestModules == 1 ? " more module" : " more modules"));
        F.Element(Tr, "td");
        F.Text(F.Element(Tr, "td"), More(RestRows) + " in their listings");
    }

private:
    struct TModule {
        const xmlNode* Loc;  // the first, for the module's link
        std::size_t Rows;
        long FirstLine, LastLine;  // -1 for no line
    };
    static std::string More(std::size_t Rows) {
        return std::to_string(Rows) + (Rows == 1 ? " more reference" : " more references");
    }

    std::vector<TModule> FModules;
    std::unordered_map<std::string, std::size_t> FIndex;
};

long LineNumberOf(std::string_view Text) {
    if (Text.empty() || Text.size() > 9 ||
        !std::all_of(Text.begin(), Text.end(), [](char C) { return C >= '0' && C <= '9'; }))
        return -1;
    return std::stol(std::string(Text));
}

// The attributes of a reference's Loc that its row reads, each read once and
// in place: a reference list has thousands of them.
struct TLocFacts {
    bool HasModId = false, HasLine = false, Included = false;
    std::string_view ModId, Line;

    explicit TLocFacts(const xmlNode* Loc) {
        for (const xmlAttr* A = Loc->properties; A != nullptr; A = A->next) {
            if (A->ns != nullptr || A->name == nullptr) continue;
            const char* Name = reinterpret_cast<const char*>(A->name);
            if (!HasModId && std::strcmp(Name, "modid") == 0) {
                HasModId = true;
                ModId = ValueOf(A, FModIdStore);
            } else if (!HasLine && std::strcmp(Name, "line") == 0) {
                HasLine = true;
                Line = ValueOf(A, FLineStore);
            } else if (std::strcmp(Name, "inc") == 0) {
                Included = true;
            }
        }
    }
    TLocFacts(const TLocFacts&) = delete;
    TLocFacts& operator=(const TLocFacts&) = delete;

private:
    // As StringOf reads it: the one text in place, else a copy kept here.
    static std::string_view ValueOf(const xmlAttr* A, std::string& Store) {
        const xmlNode* Only = A->children;
        if (Only == nullptr) return {};
        if (Only->next == nullptr && Only->type == XML_TEXT_NODE)
            return Only->content != nullptr ? reinterpret_cast<const char*>(Only->content) : "";
        Store = StringOf(reinterpret_cast<const xmlNode*>(A));
        return Store;
    }
    std::string FModIdStore, FLineStore;
};

// id(@modid) of the rows of one list, the module met last kept: the rows of
// a module follow one another.
class TRowModule {
public:
    void For(const xmlNode* Loc, const TLocFacts& Facts) {
        if (FKnown && Loc->doc == FDoc && Facts.HasModId == FHasModId && Facts.ModId == FModId) return;
        FKnown = true;
        FDoc = Loc->doc;
        FHasModId = Facts.HasModId;
        FModId.assign(Facts.ModId);
        Module = ModuleOf(Loc);
        Linked = std::any_of(Module.begin(), Module.end(), LinkIsOne);
        FirstId = Module.empty() ? std::string() : AttributeOr(Module.front(), "id");
    }

    std::vector<const xmlNode*> Module;
    bool Linked = false;
    std::string FirstId;

private:
    bool FKnown = false, FHasModId = false;
    const xmlDoc* FDoc = nullptr;
    std::string FModId;
};

// The reference rows written straight as the lean text AsPageText would make
// of their nodes: a table of thousands of references made no tree first. The
// rows of a module are kept until its last is known, for the rowspan of its
// cell. A piece that is not plain (a text to escape, a link with a title)
// goes through the lean writer as a node of its own, made and freed at once.
class TLeanReferenceRows {
public:
    TLeanReferenceRows(TFragment& F, xsltTransformContextPtr T) : FF(F), FOut(T->output) {}

    bool Ok() const { return FOut.Ok(); }

    // A row of a new module: its cell holds what Cell writes.
    template <class TCell> void NewModule(TCell&& Cell) {
        Flush();
        FCell.clear();
        Cell(*this, FCell);
        NewRow();
    }
    // Another row of the module.
    void NewRow() { FRows.emplace_back(); }
    std::string& Lines() { return FRows.back().Lines; }
    std::string& In() { return FRows.back().In; }

    // What AddLink writes into a cell.
    void Link(std::string& Out, xmlXPathParserContextPtr Ctxt, const std::vector<const xmlNode*>& Set,
              const std::string& Extension, bool Qualified, bool Titled) {
        xmlNodePtr Holder = FF.Element(nullptr, "td");
        AddLink(FF, Holder, Ctxt, Set, Extension, Qualified, Titled);
        Children(Out, Holder);
    }
    // The "In" cell's link to the records of those ids (Item/@id nodes), as
    // Link writes it qualified and titled; kept in the scope's memo, by the
    // ids and the extension, where the ids are those of the document
    // transformed.
    void InLink(std::string& Out, xmlXPathParserContextPtr Ctxt, xsltTransformContextPtr T,
                const std::vector<const xmlNode*>& Ids, const std::string& Extension) {
        xmlDocPtr Doc = DocumentOf(Ctxt);
        TLinkTextMemo* Memo = T != nullptr && T->document != nullptr && T->document->doc == Doc
                                  ? CurrentLinkTextMemo
                                  : nullptr;
        if (Memo == nullptr) {
            Link(Out, Ctxt, ElementsByIdsOf(Doc, Ids), Extension, true, true);
            return;
        }
        std::string Key = Extension;
        for (const xmlNode* Id : Ids) {
            Key += '\n';
            Key += StringOf(Id);
        }
        if (const std::string* Kept = Memo->Find(Key)) {
            Out += *Kept;
            return;
        }
        std::string Made;
        Link(Made, Ctxt, ElementsByIdsOf(Doc, Ids), Extension, true, true);
        if (FOut.Ok()) Memo->Keep(Key, Made);
        Out += Made;
    }
    // <a href="{id}.{extension}">text</a>, as TFragment::Link makes it.
    void Anchor(std::string& Out, const std::string& Id, const std::string& Extension, const std::string& Text) {
        const std::string Href = Id + "." + Extension;
        if (!BareValue(BAD_CAST Href.c_str())) {
            xmlNodePtr Holder = FF.Element(nullptr, "td");
            FF.Link(Holder, Id, Extension, Text);
            Children(Out, Holder);
            return;
        }
        Out += "<a href=";
        Out += Href;
        Out += '>';
        this->Text(Out, Text);
        Out += "</a>";
    }
    void Text(std::string& Out, const std::string& Value) {
        if (Value.empty()) return;
        if (PlainTextLength(BAD_CAST Value.c_str()) == Value.size()) {
            Out += Value;
            return;
        }
        xmlNodePtr Holder = FF.Element(nullptr, "td");
        FF.Text(Holder, Value);
        Children(Out, Holder);
    }

    // The rows so far, and the module's cell before them.
    void Flush() {
        for (std::size_t I = 0; I < FRows.size(); ++I) {
            FText += "<tr>";
            if (I == 0) {
                FText += "<td";
                if (FRows.size() > 1) FText += " rowspan=" + std::to_string(FRows.size());
                FText += '>';
                FText += FCell;
            }
            FText += "<td>";
            FText += FRows[I].Lines;
            FText += "<td>";
            FText += FRows[I].In;
        }
        FRows.clear();
    }

    // The text made, for the fragment's first node.
    const std::string& Made() {
        Flush();
        return FText;
    }

private:
    struct TRow {
        std::string Lines, In;
    };

    // The lean text of the holder's children, the holder freed.
    void Children(std::string& Out, xmlNodePtr Holder) {
        const std::size_t From = FOut.Text().size();
        for (xmlNodePtr C = Holder->children; C != nullptr && FOut.Ok(); C = C->next) FOut.Lean(C);
        Out.append(FOut.Text(), From, std::string::npos);
        FOut.Text().resize(From);
        xmlUnlinkNode(Holder);
        xmlFreeNode(Holder);
    }

    TFragment& FF;
    TLeanWriter FOut;
    std::string FCell, FText;
    std::vector<TRow> FRows;
};

}  // namespace

void RefByRowsFunction(xmlXPathParserContextPtr Ctxt, int NArgs) {
    xmlNodeSetPtr Records = nullptr;
    std::string Extension;
    bool Lean = false;
    if (NArgs == 3) {
        Lean = xmlXPathPopBoolean(Ctxt) != 0;
        if (Ctxt->error != XPATH_EXPRESSION_OK) return;
        --NArgs;
    }
    if (!PopArguments(Ctxt, NArgs, 2, Records, Extension, nullptr)) return;
    if (Records != nullptr) xmlXPathNodeSetSort(Records);
    // Whether module pages list their source (the export's general record).
    bool Listings = false;
    if (Records != nullptr && Records->nodeNr > 0 && Records->nodeTab[0]->doc != nullptr)
        if (const xmlNode* Root = xmlDocGetRootElement(Records->nodeTab[0]->doc))
            for (const xmlNode* G = Root->children; G != nullptr; G = G->next)
                if (G->type == XML_ELEMENT_NODE) {
                    Listings = StringOf(Child(G, "IncludeSourceCode")) == "1";
                    break;
                }
    TFragment F(Ctxt);
    // As the page's text, lean: an element's most referenced fields and
    // routines list thousands of lines. Written so straight away, else (and
    // should the text fail) made as nodes.
    xsltTransformContextPtr T = xsltXPathGetTransformContext(Ctxt);
    const bool Straight = F.Ok() && Lean && WrittenAsPlainHtml(T);
    for (const bool AsText : {true, false}) {
        if (AsText && !Straight) continue;
        std::size_t Rows = 0;
        TMoreReferences More;
        std::optional<TLeanReferenceRows> Text;
        if (AsText) Text.emplace(F, T);
        bool HaveModule = false;
        // References in a row of one module and one referring element share a
        // row, their lines one after the other; the rows of one module share
        // its cell. Each reference is still its line's link.
        xmlNodePtr ModuleCell = nullptr, Lines = nullptr;
        std::size_t ModuleRows = 0;
        std::string RowModule, RowItemId;
        bool RowHasItem = false;
        TRowModule Module;
        std::vector<const xmlNode*> Ids;
        for (int I = 0; F.Ok() && Records != nullptr && I < Records->nodeNr; ++I)
            for (const xmlNode* RefBy : ChildrenOf({&Records->nodeTab[I], 1}, "RefBy")) {
                // preceding-sibling::Loc[1]: whether there is one, its @modid and
                // @line (when it has them) and its item's id.
                bool HasPrevious = false, PreviousHasBoth = false;
                std::string PreviousModId, PreviousLine, PreviousItemId;
                for (const xmlNode* Loc : ChildrenOf({&RefBy, 1}, "Loc")) {
                    // Item/@id, and its text: the first Item's that has one.
                    Ids.clear();
                    bool HasItem = false;
                    for (const xmlNode* Item = Loc->children; Item != nullptr; Item = Item->next)
                        if (IsChildElement(Item, "Item")) {
                            HasItem = true;
                            if (const xmlNode* A = AttributeNode(Item, "id")) Ids.push_back(A);
                        }
                    const std::string ItemId = Ids.empty() ? std::string() : StringOf(Ids.front());
                    const TLocFacts Facts(Loc);
                    // A read and a write on one line are two references that
                    // read the same: one line.
                    const bool HasBoth = Facts.HasModId && Facts.HasLine;
                    const bool Same = HasPrevious && HasBoth && PreviousHasBoth && Facts.ModId == PreviousModId &&
                                      Facts.Line == PreviousLine && ItemId == PreviousItemId;
                    HasPrevious = true;
                    PreviousHasBoth = HasBoth;
                    PreviousModId.assign(Facts.ModId);
                    PreviousLine.assign(Facts.Line);
                    PreviousItemId = ItemId;
                    if (Same) continue;
                    if (++Rows > MaxReferenceRows) {
                        More.Add(Loc, std::string(Facts.ModId), Facts.HasLine ? LineNumberOf(Facts.Line) : -1);
                        continue;
                    }
                    Module.For(Loc, Facts);
                    const std::string_view ModuleId = Facts.ModId;
                    const bool SameModule = HaveModule && ModuleId == RowModule;
                    const bool SameRow = SameModule && ItemId == RowItemId && HasItem == RowHasItem;
                    if (SameRow) {
                        if (Text)
                            Text->Lines() += ", ";
                        else
                            F.Text(Lines, ", ");
                    } else if (Text) {
                        if (SameModule)
                            Text->NewRow();
                        else
                            Text->NewModule([&](TLeanReferenceRows& W, std::string& Cell) {
                                W.Link(Cell, Ctxt, Module.Module, Extension, false, false);
                            });
                        if (HasItem) Text->InLink(Text->In(), Ctxt, T, Ids, Extension);
                    } else {
                        xmlNodePtr Tr = F.Element(nullptr, "tr");
                        if (SameModule) {
                            xmlSetProp(ModuleCell, BAD_CAST "rowspan", BAD_CAST std::to_string(++ModuleRows).c_str());
                        } else {
                            ModuleCell = F.Element(Tr, "td");
                            ModuleRows = 1;
                            AddLink(F, ModuleCell, Ctxt, Module.Module, Extension, false);
                        }
                        Lines = F.Element(Tr, "td");
                        xmlNodePtr In = F.Element(Tr, "td");
                        if (HasItem)
                            AddLink(F, In, Ctxt, ElementsByIdsOf(DocumentOf(Ctxt), Ids), Extension, true, true);
                    }
                    if (!SameRow) {
                        HaveModule = true;
                        RowModule.assign(ModuleId);
                        RowItemId = ItemId;
                        RowHasItem = HasItem;
                    }
                    // The line, linked to it in the module's listing when the
                    // module's page lists its source and the line is its own.
                    const std::string Line(Facts.Line);
                    const bool Linked = Listings && !Line.empty() && !Facts.Included && Module.Linked;
                    if (Text && Linked)
                        Text->Anchor(Text->Lines(), Module.FirstId, Extension + "#L" + Line, Line);
                    else if (Text)
                        Text->Text(Text->Lines(), Line);
                    else if (Linked)
                        F.Link(Lines, Module.FirstId, Extension + "#L" + Line, Line);
                    else
                        F.Text(Lines, Line);
                }
            }
        if (F.Ok() && Text) {
            // The rows' text first, then the rows past the bound, made as nodes
            // and written after it.
            const std::string& Made = Text->Made();
            const auto Length = static_cast<int>(std::min<std::size_t>(Made.size(), INT32_MAX));
            xmlNodePtr Node = nullptr;
            if (Text->Ok() && Made.size() < INT32_MAX &&
                (Made.empty() || (Node = xmlNewDocTextLen(F.Document(), BAD_CAST Made.data(), Length)) != nullptr)) {
                if (Node != nullptr) {
                    Node->name = xmlStringTextNoenc;
                    xmlAddChild(F.Root(), Node);
                }
                const xmlNode* Before = F.Root()->last;
                More.AddRows(F, Ctxt, Extension);
                if (F.Root()->last != Before) AsPageText(F, T);
                break;
            }
            // The text could not be made: what was made goes, and the rows are
            // made as nodes.
            F.Clear();
        } else if (F.Ok()) {
            More.AddRows(F, Ctxt, Extension);
            if (Straight) AsPageText(F, T);
        }
    }
    xmlXPathFreeNodeSet(Records);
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

std::string RecordShortDescription(const xmlNode* Record) {
    return Record != nullptr && Record->type == XML_ELEMENT_NODE ? ShortDescription(Record) : std::string();
}

void ShortDescFunction(xmlXPathParserContextPtr Ctxt, int NArgs) {
    if (NArgs != 1) {
        xmlXPathSetArityError(Ctxt);
        return;
    }
    xmlNodeSetPtr Records = xmlXPathPopNodeSet(Ctxt);
    if (Ctxt->error != XPATH_EXPRESSION_OK) return;
    std::string Text;
    if (Records != nullptr && Records->nodeNr > 0) {
        xmlXPathNodeSetSort(Records);
        Text = RecordShortDescription(Records->nodeTab[0]);
    }
    xmlXPathFreeNodeSet(Records);
    valuePush(Ctxt, xmlXPathNewString(BAD_CAST Text.c_str()));
}

void LinkFunction(xmlXPathParserContextPtr Ctxt, int NArgs) { LinkFunction(Ctxt, NArgs, false); }
void QualifiedLinkFunction(xmlXPathParserContextPtr Ctxt, int NArgs) { LinkFunction(Ctxt, NArgs, true); }

}  // namespace orl
