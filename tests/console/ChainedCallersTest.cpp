// A function whose result is used at once (GetEngine.Name, GetEngine().Name,
// GetEngine.Hello split over lines), run end to end: its page's "Called by"
// lists every routine that calls it so, and each caller's "Calls" lists it.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "tests/console/ConsoleProgram.h"
#include "tests/console/SiteFolders.h"

namespace orl::test {
namespace {

// Writes a small Pascal unit and a program that uses it, runs the console program on Main.dpr and
// reads the .htm pages under the output folder's Main. One walk over the pages gathers GetEngine's
// "Called by" section and each caller's "Calls" section. The checks wait until the walk is over,
// because a link needs the pages of both its ends.
constexpr long long kTimeLimitMs = 60000;

// The text of the section a page heads with Heading, up to the section's end.
std::string Section(const std::string& Page, const std::string& Heading) {
    // The tags are part of the search, so the words in running text do not count as a heading.
    const std::size_t at = Page.find("<h2>" + Heading + "</h2>");
    if (at == std::string::npos) return {};
    // The result starts with the heading itself, so an empty one can only mean that the heading is
    // absent.
    const std::size_t end = Page.find("</pre>", at);
    return Page.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

TEST(ChainedCallers, CalledByListsEveryCallThroughTheResult) {
    TConsoleHome home;
    const std::string dir = home.Root + "/src";
    WriteText(dir + "/Engines.pas", R"(unit Engines;

interface

type
  TEngine = class
    Name: string;
    procedure Hello(const S: string);
  end;

function GetEngine: TEngine;

implementation

var
  Engine: TEngine;

function GetEngine: TEngine;
begin
  Result := Engine;
end;

procedure TEngine.Hello(const S: string);
begin
end;

end.
)");
    // Current takes the result with no member after it; the other three chain a member to the
    // call.
    WriteText(dir + "/Main.dpr", R"(program Main;

uses
  Engines in 'Engines.pas';

procedure Use(const S: string);
begin
end;

procedure UseName;
begin
  Use(GetEngine.Name);
end;

procedure SayHello;
begin
  GetEngine
    .Hello('x');
end;

procedure UseNameAfterBrackets;
begin
  Use(GetEngine().Name);
end;

function Current: TEngine;
begin
  Result := GetEngine;
end;

begin
  UseName;
  SayHello;
  UseNameAfterBrackets;
  Current;
end.
)");
    const TProgramResult r = home.Run({dir + "/Main.dpr"}, {}, kTimeLimitMs);
    ASSERT_EQ(r.ExitCode, 0) << r.Output;
    std::string calledBy;
    std::map<std::string, std::string> callsOf;
    for (const auto& [file, content] : Snapshot(home.OutputRoot() + "/Main")) {
        if (!file.ends_with(".htm")) continue;
        if (content.find("<title>GetEngine ") != std::string::npos) calledBy = Section(content, "Called by");
        // The blank after the name keeps "UseName" from matching the page titled
        // UseNameAfterBrackets.
        for (const char* caller : {"UseName", "SayHello", "UseNameAfterBrackets", "Current"})
            if (content.find(std::string("<title>") + caller + " ") != std::string::npos)
                callsOf[caller] = Section(content, "Calls");
    }
    ASSERT_FALSE(calledBy.empty()) << "no page of GetEngine with its callers";
    for (const char* caller : {"UseName", "SayHello", "UseNameAfterBrackets", "Current"}) {
        EXPECT_NE(calledBy.find(std::string("title=\"Main.") + caller + "\""), std::string::npos)
            << caller << " missing from GetEngine's callers:\n"
            << calledBy;
        // A caller whose page was not found gets an empty string from operator[] and fails here.
        EXPECT_NE(callsOf[caller].find("title=\"Engines.GetEngine\""), std::string::npos)
            << caller << "'s calls:\n"
            << callsOf[caller];
    }
}

}  // namespace
}  // namespace orl::test
