// Bindings of names whose scope holds an object of a class outside the run
// (a with of a TCanvas, a method of a form): a name is that class's member
// where the table of outside classes has one, else the scope's; Self is
// always the routine's object.

#include "tests/parser/BindingHarness.h"

namespace orl::testing_parser {
namespace {

class BindingOutsideScopes : public ::testing::TestWithParam<TBindCase> {};

TEST_P(BindingOutsideScopes, EachNameToItsDeclaration) { ExpectBindings(GetParam()); }

std::string TitleOf(const ::testing::TestParamInfo<TBindCase>& Info) { return Info.param.Title; }

// The first Font is the canvas's, the one after Self. is the method's
// class's: in a class of its own and in a control descending from one
// outside the run.
const TBindCase kSelfInsideOutsideWith[] = {
    {"CanvasFontAndSelfFont",
     {},
     R"(unit Main;
interface
uses Classes, Graphics, Controls;
type
  TPreview = class(TCustomControl)
  protected
    procedure Paint; override;
  published
    property Font; {d1}
  end;
  TPage = class
  public
    Canvas: TCanvas;
    Font: TFont; {d2}
    Pen: TPen; {d3}
    procedure Draw;
  end;
implementation
procedure TPreview.Paint;
begin
  with Canvas do
    Font := {u1}
      Self.Font; {u2}
end;
procedure TPage.Draw;
begin
  with Canvas do
    Font := {u3}
      Self.Font; {u4}
  with Canvas do
  begin
    Font.Assign( {u5}
      Self.Font); {u6}
  end;
  with Canvas do Brush.Color := Self.Pen.Color; {u7}
  with Canvas do Self.Pen := nil; {u8}
end;
end.
)",
     {{"!Font", "d1", "u1"}, {"Font", "d1", "u2"}, {"!Font", "d2", "u3"}, {"Font", "d2", "u4"},
      {"!Font", "d2", "u5"}, {"Font", "d2", "u6"}, {"Pen", "d3", "u7"}, {"Pen", "d3", "u8"}}},
};
INSTANTIATE_TEST_SUITE_P(SelfInsideOutsideWith, BindingOutsideScopes, ::testing::ValuesIn(kSelfInsideOutsideWith),
                         TitleOf);

}  // namespace
}  // namespace orl::testing_parser
