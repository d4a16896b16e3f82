#pragma once
// Generic collections of the run-time library that a run mostly does not
// parse (TList<T>, TObjectList<T>, TDictionary<TKey, TValue>): which of their
// arguments an index selects through the default property. The table is
// predefined/data/outside/collections.tbl.

#include <string_view>

namespace orl {

// The argument (counted from 0) that the default property of the generic
// class of that name and number of arguments returns; -1 when the table has
// no such class. Letter case is ignored; a unit before the name
// (System.Generics.Collections.TList) is allowed.
int OutsideCollectionElementArg(std::string_view GenericName, int NumArgs);

}  // namespace orl
