// The intrinsic table of every compiler target, loaded as a run loads it: the
// table each target runs, its row counts by kind, the well-known slots it
// fills, and sample elements read back from the loaded environment as printed
// lines (name, kind, parameters with their modes and resolved types, result,
// directives, slots), looked up whole.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "model/PAnalysisGlobals.h"
#include "model/PObjPool.h"
#include "predefined/PEnvironmentDump.h"
#include "predefined/PPreDef.h"
#include "predefined/PTableIndex.h"
#include "predefined/intrinsics/PFuncs.h"
#include "tests/TestRun.h"

namespace orl {
namespace {

// What a table holds: rows by kind, the slot positions its rows fill, lines
// the loaded environment must show and intrinsic routine names it must not.
struct TableFacts {
    // The braces in Tables() fill these five by position, so their order is part of every entry:
    // 39, 55, 6, 0, 0 means 39 function rows, 55 procedure rows, 6 constants and no variables or
    // types. The test compares them with the table's rows and, for a target without System
    // declarations, all but the type count with the loaded lists too.
    int funcs, procs, consts, vars, types;
    // An empty text does not mean that no slot is filled. It skips the comparison with this list,
    // as in both d12d13 entries, whose slots are then checked only against the loaded environment.
    std::string slots;  // positions, "a-b" for runs
    // Each must equal a printed line in full, so a changed parameter mode, type kind, directive or
    // slot name makes the lookup fail.
    std::vector<std::string> lines;
    // The space and parenthesis at the end keep a name from matching longer ones that begin with
    // it. Entries may also start with "proc" or "const". A printed line with such a prefix is
    // still accepted if it carries no " intr" mark.
    std::vector<std::string> absent;  // "func Name (" prefixes
};

// Expands a slot text to the set of its positions: "0,2,6-8" gives 0, 2, 6, 7 and 8. An empty text
// gives an empty set, and an item that does not start with a number makes std::stoi throw.
std::set<int> Positions(const std::string& text) {
    std::set<int> out;
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t end = text.find(',', i);
        // The last item has no comma after it. Its end becomes the text's size, and the step to
        // end + 1 below then ends the loop.
        if (end == std::string::npos) end = text.size();
        const std::string item = text.substr(i, end - i);
        const auto dash = item.find('-');
        // For a single position dash is npos, and substr(0, npos) is the whole item, so the same
        // line reads "83" and the 100 of "100-107".
        const int a = std::stoi(item.substr(0, dash));
        const int b = dash == std::string::npos ? a : std::stoi(item.substr(dash + 1));
        // Both ends belong to the run: "23-25" adds three positions. A run written backwards would
        // add none, without an error.
        for (int p = a; p <= b; ++p) out.insert(p);
        i = end + 1;
    }
    return out;
}

// The 62 positions of the common table (and of the D3, D4 and D7 tables).
const std::string kCommonSlots =
    "0,2,6-8,23-25,56-59,61-68,70-76,78-80,83,85-90,93-95,100-107,109-119,121-123";

// Lines every table built on the common table shows, whatever the target's
// string and integer sizes.
const std::vector<std::string> kCommonLines = {
    "func Addr (X) :Pointer[ktPointer] intr slot=Addr",
    "func High (X) intr slot=High",
    "func Eof (uvar F = default) :Boolean[ktBoolean] dir=overload intr slot=Eof_Untyped",
    "proc Finalize (uvar V; Count: Integer[ktInt32]) dir=overload intr slot=Finalize_Count",
    "proc VarCopy (var Dest: Variant[ktVariant]; Src: Variant[ktVariant]) intr slot=VarCopy",
    "proc Write (F) dir=overload intr",
    "const fmClosed kind=ktUInt16 intr",
    "const MaxInt kind=ktInt32 intr",
    "func Hi (X) :Byte[ktUInt8] intr slot=Hi",
    "proc Initialize (uvar V) dir=overload intr slot=Initialize",
};

// The XE5 to XE8 tables: the common rows, but Hi, Lo and the two Initialize
// rows fill no slot, which leaves 58.
const std::string kXE5Slots = "0,2,6-8,23-25,56-59,61-68,70-76,78-80,83,86-88,93,95,100-107,109-119,121-123";
// Hi, Lo and both Initialize lines end at "intr" here. As lines are matched whole, they would no
// longer be found if those rows filled a slot. In the slot text above, the four positions gone
// from the common list are 85, 89, 90 and 94.
const std::vector<std::string> kXE5Lines = {
    "func Addr (X) :Pointer[ktPointer] intr slot=Addr",
    "func High (X) intr slot=High",
    "func Low (X) intr slot=Low",
    "func Eof (uvar F = default) :Boolean[ktBoolean] dir=overload intr slot=Eof_Untyped",
    "proc Finalize (uvar V; Count: Integer[ktInt32]) dir=overload intr slot=Finalize_Count",
    "proc Write (F) dir=overload intr",
    "const MaxInt kind=ktInt32 intr",
    "func Hi (X) :Byte[ktUInt8] intr",
    "func Lo (X) :Byte[ktUInt8] intr",
    "proc Initialize (uvar V) dir=overload intr",
    "proc Initialize (uvar V; Count: Integer[ktInt32]) dir=overload intr",
};

// Keyed by the names that ExpectedTable returns, so a name added there needs an entry here. The
// map is built on the first call and shared by all later ones. A "-nocmdline" entry differs from
// its partner by one function, 38 instead of 39, and by listing CmdLine as absent.
const std::map<std::string, TableFacts>& Tables() {
    static const std::map<std::string, TableFacts> tables = {
        {"common", {39, 55, 6, 0, 0, kCommonSlots, kCommonLines, {}}},
        {"common-nocmdline", {38, 55, 6, 0, 0, kCommonSlots, kCommonLines, {"func CmdLine ("}}},
        {"xe5xe8", {39, 55, 6, 0, 0, kXE5Slots, kXE5Lines, {}}},
        {"xe5xe8-nocmdline", {38, 55, 6, 0, 0, kXE5Slots, kXE5Lines, {"func CmdLine ("}}},
        {"d7",
         {52, 55, 6, 0, 0, kCommonSlots,
          {"func ArcTan (const X: Extended[ktFloat]) :Extended[ktFloat] dir=asmMacro intr",
           "func Cos (const X: Double[ktFloat]) :Double[ktFloat] intr", "func Ln (X) :Extended[ktFloat] intr",
           "func Random () :Extended[ktFloat] dir=asmMacro,overload intr",
           "func Pos (const substr: WideString[ktWideString]; const str: WideString[ktWideString]) "
           ":Integer[ktInt32] dir=asmMacro,overload intr",
           "func StringOfChar (Ch: Char[ktAnsiChar]; Count: Integer[ktInt32]) :[ktAnsiString] intr",
           "func Slice (Arr: [ktArrayDyn]; Count: Integer[ktInt32]) :[ktArrayDyn] intr",
           "const fmOutput kind=ktUInt16 intr", "proc GetMem (var P: Pointer[ktPointer]; Size: Integer[ktInt32]) intr slot=GetMem"},
          {"func NULL ("}}},
        {"d8net",
         {55, 50, 6, 3, 0, "0,2,6-8,23,56-59,61,63-68,70-72,76,79,83,85-90,93-95,100-103,105-107,109-119,121",
          {"var Input :Text[ktFileTyped] intr", "var RandSeed :LongInt[ktInt32] intr",
           "proc ChDir (P: PChar[ktPAnsiChar]) dir=overload intr", "proc ChDir (const S: [ktAnsiString]) dir=overload intr",
           "func ParamStr (ParmIndex: Integer[ktInt32]) :[ktAnsiString] intr",
           "func Upcase (Ch: Char[ktAnsiChar]) :Char[ktAnsiChar] intr", "func Assigned (uconst P) :Boolean[ktBoolean] intr slot=Assigned",
           "proc Randomize () intr", "const MaxLongInt kind=ktInt32 intr"},
          {"proc Dispose (", "proc FreeMem (", "proc GetMem (", "proc BlockRead (", "func VarArrayRedim ("}}},
        {"d2005net",
         {35, 42, 6, 2, 0, "0,2,7-8,23,56-59,61,63-65,67-68,70-72,76,79,83,85-90,93-95,100-103,105-107,109-119,121",
          {"var Output :Text[ktFileTyped] intr", "proc New (var P: Pointer[ktPointer]) intr slot=New",
           "func FileSize (var F: [ktFileUntyped]) :Integer[ktInt32] intr slot=FileSize",
           "proc Str (X; Width; Decimals = default; uvar S = default) dir=overload intr",
           "func Copy (S: [ktAnsiString]; Index: Integer[ktInt32]; Count: Integer[ktInt32]) :[ktAnsiString] dir=overload intr",
           "const fmInOut kind=ktUInt16 intr"},
          {"func Assigned (", "proc Erase (", "func Pos (", "func Random (", "proc ChDir (", "func CmdLine ("}}},
        {"d4",
         {53, 61, 2, 0, 0, kCommonSlots,
          {"proc Assert (Expr: Boolean[ktBoolean]) dir=overload intr",
           "proc Assert (Expr: Boolean[ktBoolean]; const Msg: [ktAnsiString]) dir=overload intr",
           "func NULL () :Variant[ktVariant] intr", "func Unassigned () :Variant[ktVariant] intr",
           "proc MkDir (const S: [ktAnsiString]) dir=overload intr", "const MaxInt kind=ktInt32 intr",
           "proc Dispose (var P: Pointer[ktPointer]) intr slot=Dispose"},
          {"const fmClosed ", "func Slice ("}}},
        {"d3",
         {53, 59, 2, 0, 0, kCommonSlots,
          {"func NULL () :Variant[ktVariant] intr", "proc RmDir (P: PChar[ktPAnsiChar]) dir=overload intr",
           "proc VarCast (var Dest: Variant[ktVariant]; Src: Variant[ktVariant]; VarType: Integer[ktInt32]) intr slot=VarCast",
           "func Random (const ARange: Integer[ktInt32]) :Integer[ktInt32] dir=asmMacro,overload intr",
           "const MaxLongInt kind=ktInt32 intr"},
          {"proc Assert (", "func Slice ("}}},
        {"d2",
         {52, 56, 2, 0, 0, "0,2,6-8,23-25,56-59,61-68,70-76,78-80,83,85-90,93-95,100-107,109-119,121",
          {"func Pos (const substr: [ktAnsiString]; const str: [ktAnsiString]) :Integer[ktInt32] dir=asmMacro,overload intr",
           "proc Initialize (uvar V; Count: Integer[ktInt32]) dir=overload intr slot=Initialize_Count",
           "proc Finalize (uvar V) dir=overload intr slot=Finalize", "const MaxInt kind=ktInt32 intr",
           "func VarArrayRedim (A: Variant[ktVariant]) :Integer[ktInt32] intr"},
          {"proc VarCast (", "proc VarCopy (", "proc VarClear ("}}},
        {"d1",
         {52, 50, 2, 11, 1, "0,2,6-8,23-25,56-59,61-68,70-73,76,78-80,83,85-88,93-95,97,100-103,105-107,109-112,116-119,121",
          {"type TClass kind=ktClassRef intr", "var ExceptionClass :TClass[ktClassRef] intr",
           "var CmdShow :Integer[ktInt16] intr", "const MaxInt kind=ktInt16 intr",
           "proc Move (const Src: Pointer[ktPointer]; var Dest: Pointer[ktPointer]; Count: Integer[ktInt16]) intr slot=Move",
           "proc BlockRead (var F: [ktFileUntyped]; uvar Buf; Count: Integer[ktInt16]; var AmtTransferred: Integer[ktInt16] = default) "
           "intr slot=BlockRead",
           "func MaxAvail () :LongInt[ktInt32] intr", "func ParamStr (ParmIndex: Integer[ktInt16]) :[ktShortString] intr"},
          {"proc Initialize (", "proc Finalize (", "func StringOfChar (", "proc SetLength ("}}},
        {"bp7",
         {53, 48, 2, 8, 0, "0,2,6,23-25,56,58-59,61-68,73,76,78-80,83,85-88,90,93-95,97,100-103,105-107,109-112,116-119,121",
          {"proc BlockRead (var F: [ktFileUntyped]; uvar Buf; Count: Integer[ktInt16]; var AmtTransferred: Integer[ktInt16]) "
           "intr slot=BlockRead",
           "proc Initialize (uvar V; Count: Integer[ktInt16] = default) intr slot=Initialize_Count",
           "func Seg (X) :Word[ktUInt16] intr", "func Ofs (X) :LongInt[ktInt32] intr", "func SPtr () :Word[ktUInt16] intr",
           "var Input :Text[ktFileTyped] intr", "const MaxInt kind=ktInt16 intr", "func Concat () :[ktShortString] intr"},
          {"func CmdLine (", "proc AssignFile (", "func TypeInfo (", "func FilePos ("}}},
        {"d12d13",
         {58, 61, 6, 0, 0, "",
          {"func Default (X) intr slot=Default", "func GetTypeKind (X) intr slot=GetTypeKind",
           "func IsManagedType (X) :Boolean[ktBoolean] intr slot=IsManagedType",
           "func MulDivInt64 (AValue: Int64[ktInt64]; AMul: Int64[ktInt64]; ADiv: Int64[ktInt64]) :Int64[ktInt64] "
           "dir=overload intr slot=MulDivInt64",
           "const fmClosed kind=ktUInt16 intr", "func Abs (X) intr"},
          {"func BuiltInSin ("}}},
        {"d12d13win32",
         {88, 61, 6, 0, 0, "",
          {"func BuiltInSin (X: Single[ktFloat]) :Single[ktFloat] dir=overload intr slot=BuiltInSin_Single",
           "func AtomicCmpExchange (var Target: Integer[ktInt32]; NewValue: Integer[ktInt32]; Comparand: Integer[ktInt32]; "
           "out Succeeded: Boolean[ktBoolean]) :Integer[ktInt32] dir=overload intr slot=AtomicCmpExchange_IntegerSucceeded",
           "func Default (X) intr slot=Default", "const fmClosed kind=ktUInt16 intr", "func Abs (X) intr"},
          {}}},
    };
    return tables;
}

// The table each target runs, by the rules the tables state: BP7 to D2 their
// own; D3; D4 and D5; D6 and D7; the .NET pairs; the common table for the
// Windows targets of 2005 to XE4 (XE2 to XE4 without CmdLine off Windows);
// the XE5 to XE8 table (CmdLine on Win32 and Win64 only); from 10 on the
// common table, CmdLine only on Win32, Win64 and Linux64; the 12 and 13
// tables.
std::string ExpectedTable(const std::string& t) {
    // Looked up by the whole name, so "D1" does not catch "D12Win32". The .NET targets of 2005 to
    // 2007 have to be found here, because the "D20" prefix rule below would otherwise give them
    // the common table.
    static const std::map<std::string, std::string> own = {
        {"BP7", "bp7"},   {"D1", "d1"},   {"D2", "d2"},       {"D3", "d3"},          {"D4", "d4"},
        {"D5", "d4"},     {"D6", "d7"},   {"D7", "d7"},       {"D8NET", "d8net"},    {"D2007NET", "d8net"},
        {"D2005NET", "d2005net"},         {"D2006NET", "d2005net"},
    };
    if (const auto it = own.find(t); it != own.end()) return it->second;
    // The size test has to come first: for a name shorter than the suffix the unsigned subtraction
    // would wrap round, and compare would throw for a position past the end.
    const auto endsWith = [&t](std::string_view s) { return t.size() >= s.size() && t.compare(t.size() - s.size(), s.size(), s) == 0; };
    // rfind with position 0 can match only at the start, so it serves as a starts-with test here
    // and below. D12Win32 gives "d12d13win32" and D12Win64 gives "d12d13". Without this rule both
    // would reach the last line and get the common table.
    if (t.rfind("D12", 0) == 0 || t.rfind("D13", 0) == 0) return endsWith("Win32") ? "d12d13win32" : "d12d13";
    // DXEWin is named in full because it ends in neither Win32 nor Win64. The general DXE rule
    // below would take it for a target off Windows and choose the table without CmdLine.
    if (t.rfind("D20", 0) == 0 || t == "DXEWin") return "common";
    const bool windows = endsWith("Win32") || endsWith("Win64");
    // Must stand before the general "DXE" rule, whose prefix these four share.
    if (t.rfind("DXE5", 0) == 0 || t.rfind("DXE6", 0) == 0 || t.rfind("DXE7", 0) == 0 || t.rfind("DXE8", 0) == 0)
        return windows ? "xe5xe8" : "xe5xe8-nocmdline";
    if (t.rfind("DXE", 0) == 0) return windows ? "common" : "common-nocmdline";
    // Whatever matched no rule above ends here, so a new target with an unfamiliar name gets a
    // common table without any error from this function. Linux64 counts along with Windows only in
    // this rule.
    return endsWith("Win32") || endsWith("Win64") || endsWith("Linux64") ? "common" : "common-nocmdline";
}

// The parameter is the ordinal of a TCompilerVersion. GoogleTest makes a new fixture object for
// each one, so every target loads into its own TAnalysisGlobals.
class IntrinsicTableOfTarget : public ::testing::TestWithParam<int> {
protected:
    // TestRun only borrows the object that Globals owns. It is set before the test body, which
    // reads the well-known routines and the dump through it.
    void SetUp() override {
        Globals = std::make_unique<TAnalysisGlobals>();
        TestRun = Globals.get();
    }
    // Runs before the fixture's members are destroyed, and also after a failed ASSERT in the body,
    // so TestRun does not keep pointing at a deleted object when the next test starts.
    void TearDown() override {
        TestRun = nullptr;
    }
    std::unique_ptr<TAnalysisGlobals> Globals;
};

// Checks one target in two stages: first the table index and the rows as written, which need no
// loaded environment, then the lists, slots and printed lines that loading produces. The ASSERTs
// guard what later lines depend on, while a failed EXPECT lets the other checks still report.
TEST_P(IntrinsicTableOfTarget, LoadsItsRowsSlotsAndElements) {
    const auto target = static_cast<TCompilerVersion>(GetParam());
    const std::string name(CompilerVersionIdent(target));
    const std::string tableName = ExpectedTable(name);
    const TTargetTables* index = TargetTablesOf(GetParam());
    ASSERT_NE(index, nullptr);
    ASSERT_EQ(index->IntrinsicState, TTableState::Table);
    // Ties the index's own choice to the rules of ExpectedTable. On a mismatch the test goes on
    // with the expected table, so the row counts below describe that one and not the one the index
    // names.
    EXPECT_EQ(index->Intrinsics, tableName);
    // at() throws for a name without an entry, which GoogleTest reports as a failure of this
    // target.
    const TableFacts& facts = Tables().at(tableName);

    // Rows by kind, as the tables state them.
    const TPredefinedTable& table = IntrinsicTable(tableName);
    // Counted on the table itself, so these five checks hold for every target, with or without
    // System declarations. The casts avoid comparing signed with unsigned numbers.
    EXPECT_EQ(table.CountOf(TRowOp::Function), static_cast<std::size_t>(facts.funcs));
    EXPECT_EQ(table.CountOf(TRowOp::Procedure), static_cast<std::size_t>(facts.procs));
    EXPECT_EQ(table.CountOf(TRowOp::Const), static_cast<std::size_t>(facts.consts));
    EXPECT_EQ(table.CountOf(TRowOp::Var), static_cast<std::size_t>(facts.vars));
    EXPECT_EQ(table.CountOf(TRowOp::Type), static_cast<std::size_t>(facts.types));

    // The target has to be set before loading, since Globals is the only argument
    // LoadPredefinedEnvironment gets and so its only way to learn which target is meant.
    Globals->Compiler = target;
    ResetObjectPools(*Globals);
    LoadPredefinedEnvironment(*Globals);

    // Without System declarations, the lists hold exactly what the intrinsic
    // table made besides False, True and Self.
    const bool withSystem = index->SystemState == TTableState::Table;
    // System declarations would add to these lists, so exact sizes can be expected only without
    // them. The 2 constants and 8 variables of bp7, for example, would then give lists of 4 and 9.
    if (!withSystem) {
        const TIdentifierLists& ids = Globals->AllIds();
        EXPECT_EQ(ids.FuncsList->NumItems(), facts.funcs);
        EXPECT_EQ(ids.ProcsList->NumItems(), facts.procs);
        EXPECT_EQ(ids.ConstsList->NumItems(), facts.consts + 2);
        EXPECT_EQ(ids.VarsList->NumItems(), facts.vars + 1);
    }

    // The slots: exactly those the rows name (the System declarations add
    // theirs where the target has them).
    std::set<int> filled;
    // Collects the slots in use after loading: position i counts as filled when the run's array
    // holds a routine there.
    for (int i = 0; i < kWellKnownRoutineCount; ++i) {
        if (WellKnownRoutines(*TestRun)[static_cast<std::size_t>(i)] != nullptr) filled.insert(i);
    }
    // The same positions taken from the rows. Being a set, it counts a slot once even if several
    // rows name it; rows that fill none, such as the plain Write row, are left out.
    std::set<int> named;
    for (const TTableRow& r : table.Rows()) {
        if (r.Slot != kNoSlot) named.insert(r.Slot);
    }
    if (!facts.slots.empty()) { EXPECT_EQ(named, Positions(facts.slots)); }
    // With System declarations the filled slots may be more than the rows name, so only the subset
    // is checked. std::includes needs both ranges sorted, which std::set provides.
    if (withSystem) {
        EXPECT_TRUE(std::includes(filled.begin(), filled.end(), named.begin(), named.end()));
    } else {
        EXPECT_EQ(filled, named);
    }
    EXPECT_NE(WellKnownRoutine(*TestRun, wrExit), nullptr) << "every table fills Exit";

    // The binary searches below need these lines in ascending order. EnvironmentPrintTest.cpp
    // checks that order for the target it prints.
    const std::vector<std::string> lines = DumpPredefinedEnvironment(*TestRun, Globals->AllIds());
    for (const std::string& line : facts.lines) {
        EXPECT_TRUE(std::binary_search(lines.begin(), lines.end(), line)) << line;
    }
    // Absent from the intrinsic table; the System table may declare the name.
    for (const std::string& prefix : facts.absent) {
        // In sorted lines all those with one prefix stand together, and lower_bound gives the
        // first of them. The loop ends at the first line without the prefix, at once if there is
        // none, so overloads of a name are all looked at.
        for (auto it = std::lower_bound(lines.begin(), lines.end(), prefix);
             it != lines.end() && it->compare(0, prefix.size(), prefix) == 0; ++it) {
            EXPECT_EQ(it->find(" intr"), std::string::npos) << *it;
        }
    }
    // CmdLine is an intrinsic function exactly where the table has the row.
    const bool hasCmdLine = table.FindLast("CmdLine") >= 0;
    // If there is no such line, this is the end or the next line in order, which is why the prefix
    // is tested again below.
    const auto cmd = std::lower_bound(lines.begin(), lines.end(), std::string("func CmdLine ("));
    // Compares two truth values, so it fails both when the row exists without its line and when
    // the line exists without its row. The prefix stops at "PChar[" because the kind printed after
    // it may differ between targets.
    EXPECT_EQ(cmd != lines.end() && cmd->rfind("func CmdLine () :PChar[", 0) == 0, hasCmdLine);
}

// Range leaves out its upper end, so every ordinal from 0 to CompilerVersionCount - 1 is run and a
// new enumerator is covered without a change here. ExpectedTable must then give the right table
// for it.
INSTANTIATE_TEST_SUITE_P(AllTargets, IntrinsicTableOfTarget, ::testing::Range(0, CompilerVersionCount),
                         [](const auto& info) {
                             // Names each case by its target instead of its number, as in a filter
                             // ending in "/D7". GoogleTest needs these names to be unique and made
                             // of letters, digits and underscores.
                             return std::string(CompilerVersionIdent(static_cast<TCompilerVersion>(info.param)));
                         });

}  // namespace
}  // namespace orl
