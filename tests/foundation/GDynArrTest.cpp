/*
 * Pins down growth, deletion, copying and ownership in the pointer, integer and string arrays.
 * Each array starts with an initial size and a growth step; Count is the number of used slots and
 * Size the number allocated. Many tests check both, because spare slots may hold objects and Clear
 * returns to the initial size. Object lifetimes are followed with a counter that destructors
 * increase.
 */
#include "foundation/GDynArr.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "foundation/ListErrors.h"

namespace orl {
namespace {

// Makes distinguishable pointer values that point to no object. They may be stored and compared
// but never dereferenced or put into an owning array. P(0) is the null pointer.
void* P(std::intptr_t v) { return reinterpret_cast<void*>(v); }

TEST(DynPointerArray, GrowsByItsStepAndOnlyClearShrinks) {
    TDynPointerArray a(2, 3);
    std::vector<int> sizes;
    for (int i = 1; i <= 6; ++i) {
        EXPECT_EQ(a.Add(P(i)), i - 1);
        sizes.push_back(a.Size());
    }
    // The first two items fit the initial 2 slots, the third adds the step of 3 to make 5, and the
    // sixth makes 8.
    EXPECT_EQ(sizes, (std::vector<int>{2, 2, 5, 5, 5, 8}));
    EXPECT_EQ(a.Count(), 6);
    a.Clear();
    EXPECT_EQ(a.Count(), 0);
    EXPECT_EQ(a.Size(), 2);
    EXPECT_FALSE(a.AnyItems());
}

TEST(DynPointerArray, SetListValueBeyondTheAllocation) {
    TDynPointerArray a(4, 4);
    a.SetListValue(10, P(7));
    // Writing index 10 needs 11 slots and adds the step of 4, giving 15. Count becomes 11, and the
    // skipped slots read as null.
    EXPECT_EQ(a.Size(), 15);
    EXPECT_EQ(a.Count(), 11);
    EXPECT_EQ(a[10], P(7));
    EXPECT_EQ(a[3], nullptr);
    a.SetListValue(2, P(5));  // below Count: Count stays
    EXPECT_EQ(a.Count(), 11);
    EXPECT_THROW(a.SetListValue(-1, P(1)), EListError);
}

TEST(DynPointerArray, DeleteRemoveNilAndLookups) {
    TDynPointerArray a(4, 4);
    for (std::intptr_t v : {1, 0, 2, 0}) a.Add(P(v));
    a.RemoveNil();
    EXPECT_EQ(a.Count(), 2);
    EXPECT_EQ(a[0], P(1));
    EXPECT_EQ(a[1], P(2));
    EXPECT_EQ(a.List()[2], nullptr);  // no stale copies behind Count

    a.Add(P(3));
    a.Delete(2);  // the last item: only Count drops
    EXPECT_EQ(a.Count(), 2);
    a.Delete(0);
    EXPECT_EQ(a.Count(), 1);
    EXPECT_EQ(a[0], P(2));
    EXPECT_EQ(a.IndexOf(P(2)), 0);
    EXPECT_EQ(a.IndexOf(P(1)), -1);
    a.AddUnique(P(2));
    a.AddUnique(P(4));
    EXPECT_EQ(a.Count(), 2);
    EXPECT_THROW(a.Delete(5), EListError);

    std::vector<void*> seen(a.begin(), a.end());
    EXPECT_EQ(seen, (std::vector<void*>{P(2), P(4)}));
}

TEST(DynPointerArray, CopyArrayTakesSourceItems) {
    auto src = TDynPointerArray::Create(2, 2);
    for (std::intptr_t v : {1, 2, 3}) src->Add(P(v));
    auto dst = TDynPointerArray::Create(1, 1);
    dst->Add(P(9));
    dst->CopyArray(src);
    EXPECT_EQ(dst->Count(), 3);
    // The new Size is the source's Count of 3, not the 4 slots the source has allocated.
    EXPECT_EQ(dst->Size(), 3);
    EXPECT_EQ(dst->GetListValue(2), P(3));
    dst->CopyArray(IDynPointerArray());  // nil source: nothing
    EXPECT_EQ(dst->Count(), 3);
    dst->Add(P(4));  // grows again from the copied allocation
    EXPECT_EQ(dst->Count(), 4);
}

struct Tracked {
    explicit Tracked(int* counter) : counter_(counter) {}
    ~Tracked() { ++*counter_; }
    int* counter_;
};

TEST(DynPointerArray, OwningArrayFreesEveryObjectOnceIncludingSpareSlots) {
    int freed = 0;
    {
        auto a = TDynPointerArray::CreateOwning<Tracked>(8, 4);
        a->Add(new Tracked(&freed));
        a->Add(new Tracked(&freed));
        // Slot 6 lies within the 8 allocated but beyond Count. The next Add writes index 2, so
        // this object stays in place, and it must be freed along with the three counted ones,
        // making 4.
        a->List()[6] = new Tracked(&freed);  // prepared beyond Count
        a->Add(new Tracked(&freed));
        a->Add(nullptr);
        a->RemoveNil();
        EXPECT_EQ(freed, 0);
    }
    EXPECT_EQ(freed, 4);

    freed = 0;
    auto b = TDynPointerArray::CreateOwning<Tracked>(2, 2);
    b->Add(new Tracked(&freed));
    b->Clear();
    // The array still exists here, so the object was freed by Clear and not by the destructor.
    EXPECT_EQ(freed, 1);

    int notFreed = 0;
    {
        TDynPointerArray c(2, 2, false);
        // Declared after the array, t is destroyed before it. The array then holds a dangling
        // pointer, which is harmless only because it does not own its items.
        Tracked t(&notFreed);
        c.Add(&t);
    }
    EXPECT_EQ(notFreed, 1);  // only the stack object's own destructor ran
    // This constructor names no item type to delete, so asking it for ownership throws;
    // CreateOwning supplies the type.
    EXPECT_THROW(TDynPointerArray(1, 1, true), Exception);
}

TEST(DynIntegerArray, DumpExistsAndGrowth) {
    struct Case {
        std::vector<int> items;
        const char* dump;
    };
    // An empty array dumps as an empty text, not as "[]".
    const Case cases[] = {{{3, 1, 2}, "[3,1,2]"}, {{7}, "[7]"}, {{}, ""}, {{-5, 0}, "[-5,0]"}};
    for (const auto& c : cases) {
        TDynIntegerArray a(1, 1);
        for (int v : c.items) a.Add(v);
        EXPECT_EQ(a.Dump(), c.dump);
    }
    auto a = TDynIntegerArray::Create(2, 3);
    for (int v : {5, 6, 7}) a->Add(v);
    EXPECT_EQ(a->Size(), 5);
    EXPECT_TRUE(a->Exists(6));
    EXPECT_FALSE(a->Exists(8));
    a->AddUnique(6);
    EXPECT_EQ(a->Count(), 3);
    a->Delete(0);
    EXPECT_EQ(a->Dump(), "[6,7]");
    a->SetListValue(6, 1);
    EXPECT_EQ(a->Count(), 7);
    // Index 6 needs 7 slots, and the step of 3 makes 10. The gap is filled with zeros.
    EXPECT_EQ(a->Size(), 10);
    EXPECT_EQ(a->GetListValue(4), 0);
    a->SetCount(1);
    EXPECT_EQ(a->Dump(), "[6]");
}

TEST(DynStringArray, IndexOfFollowsTheCaseRule) {
    TDynStringArray ci(2, 2, false);
    TDynStringArray cs(2, 2, true);
    for (auto* arr : {&ci, &cs}) {
        EXPECT_EQ(arr->Add("abc"), 0);
        EXPECT_EQ(arr->Add("\xC3\xA9t\xC3\xA9"), 1);
        EXPECT_EQ(arr->Add("x"), 2);
    }
    EXPECT_EQ(ci.IndexOf("ABC"), 0);
    EXPECT_EQ(cs.IndexOf("ABC"), -1);
    EXPECT_EQ(cs.IndexOf("abc"), 0);
    EXPECT_EQ(ci.IndexOf("\xC3\x89T\xC3\x89"), -1);  // non-ASCII letters do not fold
    EXPECT_EQ(ci.Size(), 4);
    ci.Clear();
    EXPECT_EQ(ci.Size(), 2);
    EXPECT_EQ(ci.IndexOf("abc"), -1);
}

TEST(DynStringArray, DumpAndSaveToFile) {
    TDynStringArray a(1, 4, true);
    a.Add("a");
    a.Add("b");
    EXPECT_EQ(a.Dump(), "[a,b]");
    const auto path = std::filesystem::temp_directory_path() / "orl_dynstr_save.txt";
    a.SaveToFile(path.string());
    // Binary mode keeps the line ends as written, so the check sees the CR LF after each item, the
    // last one included.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    EXPECT_EQ(s.str(), "a\r\nb\r\n");
    std::filesystem::remove(path);
}

}  // namespace
}  // namespace orl
