#pragma once
// What the site functions share in reading the export's records as the
// templates' XPath reads them, and in making the nodes of their results.
// For the files of the site functions only.

#include <libxml/tree.h>
#include <libxml/xpathInternals.h>
#include <libxslt/extensions.h>
#include <libxslt/transform.h>
#include <libxslt/variables.h>
#include <libxslt/xsltInternals.h>

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "docwriter/site/GSiteRows.h"
#include "docwriter/xml/GTagDoc_Apart.h"

namespace orl::site_nodes {

// child::Name is N (an element of no namespace of that name).
bool IsChildElement(const xmlNode* N, const char* Name);
// The first child element of that name (child::Name).
const xmlNode* Child(const xmlNode* E, const char* Name);
// The string value of a node (string()).
std::string StringOf(const xmlNode* N);
// The texts of a record's child elements of that name (Scope, ClaScope,
// TypeID, TypeName: see KeptFactNames), in order: those the loaded export
// keeps apart from its tree come first.
std::vector<std::string> FactTexts(const xmlNode* R, const char* Name);
// The text of the first such element, when the record has one.
std::optional<std::string> FirstFact(const xmlNode* R, const char* Name);
// The attribute of that name (attribute::Name), and its value: Attribute
// and AttributeOr read a record's "id" also when a leaner tree holds it
// apart (GTagDoc_Apart.h), where AttributeNode finds no node.
const xmlNode* AttributeNode(const xmlNode* E, const char* Name);
bool Attribute(const xmlNode* E, const char* Name, std::string& Value);
std::string AttributeOr(const xmlNode* E, const char* Name);
// @link = '1'
bool LinkIsOne(const xmlNode* E);
// The kind a row shows, as the record's page names it: @kind, "Operator"
// where the export writes it empty (an operator's record), "Class alias",
// "Interface alias" and "Form class" for such classes and interfaces.
std::string KindText(const xmlNode* E);
// For a record without a page of its own, the id of the page that holds
// its row (the row carries the record's id): a member's owner type that has
// a page, the module of a constant, variable or operator declared at the
// unit's level (the module page's Declarations list those); empty for any
// other.
std::string RowPageOf(const xmlNode* E);
// $e/Name = 'Value' (Equal), or $e/Name != 'Value': some child of that name
// whose text is, or is not, the value.
bool SomeChildText(const xmlNode* E, const char* Name, std::string_view Value, bool Equal);
// id(Nodes) as the engine holds it before anything puts it in document
// order: the elements of the ids in the order the nodes' texts list them,
// each once. id(...)[1] is the first of these.
std::vector<const xmlNode*> ElementsByIdsAsListed(xmlDocPtr Doc, std::span<const xmlNode* const> Nodes);
// id(Nodes), in document order; id(@modid).
std::vector<const xmlNode*> ElementsByIdsOf(xmlDocPtr Doc, std::span<const xmlNode* const> Nodes);
std::vector<const xmlNode*> ModuleOf(const xmlNode* E);
// id() of these texts (each a list of ids), in document order; as listed
// (see ElementsByIdsAsListed).
std::vector<const xmlNode*> ElementsByIdTexts(xmlDocPtr Doc, std::span<const std::string> Texts);
std::vector<const xmlNode*> ElementsByIdTextsAsListed(xmlDocPtr Doc, std::span<const std::string> Texts);
// $m/Name: the first such child of the set's elements.
const xmlNode* FirstChildOf(std::span<const xmlNode* const> Set, const char* Name);
// $set/Name: the first name of the set's elements in order (RecordNameOf),
// empty for none.
std::string FirstNameOf(std::span<const xmlNode* const> Set);
// DisplayName when the records have one, else Name.
std::string TitleOf(std::span<const xmlNode* const> Set);
std::string Title(const xmlNode* E);
xmlDocPtr DocumentOf(xmlXPathParserContextPtr Ctxt);
// id(Arg), for a node set or a text.
std::vector<const xmlNode*> ElementsById(xmlXPathParserContextPtr Ctxt, xmlXPathObjectPtr Arg);
// The child elements of that name of the set's elements, in order.
std::vector<const xmlNode*> ChildrenOf(std::span<const xmlNode* const> Set, const char* Name);
// The texts of the set's elements' OwnerTypeID (ChildrenOf), in order: of
// each element, the owners a leaner tree let go of (GoneOwnersOf), then
// those it holds.
std::vector<std::string> OwnerIdTexts(std::span<const xmlNode* const> Set);
// The template "qualname" for the set.
std::string QualifiedTitleIn(xmlDocPtr Doc, const std::vector<const xmlNode*>& Set);
std::string QualifiedTitleOf(xmlXPathParserContextPtr Ctxt, const std::vector<const xmlNode*>& Set);

// Builds result nodes in a fragment the transformation owns.
class TFragment {
public:
    explicit TFragment(xmlXPathParserContextPtr Ctxt) {
        xsltTransformContextPtr T = xsltXPathGetTransformContext(Ctxt);
        if (T == nullptr) return;
        FDoc = xsltCreateRVT(T);
        if (FDoc != nullptr) xsltRegisterLocalRVT(T, FDoc);
    }
    bool Ok() const { return FDoc != nullptr; }
    // Frees what was made so far: the fragment is empty again.
    void Clear() {
        if (FDoc == nullptr) return;
        xmlNodePtr Made = FDoc->children;
        FDoc->children = FDoc->last = nullptr;
        xmlFreeNodeList(Made);
    }
    xmlDocPtr Document() const { return FDoc; }
    xmlNodePtr Root() const { return reinterpret_cast<xmlNodePtr>(FDoc); }

    xmlNodePtr Element(xmlNodePtr Parent, const char* Name, const char* Class = nullptr) {
        xmlNodePtr E = xmlNewDocNode(FDoc, nullptr, BAD_CAST Name, nullptr);
        if (Class != nullptr) xmlNewNsProp(E, nullptr, BAD_CAST "class", BAD_CAST Class);
        xmlAddChild(Parent != nullptr ? Parent : reinterpret_cast<xmlNodePtr>(FDoc), E);
        return E;
    }
    // As xsl:value-of: nothing for an empty text.
    void Text(xmlNodePtr Parent, const std::string& Value) {
        if (!Value.empty())
            xmlAddChild(Parent, xmlNewDocTextLen(FDoc, BAD_CAST Value.data(), static_cast<int>(Value.size())));
    }
    // A dotted name ("DUnitX.Loggers.GUI.VCL", "TShape.Paint") that a narrow
    // column breaks only after a dot: a <wbr> after each.
    void NameText(xmlNodePtr Parent, const std::string& Value) {
        std::size_t From = 0;
        for (std::size_t Dot = Value.find('.'); Dot != std::string::npos && Dot + 1 < Value.size();
             Dot = Value.find('.', From)) {
            Text(Parent, Value.substr(From, Dot + 1 - From));
            Element(Parent, "wbr");
            From = Dot + 1;
        }
        Text(Parent, Value.substr(From));
    }
    // <a href="{id}.{extension}" [title="{hint}"]>title</a>; Breakable: the
    // title as a dotted name (NameText).
    void Link(xmlNodePtr Parent, const std::string& Id, const std::string& Extension, const std::string& Title,
              const std::string& Hint = {}, bool Breakable = false) {
        xmlNodePtr A = Element(Parent, "a");
        xmlNewNsProp(A, nullptr, BAD_CAST "href", BAD_CAST(Id + "." + Extension).c_str());
        if (!Hint.empty()) xmlNewNsProp(A, nullptr, BAD_CAST "title", BAD_CAST Hint.c_str());
        if (Breakable)
            NameText(A, Title);
        else
            Text(A, Title);
    }
    // The fragment's elements are ordered once, as the export's are, so that
    // sets of its rows are put in document order without walking siblings.
    // Then the fragment as the one node of a set (none without a fragment).
    void Push(xmlXPathParserContextPtr Ctxt) {
        if (FDoc != nullptr) xmlXPathOrderDocElems(FDoc);
        valuePush(Ctxt, xmlXPathNewNodeSet(reinterpret_cast<xmlNodePtr>(FDoc)));
    }

private:
    xmlDocPtr FDoc = nullptr;
};

// Pops (records, [withmodule,] extension); false after an error.
bool PopArguments(xmlXPathParserContextPtr Ctxt, int NArgs, int Expected, xmlNodeSetPtr& Records,
                  std::string& Extension, bool* WithModule);

// The one argument a site function takes, popped; nil when the call gave
// another number (the arity error is set) or the argument failed.
xmlXPathObjectPtr PopSoleArgument(xmlXPathParserContextPtr Ctxt, int NArgs);

// The scope of link titles, and its memo of link texts, on this thread
// (TLinkTitlesScope).
extern thread_local const TLinkTitlesScope::TTitleFunc* CurrentLinkTitles;
extern thread_local TLinkTextMemo* CurrentLinkTextMemo;

// Pops an argument as a string (string()); empty after an error.
std::string PopString(xmlXPathParserContextPtr Ctxt);

// Checks the count of arguments and pops the last, the extension; false
// after an error.
bool PopExtension(xmlXPathParserContextPtr Ctxt, int NArgs, int Expected, std::string& Extension);

// What the templates "link" and "qlink" write for the records of Set;
// Titled: with the title the scope of link titles gives the element, if any.
void AddLink(TFragment& F, xmlNodePtr Parent, xmlXPathParserContextPtr Ctxt, const std::vector<const xmlNode*>& Set,
             const std::string& Extension, bool Qualified, bool Titled = false, bool Breakable = false);

// Whether the page is written as HTML, without indenting and in UTF-8, and
// is the document being made now (not a variable's tree).
bool WrittenAsPlainHtml(xsltTransformContextPtr T);

// The fragment's nodes replaced by the text the page writes them as, lean
// (see site:lean).
void AsPageText(TFragment& F, xsltTransformContextPtr T);
// The text the page writes First and the nodes after it as, lean, as one
// text node of F's document written as it is; nil if it cannot be made (or
// is empty).
xmlNodePtr PageText(TFragment& F, xsltTransformContextPtr T, xmlNodePtr First);

// A fragment's rows turned into the page's text as they are made, as
// AsPageText turns them once all are made: each row's nodes are written and
// freed before the next row's are made. A large class's table of members
// was some 0.6 MB of nodes at once for 40 KB of text. Rows that cannot be
// written (the writer failed) stay nodes, after the text of those before.
class TPageTextRows {
public:
    // T: the transformation, written as plain HTML (WrittenAsPlainHtml), or
    // nil, when the rows stay nodes.
    TPageTextRows(TFragment& F, xsltTransformContextPtr T);
    ~TPageTextRows();
    TPageTextRows(const TPageTextRows&) = delete;
    TPageTextRows& operator=(const TPageTextRows&) = delete;
    // The nodes made since the last call written and freed.
    void RowDone();
    // The text of the rows as the fragment's first node.
    void Finish();

private:
    struct TState;
    TFragment& FFragment;
    std::unique_ptr<TState> FState;
};

}  // namespace orl::site_nodes
