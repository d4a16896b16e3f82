// A stylesheet that others include, compiled once for all of them
// (TXslStylesheet::CompileIncluded): what makes one fit to be shared.

#include <libxml/tree.h>
#include <libxml/uri.h>
#include <libxslt/xsltInternals.h>
#include <libxslt/xsltutils.h>

#include <memory>
#include <new>
#include <string>
#include <vector>

#include "docwriter/xml/GTagDoc_Engine.h"
#include "docwriter/xml/GTagDoc_Xslt.h"

namespace orl {

using namespace tagdoc_engine;

namespace {

// Whether a pattern of the stylesheet's documents keeps state in a
// transformation, in room the engine counts per stylesheet: a predicate of
// a template's pattern, a key, a number.
bool KeepsPatternState(xsltStylesheetPtr Style) {
    std::vector<xmlNodePtr> Roots;
    if (Style->doc != nullptr) Roots.push_back(xmlDocGetRootElement(Style->doc));
    for (xsltDocumentPtr D = Style->docList; D != nullptr; D = D->next)
        if (D->doc != nullptr) Roots.push_back(xmlDocGetRootElement(D->doc));
    for (xmlNodePtr Node : Roots) {
        for (xmlNodePtr N = Node; N != nullptr;) {
            if (N->type == XML_ELEMENT_NODE && IS_XSLT_ELEM(N)) {
                if (IS_XSLT_NAME(N, "key") || IS_XSLT_NAME(N, "number")) return true;
                if (IS_XSLT_NAME(N, "template")) {
                    xmlChar* Match = xmlGetNsProp(N, BAD_CAST "match", nullptr);
                    const bool Predicate = Match != nullptr && xmlStrchr(Match, '[') != nullptr;
                    xmlFree(Match);
                    if (Predicate) return true;
                }
            }
            if (N->type == XML_ELEMENT_NODE && N->children != nullptr) {
                N = N->children;
                continue;
            }
            while (N != nullptr && N != Node && N->next == nullptr) N = N->parent;
            N = N == nullptr || N == Node ? nullptr : N->next;
        }
    }
    return false;
}

}  // namespace

std::shared_ptr<const TXslStylesheet> TXslStylesheet::CompileIncluded(const std::string& StylesheetText,
                                                                       const std::string& BaseUrl,
                                                                       const TIncludeFilter* Filter) {
    std::shared_ptr<const TXslStylesheet> Compiled = Compile(StylesheetText, BaseUrl, Filter);
    auto* Style = static_cast<xsltStylesheetPtr>(Compiled->FStyle);
    if (Style->imports != nullptr || Style->keys != nullptr || Style->doc == nullptr || Style->doc->URL == nullptr ||
        KeepsPatternState(Style))
        return nullptr;
    // Resolved as an include of a stylesheet of its folder resolves: against
    // that stylesheet's address, made as the parse made this one's.
    xmlChar* Url = xmlBuildURI(BAD_CAST FileNameOf(BaseUrl).c_str(), Style->doc->URL);
    if (Url == nullptr) throw std::bad_alloc();
    // Made here, not yet handed out.
    std::const_pointer_cast<TXslStylesheet>(Compiled)->FIncludedUrl = reinterpret_cast<const char*>(Url);
    xmlFree(Url);
    return Compiled;
}

}  // namespace orl
