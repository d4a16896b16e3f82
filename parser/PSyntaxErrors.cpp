/*
 * Turns the rows of PSyntaxErrors.def into one constant table and fills in message texts. The
 * lookup scans that table by parser and number, and the formatter expands the braced fields of
 * whatever text it is given, so the two share no state.
 */
#include "parser/PSyntaxErrors.h"

#include <array>
#include <cstring>
#include <string_view>

namespace orl {
namespace {

// The array takes its size from the rows. ORL_SOURCE_SYNTAX_ERROR_ALSO expands to nothing here, so
// a number declared that way gets a constant in the header but adds no row.
constexpr std::array kTable = {
#define ORL_SOURCE_SYNTAX_ERROR(Number, Name, Text) \
    TSyntaxErrorEntry{TSyntaxErrorParser::Source, Number, #Name, Text},
#define ORL_SOURCE_SYNTAX_ERROR_ALSO(Number, Name)
#define ORL_FORM_SYNTAX_ERROR(Number, Name, Text) TSyntaxErrorEntry{TSyntaxErrorParser::Form, Number, #Name, Text},
#define ORL_SOURCE_MESSAGE(Name, Text)
#include "parser/PSyntaxErrors.def"
#undef ORL_SOURCE_SYNTAX_ERROR
#undef ORL_SOURCE_SYNTAX_ERROR_ALSO
#undef ORL_FORM_SYNTAX_ERROR
#undef ORL_SOURCE_MESSAGE
};

}  // namespace

std::span<const TSyntaxErrorEntry> SyntaxErrorTable() { return kTable; }

std::string FormatSourceMessage(const char* Text, const TSourceMessageFields& Fields) {
    std::string out;
    for (const char* p = Text; *p != '\0'; ++p) {
        // A "{" with no "}" anywhere after it is copied as an ordinary character.
        const char* close = *p == '{' ? std::strchr(p, '}') : nullptr;
        if (close == nullptr) {
            out += *p;
            continue;
        }
        const std::string_view field(p + 1, static_cast<std::size_t>(close - p - 1));
        if (field == "file") out += Fields.File;
        else if (field == "row") out += std::to_string(Fields.Row);
        else if (field == "column") out += std::to_string(Fields.Column);
        else if (field == "module") out += Fields.Module;
        else if (field == "reason") out += Fields.Reason;
        else out.append(p, close + 1);
        // The loop's own ++p then steps past the "}". Inserted values are not scanned again, so
        // braces in a file name stay as they are.
        p = close;
    }
    return out;
}

const TSyntaxErrorEntry* FindSyntaxError(TSyntaxErrorParser Parser, int Number) {
    // Both parts of the key are compared, as the two parsers may use the same number; the first
    // match wins.
    for (const TSyntaxErrorEntry& entry : kTable)
        if (entry.Parser == Parser && entry.Number == Number) return &entry;
    return nullptr;
}

}  // namespace orl
