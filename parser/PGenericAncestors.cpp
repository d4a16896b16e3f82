#include "parser/PGenericAncestors.h"

#include <algorithm>
#include <string>
#include <utility>

#include "foundation/AsciiCase.h"
#include "model/PAnalysisGlobals.h"
#include "model/PCodElem.h"

namespace orl {

std::vector<std::string> DeclaredGenericParamNames(const TAbsBaseElement& Generic) {
    std::vector<std::string> names;
    const TAnalysisGlobals* run = Generic.Run();
    if (run == nullptr) return names;
    const auto found = run->GenericParamNames.find(&Generic);
    if (found == run->GenericParamNames.end()) return names;
    return GenericParamListNames(found->second);  // "<K,V>"
}

std::vector<std::string> GenericParamListNames(std::string_view List) {
    std::vector<std::string> names;
    std::string name;
    for (const char c : List) {
        if (c == '<' || c == ' ') continue;
        if (c == ',' || c == '>') {
            names.push_back(name);
            name.clear();
        } else {
            name += c;
        }
    }
    return names;
}

namespace {

// A generic's parameter, as the element in its list and the name it
// declares it by (a constraint takes the parameter's place in the list, T
// of TList<T: class> being TObject there), and the argument it takes.
struct TParam {
    const TPascalType* Listed;
    std::string Name;
};
using TBound = std::vector<std::pair<TParam, TPascalType*>>;

constexpr int kMaxAncestors = 64;

std::vector<TParam> ParamsOf(const TAbsBaseElement& Generic) {
    std::vector<TParam> params;
    const std::vector<TPascalType*>* listed = Generic.GenericParams();
    if (listed == nullptr) return params;
    const std::vector<std::string> names = DeclaredGenericParamNames(Generic);
    for (std::size_t i = 0; i < listed->size(); ++i)
        params.push_back({(*listed)[i], i < names.size() ? names[i]
                                        : (*listed)[i] != nullptr ? (*listed)[i]->Name()
                                                                  : std::string()});
    return params;
}

// Whether Type stands for the parameter: the element its list holds, or the
// type of no known kind of its name that the generic's members and
// ancestor list are typed by.
bool IsParam(const TPascalType* Type, const TParam& Param) {
    if (Type == nullptr) return false;
    if (Type == Param.Listed) return true;
    return !Param.Name.empty() && Type->PasTypeKind() == ktUnknown && !Type->Declared() &&
           SameTextAscii(Type->Name(), Param.Name);
}

const std::pair<TParam, TPascalType*>* BindingOf(const TPascalType* Type, const TBound& Bound) {
    for (const auto& pair : Bound)
        if (pair.first.Listed == Type) return &pair;
    for (const auto& pair : Bound)
        if (IsParam(Type, pair.first)) return &pair;
    return nullptr;
}

TPascalType* Substituted(TPascalType* Arg, const TBound& Bound) {
    const auto* bound = BindingOf(Arg, Bound);
    return bound != nullptr ? bound->second : Arg;
}

TBound Bind(const std::vector<TParam>& Params, const std::vector<TPascalType*>& Args, const TBound& Bound) {
    TBound next;
    for (std::size_t i = 0; i < Params.size() && i < Args.size(); ++i)
        next.emplace_back(Params[i], Substituted(Args[i], Bound));
    return next;
}

}  // namespace

std::vector<TPascalType*> AncestorInstanceArgs(const TPascalType* Through, const TPascalType* Generic) {
    if (Through == nullptr || Generic == nullptr || Through == Generic) return {};
    const std::vector<TParam> params = ParamsOf(*Generic);
    if (params.empty()) return {};
    TBound bound;
    // The parameters of the generics on the way: an argument that is one of
    // them is still open.
    std::vector<TParam> open = params;
    auto noteOpen = [&](const std::vector<TParam>& Params) { open.insert(open.end(), Params.begin(), Params.end()); };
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
            const std::vector<TParam> own = ParamsOf(*base);
            noteOpen(own);
            bound = Bind(own, *args, bound);
        } else {
            noteOpen(ParamsOf(*typ));
        }
        // Its ancestor list gives the ancestor's parameters their arguments.
        const TAbsTypedElement* ancestor = typ->Owner();
        if (ancestor == nullptr || ancestor == typ || !ancestor->IsExactlyType()) return {};
        const std::vector<TPascalType*>& given = typ->AncestorGenericArgs();
        if (static_cast<const TPascalType*>(ancestor)->GenericParams() != nullptr && !given.empty())
            bound = Bind(ParamsOf(*static_cast<const TPascalType*>(ancestor)), given, bound);
        else
            bound.clear();
        t = ancestor;
    }
    std::vector<TPascalType*> result;
    for (std::size_t i = 0; i < params.size(); ++i) {
        TPascalType* arg = i < bound.size() ? bound[i].second : nullptr;
        if (arg == nullptr) return {};
        for (const TParam& p : open)
            if (IsParam(arg, p)) return {};
        result.push_back(arg);
    }
    return result;
}

int GenericParamIndex(const TPascalType* Type, const TAbsBaseElement& Generic) {
    const std::vector<TParam> params = ParamsOf(Generic);
    for (std::size_t i = 0; i < params.size(); ++i)
        if (IsParam(Type, params[i])) return static_cast<int>(i);
    return -1;
}

TPascalType* ParamConstraint(const TPascalType* Type, const TAbsBaseElement* Context) {
    if (Type == nullptr || Type->PasTypeKind() != ktUnknown || Type->Declared()) return nullptr;
    const TAbsBaseElement* scope = Context;
    for (int depth = 0; scope != nullptr && depth < kMaxAncestors; ++depth) {
        for (const TParam& p : ParamsOf(*scope))
            if (p.Listed != nullptr && p.Listed != Type && p.Listed->Declared() && p.Listed->IsExactlyType() &&
                IsParam(Type, p))
                return const_cast<TPascalType*>(p.Listed);
        // A routine's parameters, then its class's, then those of the types
        // it is nested in (a type's owner is its ancestor, never its scope).
        if (scope->IsSubprog()) {
            const TAbsTypedElement* owner = scope->Owner();
            scope = owner != nullptr && (owner->IsExactlyType() || owner->IsSubprog()) ? owner : nullptr;
        } else if (scope->IsExactlyType()) {
            scope = static_cast<const TPascalType*>(scope)->NestedOuter();
        } else {
            scope = nullptr;
        }
    }
    return nullptr;
}

int NestedElementParamIndex(const TPascalType* Type, const TAbsBaseElement& Generic) {
    if (Type == nullptr || Type->NestedOuter() != &Generic || Type->BaseType() == nullptr) return -1;
    const TPascalKindOfType kind = Type->PasTypeKind();
    if (kind != ktPointer && kind != ktArrayDyn && kind != ktArrayStat) return -1;
    return GenericParamIndex(Type->BaseType(), Generic);
}

bool TypedByGenericParam(const TAbsBaseElement* Member, const TPascalType* Generic) {
    if (Member == nullptr || Generic == nullptr || Generic->GenericParams() == nullptr) return false;
    auto byParam = [&](const TPascalType* Type) {
        return GenericParamIndex(Type, *Generic) >= 0 || NestedElementParamIndex(Type, *Generic) >= 0;
    };
    if (const auto* function = ElemCast<TPascalFunction>(Member))
        return !Member->IsExactlyConstructor() && byParam(function->ResultType());
    if (const auto* typed = ElemCast<TAbsTypedElement>(Member))
        return byParam(typed->PasType()) || GenericParamIndex(typed->BaseType(), *Generic) >= 0;
    return false;
}

}  // namespace orl
