// Bindings of the names of method resolution clauses: the interface, its
// method, and the method of the class (or of an ancestor) that implements
// it, whether declared before the clause or after it; namesakes elsewhere
// (another interface's method, the class's own method of the interface
// method's name) are not what the clause names.

#include "tests/parser/BindingHarness.h"

namespace orl::testing_parser {
namespace {

class BindingMethodResolutions : public ::testing::TestWithParam<TBindCase> {};

TEST_P(BindingMethodResolutions, EachNameToItsDeclaration) { ExpectBindings(GetParam()); }

std::string TitleOf(const ::testing::TestParamInfo<TBindCase>& Info) { return Info.param.Title; }

constexpr const char* kShapes = R"(unit Shapes;
interface
type
  IShape = interface {d1}
    function GetArea: Integer; {d2}
    procedure Draw(N: Integer); {d3}
  end;
  IOther = interface {d4}
    function GetArea: Integer; {d5}
  end;
  TBase = class
  public
    procedure BaseDraw(N: Integer); {d6}
  end;
implementation
procedure TBase.BaseDraw(N: Integer);
begin
end;
end.
)";

const TBindCase kMethodResolutions[] = {
    {"FunctionAndProcedureClauses",
     {{"Shapes.pas", kShapes}},
     R"(unit Main;
interface
uses Shapes;
type
  TShape = class(TBase, IShape, IOther)
  public
    function MyArea: Integer; {m1}
    function IShape.GetArea = MyArea; {u1}
    procedure IShape.Draw = BaseDraw; {u2}
    function IOther.GetArea = GetArea; {u3}
    function GetArea: Integer; {m2}
    function Later: Integer; {m3}
  end;
  TKid = class(TShape, IOther)
    function IOther.GetArea = Later; {u4}
  end;
implementation
function TShape.MyArea: Integer; begin Result := 1; end;
function TShape.GetArea: Integer; begin Result := 2; end;
function TShape.Later: Integer; begin Result := 3; end;
end.
)",
     {{"IShape", "d1", "u1"}, {"GetArea", "d2", "u1"}, {"MyArea", "m1", "u1"}, {"!GetArea", "d5", "u1"},
      {"!GetArea", "m2", "u1"}, {"IShape", "d1", "u2"}, {"Draw", "d3", "u2"}, {"BaseDraw", "d6", "u2"},
      {"IOther", "d4", "u3"}, {"GetArea", "d5", "u3"}, {"GetArea", "m2", "u3"}, {"!GetArea", "d2", "u3"},
      {"IOther", "d4", "u4"}, {"GetArea", "d5", "u4"}, {"Later", "m3", "u4"}, {"!GetArea", "m2", "u4"}}},
    // One class of the run implements the interface: the clause still
    // names the interface's method, not the class's namesake.
    {"SoleImplementerNamesake",
     {},
     R"(unit Main;
interface
type
  ISole = interface {d1}
    function GetArea: Integer; {d2}
  end;
  TSole = class(TObject, ISole)
    function ISole.GetArea = GetArea; {u1}
    function GetArea: Integer; {m1}
  end;
implementation
function TSole.GetArea: Integer; begin Result := 1; end;
end.
)",
     {{"ISole", "d1", "u1"}, {"GetArea", "d2", "u1"}, {"GetArea", "m1", "u1"}}},
};
INSTANTIATE_TEST_SUITE_P(MethodResolutions, BindingMethodResolutions, ::testing::ValuesIn(kMethodResolutions), TitleOf);

}  // namespace
}  // namespace orl::testing_parser
