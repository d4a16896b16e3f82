#include "model/PObjPool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "ModelTestSupport.h"
#include "tests/TestRun.h"

namespace orl {
namespace {

using Pools = testing_model::ModelRun;

TEST_F(Pools, GrowthByDeltaKeepsAddresses) {
    const size_t initial = PoolStatsOf(*TestRun, TElementClass::PascalField).Size;
    std::vector<TPascalField*> made;
    for (size_t i = 0; i < initial; ++i)
        made.push_back(NewPooledField(*TestRun, "F", TLoc{3, 1}, efInterfaced_Scope, efPublic_Member, false));
    TPascalField* first = made.front();
    TPascalField* next = NewPooledField(*TestRun, "G", TLoc{3, 2}, efInterfaced_Scope, efPublic_Member, false);
    const TPoolStats s = PoolStatsOf(*TestRun, TElementClass::PascalField);
    EXPECT_EQ(s.Size, initial + 64);
    EXPECT_EQ(s.NumUsed, initial + 1);
    EXPECT_EQ(&TestRun->Pools().Fields.At(initial), next);
    EXPECT_EQ(made.front(), first);
    EXPECT_EQ(first->Name(), "F");
}

TEST_F(Pools, FactoriesAdjustPrivateInterfacedScopes) {
    auto* f = NewPooledField(*TestRun, "FPriv", TLoc{3, 1}, efInterfaced_Scope, efPrivate_Member, false);
    auto* sp = NewPooledStrucProcedure(*TestRun, "P", TLoc{3, 1}, efInterfaced_Scope, false, efStrictPrivate_Member);
    auto* c = NewPooledConstructor(*TestRun, "Create", TLoc{3, 1}, efInterfaced_Scope, false, efPrivate_Member);
    auto* p = NewPooledProperty(*TestRun, "Prop", TLoc{3, 1}, efInterfaced_Scope, efPrivate_Member, false);
    auto* pub = NewPooledField(*TestRun, "FPub", TLoc{3, 1}, efInterfaced_Scope, efPublic_Member, true);
    EXPECT_EQ(f->Scope(), efModuleGlobal_Scope);
    EXPECT_EQ(sp->Scope(), efModuleGlobal_Scope);
    EXPECT_EQ(c->Scope(), efInterfaced_Scope);
    EXPECT_EQ(p->Scope(), efInterfaced_Scope);
    EXPECT_EQ(pub->Scope(), efInterfaced_Scope);
    EXPECT_TRUE(pub->IsClassVar());

    auto* intfFunc = NewPooledStrucFunction(*TestRun, "Get", TLoc{3, 1}, efInterfaced_Scope, false, efPublic_Member, true);
    EXPECT_EQ(intfFunc->ResultVar()->NameKey(), 0);
    auto* func = NewPooledStrucFunction(*TestRun, "Get", TLoc{3, 1}, efInterfaced_Scope, false, efPublic_Member, false);
    EXPECT_EQ(func->ResultVar()->Name(), "Result");
    EXPECT_EQ(func->ResultVar()->Scope(), efLocal_Scope);

    TModuleBlock* init = NewPooledModuleBlock(*TestRun, TLoc{3, 80}, efInit_Block);
    EXPECT_EQ(init->QualifiedName(), "initialization");
    EXPECT_EQ(init->ImplementationBeginsLoc(), (TLoc{3, 80}));
    EXPECT_EQ(init->ModuleIndex(), 3);
}

// Two runs in one process: each has pools of its own, so the second sees
// nothing of the first and the first's elements stay as they were while the
// second makes and names its own, with no current run set at all.
TEST(PoolRuns, EachRunHasElementsOfItsOwn) {
    auto fill = [](TAnalysisGlobals& g, const char* typeName) {
        TPascalType* t = NewPooledType(g, typeName, TLoc{3, 1}, efInterfaced_Scope, ktClass);
        TPascalField* f = NewPooledField(g, "FData", TLoc{3, 2}, efInterfaced_Scope, efPublic_Member, false);
        f->SetOwner(t);
        f->AddRef(TLoc{3, 9}, {kfRead}, nullptr);
        TPascalFunction* fn = NewPooledFunction(g, "Calc", TLoc{3, 3}, efInterfaced_Scope);
        fn->AddParam(NewPooledParameter(g, "X", TLoc{3, 3}, efLocal_Scope, efValue_Param));
        g.AllIds().TypesList->AddId(t);
        g.AllIds().FieldsList->AddId(f);
        return std::vector<TAbsElement*>{t, f, fn};
    };

    TestRun = nullptr;
    auto first = std::make_unique<TAnalysisGlobals>();
    auto second = std::make_unique<TAnalysisGlobals>();
    // Different first names, so that the tables give their keys in another order.
    first->StringTable().AddString("zzz");
    const std::vector<TAbsElement*> one = fill(*first, "TFirst");
    const std::vector<TAbsElement*> two = fill(*second, "TSecond");
    for (std::size_t i = 0; i < one.size(); ++i) {
        EXPECT_NE(one[i], two[i]);
        EXPECT_EQ(one[i]->Run(), first.get());
        EXPECT_EQ(two[i]->Run(), second.get());
    }
    EXPECT_EQ(one[0]->Name(), "TFirst");
    EXPECT_EQ(two[0]->Name(), "TSecond");
    EXPECT_EQ(static_cast<TPascalFunction*>(one[2])->ResultVar()->Run(), first.get());
    EXPECT_EQ(static_cast<TPascalFunction*>(two[2])->ResultVar()->Name(), "Result");
    EXPECT_EQ(second->StringTable().GetKey("tfirst"), -1);
    EXPECT_EQ(first->StringTable().GetKey("tsecond"), -1);
    EXPECT_EQ(PoolStatsOf(*first, TElementClass::PascalField).NumUsed, 1u);
    EXPECT_EQ(PoolStatsOf(*second, TElementClass::PascalField).NumUsed, 1u);

    // The first run ends; the second's elements are untouched.
    first.reset();
    EXPECT_EQ(two[0]->Name(), "TSecond");
    EXPECT_EQ(static_cast<TPascalField*>(two[1])->Owner(), two[0]);
    EXPECT_EQ(static_cast<TPascalField*>(two[1])->RefsOrNull()->Count(), 1);
    EXPECT_EQ(second->AllIds().TypesList->NumItems(), 1);
}

// A run that starts over with its own state hands its cleared elements out again.
TEST(PoolRuns, ResetRunReusesClearedElements) {
    TAnalysisGlobals g;
    TPascalType* t = NewPooledType(g, "TFirst", TLoc{3, 1}, efInterfaced_Scope, ktClass);
    TPascalField* f = NewPooledField(g, "FData", TLoc{3, 2}, efInterfaced_Scope, efPublic_Member, false);
    f->SetOwner(t);
    TDfmObject* form = NewPooledDfmObject(g, "Form1", TLoc{3, 0});
    form->PropValues().Add("Left = 1");
    ResetObjectPools(g);
    EXPECT_EQ(NewPooledType(g, "TSecond", TLoc{4, 1}, efInterfaced_Scope, ktRecord), t);
    EXPECT_EQ(g.Pools().Fields.Take(&g), f);
    EXPECT_EQ(g.Pools().DfmObjects.Take(&g), form);
    EXPECT_EQ(t->Name(), "TSecond");
    EXPECT_EQ(t->Members().Count(), 0);
    EXPECT_EQ(f->NameKey(), 0);
    EXPECT_EQ(f->Owner(), nullptr);
    EXPECT_EQ(f->Run(), &g);
    EXPECT_EQ(form->PropValues().Count(), 0);
    EXPECT_EQ(PoolStatsOf(g, TElementClass::PascalField).NumUsed, 1u);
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
    TPascalType* first = NewPooledType(*TestRun, "TNode", TLoc{3, 1}, efInterfaced_Scope, ktRecord);
    const int32_t key = first->NameKey();
    EXPECT_EQ(TypeNameKeyUses(*TestRun, key), 1u);
    NewPooledVariable(*TestRun, "TNode", TLoc{3, 2}, efInterfaced_Scope);  // not a type
    EXPECT_EQ(TypeNameKeyUses(*TestRun, key), 1u);
    TPascalType* other = NewPooledType(*TestRun, "TOther", TLoc{3, 3}, efInterfaced_Scope, ktRecord);
    other->SetNameKey(key);
    EXPECT_EQ(TypeNameKeyUses(*TestRun, key), 2u);
    ResetObjectPools(*TestRun);
    EXPECT_EQ(TypeNameKeyUses(*TestRun, key), 0u);
}

// The index behind the pointers waiting for a type: a type is found by the
// name of its undeclared base type as that base is now (renamed, declared,
// undeclared again), and not once it has another base.
TEST_F(Pools, TypesAreFoundByTheCurrentNameOfTheirUndeclaredBase) {
    auto waitingFor = [](int32_t key) {
        std::vector<TPascalType*> found;
        TypesWithBaseTypeNamed(*TestRun, key, found);
        std::sort(found.begin(), found.end());
        found.erase(std::unique(found.begin(), found.end()), found.end());
        return found;
    };
    using Types = std::vector<TPascalType*>;
    TPascalType* placeholder = NewPooledType(*TestRun, "TNode", TLoc{-1, -1}, efInterfaced_Scope, ktUnknown);
    ASSERT_FALSE(placeholder->Declared());
    TPascalType* p1 = NewPooledType(*TestRun, "P1", TLoc{3, 1}, efInterfaced_Scope, ktPointer);
    TPascalType* p2 = NewPooledType(*TestRun, "P2", TLoc{3, 2}, efInterfaced_Scope, ktPointer);
    p1->SetBaseType(placeholder);
    p2->SetBaseType(placeholder);
    const int32_t node = placeholder->NameKey();
    Types both{p1, p2};
    std::sort(both.begin(), both.end());
    EXPECT_EQ(waitingFor(node), both);

    // p2 gets another base: only p1 waits; p2 back on the placeholder waits again.
    TPascalType* other = NewPooledType(*TestRun, "TOther", TLoc{-1, -1}, efInterfaced_Scope, ktUnknown);
    p2->SetBaseType(other);
    EXPECT_EQ(waitingFor(node), Types{p1});
    EXPECT_EQ(waitingFor(other->NameKey()), Types{p2});
    p2->SetBaseType(placeholder);
    EXPECT_EQ(waitingFor(node), both);

    // Renamed: found under the new name only, and under the old once named back.
    TPascalType* renamer = NewPooledType(*TestRun, "TRenamed", TLoc{3, 9}, efInterfaced_Scope, ktRecord);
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

    ResetObjectPools(*TestRun);
    EXPECT_EQ(waitingFor(node), Types{});
}

}  // namespace
}  // namespace orl
