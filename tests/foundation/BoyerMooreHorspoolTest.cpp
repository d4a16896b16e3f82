/*
 * Checks TBmhSearcher, a substring search that tells letter case apart: a pattern and a text are
 * set, then FindFirst and FindNext give zero-based offsets until -1. One test runs that loop over
 * a table of cases, the other reuses one searcher for several texts and patterns.
 */
#include "foundation/Virelan.BoyerMooreHorspool.h"

#include <gtest/gtest.h>

namespace orl {
namespace {

std::vector<int> AllMatches(TBmhSearcher& s) {
    std::vector<int> found;
    for (int p = s.FindFirst(); p >= 0; p = s.FindNext()) found.push_back(p);
    // Two closing entries, so each expected list ends in -1, -1, even where nothing matches.
    found.push_back(-1);
    found.push_back(s.FindNext());  // stays at the end
    return found;
}

TEST(BoyerMooreHorspool, FindsEveryMatchWithoutOverlap) {
    struct Case {
        std::string pattern;
        std::string text;
        std::vector<int> matches;  // ends with the -1 after the last
    };
    const std::string longPattern(300, 'q');
    // After a match the search goes on behind it: "aa" in "aaaa" gives 0 and 2, not 1. Behind the
    // long match only 299 of 300 bytes are left.
    const Case cases[] = {
        {"abc", "xxabcxxabc", {2, 7, -1, -1}},
        {"aa", "aaaa", {0, 2, -1, -1}},
        {"a", "banana", {1, 3, 5, -1, -1}},
        {"toolong", "short", {-1, -1}},
        {"ABC", "abcABC", {3, -1, -1}},
        {"abcab", "abcabcab", {0, -1, -1}},
        {"x\xE9", "\xE9x\xE9", {1, -1, -1}},
        {longPattern, "y" + longPattern + longPattern.substr(1), {1, -1, -1}},
        {"ab", "", {-1, -1}},
    };
    for (const auto& c : cases) {
        TBmhSearcher s;
        s.SetPattern(c.pattern);
        s.SetSearched(c.text);
        EXPECT_EQ(AllMatches(s), c.matches) << c.pattern.substr(0, 10) << " in " << c.text.substr(0, 10);
    }
}

TEST(BoyerMooreHorspool, ThePatternServesManyTexts) {
    auto s = TBmhSearcher::Create();
    EXPECT_EQ(s->FindFirst(), -1);  // no pattern yet
    s->SetPattern("end");
    s->SetPattern("");  // ignored
    EXPECT_EQ(s->Pattern(), "end");
    s->SetSearched("begin end;");
    EXPECT_EQ(s->FindFirst(), 6);
    s->SetSearched("end.");
    EXPECT_EQ(s->FindNext(), 0);  // a new text starts from its beginning
    EXPECT_EQ(s->FindFirst(), 0);
    s->SetPattern("beg");
    s->SetSearched("xbeg");
    EXPECT_EQ(s->FindFirst(), 1);
}

}  // namespace
}  // namespace orl
