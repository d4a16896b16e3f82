// The paths of the documents made: each as it was added, in the order
// added or sorted, across the blocks their texts take, a path longer than
// a block included.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "docwriter/site/NDocPathList.h"

namespace orl {
namespace {

TEST(DocPathList, HoldsEveryPathAsAddedAcrossBlocksAndSortsThem) {
    TDocPathList List;
    EXPECT_TRUE(List.empty());
    std::vector<std::string> Added;
    for (int I = 0; I < 20000; ++I) Added.push_back("/site/fd/9/" + std::to_string(20000 - I) + ".htm");
    Added.push_back("/site/" + std::string(100000, 'L') + ".htm");
    Added.push_back({});
    for (const std::string& P : Added) List.Add(P);
    ASSERT_EQ(List.size(), Added.size());
    EXPECT_EQ(List.Paths(), Added);
    EXPECT_EQ(List[3], Added[3]);
    List.Sort();
    std::vector<std::string> Sorted = Added;
    std::sort(Sorted.begin(), Sorted.end());
    EXPECT_EQ(List.Paths(), Sorted);
    EXPECT_TRUE(std::binary_search(List.Views().begin(), List.Views().end(), std::string_view(Added[7])));
    const std::vector<std::string> Iterated(List.begin(), List.end());
    EXPECT_EQ(Iterated, Sorted);
}

}  // namespace
}  // namespace orl
