// Type utilities and class utilities.
#include <gtest/gtest.h>

#include "ModelTestSupport.h"
#include "model/PDescendantIndex.h"
#include "model/PStrLoc.h"
#include "model/PUtilCla.h"
#include "model/PUtilTyp.h"
#include "tests/TestRun.h"

namespace orl {
namespace {

// Sizes depend on the kind and on the compiler target together: the same ktExtended takes 10 bytes
// on D7, 8 on D13Win64 and 16 on D13Linux64.
TEST(TypeUtilities, SizesPerTarget) {
    using V = TCompilerVersion;
    // Two results are not sizes: -1 for a kind that has no fixed size of its own, such as a
    // record, or that is not known, and 0 for ktExtended on some targets. A caller that multiplies
    // or adds sizes has to handle both. The 256 bytes of a short string are its length byte and
    // 255 characters.
    const struct {
        TPascalKindOfType Kind;
        V Target;
        int Size;
    } cases[] = {
        {ktPointer, V::D13Win64, 8},      {ktPointer, V::D13Win32, 4},   {ktExtended, V::D7, 10},
        {ktExtended, V::D13Win64, 8},     {ktExtended, V::D13Linux64, 16}, {ktExtended, V::D13Android64, 0},
        {ktExtended, V::DXE5iOSSim, 16},  {ktExtended, V::D104iOSSim, 0}, {ktExtended, V::BP7, 0},
        {ktRecord, V::D7, -1},            {ktUnicodeString, V::D11OSXARM64, 8},
        {ktByteBool, V::D7, 1},           {ktShortString, V::D7, 256},    {ktReal48, V::D7, 6},
        {static_cast<TPascalKindOfType>(60), V::D7, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KindSizeInBytes(c.Kind, c.Target), c.Size)
            << KindOfTypeToStr(c.Kind) << " on " << CompilerVersionIdent(c.Target);
}

TEST(TypeUtilities, KindNamesAndCompatibility) {
    // Names are meant for display and may merge kinds: a ktPWideChar is shown as a plain pointer,
    // so the text cannot be turned back into the kind.
    EXPECT_EQ(KindOfTypeToStr(ktPWideChar), "Pointer");
    EXPECT_EQ(KindOfTypeToStr(ktUnknown), "Simple (unknown)");
    EXPECT_EQ(KindOfTypeToStr(ktInt32), "Signed 32-bit Integer");
    // A value outside the named kinds still gets a text.
    EXPECT_EQ(KindOfTypeToStr(static_cast<TPascalKindOfType>(50)), "<Untyped>");
    // The order of the pair matters: ktDouble with ktInt32 is compatible, ktInt32 with ktDouble is
    // not. String kinds are told apart too, since a pointer goes with a Unicode string but not
    // with a short string.
    const struct {
        TPascalKindOfType A, B;
        bool Compatible;
    } cases[] = {
        {ktDouble, ktInt32, true},     {ktInt32, ktDouble, false},       {ktPointer, ktShortString, false},
        {ktPointer, ktUnicodeString, true}, {ktInt8, ktUInt64, true},    {ktShortString, ktWideString, true},
        {ktProceduralType, ktInterface, true}, {ktPointer, ktArrayDyn, true}, {ktRecord, ktClass, false},
    };
    for (const auto& c : cases) EXPECT_EQ(KindsCompatible(c.A, c.B), c.Compatible) << c.A << " " << c.B;
}

using TypeRuns = testing_model::ModelRun;

TEST_F(TypeRuns, IntegerRangesOfEachKind) {
    TPascalVariable* v = NewPooledVariable(*TestRun, "V", TLoc{3, 1}, efLocal_Scope);
    // The values sit on and just past the limits: ktInt8 takes -128 and 127 but not -129, and
    // ktUInt16 takes 65535 but not 65536. An enumeration is no integer type here, so even 1 does
    // not fit.
    struct Case {
        TPascalKindOfType Kind;
        int64_t Value;
        bool Fits;
    } cases[] = {
        {ktInt8, -1, true},       {ktInt8, -128, true},     {ktInt8, -129, false},   {ktInt8, 127, true},
        {ktInt8, 200, false},     {ktUInt8, 200, true},     {ktUInt8, -1, false},    {ktInt16, -1, true},
        {ktUInt16, 65535, true},  {ktUInt16, 65536, false}, {ktInt32, -2147483648LL, true},
        {ktUInt32, 4294967295LL, true}, {ktUInt64, INT64_MAX, true}, {ktInt64, INT64_MIN, true},
        {ktEnum, 1, false},
    };
    // One variable serves all cases by changing its kind, which shows that the answer follows the
    // current kind.
    for (const Case& c : cases) {
        v->SetPasTypeKind(c.Kind);
        EXPECT_EQ(ValueFitsIntegerType(v, c.Value), c.Fits) << KindOfTypeToStr(c.Kind) << " " << c.Value;
    }
    v->SetPasTypeKind(ktUInt64);
    // UINT64_MAX cannot be written as an int64_t, so values in the upper half of the unsigned
    // range need this separate function.
    EXPECT_TRUE(UnsignedValueFitsIntegerType(v, UINT64_MAX));
    v->SetPasTypeKind(ktInt64);
    EXPECT_FALSE(UnsignedValueFitsIntegerType(v, UINT64_MAX));
    // For an array the kind of its elements decides, so 255 is tested against ktUInt8 and fits.
    v->SetPasTypeKind(ktArrayStat);
    v->SetBaseTypeKind(ktUInt8);
    EXPECT_TRUE(ValueFitsIntegerType(v, 255));

    TPascalType* pchar = NewPooledType(*TestRun, "PChar", TLoc{1, 0}, efSystem_Scope, ktPWideChar);
    TPascalType* userPChar = NewPooledType(*TestRun, "PChar", TLoc{3, 1}, efInterfaced_Scope, ktPWideChar);
    // IsPCharType compares with the type in this slot. The user's type has the same name and kind
    // and is still refused, while IsPointerType goes by the kind and accepts it.
    PredefinedSlots(*TestRun).PChar = pchar;
    EXPECT_TRUE(IsPCharType(pchar));
    EXPECT_FALSE(IsPCharType(userPChar));
    EXPECT_TRUE(IsPointerType(userPChar));
}

// Supplies the TObject on which class hierarchies end, created anew for each test.
class ClassUtilities : public testing_model::ModelRun {
protected:
    void SetUp() override {
        ModelRun::SetUp();
        TObject = NewPooledSystemType(*TestRun, "TObject", TLoc{1, 0}, efSystem_Scope, ktClass);
    }
    TPascalType* TObject = nullptr;
};

TEST_F(ClassUtilities, AncestorsAndRootAncestors) {
    TPascalType* a = MakeClass("TA");
    TPascalType* b = MakeClass("TB", a);
    TPascalType* c = MakeClass("TC", b);
    // Ancestry is strict: a class is not its own ancestor, and DescendsFromNameKey below follows
    // the same rule. SelfOrAncestorHasNameKey is the variant that includes the class itself.
    EXPECT_FALSE(IsAncestorOf(c, c));
    EXPECT_TRUE(IsAncestorOf(TObject, c));
    // The root is the topmost class below TObject, not TObject itself; just when asked about
    // TObject does the function return it.
    EXPECT_EQ(FindRootAncestor(c), a);
    EXPECT_EQ(FindRootAncestor(a), a);
    EXPECT_EQ(FindRootAncestor(TObject), TObject);
    EXPECT_TRUE(DescendsFromNameKey(a->NameKey(), c));
    EXPECT_FALSE(DescendsFromNameKey(c->NameKey(), c));
    EXPECT_TRUE(SelfOrAncestorHasNameKey(c, {c->NameKey()}));

    TPascalType* sibling = MakeClass("TSibling", a);
    // TB and TSibling share the root TA, which makes them compatible although neither descends
    // from the other. TC and TOtherChild have different roots, so sharing TObject is not enough.
    EXPECT_TRUE(ClassTypesCompatible(b, sibling));
    TPascalType* other = MakeClass("TOther");
    TPascalType* otherChild = MakeClass("TOtherChild", other);
    EXPECT_FALSE(ClassTypesCompatible(c, otherChild));
    EXPECT_TRUE(ClassTypesCompatible(c, TObject));

    std::vector<TPascalType*> children;
    // TC is missing from the result because it is a grandchild; direct children alone are
    // collected, in list order.
    CollectChildClasses(a, *Ids().TypesList, children);
    EXPECT_EQ(children, (std::vector<TPascalType*>{b, sibling}));
}

// Same-named members up and down a hierarchy, within list bounds: only
// entries up to LastIndex (ancestors) or from FirstIndex (descendants) count.
TEST_F(ClassUtilities, SameNamedMembersWithinListBounds) {
    TPascalType* a = MakeClass("TA");
    TPascalType* b = MakeClass("TB", a);
    TPascalType* c = MakeClass("TC", b);
    TPascalType* other = MakeClass("TOther");
    // The methods are made in this order so that unrelated entries, another class's Run and TB's
    // Stop, lie between the ones to be found.
    auto* inA = MakeMethod(a, "Run", efPublic_Member);
    auto* inOther = MakeMethod(other, "Run", efPublic_Member);
    auto* inB = MakeMethod(b, "Run", efPublic_Member);
    auto* otherName = MakeMethod(b, "Stop", efPublic_Member);
    auto* inC = MakeMethod(c, "Run", efPublic_Member);
    const TIdList& list = *Ids().StrucProcsList;
    // Returns the place of an element in the list, or -1 if it is absent, so the bounds below do
    // not depend on fixed indexes.
    auto position = [&](const TAbsElement* e) {
        for (int i = 0; i < list.NumItems(); ++i)
            if (list.Item(i) == e) return i;
        return -1;
    };
    // The bounds below make sense only if the three Run methods are listed from the top of the
    // hierarchy down, so the test stops here otherwise.
    ASSERT_LT(position(inA), position(inB));
    ASSERT_LT(position(inB), position(inC));
    ASSERT_GE(position(otherName), 0);
    ASSERT_GE(position(inOther), 0);
    using Found = std::vector<TAbsElement*>;
    Found found;
    // A bound of -1 means no limit. The method asked about is not part of its own result.
    CollectSameNameInAncestors(inC, found, list, -1);
    EXPECT_EQ(found, (Found{inA, inB}));
    found.clear();
    // The last index allowed is the one just before TB.Run, so TA.Run alone remains.
    CollectSameNameInAncestors(inC, found, list, position(inB) - 1);
    EXPECT_EQ(found, (Found{inA}));
    found.clear();
    CollectSameNameInDescendants(inA, found, list, -1);
    EXPECT_EQ(found, (Found{inB, inC}));
    found.clear();
    // Starting one place behind TB.Run skips it and leaves TC.Run.
    CollectSameNameInDescendants(inA, found, list, position(inB) + 1);
    EXPECT_EQ(found, (Found{inC}));
    found.clear();
    // A first index equal to the number of items is allowed and simply finds nothing.
    CollectSameNameInDescendants(inA, found, list, list.NumItems());
    EXPECT_TRUE(found.empty());
}

// The index of descendants answers what the walks up every same-named
// method's chain answer, entry for entry and in the list's order: over
// chains side by side, a branching tree, a method listed twice, a helper's
// method (its class's own) and classes whose owners run into a cycle, for
// which the index declines and the walk answers.
TEST_F(ClassUtilities, DescendantIndexAnswersAsTheWalks) {
    TPascalType* root = MakeClass("TRoot");
    TPascalType* left = MakeClass("TLeft", root);
    TPascalType* right = MakeClass("TRight", root);
    TPascalType* leftLeaf = MakeClass("TLeftLeaf", left);
    TPascalType* lone = MakeClass("TLone");
    std::vector<TPascalType*> classes{root, left, right, leftLeaf, lone};
    TPascalType* parent = root;
    // Each class becomes the parent of the next, which gives a single chain of 40 classes below
    // TRoot.
    for (int d = 0; d < 40; ++d) classes.push_back(parent = MakeClass("TDeep" + std::to_string(d), parent));
    TPascalType* helper = MakeHelper("TRootHelper", root, TLoc{3, 40});
    // TLoopA and TLoopB own each other; TTail hangs below the loop.
    TPascalType* loopA = MakeClass("TLoopA");
    TPascalType* loopB = MakeClass("TLoopB", loopA);
    // TLoopB already has TLoopA as its parent; this closes the circle, so a walk up the owners
    // from either class, or from TTail, does not reach a root.
    loopA->SetOwner(loopB);
    TPascalType* tail = MakeClass("TTail", loopB);
    classes.insert(classes.end(), {helper, loopA, loopB, tail});
    std::vector<TAbsSubprog*> methods;
    for (TPascalType* t : classes)
        for (const char* name : {"Run", "Stop"}) {
            auto* m = MakeMethod(t, name, efPublic_Member);
            // The first method of a hierarchy is virtual and those below it override, as the
            // search for overriding methods expects.
            m->IncludeDirective(t == root || t == loopA || t == lone ? pdVirtual : pdOverride);
            methods.push_back(m);
        }
    // The methods are stored two per class in the order of the classes, so methods[6] is the Run
    // of the fourth class, TLeftLeaf. Listing it again makes sure that both ways of searching
    // report a repeated entry twice.
    Ids().StrucProcsList->AddId(methods[6]);  // TLeft.Run a second time
    const TIdList& list = *Ids().StrucProcsList;
    // Built after the last entry was added, so the index and the walks look at the same list.
    const TDescendantIndex index(list);
    // The vectors are compared whole, so a missing entry, an extra one or a different order all
    // fail. The methods of the looping classes take part as well.
    for (TAbsSubprog* m : methods) {
        std::vector<TAbsSubprog*> walked, indexed;
        CollectOverridingMethods(m, list, walked);
        CollectOverridingMethods(m, list, indexed, &index);
        EXPECT_EQ(indexed, walked) << m->Owner()->Name() << "." << m->Name();
        EXPECT_EQ(IsOverriddenInDescendant(m, list, &index), IsOverriddenInDescendant(m, list));
        // The bounds cover no limit, the first entry, the middle of the list and the place behind
        // the last entry.
        for (const int first : {-1, 0, list.NumItems() / 2, list.NumItems()}) {
            std::vector<TAbsElement*> walkedBelow, indexedBelow;
            CollectSameNameInDescendants(m, walkedBelow, list, first);
            CollectSameNameInDescendants(m, indexedBelow, list, first, &index);
            EXPECT_EQ(indexedBelow, walkedBelow) << m->Owner()->Name() << "." << m->Name() << " from " << first;
        }
    }
    std::vector<TAbsSubprog*> found;
    CollectOverridingMethods(methods[0], list, found, &index);
    // Below TRoot there are TLeft, TRight, TLeftLeaf and 40 deep classes, which makes 43; the
    // repeated entry gives 44 and the helper's method 45.
    EXPECT_EQ(found.size(), 44u + 1u);  // every class below TRoot, TLeft twice, and the helper's
    std::vector<int> below;
    // False means that the index declines to answer, because the owners of TLoopA run in a circle
    // and TTail hangs below it. The caller then has to walk, and must not take the empty result
    // for "no descendants".
    EXPECT_FALSE(index.Below(loopA, methods[0]->NameKey(), below));
    EXPECT_FALSE(index.Below(tail, methods[0]->NameKey(), below));
    EXPECT_TRUE(below.empty());
    // Here true with an empty result is a real answer: TLone has no descendants. Just the return
    // value tells this apart from the case above.
    EXPECT_TRUE(index.Below(lone, methods[0]->NameKey(), below));
    EXPECT_TRUE(below.empty());
}

TEST_F(ClassUtilities, LevelListOfAHierarchy) {
    TPascalType* root = MakeClass("TRoot");
    TPascalType* child1 = MakeClass("TChild1", root);
    TPascalType* grandchild = MakeClass("TGrand", child1);
    TPascalType* child2 = MakeClass("TChild2", root);
    // The starting class is not among the candidates; BuildLevelList puts it in front itself at
    // the level passed in.
    std::vector<TAbsElement*> candidates{child1, grandchild, child2};
    std::vector<TAbsElement*> items;
    std::vector<int> levels;
    int maxLevel = 0;
    BuildLevelList(items, levels, candidates, root, 0, maxLevel);
    // The order is depth first: the grandchild follows its parent before the second child comes.
    // The two vectors run in parallel, so TGrand at position 2 has level 2.
    EXPECT_EQ(items, (std::vector<TAbsElement*>{root, child1, grandchild, child2}));
    EXPECT_EQ(levels, (std::vector<int>{0, 1, 2, 1}));
    // The levels run from 0 to 2, and maxLevel ends one above the deepest, as a count of levels
    // would.
    EXPECT_EQ(maxLevel, 3);
}

// The implementer index and the walks over the name's entries must answer
// what walks over the whole lists answer: the first interface of the class
// wins, a type listed twice or two types make the implementer not sole.
TEST_F(ClassUtilities, InterfaceLookupsThroughTheNameIndex) {
    TPascalType* first = NewPooledType(*TestRun, "IFirst", TLoc{3, 1}, efInterfaced_Scope, ktInterface);
    TPascalType* second = NewPooledType(*TestRun, "ISecond", TLoc{3, 2}, efInterfaced_Scope, ktInterface);
    // NewPooledType does not enter the interface in the type list, so this is done by hand.
    Ids().TypesList->AddId(first);
    Ids().TypesList->AddId(second);
    // Unrelated routines of the same name come before and between.
    TPascalType* other = MakeClass("TOther");
    auto* otherRun = MakeMethod(other, "Run", efPublic_Member);
    // TImpl names ISecond first, and the lookup returns the method of that interface.
    auto* secondRun = MakeMethod(second, "Run", efPublic_Member);
    auto* firstRun = MakeMethod(first, "Run", efPublic_Member);
    TPascalType* impl = MakeClass("TImpl");
    impl->AddInterface(second);
    impl->AddInterface(first);
    auto* implRun = MakeMethod(impl, "Run", efPublic_Member);
    EXPECT_EQ(FindImplementedInterfaceMethod(Ids(), implRun, impl), secondRun);
    EXPECT_EQ(FindInterfaceMemberByName(implRun, impl, *Ids().StrucProcsList), secondRun);
    // TOther has a Run too but implements no interface, so an equal name alone is not a match.
    EXPECT_EQ(FindImplementedInterfaceMethod(Ids(), otherRun, other), nullptr);
    // Renamed after listing: the index follows the new name.
    secondRun->SetName("Walk");
    EXPECT_EQ(FindImplementedInterfaceMethod(Ids(), implRun, impl), firstRun);

    TPascalType* found = nullptr;
    EXPECT_TRUE(FindSoleImplementingClass(first, *Ids().TypesList, found));
    EXPECT_EQ(found, impl);
    // Listed twice: not the sole entry any more.
    Ids().TypesList->AddId(impl);
    EXPECT_FALSE(FindSoleImplementingClass(first, *Ids().TypesList, found));
    // A failed search resets the result, so a class found by an earlier call cannot be mistaken
    // for the answer.
    EXPECT_EQ(found, nullptr);
    // A type given the interface but not in the list does not count.
    TPascalType* unlisted = NewPooledType(*TestRun, "TUnlisted", TLoc{3, 30}, efInterfaced_Scope, ktClass);
    unlisted->AddInterface(second);
    EXPECT_TRUE(FindSoleImplementingClass(second, *Ids().TypesList, found) == false);
    TPascalType* lone = NewPooledType(*TestRun, "ILone", TLoc{3, 31}, efInterfaced_Scope, ktInterface);
    TPascalType* loner = MakeClass("TLoner");
    loner->AddInterface(lone);
    // The interface is given twice to a class that is listed once. The count goes by list entries,
    // so the class remains the sole implementer.
    loner->AddInterface(lone);
    EXPECT_TRUE(FindSoleImplementingClass(lone, *Ids().TypesList, found));
    EXPECT_EQ(found, loner);
    EXPECT_FALSE(FindSoleImplementingClass(NewPooledType(*TestRun, "INone", TLoc{3, 32}, efInterfaced_Scope, ktInterface),
                                           *Ids().TypesList, found));
}

TEST_F(ClassUtilities, InterfacesOverridesAndScopes) {
    TPascalType* intf = NewPooledType(*TestRun, "IRun", TLoc{3, 1}, efInterfaced_Scope, ktInterface);
    auto* intfRun = MakeMethod(intf, "Run", efPublic_Member);
    TPascalType* impl = MakeClass("TImpl");
    impl->AddInterface(intf);
    auto* implRun = MakeMethod(impl, "Run", efPublic_Member);
    TPascalType* found = nullptr;
    EXPECT_TRUE(FindSoleImplementingClass(intf, *Ids().TypesList, found));
    EXPECT_EQ(found, impl);
    TAbsSubprog* method = nullptr;
    // Goes from the interface's method to the method of the one implementing class, so it depends
    // on the same condition of a sole implementer.
    EXPECT_TRUE(FindSoleImplementingMethod(intfRun, method));
    EXPECT_EQ(method, implRun);
    EXPECT_EQ(FindImplementedInterfaceMethod(Ids(), implRun, impl), intfRun);
    EXPECT_TRUE(ClassTypesCompatible(impl, intf));

    TPascalType* second = MakeClass("TSecond");
    // With a second implementing class there is no single answer any more.
    second->AddInterface(intf);
    EXPECT_FALSE(FindSoleImplementingClass(intf, *Ids().TypesList, found));

    // TImpl declares the virtual method and TDerived overrides it. The pair is then searched from
    // both ends: downwards by overriding and by name, upwards by name.
    auto* baseRun = MakeMethod(impl, "Exec", efProtected_Member);
    baseRun->IncludeDirective(pdVirtual);
    TPascalType* derived = MakeClass("TDerived", impl);
    auto* derivedRun = MakeMethod(derived, "Exec", efProtected_Member);
    derivedRun->IncludeDirective(pdOverride);
    EXPECT_TRUE(IsOverriddenInDescendant(baseRun, *Ids().StrucProcsList));
    std::vector<TAbsSubprog*> overriding;
    CollectOverridingMethods(baseRun, *Ids().StrucProcsList, overriding);
    EXPECT_EQ(overriding, (std::vector<TAbsSubprog*>{derivedRun}));
    std::vector<TAbsElement*> above;
    CollectSameNameInAncestors(derivedRun, above, *Ids().StrucProcsList, -1);
    EXPECT_EQ(above, (std::vector<TAbsElement*>{baseRun}));
    std::vector<TAbsElement*> below;
    CollectSameNameInDescendants(baseRun, below, *Ids().StrucProcsList, -1);
    EXPECT_EQ(below, (std::vector<TAbsElement*>{derivedRun}));

    // A protected member is not visible from an unrelated class in another unit.
    TPascalType* stranger = MakeClass("TStranger", nullptr, 4);
    auto* strangerMethod = MakeMethod(stranger, "Peek", efPublic_Member);
    EXPECT_FALSE(impl->IsMethodOfMeOrDescendant(strangerMethod));
    // A method of a descendant is accepted, so the test is on the class hierarchy and not just on
    // the declaring class.
    EXPECT_TRUE(impl->IsMethodOfMeOrDescendant(derivedRun));

    // Scopes that are not member scopes give an empty text here, while GetScopeName returns a
    // readable text even for efNone.
    EXPECT_EQ(ClassScopeToStr(efPublic_Member), "Public");
    EXPECT_EQ(ClassScopeToStr(efPubOrPub_Member), "Public/Published");
    EXPECT_EQ(ClassScopeToStr(efLocal_Scope), "");
    EXPECT_EQ(ElementClassScopeStr(derivedRun), "Protected");
    EXPECT_EQ(GetScopeName(efModuleGlobal_Scope), "Global");
    EXPECT_EQ(GetScopeName(efNone), "Unknown scope");

    // The method carries pdVirtual and no pdOverride. BP7 has no override directive and repeats
    // virtual in a descendant, so the method counts as overriding there; for D7 it does not.
    G().Compiler = TCompilerVersion::BP7;
    EXPECT_TRUE(baseRun->IsOverriding());
    G().Compiler = TCompilerVersion::D7;
    EXPECT_FALSE(baseRun->IsOverriding());
}

TEST_F(ClassUtilities, PredicatesOnVariablesAndModules) {
    TPascalType* intf = NewPooledType(*TestRun, "IThing", TLoc{3, 1}, efInterfaced_Scope, ktInterface);
    TPascalVariable* v = NewPooledVariable(*TestRun, "V", TLoc{3, 2}, efInterfaced_Scope);
    // IsInterface and IsManaged look through the variable to its type, while IsIntfOrDIntfType
    // stays false for the variable.
    v->SetPasType(intf);
    EXPECT_TRUE(v->IsInterface());
    EXPECT_FALSE(v->IsIntfOrDIntfType());
    EXPECT_TRUE(v->IsManaged());

    // The class name is in capitals, and the variable still counts as an exception variable.
    TPascalType* exc = MakeClass("EXCEPTION");
    TPascalVariable* e = NewPooledVariable(*TestRun, "E", TLoc{3, 3}, efLocal_Scope);
    e->SetPasType(exc);
    EXPECT_TRUE(e->IsExceptionVar());

    // Strict protected is a scope of its own and is not included in the question for protected
    // members.
    TPascalField* strict = NewPooledField(*TestRun, "F", TLoc{3, 4}, efInterfaced_Scope, efStrictProtected_Member, false);
    EXPECT_FALSE(strict->IsProtectedMember());
    TPascalFunction* f = NewPooledFunction(*TestRun, "F", TLoc{3, 5}, efInterfaced_Scope);
    // A result variable is not counted as managed, even with a Unicode string kind.
    f->ResultVar()->SetPasTypeKind(ktUnicodeString);
    EXPECT_TRUE(f->ResultVar()->IsResultVar());
    EXPECT_FALSE(f->ResultVar()->IsManaged());

    // A module is an element as well, so the questions about classes, members and owners must be
    // answerable for it; the answer is no.
    TModule* m = NewPooledModule(*TestRun, "UnitA", TLoc{3, 0}, efUnit_Module);
    EXPECT_FALSE(m->IsClass());
    EXPECT_FALSE(m->IsMember());
    EXPECT_FALSE(m->HasOwner());
}

TEST_F(TypeRuns, StringLocationArrays) {
    IStringLocArray a = TStringLocArray::Create(false);
    a->AddLocationByLine("a", 3);
    a->AddLocationByLine("b", 3);
    EXPECT_EQ(a->GetCaptionByLine(3), "a");
    EXPECT_EQ(a->GetCaptionByLine(4), "");

    // Captions are sorted without regard to letter case, so Alpha comes first. "beta" and "BETA"
    // count as equal and stay in the order in which they were added.
    IStringLocArray sorted = TStringLocArray::Create(true);
    sorted->AddLocation("beta", TLoc{3, 1});
    sorted->AddLocation("Alpha", TLoc{3, 2});
    sorted->AddLocation("BETA", TLoc{4, 9});
    ASSERT_EQ(sorted->Count(), 3);
    EXPECT_EQ(sorted->GetCaption(0), "Alpha");
    EXPECT_EQ(sorted->GetCaption(2), "BETA");  // equal captions are all kept
    EXPECT_EQ(sorted->IndexOf(TestRun, "ALPHA", TLoc{3, 2}), 0);
    // Another module of the same unit name and line matches.
    Modules->Names[7] = "UnitB";
    EXPECT_EQ(sorted->IndexOf(TestRun, "beta", TLoc{7, 9}), 2);
    EXPECT_EQ(sorted->IndexOf(TestRun, "beta", TLoc{7, 8}), -1);
}

}  // namespace
}  // namespace orl
