#include "docwriter/site/NKindWords.h"

namespace orl {

namespace {

struct TKindWordRow {
    std::string_view ExportKind;
    TKindShape Shape;
    std::string_view Word;
};

// The export writes an operator's kind empty. An alias is documented as a
// type (it has no members, ancestors or descendants of its own), under the
// kind it renames.
constexpr TKindWordRow kKindWords[] = {
    {"", TKindShape::Plain, "Operator"},
    {"Class", TKindShape::Alias, "Class alias"},
    {"Interface", TKindShape::Alias, "Interface alias"},
    {"Dispinterface", TKindShape::Alias, "Interface alias"},
    {"Class", TKindShape::Form, "Form class"},
};

}  // namespace

std::string KindWord(std::string_view ExportKind, TKindShape Shape) {
    for (const TKindWordRow& Row : kKindWords)
        if (Row.ExportKind == ExportKind && Row.Shape == Shape) return std::string(Row.Word);
    return std::string(ExportKind);
}

}  // namespace orl
