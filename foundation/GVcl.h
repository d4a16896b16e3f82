#pragma once
// Routines that reach the user's screen (through IUserInterface), the list-box
// handling of the option dialogs (over IListBox, which the windowed program
// implements for its list widgets), and small formatting helpers of the front
// ends and the status report.

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/UserInterface.h"

namespace orl {

// Folder picker, message boxes, shell -------------------------------------

// The folder picker of the installed user interface (flags: BFF_...).
bool BrowseForFolders(const std::string& initialFolder, std::vector<std::string>& folders, int flags = 0,
                      const std::string& title = {}, const std::string& fileNameLabel = {},
                      const std::string& okButtonLabel = {});

// A message box with the caption "Message", a warning icon and OK.
int ShowWarningBox(const std::string& text);
int ShowMessageBox(const std::string& text, const std::string& caption, int boxType);

// Opens the target (its first 2047 characters) with the desktop; nothing for
// an empty target; a failure only beeps.
void ShellOpen(const std::string& target);

// List boxes ---------------------------------------------------------------

class IListBox {
public:
    virtual ~IListBox() = default;
    virtual int Count() const = 0;
    virtual std::string Item(int index) const = 0;
    virtual int ItemIndex() const = 0;  // -1: none
    virtual void SetItemIndex(int index) = 0;
    virtual bool MultiSelect() const = 0;
    virtual int SelCount() const = 0;
    virtual void SetSelected(int index, bool selected) = 0;
    virtual void Delete(int index) = 0;  // the list box leaves no current item
    virtual void Exchange(int a, int b) = 0;
};

bool ListBoxHasItems(const IListBox& box);
// Multi-select: some item selected; otherwise: items and a current item.
bool ListBoxHasSelection(const IListBox& box);
// The text of the current item; empty when there is none.
std::string ListBoxSelectedText(const IListBox& box);
// Selects the item when the index lies within the list; otherwise nothing.
void ListBoxSelectIndex(IListBox& box, int index);
void ListBoxSelectFirst(IListBox& box);
void ListBoxSelectLast(IListBox& box);
// Deletes the current item and selects the item now at its place, or the new
// last item.
void ListBoxDeleteSelected(IListBox& box);
// Exchange the current item with its neighbour and keep it current.
void ListBoxMoveUp(IListBox& box);
void ListBoxMoveDown(IListBox& box);
bool ListBoxCanMoveUp(const IListBox& box);
bool ListBoxCanMoveDown(const IListBox& box);

// Formatting ----------------------------------------------------------------

std::string BoolToYesNo(bool value);  // "Yes" / "No"
std::string ByteToStr(std::uint8_t value);
std::string DropLastChar(const std::string& s);  // the empty text stays empty
// "hh:mm:ss", each part at least two digits.
std::string SecondsToClock(int seconds);
// "2 hours 1 minutes 5 seconds", parts that are 0 left out; "0 seconds" for 0.
std::string SecondsToText(int seconds);
// `value` with bit (bit and 63) set.
std::uint64_t SetBit64(std::uint64_t value, int bit);

}  // namespace orl
