// The passes after parsing on small models built by hand on top of a parsed
// sample project (so that its modules exist and are reported).

#include <gtest/gtest.h>

#include <map>

#include "analysis/PManager.h"
#include "model/PCodElem.h"
#include "model/PIdList.h"
#include "model/PObjPool.h"
#include "model/PRefList.h"
#include "tests/analysis/DriverTestSupport.h"
#include "tests/TestRun.h"

namespace orl {
namespace {

using testing_driver::kAnalysisFixtures;
using testing_driver::TDriverRun;

class PassesTest : public ::testing::Test {
protected:
    void SetUp() override {
        Run = std::make_unique<TDriverRun>(kAnalysisFixtures + "sample/SampleApp.dpr");
        ASSERT_TRUE(Run->Run()) << Run->Error;
        Main = 0;
        Other = Run->Modules().IndexOf("Shapes");
        ASSERT_TRUE(Run->Modules().ModuleIsReported(Other));
    }

    TIdentifierLists& Ids() { return Run->Handler->Globals().AllIds(); }

    template <class T>
    T* Declared(T* e) {
        e->SetDeclared(true);
        return e;
    }
    TPascalType* Class(const std::string& Name, TPascalType* Ancestor = nullptr, TModIndex Module = 0) {
        auto* t = Declared(NewPooledType(*TestRun, Name, TLoc{Module, 10}, efInterfaced_Scope, ktClass));
        if (Ancestor != nullptr) t->SetOwner(Ancestor);
        Ids().TypesList->AddId(t);
        return t;
    }
    TPascalStrucProcedure* Method(TPascalType* Owner, const std::string& Name,
                                  TElementFlags ClassScope = efPublic_Member, TModIndex Module = -2) {
        const TModIndex m = Module == -2 ? Owner->DeclarationBeginsLoc().Module : Module;
        auto* p = Declared(NewPooledStrucProcedure(*TestRun, Name, TLoc{m, 11}, efInterfaced_Scope, false, ClassScope));
        p->SetOwner(Owner);
        Ids().StrucProcsList->AddId(p);
        return p;
    }
    static void Ref(TAbsBaseElement* E, TModIndex Module, TExpandedLine Line, TKindSet Kinds) {
        TRef r;
        r.Loc = TLoc{Module, Line};
        r.Kind = Kinds;
        E->Refs().Add(r);
    }
    static std::vector<TExpandedLine> RefLines(const TAbsBaseElement* E) {
        std::vector<TExpandedLine> lines;
        if (const TRefList* refs = E->RefsOrNull())
            for (const TRef& r : *refs) lines.push_back(r.Loc.Line);
        return lines;
    }

    std::unique_ptr<TDriverRun> Run;
    TModIndex Main = 0;
    TModIndex Other = -1;
};

TEST_F(PassesTest, ClassReferenceReadsReachSameNamedMembersOfDescendantsByVisibility) {
    TPascalType* base = Class("TBaseX");
    TPascalStrucProcedure* m = Method(base, "Run");
    Ref(m, Main, 40, TKindSet{kfRead, kfClassRef});
    Ref(m, Main, 41, TKindSet{kfRead});  // not through a class reference: not copied
    auto* pub = Method(Class("TPubX", base), "Run", efPublic_Member);
    auto* privSame = Method(Class("TPrivX", base), "Run", efPrivate_Member);
    auto* privOther = Method(Class("TPrivOtherX", base, Other), "Run", efPrivate_Member);
    auto* strict = Method(Class("TStrictX", base), "Run", efStrictPrivate_Member);
    auto* unrelated = Method(Class("TUnrelatedX"), "Run", efPublic_Member);

    Run->Handler->AfterParsing();

    EXPECT_EQ(RefLines(pub), std::vector<TExpandedLine>{40});
    EXPECT_EQ(RefLines(privSame), std::vector<TExpandedLine>{40});
    EXPECT_TRUE(RefLines(privOther).empty());
    EXPECT_TRUE(RefLines(strict).empty());
    EXPECT_TRUE(RefLines(unrelated).empty());
    // Members of descendants reached this way count as possibly used.
    EXPECT_TRUE(pub->PossiblyUsed());
    EXPECT_FALSE(unrelated->PossiblyUsed());
}

TEST_F(PassesTest, VirtualCallsFromInsideTheClassReachOverrides) {
    TPascalType* shape = Class("TShapeX");
    TPascalStrucProcedure* draw = Method(shape, "Draw");
    draw->SetCodeBeginsLoc(TLoc{Main, 20});
    draw->SetCodeEndsLoc(TLoc{Main, 25});
    TPascalStrucProcedure* paint = Method(shape, "Paint");
    paint->IncludeDirective(pdVirtual);
    Ref(paint, Main, 22, TKindSet{kfRead});  // inside Draw
    Ref(paint, Main, 60, TKindSet{kfRead});  // from outside the class
    TPascalStrucProcedure* area = Method(shape, "Area");
    area->IncludeDirective(pdVirtual);
    area->IncludeDirective(pdAbstractMethod);
    Ref(area, Main, 23, TKindSet{kfRead});

    TPascalType* circle = Class("TCircleX", shape);
    TPascalStrucProcedure* circlePaint = Method(circle, "Paint");
    circlePaint->IncludeDirective(pdOverride);
    TPascalStrucProcedure* circleArea = Method(circle, "Area");
    circleArea->IncludeDirective(pdOverride);

    Run->Handler->AfterParsing();

    EXPECT_EQ(RefLines(circlePaint), std::vector<TExpandedLine>{22});
    EXPECT_EQ(RefLines(circleArea), std::vector<TExpandedLine>{23});
    // An abstract method keeps no references, also when it was called.
    EXPECT_EQ(area->NumRefs(), 0);
    EXPECT_EQ(RefLines(paint), (std::vector<TExpandedLine>{22, 60}));
    // Overrides of a virtual method count as possibly used.
    EXPECT_TRUE(circlePaint->PossiblyUsed());
}

TEST_F(PassesTest, ExecuteOfAThreadClassIsPossiblyUsedOnlyWhenItOverrides) {
    TPascalType* thread = Class("TThread");
    TPascalType* mine = Class("TMyThreadX", thread);
    TPascalStrucProcedure* overriding = Method(mine, "Execute");
    overriding->IncludeDirective(pdOverride);
    TPascalStrucProcedure* plain = Method(Class("TPlainThreadX", thread), "Execute");
    TPascalStrucProcedure* notThread = Method(Class("TWorkerX"), "Execute");
    notThread->IncludeDirective(pdOverride);

    Run->Handler->AfterParsing();

    EXPECT_TRUE(overriding->PossiblyUsed());
    EXPECT_FALSE(plain->PossiblyUsed());
    EXPECT_FALSE(notThread->PossiblyUsed());
}

TEST_F(PassesTest, FieldUsesThroughAVariableBecomeUsesOfTheVariable) {
    TPascalVariable* v = Declared(NewPooledVariable(*TestRun, "PointVar", TLoc{Main, 5}, efModuleGlobal_Scope));
    Ids().VarsList->AddId(v);
    TPascalFieldInstance* x = Declared(NewPooledFieldInstance(*TestRun, "X", TLoc{Main, 5}, efModuleGlobal_Scope));
    x->SetOwner(v);
    Ids().FieldInstancesList->AddId(x);
    Ref(v, Main, 31, TKindSet{kfSet});
    Ref(x, Main, 30, TKindSet{kfRead});
    Ref(x, Main, 31, TKindSet{kfRead});
    Ref(x, Main, 32, TKindSet{kfRead, kfImplicit});

    Run->Handler->AfterParsing();

    // Line 30 is new for the variable; line 31 it had already; implicit uses stay out.
    EXPECT_EQ(RefLines(v), (std::vector<TExpandedLine>{30, 31}));
    EXPECT_TRUE(v->Refs().GetLocation(1).Kind.Has(kfSet));
}

TEST_F(PassesTest, EveryReferenceIsNumberedByItsPlaceAfterParsing) {
    TPascalVariable* v = Declared(NewPooledVariable(*TestRun, "Counter", TLoc{Main, 5}, efModuleGlobal_Scope));
    Ids().VarsList->AddId(v);
    for (TExpandedLine line : {40, 41, 42}) Ref(v, Main, line, TKindSet{kfRead});
    // A list that shares the first one's references, and has one of its own.
    TPascalVariable* w = Declared(NewPooledVariable(*TestRun, "Copy", TLoc{Main, 6}, efModuleGlobal_Scope));
    Ids().VarsList->AddId(w);
    w->Refs().Clone(v->Refs());
    Ref(w, Main, 43, TKindSet{kfSet});

    Run->Handler->AfterParsing();

    for (const TPascalVariable* e : {v, w}) {
        const TRefList& refs = *e->RefsOrNull();
        ASSERT_EQ(refs.Count(), e == v ? 3 : 4) << e->Name();
        for (int k = 0; k < refs.Count(); ++k) EXPECT_EQ(refs.GetLocation(k).IndexInList, k) << e->Name() << " " << k;
    }
    EXPECT_EQ(RefLines(w), (std::vector<TExpandedLine>{40, 41, 42, 43}));
}

TEST_F(PassesTest, CleanUpKeepsOnlyDocumentedElements) {
    // Predefined elements left the lists when the run ended but stay findable by name.
    EXPECT_EQ(Ids().TypesList->FindByNameKey(Run->Handler->Globals().StringTable(), "Integer"), nullptr);
    const TAbsElement* integer = Run->Handler->FindPredefinedIdentifier("integer");
    ASSERT_NE(integer, nullptr);
    EXPECT_TRUE(integer->PreDefined());
    for (const TAbsElement* e : Ids().TypesList->Items()) EXPECT_FALSE(e->PreDefined());

    TPascalType* dummy = Class("TDummyForm");
    TPascalType* kept = Class("TKeptX");
    TPascalType* unreportedModule = Class("TElsewhereX", nullptr, Run->Modules().IndexOf("MissingUnit"));
    TPascalVariable* local = Declared(NewPooledVariable(*TestRun, "LocalX", TLoc{Main, 7}, efLocal_Scope));
    Ids().VarsList->AddId(local);
    TPascalType* intf = Declared(NewPooledType(*TestRun, "IThingX", TLoc{Main, 12}, efInterfaced_Scope, ktInterface));
    Ids().TypesList->AddId(intf);

    Run->Handler->AfterParsing();

    TIdList& types = *Ids().TypesList;
    auto has = [](const TIdList& list, const TAbsElement* e) {
        return std::find(list.Items().begin(), list.Items().end(), e) != list.Items().end();
    };
    EXPECT_FALSE(has(types, dummy));
    EXPECT_TRUE(has(types, kept));
    EXPECT_FALSE(has(types, unreportedModule));
    EXPECT_TRUE(has(*Ids().VarsList, local));  // the test run shows local identifiers
}

TEST(PassesLocalIds, LocalIdentifiersLeaveWhenTheRunDoesNotShowThem) {
    TDriverRun run(kAnalysisFixtures + "sample/SampleApp.dpr");
    run.Start();
    TCodeHandler& h = *run.Handler;
    std::string config;
    h.BeforeWork(std::string(), config, run.Options, false, false, std::string());
    h.Parse();
    TPascalVariable* local = NewPooledVariable(*TestRun, "LocalY", TLoc{0, 7}, efLocal_Scope);
    local->SetDeclared(true);
    h.Globals().AllIds().VarsList->AddId(local);
    h.AfterParsing();
    EXPECT_EQ(h.Globals().AllIds().VarsList->FindByNameKey(h.Globals().StringTable(), "LocalY"), nullptr);
    EXPECT_FALSE(h.AcceptedId(local));
}

}  // namespace
}  // namespace orl

#include "tests/foundation/TempFolder.h"

namespace orl {
namespace {

// A field of a function's result set through the result variable: the line
// becomes one of the lines that set the result, as a plain assignment to
// the result is.
TEST(PassesResultFields, AFieldSetThroughTheResultSetsTheResult) {
    testing::TempFolder dir;
    dir.Write("Main.dpr",
              "program Main;\n"                       // 0
              "type TRec = record X: Integer; end;\n"  // 1
              "function F: TRec;\n"                    // 2
              "begin\n"                                // 3
              "  Result.X := 1;\n"                     // 4
              "end;\n"                                 // 5
              "function G: Integer;\n"                 // 6
              "begin\n"                                // 7
              "  Result := 2;\n"                       // 8
              "end;\n"                                 // 9
              "begin\n  F; G;\nend.\n");
    testing_driver::TDriverRun run(dir / "Main.dpr");
    ASSERT_TRUE(run.Run()) << run.Error;
    std::map<std::string, std::vector<TExpandedLine>> lines;
    const TIdList& funcs = *run.Handler->Globals().AllIds().FuncsList;
    for (int i = 0; i < funcs.NumItems(); ++i) {
        const auto* f = static_cast<const TPascalFunction*>(funcs.Item(i));
        if (f == nullptr || f->PreDefined() || !f->ResultSetLocations()) continue;
        for (int j = 0; j < f->ResultSetLocations()->Count(); ++j)
            lines[f->Name()].push_back(f->ResultSetLocations()->GetLocation(j).Line);
    }
    EXPECT_EQ(lines["F"], std::vector<TExpandedLine>{4});
    EXPECT_EQ(lines["G"], std::vector<TExpandedLine>{8});
}

}  // namespace
}  // namespace orl
