// Overload candidates of a routine.

#include "model/PUtilSub.h"

#include <gtest/gtest.h>

#include <memory>

#include "model/PAnalysisGlobals.h"
#include "model/PCodElem.h"
#include "model/PObjPool.h"
#include "tests/TestRun.h"

namespace orl {
namespace {

// Works on bare globals with no source parsed, so the candidates can only be routines a test puts
// into the lists.
class OverloadCandidatesTest : public ::testing::Test {
protected:
    void SetUp() override {
        FGlobals = std::make_unique<TAnalysisGlobals>();
        TestRun = FGlobals.get();
    }
    void TearDown() override {
        // TestRun merely points at what FGlobals owns, so it is cleared before the globals are
        // destroyed.
        TestRun = nullptr;
        FGlobals.reset();
    }
    TPascalType* Class(const char* Name, TPascalType* Ancestor) {
        TPascalType* t = NewPooledType(*TestRun, Name, TLoc{0, 1}, efModuleGlobal_Scope, ktClass);
        // A class type's owner stands for its ancestor, which is the chain the candidate search
        // climbs.
        if (Ancestor != nullptr) t->SetOwner(Ancestor);
        return t;
    }
    template <class T>
    T* WithParams(T* Sub, int Count, int Defaults = 0) {
        for (int i = 0; i < Count; ++i) {
            TPascalParameter* p = NewPooledParameter(*TestRun, "P", TLoc{0, 1}, efLocal_Scope, efValue_Param);
            // Defaults fall on the last parameters: with Count 2 and Defaults 1, i = 0 stays
            // required and i = 1 becomes optional.
            p->SetIsDefaultParam(i >= Count - Defaults);
            Sub->AddParam(p);
        }
        Sub->IncludeDirective(pdOverload);
        return Sub;
    }
    // Every method made here is called Load, so only owner and parameters tell the candidates
    // apart.
    TPascalStrucProcedure* Method(TPascalType* Owner, int Params, int Defaults = 0) {
        auto* m = NewPooledStrucProcedure(*TestRun, "Load", TLoc{0, 2}, efModuleGlobal_Scope, false, efPublic_Member);
        m->SetOwner(Owner);
        FGlobals->AllIds().StrucProcsList->AddId(m);
        return WithParams(m, Params, Defaults);
    }
    std::unique_ptr<TAnalysisGlobals> FGlobals;
};

// Asked from TDerived with one argument, the search takes two TBase methods: one has a single
// parameter, the other has two with the last defaulted. The TLeaf and TOther methods fail on their
// class, wrongCount on needing three arguments, and the method asked about is not its own
// candidate.
TEST_F(OverloadCandidatesTest, AncestorOverloadsCountDescendantsAndStrangersDoNot) {
    TPascalType* base = Class("TBase", nullptr);
    TPascalType* derived = Class("TDerived", base);
    TPascalType* leaf = Class("TLeaf", derived);
    TPascalType* other = Class("TOther", nullptr);
    TPascalStrucProcedure* asked = Method(derived, 1);
    TPascalStrucProcedure* inBase = Method(base, 1);
    Method(leaf, 1);
    Method(other, 1);
    TPascalStrucProcedure* wrongCount = Method(base, 3);
    TPascalStrucProcedure* withDefault = Method(base, 2, 1);
    std::vector<TAbsSubprog*> found;
    GetOverloadCandidates(*FGlobals, asked, 1, 0, found);
    EXPECT_EQ(found, (std::vector<TAbsSubprog*>{inBase, withDefault}));
    EXPECT_EQ(std::count(found.begin(), found.end(), wrongCount), 0);
}

TEST_F(OverloadCandidatesTest, FunctionsAndProceduresShareOverloads) {
    TPascalFunction* f = WithParams(NewPooledFunction(*TestRun, "Show", TLoc{0, 1}, efModuleGlobal_Scope), 1);
    TPascalProcedure* p = WithParams(NewPooledProcedure(*TestRun, "Show", TLoc{0, 2}, efModuleGlobal_Scope), 1);
    // Has one parameter like p but lacks pdOverload, so it must not be found.
    TPascalProcedure* notOverloaded = NewPooledProcedure(*TestRun, "Show", TLoc{0, 3}, efModuleGlobal_Scope);
    notOverloaded->AddParam(NewPooledParameter(*TestRun, "P", TLoc{0, 1}, efLocal_Scope, efValue_Param));
    FGlobals->AllIds().FuncsList->AddId(f);
    FGlobals->AllIds().ProcsList->AddId(p);
    FGlobals->AllIds().ProcsList->AddId(notOverloaded);
    std::vector<TAbsSubprog*> found;
    CollectOverloadCandidates(*FGlobals, f, 1, 0, found);
    EXPECT_EQ(found, (std::vector<TAbsSubprog*>{p}));
    // Neither routine takes two arguments, so the size stays 1, with p left from the first call.
    GetOverloadCandidates(*FGlobals, f, 2, 0, found);  // appends, never clears
    EXPECT_EQ(found.size(), 1u);
}

}  // namespace
}  // namespace orl
