#pragma once
// A fuzz input read as a project of several files of one folder. The input
// is read as sections, each opened by a line
//   #### <kind> <file name>
// where kind "main" marks the main module (else the first file is it) and
// any other kind just a file; "#### target <name>" picks the compiler
// target, and "#### expected" ends the project (the rest is ignored, so
// the golden fixtures of the parser serve as seeds as they are). Text before
// the first header is the main program itself. File names are reduced to
// letters, digits, "_", "-" and "." within the folder; several spellings of
// one name leave the last.

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "foundation/AsciiCase.h"
#include "source/PParserOptions.h"

namespace orl::fuzz {

constexpr std::size_t kMaxFiles = 16;
constexpr std::size_t kMaxNameLength = 64;

struct TProjectFile {
    std::string Name;
    std::string Text;
};

struct TProject {
    std::vector<TProjectFile> Files;
    int Main = -1;
    TCompilerVersion Target = TCompilerVersion::D13Win32;
};

inline std::string SafeName(const std::string& Raw, std::size_t Index) {
    std::string name;
    for (const char c : Raw) {
        const bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                          c == '-' || c == '.';
        if (keep) name += c;
        if (name.size() == kMaxNameLength) break;
    }
    if (name.empty() || name.find_first_not_of('.') == std::string::npos)
        name = "File" + std::to_string(Index) + ".pas";
    return name;
}

inline TProject ReadProject(const std::string& Input) {
    TProject project;
    TProjectFile* current = nullptr;
    std::size_t at = 0;
    while (at <= Input.size()) {
        std::size_t end = Input.find('\n', at);
        if (end == std::string::npos) end = Input.size();
        const std::string line = Input.substr(at, end - at);
        at = end + 1;
        if (line.rfind("#### ", 0) == 0) {
            const std::string rest = line.substr(5);
            const std::size_t blank = rest.find(' ');
            const std::string kind = rest.substr(0, blank);
            const std::string arg = blank == std::string::npos ? std::string() : rest.substr(blank + 1);
            if (kind == "expected") break;
            if (kind == "target") {
                if (const auto target = CompilerVersionFromIdent(arg)) project.Target = *target;
                current = nullptr;
                continue;
            }
            if (project.Files.size() == kMaxFiles) break;
            project.Files.push_back({SafeName(arg, project.Files.size()), std::string()});
            if (kind == "main") project.Main = static_cast<int>(project.Files.size()) - 1;
            current = &project.Files.back();
            continue;
        }
        if (current == nullptr) {
            if (!project.Files.empty() || line.empty()) continue;
            project.Files.push_back({"Fuzz.dpr", std::string()});
            current = &project.Files.back();
        }
        current->Text += line;
        if (end < Input.size()) current->Text += '\n';
    }
    if (project.Main < 0 && !project.Files.empty()) project.Main = 0;
    return project;
}

// Empties Folder and writes the project's files into it; returns the path
// of the main file.
inline std::string WriteProject(const TProject& Project, const std::filesystem::path& Folder) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(Folder, ec))
        std::filesystem::remove_all(entry.path(), ec);
    for (const TProjectFile& file : Project.Files) {
        std::ofstream out(Folder / file.Name, std::ios::binary | std::ios::trunc);
        out.write(file.Text.data(), static_cast<std::streamsize>(file.Text.size()));
    }
    return (Folder / Project.Files[static_cast<std::size_t>(Project.Main)].Name).string();
}

}  // namespace orl::fuzz
