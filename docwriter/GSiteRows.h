#pragma once
// The rows of the default templates' long lists, made natively: on the
// index pages of a large library the stylesheet's own loop over tens of
// thousands of records (the sort keys, the tests, a tree of rows copied
// once more into blocks) was the longest document of the run, and the
// documents step waited for it.

#include <libxml/xpathInternals.h>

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

// site:link(id, extension): what the template "link" writes for the record
// of that id (as id() finds it): a link to its document when its @link is
// '1', else its name, or "-" for no record; as a fragment. site:qlink the
// same with the name after its type's (the template "qlink"). The links of
// every element page's facts and references are made so.
void LinkFunction(xmlXPathParserContextPtr Ctxt, int NArgs);
void QualifiedLinkFunction(xmlXPathParserContextPtr Ctxt, int NArgs);

// site:refby-rows(record, extension): the rows of the template "refby", one
// "tr" a reference (RefBy/Loc) but for one that repeats the module, line and
// referring element of the reference before it: the module's link, the
// line, and the qualified link of the element the reference is in; as a
// fragment of them.
void RefByRowsFunction(xmlXPathParserContextPtr Ctxt, int NArgs);

}  // namespace orl
