// Bindings of members reached through forms the designator has to see
// through: a record helper's member of an outside record reached through a
// pointer to it (PTypeInfo), and an interface's method named Create, which
// no constructor implements.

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

const char* const kPool = R"(unit FxPool;
interface
type
  TData = array of Variant;
  TDataContext = class
    FAddr: NativeInt; {d2}
  end;
  IDataContextPool = interface
    function Create(const aData: TData; anAddr: NativeInt): TDataContext; {d1}
    procedure Cleanup;
  end;
  TDataContextPool = class(TInterfacedObject, IDataContextPool)
  protected
    procedure Cleanup;
    function CreateData(const aData: TData; anAddr: NativeInt): TDataContext; {d3}
    function IDataContextPool.Create = CreateData;
  end;
implementation
procedure TDataContextPool.Cleanup;
begin
end;
function TDataContextPool.CreateData(const aData: TData; anAddr: NativeInt): TDataContext;
begin
  Result := TDataContext.Create;
end;
end.
)";

// Another class implementing the pool: the interface's method is no longer
// one class's.
const char* const kOtherPool = R"(unit FxOtherPool;
interface
uses FxPool;
type
  TOtherPool = class(TInterfacedObject, IDataContextPool)
  protected
    procedure Cleanup;
    function Create(const aData: TData; anAddr: NativeInt): TDataContext;
  end;
implementation
procedure TOtherPool.Cleanup;
begin
end;
function TOtherPool.Create(const aData: TData; anAddr: NativeInt): TDataContext;
begin
  Result := nil;
end;
end.
)";

const char* const kPoolUser = R"(unit Main;
interface
uses FxPool;
type
  TStackMixIn = class
    FDataPtrPool: IDataContextPool;
    procedure InitDataPtr(const Data: TData; addr: Integer);
    function Fetch(const Data: TData): TDataContext;
  end;
implementation
procedure TStackMixIn.InitDataPtr(const Data: TData; addr: Integer);
var
  ctx: TDataContext;
  pool: IDataContextPool;
begin
  FDataPtrPool := TDataContextPool.Create;
  ctx := FDataPtrPool.Create(Data, addr); {u1}
  pool := FDataPtrPool;
  ctx := pool.Create(Data, 0); {u2}
  addr := FDataPtrPool.Create(Data, addr).FAddr; {u3}
  with FDataPtrPool do ctx := Create(Data, 1); {u4}
  FDataPtrPool.Cleanup;
end;
function TStackMixIn.Fetch(const Data: TData): TDataContext;
begin
  Result := FDataPtrPool.Create(Data, 0); {u5}
end;
end.
)";

// The same, where the other implementer's unit is read too.
const std::string kPoolUserOfTwo = [] {
    std::string text = kPoolUser;
    text.replace(text.find("uses FxPool;"), 12, "uses FxPool, FxOtherPool;");
    return text;
}();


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
    // The one class implementing the interface maps Create to CreateData.
    {"InterfaceFunctionNamedCreate",
     {{"FxPool.pas", kPool}},
     kPoolUser,
     {{"CreateData", "d3", "u1"}, {"CreateData", "d3", "u2"}, {"CreateData", "d3", "u3"}, {"FAddr", "d2", "u3"},
      {"CreateData", "d3", "u4"}, {"CreateData", "d3", "u5"}, {"!Create", "d1", "u1"}}},
    {"InterfaceFunctionNamedCreateOfTwoImplementers",
     {{"FxPool.pas", kPool}, {"FxOtherPool.pas", kOtherPool}},
     kPoolUserOfTwo.c_str(),
     {{"Create", "d1", "u1"}, {"Create", "d1", "u2"}, {"Create", "d1", "u3"}, {"FAddr", "d2", "u3"},
      {"Create", "d1", "u4"}, {"Create", "d1", "u5"}, {"!CreateData", "d3", "u1"}}},
};

INSTANTIATE_TEST_SUITE_P(Cases, BindingMemberReach, ::testing::ValuesIn(kCases), TitleOf);

}  // namespace
}  // namespace orl::testing_parser
