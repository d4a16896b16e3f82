// Lists of folders made of stretches other lists share: a copy reads the
// folders it was made with whatever the list it was copied from adds or
// takes away, and a list grown at its end leaves the stretches of it that
// lists hold as they were.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "foundation/FileLookup.h"
#include "foundation/LayeredFolders.h"
#include "tests/foundation/TempFolder.h"

namespace orl {
namespace {

std::vector<std::string> Folders(const TLayeredFolders& List) {
    std::vector<std::string> out;
    for (int i = 0; i < List.Count(); ++i) out.push_back(List.Get(i));
    return out;
}

using TList = std::vector<std::string>;

TEST(LayeredFolders, CopiesAndGrowingListsKeepTheirFolders) {
    auto run = std::make_shared<TLayeredFolders::TFolders>(TLayeredFolders::TFolders{"main", "lib"});
    auto named = std::make_shared<TLayeredFolders::TFolders>(TLayeredFolders::TFolders{"d0", "d1"});
    TLayeredFolders base;
    base.AddStretch(run, 0, run->size());
    TLayeredFolders unit = base;
    unit.Add("own");
    unit.AddStretch(named, 0, 1);
    unit.AddStretch(named, 2, 2);  // an empty stretch adds nothing
    named->push_back("d2");
    TLayeredFolders later = base;
    later.AddStretch(named, 1, named->size());

    TLayeredFolders copy = unit;
    unit.Add("added");
    copy.Add("other");
    TLayeredFolders copyOfUnit = unit;
    unit.Delete(unit.Count() - 1);
    unit.Add("again");

    const struct {
        const char* Title;
        const TLayeredFolders& List;
        TList Expected;
    } cases[] = {
        {"base", base, {"main", "lib"}},
        {"unit", unit, {"main", "lib", "own", "d0", "again"}},
        {"later", later, {"main", "lib", "d1", "d2"}},
        {"copy", copy, {"main", "lib", "own", "d0", "other"}},
        {"copy of unit", copyOfUnit, {"main", "lib", "own", "d0", "added"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Folders(c.List), c.Expected) << c.Title;
        EXPECT_EQ(c.List.Count(), static_cast<int>(c.Expected.size())) << c.Title;
    }
    EXPECT_THROW(unit.Delete(0), std::out_of_range);
    EXPECT_THROW(unit.Get(unit.Count()), std::out_of_range);
}

// A search along lists that share a stretch: the folders found to lack a
// name are not asked again by the next search for it, which still finds the
// first folder that holds it, and a search for another name, or by another
// asker, asks them all.
TEST(LayeredFolders, FoldersFoundLackingANameAreNotAskedAgain) {
    auto named = std::make_shared<TLayeredFolders::TFolders>(TLayeredFolders::TFolders{"d0", "d1", "d2", "d3"});
    // "own", then named[0, End) without named[Skip].
    const auto list = [&](std::size_t End, std::size_t Skip, bool Own = true) {
        TLayeredFolders l;
        if (Own) l.Add("own");
        l.AddStretch(named, 0, std::min(Skip, End));
        l.AddStretch(named, Skip + 1, End);
        return l;
    };
    // "x" is in d2 and looked for in "own" (which is never known to lack a
    // name); "y" and "z" are nowhere.
    int asker = 0, other = 0;
    const struct {
        const char* Title;
        TLayeredFolders List;
        const void* Asker;
        std::string Key;
        std::string Found;  // empty: none
        TList Asked;        // the folders asked whether they lack it
    } cases[] = {
        {"own folder first", list(2, 9), &asker, "x", "own", {"own"}},
        {"nowhere: all asked", list(2, 9), &asker, "y", "", {"own", "d0", "d1"}},
        {"those found lacking passed over", list(3, 9), &asker, "y", "", {"own", "d2"}},
        {"the next one named", list(4, 9), &asker, "y", "", {"own", "d3"}},
        {"a stretch after a folder left out", list(4, 0), &asker, "y", "", {"own"}},
        {"another name: all asked", list(4, 9), &asker, "z", "", {"own", "d0", "d1", "d2", "d3"}},
        {"another asker: all asked", list(4, 9), &other, "y", "", {"own", "d0", "d1", "d2", "d3"}},
        {"a holder after lacking ones", list(4, 9, false), &asker, "x", "d2", {"d0", "d1", "d2"}},
        {"the holder at once", list(4, 9, false), &asker, "x", "d2", {"d2"}},
        {"the holder left out", list(4, 2, false), &asker, "x", "", {"d3"}},
    };
    for (const auto& c : cases) {
        TList asked;
        std::string found;
        const bool any = c.List.FindAlong(
            c.Asker, c.Key,
            [&](const std::string& Folder) {
                asked.push_back(Folder);
                return Folder != "own" && !(c.Key == "x" && Folder == "d2");
            },
            [&](const std::string& Folder) {
                if (c.Key == "x") found = Folder;
                return c.Key == "x";
            });
        EXPECT_EQ(any, !c.Found.empty()) << c.Title;
        EXPECT_EQ(found, c.Found) << c.Title;
        EXPECT_EQ(asked, c.Asked) << c.Title;
    }
}

TEST(FoundFolderSet, PlacesAreThoseOfTheSameFolders) {
    testing::TempFolder dir;
    dir.Write("one/x", "");
    dir.Write("Two/x", "");
    dir.Write("two/x", "");
    TFoundFolderSet set;
    for (const std::string f : {"one", "two", "ONE", "Two", "one", "three"}) set.Add(dir / f);
    const struct {
        std::string Folder;
        std::vector<std::size_t> Places;
    } cases[] = {
        {dir / "one", {0, 2}},      // "ONE" is that folder in another case
        {dir / "One/", {0, 2}},     // a trailing separator aside
        {dir / "two", {1}},         // "Two" beside it is another folder
        {dir / "TWO", {3}},         // the first of them in byte order
        {dir / "three", {4}},       // nowhere: its own text only ("one" again took no place)
        {dir / "Three", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(set.Places(c.Folder), c.Places) << c.Folder;
}

}  // namespace
}  // namespace orl
