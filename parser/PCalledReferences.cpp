#include "parser/PCalledReferences.h"

#include "model/PCodElem.h"
#include "model/PModelServices.h"
#include "parser/PGenericAncestors.h"

namespace orl {

namespace {

// The type Value is declared of, and, through aliases, the first one that
// carries the signature (with the instance of a generic procedural type met
// on the way: IPtr<TFill>).
struct TSignatureType {
    const TPascalType* Carrier = nullptr;
    const TPascalType* Instance = nullptr;
};

TSignatureType SignatureTypeOf(const TAbsTypedElement& Value) {
    TSignatureType found;
    const TPascalType* type = Value.PasType();
    for (int depth = 0; type != nullptr && depth < 8; ++depth) {
        if (found.Instance == nullptr && type->BaseGenericType() != nullptr && type->GenericArgs() != nullptr)
            found.Instance = type;
        if (type->ProcTypeSub() != nullptr) {
            found.Carrier = type;
            return found;
        }
        if (type->PasType() == type) break;
        type = type->PasType();
    }
    return {};
}

}  // namespace

const TAbsSubprog* ValueSignature(const TAbsBaseElement* Value) {
    if (Value == nullptr || !Value->IsTyped() || Value->IsSubprog() || Value->IsExactlyType()) return nullptr;
    const auto* typed = static_cast<const TAbsTypedElement*>(Value);
    if (typed->ProcTypeSub() != nullptr) return typed->ProcTypeSub();
    const TSignatureType found = SignatureTypeOf(*typed);
    return found.Carrier != nullptr ? found.Carrier->ProcTypeSub() : nullptr;
}

TPascalType* CalledReferenceResult(const TAbsBaseElement* Value) {
    const TAbsSubprog* signature = ValueSignature(Value);
    if (signature == nullptr || !signature->IsAnyFunction() || !SubAcceptsNumArgs(signature, 0)) return nullptr;
    TPascalType* result = static_cast<const TPascalFunction*>(signature)->ResultType();
    if (result == nullptr) return nullptr;
    // The generic's parameter, as the instance the value is of binds it;
    // left open, nothing is known of it.
    const TSignatureType found = SignatureTypeOf(*static_cast<const TAbsTypedElement*>(Value));
    const TAbsBaseElement* generic =
        found.Instance != nullptr ? found.Instance->BaseGenericType() : static_cast<const TAbsBaseElement*>(found.Carrier);
    if (const int i = generic != nullptr ? GenericParamIndex(result, *generic) : -1; i >= 0) {
        if (found.Instance == nullptr) return nullptr;
        const std::vector<TPascalType*>& args = *found.Instance->GenericArgs();
        return i < static_cast<int>(args.size()) ? args[static_cast<std::size_t>(i)] : nullptr;
    }
    return result;
}

}  // namespace orl
