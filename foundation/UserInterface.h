#pragma once
// What the engine asks of the user's screen: message boxes, the folder picker
// and opening a document or web address with the desktop. The windowed and
// the console program install their own implementation; until then the
// console implementation below serves.

#include <memory>
#include <string>
#include <vector>

namespace orl {

// Message box types and answers (the platform's numbers).
inline constexpr int MB_OK = 0x0;
inline constexpr int MB_OKCANCEL = 0x1;
inline constexpr int MB_YESNO = 0x4;
inline constexpr int MB_ICONERROR = 0x10;
inline constexpr int MB_ICONQUESTION = 0x20;
inline constexpr int MB_ICONWARNING = 0x30;
inline constexpr int MB_ICONINFORMATION = 0x40;
inline constexpr int MB_TASKMODAL = 0x2000;
inline constexpr int MB_SETFOREGROUND = 0x10000;
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

// Folder picker options beyond "folders of the file system only".
inline constexpr int BFF_HIDE_PINNED_PLACES = 1;
inline constexpr int BFF_NO_DEREFERENCE_LINKS = 2;
inline constexpr int BFF_FORCE_SHOW_HIDDEN = 4;
inline constexpr int BFF_ALLOW_MULTI_SELECT = 8;

class IUserInterface {
public:
    virtual ~IUserInterface() = default;
    // Shows the text; returns the answer (IDOK, IDYES ...).
    virtual int ShowMessageBox(const std::string& text, const std::string& caption, int boxType) = 0;
    // Lets the user pick folders; true with the chosen folders when confirmed,
    // false with none when cancelled.
    virtual bool BrowseForFolders(const std::string& initialFolder, std::vector<std::string>& folders, int flags,
                                  const std::string& title, const std::string& fileNameLabel,
                                  const std::string& okButtonLabel) = 0;
    // Opens a document or web address with the desktop; false when that failed.
    virtual bool ShellOpen(const std::string& target) = 0;
    virtual void Beep() = 0;
};

// Console stand-in: message boxes are printed to standard error and answered
// with their default (OK, Yes), the folder picker is cancelled, and documents
// open through "xdg-open" started without a shell.
class TConsoleUserInterface : public IUserInterface {
public:
    int ShowMessageBox(const std::string& text, const std::string& caption, int boxType) override;
    bool BrowseForFolders(const std::string& initialFolder, std::vector<std::string>& folders, int flags,
                          const std::string& title, const std::string& fileNameLabel,
                          const std::string& okButtonLabel) override;
    bool ShellOpen(const std::string& target) override;
    void Beep() override;
};

// Installs the program's implementation; nullptr returns to the console one.
void SetUserInterface(std::shared_ptr<IUserInterface> ui);
std::shared_ptr<IUserInterface> GetUserInterface();

}  // namespace orl
