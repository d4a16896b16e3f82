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

// Where the outside class has a member of the name it is that one, unlinked;
// where it has none the search goes on outward to the method's class and the
// unit: through a property of an outside type, a record's variant fields
// (TopLeft of a TRect), a form of the run opened in a function, a form's
// method two classes down or nested in a method; the same before and after
// the unit names the class as a type.
const TBindCase kOutsideMembersOrTheScopes[] = {
    {"PropertiesAndRecordsOfOutsideTypes",
     {},
     R"(unit Main;
interface
uses Classes, Types;
type
  TQuery = class
  private
    FLines: TStrings;
  public
    SqlName: string; {d1}
    Width: Integer; {d2}
    TopLeft: TPoint; {d3}
    property Lines: TStrings read FLines;
    procedure Fill(P: TPoint; R: TRect);
  end;
implementation
procedure TQuery.Fill(P: TPoint; R: TRect);
var
  Sum: Integer;
  Q: TPoint;
begin
  with Lines do Add(SqlName); {u1}
  with Self.Lines do Add(SqlName); {u2}
  with Q do Sum := X + Width; {u3}
  with R do Q := TopLeft; {u4}
  with P do TopLeft := P; {u6}
end;
end.
)",
     {{"SqlName", "d1", "u1"}, {"SqlName", "d1", "u2"}, {"Width", "d2", "u3"}, {"!TopLeft", "d3", "u4"},
      {"TopLeft", "d3", "u6"}}},
    {"AFormOfTheRunOpenedInAFunction",
     {},
     R"(unit Main;
interface
uses Classes, Controls, Forms;
type
  TAskForm = class(TForm)
  public
    Answer: string; {d1}
  end;
  TQuery = class
  public
    Answer: string; {d4}
    function Ask(const Prompt: string): string;
  end;
var
  Answer: string; {d3}
function Ask(const Prompt: string): string;
implementation
function Ask(const Prompt: string): string;
begin
  with TAskForm.Create(nil) do
  try
    Caption := Prompt;
    if ShowModal = mrOk then
      Result := Answer {u1}
    else
      Result := '';
  finally
    Free;
  end;
end;
function TQuery.Ask(const Prompt: string): string;
begin
  with TAskForm.Create(nil) do
    Result := Answer; {u2}
end;
end.
)",
     {{"Answer", "d1", "u1"}, {"!Answer", "d3", "u1"}, {"Answer", "d1", "u2"}, {"!Answer", "d3", "u2"},
      {"!Answer", "d4", "u2"}}},
    {"AFormsPropertyBesideAUnitsConstant",
     {},
     R"(unit Main;
interface
uses Classes, Forms;
const
  HelpFile = 'main.chm'; {d1}
type
  TMainForm = class(TForm)
    procedure Load;
  end;
  TBaseForm = class(TForm)
  end;
  TChildForm = class(TBaseForm)
    procedure Setup;
  end;
implementation
procedure TMainForm.Load;
  procedure Apply;
  begin
    HelpFile := 'z'; {u1}
  end;
begin
  Apply;
end;
procedure TChildForm.Setup;
begin
  HelpFile := 'y'; {u2}
end;
procedure Plain;
var S: string;
begin
  S := HelpFile; {u3}
end;
end.
)",
     {{"!HelpFile", "d1", "u1"}, {"!HelpFile", "d1", "u2"}, {"HelpFile", "d1", "u3"}}},
    {"AStringListBeforeAndAfterItsTypeIsNamed",
     {},
     R"(unit Main;
interface
uses Classes;
type
  TQuery = class
  public
    ModelName: string; {d1}
    Sorted: Boolean; {d2}
    procedure First;
    procedure Second(L: TStringList);
  end;
implementation
procedure TQuery.First;
begin
  with TStringList.Create do Sorted := ModelName <> ''; {u1}
end;
procedure TQuery.Second(L: TStringList);
begin
  with TStringList.Create do Sorted := ModelName <> ''; {u2}
  with L do Sorted := ModelName <> ''; {u3}
end;
end.
)",
     {{"ModelName", "d1", "u1"}, {"!Sorted", "d2", "u1"}, {"ModelName", "d1", "u2"}, {"!Sorted", "d2", "u2"},
      {"ModelName", "d1", "u3"}, {"!Sorted", "d2", "u3"}}},
    {"AStringListNamedByAnAlias",
     {},
     R"(unit Main;
interface
uses Classes;
type
  ThtStringList = TStringList;
  TNames = type TStringList;
  TFrame = class
  private
    FHistory: ThtStringList;
    FNames: TNames;
  public
    Viewer: TObject; {d1}
    Sorted: Boolean; {d2}
    procedure Bump;
  end;
implementation
procedure TFrame.Bump;
begin
  with FHistory do
    InsertObject(0, 'x', Viewer); {u1}
  with FHistory do Sorted := True; {u2}
  with FNames do
    InsertObject(0, 'x', Viewer); {u3}
  with FNames do Sorted := True; {u4}
end;
end.
)",
     {{"Viewer", "d1", "u1"}, {"!Sorted", "d2", "u2"}, {"Viewer", "d1", "u3"}, {"!Sorted", "d2", "u4"}}},
    // The page controls' classes: a tab sheet made in code, a tree view
    // and a status bar, each a field of the form; and a list view of the
    // run painting on its own canvas.
    {"ControlsOfTheCommonControlsUnit",
     {},
     R"(unit Main;
interface
uses Classes, Graphics, Controls, Forms, ComCtrls, ExtCtrls;
type
  TOrientation = (soHorizontal, soVertical);
  TSqlEditor = class(TForm)
    PageControl1: TPageControl; {d1}
    tbsSelect: TTabSheet;
    Tree: TTreeView;
    Bar: TStatusBar;
    Caption2: string; {d2}
    Orientation: TOrientation; {d3}
    procedure Build;
  end;
  TGridView = class(TCustomListView)
  public
    Orientation: TOrientation; {d4}
    procedure Paint;
  end;
implementation
procedure TSqlEditor.Build;
begin
  tbsSelect := TTabSheet.Create(Self);
  with tbsSelect do
  begin
    Parent := PageControl1; {u1}
    Caption := Caption2; {u2}
    if Orientation = soVertical then Height := 513; {u3}
  end;
  with PageControl1 do ActivePage := tbsSelect;
  with Tree do
    if Orientation = soHorizontal then Items.Clear; {u4}
  with Bar do SimpleText := Caption2; {u5}
end;
procedure TGridView.Paint;
begin
  with Canvas do
    if Orientation = soVertical then Pen.Color := clRed; {u6}
end;
end.
)",
     {{"PageControl1", "d1", "u1"}, {"Caption2", "d2", "u2"}, {"Orientation", "d3", "u3"},
      {"Orientation", "d3", "u4"}, {"Caption2", "d2", "u5"}, {"Orientation", "d4", "u6"}}},
    // An argument named inside a with of an object whose class descends
    // from one outside the run (TComponent): that class's member where it
    // has one (Tag), else the method's class's (PropName of a TReader).
    {"AnArgumentOfTheWithObjectOrOfTheMethodsClass",
     {{"Eng.pas", R"(unit Eng;
interface
uses Classes;
type
  TEngine = class(TComponent)
    function FromStr(const S: UnicodeString): Pointer; overload; {d1}
    function FromStr(const S: AnsiString): Pointer; overload; {d2}
    function FromStr(N: Integer): Pointer; overload; {d3}
  end;
function GetEngine: TEngine;
implementation
function TEngine.FromStr(const S: UnicodeString): Pointer; begin Result := nil; end;
function TEngine.FromStr(const S: AnsiString): Pointer; begin Result := nil; end;
function TEngine.FromStr(N: Integer): Pointer; begin Result := nil; end;
function GetEngine: TEngine; begin Result := nil; end;
end.
)"}},
     R"(unit Main;
interface
uses Classes, Eng;
type
  TMyReader = class(TReader)
  protected
    function FindMethod(Root: TComponent; const AMethodName: string): Pointer; override;
  end;
implementation
function TMyReader.FindMethod(Root: TComponent; const AMethodName: string): Pointer;
begin
  Result := GetEngine.FromStr(PropName); {u1}
  with GetEngine() do
  begin
    Result := FromStr(AMethodName); {u2}
    Result := FromStr(PropName); {u3}
    Result := FromStr(Tag); {u4}
  end;
  with GetEngine do Result := FromStr(PropName); {u5}
end;
end.
)",
     {{"FromStr", "d1", "u1"}, {"FromStr", "d1", "u2"}, {"FromStr", "d1", "u3"}, {"!FromStr", "d2", "u3"},
      {"FromStr", "d3", "u4"}, {"!FromStr", "d1", "u4"}, {"FromStr", "d1", "u5"}}},
};
INSTANTIATE_TEST_SUITE_P(OutsideMembersOrTheScopes, BindingOutsideScopes,
                         ::testing::ValuesIn(kOutsideMembersOrTheScopes), TitleOf);

}  // namespace
}  // namespace orl::testing_parser
