#pragma once
// What a folder holds, to tell afterwards what a run did there, and the
// folders a run builds its sites in.

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "foundation/Virelan.FileUtils.h"

namespace orl::test {

// Every file and folder below Folder with its content (links as their
// targets' names, never followed).
inline std::map<std::string, std::string> Snapshot(const std::string& Folder) {
    namespace fs = std::filesystem;
    std::map<std::string, std::string> files;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(Folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = fs::relative(it->path(), Folder).string();
        const fs::file_status status = fs::symlink_status(it->path());
        if (fs::is_symlink(status)) files[name] = "-> " + fs::read_symlink(it->path()).string();
        else if (fs::is_regular_file(status)) files[name] = ReadFileBytes(it->path().string());
        else files[name] = "<folder>";
    }
    return files;
}

// The staging folders of the run named Name in Root.
inline std::vector<std::string> StagingFolders(const std::string& Root, const std::string& Name) {
    namespace fs = std::filesystem;
    std::vector<std::string> found;
    std::error_code ec;
    for (fs::directory_iterator it(Root, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().filename().string().rfind("." + Name + ".new-", 0) == 0) found.push_back(it->path().string());
    return found;
}

}  // namespace orl::test
