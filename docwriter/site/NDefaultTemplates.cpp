#include "docwriter/site/NDefaultTemplates.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "foundation/AsciiCase.h"
#include "foundation/Exceptions.h"
#include "foundation/FileErrors.h"
#include "foundation/GString.h"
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
        ReplaceFileBytesExact((Dir / std::string(F.Name)).string(), F.Bytes);
}

bool IsXslName(const std::string& Name) {
    return Name.size() > 4 && Name[0] != '.' && SameTextAscii(Name.substr(Name.size() - 4), ".xsl");
}

}  // namespace

const std::string_view* DefaultTemplateText(std::string_view Name) {
    for (const TTemplateFile& F : DefaultTemplateFiles())
        if (F.Name == Name) return &F.Bytes;
    return nullptr;
}

bool HoldsDefaultXslTemplates(const std::string& Folder) {
    namespace fs = std::filesystem;
    if (Folder.empty()) return false;
    std::vector<std::string> Names, Expected;
    for (const TTemplateFile& F : DefaultTemplateFiles())
        if (IsXslName(std::string(F.Name))) Expected.emplace_back(F.Name);
    std::error_code Ec;
    for (fs::directory_iterator It(Folder, Ec), End; !Ec && It != End; It.increment(Ec)) {
        const std::string Name = It->path().filename().string();
        if (!IsXslName(Name)) continue;
        if (!It->is_regular_file(Ec)) return false;
        Names.push_back(Name);
    }
    if (Ec) return false;
    std::sort(Names.begin(), Names.end());
    std::sort(Expected.begin(), Expected.end());
    if (Names != Expected) return false;
    try {
        for (const std::string& Name : Names)
            if (ReadFileBytes((fs::path(Folder) / Name).string()) != *DefaultTemplateText(Name)) return false;
    } catch (const Exception&) {
        return false;
    }
    return true;
}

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
    } catch (const EFileError& E) {
        fs::remove_all(Staging, Ec);
        // Named in the folder the templates go to, which the user knows,
        // not in the one they were written in first.
        const std::string From = Staging + "/", To = Dir.string() + "/";
        throw EFileError(ReplaceText(E.what(), From, To), ReplaceText(E.FileName(), From, To), E.Error());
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
