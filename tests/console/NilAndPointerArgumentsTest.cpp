// Arguments whose form decides among a library's own overloads, run end to
// end on a library folder, written as CryptoLib4Pascal writes them:
// - nil goes to a pointer, an object, an interface, a dynamic array or a
//   procedural value, never to an ordinal, real, set, record or static
//   array: Create(ASalt, AIterationCount, nil) of overloads taking an
//   Int32 or an IPrf last takes the IPrf one, whichever is declared first;
// - a pointer plus or minus an integer is a pointer of its own type:
//   XorTo(ALen, AX + AXOff) takes the PByte overload, not the TBytes one,
//   and a PChar moved on is a PChar, not a string; the difference of two
//   pointers stays an integer.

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
    {"Nils.pas", R"(unit Nils;

interface

type
  TBytes = array of Byte;
  TKind = (kA, kB);
  TPoint2 = record X, Y: Integer; end;
  TPair = array[0..1] of Integer;
  IPrf = interface end;
  TProc0 = procedure;

  TParams = class
    constructor Create(const ASalt: TBytes; AIterationCount: Integer); overload;
    constructor Create(const ASalt: TBytes; AIterationCount: Integer; AKeyLength: Integer); overload;
    constructor Create(const ASalt: TBytes; AIterationCount: Integer; const APrf: IPrf); overload;
  end;

procedure Take(const AKey: TBytes; ALength: Integer); overload;
procedure Take(const AKey: TBytes; const APrf: IPrf); overload;
procedure Keep(const AKey: TBytes; const APrf: IPrf); overload;
procedure Keep(const AKey: TBytes; ALength: Integer); overload;
procedure Flag(P: Pointer); overload;
procedure Flag(B: Boolean); overload;
procedure Kind(O: TObject); overload;
procedure Kind(K: TKind); overload;
procedure Spot(const B: TBytes); overload;
procedure Spot(const P: TPoint2); overload;
procedure Pair(const C: TClass); overload;
procedure Pair(const P: TPair); overload;
procedure Ratio(P: TProc0); overload;
procedure Ratio(D: Double); overload;
procedure Letter(P: PChar); overload;
procedure Letter(C: Char); overload;

procedure TakeNil;
procedure KeepNil;
procedure FlagNil;
procedure KindNil;
procedure SpotNil;
procedure PairNil;
procedure RatioNil;
procedure LetterNil;

implementation

constructor TParams.Create(const ASalt: TBytes; AIterationCount: Integer);
begin
  Create(ASalt, AIterationCount, nil);
end;
constructor TParams.Create(const ASalt: TBytes; AIterationCount: Integer; AKeyLength: Integer); begin end;
constructor TParams.Create(const ASalt: TBytes; AIterationCount: Integer; const APrf: IPrf); begin end;

procedure Take(const AKey: TBytes; ALength: Integer); begin end;
procedure Take(const AKey: TBytes; const APrf: IPrf); begin end;
procedure Keep(const AKey: TBytes; const APrf: IPrf); begin end;
procedure Keep(const AKey: TBytes; ALength: Integer); begin end;
procedure Flag(P: Pointer); begin end;
procedure Flag(B: Boolean); begin end;
procedure Kind(O: TObject); begin end;
procedure Kind(K: TKind); begin end;
procedure Spot(const B: TBytes); begin end;
procedure Spot(const P: TPoint2); begin end;
procedure Pair(const C: TClass); begin end;
procedure Pair(const P: TPair); begin end;
procedure Ratio(P: TProc0); begin end;
procedure Ratio(D: Double); begin end;
procedure Letter(P: PChar); begin end;
procedure Letter(C: Char); begin end;

procedure TakeNil; begin Take(nil, nil); end;
procedure KeepNil; begin Keep(nil, nil); end;
procedure FlagNil; begin Flag(nil); end;
procedure KindNil; begin Kind(nil); end;
procedure SpotNil; begin Spot(nil); end;
procedure PairNil; begin Pair(nil); end;
procedure RatioNil; begin Ratio(nil); end;
procedure LetterNil; begin Letter(nil); end;

end.
)"},
    {"Ptrs.pas", R"(unit Ptrs;

interface

type
  TBytes = array of Byte;
  TBuffer = record Data: PByte; Size: Integer; end;

procedure XorTo(ALen: Integer; AX: PByte; AZ: PByte); overload;
procedure XorTo(ALen: Integer; const AX: TBytes; const AZ: TBytes); overload;
procedure Feed(AX: PByte; ALen: Integer); overload;
procedure Feed(const AX: TBytes; ALen: Integer); overload;
procedure Text(P: PChar); overload;
procedure Text(const S: string); overload;
procedure Count(P: PByte); overload;
procedure Count(N: Integer); overload;
// The same, declared in the other order.
procedure XorBy(ALen: Integer; const AX: TBytes; const AZ: TBytes); overload;
procedure XorBy(ALen: Integer; AX: PByte; AZ: PByte); overload;
procedure Dose(const AX: TBytes; ALen: Integer); overload;
procedure Dose(AX: PByte; ALen: Integer); overload;
procedure Line(const S: string); overload;
procedure Line(P: PChar); overload;
procedure Tally(N: Integer); overload;
procedure Tally(P: PByte); overload;

procedure Moved(AX, AZ: PByte; AXOff, AZOff, ALen: Integer);
procedure Back(P: PByte; Off: Integer);
procedure Twice(P: PByte; Off: Integer);
procedure Wide(P: PByte; Off: Int64);
procedure ByLiteral(P: PByte);
procedure Chars(P: PChar; Off: Integer);
procedure Apart(P, Q: PByte);
procedure MovedBy(AX, AZ: PByte; AXOff, AZOff, ALen: Integer);
procedure BackBy(P: PByte; Off: Integer);
procedure TwiceBy(P: PByte; Off: Integer);
procedure WideBy(P: PByte; Off: Int64);
procedure ByLiteralBy(P: PByte);
procedure CharsBy(P: PChar; Off: Integer);
procedure ApartBy(P, Q: PByte);
procedure Fields(const B: TBuffer);
procedure Pointed(P: PByte; Off: Integer);
procedure Indexed(P: PByte; Off: Integer);

implementation

procedure XorTo(ALen: Integer; AX: PByte; AZ: PByte); begin end;
procedure XorTo(ALen: Integer; const AX: TBytes; const AZ: TBytes); begin end;
procedure Feed(AX: PByte; ALen: Integer); begin end;
procedure Feed(const AX: TBytes; ALen: Integer); begin end;
procedure Text(P: PChar); begin end;
procedure Text(const S: string); begin end;
procedure Count(P: PByte); begin end;
procedure Count(N: Integer); begin end;
procedure XorBy(ALen: Integer; const AX: TBytes; const AZ: TBytes); begin end;
procedure XorBy(ALen: Integer; AX: PByte; AZ: PByte); begin end;
procedure Dose(const AX: TBytes; ALen: Integer); begin end;
procedure Dose(AX: PByte; ALen: Integer); begin end;
procedure Line(const S: string); begin end;
procedure Line(P: PChar); begin end;
procedure Tally(N: Integer); begin end;
procedure Tally(P: PByte); begin end;

procedure Moved(AX, AZ: PByte; AXOff, AZOff, ALen: Integer);
begin
  XorTo(ALen, AX + AXOff, AZ + AZOff);
end;
procedure Back(P: PByte; Off: Integer); begin Feed(P - Off, Off); end;
procedure Twice(P: PByte; Off: Integer); begin Feed(P + Off + 1, Off); end;
procedure Wide(P: PByte; Off: Int64); begin Feed(P + Off, 1); end;
procedure ByLiteral(P: PByte); begin Feed(P + 4, 1); end;
procedure Chars(P: PChar; Off: Integer); begin Text(P + Off); end;
procedure Apart(P, Q: PByte); begin Count(P - Q); end;
procedure MovedBy(AX, AZ: PByte; AXOff, AZOff, ALen: Integer);
begin
  XorBy(ALen, AX + AXOff, AZ + AZOff);
end;
procedure BackBy(P: PByte; Off: Integer); begin Dose(P - Off, Off); end;
procedure TwiceBy(P: PByte; Off: Integer); begin Dose(P + Off + 1, Off); end;
procedure WideBy(P: PByte; Off: Int64); begin Dose(P + Off, 1); end;
procedure ByLiteralBy(P: PByte); begin Dose(P + 4, 1); end;
procedure CharsBy(P: PChar; Off: Integer); begin Line(P + Off); end;
procedure ApartBy(P, Q: PByte); begin Tally(P - Q); end;
procedure Fields(const B: TBuffer); begin Count(B.Data + B.Size); end;
procedure Pointed(P: PByte; Off: Integer); begin Count(P^ + Off); end;
procedure Indexed(P: PByte; Off: Integer); begin Count(P[1] + Off); end;

end.
)"},
};

class NilAndPointerArguments : public TOverloadCallSuite<NilAndPointerArguments> {
public:
    static TLibraryCalls* MakeRun() { return new TLibraryCalls("Forms", kUnits, kTimeLimitMs); }
};

TEST_P(NilAndPointerArguments, TheCallGoesWhereTheArgumentsFormSendsIt) { ExpectCallsItsOverload(*Run, GetParam()); }

const TOverloadCall kCases[] = {
    // nil to an interface, an object, a pointer, a dynamic array, a class
    // reference, a procedural value, a character pointer: never to the
    // ordinal, record, static array or real beside it, in either order.
    {"TParams.Create", "Nils.TParams.Create(const TBytes; Integer; const IPrf)",
     "Nils.TParams.Create(const TBytes; Integer; Integer)"},
    {"TakeNil", "Nils.Take(const TBytes; const IPrf)", "Nils.Take(const TBytes; Integer)"},
    {"KeepNil", "Nils.Keep(const TBytes; const IPrf)", "Nils.Keep(const TBytes; Integer)"},
    {"FlagNil", "Nils.Flag(Pointer)", "Nils.Flag(Boolean)"},
    {"KindNil", "Nils.Kind(TObject)", "Nils.Kind(TKind)"},
    {"SpotNil", "Nils.Spot(const TBytes)", "Nils.Spot(const TPoint2)"},
    {"PairNil", "Nils.Pair(const TClass)", "Nils.Pair(const TPair)"},
    {"RatioNil", "Nils.Ratio(TProc0)", "Nils.Ratio(Double)"},
    {"LetterNil", "Nils.Letter(PChar)", "Nils.Letter(Char)"},
    // A pointer moved by an integer, a variable, a literal or both, of any
    // integer type: still a pointer of its type.
    {"Moved", "Ptrs.XorTo(Integer; PByte; PByte)", "Ptrs.XorTo(Integer; const TBytes; const TBytes)"},
    {"Back", "Ptrs.Feed(PByte; Integer)", "Ptrs.Feed(const TBytes; Integer)"},
    {"Twice", "Ptrs.Feed(PByte; Integer)", "Ptrs.Feed(const TBytes; Integer)"},
    {"Wide", "Ptrs.Feed(PByte; Integer)", "Ptrs.Feed(const TBytes; Integer)"},
    {"ByLiteral", "Ptrs.Feed(PByte; Integer)", "Ptrs.Feed(const TBytes; Integer)"},
    {"Chars", "Ptrs.Text(PChar)", "Ptrs.Text(const UnicodeString)"},
    // Two pointers apart: an integer.
    {"Apart", "Ptrs.Count(Integer)", "Ptrs.Count(PByte)"},
    // The same, of overloads declared in the other order.
    {"MovedBy", "Ptrs.XorBy(Integer; PByte; PByte)", "Ptrs.XorBy(Integer; const TBytes; const TBytes)"},
    {"BackBy", "Ptrs.Dose(PByte; Integer)", "Ptrs.Dose(const TBytes; Integer)"},
    {"TwiceBy", "Ptrs.Dose(PByte; Integer)", "Ptrs.Dose(const TBytes; Integer)"},
    {"WideBy", "Ptrs.Dose(PByte; Integer)", "Ptrs.Dose(const TBytes; Integer)"},
    {"ByLiteralBy", "Ptrs.Dose(PByte; Integer)", "Ptrs.Dose(const TBytes; Integer)"},
    {"CharsBy", "Ptrs.Line(PChar)", "Ptrs.Line(const UnicodeString)"},
    {"ApartBy", "Ptrs.Tally(Integer)", "Ptrs.Tally(PByte)"},
    // Of a record's fields; what a pointer points to is no pointer.
    {"Fields", "Ptrs.Count(PByte)", "Ptrs.Count(Integer)"},
    {"Pointed", "Ptrs.Count(Integer)", "Ptrs.Count(PByte)"},
    {"Indexed", "Ptrs.Count(Integer)", "Ptrs.Count(PByte)"},
};

INSTANTIATE_TEST_SUITE_P(Forms, NilAndPointerArguments, ::testing::ValuesIn(kCases), OverloadCallName);

}  // namespace
}  // namespace orl::test
