// The links of a method resolution clause's names in a listing, run end to
// end on a library folder: the interface, its method and the implementing
// method each link to their own page, also where the implementing method
// bears the interface method's name (IOther.GetArea = GetArea).

#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "tests/console/ConsoleProgram.h"
#include "tests/console/SiteFolders.h"

namespace orl::test {
namespace {

constexpr long long kTimeLimitMs = 60000;

constexpr const char* kShapes = R"(unit Shapes;

interface

type
  IShape = interface
    function GetArea: Integer;
  end;

  IOther = interface
    function GetArea: Integer;
  end;

  TShape = class(TInterfacedObject, IShape, IOther)
  public
    function IShape.GetArea = MyArea; { c1 }
    function IOther.GetArea = GetArea; { c2 }
    function GetArea: Integer;
    function MyArea: Integer;
  end;

implementation

function TShape.GetArea: Integer; begin Result := 1; end;
function TShape.MyArea: Integer; begin Result := 2; end;

end.
)";

// The link titles of the listing line holding Marker, one a name in order,
// "-" for a name without a link.
std::string LinkTitles(const std::string& Page, const std::string& Marker) {
    const std::size_t at = Page.find(Marker);
    if (at == std::string::npos) return "<no line " + Marker + ">";
    const std::size_t from = Page.rfind("<span id=\"L", at);
    const std::string line = Page.substr(from, Page.find('\n', at) - from);
    static const std::regex id("<span class=\"E?Id\"[^>]*>(<a [^>]*title=\"([^\"]*)\">)?[^<]*(</a>)?</span>");
    std::string titles;
    for (std::sregex_iterator it(line.begin(), line.end(), id), end; it != end; ++it)
        titles += ((*it)[2].matched ? (*it)[2].str() : std::string("-")) + " ";
    return titles;
}

TEST(ResolutionClauseLinks, EachNameLinksToItsDeclaration) {
    TConsoleHome home;
    const std::string dir = home.Root + "/Clauses";
    WriteText(dir + "/Shapes.pas", kShapes);
    const TProgramResult result = home.Run({dir, "/Q"}, {}, kTimeLimitMs);
    ASSERT_EQ(result.ExitCode, 0) << result.Output;
    std::string listing;
    static const std::regex title("<title>Shapes - ");
    for (const auto& [file, content] : Snapshot(home.OutputRoot() + "/Clauses"))
        if (file.ends_with(".htm") && std::regex_search(content, title)) listing = content;
    ASSERT_FALSE(listing.empty());
    EXPECT_EQ(LinkTitles(listing, "{ c1 }"), "Shapes.IShape Shapes.IShape.GetArea Shapes.TShape.MyArea ");
    EXPECT_EQ(LinkTitles(listing, "{ c2 }"), "Shapes.IOther Shapes.IOther.GetArea Shapes.TShape.GetArea ");
}

}  // namespace
}  // namespace orl::test
