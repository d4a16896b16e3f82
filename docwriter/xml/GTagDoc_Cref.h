#pragma once
// What a documentation comment's cref names ("TShape", "TShape.Paint",
// "Shapes.TShape", "TList<T>", "M:TShape.Paint(Integer)"), found among the
// linked records of a loaded export.

#include <libxml/tree.h>

#include <string>
#include <string_view>

#include "docwriter/xml/GTagDoc_Index.h"

namespace orl {

// The id of the record the cref names, or empty when no linked record has
// that name. A qualified cref takes only a member of a type of that name or
// a declaration of a module of that name; an unqualified one takes a member
// of the type the comment belongs to (ContextId's record, or its owner)
// first, then a declaration outside any type, then the first of that name.
std::string ResolveCref(const TRecordIndex& Index, xmlDocPtr Doc, std::string_view Cref, std::string_view ContextId);

// The cref as readers know the name: without a kind prefix ("T:") or a
// parameter list, with "{T}" written "<T>".
std::string CrefShownText(std::string_view Cref);

}  // namespace orl
