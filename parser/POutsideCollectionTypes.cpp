#include "parser/POutsideCollectionTypes.h"

#include <utility>
#include <vector>

#include "foundation/AsciiCase.h"
#include "model/PCodElem.h"
#include "predefined/POutsideCollections.h"
#include "predefined/POutsideGenerics.h"

namespace orl {

namespace {

// The instance of an outside generic the type is or descends from, through
// classes of the run only, with its arguments as the type gives them: a
// generic class of the run between (TMyList<T> = class(TList<T>)) passes
// its instance's arguments on (TMyList<TFoo> a TList<TFoo>).
struct TOutsideInstance {
    const TPascalType* Instance = nullptr;
    std::vector<TPascalType*> Args;
};

TPascalType* Substituted(TPascalType* Arg, const std::vector<std::pair<TPascalType*, TPascalType*>>& Bound) {
    for (const auto& [param, arg] : Bound)
        if (param == Arg) return arg;
    // A generic's ancestor may name its parameter through an element of its
    // own that bears the name (TMyList2<T> = class(TMyList<T>)).
    if (Arg != nullptr)
        for (const auto& [param, arg] : Bound)
            if (param != nullptr && SameTextAscii(param->Name(), Arg->Name())) return arg;
    return Arg;
}

TOutsideInstance OutsideGenericInstance(TAbsTypedElement* Type, bool StopAtDefaultProperty) {
    std::vector<std::pair<TPascalType*, TPascalType*>> bound;  // a generic of the run's parameter -> its argument
    int depth = 0;
    for (TAbsTypedElement* t = Type; t != nullptr && depth < 64; t = t->Owner(), ++depth) {
        if (!t->IsExactlyType()) return {};
        // An alias (TStops = TObjectList<TStop>) is the type it renames.
        for (int step = 0; step < 16; ++step) {
            TPascalType* renamed = t->PasType();
            if (renamed == nullptr || renamed == t || !renamed->IsExactlyType()) break;
            t = renamed;
        }
        const auto* typ = static_cast<const TPascalType*>(t);
        if (StopAtDefaultProperty && typ->DefaultProperty() != nullptr) return {};
        // An instance of a generic the run holds no declaration of.
        const std::vector<TPascalType*>* args = typ->GenericArgs();
        if (args == nullptr || args->empty() || typ->BaseGenericType() != nullptr) {
            if (!typ->HasSource() || typ->PasTypeKind() != ktClass) return {};
            // An instance of a generic of the run binds that generic's
            // parameters, as its ancestors name them.
            const TAbsBaseElement* generic = typ->BaseGenericType();
            const std::vector<TPascalType*>* params = generic != nullptr ? generic->GenericParams() : nullptr;
            if (args != nullptr && params != nullptr) {
                std::vector<std::pair<TPascalType*, TPascalType*>> next;
                for (std::size_t i = 0; i < args->size() && i < params->size(); ++i)
                    next.emplace_back((*params)[i], Substituted((*args)[i], bound));
                bound = std::move(next);
            }
            continue;
        }
        TOutsideInstance found{typ, *args};
        for (TPascalType*& arg : found.Args) arg = Substituted(arg, bound);
        return found;
    }
    return {};
}

TPascalType* ArgOf(const TOutsideInstance& Found, int Arg) {
    return Arg < 0 || Arg >= static_cast<int>(Found.Args.size()) ? nullptr : Found.Args[static_cast<std::size_t>(Arg)];
}

}  // namespace

TPascalType* OutsideCollectionElement(TAbsTypedElement* Type) {
    const TOutsideInstance found = OutsideGenericInstance(Type, true);
    if (found.Instance == nullptr) return nullptr;
    return ArgOf(found, OutsideCollectionElementArg(found.Instance->Name(), static_cast<int>(found.Args.size())));
}

TPascalType* OutsideCollectionMemberElement(TAbsTypedElement* Type, std::string_view Member, bool Indexed) {
    // A member the run declares is found by name and never asked for here.
    const TOutsideInstance found = OutsideGenericInstance(Type, false);
    if (found.Instance == nullptr) return nullptr;
    return ArgOf(found, OutsideCollectionMemberArg(found.Instance->Name(), static_cast<int>(found.Args.size()),
                                                   Member, Indexed));
}

TPascalType* OutsideCollectionArrayMemberElement(TAbsTypedElement* Type, std::string_view Member) {
    const TOutsideInstance found = OutsideGenericInstance(Type, false);
    if (found.Instance == nullptr) return nullptr;
    return ArgOf(found,
                 OutsideCollectionArrayMemberArg(found.Instance->Name(), static_cast<int>(found.Args.size()), Member));
}

TOutsideMemberInstance OutsideCollectionMemberInstance(TAbsTypedElement* Type, std::string_view Member) {
    const TOutsideInstance found = OutsideGenericInstance(Type, false);
    if (found.Instance == nullptr) return {};
    const TOutsideInstanceMember member =
        OutsideCollectionInstanceMember(found.Instance->Name(), static_cast<int>(found.Args.size()), Member);
    if (member.Generic.empty()) return {};
    TOutsideMemberInstance made{member.Generic, {}};
    for (const int place : member.Args) {
        TPascalType* arg = ArgOf(found, place);
        if (arg == nullptr) return {};
        made.Args.push_back(arg);
    }
    return made;
}

std::string_view OutsideCollectionMemberTypeName(TAbsTypedElement* Type, std::string_view Member, bool NativeCounts) {
    const TOutsideInstance found = OutsideGenericInstance(Type, false);
    if (found.Instance == nullptr) return {};
    return OutsideCollectionMemberType(found.Instance->Name(), static_cast<int>(found.Args.size()), Member,
                                       NativeCounts);
}

TOutsideEnumerated OutsideCollectionEnumerated(TAbsTypedElement* Type, std::string_view Member) {
    const TOutsideInstance found = OutsideGenericInstance(Type, false);
    if (found.Instance == nullptr) return {};
    const int numArgs = static_cast<int>(found.Args.size());
    if (Member.empty() && numArgs == 2 && OutsideCollectionEnumeratesPairs(found.Instance->Name(), numArgs))
        return {nullptr, true, found.Args[0], found.Args[1]};
    return {ArgOf(found, OutsideCollectionEnumeratedArg(found.Instance->Name(), numArgs, Member)), false, nullptr,
            nullptr};
}

TOutsideGenericShape OutsideGenericShapeOf(TAbsTypedElement* Type) {
    const TOutsideInstance found = OutsideGenericInstance(Type, false);
    if (found.Instance != nullptr)
        return OutsideGenericShape(found.Instance->Name(), static_cast<int>(found.Args.size()));
    // A type of a unit not parsed named without arguments (TThreadMethod),
    // or an alias of one.
    TAbsTypedElement* t = Type;
    for (int step = 0; t != nullptr && step < 16; ++step) {
        TPascalType* renamed = t->PasType();
        if (renamed == nullptr || renamed == t || !renamed->IsExactlyType()) break;
        t = renamed;
    }
    if (t == nullptr || !t->IsExactlyType()) return {};
    const auto* typ = static_cast<const TPascalType*>(t);
    if (typ->HasSource() || typ->PasTypeKind() != ktUnknown || typ->NumGenericArgs() != 0) return {};
    return OutsideGenericShape(typ->Name(), 0);
}

}  // namespace orl
