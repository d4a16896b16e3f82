// The parser's nesting stacks and their special push and pop rules.

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <vector>

#include "model/PCodElem.h"
#include "parser/PMinorCodeTypeStack.h"
#include "parser/PMinorDeclTypeStack.h"
#include "parser/PStackError.h"
#include "parser/PSteerTypeStack.h"
#include "parser/PTypecastStack.h"
#include "parser/PWithStk.h"

namespace orl {
namespace {

// These cases drive the parser's nesting stacks directly, with no parser behind them: entries are
// pushed, an operation is applied, and the entries or the count left over are compared. CodeStack
// pushes through PushMinorCodeType, so its result shows what the push rules made of the list
// rather than the list itself. Two longer cases apply a seeded random mix of operations and check
// Exists against a scan of the entries after each step. The element and type pointers are made-up
// addresses that the cases compare only as identities.
TMinorCodeTypeStack CodeStack(std::initializer_list<TMinorCodeType> Bottom) {
    TMinorCodeTypeStack stack;
    for (TMinorCodeType t : Bottom) stack.PushMinorCodeType(t);
    return stack;
}

using Kinds = std::vector<TMinorCodeType>;

TEST(MinorCodeTypeStack, PopRemovesTopmostEntryOfKindWithEverythingAbove) {
    struct Case {
        Kinds Start;
        TMinorCodeType Popped;
        bool PopAll;
        Kinds Expected;
    };
    // Lists run from bottom to top. Popping mtAs from {mtAs, mtIfCondition, mtAs} takes the top
    // entry only, while popping all of them goes down to the lowest mtAs and so takes
    // mtIfCondition along. The last two rows show that a kind that is not on the stack leaves it
    // unchanged.
    const Case cases[] = {
        {{mtIfCondition, mtAs}, mtIfCondition, false, {}},
        // Inside an inherited call only the condition itself goes.
        {{mtInInherited, mtIfCondition, mtAs}, mtIfCondition, false, {mtInInherited, mtAs}},
        {{mtAs, mtIfCondition, mtAs}, mtAs, false, {mtAs, mtIfCondition}},
        {{mtAs, mtIfCondition, mtAs}, mtAs, true, {}},
        {{mtIfCondition}, mtAs, false, {mtIfCondition}},
        {{mtIfCondition}, mtAs, true, {mtIfCondition}},
    };
    for (const Case& c : cases) {
        TMinorCodeTypeStack stack;
        // Start goes through the ordinary push, so a list with one of the combinations of
        // SpecialPushes would be rewritten before the pop is tried.
        for (TMinorCodeType t : c.Start) stack.PushMinorCodeType(t);
        if (c.PopAll)
            stack.PopAllMinorCodeType(c.Popped);
        else
            stack.PopMinorCodeType(c.Popped);
        EXPECT_EQ(stack.Items(), c.Expected);
    }
}

TEST(MinorCodeTypeStack, SpecialPushes) {
    // The bracket is added on top and also changes the entry beneath it from mtAfterAt to
    // mtAfterAtBeforeBrackets.
    EXPECT_EQ(CodeStack({mtAfterAt, mtInBrackets}).Items(), (Kinds{mtAfterAtBeforeBrackets, mtInBrackets}));
    // mtInExcept and mtInFinally go to the bottom although they are pushed last. A later pop of
    // mtIfCondition, which takes everything above it, therefore leaves mtInExcept in place.
    EXPECT_EQ(CodeStack({mtIfCondition, mtInExcept}).Items(), (Kinds{mtInExcept, mtIfCondition}));
    EXPECT_EQ(CodeStack({mtAs, mtInFinally}).Items(), (Kinds{mtInFinally, mtAs}));
    // Pushing mtInInherited discards what was there: two pushes leave one entry.
    EXPECT_EQ(CodeStack({mtIfCondition, mtInInherited}).Items(), (Kinds{mtInInherited}));
    EXPECT_EQ(CodeStack({mtInInherited}).Items(), (Kinds{mtInInherited}));
}

TEST(MinorCodeTypeStack, AbsurdNestingGrowsInsteadOfOverflowing) {
    TMinorCodeTypeStack stack;
    for (int i = 0; i < 10000; ++i) stack.PushMinorCodeType(mtInBrackets);
    EXPECT_EQ(stack.Count(), 10000);
    // One call is enough, since popping all goes down to the lowest entry of the kind, here the
    // very first.
    stack.PopAllMinorCodeType(mtInBrackets);
    EXPECT_EQ(stack.Count(), 0);
}

// Exists answers from a count per kind: after any mix of pushes, pops,
// replacements, insertions at the bottom and clears it must agree with the
// entries themselves.
TEST(MinorCodeTypeStack, ExistsAgreesWithTheEntriesAfterEveryStep) {
    // The list includes the kinds whose push replaces an entry, inserts at the bottom or empties
    // the stack, because those paths have to adjust the counts of other entries too.
    const TMinorCodeType kinds[] = {mtAfterAt, mtAfterAtBeforeBrackets, mtInBrackets, mtIfCondition,
                                    mtInInherited, mtInExcept, mtInFinally, mtAs, mtWithBlock};
    constexpr int kKinds = static_cast<int>(std::size(kinds));
    TMinorCodeTypeStack stack;
    // A fixed seed repeats the same sequence in each run, so the step number in a failure message
    // leads back to the same state.
    std::uint32_t seed = 12345;
    auto next = [&] {
        // Unsigned arithmetic wraps around by definition. The result uses 15 of the upper bits and
        // lies in 0..32767, so the remainders taken from it are never negative and can serve as an
        // index.
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 16) & 0x7fff);
    };
    for (int step = 0; step < 20000; ++step) {
        const TMinorCodeType k = kinds[next() % kKinds];
        // Four of the eight choices push and three pop, and one pop can take several entries.
        // Clear needs a second draw to hit as well, about once in 400 steps, so the stack has time
        // to grow between clears.
        switch (next() % 8) {
            case 0: case 1: case 2: stack.PushMinorCodeType(k); break;
            case 3: case 4: stack.PopMinorCodeType(k); break;
            case 5: stack.PopAllMinorCodeType(k); break;
            case 6: if (next() % 50 == 0) stack.Clear(); break;
            default: stack.PushMinorCodeType(mtInBrackets); break;
        }
        for (TMinorCodeType q : kinds) {
            bool held = false;
            for (int i = 0; i < stack.Count(); ++i) held = held || stack.Item(i) == q;
            ASSERT_EQ(stack.Exists(q), held) << "kind " << int(q) << " step " << step;
        }
    }
}

TEST(MinorDeclTypeStack, PushPopAndRemove) {
    TMinorDeclTypeStack stack;
    stack.PushMinorDeclType(dtConstDeclaration);
    stack.PushMinorDeclType(dtConstDeclaration);
    // A second dtConstDeclaration on top of the first adds nothing, but a second dtTypeDeclaration
    // does, which makes the count 1 and then 3.
    EXPECT_EQ(stack.Count(), 1);
    stack.PushMinorDeclType(dtTypeDeclaration);
    stack.PushMinorDeclType(dtTypeDeclaration);
    EXPECT_EQ(stack.Count(), 3);

    using D = std::vector<TMinorDeclType>;
    // Two equal stacks show the difference between the calls: removing dtPropRead takes that entry
    // alone and keeps dtParameterBlock above it, popping it takes both.
    TMinorDeclTypeStack removed;
    for (auto t : {dtPropDeclaration, dtPropRead, dtParameterBlock}) removed.PushMinorDeclType(t);
    TMinorDeclTypeStack popped;
    for (auto t : {dtPropDeclaration, dtPropRead, dtParameterBlock}) popped.PushMinorDeclType(t);
    removed.RemoveMinorDeclType(dtPropRead);
    popped.PopMinorDeclType(dtPropRead);
    EXPECT_EQ(removed.Items(), (D{dtPropDeclaration, dtParameterBlock}));
    EXPECT_EQ(popped.Items(), (D{dtPropDeclaration}));
    popped.PopMinorDeclType(dtResourceString);
    EXPECT_EQ(popped.Items(), (D{dtPropDeclaration}));
}

// The declaration kind stack answers Exists from counts as well.
TEST(MinorDeclTypeStack, ExistsAgreesWithTheEntriesAfterEveryStep) {
    // dtConstDeclaration is included because pushing it again can leave the stack as it was, and
    // then its count must not rise either.
    const TMinorDeclType kinds[] = {dtConstDeclaration, dtClassMemberDeclaration, dtPropRead, dtParameterBlock,
                                    dtForLoopHeader, dtTypedConstDeclaration};
    constexpr int kKinds = static_cast<int>(std::size(kinds));
    TMinorDeclTypeStack stack;
    std::uint32_t seed = 54321;
    auto next = [&] {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 16) & 0x7fff);
    };
    for (int step = 0; step < 20000; ++step) {
        const TMinorDeclType k = kinds[next() % kKinds];
        // RemoveMinorDeclType can take an entry out of the middle, a change to the counts that the
        // code kind stack has no separate call for.
        switch (next() % 7) {
            case 0: case 1: case 2: stack.PushMinorDeclType(k); break;
            case 3: case 4: stack.PopMinorDeclType(k); break;
            case 5: stack.RemoveMinorDeclType(k); break;
            default: if (next() % 50 == 0) stack.Clear(); break;
        }
        for (TMinorDeclType q : kinds) {
            bool held = false;
            for (int i = 0; i < stack.Count(); ++i) held = held || stack.Item(i) == q;
            ASSERT_EQ(stack.Exists(q), held) << "kind " << int(q) << " step " << step;
        }
    }
}

TEST(SteerTypeStack, ClearsKeepOrDropWithBlockItems) {
    auto* t1 = reinterpret_cast<TPascalType*>(0x10);
    auto* t2 = reinterpret_cast<TPascalType*>(0x20);
    auto* t3 = reinterpret_cast<TPascalType*>(0x30);
    // The with-block entry is the lowest, so both other entries have to go before it is reached.
    auto fill = [&](TSteerTypeStack& s) {
        s.Push({t1, puWithBlock});
        s.Push({t2, puNone});
        s.Push({t3, puFuncCalled});
    };
    TSteerTypeStack keep, toWith, all;
    fill(keep);
    fill(toWith);
    fill(all);
    // Clear(true) stops at the with-block entry and keeps it; PopToWith below removes that entry
    // as well, and Clear(false) ignores the distinction.
    keep.Clear(true);
    ASSERT_EQ(keep.Count(), 1);
    EXPECT_EQ(keep.PeekType(), t1);
    toWith.PopToWith();
    EXPECT_EQ(toWith.Count(), 0);
    all.Clear(false);
    EXPECT_FALSE(all.AnyItems());
}

TEST(SteerTypeStack, EmptyStackOperationsAreUnbalanced) {
    TSteerTypeStack s;
    // Operations that need a top entry throw, whereas Clear and PopToWith have nothing to do on an
    // empty stack and return quietly.
    EXPECT_THROW(s.Pop(), EUnbalancedStack);
    EXPECT_THROW(s.Peek(), EUnbalancedStack);
    EXPECT_THROW(s.Poke({nullptr, puNone}), EUnbalancedStack);
    EXPECT_NO_THROW(s.Clear(true));
    EXPECT_NO_THROW(s.PopToWith());
}

TEST(TypecastStack, TopFlagsKeepTheRestOfTheEntry) {
    auto* target = reinterpret_cast<TPascalType*>(0x40);
    TTypecastStack s;
    // The second value is the expression flag and the third the starting-at flag; setting the
    // latter must leave target and the expression flag alone.
    s.Push({target, true, false});
    s.SetTopStartingAt(true);
    EXPECT_EQ(s.Peek().Target, target);
    EXPECT_TRUE(s.TopIsExpression());
    EXPECT_TRUE(s.TopStartingAt());
    s.Pop();
    EXPECT_THROW(s.SetTopIsExpression(true), EUnbalancedStack);
}

TEST(WithStack, EntriesAreFoundAndPoppedByWithId) {
    auto* a = reinterpret_cast<TAbsBaseElement*>(0x100);
    auto* b = reinterpret_cast<TAbsBaseElement*>(0x200);
    auto* c = reinterpret_cast<TAbsBaseElement*>(0x300);
    TWithStack s;
    // The first two entries share with id 1 and differ in the index after it, like two elements of
    // one with statement.
    s.Push(a, nullptr, 1, 0, false, TLoc{0, 5});
    s.Push(b, nullptr, 1, 1, false, TLoc{0, 5});
    s.Push(c, nullptr, 2, 0, true, TLoc{0, 9});
    EXPECT_EQ(s.PeekItem(0), a);
    EXPECT_EQ(s.PeekLocation(0), (TLoc{0, 9}));
    // Exists answers with the distance from the top, as PeekItem takes it: entry (1, 1) lies one
    // below c. An unknown pair gives -1.
    EXPECT_EQ(s.Exists(1, 1), 1);
    EXPECT_EQ(s.Exists(3, 0), -1);
    EXPECT_TRUE(s.HasItem(c));
    // Poking changes the element and the typecast flag but not the with id, so PopByID(1) still
    // removes this entry later.
    s.PokeItem(1, c, nullptr, true);
    EXPECT_EQ(s.PeekItem(1), c);
    EXPECT_TRUE(s.PeekTypecasted(1));
    s.PopByID(2);
    EXPECT_EQ(s.Count(), 2);
    // Both remaining entries carry id 1 and go in one call.
    s.PopByID(1);
    EXPECT_EQ(s.Count(), 0);
}

TEST(WithStack, DeepNestingGrows) {
    TWithStack s;
    for (int i = 0; i < 1000; ++i) s.Push(nullptr, nullptr, i, 0, false, TLoc{0, i});
    EXPECT_EQ(s.Count(), 1000);
    // Distance 0 is the last push, i = 999, so growing has kept the order.
    EXPECT_EQ(s.PeekLocation(0), (TLoc{0, 999}));
}

}  // namespace
}  // namespace orl
