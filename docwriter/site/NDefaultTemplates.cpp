#include "docwriter/site/NDefaultTemplates.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "foundation/Virelan.FileUtils.h"
#include "foundation/Virelan.FolderUtils.h"

namespace orl {

std::string DefaultTemplatesFolder() {
    std::string Folder = GetDocumentsSubFolder("", "Ortolane", "Templates\\Default");
    if (!Folder.empty() && Folder.back() != '/') Folder += '/';
    return Folder;
}

namespace {

// Whether Dir holds a regular file.
bool HoldsAFile(const std::filesystem::path& Dir) {
    std::error_code Ec;
    if (!std::filesystem::is_directory(Dir, Ec)) return false;
    for (const auto& Entry : std::filesystem::directory_iterator(Dir, Ec))
        if (Entry.is_regular_file(Ec)) return true;
    return false;
}

void WriteTemplates(const std::filesystem::path& Dir) {
    for (const TTemplateFile& F : DefaultTemplateFiles())
        WriteFileBytes((Dir / std::string(F.Name)).string(), F.Bytes);
}

}  // namespace

bool InstallDefaultTemplates(const std::string& Folder) {
    namespace fs = std::filesystem;
    std::error_code Ec;
    fs::path Dir = fs::path(Folder).lexically_normal();
    if (!Dir.has_filename()) Dir = Dir.parent_path();
    if (HoldsAFile(Dir)) return false;
    // The templates are written into a folder of their own beside Dir and
    // that folder is renamed into place whole: another program's first run
    // reading Dir meanwhile finds every template or none, never some. A
    // link named Dir is written through, as the user made it.
    const fs::path Parent = Dir.parent_path();
    fs::create_directories(Parent, Ec);
    std::string Staging = (Parent / ("." + Dir.filename().string() + ".new-XXXXXX")).string();
    if (fs::is_symlink(fs::symlink_status(Dir, Ec)) || ::mkdtemp(Staging.data()) == nullptr) {
        fs::create_directories(Dir, Ec);
        WriteTemplates(Dir);
        return true;
    }
    try {
        WriteTemplates(Staging);
    } catch (...) {
        fs::remove_all(Staging, Ec);
        throw;
    }
    // mkdtemp made it the owner's alone.
    (void)::chmod(Staging.c_str(), 0777 & ~static_cast<mode_t>(CurrentUmask()));
    // Replaces Dir when it is missing or an empty folder, as start-up makes it.
    if (::rename(Staging.c_str(), Dir.c_str()) == 0) return true;
    fs::remove_all(Staging, Ec);
    // Another run put its templates there first; or Dir holds folders but
    // no file, and gets the templates beside them.
    if (HoldsAFile(Dir)) return false;
    fs::create_directories(Dir, Ec);
    WriteTemplates(Dir);
    return true;
}

}  // namespace orl
