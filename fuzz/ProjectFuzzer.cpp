// Fuzz target: a whole project through the analysis driver's run. One input
// becomes several files of one folder: a main module, units, include files
// and form files, which name each other through their uses clauses, include
// directives and resource directives. So the fuzzer reaches what one file
// never can: cycles of uses, units found under completed names, include
// files and forms of units, and their errors.
//
// The input's form is that of fuzz/FuzzProject.h.
//
// A syntax error is the message the driver raises for the user: expected,
// not a finding. Crashes, hangs, other exceptions, leaks and sanitizer
// reports are findings.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "analysis/PManager.h"
#include "fuzz/FuzzProject.h"
#include "fuzz/FuzzRun.h"
#include "foundation/AsciiCase.h"
#include "foundation/Exceptions.h"

namespace {

using namespace orl;
namespace fs = std::filesystem;

fs::path gFolder;

void RemoveFolder() {
    std::error_code ec;
    if (!gFolder.empty()) fs::remove_all(gFolder, ec);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/ortolane-project-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    gFolder = pattern;
    std::atexit(RemoveFolder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fuzz::TProject project = fuzz::ReadProject(std::string(reinterpret_cast<const char*>(data), size));
    if (project.Main < 0) return 0;
    const std::string main = fuzz::WriteProject(project, gFolder);
    fuzz::RunDriver(main, gFolder.string(), project.Target);
    return 0;
}
