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
        AnalysisGlobals = Globals.get();
    }
    void TearDown() override {
        ResetObjectPools();
        AnalysisGlobals = nullptr;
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
    EXPECT_EQ(static_cast<int>(PoolStatsOf(TElementClass::PascalField).NumUsed), counts.fields);
}

// True for an element a System table made (not one of the intrinsic table).
inline bool FromSystemTable(TAbsElement* e) {
    return e != nullptr && !ElemCast<TAbsBaseElement>(e)->Intrinsic();
}

// The printed lines are elements of the environment; no element's line begins
// with one of the absent texts.
inline void ExpectPrintedLines(const TIdentifierLists& ids, const std::vector<std::string>& present,
                               const std::vector<std::string>& absent = {}) {
    const std::vector<std::string> lines = DumpPredefinedEnvironment(ids);
    for (const std::string& line : present) {
        EXPECT_TRUE(std::binary_search(lines.begin(), lines.end(), line)) << line;
    }
    for (const std::string& start : absent) {
        const auto it = std::lower_bound(lines.begin(), lines.end(), start);
        EXPECT_TRUE(it == lines.end() || it->compare(0, start.size(), start) != 0) << start;
    }
}

}  // namespace orl::tables
