// Bindings of an overloaded routine called inside its own argument list
// (Hash(Hash(Bytes) + ':' + Nonce)): each occurrence is a call of its own,
// with its own arguments, so the inner one goes to the overload its argument
// fits and the outer one to the overload the whole expression fits.

#include "tests/parser/BindingHarness.h"

namespace orl::testing_parser {
namespace {

class BindingNestedCalls : public ::testing::TestWithParam<TBindCase> {};

TEST_P(BindingNestedCalls, EachNameToItsDeclaration) { ExpectBindings(GetParam()); }

std::string TitleOf(const ::testing::TestParamInfo<TBindCase>& Info) { return Info.param.Title; }

const char* const kDigest = R"(unit Digest;
interface
type
  TIdBytes = array of Byte;
  TCodec = class
  public
    function Encode(const ABytes: TIdBytes): string; overload; {d3}
    function Encode(const AStr: string): string; overload; {d4}
  end;

function HashResultAsHex(const ABytes: TIdBytes): String; overload; {d1}
function HashResultAsHex(const AStr: String): String; overload; {d2}
function Respond(const ANonce: string; const LA1, LA2: TIdBytes; C: TCodec): string;

implementation

function HashResultAsHex(const ABytes: TIdBytes): String;
begin
  Result := '';
end;

function HashResultAsHex(const AStr: String): String;
begin
  Result := AStr;
end;

function TCodec.Encode(const ABytes: TIdBytes): string;
begin
  Result := '';
end;

function TCodec.Encode(const AStr: string): string;
begin
  Result := AStr;
end;

function Respond(const ANonce: string; const LA1, LA2: TIdBytes; C: TCodec): string;
begin
  Result := HashResultAsHex(HashResultAsHex(LA1) + ':' + ANonce); {u1}
  Result := HashResultAsHex(ANonce + ':' + {u2}
     HashResultAsHex(LA2)); {u3}
  Result := C.Encode(C.Encode(LA1)); {u4}
  Result := HashResultAsHex(HashResultAsHex(HashResultAsHex(LA1))); {u5}
end;

end.
)";

const TBindCase kNested[] = {
    {"AnOverloadedRoutineInsideItsOwnArguments",
     {{"Digest.pas", kDigest}},
     R"(program Main;
uses Digest;
begin
end.
)",
     {{"HashResultAsHex", "d1", "u1"}, {"HashResultAsHex", "d2", "u1"},
      {"HashResultAsHex", "d2", "u2"}, {"!HashResultAsHex", "d1", "u2"},
      {"HashResultAsHex", "d1", "u3"}, {"!HashResultAsHex", "d2", "u3"},
      {"Encode", "d3", "u4"}, {"Encode", "d4", "u4"},
      {"HashResultAsHex", "d1", "u5"}, {"HashResultAsHex", "d2", "u5"}}},
};
INSTANTIATE_TEST_SUITE_P(Nested, BindingNestedCalls, ::testing::ValuesIn(kNested), TitleOf);

}  // namespace
}  // namespace orl::testing_parser
