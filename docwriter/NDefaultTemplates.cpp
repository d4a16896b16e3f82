/*
 * Works out the default template folder below the documents folder, and fills a given folder with
 * the built-in templates unless a regular file already lies directly in it.
 */
#include "docwriter/NDefaultTemplates.h"

#include <filesystem>
#include <system_error>

#include "foundation/Virelan.FileUtils.h"
#include "foundation/Virelan.FolderUtils.h"

namespace orl {

std::string DefaultTemplatesFolder() {
    std::string Folder = GetDocumentsSubFolder("", "Ortolane", "Templates\\Default");
    if (!Folder.empty() && Folder.back() != '/') Folder += '/';
    return Folder;
}

bool InstallDefaultTemplates(const std::string& Folder) {
    namespace fs = std::filesystem;
    std::error_code Ec;
    const fs::path Dir(Folder);
    // One regular file is enough to leave the folder untouched and return false; subfolders alone
    // do not count.
    if (fs::is_directory(Dir, Ec)) {
        for (const auto& Entry : fs::directory_iterator(Dir, Ec))
            if (Entry.is_regular_file(Ec)) return false;
    }
    fs::create_directories(Dir, Ec);
    for (const TTemplateFile& F : DefaultTemplateFiles())
        WriteFileBytes((Dir / std::string(F.Name)).string(), F.Bytes);
    return true;
}

}  // namespace orl
