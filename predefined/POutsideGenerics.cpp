/*
 * Tells whether a generic type is an interface or a method reference, and for the latter its
 * parameter count and whether it is a function. The rows come from an embedded table read once, on
 * the first call to OutsideGenericShape, which matches by bare name and number of arguments.
 */
#include "predefined/POutsideGenerics.h"

#include <vector>

#include "foundation/AsciiCase.h"
#include "predefined/EmbeddedData.h"
#include "predefined/POutsideRows.h"

namespace orl {

namespace {

struct TGenericRow {
    std::string_view Name;  // a view into the embedded table
    int Arity = 0;
    TOutsideGenericShape Shape;
};

// A row of the words "X 2 function 1 object" gives Arity 2, Function true, NumParams 1 and
// OfObject true. A row that fits none of the accepted forms is skipped whole.
std::vector<TGenericRow> ReadTable() {
    std::vector<TGenericRow> table;
    ForEachEmbeddedWordRow("outside/generics.tbl", [&table](const std::vector<std::string_view>& words) {
        if (words.size() < 3) return;
        TGenericRow row;
        row.Name = words[0];
        row.Arity = TableNumber(words[1]);
        if (row.Arity < 0) return;
        if (words[2] == "interface" && words.size() == 3) {
            row.Shape.Form = TOutsideGenericForm::Interface;
        } else if ((words[2] == "function" || words[2] == "procedure") &&
                   (words.size() == 4 || (words.size() == 5 && words[4] == "object"))) {
            row.Shape.Form = TOutsideGenericForm::MethodReference;
            row.Shape.Function = words[2] == "function";
            row.Shape.NumParams = TableNumber(words[3]);
            row.Shape.OfObject = words.size() == 5;
            if (row.Shape.NumParams < 0) return;
        } else {
            return;
        }
        table.push_back(row);
    });
    return table;
}

const std::vector<TGenericRow>& Table() {
    static const std::vector<TGenericRow> table = ReadTable();
    return table;
}

}  // namespace

TOutsideGenericShape OutsideGenericShape(std::string_view GenericName, int NumArgs) {
    // Arguments go before the unit name, since they may hold dots of their own.
    const std::size_t chevron = GenericName.find('<');
    if (chevron != std::string_view::npos) GenericName = GenericName.substr(0, chevron);
    const std::size_t dot = GenericName.rfind('.');
    if (dot != std::string_view::npos) GenericName = GenericName.substr(dot + 1);
    // The first matching row wins. Without a match the caller gets a default-constructed shape.
    for (const TGenericRow& row : Table())
        if (row.Arity == NumArgs && SameTextAscii(row.Name, GenericName)) return row.Shape;
    return {};
}

}  // namespace orl
