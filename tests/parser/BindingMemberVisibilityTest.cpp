// Bindings of members by what the caller may see: a type nested in a
// class's strict private (or strict protected) section is seen, named
// through its outer class, by the methods of that class, of the classes
// nested in it and (strict protected) of its descendants; of a set of
// overloads, those the caller cannot see (a strict private one declared
// last) leave the others, which a caller of another unit still calls.

#include "tests/parser/BindingHarness.h"

namespace orl::testing_parser {
namespace {

class BindingMemberVisibility : public ::testing::TestWithParam<TBindCase> {};

TEST_P(BindingMemberVisibility, EachNameToItsDeclaration) { ExpectBindings(GetParam()); }

std::string TitleOf(const ::testing::TestParamInfo<TBindCase>& Info) { return Info.param.Title; }

const char* const kNested = R"(unit FxTnaf;
interface
type
  TTnaf = class(TObject)
  strict private
    type
      TInfo = class(TInterfacedObject) {d1}
      strict private
        FX: Integer;
      public
        constructor Create(AX: Integer); {d2}
      end;
      TCallback = class(TInterfacedObject) {d3}
      public
        constructor Create(AX: Integer); {d4}
        function Precompute: TObject;
      end;
  strict protected
    type
      TShared = class {d5}
      public
        class function Make: TObject; {d6}
      end;
  public
    class function Run: TObject; static;
    function Again: TObject;
  end;
  TTnafChild = class(TTnaf)
    function Reuse: TObject;
  end;
implementation
constructor TTnaf.TInfo.Create(AX: Integer); begin FX := AX; end;
constructor TTnaf.TCallback.Create(AX: Integer); begin end;
function TTnaf.TCallback.Precompute: TObject;
begin
  Result := TTnaf.TInfo.Create(1); {u1}
end;
class function TTnaf.TShared.Make: TObject; begin Result := nil; end;
class function TTnaf.Run: TObject;
begin
  Result := TTnaf.TCallback.Create(2); {u2}
end;
function TTnaf.Again: TObject;
begin
  Result := TTnaf.TInfo.Create(3); {u3}
end;
function TTnafChild.Reuse: TObject;
begin
  Result := TTnaf.TShared.Make; {u4}
end;
end.
)";

// The public overloads first, a strict private one last, as the class of a
// string type declares them; a nested class's own Create between.
const char* const kPrintable = R"(unit FxStr;
interface
uses SysUtils;
type
  TPrintable = class(TObject)
  strict private
    type
      Meta = class sealed(TObject)
      strict private
        class constructor Create;
        constructor Create;
      end;
  public
    constructor Create(const AStr: String); overload; {d1}
    constructor Create(const AContents: TBytes); overload; {d2}
    class function Copy(const AStr: String): TPrintable;
  strict private
    constructor Create(const AContents: TBytes; AClone: Boolean); overload; {d3}
  end;
implementation
class constructor TPrintable.Meta.Create; begin end;
constructor TPrintable.Meta.Create; begin end;
constructor TPrintable.Create(const AStr: String); begin end;
constructor TPrintable.Create(const AContents: TBytes); begin end;
constructor TPrintable.Create(const AContents: TBytes; AClone: Boolean); begin end;
class function TPrintable.Copy(const AStr: String): TPrintable;
begin
  Result := TPrintable.Create(BytesOf(AStr), True); {u3}
end;
end.
)";

const char* const kConverter = R"(unit FxConv;
interface
uses SysUtils, FxStr;
function Convert(const S: String; const B: TBytes): TObject;
implementation
function Convert(const S: String; const B: TBytes): TObject;
var
  LValue: String;
begin
  LValue := S;
  Result := TPrintable.Create(LValue); {u1}
  Result := TPrintable.Create(B); {u2}
end;
end.
)";

const TBindCase kMemberVisibility[] = {
    {"AStrictNestedTypeThroughItsOuterClass",
     {{"FxTnaf.pas", kNested}},
     R"(program Main;
uses FxTnaf;
begin
end.
)",
     {// in a method of a class nested beside it
      {"TInfo", "d1", "u1"},
      {"Create", "d2", "u1"},
      // in a class method and a method of the outer class
      {"TCallback", "d3", "u2"},
      {"Create", "d4", "u2"},
      {"TInfo", "d1", "u3"},
      {"Create", "d2", "u3"},
      // a strict protected one in a descendant's method
      {"TShared", "d5", "u4"},
      {"Make", "d6", "u4"}}},
    {"OverloadsBeforeAStrictPrivateOneFromAnotherUnit",
     {{"FxStr.pas", kPrintable}, {"FxConv.pas", kConverter}},
     R"(program Main;
uses FxConv;
begin
end.
)",
     {{"Create", "d1", "u1"},
      {"!Create", "d3", "u1"},
      {"Create", "d2", "u2"},
      {"!Create", "d3", "u2"},
      // the class's own method sees the strict private one
      {"Create", "d3", "u3"}}},
};
INSTANTIATE_TEST_SUITE_P(MemberVisibility, BindingMemberVisibility, ::testing::ValuesIn(kMemberVisibility), TitleOf);

}  // namespace
}  // namespace orl::testing_parser
