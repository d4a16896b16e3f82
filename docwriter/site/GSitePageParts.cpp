#include "docwriter/site/GSitePageParts.h"

#include <libxml/parserInternals.h>
#include <libxml/tree.h>
#include <libxslt/extensions.h>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "docwriter/site/GSiteRows.h"
#include "docwriter/site/GSiteRows_Nodes.h"
#include "docwriter/xml/GTagDoc_Apart.h"
#include "docwriter/xml/GTagDoc_Kept.h"

namespace orl {

using namespace site_nodes;

namespace {

// The separator of the crumbs' steps: " › ".
constexpr const char* kStep = " \xE2\x80\xBA ";

// The children of that name of a record, in order.
std::vector<const xmlNode*> Children(const xmlNode* R, const char* Name) { return ChildrenOf({&R, 1}, Name); }

// The text of a node, when there is one.
std::optional<std::string> TextIfAny(const xmlNode* N) {
    if (N == nullptr) return std::nullopt;
    return StringOf(N);
}

bool StartsWithAt(const xmlNode* R) { return RecordNameOf(R).value_or(std::string()).starts_with('@'); }

// An interface's owner is its ancestor, no type it is a member of; one
// nested in a type is that type's member.
bool IsMember(const xmlNode* R) { return !OwnerIsAncestor(R); }

// id(OwnerTypeID[member] | SubProgOwnerID)[1]: where the record is declared.
// The engine takes the first element of the ids as the union's nodes (in
// document order) list them, not the first in document order.
const xmlNode* UpOf(xmlDocPtr Doc, const xmlNode* R) {
    const bool Member = IsMember(R);
    // The owners a leaner tree let go of stood before every SubProgOwnerID.
    std::vector<std::string> Ids;
    if (Member)
        for (const std::string_view Gone : GoneOwnersOf(R)) Ids.emplace_back(Gone);
    for (const xmlNode* N = R->children; N != nullptr; N = N->next)
        if ((Member && IsChildElement(N, "OwnerTypeID")) || IsChildElement(N, "SubProgOwnerID"))
            Ids.push_back(StringOf(N));
    const std::vector<const xmlNode*> Up = ElementsByIdTextsAsListed(Doc, Ids);
    return Up.empty() ? nullptr : Up.front();
}

// $a/@id = $b: whether the element's id is one of the texts (of $b's nodes).
bool IdIsOneOf(const xmlNode* E, const std::vector<std::string>& Texts) {
    std::string Text;
    if (E == nullptr || !Attribute(E, "id", Text)) return false;
    for (const std::string& T : Texts)
        if (T == Text) return true;
    return false;
}

// The record of the set, as the templates take $r: the first in document
// order (an element; nil for anything else).
const xmlNode* RecordOf(xmlNodeSetPtr Set) {
    if (Set == nullptr || Set->nodeNr == 0) return nullptr;
    xmlXPathNodeSetSort(Set);
    const xmlNode* R = Set->nodeTab[0];
    return R != nullptr && R->type == XML_ELEMENT_NODE ? R : nullptr;
}

// Pops (record, extension); false after an error.
bool PopRecord(xmlXPathParserContextPtr Ctxt, int NArgs, const xmlNode*& R, std::string& Extension) {
    if (!PopExtension(Ctxt, NArgs, 2, Extension)) return false;
    xmlNodeSetPtr Set = xmlXPathPopNodeSet(Ctxt);
    if (Ctxt->error != XPATH_EXPRESSION_OK) {
        xmlXPathFreeNodeSet(Set);
        return false;
    }
    R = RecordOf(Set);
    xmlXPathFreeNodeSet(Set);
    return true;
}

class TFacts {
public:
    TFacts(TFragment& F, xmlXPathParserContextPtr Ctxt, const std::string& Extension)
        : FF(F), FCtxt(Ctxt), FExtension(Extension), FDoc(DocumentOf(Ctxt)) {}

    void Write(const xmlNode* R) {
        const bool Member = IsMember(R);
        const std::vector<std::string> OwnerTypeIds = OwnerIdTexts({&R, 1});
        std::vector<std::string> SubProgOwnerIds;
        for (const xmlNode* N : Children(R, "SubProgOwnerID")) SubProgOwnerIds.push_back(StringOf(N));
        // The step of the crumbs next to the element's own name.
        const xmlNode* Crumb = UpOf(FDoc, R);
        if (Crumb != nullptr && StartsWithAt(Crumb)) Crumb = nullptr;
        FList = FF.Element(nullptr, "dl", "facts");
        if ((!OwnerTypeIds.empty() || Child(R, "OwnerTypeName") != nullptr) && Member &&
            !IdIsOneOf(Crumb, OwnerTypeIds))
            LinkOrName(Fact("Member of"), !OwnerTypeIds.empty(), ElementsByIdTexts(FDoc, OwnerTypeIds),
                       TextIfAny(Child(R, "OwnerTypeName")));
        const std::vector<std::string> TypeIds = FactTexts(R, "TypeID");
        const std::optional<std::string> TypeName = FirstFact(R, "TypeName");
        if (TypeName || !TypeIds.empty()) Type(R, TypeIds, TypeName);
        if (Child(R, "HelpsID") != nullptr || Child(R, "HelpsName") != nullptr) {
            const std::vector<const xmlNode*> HelpsIds = Children(R, "HelpsID");
            LinkOrName(Fact("Helper for"), !HelpsIds.empty(), ElementsByIdsOf(FDoc, HelpsIds),
                       TextIfAny(Child(R, "HelpsName")));
        }
        if (const std::optional<std::string> Scope = FirstFact(R, "Scope")) FF.Text(Fact("Scope"), *Scope);
        if (const std::optional<std::string> Scope = FirstFact(R, "ClaScope")) FF.Text(Fact("Visibility"), *Scope);
        if (!SubProgOwnerIds.empty() && !IdIsOneOf(Crumb, SubProgOwnerIds))
            AddLink(FF, Fact("Declared in"), FCtxt, ElementsByIdTexts(FDoc, SubProgOwnerIds), FExtension, false);
        // Directives/Item: those kept apart, then the tree's.
        std::vector<std::string> Directives;
        for (const std::string_view Text : KeptFactsOf(R, "Directives")) Directives.emplace_back(Text);
        for (const xmlNode* Item : ChildrenOf(Children(R, "Directives"), "Item")) Directives.push_back(StringOf(Item));
        if (!Directives.empty()) {
            xmlNodePtr Dd = Fact("Directives");
            for (std::size_t I = 0; I < Directives.size(); ++I) {
                if (I > 0) FF.Text(Dd, ", ");
                FF.Text(Dd, Directives[I]);
            }
        }
        if (const xmlNode* Form = Child(R, "OwnerFormName")) FF.Text(Fact("Form"), StringOf(Form));
        if (const xmlNode* Parent = Child(R, "ParentControlName")) FF.Text(Fact("Parent control"), StringOf(Parent));
    }

    // Whether the list holds a fact (each has its term, a text).
    bool Any() const { return FList != nullptr && FList->children != nullptr; }

private:
    // A term, and its description to fill.
    xmlNodePtr Fact(const char* Term) {
        FF.Text(FF.Element(FList, "dt"), Term);
        return FF.Element(FList, "dd");
    }

    // The template "link" for the ids, else the name's text.
    // With both a link and a name (an instance of a generic type of the
    // run), the link to the generic type's page shows the instance's name.
    // Elements: those of the ids (AnyIds: there are some), in document order.
    void LinkOrName(xmlNodePtr Dd, bool AnyIds, const std::vector<const xmlNode*>& Elements,
                    const std::optional<std::string>& Name) {
        if (!AnyIds) {
            FF.Text(Dd, Name.value_or(std::string()));
            return;
        }
        AddLink(FF, Dd, FCtxt, Elements, FExtension, false);
        xmlNodePtr Link = Dd->last;
        if (Name && Link != nullptr && Link->type == XML_ELEMENT_NODE && xmlStrEqual(Link->name, BAD_CAST "a"))
            xmlNodeSetContent(Link, BAD_CAST Name->c_str());
    }

    // A type the run named for itself (a record or enumeration written in
    // the declaration, "@T0") has no name to show: its kind stands for it,
    // linked to its page, which lists its fields or values.
    void Type(const xmlNode* R, const std::vector<std::string>& TypeIds, const std::optional<std::string>& TypeName) {
        xmlNodePtr Dd = Fact("Type");
        const std::vector<const xmlNode*> Typed = ElementsByIdTexts(FDoc, TypeIds);
        std::vector<const xmlNode*> Anonymous = Typed;
        std::erase_if(Anonymous, [](const xmlNode* E) { return !StartsWithAt(E); });
        if (!Anonymous.empty()) {
            // $anonymous/@id and $anonymous/TypeName: the first there is.
            std::string Id, Kind;
            for (const xmlNode* E : Anonymous)
                if (Attribute(E, "id", Id)) break;
            for (const xmlNode* E : Anonymous) {
                if (std::optional<std::string> Named = FirstFact(E, "TypeName")) {
                    Kind = std::move(*Named);
                    break;
                }
            }
            if (std::any_of(Anonymous.begin(), Anonymous.end(), LinkIsOne))
                FF.Link(Dd, Id, FExtension, Kind);
            else
                FF.Text(Dd, Kind);
            return;
        }
        // A generic instance is named as declared, linked to its generic.
        const xmlNode* Instance = Child(R, "TypeInstance");
        if (Instance != nullptr && TypeIds.size() == 1) {
            const std::vector<const xmlNode*>& Generic = Typed;
            std::string Id;
            if (Generic.size() == 1 && LinkIsOne(Generic.front()) && Attribute(Generic.front(), "id", Id))
                FF.Link(Dd, Id, FExtension, StringOf(Instance));
            else
                FF.Text(Dd, StringOf(Instance));
            return;
        }
        LinkOrName(Dd, !TypeIds.empty(), Typed, TypeName);
    }

    TFragment& FF;
    xmlXPathParserContextPtr FCtxt;
    const std::string& FExtension;
    xmlDocPtr FDoc;
    xmlNodePtr FList = nullptr;
};

class TCrumbs {
public:
    TCrumbs(TFragment& F, xmlXPathParserContextPtr Ctxt, const std::string& Extension)
        : FF(F), FCtxt(Ctxt), FExtension(Extension), FDoc(DocumentOf(Ctxt)) {}

    void Write(const xmlNode* R) {
        FNav = FF.Element(nullptr, "nav");
        xmlNewNsProp(FNav, nullptr, BAD_CAST "aria-label", BAD_CAST "Where");
        const xmlNode* ModId = AttributeNode(R, "modid");
        AddLink(FF, FNav, FCtxt,
                ModId != nullptr ? ElementsByIdsOf(FDoc, {&ModId, 1}) : std::vector<const xmlNode*>(), FExtension,
                false);
        Steps(R, 0);
        FF.Text(FNav, kStep);
        xmlNodePtr Span = FF.Element(FNav, "span");
        xmlNewNsProp(Span, nullptr, BAD_CAST "aria-current", BAD_CAST "page");
        FF.Text(Span, Title(R));
    }

private:
    // The steps between the module and the element, outermost first, at
    // most twelve; a type the run named ("@T0") is left out.
    void Steps(const xmlNode* R, int Depth) {
        const xmlNode* Up = UpOf(FDoc, R);
        if (Up == nullptr || Depth >= 12) return;
        Steps(Up, Depth + 1);
        if (StartsWithAt(Up)) return;
        FF.Text(FNav, kStep);
        // The template "recordlink".
        if (LinkIsOne(Up))
            FF.Link(FNav, AttributeOr(Up, "id"), FExtension, Title(Up));
        else
            FF.Text(FNav, Title(Up));
    }

    TFragment& FF;
    xmlXPathParserContextPtr FCtxt;
    const std::string& FExtension;
    xmlDocPtr FDoc;
    xmlNodePtr FNav = nullptr;
};

// The template "qualname": the record's name after those of what holds it,
// as the indexes and the search name it: a member of a nested type after
// every type it is nested in (TOuter.TInner.TDeep.Method), what a routine
// declares after the routine; an interface's owner is its ancestor, no
// type it is a member of.
std::string QualifiedName(xmlDocPtr Doc, const xmlNode* R) {
    if (R == nullptr) return {};
    return QualifiedTitleIn(Doc, {R});
}

// One row of a type's members, as the template "members" writes it: the
// name (linked when the member has a document), the kind ("Operator" for an
// empty one), the visibility, and the cell of the declaration's tag and the
// start of the description.
void AddMemberRow(TFragment& F, const xmlNode* M, const std::string& Extension, const std::string& TagOpen,
                  const std::string& TagClose) {
    const bool Element = M != nullptr && M->type == XML_ELEMENT_NODE;
    xmlNodePtr Tr = F.Element(nullptr, "tr");
    xmlNodePtr Name = F.Element(Tr, "td");
    xmlNodePtr Kind = F.Element(Tr, "td");
    xmlNodePtr Scope = F.Element(Tr, "td");
    xmlNodePtr Decl = F.Element(Tr, "td");
    const std::string Id = Element ? AttributeOr(M, "id") : std::string();
    xmlNodePtr Code = F.Element(Decl, "code", "sig");
    F.Text(Code, TagOpen + Id + TagClose);
    if (!Element) return;
    // Overloads in one table read alike by name: the link's title gives
    // each its parameters.
    if (LinkIsOne(M)) {
        F.Link(Name, Id, Extension, Title(M), CurrentLinkTitles != nullptr ? (*CurrentLinkTitles)(Id) : std::string());
    } else {
        // A member without a page of its own is found here: the search and
        // the indexes lead to this row by its id.
        if (!Id.empty()) xmlNewNsProp(Tr, nullptr, BAD_CAST "id", BAD_CAST Id.c_str());
        F.Text(Name, Title(M));
    }
    if (AttributeNode(M, "kind") != nullptr) F.Text(Kind, KindText(M));
    F.Text(Scope, FirstFact(M, "ClaScope").value_or(std::string()));
    if (const std::string Description = RecordShortDescription(M); !Description.empty()) {
        F.Element(Decl, "br");
        F.Text(Decl, Description);
    }
}

// $general: /Items/*[1], the export's general record; nil without one.
const xmlNode* GeneralRecord(xmlDocPtr Doc) {
    const xmlNode* Root = Doc != nullptr ? xmlDocGetRootElement(Doc) : nullptr;
    if (Root == nullptr || !IsChildElement(Root, "Items")) return nullptr;
    for (const xmlNode* N = Root->children; N != nullptr; N = N->next)
        if (N->type == XML_ELEMENT_NODE) return N;
    return nullptr;
}

// $project: the general record's ProjectName, else its DirectSourceName.
std::string ProjectOf(const xmlNode* General) {
    if (General == nullptr) return {};
    const xmlNode* Named = Child(General, "ProjectName");
    return StringOf(Named != nullptr ? Named : Child(General, "DirectSourceName"));
}

// The document transformed, wherever the call stands (a global variable's
// value, a variable's tree).
xmlDocPtr TransformedDocument(xmlXPathParserContextPtr Ctxt) {
    xsltTransformContextPtr T = xsltXPathGetTransformContext(Ctxt);
    return T != nullptr && T->document != nullptr ? T->document->doc : DocumentOf(Ctxt);
}

// The top bar as the template "pagetop" writes it: the link home, named
// by the project; the site's links where "current" names one of the site's
// pages, or the site has no scripts (IncludeJS other than '1').
void AddPageTop(TFragment& F, xmlDocPtr Doc, const std::string& Current, const std::string& Extension) {
    const xmlNode* General = GeneralRecord(Doc);
    const std::string Project = ProjectOf(General);
    const bool NoScripts = SomeChildText(General, "IncludeJS", "1", false);
    xmlNodePtr Header = F.Element(nullptr, "header");
    F.Link(Header, "Index", Extension, Project);
    if (Current.empty() && !NoScripts) return;
    static constexpr std::pair<const char*, const char*> kPages[] = {
        {"Index", "Home"},           {"Contents", "Contents"}, {"Overview", "Overview"},
        {"ModuleIndex", "Modules"},  {"ClassIndex", "Classes"}, {"SubprogIndex", "Routines"},
        {"IdentifierIndex", "Identifiers"}, {"Home", "A-Z"},   {"Settings", "Settings"}};
    xmlNodePtr Nav = F.Element(Header, "nav", "nav");
    xmlNewNsProp(Nav, nullptr, BAD_CAST "aria-label", BAD_CAST "Site");
    for (const auto& [Page, Text] : kPages) {
        xmlNodePtr A = F.Element(Nav, "a");
        xmlNewNsProp(A, nullptr, BAD_CAST "href", BAD_CAST(std::string(Page) + "." + Extension).c_str());
        if (Current == Page) xmlNewNsProp(A, nullptr, BAD_CAST "aria-current", BAD_CAST "page");
        F.Text(A, Text);
    }
}

// A text the page writes as it is, as xsl:text with output escaping
// disabled makes it.
void AddRawText(TFragment& F, const char* Text) {
    xmlNodePtr Node = xmlNewDocText(F.Document(), BAD_CAST Text);
    if (Node == nullptr) return;
    Node->name = xmlStringTextNoenc;
    xmlAddChild(F.Root(), Node);
}

void AddPageHead(TFragment& F, xmlDocPtr Doc, const std::string& Title) {
    AddRawText(F, "<!DOCTYPE html>\n<html lang=en><meta charset=UTF-8>"
                  "<meta name=viewport content=\"width=device-width,initial-scale=1\">");
    F.Text(F.Element(nullptr, "title"), Title + " - " + ProjectOf(GeneralRecord(Doc)));
    AddRawText(F, "<link rel=stylesheet href=site.css>");
}

// The first child of that name's text, and whether there is one.
bool FirstChildText(const xmlNode* General, const char* Name, std::string& Text) {
    const xmlNode* Found = General != nullptr ? Child(General, Name) : nullptr;
    Text = StringOf(Found);
    return Found != nullptr;
}

void AddPageFoot(TFragment& F, xmlDocPtr Doc, bool Colophon) {
    const xmlNode* General = GeneralRecord(Doc);
    if (Colophon) {
        std::string Name, Version, When;
        FirstChildText(General, "AppName", Name);
        const bool HasVersion = FirstChildText(General, "AppVersion", Version);
        FirstChildText(General, "DateTime", When);
        xmlNodePtr Foot = F.Element(nullptr, "footer", "foot");
        F.Text(Foot, "Made by " + Name + (HasVersion ? " " + Version : std::string()) + " on ");
        F.Text(F.Element(Foot, "span", "date"), When);
    }
    if (SomeChildText(General, "IncludeJS", "1", true))
        xmlNewNsProp(F.Element(nullptr, "script"), nullptr, BAD_CAST "src", BAD_CAST "site.js");
}

}  // namespace

void PageHeadFunction(xmlXPathParserContextPtr Ctxt, int NArgs) {
    if (NArgs != 1) {
        xmlXPathSetArityError(Ctxt);
        return;
    }
    const std::string Title = PopString(Ctxt);
    if (Ctxt->error != XPATH_EXPRESSION_OK) return;
    TFragment F(Ctxt);
    if (F.Ok()) AddPageHead(F, TransformedDocument(Ctxt), Title);
    F.Push(Ctxt);
}

void PageFootFunction(xmlXPathParserContextPtr Ctxt, int NArgs) {
    if (NArgs != 1) {
        xmlXPathSetArityError(Ctxt);
        return;
    }
    const bool Colophon = xmlXPathPopBoolean(Ctxt) != 0;
    if (Ctxt->error != XPATH_EXPRESSION_OK) return;
    TFragment F(Ctxt);
    if (F.Ok()) AddPageFoot(F, TransformedDocument(Ctxt), Colophon);
    F.Push(Ctxt);
}

void PageTopFunction(xmlXPathParserContextPtr Ctxt, int NArgs) {
    if (NArgs != 2) {
        xmlXPathSetArityError(Ctxt);
        return;
    }
    const std::string Extension = PopString(Ctxt);
    const std::string Current = PopString(Ctxt);
    if (Ctxt->error != XPATH_EXPRESSION_OK) return;
    TFragment F(Ctxt);
    if (F.Ok()) AddPageTop(F, TransformedDocument(Ctxt), Current, Extension);
    F.Push(Ctxt);
}

void ProjectFunction(xmlXPathParserContextPtr Ctxt, int NArgs) {
    if (NArgs != 0) {
        xmlXPathSetArityError(Ctxt);
        return;
    }
    const std::string Project = ProjectOf(GeneralRecord(TransformedDocument(Ctxt)));
    valuePush(Ctxt, xmlXPathNewString(BAD_CAST Project.c_str()));
}

void MemberRowsFunction(xmlXPathParserContextPtr Ctxt, int NArgs) {
    if (NArgs != 4) {
        xmlXPathSetArityError(Ctxt);
        return;
    }
    const std::string TagClose = PopString(Ctxt);
    const std::string TagOpen = PopString(Ctxt);
    const std::string Extension = PopString(Ctxt);
    if (Ctxt->error != XPATH_EXPRESSION_OK) return;
    xmlNodeSetPtr Members = xmlXPathPopNodeSet(Ctxt);
    if (Ctxt->error != XPATH_EXPRESSION_OK) {
        xmlXPathFreeNodeSet(Members);
        return;
    }
    TFragment F(Ctxt);
    if (F.Ok() && Members != nullptr) {
        xsltTransformContextPtr T = xsltXPathGetTransformContext(Ctxt);
        TPageTextRows Rows(F, WrittenAsPlainHtml(T) ? T : nullptr);
        // In the set's order, as xsl:for-each takes a set given to it.
        for (int I = 0; I < Members->nodeNr; ++I) {
            AddMemberRow(F, Members->nodeTab[I], Extension, TagOpen, TagClose);
            Rows.RowDone();
        }
        Rows.Finish();
    }
    xmlXPathFreeNodeSet(Members);
    F.Push(Ctxt);
}

void QualifiedNameFunction(xmlXPathParserContextPtr Ctxt, int NArgs) {
    if (NArgs != 1) {
        xmlXPathSetArityError(Ctxt);
        return;
    }
    xmlNodeSetPtr Set = xmlXPathPopNodeSet(Ctxt);
    if (Ctxt->error != XPATH_EXPRESSION_OK) {
        xmlXPathFreeNodeSet(Set);
        return;
    }
    const std::string Name = QualifiedName(DocumentOf(Ctxt), RecordOf(Set));
    xmlXPathFreeNodeSet(Set);
    valuePush(Ctxt, xmlXPathNewString(BAD_CAST Name.c_str()));
}

void FactsFunction(xmlXPathParserContextPtr Ctxt, int NArgs) {
    const xmlNode* R = nullptr;
    std::string Extension;
    if (!PopRecord(Ctxt, NArgs, R, Extension)) return;
    TFragment F(Ctxt);
    if (F.Ok() && R != nullptr) {
        TFacts Facts(F, Ctxt, Extension);
        Facts.Write(R);
        if (!Facts.Any())
            F.Clear();
        else if (xsltTransformContextPtr T = xsltXPathGetTransformContext(Ctxt); WrittenAsPlainHtml(T))
            AsPageText(F, T);
    }
    F.Push(Ctxt);
}

void CrumbsFunction(xmlXPathParserContextPtr Ctxt, int NArgs) {
    const xmlNode* R = nullptr;
    std::string Extension;
    if (!PopRecord(Ctxt, NArgs, R, Extension)) return;
    TFragment F(Ctxt);
    if (F.Ok() && R != nullptr) TCrumbs(F, Ctxt, Extension).Write(R);
    F.Push(Ctxt);
}

}  // namespace orl
