#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "project/FolderState.h"

using namespace orl;

namespace {

TEntryStamp Stamp(long long Size, bool IsFolder = false) {
    TEntryStamp s;
    s.Dev = 7;
    s.Ino = 1000 + static_cast<ino_t>(Size);
    s.MtimeNs = 42;
    s.Size = Size;
    s.IsFolder = IsFolder;
    return s;
}

// Entries come as a folder's listing gives them (a folder before what it
// holds, names in no order); the state reads them back in the order of
// their paths as bytes, as a map of strings did.
TFolderState Listing() {
    TFolderState state;
    state.Add("sub", Stamp(0, true), false);
    state.Add("sub/z.htm", Stamp(5), false);
    state.Add("sub/a.htm", Stamp(6), false);
    state.Add("_ErrorPars.txt", Stamp(9), true);
    state.Add("Z.htm", Stamp(3), false);
    state.Add("sub-b", Stamp(0, true), true);
    state.Add("\xC3\xA9t\xC3\xA9.htm", Stamp(4), true);  // above ASCII: after every ASCII name
    state.Add("a.htm", Stamp(2), true);
    state.Seal();
    return state;
}

}  // namespace

TEST(FolderStateTest, ListsItsEntriesInTheOrderOfTheirPaths) {
    const TFolderState state = Listing();
    std::vector<std::string> listed;
    for (const auto& [path, stamp] : state) listed.push_back(path + (stamp.IsFolder ? "/" : ""));
    EXPECT_EQ(listed, (std::vector<std::string>{"Z.htm", "_ErrorPars.txt", "a.htm", "sub/", "sub-b/", "sub/a.htm",
                                                "sub/z.htm", "\xC3\xA9t\xC3\xA9.htm"}));
    EXPECT_EQ(state.size(), 8u);
}

// A stamped entry keeps its stamp; an unstamped one says only whether it is
// a folder; a path not listed (a prefix, a folder's path with its slash) is
// not found.
TEST(FolderStateTest, FindsWhatItListsAndOnlyThat) {
    const TFolderState state = Listing();
    struct TCase {
        const char* Path;
        bool Listed;
        bool IsFolder;
        bool Stamped;
        long long Size;
    } cases[] = {
        {"_ErrorPars.txt", true, false, true, 9}, {"a.htm", true, false, true, 2},
        {"sub-b", true, true, true, 0},           {"sub", true, true, false, 0},
        {"sub/z.htm", true, false, false, 0},     {"Z.htm", true, false, false, 0},
        {"sub/", false, false, false, 0},         {"su", false, false, false, 0},
        {"a.htm2", false, false, false, 0},       {"", false, false, false, 0},
        {"zzz", false, false, false, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Path);
        const TEntryStamp* found = state.Find(c.Path);
        ASSERT_EQ(found != nullptr, c.Listed);
        EXPECT_EQ(state.count(c.Path), c.Listed ? 1u : 0u);
        if (!c.Listed) {
            EXPECT_THROW((void)state.at(c.Path), std::out_of_range);
            continue;
        }
        EXPECT_EQ(found->IsFolder, c.IsFolder);
        EXPECT_EQ(found->Size, c.Size);
        EXPECT_EQ(state.at(c.Path).Ino, c.Stamped ? 1000 + static_cast<ino_t>(c.Size) : 0u);
        EXPECT_EQ(state.at(c.Path).MtimeNs, c.Stamped ? 42 : 0);
    }
    EXPECT_TRUE(TFolderState().empty());
    EXPECT_EQ(TFolderState().Find("a.htm"), nullptr);
}
