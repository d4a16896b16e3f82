#include "parser/PGenericAncestors.h"

#include <algorithm>
#include <utility>

#include "foundation/AsciiCase.h"
#include "model/PCodElem.h"

namespace orl {
namespace {

// A generic's parameter and the argument it takes.
using TBound = std::vector<std::pair<const TPascalType*, TPascalType*>>;

constexpr int kMaxAncestors = 64;

// A parameter is the element its generic declares, or one of its name (a
// type parameter is named alike in a generic's ancestor list).
const std::pair<const TPascalType*, TPascalType*>* BindingOf(const TPascalType* Param, const TBound& Bound) {
    for (const auto& pair : Bound)
        if (pair.first == Param) return &pair;
    if (Param != nullptr)
        for (const auto& pair : Bound)
            if (pair.first != nullptr && SameTextAscii(pair.first->Name(), Param->Name())) return &pair;
    return nullptr;
}

TPascalType* Substituted(TPascalType* Arg, const TBound& Bound) {
    const auto* bound = BindingOf(Arg, Bound);
    return bound != nullptr ? bound->second : Arg;
}

TBound Bind(const std::vector<TPascalType*>& Params, const std::vector<TPascalType*>& Args, const TBound& Bound) {
    TBound next;
    for (std::size_t i = 0; i < Params.size() && i < Args.size(); ++i)
        next.emplace_back(Params[i], Substituted(Args[i], Bound));
    return next;
}

}  // namespace

std::vector<TPascalType*> AncestorInstanceArgs(const TPascalType* Through, const TPascalType* Generic) {
    const std::vector<TPascalType*>* params = Generic != nullptr ? Generic->GenericParams() : nullptr;
    if (Through == nullptr || Through == Generic || params == nullptr || params->empty()) return {};
    TBound bound;
    // The parameters of the generics on the way: an argument that is one of
    // them is still open.
    std::vector<const TPascalType*> open(params->begin(), params->end());
    auto noteOpen = [&](const std::vector<TPascalType*>* Params) {
        if (Params != nullptr) open.insert(open.end(), Params->begin(), Params->end());
    };
    const TAbsTypedElement* t = Through;
    for (int depth = 0; t != Generic; ++depth) {
        if (t == nullptr || depth >= kMaxAncestors || !t->IsExactlyType()) return {};
        const auto* typ = static_cast<const TPascalType*>(t);
        // An instance of a generic of the run binds that generic's
        // parameters; a generic declaration has its own bound by the
        // ancestor list below it, or open.
        const TAbsBaseElement* base = typ->BaseGenericType();
        const std::vector<TPascalType*>* args = typ->GenericArgs();
        if (base != nullptr && args != nullptr && base->GenericParams() != nullptr) {
            noteOpen(base->GenericParams());
            bound = Bind(*base->GenericParams(), *args, bound);
        } else {
            noteOpen(typ->GenericParams());
        }
        // Its ancestor list gives the ancestor's parameters their arguments.
        const TAbsTypedElement* ancestor = typ->Owner();
        if (ancestor == nullptr || ancestor == typ || !ancestor->IsExactlyType()) return {};
        const std::vector<TPascalType*>* ancestorParams = static_cast<const TPascalType*>(ancestor)->GenericParams();
        const std::vector<TPascalType*>& given = typ->AncestorGenericArgs();
        if (ancestorParams != nullptr && !given.empty())
            bound = Bind(*ancestorParams, given, bound);
        else
            bound.clear();
        t = ancestor;
    }
    std::vector<TPascalType*> result;
    for (const TPascalType* param : *params) {
        const auto* binding = BindingOf(param, bound);
        TPascalType* arg = binding != nullptr ? binding->second : nullptr;
        if (arg == nullptr || std::find(open.begin(), open.end(), arg) != open.end()) return {};
        result.push_back(arg);
    }
    return result;
}

bool TypedByGenericParam(const TAbsBaseElement* Member, const TPascalType* Generic) {
    const std::vector<TPascalType*>* params = Generic != nullptr ? Generic->GenericParams() : nullptr;
    if (Member == nullptr || params == nullptr) return false;
    auto isParam = [&](const TPascalType* Type) {
        return Type != nullptr && std::find(params->begin(), params->end(), Type) != params->end();
    };
    if (const auto* function = ElemCast<TPascalFunction>(Member))
        return !Member->IsExactlyConstructor() && isParam(function->ResultType());
    if (const auto* typed = ElemCast<TAbsTypedElement>(Member))
        return isParam(typed->PasType()) || isParam(typed->BaseType());
    return false;
}

}  // namespace orl
