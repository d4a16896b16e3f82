// An operator and an integer literal right after a name in an argument of an
// overloaded call (Pick(N < 0), Half(N / 2), Pick(R.Year > 1)), run end to end
// on a library folder: the argument is the operator's value, as it is where
// the literal comes first (Pick(0 > N)), and the call goes to the overload of
// that value's type.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "tests/console/ConsoleProgram.h"
#include "tests/console/SiteFolders.h"

namespace orl::test {
namespace {

constexpr long long kTimeLimitMs = 60000;

const std::map<std::string, std::string> kUnits = {
    {"Picks.pas", R"(unit Picks;

interface

type
  TDate = record
    Year: Word;
  end;

  TBox = class
    function Count: Word;
  end;

procedure Pick(B: Boolean); overload;
procedure Pick(W: Word); overload;
procedure Half(D: Double); overload;
procedure Half(W: Word); overload;

procedure Less(N: Word);
procedure Greater(R: TDate);
procedure Bracketed(N: Word);
procedure CalledBare(Box: TBox);
procedure LiteralFirst(N: Word);
procedure NameAlone(N: Word);
procedure Quotient(N: Word);

implementation

procedure Pick(B: Boolean); begin end;
procedure Pick(W: Word); begin end;
procedure Half(D: Double); begin end;
procedure Half(W: Word); begin end;
function TBox.Count: Word; begin Result := 0; end;

procedure Less(N: Word); begin Pick(N < 0); end;
procedure Greater(R: TDate); begin Pick(R.Year > 1); end;
procedure Bracketed(N: Word); begin Pick((N < 0)); end;
procedure CalledBare(Box: TBox); begin Pick(Box.Count > 0); end;
procedure LiteralFirst(N: Word); begin Pick(0 > N); end;
procedure NameAlone(N: Word); begin Pick(N); end;
procedure Quotient(N: Word); begin Half(N / 2); end;

end.
)"},
};

// The titles of the links in the "Calls" section of each routine's page.
std::map<std::string, std::vector<std::string>> CallsByRoutine(const std::string& Folder) {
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

struct TOperatorCase {
    const char* Routine;
    const char* Called;     // the title of the overload it calls
    const char* NotCalled;  // the other overload's
};

void PrintTo(const TOperatorCase& Case, std::ostream* Out) { *Out << Case.Routine; }

class OperatorAfterName : public ::testing::TestWithParam<TOperatorCase> {
protected:
    static void SetUpTestSuite() {
        Home = new TConsoleHome;
        const std::string dir = Home->Root + "/Picks";
        for (const auto& [file, text] : kUnits) WriteText(dir + "/" + file, text);
        Result = Home->Run({dir, "/Q"}, {}, kTimeLimitMs);
        Calls = CallsByRoutine(Home->OutputRoot() + "/Picks");
    }
    static void TearDownTestSuite() {
        delete Home;
        Home = nullptr;
    }
    static TConsoleHome* Home;
    static TProgramResult Result;
    static std::map<std::string, std::vector<std::string>> Calls;
};
TConsoleHome* OperatorAfterName::Home = nullptr;
TProgramResult OperatorAfterName::Result;
std::map<std::string, std::vector<std::string>> OperatorAfterName::Calls;

TEST_P(OperatorAfterName, TheCallGoesToTheOverloadOfTheOperatorsValue) {
    ASSERT_EQ(Result.ExitCode, 0) << Result.Output;
    const std::vector<std::string>& calls = Calls[GetParam().Routine];
    std::string listed;
    for (const std::string& c : calls) listed += c + "; ";
    EXPECT_NE(std::find(calls.begin(), calls.end(), GetParam().Called), calls.end()) << listed;
    EXPECT_EQ(std::find(calls.begin(), calls.end(), GetParam().NotCalled), calls.end()) << listed;
}

const TOperatorCase kCases[] = {
    {"Less", "Picks.Pick(Boolean)", "Picks.Pick(Word)"},
    {"Greater", "Picks.Pick(Boolean)", "Picks.Pick(Word)"},
    {"Bracketed", "Picks.Pick(Boolean)", "Picks.Pick(Word)"},
    {"CalledBare", "Picks.Pick(Boolean)", "Picks.Pick(Word)"},
    {"LiteralFirst", "Picks.Pick(Boolean)", "Picks.Pick(Word)"},
    {"NameAlone", "Picks.Pick(Word)", "Picks.Pick(Boolean)"},
    {"Quotient", "Picks.Half(Double)", "Picks.Half(Word)"},
};

INSTANTIATE_TEST_SUITE_P(Arguments, OperatorAfterName, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<TOperatorCase>& Info) {
                             return std::string(Info.param.Routine);
                         });

}  // namespace
}  // namespace orl::test
