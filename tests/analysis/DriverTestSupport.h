#pragma once
// A driver run over a fixture project for tests: the options a test starts
// from, and the captions and counter reports the run made.

#include <memory>
#include <string>
#include <vector>

#include "analysis/PManager.h"
#include "foundation/Exceptions.h"
#include "tests/TestRun.h"

namespace orl::testing_driver {

inline const std::string kAnalysisFixtures = std::string(ORTOLANE_FIXTURES_DIR) + "/analysis/";

struct TDriverRun {
    std::vector<std::string> Captions;
    std::vector<std::pair<int, int>> Counters;
    std::unique_ptr<TCodeHandler> Handler;
    std::string Error;
    std::string BuildConfig;
    // Called at every counter report (before it is recorded).
    std::function<void(int, int)> OnCounter;

    TParserOptions Options;
    // Lines marked with the marker in a comment are left out of the reports.
    bool SuppressedLines = false;
    std::string SuppressedLineMarker;
    // Tests read every line as the parse left it; false: each module's
    // per-line parse data goes as soon as it is parsed, as in a program's run.
    bool KeepParseData = true;

    explicit TDriverRun(const std::string& MainPath, TCompilerVersion Target = TCompilerVersion::D11Win32) {
        Options.SetDefaults(true);
        Options.Compiler = Target;
        Options.MainSourcePath = MainPath;
        Options.ExcludedReportDirs.clear();
    }
    ~TDriverRun() {
        if (Handler && TestRun == &Handler->Globals()) TestRun = nullptr;
    }
    TDriverRun(const TDriverRun&) = delete;
    TDriverRun& operator=(const TDriverRun&) = delete;

    TCodeHandler& Start(const IAutoStringList& Searched = nullptr) {
        Handler = std::make_unique<TCodeHandler>(
            nullptr, false, Searched,
            [this](const std::string& h, const std::string& m) { Captions.push_back(h + m); },
            [this](int c, int d) {
                if (OnCounter) OnCounter(c, d);
                Counters.emplace_back(c, d);
            },
            false);
        // The run the tests' helpers take elements and lists from.
        TestRun = &Handler->Globals();
        Handler->BeforeWork(std::string(), BuildConfig, Options, true, SuppressedLines, SuppressedLineMarker);
        Handler->Globals().KeepParseData = KeepParseData;
        return *Handler;
    }

    // Set-up and parse; a failure's message is kept in Error.
    bool Run(const IAutoStringList& Searched = nullptr) {
        Start(Searched);
        try {
            Handler->Parse();
            return true;
        } catch (const Exception& e) {
            Error = e.Message();
            return false;
        }
    }

    TSourceModuleList& Modules() { return Handler->SrcModules(); }
    std::vector<std::string> ModuleNames() {
        std::vector<std::string> names;
        for (int i = 0; i < Modules().Count(); ++i) names.push_back(Modules().GetSrcModule(i)->Name());
        return names;
    }
    TSourceModule* Module(const std::string& Name) {
        const int i = Modules().IndexOf(Name);
        return i >= 0 ? Modules().GetSrcModule(i) : nullptr;
    }
};

}  // namespace orl::testing_driver
