// Arguments of the freeing and allocating routines through a whole run of the
// analysis driver: the references of the variables passed are marked freed or
// created, and only for the real routines, not for namesakes.

#include <gtest/gtest.h>

#include "model/PAnalysisGlobals.h"
#include "model/PCodElem.h"
#include "model/PIdList.h"
#include "model/PRefList.h"
#include "tests/analysis/DriverTestSupport.h"
#include "tests/TestRun.h"

namespace orl {
namespace {

using testing_driver::kAnalysisFixtures;
using testing_driver::TDriverRun;

// The variable of that name declared in the module.
TPascalVariable* ModuleVariable(std::string_view name, std::string_view module = "MemApp") {
    TIdList& vars = *TestRun->AllIds().VarsList;
    for (int i = 0; i < vars.NumItems(); ++i) {
        auto* v = ElemCast<TPascalVariable>(vars.Item(i));
        if (v != nullptr && v->Name() == name && v->ModuleName() == module) return v;
    }
    return nullptr;
}

struct Marks {
    bool freed = false;
    bool created = false;
};

Marks MarksOf(std::string_view name, std::string_view module = "MemApp") {
    Marks m;
    TPascalVariable* v = ModuleVariable(name, module);
    EXPECT_NE(v, nullptr) << name;
    if (v == nullptr) return m;
    const TRefList& refs = v->Refs();
    for (int i = 0; i < refs.Count(); ++i) {
        m.freed = m.freed || refs.GetKind(i).Has(kfFreed);
        m.created = m.created || refs.GetKind(i).Has(kfCreated);
    }
    return m;
}

TEST(MemoryMarksRun, FreeingAndAllocatingCallsMarkTheirArgument) {
    TDriverRun run(kAnalysisFixtures + "memorymarks/MemApp.dpr", TCompilerVersion::D13Win64);
    ASSERT_TRUE(run.Run()) << run.Error;

    struct Case {
        const char* variable;
        bool freed, created;
    };
    for (const Case& c : {Case{"Obj", true, false}, Case{"PNew", false, true}, Case{"PDisposed", true, false},
                          Case{"PGot", false, true}, Case{"PFreed", true, false}, Case{"PFreedSized", true, false},
                          Case{"Size", false, false}}) {
        SCOPED_TRACE(c.variable);
        const Marks m = MarksOf(c.variable);
        EXPECT_EQ(m.freed, c.freed);
        EXPECT_EQ(m.created, c.created);
    }
    EXPECT_TRUE(ModuleVariable("Obj")->Refs().IsFreed());
    // Routines of the same names in a unit that is not SysUtils, called there.
    EXPECT_FALSE(MarksOf("Kept", "Mem").freed);
    EXPECT_FALSE(MarksOf("Own", "Mem").freed);
}

// On a target whose intrinsic table has no Dispose, FreeMem or GetMem the
// slots stay empty and only New marks.
TEST(MemoryMarksRun, TargetsWithoutTheMemoryRoutinesMarkNothingForThem) {
    TDriverRun run(kAnalysisFixtures + "memorymarks/MemApp.dpr", TCompilerVersion::D2005NET);
    ASSERT_TRUE(run.Run()) << run.Error;
    EXPECT_TRUE(MarksOf("PNew").created);
    EXPECT_FALSE(MarksOf("PGot").created);
    EXPECT_FALSE(MarksOf("PFreed").freed);
    EXPECT_TRUE(MarksOf("Obj").freed) << "FreeAndNil of SysUtils is known by name, on every target";
}

}  // namespace
}  // namespace orl
