// The listings of a site made by the console program link and mark names
// as the parser read them: an escaped identifier (&Type, &Begin, R.&Begin)
// is the name without its "&", listed as written; a name on a line that
// conditional compilation leaves out, a unit's name too, is listed unlinked.

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

#include "foundation/Virelan.FileUtils.h"
#include "tests/console/ConsoleProgram.h"

namespace orl::test {
namespace {

namespace fs = std::filesystem;

const char* const kHelpers = R"(unit Helpers;

interface

procedure Hello;

implementation

procedure Hello;
begin
end;

end.
)";

const char* const kUnit = R"(unit Escaped;

interface

uses
  Helpers;

type
  TRange = record
    &Begin: Integer;
    &End: Integer;
  end;

  TToken = class
  public
    procedure &Type;
    function Width(const R: TRange): Integer;
  end;

procedure Shown;

implementation

procedure Shown;
begin
end;

procedure TToken.&Type;
begin
  Shown;
end;

function TToken.Width(const R: TRange): Integer;
var
  &Begin: Integer;
begin
  &Begin := R.&Begin;
  Result := R.&End - &Begin;
  &Type;
{$IFDEF NEVER_DEFINED}
  Shown;
  Helpers.Hello;
{$ENDIF}
  Helpers.Hello;
end;

end.
)";

// The number of the Nth line of the unit that reads Text (from 1).
int LineOf(const std::string& Text, int Nth = 1) {
    const std::string unit = kUnit;
    int line = 1;
    for (std::size_t start = 0; start < unit.size(); ++line) {
        const std::size_t end = unit.find('\n', start);
        if (unit.compare(start, end - start, Text) == 0 && --Nth == 0) return line;
        start = end + 1;
    }
    return -1;
}

// The listed line of that number in the module's page: the page whose
// listing holds every line of the unit.
std::string ListedLine(const std::string& Site, int Line) {
    const std::string start = "<span id=\"L" + std::to_string(Line) + "\">";
    const std::string last = "<span id=\"L" + std::to_string(LineOf("end.")) + "\">";
    for (const auto& entry : fs::directory_iterator(Site)) {
        if (entry.path().extension() != ".htm") continue;
        const std::string page = ReadFileBytes(entry.path().string());
        if (page.find(last) == std::string::npos || page.find("title=\"Escaped.TToken\"") == std::string::npos)
            continue;
        const std::size_t at = page.find(start);
        if (at == std::string::npos) continue;
        return page.substr(at, page.find("\r\n", at) - at);
    }
    return {};
}

// The ID attribute of the first listed "name" of the line; empty when none.
std::string IdOf(const std::string& Listed, const std::string& Name) {
    std::smatch m;
    const std::regex id("<span class=\"Id\" ID=\"(I[0-9A-F]+)\">" + Name + "</span>");
    return std::regex_search(Listed, m, id) ? m[1].str() : std::string();
}

TEST(ListingNames, EscapedNamesAreLinkedAndMarkedAsTheNamesTheyAre) {
    TConsoleHome home;
    const std::string source = home.Root + "/src/Escaped.pas";
    WriteText(source, kUnit);
    WriteText(home.Root + "/src/Helpers.pas", kHelpers);
    const TProgramResult r = home.Run({source});
    ASSERT_EQ(r.ExitCode, 0) << r.Output;
    const std::string site = home.OutputRoot() + "/Escaped";

    // The method &Type, where it is declared, implemented and called.
    const std::regex typeLink("<a href=\"[0-9]+\\.htm\" title=\"Escaped\\.TToken\\.Type\">&amp;Type</a>");
    for (const int line : {LineOf("    procedure &Type;"), LineOf("procedure TToken.&Type;"), LineOf("  &Type;")})
        EXPECT_TRUE(std::regex_search(ListedLine(site, line), typeLink)) << line << ": " << ListedLine(site, line);

    // The local &Begin is one element wherever it stands; the field
    // R.&Begin is the record's field, another element.
    const std::string local = IdOf(ListedLine(site, LineOf("  &Begin: Integer;")), "&amp;Begin");
    const std::string field = IdOf(ListedLine(site, LineOf("    &Begin: Integer;")), "&amp;Begin");
    ASSERT_FALSE(local.empty()) << ListedLine(site, LineOf("  &Begin: Integer;"));
    ASSERT_FALSE(field.empty()) << ListedLine(site, LineOf("    &Begin: Integer;"));
    EXPECT_NE(local, field);
    const std::string use = ListedLine(site, LineOf("  &Begin := R.&Begin;"));
    EXPECT_NE(use.find("<span class=\"Id\" ID=\"" + local + "\">&amp;Begin</span> <span class=\"Uh\">:=</span>"),
              std::string::npos)
        << use;
    EXPECT_NE(use.find("<span class=\"Uh\">.</span><span class=\"Id\" ID=\"" + field + "\">&amp;Begin</span>"),
              std::string::npos)
        << use;
    EXPECT_EQ(IdOf(ListedLine(site, LineOf("  Result := R.&End - &Begin;")), "&amp;End"), IdOf(ListedLine(site, LineOf("    &End: Integer;")), "&amp;End"));
}

TEST(ListingNames, NamesOnExcludedLinesAreNotLinked) {
    TConsoleHome home;
    const std::string source = home.Root + "/src/Escaped.pas";
    WriteText(source, kUnit);
    WriteText(home.Root + "/src/Helpers.pas", kHelpers);
    const TProgramResult r = home.Run({source});
    ASSERT_EQ(r.ExitCode, 0) << r.Output;
    const std::string site = home.OutputRoot() + "/Escaped";
    // Shown called in code is linked; the same call in an excluded branch
    // is shaded and links nowhere.
    EXPECT_NE(ListedLine(site, LineOf("  Shown;")).find("title=\"Escaped.Shown\">Shown</a>"), std::string::npos)
        << ListedLine(site, LineOf("  Shown;"));
    const std::string excluded = ListedLine(site, LineOf("  Shown;", 2));
    EXPECT_NE(excluded.find("<span class=\"No\">Shown</span>"), std::string::npos) << excluded;
    EXPECT_EQ(excluded.find("<a href"), std::string::npos) << excluded;
    // So is a unit's name, which links wherever it stands in code.
    const std::string unitExcluded = ListedLine(site, LineOf("  Helpers.Hello;"));
    EXPECT_TRUE(std::regex_search(unitExcluded, std::regex("<span class=\"No\"[^>]*>Helpers</span>"))) << unitExcluded;
    EXPECT_EQ(unitExcluded.find("<a href"), std::string::npos) << unitExcluded;
    EXPECT_NE(ListedLine(site, LineOf("  Helpers.Hello;", 2)).find("title=\"Helpers.Hello\">Hello</a>"),
              std::string::npos)
        << ListedLine(site, LineOf("  Helpers.Hello;", 2));
}

// A unit named before a dot with another branch of a conditional between
// them: the name's own branch is compiled, so the dot follows it.
TEST(ListingNames, AUnitQualifierBeforeAnotherBranchIsLinked) {
    TConsoleHome home;
    const std::string source = home.Root + "/src/Branches.dpr";
    WriteText(source, R"(program Branches;
{$DEFINE FAST}
uses
  Helpers;
begin
  {$IFDEF FAST}Helpers{$ELSE}System{$ENDIF}.Hello;
  {$IF Defined(FAST)}Helpers{$ELSEIF Defined(SLOW)}Other{$ELSE}System{$IFEND}.Hello;
  {$IFDEF FAST}Helpers{$ELSE}{$IFDEF SLOW}Other{$ELSE}System{$ENDIF}{$ENDIF} . Hello;
  {$ifdef FAST}Helpers{$else}System{$endif}
    .Hello;
  {$IFNDEF FAST}System{$ELSE}Helpers{$ENDIF}.Hello;
end.
)");
    WriteText(home.Root + "/src/Helpers.pas", kHelpers);
    const TProgramResult r = home.Run({source});
    ASSERT_EQ(r.ExitCode, 0) << r.Output;
    const std::string site = home.OutputRoot() + "/Branches";
    std::string listing;
    for (const auto& entry : fs::directory_iterator(site)) {
        const std::string page = ReadFileBytes(entry.path().string());
        if (entry.path().extension() == ".htm" && page.find("{$ELSEIF Defined(SLOW)}") != std::string::npos) listing = page;
    }
    ASSERT_FALSE(listing.empty());
    const std::regex unitLink("<a href=\"[0-9]+\\.htm\"[^>]*>Helpers</a>");
    auto listed = [&listing](int Line) {
        const std::size_t at = listing.find("<span id=\"L" + std::to_string(Line) + "\">");
        return at == std::string::npos ? std::string() : listing.substr(at, listing.find("\r\n", at) - at);
    };
    for (const int line : {6, 7, 8, 9, 11})
        EXPECT_TRUE(std::regex_search(listed(line), unitLink)) << line << ": " << listed(line);
    for (const int line : {6, 7, 8, 10, 11})
        EXPECT_NE(listed(line).find("title=\"Helpers.Hello\">Hello</a>"), std::string::npos)
            << line << ": " << listed(line);
}

}  // namespace
}  // namespace orl::test
