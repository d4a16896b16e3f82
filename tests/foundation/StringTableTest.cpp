/*
 * Checks the table that gives each text a small integer key and hands the text back for that key.
 * Key 0 belongs to the empty string from the start, and new texts take the next number, so counts
 * in these tests are one higher than the number of texts added. The tests run through both
 * letter-case modes, growth of the table and its hash index, texts with equal hashes, and use from
 * several threads.
 */
#include "foundation/Virelan.StringTable.h"

#include <gtest/gtest.h>

#include "foundation/AsciiCase.h"
#include "foundation/ListErrors.h"

#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace orl {
namespace {

TEST(StringTable, FreshTableHoldsOnlyTheEmptyString) {
    for (bool cs : {false, true}) {
        TStringTable t(cs);
        EXPECT_EQ(t.Count(), 1);
        EXPECT_EQ(t.GetKey(""), 0);
        EXPECT_EQ(t.AddString(""), 0);
        EXPECT_EQ(t.GetString(0), "");
        EXPECT_EQ(t.Count(), 1);
    }
}

TEST(StringTable, GetKeyNeverAddsAndKeysStayDense) {
    TStringTable t(false);
    // An unknown text answers -1 and leaves the count alone, so "alpha" still receives key 1 when
    // it is added below.
    EXPECT_EQ(t.GetKey("alpha"), -1);
    EXPECT_EQ(t.Count(), 1);
    const std::vector<std::string> words = {"alpha", "beta", "gamma", "delta"};
    for (std::size_t i = 0; i < words.size(); ++i)
        EXPECT_EQ(t.AddString(words[i]), static_cast<int>(i + 1));
    for (std::size_t i = 0; i < words.size(); ++i) {
        EXPECT_EQ(t.GetKey(words[i]), static_cast<int>(i + 1));
        EXPECT_EQ(t.GetString(static_cast<int>(i + 1)), words[i]);
    }
    EXPECT_EQ(t.Count(), 5);
}

// A pair of spellings and whether a case-insensitive table must give them one key. The two must
// differ in bytes, because the case-sensitive half of the test expects separate keys for each
// pair.
struct FoldCase {
    const char* first;
    const char* second;
    bool sameKeyInsensitive;
};

// Only ASCII letters fold; UTF-8 letters such as Ä/ä stay distinct.
const FoldCase kFoldCases[] = {
    {"Foo", "FOO", true},
    {"aB", "Ab", true},
    {"TStringList", "tstringlist", true},
    {"\xC3\x84" "b", "\xC3\xA4" "b", false},  // Äb vs äb
    {"a_1", "A_1", true},
    {"a1", "a2", false},
    {"abc", "abcd", false},
};

TEST(StringTable, LetterCaseRules) {
    for (const auto& c : kFoldCases) {
        SCOPED_TRACE(std::string(c.first) + " / " + c.second);
        TStringTable ci(false);
        const int k1 = ci.AddString(c.first);
        const int k2 = ci.AddString(c.second);
        EXPECT_EQ(k1 == k2, c.sameKeyInsensitive);
        // The first spelling is kept for a shared key.
        EXPECT_EQ(ci.GetString(k1), c.first);
        // Looking up the second spelling must agree with adding it, whether it shared the first
        // key or received its own.
        EXPECT_EQ(ci.GetKey(c.second), k2);

        TStringTable cs(true);
        const int s1 = cs.AddString(c.first);
        const int s2 = cs.AddString(c.second);
        EXPECT_NE(s1, s2);
        EXPECT_EQ(cs.GetString(s2), c.second);
        EXPECT_EQ(cs.GetKey(c.first), s1);
    }
}

// AddLowerCase answers exactly what AddString(AsciiLowerCase(S)) answers, in
// both kinds of table, whether the text is new or known in another spelling.
TEST(StringTable, AddLowerCaseEqualsAddingTheLowerCaseText) {
    for (const bool caseSensitive : {false, true}) {
        SCOPED_TRACE(caseSensitive ? "case-sensitive" : "case-insensitive");
        TStringTable viaCopy(caseSensitive);
        TStringTable direct(caseSensitive);
        // Lower-casing leaves five different non-empty texts, as the two UTF-8 spellings stay
        // apart. With the empty string both tables end at a count of 6 in either mode.
        for (const char* text : {"Create", "CREATE", "create", "TStringList", "tstringlist", "\xC3\x84rger",
                                 "\xC3\xA4rger", "A_Very_Long_Identifier_Name", "a_very_long_identifier_name", ""}) {
            SCOPED_TRACE(text);
            const int expected = viaCopy.AddString(AsciiLowerCase(text));
            EXPECT_EQ(direct.AddLowerCase(text), expected);
            EXPECT_EQ(direct.GetString(expected), viaCopy.GetString(expected));
        }
        EXPECT_EQ(direct.Count(), viaCopy.Count());
    }
}

TEST(StringTable, AddNewStringAppendsAndFirstKeyStaysFound) {
    TStringTable t(false);
    const int first = t.AddNewString("Name");
    // AddNewString appends even when an equal text exists. Key 2 gives back "NAME", but lookups by
    // text keep answering key 1, so the second entry is reached only through its key.
    const int second = t.AddNewString("NAME");
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2);
    EXPECT_EQ(t.GetString(second), "NAME");
    EXPECT_EQ(t.GetKey("name"), first);
    EXPECT_EQ(t.AddString("nAmE"), first);
    EXPECT_EQ(t.Count(), 3);
}

TEST(StringTable, ManyKeysKeepTheirTextsAcrossGrowth) {
    TStringTable t(false);
    const int n = 70000;  // far beyond the initial reservation
    std::vector<const std::string*> refs;
    // Starting at 1 makes the number in each text equal to its key, since 0 is already taken.
    for (int i = 1; i < n; ++i) {
        ASSERT_EQ(t.AddString("id" + std::to_string(i)), i);
        // Picks keys 1, 10000, 19999 and so on up to 69994. The addresses are kept across later
        // additions, so storage that moved its strings while growing would leave them dangling.
        if (i % 9999 == 1) refs.push_back(&t.GetString(i));
    }
    EXPECT_EQ(t.Count(), n);
    for (int i = 1; i < n; i += 997) {
        EXPECT_EQ(t.GetString(i), "id" + std::to_string(i));
        EXPECT_EQ(t.GetKey("ID" + std::to_string(i)), i);
    }
    // References handed out earlier stay valid while the table grows.
    EXPECT_EQ(*refs.front(), "id1");
    EXPECT_EQ(*refs.back(), "id" + std::to_string(1 + 9999 * (static_cast<int>(refs.size()) - 1)));
}

// The index is rebuilt as it grows: every text must stay found under its
// first key, texts never added must stay unfound, in both letter-case modes.
TEST(StringTable, LookupsAgreeBeforeAndAfterTheIndexGrows) {
    for (const bool caseSensitive : {false, true}) {
        TStringTable t(caseSensitive);
        // These two entries take keys 1 and 2, so "n0" gets key 3 and each later text its number
        // plus 3.
        const int dup = t.AddNewString("Twice");
        EXPECT_EQ(t.AddNewString("Twice"), dup + 1);
        std::vector<int> keys;
        for (int i = 0; i < 40000; ++i) {
            keys.push_back(t.AddString("n" + std::to_string(i)));
            if (i % 5000 == 0) {
                SCOPED_TRACE(testing::Message() << "case sensitive " << caseSensitive << " at " << i);
                EXPECT_EQ(t.GetKey("Twice"), dup);
                EXPECT_EQ(t.GetKey("twice"), caseSensitive ? TStringTable::NoKey : dup);
                // The next number has not been added yet, so finding it would mean the index
                // matched on something other than the text.
                EXPECT_EQ(t.GetKey("n" + std::to_string(i + 1)), TStringTable::NoKey);
                for (int j = 0; j <= i; j += 611) EXPECT_EQ(t.GetKey("n" + std::to_string(j)), keys[j]);
            }
        }
        // "N17" lowers to "n17", which is already there with key 20, so nothing is added. The
        // count below is 40000 texts, two entries for "Twice" and the empty string.
        EXPECT_EQ(t.AddLowerCase("N17"), keys[17]);
        EXPECT_EQ(t.GetKey(""), 0);
        EXPECT_EQ(t.Count(), 40003);
    }
}

// The index keeps part of each text's hash: texts whose kept parts are the
// same (found by trying names until two agree) are still two texts, each
// found under its own key, in both letter-case modes.
TEST(StringTable, TextsWhoseKeptHashesAgreeStayApart) {
    for (const bool caseSensitive : {false, true}) {
        SCOPED_TRACE(caseSensitive);
        // This has to compute the same hash as the table in each mode, cut to 32 bits; otherwise
        // the pair found below would not collide inside the index.
        const auto hashOf = [caseSensitive](const std::string& s) {
            return static_cast<std::uint32_t>(caseSensitive ? std::hash<std::string_view>{}(s) : HashTextAscii(s));
        };
        std::unordered_map<std::uint32_t, std::string> seen;
        std::string first, second;
        // Among 2^32 possible values a first match is expected after roughly 80000 names, so the
        // limit of two million leaves ample room and still ends the search.
        for (int i = 0; i < 2000000 && second.empty(); ++i) {
            std::string name = "name" + std::to_string(i);
            // When the hash is already present, emplace inserts nothing and returns the entry
            // holding the earlier name, which gives the colliding pair.
            const auto [it, added] = seen.emplace(hashOf(name), name);
            if (!added) {
                first = it->second;
                second = std::move(name);
            }
        }
        ASSERT_FALSE(second.empty());
        TStringTable t(caseSensitive);
        const int a = t.AddString(first);
        // Only the first text is in the table, so an index that trusted the hash without comparing
        // texts would wrongly answer its key here.
        EXPECT_EQ(t.GetKey(second), TStringTable::NoKey);
        const int b = t.AddString(second);
        EXPECT_NE(a, b);
        EXPECT_EQ(t.GetKey(first), a);
        EXPECT_EQ(t.GetKey(second), b);
        EXPECT_EQ(t.AddLowerCase(second), b);
        EXPECT_EQ(t.GetString(b), second);
        // Across the index's growth too.
        for (int i = 0; i < 20000; ++i) t.AddString("filler" + std::to_string(i));
        EXPECT_EQ(t.GetKey(first), a);
        EXPECT_EQ(t.GetKey(second), b);
    }
}

TEST(StringTable, KeysNeverHandedOutRaise) {
    TStringTable t(false);
    t.AddString("a");
    EXPECT_THROW(t.GetString(-1), EListError);
    // The table holds keys 0 and 1, so 2, which equals the count, is already out of range.
    EXPECT_THROW(t.GetString(2), EListError);
    EXPECT_EQ(t.GetString(1), "a");
}

TEST(StringTable, KeyClassification) {
    EXPECT_TRUE(TStringTable::IsEmpty(-1));
    EXPECT_TRUE(TStringTable::IsEmpty(0));
    EXPECT_FALSE(TStringTable::IsEmpty(1));
    EXPECT_FALSE(TStringTable::IsGood(0));
    // The classification looks at the number alone: no table is involved, so a positive key counts
    // as good whether or not it was handed out.
    EXPECT_TRUE(TStringTable::IsGood(7));
}

TEST(StringTable, LockedOperationsFromSeveralThreadsAgree) {
    TStringTable t(true);
    const int perThread = 2000;
    std::vector<std::thread> threads;
    for (int th = 0; th < 4; ++th) {
        // All four threads add the same 2000 texts. Which thread creates a text is a matter of
        // timing, so the checks ask only that key and text agree.
        threads.emplace_back([&t] {
            for (int i = 0; i < perThread; ++i) {
                const std::string s = "v" + std::to_string(i);
                const int k = t.AddStringLock(s);
                EXPECT_EQ(t.GetStringLock(k), s);
                EXPECT_EQ(t.GetKeyLock(s), k);
            }
        });
    }
    for (auto& th : threads) th.join();
    // Read after the joins, so no thread is still adding. A lost race would have stored some text
    // twice and pushed the count above 2001.
    EXPECT_EQ(t.Count(), perThread + 1);
}

}  // namespace
}  // namespace orl
