#pragma once
// The rows of the default templates' long lists, made natively: on the
// index pages of a large library the stylesheet's own loop over tens of
// thousands of records (the sort keys, the tests, a tree of rows copied
// once more into blocks) was the longest document of the run, and the
// documents step waited for it.

#include <libxml/xpathInternals.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace orl {

// site:record-rows(records, withmodule, extension): for each record, sorted
// by its name with the letters a-z taken as A-Z and then by its id as a
// number (records equal in both in document order), one "tr" as the default
// template "recordtable" writes it: the name (linked when @link is '1'), the
// kind, with withmodule the module (from id(@modid)), and the short
// description. The result is a fragment whose children are the rows, in that
// order, as a variable made of them would hold.
void RecordRowsFunction(xmlXPathParserContextPtr Ctxt, int NArgs);

// site:index-items(records, extension): for each record, in the same order,
// one "li" as the index page writes it: the linked name, the kind and, but
// for a module, the name of the module that holds it; as a fragment of them.
void IndexItemsFunction(xmlXPathParserContextPtr Ctxt, int NArgs);

// site:record-blocks(records, withmodule, extension, size) and
// site:index-blocks(records, extension, size): the records sorted as above and
// cut into blocks of size rows (the last may be shorter; a size below one, or
// none, makes no block); as a fragment of one empty "block" a block.
// site:rows-block(blocks): the rows of the blocks given, as site:record-rows or
// site:index-items makes them, as a fragment; none for any other node or value.
// But within a block of rows, a run of rows of one kind, or of one module,
// shares one cell of it, spanning the run (rowspan), and again every
// MaxSharedRows rows of a longer run, so that every screen of rows shows its
// kinds and modules: a table so is read right by screen readers and in print,
// and site.js gives each row its own cells before it filters. The default
// templates copy a list into the page so, a block at a time: made as one
// fragment, the rows of a large library's index were the largest part of the
// run's memory, held once there and once in the page. Where the page being made
// is written as HTML, without indenting and in UTF-8, the fragment holds the
// rows as the text they are written as, which the page writes as it is: the
// rows of a table and the items of a list without the end tags of rows, cells
// and items, their links' values bare where HTML allows it, the texts escaped
// as ever. Copied into the page they read the same, and the page's tree holds a
// block as one text rather than as thousands of nodes (about fifteen bytes of
// tree a byte of the page). Its string value is then the rows' HTML;
// site:record-rows and site:index-items give the rows as nodes for a template
// that reads them.
constexpr std::size_t MaxSharedRows = 10;
void RecordBlocksFunction(xmlXPathParserContextPtr Ctxt, int NArgs);
void IndexBlocksFunction(xmlXPathParserContextPtr Ctxt, int NArgs);
// site:contents-blocks(records, extension, size): the records in the order
// of the contents page's xsl:sort on @kind and then on translate(Name,
// 'a..z', 'A..Z') (records equal in both in the order given), cut into
// blocks as above; site:rows-block gives each record as the contents page's
// "li": its @kind in "i", a blank, and the link to its page showing its
// DisplayName, or its Name without one. The page of a unit of 150,000
// declarations made them as one fragment first, 125 MB of nodes.
void ContentsBlocksFunction(xmlXPathParserContextPtr Ctxt, int NArgs);
void RowsBlockFunction(xmlXPathParserContextPtr Ctxt, int NArgs);

// site:lean(nodes): a copy of the nodes (a tree given, as a variable holds
// one, for what it holds) as a fragment; where the page is written as plain
// HTML (see site:rows-block), as the text they are written as, lean as the
// rows of a block are: without the end tags of rows, cells, items, terms and
// descriptions, the values bare where HTML allows it. A list of an element
// page's facts, or a table's rows, on each of a site's thousands of pages.
void LeanFunction(xmlXPathParserContextPtr Ctxt, int NArgs);

// What the fragments of blocks made on this thread stand for, kept while one
// of these lives: a transformation holds one from start to end, and its
// fragments' records and blocks are forgotten with it on every way out
// (errors and stops too). Without one, site:record-blocks makes no block.
class TRowBlocksScope {
public:
    struct TTable;
    TRowBlocksScope();
    ~TRowBlocksScope();
    TRowBlocksScope(const TRowBlocksScope&) = delete;
    TRowBlocksScope& operator=(const TRowBlocksScope&) = delete;

private:
    std::unique_ptr<TTable> FTable;
    TTable* FOuter;
};

// site:link(id, extension): what the template "link" writes for the record
// of that id (as id() finds it): a link to its document when its @link is
// '1', else its name, or "-" for no record; as a fragment. site:qlink the
// same with the name after its type's (the template "qlink"). The links of
// every element page's facts and references are made so.
void LinkFunction(xmlXPathParserContextPtr Ctxt, int NArgs);
void QualifiedLinkFunction(xmlXPathParserContextPtr Ctxt, int NArgs);
// site:has-overriders(record) and site:overrider-links(record, extension):
// whether its OverriddenBy list has Items, also those a leaner tree keeps
// apart (see OverriderFact), and what the template "reflist" writes of
// them qualified: each one's "qlink", ", " between them.
void HasOverridersFunction(xmlXPathParserContextPtr Ctxt, int NArgs);
void OverriderLinksFunction(xmlXPathParserContextPtr Ctxt, int NArgs);

// site:refby-rows(record, extension[, lean]): the rows of the template
// "refby": the module's link, the lines, and the qualified link of the
// element the references are in; as a fragment of them. A list's references
// are those the loaded export keeps apart from its tree (KeptReferencesOf),
// then its Loc nodes. A reference that repeats the module, line and referring element of the
// one before it is left out; one of the module and referring element of the
// row before it adds its line to that row; the rows of one module share its
// cell (rowspan). An element referenced all over a large project would make
// a page of hundreds of megabytes: past MaxReferenceRows rows, the rest are
// counted per module instead (class "more": the module's link, the range of
// lines, how many), for at most MaxReferenceModuleRows modules and one row
// for the modules after them. The lines are each row's next to last cell.
// With lean true, where the page is written as plain HTML (see
// site:rows-block), the fragment holds the rows as their text, written lean.
// site:has-refby(records): whether one of the records has a RefBy list,
// in the tree or, emptied, left for its references kept apart ($r/RefBy of
// the whole tree).
void HasRefByFunction(xmlXPathParserContextPtr Ctxt, int NArgs);

constexpr std::size_t MaxReferenceRows = 1000;
constexpr std::size_t MaxReferenceModuleRows = 1000;
void RefByRowsFunction(xmlXPathParserContextPtr Ctxt, int NArgs);

// The lean texts of the reference rows' "In" links, kept across the
// documents of one export and one title function: the routine a reference
// is in is the same link on each of the pages it refers to (the links made
// again on every page were a thirtieth of the documents' work). Held by what
// transforms the documents of one export (a site's worker), lent to them by
// a TLinkTitlesScope, and used only for the document transformed.
class TLinkTextMemo {
public:
    const std::string* Find(const std::string& Key) const;
    // Keeps at most MaxTexts: a library of many routines keeps those met
    // first.
    void Keep(const std::string& Key, const std::string& Text);
    static constexpr std::size_t MaxTexts = 20000;

private:
    std::unordered_map<std::string, std::string> FTexts;
};

// The title a link to an element of that id carries where its name alone
// leaves overloads alike (the "In" column of site:refby-rows), while one of
// these lives on this thread; empty for no title. A transformation holds one
// from start to end, with the memo of links it may use, if any.
class TLinkTitlesScope {
public:
    using TTitleFunc = std::function<std::string(std::string_view Id)>;
    explicit TLinkTitlesScope(TTitleFunc Title, TLinkTextMemo* Memo = nullptr);
    ~TLinkTitlesScope();
    TLinkTitlesScope(const TLinkTitlesScope&) = delete;
    TLinkTitlesScope& operator=(const TLinkTitlesScope&) = delete;

private:
    TTitleFunc FTitle;
    const TTitleFunc* FOuter;
    TLinkTextMemo* FOuterMemo;
};

// site:shortdesc(record): the start of the record's description as the rows
// of a table show it: at most 160 characters of its plain comment or of its
// summary (the names its references carry included), an ellipsis after a
// description cut short.
void ShortDescFunction(xmlXPathParserContextPtr Ctxt, int NArgs);
// The same of a record of the export.
std::string RecordShortDescription(const xmlNode* Record);

}  // namespace orl
