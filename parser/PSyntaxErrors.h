#pragma once
// The one table of syntax errors and the source parser's other messages
// (rows in PSyntaxErrors.def): the names the grammar raises them by, and the
// texts their messages are made from.

#include <span>
#include <string>

namespace orl {

// The message texts; the fields in braces are filled in by ESyntaxError.
inline constexpr const char* kSourceSyntaxErrorText =
    "Syntax error type #{number} ({token}) at {file} row {row}{detail}";
inline constexpr const char* kFormSyntaxErrorText =
    "DFM Syntax error #{number} ({token}) at {file} row {row}{detail}";
// A file that does not begin as a module does is reported as not loaded.
inline constexpr const char* kLoadFailureText =
    "Error loading module {module}{from file}{at row}.\r\nCheck that the file format is ANSI or UTF8.";

enum class TSyntaxErrorParser { Source, Form };

struct TSyntaxErrorEntry {
    TSyntaxErrorParser Parser;
    int Number;
    const char* Name;
    const char* Text;
};

// The numbers of the source parser's syntax errors.
namespace syntax_error {
#define ORL_SOURCE_SYNTAX_ERROR(Number, Name, Text) inline constexpr int Name = Number;
#define ORL_SOURCE_SYNTAX_ERROR_ALSO(Number, Name) inline constexpr int Name = Number;
#define ORL_FORM_SYNTAX_ERROR(Number, Name, Text)
#define ORL_SOURCE_MESSAGE(Name, Text)
#include "parser/PSyntaxErrors.def"
#undef ORL_SOURCE_SYNTAX_ERROR
#undef ORL_SOURCE_SYNTAX_ERROR_ALSO
#undef ORL_FORM_SYNTAX_ERROR
#undef ORL_SOURCE_MESSAGE
}  // namespace syntax_error

// The numbers of the form-file parser's syntax errors.
namespace dfm_error {
#define ORL_SOURCE_SYNTAX_ERROR(Number, Name, Text)
#define ORL_SOURCE_SYNTAX_ERROR_ALSO(Number, Name)
#define ORL_FORM_SYNTAX_ERROR(Number, Name, Text) inline constexpr int Name = Number;
#define ORL_SOURCE_MESSAGE(Name, Text)
#include "parser/PSyntaxErrors.def"
#undef ORL_SOURCE_SYNTAX_ERROR
#undef ORL_SOURCE_SYNTAX_ERROR_ALSO
#undef ORL_FORM_SYNTAX_ERROR
#undef ORL_SOURCE_MESSAGE
}  // namespace dfm_error

// The texts of the source parser's other messages.
namespace source_message {
#define ORL_SOURCE_SYNTAX_ERROR(Number, Name, Text)
#define ORL_SOURCE_SYNTAX_ERROR_ALSO(Number, Name)
#define ORL_FORM_SYNTAX_ERROR(Number, Name, Text)
#define ORL_SOURCE_MESSAGE(Name, Text) inline constexpr const char* Name = Text;
#include "parser/PSyntaxErrors.def"
#undef ORL_SOURCE_SYNTAX_ERROR
#undef ORL_SOURCE_SYNTAX_ERROR_ALSO
#undef ORL_FORM_SYNTAX_ERROR
#undef ORL_SOURCE_MESSAGE
}  // namespace source_message

// What fills a message's fields; a field not given stays empty.
struct TSourceMessageFields {
    std::string File;
    int Row = 0;
    int Column = 0;
    std::string Module;
    std::string Reason;
};
std::string FormatSourceMessage(const char* Text, const TSourceMessageFields& Fields);

// Every row, in the order of the table.
std::span<const TSyntaxErrorEntry> SyntaxErrorTable();

// The row of a parser's error number; nullptr when there is none.
const TSyntaxErrorEntry* FindSyntaxError(TSyntaxErrorParser Parser, int Number);

}  // namespace orl
