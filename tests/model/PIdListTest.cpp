/*
 * Checks the identifier list: appending, lookup by name, by key and by owner, removal of null
 * entries, and sorting. The lists answer lookups from indexes, so most tests alternate lookups
 * with changes that can make an index stale: appends, renames, new owners, SetItem,
 * RemoveNilPointers and Sort. Several compare the index with a plain walk over the list, which
 * serves as the reference answer. The last test covers TIdPositions, the container in which the
 * indexes return positions.
 */
#include "model/PIdList.h"

#include <gtest/gtest.h>

#include "ModelTestSupport.h"
#include "tests/TestRun.h"

namespace orl {
namespace {

using IdList = testing_model::ModelRun;

TEST_F(IdList, AppendOrderAndIdentityCheck) {
    TIdList list;
    EXPECT_EQ(list.NumItems(), 0);
    // Sorting and compacting must both accept a list with no entries.
    list.Sort();
    list.RemoveNilPointers();
    EXPECT_EQ(list.NumItems(), 0);

    TPascalVariable* a = NewPooledVariable(*TestRun, "A", TLoc{3, 1}, efModuleGlobal_Scope);
    TPascalVariable* b = NewPooledVariable(*TestRun, "B", TLoc{3, 2}, efModuleGlobal_Scope);
    list.AddId(a);
    list.AddId(a);
    EXPECT_EQ(list.NumItems(), 2);
    // AddId has accepted the same element twice, but AddFirstId adds nothing when the element is
    // already listed.
    list.AddFirstId(a);
    EXPECT_EQ(list.NumItems(), 2);
    // An element not yet listed goes to the end, at index 2, and not to the front.
    list.AddFirstId(b);
    ASSERT_EQ(list.NumItems(), 3);
    EXPECT_EQ(list.Item(2), b);
    EXPECT_EQ(list.Name(2), "B");
}

TEST_F(IdList, FindByNameKeyFirstAppendedWins) {
    TIdList list;
    TPascalVariable* first = NewPooledVariable(*TestRun, "Count", TLoc{3, 1}, efModuleGlobal_Scope);
    TPascalVariable* second = NewPooledVariable(*TestRun, "COUNT", TLoc{4, 1}, efModuleGlobal_Scope);
    list.AddId(first);
    list.AddId(second);
    // Both names differ just in case and so share a key; the entry at the lower position is the
    // answer.
    EXPECT_EQ(list.FindByNameKey(TestRun->StringTable(), "cOuNt"), first);
    EXPECT_EQ(list.FindByNameKey(TestRun->StringTable(), "NeverInterned"), nullptr);
    // The string now has a key, but no listed element carries it. This is a different path from a
    // name the table does not know, and it must give null as well.
    G().StringTable().AddString("interned");
    EXPECT_EQ(list.FindByNameKey(TestRun->StringTable(), "Interned"), nullptr);

    // Non-ASCII letters must match exactly.
    TPascalVariable* umlaut = NewPooledVariable(*TestRun, "\xC3\xA4rger", TLoc{3, 2}, efModuleGlobal_Scope);
    list.AddId(umlaut);
    EXPECT_EQ(list.FindByNameKey(TestRun->StringTable(), "\xC3\xA4rger"), umlaut);
    // The bytes C3 84 are the capital of C3 A4 in UTF-8. Case folding does not join the two,
    // unlike the ASCII letters above.
    EXPECT_EQ(list.FindByNameKey(TestRun->StringTable(), "\xC3\x84rger"), nullptr);

    // Removing the first makes the second the answer.
    list.SetItem(0, nullptr);
    list.RemoveNilPointers();
    EXPECT_EQ(list.FindByNameKey(TestRun->StringTable(), "count"), second);
}

TEST_F(IdList, IndexFollowsRenamesOfListedElements) {
    TIdList list;
    TPascalType* t = NewPooledType(*TestRun, "TList", TLoc{3, 1}, efInterfaced_Scope, ktClass);
    list.AddId(t);
    EXPECT_EQ(list.FindByNameKey(TestRun->StringTable(), "TList"), t);
    // Setting the number of generic parameters changes the name key to that of TList<1>, without
    // any call on the list. The list must notice this by itself at its next lookup.
    t->SetNumGenericParams(1);
    EXPECT_EQ(list.FindByNameKey(TestRun->StringTable(), "TList"), nullptr);
    EXPECT_EQ(list.FindByNameKey(TestRun->StringTable(), "tlist<1>"), t);
    // A later element of the old name is found now that the first has left it.
    TPascalType* plain = NewPooledType(*TestRun, "TList", TLoc{3, 2}, efInterfaced_Scope, ktClass);
    list.AddId(plain);
    EXPECT_EQ(list.FindByNameKey(TestRun->StringTable(), "TList"), plain);
}

TEST_F(IdList, ListsFollowRenamesAfterTheNotedOnesAreForgotten) {
    // The end of a run forgets the renames noted so far: a list that looked
    // up before rebuilds its index, one that is current keeps it, and both
    // follow the renames noted afterwards.
    TIdList before, current;
    // The two lists hold different elements, so that one can be behind and the other up to date
    // when the renames are forgotten.
    TPascalType* t = NewPooledType(*TestRun, "Stack", TLoc{3, 1}, efInterfaced_Scope, ktClass);
    TPascalType* u = NewPooledType(*TestRun, "Queue", TLoc{3, 2}, efInterfaced_Scope, ktClass);
    before.AddId(t);
    current.AddId(u);
    EXPECT_EQ(before.FindByNameKey(TestRun->StringTable(), "Stack"), t);
    t->SetNumGenericParams(1);
    // This lookup comes after the rename of t, which brings the second list up to date. The first
    // list made its last lookup before the rename.
    EXPECT_EQ(current.FindByNameKey(TestRun->StringTable(), "Queue"), u);
    ForgetIdListRenames(*TestRun);
    // The noted rename is gone, so the first list cannot catch up from it. An index kept as it was
    // would still return t here.
    EXPECT_EQ(before.FindByNameKey(TestRun->StringTable(), "Stack"), nullptr);
    EXPECT_EQ(before.FindByNameKey(TestRun->StringTable(), "stack<1>"), t);
    EXPECT_EQ(current.FindByNameKey(TestRun->StringTable(), "Queue"), u);
    u->SetNumGenericParams(2);
    EXPECT_EQ(current.FindByNameKey(TestRun->StringTable(), "Queue"), nullptr);
    EXPECT_EQ(current.FindByNameKey(TestRun->StringTable(), "queue<2>"), u);
}

// The all-by-key index must answer exactly what a walk over the list with a
// name-key filter answers, through appends, renames, removals and sorting.
TEST_F(IdList, PositionsWithKeyMatchAFilteredWalk) {
    TIdList list;
    auto walk = [&](const char* name) {
        // Interning the name gives a key even for one that no element has, so the lookup by key is
        // exercised for misses too.
        const int32_t key = G().StringTable().AddString(name);
        std::vector<int> expected;
        for (int i = 0; i < list.NumItems(); ++i)
            if (list.Item(i) != nullptr && list.Item(i)->NameKey() == key) expected.push_back(i);
        const TIdPositions* got = list.PositionsWithKey(key);
        // A null result is accepted when the walk finds nothing. Otherwise positions must agree in
        // order as well as in content, and the walk yields them ascending.
        return got == nullptr ? expected.empty() : std::vector<int>(got->begin(), got->end()) == expected;
    };
    TPascalVariable* a1 = NewPooledVariable(*TestRun, "Run", TLoc{3, 1}, efModuleGlobal_Scope);
    TPascalVariable* b = NewPooledVariable(*TestRun, "Stop", TLoc{3, 2}, efModuleGlobal_Scope);
    TPascalVariable* a2 = NewPooledVariable(*TestRun, "RUN", TLoc{4, 1}, efModuleGlobal_Scope);
    list.AddId(a1);
    list.AddId(b);
    EXPECT_TRUE(walk("run"));
    // Appends after the index exists, an element listed twice.
    list.AddId(a2);
    list.AddId(a1);
    // The list is now a1, b, a2, a1, so this key has positions 0, 2 and 3: a repeated element has
    // one position for each time it is listed.
    EXPECT_TRUE(walk("run"));
    EXPECT_TRUE(walk("stop"));
    EXPECT_TRUE(walk("never"));
    // A listed element that changes its key moves to the new key.
    TPascalType* t = NewPooledType(*TestRun, "Run", TLoc{3, 3}, efInterfaced_Scope, ktClass);
    list.AddId(t);
    EXPECT_TRUE(walk("run"));
    // The type sits at position 4 and must leave one key and enter the other. Positions 0, 2 and 3
    // stay with the old key.
    t->SetNumGenericParams(1);
    EXPECT_TRUE(walk("run"));
    EXPECT_TRUE(walk("run<1>"));
    list.SetItem(0, nullptr);
    EXPECT_TRUE(walk("run"));
    // Compaction shifts the later entries down by one, so the positions 2 and 3 become 1 and 2. An
    // index that just dropped the null entry would be wrong.
    list.RemoveNilPointers();
    EXPECT_TRUE(walk("run"));
    list.Sort();
    EXPECT_TRUE(walk("run"));
    EXPECT_TRUE(walk("stop"));
}

// Renames reach every list that holds the element, whether it looked up
// before or after them, also when appends come between the renames.
TEST_F(IdList, RenamesBetweenAppendsReachEveryList) {
    TIdList twice, other, late;
    auto matches = [&](const TIdList& list, const char* name) {
        const int32_t key = G().StringTable().AddString(name);
        std::vector<int> expected;
        for (int i = 0; i < list.NumItems(); ++i)
            if (list.Item(i) != nullptr && list.Item(i)->NameKey() == key) expected.push_back(i);
        const TIdPositions* got = list.PositionsWithKey(key);
        return got == nullptr ? expected.empty() : std::vector<int>(got->begin(), got->end()) == expected;
    };
    TPascalType* t = NewPooledType(*TestRun, "Map", TLoc{3, 1}, efInterfaced_Scope, ktClass);
    TPascalType* u = NewPooledType(*TestRun, "Map", TLoc{3, 2}, efInterfaced_Scope, ktClass);
    twice.AddId(t);
    twice.AddId(u);
    // The element is listed at 0 and 2, so its rename has to move both positions.
    twice.AddId(t);
    other.AddId(u);
    EXPECT_TRUE(matches(twice, "map"));
    EXPECT_TRUE(matches(other, "map"));
    t->SetNumGenericParams(2);
    // Appended after the rename, under the new key.
    twice.AddId(NewPooledType(*TestRun, "Map", TLoc{3, 3}, efInterfaced_Scope, ktClass));
    // This list has made no lookup yet and receives the element already renamed, so it must index
    // it under the new key.
    late.AddId(t);
    // The old key now has u at position 1 and the new type at 3, while the renamed element keeps 0
    // and 2 under its own key.
    EXPECT_TRUE(matches(twice, "map"));
    EXPECT_TRUE(matches(twice, "map<2>"));
    EXPECT_TRUE(matches(other, "map"));
    EXPECT_TRUE(matches(late, "map<2>"));
    EXPECT_EQ(twice.FindByNameKey(TestRun->StringTable(), "map"), u);
    u->SetNumGenericParams(1);
    EXPECT_TRUE(matches(twice, "map"));
    EXPECT_TRUE(matches(twice, "map<1>"));
    EXPECT_TRUE(matches(other, "map<1>"));
    // The remaining match was made inline and has no variable, so it is recognised by its line: 3,
    // against 1 and 2 for the other two.
    EXPECT_EQ(twice.FindByNameKey(TestRun->StringTable(), "map")->DeclarationBeginsLoc().Line, 3);
    EXPECT_EQ(other.FindByNameKey(TestRun->StringTable(), "map"), nullptr);
}

// The owner-and-name index answers what a walk with both filters answers,
// also after owners are set or changed and names changed behind its back.
TEST_F(IdList, PositionsWithOwnerAndKeyFollowOwnersAndNames) {
    TIdList list;
    TPascalType* a = NewPooledType(*TestRun, "TA", TLoc{3, 1}, efInterfaced_Scope, ktClass);
    TPascalType* b = NewPooledType(*TestRun, "TB", TLoc{3, 2}, efInterfaced_Scope, ktClass);
    // A null owner is a real filter value here: it selects elements that have no owner.
    auto matches = [&](const TAbsTypedElement* owner, const char* name) {
        const int32_t key = G().StringTable().AddString(name);
        std::vector<int> expected;
        for (int i = 0; i < list.NumItems(); ++i) {
            const auto* e = ElemCast<TAbsBaseElement>(list.Item(i));
            // Entries cleared by SetItem give a null pointer here, so the check must come before
            // the owner is read.
            if (e != nullptr && e->Owner() == owner && e->NameKey() == key) expected.push_back(i);
        }
        const TIdPositions* got = list.PositionsWithOwnerAndKey(owner, key);
        return got == nullptr ? expected.empty() : std::vector<int>(got->begin(), got->end()) == expected;
    };
    TPascalField* x = NewPooledField(*TestRun, "X", TLoc{3, 3}, efInterfaced_Scope, efPublic_Member, false);
    TPascalField* y = NewPooledField(*TestRun, "X", TLoc{3, 4}, efInterfaced_Scope, efPublic_Member, false);
    x->SetOwner(a);
    list.AddId(x);
    list.AddId(y);
    EXPECT_TRUE(matches(a, "x"));
    EXPECT_TRUE(matches(nullptr, "x"));
    // Owner given after listing, then changed; a name change on top.
    y->SetOwner(a);
    EXPECT_TRUE(matches(a, "x"));
    EXPECT_TRUE(matches(nullptr, "x"));
    // Listed a second time under its new owner, x must be found for b at both 0 and 2. Position 0
    // was indexed under the old owner, where just y at 1 may remain.
    x->SetOwner(b);
    list.AddId(x);
    EXPECT_TRUE(matches(a, "x"));
    EXPECT_TRUE(matches(b, "x"));
    // The rename leaves a without any X and gives it Z at position 1.
    y->SetName("Z");
    EXPECT_TRUE(matches(a, "x"));
    EXPECT_TRUE(matches(a, "z"));
    list.SetItem(0, nullptr);
    EXPECT_TRUE(matches(b, "x"));
    // The list shrinks from null, y, x to y, x, so the position for b goes from 2 to 1. The sort
    // below then puts X before Z and moves it to 0.
    list.RemoveNilPointers();
    EXPECT_TRUE(matches(b, "x"));
    list.Sort();
    EXPECT_TRUE(matches(b, "x"));
    EXPECT_TRUE(matches(a, "z"));
}

TEST_F(IdList, RemoveNilPointersKeepsTheOrder) {
    TIdList list;
    std::vector<TPascalVariable*> vars;
    for (const char* n : {"A", "B", "C", "D", "E"}) {
        vars.push_back(NewPooledVariable(*TestRun, n, TLoc{3, 1}, efModuleGlobal_Scope));
        list.AddId(vars.back());
    }
    // Removing two entries that are not adjacent makes the later ones shift by different amounts:
    // C goes from 2 to 1 and E from 4 to 2.
    list.SetItem(1, nullptr);
    list.SetItem(3, nullptr);
    list.RemoveNilPointers();
    ASSERT_EQ(list.NumItems(), 3);
    EXPECT_EQ(list.Item(0), vars[0]);
    EXPECT_EQ(list.Item(1), vars[2]);
    EXPECT_EQ(list.Item(2), vars[4]);
    // With nothing but null entries left, compaction must end in an empty list.
    for (int i = 0; i < 3; ++i) list.SetItem(i, nullptr);
    list.RemoveNilPointers();
    EXPECT_EQ(list.NumItems(), 0);
}

TEST_F(IdList, SortByNameOwnerAndModuleWithEqualKeysReversed) {
    TIdList list;
    TPascalVariable* gamma = NewPooledVariable(*TestRun, "Gamma", TLoc{3, 1}, efModuleGlobal_Scope);
    TPascalVariable* beta = NewPooledVariable(*TestRun, "beta", TLoc{3, 2}, efModuleGlobal_Scope);
    TPascalType* foo = MakeClass("TFoo");
    auto* create1 = NewPooledConstructor(*TestRun, "Create", TLoc{3, 3}, efInterfaced_Scope, false, efPublic_Member);
    auto* create2 = NewPooledConstructor(*TestRun, "Create", TLoc{3, 4}, efInterfaced_Scope, false, efPublic_Member);
    create1->SetOwner(foo);
    create2->SetOwner(foo);
    TPascalVariable* alphaB = NewPooledVariable(*TestRun, "Alpha", TLoc{4, 1}, efModuleGlobal_Scope);
    TPascalVariable* alphaA = NewPooledVariable(*TestRun, "Alpha", TLoc{3, 1}, efModuleGlobal_Scope);
    for (TAbsElement* e : std::initializer_list<TAbsElement*>{gamma, beta, create1, create2, alphaB, alphaA})
        list.AddId(e);
    list.Sort();
    // Names compare without regard to case, so beta comes before Create. The two Alpha variables
    // are ordered by module, 3 before 4. The constructors agree in name, owner and module and come
    // out in reverse order of appending.
    const std::vector<TAbsElement*> expected{alphaA, alphaB, beta, create2, create1, gamma};
    ASSERT_EQ(list.NumItems(), 6);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(list.Item(i), expected[static_cast<size_t>(i)]) << i;
    // The lookup index follows the new order.
    EXPECT_EQ(list.FindByNameKey(TestRun->StringTable(), "alpha"), alphaA);
}

TEST_F(IdList, EachConcreteClassHasItsList) {
    EXPECT_EQ(Ids().ListForClass(TElementClass::PascalStrucFunction), Ids().StrucFuncsList.get());
    EXPECT_EQ(Ids().ListForClass(TElementClass::PascalOperator), Ids().OperatorsList.get());
    EXPECT_EQ(Ids().ListForClass(TElementClass::PascalConstructor), Ids().ConstructorsList.get());
    // A class that is not concrete has no list, and the answer is null. The count below relies on
    // that.
    EXPECT_EQ(Ids().ListForClass(TElementClass::AbsSubprog), nullptr);
    int concrete = 0;
    // The loop ends at PascalDestructor, so a class placed after it in the enumeration would not
    // be counted.
    for (int c = 0; c <= static_cast<int>(TElementClass::PascalDestructor); ++c)
        if (Ids().ListForClass(static_cast<TElementClass>(c)) != nullptr) ++concrete;
    EXPECT_EQ(concrete, 19);  // one per pooled class
}

}  // namespace
}  // namespace orl

// The compact positions of one key hold what a vector of them holds, through
// growth, copies, moves and assignment of more or fewer.
TEST(IdPositions, HoldWhatAVectorHolds) {
    // The sizes cover empty, single and small contents as well as one large enough to need growth.
    for (const int Count : {0, 1, 2, 3, 17}) {
        SCOPED_TRACE(Count);
        orl::TIdPositions P;
        std::vector<int> Expected;
        for (int I = 0; I < Count; ++I) {
            // The values are 0, 3, 6 and so on. They differ from their indexes, and the first is
            // 0, which the check of front() uses at the end.
            P.push_back(I * 3);
            Expected.push_back(I * 3);
        }
        const auto Same = [&](const orl::TIdPositions& Got) {
            EXPECT_EQ(std::vector<int>(Got.begin(), Got.end()), Expected);
            EXPECT_EQ(Got.size(), Expected.size());
            EXPECT_EQ(std::vector<int>(Got.rbegin(), Got.rend()), std::vector<int>(Expected.rbegin(), Expected.rend()));
        };
        Same(P);
        orl::TIdPositions Copy(P);
        Same(Copy);
        orl::TIdPositions Moved(std::move(Copy));
        Same(Moved);
        // A moved-from object must be empty and usable, which is more than the language asks of a
        // move in general.
        EXPECT_TRUE(Copy.empty());
        orl::TIdPositions Assigned;
        // The old value makes sure that assignment replaces the content and does not append to it,
        // also when the source is empty.
        Assigned.push_back(99);
        Assigned = Moved;
        Same(Assigned);
        // Fewer, then more, in place of what it held.
        const std::vector<int> Two = {5, 8};
        // Assigning two values shrinks the contents for counts 3 and 17 and grows them for 0 and
        // 1. The second Assign goes the other way, and for count 0 it receives an empty range.
        Assigned.Assign(Two.data(), Two.data() + Two.size());
        EXPECT_EQ(std::vector<int>(Assigned.begin(), Assigned.end()), Two);
        Assigned.Assign(Expected.data(), Expected.data() + Expected.size());
        Same(Assigned);
        // With count 0 there is no first element to read.
        if (Count != 0) {
            EXPECT_EQ(Assigned.front(), 0);
        }
    }
}
