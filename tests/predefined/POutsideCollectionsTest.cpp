// The generic collections outside the run whose default property gives one
// of their arguments.

#include <gtest/gtest.h>

#include "predefined/POutsideCollections.h"

namespace orl {
namespace {

struct TCollectionCase {
    const char* Name;
    int NumArgs;
    int Element;  // -1: not a collection of the table
};

TEST(POutsideCollections, ElementArgumentByNameAndArity) {
    const TCollectionCase cases[] = {
        {"TList", 1, 0},
        {"tobjectlist", 1, 0},
        {"TObjectList<TFrame>", 1, 0},
        {"System.Generics.Collections.TObjectDictionary", 2, 1},
        {"TDictionary", 2, 1},
        {"TFPGObjectList", 1, 0},
        {"TList", 2, -1},         // no TList of two arguments
        {"TDictionary", 1, -1},
        {"TQueue", 1, -1},        // no default property
        {"TStringList", 0, -1},
        {"", 1, -1},
    };
    for (const TCollectionCase& c : cases)
        EXPECT_EQ(OutsideCollectionElementArg(c.Name, c.NumArgs), c.Element) << c.Name << '/' << c.NumArgs;
}

}  // namespace
}  // namespace orl
