// The generic collections outside the run whose default property gives one
// of their arguments.

#include <gtest/gtest.h>

#include <vector>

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
        {"TPair", 2, -1},         // neither; its Key and Value give its arguments
        {"TStringList", 0, -1},
        {"", 1, -1},
    };
    for (const TCollectionCase& c : cases)
        EXPECT_EQ(OutsideCollectionElementArg(c.Name, c.NumArgs), c.Element) << c.Name << '/' << c.NumArgs;
}

struct TMemberCase {
    const char* Name;
    int NumArgs;
    const char* Member;
    bool Indexed;
    int Element;  // the argument it gives; -1: the member gives none
};

TEST(POutsideCollections, MembersThatGiveTheElement) {
    const TMemberCase cases[] = {
        {"TObjectList<TAttribute>", 1, "Items", true, 0},
        {"TList", 1, "items", true, 0},
        {"TList", 1, "First", false, 0},
        {"TFPGObjectList", 1, "Last", false, 0},
        {"TObjectDictionary", 2, "Items", true, 1},
        {"TList", 1, "Items", false, -1},        // Items is read with an index
        {"TList", 1, "First", true, -1},         // First is not
        {"TDictionary", 2, "First", false, -1},  // a dictionary has no First
        {"TList", 1, "Count", false, -1},
        {"TList", 1, "", false, -1},
        {"TQueue", 1, "Items", true, -1},
        {"TPair", 2, "Key", false, 0},
        {"System.Generics.Collections.TPair<string, TFrame>", 2, "value", false, 1},
        {"TPair", 2, "Value", true, -1},          // not an indexed property
        {"TPair", 1, "Value", false, -1},
        {"TDictionary", 2, "Value", false, -1},   // the pair's, not the dictionary's
    };
    for (const TMemberCase& c : cases)
        EXPECT_EQ(OutsideCollectionMemberArg(c.Name, c.NumArgs, c.Member, c.Indexed), c.Element)
            << c.Name << '/' << c.NumArgs << ' ' << c.Member << (c.Indexed ? "[]" : "");
}

struct TTypedMemberCase {
    const char* Name;
    int NumArgs;
    const char* Member;
    bool NativeCounts;
    const char* Type;  // empty: the table gives the member no type of its own
};

TEST(POutsideCollections, MembersOfOneTypeWhateverTheArguments) {
    const TTypedMemberCase cases[] = {
        {"TList<PRec>", 1, "Count", true, "NativeInt"},
        {"TList", 1, "count", false, "Integer"},  // before Delphi 12
        {"TObjectList", 1, "IndexOf", true, "NativeInt"},
        {"TDictionary", 2, "ContainsKey", false, "Boolean"},
        {"TFPGList", 1, "Count", true, "Integer"},  // Free Pascal's is an Integer
        {"TStack", 1, "Count", true, "NativeInt"},
        {"TList", 1, "Items", true, ""},  // of an argument, not of one type
        {"TList", 2, "Count", true, ""},  // no such class
        {"TPair", 2, "Count", true, ""},
        {"TList", 1, "", true, ""},
    };
    for (const TTypedMemberCase& c : cases)
        EXPECT_EQ(OutsideCollectionMemberType(c.Name, c.NumArgs, c.Member, c.NativeCounts), c.Type)
            << c.Name << '/' << c.NumArgs << ' ' << c.Member;
}

struct TInstanceMemberCase {
    const char* Name;
    int NumArgs;
    const char* Member;
    const char* Generic;  // empty: the member gives no instance of another generic
    std::vector<int> Args;
};

TEST(POutsideCollections, MembersGivingInstancesOfOtherGenerics) {
    const TInstanceMemberCase cases[] = {
        {"TComparer", 1, "Default", "IComparer", {0}},
        {"System.Generics.Defaults.TComparer<TItem>", 1, "construct", "IComparer", {0}},
        {"TEqualityComparer", 1, "Default", "IEqualityComparer", {0}},
        {"TEqualityComparer", 1, "Construct", "IEqualityComparer", {0}},
        {"TComparer", 2, "Default", "", {}},  // another arity: not that generic
        {"TComparer", 1, "Compare", "", {}},
        {"TList", 1, "First", "", {}},  // an argument itself, no instance
        {"IComparer", 1, "Compare", "", {}},
    };
    for (const TInstanceMemberCase& c : cases) {
        const TOutsideInstanceMember member = OutsideCollectionInstanceMember(c.Name, c.NumArgs, c.Member);
        EXPECT_EQ(member.Generic, c.Generic) << c.Name << '/' << c.NumArgs << ' ' << c.Member;
        EXPECT_EQ(member.Args, c.Args) << c.Name << '/' << c.NumArgs << ' ' << c.Member;
    }
    EXPECT_TRUE(OutsideCollectionListed("TComparer", 1));
    EXPECT_TRUE(OutsideCollectionListed("IEqualityComparer", 1));
    EXPECT_FALSE(OutsideCollectionListed("TComparer", 0));
    EXPECT_EQ(OutsideCollectionMemberType("IComparer<T>", 1, "Compare", true), "Integer");
    EXPECT_EQ(OutsideCollectionMemberType("IEqualityComparer", 1, "Equals", true), "Boolean");
}

struct TLoopCase {
    const char* Name;
    int NumArgs;
    const char* Member;  // empty: a loop over the collection itself
    int Element;         // the argument the loop gives; -1: none
    bool Pairs;          // a loop over the collection gives pairs of both arguments
};

TEST(POutsideCollections, WhatAForInLoopGives) {
    const TLoopCase cases[] = {
        {"TObjectList<TFoo>", 1, "", 0, false},
        {"TList", 1, "", 0, false},
        {"TStack", 1, "", 0, false},
        {"TDictionary", 2, "", -1, true},
        {"System.Generics.Collections.TObjectDictionary<K, V>", 2, "Values", 1, true},
        {"TDictionary", 2, "keys", 0, true},
        {"TDictionary", 2, "Items", -1, true},  // Items is read with an index, not looped over
        {"TList", 1, "Values", -1, false},
        {"TPair", 2, "", -1, false},
        {"TDictionary", 1, "", -1, false},
    };
    for (const TLoopCase& c : cases) {
        EXPECT_EQ(OutsideCollectionEnumeratedArg(c.Name, c.NumArgs, c.Member), c.Element)
            << c.Name << '/' << c.NumArgs << ' ' << c.Member;
        EXPECT_EQ(OutsideCollectionEnumeratesPairs(c.Name, c.NumArgs), c.Pairs) << c.Name;
    }
}

TEST(POutsideCollections, MembersThatGiveAnArrayOfTheElement) {
    const TMemberCase cases[] = {
        {"TList<IExt>", 1, "ToArray", false, 0},
        {"TObjectList", 1, "toarray", false, 0},
        {"TStack", 1, "ToArray", false, 0},
        {"TDictionary", 2, "ToArray", false, -1},  // an array of pairs
        {"TFPGList", 1, "ToArray", false, -1},     // fgl's lists have none
        {"TList", 1, "First", false, -1},
        {"TList", 1, "", false, -1},
    };
    for (const TMemberCase& c : cases)
        EXPECT_EQ(OutsideCollectionArrayMemberArg(c.Name, c.NumArgs, c.Member), c.Element) << c.Name << '.' << c.Member;
    // The array is no element: ToArray gives no T where a member's value is asked.
    EXPECT_EQ(OutsideCollectionMemberArg("TList", 1, "ToArray", false), -1);
}

}  // namespace
}  // namespace orl
