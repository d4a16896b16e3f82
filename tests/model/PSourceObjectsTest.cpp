/*
 * Checks how references to source objects are recorded per module and how the lists of classes and
 * interfaces are drawn from them. Each test starts with a new collection made from the string
 * table of its run. References are added to the record of a module, which is found by name, and
 * PrepareAll then gathers the declared types across the modules.
 */
#include "model/PSourceObjects.h"

#include <gtest/gtest.h>

#include "ModelTestSupport.h"
#include "tests/TestRun.h"

namespace orl {
namespace {

using testing_model::ModelRun;

class SourceObjectsRun : public ModelRun {
protected:
    void SetUp() override {
        // The base goes first, as the next line already takes the string table from G().
        ModelRun::SetUp();
        All = TAllSourceObjects::Create(G().StringTable());
    }
    IAllSourceObjects All;
};

TEST_F(SourceObjectsRun, RecordsPerModuleAnyLetterCase) {
    TSourceCodeRefs* A = All->AddCodeModule("UnitA", 3);
    ASSERT_NE(A, nullptr);
    // A known name in other letter case returns the existing record, whose index stays 3; the 7 is
    // dropped.
    EXPECT_EQ(All->AddCodeModule("UNITA", 7), A);
    EXPECT_EQ(A->ModuleIndex(), 3);
    EXPECT_EQ(All->RefsForModule("unita"), A);
    EXPECT_EQ(All->AddCodeModule("", 4), nullptr);
    EXPECT_EQ(All->RefsForModule(""), nullptr);
    EXPECT_EQ(All->RefsForModule("Never"), nullptr);

    All->DeleteCodeModule("Unknown");
    All->DeleteCodeModule("unitA");
    EXPECT_EQ(All->RefsForModule("UnitA"), nullptr);
    EXPECT_EQ(All->NumModules(), 0u);
}

TEST_F(SourceObjectsRun, ConsecutiveRepeatsAreRecordedOnce) {
    TSourceCodeRefs* R = All->AddCodeModule("UnitA", 3);
    auto* E = NewPooledVariable(*TestRun, "E", TLoc{3, 1}, efLocal_Scope);
    auto* F = NewPooledVariable(*TestRun, "F", TLoc{3, 1}, efLocal_Scope);
    R->AddObjRef(E, 10);
    R->AddObjRef(E, 10);
    EXPECT_EQ(R->Objects().size(), 1u);
    // A new reference is compared with the last entry only: E, E, F, E is kept as E, F, E, which
    // makes 3.
    R->AddObjRef(F, 10);
    R->AddObjRef(E, 10);
    EXPECT_EQ(R->Objects().size(), 3u);
}

TEST_F(SourceObjectsRun, RenameKeyMovesOnlyToAFreeKey) {
    TSourceCodeRefs* A = All->AddCodeModule("UnitA", 3);
    TSourceCodeRefs* B = All->AddCodeModule("UnitB", 4);
    All->RenameKey("UnitA", "/src/unita.pas");
    EXPECT_EQ(All->RefsForModule("/SRC/UnitA.pas"), A);
    EXPECT_EQ(All->RefsForModule("UnitA"), nullptr);

    All->RenameKey("UnitB", "/src/unita.pas");  // taken: both stay
    EXPECT_EQ(All->RefsForModule("UnitB"), B);
    EXPECT_EQ(All->RefsForModule("/src/unita.pas"), A);

    // No record has the old name, yet the new name still enters the string table; the two records
    // stay as they are.
    All->RenameKey("NoSuchUnit", "/src/new.pas");
    EXPECT_NE(G().StringTable().GetKey("/src/new.pas"), -1);
    EXPECT_EQ(All->RefsForModule("/src/new.pas"), nullptr);
    EXPECT_EQ(All->NumModules(), 2u);
}

TEST_F(SourceObjectsRun, PrepareAllListsDeclaredClassesAndInterfacesOnce) {
    auto* Cls = NewPooledType(*TestRun, "TFoo", TLoc{3, 5}, efInterfaced_Scope, ktClass);
    auto* Obj = NewPooledType(*TestRun, "TOld", TLoc{3, 6}, efInterfaced_Scope, ktOldObject);
    auto* Intf = NewPooledType(*TestRun, "IBar", TLoc{3, 7}, efInterfaced_Scope, ktInterface);
    auto* Predef = NewPooledType(*TestRun, "TObject", TLoc{1, 5}, efSystem_Scope, ktClass);  // not declared in source
    auto* Rec = NewPooledType(*TestRun, "TRec", TLoc{3, 8}, efInterfaced_Scope, ktRecord);
    TSourceCodeRefs* A = All->AddCodeModule("UnitA", 3);
    TSourceCodeRefs* B = All->AddCodeModule("UnitB", 4);
    for (TAbsBaseElement* E : {static_cast<TAbsBaseElement*>(Cls), static_cast<TAbsBaseElement*>(Intf),
                               static_cast<TAbsBaseElement*>(Predef), static_cast<TAbsBaseElement*>(Rec)})
        A->AddObjRef(E, 1);
    // TFoo is now referenced from both modules but is listed once; TRec, a record type, lands in
    // neither list.
    B->AddObjRef(Cls, 2);
    B->AddObjRef(Obj, 3);

    All->PrepareAll();
    // Held by reference, so the last check of the test reads this same list after the second
    // PrepareAll.
    const TStringList& Classes = All->GetClasses()->SL();
    ASSERT_EQ(Classes.Count(), 2);
    EXPECT_EQ(Classes[0], "TFoo");
    EXPECT_EQ(Classes.GetObject(0), Cls);
    EXPECT_EQ(Classes[1], "TOld");
    ASSERT_EQ(All->GetInterfaces()->Count(), 1);
    EXPECT_EQ(All->GetInterfaces()->Get(0), "IBar");

    // TLate is a declared class like TFoo and would be listed, so a count that stays at 2 shows
    // that the second call gathers nothing.
    B->AddObjRef(NewPooledType(*TestRun, "TLate", TLoc{4, 9}, efInterfaced_Scope, ktClass), 4);
    All->PrepareAll();  // once only
    EXPECT_EQ(Classes.Count(), 2);
}

}  // namespace
}  // namespace orl
