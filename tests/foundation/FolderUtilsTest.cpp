/*
 * Checks how paths are derived from HOME, XDG_CONFIG_HOME, the user-dirs file and a Wine prefix,
 * and which calls create folders. The fixture points HOME into a temporary tree, where tests write
 * small files and then compare the returned paths with them. The environment and the application
 * folders belong to the whole process, so the fixture saves, resets and restores them around each
 * test. The last test uses no fixture, since it only asks about the running executable.
 */
#include "foundation/Virelan.FolderUtils.h"

#include <cstdlib>
#include <filesystem>
#include <regex>

#include <gtest/gtest.h>

#include "OrtolaneVersion.h"
#include "TempFolder.h"
#include "foundation/Virelan.AppInfo.h"
#include "foundation/WinePrefix.h"

namespace orl {
namespace {

namespace fs = std::filesystem;

// Points HOME and XDG_CONFIG_HOME into a temporary folder for one test.
class FolderUtils : public ::testing::Test {
protected:
    void SetUp() override {
        // The old values must be saved before the lines below overwrite them. XDG_CONFIG_HOME is
        // unset so that the config folder falls back to .config under HOME.
        Save("HOME", savedHome);
        Save("XDG_CONFIG_HOME", savedConfig);
        Save("WINEPREFIX", savedPrefix);
        setenv("HOME", (tmp / "home").c_str(), 1);
        unsetenv("XDG_CONFIG_HOME");
        FinalizeAppFolders();
    }
    void TearDown() override {
        FinalizeAppFolders();
        Restore("HOME", savedHome);
        Restore("XDG_CONFIG_HOME", savedConfig);
        Restore("WINEPREFIX", savedPrefix);
    }
    static void Save(const char* name, std::optional<std::string>& slot) {
        // An unset variable leaves the slot empty, and Restore then unsets it again. A variable
        // set to an empty text is kept apart from that case.
        if (const char* v = std::getenv(name)) slot = v;
    }
    static void Restore(const char* name, const std::optional<std::string>& slot) {
        if (slot)
            setenv(name, slot->c_str(), 1);
        else
            unsetenv(name);
    }

    testing::TempFolder tmp;
    std::optional<std::string> savedHome, savedConfig, savedPrefix;
};

TEST_F(FolderUtils, DocumentsFolderFollowsTheUserDirsFile) {
    const std::string home = tmp / "home";
    EXPECT_EQ(GetAppDataFolder(), home + "/.config");
    EXPECT_EQ(GetDocumentsFolder(), home + "/Documents");  // no user-dirs file

    tmp.Write("home/.config/user-dirs.dirs", "# comment\nXDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n");
    // The same call now answers differently, so the user-dirs file must be read again each time
    // rather than cached.
    EXPECT_EQ(GetDocumentsFolder(), home + "/Dokumente");
    tmp.Write("home/.config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"/data/docs/\"\n");
    EXPECT_EQ(GetDocumentsFolder(), "/data/docs");
    tmp.Write("home/.config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/\"\n");  // disabled
    EXPECT_EQ(GetDocumentsFolder(), home + "/Documents");

    // The file under home/.config would still give home/Documents, so getting Docs proves that the
    // one in cfg is read. $HOME inside it still expands to the home folder.
    setenv("XDG_CONFIG_HOME", (tmp / "cfg").c_str(), 1);
    tmp.Write("cfg/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Docs\"\n");
    EXPECT_EQ(GetAppDataFolder(), tmp / "cfg");
    EXPECT_EQ(GetDocumentsFolder(), home + "/Docs");
}

TEST_F(FolderUtils, InitializesTheApplicationFoldersOnce) {
    const std::string home = tmp / "home";
    InitializeAppFolders("Virelan", "Ortolane", "Projects");
    EXPECT_EQ(AppDataFolder, home + "/.config/Virelan/Ortolane/");
    EXPECT_EQ(AppDocumentsFolder, home + "/Documents/Ortolane/Projects/");
    EXPECT_TRUE(fs::is_directory(AppDataFolder));
    EXPECT_TRUE(fs::is_directory(AppDocumentsFolder));

    // A second initialization that took effect would change the paths and create folders below
    // "other"; neither may happen until FinalizeAppFolders.
    setenv("HOME", (tmp / "other").c_str(), 1);
    InitializeAppFolders("X", "Y", "");
    EXPECT_EQ(AppDataFolder, home + "/.config/Virelan/Ortolane/");
    EXPECT_FALSE(fs::exists(tmp.Path() / "other"));
}

TEST_F(FolderUtils, DocumentsSubFolders) {
    const std::string docs = tmp / "home/Documents";
    EXPECT_EQ(GetDocumentsSubFolder("Virelan", "Ortolane", "Templates\\Default\\"),
              docs + "/Ortolane/Templates/Default/");
    // This has to stand before the Force call, which creates the folders that the Get call only
    // names.
    EXPECT_FALSE(fs::exists(docs));
    EXPECT_EQ(ForceDocumentsSubFolder("Virelan", "Ortolane", "Projects\\Output\\"), docs + "/Ortolane/Projects/Output/");
    EXPECT_TRUE(fs::is_directory(docs + "/Ortolane/Projects/Output"));
    EXPECT_EQ(GetDocumentsFolder().back(), 's');  // never a trailing delimiter
}

TEST_F(FolderUtils, WineFoldersComeFromThePrefix) {
    SetWinePrefix("");
    unsetenv("WINEPREFIX");
    EXPECT_EQ(GetProgramFilesFolder(), "");
    EXPECT_EQ(GetPublicDocumentsFolder(), "");
    // The files named x only serve to make their folders exist.
    tmp.Write("wine/drive_c/users/Public/Documents/x", "");
    tmp.Write("wine/drive_c/Program Files/x", "");
    SetWinePrefix(tmp / "wine");
    EXPECT_EQ(GetProgramFilesFolder(), tmp / "wine/drive_c/Program Files/");
    EXPECT_EQ(GetSpecialFolderPath(CSIDL_PROGRAM_FILES), tmp / "wine/drive_c/Program Files");
    EXPECT_EQ(GetSpecialFolderPath(CSIDL_COMMON_DOCUMENTS), tmp / "wine/drive_c/users/Public/Documents");
    EXPECT_EQ(GetSpecialFolderPath(CSIDL_PERSONAL), tmp / "home/Documents");
    EXPECT_EQ(GetSpecialFolderPath(0x7777), "");
    // The fixture does not save the prefix, so the test clears it itself.
    SetWinePrefix("");
}

TEST(AppInfo, NamesTheRunningExecutableAndItsVersion) {
    EXPECT_EQ(GetExeName(), "test_foundation");
    EXPECT_TRUE(fs::exists(fs::path(GetExeDir()) / GetExeName()));
    EXPECT_NE(GetExeDir().back(), '/');
    EXPECT_TRUE(std::regex_match(GetFileVersionText(), std::regex(R"(\d+\.\d+\.\d+\.\d+)")));
    // rfind with start 0 can only match at the very beginning, so this tests for a prefix.
    EXPECT_EQ(GetFileVersionText().rfind(ORTOLANE_VERSION_TEXT, 0), 0u);
    EXPECT_NE(GetLegalCopyright().find("(c)"), std::string::npos);
}

}  // namespace
}  // namespace orl
