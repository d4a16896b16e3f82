// Types and member lists: lookup through ancestors, helpers and visibility.
#include <gtest/gtest.h>

#include "ModelTestSupport.h"
#include "model/PUtilCla.h"
#include "tests/TestRun.h"

namespace orl {
namespace {

class MemberLookup : public testing_model::ModelRun {
protected:
    // Tests pass names in lower case and find members declared in mixed case, such as run for Run:
    // keys do not depend on case.
    int32_t Key(const char* name) { return G().StringTable().GetKey(name); }
};

// Lookup begins in the type's own list and goes up to the ancestor only for names not found there.
TEST_F(MemberLookup, AncestorsAnswerAfterTheTypeItself) {
    TPascalType* base = MakeClass("TBase");
    TPascalType* derived = MakeClass("TDerived", base);
    TPascalStrucProcedure* baseRun = MakeMethod(base, "Run", efPublic_Member);
    TPascalStrucProcedure* baseOnly = MakeMethod(base, "OnlyBase", efPublic_Member);
    TPascalStrucProcedure* derivedRun = MakeMethod(derived, "Run", efPublic_Member);

    // After the key come the calling routine, the used modules, whether helpers count, the number
    // of arguments (-1 for no demand) and whether the value is typecast.
    EXPECT_EQ(derived->GetTypeMember(Key("run"), nullptr, nullptr, true, -1, false), derivedRun);
    EXPECT_EQ(derived->GetTypeMember(Key("onlybase"), nullptr, nullptr, true, -1, false), baseOnly);
    EXPECT_EQ(base->GetTypeMember(Key("run"), nullptr, nullptr, true, -1, false), baseRun);
    TAbsBaseElement* found = nullptr;
    // The last argument false keeps GetMember to the type's own list, so the ancestor's method is
    // not found. ExistsMember below takes no such argument and does look in the ancestor.
    EXPECT_FALSE(derived->Members().GetMember(Key("onlybase"), found, ikUnknown, -1, false));
    EXPECT_TRUE(derived->Members().ExistsMember(Key("onlybase")));

    // RemoveMember of a name only an ancestor declares leaves both lists alone.
    derived->RemoveMember(Key("onlybase"));
    // The two are Run and OnlyBase; a removal through the descendant must not reach into the
    // ancestor's list.
    EXPECT_EQ(base->Members().Count(), 2);
    derived->RemoveMember(Key("run"));
    EXPECT_EQ(derived->Members().Count(), 0);
    // With its own Run gone, the descendant answers with the ancestor's method, which it hid
    // before.
    EXPECT_EQ(derived->GetTypeMember(Key("run"), nullptr, nullptr, true, -1, false), baseRun);
}

// Long lists rule names out by a bit per key: at every length, across the
// points where the bits are made and remade, and after a rename, a removal
// and a copy, a list finds what it holds and nothing else.
TEST_F(MemberLookup, LongListsFindTheirMembersAndNoOthers) {
    TPascalType* t = MakeClass("TWide");
    std::vector<TPascalField*> fields;
    std::vector<int32_t> absent;
    // These names are entered in the string table but belong to no member. Their keys are real
    // ones, which may share a bit with a held key and so must still be turned down.
    for (int i = 0; i < 200; ++i) absent.push_back(G().StringTable().AddLowerCase("absent" + std::to_string(i)));
    // Checks both directions: each held field is found as the very same element, and none of the
    // 200 absent keys is found.
    auto expectHolds = [&](const TMembers& members, const std::vector<TPascalField*>& held) {
        TAbsBaseElement* found = nullptr;
        for (TPascalField* f : held) {
            EXPECT_TRUE(members.GetMember(f->NameKey(), found, ikUnknown, -1, false)) << f->Name();
            EXPECT_EQ(found, f) << f->Name();
        }
        for (int32_t key : absent) EXPECT_FALSE(members.GetMember(key, found, ikUnknown, -1, false)) << key;
    };
    // The whole check runs after each single addition, so every length from 1 to 200 is covered.
    // The trace names the length at which a check failed.
    for (int i = 0; i < 200; ++i) {
        SCOPED_TRACE(i + 1);
        fields.push_back(MakeField(t, "F" + std::to_string(i), efPublic_Member));
        expectHolds(t->Members(), fields);
    }

    TPascalField* renamed = fields[17];
    const int32_t oldKey = renamed->NameKey();
    // Takes a name from the absent ones on purpose: its key was ruled out until now and must be
    // found from here on, without any change to the list itself.
    renamed->SetName("absent3");
    TAbsBaseElement* found = nullptr;
    // Asked before another member is added, so the rename alone must be enough to drop the old
    // key.
    EXPECT_FALSE(t->Members().GetMember(oldKey, found, ikUnknown, -1, false));
    EXPECT_TRUE(t->Members().GetMember(absent[3], found, ikUnknown, -1, false));
    fields.push_back(MakeField(t, "Late", efPublic_Member));  // the keys are made anew
    EXPECT_FALSE(t->Members().GetMember(oldKey, found, ikUnknown, -1, false));
    EXPECT_TRUE(t->Members().GetMember(absent[3], found, ikUnknown, -1, false));
    EXPECT_EQ(found, renamed);
    // The old name has to come back before expectHolds runs again, since that check wants absent3
    // to be missing.
    renamed->SetName("F17");
    fields.push_back(MakeField(t, "Later", efPublic_Member));
    expectHolds(t->Members(), fields);

    // Field F40 leaves the list, but the element itself lives on, as its key is read again in the
    // next line. It is dropped from the expected fields only afterwards.
    t->RemoveMember(fields[40]->NameKey());
    EXPECT_FALSE(t->Members().GetMember(fields[40]->NameKey(), found, ikUnknown, -1, false));
    fields.erase(fields.begin() + 40);
    expectHolds(t->Members(), fields);

    TPascalType* alias = NewPooledType(*TestRun, "TWideAlias", TLoc{3, 4}, efInterfaced_Scope, ktUnknown);
    // The alias gets the members through its type. Lookups through it must give the same elements
    // as through the class itself.
    alias->SetPasType(t);
    expectHolds(alias->Members(), fields);
}

// Short lists look at their elements, longer ones at keys kept beside them:
// a rename, a removal that makes a list short again and the members added
// after them are seen alike at every length around where the keys start.
TEST_F(MemberLookup, RenamesAndRemovalsAcrossTheLengthWhereKeysAreKept) {
    for (const int length : {2, 3, 6, 7, 8, 9, 15, 16, 17}) {
        SCOPED_TRACE(length);
        // A prefix for each length keeps the names of one round apart from those of the others.
        const std::string prefix = "L" + std::to_string(length) + "_";
        TPascalType* t = MakeClass("TAt" + std::to_string(length));
        std::vector<TPascalField*> fields;
        for (int i = 0; i < length; ++i) fields.push_back(MakeField(t, prefix + std::to_string(i), efPublic_Member));
        // Gives the element or null. AddLowerCase enters the name if needed, so a name that no
        // member has can be asked for as well.
        const auto find = [&](const std::string& name) {
            TAbsBaseElement* found = nullptr;
            const int32_t key = G().StringTable().AddLowerCase(name);
            return t->Members().GetMember(key, found, ikUnknown, -1, false) ? found : nullptr;
        };
        // For the lengths used, length / 2 is at least 1: index 1 for length 2, index 8 for length
        // 17. Index 0 is kept free for the duplicate made below.
        TPascalField* renamed = fields[static_cast<size_t>(length / 2)];
        const std::string oldName = renamed->Name();
        renamed->SetName(prefix + "renamed");
        EXPECT_EQ(find(oldName), nullptr);
        EXPECT_EQ(find(prefix + "renamed"), renamed);
        // A member added after the rename, and one that hides another.
        TPascalField* late = MakeField(t, prefix + "late", efPublic_Member);
        // Now two members share the name ending in 0, and the one added last is found.
        TPascalField* hiding = MakeField(t, prefix + "0", efPublic_Member);
        EXPECT_EQ(find(oldName), nullptr);
        EXPECT_EQ(find(prefix + "renamed"), renamed);
        EXPECT_EQ(find(prefix + "late"), late);
        EXPECT_EQ(find(prefix + "0"), hiding);
        // Removing the first of a name uncovers nothing, the last one is found.
        t->RemoveMember(G().StringTable().AddLowerCase(prefix + "0"));
        // RemoveMember takes out the first of the name, which is fields[0]. The later one was the
        // answer before and still is.
        EXPECT_EQ(find(prefix + "0"), hiding);
        t->RemoveMember(G().StringTable().AddLowerCase(prefix + "late"));
        // The second removal of this name takes out the hiding member, after which no member is
        // left with it.
        t->RemoveMember(G().StringTable().AddLowerCase(prefix + "0"));
        EXPECT_EQ(find(prefix + "late"), nullptr);
        EXPECT_EQ(find(prefix + "0"), nullptr);
        // Starts at 1 because both members of the name ending in 0 are gone. The renamed one is
        // skipped here and checked on its own.
        for (int i = 1; i < length; ++i)
            if (fields[static_cast<size_t>(i)] != renamed) {
                EXPECT_EQ(find(prefix + std::to_string(i)), fields[static_cast<size_t>(i)]) << i;
            }
        EXPECT_EQ(find(prefix + "renamed"), renamed);
        // Two members were added and three removed: length + 2 - 3. For length 2 a single member
        // is left, the renamed one.
        EXPECT_EQ(t->Members().Count(), length - 1);
        // Grown again past the lengths where keys and their bits are kept.
        std::vector<TPascalField*> more;
        // Twenty more bring the list to length + 19, so from 21 members for length 2 up to 36 for
        // length 17.
        for (int i = 0; i < 20; ++i) more.push_back(MakeField(t, prefix + "more" + std::to_string(i), efPublic_Member));
        // Renamed a second time, now in a long list; the first new name must vanish just as the
        // original did.
        renamed->SetName(prefix + "again");
        for (int i = 0; i < 20; ++i) EXPECT_EQ(find(prefix + "more" + std::to_string(i)), more[static_cast<size_t>(i)]);
        EXPECT_EQ(find(prefix + "renamed"), nullptr);
        EXPECT_EQ(find(prefix + "again"), renamed);
        EXPECT_EQ(find(prefix + "absent"), nullptr);
    }
}

TEST_F(MemberLookup, OverloadsByArgumentCountAndKindFilter) {
    TPascalType* t = MakeClass("TT");
    // One method takes one argument and the other two, both under the name Add.
    auto* one = MakeMethod(t, "Add", efPublic_Member);
    one->AddParam(NewPooledParameter(*TestRun, "A", TLoc{3, 11}, efLocal_Scope, efValue_Param));
    auto* two = MakeMethod(t, "Add", efPublic_Member);
    two->AddParam(NewPooledParameter(*TestRun, "A", TLoc{3, 11}, efLocal_Scope, efValue_Param));
    two->AddParam(NewPooledParameter(*TestRun, "B", TLoc{3, 11}, efLocal_Scope, efValue_Param));
    TAbsBaseElement* found = nullptr;
    // The count 1 picks the first overload although the second was added later and would otherwise
    // win.
    ASSERT_TRUE(t->Members().GetMember(Key("add"), found, ikUnknown, 1, true));
    EXPECT_EQ(found, one);
    // With -1 the count does not matter, and the last one added is taken.
    ASSERT_TRUE(t->Members().GetMember(Key("add"), found, ikUnknown, -1, true));
    EXPECT_EQ(found, two);

    // A kind filter never matches a field; the search goes on to the ancestor.
    TPascalType* child = MakeClass("TChild", t);
    // This field has the same name as the methods and lies nearer, so without the filter it would
    // be the answer.
    MakeField(child, "Add", efPublic_Member);
    // The last argument true lets the search go on to the ancestor, where the filter ikProc
    // accepts the last overload.
    ASSERT_TRUE(child->Members().GetMember(Key("add"), found, ikProc, -1, true));
    EXPECT_EQ(found, two);

    // A constructor with one default parameter accepts no arguments.
    auto* ctor = NewPooledConstructor(*TestRun, "Create", TLoc{3, 13}, efInterfaced_Scope, false, efPublic_Member);
    auto* p = NewPooledParameter(*TestRun, "X", TLoc{3, 13}, efLocal_Scope, efValue_Param);
    // The default makes X optional, so the constructor takes zero or one argument: asking for 0
    // finds it, asking for 2 gives null.
    p->SetIsDefaultParam(true);
    ctor->AddParam(p);
    // Setting the owner is also what enters the constructor in the class, where GetConstructor
    // looks for it.
    ctor->SetOwner(t);
    EXPECT_EQ(t->GetConstructor(0), ctor);
    EXPECT_EQ(t->GetConstructor(2), nullptr);
}

TEST_F(MemberLookup, VisibilityFromTheCallingRoutine) {
    // The last argument is the module. The owner lies in module 3, and the callers below are
    // spread over modules 3 and 4.
    TPascalType* owner = MakeClass("TOwner", nullptr, 3);
    TPascalField* priv = MakeField(owner, "FPriv", efPrivate_Member);
    TPascalField* strictPriv = MakeField(owner, "FStrict", efStrictPrivate_Member);
    TPascalField* prot = MakeField(owner, "FProt", efProtected_Member);

    TPascalType* other = MakeClass("TOther", nullptr, 4);
    TPascalStrucProcedure* foreign = MakeMethod(other, "Visit", efPublic_Member);
    TPascalType* sameUnitOther = MakeClass("TNeighbour", nullptr, 3);
    TPascalStrucProcedure* neighbour = MakeMethod(sameUnitOther, "Visit", efPublic_Member);
    TPascalType* descendant = MakeClass("TDesc", owner, 4);
    TPascalStrucProcedure* inDescendant = MakeMethod(descendant, "Visit", efPublic_Member);
    TPascalStrucProcedure* own = MakeMethod(owner, "Own", efPublic_Member);

    // A private member is visible throughout its module, so to neighbour but not to foreign. A
    // strict private one is visible to the class's own routine but not to neighbour. A protected
    // one is visible in its module and also to inDescendant in module 4.
    struct Case {
        TPascalField* Member;
        TAbsSubprog* Caller;
        bool Visible;
    } cases[] = {
        {priv, foreign, false},       {priv, neighbour, true},        {priv, own, true},
        {strictPriv, neighbour, false}, {strictPriv, own, true},      {prot, foreign, false},
        {prot, inDescendant, true},   {prot, neighbour, true},
    };
    for (const Case& c : cases) {
        // The calling routine is the second argument. It gives the lookup both the class and the
        // module from which the member is used.
        TAbsBaseElement* got = owner->GetTypeMember(c.Member->NameKey(), c.Caller, nullptr, true, -1, false);
        EXPECT_EQ(got == c.Member, c.Visible) << c.Member->Name() << " from " << c.Caller->QualifiedName();
    }
    // Record members are always accessible; other kinds skip the test.
    TPascalType* rec = NewPooledType(*TestRun, "TRec", TLoc{4, 1}, efInterfaced_Scope, ktRecord);
    TPascalField* rf = MakeField(rec, "Hidden", efPrivate_Member);
    EXPECT_EQ(rec->GetTypeMember(rf->NameKey(), foreign, nullptr, true, -1, false), rf);
}

TEST_F(MemberLookup, HelpersComeFirstUnlessTheValueIsTypecast) {
    TPascalType* cls = MakeClass("TThing", nullptr, 3);
    TPascalStrucProcedure* own = MakeMethod(cls, "Show", efPublic_Member);
    MakeMethod(cls, "OnlyOwn", efPublic_Member);

    TPascalType* helper = MakeHelper("TThingHelper", cls, TLoc{3, 40});
    TPascalStrucProcedure* helped = MakeMethod(helper, "Show", efPublic_Member, 41);

    // The same name is asked for three times. The helper's method wins by default; a typecast
    // value, or a lookup told to leave helpers out, gets the class's own.
    EXPECT_EQ(cls->GetTypeMember(Key("show"), nullptr, nullptr, true, -1, false), helped);
    EXPECT_EQ(cls->GetTypeMember(Key("show"), nullptr, nullptr, true, -1, true), own);
    EXPECT_EQ(cls->GetTypeMember(Key("show"), nullptr, nullptr, false, -1, false), own);
    // A helper also exposes the members of the type it helps.
    EXPECT_NE(helper->GetTypeMember(Key("onlyown"), nullptr, nullptr, true, -1, false), nullptr);

    // A helper declared in another unit wins only through the caller's module or the uses list.
    TPascalType* cls2 = MakeClass("TOther", nullptr, 3);
    TPascalStrucProcedure* own2 = MakeMethod(cls2, "Show", efPublic_Member);
    // The class is in module 3 and this helper in module 4, so being attached to the class is not
    // enough for it to count.
    TPascalType* farHelper = MakeHelper("TFarHelper", cls2, TLoc{4, 5});
    TPascalStrucProcedure* farShow = MakeMethod(farHelper, "Show", efPublic_Member, 6);
    // With neither a caller nor a uses list there is nothing that brings module 4 into view, so
    // the class's own method stays the answer.
    EXPECT_EQ(cls2->GetTypeMember(Key("show"), nullptr, nullptr, true, -1, false), own2);
    const std::vector<TModIndex> uses{4};
    EXPECT_EQ(cls2->GetTypeMember(Key("show"), nullptr, &uses, true, -1, false), farShow);
    // This routine lies in module 4 itself. Passed as the caller, it makes the helper visible
    // without any uses list.
    TPascalStrucProcedure* callerInUnitB = MakeMethod(farHelper, "Caller", efPublic_Member, 7);
    EXPECT_EQ(cls2->GetTypeMember(Key("show"), callerInUnitB, nullptr, true, -1, false), farShow);
}

TEST_F(MemberLookup, LaterHelperOfOneModuleWinsAndHelpersReachDescendants) {
    TPascalType* cls = MakeClass("TThing", nullptr, 3);
    // Declared before the helpers, so each helper made for the class is also entered in this
    // descendant, which therefore counts two.
    TPascalType* child = MakeClass("TChild", cls, 3);
    TPascalType* h1 = MakeHelper("H1", cls, TLoc{3, 30});
    TPascalType* h2 = MakeHelper("H2", cls, TLoc{3, 31});
    MakeMethod(h1, "Go", efPublic_Member, 30);
    TPascalStrucProcedure* go2 = MakeMethod(h2, "Go", efPublic_Member, 31);
    EXPECT_EQ(cls->GetTypeMember(Key("go"), nullptr, nullptr, true, -1, false), go2);
    ASSERT_EQ(child->HelpedBy().size(), 2u);
    EXPECT_EQ(child->GetTypeMember(Key("go"), nullptr, nullptr, true, -1, false), go2);

    // Nothing changes for the type itself or for a helper type.
    cls->AddHelpedBy(cls);
    // A helper type takes no helpers of its own, so this call leaves its list empty.
    h1->AddHelpedBy(h2);
    EXPECT_EQ(cls->HelpedBy().size(), 2u);
    EXPECT_TRUE(h1->HelpedBy().empty());
}

// A class declared after its ancestor's helper holds no helper of its own:
// the ancestor chain alone brings the helper to it.
TEST_F(MemberLookup, AnAncestorsHelperReachesALaterDescendant) {
    TPascalType* base = MakeClass("TBase", nullptr, 3);
    TPascalStrucProcedure* own = MakeMethod(base, "Go", efPublic_Member);
    TPascalType* h = MakeHelper("TBaseHelper", base, TLoc{3, 30});
    TPascalStrucProcedure* helped = MakeMethod(h, "Go", efPublic_Member, 30);
    // The helper was entered in the types that existed when it was made. These two come later and
    // get no entry, which the asserts confirm before the lookups rely on it.
    TPascalType* later = MakeClass("TLater", base, 3);
    TPascalType* latest = MakeClass("TLatest", later, 3);
    ASSERT_TRUE(later->HelpedBy().empty());
    ASSERT_TRUE(latest->HelpedBy().empty());
    EXPECT_EQ(later->GetTypeMember(Key("go"), nullptr, nullptr, true, -1, false), helped);
    // Two steps up the chain, from TLatest through TLater to TBase, and the helper still comes
    // before the method it hides.
    EXPECT_EQ(latest->GetTypeMember(Key("go"), nullptr, nullptr, true, -1, false), helped);
    EXPECT_EQ(latest->GetTypeMember(Key("go"), nullptr, nullptr, false, -1, false), own);
}

TEST_F(MemberLookup, OwnerCyclesEndTheWalks) {
    TPascalType* a = MakeClass("TA");
    TPascalType* b = MakeClass("TB", a);
    // Each class is now the other's ancestor. A walk that waits for a type without an owner would
    // not end.
    a->SetOwner(b);  // broken source: a cycle of ancestors
    EXPECT_EQ(a->GetTypeMember(Key("nothing_here") , nullptr, nullptr, true, -1, false), nullptr);
    // Enters the name so that it has a key, though no member bears it. The lookup then has to go
    // through the whole cycle before it can give up.
    G().StringTable().AddString("missing");
    EXPECT_EQ(b->GetTypeMember(Key("missing"), nullptr, nullptr, true, -1, false), nullptr);
    EXPECT_FALSE(b->IsDescendantByName(Key("missing")));
    EXPECT_TRUE(IsAncestorOf(a, b));
    // An unrelated class is not met anywhere on the cycle, so the walk must notice that it has
    // come round and answer false.
    EXPECT_FALSE(IsAncestorOf(MakeClass("TC"), b));
    std::vector<TAbsTypedElement*> chain;
    CollectOwnerChain(a, chain);
    // The chain holds each of the two classes once and stops on meeting the first again.
    EXPECT_EQ(chain.size(), 2u);
    std::vector<TPascalType*> helpers;
    a->GetHelpedBy(helpers);
    EXPECT_TRUE(helpers.empty());
    // A helper given to b is handed on to its descendants, and a is one through the cycle. It must
    // arrive there exactly once.
    b->AddHelpedBy(NewPooledType(*TestRun, "TH", TLoc{3, 50}, efInterfaced_Scope, ktClass));
    EXPECT_EQ(a->HelpedBy().size(), 1u);
}

TEST_F(MemberLookup, AliasesShareMembersAndManagedRecords) {
    TPascalType* rec = NewPooledType(*TestRun, "TRec", TLoc{3, 1}, efInterfaced_Scope, ktRecord);
    // A string is a managed type and an integer is not. The mixture gives the flag for having a
    // managed field, but not the one for a record that is managed as a whole.
    MakeField(rec, "S", efPublic_Member, ktUnicodeString);
    MakeField(rec, "I", efPublic_Member, ktInt32);
    rec->CheckManagedFields();
    EXPECT_TRUE(rec->HasFlag(efRecordWithManagedField));
    EXPECT_FALSE(rec->HasFlag(efManagedRecord));

    TPascalType* strings = NewPooledType(*TestRun, "TStrs", TLoc{3, 2}, efInterfaced_Scope, ktRecord);
    MakeField(strings, "A", efPublic_Member, ktUnicodeString);
    MakeField(strings, "B", efPublic_Member, ktAnsiString);
    // The flags are worked out by this call from the fields present, so it comes after the fields
    // have been added.
    strings->CheckManagedFields();
    EXPECT_TRUE(strings->HasFlag(efManagedRecord));

    TPascalType* noFields = NewPooledType(*TestRun, "TNoFields", TLoc{3, 3}, efInterfaced_Scope, ktRecord);
    // A method is no field. Without any field the condition that all fields are managed would hold
    // trivially, yet the record must not count as managed.
    MakeMethod(noFields, "Proc", efPublic_Member);
    noFields->CheckManagedFields();
    EXPECT_FALSE(noFields->HasFlag(efManagedRecord));

    TPascalType* alias = NewPooledType(*TestRun, "TAlias", TLoc{3, 4}, efInterfaced_Scope, ktUnknown);
    alias->SetPasType(strings);
    EXPECT_EQ(alias->Members().Count(), 2);
    EXPECT_TRUE(alias->IsTypeAlias(strings));
    // Two aliases of one type count as aliases of each other, though neither refers to the other.
    TPascalType* alias2 = NewPooledType(*TestRun, "TAlias2", TLoc{3, 5}, efInterfaced_Scope, ktUnknown);
    alias2->SetPasType(strings);
    EXPECT_TRUE(alias->IsTypeAlias(alias2));
    // Two unaliased types are not aliases of each other.
    EXPECT_FALSE(rec->IsTypeAlias(strings));
}

TEST_F(MemberLookup, ClassMembersAndOperators) {
    TPascalType* rec = NewPooledType(*TestRun, "TNum", TLoc{3, 1}, efInterfaced_Scope, ktRecord);
    TPascalOperator* op = NewPooledOperator(*TestRun, "Initialize", TLoc{3, 2}, efInterfaced_Scope, efPublic_Member);
    op->SetOwner(rec);
    // The argument true makes this a class method. Like the operator, it is kept in ClassMembers,
    // so the list of ordinary members stays empty.
    auto* cm = NewPooledStrucProcedure(*TestRun, "Make", TLoc{3, 3}, efInterfaced_Scope, true, efPublic_Member);
    cm->SetOwner(rec);
    EXPECT_EQ(rec->ClassMembers().Count(), 2);
    EXPECT_EQ(rec->Members().Count(), 0);
    EXPECT_TRUE(rec->HasOperator(op->NameKey()));
    // Finds the class method as well, but under its own kind only: the same key asked for as a
    // function gives null.
    EXPECT_EQ(rec->GetImplementedMethod(cm->NameKey(), ikProc, false), cm);
    EXPECT_EQ(rec->GetImplementedMethod(cm->NameKey(), ikFunc, false), nullptr);

    // The compiler setting is read at the time of the call, so the same record changes its answer.
    // Records with their own Initialize operator came with Delphi 10.4, so 10.3 must say no.
    G().Compiler = TCompilerVersion::D103OSX64;
    EXPECT_FALSE(rec->IsInitCustomManagedRecord());
    G().Compiler = TCompilerVersion::D104Win32;
    EXPECT_TRUE(rec->IsInitCustomManagedRecord());
}

TEST_F(MemberLookup, GenericCloneMakesOwnMembersAndParameters) {
    // Clone asks this handler for each new element it needs. Just fields and struc procedures are
    // expected here; a request for another class throws and fails the test.
    struct Handler : IObjectHandler {
        TAbsBaseElement* AddAnObject(TElementClass c, const std::string& name, const TLoc& loc, TElementFlags scope,
                                     bool) override {
            switch (c) {
                case TElementClass::PascalField: return NewPooledField(*TestRun, name, loc, scope, efPublic_Member, false);
                case TElementClass::PascalStrucProcedure:
                    return NewPooledStrucProcedure(*TestRun, name, loc, scope, false, efPublic_Member);
                default: throw Exception("ERROR in AddObject");
            }
        }
    } handler;
    TPascalType* templ = MakeClass("TBox");
    TPascalType* t = NewPooledType(*TestRun, "T", TLoc{3, 10}, efLocal_Scope, ktUnknown);
    templ->AddGenericParam(t);
    templ->SetNumGenericParams(1);
    TPascalField* value = MakeField(templ, "Value", efPublic_Member, ktUnknown);
    // The field has the type parameter T as its type, which is what the instance must have
    // replaced later.
    value->SetPasType(t);
    TPascalStrucProcedure* put = MakeMethod(templ, "Put", efPublic_Member);
    TPascalParameter* p = NewPooledParameter(*TestRun, "V", TLoc{3, 11}, efLocal_Scope, efConst_Param);
    p->SetSubProgOwner(put);
    put->AddParam(p);

    TPascalType* integer = NewPooledType(*TestRun, "Integer", TLoc{1, 0}, efSystem_Scope, ktInt32);
    // Takes a bare type from the pool, which Clone then fills from the template.
    TPascalType* inst = TestRun->Pools().Types.Take(TestRun);
    inst->Clone(*templ, &handler, TLoc{4, 20}, nullptr);
    inst->AddGenericArg(integer);
    // Runs after Clone, because it works on the instance's own members, which Clone has just made.
    // Wherever such a member has type T, it now gets Integer.
    inst->ReplaceMemberType(t, integer);

    ASSERT_EQ(inst->Members().Count(), 2);
    // The copies keep the template's order: the field first, the method second.
    auto* instValue = ElemCast<TPascalField>(inst->Members()[0]);
    ASSERT_NE(instValue, nullptr);
    EXPECT_NE(instValue, value);
    EXPECT_EQ(instValue->Owner(), inst);
    EXPECT_EQ(instValue->PasType(), integer);
    EXPECT_EQ(value->PasType(), t);  // the template is untouched
    // The copy leads back to the member of the template it was made from.
    EXPECT_EQ(instValue->BaseGenericType(), value);

    auto* instPut = ElemCast<TPascalStrucProcedure>(inst->Members()[1]);
    ASSERT_NE(instPut, nullptr);
    ASSERT_EQ(instPut->NumParameters(), 1);
    // Parameters are copied along with their method. Each copy belongs to the new method, and the
    // template's parameter keeps its old owner.
    EXPECT_NE(instPut->GetParam(0), p);
    EXPECT_EQ(instPut->GetParam(0)->SubProgOwner(), instPut);
    EXPECT_EQ(instPut->GetParam(0)->ParamType(), efConst_Param);
    EXPECT_EQ(p->SubProgOwner(), put);
}

}  // namespace
TEST_F(MemberLookup, WideListsFindTheLastOfEachNameAndFollowRenames) {
    // Enough members that the keys are compared several blocks at a time,
    // with the duplicates at block edges and in the short tail.
    TPascalType* t = MakeClass("TWide");
    std::vector<TPascalField*> fields;
    // F0 to F20 take the indexes 0 to 20, so the two duplicates below land at 21 and 22.
    for (int i = 0; i < 21; ++i) fields.push_back(MakeField(t, ("F" + std::to_string(i)).c_str(), efPublic_Member));
    TPascalField* dupFirst = MakeField(t, "F0", efPublic_Member);   // index 21 hides index 0
    TPascalField* dupMiddle = MakeField(t, "F7", efPublic_Member);  // index 22 hides index 7
    struct Case {
        const char* name;
        TAbsBaseElement* want;
    } cases[] = {
        {"f0", dupFirst}, {"f7", dupMiddle}, {"f1", fields[1]},   {"f8", fields[8]},
        {"f15", fields[15]}, {"f20", fields[20]}, {"f21", nullptr}, {"twide", nullptr},
    };
    for (const Case& c : cases) {
        TAbsBaseElement* found = nullptr;
        // AddString gives f21 a key though no member has that name. The name twide belongs to the
        // type itself and must not be found among its members.
        const int32_t key = G().StringTable().AddString(c.name);
        EXPECT_EQ(t->Members().GetMember(key, found, ikUnknown, -1, false), c.want != nullptr) << c.name;
        // For a name that is missing, found must keep the null it was given above.
        EXPECT_EQ(found, c.want) << c.name;
    }

    // A type aliasing the list sees later renames as the list itself does.
    TPascalType* alias = MakeClass("TAlias");
    // The alias is given the members before the renames, so it passes the checks below only if
    // later renames show through it too.
    alias->SetMembersFromTypeAlias(t);
    fields[3]->SetName("Renamed");
    // This member hid fields[7]. Under its new name it no longer does, so f7 leads to the older
    // field again.
    dupMiddle->SetName("Other");
    for (TPascalType* owner : {t, alias}) {
        TAbsBaseElement* found = nullptr;
        EXPECT_TRUE(owner->Members().GetMember(Key("renamed"), found, ikUnknown, -1, false));
        EXPECT_EQ(found, fields[3]);
        EXPECT_FALSE(owner->Members().GetMember(Key("f3"), found, ikUnknown, -1, false));
        EXPECT_TRUE(owner->Members().GetMember(Key("f7"), found, ikUnknown, -1, false));
        EXPECT_EQ(found, fields[7]);
    }

    // Members added after a rename, and removal, keep the list consistent.
    TPascalField* late = MakeField(t, "Renamed", efPublic_Member);
    TAbsBaseElement* found = nullptr;
    EXPECT_TRUE(t->Members().GetMember(Key("renamed"), found, ikUnknown, -1, false));
    EXPECT_EQ(found, late);
    // Removes fields[0], the first of the name. The duplicate goes on answering, and the members
    // behind the gap, such as F20, must still be found after moving up by one.
    t->RemoveMember(Key("f0"));
    EXPECT_TRUE(t->Members().GetMember(Key("f0"), found, ikUnknown, -1, false));
    EXPECT_EQ(found, dupFirst);
    EXPECT_TRUE(t->Members().GetMember(Key("f20"), found, ikUnknown, -1, false));
    EXPECT_EQ(found, fields[20]);
    // The second removal takes the duplicate too, and with it the last member named F0.
    t->RemoveMember(Key("f0"));
    EXPECT_FALSE(t->Members().GetMember(Key("f0"), found, ikUnknown, -1, false));
}

}  // namespace orl
