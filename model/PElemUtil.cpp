/*
 * Answers questions about single elements by scanning a run's identifier lists from front to back,
 * so where several entries match, the first in list order decides. Names are compared through
 * their integer name keys and not as text. The usage test at the end builds on the rest:
 * AnalysisIsImplicitlyUsed asks IsInheritedFormRef, which uses FindFormOfType first for the
 * element's owner and then for an ancestor of it. Results are pointers to the elements held in the
 * lists, with null or false for no match.
 */
#include "model/PElemUtil.h"

#include "model/PAnalysisGlobals.h"
#include "model/PCodElem.h"
#include "model/PIdList.h"

namespace orl {

// The order of the lists is the priority: a location inside both a routine and a type yields the
// routine. Within a list the first entry containing Loc wins, which need not be the innermost one.
TAbsElement* FindElementContainingLoc(const TIdentifierLists& ids, const TLoc& Loc) {
    for (const TIdList* list : {ids.ProcsList.get(), ids.FuncsList.get(), ids.ModuleBlocksList.get(),
                                ids.StrucProcsList.get(), ids.StrucFuncsList.get(), ids.ConstructorsList.get(),
                                ids.DestructorsList.get(), ids.TypesList.get(), ids.VarsList.get()})
        for (TAbsElement* e : list->Items())
            if (e != nullptr && e->LocWithin(Loc)) return e;
    return nullptr;
}

// E itself matches when List holds it, so the result can be E.
TAbsElement* FindSameNameInModule(const TIdList& List, const TAbsElement* E) {
    if (E == nullptr) return nullptr;
    for (TAbsElement* x : List.Items())
        if (x != nullptr && x->NameKey() == E->NameKey() && x->ModuleIndex() == E->ModuleIndex()) return x;
    return nullptr;
}

// Found is overwritten in either case and is null when the answer is false.
bool FindNamesakeInModule(const TAbsElement* E, const TIdList& List, TAbsElement*& Found) {
    Found = FindSameNameInModule(List, E);
    return Found != nullptr;
}

// False also covers kinds that are not checked, such as ktEnum or ktSubRange. 200 is out of range
// for ktInt8 but fits ktUInt8.
bool OrdinalOutOfRange(std::int64_t Value, TPascalKindOfType Kind) {
    switch (Kind) {
    case ktInt8: return Value < -128 || Value > 127;
    case ktInt16: return Value < -32768 || Value > 32767;
    case ktInt32: return Value < -2147483648LL || Value > 2147483647LL;
    case ktUInt8: return Value < 0 || Value > 255;
    case ktUInt16: return Value < 0 || Value > 65535;
    case ktUInt32: return Value < 0 || Value > 4294967295LL;
    // Value is signed, so it cannot exceed the upper bound of this kind; only a negative one is
    // out. For the same reason ktInt64 needs no case.
    case ktUInt64: return Value < 0;
    default: return false;
    }
}

}  // namespace orl


#include "model/PModelServices.h"
#include "model/PUtilCla.h"

namespace orl {

namespace {

// Gives the run's own lists, not a copy, or null for an element without a run. The argument must
// not be null; callers check it first.
TIdentifierLists* Ids(const TAbsElement* e) { return e->Run() != nullptr ? &e->Run()->AllIds() : nullptr; }

// Tests the element class only, so an object that is not itself a form passes too; callers still
// have to ask IsForm.
const TDfmObject* AsForm(const TAbsElement* E) {
    return E != nullptr && E->ElemClass() == TElementClass::DfmObject ? static_cast<const TDfmObject*>(E) : nullptr;
}

}  // namespace

bool IsKnownControlType(TStringTable& Names, const TPascalType* T) {
    if (T == nullptr) return false;
    static const char* const kNames[] = {
        "twincontrol",  "tgraphiccontrol",   "tbuttoncontrol",  "tbutton",        "tcustomcheckbox", "tcheckbox",
        "tradiobutton", "tcustomcombo",      "tcustomcombobox", "tcombobox",      "tcustomedit",     "tcustommemo",
        "tmemo",        "tedit",             "tcustomgroupbox", "tgroupbox",      "tcustomlabel",    "tlabel",
        "tcustomlistbox", "tlistbox",        "tcustomstatictext", "tstatictext"};
    // Keys belong to the string table that issued them, so Names must be the table behind T's own
    // name key. AddString supplies the key for each name on every call.
    std::vector<int32_t> keys;
    for (const char* name : kNames) keys.push_back(Names.AddString(name));
    return SelfOrAncestorHasNameKey(T, keys);
}

bool FindFormOfType(const TPascalType* T, const TIdList& List, TAbsElement*& Form) {
    Form = nullptr;
    if (T == nullptr) return false;
    for (TAbsElement* e : List.Items()) {
        const TDfmObject* form = AsForm(e);
        if (form == nullptr || !form->IsForm() || form->DfmType() == nullptr) continue;
        // Form and type are matched by declaring module and name key, not by pointer, so DfmType
        // may be another object than T.
        if (form->DeclarationBeginsLoc().Module != T->DeclarationBeginsLoc().Module) continue;
        if (form->DfmType()->NameKey() != T->NameKey()) continue;
        Form = e;
        return true;
    }
    return false;
}

// The first inherited form of the module settles the answer. True can come with a null Ancestor,
// when the form's type is not set or its owner is not a type, so callers must check both.
bool FindInheritedFormOfModule(TModIndex ModuleIndex, const TIdList& List, TPascalType*& Ancestor) {
    Ancestor = nullptr;
    for (TAbsElement* e : List.Items()) {
        const TDfmObject* form = AsForm(e);
        if (form == nullptr || !form->IsForm() || !form->IsFormInherited() || form->ModuleIndex() != ModuleIndex)
            continue;
        if (const TPascalType* type = form->DfmType(); type != nullptr && type->Owner() != nullptr &&
                                                       type->Owner()->IsExactlyType())
            Ancestor = static_cast<TPascalType*>(type->Owner());
        return true;
    }
    return false;
}

// Tells whether a member of an inherited form's class repeats a name that the ancestor form
// already refers to. The owner must be a type whose own form is marked as inherited; otherwise the
// ancestors are not looked at.
bool IsInheritedFormRef(const TAbsElement* E) {
    TIdentifierLists* ids = E != nullptr ? Ids(E) : nullptr;
    if (ids == nullptr || E == nullptr || !E->IsAbsBaseElement()) return false;
    const TAbsTypedElement* O = static_cast<const TAbsBaseElement*>(E)->Owner();
    if (O == nullptr || !O->IsExactlyType()) return false;
    TAbsElement* form = nullptr;
    if (!FindFormOfType(static_cast<const TPascalType*>(O), *ids->DfmObjectsList, form) ||
        !AsForm(form)->IsFormInherited())
        return false;
    // Starts above E's own class, which would otherwise find E itself. The nearest ancestor with a
    // member of that name decides alone: if TBase lacks Click and TRoot has it, TBase is passed
    // over and TRoot's form and FormRef give the answer.
    for (const TAbsTypedElement* T = O->Owner(); T != nullptr; T = T->Owner()) {
        if (!T->IsExactlyType()) break;
        const auto* type = static_cast<const TPascalType*>(T);
        const TAbsBaseElement* M = nullptr;
        for (const TAbsBaseElement* member : type->Members().Items())
            if (member != nullptr && member->NameKey() == E->NameKey()) {
                M = member;
                break;
            }
        if (M == nullptr) continue;
        TAbsElement* ancestorForm = nullptr;
        return FindFormOfType(type, *ids->DfmObjectsList, ancestorForm) && M->FormRef();
    }
    return false;
}

// True as soon as one reason is found to treat E as used although no direct use is recorded. Tests
// that need the identifier lists are skipped for an element without a run.
bool AnalysisIsImplicitlyUsed(const TAbsElement* E) {
    if (E == nullptr || !E->IsAbsBaseElement()) return false;
    const auto* base = static_cast<const TAbsBaseElement*>(E);
    if (base->Used() || base->FormRef()) return true;
    TIdentifierLists* ids = Ids(E);
    if (E->IsSubprog()) {
        const auto* sub = static_cast<const TAbsSubprog*>(E);
        if (sub->IsMessage() || IsInheritedFormRef(E)) return true;
        const TAbsTypedElement* O = base->Owner();
        if (O != nullptr) {
            if (O->IsIntfOrDIntfType() && static_cast<const TAbsBaseElement*>(O)->Used()) return true;
            if (O->IsExactlyType() && static_cast<const TPascalType*>(O)->MemberExistsInInterface(E->NameKey()))
                return true;
            const bool method = E->IsExactlyStrucProcedure() || E->IsExactlyStrucFunction() ||
                                E->IsExactlyConstructor() || E->IsExactlyDestructor();
            if (method && ids != nullptr) {
                // The list of E's own class is searched, so a procedure is compared with
                // procedures and a constructor with constructors. An abstract method counts
                // through an override below it, an override through the abstract method it
                // implements.
                const TIdList* list = ids->ListForClass(E->ElemClass());
                if (list != nullptr) {
                    TAbsSubprog* found = nullptr;
                    if (E->IsAbstractMethod() && IsOverriddenInDescendant(sub, *list)) return true;
                    if (E->IsOverriding() && ImplementsAbstractMethod(sub, *list, found)) return true;
                }
            }
            // A destructor counts when objects of its class are freed, even if nothing names the
            // destructor.
            if (E->IsExactlyDestructor() && ids != nullptr && O->AnyObjectFreed(*ids)) return true;
        }
        if (sub->IsMappedToInterfaceMethod()) return true;
    }
    // A parameter counts as used where the routine's signature is dictated from elsewhere: by a
    // form, an external routine or an interface.
    if (E->IsExactlyParameter()) {
        const TAbsSubprog* sub = base->SubProgOwner();
        if (sub == nullptr || sub->FormRef() || sub->IsExternal()) return true;
        if (sub->Owner() != nullptr && sub->Owner()->IsIntfOrDIntfType()) return true;
    }
    // One used constant of the enumeration keeps its type in use, even if the type's name appears
    // nowhere. The type is compared by pointer.
    if (E->IsEnumType() && ids != nullptr)
        for (const TAbsElement* c : ids->ConstsList->Items())
            if (c != nullptr && c->IsAbsBaseElement() && static_cast<const TAbsBaseElement*>(c)->PasType() == E &&
                static_cast<const TAbsBaseElement*>(c)->Used())
                return true;
    if (E->IsExactlyType() && base->NumGenericArgs() > 0) return true;
    if (E->IsExactlyProperty() && E->IsMappedToInterfaceProp()) return true;
    return false;
}

}  // namespace orl
