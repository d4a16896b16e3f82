// Element predicates that combine class, owner, flags and kinds; modules and
// form objects.
#include "model/PCodElem.h"

#include <algorithm>
#include <unordered_set>
#include <vector>

#include "model/PAnalysisGlobals.h"
#include "model/PModelServices.h"
#include "model/PUtilCla.h"

namespace orl {

bool TAbsElement::OwnerKindIs(TPascalKindOfType k) const {
    const auto* base = ElemCast<TAbsBaseElement>(this);
    return base != nullptr && base->Owner() != nullptr && base->Owner()->PasTypeKind() == k;
}

bool TAbsElement::IsClassField() const { return IsExactlyField() && OwnerKindIs(ktClass); }

bool TAbsElement::IsMemberOfRecord() const {
    const auto* base = ElemCast<TAbsBaseElement>(this);
    return base != nullptr && base->Owner() != nullptr && base->Owner()->IsRecord();
}

bool TAbsElement::IsClassMember() const {
    return IsClassMethod() || IsClassVar() || IsClassProp() || IsExactlyOperator() ||
           (IsExactlyConstant() && HasFlag(efNestedConstant)) || IsClassType();
}

bool TAbsElement::IsFieldInstanceNonLevel1() const {
    if (!IsExactlyFieldInstance()) return false;
    const TAbsTypedElement* owner = static_cast<const TAbsBaseElement*>(this)->Owner();
    return owner == nullptr || owner->Owner() != nullptr;
}

bool TAbsElement::IsMappedToInterfaceProp() const {
    return IsExactlyProperty() && static_cast<const TPascalProperty*>(this)->ImplInterfaceProperty() != nullptr;
}

bool TAbsElement::HasGenericArgs() const {
    const auto* base = ElemCast<TAbsBaseElement>(this);
    return base != nullptr && base->GenericArgs() != nullptr;
}

bool TAbsElement::HasGenericParams() const {
    const auto* base = ElemCast<TAbsBaseElement>(this);
    return base != nullptr && base->GenericParams() != nullptr;
}

bool TAbsElement::IsOutParam() const {
    return IsExactlyParameter() && static_cast<const TPascalParameter*>(this)->ParamType() == efOut_Param;
}

bool TAbsElement::IsExceptionVar() const {
    const auto* v = ElemCast<TPascalVariable>(this);
    if (v == nullptr) return false;
    const TPascalType* steer = v->SteeringType();
    return steer != nullptr && steer->NameKey() == KnownNameKeysOf(this).Exception;
}

bool TAbsElement::IsEmptySub() const {
    const auto* s = ElemCast<TAbsSubprog>(this);
    return s != nullptr && s->IsEmpty();
}

bool TAbsElement::IsManagedRecord() const {
    if (IsExactlyType()) return HasFlag(efManagedRecord);
    if (IsExactlyVariable() || IsExactlyField()) {
        const TPascalType* t = static_cast<const TAbsBaseElement*>(this)->PasType();
        return t != nullptr && t != this && t->IsManagedRecord();
    }
    return false;
}

bool TAbsElement::IsManaged() const {
    if (!IsResultVar() && IsTyped() && IsManagedStringKind(TypeKind())) return true;
    if (IsTyped() && (TypeKind() == ktArrayDyn || TypeKind() == ktInterface)) return true;
    return IsManagedRecord();
}

bool TAbsElement::IsInitCustomManagedRecord() const {
    if (IsExactlyType() && IsRecord()) {
        if (Run() == nullptr || Ordinal(Run()->Compiler) <= Ordinal(TCompilerVersion::D103OSX64))
            return false;
        const int32_t key = Run()->StringTable().GetKey("initialize");
        return static_cast<const TPascalType*>(this)->HasOperator(key);
    }
    if (IsExactlyVariable() || IsExactlyField()) {
        const TPascalType* t = static_cast<const TAbsBaseElement*>(this)->PasType();
        return t != nullptr && t != this && t->IsInitCustomManagedRecord();
    }
    return false;
}

bool TAbsElement::IsOverriding() const {
    if (Run() != nullptr && Run()->Compiler == TCompilerVersion::BP7) return IsVirtual();
    return HasDirective(pdOverride);
}

namespace {

// Whether an element of a generic instance or of the environment, whose
// directives were not set by a heading read in the run.
bool CopiedOrPredefined(const TAbsBaseElement* E) {
    return E->PreDefined() || E->BaseGenericType() != nullptr || E->GenericArgs() != nullptr || E->HasGenericArgs();
}

}  // namespace

bool TAbsElement::IsOverriddenOverloaded(const TIdentifierLists& allIds) const {
    if (!HasDirective(pdOverride)) return false;
    const auto* member = ElemCast<TAbsBaseElement>(this);
    if (member == nullptr || member->Owner() == nullptr) return false;
    const TIdList* lists[2] = {nullptr, nullptr};
    if (IsExactlyStrucProcedure() || IsExactlyStrucFunction()) {
        lists[0] = allIds.StrucProcsList.get();
        lists[1] = allIds.StrucFuncsList.get();
    } else if (IsExactlyConstructor()) {
        lists[0] = allIds.ConstructorsList.get();
    } else if (IsExactlyDestructor()) {
        lists[0] = allIds.DestructorsList.get();
    }
    // Whether a method of the name in an ancestor is overloaded, the
    // nearest ancestors first. An override read in the run that is not
    // overloaded tells that none above its class is: it would have been
    // made so when its heading was read (see ApplyOverride), and the
    // classes above it were complete by then; the walk ends there, so that
    // each class of a deep line asks its parent alone, not every ancestor.
    const TAbsTypedElement* self = member->Owner();
    // A chain that runs into a cycle is walked once round it: a short one
    // is searched for a repeat, a long one held in a set.
    constexpr std::size_t kSearched = 32;
    std::vector<const TAbsTypedElement*> walked;
    std::unordered_set<const TAbsTypedElement*> seen;
    int guard = 0;
    for (const TAbsTypedElement* a = self->Owner(); a != nullptr && a != self && guard < MaxOwnerChain;
         a = a->Owner(), ++guard) {
        if (walked.size() < kSearched) {
            if (std::find(walked.begin(), walked.end(), a) != walked.end()) break;
            walked.push_back(a);
        } else {
            if (seen.empty()) seen.insert(walked.begin(), walked.end());
            if (!seen.insert(a).second) break;
        }
        bool settled = false;
        for (const TIdList* list : lists) {
            const TIdPositions* owned = list != nullptr ? list->PositionsWithOwnerAndKey(a, NameKey()) : nullptr;
            if (owned == nullptr) continue;
            for (const int i : *owned) {
                const auto* e = ElemCast<TAbsBaseElement>(list->Item(i));
                if (e == nullptr) continue;
                if (e->HasDirective(pdOverload)) return true;
                if (e->HasDirective(pdOverride) && !CopiedOrPredefined(e) &&
                    !CopiedOrPredefined(static_cast<const TAbsBaseElement*>(a)))
                    settled = true;
            }
        }
        if (settled) return false;
    }
    return false;
}

// ---------------------------------------------------------------------------

void TModule::SetModuleType(TElementFlags f) {
    TElementFlagsSet flags = Flags();
    flags.SetGroup(ModuleKindGroup, f);
    SetFlags(flags);
}

TDfmObject::TDfmObject() : TAbsElement(TElementClass::DfmObject) { SetDefaults(); }

void TDfmObject::SetDefaults() {
    FDfmType = nullptr;
    FOwnerForm = nullptr;
    FAncestorForm = nullptr;
    FParent = nullptr;
    FLevel = 0;
    FLeft = FTop = FWidth = FHeight = -32767;
    FShortCut = 0;
    FTabOrder = -1;
    FCaptionKeyCS = FHelpContext = FActionKey = FModalResult = FFontNameKeyCS = 0;
    FBorderIcons = BorderIconsOf({bi_NotSet});
    FBorderStyle = _bs_NotSet;
    FFormStyle = fs_NotSet;
    FPosition = po_NotSet;
    FPropValues->Clear();
    SetShowAccelChar(true);
    SetTabStop(true);
    SetShowHint(false);
    SetParentShowHint(true);
}

void TDfmObject::Clear() {
    TAbsElement::Clear();
    SetDefaults();
}

}  // namespace orl
