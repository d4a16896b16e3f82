// Bindings of case labels and of the bounds of ranges: each name is the
// scope's, read for itself; neither the selector's type nor the value
// before ".." selects it (a constant of the unit named as a value of
// another unit's enumeration is the constant).

#include "tests/parser/BindingHarness.h"

namespace orl::testing_parser {
namespace {

class BindingCaseLabels : public ::testing::TestWithParam<TBindCase> {};

TEST_P(BindingCaseLabels, EachNameToItsDeclaration) { ExpectBindings(GetParam()); }

std::string TitleOf(const ::testing::TestParamInfo<TBindCase>& Info) { return Info.param.Title; }

constexpr const char* kKinds = R"(unit Kinds;
interface
type
  TWatchKind = (xwAdd, xwRemove, xwRename); {d5}
  TNavButton = (nbFirst, nbPrior, nbNext); {d6}
  TImages = class
  public
    nbPrior: Integer; {d7}
    nbNext: Integer; {d8}
    Button: TNavButton;
    Kind: TWatchKind;
  end;
implementation
end.
)";

const TBindCase kLabelsAndRanges[] = {
    {"LabelsAfterSelectorsOfMembers",
     {{"Kinds.pas", kKinds}},
     R"(unit Main;
interface
uses Kinds;
const
  xwRemove = Kinds.xwRemove; {d1}
  xwAdd = Kinds.xwAdd; {d2}
type
  TPager = class
  public
    Images: TImages;
    Kind: TWatchKind;
    Index: Integer;
    procedure Watch;
    procedure Press;
  end;
implementation
procedure TPager.Watch;
begin
  case Self.Kind of
    xwRemove: Exit; {u1}
    xwAdd, xwRename: Exit; {u2}
  end;
  case Images.Kind of
    xwRemove: Exit; {u3}
  end;
end;
procedure TPager.Press;
begin
  case Images.Button of
    nbPrior: Index := 1; {u5}
    Kinds.nbNext: Index := 2; {u6}
  end;
  case Kind of
    xwRemove:
      case Images.Button of
        nbPrior: Index := Images.nbPrior; {u7}
      end;
  end;
  case Ord(Images.Button) of
    Ord(nbPrior): Index := 3; {u8}
  end;
end;
end.
)",
     {{"xwRemove", "d1", "u1"}, {"!xwRemove", "d5", "u1"}, {"xwAdd", "d2", "u2"}, {"xwRename", "d5", "u2"},
      {"xwRemove", "d1", "u3"}, {"!xwRemove", "d5", "u3"}, {"nbPrior", "d6", "u5"}, {"!nbPrior", "d7", "u5"},
      {"nbNext", "d6", "u6"}, {"!nbNext", "d8", "u6"}, {"nbPrior", "d6", "u7"}, {"nbPrior", "d7", "u7"},
      {"nbPrior", "d6", "u8"}, {"!nbPrior", "d7", "u8"}}},
    {"BoundsOfRanges",
     {{"Kinds.pas", kKinds}},
     R"(unit Main;
interface
uses Kinds;
const
  xwRemove = Kinds.xwRemove; {d1}
  xwAdd = Kinds.xwAdd; {d2}
type
  TKinds = set of TWatchKind;
  TPager = class
  public
    Kind: TWatchKind;
    Counts: array[xwAdd..xwRemove] of Integer; {u1}
    procedure Watch(S: TKinds);
  end;
const
  Watched: TKinds = [xwAdd..xwRemove]; {u2}
implementation
procedure TPager.Watch(S: TKinds);
begin
  if Kind in [xwAdd..xwRemove] then Exit; {u3}
  S := [xwAdd..xwRemove]; {u4}
  case Kind of
    xwAdd..xwRemove, xwRename: Exit; {u5}
  end;
  case Kind of
    xwAdd..xwRemove: Exit; {u6}
  end;
end;
end.
)",
     {{"xwAdd", "d2", "u1"}, {"xwRemove", "d1", "u1"}, {"xwAdd", "d2", "u2"}, {"xwRemove", "d1", "u2"},
      {"xwAdd", "d2", "u3"}, {"xwRemove", "d1", "u3"}, {"xwAdd", "d2", "u4"}, {"xwRemove", "d1", "u4"},
      {"xwAdd", "d2", "u5"}, {"xwRemove", "d1", "u5"}, {"!xwRemove", "d5", "u5"}, {"xwRename", "d5", "u5"},
      {"xwRemove", "d1", "u6"}, {"!xwRemove", "d5", "u6"}}},
};
INSTANTIATE_TEST_SUITE_P(LabelsAndRanges, BindingCaseLabels, ::testing::ValuesIn(kLabelsAndRanges), TitleOf);

}  // namespace
}  // namespace orl::testing_parser
