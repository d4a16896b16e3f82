// Bindings of calls of a class helper's methods for a class of a unit the run
// does not parse (TStreamHelper for Classes' TStream), in units that name the
// class before the helper's unit is read: where the helper's unit stands in an
// implementation uses clause, or where a unit used before it names that unit
// in its own implementation uses. Every unit's TStream is Classes' one, so the
// helper helps it in each.

#include "tests/parser/BindingHarness.h"

namespace orl::testing_parser {
namespace {

class BindingOutsideHelpers : public ::testing::TestWithParam<TBindCase> {};

TEST_P(BindingOutsideHelpers, EachNameToItsDeclaration) { ExpectBindings(GetParam()); }

std::string TitleOf(const ::testing::TestParamInfo<TBindCase>& Info) { return Info.param.Title; }

const char* const kHelper = R"(unit FxHelper;
interface
uses Classes;
type
  TEndian = (eSmall, eBig);
  TStreamHelper = class helper for TStream
    function TryReadHeader(var Header; Size: Integer): Boolean; {d1}
    procedure WriteWord(Value: Word; Endian: TEndian); {d2}
    procedure WriteLongWord(Value: LongWord; Endian: TEndian); {d3}
  end;
implementation
function TStreamHelper.TryReadHeader(var Header; Size: Integer): Boolean;
begin
  Result := Read(Header, Size) = Size;
end;
procedure TStreamHelper.WriteWord(Value: Word; Endian: TEndian);
begin
  WriteBuffer(Value, 2);
end;
procedure TStreamHelper.WriteLongWord(Value: LongWord; Endian: TEndian);
begin
  WriteBuffer(Value, 4);
end;
end.
)";

// The helper's unit named in the implementation uses clause only.
const char* const kImplementationUses = R"(unit FxB;
interface
uses Classes;
procedure SaveTo(Stream: TStream);
implementation
uses FxHelper;
procedure SaveTo(Stream: TStream);
var
  H: array[0..3] of Byte;
begin
  Stream.WriteWord(1, eBig); {u1}
  if Stream.TryReadHeader(H, 4) then {u2}
    Stream.WriteLongWord(2, eSmall); {u3}
end;
end.
)";

// The helper's unit named after a unit that reads it in its implementation.
const char* const kUsedAfter = R"(unit FxA;
interface
uses Classes, FxB, FxHelper;
procedure Write(Stream: TStream);
implementation
procedure Write(Stream: TStream);
begin
  Stream.WriteWord(1, eBig); {u4}
  with Stream do
    WriteLongWord(2, eBig); {u5}
end;
end.
)";

const TBindCase kOutsideHelpers[] = {
    {"AHelperOfAnOutsideClassHelpsItInEveryUnit",
     {{"FxHelper.pas", kHelper}, {"FxB.pas", kImplementationUses}, {"FxA.pas", kUsedAfter}},
     R"(program Main;
uses FxA;
begin
end.
)",
     {{"WriteWord", "d2", "u1"}, {"TryReadHeader", "d1", "u2"}, {"WriteLongWord", "d3", "u3"},
      {"WriteWord", "d2", "u4"}, {"WriteLongWord", "d3", "u5"}}},
};
INSTANTIATE_TEST_SUITE_P(OutsideHelpers, BindingOutsideHelpers, ::testing::ValuesIn(kOutsideHelpers), TitleOf);

}  // namespace
}  // namespace orl::testing_parser
