#pragma once
// Facts about the running program: its executable's name and folder (from
// /proc/self/exe) and the version and copyright compiled into it.

#include <string>

namespace orl {

std::string GetExePath();  // full path of the running executable
std::string GetExeName();  // its file name, without folder
std::string GetExeDir();   // its folder, without trailing delimiter

// The program version as "major.minor.release.build".
std::string GetFileVersionText();
// The copyright text of the programs, the copyright sign written as "(c)".
std::string GetLegalCopyright();
std::string GetProductName();

}  // namespace orl
