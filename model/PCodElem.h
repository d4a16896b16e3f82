#pragma once
// The element classes of the code model: every declaration the system models
// is an object of this class tree. Elements live in the object pools (stable
// addresses, cleared and handed out again per run); every link between
// elements is non-owning. An element owns only its reference lists, generic
// lists, instance lists, member lists, parameter and call lists and, for a
// function, its result variable.

//
// One header per family of elements (PCodElem_Base.h, _Typed, _Types,
// _Subprogs), names alone in PCodElem_Fwd.h; this header holds them all and
// the checked casts between them.

#include "model/PCodElem_Subprogs.h"

namespace orl {

// ---------------------------------------------------------------------------
// Checked down-casts by class tag (nullptr when the element is not of the family).
template <class T>
T* ElemCast(TAbsElement* e);
template <class T>
const T* ElemCast(const TAbsElement* e) {
    return ElemCast<T>(const_cast<TAbsElement*>(e));
}

// The class tag that roots each family, for ElemCast.
template <class T>
constexpr TElementClass FamilyOf();
#define ORL_FAMILY(T, C) \
    template <>          \
    constexpr TElementClass FamilyOf<T>() { return TElementClass::C; }
ORL_FAMILY(TAbsElement, AbsElement)
ORL_FAMILY(TDfmObject, DfmObject)
ORL_FAMILY(TModule, Module)
ORL_FAMILY(TAbsBaseElement, AbsBaseElement)
ORL_FAMILY(TJumpLabel, JumpLabel)
ORL_FAMILY(TAbsTypedElement, AbsTypedElement)
ORL_FAMILY(TPascalType, PascalType)
ORL_FAMILY(TAbsPascalVariable, AbsPascalVariable)
ORL_FAMILY(TPascalVariable, PascalVariable)
ORL_FAMILY(TPascalFieldInstance, PascalFieldInstance)
ORL_FAMILY(TPascalPropertyInstance, PascalPropertyInstance)
ORL_FAMILY(TPascalField, PascalField)
ORL_FAMILY(TPascalProperty, PascalProperty)
ORL_FAMILY(TPascalParameter, PascalParameter)
ORL_FAMILY(TPascalConstant, PascalConstant)
ORL_FAMILY(TAbsSubprog, AbsSubprog)
ORL_FAMILY(TModuleBlock, ModuleBlock)
ORL_FAMILY(TPascalProcedure, PascalProcedure)
ORL_FAMILY(TPascalStrucProcedure, PascalStrucProcedure)
ORL_FAMILY(TPascalFunction, PascalFunction)
ORL_FAMILY(TPascalStrucFunction, PascalStrucFunction)
ORL_FAMILY(TPascalOperator, PascalOperator)
ORL_FAMILY(TPascalConstructor, PascalConstructor)
ORL_FAMILY(TPascalDestructor, PascalDestructor)
#undef ORL_FAMILY

template <class T>
T* ElemCast(TAbsElement* e) {
    if (e == nullptr || !e->IsOfFamily(FamilyOf<T>())) return nullptr;
    return static_cast<T*>(e);
}

inline TPascalKindOfType TAbsElement::TypeKind() const {
    const auto* typed = ElemCast<TAbsTypedElement>(this);
    return typed != nullptr ? typed->PasTypeKind() : ktUnknown;
}

// A cast that must succeed: raises EInvalidCast otherwise (Clone of a foreign class).
template <class T>
T& ElemCastStrict(TAbsElement& e) {
    T* t = ElemCast<T>(&e);
    if (t == nullptr) throw EInvalidCast();
    return *t;
}

}  // namespace orl
