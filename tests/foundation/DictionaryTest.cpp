/*
 * Exercises DJBHash and three dictionaries that map text, pairs of numbers or 64-bit numbers to
 * void* data. IntToObject and ObjectToInt carry plain integers through the data pointers where no
 * real object is needed. Where ownership matters, Tracked objects count their own destruction,
 * which shows when a dictionary frees data: on delete, replace, clear or at its own end. The
 * string dictionary accepts a key twice, while the numeric ones refuse the second add with false.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/Exceptions.h"
#include "foundation/ObjectDeleter.h"
#include "foundation/StringList.h"
#include "foundation/Virelan.Dictionary.h"
#include "foundation/Virelan.HashDictNumeric.h"
#include "foundation/Virelan.HashFuncs.h"

namespace orl {
namespace {

// Adds one to the caller's counter when destroyed. The counter must outlive the object, so the
// tests declare it before the block that holds the dictionary.
struct Tracked {
    explicit Tracked(int* counter) : counter_(counter) {}
    ~Tracked() { ++*counter_; }
    int* counter_;
};

TEST(DJBHash, CountsUtf16CodeUnits) {
    struct Case {
        const char* text;
        std::uint32_t hash;
    };
    // The empty text gives the start value 5381, then each unit makes h * 33 + unit: "A" is 5381 *
    // 33 + 65 = 177638. U+1F600 counts as two units, 0xD83D and 0xDE00, not as four bytes.
    const Case cases[] = {
        {"", 5381u},
        {"A", 177638u},
        {"AB", 177638u * 33u + 66u},
        {"\xC3\xA9", 5381u * 33u + 0xE9u},                                // é: one unit
        {"\xF0\x9F\x98\x80", (5381u * 33u + 0xD83Du) * 33u + 0xDE00u},  // U+1F600: a surrogate pair
        {"\xFF", 5381u * 33u + 0xFFu},                                   // a broken byte counts alone
    };
    for (const auto& c : cases) EXPECT_EQ(DJBHash(c.text), c.hash) << c.text;
    // 32-bit wrap-around: a long text must not depend on the width of size_t.
    std::uint32_t h = 5381;
    const std::string longText(1000, 'z');
    // 'z' is ASCII, so bytes and UTF-16 units are the same here and a plain byte loop can serve as
    // the reference.
    for (char ch : longText) h = h * 33u + static_cast<unsigned char>(ch);
    EXPECT_EQ(DJBHash(longText), h);
}

TEST(VirDictionaryString, FamiliesFoldOrCompareExactly) {
    // The first argument chooses between the folding methods and the exact ones ending in CS, the
    // second says whether the dictionary owns its data.
    TVirDictionaryString d(false, false, 400);
    d.AddUnique("Interface", IntToObject(1));
    void* data = nullptr;
    EXPECT_TRUE(d.GetData("INTERFACE", data));
    EXPECT_EQ(ObjectToInt(data), 1);
    EXPECT_TRUE(d.ExistsKey("interface"));
    EXPECT_FALSE(d.GetData("Interf\xC3\xA4" "ce", data));
    // Adding looks for nothing: a key added twice is there twice, the entry
    // added first found first, the other one after it is deleted.
    d.AddUnique("INTERFACE", IntToObject(2));
    EXPECT_EQ(d.NumItems(), 2u);
    EXPECT_TRUE(d.GetData("interface", data));
    EXPECT_EQ(ObjectToInt(data), 1);
    std::vector<std::string> keys;
    // Iterate hands out the keys as they were spelled when added, not folded.
    d.Iterate([&](const std::string& Key, void*) { keys.push_back(Key); });
    EXPECT_EQ(keys, (std::vector<std::string>{"Interface", "INTERFACE"}));
    EXPECT_TRUE(d.DeleteKey("interface"));
    EXPECT_TRUE(d.GetData("interface", data));
    EXPECT_EQ(ObjectToInt(data), 2);
    EXPECT_TRUE(d.DeleteKey("interface"));
    EXPECT_FALSE(d.ExistsKey("interface"));
    EXPECT_EQ(d.NumItems(), 0u);

    TVirDictionaryString cs(true, false, 16);
    cs.AddUniqueCS("Name", IntToObject(3));
    EXPECT_TRUE(cs.GetDataCS("Name", data));
    EXPECT_FALSE(cs.GetDataCS("NAME", data));
    EXPECT_TRUE(cs.ExistsKeyCS("Name"));
}

// A key added more than once: the first entry added is found first; once
// it is deleted, the most recently added of the others, and so on back to
// the second. Both families, and a key added again between the deletes.
TEST(VirDictionaryString, RepeatedKeyFindsFirstThenNewest) {
    struct Case {
        const char* name;
        bool caseSensitive;
    };
    for (const Case c : {Case{"case-insensitive", false}, Case{"case-sensitive", true}}) {
        SCOPED_TRACE(c.name);
        TVirDictionaryString d(c.caseSensitive, false, 16);
        const auto add = [&](const char* key, int value) {
            if (c.caseSensitive)
                d.AddUniqueCS(key, IntToObject(value));
            else
                d.AddUnique(key, IntToObject(value));
        };
        const auto found = [&](const char* key) {
            void* data = nullptr;
            const bool ok = c.caseSensitive ? d.GetDataCS(key, data) : d.GetData(key, data);
            // -1 stands for a missing key, so the values added here must not be negative.
            return ok ? static_cast<int>(ObjectToInt(data)) : -1;
        };
        const auto drop = [&](const char* key) { return c.caseSensitive ? d.DeleteKeyCS(key) : d.DeleteKey(key); };
        // Another key beside it shares nothing with it.
        add("Other", 9);
        for (int value : {1, 2, 3}) add("Key", value);
        EXPECT_EQ(found("Key"), 1);
        ASSERT_TRUE(drop("Key"));
        EXPECT_EQ(found("Key"), 3);
        // At this point 3 is found first and 2 is left behind it. The new 4 does not displace 3
        // but goes before 2, so the deletes then uncover 4 and 2.
        add("Key", 4);
        EXPECT_EQ(found("Key"), 3);
        ASSERT_TRUE(drop("Key"));
        EXPECT_EQ(found("Key"), 4);
        ASSERT_TRUE(drop("Key"));
        EXPECT_EQ(found("Key"), 2);
        ASSERT_TRUE(drop("Key"));
        EXPECT_EQ(found("Key"), -1);
        EXPECT_FALSE(drop("Key"));
        EXPECT_EQ(found("Other"), 9);
        EXPECT_EQ(d.NumItems(), 1u);
    }
}

TEST(VirDictionaryString, ManyEntriesStayReachableAndDeleteIsExact) {
    TVirDictionaryString d(false, false, 50);
    for (int i = 0; i < 1000; ++i) d.AddUnique("unit" + std::to_string(i), IntToObject(i));
    EXPECT_EQ(d.NumItems(), 1000u);
    // Steps of 37 sample 28 keys from unit0 to unit999, both ends included, and ask for them in
    // capitals.
    for (int i = 0; i < 1000; i += 37) {
        void* data = nullptr;
        ASSERT_TRUE(d.GetData("UNIT" + std::to_string(i), data));
        EXPECT_EQ(ObjectToInt(data), i);
    }
    // An absent key and the empty key both give false, and the count must not change.
    EXPECT_FALSE(d.DeleteKey("absent"));
    EXPECT_FALSE(d.DeleteKey(""));
    EXPECT_EQ(d.NumItems(), 1000u);
    EXPECT_TRUE(d.DeleteKey("Unit5"));
    EXPECT_FALSE(d.ExistsKey("unit5"));
    EXPECT_TRUE(d.ExistsKey("unit6"));
    EXPECT_EQ(d.NumItems(), 999u);
    d.Clear();
    EXPECT_EQ(d.NumItems(), 0u);
    // Null is valid data: the entry still counts, and a cleared dictionary can be filled again.
    d.AddUnique("unit5", nullptr);
    EXPECT_EQ(d.NumItems(), 1u);
}

TEST(VirDictionaryString, OwningDictionaryFreesDataOnceOnDeleteReplaceAndClear) {
    int freed = 0;
    {
        // Five objects are made and each is freed once: "a" by the delete (1), the old "b" by the
        // replacement (2), the new "b" and "c" by Clear (4), "d" by the destructor (5).
        TVirDictionaryString d(false, true, 16, &DeleteObjectAs<Tracked>);
        d.AddUnique("a", new Tracked(&freed));
        d.AddUnique("b", new Tracked(&freed));
        d.AddUnique("c", new Tracked(&freed));
        d.DeleteKey("A");
        EXPECT_EQ(freed, 1);
        d.AddOrSetValue("b", new Tracked(&freed));
        EXPECT_EQ(freed, 2);
        d.Clear();
        EXPECT_EQ(freed, 4);
        d.AddUnique("d", new Tracked(&freed));
    }
    EXPECT_EQ(freed, 5);
    // Data is held as void*, so an owner needs a deleter that knows the real type. Without one the
    // constructor throws.
    EXPECT_THROW(TVirDictionaryString(false, true, 16), Exception);
}

TEST(VirDictionaryString, RenameKeyAndCopyToList) {
    TVirDictionaryString d(false, false, 16);
    d.AddUnique("old", IntToObject(1));
    d.AddUnique("taken", IntToObject(2));
    d.RenameKey("OLD", "taken");  // target present: nothing
    d.RenameKey("missing", "x");  // source absent: nothing
    EXPECT_TRUE(d.ExistsKey("old"));
    // A rename moves the data to the new key, so 1 is found under "New" afterwards.
    d.RenameKey("old", "New");
    EXPECT_FALSE(d.ExistsKey("old"));
    void* data = nullptr;
    EXPECT_TRUE(d.GetData("new", data));
    EXPECT_EQ(ObjectToInt(data), 1);
    // The list is sorted, so "New" comes before "taken" and the object at index 1 is the 2 stored
    // with "taken".
    TStringList sl(TDuplicates::dupAccept, true);
    d.CopyToList(sl);
    ASSERT_EQ(sl.Count(), 2);
    EXPECT_EQ(sl[0], "New");
    EXPECT_EQ(ObjectToInt(sl.GetObject(1)), 2);
}

TEST(VirDictionaryDualNumeric, PairsAreKeys) {
    int freed = 0;
    {
        TVirDictionaryDualNumeric d(true, 64, &DeleteObjectAs<Tracked>);
        EXPECT_TRUE(d.AddUnique(1, 2, new Tracked(&freed)));
        auto* extra = new Tracked(&freed);
        EXPECT_FALSE(d.AddUnique(1, 2, extra));
        delete extra;  // refused: still the caller's
        EXPECT_TRUE(d.AddUnique(2, 1, new Tracked(&freed)));
        EXPECT_TRUE(d.ExistsKey(2, 1));
        EXPECT_FALSE(d.ExistsKey(2, 2));
        EXPECT_EQ(d.NumItems(), 2u);
        // The object moves to the new pair without being freed. The count is 1 from extra, becomes
        // 2 when (1, 2) is deleted and 3 when the dictionary ends with (5, 5) in it.
        d.RenameKey(2, 1, 5, 5);
        EXPECT_TRUE(d.ExistsKey(5, 5));
        EXPECT_TRUE(d.DeleteKey(1, 2));
        EXPECT_EQ(freed, 2);
    }
    EXPECT_EQ(freed, 3);
}

TEST(HashDictionaryNumeric, LookupRenameAndDelete) {
    THashDictionaryNumeric d(389);
    // 7 and 396 leave the same remainder when divided by 389, the number given to the constructor,
    // yet must stay separate keys. 1ull << 40 does not fit in 32 bits, so a shortened key would
    // show.
    for (std::uint64_t k : {7ull, 7ull + 389, 1ull << 40}) EXPECT_TRUE(d.AddUnique(k, IntToObject(static_cast<long long>(k % 1000))));
    EXPECT_FALSE(d.AddUnique(7, nullptr));
    EXPECT_EQ(d.NumItems(), 3u);
    void* data = nullptr;
    EXPECT_TRUE(d.GetData(7 + 389, data));
    EXPECT_EQ(ObjectToInt(data), 396);
    EXPECT_FALSE(d.GetData(8, data));

    d.RenameKey(7, 7 + 389);  // target present: nothing
    d.RenameKey(99, 100);     // source absent: nothing
    EXPECT_TRUE(d.ExistsKey(7));
    EXPECT_FALSE(d.ExistsKey(100));
    d.RenameKey(7, 8);
    EXPECT_FALSE(d.ExistsKey(7));
    EXPECT_TRUE(d.GetData(8, data));
    EXPECT_EQ(ObjectToInt(data), 7);
    EXPECT_EQ(d.NumItems(), 3u);

    d.DeleteNode(8);
    // The second call finds no such key and does nothing, so the count falls by one only.
    d.DeleteNode(8);
    EXPECT_EQ(d.NumItems(), 2u);
}

TEST(HashDictionaryNumeric, ManyEntriesKeepTheirCount) {
    THashDictionaryNumeric d(389);
    for (std::uint64_t k = 0; k < 1000; ++k) d.AddUnique(k * 7919, IntToObject(static_cast<long long>(k)));
    EXPECT_EQ(d.NumItems(), 1000u);
    void* data = nullptr;
    EXPECT_TRUE(d.GetData(999 * 7919, data));
    EXPECT_EQ(ObjectToInt(data), 999);
}

TEST(HashDictionaryNumeric, IterateInKeyOrderAndStopEarly) {
    THashDictionaryNumeric d(389);
    for (std::uint64_t k : {50ull, 10ull, 40ull, 20ull, 30ull}) d.AddUnique(k, nullptr);
    std::vector<std::uint64_t> seen;
    // The callback returns true to go on. A walk that reaches the end gives an empty result.
    EXPECT_FALSE(d.Iterate([&](std::uint64_t k, void*) {
        seen.push_back(k);
        return true;
    }));
    EXPECT_EQ(seen, (std::vector<std::uint64_t>{10, 20, 30, 40, 50}));
    seen.clear();
    // The third key makes seen.size() < 3 false, so the walk ends there and returns the key it
    // stopped at, 30, as an optional.
    const auto stop = d.Iterate([&](std::uint64_t k, void*) {
        seen.push_back(k);
        return seen.size() < 3;
    });
    ASSERT_TRUE(stop.has_value());
    EXPECT_EQ(*stop, 30u);
    EXPECT_EQ(seen.size(), 3u);
}

TEST(HashDictionaryNumeric, OwnershipDecidesWhatIsFreed) {
    int freed = 0;
    {
        THashDictionaryNumeric d(389, true, &DeleteObjectAs<Tracked>);
        d.AddUnique(1, new Tracked(&freed));
        d.AddUnique(2, new Tracked(&freed));
        Tracked* kept = new Tracked(&freed);
        d.AddUnique(3, kept);
        d.DeleteNode(3);  // unlinks only
        EXPECT_EQ(freed, 0);
        delete kept;
        d.DeleteNodeAndObj(2);
        // One count comes from the test's own delete of kept, one from DeleteNodeAndObj. The
        // object under key 1 follows when the owning dictionary is destroyed.
        EXPECT_EQ(freed, 2);
    }
    EXPECT_EQ(freed, 3);

    int untouched = 0;
    Tracked local(&untouched);
    {
        // Without the ownership argument the destructor must leave data alone: local lives on the
        // stack and must not be deleted.
        THashDictionaryNumeric d(389);
        d.AddUnique(1, &local);
    }
    EXPECT_EQ(untouched, 0);
}

}  // namespace
}  // namespace orl
