#pragma once
// Parts every element page of the default templates has, made natively: as
// templates, the facts list and the crumbs were each a ninth of all the
// documents' instructions, mostly the engine's XPath over a handful of a
// record's children.

#include <libxml/xpathInternals.h>

namespace orl {

// site:facts(record, extension): what the template "facts" writes for the
// record (the first of the set given): a "dl" of class "facts" with a term
// and a description a fact, in this order: "Member of" (the owner type's
// link, or its name, unless the crumbs end with that type), "Type" (a type
// the run named for itself, "@T0", by its kind and linked to its page),
// "Helper for", "Scope", "Visibility", "Declared in" (the routine the element
// is local to, unless the crumbs end with it), "Directives" (comma-separated),
// "Form" and "Parent control"; nothing for a record with none of them. Where
// the page is written as plain HTML, written lean (see site:lean).
void FactsFunction(xmlXPathParserContextPtr Ctxt, int NArgs);

// site:crumbs(record, extension): what the template "crumbs" writes: a "nav"
// labelled "Where" holding the link of the record's module, then, outermost
// first, the types or the routine the record is declared in (at most twelve,
// from OwnerTypeID, but for an interface, and SubProgOwnerID), each after a
// "›" and linked when it has a document, a type the run named for itself
// left out, and last the record's own name in a "span" marked the current
// page.
void CrumbsFunction(xmlXPathParserContextPtr Ctxt, int NArgs);

// site:qualname(record): what the template "qualname" writes for the record
// (the first of the set given), as a string: its owner type's name and a dot
// (the name of the type id(OwnerTypeID) finds, else OwnerTypeName), but for
// an interface, whose owner is its ancestor, then its own name (DisplayName
// when it has one, else Name). An element page's title.
void QualifiedNameFunction(xmlXPathParserContextPtr Ctxt, int NArgs);

// site:member-rows(members, extension, open, close): the rows of the template
// "members" for the members given, in the set's order: each a "tr" of the
// name (linked when the member's @link is '1'), the kind ("Operator" for an
// empty one), the visibility (ClaScope), and a cell of the tag of its
// declaration (open, the member's id and close: the template's own pieces,
// "{#DeclByID" and "}", in a "code" of class "sig") and, after a line break,
// the start of its description (see site:shortdesc) when it has one. Where
// the page is written as plain HTML, written lean (see site:lean).
void MemberRowsFunction(xmlXPathParserContextPtr Ctxt, int NArgs);

// site:pagetop(current, extension): the top bar as the template "pagetop"
// writes it: a "header" holding the link home ("Index"), named by the
// project (the general record's ProjectName, else its DirectSourceName), and,
// where current is not empty or the site has no scripts (the general record's
// IncludeJS other than '1'), a "nav" of class "nav" labelled "Site" with the
// links of the site's own pages, the one current names marked the current
// page.
void PageTopFunction(xmlXPathParserContextPtr Ctxt, int NArgs);

// site:pagehead(title): what the template "pagehead" writes: the document
// type, the root's and the head's start and the character set and viewport
// as text written as it is, then a "title" of the title given, " - " and the
// project's name (see site:project), then the style sheet's link as such a
// text.
void PageHeadFunction(xmlXPathParserContextPtr Ctxt, int NArgs);

// site:pagefoot(colophon): what the template "pagefoot" writes: with
// colophon true, a "footer" of class "foot" saying what made the site and
// when ("Made by", the general record's AppName, its AppVersion when it has
// one, "on" and its DateTime in a "span" of class "date"); then, where the
// general record's IncludeJS is '1', the "script" of site.js.
void PageFootFunction(xmlXPathParserContextPtr Ctxt, int NArgs);

// site:project(): the project's name as the variable "project" of the default
// templates had it, a string: the general record's (/Items/*[1]) first
// ProjectName when it has one, else its first DirectSourceName. A global
// variable is worked out for every page, and made as a tree of its own it
// was a fiftieth of the documents' instructions.
void ProjectFunction(xmlXPathParserContextPtr Ctxt, int NArgs);

}  // namespace orl
