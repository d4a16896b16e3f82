#include "model/PObjPool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "ModelTestSupport.h"

namespace orl {
namespace {

using Pools = testing_model::ModelRun;

TEST_F(Pools, GrowthByDeltaKeepsAddresses) {
    const size_t initial = PoolStatsOf(TElementClass::PascalField).Size;
    std::vector<TPascalField*> made;
    for (size_t i = 0; i < initial; ++i)
        made.push_back(NewPooledField("F", TLoc{3, 1}, efInterfaced_Scope, efPublic_Member, false));
    TPascalField* first = made.front();
    TPascalField* next = NewPooledField("G", TLoc{3, 2}, efInterfaced_Scope, efPublic_Member, false);
    const TPoolStats s = PoolStatsOf(TElementClass::PascalField);
    EXPECT_EQ(s.Size, initial + 64);
    EXPECT_EQ(s.NumUsed, initial + 1);
    EXPECT_EQ(&ObjectPools().Fields.At(initial), next);
    EXPECT_EQ(made.front(), first);
    EXPECT_EQ(first->Name(), "F");
}

TEST_F(Pools, FactoriesAdjustPrivateInterfacedScopes) {
    auto* f = NewPooledField("FPriv", TLoc{3, 1}, efInterfaced_Scope, efPrivate_Member, false);
    auto* sp = NewPooledStrucProcedure("P", TLoc{3, 1}, efInterfaced_Scope, false, efStrictPrivate_Member);
    auto* c = NewPooledConstructor("Create", TLoc{3, 1}, efInterfaced_Scope, false, efPrivate_Member);
    auto* p = NewPooledProperty("Prop", TLoc{3, 1}, efInterfaced_Scope, efPrivate_Member, false);
    auto* pub = NewPooledField("FPub", TLoc{3, 1}, efInterfaced_Scope, efPublic_Member, true);
    EXPECT_EQ(f->Scope(), efModuleGlobal_Scope);
    EXPECT_EQ(sp->Scope(), efModuleGlobal_Scope);
    EXPECT_EQ(c->Scope(), efInterfaced_Scope);
    EXPECT_EQ(p->Scope(), efInterfaced_Scope);
    EXPECT_EQ(pub->Scope(), efInterfaced_Scope);
    EXPECT_TRUE(pub->IsClassVar());

    auto* intfFunc = NewPooledStrucFunction("Get", TLoc{3, 1}, efInterfaced_Scope, false, efPublic_Member, true);
    EXPECT_EQ(intfFunc->ResultVar()->NameKey(), 0);
    auto* func = NewPooledStrucFunction("Get", TLoc{3, 1}, efInterfaced_Scope, false, efPublic_Member, false);
    EXPECT_EQ(func->ResultVar()->Name(), "Result");
    EXPECT_EQ(func->ResultVar()->Scope(), efLocal_Scope);

    TModuleBlock* init = NewPooledModuleBlock(TLoc{3, 80}, efInit_Block);
    EXPECT_EQ(init->QualifiedName(), "initialization");
    EXPECT_EQ(init->ImplementationBeginsLoc(), (TLoc{3, 80}));
    EXPECT_EQ(init->ModuleIndex(), 3);
}

// Two runs in one process: the second sees nothing of the first.
TEST(PoolRuns, SecondRunReusesClearedElements) {
    auto firstRun = [](TAnalysisGlobals& g) {
        TPascalType* t = NewPooledType("TFirst", TLoc{3, 1}, efInterfaced_Scope, ktClass);
        TPascalField* f = NewPooledField("FData", TLoc{3, 2}, efInterfaced_Scope, efPublic_Member, false);
        f->SetOwner(t);
        f->AddRef(TLoc{3, 9}, {kfRead}, nullptr);
        TPascalFunction* fn = NewPooledFunction("Calc", TLoc{3, 3}, efInterfaced_Scope);
        fn->AddParam(NewPooledParameter("X", TLoc{3, 3}, efLocal_Scope, efValue_Param));
        fn->ResultSetLocations()->AddLocation(TLoc{3, 4});
        TDfmObject* form = NewPooledDfmObject("Form1", TLoc{3, 0});
        form->PropValues().Add("Left = 1");
        g.AllIds().TypesList->AddId(t);
        g.AllIds().FieldsList->AddId(f);
        return std::vector<TAbsElement*>{t, f, fn, form};
    };

    ResetObjectPools();
    std::vector<TAbsElement*> first;
    {
        TAnalysisGlobals g;
        AnalysisGlobals = &g;
        first = firstRun(g);
        AnalysisGlobals = nullptr;
    }
    ResetObjectPools();
    TAnalysisGlobals g;
    AnalysisGlobals = &g;
    TPascalType* t = NewPooledType("TSecond", TLoc{4, 1}, efInterfaced_Scope, ktRecord);
    TPascalField* f = ObjectPools().Fields.Take();
    TPascalFunction* fn = ObjectPools().Functions.Take();
    TDfmObject* form = ObjectPools().DfmObjects.Take();
    EXPECT_EQ(t, first[0]);
    EXPECT_EQ(f, first[1]);
    EXPECT_EQ(fn, first[2]);
    EXPECT_EQ(form, first[3]);
    EXPECT_EQ(t->Members().Count(), 0);
    EXPECT_EQ(t->Name(), "TSecond");
    EXPECT_EQ(f->NameKey(), 0);
    EXPECT_EQ(f->Owner(), nullptr);
    EXPECT_EQ(f->RefsOrNull(), nullptr);
    EXPECT_EQ(fn->NumParameters(), 0);
    EXPECT_EQ(fn->ResultSetLocations()->Count(), 0);
    EXPECT_EQ(form->PropValues().Count(), 0);
    EXPECT_EQ(g.AllIds().TypesList->NumItems(), 0);
    EXPECT_EQ(PoolStatsOf(TElementClass::PascalField).NumUsed, 1u);
    AnalysisGlobals = nullptr;
    ResetObjectPools();
}

TEST(AnalysisState, ListsExistEmptyAndStringsFoundStaySortedOnce) {
    TAnalysisGlobals g;
    for (int i = 0; i < TIdentifierLists::Count; ++i) {
        ASSERT_NE(g.AllIds().List(i), nullptr) << i;
        EXPECT_EQ(g.AllIds().List(i)->NumItems(), 0);
    }
    for (const char* s : {"beta", "Alpha", "BETA", "gamma", "alpha"}) g.StringsFound->Add(s);
    ASSERT_EQ(g.StringsFound->Count(), 3);
    EXPECT_EQ(g.StringsFound->Get(0), "Alpha");
    EXPECT_EQ(g.StringsFound->Get(1), "beta");
    EXPECT_EQ(g.StringTable().GetKey(""), 0);
    EXPECT_TRUE(g.StringTableCS().CaseSensitive());
    EXPECT_FALSE(g.StringTable().CaseSensitive());

    // Objects of later subsystems are freed with the state.
    static int freed;
    freed = 0;
    {
        TAnalysisGlobals owner;
        owner.NamespaceHandler.Reset(reinterpret_cast<TNamespaceHandler*>(new int(5)),
                                     [](TNamespaceHandler* p) {
                                         delete reinterpret_cast<int*>(p);
                                         ++freed;
                                     });
    }
    EXPECT_EQ(freed, 1);
}

// The count behind skipping the search for pointers waiting for a type: a
// name given to one type only, to two types, and nothing after a reset.
TEST_F(Pools, TypeNameKeysAreCountedPerType) {
    TPascalType* first = NewPooledType("TNode", TLoc{3, 1}, efInterfaced_Scope, ktRecord);
    const int32_t key = first->NameKey();
    EXPECT_EQ(TypeNameKeyUses(key), 1u);
    NewPooledVariable("TNode", TLoc{3, 2}, efInterfaced_Scope);  // not a type
    EXPECT_EQ(TypeNameKeyUses(key), 1u);
    TPascalType* other = NewPooledType("TOther", TLoc{3, 3}, efInterfaced_Scope, ktRecord);
    other->SetNameKey(key);
    EXPECT_EQ(TypeNameKeyUses(key), 2u);
    ResetObjectPools();
    EXPECT_EQ(TypeNameKeyUses(key), 0u);
}

// The index behind the pointers waiting for a type: a type is found by the
// name of its undeclared base type as that base is now (renamed, declared,
// undeclared again), and not once it has another base.
TEST_F(Pools, TypesAreFoundByTheCurrentNameOfTheirUndeclaredBase) {
    auto waitingFor = [](int32_t key) {
        std::vector<TPascalType*> found;
        TypesWithBaseTypeNamed(key, found);
        std::sort(found.begin(), found.end());
        found.erase(std::unique(found.begin(), found.end()), found.end());
        return found;
    };
    using Types = std::vector<TPascalType*>;
    TPascalType* placeholder = NewPooledType("TNode", TLoc{-1, -1}, efInterfaced_Scope, ktUnknown);
    ASSERT_FALSE(placeholder->Declared());
    TPascalType* p1 = NewPooledType("P1", TLoc{3, 1}, efInterfaced_Scope, ktPointer);
    TPascalType* p2 = NewPooledType("P2", TLoc{3, 2}, efInterfaced_Scope, ktPointer);
    p1->SetBaseType(placeholder);
    p2->SetBaseType(placeholder);
    const int32_t node = placeholder->NameKey();
    Types both{p1, p2};
    std::sort(both.begin(), both.end());
    EXPECT_EQ(waitingFor(node), both);

    // p2 gets another base: only p1 waits; p2 back on the placeholder waits again.
    TPascalType* other = NewPooledType("TOther", TLoc{-1, -1}, efInterfaced_Scope, ktUnknown);
    p2->SetBaseType(other);
    EXPECT_EQ(waitingFor(node), Types{p1});
    EXPECT_EQ(waitingFor(other->NameKey()), Types{p2});
    p2->SetBaseType(placeholder);
    EXPECT_EQ(waitingFor(node), both);

    // Renamed: found under the new name only, and under the old once named back.
    TPascalType* renamer = NewPooledType("TRenamed", TLoc{3, 9}, efInterfaced_Scope, ktRecord);
    const int32_t renamed = renamer->NameKey();
    placeholder->SetNameKey(renamed);
    EXPECT_EQ(waitingFor(node), Types{});
    EXPECT_EQ(waitingFor(renamed), both);
    placeholder->SetNameKey(node);
    EXPECT_EQ(waitingFor(node), both);
    EXPECT_EQ(waitingFor(renamed), Types{});

    // A declared base has no one waiting for it, until it is no longer declared.
    placeholder->SetDeclarationBeginsLoc(TLoc{3, 5});
    EXPECT_EQ(waitingFor(node), Types{});
    placeholder->SetDeclarationBeginsLoc(TLoc{-1, -1});
    EXPECT_EQ(waitingFor(node), both);

    ResetObjectPools();
    EXPECT_EQ(waitingFor(node), Types{});
}

}  // namespace
}  // namespace orl
