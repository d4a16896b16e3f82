// Bindings of the members of a class variable given an object that a class
// reference of an ancestor makes (K := Cls.CreateEmpty as TK, the class
// reference a function's result): the variable's members are those of the
// class it is declared of, as the cast or "as" that assigns it says.

#include "tests/parser/BindingHarness.h"

namespace orl::testing_parser {
namespace {

class BindingAncestorClassRefs : public ::testing::TestWithParam<TBindCase> {};

TEST_P(BindingAncestorClassRefs, EachNameToItsDeclaration) { ExpectBindings(GetParam()); }

std::string TitleOf(const ::testing::TestParamInfo<TBindCase>& Info) { return Info.param.Title; }

// A key pair engine makes its pairs through a virtual class method.
const char* const kKeyPairs = R"(unit KeyPairs;
interface
type
  TKeyPair = class
    constructor CreateEmpty; virtual; abstract;
    procedure Show; virtual; {d1}
  end;
  TKeyPairClass = class of TKeyPair;
  TRSAKeyPair = class(TKeyPair)
    FPool: TObject; {d3}
    constructor CreateEmpty; override;
    procedure Show; override; {d2}
  end;
  TEngine = class
    function KeyPairClass: TKeyPairClass; virtual; abstract;
    class function PairClass: TKeyPairClass; virtual; abstract;
  end;
implementation
constructor TRSAKeyPair.CreateEmpty; begin end;
procedure TKeyPair.Show; begin end;
procedure TRSAKeyPair.Show; begin end;
end.
)";

const TBindCase kForms[] = {
    {"MadeThroughAnAncestorsClassReference",
     {{"KeyPairs.pas", kKeyPairs}},
     R"(unit Main;
interface
uses KeyPairs;
type
  TRSAEngine = class(TEngine)
    FCls: TKeyPairClass;
    function Generate: TRSAKeyPair;
    procedure Check(Other: TEngine);
  end;
implementation
function TRSAEngine.Generate: TRSAKeyPair;
var
  RSAKeyPair: TRSAKeyPair;
begin
  RSAKeyPair := KeyPairClass.CreateEmpty as TRSAKeyPair;
  RSAKeyPair.Show; {u1}
  if RSAKeyPair.FPool = nil then Exit; {u2}
  Result := PairClass.CreateEmpty as TRSAKeyPair;
  Result.Show; {u3}
  RSAKeyPair := TRSAKeyPair(KeyPairClass.CreateEmpty);
  RSAKeyPair.Show; {u4}
  RSAKeyPair := FCls.CreateEmpty as TRSAKeyPair;
  RSAKeyPair.Show; {u5}
end;
procedure TRSAEngine.Check(Other: TEngine);
var
  K: TRSAKeyPair;
  B: TKeyPair;
begin
  K := Other.KeyPairClass.CreateEmpty as TRSAKeyPair;
  K.Show; {u6}
  B := Other.KeyPairClass.CreateEmpty as TRSAKeyPair;
  B.Show; {u7}
end;
end.
)",
     {{"Show", "d2", "u1"}, {"!Show", "d1", "u1"}, {"FPool", "d3", "u2"}, {"Show", "d2", "u3"}, {"!Show", "d1", "u3"},
      {"Show", "d2", "u4"}, {"!Show", "d1", "u4"}, {"Show", "d2", "u5"}, {"!Show", "d1", "u5"}, {"Show", "d2", "u6"},
      {"!Show", "d1", "u6"}, {"Show", "d1", "u7"}, {"!Show", "d2", "u7"}}},
};

INSTANTIATE_TEST_SUITE_P(Forms, BindingAncestorClassRefs, ::testing::ValuesIn(kForms), TitleOf);

}  // namespace
}  // namespace orl::testing_parser
