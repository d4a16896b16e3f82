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

// A case label and a bound read their values alike: a label's names are the
// scope's constants where a bound's may be any kind, but what follows a name
// (a call, a parenthesis, an operator) selects and steers the same in both.
// Each row reads one form in a label and in a bound.
#define BOTH_READERS_DECLS                                                                                   \
    "unit Main;\n"                                                                                           \
    "interface\n"                                                                                            \
    "type\n"                                                                                                 \
    "  TRec = record\n"                                                                                      \
    "    Kind: Integer; {d1}\n"                                                                              \
    "  end;\n"                                                                                               \
    "  THolder = record\n"                                                                                   \
    "    Rec: TRec;\n"                                                                                       \
    "  end;\n"                                                                                               \
    "const\n"                                                                                                \
    "  Kind = 4; {d2}\n"                                                                                     \
    "  KSet = [1, 2]; {d3}\n"                                                                                \
    "var\n"                                                                                                  \
    "  GHolder: THolder;\n"                                                                                  \
    "function MakeRec(N: Integer): TRec; {d4}\n"                                                             \
    "function Pick(const S: string): Integer; overload; {d5}\n"                                              \
    "function Pick(N: Integer): Integer; overload; {d6}\n"

// The bodies of what BOTH_READERS_DECLS declares.
#define BOTH_READERS_BODIES                                                                                  \
    "function MakeRec(N: Integer): TRec;\nbegin\nend;\n"                                                      \
    "function Pick(const S: string): Integer;\nbegin\nend;\n"                                                 \
    "function Pick(N: Integer): Integer;\nbegin\nend;\n"

const TBindCase kBothReaders[] = {
    // The call's value is what the parenthesis gives the member after it.
    {"MemberAfterAParenthesisedCall", {}, BOTH_READERS_DECLS R"(type
  TArr = array[0..(MakeRec(1)).Kind] of Byte; {u1}
implementation
)" BOTH_READERS_BODIES R"(procedure Run(N: Integer);
begin
  case N of
    (MakeRec(1)).Kind: ; {u2}
  end;
end;
end.
)",
     {{"Kind", "d1", "u1"}, {"!Kind", "d2", "u1"}, {"Kind", "d1", "u2"}, {"!Kind", "d2", "u2"}}},
    // An operator ends its left operand: what the member before it steers
    // by names nothing after it.
    {"NameAfterAnOperator", {}, BOTH_READERS_DECLS R"(type
  TArr = array[0..(GHolder).Rec.Kind + Kind] of Byte; {u1}
  TRecs = array[0..(GHolder).Rec + Kind] of Byte; {u3}
implementation
)" BOTH_READERS_BODIES R"(procedure Run(N: Integer);
begin
  case N of
    (GHolder).Rec.Kind + Kind: ; {u2}
    (GHolder).Rec + Kind: ; {u4}
  end;
end;
end.
)",
     {{"Kind", "d1", "u1"}, {"Kind", "d2", "u1"}, {"Kind", "d1", "u2"}, {"Kind", "d2", "u2"}, {"Kind", "d2", "u3"},
      {"!Kind", "d1", "u3"}, {"Kind", "d2", "u4"}, {"!Kind", "d1", "u4"}}},
    // The overload the arguments choose, a call the routine makes.
    {"OverloadedCall", {}, BOTH_READERS_DECLS R"(implementation
)" BOTH_READERS_BODIES R"(procedure Run(N: Integer); {u1}
type
  TArr = array[0..Pick(1)] of Byte; {u2}
begin
  case N of
    Pick(2): ; {u3}
    MakeRec(3).Kind: ; {u4}
  end;
end;
end.
)",
     {{"Pick", "d6", "u2"}, {"!Pick", "d5", "u2"}, {"Pick", "d6", "u3"}, {"!Pick", "d5", "u3"},
      {">Pick", "d6", "u1"}, {">MakeRec", "d4", "u1"}, {"Kind", "d1", "u4"}}},
    // "in" is an operator of a label's value as of a bound's.
    {"SetMembership", {}, BOTH_READERS_DECLS R"(type
  TArr = array[Ord(1 in KSet)..1] of Byte; {u1}
implementation
)" BOTH_READERS_BODIES R"(procedure Run(B: Boolean);
begin
  case B of
    1 in KSet: ; {u2}
    Kind in KSet: ; {u3}
  end;
end;
end.
)",
     {{"KSet", "d3", "u1"}, {"KSet", "d3", "u2"}, {"Kind", "d2", "u3"}, {"KSet", "d3", "u3"}}},
};
#undef BOTH_READERS_DECLS
#undef BOTH_READERS_BODIES
INSTANTIATE_TEST_SUITE_P(BothReaders, BindingCaseLabels, ::testing::ValuesIn(kBothReaders), TitleOf);

}  // namespace
}  // namespace orl::testing_parser
