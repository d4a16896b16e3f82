// Field and property instances and the references passed to accessors.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ModelTestSupport.h"
#include "model/PUtilCla.h"
#include "tests/TestRun.h"

namespace orl {
namespace {

// Adds a fake context to the model run. Google Test builds a fresh fixture for each test, so what
// one test writes into Ctx does not reach the next.
class Instances : public testing_model::ModelRun {
protected:
    // Passed as the last argument of AddRef. Tests set Sub, Curr and AssignLeft to say where the
    // reference stands; tests that don't need a place pass nullptr instead.
    testing_model::TFakeContext Ctx;
};

// Builds the expression R.A.B from a variable and two nested records, then checks identity, naming
// and use along the owner chain.
TEST_F(Instances, FieldInstanceIsMadeOnceAndChainsItsQualifiedName) {
    TPascalType* inner = NewPooledType(*TestRun, "TInner", TLoc{3, 1}, efInterfaced_Scope, ktRecord);
    TPascalField* b = MakeField(inner, "B", efPublic_Member);
    TPascalType* outer = NewPooledType(*TestRun, "TOuter", TLoc{3, 2}, efInterfaced_Scope, ktRecord);
    TPascalField* a = MakeField(outer, "A", efPublic_Member, ktRecord);
    // A must have the inner record as its type: the instance R.A reports that type as its own, and
    // B is a member of it.
    a->SetPasType(inner);
    TPascalVariable* r = NewPooledVariable(*TestRun, "R", TLoc{3, 5}, efModuleGlobal_Scope);
    r->SetPasType(outer);

    TPascalFieldInstance* ra = a->CreateFieldInstance(r);
    // A second request for the same field and the same owner hands back the first instance, and
    // the run's list still holds one entry.
    EXPECT_EQ(a->CreateFieldInstance(r), ra);
    EXPECT_EQ(Ids().FieldInstancesList->NumItems(), 1);
    EXPECT_TRUE(a->MustKeep());
    EXPECT_EQ(ra->StrucField(), a);
    EXPECT_EQ(ra->PasType(), inner);
    // The owner here is itself a field instance, so the chain is rab, ra, r. The qualified name is
    // put together along it, giving R, then A, then B.
    TPascalFieldInstance* rab = b->CreateFieldInstance(ra);
    EXPECT_EQ(rab->QualifiedName(), "R.A.B");
    // Level 1 means that the owner is the variable itself. R.A is owned by r, R.A.B by another
    // instance.
    EXPECT_TRUE(rab->IsFieldInstanceNonLevel1());
    EXPECT_FALSE(ra->IsFieldInstanceNonLevel1());
    EXPECT_EQ(r->GetFieldInstance(a->NameKey()), ra);

    // A field instance counts as used when a variable of its owner chain is.
    EXPECT_FALSE(rab->Used());
    // Only r gets a reference. rab has none of its own, so the answer below can come only from its
    // chain of owners.
    r->AddRef(TLoc{3, 20}, {kfRead}, nullptr);
    EXPECT_TRUE(rab->Used());
}

TEST_F(Instances, SettingARecordSetsItsFieldInstancesImplicitly) {
    TPascalType* rec = NewPooledType(*TestRun, "TRec", TLoc{3, 1}, efInterfaced_Scope, ktRecord);
    TPascalField* x = MakeField(rec, "X", efPublic_Member);
    TPascalField* y = MakeField(rec, "Y", efPublic_Member);
    TPascalVariable* r = NewPooledVariable(*TestRun, "R", TLoc{3, 5}, efModuleGlobal_Scope);
    r->SetPasType(rec);
    // Both instances exist before r is set. AddRef on the variable hands the set on to the
    // instances it already has.
    TPascalFieldInstance* rx = x->CreateFieldInstance(r);
    TPascalFieldInstance* ry = y->CreateFieldInstance(r);
    r->AddRef(TLoc{3, 30}, {kfSet}, nullptr);
    for (TPascalFieldInstance* fi : {rx, ry}) {
        // Asserted rather than expected, so that LastRef is not asked of an instance without
        // references.
        ASSERT_EQ(fi->NumRefs(), 1);
        EXPECT_TRUE(fi->LastRef().Kind.Has(kfImplicit));
        EXPECT_TRUE(fi->LastRef().Kind.Has(kfSet));
    }
}

// A field instance takes the owner's earlier set references of the same
// module as implicit sets of its own, each once: also those the owner got
// after an earlier copy, those a later place reaches, one the owner changed
// since (as a new reference), and those of a module left and come back to.
TEST_F(Instances, FieldInstancesTakeTheOwnersSetReferencesOnce) {
    TPascalType* rec = NewPooledType(*TestRun, "TRec", TLoc{3, 1}, efInterfaced_Scope, ktRecord);
    TPascalField* x = MakeField(rec, "X", efPublic_Member);
    TPascalVariable* r = NewPooledVariable(*TestRun, "R", TLoc{3, 5}, efModuleGlobal_Scope);
    r->SetPasType(rec);
    TPascalFieldInstance* rx = x->CreateFieldInstance(r);
    // Writes straight into r's reference list. r->AddRef with a set would hand it to rx at once,
    // as the test above shows, and hide the copying that a read of rx does later.
    auto ownerSet = [&](TModIndex module, TExpandedLine line) {
        TRef ref;
        ref.Loc = TLoc{module, line};
        ref.Kind = TKindSet{kfSet};
        r->Refs().Add(ref);
    };
    // Each read goes through AddRef, which first takes over the owner's sets that lie before the
    // read and are still missing in rx.
    auto read = [&](TModIndex module, TExpandedLine line) { rx->AddRef(TLoc{module, line}, {kfRead}, nullptr); };
    // The implicit sets of rx, front to back, as module:line and freed mark.
    auto implicitSets = [&] {
        // The reads of rx itself are in the same list and are skipped here. Newly taken sets go to
        // the front, so the latest copy is the first string.
        std::vector<std::string> found;
        for (const TRef& ref : rx->Refs())
            if (ref.Kind.Has(kfImplicit))
                found.push_back(std::to_string(ref.Loc.Module) + ":" + std::to_string(ref.Loc.Line) +
                                (ref.Kind.Has(kfFreed) ? "f" : ""));
        return found;
    };
    using Sets = std::vector<std::string>;

    ownerSet(3, 10);
    ownerSet(3, 50);  // after the next reads
    read(3, 20);
    EXPECT_EQ(implicitSets(), (Sets{"3:10"}));
    ownerSet(3, 25);
    read(3, 30);
    EXPECT_EQ(implicitSets(), (Sets{"3:25", "3:10"}));
    read(3, 40);
    EXPECT_EQ(implicitSets(), (Sets{"3:25", "3:10"}));
    read(3, 60);  // reaches the set left out so far
    EXPECT_EQ(implicitSets(), (Sets{"3:50", "3:25", "3:10"}));
    read(3, 70);
    EXPECT_EQ(implicitSets(), (Sets{"3:50", "3:25", "3:10"}));

    // The owner's set at line 25 changed: the changed one is new to rx.
    TKindSet freed{kfSet};
    freed.Include(kfFreed);
    r->Refs().SetKind(2, freed);
    read(3, 80);
    EXPECT_EQ(implicitSets(), (Sets{"3:25f", "3:50", "3:25", "3:10"}));

    // Another module, then back: each module's sets only, none twice.
    ownerSet(4, 5);
    // A read in module 4 takes the set of module 4 alone; the copies from module 3 stay in the
    // list untouched.
    read(4, 6);
    EXPECT_EQ(implicitSets(), (Sets{"4:5", "3:25f", "3:50", "3:25", "3:10"}));
    ownerSet(3, 90);
    read(3, 95);
    EXPECT_EQ(implicitSets(), (Sets{"3:90", "4:5", "3:25f", "3:50", "3:25", "3:10"}));
    // An earlier place in the module again: nothing new.
    read(3, 15);
    EXPECT_EQ(implicitSets(), (Sets{"3:90", "4:5", "3:25f", "3:50", "3:25", "3:10"}));
    // rx's own list edited (a copy at the front removed): taken again.
    rx->Refs().Delete(0);
    read(3, 96);
    EXPECT_EQ(implicitSets(), (Sets{"3:90", "4:5", "3:25f", "3:50", "3:25", "3:10"}));

    // The owner's last reference, seen by the last copy, made a set in place
    // (its kinds noted after it was added): taken; one changed only in what
    // a copy leaves out (a creation): nothing new.
    TRef owned;
    owned.Loc = TLoc{3, 97};
    // Starts as a plain read, so the next read of rx sees it but has nothing to copy.
    owned.Kind = TKindSet{kfRead};
    r->Refs().Add(owned);
    read(3, 98);
    r->Refs().SetKind(r->NumRefs() - 1, TKindSet{kfSet});
    read(3, 99);
    EXPECT_EQ(implicitSets(), (Sets{"3:97", "3:90", "4:5", "3:25f", "3:50", "3:25", "3:10"}));
    // Compare the freed mark above: kfFreed is part of what is copied and made a new reference,
    // while kfCreated is not and makes none.
    r->Refs().SetKind(r->NumRefs() - 1, TKindSet{kfSet, kfCreated});
    read(3, 100);
    EXPECT_EQ(implicitSets(), (Sets{"3:97", "3:90", "4:5", "3:25f", "3:50", "3:25", "3:10"}));
}

// Both fields have the same name and get the same reference at the same place, so the kind of the
// owning type is the one thing that can make the results differ.
TEST_F(Instances, ClassFieldReadsAreSafeRecordFieldReadsAreNot) {
    TPascalType* cls = MakeClass("TC");
    TPascalField* cf = MakeField(cls, "F", efPublic_Member);
    TPascalType* rec = NewPooledType(*TestRun, "TR", TLoc{3, 1}, efInterfaced_Scope, ktRecord);
    TPascalField* rf = MakeField(rec, "F", efPublic_Member);
    cf->AddRef(TLoc{3, 40}, {kfRead}, &Ctx);
    rf->AddRef(TLoc{3, 40}, {kfRead}, &Ctx);
    EXPECT_TRUE(cf->LastRef().Kind.Has(kfSafeRead));
    EXPECT_FALSE(rf->LastRef().Kind.Has(kfSafeRead));
    EXPECT_TRUE(cls->MustKeep());
}

TEST_F(Instances, PropertyAccessorsGetImplicitReferencesAndCallEdges) {
    TPascalType* cls = MakeClass("TObj");
    // The accessors are methods of the same class as the property and are marked as implemented.
    auto* getter = NewPooledStrucFunction(*TestRun, "GetProp", TLoc{3, 11}, efInterfaced_Scope, false, efPrivate_Member, false);
    getter->SetOwner(cls);
    getter->SetImplemented(true);
    auto* setter = NewPooledStrucProcedure(*TestRun, "SetProp", TLoc{3, 12}, efInterfaced_Scope, false, efPrivate_Member);
    setter->SetOwner(cls);
    setter->SetImplemented(true);
    TPascalProperty* prop = NewPooledProperty(*TestRun, "Prop", TLoc{3, 13}, efInterfaced_Scope, efPublic_Member, false);
    prop->SetOwner(cls);
    prop->SetReadObj(getter);
    prop->SetWriteObj(setter);

    // The caller lies in module 4 and the property in module 3. That difference is what makes
    // UsedFromOtherUnit true below.
    TPascalProcedure* caller = NewPooledProcedure(*TestRun, "Run", TLoc{4, 1}, efInterfaced_Scope);
    // Sub is the routine the reference stands in. The call edge runs from it straight to the
    // accessor, with the property left out.
    Ctx.Sub = caller;
    prop->AddRef(TLoc{4, 5}, {kfRead}, &Ctx);
    ASSERT_EQ(getter->NumRefs(), 1);
    EXPECT_TRUE(getter->LastRef().Kind.Has(kfImplicit));
    // Both ends of the edge are checked: the caller lists the getter, and the getter lists the
    // caller.
    ASSERT_EQ(caller->NumCalls(), 1);
    EXPECT_EQ(caller->Calls()[0], getter);
    EXPECT_EQ(getter->CalledBy()[0], caller);
    EXPECT_TRUE(prop->UsedFromOtherUnit());

    // Assigning to the property calls the setter. A call reads the routine, so the set arrives
    // there as a read. The count of one also shows that the earlier read of the property did not
    // touch the setter.
    prop->AddRef(TLoc{4, 6}, {kfSet}, &Ctx);
    ASSERT_EQ(setter->NumRefs(), 1);
    EXPECT_TRUE(setter->LastRef().Kind.Has(kfRead));
    EXPECT_FALSE(setter->LastRef().Kind.Has(kfSet));

    // A property whose accessor is the property itself does not loop.
    TPascalProperty* self = NewPooledProperty(*TestRun, "Loop", TLoc{3, 14}, efInterfaced_Scope, efPublic_Member, false);
    self->SetOwner(cls);
    self->SetReadObj(self);
    self->AddRef(TLoc{3, 20}, {kfRead}, &Ctx);
    // One reference is the read itself, the other the implicit one passed to the accessor, which
    // is the same property. There the passing on stops.
    EXPECT_EQ(self->NumRefs(), 2);
}

TEST_F(Instances, DefaultArrayPropertyMakesOneInstancePerVariable) {
    TPascalType* list = MakeClass("TList");
    auto* getItem = NewPooledStrucFunction(*TestRun, "GetItem", TLoc{3, 11}, efInterfaced_Scope, false, efPrivate_Member, false);
    getItem->SetOwner(list);
    getItem->SetImplemented(true);
    auto* setItem = NewPooledStrucProcedure(*TestRun, "SetItem", TLoc{3, 12}, efInterfaced_Scope, false, efPrivate_Member);
    setItem->SetOwner(list);
    setItem->SetImplemented(true);
    TPascalProperty* items = NewPooledProperty(*TestRun, "Items", TLoc{3, 13}, efInterfaced_Scope, efPublic_Member, false);
    items->SetOwner(list);
    items->SetReadObj(getItem);
    items->SetWriteObj(setItem);
    // Makes L[I] stand for L.Items[I], so a reference to the variable followed by a bracket also
    // concerns Items.
    list->SetDefaultProperty(items);

    TPascalVariable* l = NewPooledVariable(*TestRun, "L", TLoc{3, 20}, efModuleGlobal_Scope);
    l->SetPasType(list);
    // Curr tells AddRef that a bracket follows the name, and AssignLeft that the expression is
    // assigned to. Together they turn the plain read given below into a set of the property
    // instance.
    Ctx.Curr = toLeftBrack;
    Ctx.AssignLeft = true;
    l->AddRef(TLoc{3, 25}, {kfRead}, &Ctx);  // L[I] := V
    ASSERT_EQ(Ids().PropertyInstancesList->NumItems(), 1);
    auto* inst = ElemCast<TPascalPropertyInstance>(Ids().PropertyInstancesList->Item(0));
    ASSERT_NE(inst, nullptr);
    EXPECT_EQ(inst->Prop(), items);
    EXPECT_TRUE(inst->LastRef().Kind.Has(kfSet));
    EXPECT_EQ(setItem->NumRefs(), 1);

    // The same expression on the right side of an assignment. It finds the instance made before
    // and adds a second reference to it, and this time the getter is reached.
    Ctx.AssignLeft = false;
    l->AddRef(TLoc{3, 26}, {kfRead}, &Ctx);
    EXPECT_EQ(Ids().PropertyInstancesList->NumItems(), 1);
    EXPECT_EQ(inst->NumRefs(), 2);
    EXPECT_EQ(getItem->NumRefs(), 1);
}

TEST_F(Instances, PropertyInstanceWithFieldAccessorReachesTheFieldInstance) {
    TPascalType* rec = NewPooledType(*TestRun, "TRec", TLoc{3, 1}, efInterfaced_Scope, ktRecord);
    TPascalField* fvalue = MakeField(rec, "FValue", efPrivate_Member);
    TPascalProperty* value = NewPooledProperty(*TestRun, "Value", TLoc{3, 3}, efInterfaced_Scope, efPublic_Member, false);
    value->SetOwner(rec);
    // Reading and writing both name the field directly, without accessor methods.
    value->SetReadObj(fvalue);
    value->SetWriteObj(fvalue);
    TPascalVariable* r = NewPooledVariable(*TestRun, "R", TLoc{3, 5}, efModuleGlobal_Scope);
    r->SetPasType(rec);
    TPascalPropertyInstance* inst = value->CreatePropertyInstance(r);
    EXPECT_EQ(Ids().PropertyInstancesList->NumItems(), 0);  // the symbol finder lists it
    // The set of R.Value is handed to the field FValue and also to R.FValue.
    inst->AddRef(TLoc{3, 30}, {kfSet}, &Ctx);
    EXPECT_EQ(fvalue->NumRefs(), 1);
    // The test did not make this instance; the reference to the property did. It is found under
    // the field's name key at the variable r.
    TPascalFieldInstance* fi = r->GetFieldInstance(fvalue->NameKey());
    ASSERT_NE(fi, nullptr);
    // With a field as accessor the set stays a set, whereas a setter method gets a read.
    EXPECT_TRUE(fi->LastRef().Kind.Has(kfSet));
}

TEST_F(Instances, OverriddenPropertyIsFoundInTheAncestor) {
    TPascalType* base = MakeClass("TBase");
    TPascalProperty* p1 = NewPooledProperty(*TestRun, "Caption", TLoc{3, 3}, efInterfaced_Scope, efPublic_Member, false);
    p1->SetOwner(base);
    TPascalType* derived = MakeClass("TDerived", base);
    // Same name as in the ancestor, with a higher visibility. The search goes up from the derived
    // class, so p1, whose class has no ancestor here, finds nothing.
    TPascalProperty* p2 = NewPooledProperty(*TestRun, "Caption", TLoc{3, 4}, efInterfaced_Scope, efPublished_Member, false);
    p2->SetOwner(derived);
    EXPECT_EQ(p2->FindOverriddenProperty(), p1);
    EXPECT_EQ(p1->FindOverriddenProperty(), nullptr);
}

}  // namespace
}  // namespace orl

namespace orl {
namespace {

using InstanceRefs = testing_model::ModelRun;

TEST_F(InstanceRefs, FieldInstanceTakesOverEarlierSetsOfItsVariable) {
    TPascalType* rec = NewPooledType(*TestRun, "TPoint", TLoc{3, 1}, efInterfaced_Scope, ktRecord);
    TPascalField* x = MakeField(rec, "X", efPublic_Member);
    TPascalVariable* p = NewPooledVariable(*TestRun, "P", TLoc{3, 5}, efModuleGlobal_Scope);
    p->SetPasType(rec);
    // At this time P.X does not exist yet, so the set can reach it only later, through a reference
    // to P.X.
    p->AddRef(TLoc{3, 10}, {kfSet}, nullptr);  // P := Origin
    TPascalFieldInstance* px = x->CreateFieldInstance(p);
    px->AddRef(TLoc{3, 12}, {kfRead}, nullptr);  // P.X
    ASSERT_EQ(px->NumRefs(), 2);
    const TRef implicitSet = px->RefsOrNull()->GetLocation(0);
    EXPECT_EQ(implicitSet.Loc, (TLoc{3, 10}));
    EXPECT_TRUE(implicitSet.Kind.Has(kfImplicit));
    EXPECT_TRUE(implicitSet.Kind.Has(kfSet));
    EXPECT_EQ(px->RefsOrNull()->GetLocation(1).Loc, (TLoc{3, 12}));
    // The same set is not copied twice; a set after the use is not copied.
    p->AddRef(TLoc{3, 20}, {kfSet}, nullptr);
    px->AddRef(TLoc{3, 14}, {kfRead}, nullptr);
    EXPECT_EQ(px->NumRefs(), 4);  // the implicit set of line 20 came with P's set
    EXPECT_TRUE(px->RefsOrNull()->GetLocation(2).Kind.Has(kfImplicit));
}

TEST_F(InstanceRefs, ImplementationOfAnAbstractFunctionIsCalledThroughIt) {
    TPascalType* base = MakeClass("TShape");
    TPascalType* circle = MakeClass("TCircle", base);
    auto* abstractArea = NewPooledStrucFunction(*TestRun, "Area", TLoc{3, 11}, efInterfaced_Scope, false, efPublic_Member, false);
    abstractArea->IncludeDirective(pdAbstractMethod);
    abstractArea->SetOwner(base);
    auto* area = NewPooledStrucFunction(*TestRun, "Area", TLoc{3, 21}, efInterfaced_Scope, false, efPublic_Member, false);
    area->SetOwner(circle);
    // Both functions must be in the list, as the search for the abstract method runs over it.
    Ids().StrucFuncsList->AddId(abstractArea);
    Ids().StrucFuncsList->AddId(area);
    EXPECT_FALSE(area->CalledAsFunc());
    // The mark is set on the abstract function alone. The implementation answers true because it
    // finds the abstract method it stands for.
    abstractArea->SetCalledAsFunc(true);
    EXPECT_TRUE(area->CalledAsFunc());
    TAbsSubprog* found = nullptr;
    EXPECT_TRUE(ImplementsAbstractMethod(area, *Ids().StrucFuncsList, found));
    EXPECT_EQ(found, abstractArea);
}

}  // namespace
}  // namespace orl

namespace orl {
namespace {

using AbstractImplementations = testing_model::ModelRun;

// An override repeats its abstract method's parameters though it may name
// them anew, and though its types be other elements of one instance of a
// generic outside the run (each declaration's TList<TItem>); an instance
// over other arguments, another generic or another way of passing is none.
TEST_F(AbstractImplementations, ParametersAsAnOverrideRepeatsThem) {
    TPascalType* item = MakeClass("TItem");
    TPascalType* other = MakeClass("TOther");
    TExpandedLine line = 30;
    // Makes a new type element at a line of its own on each call, even for a name used before. So
    // two calls give two distinct elements that agree in name and argument.
    const auto instance = [&](const char* Name, TPascalType* Arg) {
        TPascalType* t = NewPooledType(*TestRun, Name, TLoc{3, line++}, efInterfaced_Scope, ktUnknown);
        t->AddGenericArg(Arg);
        return t;
    };
    // Shared by several rows, so that the abstract method and the override can name the very same
    // element.
    TPascalType* list = instance("TList<TItem>", item);
    struct TCase {
        const char* Title;
        TPascalType* Abstract;
        TPascalType* Override;
        const char* OverrideName;
        // How the override passes its parameter. The abstract side passes by const in each case,
        // so efVar_Param is the mismatch.
        TElementFlags OverridePassed;
        bool Implements;
    };
    const TCase cases[] = {
        {"one element", list, list, "Items", efConst_Param, true},
        {"renamed", list, list, "List", efConst_Param, true},
        {"another element of the instance", list, instance("TList<TItem>", item), "Items", efConst_Param, true},
        {"an array's", instance("TArray<TItem>", item), instance("TArray<TItem>", item), "Items", efConst_Param, true},
        {"other arguments", list, instance("TList<TOther>", other), "Items", efConst_Param, false},
        {"another generic", list, instance("IList<TItem>", item), "Items", efConst_Param, false},
        {"passed otherwise", list, list, "Items", efVar_Param, false},
    };
    TPascalType* base = MakeClass("TShape");
    TPascalType* circle = MakeClass("TCircle", base);
    int n = 0;
    for (const TCase& c : cases) {
        // All cases add to one list. A name for each case, Area0, Area1 and so on, keeps the
        // abstract method of one row from answering for another.
        const std::string name = "Area" + std::to_string(n++);
        auto* abstractArea = NewPooledStrucFunction(*TestRun, name, TLoc{3, line++}, efInterfaced_Scope, false,
                                                    efPublic_Member, false);
        abstractArea->IncludeDirective(pdAbstractMethod);
        abstractArea->SetOwner(base);
        auto* p = NewPooledParameter(*TestRun, "Items", TLoc{3, line}, efLocal_Scope, efConst_Param);
        p->SetPasType(c.Abstract);
        abstractArea->AddParam(p);
        auto* area = NewPooledStrucFunction(*TestRun, name, TLoc{3, line++}, efInterfaced_Scope, false,
                                            efPublic_Member, false);
        area->SetOwner(circle);
        area->IncludeDirective(pdOverride);
        auto* q = NewPooledParameter(*TestRun, c.OverrideName, TLoc{3, line}, efLocal_Scope, c.OverridePassed);
        q->SetPasType(c.Override);
        area->AddParam(q);
        Ids().StrucFuncsList->AddId(abstractArea);
        Ids().StrucFuncsList->AddId(area);
        TAbsSubprog* found = nullptr;
        EXPECT_EQ(ImplementsAbstractMethod(area, *Ids().StrucFuncsList, found), c.Implements) << c.Title;
        // When nothing matches, found must still be null, not a candidate that was looked at and
        // turned down.
        EXPECT_EQ(found, c.Implements ? abstractArea : nullptr) << c.Title;
    }
}

}  // namespace
}  // namespace orl
