// The site's extension functions that read the loaded export through its
// index: a type's members, a module's records, a cref's record, the records
// of a kind or a letter, and the blocks and cuts long lists are made of.

#include <libxml/tree.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>
#include <libxslt/extensions.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <shared_mutex>
#include <span>
#include <string>
#include <unordered_map>

#include "docwriter/xml/GTagDoc.h"
#include "docwriter/xml/GTagDoc_Apart.h"
#include "docwriter/xml/GTagDoc_Cref.h"
#include "docwriter/xml/GTagDoc_Engine.h"
#include "docwriter/xml/GTagDoc_Export.h"
#include "docwriter/xml/GTagDoc_Ids.h"
#include "docwriter/xml/GTagDoc_Index.h"
#include "foundation/GString.h"

namespace orl {

using namespace tagdoc_engine;

namespace {

const TRecordIndex* IndexOf(xmlXPathParserContextPtr Ctxt) {
    xsltTransformContextPtr T = xsltXPathGetTransformContext(Ctxt);
    const void* Doc = T && T->document ? static_cast<const void*>(T->document->doc) : nullptr;
    auto It = Indexes.find(Doc);
    return It == Indexes.end() ? nullptr : It->second;
}

// The index's lists hold each record once: the nodes go in without the
// engine's test for a duplicate, which reads the whole set for each node.
void PushNodes(xmlXPathParserContextPtr Ctxt, std::span<const xmlNodePtr> Nodes) {
    xmlNodeSetPtr Set = xmlXPathNodeSetCreate(nullptr);
    for (xmlNodePtr Node : Nodes) xmlXPathNodeSetAddUnique(Set, Node);
    valuePush(Ctxt, xmlXPathWrapNodeSet(Set));
}

// site:members(id) and site:module-records(id): node sets taken from the
// index, so that a type's or a module's document never scans the export.
void ReturnIndexed(xmlXPathParserContextPtr Ctxt, int NArgs, bool ModuleRecords) {
    if (NArgs != 1) {
        xmlXPathSetArityError(Ctxt);
        return;
    }
    xmlChar* Id = xmlXPathPopString(Ctxt);
    std::shared_lock Lock(IndexLock);
    std::span<const xmlNodePtr> Nodes;
    if (const TRecordIndex* Index = IndexOf(Ctxt); Index && Id)
        Nodes = (ModuleRecords ? Index->ModuleRecords : Index->Members).Find(reinterpret_cast<const char*>(Id));
    xmlFree(Id);
    PushNodes(Ctxt, Nodes);
}

void MembersFunction(xmlXPathParserContextPtr Ctxt, int NArgs) { ReturnIndexed(Ctxt, NArgs, false); }

// site:cref(cref, context id): the id of the linked record a documentation
// comment's cref names, empty when none (ResolveCref).
void CrefFunction(xmlXPathParserContextPtr Ctxt, int NArgs) {
    if (NArgs != 2) {
        xmlXPathSetArityError(Ctxt);
        return;
    }
    xmlChar* Context = xmlXPathPopString(Ctxt);
    xmlChar* Cref = xmlXPathPopString(Ctxt);
    std::string Id;
    if (Ctxt->error == XPATH_EXPRESSION_OK && Cref != nullptr) {
        std::shared_lock Lock(IndexLock);
        xsltTransformContextPtr T = xsltXPathGetTransformContext(Ctxt);
        if (const TRecordIndex* Index = IndexOf(Ctxt); Index && T && T->document)
            Id = ResolveCref(*Index, T->document->doc, reinterpret_cast<const char*>(Cref),
                             Context ? reinterpret_cast<const char*>(Context) : "");
    }
    xmlFree(Context);
    xmlFree(Cref);
    valuePush(Ctxt, xmlXPathNewString(BAD_CAST Id.c_str()));
}

// site:cref-text(cref): the cref as readers know the name (CrefShownText).
void CrefTextFunction(xmlXPathParserContextPtr Ctxt, int NArgs) {
    if (NArgs != 1) {
        xmlXPathSetArityError(Ctxt);
        return;
    }
    xmlChar* Cref = xmlXPathPopString(Ctxt);
    const std::string Shown = Cref ? CrefShownText(reinterpret_cast<const char*>(Cref)) : std::string();
    xmlFree(Cref);
    valuePush(Ctxt, xmlXPathNewString(BAD_CAST Shown.c_str()));
}

// Pops one text and pushes the records the index lists under it in the
// groups Which; none for a document without the index.
void ReturnByKey(xmlXPathParserContextPtr Ctxt, int NArgs, TRecordGroups TRecordIndex::*Which) {
    if (NArgs != 1) {
        xmlXPathSetArityError(Ctxt);
        return;
    }
    xmlChar* Key = xmlXPathPopString(Ctxt);
    if (Ctxt->error != XPATH_EXPRESSION_OK) return;
    std::shared_lock Lock(IndexLock);
    std::span<const xmlNodePtr> Nodes;
    if (const TRecordIndex* Index = IndexOf(Ctxt); Index && Key) Nodes = (Index->*Which).Find(reinterpret_cast<const char*>(Key));
    xmlFree(Key);
    PushNodes(Ctxt, Nodes);
}

// site:kind-records(kind): what /Items/Item[@kind = kind] selects.
void KindRecordsFunction(xmlXPathParserContextPtr Ctxt, int NArgs) { ReturnByKey(Ctxt, NArgs, &TRecordIndex::Kinds); }

// site:routines(): what /Items/Item[Calls or CalledBy or @kind = 'Procedure'
// or @kind = 'Function' or @kind = 'Constructor' or @kind = 'Destructor' or
// @kind = '' or @kind = 'Main Block' or @kind = 'Initialization' or
// @kind = 'Finalization'] selects; site:identifiers(): the records with a
// kind other than 'Module' that are none of these.
void ReturnListed(xmlXPathParserContextPtr Ctxt, int NArgs, bool Routines) {
    if (NArgs != 0) {
        xmlXPathSetArityError(Ctxt);
        return;
    }
    std::shared_lock Lock(IndexLock);
    const TRecordIndex* Index = IndexOf(Ctxt);
    if (Index == nullptr) PushNodes(Ctxt, {});
    else PushNodes(Ctxt, Routines ? Index->Routines : Index->Identifiers);
}
void RoutinesFunction(xmlXPathParserContextPtr Ctxt, int NArgs) { ReturnListed(Ctxt, NArgs, true); }
void IdentifiersFunction(xmlXPathParserContextPtr Ctxt, int NArgs) { ReturnListed(Ctxt, NArgs, false); }

// site:index-letter(c): what /Items/Item[@link = '1' or @kind = ''][translate(
// substring(Name, 1, 1), 'abcdefghijklmnopqrstuvwxyz', 'ABCDEFGHIJKLMNOPQRSTUVWXYZ')
// = c] selects (an empty kind is an operator's); site:index-others(letters): the same records whose first
// character so taken is none of the letters (and not nothing: a record
// without a name is in neither).
void IndexLetterFunction(xmlXPathParserContextPtr Ctxt, int NArgs) {
    ReturnByKey(Ctxt, NArgs, &TRecordIndex::LinkedByFirst);
}

void IndexOthersFunction(xmlXPathParserContextPtr Ctxt, int NArgs) {
    if (NArgs != 1) {
        xmlXPathSetArityError(Ctxt);
        return;
    }
    xmlChar* Raw = xmlXPathPopString(Ctxt);
    if (Ctxt->error != XPATH_EXPRESSION_OK) return;
    const std::string Letters = Raw ? reinterpret_cast<const char*>(Raw) : "";
    xmlFree(Raw);
    std::vector<xmlNodePtr> Others;
    {
        std::shared_lock Lock(IndexLock);
        if (const TRecordIndex* Index = IndexOf(Ctxt))
            for (const TRecordIndex::TLinked& L : Index->Linked)
                if (!L.First().empty() && Letters.find(L.First()) == std::string::npos) Others.push_back(L.Record);
    }
    PushNodes(Ctxt, Others);
}

// site:cut(text, n): the first n characters of a text, as substring() gives
// them, but never ending inside a tag of the comment markup or between the
// two tags of a pair: the cut moves back before that tag or pair, so that a
// shortened description never leaves a code, picture or address open.
void CutFunction(xmlXPathParserContextPtr Ctxt, int NArgs) {
    if (NArgs != 2) {
        xmlXPathSetArityError(Ctxt);
        return;
    }
    const double Count = xmlXPathPopNumber(Ctxt);
    xmlChar* Raw = xmlXPathPopString(Ctxt);
    const std::string Text = Raw ? reinterpret_cast<const char*>(Raw) : "";
    xmlFree(Raw);
    valuePush(Ctxt, xmlXPathNewString(BAD_CAST CutOutsideTagPairs(Text, Count > 0 ? static_cast<std::size_t>(Count) : 0).c_str()));
}
void ModuleRecordsFunction(xmlXPathParserContextPtr Ctxt, int NArgs) { ReturnIndexed(Ctxt, NArgs, true); }

// site:block(node, n): the first node of the set given and the elements of
// its name that follow it as siblings, n nodes in all at most; what
// ". | following-sibling::tr[position() < n]" selects for a tr. Long lists
// made by a stylesheet (the contents page's, and the tables of templates
// from before site:rows-block) are cut into blocks so: the engine's axis
// walks every following sibling for each block, which grows with the square
// of the rows.
void BlockFunction(xmlXPathParserContextPtr Ctxt, int NArgs) {
    if (NArgs != 2) {
        xmlXPathSetArityError(Ctxt);
        return;
    }
    const double Count = xmlXPathPopNumber(Ctxt);
    if (Ctxt->error != XPATH_EXPRESSION_OK) return;
    xmlNodeSetPtr Given = xmlXPathPopNodeSet(Ctxt);
    if (Ctxt->error != XPATH_EXPRESSION_OK) return;
    xmlNodeSetPtr Set = xmlXPathNodeSetCreate(nullptr);
    if (Given && Given->nodeNr > 0 && Count >= 1) {
        // The sets the engine hands over are in document order.
        xmlNodePtr First = Given->nodeTab[0];
        std::size_t Left = static_cast<std::size_t>(Count < 1e9 ? Count : 1e9);
        xmlXPathNodeSetAddUnique(Set, First);
        --Left;
        if (First->type == XML_ELEMENT_NODE)
            for (xmlNodePtr N = First->next; N != nullptr && Left > 0; N = N->next)
                if (N->type == XML_ELEMENT_NODE && xmlStrEqual(N->name, First->name) &&
                    (N->ns == First->ns ||
                     (N->ns != nullptr && First->ns != nullptr && xmlStrEqual(N->ns->href, First->ns->href)))) {
                    xmlXPathNodeSetAddUnique(Set, N);
                    --Left;
                }
    }
    xmlXPathFreeNodeSet(Given);
    valuePush(Ctxt, xmlXPathWrapNodeSet(Set));
}

}  // namespace

void RegisterExportReadingFunctions(const xmlChar* Namespace) {
    xsltRegisterExtModuleFunction(BAD_CAST "members", Namespace, MembersFunction);
    xsltRegisterExtModuleFunction(BAD_CAST "cref", Namespace, CrefFunction);
    xsltRegisterExtModuleFunction(BAD_CAST "cref-text", Namespace, CrefTextFunction);
    xsltRegisterExtModuleFunction(BAD_CAST "module-records", Namespace, ModuleRecordsFunction);
    xsltRegisterExtModuleFunction(BAD_CAST "cut", Namespace, CutFunction);
    xsltRegisterExtModuleFunction(BAD_CAST "block", Namespace, BlockFunction);
    xsltRegisterExtModuleFunction(BAD_CAST "kind-records", Namespace, KindRecordsFunction);
    xsltRegisterExtModuleFunction(BAD_CAST "routines", Namespace, RoutinesFunction);
    xsltRegisterExtModuleFunction(BAD_CAST "identifiers", Namespace, IdentifiersFunction);
    xsltRegisterExtModuleFunction(BAD_CAST "index-letter", Namespace, IndexLetterFunction);
    xsltRegisterExtModuleFunction(BAD_CAST "index-others", Namespace, IndexOthersFunction);
}

}  // namespace orl
