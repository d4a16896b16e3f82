#include "foundation/GVcl.h"

namespace orl {

bool BrowseForFolders(const std::string& initialFolder, std::vector<std::string>& folders, int flags,
                      const std::string& title, const std::string& fileNameLabel, const std::string& okButtonLabel) {
    folders.clear();
    const bool confirmed =
        GetUserInterface()->BrowseForFolders(initialFolder, folders, flags, title, fileNameLabel, okButtonLabel);
    if (!confirmed) folders.clear();
    return confirmed;
}

int ShowWarningBox(const std::string& text) { return ShowMessageBox(text, "Message", MB_OK | MB_ICONWARNING); }

int ShowMessageBox(const std::string& text, const std::string& caption, int boxType) {
    return GetUserInterface()->ShowMessageBox(text, caption, boxType);
}

void ShellOpen(const std::string& target) {
    if (target.empty()) return;
    constexpr std::size_t MaxTarget = 2047;
    const auto ui = GetUserInterface();
    if (!ui->ShellOpen(target.substr(0, MaxTarget))) ui->Beep();
}

bool ListBoxHasItems(const IListBox& box) { return box.Count() > 0; }

bool ListBoxHasSelection(const IListBox& box) {
    if (box.MultiSelect()) return box.SelCount() > 0;
    return box.Count() > 0 && box.ItemIndex() != -1;
}

std::string ListBoxSelectedText(const IListBox& box) {
    const int i = box.ItemIndex();
    return (i >= 0 && i < box.Count()) ? box.Item(i) : std::string();
}

void ListBoxSelectIndex(IListBox& box, int index) {
    if (index < 0 || index >= box.Count()) return;
    if (box.MultiSelect())
        box.SetSelected(index, true);
    else
        box.SetItemIndex(index);
}

void ListBoxSelectFirst(IListBox& box) { ListBoxSelectIndex(box, 0); }

void ListBoxSelectLast(IListBox& box) { ListBoxSelectIndex(box, box.Count() - 1); }

void ListBoxDeleteSelected(IListBox& box) {
    const int i = box.ItemIndex();
    if (i < 0 || i >= box.Count()) return;
    box.Delete(i);
    if (box.Count() == 0) return;
    ListBoxSelectIndex(box, i < box.Count() ? i : box.Count() - 1);
}

namespace {

void MoveBy(IListBox& box, int delta) {
    const int i = box.ItemIndex();
    const int j = i + delta;
    if (i < 0 || j < 0 || j >= box.Count()) return;
    box.Exchange(i, j);
    box.SetItemIndex(j);
    if (box.MultiSelect()) {
        box.SetSelected(i, false);
        box.SetSelected(j, true);
    }
}

}  // namespace

void ListBoxMoveUp(IListBox& box) { MoveBy(box, -1); }

void ListBoxMoveDown(IListBox& box) { MoveBy(box, +1); }

bool ListBoxCanMoveUp(const IListBox& box) { return box.Count() > 0 && box.ItemIndex() > 0; }

bool ListBoxCanMoveDown(const IListBox& box) {
    return box.Count() > 0 && box.ItemIndex() != -1 && box.ItemIndex() < box.Count() - 1;
}

std::string BoolToYesNo(bool value) { return value ? "Yes" : "No"; }

std::string ByteToStr(std::uint8_t value) { return std::to_string(value); }

std::string DropLastChar(const std::string& s) { return s.empty() ? s : s.substr(0, s.size() - 1); }

namespace {

std::string TwoDigits(long long v) { return (v <= 9 ? "0" : "") + std::to_string(v); }

}  // namespace

std::string SecondsToClock(int seconds) {
    const long long s = seconds;
    return TwoDigits(s / 3600) + ":" + TwoDigits((s % 3600) / 60) + ":" + TwoDigits(s % 60);
}

std::string SecondsToText(int seconds) {
    const int h = seconds / 3600, m = (seconds % 3600) / 60, s = seconds % 60;
    std::string text;
    if (h > 0) text += std::to_string(h) + " hours ";
    if (m > 0) text += std::to_string(m) + " minutes ";
    if (s > 0) text += std::to_string(s) + " seconds";
    if (text.empty()) return "0 seconds";
    while (text.back() == ' ') text.pop_back();
    return text;
}

std::uint64_t SetBit64(std::uint64_t value, int bit) { return value | (std::uint64_t{1} << (bit & 63)); }

}  // namespace orl
