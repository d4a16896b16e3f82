// An operator and an integer literal right after a name in an argument of an
// overloaded call (Pick(N < 0), Half(N / 2), Pick(R.Year > 1)), run end to end
// on a library folder: the argument is the operator's value, as it is where
// the literal comes first (Pick(0 > N)), and the call goes to the overload of
// that value's type.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "tests/console/RoutineCalls.h"

namespace orl::test {
namespace {

constexpr long long kTimeLimitMs = 60000;

const std::map<std::string, std::string> kUnits = {
    {"Picks.pas", R"(unit Picks;

interface

type
  TDate = record
    Year: Word;
  end;

  TBox = class
    function Count: Word;
  end;

procedure Pick(B: Boolean); overload;
procedure Pick(W: Word); overload;
procedure Half(D: Double); overload;
procedure Half(W: Word); overload;

procedure Less(N: Word);
procedure Greater(R: TDate);
procedure Bracketed(N: Word);
procedure CalledBare(Box: TBox);
procedure LiteralFirst(N: Word);
procedure NameAlone(N: Word);
procedure Quotient(N: Word);

implementation

procedure Pick(B: Boolean); begin end;
procedure Pick(W: Word); begin end;
procedure Half(D: Double); begin end;
procedure Half(W: Word); begin end;
function TBox.Count: Word; begin Result := 0; end;

procedure Less(N: Word); begin Pick(N < 0); end;
procedure Greater(R: TDate); begin Pick(R.Year > 1); end;
procedure Bracketed(N: Word); begin Pick((N < 0)); end;
procedure CalledBare(Box: TBox); begin Pick(Box.Count > 0); end;
procedure LiteralFirst(N: Word); begin Pick(0 > N); end;
procedure NameAlone(N: Word); begin Pick(N); end;
procedure Quotient(N: Word); begin Half(N / 2); end;

end.
)"},
};

class OperatorAfterName : public TOverloadCallSuite<OperatorAfterName> {
public:
    static TLibraryCalls* MakeRun() { return new TLibraryCalls("Picks", kUnits, kTimeLimitMs); }
};

TEST_P(OperatorAfterName, TheCallGoesToTheOverloadOfTheOperatorsValue) { ExpectCallsItsOverload(*Run, GetParam()); }

const TOverloadCall kCases[] = {
    {"Less", "Picks.Pick(Boolean)", "Picks.Pick(Word)"},
    {"Greater", "Picks.Pick(Boolean)", "Picks.Pick(Word)"},
    {"Bracketed", "Picks.Pick(Boolean)", "Picks.Pick(Word)"},
    {"CalledBare", "Picks.Pick(Boolean)", "Picks.Pick(Word)"},
    {"LiteralFirst", "Picks.Pick(Boolean)", "Picks.Pick(Word)"},
    {"NameAlone", "Picks.Pick(Word)", "Picks.Pick(Boolean)"},
    {"Quotient", "Picks.Half(Double)", "Picks.Half(Word)"},
};

INSTANTIATE_TEST_SUITE_P(Arguments, OperatorAfterName, ::testing::ValuesIn(kCases), OverloadCallName);

}  // namespace
}  // namespace orl::test
