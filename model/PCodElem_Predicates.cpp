// Element predicates that combine class, owner, flags and kinds; modules and
// form objects.
#include "model/PCodElem.h"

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

bool TAbsElement::IsOverriddenOverloaded(const TIdentifierLists& allIds) const {
    if (!HasDirective(pdOverride)) return false;
    const auto* member = ElemCast<TAbsBaseElement>(this);
    if (member == nullptr) return false;
    std::vector<TAbsElement*> found;
    auto collect = [&](const std::unique_ptr<TIdList>& list) {
        if (list) CollectSameNameInAncestors(member, found, *list, -1);
    };
    if (IsExactlyStrucProcedure() || IsExactlyStrucFunction()) {
        collect(allIds.StrucProcsList);
        collect(allIds.StrucFuncsList);
    } else if (IsExactlyConstructor()) {
        collect(allIds.ConstructorsList);
    } else if (IsExactlyDestructor()) {
        collect(allIds.DestructorsList);
    }
    for (auto it = found.rbegin(); it != found.rend(); ++it)
        if ((*it)->HasDirective(pdOverload)) return true;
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
