// Fuzz target: one module (a unit, program or package text) through the
// analysis driver's whole run, exactly as a user's project goes through it:
// the module's file is found and loaded, the line pass applies the
// directives, the tokenizer and the statement buffer feed the code parser,
// which parses uses clauses, interface and implementation against the
// predefined environment of one target, and the passes after parsing
// complete the model. A syntax error is an exception the driver raises for
// the user: expected, not a finding. Crashes, hangs, other exceptions and
// sanitizer reports are findings.
//
// Every input is a run of its own: the driver object of one run resets the
// element pools and the name keys and loads the predefined environment
// afresh, as it does for each analysis, so no input sees another's state.
// The input is written to a file of a folder private to the process (the
// driver reads modules from disk); used units are not found there, which the
// driver handles like any missing unit.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "analysis/PManager.h"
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

// The first of the heading keywords decides the file's extension, as the
// name of a real module's file would: programs and libraries are .dpr files,
// packages .dpk files, the rest units.
std::string ExtensionFor(const std::string& Text) {
    const std::string head = AsciiLowerCase(Text.substr(0, 4096));
    std::size_t best = std::string::npos;
    std::string extension = ".pas";
    for (const auto& [word, ext] : {std::pair{"unit", ".pas"}, std::pair{"program", ".dpr"},
                                    std::pair{"library", ".dpr"}, std::pair{"package", ".dpk"}}) {
        const std::size_t at = head.find(word);
        if (at < best) {
            best = at;
            extension = ext;
        }
    }
    return extension;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/ortolane-fuzz-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    gFolder = pattern;
    std::atexit(RemoveFolder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const fs::path file = gFolder / ("Fuzz" + ExtensionFor(text));
    for (const char* ext : {".pas", ".dpr", ".dpk"}) {
        std::error_code ec;
        fs::remove(gFolder / (std::string("Fuzz") + ext), ec);
    }
    {
        std::ofstream out(file, std::ios::binary);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
    }

    TParserOptions options;
    options.SetDefaults(true);
    options.MainSourcePath = file.string();
    options.Compiler = TCompilerVersion::D13Win32;
    options.GlobDefines = "DEBUG;FUZZ";
    options.ExcludedReportDirs.clear();
    options.CompleteParsing = true;

    TCodeHandler handler(nullptr, false, nullptr, nullptr, nullptr, false);
    std::string config;
    handler.BeforeWork(std::string(), config, options, true, false, std::string());
    try {
        handler.Parse();
    } catch (const Exception&) {
        // A syntax error or an unreadable file: a message for the user.
    }
    return 0;
}
