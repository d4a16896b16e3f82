#pragma once
// A file named on a command line by a path that Linux reads one way and a
// project's Windows-style paths another.

#include <string>

namespace orl {

// Why the file that Given names as it stands (Kind: "project", "source")
// cannot be run: Given holds a "\\" and names an existing file so, whose
// Windows reading (the "\\" a folder delimiter) names another file or none.
// A whole sentence naming the file; empty when Given holds no "\\", names
// nothing as it stands (the Windows reading is then the only one), or both
// readings name one file.
std::string WhyNotAFileAsGiven(const std::string& Kind, const std::string& Given);

// Why Path, which is there, cannot be opened as the Kind file: it is a pipe,
// a device, a socket or a folder ("The project file /p/A.orp is not a
// regular file"), or it cannot be reached ("Cannot open file \"/p/A.orp\".
// Too many levels of symbolic links"). A whole sentence naming it; empty
// when Path is a regular file or is not there.
std::string WhyNotAnOpenableFile(const std::string& Kind, const std::string& Path);

// Whether Path names a project file: its extension is ".orp" (letter case
// ignored). Both programs take any other file for a source file to be
// documented on its own, and a project is only ever saved to a project file.
bool IsProjectFileName(const std::string& Path);

}  // namespace orl
