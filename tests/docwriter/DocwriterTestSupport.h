#pragma once
// Shared helpers of the writer's tests: golden text files and a
// well-formedness check through libxml2.

#include <libxml/parser.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace orl::testing_docwriter {

inline const std::string kDocwriterFixtures = std::string(ORTOLANE_FIXTURES_DIR) + "/docwriter/";

// Compares Actual with the golden file; with ORTOLANE_UPDATE_GOLDEN=1 a
// missing or different file is written anew. Empty when equal, else the
// difference to report.
inline std::string CompareGolden(const std::string& Path, const std::string& Actual) {
    std::string expected;
    if (std::ifstream in(Path, std::ios::binary); in) {
        std::ostringstream ss;
        ss << in.rdbuf();
        expected = ss.str();
    }
    if (expected == Actual) return {};
    if (const char* update = std::getenv("ORTOLANE_UPDATE_GOLDEN"); update != nullptr && std::string(update) == "1") {
        std::filesystem::create_directories(std::filesystem::path(Path).parent_path());
        std::ofstream out(Path, std::ios::binary | std::ios::trunc);
        out << Actual;
        return {};
    }
    // The first line that differs, not the whole page.
    std::istringstream e(expected), a(Actual);
    std::string el, al;
    int line = 0;
    for (;;) {
        ++line;
        const bool me = static_cast<bool>(std::getline(e, el));
        const bool ma = static_cast<bool>(std::getline(a, al));
        if (!me && !ma) break;
        if (!me || !ma || el != al)
            return Path + " differs at line " + std::to_string(line) + "\n--- expected\n" + (me ? el : "(end)") +
                   "\n--- actual\n" + (ma ? al : "(end)");
    }
    return Path + " differs";
}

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

}  // namespace orl::testing_docwriter
