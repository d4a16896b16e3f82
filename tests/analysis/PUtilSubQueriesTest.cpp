/*
 * Checks the routine and block queries against a fixture project that SetUp has already run
 * through the driver. Two of the tests then create elements from TestRun and register them through
 * Ids(), because the queries are handed only the run's globals. Near misses stand beside the
 * expected hits, so a query that ignores owner, position or block kind fails.
 */
#include "analysis/PUtilSub_Queries.h"

#include <gtest/gtest.h>

#include "model/PCodElem.h"
#include "model/PIdList.h"
#include "model/PObjPool.h"
#include "tests/analysis/DriverTestSupport.h"
#include "tests/TestRun.h"

namespace orl {
namespace {

using testing_driver::kAnalysisFixtures;
using testing_driver::TDriverRun;

class SubQueriesTest : public ::testing::Test {
protected:
    void SetUp() override {
        Run = std::make_unique<TDriverRun>(kAnalysisFixtures + "sample/SampleApp.dpr");
        ASSERT_TRUE(Run->Run()) << Run->Error;
    }
    TIdentifierLists& Ids() { return Run->Handler->Globals().AllIds(); }
    std::unique_ptr<TDriverRun> Run;
};

// Later is registered first but stands at 12 and Earlier at 10, so the answer must come from
// comparing positions across both lists. Foreign, at 2, would win if its lack of an owner were
// ignored.
TEST_F(SubQueriesTest, FirstNestedRoutineIsTheOneDeclaredFirst) {
    TPascalProcedure* outer = NewPooledProcedure(*TestRun, "Outer", TLoc{0, 5}, efModuleGlobal_Scope);
    TPascalProcedure* proc = NewPooledProcedure(*TestRun, "Later", TLoc{0, 12}, efLocal_Scope);
    TPascalFunction* func = NewPooledFunction(*TestRun, "Earlier", TLoc{0, 10}, efLocal_Scope);
    TPascalProcedure* foreign = NewPooledProcedure(*TestRun, "Foreign", TLoc{0, 2}, efLocal_Scope);
    proc->SetSubProgOwner(outer);
    func->SetSubProgOwner(outer);
    Ids().ProcsList->AddId(proc);
    Ids().ProcsList->AddId(foreign);
    Ids().FuncsList->AddId(func);
    EXPECT_EQ(FirstNestedSubprog(Run->Handler->Globals(), outer), func);
    EXPECT_EQ(FirstNestedSubprog(Run->Handler->Globals(), proc), nullptr);
}

// Module 0 has a main block but no init block, so the kind must match as well as the module.
TEST_F(SubQueriesTest, ModuleBlocksByKind) {
    TModuleBlock* main = FindModuleBlock(Run->Handler->Globals(), 0, efMain_Block);
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->ModuleIndex(), 0);
    EXPECT_EQ(FindModuleBlock(Run->Handler->Globals(), 0, efInit_Block), nullptr);
    EXPECT_EQ(FindModuleBlock(Run->Handler->Globals(), Run->Modules().IndexOf("Shapes"), efMain_Block), nullptr);
}

TEST_F(SubQueriesTest, NamesakesIncludeTheRoutineAndItsSiblingKind) {
    TPascalType* owner = NewPooledType(*TestRun, "TOwnerX", TLoc{0, 3}, efInterfaced_Scope, ktClass);
    TPascalType* other = NewPooledType(*TestRun, "TOtherX", TLoc{0, 3}, efInterfaced_Scope, ktClass);
    auto* proc = NewPooledStrucProcedure(*TestRun, "Load", TLoc{0, 4}, efInterfaced_Scope, false, efPublic_Member);
    auto* func = NewPooledStrucFunction(*TestRun, "Load", TLoc{0, 5}, efInterfaced_Scope, false, efPublic_Member, false);
    auto* foreign = NewPooledStrucProcedure(*TestRun, "Load", TLoc{0, 6}, efInterfaced_Scope, false, efPublic_Member);
    proc->SetOwner(owner);
    func->SetOwner(owner);
    foreign->SetOwner(other);
    Ids().StrucProcsList->AddId(proc);
    Ids().StrucProcsList->AddId(foreign);
    Ids().StrucFuncsList->AddId(func);
    std::vector<TAbsSubprog*> list;
    GetNamesakeSubprogs(Run->Handler->Globals(), proc, list);
    // The routine asked about is part of its own result; foreign has the same name but another
    // owner.
    EXPECT_EQ(list, (std::vector<TAbsSubprog*>{proc, func}));

    // Both values leave their cleared state first, so the checks below show that the call resets
    // them.
    proc->SetFlag(efFlag2, true);
    proc->SetBranchCallTree(7);
    ClearSubprogFlags(Run->Handler->Globals());
    EXPECT_FALSE(proc->HasFlag(efFlag2));
    EXPECT_EQ(proc->BranchCallTree(), 0);
}

}  // namespace
}  // namespace orl
