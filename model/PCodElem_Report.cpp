// Report checks of elements: needlessly exposed identifiers and unused ones.
#include "model/PCodElem.h"

#include "model/PModelServices.h"
#include "model/PReportFilter.h"

namespace orl {

// Decides whether one element belongs in a report, with true meaning that it does. The two
// exposure checks ask the report filter first, then look for elements that are used but not
// outside their unit; one leaves members out, the other takes public and published members. The
// unused check goes the other way: it runs through exemptions, with a special case for routines
// that call themselves, and reports what is left. All of this only reads the model, so references
// and call lists must be filled in before.
bool TAbsBaseElement::WARN1_IsExposed() const {
    if (!ElemPassesReportFilter(this, prWarnings, 1)) return false;
    if (IsClassMember() || IsStrucMember()) return false;
    if (IsExactlyType() && static_cast<const TPascalType*>(this)->IsClassWithFormRef()) return false;
    return Used() && !UsedOutsideUnit() && !GetUsedInInterface();
}

bool TAbsBaseElement::WARN2_IsExposedMember() const {
    if (!ElemPassesReportFilter(this, prWarnings, 2)) return false;
    if (IsExactlyProperty())
        return IsPublicOrPublishedMember() && Used() && !static_cast<const TPascalProperty*>(this)->UsedFromOtherUnit() &&
               !UsedOutsideUnit();
    // Virtual and overriding methods are left out because their visibility is tied to other
    // classes of the hierarchy, whatever unit calls them.
    return IsPublicOrPublishedMember() && Used() && FOwner != nullptr && FOwner->IsClassOrObject() &&
           !UsedOutsideUnit() && !IsVirtual() && !IsOverriding();
}

bool TAbsBaseElement::REDU1_NotUsed() const {
    if (FOwner != nullptr && FOwner->IsInterface()) return false;
    if (this == PredefinedSlotsOf(this).Self) return false;
    if (Used()) {
        // A used routine is still unused when only it calls itself.
        return IsSubprog() && !HasFlag(efFormRef) && !IsOverriding() &&
               static_cast<const TAbsSubprog*>(this)->OnlyCalledByItself();
    }
    if ((IsExactlyConstructor() || IsExactlyDestructor()) && IsClassMember()) return false;
    if (IsProcTypeSub()) return false;
    // A member of a generic instance may look unused while the template's member of the same name
    // is used; the template's use then keeps it out of the report.
    if (IsMember() && FOwner != nullptr && FOwner->IsExactlyType() && FOwner->GenericArgs() != nullptr) {
        const auto* templ = ElemCast<TPascalType>(FOwner->BaseGenericType());
        TAbsBaseElement* same = nullptr;
        if (templ != nullptr && templ->Members().GetMember(NameKey(), same, ikUnknown, -1, true) && same->Used())
            return false;
    }
    if (IsImplicitlyUsed(this)) return false;
    if (IsExactlyParameter() && FSubProgOwner != nullptr) {
        const TAbsSubprog* s = FSubProgOwner;
        if (s->IsOverriding() || s->IsVirtual()) return false;
        const TKnownNameKeys& keys = KnownNameKeysOf(this);
        auto firstParamIsSender = [&] { return s->NumParameters() > 0 && s->GetParam(0)->NameKey() == keys.Sender; };
        // An event handler's signature is fixed by the event, so one match exempts all parameters
        // of the routine: in a form's Click(Sender, X) an unused X is exempt too.
        if (s->Owner() != nullptr && s->Owner()->IsExactlyType()) {
            const TAbsTypedElement* o = s->Owner();
            if (o->IsClassOrDescendantByName(keys.TForm)) {
                if (s->HasFlag(efFormRef) || firstParamIsSender()) return false;
            } else if (o->IsDescendantByName(keys.TControl) || o->IsDescendantByName(keys.TComponent)) {
                if (firstParamIsSender()) return false;
            } else if (const TRefList* refs = s->RefsOrNull()) {
                for (const TRef& r : *refs)
                    if (r.Kind.Has(kfAssignSource)) return false;
            }
        }
        if (s->NameKey() == 0 || s->IsMappedToInterfaceMethod() || s->IsAsmMacro()) return false;
        if (const TRefList* refs = s->RefsOrNull())
            for (const TRef& r : *refs)
                if (r.Kind.Has(kfValParam) || r.Kind.Has(kfUnkParam)) return false;
        if (NameKey() == keys.Sender && IsClassOrObject()) return false;
    }
    if (FSubProgOwner != nullptr && (FSubProgOwner->IsAsmCode() || FSubProgOwner->IsAsmMacro() || FSubProgOwner->IsAssembler()))
        return false;
    if (IsExactlyFieldInstance() && !static_cast<const TPascalFieldInstance*>(this)->AnyOwnerUsed()) return false;
    return !IsOverriding();
}

}  // namespace orl
