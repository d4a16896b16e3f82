#pragma once
// Generic types of the run-time library that a run mostly does not parse
// (TComparison<T>, TPredicate<T>, TFunc<T, TResult>, IComparer<T>): which
// are method reference types, of what kind and how many parameters, and
// which are interfaces. The table is predefined/data/outside/generics.tbl.

#include <string_view>

namespace orl {

enum class TOutsideGenericForm { None, MethodReference, Interface };

struct TOutsideGenericShape {
    TOutsideGenericForm Form = TOutsideGenericForm::None;
    bool Function = false;  // a method reference type's: a function, not a procedure
    int NumParams = 0;      // a method reference type's parameters
    bool OfObject = false;  // a method pointer ("procedure of object", TThreadMethod), no reference type
};

// The shape of the generic type of that name and number of arguments (0: a
// type that is no generic, TThreadProcedure); None when the table does not
// list it. Letter case is ignored; a unit before
// the name (System.SysUtils.TPredicate) is allowed.
TOutsideGenericShape OutsideGenericShape(std::string_view GenericName, int NumArgs);

}  // namespace orl
