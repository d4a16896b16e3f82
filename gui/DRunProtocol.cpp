/*
 * Writes and reads one line of tab-separated text; since tabs and line ends inside a field are
 * escaped, a reader can split the stream at newlines before it parses anything.
 */
#include "gui/DRunProtocol.h"

namespace orl {

std::string RunLine(char Kind, const std::vector<std::string>& Fields) {
    std::string line(1, Kind);
    for (const std::string& field : Fields) {
        line += '\t';
        for (const char c : field) {
            switch (c) {
                case '\\': line += "\\\\"; break;
                case '\t': line += "\\t"; break;
                case '\n': line += "\\n"; break;
                case '\r': line += "\\r"; break;
                default: line += c;
            }
        }
    }
    line += '\n';
    return line;
}

bool ParseRunLine(const std::string& Line, char& Kind, std::vector<std::string>& Fields) {
    Fields.clear();
    if (Line.empty()) return false;
    Kind = Line[0];
    std::string* field = nullptr;
    for (std::size_t i = 1; i < Line.size(); ++i) {
        const char c = Line[i];
        if (c == '\t') {
            field = &Fields.emplace_back();
            continue;
        }
        // Text between the kind letter and the first tab makes the line invalid, though Kind is
        // already set.
        if (field == nullptr) return false;
        // A lone backslash at the end is kept; an unknown escape yields its second character.
        if (c == '\\' && i + 1 < Line.size()) {
            const char e = Line[++i];
            *field += e == 't' ? '\t' : e == 'n' ? '\n' : e == 'r' ? '\r' : e;
        } else {
            *field += c;
        }
    }
    return true;
}

}  // namespace orl
