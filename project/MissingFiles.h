#pragma once
// The block that names the used units, include files and form files a run
// did not find, with the modules that wanted each: printed by the console
// program and written into the status report, bounded for a run that
// misses thousands.

#include <string>
#include <vector>

#include "analysis/PManager.h"

namespace orl {

// At most this many files are named; the first line counts them all.
constexpr std::size_t kMissingFilesNamed = 40;
// At most this many modules are named for one file, the rest counted.
constexpr std::size_t kMissingWantersNamed = 3;

// The block's lines: a first line that counts the files by kind (a folder
// an include directive names counted apart from the files not found), then a
// line per file, units first, each kind by name (letter case aside); none
// when nothing was missed. For a run that failed, the first line says they
// were missed before it failed (the run did not go on).
std::vector<std::string> MissingFilesLines(const std::vector<TCodeHandler::TMissingFile>& Files,
                                           bool RunFailed = false);

}  // namespace orl
