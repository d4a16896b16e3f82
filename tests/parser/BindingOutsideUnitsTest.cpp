// Bindings that hang on the names of the run-time library's units beyond
// the few whose classes the run knows (Windows, Classes, SysUtils ...): the
// constants of ShlObj, the values of the LCL's and Delphi's enumerations
// (Buttons' bkOK, Forms' caNone), the results of Variants' and StrUtils'
// functions, the members of those units' variables (Application.ExeName),
// and their classes named alone as class references, under the units' own
// names or with a unit scope. A unit the module does not use gives its
// names nothing.

#include "tests/parser/BindingHarness.h"

namespace orl::testing_parser {
namespace {

class BindingOutsideUnits : public ::testing::TestWithParam<TBindCase> {};

TEST_P(BindingOutsideUnits, EachNameToItsDeclaration) { ExpectBindings(GetParam()); }

std::string TitleOf(const ::testing::TestParamInfo<TBindCase>& Info) { return Info.param.Title; }

const TBindCase kOutsideUnits[] = {
    // A settings unit finds its folder by a shell folder's number or by a
    // path: the number of ShlObj is an Integer.
    {"ConstantsOfUnitsByScopedName",
     {},
     R"(unit Main;
interface
uses Winapi.Windows, Winapi.ShlObj, System.SysUtils;
function FolderOf(CSIDL: Integer): string; overload; {d1}
function FolderOf(const Path: string): string; overload; {d2}
implementation
function FolderOf(CSIDL: Integer): string; begin Result := ''; end;
function FolderOf(const Path: string): string; begin Result := Path; end;
procedure Run;
var
  S: string;
begin
  S := FolderOf(CSIDL_APPDATA); {u1}
  S := FolderOf(CSIDL_LOCAL_APPDATA or CSIDL_FLAG_CREATE); {u2}
  S := FolderOf(S + PathDelim); {u3}
end;
end.
)",
     {{"FolderOf", "d1", "u1"}, {"!FolderOf", "d2", "u1"}, {"FolderOf", "d1", "u2"}, {"!FolderOf", "d2", "u2"},
      {"FolderOf", "d2", "u3"}, {"!FolderOf", "d1", "u3"}}},
    // A scripting bridge defines a variable from a Variant, an object or a
    // class: a value of an enumeration of the library is none of the
    // latter, whichever unit declares it.
    {"EnumerationValuesTakeTheVariant",
     {},
     R"(unit Main;
interface
uses Classes, Vcl.Forms, Vcl.Buttons, System.UITypes;
type
  TMine = (miA, miB);
  TScript = class
  public
    procedure DefineVar(const Name: string; const Value: Variant); overload; {d1}
    procedure DefineVar(const Name: string; Value: TObject); overload; {d2}
    procedure DefineVar(const Name: string; Value: TClass); overload; {d3}
  end;
implementation
procedure TScript.DefineVar(const Name: string; const Value: Variant); begin end;
procedure TScript.DefineVar(const Name: string; Value: TObject); begin end;
procedure TScript.DefineVar(const Name: string; Value: TClass); begin end;
procedure Run(S: TScript);
begin
  S.DefineVar('bkOK', bkOK); {u1}
  S.DefineVar('caNone', caNone); {u2}
  S.DefineVar('mbYes', mbYes); {u3}
  S.DefineVar('TButton', TBitBtn); {u4}
  S.DefineVar('miA', miA); {u5}
end;
end.
)",
     {{"DefineVar", "d1", "u1"}, {"!DefineVar", "d2", "u1"}, {"!DefineVar", "d3", "u1"},
      {"DefineVar", "d1", "u2"}, {"!DefineVar", "d2", "u2"}, {"!DefineVar", "d3", "u2"},
      {"DefineVar", "d1", "u3"}, {"!DefineVar", "d2", "u3"}, {"!DefineVar", "d3", "u3"},
      {"DefineVar", "d1", "u5"}, {"!DefineVar", "d2", "u5"}, {"!DefineVar", "d3", "u5"}}},
    // The results of functions of units the run does not parse: a string
    // goes to the string overload.
    {"ResultsOfFunctionsOfOtherUnits",
     {},
     R"(unit Main;
interface
uses System.Variants, System.StrUtils;
procedure Put(Value: Integer); overload; {d1}
procedure Put(const Value: string); overload; {d2}
implementation
procedure Put(Value: Integer); begin end;
procedure Put(const Value: string); begin end;
procedure Run(const V: Variant);
begin
  Put(VarToStr(V)); {u1}
  Put(DupeString('-', 3)); {u2}
end;
end.
)",
     {{"Put", "d2", "u1"}, {"!Put", "d1", "u1"}, {"Put", "d2", "u2"}, {"!Put", "d1", "u2"}}},
    // A logger names its file after the program and stamps its lines in
    // the user's format: a member of a variable of a unit the run does not
    // parse is of the type that unit gives it.
    {"MembersOfVariablesOfUnits",
     {},
     R"(unit Main;
interface
uses System.Classes, System.SysUtils, Vcl.Forms;
procedure Log(Value: Integer); overload; {d1}
procedure Log(const Value: string); overload; {d2}
implementation
procedure Log(Value: Integer); begin end;
procedure Log(const Value: string); begin end;
procedure Run;
begin
  Log(Application.ExeName); {u1}
  Log(FormatSettings.ShortDateFormat); {u2}
  Log(Screen.Width); {u3}
  Log(DefaultFormatSettings.LongTimeFormat); {u4}
  Log(Application.Title); {u5}
end;
end.
)",
     {{"Log", "d2", "u1"}, {"!Log", "d1", "u1"}, {"Log", "d2", "u2"}, {"!Log", "d1", "u2"},
      {"Log", "d1", "u3"}, {"!Log", "d2", "u3"}, {"Log", "d2", "u4"}, {"!Log", "d1", "u4"},
      {"Log", "d2", "u5"}, {"!Log", "d1", "u5"}}},
    // A scripting bridge registers classes and objects: a class of the
    // library named alone is a class reference, the TClass overload's; an
    // object of it the TObject's.
    {"ClassesOfUnitsNamedAlone",
     {},
     R"(unit Main;
interface
uses System.Classes, Vcl.Forms, Vcl.StdCtrls;
type
  TScript = class
  public
    procedure DefineVar(const Name: string; const Value: Variant); overload; {d1}
    procedure DefineVar(const Name: string; Value: TObject); overload; {d2}
    procedure DefineVar(const Name: string; Value: TClass); overload; {d3}
  end;
implementation
procedure TScript.DefineVar(const Name: string; const Value: Variant); begin end;
procedure TScript.DefineVar(const Name: string; Value: TObject); begin end;
procedure TScript.DefineVar(const Name: string; Value: TClass); begin end;
procedure Run(S: TScript; List: TStringList);
begin
  S.DefineVar('TStringList', TStringList); {u1}
  S.DefineVar('TForm', TForm); {u2}
  S.DefineVar('List', List); {u3}
  S.DefineVar('Application', Application); {u4}
end;
end.
)",
     {{"DefineVar", "d3", "u1"}, {"!DefineVar", "d2", "u1"}, {"!DefineVar", "d1", "u1"},
      {"DefineVar", "d3", "u2"}, {"!DefineVar", "d2", "u2"}, {"!DefineVar", "d1", "u2"},
      {"DefineVar", "d2", "u3"}, {"!DefineVar", "d3", "u3"}, {"!DefineVar", "d1", "u3"},
      {"DefineVar", "d2", "u4"}, {"!DefineVar", "d3", "u4"}, {"!DefineVar", "d1", "u4"}}},
    // Without the unit in its uses clauses the module cannot know the name:
    // the call stays unlinked rather than guessed.
    {"NamesOfUnitsNotUsedStayUnknown",
     {},
     R"(unit Main;
interface
uses SysUtils;
type
  TScript = class
  public
    procedure DefineVar(const Name: string; const Value: Variant); overload; {d1}
    procedure DefineVar(const Name: string; Value: TObject); overload; {d2}
  end;
function FolderOf(CSIDL: Integer): string; overload; {d3}
function FolderOf(const Path: string): string; overload; {d4}
implementation
procedure TScript.DefineVar(const Name: string; const Value: Variant); begin end;
procedure TScript.DefineVar(const Name: string; Value: TObject); begin end;
function FolderOf(CSIDL: Integer): string; begin Result := ''; end;
function FolderOf(const Path: string): string; begin Result := Path; end;
procedure Run(S: TScript);
begin
  FolderOf(CSIDL_APPDATA); {u1}
  S.DefineVar('bkOK', bkOK); {u2}
end;
end.
)",
     {{"!FolderOf", "d3", "u1"}, {"!FolderOf", "d4", "u1"}, {"!DefineVar", "d1", "u2"}, {"!DefineVar", "d2", "u2"}}},
};

INSTANTIATE_TEST_SUITE_P(Cases, BindingOutsideUnits, ::testing::ValuesIn(kOutsideUnits), TitleOf);

}  // namespace
}  // namespace orl::testing_parser
