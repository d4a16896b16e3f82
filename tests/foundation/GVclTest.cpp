/*
 * Checks the list box helpers, the routines that reach the user through an installed interface,
 * and small text and bit conversions. FakeListBox and RecordingUi stand in for the screen: the
 * helpers act on them through their interfaces, and the tests then read their public fields. An
 * installed interface stays in place after the call that sets it, so the test that installs a
 * recorder takes it out again at its end.
 */
#include "foundation/GVcl.h"

#include <algorithm>
#include <set>

#include <gtest/gtest.h>

namespace orl {
namespace {

// A list box as the windowed program's list widgets behave.
class FakeListBox : public IListBox {
public:
    explicit FakeListBox(std::vector<std::string> items, bool multi = false) : items(std::move(items)), multi(multi) {}
    int Count() const override { return static_cast<int>(items.size()); }
    std::string Item(int i) const override { return items.at(i); }
    int ItemIndex() const override { return index; }
    void SetItemIndex(int i) override { index = i; }
    bool MultiSelect() const override { return multi; }
    int SelCount() const override { return static_cast<int>(selected.size()); }
    void SetSelected(int i, bool on) override {
        if (on)
            selected.insert(i);
        else
            selected.erase(i);
    }
    // A deletion leaves nothing current and nothing selected, so a helper that wants a row current
    // afterwards has to set it itself.
    void Delete(int i) override {
        items.erase(items.begin() + i);
        index = -1;
        selected.clear();
    }
    void Exchange(int a, int b) override { std::swap(items.at(a), items.at(b)); }

    std::vector<std::string> items;
    bool multi;
    int index = -1;
    std::set<int> selected;
};

TEST(GVcl, DeletingTheCurrentItemSelectsItsSuccessorOrTheNewLast) {
    struct Case {
        int count;
        int current;
        int selectedAfter;
    };
    // With three items and the last current, deleting index 2 leaves two items and index 1
    // current. Deleting index 0 leaves 0 current, which is now the former item 1. Deleting the one
    // item of a list leaves -1.
    const Case cases[] = {{3, 2, 1}, {3, 0, 0}, {3, 1, 1}, {1, 0, -1}};
    for (const auto& c : cases) {
        std::vector<std::string> items;
        for (int i = 0; i < c.count; ++i) items.push_back("item" + std::to_string(i));
        FakeListBox box(items);
        box.index = c.current;
        ListBoxDeleteSelected(box);
        EXPECT_EQ(box.Count(), c.count - 1);
        EXPECT_EQ(box.index, c.selectedAfter) << c.count << "/" << c.current;
        EXPECT_EQ(ListBoxHasSelection(box), c.selectedAfter != -1);
    }
}

TEST(GVcl, MovesKeepTheItemCurrentAndStopAtTheEnds) {
    FakeListBox box({"a", "b", "c"});
    EXPECT_FALSE(ListBoxCanMoveUp(box));
    EXPECT_FALSE(ListBoxCanMoveDown(box));  // nothing current
    ListBoxSelectLast(box);
    EXPECT_EQ(ListBoxSelectedText(box), "c");
    EXPECT_FALSE(ListBoxCanMoveDown(box));
    ASSERT_TRUE(ListBoxCanMoveUp(box));
    // From index 2 the two moves give a c b, then c a b, with "c" current all the way.
    ListBoxMoveUp(box);
    ListBoxMoveUp(box);
    EXPECT_EQ(box.items, (std::vector<std::string>{"c", "a", "b"}));
    EXPECT_EQ(box.index, 0);
    ListBoxMoveUp(box);  // at the top: nothing
    EXPECT_EQ(box.items, (std::vector<std::string>{"c", "a", "b"}));
    ListBoxMoveDown(box);
    EXPECT_EQ(box.items, (std::vector<std::string>{"a", "c", "b"}));
    EXPECT_EQ(ListBoxSelectedText(box), "c");

    ListBoxSelectIndex(box, 3);  // equal to the count: nothing
    EXPECT_EQ(box.index, 1);
    // In a multi-select box the selection lives in the selected set, so index stays -1 while a row
    // counts as selected.
    FakeListBox multi({"x", "y"}, true);
    EXPECT_FALSE(ListBoxHasSelection(multi));
    ListBoxSelectFirst(multi);
    EXPECT_TRUE(ListBoxHasSelection(multi));
    EXPECT_EQ(multi.index, -1);
}

class RecordingUi : public IUserInterface {
public:
    int ShowMessageBox(const std::string& text, const std::string& caption, int type) override {
        shown.push_back(caption + "|" + text + "|" + std::to_string(type));
        return IDOK;
    }
    bool BrowseForFolders(const std::string&, std::vector<std::string>& folders, int, const std::string&,
                          const std::string&, const std::string&) override {
        // The list is filled although the answer is false, so a caller that keeps folders after a
        // cancel is caught.
        folders = {"/partial"};
        return false;
    }
    bool ShellOpen(const std::string& target) override {
        opened.push_back(target);
        return openWorks;
    }
    void Beep() override { ++beeps; }

    std::vector<std::string> shown, opened;
    bool openWorks = false;
    int beeps = 0;
};

TEST(GVcl, ScreenRoutinesGoThroughTheInstalledInterface) {
    auto ui = std::make_shared<RecordingUi>();
    SetUserInterface(ui);
    EXPECT_EQ(ShowWarningBox("careful"), IDOK);
    EXPECT_EQ(ui->shown, std::vector<std::string>{"Message|careful|" + std::to_string(MB_ICONWARNING)});

    ShellOpen("");
    EXPECT_TRUE(ui->opened.empty());
    ShellOpen(std::string(3000, 'x'));
    ASSERT_EQ(ui->opened.size(), 1u);
    EXPECT_EQ(ui->opened[0].size(), 2047u);
    EXPECT_EQ(ui->beeps, 1);
    ui->openWorks = true;
    ShellOpen("/doc/index.html");
    EXPECT_EQ(ui->beeps, 1);

    std::vector<std::string> folders{"stale"};
    EXPECT_FALSE(BrowseForFolders("/start", folders));
    EXPECT_TRUE(folders.empty());
    // With null installed, GetUserInterface answers with the console one, and later tests no
    // longer reach the recorder.
    SetUserInterface(nullptr);
    EXPECT_NE(dynamic_cast<TConsoleUserInterface*>(GetUserInterface().get()), nullptr);
}

TEST(GVcl, FormatsDurations) {
    // Units that are zero are left out of the text, but 0 itself reads "0 seconds". 3725 is 1 *
    // 3600 + 2 * 60 + 5. Hours are not wrapped into days: 360000 / 3600 gives 100, which widens
    // the clock's first field.
    const std::tuple<int, const char*, const char*> cases[] = {
        {0, "00:00:00", "0 seconds"},
        {3725, "01:02:05", "1 hours 2 minutes 5 seconds"},
        {360000, "100:00:00", "100 hours"},
        {3600, "01:00:00", "1 hours"},
        {61, "00:01:01", "1 minutes 1 seconds"},
        {7260, "02:01:00", "2 hours 1 minutes"},
    };
    for (const auto& [seconds, clock, text] : cases) {
        EXPECT_EQ(SecondsToClock(seconds), clock) << seconds;
        EXPECT_EQ(SecondsToText(seconds), text) << seconds;
    }
}

TEST(GVcl, SmallConversions) {
    // Bit numbers wrap at 64, so 64 sets bit 0.
    EXPECT_EQ(SetBit64(0, 64), 1u);
    EXPECT_EQ(SetBit64(1, 63), 0x8000000000000001u);
    EXPECT_EQ(BoolToYesNo(true), "Yes");
    EXPECT_EQ(ByteToStr(255), "255");
    EXPECT_EQ(DropLastChar("ab"), "a");
    EXPECT_EQ(DropLastChar(""), "");
}

}  // namespace
}  // namespace orl
