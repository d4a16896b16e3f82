// An object of a class of the run whose ancestor is a class of a unit the
// run does not parse goes to the overload whose parameter is that ancestor
// or one of its own ancestors, not to one of an unrelated class of those
// units: a TStringList descendant to TStrings, not TStream; a TFileStream
// descendant to TStream, not TStrings, among overloads that also take
// strings, bytes and integers.

#include "tests/parser/BindingHarness.h"

namespace orl::testing_parser {
namespace {

// The fixture holds no state of its own: the parameter carries the sources and the expected
// bindings of a case. GoogleTest fails a suite whose name is shared by different fixture classes,
// so the name must stay distinct across the files linked into one test program, even inside an
// unnamed namespace.
class BindingOutsideDescendants : public ::testing::TestWithParam<TBindCase> {};

// The body runs once for each entry of the table given to the instantiation below, so a new case
// needs only a new entry there.
TEST_P(BindingOutsideDescendants, EachNameToItsDeclaration) { ExpectBindings(GetParam()); }

// GoogleTest appends the returned text to the test's name, so a Title must be unique within the
// table, not empty, and made of letters, digits or underscores.
std::string TitleOf(const ::testing::TestParamInfo<TBindCase>& Info) { return Info.param.Title; }

// The markers {d1} to {d13} are Pascal comments on the headings in the classes; the bodies below
// carry none, so an expectation points at the heading. Every Write overload can be called with one
// argument, as the others have defaults, which leaves the argument's type alone to choose. The
// literal ends at the first closing bracket followed by a double quote, so the Pascal text must
// not hold that pair.
const char* const kHandlers = R"(unit Handlers;
interface
uses SysUtils, Classes;
type
  TIdBytes = array of Byte;
  THeaderList = class(TStringList)
  public
    function Value(const Name: string): string;
  end;
  TReadStream = class(TFileStream)
  end;
  TBaseStream = class(TStream)
  end;
  TFormDataStream = class(TBaseStream)
  end;
  TIOHandler = class
  public
    procedure Capture(ADest: TStream; ADelim: string; AUsesDotTransparency: Boolean = True); overload; {d1}
    procedure Capture(ADest: TStream; out VLineCount: Integer; const ADelim: string = '.'); overload; {d2}
    procedure Capture(ADest: TStrings; const ADelim: string; AUsesDotTransparency: Boolean = True); overload; {d3}
    procedure Capture(ADest: TStrings; out VLineCount: Integer; const ADelim: string = '.'); overload; {d4}
    procedure Write(const ABuffer: TIdBytes; const ALength: Integer = -1); overload; {d5}
    procedure Write(const AOut: string); overload; {d6}
    procedure Write(AValue: TStrings; AWriteLinesCount: Boolean = False); overload; {d7}
    procedure Write(AValue: Int32; AConvert: Boolean = True); overload; {d8}
    procedure Write(AStream: TStream; ASize: Int64 = 0); overload; {d9}
  end;
  THTTP = class
  public
    function Post(AURL: string; const ASourceFile: string): string; overload; {d10}
    function Post(AURL: string; ASource: TStrings): string; overload; {d11}
    function Post(AURL: string; ASource: TStream): string; overload; {d12}
    function Post(AURL: string; ASource: TFormDataStream): string; overload; {d13}
  end;

implementation

function THeaderList.Value(const Name: string): string;
begin
  Result := Values[Name];
end;

procedure TIOHandler.Capture(ADest: TStream; ADelim: string; AUsesDotTransparency: Boolean); begin end;
procedure TIOHandler.Capture(ADest: TStream; out VLineCount: Integer; const ADelim: string); begin end;
procedure TIOHandler.Capture(ADest: TStrings; const ADelim: string; AUsesDotTransparency: Boolean); begin end;
procedure TIOHandler.Capture(ADest: TStrings; out VLineCount: Integer; const ADelim: string); begin end;
procedure TIOHandler.Write(const ABuffer: TIdBytes; const ALength: Integer); begin end;
procedure TIOHandler.Write(const AOut: string); begin end;
procedure TIOHandler.Write(AValue: TStrings; AWriteLinesCount: Boolean); begin end;
procedure TIOHandler.Write(AValue: Int32; AConvert: Boolean); begin end;
procedure TIOHandler.Write(AStream: TStream; ASize: Int64); begin end;
function THTTP.Post(AURL: string; const ASourceFile: string): string; begin Result := ''; end;
function THTTP.Post(AURL: string; ASource: TStrings): string; begin Result := ''; end;
function THTTP.Post(AURL: string; ASource: TStream): string; begin Result := ''; end;
function THTTP.Post(AURL: string; ASource: TFormDataStream): string; begin Result := ''; end;

end.
)";

// An expectation gives a name, a declaration's marker and a call's marker; a leading "!" means the
// call must not bind there. At u1 the string second argument rules out d2 and d4, so only
// THeaderList's line through TStringList to TStrings separates d3 from d1. At u6 both d12 and d13
// accept a TFormDataStream, and the exact class, d13, must win over its ancestor TStream.
const TBindCase kDescendants[] = {
    {"ADescendantOfAnOutsideClassAmongOverloadsOnOutsideClasses",
     {{"Handlers.pas", kHandlers}},
     R"(program Main;
uses Classes, Handlers;
var
  IO: TIOHandler;
  HTTP: THTTP;
  Headers: THeaderList;
  Source: TReadStream;
  Data: TFormDataStream;
  S: string;
begin
  IO.Capture(Headers, '', False); {u1}
  IO.Write(Headers); {u2}
  IO.Write(Source); {u3}
  S := HTTP.Post('http://x', Source); {u4}
  S := HTTP.Post('http://x', Headers); {u5}
  S := HTTP.Post('http://x', Data); {u6}
end.
)",
     {{"Capture", "d3", "u1"}, {"!Capture", "d1", "u1"}, {"Write", "d7", "u2"}, {"!Write", "d9", "u2"},
      {"Write", "d9", "u3"}, {"!Write", "d7", "u3"}, {"Post", "d12", "u4"}, {"!Post", "d11", "u4"},
      {"Post", "d11", "u5"}, {"!Post", "d12", "u5"}, {"Post", "d13", "u6"}, {"!Post", "d12", "u6"}}},
};
// Without this instantiation the parameterized test above would have no cases to run.
INSTANTIATE_TEST_SUITE_P(Descendants, BindingOutsideDescendants, ::testing::ValuesIn(kDescendants), TitleOf);

}  // namespace
}  // namespace orl::testing_parser
