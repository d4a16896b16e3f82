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

// Every field a record's value names is set, at every depth of the value and
// in every declaration that gives one: the declared type leads to the record
// of each parenthesis, through fields of record type and arrays' elements.
struct TValueForm {
    const char* Name;
    const char* Type;
    const char* Value;
    // The fields named, as "Owner.Name=sets"; "N=reads" for the constant N.
    std::vector<const char*> Fields;
};

const TValueForm kForms[] = {
    {"flat", "TPoint", "(X: 1; Y: 2)", {"TPoint.X=1", "TPoint.Y=1"}},
    {"nested2", "TRect", "(TopLeft: (X: 0; Y: 0); BottomRight: (X: 1; Y: 1))",
     {"TRect.TopLeft=1", "TRect.BottomRight=1", "TPoint.X=2", "TPoint.Y=2"}},
    {"nested3", "TFrame", "(Outer: (TopLeft: (X: 0; Y: 0); BottomRight: (X: 1; Y: 1)); Depth: 2)",
     {"TFrame.Outer=1", "TFrame.Depth=1", "TRect.TopLeft=1", "TRect.BottomRight=1", "TPoint.X=2", "TPoint.Y=2"}},
    {"array", "array[0..1] of TPoint", "((X: 1; Y: 2), (X: 3; Y: 4))", {"TPoint.X=2", "TPoint.Y=2"}},
    {"arraytype", "TPoints", "((X: 1; Y: 2), (X: 3; Y: 4))", {"TPoint.X=2", "TPoint.Y=2"}},
    {"arrayindexed", "array[TCorner] of TPoint", "((X: 1; Y: 2), (X: 3; Y: 4))", {"TPoint.X=2", "TPoint.Y=2"}},
    // Bounds named by a constant of a unit not read (CF_MAX of Windows).
    {"arraybounds", "array[1..CF_MAX - 1] of TPoint", "((X: 1; Y: 2), (X: 3; Y: 4))", {"TPoint.X=2", "TPoint.Y=2"}},
    {"array2", "array[0..1, 0..1] of TPoint", "(((X: 1; Y: 2), (X: 3; Y: 4)), ((X: 5; Y: 6), (X: 7; Y: 8)))",
     {"TPoint.X=4", "TPoint.Y=4"}},
    {"arraynested", "array[0..0] of TRect", "((TopLeft: (X: 0; Y: 0); BottomRight: (X: 1; Y: 1)))",
     {"TRect.TopLeft=1", "TRect.BottomRight=1", "TPoint.X=2", "TPoint.Y=2"}},
    {"holdsarray", "TPath", "(Count: 2; Points: ((X: 1; Y: 2), (X: 3; Y: 4)))",
     {"TPath.Count=1", "TPath.Points=1", "TPoint.X=2", "TPoint.Y=2"}},
    {"valued", "TRect", "(TopLeft: (X: N; Y: N); BottomRight: (X: N + 1; Y: 0))",
     {"TRect.TopLeft=1", "TPoint.X=2", "TPoint.Y=2", "N=3"}},
    // A constant of a field's name: the name before the colon is the field.
    {"namesake", "TRect", "(TopLeft: (X: X; Y: 0); BottomRight: (X: 1; Y: X))",
     {"TRect.TopLeft=1", "TPoint.X=2", "TPoint.Y=2", "X=2"}},
    {"variant", "TShape", "(Kind: 0; Bounds: (TopLeft: (X: 1; Y: 1); BottomRight: (X: 2; Y: 2)))",
     {"TShape.Kind=1", "TShape.Bounds=1", "TRect.TopLeft=1", "TPoint.X=2", "TPoint.Y=2"}},
    // Of a record not known, the names before a colon are of nothing known.
    {"unknown", "TNotDeclared", "(X: 1; Inner: (X: 2; Y: 3))", {"X=0", "TPoint.X=0", "TPoint.Y=0"}},
    {"unknownarray", "array[0..0] of TNotDeclared", "((X: 1; Y: 2))", {"X=0", "TPoint.X=0"}},
};

// Where a value is given: the section it stands in.
enum class TPlace { TypedConst, ClassConst, LocalConst, InitialisedVar };
struct TDeclarationForm {
    const char* Name;
    TPlace Place;
};
const TDeclarationForm kDeclarations[] = {
    {"typed constant", TPlace::TypedConst},
    {"class constant", TPlace::ClassConst},
    {"local constant", TPlace::LocalConst},
    {"initialised variable", TPlace::InitialisedVar},
};

// One unit with every form in every declaration, each on a line of its own
// marked {form/declaration}.
std::string UnitOfEveryForm() {
    std::string lines[4];
    int n = 0;
    for (const TDeclarationForm& d : kDeclarations)
        for (const TValueForm& f : kForms)
            lines[static_cast<int>(d.Place)] += "  V" + std::to_string(++n) + ": " + f.Type + " = " + f.Value +
                                                "; {" + f.Name + "/" + d.Name + "}\n";
    return "unit U;\ninterface\nconst\n  N = 7;\n  X = 5;\ntype\n"
           "  TPoint = record\n    X, Y: Integer;\n  end;\n"
           "  TPoints = array[0..1] of TPoint;\n"
           "  TCorner = (cTop, cBottom);\n"
           "  TRect = record\n    TopLeft, BottomRight: TPoint;\n  end;\n"
           "  TFrame = record\n    Outer: TRect;\n    Depth: Integer;\n  end;\n"
           "  TPath = record\n    Count: Integer;\n    Points: array[0..1] of TPoint;\n  end;\n"
           "  TShape = record\n    case Kind: Integer of\n      0: (Bounds: TRect);\n      1: (Corner: TPoint);\n  end;\n"
           "  THolder = class\n  const\n" +
           lines[static_cast<int>(TPlace::ClassConst)] + "  end;\nconst\n" +
           lines[static_cast<int>(TPlace::TypedConst)] + "var\n" + lines[static_cast<int>(TPlace::InitialisedVar)] +
           "implementation\nprocedure Run;\nconst\n" + lines[static_cast<int>(TPlace::LocalConst)] +
           "begin\nend;\nend.\n";
}

// The element named Owner.Name (a field), or Name (a constant of the unit).
const TAbsBaseElement* ElementNamed(TParseRun& Run, const std::string& Owner, const std::string& Name) {
    const TIdentifierLists& ids = Run.Globals().AllIds();
    for (int l = 0; l < TIdentifierLists::Count; ++l)
        for (TAbsElement* e : ids.List(l)->Items()) {
            if (e == nullptr || !e->IsAbsBaseElement() || e->Name() != Name) continue;
            const auto* base = static_cast<const TAbsBaseElement*>(e);
            const std::string owner = base->Owner() != nullptr ? base->Owner()->Name() : "";
            if ((Owner.empty() ? e->IsExactlyConstant() : e->IsExactlyField()) && owner == Owner) return base;
        }
    return nullptr;
}

TEST(RecordConstantFields, AreSetAtEveryDepthOfEveryDeclaredValue) {
    const std::string text = UnitOfEveryForm();
    TParseRun run(TCompilerVersion::D13Win32);
    run.ParseMain("U.pas", text);
    ASSERT_EQ(run.Error(), "");
    for (const TDeclarationForm& d : kDeclarations)
        for (const TValueForm& f : kForms) {
            const std::string marker = std::string("{") + f.Name + "/" + d.Name + "}";
            const auto at = text.find(marker);
            ASSERT_NE(at, std::string::npos);
            const int line = static_cast<int>(std::count(text.begin(), text.begin() + at, '\n'));
            for (const std::string field : f.Fields) {
                SCOPED_TRACE(marker + " " + field);
                const auto dot = field.find('.');
                const auto eq = field.find('=');
                const std::string owner = dot == std::string::npos ? "" : field.substr(0, dot);
                const std::string name = field.substr(dot == std::string::npos ? 0 : dot + 1,
                                                      eq - (dot == std::string::npos ? 0 : dot + 1));
                const int expected = std::stoi(field.substr(eq + 1));
                const TAbsBaseElement* element = ElementNamed(run, owner, name);
                ASSERT_NE(element, nullptr);
                int sets = 0, reads = 0;
                if (const TRefList* refs = element->RefsOrNull())
                    for (const TRef& r : *refs) {
                        if (r.Loc.Line != line) continue;
                        sets += r.Kind.Has(kfSet) ? 1 : 0;
                        reads += r.Kind.Has(kfRead) ? 1 : 0;
                    }
                // A field is set and never read; the constant N is read.
                EXPECT_EQ(sets, owner.empty() ? 0 : expected);
                EXPECT_EQ(reads, owner.empty() ? expected : 0);
            }
        }
}

}  // namespace
}  // namespace orl::testing_parser
