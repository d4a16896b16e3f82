// The generic types outside the run that are method reference types or
// interfaces, as overload choice tells them apart.

#include <gtest/gtest.h>

#include "predefined/POutsideGenerics.h"

namespace orl {
namespace {

// One generic, named with its number of type arguments, and the shape expected for it. NumParams
// counts the parameters of the method, not the type arguments: TComparison has one type argument
// but two parameters, and TFunc with three has two, since the last is the result.
struct TShapeCase {
    const char* Name;
    int NumArgs;
    TOutsideGenericForm Form;
    bool Function;
    int NumParams;
    // Defaults to false, so only the TThreadMethod row has to state it.
    bool OfObject = false;
};

TEST(POutsideGenerics, ShapeByNameAndArity) {
    using F = TOutsideGenericForm;
    // Arity 0 is valid for some names: TProc is known with 0 and with 2, while TComparison is
    // known only with 1 here.
    const TShapeCase cases[] = {
        {"TComparison", 1, F::MethodReference, true, 2},
        {"System.Generics.Defaults.TComparison<T>", 1, F::MethodReference, true, 2},
        {"tpredicate", 1, F::MethodReference, true, 1},
        {"TProc", 2, F::MethodReference, false, 2},
        {"TFunc", 1, F::MethodReference, true, 0},  // TFunc<TResult>: the last argument is the result
        {"TFunc", 3, F::MethodReference, true, 2},
        {"IComparer", 1, F::Interface, false, 0},
        {"IEqualityComparer", 1, F::Interface, false, 0},
        {"TComparison", 2, F::None, false, 0},  // another arity: not that generic
        {"TThreadProcedure", 0, F::MethodReference, false, 0},
        {"System.Classes.TThreadMethod", 0, F::MethodReference, false, 0, true},
        {"TProc", 0, F::MethodReference, false, 0},
        {"TThreadMethod", 1, F::None, false, 0},
        {"TComparison", 0, F::None, false, 0},
        {"TList", 1, F::None, false, 0},
        {"", 1, F::None, false, 0},
    };
    for (const TShapeCase& c : cases) {
        const TOutsideGenericShape shape = OutsideGenericShape(c.Name, c.NumArgs);
        EXPECT_EQ(shape.Form, c.Form) << c.Name << '/' << c.NumArgs;
        // Function, NumParams and OfObject matter only for a method reference; in the other rows
        // they are fillers and go unchecked.
        if (c.Form != F::MethodReference) continue;
        EXPECT_EQ(shape.Function, c.Function) << c.Name << '/' << c.NumArgs;
        EXPECT_EQ(shape.NumParams, c.NumParams) << c.Name << '/' << c.NumArgs;
        EXPECT_EQ(shape.OfObject, c.OfObject) << c.Name << '/' << c.NumArgs;
    }
}

}  // namespace
}  // namespace orl
