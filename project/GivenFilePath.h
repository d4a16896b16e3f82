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

}  // namespace orl
