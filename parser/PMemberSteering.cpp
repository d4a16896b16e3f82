/*
 * Finds the type a dot selects from by following a chain of aliases until a type with generic
 * arguments turns up.
 */
#include "parser/PMemberSteering.h"

#include "model/PCodElem.h"

namespace orl {

bool NamesGenericInstance(const TPascalType* Type) {
    // The bound ends a ring of aliases, since the self check below catches only a type that names
    // itself.
    for (int guard = 0; Type != nullptr && guard < 16; ++guard) {
        if (Type->NumGenericArgs() > 0) return true;
        const TPascalType* renamed = Type->PasType();
        if (renamed == Type || renamed == nullptr || !renamed->IsExactlyType()) return false;
        Type = renamed;
    }
    return false;
}

TPascalType* SteeringForMember(const TAbsBaseElement* Obj) {
    if (Obj == nullptr) return nullptr;
    TPascalType* type = Obj->IsAnyFunction() ? static_cast<const TPascalFunction*>(Obj)->ResultType() : Obj->PasType();
    if (NamesGenericInstance(type)) return type;
    return Obj->SteeringType();
}

}  // namespace orl
