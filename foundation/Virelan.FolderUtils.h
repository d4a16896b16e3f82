#pragma once
// The user's special folders and the application's own folders below them.
// On Linux the application-data folder is the XDG configuration folder
// ($XDG_CONFIG_HOME, else ~/.config) and the documents folder is the one the
// XDG user-dirs file names (XDG_DOCUMENTS_DIR), else ~/Documents. Folders this
// unit builds use "/" and end in it.

#include <string>

namespace orl {

// The settings folder, "<config>/<company>/<product>/", set by
// InitializeAppFolders; empty before.
extern std::string AppDataFolder;
// The documents folder of the application, "<documents>/<product>/<sub>/".
extern std::string AppDocumentsFolder;

std::string GetHomeFolder();        // $HOME, else the password database; empty when unknown
// Once at a program's start, before any folder is derived from the home: a
// relative $HOME (HOME=relhome) is set to the absolute folder it names from
// the working folder, so that every path made from it is that folder
// wherever it is joined (a relative one doubled inside the cache's own path).
void MakeHomeAbsolute();
std::string GetAppDataFolder();     // no trailing delimiter; empty when unknown
std::string GetDocumentsFolder();   // no trailing delimiter; empty when unknown
// The Wine prefix's "drive_c/Program Files/" when it exists, else empty.
std::string GetProgramFilesFolder();
// The documents folder shared by all users: the Wine prefix's
// "drive_c/users/Public/Documents" when it exists, else empty. No trailing
// delimiter.
std::string GetPublicDocumentsFolder();

// The special folders by their platform numbers, for code that asks by number.
inline constexpr int CSIDL_PERSONAL = 0x0005;
inline constexpr int CSIDL_APPDATA = 0x001A;
inline constexpr int CSIDL_PROGRAM_FILES = 0x0026;
inline constexpr int CSIDL_COMMON_DOCUMENTS = 0x002E;
// The folder without trailing delimiter; empty for an unknown number or folder.
std::string GetSpecialFolderPath(int csidl);

// Once per process (while both variables are empty): sets AppDataFolder and
// AppDocumentsFolder (without `subFolder` when it is empty) and creates both
// with their parents. A special folder that is unknown leaves its variable
// empty. Raises EFileError when a folder cannot be created.
void InitializeAppFolders(const std::string& companyFolder, const std::string& productFolder,
                          const std::string& subFolder);
// Clears both variables (at program end; lets tests start again).
void FinalizeAppFolders();

// "<documents>/<product>/<subPath>" ("\" in subPath become "/"); empty when
// the documents folder is unknown. The company takes no part in the path.
std::string GetDocumentsSubFolder(const std::string& companyFolder, const std::string& productFolder,
                                  const std::string& subPath);
// The same, and the folder is created when the result is not empty.
std::string ForceDocumentsSubFolder(const std::string& companyFolder, const std::string& productFolder,
                                    const std::string& subPath);

}  // namespace orl
