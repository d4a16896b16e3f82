/*
 * Holds the one user interface object the process shares, guarded by a mutex, and implements the
 * console version that serves when no other is installed. GetUserInterface hands out a shared
 * pointer, so a caller's object stays alive even if SetUserInterface replaces it meanwhile.
 */
#include "foundation/UserInterface.h"

#include <iostream>
#include <mutex>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace orl {
namespace {

std::mutex UiMutex;
std::shared_ptr<IUserInterface> CurrentUi;

}  // namespace

int TConsoleUserInterface::ShowMessageBox(const std::string& text, const std::string& caption, int boxType) {
    std::cerr << (caption.empty() ? std::string() : caption + ": ") << text << std::endl;
    // The low four bits hold the button set, icon and modality flags lie above: MB_YESNO |
    // MB_ICONQUESTION is 0x24, masked to 4, hence IDYES.
    return (boxType & 0xF) == MB_YESNO ? IDYES : IDOK;
}

bool TConsoleUserInterface::BrowseForFolders(const std::string&, std::vector<std::string>& folders, int,
                                             const std::string&, const std::string&, const std::string&) {
    folders.clear();
    return false;
}

bool TConsoleUserInterface::ShellOpen(const std::string& target) {
    // The target is one argument of the opener, never shell text; a leading
    // "-" would be read as an option.
    if (target.empty() || target[0] == '-') return false;
    std::string program = "xdg-open";
    char* argv[] = {program.data(), const_cast<char*>(target.c_str()), nullptr};
    pid_t pid;
    if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) return false;
    int status = 0;
    // Blocks until the opener exits and reaps the child, which would otherwise remain a zombie.
    if (waitpid(pid, &status, 0) < 0) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void TConsoleUserInterface::Beep() { std::cerr << '\a' << std::flush; }

void SetUserInterface(std::shared_ptr<IUserInterface> ui) {
    std::lock_guard lock(UiMutex);
    CurrentUi = std::move(ui);
}

std::shared_ptr<IUserInterface> GetUserInterface() {
    std::lock_guard lock(UiMutex);
    // Created under the lock, so two first callers get the same object.
    if (!CurrentUi) CurrentUi = std::make_shared<TConsoleUserInterface>();
    return CurrentUi;
}

}  // namespace orl
