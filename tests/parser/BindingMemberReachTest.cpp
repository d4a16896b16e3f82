// Bindings of members reached through forms the designator has to see
// through: a record helper's member of an outside record reached through a
// pointer to it (PTypeInfo).

#include "tests/parser/BindingHarness.h"

namespace orl::testing_parser {
namespace {

class BindingMemberReach : public ::testing::TestWithParam<TBindCase> {};

TEST_P(BindingMemberReach, EachNameToItsDeclaration) { ExpectBindings(GetParam()); }

std::string TitleOf(const ::testing::TestParamInfo<TBindCase>& Info) { return Info.param.Title; }

const char* const kTypeInfoHelper = R"(unit FxMocks;
interface
uses TypInfo;
type
  TTypeInfoHelper = record helper for TTypeInfo
    function NameStr: string; inline; {d1}
  end;
implementation
function TTypeInfoHelper.NameStr: string;
begin
  Result := string(Self.Name);
end;
end.
)";

const TBindCase kCases[] = {
    {"RecordHelperThroughPointer",
     {{"FxMocks.pas", kTypeInfoHelper}},
     R"(unit Main;
interface
uses SysUtils, TypInfo, FxMocks;
procedure Check(const ATypeInfo: PTypeInfo);
implementation
procedure Check(const ATypeInfo: PTypeInfo);
var
  pInfo: PTypeInfo;
  Info: TTypeInfo;
  S: string;
begin
  pInfo := ATypeInfo;
  S := pInfo.NameStr; {u1}
  raise Exception.Create(ATypeInfo.NameStr + ' has no RTTI'); {u2}
  raise Exception.CreateFmt('[%s] is not [%s]', [pInfo.NameStr, ATypeInfo^.NameStr]); {u3}
  S := pInfo^.NameStr; {u4}
  if pInfo.Kind = tkClass then S := ATypeInfo.NameStr; {u5}
  S := PTypeInfo(TypeInfo(Integer)).NameStr; {u6}
  S := Info.NameStr; {u7}
  with pInfo^ do S := NameStr; {u8}
end;
end.
)",
     {{"NameStr", "d1", "u1"}, {"NameStr", "d1", "u2"}, {"NameStr", "d1", "u3"}, {"NameStr", "d1", "u4"},
      {"NameStr", "d1", "u5"}, {"NameStr", "d1", "u6"}, {"NameStr", "d1", "u7"}, {"NameStr", "d1", "u8"}}},
};

INSTANTIATE_TEST_SUITE_P(Cases, BindingMemberReach, ::testing::ValuesIn(kCases), TitleOf);

}  // namespace
}  // namespace orl::testing_parser
