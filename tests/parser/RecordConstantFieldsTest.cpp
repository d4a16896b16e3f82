// A field named in a typed record constant ((X: 1; Y: 2)) is written by the
// constant: each name before a colon gets a set reference and no read, in
// every place a typed constant stands; a name in a field's value is read.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "foundation/AsciiCase.h"
#include "model/PAnalysisGlobals.h"
#include "model/PCodElem.h"
#include "model/PRefList.h"
#include "tests/parser/ParserHarness.h"

namespace orl::testing_parser {
namespace {

const char* const kUnit = R"(unit U;
interface
type
  TPoint = record
    X, Y: Integer;
  end;
  TRect = record
    TopLeft: TPoint;
    Extent: Integer;
  end;
  TShape = class
  const
    Origin: TPoint = (X: 5; Y: 6); {class}
  end;
const
  N = 7;
  Plain: TPoint = (X: 1; Y: 2); {plain}
  Nested: TRect = (TopLeft: (X: 0; Y: 0); Extent: 3); {nested}
  Items: array[0..1] of TPoint = ((X: 1; Y: 2), (X: 3; Y: 4)); {array}
  Named: TPoint = (X: N; Y: N); {valued}
implementation
procedure Run;
const
  Local: TPoint = (X: 8; Y: 9); {local}
begin
end;
end.
)";

// The line (zero-based) of a marker's comment.
int LineOf(const std::string& Marker) {
    const std::string text = kUnit;
    const auto at = text.find("{" + Marker + "}");
    return at == std::string::npos ? -1 : static_cast<int>(std::count(text.begin(), text.begin() + at, '\n'));
}

struct TFieldCase {
    const char* Marker;  // the line of the constant
    const char* Owner;   // the type that declares the element; "" for none
    const char* Name;
    int Sets;   // set references on the line
    int Reads;  // read references on the line
};

const TFieldCase kCases[] = {
    {"plain", "TPoint", "X", 1, 0},      {"plain", "TPoint", "Y", 1, 0},  {"nested", "TRect", "TopLeft", 1, 0},
    {"nested", "TRect", "Extent", 1, 0}, {"array", "TPoint", "X", 2, 0},  {"array", "TPoint", "Y", 2, 0},
    {"class", "TPoint", "X", 1, 0},      {"class", "TPoint", "Y", 1, 0},  {"local", "TPoint", "X", 1, 0},
    {"local", "TPoint", "Y", 1, 0},      {"valued", "TPoint", "X", 1, 0}, {"valued", "TPoint", "Y", 1, 0},
    {"valued", "", "N", 0, 2},
};

TEST(RecordConstantFields, AreSetByTheConstantThatNamesThem) {
    TParseRun run(TCompilerVersion::D13Win32);
    run.ParseMain("U.pas", kUnit);
    ASSERT_EQ(run.Error(), "");
    const TIdentifierLists& ids = run.Globals().AllIds();
    for (const TFieldCase& c : kCases) {
        SCOPED_TRACE(std::string(c.Marker) + " " + c.Owner + "." + c.Name);
        const int line = LineOf(c.Marker);
        ASSERT_GE(line, 0);
        const TAbsBaseElement* element = nullptr;
        for (int l = 0; l < TIdentifierLists::Count && element == nullptr; ++l)
            for (TAbsElement* e : ids.List(l)->Items()) {
                if (e == nullptr || !e->IsAbsBaseElement() || e->Name() != c.Name) continue;
                const auto* base = static_cast<const TAbsBaseElement*>(e);
                const std::string owner = base->Owner() != nullptr ? base->Owner()->Name() : "";
                if ((*c.Owner == '\0' ? e->IsExactlyConstant() : e->IsExactlyField()) && owner == c.Owner)
                    element = base;
            }
        ASSERT_NE(element, nullptr);
        int sets = 0, reads = 0;
        if (const TRefList* refs = element->RefsOrNull())
            for (const TRef& r : *refs) {
                if (r.Loc.Line != line) continue;
                sets += r.Kind.Has(kfSet) ? 1 : 0;
                reads += r.Kind.Has(kfRead) ? 1 : 0;
            }
        EXPECT_EQ(sets, c.Sets);
        EXPECT_EQ(reads, c.Reads);
    }
}

}  // namespace
}  // namespace orl::testing_parser
