#pragma once
// Shared helpers of the writer's tests: the fixtures folder and a
// well-formedness check through libxml2.

#include <libxml/parser.h>

#include <regex>
#include <string>

namespace orl::testing_docwriter {

inline const std::string kDocwriterFixtures = std::string(ORTOLANE_FIXTURES_DIR) + "/docwriter/";

// Empty when the fragment, put inside one element, is a well-formed XML
// document; else libxml2's message.
inline std::string WellFormedError(const std::string& Fragment) {
    const std::string doc = "<pre>" + Fragment + "</pre>";
    xmlDocPtr parsed = xmlReadMemory(doc.data(), static_cast<int>(doc.size()), "fragment.xml", "UTF-8",
                                     XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (parsed != nullptr) {
        xmlFreeDoc(parsed);
        return {};
    }
    const xmlError* error = xmlGetLastError();
    return error != nullptr && error->message != nullptr ? std::string(error->message) : std::string("not well-formed");
}

// Html with the spans of operators and punctuation (class "Uh") replaced by
// their text, for tests about the identifiers and links around them.
inline std::string WithoutOperatorSpans(const std::string& Html) {
    static const std::regex span(R"(<span class="Uh">([^<]*)</span>)");
    return std::regex_replace(Html, span, "$1");
}

}  // namespace orl::testing_docwriter
