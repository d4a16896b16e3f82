// Records grouped by a key: each group in the order its records came, found
// by its exact key only.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "docwriter/xml/GTagDoc_Index.h"

namespace orl {
namespace {

// Records are added under interleaved keys, then the groups are sealed and looked up. Key "b"
// comes at positions 0, 3 and 5 with other keys in between, so its group must read 0, 3, 5.
TEST(RecordGroups, EachKeyFindsItsRecordsInTheOrderTheyCame) {
    // Sized once, so the node addresses stay valid. Only those addresses are compared, never the
    // nodes' contents.
    std::vector<xmlNode> Nodes(8);
    const auto at = [&](int I) { return &Nodes[static_cast<std::size_t>(I)]; };
    TRecordGroups Groups;
    const std::pair<std::string, int> Added[] = {{"b", 0}, {"ab", 1}, {"", 2}, {"b", 3},
                                                 {"a", 4}, {"b", 5}, {"\xC3\xA9", 6}, {"ab", 7}};
    for (const auto& [Key, I] : Added) Groups.Add(Key, at(I));
    Groups.Seal();
    // The empty key is a real key here, while "B", "abc" and "c" must find nothing.
    const struct {
        const char* Key;
        std::vector<int> Records;
    } Cases[] = {{"b", {0, 3, 5}}, {"ab", {1, 7}}, {"a", {4}}, {"", {2}}, {"\xC3\xA9", {6}},
                 {"B", {}},        {"abc", {}},    {"c", {}}};
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Key);
        std::vector<xmlNodePtr> Expected;
        for (int I : C.Records) Expected.push_back(at(I));
        const std::span<const xmlNodePtr> Found = Groups.Find(C.Key);
        EXPECT_EQ(std::vector<xmlNodePtr>(Found.begin(), Found.end()), Expected);
    }
    // Groups never filled or sealed still answer, with an empty span.
    EXPECT_TRUE(TRecordGroups().Find("b").empty());
}

}  // namespace
}  // namespace orl
