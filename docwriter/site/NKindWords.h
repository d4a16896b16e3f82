#pragma once
// The word a reader is shown for an element's kind: the line over its page's
// heading, its row in the search box. One table for both, so that a page
// and the row that leads to it never name the kind apart.

#include <string>
#include <string_view>

namespace orl {

// What turns the export's kind word into another: a class or interface that
// is another name of one (TFoo = TBar), a class of a form.
enum class TKindShape { Plain, Alias, Form };

// The word for a record of the export's kind ExportKind ("Class", "Function",
// "" for an operator) of that shape; the kind word itself where the table
// has nothing else.
std::string KindWord(std::string_view ExportKind, TKindShape Shape = TKindShape::Plain);

}  // namespace orl
