#pragma once
// Loads XML text with libxml2 in its strict mode (no recovery, no network)
// and tells whether it parsed without any error or warning.

#include <libxml/parser.h>
#include <libxml/xmlerror.h>
#include <libxml/xpath.h>

#include <string>
#include <vector>

namespace orl::testing_xml {

inline void CollectError(void* ctx, xmlErrorPtr error) {
    auto* messages = static_cast<std::string*>(ctx);
    *messages += "line " + std::to_string(error->line) + ": " + (error->message ? error->message : "") ;
}

// Empty when the text loads; the parser's messages otherwise.
inline std::string XmlErrors(const std::string& bytes) {
    std::string messages;
    xmlSetStructuredErrorFunc(&messages, CollectError);
    xmlDocPtr doc = xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), "export.xml", nullptr,
                                  XML_PARSE_NONET | XML_PARSE_HUGE);
    xmlSetStructuredErrorFunc(nullptr, nullptr);
    if (doc == nullptr && messages.empty()) messages = "not loaded";
    if (doc != nullptr) xmlFreeDoc(doc);
    return messages;
}

inline bool LoadsWithoutErrors(const std::string& bytes) { return XmlErrors(bytes).empty(); }

// The plain form the brief asks for: xmlReadMemory without recovery.
inline bool ReadMemoryLoads(const std::string& bytes) {
    xmlDocPtr doc = xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), "export.xml", nullptr,
                                  XML_PARSE_NONET | XML_PARSE_HUGE | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (doc == nullptr) return false;
    xmlFreeDoc(doc);
    return true;
}

// The string values of the nodes an XPath selects in a parsed document, in
// document order.
inline std::vector<std::string> XPathValues(xmlDocPtr Doc, const std::string& Path) {
    std::vector<std::string> Out;
    xmlXPathContextPtr Context = xmlXPathNewContext(Doc);
    xmlXPathObjectPtr Result = xmlXPathEvalExpression(reinterpret_cast<const xmlChar*>(Path.c_str()), Context);
    if (Result != nullptr && Result->nodesetval != nullptr)
        for (int I = 0; I < Result->nodesetval->nodeNr; ++I) {
            xmlChar* Text = xmlNodeGetContent(Result->nodesetval->nodeTab[I]);
            Out.emplace_back(Text != nullptr ? reinterpret_cast<const char*>(Text) : "");
            xmlFree(Text);
        }
    xmlXPathFreeObject(Result);
    xmlXPathFreeContext(Context);
    return Out;
}

// The string values of the nodes an XPath selects in an export.
inline std::vector<std::string> XPathValues(const std::string& Xml, const std::string& Path) {
    xmlDocPtr Doc = xmlReadMemory(Xml.data(), static_cast<int>(Xml.size()), "export.xml", nullptr,
                                  XML_PARSE_NONET | XML_PARSE_HUGE);
    if (Doc == nullptr) return {"(not parsed)"};
    std::vector<std::string> Out = XPathValues(Doc, Path);
    xmlFreeDoc(Doc);
    return Out;
}

}  // namespace orl::testing_xml
