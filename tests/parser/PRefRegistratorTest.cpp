// The reference registrator: kinds of argument passes, set and read
// references, used-unit status, letter-case findings and pending overload
// calls.

#include "parser/PRefRegistrator.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "model/PModelServices.h"
#include "model/PRefList.h"
#include "parser/PCodPars.h"
#include "predefined/PBufferFuncs.h"
#include "tests/model/ModelTestSupport.h"
#include "tests/parser/ParserTestSupport.h"
#include "tests/TestRun.h"

namespace orl::testing_parser {
namespace {

// The cases call the reference registrator of a real TCodeParser directly and then read the
// recorded references back from the elements. The fixture places the parser on a fake module with
// index 0 and creates variables, parameters and routines in the run's pool. Argument knowledge and
// predefined slots belong to the run's globals, so set-up saves the former and tear-down restores
// it and clears the latter. The fake overload calls remember pairs of routine and caller, and a
// derived fixture fills the uses lists for the used-unit cases.
class TFakeOverloadCalls : public IOverloadCalls {
public:
    std::set<std::pair<const TAbsSubprog*, const TAbsSubprog*>> Calls;
    // Counts pushes rather than pairs: pushing a known pair again would leave Calls unchanged but
    // still raise this number.
    int Pushed = 0;
    bool ExistsCall(const TAbsSubprog* Sub, const TAbsSubprog* Caller) const override {
        return Calls.count({Sub, Caller}) != 0;
    }
    void PushCall(TAbsSubprog* Sub, TAbsSubprog* Caller, const TLoc&, std::uint16_t) override {
        Calls.insert({Sub, Caller});
        ++Pushed;
    }
    void NoteQualifier(TAbsBaseElement*, int) override {}
};

// Copy of the run's argument knowledge taken in SetUp and written back in TearDown, because a case
// below replaces one of its functions.
TArgumentKnowledge gSavedKnowledge;

class RefRegistratorTest : public ParserRunTest {
protected:
    void SetUp() override {
        ParserRunTest::SetUp();
        gSavedKnowledge = ArgumentKnowledge(G());
        Main.Index = 0;
        Main.ModuleName = "Main";
        // The slot in Services, Main.Index, the registrator's module index and the first value of
        // the TLoc of local elements must all be 0 to mean the same module.
        Services.Modules[0] = &Main;
        Parser = std::make_unique<TCodeParser>(G(), &Main, "Main", nullptr, Uses, Main.Interfaced);
        Parser->StartSource("");
        Parser->RefRegistrator().SetModIndex(0);
    }
    void TearDown() override {
        // The restore and the clearing of the slots go through G(), so they come before the base
        // class tears down.
        ArgumentKnowledge(G()) = gSavedKnowledge;
        Parser.reset();
        // A case stores a pooled variable in the Self slot, and that pointer must not outlive the
        // case.
        PredefinedSlots(G()).Clear();
        ParserRunTest::TearDown();
    }
    TRefRegistrator& Reg() { return Parser->RefRegistrator(); }
    // Each call makes a new element even for the same name, so its reference count starts from
    // zero.
    TPascalVariable* Var(const char* Name) {
        TPascalVariable* v = NewPooledVariable(*TestRun, Name, TLoc{0, 2}, efModuleGlobal_Scope);
        v->SetDeclared(true);
        return v;
    }
    TPascalParameter* Param(TElementFlags Mode) {
        TPascalProcedure* routine = NewPooledProcedure(*TestRun, "Callee", TLoc{0, 1}, efModuleGlobal_Scope);
        TPascalParameter* p = NewPooledParameter(*TestRun, "P", TLoc{0, 1}, efLocal_Scope, Mode);
        // The link is made in both directions: the parameter knows its routine and the routine
        // lists the parameter.
        p->SetSubProgOwner(routine);
        routine->AddParam(p);
        return p;
    }

    TFakeServices Services;
    TFakeSourceModule Main;
    TModuleUsesLists Uses;
    // Declared last and therefore destroyed first, before the module and the uses lists it was
    // built with.
    std::unique_ptr<TCodeParser> Parser;
};

TEST_F(RefRegistratorTest, ArgumentPassKindsFollowTheParameterMode) {
    struct Case {
        TElementFlags Mode;  // efNone: no parameter known
        TKindSet Expected;
    };
    // Modes that let the callee write give kfSet, the others kfRead, plus one kind that names the
    // mode. Untyped parameters are recorded like their typed counterparts, and an unknown
    // parameter counts as read.
    const Case cases[] = {
        {efVar_Param, {kfSet, kfVarParam}},        {efUntypedVar_Param, {kfSet, kfVarParam}},
        {efOut_Param, {kfSet, kfOutParam}},        {efUntypedOut_Param, {kfSet, kfOutParam}},
        {efConst_Param, {kfRead, kfConstParam}},   {efUntypedConst_Param, {kfRead, kfConstParam}},
        {efValue_Param, {kfRead, kfValParam}},     {efNone, {kfRead, kfUnkParam}},
    };
    for (const Case& c : cases) {
        TPascalVariable* x = Var("X");
        TPascalParameter* p = c.Mode == efNone ? nullptr : Param(c.Mode);
        Reg().AddParamRef(TLoc{0, 7}, x, p, "X", 0);
        ASSERT_EQ(x->NumRefs(), 1) << static_cast<int>(c.Mode);
        // All seven kinds are compared, so a kind recorded in excess fails as well as a missing
        // one.
        for (TKindType k : {kfRead, kfSet, kfVarParam, kfOutParam, kfConstParam, kfValParam, kfUnkParam})
            EXPECT_EQ(x->LastRef().Kind.Has(k), c.Expected.Has(k)) << static_cast<int>(c.Mode) << " kind " << k;
        // The registrator also leaves the parameter in the context, null included when none is
        // known.
        EXPECT_EQ(Parser->Context().CurrParam(), p);
    }
}

TEST_F(RefRegistratorTest, IncLikeIntrinsicRecordsReadAndSet) {
    // The replacement answers for whichever routine and argument it is asked about, so the name of
    // the routine made by Param does not matter.
    ArgumentKnowledge(G()).GetIntrinsicArgumentAccess = [](TAnalysisGlobals&, const TAbsSubprog*, int,
                                                          std::uint32_t& access) {
        access = 0x40 | 0x800;
        return true;
    };
    TPascalVariable* x = Var("X");
    Reg().AddParamRef(TLoc{0, 7}, x, Param(efVar_Param), "X", 0);
    // A single AddParamRef leaves two references, first the read and then the set, in the order in
    // which such a routine uses the variable. A plain var parameter would leave only the set.
    ASSERT_EQ(x->NumRefs(), 2);
    const TRef read = x->Refs().GetLocation(0);
    const TRef set = x->Refs().GetLocation(1);
    for (TKindType k : {kfRead, kfAssignSource, kfVarParam, kfParamHandled}) EXPECT_TRUE(read.Kind.Has(k)) << k;
    for (TKindType k : {kfSet, kfAssignTarget, kfVarParam, kfParamHandled}) EXPECT_TRUE(set.Kind.Has(k)) << k;
}

TEST_F(RefRegistratorTest, BufferArgumentIsAnOutPass) {
    auto modules = std::make_unique<orl::testing_model::TFakeModules>();
    // The routine below belongs to Windows because its location names module 5 and this list gives
    // 5 that name.
    modules->Names = {{0, "Main"}, {5, "Windows"}};
    G().SrcModules = std::move(modules);
    RegisterBufferRoutineNames(G());
    // AnsiToOem of Windows writes its second argument.
    TPascalProcedure* routine = NewPooledProcedure(*TestRun, "AnsiToOem", TLoc{5, 1}, efInterfaced_Scope);
    // Declared as a value parameter, which by the table of pass kinds would be a read. The set and
    // out kinds expected below can therefore only come from the knowledge about the routine.
    TPascalParameter* dest = NewPooledParameter(*TestRun, "Dst", TLoc{5, 1}, efLocal_Scope, efValue_Param);
    dest->SetSubProgOwner(routine);
    TPascalVariable* x = Var("X");
    // The last value is the argument's index counted from zero, so 1 is the second argument.
    Reg().AddParamRef(TLoc{0, 7}, x, dest, "X", 1);
    ASSERT_EQ(x->NumRefs(), 1);
    const TKindSet kinds = x->LastRef().Kind;
    EXPECT_TRUE(kinds.Has(kfSet));
    EXPECT_TRUE(kinds.Has(kfOutParam));
    EXPECT_FALSE(kinds.Has(kfRead));
}

TEST_F(RefRegistratorTest, PredefinedElementsGetNoReadsExceptSelf) {
    TPascalVariable* pi = Var("Pi");
    pi->SetPreDefined(true);
    TPascalVariable* self = Var("Self");
    self->SetPreDefined(true);
    // Both variables carry the predefined flag; Self is in addition entered in the run's slot for
    // it.
    PredefinedSlots(*TestRun).Self = self;
    Reg().AddReadRef(TLoc{0, 9}, pi, "Pi", nullptr, TKindSet{});
    Reg().AddReadRef(TLoc{0, 9}, self, "Self", nullptr, TKindSet{});
    EXPECT_EQ(pi->NumRefs(), 0);
    EXPECT_EQ(self->NumRefs(), 1);
}

TEST_F(RefRegistratorTest, AssignmentToFunctionNameSetsItsResult) {
    TPascalFunction* f = NewPooledFunction(*TestRun, "Calc", TLoc{0, 3}, efModuleGlobal_Scope);
    Reg().AddSetRef(TLoc{0, 5}, f, "Calc", TKindSet{});
    ASSERT_NE(f->ResultVar(), nullptr);
    ASSERT_EQ(f->ResultVar()->NumRefs(), 1);
    EXPECT_TRUE(f->ResultVar()->LastRef().Kind.Has(kfSet));
    EXPECT_TRUE(f->NameAsResult());
    // The set lands on the result variable, which exists after the call, and the function itself
    // gains no reference from it.
    EXPECT_EQ(f->NumRefs(), 0);
}

TEST_F(RefRegistratorTest, OverloadedRoutineOpensOnePendingCallPerCaller) {
    TFakeOverloadCalls calls;
    Reg().SetOverloadCalls(&calls);
    TPascalProcedure* over = NewPooledProcedure(*TestRun, "Show", TLoc{0, 3}, efModuleGlobal_Scope);
    over->IncludeDirective(pdOverload);
    Reg().AddReadRef(TLoc{0, 8}, over, "Show", nullptr, TKindSet{});
    Reg().AddReadRef(TLoc{0, 9}, over, "Show", nullptr, TKindSet{});
    // The second read finds the pair of routine and caller already pending and pushes nothing. The
    // routine has no references of its own at this point.
    EXPECT_EQ(calls.Pushed, 1);
    EXPECT_EQ(over->NumRefs(), 0);
}

TEST_F(RefRegistratorTest, LetterCaseFindingsFollowTheReportedFlag) {
    TPascalProcedure* show = NewPooledProcedure(*TestRun, "ShowMessage", TLoc{0, 3}, efModuleGlobal_Scope);
    Reg().AddReference(TLoc{0, 8}, show, TKindSet{kfRead}, "showmessage");
    // The spelling differs from the declaration here too, but a module that is not reported
    // collects no findings.
    EXPECT_TRUE(Main.BadCase.empty());
    Parser->SetReported(true);
    Reg().AddReference(TLoc{0, 9}, show, TKindSet{kfRead}, "showmessage");
    // The list holds the spelling found at the reference, not the declared one, and only from the
    // second call.
    EXPECT_EQ(Main.BadCase, (std::vector<std::string>{"showmessage"}));
}

// Adds uses lists whose entries carry the module index as their object; the cases check the status
// that SetUsedUnit writes beside them.
class UsedUnitTest : public RefRegistratorTest {
protected:
    void SetUp() override {
        RefRegistratorTest::SetUp();
        // Interface uses: System(-), Windows(2), Classes(3); implementation: SysUtils(4).
        for (auto [name, index] : {std::pair{"System", -1}, std::pair{"Windows", 2}, std::pair{"Classes", 3}}) {
            // Names and statuses are parallel lists: line n of one belongs to line n of the other,
            // so each AddObject needs its Add. The null entry reads as usNotUsed.
            Uses.UsesIntf->AddObject(name, ModIndexObject(index));
            Uses.StatusUsesIntf->Add(nullptr);
        }
        Uses.UsesImpl->AddObject("SysUtils", ModIndexObject(4));
        Uses.StatusUsesImpl->Add(nullptr);
    }
    std::intptr_t IntfStatus(int Line) {
        // The list stores pointers, and the status is a small integer kept in that place.
        return reinterpret_cast<std::intptr_t>(Uses.StatusUsesIntf->GetListValue(Line));
    }
};

TEST_F(UsedUnitTest, StatusByPartOfTheModule) {
    Parser->Context().SetCurrSection(psInterface);
    Reg().SetUsedUnit(2);
    Parser->Context().SetCurrSection(psImplementation);
    Reg().SetUsedUnit(2);  // used in the interface before: stays 1
    Reg().SetUsedUnit(3);  // first used in the implementation: 2
    // Finalization counts as part of the implementation, so SysUtils gets usImplementation.
    Parser->Context().SetCurrSection(psFinalization);
    Reg().SetUsedUnit(4);
    Reg().SetUsedUnit(0);   // the module itself
    Reg().SetUsedUnit(-1);  // no module
    // The entry of System carries -1 as well, yet the call with -1 must not mark it.
    EXPECT_EQ(IntfStatus(0), usNotUsed);
    EXPECT_EQ(IntfStatus(1), usInterface);
    EXPECT_EQ(IntfStatus(2), usImplementation);
    EXPECT_EQ(reinterpret_cast<std::intptr_t>(Uses.StatusUsesImpl->GetListValue(0)), usImplementation);
}

// A program using many units: each reference marks the line of its unit, as
// in a short list, also for an entry whose module became known only after
// other references were marked, and for a list that grew in between.
TEST_F(UsedUnitTest, LongUsesListsMarkTheLineOfEachUnit) {
    constexpr int kUnits = 200;
    for (int i = 0; i < kUnits; ++i) {
        Uses.UsesIntf->AddObject("U" + std::to_string(i), ModIndexObject(i == 150 ? -1 : 10 + i));
        Uses.StatusUsesIntf->Add(nullptr);
    }
    Parser->Context().SetCurrSection(psInterface);
    for (int i = 0; i < kUnits; i += 2) Reg().SetUsedUnit(10 + i);
    // The entry changes while the list keeps its length, so an index remembered from the loop
    // above would still lack module 160.
    Uses.UsesIntf->PutObject(3 + 150, ModIndexObject(10 + 150));  // resolved late
    Reg().SetUsedUnit(10 + 150);
    // An odd neighbour, marked to show that the late entry did not shift the lines around it.
    Reg().SetUsedUnit(10 + 151);
    Reg().SetUsedUnit(999);  // in no list
    Uses.UsesIntf->AddObject("Late", ModIndexObject(900));
    Uses.StatusUsesIntf->Add(nullptr);
    Reg().SetUsedUnit(900);
    for (int i = 0; i < kUnits; ++i) {
        // Unit 150 is even and counts as used through the late call; 151 is the one odd unit that
        // was marked.
        const bool used = i % 2 == 0 || i == 151;
        EXPECT_EQ(IntfStatus(3 + i), used ? usInterface : usNotUsed) << i;
    }
    EXPECT_EQ(IntfStatus(3 + kUnits), usInterface);
    EXPECT_EQ(IntfStatus(1), usNotUsed);
}

}  // namespace
}  // namespace orl::testing_parser
