// The System tables of 10.1 and 10.2, loaded as a run loads them: the table
// each target runs, its rows by builder and by section, the slots it fills,
// and sample elements from the sections read back from the loaded
// environment as printed lines, looked up whole.

#include <gtest/gtest.h>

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

namespace orl {
namespace {

// Rows by builder: var, const, type, root, field, method, func, proc.
struct Counts {
    int vars, consts, types, roots, fields, methods, funcs, procs;
    int Total() const { return vars + consts + types + roots + fields + methods + funcs + procs; }
};

// A section runs from its first row (the first row of that op and name) to
// the next section's first row.
struct Section {
    const char* first;  // "op Name"
    int rows;
};

struct Facts {
    const char* target;
    const char* table;
    Counts counts;
    std::vector<Section> sections;
    bool free, move, getMemory, allocMem, tmethod, tinterfacedObject;
    std::vector<std::string> lines;
};

// The nine sections of the 10.2 mobile tables and the six of the 10.1
// mobile and 10.2 Win32 tables, by their first rows.
std::vector<Section> MobileSections(std::vector<int> rows, const char* first = "const ExeBaseAddress") {
    const char* firsts[] = {first, "const varEmpty", "root TObject", "type PUnicodeString", "type PCallDesc",
                            "type TPtrWrapper", "func AcquireExceptionObject", "const fmClosed", "type PLibModule"};
    std::vector<Section> out;
    for (std::size_t i = 0; i < rows.size(); ++i) out.push_back({firsts[i], rows[i]});
    return out;
}

const std::vector<Facts>& AllFacts() {
    static const std::vector<Facts> facts = {
        {"D102iOSSim", "D102iOSSim", {76, 239, 236, 2, 266, 218, 139, 88},
         MobileSections({55, 90, 218, 167, 126, 116, 126, 126, 240}), true, true, true, true, true, true,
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
    };
    return facts;
}

int CompilerVersionOrdinal(std::string_view name) {
    for (int i = 0; i < CompilerVersionCount; ++i) {
        if (CompilerVersionIdent(static_cast<TCompilerVersion>(i)) == name) return i;
    }
    return -1;
}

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
    return "";
}

int FirstRow(const TPredefinedTable& table, std::string_view first) {
    const auto space = first.find(' ');
    const std::string_view op = first.substr(0, space), name = first.substr(space + 1);
    const auto& rows = table.Rows();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (OpWord(rows[i].Op) == op && rows[i].Name == name) return static_cast<int>(i);
    }
    return -1;
}

class SystemTable101102 : public ::testing::TestWithParam<Facts> {
protected:
    void SetUp() override {
        Globals = std::make_unique<TAnalysisGlobals>();
        AnalysisGlobals = Globals.get();
    }
    void TearDown() override {
        ResetObjectPools();
        AnalysisGlobals = nullptr;
    }
    std::unique_ptr<TAnalysisGlobals> Globals;
};

TEST_P(SystemTable101102, LoadsItsRowsSectionsSlotsAndSamples) {
    const Facts& f = GetParam();
    const int ordinal = CompilerVersionOrdinal(f.target);
    ASSERT_GE(ordinal, 0);
    const TTargetTables* index = TargetTablesOf(ordinal);
    ASSERT_NE(index, nullptr);
    ASSERT_EQ(index->SystemState, TTableState::Table);
    EXPECT_EQ(index->System, f.table);

    const TPredefinedTable& table = SystemTable(f.table);
    EXPECT_EQ(table.Rows().size(), static_cast<std::size_t>(f.counts.Total()));
    EXPECT_EQ(table.CountOf(TRowOp::Var), static_cast<std::size_t>(f.counts.vars));
    EXPECT_EQ(table.CountOf(TRowOp::Const), static_cast<std::size_t>(f.counts.consts));
    EXPECT_EQ(table.CountOf(TRowOp::Type), static_cast<std::size_t>(f.counts.types));
    EXPECT_EQ(table.CountOf(TRowOp::RootType), static_cast<std::size_t>(f.counts.roots));
    EXPECT_EQ(table.CountOf(TRowOp::Field), static_cast<std::size_t>(f.counts.fields));
    EXPECT_EQ(table.CountOf(TRowOp::Method), static_cast<std::size_t>(f.counts.methods));
    EXPECT_EQ(table.CountOf(TRowOp::Function), static_cast<std::size_t>(f.counts.funcs));
    EXPECT_EQ(table.CountOf(TRowOp::Procedure), static_cast<std::size_t>(f.counts.procs));

    // Sections: each starts at its first row and they cover the table.
    int sum = 0;
    for (std::size_t i = 0; i < f.sections.size(); ++i) {
        const int start = FirstRow(table, f.sections[i].first);
        ASSERT_GE(start, 0) << f.sections[i].first;
        EXPECT_EQ(start, sum) << f.sections[i].first;
        const int end = i + 1 < f.sections.size() ? FirstRow(table, f.sections[i + 1].first)
                                                  : static_cast<int>(table.Rows().size());
        EXPECT_EQ(end - start, f.sections[i].rows) << f.sections[i].first;
        sum += f.sections[i].rows;
    }
    EXPECT_EQ(sum, f.counts.Total());

    Globals->Compiler = static_cast<TCompilerVersion>(ordinal);
    ResetObjectPools();
    LoadPredefinedEnvironment(Globals->AllIds());
    EXPECT_TRUE(PredefinedLoadNotes().empty());

    const TIdentifierLists& ids = Globals->AllIds();
    const TPredefinedTable& intrinsics = IntrinsicTable(index->Intrinsics);
    const auto n = [&intrinsics](TRowOp op) { return static_cast<int>(intrinsics.CountOf(op)); };
    EXPECT_EQ(ids.FuncsList->NumItems(), n(TRowOp::Function) + f.counts.funcs);
    EXPECT_EQ(ids.ProcsList->NumItems(), n(TRowOp::Procedure) + f.counts.procs);
    EXPECT_EQ(ids.ConstsList->NumItems(), n(TRowOp::Const) + 2 + f.counts.consts);
    EXPECT_EQ(ids.VarsList->NumItems(), n(TRowOp::Var) + 1 + f.counts.vars);
    EXPECT_EQ(ids.StrucFuncsList->NumItems() + ids.StrucProcsList->NumItems() + ids.ConstructorsList->NumItems() +
                  ids.DestructorsList->NumItems() + ids.OperatorsList->NumItems(),
              f.counts.methods);
    EXPECT_EQ(static_cast<int>(PoolStatsOf(TElementClass::PascalField).NumUsed), f.counts.fields);

    const auto fromSystem = [](TAbsElement* e) { return e != nullptr && !ElemCast<TAbsBaseElement>(e)->Intrinsic(); };
    EXPECT_EQ(fromSystem(WellKnownRoutine(wrFree)), f.free);
    if (f.free) EXPECT_EQ(ElemCast<TAbsBaseElement>(WellKnownRoutine(wrFree))->Owner(), RootClassType());
    EXPECT_EQ(fromSystem(WellKnownRoutine(wrMove)), f.move);
    EXPECT_EQ(fromSystem(WellKnownRoutine(wrGetMemory)), f.getMemory);
    EXPECT_EQ(fromSystem(WellKnownRoutine(wrAllocMem)), f.allocMem);
    EXPECT_EQ(PredefinedTMethodType() != nullptr, f.tmethod);
    if (f.tmethod) EXPECT_EQ(PredefinedTMethodType()->Name(), "TMethod");
    EXPECT_EQ(PredefinedTInterfacedObjectType() != nullptr, f.tinterfacedObject);
    if (f.tinterfacedObject) EXPECT_EQ(PredefinedTInterfacedObjectType()->Name(), "TInterfacedObject");
    ASSERT_NE(RootClassType(), nullptr);
    EXPECT_EQ(RootClassType()->Name(), "TObject");

    const std::vector<std::string> lines = DumpPredefinedEnvironment(ids);
    for (const std::string& line : f.lines) {
        EXPECT_TRUE(std::binary_search(lines.begin(), lines.end(), line)) << line;
    }
}

INSTANTIATE_TEST_SUITE_P(Tables101And102, SystemTable101102, ::testing::ValuesIn(AllFacts()),
                         [](const auto& info) { return std::string(info.param.target); });

}  // namespace
}  // namespace orl
