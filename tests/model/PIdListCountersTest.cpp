/*
 * Checks which of the numbered counters include a given element, and what they add up to over
 * whole lists. Each table case builds one pooled element with chosen scope, kind and references,
 * puts it alone in a list and collects the names of the counters that yield 1. That set is
 * compared with names that must and must not appear. Further tests cover empty, predefined and
 * mixed lists, the TIdListCounters accessors, and the counter names themselves.
 */
#include "model/PIdListCounters.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

#include "model/PIdList.h"
#include "ModelTestSupport.h"
#include "tests/TestRun.h"

namespace orl {
namespace {

using testing_model::ModelRun;

class CountersRun : public ModelRun {
protected:
    // Gives E the requested number of references per kind. They share one location and differ in
    // kind alone, so kind and number are what a case can vary.
    static void AddRefs(TAbsBaseElement* E, int Reads, int Sets, int UnkParams) {
        auto Add = [E](TKindSet Kind) {
            TRef R;
            R.Loc = TLoc{3, 50};
            R.Kind = Kind;
            E->Refs().Add(R);
        };
        for (int I = 0; I < Reads; ++I) Add({kfRead});
        for (int I = 0; I < Sets; ++I) Add({kfSet});
        for (int I = 0; I < UnkParams; ++I) Add({kfUnkParam});
    }
    // The names of the counters that count the list's single element.
    static std::set<std::string> CountersOf(TAbsElement* E) {
        // With one element in the list a counter can tell just whether its condition holds, so
        // comparing with 1 turns each count into a yes or no.
        TIdList List;
        List.AddId(E);
        std::set<std::string> Names;
        for (int I = 0; I < IdCounterCount; ++I)
            if (CountIdList(List, static_cast<TIdCounter>(I)) == 1) Names.insert(IdCounterName(static_cast<TIdCounter>(I)));
        return Names;
    }
};

// The two sets need not cover all counters. A counter named in neither is not checked for that
// case, so a new counter passes here until a case names it.
struct CounterCase {
    const char* what;
    std::function<TAbsElement*()> make;
    std::set<std::string> in;
    std::set<std::string> notIn;
};

TEST_F(CountersRun, ConditionsOfSingleElements) {
    const TLoc Src{3, 10};
    // The returned lambda captures by value because it runs after this call has returned, when
    // references to Mode, Scope and the reference numbers would dangle.
    auto Param = [&](TElementFlags Mode, TElementFlags Scope, int Reads, int Sets, int Unk) {
        return [=]() -> TAbsElement* {
            auto* P = NewPooledParameter(*TestRun, "P", Src, Scope, Mode);
            AddRefs(P, Reads, Sets, Unk);
            return P;
        };
    };
    // The makers run later, in the loop below, not while the table is built. Several cases differ
    // in one property to show a boundary: a reference of kind kfUnkParam keeps an untyped const
    // parameter out of the unused count but not a plain const one, and a write alone leaves a
    // value parameter unused but not a var parameter. An interfaced parameter counts in NumGlobal
    // yet not in NumValueParamsGlobal.
    const CounterCase Cases[] = {
        {"variable set once", [&] {
             auto* V = NewPooledVariable(*TestRun, "V", Src, efLocal_Scope);
             // One write and no read is enough to keep a variable out of NumUnused.
             AddRefs(V, 0, 1, 0);
             return static_cast<TAbsElement*>(V);
         },
         {"NumDeclared", "NumLocal", "NumTypeSimple"}, {"NumUnused", "NumGlobal"}},
        {"unread type", [&] { return static_cast<TAbsElement*>(NewPooledType(*TestRun, "T", Src, efInterfaced_Scope, ktInterface)); },
         {"NumUnused", "NumTypeInterface", "NumTypeSimple", "NumTypeInterfaceUnused", "NumGlobal", "NumInterfaced"},
         {"NumLocal", "NumTypeClass"}},
        {"routine", [&] { return static_cast<TAbsElement*>(NewPooledProcedure(*TestRun, "R", Src, efModuleGlobal_Scope)); },
         {"NumTypeSimple", "NumGlobal", "NumTypeSimpleGlobal"}, {"NumInterfaced", "NumTypeSimpleInterfaced"}},
        {"absolute variable passed untyped", [&] {
             auto* V = NewPooledVariable(*TestRun, "V", Src, efModuleGlobal_Scope);
             // The absolute directive moves the variable to counters of its own: with just an
             // untyped pass it appears in NumAbsUnused and not in NumUnused.
             V->IncludeDirective(pdAbsolute);
             AddRefs(V, 0, 0, 1);
             return static_cast<TAbsElement*>(V);
         },
         {"NumAbs", "NumAbsGlobal", "NumAbsUnused"}, {"NumUnused", "NumAbsInterfaced"}},
        {"untyped const param", Param(efUntypedConst_Param, efLocal_Scope, 0, 0, 1),
         {"NumUntypedConstParams", "NumUntypedConstParamsLocal"}, {"NumUntypedUnusedConstParams", "NumUnused"}},
        {"const param", Param(efConst_Param, efLocal_Scope, 0, 0, 1),
         {"NumConstParams", "NumUnusedConstParams"}, {"NumUnused", "NumUntypedConstParams"}},
        {"value param set", Param(efValue_Param, efLocal_Scope, 0, 1, 0),
         {"NumUnusedValueParams"}, {"NumUnused"}},
        {"var param set", Param(efVar_Param, efLocal_Scope, 0, 1, 0), {"NumVarParams"}, {"NumUnusedVarParams"}},
        {"module-global param", Param(efValue_Param, efModuleGlobal_Scope, 1, 0, 0),
         {"NumValueParamsGlobal", "NumGlobal"}, {"NumValueParamsInterfaced"}},
        {"interfaced param", Param(efValue_Param, efInterfaced_Scope, 1, 0, 0),
         {"NumValueParamsInterfaced", "NumGlobal", "NumInterfaced"}, {"NumValueParamsGlobal"}},
        {"typed constant", [&] {
             auto* C = NewPooledConstant(*TestRun, "C", Src, efInterfaced_Scope, ktInt32);
             // This flag selects the typed counters. Without any reference the constant lands in
             // NumUnusedTyped.
             C->SetTypedConstant(true);
             return static_cast<TAbsElement*>(C);
         },
         {"NumDeclaredTyped", "NumGlobalTyped", "NumInterfacedTyped", "NumUnusedTyped"}, {"NumLocalTyped"}},
        {"read resource string", [&] {
             auto* C = NewPooledConstant(*TestRun, "S", Src, efLocal_Scope, ktUnicodeString);
             C->SetIsResourceString(true);
             AddRefs(C, 1, 0, 0);
             return static_cast<TAbsElement*>(C);
         },
         {"NumDeclaredResStr", "NumLocalResStr", "NumTypeUnicodeStringLocal"}, {"NumUnusedResStr", "NumUnused"}},
        {"field of a record", [&] {
             auto* R = NewPooledType(*TestRun, "TRec", Src, efInterfaced_Scope, ktRecord);
             auto* F = NewPooledField(*TestRun, "F", Src, efInterfaced_Scope, efPublic_Member, false);
             // The owner decides between the record and class counters. The record itself is not
             // put in the list, so it is reached through the field alone.
             F->SetOwner(R);
             return static_cast<TAbsElement*>(F);
         },
         {"NumDeclaredOwnerIsRecord", "NumUnusedOwnerIsRecord", "NumInterfacedOwnerIsRecord"},
         {"NumDeclaredOwnerIsClass"}},
        {"predefined type", [&] { return static_cast<TAbsElement*>(NewPooledType(*TestRun, "Integer", TLoc{1, 5}, efSystem_Scope, ktInt32)); },
         {}, {"NumDeclared", "NumTypeSimple", "NumUnused"}},
    };
    for (const auto& c : Cases) {
        SCOPED_TRACE(c.what);
        // The element is made inside the trace scope, so a failure while making or counting it
        // also carries the name of the case.
        const auto Names = CountersOf(c.make());
        for (const auto& N : c.in) EXPECT_TRUE(Names.count(N)) << "missing " << N;
        for (const auto& N : c.notIn) EXPECT_FALSE(Names.count(N)) << "unexpected " << N;
    }
}

TEST_F(CountersRun, EmptyAndPredefinedListsCountNothing) {
    TIdList Empty;
    TIdList Predefined;
    // System scope keeps these types out of the counters, although both are real entries in the
    // list.
    for (const char* Name : {"Integer", "Byte"}) Predefined.AddId(NewPooledType(*TestRun, Name, TLoc{1, 3}, efSystem_Scope, ktInt32));
    for (int I = 0; I < IdCounterCount; ++I) {
        EXPECT_EQ(CountIdList(Empty, static_cast<TIdCounter>(I)), 0);
        EXPECT_EQ(CountIdList(Predefined, static_cast<TIdCounter>(I)), 0);
    }
    // The size of the list still includes predefined elements, so NumItems is 2 where each counter
    // gives 0.
    EXPECT_EQ(TIdListCounters(Predefined).NumItems(), 2);

    TIdList Mixed;
    // All three types share name and location, which shows that elements are counted and not
    // distinct names. The two classes go to NumTypeClass, while the record goes to both
    // NumTypeRecord and NumTypeSimple, giving 2 + 1 = 3 declared.
    for (TPascalKindOfType K : {ktClass, ktClass, ktRecord}) Mixed.AddId(NewPooledType(*TestRun, "T", TLoc{3, 1}, efInterfaced_Scope, K));
    const TIdListCounters C(Mixed);
    EXPECT_EQ(C.NumTypeClass(), 2);
    EXPECT_EQ(C.NumTypeClassUnused(), 2);
    EXPECT_EQ(C.NumTypeRecord(), 1);
    EXPECT_EQ(C.NumTypeSimple(), 1);
    EXPECT_EQ(C.NumDeclared(), 3);
}

TEST(IdCounters, NamesAreUniqueAndFollowTheTables) {
    std::set<std::string> Names;
    for (int I = 0; I < IdCounterCount; ++I) Names.insert(IdCounterName(static_cast<TIdCounter>(I)));
    // The set drops duplicates, so two counters with the same name would make its size fall below
    // 170. Adding or removing a counter means changing this number.
    EXPECT_EQ(Names.size(), 170u);
    for (const char* Expected : {"NumUnusedOwnerIsObject", "NumUntypedUnusedOutParams", "NumOutParamsGlobal",
                                 "NumTypeSubRangeLocal", "NumInterfacedThreadVar", "NumAbsUnused"})
        EXPECT_TRUE(Names.count(Expected)) << Expected;
    // Not each combination of kind and scope has a counter; these names must stay out.
    for (const char* Absent : {"NumTypeClassLocal", "NumGlobalThreadVar", "NumLocalOwnerIsClass"})
        EXPECT_FALSE(Names.count(Absent)) << Absent;
}

}  // namespace
}  // namespace orl
