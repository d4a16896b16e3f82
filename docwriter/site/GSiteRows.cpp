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
#include "foundation/AsciiCase.h"

namespace orl {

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

// The sort keys of a set of records: a module page sorts 150,000 rows or
// more, and a key of strings (with the copies of its vector's doublings)
// took four times the room. A name is read where it is held apart, else
// copied into one block; a key's first text is one of a few (a kind), kept
// once; the names compare as upper-cased, a letter at a time.
class TRecordKeys {
public:
    TRecordKeys(xmlNodeSetPtr Records) : FRecords(Records) {
        FKeys.reserve(static_cast<std::size_t>(Records->nodeNr));
    }
    void Add(const xmlNode* N, std::string_view First = {}) {
        TKey K{};
        const TRecordApart* Apart = N->type == XML_ELEMENT_NODE ? RecordApartOf(N) : nullptr;
        if (Apart != nullptr && Apart->Name != nullptr) {
            K.Name = Apart->Name;
            K.NameSize = static_cast<std::uint32_t>(std::strlen(Apart->Name));
        } else {
            const std::string Name =
                N->type == XML_ELEMENT_NODE ? RecordNameOf(N).value_or(std::string()) : std::string();
            // Its place for now: the block may still move.
            K.Name = reinterpret_cast<const char*>(static_cast<std::uintptr_t>(FCopied.size()));
            K.NameSize = static_cast<std::uint32_t>(Name.size());
            K.Copied = 1;
            FCopied += Name;
        }
        const auto Known = std::find(FFirsts.begin(), FFirsts.end(), First);
        K.First = static_cast<std::uint32_t>(Known - FFirsts.begin());
        if (Known == FFirsts.end()) FFirsts.emplace_back(First);
        FKeys.push_back(K);
    }
    // The records in the order Less gives, equal ones in the set's.
    template <typename TLess>
    std::vector<const xmlNode*> Sorted(TLess Less) {
        for (TKey& K : FKeys)
            if (K.Copied) K.Name = FCopied.data() + reinterpret_cast<std::uintptr_t>(K.Name);
        std::vector<std::uint32_t> Order(FKeys.size());
        std::iota(Order.begin(), Order.end(), std::uint32_t{0});
        std::stable_sort(Order.begin(), Order.end(), Less);
        std::vector<const xmlNode*> Nodes;
        Nodes.reserve(Order.size());
        for (const std::uint32_t I : Order) Nodes.push_back(FRecords->nodeTab[I]);
        return Nodes;
    }
    // translate(Name, 'a..z', 'A..Z') of one against the other's.
    int CompareNames(std::uint32_t A, std::uint32_t B) const {
        const TKey &X = FKeys[A], &Y = FKeys[B];
        const auto upper = [](char C) {
            const auto U = static_cast<unsigned char>(C);
            return U >= 'a' && U <= 'z' ? static_cast<unsigned char>(U - 'a' + 'A') : U;
        };
        const std::uint32_t Common = std::min(X.NameSize, Y.NameSize);
        for (std::uint32_t I = 0; I < Common; ++I)
            if (const unsigned char P = upper(X.Name[I]), Q = upper(Y.Name[I]); P != Q) return P < Q ? -1 : 1;
        return X.NameSize < Y.NameSize ? -1 : X.NameSize > Y.NameSize ? 1 : 0;
    }
    int CompareFirsts(std::uint32_t A, std::uint32_t B) const {
        return FFirsts[FKeys[A].First].compare(FFirsts[FKeys[B].First]);
    }
    const xmlNode* Record(std::uint32_t I) const { return FRecords->nodeTab[I]; }

private:
    struct TKey {
        const char* Name;
        std::uint32_t NameSize;
        std::uint32_t First : 31;
        std::uint32_t Copied : 1;
    };
    static_assert(sizeof(TKey) == 16);
    xmlNodeSetPtr FRecords;
    std::vector<TKey> FKeys;
    std::string FCopied;
    std::vector<std::string> FFirsts;
};

// @id as a number, as xsl:sort's data-type="number" takes it.
double IdNumber(const xmlNode* N) {
    std::string Id;
    if (N->type == XML_ELEMENT_NODE) Id = RecordIdOf(N).value_or(std::string());
    return xmlXPathCastStringToNumber(BAD_CAST Id.c_str());
}

// The records in the order of the templates' xsl:sort on
// translate(Name, 'a..z', 'A..Z') and then on @id as a number.
std::vector<const xmlNode*> SortedByName(xmlNodeSetPtr Records) {
    if (Records == nullptr) return {};
    // In document order first, as the templates' loop would take them.
    xmlXPathNodeSetSort(Records);
    TRecordKeys Keys(Records);
    for (int I = 0; I < Records->nodeNr; ++I) Keys.Add(Records->nodeTab[I]);
    // The ids are read for the names that are the same only.
    return Keys.Sorted([&Keys](std::uint32_t A, std::uint32_t B) {
        if (const int C = Keys.CompareNames(A, B); C != 0) return C < 0;
        const double X = IdNumber(Keys.Record(A)), Y = IdNumber(Keys.Record(B));
        if (std::isnan(X) || std::isnan(Y)) return std::isnan(X) && !std::isnan(Y);
        return X < Y;
    });
}

// The records in the order of the contents page's xsl:sort on @kind and
// then on translate(Name, 'a..z', 'A..Z'), both as text (bytes), records
// equal in both in the order given, as the engine's sort keeps them.
std::vector<const xmlNode*> SortedByKindAndName(xmlNodeSetPtr Records) {
    if (Records == nullptr) return {};
    TRecordKeys Keys(Records);
    std::string Kind;
    for (int I = 0; I < Records->nodeNr; ++I) {
        const xmlNode* N = Records->nodeTab[I];
        Kind.clear();
        if (N->type == XML_ELEMENT_NODE) Attribute(N, "kind", Kind);
        Keys.Add(N, Kind);
    }
    return Keys.Sorted([&Keys](std::uint32_t A, std::uint32_t B) {
        if (const int C = Keys.CompareFirsts(A, B); C != 0) return C < 0;
        return Keys.CompareNames(A, B) < 0;
    });
}


}  // namespace

namespace {

// What the rows of a list are made of besides their records.
struct TRowsOf {
    bool Items = false;       // the index's "li" items rather than a table's "tr" rows
    bool Contents = false;    // the contents page's "li" items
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

// The qualified name Qualified of a record with what the title that the
// scope of link titles gives it adds: an overloaded routine's parameters,
// "Assert.AreEqual(const Integer)", an overloaded array property's,
// "TList.Items[Integer]", those of the overload that holds a nested
// routine, "Parse(const string).Step"; the name alone for any other. A
// kind word the title adds (" (operator)") is left to the row's kind,
// which shows it.
std::string SignedName(const xmlNode* R, const std::string& Qualified) {
    std::string Id;
    if (CurrentLinkTitles == nullptr || !Attribute(R, "id", Id)) return Qualified;
    const std::string Hint = (*CurrentLinkTitles)(Id);
    std::size_t Open = Hint.find_first_of("([");
    if (Open == std::string::npos) return Qualified;
    // A class constructor's " (class constructor)" keeps its space.
    if (Open > 0 && Hint[Open - 1] == ' ') --Open;
    std::string Text = Hint.substr(Open);
    const std::string Kind = " (" + AsciiLowerCase(AttributeOr(R, "kind")) + ")";
    if (Text.size() >= Kind.size() && Text.compare(Text.size() - Kind.size(), Kind.size(), Kind) == 0)
        Text.resize(Text.size() - Kind.size());
    // The title names the element from its module on, the row from its
    // owner: the signature goes after the part of the row's name that the
    // title's ends with (all of it, but for a nested routine).
    const std::string_view Before = std::string_view(Hint).substr(0, Open);
    for (std::size_t Keep = Qualified.size(); Keep > 0;) {
        const std::string_view Head = std::string_view(Qualified).substr(0, Keep);
        if (Before.size() >= Head.size() && Before.substr(Before.size() - Head.size()) == Head &&
            (Before.size() == Head.size() || Before[Before.size() - Head.size() - 1] == '.'))
            return std::string(Head) + Text;
        const std::size_t Dot = Qualified.rfind('.', Keep - 1);
        if (Dot == std::string::npos) break;
        Keep = Dot;
    }
    return Qualified + Text;
}

// One "tr" of the template "recordtable", M the module of the record.
void AddRecordRow(TFragment& F, xmlXPathParserContextPtr Ctxt, const xmlNode* R, const TRowsOf& Of,
                  const std::vector<const xmlNode*>& M, TRowSpans Spans) {
    xmlNodePtr Tr = F.Element(nullptr, "tr");
    const bool Element = R->type == XML_ELEMENT_NODE;
    xmlNodePtr Td = F.Element(Tr, "td");
    // A list of a whole run names a member with its type's name: the many
    // members named Create or Count tell each other apart so.
    // An overload names its parameters too (as the search results do). A
    // module's list names a routine declared in a routine after it, as its
    // page is headed: alone it read as one of the unit's routines.
    const auto Name = [&] {
        return Of.WithModule ? SignedName(R, QualifiedTitleIn(R->doc, {R})) : QualifiedTitleIn(R->doc, {R});
    };
    if (Element && LinkIsOne(R)) {
        F.Link(Td, AttributeOr(R, "id"), Of.Extension, Name(), {}, true);
    } else if (Element) {
        // An element without a page of its own leads to its row on the page
        // that documents it, and its row here carries its id as that one.
        const std::string Id = AttributeOr(R, "id");
        if (!Id.empty()) xmlNewNsProp(Tr, nullptr, BAD_CAST "id", BAD_CAST Id.c_str());
        if (const std::string Page = RowPageOf(R); !Page.empty() && !Id.empty())
            F.Link(Td, Page, Of.Extension + "#" + Id, Name(), {}, true);
        else
            F.NameText(Td, Name());
    }
    const auto Cell = [&](std::size_t Rows) {
        xmlNodePtr C = F.Element(Tr, "td");
        if (Rows > 1) xmlNewNsProp(C, nullptr, BAD_CAST "rowspan", BAD_CAST std::to_string(Rows).c_str());
        return C;
    };
    if (Spans.Kind > 0) F.Text(Cell(Spans.Kind), Element ? KindText(R) : std::string());
    if (Of.WithModule && Spans.Module > 0) AddLink(F, Cell(Spans.Module), Ctxt, M, Of.Extension, false, false, true);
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
    // Members of many types share names (Create, Count, AreEqual): an item
    // names its type too, and an overload its parameters, as the search
    // results do, so that no two items read alike.
    const std::string Shown = Element ? SignedName(R, QualifiedTitleIn(R->doc, {R})) : std::string();
    const std::string Id = Element ? AttributeOr(R, "id") : std::string();
    std::string Kind;
    const bool HasKind = Element && Attribute(R, "kind", Kind);
    // An operator without a page of its own (the A-Z list holds them) leads
    // to its row on the page that documents it, or nowhere.
    if (HasKind && Kind.empty() && !Id.empty() && !LinkIsOne(R)) {
        if (const std::string RowPage = RowPageOf(R); !RowPage.empty())
            F.Link(Li, RowPage, Of.Extension + "#" + Id, Shown, {}, true);
        else
            F.NameText(Li, Shown);
    } else {
        F.Link(Li, Id, Of.Extension, Shown, {}, true);
    }
    if (HasKind) Kind = KindText(R);
    // The kind and the module in the shortest elements there are, which
    // the index's style sheet gives their looks: tens of thousands of items
    // would carry each class again.
    F.Text(F.Element(Li, "i"), Kind);
    // @kind != 'Module' is false without the attribute.
    if (HasKind && Kind != "Module") F.NameText(F.Element(Li, "b"), FirstNameOf(ModuleOf(R)));
}

// One "li" of the contents page, as its template writes it.
void AddContentsItem(TFragment& F, const xmlNode* R, const TRowsOf& Of) {
    xmlNodePtr Li = F.Element(nullptr, "li");
    const bool Element = R->type == XML_ELEMENT_NODE;
    F.Text(F.Element(Li, "i"), Element ? KindText(R) : std::string());
    F.Text(Li, " ");
    xmlNodePtr A = F.Element(Li, "a");
    const std::string Id = Element ? AttributeOr(R, "id") : std::string();
    // An element without a page of its own (a unit's constant) leads to its
    // row on the page that documents it.
    const std::string RowPage = Element && !Id.empty() && !LinkIsOne(R) ? RowPageOf(R) : std::string();
    const std::string Href = RowPage.empty() ? Id + "." + Of.Extension : RowPage + "." + Of.Extension + "#" + Id;
    xmlNewNsProp(A, nullptr, BAD_CAST "href", BAD_CAST Href.c_str());
    if (!Element) return;
    // A routine declared in a routine is named after it, as its page is
    // headed: listed alone among the unit's routines it read as one of them.
    F.Text(A, QualifiedTitleIn(R->doc, {R}));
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
// the cells of each were a third of the page. Text: each row made is
// written as the page's text (and its nodes freed) before the next.
void AddRows(TFragment& F, xmlXPathParserContextPtr Ctxt, std::span<const xmlNode* const> Records, const TRowsOf& Of,
             bool Spanned = false, TPageTextRows* Text = nullptr) {
    const auto Done = [Text] {
        if (Text != nullptr) Text->RowDone();
    };
    if (Of.Items) {
        for (const xmlNode* R : Records) {
            AddIndexItem(F, R, Of);
            Done();
        }
        return;
    }
    if (Of.Contents) {
        for (const xmlNode* R : Records) {
            AddContentsItem(F, R, Of);
            Done();
        }
        return;
    }
    std::vector<std::string> Kinds(Records.size());
    std::vector<std::vector<const xmlNode*>> Modules(Records.size());
    for (std::size_t I = 0; I < Records.size(); ++I)
        if (Records[I]->type == XML_ELEMENT_NODE) {
            // The kind as the row shows it: a class alias, a form class and a
            // class are one @kind, and a cell over them read wrong for all but one.
            Kinds[I] = KindText(Records[I]);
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
        Done();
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

// site:record-blocks, site:index-blocks and site:contents-blocks.
void BlocksFunction(xmlXPathParserContextPtr Ctxt, int NArgs, bool Items, bool Contents = false) {
    const int Expected = Items ? 3 : 4;
    if (NArgs != Expected) {
        xmlXPathSetArityError(Ctxt);
        return;
    }
    const double Size = xmlXPathPopNumber(Ctxt);
    if (Ctxt->error != XPATH_EXPRESSION_OK) return;
    xmlNodeSetPtr Records = nullptr;
    TRowsOf Of;
    Of.Items = Items && !Contents;
    Of.Contents = Contents;
    if (!PopArguments(Ctxt, Expected - 1, Expected - 1, Records, Of.Extension, Items ? nullptr : &Of.WithModule))
        return;
    std::vector<const xmlNode*> Sorted = Contents ? SortedByKindAndName(Records) : SortedByName(Records);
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
void ContentsBlocksFunction(xmlXPathParserContextPtr Ctxt, int NArgs) { BlocksFunction(Ctxt, NArgs, true, true); }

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
        xsltTransformContextPtr T = xsltXPathGetTransformContext(Ctxt);
        TPageTextRows Text(F, WrittenAsPlainHtml(T) ? T : nullptr);
        for (const auto& [B, Index] : Blocks) {
            const std::size_t From = Index * B->Size;
            AddRows(F, Ctxt, std::span(B->Records).subspan(From, std::min(B->Size, B->Records.size() - From)), B->Of,
                    true, &Text);
        }
        Text.Finish();
    }
    F.Push(Ctxt);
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

}  // namespace orl
