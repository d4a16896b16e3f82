// A reserved word right after a dot names a member from Delphi 8 for .NET
// on; on older targets it ends the designator and names nothing, so a field
// declared with an escaped reserved word gets no reference there. The name
// before the dot is bound on every target.

#include "tests/parser/BindingHarness.h"

namespace orl::testing_parser {
namespace {

class BindingReservedMembers : public ::testing::TestWithParam<TBindCase> {};

TEST_P(BindingReservedMembers, NameAMemberFromDotNetOn) { ExpectBindings(GetParam()); }

std::string TitleOf(const ::testing::TestParamInfo<TBindCase>& Info) { return Info.param.Title; }

const char* const kMain = R"(unit Main;
interface
type
  TRec = record
    &Begin: Integer; {d1}
    &Type: Integer; {d2}
    Count: Integer; {d3}
  end;
procedure Use(N: Integer);
procedure Run(var R: TRec); {d4}
implementation
procedure Use(N: Integer); begin end;
procedure Run(var R: TRec);
var
  I: Integer;
begin
  R.Begin := 1; {u1}
  I := R.Type + R.Count; {u2}
  Use(R.Begin); {u3}
  R.Count := I; {u4}
  with R do
    I := R.Begin + Count; {u5}
end;
end.
)";

// The checks of a target where the word names the member.
const std::vector<TBindCheck> kMembers = {{"Begin", "d1", "u1"}, {"Type", "d2", "u2"}, {"Count", "d3", "u2"},
                                          {"Begin", "d1", "u3"}, {"R", "d4", "u1"},    {"Count", "d3", "u4"},
                                          {"Begin", "d1", "u5"}};
// Where it names none: the variable before the dot is still bound, and so is
// the next statement's.
const std::vector<TBindCheck> kNoMembers = {{"!Begin", "d1", "u1"}, {"!Type", "d2", "u2"}, {"!Begin", "d1", "u3"},
                                            {"R", "d4", "u1"},      {"R", "d4", "u2"},     {"Count", "d3", "u4"},
                                            {"!Begin", "d1", "u5"}};

const TBindCase kCases[] = {
    {"D7", {}, kMain, kNoMembers, nullptr, TCompilerVersion::D7},
    {"D2", {}, kMain, kNoMembers, nullptr, TCompilerVersion::D2},
    {"D8NET", {}, kMain, kMembers, nullptr, TCompilerVersion::D8NET},
    {"D2005Win", {}, kMain, kMembers, nullptr, TCompilerVersion::D2005Win},
    {"D13Win32", {}, kMain, kMembers, nullptr, TCompilerVersion::D13Win32},
};

INSTANTIATE_TEST_SUITE_P(ReservedMembers, BindingReservedMembers, ::testing::ValuesIn(kCases), TitleOf);

}  // namespace
}  // namespace orl::testing_parser
