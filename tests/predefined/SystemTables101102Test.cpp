// The System tables of 10.1 and 10.2, loaded as a run loads them: the table
// each target runs, its rows by builder and by section, the slots it fills,
// and sample elements from the sections read back from the loaded
// environment as printed lines, looked up whole.

#include <gtest/gtest.h>

#include "tests/predefined/SystemTableChecks.h"

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "model/PAnalysisGlobals.h"
#include "model/PObjPool.h"
#include "predefined/PEnvironmentDump.h"
#include "predefined/PPreDef.h"
#include "predefined/PTableIndex.h"
#include "predefined/PTypes.h"
#include "predefined/intrinsics/PFuncs.h"
#include "tests/TestRun.h"

namespace orl {
namespace {

using Counts = tables::TRowCounts;

// A section runs from its first row (the first row of that op and name) to
// the next section's first row.
struct Section {
    // FirstRow splits this text at its first space. The word before it must be one that OpWord
    // returns, and the rest must equal the row's name, as in "root TObject".
    const char* first;  // "op Name"
    int rows;
};

// The expectations for one target. Counts and sections split the same rows in two independent
// ways, by builder and by position, so both must add up to the table's row count. A row added to a
// table changes one number in each.
struct Facts {
    // Looked up among the compiler version names to get the ordinal, and used again as the name of
    // the test case, so it must be unique in the list.
    const char* target;
    // The name the target's index entry must give for its System table; the rows are fetched by it
    // too.
    const char* table;
    Counts counts;
    // Must follow the order of the rows in the table, because the test expects each section to
    // start where the previous ones end.
    std::vector<Section> sections;
    // The first four say whether the routine's slot holds an element that is not intrinsic; the
    // last two only whether the type is there at all.
    bool free, move, getMemory, allocMem, tmethod, tinterfacedObject;
    // The kind in brackets belongs to the type that the name was resolved to, so a line also
    // checks the lookup: "uint32[ktUnknown]" and "UInt32[ktUInt32]" come from different
    // declarations.
    std::vector<std::string> lines;
};

// Sections by their first rows, in the four layouts of these tables: the
// nine sections of the 10.2 mobile tables, the six of the 10.2 Win32 and the
// 10.1 mobile tables, the four of the 10.2 Win64, OSX and iOS device tables,
// and the six of the 10.1 desktop and iOS device tables.
std::vector<Section> Sections(const std::vector<const char*>& firsts, const std::vector<int>& rows) {
    // Pairs markers and row counts by position. The loop is bounded by the counts, so a layout
    // must not be given more numbers than it has markers; with too few, the last sections would be
    // left out and the sum in the test would fall short.
    std::vector<Section> out;
    for (std::size_t i = 0; i < rows.size(); ++i) out.push_back({firsts[i], rows[i]});
    return out;
}

// Also fits D102Linux64, whose numbers begin 45, 90, 222: varEmpty is then row 45 counted from 0,
// TObject row 135 and PUnicodeString row 357.
std::vector<Section> Mobile102(std::vector<int> rows) {
    return Sections({"const ExeBaseAddress", "const varEmpty", "root TObject", "type PUnicodeString", "type PCallDesc",
                     "type TPtrWrapper", "func AcquireExceptionObject", "const fmClosed", "type PLibModule"},
                    rows);
}

// The first marker is a parameter because the tables open differently: D102Win32 starts with "var
// ModuleIsLib", the others of this layout with "const ExeBaseAddress". For D102Win32 the numbers
// 72, 107, 220 put RTLVersion at row 72, TObject at 179 and PUnicodeString at 399.
std::vector<Section> Numbered(const char* first, std::vector<int> rows) {
    return Sections({first, "const RTLVersion", "root TObject", "type PUnicodeString", "func AcquireExceptionObject",
                     "type TFloatSpecial"},
                    rows);
}

// Four long sections. For D102Win64 they start at rows 0, 355, 711 and 983, and the last one ends
// at 1285, the number of rows.
std::vector<Section> Desktop102(const char* first, std::vector<int> rows) {
    return Sections({first, "root IInterface", "type TMarshal", "const feeINEXACT"}, rows);
}

// Also used for D101iOSDev, despite the name. With the numbers of D101Win32 the sections start at
// rows 0, 275, 458, 771, 947 and 1092, and the table ends at 1268.
std::vector<Section> Desktop101(const char* first, std::vector<int> rows) {
    return Sections({first, "type TThreadID", "type PVarArrayBound", "type TChunkStatus", "proc SetLineBreakStyle",
                     "type PSingleRec"},
                    rows);
}

const std::vector<Facts>& AllFacts() {
    // Built once, on the first call, and kept until the program ends, so the returned reference
    // stays valid. The values are positional: two counts swapped within an entry would still
    // compile and add up, and only the check by builder would notice.
    static const std::vector<Facts> facts = {
        {"D102iOSSim", "D102iOSSim", {76, 239, 236, 2, 266, 218, 139, 88},
         Mobile102({55, 90, 218, 167, 126, 116, 126, 126, 240}), true, true, true, true, true, true,
         {// Named before the type row of that name, then the first of the two names that differ in case only.
          "method Get (task: uint32[ktUnknown]; mask: uint32[ktUnknown]) :Integer[ktInt32] owner=TMachEHData",
          "var RTLExceptionPort :uint32[ktUnknown]", "field VUInt32 :uint32[ktUnknown] owner=TVarData",
          "func GetTextStart () :NativeInt[ktInt32] dir=platform", "const vtString kind=ktUnknown intr",
          "const objDestroyingFlag kind=ktUnknown owner=TObject intr",
          "method Create (uconst Data; BigEndian: Boolean[ktBoolean] = default) :TGUID[ktRecord] dir=overload owner=TGUID",
          "method TryEnter () :Boolean[ktBoolean] dir=overload owner=TMonitor",
          "method GetEnumerator () :IEnumerator<1>[ktInterface] owner=IEnumerable<1>",
          "method QueryInterface (const IID: TGUID[ktRecord]; uout Obj) :HRESULT[ktInt32] dir=stdcall,virtual "
          "owner=TContainedObject",
          "field InitTable :PackageInfo[ktUnknown] owner=TInitContext",
          "func AllocMem (Size: NativeInt[ktInt32]) :Pointer[ktPointer] slot=AllocMem",
          "proc Move (uconst Source; uvar Dest; Count: NativeInt[ktInt32]) slot=Move",
          "func GetMemory (Size: NativeInt[ktInt32]) :Pointer[ktPointer] dir=cdecl slot=GetMemory"}},
        // No uint32 here: every row naming UInt32 finds the ktUInt32 alias.
        {"D102Android", "D102Android", {74, 245, 236, 2, 260, 219, 132, 78},
         Mobile102({42, 90, 221, 167, 127, 107, 102, 121, 269}), true, true, true, true, true, true,
         {"var TlsStart :NativeInt[ktInt32]",
          // HINST is declared one row after VclInit; the parameter still finds it, not an unrelated type.
          "proc VclInit (isDLL: Boolean[ktBoolean]; isPkg: Boolean[ktBoolean]; hInst: HINST[ktUnknown]; "
          "isGui: Boolean[ktBoolean]) dir=cdecl",
          "const vmtParent kind=ktUnknown intr", "method CPP_ABI_2 () dir=virtual owner=TObject",
          "type TVarArgList kind=ktPointer", "var DefaultFPSCR :UInt32[ktUInt32] dir=platform",
          "const feeFLUSHTOZERO kind=ktUnknown intr",
          // A type name that no row declares stays untyped.
          "field exception_cleanup owner=TUnwindException",
          "func FPower10 (val: Extended[ktFloat]; power: Integer[ktInt32]) :Extended[ktFloat] dir=deprecated",
          "var JavaMachine :Pointer[ktPointer]", "field Instance :HINST[ktUnknown] owner=TLibModule"}},
        {"D102Linux64", "D102Linux64", {77, 250, 238, 2, 267, 219, 133, 77},
         Mobile102({45, 90, 222, 167, 131, 107, 122, 119, 260}), true, true, true, true, true, true,
         {"type IntPtr kind=ktInt64", "var TypeImportsTable :[ktArrayDyn] dir=platform", "type TThreadID kind=ktUInt64",
          "field _Filler :UInt32[ktUInt32] owner=TInterfaceEntry", "field __F3 :Pointer[ktPointer] owner=TVarArgList",
          "var DefaultFPEnv :UInt32[ktUInt32] dir=platform", "type HINST kind=ktUInt64", "type HINST kind=ktUnknown",
          "field __stacksize :TSize_T[ktUInt32] owner=pthread_attr_t", "field ExitDllJmpBuf owner=TInitContext",
          "var LibICUSuffix :UnicodeString[ktUnicodeString]"}},
        // Stores Free, TMethod and GetMemory itself; Move, AllocMem and TInterfacedObject are filled from its elements.
        {"D102Win32", "D102Win32", {80, 236, 246, 2, 277, 217, 134, 87},
         Numbered("var ModuleIsLib", {72, 107, 220, 402, 290, 188}), true, true, true, true, true, true,
         {"proc UnloadDelayLoadedDLL2 (szDll: PAnsiChar[ktPAnsiChar]) dir=stdcall", "type IntPtr kind=ktInt32",
          "type THandle kind=ktUInt32", "func GetMemory (Size: NativeInt[ktInt32]) :Pointer[ktPointer] dir=cdecl slot=GetMemory",
          "var DefaultMXCSR :UInt32[ktUInt32] dir=platform", "proc FPower10 () dir=deprecated",
          "const CP_UTF8 kind=ktUnknown value intr"}},
        {"D101Win32", "D101Win32", {79, 235, 246, 2, 273, 217, 131, 85},
         Desktop101("var ModuleIsLib", {275, 183, 313, 176, 145, 176}), true, true, true, true, true, true,
         {"var dbkFCallWrapperAddr :Pointer[ktPointer]", "type TDelayLoadProc kind=ktRecord",
          "const vtUnicodeString kind=ktUnknown value intr",
          "method ClassNameIs (const Name: UnicodeString[ktUnicodeString]) :Boolean[ktBoolean] owner=TObject",
          "method _Release () :Integer[ktInt32] dir=stdcall owner=TInterfacedObject", "type TMarshal kind=ktClass owner=TObject",
          "var DefaultMXCSR :UInt32[ktUInt32] dir=platform",
          "proc Move (uconst Source; uvar Dest; Count: NativeInt[ktInt32]) slot=Move",
          "func AllocMem (Size: NativeInt[ktInt32]) :Pointer[ktPointer] slot=AllocMem"}},
        {"D101Win64", "D101Win64", {79, 237, 250, 2, 272, 220, 130, 84},
         Desktop101("var ModuleIsLib", {282, 183, 314, 174, 145, 176}), true, true, true, true, true, true,
         {"const FSSegBase kind=ktUnknown intr", "type UIntPtr kind=ktUInt64", "method CPP_ABI_3 () dir=virtual owner=TObject",
          "field _Filler :UInt32[ktUInt32] owner=TInterfaceEntry", "type THandle kind=ktUInt64",
          "var Default8087CW :Word[ktUInt16] dir=platform",
          "func GetMemory (Size: NativeInt[ktInt64]) :Pointer[ktPointer] dir=cdecl slot=GetMemory"}},
        {"D101OSX", "D101OSX", {76, 235, 239, 2, 263, 219, 136, 86},
         Desktop101("const ExeBaseAddress", {239, 183, 313, 187, 150, 184}), true, true, true, true, true, true,
         {"const MAX_EXCEPTION_PORTS kind=ktUnknown value intr", "method Apply (task: uint32[ktUnknown]) owner=TMachEHData",
          "var RTLExceptionPort :uint32[ktUnknown]", "proc lldb_invoke_except_handler (ExcType: UnicodeString[ktUnicodeString])",
          "type THandle kind=ktUInt32", "var CoreDumpEnabled :Boolean[ktBoolean] dir=platform",
          "const ferALLROUND kind=ktUnknown value intr", "field InitTable :PackageInfo[ktUnknown] owner=TInitContext"}},
        // The iOS device table: its changes are given against the Win32 rows.
        {"D101iOSDev", "D101iOSDev", {70, 248, 239, 2, 255, 221, 130, 76},
         Desktop101("const ExeBaseAddress", {251, 172, 313, 159, 142, 204}), true, true, true, true, true, true,
         {"type UTF8Char kind=ktUnknown", "const vtString kind=ktUnknown intr", "field FRefCount :Integer[ktInt32] owner=TObject",
          "method __ObjAddRef () :Integer[ktInt32] dir=virtual owner=TObject", "type TVarArgList kind=ktPointer",
          "func UTF8CompareLocale () :Pointer[ktPointer]", "field reserved :[ktArrayDyn] owner=TUnwindException"}},
        {"D101iOSDev64", "D101iOSDev64", {70, 248, 239, 2, 255, 221, 130, 76},
         Numbered("const ExeBaseAddress", {35, 108, 222, 400, 263, 213}), true, true, true, true, true, true,
         {"type UTF8Char kind=ktUnknown", "var TlsStart :NativeInt[ktInt32]",
          // uint32 comes first, so UInt32 finds it.
          "field _Filler :uint32[ktUnknown] owner=TInterfaceEntry",
          "method __ObjAddRef () :Integer[ktInt32] dir=virtual owner=TObject",
          "func GetMemory (Size: NativeInt[ktInt32]) :Pointer[ktPointer] dir=cdecl slot=GetMemory",
          "type TSchedParam kind=ktRecord", "const LibCPP kind=ktUnknown value intr"}},
        {"D101iOSSim", "D101iOSSim", {75, 238, 236, 2, 262, 218, 136, 86},
         Numbered("const ExeBaseAddress", {36, 108, 218, 408, 289, 194}), true, true, true, true, true, true,
         {"func GetTextStart () :NativeInt[ktInt32] dir=platform", "const vmtParent kind=ktUnknown value intr",
          "type TUnwinderLookup kind=ktProceduralType", "func IsUnwinderSet () :Boolean[ktBoolean]",
          "var DefaultMXCSR :uint32[ktUnknown] dir=platform", "proc FPower10 () dir=deprecated",
          "field DLLSaveEBP :Pointer[ktPointer] owner=TInitContext", "type TRaisedException kind=ktRecord"}},
        {"D101Android", "D101Android", {73, 244, 237, 2, 260, 219, 130, 75},
         Numbered("const ExeBaseAddress", {21, 108, 221, 400, 264, 226}), true, true, true, true, true, true,
         {"const ExeBaseAddress kind=ktUnknown intr", "var TlsIndex :Integer[ktInt32]", "type TSize_T kind=ktUInt32",
          "func UTF8CompareCollator () :Pointer[ktPointer]", "field stack_size :TSize_T[ktUInt32] owner=pthread_attr_t",
          "field exception_class :UInt64[ktUInt64] owner=TUnwindException", "var JavaContext :Pointer[ktPointer]",
          "field barrier_cache_sp :UInt32[ktUInt32] owner=TUnwindException"}},
        {"D102Win64", "D102Win64", {80, 238, 250, 2, 276, 220, 133, 86},
         Desktop102("var ModuleIsLib", {355, 356, 272, 302}), true, true, true, true, true, true,
         {"const GSSegBase kind=ktUnknown intr", "proc LoadAllImportsForDll (szDll: PAnsiChar[ktPAnsiChar]) dir=stdcall",
          "type IntPtr kind=ktInt64", "field _Filler :UInt32[ktUInt32] owner=TInterfaceEntry", "type THandle kind=ktUInt64",
          "method AsAnsi (const S: UnicodeString[ktUnicodeString]) :AnsiString[ktAnsiString] dir=overload owner=TMarshal",
          "field ExitDllJmpBuf owner=TInitContext", "func IsICUAvailable () :Boolean[ktBoolean]",
          "func GetMemory (Size: NativeInt[ktInt64]) :Pointer[ktPointer] dir=cdecl slot=GetMemory"}},
        {"D102OSX", "D102OSX", {77, 236, 239, 2, 267, 219, 139, 88},
         Desktop102("const ExeBaseAddress", {312, 355, 285, 315}), true, true, true, true, true, true,
         {"var RTLExceptionPort :uint32[ktUnknown]", "proc lldb_invoke_except_handler (ExcType: UnicodeString[ktUnicodeString])",
          "type UIntPtr kind=ktUInt32", "type TUnwinderLookup kind=ktProceduralType", "var envp :PPChar[ktPointer] dir=platform",
          "field CodeSegEnd :NativeUInt[ktUInt32] dir=platform owner=TLibModule", "func GetACP () :Cardinal[ktUInt32]",
          "field DLLSaveEDI :Pointer[ktPointer] owner=TInitContext"}},
        {"D102iOSDev", "D102iOSDev", {71, 249, 238, 2, 255, 221, 132, 78},
         Desktop102("const ExeBaseAddress", {325, 344, 250, 327}), true, true, true, true, true, true,
         {"var dbk_RTL_initialized :Integer[ktInt32]", "method __SetDisposed (uconst Obj) :Boolean[ktBoolean] owner=TObject",
          "field FRefCount :Integer[ktInt32] owner=TObject", "const vtString kind=ktUnknown intr",
          // uint32 comes first, so UInt32 finds it.
          "var DefaultFPSCR :uint32[ktUnknown] dir=platform", "type HINST kind=ktUInt32",
          "const reQuit kind=ktUnknown owner=TRuntimeError intr", "field reserved :[ktArrayDyn] owner=TUnwindException",
          "func UTF8CompareLocaleName () :MarshaledAString[ktUnknown]"}},
        // One field more in the first section than the 32-bit device, one less in the last.
        {"D102iOSDev64", "D102iOSDev64", {71, 249, 238, 2, 255, 221, 132, 78},
         Desktop102("const ExeBaseAddress", {326, 344, 250, 326}), true, true, true, true, true, true,
         {"field _Filler :uint32[ktUnknown] owner=TInterfaceEntry", "type CheckForCyclesProc kind=ktProceduralType",
          "field private_2 :UIntPtr[ktUInt32] owner=TUnwindException", "var ArgValues dir=platform",
          "const LibCPP kind=ktUnknown value intr"}},
    };
    return facts;
}

// Spells the builders as the section markers do. A new row operation needs a case here before a
// marker can name it.
std::string_view OpWord(TRowOp op) {
    switch (op) {
        case TRowOp::Var: return "var";
        case TRowOp::Const: return "const";
        case TRowOp::Type: return "type";
        case TRowOp::RootType: return "root";
        case TRowOp::Field: return "field";
        case TRowOp::Method: return "method";
        case TRowOp::Function: return "func";
        case TRowOp::Procedure: return "proc";
    }
    // Reached only for a value outside the cases above; the empty word equals no marker's word, so
    // such a row is passed over.
    return "";
}

// Gives the position, counted from 0, of the first row that matches both word and name, or -1 if
// there is none. A later row with the same word and name is not found, so a marker has to be the
// first of its name.
int FirstRow(const TPredefinedTable& table, std::string_view first) {
    const auto space = first.find(' ');
    // Both parts are views into the marker's text, so nothing is copied and the text must outlive
    // the search.
    const std::string_view op = first.substr(0, space), name = first.substr(space + 1);
    const auto& rows = table.Rows();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // The name alone would not do, since rows of different operations, such as a field and a
        // type, may share one.
        if (OpWord(rows[i].Op) == op && rows[i].Name == name) return static_cast<int>(i);
    }
    return -1;
}

using SystemTable101102 = tables::TSystemTableTest<Facts>;

// First checks the table as parsed, then loads the target's environment and checks the elements
// made from it. A wrong row count is thus reported against the table itself before the load can
// blur the cause.
TEST_P(SystemTable101102, LoadsItsRowsSectionsSlotsAndSamples) {
    const Facts& f = GetParam();
    const int ordinal = tables::CompilerVersionOrdinal(f.target);
    // An unknown target name gives -1, which must not reach the index lookup or the cast to a
    // compiler version below.
    ASSERT_GE(ordinal, 0);
    const TTargetTables* index = TargetTablesOf(ordinal);
    ASSERT_NE(index, nullptr);
    // Ends the case here if the index gives the target no System table, since the remaining checks
    // need one.
    ASSERT_EQ(index->SystemState, TTableState::Table);
    EXPECT_EQ(index->System, f.table);

    const TPredefinedTable& table = SystemTable(f.table);
    EXPECT_EQ(table.Rows().size(), static_cast<std::size_t>(f.counts.Total()));
    tables::ExpectRowsByBuilder(table, f.counts);

    // Sections: each starts at its first row and they cover the table.
    int sum = 0;
    // Before each turn, sum is the number of rows in the sections already passed, and so the
    // expected start of the next. For D102Win64 the second turn starts at 355, finds the next
    // marker at 711 and gets 356 rows.
    for (std::size_t i = 0; i < f.sections.size(); ++i) {
        const int start = FirstRow(table, f.sections[i].first);
        // Stops the case, because -1 would make the differences below meaningless. A missing
        // marker used as an end is caught one turn later, when it becomes the start.
        ASSERT_GE(start, 0) << f.sections[i].first;
        EXPECT_EQ(start, sum) << f.sections[i].first;
        // The last section has no marker after it and runs to the end of the table.
        const int end = i + 1 < f.sections.size() ? FirstRow(table, f.sections[i + 1].first)
                                                  : static_cast<int>(table.Rows().size());
        EXPECT_EQ(end - start, f.sections[i].rows) << f.sections[i].first;
        // Adds the expected number, not the measured one, so a single wrong number in the facts
        // also shows as a wrong start for the following section.
        sum += f.sections[i].rows;
    }
    EXPECT_EQ(sum, f.counts.Total());

    // The load is given only the run's state, so the target has to be set there first.
    Globals->Compiler = static_cast<TCompilerVersion>(ordinal);
    // Empties the pools before the load, so that the count of used field elements taken later
    // covers this load alone.
    ResetObjectPools(*Globals);
    LoadPredefinedEnvironment(*Globals);
    // TestRun points to the same state as Globals, set by the fixture. One note from the load is
    // enough to fail the case.
    EXPECT_TRUE(PredefinedLoadNotes(*TestRun).empty());

    const TIdentifierLists& ids = Globals->AllIds();
    // The intrinsic table's own counts are needed because its elements share the lists with those
    // of the System table.
    const TPredefinedTable& intrinsics = IntrinsicTable(index->Intrinsics);
    tables::ExpectElementsOfRows(ids, intrinsics, f.counts);

    // Gives false both for an empty slot and for an intrinsic element, so a false flag in the
    // facts would accept either.
    const auto fromSystem = &tables::FromSystemTable;
    EXPECT_EQ(fromSystem(WellKnownRoutine(*TestRun, wrFree)), f.free);
    if (f.free) {
        // Free has to be the method of the root class, not just some routine with that name.
        EXPECT_EQ(ElemCast<TAbsBaseElement>(WellKnownRoutine(*TestRun, wrFree))->Owner(),
                  RootClassType(*TestRun));
    }
    EXPECT_EQ(fromSystem(WellKnownRoutine(*TestRun, wrMove)), f.move);
    EXPECT_EQ(fromSystem(WellKnownRoutine(*TestRun, wrGetMemory)), f.getMemory);
    // Stricter than ExpectSystemTableFacts, which accepts an AllocMem element from either table.
    EXPECT_EQ(fromSystem(WellKnownRoutine(*TestRun, wrAllocMem)), f.allocMem);
    EXPECT_EQ(PredefinedTMethodType(*TestRun) != nullptr, f.tmethod);
    if (f.tmethod) {
        // The flag compares presence only; the name shows that the slot holds the right type.
        EXPECT_EQ(PredefinedTMethodType(*TestRun)->Name(), "TMethod");
    }
    EXPECT_EQ(PredefinedTInterfacedObjectType(*TestRun) != nullptr, f.tinterfacedObject);
    if (f.tinterfacedObject) {
        EXPECT_EQ(PredefinedTInterfacedObjectType(*TestRun)->Name(), "TInterfacedObject");
    }
    // Also gives weight to the owner check of Free above, which would hold for two null pointers
    // as well. It must stop the case, as the next line reads through the pointer.
    ASSERT_NE(RootClassType(*TestRun), nullptr);
    EXPECT_EQ(RootClassType(*TestRun)->Name(), "TObject");

    // No absent texts are passed, so this checks only that the sample lines are there.
    tables::ExpectPrintedLines(ids, f.lines);
}

// The target alone names the case, giving for example "D102Win64"; gtest allows only letters,
// digits and underscores in it.
INSTANTIATE_TEST_SUITE_P(Tables101And102, SystemTable101102, ::testing::ValuesIn(AllFacts()),
                         [](const auto& info) { return std::string(info.param.target); });

}  // namespace
}  // namespace orl
