/*
 * Exercises the pointer lists, the string list and the single-object holder, largely through
 * shared handles that release their content with the last reference. The untyped lists are fed
 * small integers cast to pointers, so order, lookup and capacity are checked without allocating
 * items. Where ownership matters, objects count their own destruction in a local int, which shows
 * when the release happens as well as how often.
 */
#include <gtest/gtest.h>

#include <vector>

#include "foundation/ListErrors.h"
#include "foundation/PointerList.h"
#include "foundation/Virelan.AutoFreeLocal.h"
#include "foundation/Virelan.AutoList.h"
#include "foundation/Virelan.AutoStringList.h"
#include "foundation/Virelan.List.h"

namespace orl {
namespace {

// The tests compare these pointers and never dereference them, so any integer will do; P(0) is the
// null item that RemoveNil and Pack drop.
void* P(std::intptr_t v) { return reinterpret_cast<void*>(v); }

// The counter belongs to the test and must outlive the object, because the destructor writes
// through the pointer.
struct Tracked {
    explicit Tracked(int* counter) : counter_(counter) {}
    ~Tracked() { ++*counter_; }
    int* counter_;
};

TEST(VirList, GrowthRule) {
    // (initial capacity, number of Adds, capacity afterwards)
    struct Case {
        std::int64_t initial;
        int adds;
        std::int64_t capacity;
    };
    // The step depends on the present capacity: 4 below 8, then 16, and a quarter at 200 (200 + 50
    // = 250). Nine adds from 0 go through 4 and 8 to 24, and the 25th add takes 24 to 40.
    const Case cases[] = {
        {0, 1, 4}, {0, 4, 4}, {0, 5, 8}, {0, 8, 8}, {0, 9, 24}, {0, 25, 40},
        {4, 5, 8}, {16, 17, 32}, {200, 201, 250},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.initial << " + " << c.adds);
        TVirList l(c.initial);
        for (int i = 0; i < c.adds; ++i) EXPECT_EQ(l.Add(P(i + 1)), i);
        EXPECT_EQ(l.Capacity(), c.capacity);
        EXPECT_EQ(l.Count(), c.adds);
    }
    // At this size the step is 1048576, an eighth and no longer a quarter. Calling Grow directly
    // avoids eight million adds.
    TVirList big(8388608);
    big.Grow();
    EXPECT_EQ(big.Capacity(), 9437184);
}

TEST(VirList, EditingOperations) {
    auto l = TVirList::Create(2);
    for (std::intptr_t v : {1, 0, 2, 0, 3}) l->Add(P(v));
    EXPECT_EQ(l->AddUnique(P(2)), -1);
    EXPECT_EQ(l->Count(), 5);
    l->RemoveNil();
    EXPECT_EQ(std::vector<void*>(l->begin(), l->end()), (std::vector<void*>{P(1), P(2), P(3)}));
    l->Delete(0);
    EXPECT_EQ(l->GetListValue(0), P(2));
    EXPECT_EQ(l->IndexOf(P(3)), 1);
    EXPECT_EQ(l->IndexOf(P(1)), -1);
    EXPECT_THROW(l->GetListValue(2), EListError);
    l->SetListValue(1, P(9));
    EXPECT_EQ((*l)[1], P(9));
    EXPECT_EQ(l->Count(), 2);

    auto copy = TVirList::Create(0);
    copy->CopyList(l);
    EXPECT_EQ(copy->Count(), 2);
    EXPECT_EQ(copy->GetListValue(1), P(9));

    l->Clear();
    EXPECT_FALSE(l->AnyItems());
    EXPECT_EQ(l->Capacity(), 6);  // initial capacity 2 plus one step of 4
    // Cleared again, with the storage of that size kept: no old item shows.
    l->Add(P(1));
    // Slot 5 is the last of the six and lies beyond the single item added. SetCount(6) brings it
    // back into view below, so a Clear that only reset the count would expose P(7).
    l->SetListValue(5, P(7));
    l->Clear();
    EXPECT_EQ(l->Capacity(), 6);
    l->SetCount(6);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(l->GetListValue(i), nullptr) << i;
}

TEST(AutoList, OwningListFreesEachItemOnceAndOthersNone) {
    int freed = 0;
    {
        auto l = TAutoList::CreateOwning<Tracked>();
        for (int i = 0; i < 3; ++i) l->Add(new Tracked(&freed));
        IAutoList second = l;  // a second reference keeps it alive
        l.reset();
        EXPECT_EQ(freed, 0);
    }
    EXPECT_EQ(freed, 3);

    int notFreed = 0;
    // These live on the stack, so a list that tried to free them would be an error; the count must
    // stay 0 until the assertion after the block.
    Tracked a(&notFreed), b(&notFreed);
    {
        auto l = TAutoList::Create(false);
        l->Add(&a);
        l->Add(&b);
        EXPECT_EQ(l->Remove(&a), 0);
        EXPECT_EQ(l->Remove(&a), -1);
        EXPECT_EQ(l->Count(), 1);
        EXPECT_EQ(l->Item<Tracked>(0), &b);
    }
    EXPECT_EQ(notFreed, 0);
    EXPECT_THROW(TAutoList(true, nullptr), Exception);
}

TEST(PointerList, IndexErrorsPackAndSort) {
    TList l;
    for (std::intptr_t v : {3, 0, 1, 2, 0}) l.Add(P(v));
    EXPECT_THROW(l.Get(5), EListError);
    EXPECT_THROW(l.Delete(-1), EListError);
    l.Pack();
    EXPECT_EQ(l.Count(), 3);
    l.Sort([](void* a, void* b) {
        return static_cast<int>(reinterpret_cast<std::intptr_t>(a) - reinterpret_cast<std::intptr_t>(b));
    });
    EXPECT_EQ(std::vector<void*>(l.begin(), l.end()), (std::vector<void*>{P(1), P(2), P(3)}));
    l.SetCount(5);
    EXPECT_EQ(l.Get(4), nullptr);
}

TEST(AutoStringList, CreationSettingsAndAddByCondition) {
    auto sl = TAutoStringList::Create(TDuplicates::dupIgnore, true);
    EXPECT_TRUE(sl->Sorted());
    sl->Add("b");
    sl->Add("a");
    // The sorted list compares without regard to case, so "A" duplicates "a" and dupIgnore drops
    // it.
    sl->Add("A");
    EXPECT_EQ(sl->Count(), 2);
    EXPECT_EQ(sl->Get(0), "a");
    EXPECT_EQ(sl->AddByCondition("c", false), -1);
    EXPECT_EQ(sl->Count(), 2);
    EXPECT_EQ(sl->AddByCondition("c", true), 2);
    EXPECT_TRUE(sl->AnyItems());

    auto plain = TAutoStringList::Create();
    EXPECT_FALSE(plain->Sorted());
    EXPECT_FALSE(plain->AnyItems());
    plain->AddStrings(sl);
    EXPECT_EQ(plain->Text(), "a\r\nb\r\nc\r\n");

    // SetSL hands the former list back with its three strings, and the holder goes on with the
    // new, empty one and its settings.
    auto old = plain->SetSL(std::make_unique<TStringList>(TDuplicates::dupAccept, true));
    EXPECT_EQ(old->Count(), 3);
    EXPECT_EQ(plain->Count(), 0);
    EXPECT_EQ(plain->Duplicates(), TDuplicates::dupAccept);
}

TEST(AutoFreeLocal, ObjectGoesWithTheLastReference) {
    int freed = 0;
    IAutoFreeLocal outer;
    {
        auto holder = AutoFreeLocal(new Tracked(&freed));
        outer = holder;
        EXPECT_NE(holder->GetObj(), nullptr);
    }
    EXPECT_EQ(freed, 0);
    outer.reset();
    EXPECT_EQ(freed, 1);

    // Here no reference is reset by hand: unwinding destroys the holder before the handler runs,
    // which takes the count from 1 to 2.
    try {
        auto holder = AutoFreeLocal(new Tracked(&freed));
        throw Exception("fails");
    } catch (const Exception&) {
    }
    EXPECT_EQ(freed, 2);
}

}  // namespace
}  // namespace orl
