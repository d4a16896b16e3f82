#pragma once
// The calls each routine of a documented library makes, as its page lists
// them: for end-to-end tests of which overload a call goes to.

#include <algorithm>
#include <map>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/console/ConsoleProgram.h"
#include "tests/console/SiteFolders.h"

namespace orl::test {

// The titles of the links in the "Calls" section of each routine's page.
inline std::map<std::string, std::vector<std::string>> CallsByRoutine(const std::string& Folder) {
    std::map<std::string, std::vector<std::string>> calls;
    static const std::regex title("<title>(.*?) - ");
    static const std::regex link("title=\"([^\"]*)\"");
    for (const auto& [file, content] : Snapshot(Folder)) {
        std::smatch m;
        if (!file.ends_with(".htm") || !std::regex_search(content, m, title)) continue;
        const std::size_t at = content.find("<h2>Calls</h2>");
        if (at == std::string::npos) continue;
        const std::string section = content.substr(at, content.find("</pre>", at) - at);
        std::vector<std::string>& titles = calls[m[1].str()];
        for (std::sregex_iterator it(section.begin(), section.end(), link), end; it != end; ++it)
            titles.push_back((*it)[1].str());
    }
    return calls;
}

// A library folder of Units documented once for a suite of cases, and the
// calls of its routines.
struct TLibraryCalls {
    TConsoleHome Home;
    TProgramResult Result;
    std::map<std::string, std::vector<std::string>> Calls;

    TLibraryCalls(const std::string& Name, const std::map<std::string, std::string>& Units, long long TimeLimitMs) {
        const std::string dir = Home.Root + "/" + Name;
        for (const auto& [file, text] : Units) WriteText(dir + "/" + file, text);
        Result = Home.Run({dir, "/Q"}, {}, TimeLimitMs);
        Calls = CallsByRoutine(Home.OutputRoot() + "/" + Name);
    }
    // The calls Routine lists, one after another, for a failure's message.
    std::string Listed(const std::string& Routine) {
        std::string listed;
        for (const std::string& c : Calls[Routine]) listed += c + "; ";
        return listed;
    }
};

// A routine of the library and the overload its call goes to.
struct TOverloadCall {
    const char* Routine;
    const char* Called;     // the title of the overload it calls; empty: none of the run's
    const char* NotCalled;  // the title of an overload it does not call
};

inline void PrintTo(const TOverloadCall& Case, std::ostream* Out) { *Out << Case.Routine; }

// A case's name for the test's own: its routine's, dots made underscores.
inline std::string OverloadCallName(const ::testing::TestParamInfo<TOverloadCall>& Info) {
    std::string name = Info.param.Routine;
    std::replace(name.begin(), name.end(), '.', '_');
    return name;
}

// Checks that Case's routine calls its overload and not the other one.
inline void ExpectCallsItsOverload(TLibraryCalls& Run, const TOverloadCall& Case) {
    ASSERT_EQ(Run.Result.ExitCode, 0) << Run.Result.Output;
    ASSERT_TRUE(Run.Calls.contains(Case.Routine)) << "no page of " << Case.Routine;
    const std::vector<std::string>& calls = Run.Calls[Case.Routine];
    const std::string listed = Run.Listed(Case.Routine);
    const std::string called = Case.Called;
    if (!called.empty()) { EXPECT_NE(std::find(calls.begin(), calls.end(), called), calls.end()) << listed; }
    EXPECT_EQ(std::find(calls.begin(), calls.end(), Case.NotCalled), calls.end()) << listed;
}

// A suite of such calls over one library folder, documented once for the
// suite: Suite::MakeRun() documents it.
template <class Suite>
class TOverloadCallSuite : public ::testing::TestWithParam<TOverloadCall> {
protected:
    static void SetUpTestSuite() { Run = Suite::MakeRun(); }
    static void TearDownTestSuite() {
        delete Run;
        Run = nullptr;
    }
    inline static TLibraryCalls* Run = nullptr;
};

}  // namespace orl::test
