// Parses real units written for {$mode delphi} from the Free Pascal sources,
// when they are installed, each unit on its own (its used units without
// source), and lists the units that end in a syntax error. Run on demand:
//   test_parser --gtest_also_run_disabled_tests --gtest_filter='*RealCode*'
// The folder can be changed with ORTOLANE_REAL_CODE_DIR.
// Units are read as UTF-8 (or plain ASCII) text.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/AsciiCase.h"
#include "source/PCodDir.h"
#include "source/PCodLine.h"
#include "tests/parser/ParserHarness.h"

namespace orl {
// From source/PParserOptions.h, which cannot be included together with
// model/PAnalysisGlobals.h.
void SetDefaultSwitches(TSwitchList& switches);
}  // namespace orl

namespace orl::testing_parser {
namespace {

class TLinesModule : public ICodeLinesModule {
public:
    explicit TLinesModule(std::string Name) : FName(std::move(Name)) {}
    std::string Name() const override { return FName; }
    int ModuleIndex() const override { return 0; }
    std::string GetLoc2Path(int) const override { return FName; }
    std::string MainFilePath() const override { return FName; }
    void SetFormFile(const std::string&, const std::string&) override {}
    void AddExtraPath(const std::string&) override {}

private:
    std::string FName;
};

// The text as the parser sees it: comments removed, directives applied.
std::string ProcessedText(const std::string& Name, const std::string& Text, TCompilerVersion Target) {
    TDirectiveSettings settings;
    settings.Compiler = Target;
    SetDefaultSwitches(settings.Switches);
    TDirectiveHandler handler(settings);
    TLinesModule module(Name);
    TCodeLines lines(&module, &handler);
    lines.LoadFromText(Text);
    lines.ConcludeAdding();
    std::ostringstream out;
    lines.SaveToStream(out);
    return out.str();
}

std::vector<std::filesystem::path> DelphiModeUnits(const std::filesystem::path& Root, bool AllUnits) {
    std::vector<std::filesystem::path> units;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(Root, ec);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (ec) break;
        const std::string extension = AsciiLowerCase(it->path().extension().string());
        if (!it->is_regular_file() || (extension != ".pas" && extension != ".pp")) continue;
        std::ifstream in(it->path(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        if (AllUnits || AsciiLowerCase(text.str()).find("{$mode delphi}") != std::string::npos)
            units.push_back(it->path());
    }
    std::sort(units.begin(), units.end());
    return units;
}

TEST(RealCode, DISABLED_FreePascalDelphiModeUnits) {
    const char* dir = std::getenv("ORTOLANE_REAL_CODE_DIR");
    const std::filesystem::path root = dir != nullptr ? dir : "/usr/share/fpcsrc";
    if (!std::filesystem::is_directory(root)) GTEST_SKIP() << root << " is absent";
    int parsed = 0;
    std::vector<std::string> failures;
    // Lines of all units and of the units that end in an error.
    long totalLines = 0, failedLines = 0;
    // ORTOLANE_REAL_CODE_ALL=1 takes every unit of the folder (Delphi sources).
    const char* all = std::getenv("ORTOLANE_REAL_CODE_ALL");
    for (const auto& path : DelphiModeUnits(root, all != nullptr && std::string(all) == "1")) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        TParseRun run(TCompilerVersion::D12Win64);
        std::string source = text.str();
        if (source.rfind("\xEF\xBB\xBF", 0) == 0) source.erase(0, 3);  // UTF-8 byte-order mark
        const long lines = static_cast<long>(std::count(source.begin(), source.end(), '\n')) + 1;
        totalLines += lines;
        std::string processed;
        try {
            processed = ProcessedText(path.filename().string(), source, TCompilerVersion::D12Win64);
        } catch (const Exception& e) {
            failures.push_back(path.string() + ": directives: " + e.Message());
            failedLines += lines;
            continue;
        }
        run.ParseMain(path.filename().string(), processed);
        ++parsed;
        if (!run.Error().empty()) {
            failedLines += lines;
            std::string first = run.Error().substr(0, run.Error().find('\r'));
            failures.push_back(path.string() + ": " + first);
        }
    }
    for (const std::string& f : failures) std::cout << f << "\n";
    std::cout << parsed << " units parsed, " << failures.size() << " with a syntax error; "
              << totalLines - failedLines << " of " << totalLines << " lines ("
              << (totalLines > 0 ? 100.0 * (totalLines - failedLines) / totalLines : 0.0)
              << "%) in units without one\n";
}

}  // namespace
}  // namespace orl::testing_parser
