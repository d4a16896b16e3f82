#pragma once
// What every test of a target's System table checks the same way: the rows
// by builder, the elements they made beside the intrinsic table's, and
// printed elements looked up whole in the loaded environment.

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
#include "tests/TestRun.h"

namespace orl::tables {

// Rows by builder: var, const, type, root, field, method, func, proc.
struct TRowCounts {
    int vars, consts, types, roots, fields, methods, funcs, procs;
    int Total() const { return vars + consts + types + roots + fields + methods + funcs + procs; }
};

inline int CompilerVersionOrdinal(std::string_view name) {
    for (int i = 0; i < CompilerVersionCount; ++i) {
        if (CompilerVersionIdent(static_cast<TCompilerVersion>(i)) == name) return i;
    }
    return -1;
}

// A run's state of its own for each case; the pools are emptied after it.
template <typename TFacts>
class TSystemTableTest : public ::testing::TestWithParam<TFacts> {
protected:
    void SetUp() override {
        Globals = std::make_unique<TAnalysisGlobals>();
        TestRun = Globals.get();
    }
    void TearDown() override {
        TestRun = nullptr;
    }
    std::unique_ptr<TAnalysisGlobals> Globals;
};

inline void ExpectRowsByBuilder(const TPredefinedTable& table, const TRowCounts& counts) {
    EXPECT_EQ(table.CountOf(TRowOp::Var), static_cast<std::size_t>(counts.vars));
    EXPECT_EQ(table.CountOf(TRowOp::Const), static_cast<std::size_t>(counts.consts));
    EXPECT_EQ(table.CountOf(TRowOp::Type), static_cast<std::size_t>(counts.types));
    EXPECT_EQ(table.CountOf(TRowOp::RootType), static_cast<std::size_t>(counts.roots));
    EXPECT_EQ(table.CountOf(TRowOp::Field), static_cast<std::size_t>(counts.fields));
    EXPECT_EQ(table.CountOf(TRowOp::Method), static_cast<std::size_t>(counts.methods));
    EXPECT_EQ(table.CountOf(TRowOp::Function), static_cast<std::size_t>(counts.funcs));
    EXPECT_EQ(table.CountOf(TRowOp::Procedure), static_cast<std::size_t>(counts.procs));
}

// Every row made its element: the lists hold the intrinsic table's and the
// System table's elements side by side (False, True and Self besides).
inline void ExpectElementsOfRows(const TIdentifierLists& ids, const TPredefinedTable& intrinsics,
                                 const TRowCounts& counts) {
    const auto n = [&intrinsics](TRowOp op) { return static_cast<int>(intrinsics.CountOf(op)); };
    EXPECT_EQ(ids.FuncsList->NumItems(), n(TRowOp::Function) + counts.funcs);
    EXPECT_EQ(ids.ProcsList->NumItems(), n(TRowOp::Procedure) + counts.procs);
    EXPECT_EQ(ids.ConstsList->NumItems(), n(TRowOp::Const) + 2 + counts.consts);
    EXPECT_EQ(ids.VarsList->NumItems(), n(TRowOp::Var) + 1 + counts.vars);
    EXPECT_EQ(ids.StrucFuncsList->NumItems() + ids.StrucProcsList->NumItems() + ids.ConstructorsList->NumItems() +
                  ids.DestructorsList->NumItems() + ids.OperatorsList->NumItems(),
              counts.methods);
    EXPECT_EQ(static_cast<int>(PoolStatsOf(*TestRun, TElementClass::PascalField).NumUsed), counts.fields);
}

// True for an element a System table made (not one of the intrinsic table).
inline bool FromSystemTable(TAbsElement* e) {
    return e != nullptr && !ElemCast<TAbsBaseElement>(e)->Intrinsic();
}

// The printed lines are elements of the environment; no element's line begins
// with one of the absent texts.
inline void ExpectPrintedLines(const TIdentifierLists& ids, const std::vector<std::string>& present,
                               const std::vector<std::string>& absent = {}) {
    const std::vector<std::string> lines = DumpPredefinedEnvironment(*TestRun, ids);
    for (const std::string& line : present) {
        EXPECT_TRUE(std::binary_search(lines.begin(), lines.end(), line)) << line;
    }
    for (const std::string& start : absent) {
        const auto it = std::lower_bound(lines.begin(), lines.end(), start);
        EXPECT_TRUE(it == lines.end() || it->compare(0, start.size(), start) != 0) << start;
    }
}

// The facts a System table is checked by when it is given as whole rows:
// counts by builder, the slots it fills, printed elements.
struct TSystemFacts {
    const char* target;
    const char* table;  // the file the index names; "-" for none
    int rows;           // the row count the table is known by (slot stores counted where its source counts them)
    int slotRows;       // slot stores counted as rows of their own in that figure
    TRowCounts counts;
    // Slots that hold an element of the System table afterwards.
    bool free, move, getMemory, allocMem, tmethod, tinterfacedObject;
    std::vector<std::string> lines;
};

// Loads the target of the facts into the run's state and checks them.
inline void ExpectSystemTableFacts(const TSystemFacts& f, TAnalysisGlobals& Globals) {
    const int ordinal = CompilerVersionOrdinal(f.target);
    ASSERT_GE(ordinal, 0);
    const TTargetTables* index = TargetTablesOf(ordinal);
    ASSERT_NE(index, nullptr);
    const bool hasTable = std::string(f.table) != "-";
    ASSERT_EQ(index->SystemState, hasTable ? TTableState::Table : TTableState::NoTable);

    int rows = 0, slotStores = 0;
    if (hasTable) {
        EXPECT_EQ(index->System, f.table);
        const TPredefinedTable& table = SystemTable(f.table);
        rows = static_cast<int>(table.Rows().size());
        for (const TTableRow& r : table.Rows()) slotStores += r.Slot != kNoSlot ? 1 : 0;
        ExpectRowsByBuilder(table, f.counts);
    }
    EXPECT_EQ(rows, f.counts.Total());
    EXPECT_EQ(rows + (f.slotRows > 0 ? slotStores : 0), f.rows);
    EXPECT_EQ(f.slotRows > 0 ? slotStores : 0, f.slotRows);

    Globals.Compiler = static_cast<TCompilerVersion>(ordinal);
    ResetObjectPools(Globals);
    LoadPredefinedEnvironment(Globals);
    EXPECT_TRUE(PredefinedLoadNotes(*TestRun).empty());

    // Every row made its element: the lists hold the intrinsic table's and
    // the System table's elements side by side (False, True and Self besides).
    const TIdentifierLists& ids = Globals.AllIds();
    const TPredefinedTable& intrinsics = IntrinsicTable(index->Intrinsics);
    ExpectElementsOfRows(ids, intrinsics, f.counts);

    // Slots: Free wherever the target keeps it there, whether or not the row
    // names the slot (Delphi 2 to 2005 declare it without keeping it).
    const auto fromSystem = &FromSystemTable;
    EXPECT_EQ(fromSystem(WellKnownRoutine(*TestRun, wrFree)), f.free);
    if (f.free) {
        EXPECT_EQ(ElemCast<TAbsBaseElement>(WellKnownRoutine(*TestRun, wrFree))->Owner(),
                  RootClassType(*TestRun));
    }
    EXPECT_EQ(fromSystem(WellKnownRoutine(*TestRun, wrMove)), f.move);
    EXPECT_EQ(fromSystem(WellKnownRoutine(*TestRun, wrGetMemory)), f.getMemory);
    EXPECT_EQ(WellKnownRoutine(*TestRun, wrAllocMem) != nullptr, f.allocMem);
    EXPECT_EQ(PredefinedTMethodType(*TestRun) != nullptr, f.tmethod);
    EXPECT_EQ(PredefinedTInterfacedObjectType(*TestRun) != nullptr, f.tinterfacedObject);
    EXPECT_EQ(RootClassType(*TestRun) != nullptr, f.counts.roots > 0);

    ExpectPrintedLines(ids, f.lines);
}

// The facts of a table checked with its RTL version and the elements a target
// must not have: every six-slot table from 10.3 on.
struct TRtlSystemFacts {
    const char* target;
    const char* table;  // the file the index names
    int rows;           // rows of the table, slot stores not counted
    TRowCounts counts;
    const char* rtlVersion;
    std::vector<std::string> lines;   // printed elements the environment holds
    std::vector<std::string> absent;  // line beginnings no element of the environment has
    int slotRows = 6;                 // rows that store their element into a slot; the load fills the others
};

// Loads the target of the facts into the run's state and checks them: its
// rows, RTLVersion, slot stores, elements, all six slots and samples.
inline void ExpectRtlSystemTableFacts(const TRtlSystemFacts& f, TAnalysisGlobals& Globals) {
    const int ordinal = CompilerVersionOrdinal(f.target);
    ASSERT_GE(ordinal, 0);
    const TTargetTables* index = TargetTablesOf(ordinal);
    ASSERT_NE(index, nullptr);
    ASSERT_EQ(index->SystemState, TTableState::Table);
    EXPECT_EQ(index->System, f.table);

    const TPredefinedTable& table = SystemTable(f.table);
    EXPECT_EQ(static_cast<int>(table.Rows().size()), f.rows);
    EXPECT_EQ(f.counts.Total(), f.rows);
    ExpectRowsByBuilder(table, f.counts);
    int slotStores = 0, rtl = 0;
    for (const TTableRow& r : table.Rows()) {
        slotStores += r.Slot != kNoSlot ? 1 : 0;
        if (r.Op == TRowOp::Const && r.Name == "RTLVersion") {
            ++rtl;
            EXPECT_EQ(r.Value, f.rtlVersion);
        }
    }
    EXPECT_EQ(slotStores, f.slotRows);
    EXPECT_EQ(rtl, 1);

    Globals.Compiler = static_cast<TCompilerVersion>(ordinal);
    ResetObjectPools(Globals);
    LoadPredefinedEnvironment(Globals);
    EXPECT_TRUE(PredefinedLoadNotes(*TestRun).empty());

    // Every row made its element, beside the intrinsic table's (False, True and Self besides).
    const TIdentifierLists& ids = Globals.AllIds();
    const TPredefinedTable& intrinsics = IntrinsicTable(index->Intrinsics);
    ExpectElementsOfRows(ids, intrinsics, f.counts);

    // All six slots hold elements of the System table; Free is TObject's.
    const auto fromSystem = &FromSystemTable;
    EXPECT_TRUE(fromSystem(WellKnownRoutine(*TestRun, wrFree)));
    if (fromSystem(WellKnownRoutine(*TestRun, wrFree))) {
        EXPECT_EQ(ElemCast<TAbsBaseElement>(WellKnownRoutine(*TestRun, wrFree))->Owner(),
                  RootClassType(*TestRun));
    }
    EXPECT_TRUE(fromSystem(WellKnownRoutine(*TestRun, wrMove)));
    EXPECT_TRUE(fromSystem(WellKnownRoutine(*TestRun, wrGetMemory)));
    EXPECT_TRUE(fromSystem(WellKnownRoutine(*TestRun, wrAllocMem)));
    EXPECT_NE(PredefinedTMethodType(*TestRun), nullptr);
    EXPECT_NE(PredefinedTInterfacedObjectType(*TestRun), nullptr);
    EXPECT_NE(RootClassType(*TestRun), nullptr);
    EXPECT_NE(RootInterfaceType(*TestRun), nullptr);

    ExpectPrintedLines(ids, f.lines, f.absent);
}

}  // namespace orl::tables
