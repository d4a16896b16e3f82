// Real code: every unit written in Delphi mode under the Free Pascal sources
// of the system, or every unit of the folder named by ORTOLANE_REAL_CODE_DIR
// (public Delphi libraries), is parsed on its own. A syntax
// error is a finding, listed with the unit and the rate of units parsed;
// any other failure (an exception that is no syntax error, a crash) fails
// the test. Skipped when the folder is absent.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/AsciiCase.h"
#include "foundation/Exceptions.h"
#include "source/PCodDir.h"
#include "source/PCodLine.h"
#include "source/SwitchList.h"
#include "tests/parser/ParserHarness.h"

namespace orl {
// From source/PParserOptions.h, which cannot be included together with
// model/PAnalysisGlobals.h.
void SetDefaultSwitches(TSwitchList& switches);
}  // namespace orl

namespace orl::testing_parser {
namespace {

std::filesystem::path RealCodeDir() {
    if (const char* dir = std::getenv("ORTOLANE_REAL_CODE_DIR")) return dir;
    return "/usr/share/fpcsrc";
}

class TLinesModule : public ICodeLinesModule {
public:
    explicit TLinesModule(std::string AName) : FName(std::move(AName)) {}
    std::string Name() const override { return FName; }
    int ModuleIndex() const override { return 0; }
    std::string GetLoc2Path(int) const override { return FName; }
    std::string MainFilePath() const override { return FName; }
    void SetFormFile(const std::string&, const std::string&) override {}
    void AddExtraPath(const std::string&) override {}

private:
    std::string FName;
};

// The text the parser reads: the lines after conditional compilation, as
// the source module hands them over (comments and directives gone).
std::string ProcessedText(const std::string& Name, const std::string& Text) {
    TDirectiveSettings settings;
    settings.Compiler = TCompilerVersion::D13Win32;
    SetDefaultSwitches(settings.Switches);
    TDirectiveHandler handler(settings);
    TLinesModule module(Name);
    TCodeLines lines(&module, &handler);
    lines.LoadFromText(Text);
    lines.ConcludeAdding();
    return lines.SaveToString();
}

std::string ReadFile(const std::filesystem::path& Path) {
    std::ifstream in(Path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(RealCode, DelphiModeUnitsParseWithoutCrashing) {
    const std::filesystem::path dir = RealCodeDir();
    if (!std::filesystem::is_directory(dir)) GTEST_SKIP() << dir << " is absent";
    std::vector<std::filesystem::path> units;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(
             dir, std::filesystem::directory_options::skip_permission_denied)) {
        if (!entry.is_regular_file()) continue;
        const std::string ext = AsciiLowerCase(entry.path().extension().string());
        if (ext != ".pas" && ext != ".pp") continue;
        units.push_back(entry.path());
    }
    std::sort(units.begin(), units.end());
    int parsed = 0, failed = 0;
    for (const auto& path : units) {
        std::string text = ReadFile(path);
        // A UTF-8 byte-order mark is the file loader's business, not the parser's.
        if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
        // A folder of Delphi code given by the environment is taken whole;
        // the other compiler's sources only where they are in Delphi mode.
        if (!std::getenv("ORTOLANE_REAL_CODE_DIR") && AsciiLowerCase(text).find("{$mode delphi}") == std::string::npos)
            continue;
        TParseRun run(TCompilerVersion::D13Win32);
        try {
            // A program in a .pas file is parsed as the main program it is.
            std::string processed = ProcessedText(path.filename().string(), text);
            // constref is a word of the other compiler's dialect only; read as const.
            for (std::size_t at = AsciiLowerCase(processed).find("constref "); at != std::string::npos;
                 at = AsciiLowerCase(processed).find("constref ", at))
                processed.replace(at, 8, "const   ");
            const std::string lower = AsciiLowerCase(processed);
            const std::size_t first = lower.find_first_not_of(" \t\r\n");
            const bool isProgram = first == std::string::npos || lower.compare(first, 5, "unit ") != 0;
            run.ParseMain(path.stem().string() + (isProgram ? ".dpr" : ".pas"), processed);
        } catch (const EOwnHandledError& e) {
            // The line pass refuses the text (a missing include file ...).
            ++failed;
            std::cout << "FAIL " << path.string() << "\n" << e.Message().substr(0, e.Message().find('\n')) << "\n";
            continue;
        } catch (const std::exception& e) {
            ADD_FAILURE() << path << ": " << e.what();
            continue;
        }
        if (run.Error().empty()) {
            ++parsed;
        } else {
            ++failed;
            std::cout << "FAIL " << path.string() << "\n" << run.Error().substr(0, run.Error().find('\n')) << "\n";
        }
    }
    std::cout << "real code: " << parsed << " of " << parsed + failed << " units parsed\n";
}

}  // namespace
}  // namespace orl::testing_parser
