// Parses generated projects of growing size through the analysis driver and
// prints the time and memory per line of each, to show whether the cost per
// line stays flat as the project grows.
//
//   bench_scaling [units ...]        (default: 1000 10000)
//   bench_scaling --long-routine [lines ...]   (default: 5000 10000 20000 40000)
//   bench_scaling --overloads [count ...]      (default: 5000 10000 20000)
//   bench_scaling --user-tags [count ...]      (default: 20000 40000 80000)
//   bench_scaling --case-branches [count ...]  (default: 10000 20000 40000 80000)
//   bench_scaling --units-used [count ...]     (default: 3200 6400 12800 25600)
//   bench_scaling --shared-include [units ...] (default: 25 50 100 200)
//   bench_scaling --one-line-units [count ...] (default: 1600 3200 6400 12800 25600)
//   bench_scaling --overloads-once [count ...] (default: 1000 2000 4000 8000 16000)
//   bench_scaling --overloads-between [count ...] (default: 1000 2000 4000 8000 16000)
//   bench_scaling --overloads-second [count ...] (default: 1000 2000 4000 8000 16000)
//   bench_scaling --overloads-method [count ...] (default: 1000 2000 4000 8000 16000)
//   bench_scaling --overloads-inexact [count ...] (default: 1000 2000 4000 8000 16000)
//   bench_scaling --overloads-integer [count ...] (default: 1000 2000 4000 8000 16000)
//   bench_scaling --overloads-misfit [count ...] (default: 1000 2000 4000 8000 16000)
//   bench_scaling --overloads-hierarchy [count ...] (default: 1000 2000 4000 8000 16000)
//   bench_scaling --overloads-classes [count ...] (default: 1000 2000 4000 8000 16000)
//   bench_scaling --calls-one-routine [count ...] (default: 1000 2000 4000 8000 16000)
//   bench_scaling --missing-units [count ...]  (default: 6250 12500 25000 50000 100000)
//   bench_scaling --missing-folders [count ...] (default: 12500 25000 50000 100000 200000)
//   bench_scaling --forward-classes [count ...] (default: 12800 25600 51200 102400)
//
// Each size is written to a fresh temporary folder and parsed in a child
// process of its own, so that peak memory is per size. The units hold
// classes implementing interfaces, generic classes and their instances,
// records, enumerations, case statements, nested routines and references to
// names of this and earlier units written in another letter case; every unit
// also uses a record's name before declaring it and a pointer to it (the
// pointer waits for the record), declares a class forward that a record uses
// before its full declaration, and one routine sets a record variable and
// its field over and over.
//
// With --long-routine each size is a program of one routine of that many
// lines, each an if statement whose branches set a field of a record
// parameter or of a local record copied from it, by name or inside a with
// statement (and among them short for loops and comparisons with True, each
// counted once per line and loop), each parsed three times in a process of
// its own for the least processor time; the last line printed gives
// the largest time per line over the smallest.
//
// With --overloads each size is a unit declaring that many overloads of one
// procedure (each taking a record type of its own, and one an Integer), all
// implemented, and a routine calling 200 of them with variables and 200
// with integer literals that rule out every record overload; timed as the
// long routine is.
//
// With --case-branches each size is a program of one routine holding one
// case statement of that many branches (single values, lists and ranges of
// integers, each setting a variable) and a short one over an enumeration;
// with --units-used each size is a main program using that many small
// units (a type, a constant, a variable and a routine each, each unit using
// the one before it), the main program calling every unit's routine
// with its variable. Both are timed as the long routine is.
//
// With --shared-include each size is a library of that many units, each
// including one shared include file of about 12,000 lines (conditional
// blocks over symbols each unit defines differently before it, comments of
// every kind, a nested include) and a small one of its own, with about
// 1,000 lines of its own code; the bytes per line are also given per
// distinct line (each file counted once). Timed as the long routine is.
//
// With --one-line-units each size is a program using that many units of
// one line each (nothing in them); with --overloads-once a unit of that
// many overloads of one procedure, each taking a record type of its own and
// called once with a variable of that type; with --overloads-between the
// same overloads each declared in the implementation just before a routine
// that calls it and the first one, so that declarations and calls
// alternate; with --overloads-second the same overloads each taking an
// Integer first and its record second, so that only a later parameter
// tells them apart; with --overloads-method the same overloads as methods of
// one class, each called once from another of its methods; with
// --overloads-inexact the same overloads taking an object second, each
// called once with an object of a descendant of its class, which no
// overload takes exactly; with --overloads-integer the same overloads
// taking an Int64 second, called with a Byte variable and with a literal;
// with --overloads-misfit the same overloads of one record parameter each,
// called with what none of them takes: an Integer variable, a record of a
// type of no overload (both local to each calling routine), and a name the
// run cannot resolve;
// with --overloads-hierarchy the same overloads spread over the eight
// classes of one line of descent, each called once from methods of the
// last (these four call in routines of 100 calls each); with --overloads-classes that many overloads of one method name,
// two in each of as many unrelated classes (an Integer and a string), each
// class's other method calling its own with a Byte; with --calls-one-routine
// that many procedures, all called twice by one routine; with --missing-units a
// program
// using that many units that are nowhere to be found; with --missing-folders
// a program of a few units searched along that many folders that do not
// exist, all given on one line (timed with the run's set-up, which checks
// them); with --forward-classes a unit of that many classes, each declared
// forward (TC1 = class;) before all are declared in full. These are parsed once per size (the
// rest three times) unless ORTOLANE_BENCH_RUNS says how often; the bytes per
// line are also given per unit.
//
// With ORTOLANE_BENCH_KEEP_DIR=<folder> the sources of the last size are
// written there and kept (for bench_project, say).
//
// For every shape of more than two sizes the last line printed is also the
// log-log slope of the parse's processor time over the last three sizes
// (1 is linear), and over all of them when there are more.
//
// With --user-tags each size is a project file holding that many user tags:
// the time to read its options, and to write them back into it.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/PManager.h"
#include "options/NOptions.h"
#include "foundation/Exceptions.h"

using namespace orl;
namespace fs = std::filesystem;

namespace {

// The unit every generated unit uses: a generic list and a base class.
const char* BaseUnit = R"(unit GenBase;

interface

type
  TGenList<T> = class
  private
    FItems: array of T;
    FCount: Integer;
    function GetItem(Index: Integer): T;
  public
    procedure Add(const Value: T);
    function Count: Integer;
    property Items[Index: Integer]: T read GetItem; default;
  end;

  TBaseShape = class(TInterfacedObject)
  protected
    FTag: Integer;
    procedure DoScale(Factor: Integer); virtual;
  public
    function Describe: string; virtual;
  end;

const
  BaseLimit = 100;

implementation

function TGenList<T>.GetItem(Index: Integer): T;
begin
  Result := FItems[Index];
end;

procedure TGenList<T>.Add(const Value: T);
begin
  if FCount = Length(FItems) then
    SetLength(FItems, FCount * 2 + 4);
  FItems[FCount] := Value;
  Inc(FCount);
end;

function TGenList<T>.Count: Integer;
begin
  Result := FCount;
end;

procedure TBaseShape.DoScale(Factor: Integer);
begin
  FTag := FTag * Factor;
end;

function TBaseShape.Describe: string;
begin
  Result := 'shape';
end;

end.
)";

// Writes unit I: it uses GenBase and up to two earlier units, the one
// before it within its group of 50 and the one of half its number, so that
// chains of used units stay a few hundred deep however large the project.
std::string GenerateUnit(int I) {
    const std::string n = std::to_string(I);
    const int prev = I % 50 == 0 ? -1 : I - 1;
    const int half = I / 2;
    std::ostringstream s;
    s << "unit GenU" << n << ";\n\n{$DEFINE GEN_U" << n << "}\n\ninterface\n\nuses\n  GenBase";
    if (prev >= 0) s << ", GenU" << prev;
    if (half >= 0 && half != prev && half != I) s << ", GenU" << half;
    s << ";\n\nvar\n  Head" << n << ": TNode" << n << ";\n\ntype\n";
    s << "  TKind" << n << " = (k" << n << "None, k" << n << "Small, k" << n << "Large, k" << n << "Huge);\n\n";
    s << "  TPoint" << n << " = record\n    X, Y: Integer;\n    Kind: TKind" << n << ";\n  end;\n\n";
    s << "  PNode" << n << " = ^TNode" << n << ";\n  TNode" << n << " = record\n    Value: Integer;\n    Next: PNode"
      << n << ";\n  end;\n\n";
    s << "  TShapeList" << n << " = class;\n  TShapeOwner" << n << " = record\n    Shapes: TShapeList" << n
      << ";\n  end;\n\n";
    s << "  IShape" << n << " = interface\n"
      << "    function Area: Double;\n"
      << "    procedure Scale(Factor: Integer);\n"
      << "    function Name: string;\n"
      << "  end;\n\n";
    s << "  TShapeList" << n << " = class\n    Count: Integer;\n  end;\n\n";
    s << "  TShape" << n << " = class(TBaseShape, IShape" << n << ")\n"
      << "  private\n"
      << "    FWidth: Integer;\n"
      << "    FHeight: Integer;\n"
      << "    FPoints: TGenList<TPoint" << n << ">;\n"
      << "    function GetWidth: Integer;\n"
      << "  protected\n"
      << "    procedure DoScale(Factor: Integer); override;\n"
      << "  public\n"
      << "    constructor Create(AWidth, AHeight: Integer);\n"
      << "    destructor Destroy; override;\n"
      << "    function Area: Double;\n"
      << "    procedure Scale(Factor: Integer);\n"
      << "    function Name: string;\n"
      << "    function Describe: string; override;\n"
      << "    property Width: Integer read GetWidth;\n"
      << "    property Height: Integer read FHeight write FHeight;\n"
      << "  end;\n\n";
    s << "  TBox" << n << "<T> = class\n"
      << "  private\n"
      << "    FValue: T;\n"
      << "  public\n"
      << "    constructor Create(const AValue: T);\n"
      << "    function Get: T;\n"
      << "  end;\n\n";
    if (prev >= 0)
        s << "  TDerived" << n << " = class(TShape" << prev << ")\n"
          << "  protected\n"
          << "    procedure DoScale(Factor: Integer); override;\n"
          << "  end;\n\n";
    s << "function MakeShape" << n << "(W, H: Integer): IShape" << n << ";\n";
    s << "function Classify" << n << "(const P: TPoint" << n << "): TKind" << n << ";\n";
    for (int k = 0; k < 6; ++k) s << "function Compute" << n << "_" << k << "(A, B: Integer): Integer;\n";
    s << "\nimplementation\n\n";
    s << "constructor TShape" << n << ".Create(AWidth, AHeight: Integer);\n"
      << "begin\n  inherited Create;\n  fwidth := AWidth;\n  FHEIGHT := AHeight;\n"
      << "  FPoints := TGenList<TPoint" << n << ">.Create;\nend;\n\n";
    s << "destructor TShape" << n << ".Destroy;\nbegin\n  fpoints.free;\n  inherited;\nend;\n\n";
    s << "function TShape" << n << ".GetWidth: Integer;\nbegin\n  result := FWidth;\nend;\n\n";
    s << "procedure TShape" << n << ".DoScale(Factor: Integer);\nbegin\n  inherited DoScale(Factor);\n"
      << "  FWidth := fwidth * Factor;\n  Fheight := FHeight * factor;\nend;\n\n";
    s << "function TShape" << n << ".Area: Double;\nvar\n  I: Integer;\n  P: TPoint" << n << ";\nbegin\n"
      << "  Result := FWidth * FHeight;\n"
      << "  for I := 0 to FPoints.Count - 1 do\n  begin\n    P := fpoints[I];\n"
      << "    if classify" << n << "(P) = K" << n << "Large then\n      result := Result + P.X * p.y;\n  end;\nend;\n\n";
    s << "procedure TShape" << n << ".Scale(Factor: Integer);\nbegin\n  if Factor > 0 then\n    doscale(Factor)\n"
      << "  else\n    DOSCALE(-Factor);\nend;\n\n";
    s << "function TShape" << n << ".Name: string;\nbegin\n  Result := 'Shape" << n << "';\nend;\n\n";
    s << "function TShape" << n << ".Describe: string;\nbegin\n  Result := inherited Describe + ' ' + name;\nend;\n\n";
    s << "constructor TBox" << n << "<T>.Create(const AValue: T);\nbegin\n  FValue := AValue;\nend;\n\n";
    s << "function TBox" << n << "<T>.Get: T;\nbegin\n  Result := fvalue;\nend;\n\n";
    if (prev >= 0)
        s << "procedure TDerived" << n << ".DoScale(Factor: Integer);\nbegin\n  INHERITED DoScale(Factor + 1);\n"
          << "  fwidth := FWidth + 1;\nend;\n\n";
    s << "procedure Fill" << n << "(var Head: TNode" << n << ");\nvar\n  Cur: TNode" << n << ";\nbegin\n";
    for (int k = 0; k < 12; ++k) s << "  Cur := Head;\n  Cur.Value := cur.value + " << k << ";\n";
    s << "  Head := Cur;\nend;\n\n";
    s << "function MakeShape" << n << "(W, H: Integer): IShape" << n << ";\nbegin\n"
      << "  Result := tshape" << n << ".Create(W, H);\nend;\n\n";
    s << "function Classify" << n << "(const P: TPoint" << n << "): TKind" << n << ";\nbegin\n"
      << "  case P.X + P.Y of\n    0: Result := k" << n << "none;\n    1..10: Result := K" << n << "SMALL;\n"
      << "    11..BaseLimit: Result := k" << n << "Large;\n  else\n    Result := k" << n << "Huge;\n  end;\nend;\n\n";
    for (int k = 0; k < 6; ++k) {
        s << "function Compute" << n << "_" << k << "(A, B: Integer): Integer;\n"
          << "var\n  I, Total: Integer;\n  Box: TBox" << n << "<Integer>;\n  Shape: IShape" << n << ";\n"
          << "  Points: TGenList<TPoint" << n << ">;\n  P: TPoint" << n << ";\n\n"
          << "  function Twice(X: Integer): Integer;\n  begin\n    Result := x * 2;\n  end;\n\n"
          << "begin\n  Total := 0;\n  Box := TBOX" << n << "<integer>.Create(A);\n  try\n"
          << "    for I := 1 to B do\n    begin\n      Inc(total, twice(I));\n"
          << "      if Total > baselimit then\n        Break;\n    end;\n"
          << "    Total := Total + box.get;\n  finally\n    BOX.Free;\n  end;\n"
          << "  Shape := makeshape" << n << "(A, B);\n  Total := Total + Round(shape.AREA);\n"
          << "  Points := TGenList<TPoint" << n << ">.Create;\n  try\n"
          << "    P.X := A;\n    p.Y := B;\n    P.kind := Classify" << n << "(P);\n    points.add(P);\n"
          << "    while Points.Count < 4 do\n      Points.Add(p);\n  finally\n    points.free;\n  end;\n";
        if (prev >= 0)
            s << "  Total := Total + COMPUTE" << prev << "_" << k << "(B, A) + Round(MakeShape" << prev
              << "(a, b).area);\n"
              << "  with TDerived" << n << ".Create(A, B) do\n  try\n    Scale(2);\n    Total := Total + width;\n"
              << "  finally\n    Free;\n  end;\n";
        if (half >= 0 && half != prev && half != I)
            s << "  if classify" << half << "(P) = k" << half << "huge then\n    Total := Total + tshape" << half
              << ".create(1, 2).WIDTH;\n";
        s << "  Result := total;\nend;\n\n";
    }
    s << "end.\n";
    return s.str();
}

// Writes a program of one routine of Lines lines into Dir and returns its path.
std::string WriteLongRoutine(const fs::path& Dir, int Lines) {
    fs::create_directories(Dir);
    const fs::path main = Dir / "LongRoutine.dpr";
    std::ofstream out(main);
    out << "program LongRoutine;\n\ntype\n  TRec = record\n    A, B: Integer;\n  end;\n\n"
        << "procedure Run(var R: TRec; X: Integer; Flag: Boolean);\nvar\n  Q: TRec;\n  I: Integer;\n"
        << "begin\n  Q := R;\n";
    for (int i = 0; i < Lines; ++i) {
        switch (i % 5) {
        case 0: out << "  if X > " << i << " then R.B := R.A + " << i << " else R.B := X - " << i << ";\n"; break;
        case 1: out << "  if X < " << i << " then Q.B := R.B + " << i << " else Q.A := Q.B - " << i << ";\n"; break;
        case 2: out << "  with Q do if X = " << i << " then B := A + " << i << " else A := B - " << i << ";\n"; break;
        case 3: out << "  for I := 0 to " << i % 7 << " do R.A := R.A + I;\n"; break;
        default: out << "  if Flag = True then R.B := " << i << " else Flag := R.B > " << i << ";\n"; break;
        }
    }
    out << "end;\n\nvar\n  G: TRec;\n\nbegin\n  Run(G, 1, False);\nend.\n";
    return main.string();
}

std::string WriteOverloads(const fs::path& Dir, int Count) {
    fs::create_directories(Dir);
    std::ofstream unit(Dir / "OvlUnit.pas");
    unit << "unit OvlUnit;\n\ninterface\n\ntype\n";
    for (int i = 0; i < Count; ++i) unit << "  TR" << i << " = record X: Integer; end;\n";
    unit << "\n";
    for (int i = 0; i < Count; ++i) unit << "procedure F(const A: TR" << i << "); overload;\n";
    unit << "procedure F(A: Integer); overload;\nprocedure Run;\n\nimplementation\n\n";
    for (int i = 0; i < Count; ++i) unit << "procedure F(const A: TR" << i << ");\nbegin\n  A.X;\nend;\n\n";
    unit << "procedure F(A: Integer);\nbegin\nend;\n\nprocedure Run;\nvar\n";
    const int calls = std::min(Count, 200), step = Count / calls;
    for (int i = 0; i < calls; ++i) unit << "  V" << i * step << ": TR" << i * step << ";\n";
    unit << "begin\n";
    for (int i = 0; i < calls; ++i) unit << "  F(V" << i * step << ");\n  F(" << i << ");\n";
    unit << "end;\n\nend.\n";
    const fs::path main = Dir / "OvlMain.dpr";
    std::ofstream(main) << "program OvlMain;\n\nuses\n  OvlUnit;\n\nbegin\n  Run;\nend.\n";
    return main.string();
}

std::string WriteCaseBranches(const fs::path& Dir, int Count) {
    fs::create_directories(Dir);
    const fs::path main = Dir / "CaseMain.dpr";
    std::ofstream out(main);
    out << "program CaseMain;\n\ntype\n  TColor = (cRed, cGreen, cBlue, cGray);\n\n"
        << "procedure Run(X: Integer; C: TColor);\nvar\n  R: Integer;\nbegin\n  case X of\n";
    for (int i = 0; i < Count; ++i) {
        const int v = i * 4;
        switch (i % 3) {
        case 0: out << "    " << v << ": R := " << i << ";\n"; break;
        case 1: out << "    " << v << ", " << v + 1 << ": R := Ord(C) + " << i << ";\n"; break;
        default: out << "    " << v << ".." << v + 2 << ": if C = cBlue then R := " << i << ";\n"; break;
        }
    }
    out << "  else\n    R := 0;\n  end;\n  case C of\n    cRed: R := R + 1;\n    cGreen, cBlue: R := R - 1;\n"
        << "  end;\nend;\n\nbegin\n  Run(1, cRed);\nend.\n";
    return main.string();
}

std::string WriteUnitsUsed(const fs::path& Dir, int Count) {
    fs::create_directories(Dir);
    for (int i = 0; i < Count; ++i) {
        const std::string n = std::to_string(i);
        std::ofstream unit(Dir / ("UseU" + n + ".pas"));
        unit << "unit UseU" << n << ";\n\ninterface\n\n";
        if (i > 0) unit << "uses\n  UseU" << i - 1 << ";\n\n";
        unit << "type\n  TItem" << n << " = record\n    Value: Integer;\n  end;\n\nconst\n  Limit" << n << " = " << i
             << ";\n\nvar\n  Item" << n << ": TItem" << n << ";\n\nprocedure Step" << n << "(var Item: TItem" << n
             << ");\n\nimplementation\n\n"
             << "procedure Step" << n << "(var Item: TItem" << n << ");\nbegin\n";
        if (i > 0) unit << "  if Item.Value > Limit" << n << " then\n    Inc(Item.Value);\n";
        unit << "  Item.Value := Item.Value + Limit" << n << ";\nend;\n\nend.\n";
    }
    const fs::path main = Dir / "UseMain.dpr";
    std::ofstream out(main);
    out << "program UseMain;\n\nuses";
    for (int i = 0; i < Count; ++i) out << (i == 0 ? "\n  " : ",\n  ") << "UseU" << i;
    out << ";\n\nbegin\n";
    for (int i = 0; i < Count; ++i) out << "  Step" << i << "(Item" << i << ");\n";
    out << "end.\n";
    return main.string();
}

std::string WriteOneLineUnits(const fs::path& Dir, int Count) {
    fs::create_directories(Dir);
    for (int i = 0; i < Count; ++i) {
        const std::string n = std::to_string(i);
        std::ofstream(Dir / ("Ln" + n + ".pas")) << "unit Ln" << n << "; interface implementation end.\n";
    }
    const fs::path main = Dir / "LnMain.dpr";
    std::ofstream out(main);
    out << "program LnMain;\n\nuses";
    for (int i = 0; i < Count; ++i) out << (i == 0 ? "\n  " : ",\n  ") << "Ln" << i;
    out << ";\n\nbegin\nend.\n";
    return main.string();
}

std::string WriteOverloadsOnce(const fs::path& Dir, int Count) {
    fs::create_directories(Dir);
    std::ofstream unit(Dir / "OvlOnce.pas");
    unit << "unit OvlOnce;\n\ninterface\n\ntype\n";
    for (int i = 0; i < Count; ++i) unit << "  TR" << i << " = record X: Integer; end;\n";
    unit << "\n";
    for (int i = 0; i < Count; ++i) unit << "procedure F(const A: TR" << i << "); overload;\n";
    unit << "procedure Run;\n\nimplementation\n\n";
    for (int i = 0; i < Count; ++i) unit << "procedure F(const A: TR" << i << ");\nbegin\nend;\n\n";
    unit << "procedure Run;\nvar\n";
    for (int i = 0; i < Count; ++i) unit << "  V" << i << ": TR" << i << ";\n";
    unit << "begin\n";
    for (int i = 0; i < Count; ++i) unit << "  F(V" << i << ");\n";
    unit << "end;\n\nend.\n";
    const fs::path main = Dir / "OvlOnceMain.dpr";
    std::ofstream(main) << "program OvlOnceMain;\n\nuses\n  OvlOnce;\n\nbegin\n  Run;\nend.\n";
    return main.string();
}

std::string WriteOverloadsBetween(const fs::path& Dir, int Count) {
    fs::create_directories(Dir);
    std::ofstream unit(Dir / "OvlBetween.pas");
    unit << "unit OvlBetween;\n\ninterface\n\ntype\n";
    for (int i = 0; i < Count; ++i) unit << "  TR" << i << " = record X: Integer; end;\n";
    unit << "\nvar\n";
    for (int i = 0; i < Count; ++i) unit << "  V" << i << ": TR" << i << ";\n";
    unit << "\nimplementation\n\n";
    for (int i = 0; i < Count; ++i)
        unit << "procedure F(const A: TR" << i << "); overload;\nbegin\nend;\n\nprocedure Q" << i
             << ";\nbegin\n  F(V" << i << ");\n  F(V0);\nend;\n\n";
    unit << "end.\n";
    const fs::path main = Dir / "OvlBetweenMain.dpr";
    std::ofstream(main) << "program OvlBetweenMain;\n\nuses\n  OvlBetween;\n\nbegin\nend.\n";
    return main.string();
}

std::string WriteOverloadsSecond(const fs::path& Dir, int Count) {
    fs::create_directories(Dir);
    std::ofstream unit(Dir / "OvlSecond.pas");
    unit << "unit OvlSecond;\n\ninterface\n\ntype\n";
    for (int i = 0; i < Count; ++i) unit << "  TR" << i << " = record X: Integer; end;\n";
    unit << "\n";
    for (int i = 0; i < Count; ++i) unit << "procedure F(N: Integer; const A: TR" << i << "); overload;\n";
    unit << "procedure Run;\n\nimplementation\n\n";
    for (int i = 0; i < Count; ++i) unit << "procedure F(N: Integer; const A: TR" << i << ");\nbegin\nend;\n\n";
    unit << "procedure Run;\nvar\n  N: Integer;\n";
    for (int i = 0; i < Count; ++i) unit << "  V" << i << ": TR" << i << ";\n";
    unit << "begin\n";
    for (int i = 0; i < Count; ++i) unit << "  F(N, V" << i << ");\n";
    unit << "end;\n\nend.\n";
    const fs::path main = Dir / "OvlSecondMain.dpr";
    std::ofstream(main) << "program OvlSecondMain;\n\nuses\n  OvlSecond;\n\nbegin\n  Run;\nend.\n";
    return main.string();
}

std::string WriteOverloadsMethod(const fs::path& Dir, int Count) {
    fs::create_directories(Dir);
    std::ofstream unit(Dir / "OvlMethod.pas");
    unit << "unit OvlMethod;\n\ninterface\n\ntype\n";
    for (int i = 0; i < Count; ++i) unit << "  TR" << i << " = record X: Integer; end;\n";
    unit << "  TC = class\n  public\n";
    for (int i = 0; i < Count; ++i) unit << "    procedure F(const A: TR" << i << "); overload;\n";
    unit << "    procedure Run;\n  end;\n\nvar\n";
    for (int i = 0; i < Count; ++i) unit << "  V" << i << ": TR" << i << ";\n";
    unit << "\nimplementation\n\n";
    for (int i = 0; i < Count; ++i) unit << "procedure TC.F(const A: TR" << i << ");\nbegin\nend;\n\n";
    unit << "procedure TC.Run;\nbegin\n";
    for (int i = 0; i < Count; ++i) unit << "  F(V" << i << ");\n";
    unit << "end;\n\nend.\n";
    const fs::path main = Dir / "OvlMethodMain.dpr";
    std::ofstream(main) << "program OvlMethodMain;\n\nuses\n  OvlMethod;\n\nbegin\nend.\n";
    return main.string();
}

// The calls of the shapes below stand in routines of this many, so that
// what is timed is choosing the overloads, not a routine's list of the
// routines it calls, which grows with each new one it calls.
constexpr int CallsPerRoutine = 100;

std::string WriteOverloadsInexact(const fs::path& Dir, int Count) {
    fs::create_directories(Dir);
    std::ofstream unit(Dir / "OvlInexact.pas");
    unit << "unit OvlInexact;\n\ninterface\n\ntype\n";
    for (int i = 0; i < Count; ++i) unit << "  TR" << i << " = record X: Integer; end;\n";
    unit << "  TBase = class\n  end;\n  TKid = class(TBase)\n  end;\n\n";
    for (int i = 0; i < Count; ++i) unit << "procedure F(const A: TR" << i << "; B: TBase); overload;\n";
    unit << "procedure Run;\n\nimplementation\n\n";
    for (int i = 0; i < Count; ++i) unit << "procedure F(const A: TR" << i << "; B: TBase);\nbegin\nend;\n\n";
    unit << "var\n  K: TKid;\n";
    for (int i = 0; i < Count; ++i) unit << "  V" << i << ": TR" << i << ";\n";
    for (int i = 0; i < Count; ++i) {
        if (i % CallsPerRoutine == 0) unit << (i > 0 ? "end;\n\n" : "\n") << "procedure Run" << i << ";\nbegin\n";
        unit << "  F(V" << i << ", K);\n";
    }
    unit << "end;\n\nprocedure Run;\nbegin\nend;\n\nend.\n";
    const fs::path main = Dir / "OvlInexactMain.dpr";
    std::ofstream(main) << "program OvlInexactMain;\n\nuses\n  OvlInexact;\n\nbegin\n  Run;\nend.\n";
    return main.string();
}

std::string WriteOverloadsInteger(const fs::path& Dir, int Count) {
    fs::create_directories(Dir);
    std::ofstream unit(Dir / "OvlInteger.pas");
    unit << "unit OvlInteger;\n\ninterface\n\ntype\n";
    for (int i = 0; i < Count; ++i) unit << "  TR" << i << " = record X: Integer; end;\n";
    unit << "\n";
    for (int i = 0; i < Count; ++i) unit << "procedure F(const A: TR" << i << "; N: Int64); overload;\n";
    unit << "procedure Run;\n\nimplementation\n\n";
    for (int i = 0; i < Count; ++i) unit << "procedure F(const A: TR" << i << "; N: Int64);\nbegin\nend;\n\n";
    unit << "var\n  B: Byte;\n";
    for (int i = 0; i < Count; ++i) unit << "  V" << i << ": TR" << i << ";\n";
    for (int i = 0; i < Count; ++i) {
        if (i % CallsPerRoutine == 0) unit << (i > 0 ? "end;\n\n" : "\n") << "procedure Run" << i << ";\nbegin\n";
        unit << "  F(V" << i << (i % 2 == 0 ? ", B);\n" : ", 7);\n");
    }
    unit << "end;\n\nprocedure Run;\nbegin\nend;\n\nend.\n";
    const fs::path main = Dir / "OvlIntegerMain.dpr";
    std::ofstream(main) << "program OvlIntegerMain;\n\nuses\n  OvlInteger;\n\nbegin\n  Run;\nend.\n";
    return main.string();
}

std::string WriteOverloadsMisfit(const fs::path& Dir, int Count) {
    fs::create_directories(Dir);
    std::ofstream unit(Dir / "OvlMisfit.pas");
    unit << "unit OvlMisfit;\n\ninterface\n\ntype\n";
    for (int i = 0; i < Count; ++i) unit << "  TR" << i << " = record X: Integer; end;\n";
    unit << "  TQ = record X: Integer; end;\n\n";
    for (int i = 0; i < Count; ++i) unit << "procedure F(const A: TR" << i << "); overload;\n";
    unit << "procedure Run;\n\nimplementation\n\n";
    for (int i = 0; i < Count; ++i) unit << "procedure F(const A: TR" << i << ");\nbegin\nend;\n\n";
    static const char* const args[] = {"K", "Q", "Unresolved"};
    for (int i = 0; i < Count; ++i) {
        if (i % CallsPerRoutine == 0)
            unit << (i > 0 ? "end;\n\n" : "\n") << "procedure Run" << i << ";\nvar\n  K: Integer;\n  Q: TQ;\nbegin\n";
        unit << "  F(" << args[i % 3] << ");\n";
    }
    unit << "end;\n\nprocedure Run;\nbegin\nend;\n\nend.\n";
    const fs::path main = Dir / "OvlMisfitMain.dpr";
    std::ofstream(main) << "program OvlMisfitMain;\n\nuses\n  OvlMisfit;\n\nbegin\n  Run;\nend.\n";
    return main.string();
}

std::string WriteOverloadsHierarchy(const fs::path& Dir, int Count) {
    constexpr int classes = 8;
    fs::create_directories(Dir);
    std::ofstream unit(Dir / "OvlHierarchy.pas");
    unit << "unit OvlHierarchy;\n\ninterface\n\ntype\n";
    for (int i = 0; i < Count; ++i) unit << "  TR" << i << " = record X: Integer; end;\n";
    for (int c = 0; c < classes; ++c) {
        unit << "  TC" << c << " = class" << (c > 0 ? "(TC" + std::to_string(c - 1) + ")" : "") << "\n  public\n";
        for (int i = c; i < Count; i += classes) unit << "    procedure F(const A: TR" << i << "); overload;\n";
        if (c == classes - 1)
            for (int i = 0; i < Count; i += CallsPerRoutine) unit << "    procedure Run" << i << ";\n";
        unit << "  end;\n";
    }
    unit << "\nvar\n";
    for (int i = 0; i < Count; ++i) unit << "  V" << i << ": TR" << i << ";\n";
    unit << "\nimplementation\n\n";
    for (int i = 0; i < Count; ++i)
        unit << "procedure TC" << i % classes << ".F(const A: TR" << i << ");\nbegin\nend;\n\n";
    for (int i = 0; i < Count; ++i) {
        if (i % CallsPerRoutine == 0)
            unit << (i > 0 ? "end;\n\n" : "") << "procedure TC" << classes - 1 << ".Run" << i << ";\nbegin\n";
        unit << "  F(V" << i << ");\n";
    }
    unit << "end;\n\nend.\n";
    const fs::path main = Dir / "OvlHierarchyMain.dpr";
    std::ofstream(main) << "program OvlHierarchyMain;\n\nuses\n  OvlHierarchy;\n\nbegin\nend.\n";
    return main.string();
}

std::string WriteOverloadsClasses(const fs::path& Dir, int Count) {
    fs::create_directories(Dir);
    std::ofstream unit(Dir / "OvlClasses.pas");
    unit << "unit OvlClasses;\n\ninterface\n\ntype\n";
    const int classes = std::max(Count / 2, 1);
    for (int c = 0; c < classes; ++c)
        unit << "  TK" << c << " = class\n    procedure Put(N: Integer); overload;\n"
             << "    procedure Put(const S: string); overload;\n    procedure Run;\n  end;\n";
    unit << "\nimplementation\n\n";
    for (int c = 0; c < classes; ++c)
        unit << "procedure TK" << c << ".Put(N: Integer);\nbegin\nend;\n\nprocedure TK" << c
             << ".Put(const S: string);\nbegin\nend;\n\nprocedure TK" << c
             << ".Run;\nvar\n  B: Byte;\nbegin\n  Put(B);\nend;\n\n";
    unit << "end.\n";
    const fs::path main = Dir / "OvlClassesMain.dpr";
    std::ofstream(main) << "program OvlClassesMain;\n\nuses\n  OvlClasses;\n\nbegin\nend.\n";
    return main.string();
}

std::string WriteCallsOneRoutine(const fs::path& Dir, int Count) {
    fs::create_directories(Dir);
    std::ofstream unit(Dir / "CallsUnit.pas");
    unit << "unit CallsUnit;\n\ninterface\n\nprocedure Run;\n\nimplementation\n\n";
    for (int i = 0; i < Count; ++i) unit << "procedure P" << i << ";\nbegin\nend;\n\n";
    unit << "procedure Run;\nbegin\n";
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 0; i < Count; ++i) unit << "  P" << i << ";\n";
    unit << "end;\n\nend.\n";
    const fs::path main = Dir / "CallsMain.dpr";
    std::ofstream(main) << "program CallsMain;\n\nuses\n  CallsUnit;\n\nbegin\n  Run;\nend.\n";
    return main.string();
}

std::string WriteForwardClasses(const fs::path& Dir, int Count) {
    fs::create_directories(Dir);
    std::ofstream unit(Dir / "Forwards.pas");
    unit << "unit Forwards;\n\ninterface\n\ntype\n";
    for (int i = 0; i < Count; ++i) unit << "  TC" << i << " = class;\n";
    for (int i = 0; i < Count; ++i) unit << "  TC" << i << " = class\n    F: Integer;\n  end;\n";
    unit << "\nimplementation\n\nend.\n";
    const fs::path main = Dir / "ForwardsMain.dpr";
    std::ofstream(main) << "program ForwardsMain;\n\nuses\n  Forwards;\n\nbegin\nend.\n";
    return main.string();
}

std::string WriteMissingUnits(const fs::path& Dir, int Count) {
    fs::create_directories(Dir);
    const fs::path main = Dir / "MissMain.dpr";
    std::ofstream out(main);
    out << "program MissMain;\n\nuses";
    for (int i = 0; i < Count; ++i) out << (i == 0 ? "\n  " : ",\n  ") << "Missing" << i;
    out << ";\n\nbegin\nend.\n";
    return main.string();
}

// A program of ten small units beside it and one unit found nowhere; the
// folders (none of which exists) are returned in SearchDirs.
std::string WriteMissingFolders(const fs::path& Dir, int Count, std::string& SearchDirs) {
    fs::create_directories(Dir);
    constexpr int kUnits = 10;
    for (int i = 0; i < kUnits; ++i) {
        const std::string n = std::to_string(i);
        std::ofstream(Dir / ("Fld" + n + ".pas")) << "unit Fld" << n << ";\n\ninterface\n\nconst\n  C" << n << " = "
                                                  << i << ";\n\nimplementation\n\nend.\n";
    }
    const fs::path main = Dir / "FldMain.dpr";
    std::ofstream out(main);
    out << "program FldMain;\n\nuses\n  NotThere";
    for (int i = 0; i < kUnits; ++i) out << ",\n  Fld" << i;
    out << ";\n\nbegin\nend.\n";
    SearchDirs.clear();
    for (int i = 0; i < Count; ++i) {
        if (i > 0) SearchDirs += ';';
        SearchDirs += (Dir / ("absent" + std::to_string(i))).string();
    }
    return main.string();
}

// The shared include: Blocks blocks of 12 lines, each asking for symbols the
// units define differently, and a nested include in the middle.
constexpr int kSharedBlocks = 1000;
// Each unit's own code, 33 lines a routine.
constexpr int kRoutinesPerUnit = 30;

std::string SharedIncludeText() {
    std::ostringstream s;
    s << "{ Settings shared by every unit of the library.\n  Each unit defines its own symbols first. }\n";
    for (int k = 0; k < kSharedBlocks; ++k) {
        const int g = k % 64;
        s << "{$IFDEF LIB_GROUP" << g << "}\n"
          << "  {$DEFINE LIB_FEATURE" << k << "}\n"
          << "{$ELSE}\n"
          << "  {$UNDEF LIB_FEATURE" << k << "} // not for this group\n"
          << "{$ENDIF}\n"
          << "(* Feature " << k << " needs group " << g << ";\n"
          << "   see the notes in the manual. *)\n"
          << "{$IF Defined(LIB_FEATURE" << k << ") and not Defined(LIB_NOFEATURES)}\n"
          << "  {$DEFINE LIB_HAS" << g << "}\n"
          << "{$IFEND}\n"
          << "// block " << k << " ends { here }\n"
          << "\n";
        if (k == kSharedBlocks / 2) s << "{$I SharedNested.inc}\n";
    }
    return s.str();
}

std::string WriteSharedInclude(const fs::path& Dir, int Units, long& DistinctLines) {
    fs::create_directories(Dir);
    const std::string shared = SharedIncludeText();
    std::ofstream(Dir / "Shared.inc") << shared;
    const std::string nested = "{$IFDEF LIB_GROUP1}\n  {$DEFINE LIB_NESTED}\n{$ENDIF}\n// nested\n";
    std::ofstream(Dir / "SharedNested.inc") << nested;
    DistinctLines = std::count(shared.begin(), shared.end(), '\n') + std::count(nested.begin(), nested.end(), '\n');
    std::ostringstream uses;
    for (int i = 0; i < Units; ++i) {
        const std::string n = std::to_string(i);
        std::ostringstream u;
        u << "unit LibU" << n << ";\n\n{$DEFINE LIB_GROUP" << i % 64 << "}\n";
        if (i % 3 == 0) u << "{$DEFINE LIB_GROUP" << (i * 7 + 5) % 64 << "}\n";
        u << "{$I Shared.inc}\n{$I LibU" << n << ".inc}\n\ninterface\n\n"
          << "type\n  TLib" << n << " = class\n  private\n    FValue: Integer;\n  public\n"
          << "    function Value: Integer;\n  end;\n\n"
          << "{$IFDEF LIB_HAS" << i % 64 << "}\nconst\n  LibHas" << n << " = True;\n{$ENDIF}\n\n"
          << "implementation\n\n{ TLib" << n << " }\n\nfunction TLib" << n
          << ".Value: Integer;\nbegin\n  Result := FValue + LibConst" << n << ";\nend;\n\n";
        // The unit's own code: routines of a few dozen lines each.
        for (int r = 0; r < kRoutinesPerUnit; ++r)
            u << "{ Work" << r << " adds up the values of the list. }\n"
              << "function Work" << r << "(const Items: array of Integer; Limit: Integer): Integer;\n"
              << "var\n  I, Total: Integer;\n  Lib: TLib" << n << ";\nbegin\n  Total := 0;\n"
              << "  Lib := TLib" << n << ".Create;\n  try\n"
              << "    for I := Low(Items) to High(Items) do\n    begin\n"
              << "      if Items[I] > Limit then // too large\n        Continue;\n"
              << "      Total := Total + Items[I] * " << r + 1 << ";\n"
              << "      if Total > LibConst" << n << " then\n        Break;\n    end;\n"
              << "    Total := Total + Lib.Value;\n  finally\n    Lib.Free;\n  end;\n"
              << "  case Total mod 3 of\n    0: Result := Total;\n    1: Result := -Total;\n"
              << "  else\n    Result := 0;\n  end;\nend;\n\n";
        u << "end.\n";
        const std::string unitText = u.str();
        std::ofstream(Dir / ("LibU" + n + ".pas")) << unitText;
        const std::string own = "const\n  LibConst" + n + " = " + n + ";\n";
        std::ofstream(Dir / ("LibU" + n + ".inc")) << own;
        DistinctLines += std::count(unitText.begin(), unitText.end(), '\n') + 2;
        uses << (i == 0 ? "\n  " : ",\n  ") << "LibU" << n;
    }
    const fs::path main = Dir / "LibMain.dpr";
    std::ofstream(main) << "program LibMain;\n\nuses" << uses.str() << ";\n\nbegin\nend.\n";
    DistinctLines += 7 + Units;
    return main.string();
}

// The least-squares slope of log(Seconds) against log(Sizes).
double LogLogSlope(const std::vector<double>& Sizes, const std::vector<double>& Seconds) {
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    const double n = static_cast<double>(Sizes.size());
    for (std::size_t i = 0; i < Sizes.size(); ++i) {
        const double x = std::log(Sizes[i]), y = std::log(std::max(Seconds[i], 1e-9));
        sx += x;
        sy += y;
        sxx += x * x;
        sxy += x * y;
    }
    const double d = n * sxx - sx * sx;
    return d > 0 ? (n * sxy - sx * sy) / d : 0.0;
}

// Writes the project into Dir and returns the main file's path.
std::string WriteProject(const fs::path& Dir, int Units) {
    fs::create_directories(Dir);
    std::ofstream(Dir / "GenBase.pas") << BaseUnit;
    for (int i = 0; i < Units; ++i) std::ofstream(Dir / ("GenU" + std::to_string(i) + ".pas")) << GenerateUnit(i);
    const fs::path main = Dir / "GenMain.dpr";
    std::ofstream out(main);
    out << "program GenMain;\n\nuses\n  GenBase";
    for (int i = 0; i < Units; ++i) out << ",\n  GenU" << i;
    out << ";\n\nbegin\nend.\n";
    return main.string();
}

double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

long PeakMemoryKB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Parses the project in this process and prints one result row; the time
// per line goes to Report (a pipe to the parent) when it is open.
// PerUnit: the units of the shape, for the bytes per unit (0: none given).
// TimeSetUp: the processor time includes the run's set-up (where the
// search folders are checked).
int ParseAndReport(int Units, const std::string& MainFile, int Report = -1, long DistinctLines = 0,
                   const std::string& SearchDirs = std::string(), int PerUnit = 0, bool TimeSetUp = false) {
    TParserOptions options;
    options.SetDefaults(true);
    options.MainSourcePath = MainFile;
    if (!SearchDirs.empty()) options.SearchDirs = SearchDirs;
    options.ExcludedReportDirs.clear();
    options.CompleteParsing = true;
    const long memoryBefore = PeakMemoryKB();
    const auto start = std::chrono::steady_clock::now();
    const double setUpStart = CpuSeconds();
    TCodeHandler handler(nullptr, false, nullptr, nullptr, nullptr, false);
    std::string config;
    handler.BeforeWork(std::string(), config, options, true, false, std::string());
    std::string error;
    // The parse alone: the set-up (the predefined environment) costs the
    // same for every size.
    const double cpuStart = CpuSeconds();
    try {
        handler.Parse();
    } catch (const Exception& e) {
        error = e.Message();
    }
    const double cpuSeconds = CpuSeconds() - (TimeSetUp ? setUpStart : cpuStart);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double lines = handler.LinesParsed();
    const long peak = PeakMemoryKB();
    // Processor time of the parse per line: on a busy machine wall time
    // says more about the other processes than about this one.
    const double perLine = lines > 0 ? cpuSeconds * 1e9 / lines : 0.0;
    std::printf("%8d units %10.0f lines %8.3f s %8.0f ns/line (%8.0f cpu) %10.0f lines/s %6.0f bytes/line%s%s\n",
                Units, lines, seconds, lines > 0 ? seconds * 1e9 / lines : 0.0, perLine,
                seconds > 0 ? lines / seconds : 0.0,
                lines > 0 ? (peak - memoryBefore) * 1024.0 / lines : 0.0, error.empty() ? "" : "  error: ",
                error.substr(0, error.find('\n')).c_str());
    if (DistinctLines > 0)
        std::printf("%8s       %10ld distinct lines %6.0f bytes/distinct line\n", "", DistinctLines,
                    (peak - memoryBefore) * 1024.0 / DistinctLines);
    if (PerUnit > 0)
        std::printf("%8s       %10d units %8.3f s cpu %8.0f bytes/unit\n", "", PerUnit, cpuSeconds,
                    (peak - memoryBefore) * 1024.0 / PerUnit);
    std::fflush(stdout);
    const double figures[2] = {perLine, cpuSeconds};
    if (Report >= 0 && write(Report, figures, sizeof figures) != static_cast<ssize_t>(sizeof figures)) return 1;
    return error.empty() ? 0 : 1;
}

int TimeUserTags(const std::vector<int>& Sizes) {
    std::vector<double> perKey;
    for (const int count : Sizes) {
        const fs::path file = fs::temp_directory_path() / "ortolane-scaling-tags.orp";
        {
            TQsProjectOptionsHandler made(file.string(), false);
            made.SetDefaults();
            for (int i = 1; i <= count; ++i)
                made.ProjectOptions().UserTags.push_back("Tag" + std::to_string(i) + "=Value " + std::to_string(i));
            made.WriteOptions();
        }
        TQsProjectOptionsHandler handler(file.string(), false);
        const double readStart = CpuSeconds();
        handler.ReadOptions();
        const double readSeconds = CpuSeconds() - readStart;
        handler.ProjectOptions().UserTags.back() += " changed";
        const double writeStart = CpuSeconds();
        handler.WriteOptions();
        const double writeSeconds = CpuSeconds() - writeStart;
        fs::remove(file);
        std::printf("%8d user tags  read %8.3f s  write %8.3f s  %8.0f ns/tag%s\n", count, readSeconds, writeSeconds,
                    (readSeconds + writeSeconds) * 1e9 / count,
                    handler.ProjectOptions().UserTags.size() == static_cast<std::size_t>(count) ? "" : "  (tags lost)");
        perKey.push_back((readSeconds + writeSeconds) / count);
    }
    if (perKey.size() > 1) {
        const auto [low, high] = std::minmax_element(perKey.begin(), perKey.end());
        std::printf("processor time per tag, largest / smallest: %.2f\n", *low > 0 ? *high / *low : 0.0);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 && argv[1][0] == '-' ? argv[1] : "";
    if (mode == "--user-tags") {
        std::vector<int> sizes;
        for (int i = 2; i < argc; ++i) sizes.push_back(std::atoi(argv[i]));
        return TimeUserTags(sizes.empty() ? std::vector<int>{20000, 40000, 80000} : sizes);
    }
    const bool overloads = mode == "--overloads";
    const bool caseBranches = mode == "--case-branches";
    const bool unitsUsed = mode == "--units-used";
    const bool sharedInclude = mode == "--shared-include";
    const bool oneLineUnits = mode == "--one-line-units";
    const bool overloadsOnce = mode == "--overloads-once";
    const bool overloadsBetween = mode == "--overloads-between";
    const bool overloadsSecond = mode == "--overloads-second";
    const bool overloadsMethod = mode == "--overloads-method";
    const bool overloadsInexact = mode == "--overloads-inexact";
    const bool overloadsInteger = mode == "--overloads-integer";
    const bool overloadsMisfit = mode == "--overloads-misfit";
    const bool overloadsHierarchy = mode == "--overloads-hierarchy";
    const bool overloadsClasses = mode == "--overloads-classes";
    const bool callsOneRoutine = mode == "--calls-one-routine";
    const bool overloadsFew =
        overloadsInexact || overloadsInteger || overloadsMisfit || overloadsHierarchy || overloadsClasses || callsOneRoutine;
    const bool missingUnits = mode == "--missing-units";
    const bool missingFolders = mode == "--missing-folders";
    const bool forwardClasses = mode == "--forward-classes";
    // Shapes whose sizes take a while: parsed once each, and their units counted.
    const bool large =
        oneLineUnits || overloadsOnce || overloadsBetween || overloadsSecond || overloadsMethod || overloadsFew ||
        missingUnits ||
        missingFolders || forwardClasses;
    // Sizes of one file, each parsed three times for its least time.
    const bool longRoutine =
        mode == "--long-routine" || overloads || caseBranches || unitsUsed || sharedInclude || large;
    int parses = large ? 1 : 3;
    if (const char* runs = std::getenv("ORTOLANE_BENCH_RUNS"); runs != nullptr && std::atoi(runs) > 0)
        parses = std::atoi(runs);
    std::vector<int> sizes;
    for (int i = mode.empty() ? 1 : 2; i < argc; ++i) sizes.push_back(std::atoi(argv[i]));
    if (sizes.empty())
        sizes = overloads      ? std::vector<int>{5000, 10000, 20000}
                : caseBranches ? std::vector<int>{10000, 20000, 40000, 80000}
                : unitsUsed    ? std::vector<int>{3200, 6400, 12800, 25600}
                : sharedInclude ? std::vector<int>{25, 50, 100, 200}
                : oneLineUnits ? std::vector<int>{1600, 3200, 6400, 12800, 25600}
                : overloadsOnce || overloadsBetween || overloadsSecond || overloadsMethod || overloadsFew
                    ? std::vector<int>{1000, 2000, 4000, 8000, 16000}
                : missingUnits ? std::vector<int>{6250, 12500, 25000, 50000, 100000}
                : missingFolders ? std::vector<int>{12500, 25000, 50000, 100000, 200000}
                : forwardClasses ? std::vector<int>{12800, 25600, 51200, 102400}
                : longRoutine ? std::vector<int>{5000, 10000, 20000, 40000}
                              : std::vector<int>{1000, 10000};
    // Sources kept for other tools (see the head of this file).
    const char* keep = std::getenv("ORTOLANE_BENCH_KEEP_DIR");
    int failures = 0;
    std::vector<double> perLine, measuredSizes, cpuTimes;
    for (const int units : sizes) {
        if (units <= 0) continue;
        char pattern[] = "/tmp/ortolane-scaling-XXXXXX";
        const char* made = keep != nullptr ? keep : mkdtemp(pattern);
        if (made == nullptr) {
            std::perror("mkdtemp");
            return 2;
        }
        const fs::path dir(made);
        long distinct = 0;
        std::string searchDirs;
        const std::string mainFile = sharedInclude  ? WriteSharedInclude(dir, units, distinct)
                                     : oneLineUnits ? WriteOneLineUnits(dir, units)
                                     : overloadsOnce ? WriteOverloadsOnce(dir, units)
                                     : overloadsBetween ? WriteOverloadsBetween(dir, units)
                                     : overloadsSecond ? WriteOverloadsSecond(dir, units)
                                     : overloadsMethod ? WriteOverloadsMethod(dir, units)
                                     : overloadsInexact ? WriteOverloadsInexact(dir, units)
                                     : overloadsInteger ? WriteOverloadsInteger(dir, units)
                                     : overloadsMisfit ? WriteOverloadsMisfit(dir, units)
                                     : overloadsHierarchy ? WriteOverloadsHierarchy(dir, units)
                                     : overloadsClasses ? WriteOverloadsClasses(dir, units)
                                     : callsOneRoutine ? WriteCallsOneRoutine(dir, units)
                                     : missingUnits ? WriteMissingUnits(dir, units)
                                     : missingFolders ? WriteMissingFolders(dir, units, searchDirs)
                                     : forwardClasses ? WriteForwardClasses(dir, units)
                                     : overloads    ? WriteOverloads(dir, units)
                                     : caseBranches ? WriteCaseBranches(dir, units)
                                     : unitsUsed    ? WriteUnitsUsed(dir, units)
                                     : longRoutine  ? WriteLongRoutine(dir, units)
                                                   : WriteProject(dir, units);
        // One process per parse, so that peak memory is the size's own; the
        // long routine is parsed three times and its least time per line kept.
        double best = -1, bestCpu = -1;
        for (int run = 0; run < (longRoutine ? parses : 1); ++run) {
            std::fflush(stdout);
            int report[2] = {-1, -1};
            if (pipe(report) != 0) {
                std::perror("pipe");
                return 2;
            }
            const pid_t child = fork();
            if (child == 0) {
                close(report[0]);
                _exit(ParseAndReport(longRoutine && !sharedInclude ? 1 : units, mainFile, report[1], distinct,
                                     searchDirs, large ? units : 0, missingFolders));
            }
            close(report[1]);
            double childFigures[2] = {0, 0};
            if (read(report[0], childFigures, sizeof childFigures) == static_cast<ssize_t>(sizeof childFigures)) {
                best = best < 0 ? childFigures[0] : std::min(best, childFigures[0]);
                bestCpu = bestCpu < 0 ? childFigures[1] : std::min(bestCpu, childFigures[1]);
            }
            close(report[0]);
            int status = 0;
            waitpid(child, &status, 0);
            if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) ++failures;
        }
        if (best >= 0) perLine.push_back(best);
        if (bestCpu >= 0) {
            measuredSizes.push_back(units);
            cpuTimes.push_back(bestCpu);
        }
        std::error_code ec;
        if (keep == nullptr) fs::remove_all(dir, ec);
    }
    if (perLine.size() > 1) {
        const auto [low, high] = std::minmax_element(perLine.begin(), perLine.end());
        std::printf("processor time per line, largest / smallest: %.2f\n", *low > 0 ? *high / *low : 0.0);
    }
    if (measuredSizes.size() > 2) {
        const std::size_t from = measuredSizes.size() - 3;
        std::printf("processor time of the parse grows as n^%.2f over the last three sizes\n",
                    LogLogSlope({measuredSizes.begin() + from, measuredSizes.end()},
                                {cpuTimes.begin() + from, cpuTimes.end()}));
        if (measuredSizes.size() > 3)
            std::printf("processor time of the parse grows as n^%.2f over all %zu sizes\n",
                        LogLogSlope(measuredSizes, cpuTimes), measuredSizes.size());
    }
    return failures == 0 ? 0 : 1;
}
