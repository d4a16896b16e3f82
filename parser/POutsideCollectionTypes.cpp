#include "parser/POutsideCollectionTypes.h"

#include <vector>

#include "model/PCodElem.h"
#include "predefined/POutsideCollections.h"

namespace orl {

namespace {

// The instance of an outside generic the type is or descends from, through
// classes of the run only; nil where there is none.
const TPascalType* OutsideGenericInstance(TAbsTypedElement* Type, bool StopAtDefaultProperty) {
    int depth = 0;
    for (TAbsTypedElement* t = Type; t != nullptr && depth < 64; t = t->Owner(), ++depth) {
        if (!t->IsExactlyType()) return nullptr;
        const auto* typ = static_cast<const TPascalType*>(t);
        if (StopAtDefaultProperty && typ->DefaultProperty() != nullptr) return nullptr;
        // An instance of a generic the run holds no declaration of.
        const std::vector<TPascalType*>* args = typ->GenericArgs();
        if (args == nullptr || args->empty() || typ->BaseGenericType() != nullptr) {
            if (!typ->HasSource() || typ->PasTypeKind() != ktClass) return nullptr;
            continue;
        }
        return typ;
    }
    return nullptr;
}

TPascalType* ArgOf(const TPascalType& Instance, int Arg) {
    const std::vector<TPascalType*>& args = *Instance.GenericArgs();
    return Arg < 0 || Arg >= static_cast<int>(args.size()) ? nullptr : args[static_cast<std::size_t>(Arg)];
}

}  // namespace

TPascalType* OutsideCollectionElement(TAbsTypedElement* Type) {
    const TPascalType* instance = OutsideGenericInstance(Type, true);
    if (instance == nullptr) return nullptr;
    return ArgOf(*instance,
                 OutsideCollectionElementArg(instance->Name(), static_cast<int>(instance->GenericArgs()->size())));
}

TPascalType* OutsideCollectionMemberElement(TAbsTypedElement* Type, std::string_view Member, bool Indexed) {
    // A member the run declares is found by name and never asked for here.
    const TPascalType* instance = OutsideGenericInstance(Type, false);
    if (instance == nullptr) return nullptr;
    return ArgOf(*instance, OutsideCollectionMemberArg(instance->Name(),
                                                       static_cast<int>(instance->GenericArgs()->size()), Member,
                                                       Indexed));
}

}  // namespace orl
