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
    // Classes side by side implement one interface under the same names:
    // each clause names its own class's method, also written in another
    // letter case, and one inherited from two levels up; a private function
    // of an ancestor is no method a clause can name, the class's own is.
    {"EachClassItsOwnMethod",
     {},
     R"(unit Main;
interface
type
  IX = interface {d1}
    procedure M0; {d2}
    function M1: Integer; {d3}
  end;
  TRoot = class(TInterfacedObject)
  private
    function Hidden: Integer; {r1}
  public
    procedure Far; {r2}
  end;
  TMid = class(TRoot)
  end;
  TA = class(TInterfacedObject, IX)
    procedure IX.M0 = N0; {u1}
    function IX.M1 = N1; {u2}
    procedure N0; {a1}
    function N1: Integer; {a2}
  end;
  TB = class(TInterfacedObject, IX)
    procedure ix.m0 = n0; {u3}
    function IX.M1 = N1; {u4}
    procedure N0; {b1}
    function N1: Integer; {b2}
  end;
  TC = class(TMid, IX)
    procedure IX.M0 = Far; {u5}
    function IX.M1 = Hidden; {u6}
  end;
  TD = class(TMid, IX)
  private
    function Hidden: Integer; {e1}
  public
    procedure IX.M0 = FAR; {u7}
    function IX.M1 = Hidden; {u8}
  end;
implementation
function TRoot.Hidden: Integer; begin Result := 0; end;
procedure TRoot.Far; begin end;
procedure TA.N0; begin end;
function TA.N1: Integer; begin Result := 1; end;
procedure TB.N0; begin end;
function TB.N1: Integer; begin Result := 2; end;
function TD.Hidden: Integer; begin Result := 3; end;
end.
)",
     {{"M0", "d2", "u1"}, {"N0", "a1", "u1"}, {"!N0", "b1", "u1"}, {"M1", "d3", "u2"}, {"N1", "a2", "u2"},
      {"!N1", "b2", "u2"}, {"IX", "d1", "u3"}, {"M0", "d2", "u3"}, {"N0", "b1", "u3"}, {"!N0", "a1", "u3"},
      {"N1", "b2", "u4"}, {"!N1", "a2", "u4"}, {"Far", "r2", "u5"}, {"!Hidden", "r1", "u6"}, {"Far", "r2", "u7"},
      {"Hidden", "e1", "u8"}, {"!Hidden", "r1", "u8"}}},
};
INSTANTIATE_TEST_SUITE_P(MethodResolutions, BindingMethodResolutions, ::testing::ValuesIn(kMethodResolutions), TitleOf);

}  // namespace
}  // namespace orl::testing_parser
