// Element base classes: names, generic names, lifecycle, owners and clones.
#include "model/PCodElem.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "ModelTestSupport.h"
#include "model/PUtilCla.h"
#include "tests/TestRun.h"

namespace orl {
namespace {

using Elements = testing_model::ModelRun;

// A name is stored as a lower-case key plus a bit mask of its capitals, and Name joins the two
// again.
TEST_F(Elements, NameIsKeyedInLowerCaseAndRestoredFromTheMask) {
    TPascalVariable* v = NewPooledVariable(*TestRun, "MyVar", TLoc{3, 1}, efModuleGlobal_Scope);
    EXPECT_EQ(G().StringTable().GetString(v->NameKey()), "myvar");
    // Bit 0 is the first character: M at 0 and V at 2 give binary 101.
    EXPECT_EQ(v->UpperCasing(), 0b101u);
    EXPECT_EQ(v->Name(), "MyVar");
    EXPECT_EQ(v->Name(), "MyVar");  // second read from the cache

    // The mask covers 64 characters. The last six, EFGHIJ at 64 to 69, have no bit and come back
    // in lower case.
    const std::string longName = "ABCDEFGHIJABCDEFGHIJABCDEFGHIJABCDEFGHIJABCDEFGHIJABCDEFGHIJABCDEFGHIJ";  // 70
    TPascalVariable* l = NewPooledVariable(*TestRun, longName, TLoc{3, 1}, efModuleGlobal_Scope);
    const std::string restored = l->Name();
    EXPECT_EQ(restored.substr(0, 64), longName.substr(0, 64));
    EXPECT_EQ(restored.substr(64), "efghij");
}

TEST_F(Elements, RestorationRaisesOnlyLowerCaseLetters) {
    // The table keeps the first spelling of a name: when another caller
    // interned it in capitals first, restoring must not damage it.
    G().StringTable().AddString("MY_X1");
    // Both spellings share one table entry, MY_X1. The mask of My_x1 has a bit for M alone, but
    // the X is already a capital in the table and is not lowered.
    TPascalVariable* v = NewPooledVariable(*TestRun, "My_x1", TLoc{3, 1}, efModuleGlobal_Scope);
    EXPECT_EQ(v->Name(), "MY_X1");
    // Non-ASCII capitals are kept as written and are part of the key.
    TPascalVariable* a = NewPooledVariable(*TestRun, "\xC3\x84pfel", TLoc{3, 2}, efModuleGlobal_Scope);  // Äpfel
    TPascalVariable* b = NewPooledVariable(*TestRun, "\xC3\xA4pfel", TLoc{3, 3}, efModuleGlobal_Scope);  // äpfel
    EXPECT_NE(a->NameKey(), b->NameKey());
    // The capital umlaut sets no bit; the name still comes back as written because the key holds
    // its bytes unchanged.
    EXPECT_EQ(a->UpperCasing(), 0u);
    EXPECT_EQ(a->Name(), "\xC3\x84pfel");
}

TEST_F(Elements, GenericArityKeysAndNames) {
    TPascalType* list = NewPooledType(*TestRun, "TList", TLoc{3, 5}, efInterfaced_Scope, ktClass);
    TPascalType* t = NewPooledType(*TestRun, "T", TLoc{3, 5}, efLocal_Scope, ktUnknown);
    list->AddGenericParam(t);
    // Setting the count moves the type to a key with the arity appended. Repeating the call with
    // the same count must not append it again.
    list->SetNumGenericParams(1);
    EXPECT_EQ(G().StringTable().GetString(list->NameKey()), "tlist<1>");
    const int32_t key = list->NameKey();
    list->SetNumGenericParams(1);
    EXPECT_EQ(list->NameKey(), key);
    EXPECT_EQ(list->Name(), "TList<1>");
    // Until parsing has ended the name shows the arity; from here on it shows the parameter names,
    // with a question mark for a null parameter.
    G().AfterParsing = true;
    EXPECT_EQ(list->Name(), "TList<T>");
    list->AddGenericParam(nullptr);
    EXPECT_EQ(list->GetGenericTypeFullName(), "<T,?>");

    TPascalType* integer = NewPooledType(*TestRun, "Integer", TLoc{1, 0}, efSystem_Scope, ktInt32);
    EXPECT_EQ(TAbsBaseElement::GetGenericInstanceFullName(*list, {integer}), "TList<Integer>");

    TPascalType* plain = NewPooledType(*TestRun, "TDict", TLoc{3, 6}, efInterfaced_Scope, ktClass);
    plain->SetNumGenericParams(2);
    plain->SetNumGenericParams(0);  // only stores the count
    // The key keeps the arity of the first call, so it no longer agrees with the count.
    EXPECT_EQ(G().StringTable().GetString(plain->NameKey()), "tdict<2>");
    EXPECT_EQ(plain->NumGenericParams(), 0);
}

TEST_F(Elements, GenericRenameKeepsTheMemberFindableInItsOwner) {
    TPascalType* owner = MakeClass("TOwner");
    TPascalStrucFunction* m = NewPooledStrucFunction(*TestRun, "Get", TLoc{3, 11}, efInterfaced_Scope, false, efPublic_Member, false);
    // The owner is set while the name is still plain Get, so the rename must also update the
    // owner's lookup, or the search for get<1> would miss.
    m->SetOwner(owner);
    m->SetNumGenericParams(1);
    const int32_t key = G().StringTable().GetKey("get<1>");
    EXPECT_EQ(owner->GetTypeMember(key, nullptr, nullptr, true, -1, false), m);
}

TEST_F(Elements, LocationsDeclaredAndModuleIndex) {
    TPascalVariable* v = TestRun->Pools().Variables.Take(TestRun);
    EXPECT_EQ(v->ModuleIndex(), -1);
    // Marking it intrinsic makes the variable predefined and puts it in module 1, although it has
    // no location.
    v->SetIntrinsic(true);
    EXPECT_TRUE(v->PreDefined());
    EXPECT_EQ(v->ModuleIndex(), 1);
    v->SetIntrinsic(false);  // changes nothing
    EXPECT_TRUE(v->Intrinsic());

    TPascalVariable* g = NewPooledVariable(*TestRun, "G", TLoc{3, 12}, efModuleGlobal_Scope);
    EXPECT_TRUE(g->Declared());
    EXPECT_EQ(g->ScopeEnds(), (TLoc{3, 999999}));
    EXPECT_EQ(g->ModuleName(), "UnitA");
    EXPECT_TRUE(g->LocWithin(TLoc{3, 12}));
    g->SetDeclarationEndsLine(14);
    EXPECT_TRUE(g->LocWithin(TLoc{3, 14}));
    EXPECT_FALSE(g->LocWithin(TLoc{4, 13}));

    TPascalVariable* s = NewPooledVariable(*TestRun, "S", TLoc{1, 0}, efSystem_Scope);
    EXPECT_FALSE(s->Declared());
}

TEST_F(Elements, ClassTagMakesExactAndFamilyTests) {
    // The exact tests match the operator's own class and nothing else; the family tests and
    // ElemCast accept its base classes too. A cast to an unrelated class gives nullptr.
    TPascalOperator* op = TestRun->Pools().Operators.Take(TestRun);
    EXPECT_TRUE(op->IsExactlyOperator());
    EXPECT_FALSE(op->IsExactlyStrucFunction());
    EXPECT_TRUE(op->IsSubprog());
    EXPECT_TRUE(op->IsAnyFunction());
    EXPECT_TRUE(op->IsMethod());
    EXPECT_EQ(ElemCast<TPascalFunction>(op), op);
    EXPECT_EQ(ElemCast<TPascalConstructor>(op), nullptr);
    // A module has no type, yet it can be asked for a type kind and answers ktUnknown.
    TModule* mod = NewPooledModule(*TestRun, "UnitA", TLoc{3, 0}, efUnit_Module);
    EXPECT_FALSE(mod->IsAbsBaseElement());
    EXPECT_FALSE(mod->IsTyped());
    EXPECT_FALSE(mod->IsMember());
    EXPECT_EQ(mod->TypeKind(), ktUnknown);
    mod->SetModuleType(efProgram_Module);
    EXPECT_EQ(mod->ModuleType(), efProgram_Module);
    EXPECT_EQ(GetSubprogIdKind(op), ikOperator);
    EXPECT_EQ(TestRun->Pools().StrucFunctions.Take(TestRun)->PascalIdKind(), ikFunc);
}

// A clone of a routine starts with the callers its source had then: what
// either gains or loses afterwards is its own.
TEST_F(Elements, ClonedRoutineKeepsTheCallersOfItsCloningTime) {
    TPascalProcedure* generic = NewPooledProcedure(*TestRun, "Add", TLoc{3, 1}, efInterfaced_Scope);
    TPascalProcedure* a = NewPooledProcedure(*TestRun, "A", TLoc{3, 2}, efInterfaced_Scope);
    TPascalProcedure* b = NewPooledProcedure(*TestRun, "B", TLoc{3, 3}, efInterfaced_Scope);
    TPascalProcedure* c = NewPooledProcedure(*TestRun, "C", TLoc{3, 4}, efInterfaced_Scope);
    // The source has two callers at the first clone and three at the second, so the clones must
    // report 2 and 3. The third copies the first clone and gets its 2, not the source's 3.
    a->AddCall(generic);
    b->AddCall(generic);
    TPascalProcedure* first = NewPooledProcedure(*TestRun, "Add", TLoc{3, 1}, efInterfaced_Scope);
    first->Clone(*generic, nullptr, TLoc{3, 5}, nullptr);
    c->AddCall(generic);  // after the first clone
    TPascalProcedure* second = NewPooledProcedure(*TestRun, "Add", TLoc{3, 1}, efInterfaced_Scope);
    second->Clone(*generic, nullptr, TLoc{3, 6}, nullptr);
    TPascalProcedure* third = NewPooledProcedure(*TestRun, "Add", TLoc{3, 1}, efInterfaced_Scope);
    third->Clone(*first, nullptr, TLoc{3, 7}, nullptr);  // a clone of a clone

    EXPECT_TRUE(first->HasCalledByList());
    EXPECT_EQ(first->NumCalledBy(), 2);
    EXPECT_EQ(second->NumCalledBy(), 3);
    EXPECT_FALSE(first->OnlyCalledByItself());
    // Readers see the borrowed callers without making a list of their own.
    EXPECT_EQ(second->CallersCopy(), (std::vector<TAbsSubprog*>{a, b, c}));
    EXPECT_TRUE(second->AnyCaller([&](const TAbsSubprog* s) { return s == c; }));
    EXPECT_FALSE(first->AnyCaller([&](const TAbsSubprog* s) { return s == c; }));
    c->AddCall(first);  // the clone's own caller follows the borrowed ones
    EXPECT_EQ(first->CallersCopy(), (std::vector<TAbsSubprog*>{a, b, c}));
    // CalledBy hands out a list that can be changed, so a clone needs a list of its own here, with
    // the borrowed callers first.
    EXPECT_EQ(first->CalledBy(), (std::vector<TAbsSubprog*>{a, b, c}));
    EXPECT_EQ(third->CalledBy(), (std::vector<TAbsSubprog*>{a, b}));

    // The source changes its list: the clones keep theirs.
    auto& callers = generic->CalledBy();
    // This shifts the source's list in place; a clone that merely remembered how many entries to
    // read from it would now see the wrong callers.
    callers.erase(callers.begin());
    EXPECT_EQ(generic->CalledBy(), (std::vector<TAbsSubprog*>{b, c}));
    EXPECT_EQ(second->CalledBy(), (std::vector<TAbsSubprog*>{a, b, c}));
    EXPECT_EQ(first->NumCalledBy(), 3);

    // A routine called only by itself, read through a borrowed list.
    TPascalProcedure* self = NewPooledProcedure(*TestRun, "Self", TLoc{3, 8}, efInterfaced_Scope);
    self->AddCall(self);
    TPascalProcedure* selfClone = NewPooledProcedure(*TestRun, "Self", TLoc{3, 8}, efInterfaced_Scope);
    selfClone->Clone(*self, nullptr, TLoc{3, 9}, nullptr);
    EXPECT_FALSE(selfClone->OnlyCalledByItself());  // its caller is the source, not the clone
    EXPECT_TRUE(self->OnlyCalledByItself());
}

TEST_F(Elements, CloneOfSystemScopedElementTakesTheParserScope) {
    TPascalVariable* src = NewPooledVariable(*TestRun, "X", TLoc{1, 0}, efSystem_Scope);
    src->SetPreDefined(true);
    TPascalVariable* clone = TestRun->Pools().Variables.Take(TestRun);
    testing_model::TFakeContext ctx;
    // The clone of a system-scoped element takes its scope from the context, so the field is set
    // before Clone is called.
    ctx.Scope = efInterfaced_Scope;
    clone->Clone(*src, nullptr, TLoc{3, 9}, &ctx);
    EXPECT_EQ(clone->Scope(), efInterfaced_Scope);
    // The predefined mark is not carried over, and the location passed to Clone makes the copy a
    // declared element.
    EXPECT_FALSE(clone->PreDefined());
    EXPECT_TRUE(clone->Declared());
    EXPECT_EQ(clone->NameKey(), src->NameKey());

    TModule* mod = NewPooledModule(*TestRun, "M", TLoc{3, 0}, efUnit_Module);
    // The source must be of a matching class; a module is no variable, so Clone throws.
    EXPECT_THROW(clone->Clone(*mod, nullptr, TLoc{3, 9}, nullptr), EInvalidCast);
}

TEST_F(Elements, OwnerWriterRegistersMembersAndNumbersEnumValues) {
    TPascalType* color = NewPooledType(*TestRun, "TColor", TLoc{3, 4}, efInterfaced_Scope, ktEnum);
    TPascalConstant* red = NewPooledConstant(*TestRun, "Red", TLoc{3, 4}, efInterfaced_Scope, ktEnum);
    TPascalConstant* green = NewPooledConstant(*TestRun, "Green", TLoc{3, 4}, efInterfaced_Scope, ktEnum);
    // SetOwner adds the constant to the enum's members and numbers it by arrival, so the order of
    // these calls decides the ordinals: Red is 0, Green is 1.
    red->SetOwner(color);
    green->SetOwner(color);
    EXPECT_EQ(red->EnumOrdinal(), 0);
    EXPECT_EQ(green->EnumOrdinal(), 1);
    EXPECT_EQ(color->Members().Count(), 2);
    EXPECT_EQ(green->QualifiedName(), "TColor.Green");

    // An owner of a kind that keeps no members only stores the link.
    TPascalType* alias = NewPooledType(*TestRun, "TInt", TLoc{3, 5}, efInterfaced_Scope, ktInt32);
    TPascalVariable* v = NewPooledVariable(*TestRun, "V", TLoc{3, 6}, efInterfaced_Scope);
    v->SetOwner(alias);
    EXPECT_EQ(alias->Members().Count(), 0);
}

// Each call is recorded once in the caller's calls and once in the callee's
// callers, also after a clone copied the lists or a list was changed by hand.
TEST_F(Elements, CallsAndCallersStayPaired) {
    auto* a = NewPooledProcedure(*TestRun, "A", TLoc{3, 1}, efModuleGlobal_Scope);
    auto* b = NewPooledProcedure(*TestRun, "B", TLoc{3, 2}, efModuleGlobal_Scope);
    auto* c = NewPooledProcedure(*TestRun, "C", TLoc{3, 3}, efModuleGlobal_Scope);
    using Subs = std::vector<TAbsSubprog*>;
    // The repeated call from a to b adds nothing on either side, while the call from a to itself
    // is entered in both of a's lists.
    a->AddCall(b);
    a->AddCall(b);
    a->AddCall(a);
    c->AddCall(b);
    EXPECT_EQ(a->Calls(), (Subs{b, a}));
    EXPECT_EQ(b->CalledBy(), (Subs{a, c}));
    EXPECT_EQ(a->CalledBy(), (Subs{a}));

    // A clone of B has B's callers, whose calls do not name the clone.
    auto* clone = NewPooledProcedure(*TestRun, "B", TLoc{3, 4}, efModuleGlobal_Scope);
    clone->Clone(*b, nullptr, TLoc{3, 4}, nullptr);
    EXPECT_EQ(clone->CalledBy(), (Subs{a, c}));
    // The clone already has a among its callers, so just the missing half is added: the clone
    // joins a's calls.
    a->AddCall(clone);
    EXPECT_EQ(clone->CalledBy(), (Subs{a, c}));
    EXPECT_EQ(a->Calls(), (Subs{b, a, clone}));

    // A caller taken out of a callee's list by hand comes back on its next call.
    auto* d = NewPooledProcedure(*TestRun, "D", TLoc{3, 5}, efModuleGlobal_Scope);
    auto* e = NewPooledProcedure(*TestRun, "E", TLoc{3, 6}, efModuleGlobal_Scope);
    d->AddCall(e);
    auto& callers = e->CalledBy();
    // The calls of d still hold e, so the two sides disagree. AddCall must check the callee's side
    // separately and not stop on finding e among d's calls.
    callers.erase(std::remove(callers.begin(), callers.end(), d), callers.end());
    d->AddCall(e);
    EXPECT_EQ(e->CalledBy(), (Subs{d}));
    EXPECT_EQ(d->Calls(), (Subs{e}));
}

// A routine calling many routines keeps each once, in the order of its first
// call, through its body, after a caller's list was changed by hand and
// after its body ended.
TEST_F(Elements, ALongListOfCallsHoldsEachOnceInOrder) {
    using Subs = std::vector<TAbsSubprog*>;
    auto* caller = NewPooledProcedure(*TestRun, "Run", TLoc{4, 1}, efModuleGlobal_Scope);
    Subs callees;
    for (int i = 0; i < 100; ++i)
        callees.push_back(NewPooledProcedure(*TestRun, "P" + std::to_string(i), TLoc{4, 2 + i}, efModuleGlobal_Scope));
    // Two hundred calls leave a hundred entries, since the second pass finds its callees already
    // present.
    for (int pass = 0; pass < 2; ++pass)
        for (TAbsSubprog* callee : callees) caller->AddCall(callee);
    EXPECT_EQ(caller->NumCalls(), 100);
    EXPECT_EQ(callees[99]->NumCalledBy(), 1);

    // Taken out by hand, a callee comes back at the end on its next call.
    auto& calls = caller->Calls();
    // The list changes without AddCall knowing. A lookup kept beside it would still name P50, so
    // the next two calls show that AddCall follows the list's real content.
    calls.erase(calls.begin() + 50);
    caller->AddCall(callees[50]);
    // P7 was not removed, so this call changes nothing.
    caller->AddCall(callees[7]);
    Subs expected = callees;
    expected.erase(expected.begin() + 50);
    expected.push_back(callees[50]);
    EXPECT_EQ(caller->Calls(), expected);

    auto* late = NewPooledProcedure(*TestRun, "Late", TLoc{4, 1}, efModuleGlobal_Scope);
    for (int i = 0; i < 60; ++i) late->AddCall(callees[static_cast<size_t>(i)]);
    // The body ends between the two loops. Of the 100 calls that follow, 60 are repeats and 40 are
    // appended, which gives the order of callees again.
    late->SetCodeEndsLoc(TLoc{5, 1});
    for (int i = 0; i < 100; ++i) late->AddCall(callees[static_cast<size_t>(i)]);
    EXPECT_EQ(late->Calls(), callees);
    EXPECT_EQ(callees[59]->CalledBy(), (Subs{caller, late}));
}

TEST_F(Elements, TypeKindsGiveRootAncestors) {
    // The root types must exist before the types below, because a new class or interface type
    // takes its root ancestor at creation.
    TPascalType* tobject = NewPooledSystemType(*TestRun, "TObject", TLoc{1, 0}, efSystem_Scope, ktClass);
    TPascalType* iinterface = NewPooledSystemType(*TestRun, "IInterface", TLoc{1, 0}, efSystem_Scope, ktInterface);
    EXPECT_EQ(tobject->Owner(), nullptr);
    EXPECT_EQ(iinterface->Owner(), nullptr);
    TPascalType* foo = MakeClass("TFoo");
    TPascalType* intf = NewPooledType(*TestRun, "IFoo", TLoc{3, 1}, efInterfaced_Scope, ktInterface);
    EXPECT_EQ(foo->Owner(), tobject);
    EXPECT_EQ(intf->Owner(), iinterface);
    TPascalType* bar = MakeClass("TBar", foo);
    EXPECT_EQ(bar->Owner(), foo);
}

TEST_F(Elements, BottomTypeFollowsAliasesAndStopsOnCycles) {
    TPascalType* base = NewPooledType(*TestRun, "TBase", TLoc{3, 1}, efInterfaced_Scope, ktRecord);
    TPascalType* a1 = NewPooledType(*TestRun, "TA1", TLoc{3, 2}, efInterfaced_Scope, ktUnknown);
    TPascalType* a2 = NewPooledType(*TestRun, "TA2", TLoc{3, 3}, efInterfaced_Scope, ktUnknown);
    // The chain runs from a2 over a1 to base, and the kind follows it: a2 was created with
    // ktUnknown but answers ktRecord.
    a1->SetPasType(base);
    a2->SetPasType(a1);
    EXPECT_EQ(a2->BottomType(), base);
    EXPECT_EQ(a2->PasTypeKind(), ktRecord);
    TPascalType* self = NewPooledType(*TestRun, "TSelf", TLoc{3, 4}, efInterfaced_Scope, ktUnknown);
    self->SetPasType(self);
    EXPECT_EQ(self->BottomType(), self);
    // A cycle of two aliases ends instead of recursing.
    TPascalType* c1 = NewPooledType(*TestRun, "TC1", TLoc{3, 5}, efInterfaced_Scope, ktUnknown);
    TPascalType* c2 = NewPooledType(*TestRun, "TC2", TLoc{3, 6}, efInterfaced_Scope, ktUnknown);
    c1->SetPasType(c2);
    c2->SetPasType(c1);
    // Which of the two types comes back is left open; the walk has to end with a type.
    EXPECT_NE(c1->BottomType(), nullptr);

    TPascalType* int32 = NewPooledType(*TestRun, "Integer", TLoc{1, 0}, efSystem_Scope, ktInt32);
    // A variable with a kind but no type element finds its type in this table, so the slot is
    // filled before BottomType is asked.
    PredefinedSlots(*TestRun).BasicTypes[ktInt32] = int32;
    TPascalVariable* v = NewPooledVariable(*TestRun, "V", TLoc{3, 7}, efInterfaced_Scope);
    v->SetPasTypeKind(ktInt32);
    EXPECT_EQ(v->BottomType(), int32);

    TPascalVariable* w = NewPooledVariable(*TestRun, "W", TLoc{3, 8}, efInterfaced_Scope);
    w->SetPasType(a1);
    EXPECT_EQ(w->DereferencedType(), a1);
    // The first call stored its result in w and SetPasType does not discard it, so the type must
    // be final before DereferencedType is first used.
    w->SetPasType(a2);
    EXPECT_EQ(w->DereferencedType(), a1);  // kept from the first call
}

TEST_F(Elements, ClearReturnsAFunctionToTheEmptyState) {
    TPascalFunction* f = NewPooledFunction(*TestRun, "F", TLoc{3, 2}, efInterfaced_Scope);
    EXPECT_EQ(f->ResultVar()->Name(), "Result");
    EXPECT_TRUE(f->ResultVar()->IsResultVar());
    // These calls give Clear something to empty. Refs is called for its effect alone, so that the
    // function has a reference list.
    f->ResultSetLocations()->AddLocation(TLoc{3, 5});
    f->AddCalledAsProc(TLoc{3, 6}, nullptr);
    f->Refs();
    f->Clear();
    EXPECT_EQ(f->NameKey(), 0);
    EXPECT_EQ(f->RefsOrNull(), nullptr);
    EXPECT_EQ(f->CalledAsProc(), nullptr);
    // ResultSetLocations still answers with a list after Clear, though an empty one, whereas
    // CalledAsProc and RefsOrNull give nullptr.
    EXPECT_EQ(f->ResultSetLocations()->Count(), 0);
    EXPECT_EQ(f->ResultVar()->NameKey(), 0);
    // The Result variable keeps its flag but loses name and location, and the flag alone does not
    // make IsResultVar true.
    EXPECT_EQ(f->ResultVar()->Flags(), (TElementFlagsSet{efIsResultVar}));
    EXPECT_FALSE(f->ResultVar()->IsResultVar());  // no declaration location
}

TEST_F(Elements, FormObjectDefaultsSurviveReuse) {
    TDfmObject* o = NewPooledDfmObject(*TestRun, "Form1", TLoc{3, 0});
    // Several defaults are neither zero nor false, so Clear must write them back instead of
    // zeroing the object for reuse.
    EXPECT_EQ(o->TabOrder(), -1);
    EXPECT_TRUE(o->TabStop());
    EXPECT_TRUE(o->ShowAccelChar());
    EXPECT_TRUE(o->ParentShowHint());
    EXPECT_FALSE(o->ShowHint());
    EXPECT_EQ(o->Low(), -65534);
    EXPECT_TRUE(o->IsForm());
    o->PropValues().Add("Caption = 'x'");
    o->SetTop(3);
    o->SetShowHint(true);
    o->SetOwnerForm(o);
    o->Clear();
    EXPECT_EQ(o->PropValues().Count(), 0);
    EXPECT_EQ(o->Top(), -32767);
    EXPECT_FALSE(o->ShowHint());
    EXPECT_TRUE(o->TabStop());
    EXPECT_TRUE(o->IsForm());
}

TEST_F(Elements, JumpLabelIsPlacedByTheColonAndReferencedByGoto) {
    TJumpLabel* l = NewPooledLabel(*TestRun, "L1", TLoc{3, 10}, efLocal_Scope);
    // A declared label knows its module; the line stays -1 until the label is placed.
    EXPECT_EQ(l->LabelLocation(), (TLoc{3, -1}));
    testing_model::TFakeContext ctx;
    // The current token decides what AddRef does. At a colon the location becomes the label's
    // place and no reference is counted; at the semicolon below the same call counts as one.
    ctx.Curr = toColon;
    l->AddRef(TLoc{3, 20}, {kfRead}, &ctx);
    EXPECT_EQ(l->LabelLocation(), (TLoc{3, 20}));
    EXPECT_EQ(l->NumRefs(), 0);
    ctx.Curr = toSemicolon;
    l->AddRef(TLoc{3, 25}, {kfRead}, &ctx);
    EXPECT_EQ(l->NumRefs(), 1);
}

}  // namespace
}  // namespace orl
