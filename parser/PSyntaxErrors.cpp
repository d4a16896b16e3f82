#include "parser/PSyntaxErrors.h"

#include <array>

namespace orl {
namespace {

constexpr std::array kTable = {
#define ORL_SOURCE_SYNTAX_ERROR(Number, Name, Text) \
    TSyntaxErrorEntry{TSyntaxErrorParser::Source, Number, #Name, Text},
#define ORL_SOURCE_SYNTAX_ERROR_ALSO(Number, Name)
#define ORL_FORM_SYNTAX_ERROR(Number, Name, Text) TSyntaxErrorEntry{TSyntaxErrorParser::Form, Number, #Name, Text},
#include "parser/PSyntaxErrors.def"
#undef ORL_SOURCE_SYNTAX_ERROR
#undef ORL_SOURCE_SYNTAX_ERROR_ALSO
#undef ORL_FORM_SYNTAX_ERROR
};

}  // namespace

std::span<const TSyntaxErrorEntry> SyntaxErrorTable() { return kTable; }

const TSyntaxErrorEntry* FindSyntaxError(TSyntaxErrorParser Parser, int Number) {
    for (const TSyntaxErrorEntry& entry : kTable)
        if (entry.Parser == Parser && entry.Number == Number) return &entry;
    return nullptr;
}

}  // namespace orl
