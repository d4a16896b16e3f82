// Lists of folders made of stretches other lists share: a copy reads the
// folders it was made with whatever the list it was copied from adds or
// takes away, and a list grown at its end leaves the stretches of it that
// lists hold as they were.

#include <gtest/gtest.h>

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
