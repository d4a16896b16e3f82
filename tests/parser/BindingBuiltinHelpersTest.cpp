// Bindings around the helpers a unit the run does not parse declares for the
// predefined types (System.SysUtils' helpers of string, Integer, Double,
// Boolean and TGUID): S.Trim, I.ToString, string.Join and TGUID.NewGuid are
// the helpers' members, never a routine or method of the run of that name,
// and their results have the helpers' types, so that a member after them is
// found and an overloaded call they are passed to takes the overload of that
// type.

#include "tests/parser/BindingHarness.h"

namespace orl::testing_parser {
namespace {

class BindingBuiltinHelpers : public ::testing::TestWithParam<TBindCase> {};

TEST_P(BindingBuiltinHelpers, EachNameToItsDeclaration) { ExpectBindings(GetParam()); }

std::string TitleOf(const ::testing::TestParamInfo<TBindCase>& Info) { return Info.param.Title; }

// A unit of the run with routines named as the helpers' members are.
const char* const kStrUtil = R"(unit StrUtil;
interface
function Trim(const S: string): string; {d1}
function Split(const S: string; Sep: Char): TArray<string>; {d2}
function Join(const Sep: string; const Parts: array of string): string; {d3}
function Parse(const S: string): Integer; {d4}
function NewGuid: TGUID; {d5}
function StartsWith(const S, Prefix: string): Boolean; {d6}
implementation
function Trim(const S: string): string; begin Result := S; end;
function Split(const S: string; Sep: Char): TArray<string>; begin Result := nil; end;
function Join(const Sep: string; const Parts: array of string): string; begin Result := ''; end;
function Parse(const S: string): Integer; begin Result := 0; end;
function NewGuid: TGUID; begin end;
function StartsWith(const S, Prefix: string): Boolean; begin Result := False; end;
end.
)";

const TBindCase kHelpersOfPredefinedTypes[] = {
    {"MembersAndResultsOfTheHelpers",
     {{"StrUtil.pas", kStrUtil}},
     R"(unit Main;
interface
uses System.SysUtils, StrUtil;
type
  TParts = class
  public
    function Length: Integer; {d7}
    function IndexOf(const S: string): Integer; {d8}
    function ToString: string; override; {d9}
    procedure Take(I: Integer); overload; {d10}
    procedure Take(const S: string); overload; {d11}
    procedure Take(B: Boolean); overload; {d12}
    procedure Run(const S: string);
  end;
implementation
function TParts.Length: Integer; begin Result := 0; end;
function TParts.IndexOf(const S: string): Integer; begin Result := 0; end;
function TParts.ToString: string; begin Result := ''; end;
procedure TParts.Take(I: Integer); begin end;
procedure TParts.Take(const S: string); begin end;
procedure TParts.Take(B: Boolean); begin end;
procedure TParts.Run(const S: string);
var
  I: Integer;
  D: Double;
  B: Boolean;
  A: TArray<string>;
  G: TGUID;
begin
  Take(S.Length); {u1}
  Take(S.Trim); {u2}
  A := S.Split([',']); {u3}
  Take(S.Split([','])[0].Trim); {u4}
  Take(S.Substring(1).Length); {u5}
  Take(S.IndexOf('x')); {u6}
  Take(S.StartsWith('a')); {u7}
  Take(I.ToString); {u8}
  Take(D.ToString); {u9}
  Take(B.ToString); {u10}
  Take(string.Join(',', A)); {u11}
  Take(Integer.Parse(S)); {u12}
  G := TGUID.NewGuid; {u13}
  Take(S.Split([','])[0].Trim.Length); {u14}
  Take(S.Trim.ToUpper.IndexOf('x')); {u15}
  Take(A[0].Trim); {u16}
  Take(S.Substring(1).Trim); {u17}
  Take(S.Split([','])[0].Length); {u18}
  I := S.Split([','])[0].Trim.Length; {u19}
end;
end.
)",
     {{"Take", "d10", "u1"},   {"!Length", "d7", "u1"},  {"Take", "d11", "u2"},  {"!Trim", "d1", "u2"},
      {"!Split", "d2", "u3"},  {"Take", "d11", "u4"},    {"!Trim", "d1", "u4"},  {"!Split", "d2", "u4"},
      {"Take", "d10", "u5"},   {"!Length", "d7", "u5"},  {"Take", "d10", "u6"},  {"!IndexOf", "d8", "u6"},
      {"Take", "d12", "u7"},   {"!StartsWith", "d6", "u7"}, {"Take", "d11", "u8"}, {"!ToString", "d9", "u8"},
      {"Take", "d11", "u9"},   {"Take", "d11", "u10"},   {"Take", "d11", "u11"}, {"!Join", "d3", "u11"},
      {"Take", "d10", "u12"},  {"!Parse", "d4", "u12"},  {"!NewGuid", "d5", "u13"}, {"Take", "d10", "u14"},
      {"!Length", "d7", "u14"}, {"Take", "d10", "u15"},  {"!IndexOf", "d8", "u15"}, {"!Trim", "d1", "u16"}, {"!Trim", "d1", "u17"}, {"Take", "d10", "u18"}, {"!Trim", "d1", "u19"}}},
};
INSTANTIATE_TEST_SUITE_P(HelpersOfPredefinedTypes, BindingBuiltinHelpers, ::testing::ValuesIn(kHelpersOfPredefinedTypes),
                         TitleOf);

}  // namespace
}  // namespace orl::testing_parser
