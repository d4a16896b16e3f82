// Overload resolution, parameters of a generic's type parameters and open
// arrays: a value that is no array goes to no open array parameter (of
// Append(var A: TArray<T>; const AItem: T) and Append(var A: TArray<T>;
// const AItems: array of T), Append(LArr, Item) takes the first), and an
// array constructor to no type parameter bound to anything but a set or an
// array (Append(LArr, [Item]) the second), bound by the instance whose
// method is called or by the call's other arguments; and an instance of an
// outside generic to a parameter of that generic of a type parameter.

#include <algorithm>
#include <string>

#include "foundation/AsciiCase.h"
#include "model/PCodElem.h"
#include "model/PUtilTyp.h"
#include "parser/PGenericAncestors.h"
#include "parser/POverloadRules.h"

namespace orl::overload {

namespace {

constexpr int kMaxScopes = 8;

// An open array parameter (array of T, array of const): no type of its own.
bool IsOpenArray(const TPascalParameter* Param) {
    return !Param->IsUntyped() && Param->PasType() == nullptr && Param->PasTypeKind() == ktArrayDyn;
}

bool IsArrayKind(TPascalKindOfType Kind) { return Kind == ktArrayDyn || Kind == ktArrayStat; }

// A value of a known kind that no open array takes: no array, no Variant
// (which may hold one), nothing of a kind not known.
bool IsPlainArgument(const TOverloadCallParam& Arg) {
    if (Arg.DataType() == tpInteger || Arg.DataType() == tpFloat) return true;
    if (Arg.DataType() != tpIdentifier || Arg.ResultingType() == nullptr || IsUndetermined(Arg)) return false;
    const TPascalKindOfType kind = ArgumentKind(Arg);
    return kind != ktUnknown && kind != ktVariant && kind != ktOleVariant && !IsArrayOrSetKind(kind);
}

// A set or array constructor whose elements are ordinal values ([clRed]).
bool ConstructorOfOrdinals(const TOverloadCallParam& Arg) {
    if (Arg.Objs().empty() || !Arg.Objs().front()->IsTyped()) return false;
    const TPascalKindOfType kind = KindOf(Arg.Objs().front());
    return kind == ktEnum || kind == ktSubRange || IsIntegerKind(kind) || IsCharKind(kind) || kind == ktBoolean;
}

// The names a generic declares its parameters by; of a predefined one
// (TArray<T>), those of its full name.
std::vector<std::string> WrittenParamNames(const TPascalType& Generic) {
    std::vector<std::string> names = DeclaredGenericParamNames(Generic);
    if (!names.empty()) return names;
    return GenericParamListNames(Generic.GetGenericTypeFullName());
}

// An instance of a generic the run holds no declaration of.
bool IsOutsideGenericInstance(const TPascalType* Type) {
    return Type != nullptr && Type->GenericArgs() != nullptr && !Type->GenericArgs()->empty() &&
           Type->BaseGenericType() == nullptr && Type->Name().find('<') != std::string::npos;
}

}  // namespace

bool SameOutsideGeneric(const TPascalType* Arg, const TPascalType* Param, const TAbsSubprog& Sub) {
    if (!IsOutsideGenericInstance(Arg) || !IsOutsideGenericInstance(Param)) return false;
    const std::string& a = Arg->Name();
    const std::string& p = Param->Name();
    const std::size_t chevron = a.find('<');
    if (p.size() <= chevron || p[chevron] != '<' || !SameTextAscii(a.substr(0, chevron), p.substr(0, chevron)))
        return false;
    const std::vector<TPascalType*>& given = *Arg->GenericArgs();
    const std::vector<TPascalType*>& taken = *Param->GenericArgs();
    if (given.size() != taken.size()) return false;
    const TAbsBaseElement* owner = Sub.Owner() != nullptr && Sub.Owner()->IsExactlyType() ? Sub.Owner() : nullptr;
    // A method of an instance of a generic of the run (TSorted<Integer>.Sort)
    // whose parameters are still written with the generic's parameters
    // (TComparison<T>): the instance binds them.
    const TAbsBaseElement* generic = owner != nullptr ? owner->BaseGenericType() : nullptr;
    const std::vector<TPascalType*>* bound = generic != nullptr ? owner->GenericArgs() : nullptr;
    const auto same = [](const TPascalType* A, const TPascalType* B) {
        return A == B || (A != nullptr && B != nullptr && SameTextAscii(A->Name(), B->Name()));
    };
    for (std::size_t i = 0; i < given.size(); ++i) {
        const TPascalType* g = given[i];
        const TPascalType* t = taken[i];
        if (same(g, t)) continue;
        if (const int k = bound != nullptr && t != nullptr ? GenericParamIndex(t, *generic) : -1; k >= 0) {
            if (k < static_cast<int>(bound->size()) && same(g, (*bound)[static_cast<std::size_t>(k)])) continue;
            return false;
        }
        const bool open = t != nullptr && (GenericParamIndex(t, Sub) >= 0 ||
                                           (owner != nullptr && GenericParamIndex(t, *owner) >= 0));
        if (!open) return false;
    }
    return true;
}

TTypeParamPlace TypeParamOf(const TPascalType* Type, const TAbsSubprog& Sub) {
    const TPascalType* type = Type;
    if (type == nullptr || type->Declared() || type->PasTypeKind() != ktUnknown) return {};
    // The routine's own parameters, then its class's, then those of the
    // types it is nested in.
    const TAbsBaseElement* scope = &Sub;
    for (int depth = 0; scope != nullptr && depth < kMaxScopes; ++depth) {
        if (const int i = GenericParamIndex(type, *scope); i >= 0) return {scope, i};
        // A method of an instance (TBag<TColors>.Put) whose parameters are
        // still typed by its generic's: the instance binds them.
        if (const TAbsBaseElement* base = scope->BaseGenericType(); base != nullptr && scope->GenericArgs() != nullptr)
            if (const int i = GenericParamIndex(type, *base); i >= 0) {
                const std::vector<TPascalType*>& args = *scope->GenericArgs();
                return {base, i, i < static_cast<int>(args.size()) ? args[static_cast<std::size_t>(i)] : nullptr};
            }
        if (scope->IsSubprog()) {
            const TAbsTypedElement* owner = scope->Owner();
            scope = owner != nullptr && owner->IsExactlyType() ? owner : nullptr;
        } else {
            scope = static_cast<const TPascalType*>(scope)->NestedOuter();
        }
    }
    return {};
}

const TPascalType* BoundByArguments(const TTypeParamPlace& Place, const TAbsSubprog& Sub, int I,
                                    const TOverloadArgs& Params) {
    const int n = std::min(Sub.NumParameters(), static_cast<int>(Params.size()));
    const auto samePlace = [&](const TPascalType* Type) {
        if (Type == nullptr || Type->Declared() || Type->PasTypeKind() != ktUnknown) return false;
        return GenericParamIndex(Type, *Place.Generic) == Place.Index;
    };
    for (int j = 0; j < n; ++j) {
        const TOverloadCallParam& arg = *Params[static_cast<std::size_t>(j)];
        const TPascalType* given = arg.ResultingType();
        if (j == I || arg.DataType() != tpIdentifier || given == nullptr || arg.CastTo()) continue;
        const TPascalType* taken = Sub.GetParam(j)->PasType();
        // Of the parameter itself (Add(const A, B: T)).
        if (samePlace(taken)) {
            if (given->PasTypeKind() != ktUnknown) return given;
            continue;
        }
        // The generic written with its own parameters' names, which there
        // are the routine's (var A: TArray<T> in a method of TArr<T>, given
        // a TArray<TColors>).
        if (taken != nullptr && taken == given->BaseGenericType() && given->GenericArgs() != nullptr) {
            const std::vector<std::string> written = WrittenParamNames(*taken);
            const std::vector<std::string> own = DeclaredGenericParamNames(*Place.Generic);
            if (Place.Index >= static_cast<int>(own.size())) continue;
            for (std::size_t k = 0; k < written.size() && k < given->GenericArgs()->size(); ++k)
                if (SameTextAscii(written[k], own[static_cast<std::size_t>(Place.Index)]) &&
                    (*given->GenericArgs())[k] != nullptr && (*given->GenericArgs())[k]->PasTypeKind() != ktUnknown)
                    return (*given->GenericArgs())[k];
            continue;
        }
        // Of an instance of one generic with it (var A: TList<T> given a
        // TList<TColors>).
        if (taken == nullptr || taken->GenericArgs() == nullptr || given->GenericArgs() == nullptr ||
            taken->BaseGenericType() == nullptr || taken->BaseGenericType() != given->BaseGenericType() ||
            taken->GenericArgs()->size() != given->GenericArgs()->size())
            continue;
        for (std::size_t k = 0; k < taken->GenericArgs()->size(); ++k)
            if (samePlace((*taken->GenericArgs())[k]) && (*given->GenericArgs())[k] != nullptr &&
                (*given->GenericArgs())[k]->PasTypeKind() != ktUnknown)
                return (*given->GenericArgs())[k];
    }
    return nullptr;
}

void DropByTypeParamsAndOpenArrays(std::vector<TAbsSubprog*>& Candidates, TLeft& Left, const TOverloadArgs& Params) {
    const int numArgs = static_cast<int>(Params.size());
    // Whether a candidate takes an array at a place: an array constructor
    // is that one's, not a type parameter's bound to nothing known.
    const auto arrayAt = [&](int I) {
        return std::any_of(Candidates.begin(), Candidates.end(), [I](const TAbsSubprog* Sub) {
            if (Sub == nullptr || I >= Sub->NumParameters()) return false;
            const TPascalParameter* param = Sub->GetParam(I);
            return IsOpenArray(param) || IsArrayKind(KindOf(param));
        });
    };
    DropMisfits(
        Candidates, Left, [numArgs](const TAbsSubprog* Sub) { return std::min(Sub->NumParameters(), numArgs); },
        [&](const TAbsSubprog* Sub, int I) {
            const TOverloadCallParam& arg = *Params[static_cast<std::size_t>(I)];
            const TPascalParameter* param = Sub->GetParam(I);
            const auto bound = [&](const TPascalType* Type) -> const TPascalType* {
                const TTypeParamPlace place = TypeParamOf(Type, *Sub);
                if (place.Generic == nullptr) return Type;
                if (place.Bound != nullptr) return place.Bound;
                return BoundByArguments(place, *Sub, I, Params);
            };
            if (IsOpenArray(param)) {
                if (IsPlainArgument(arg)) return true;
                // [clRed] is a set of TColor, no array of TColors.
                const TPascalType* element = param->BaseType() != nullptr ? bound(param->BaseType()) : nullptr;
                return arg.DataType() == tpSet && element != nullptr && element->PasTypeKind() == ktSet &&
                       ConstructorOfOrdinals(arg);
            }
            if (arg.DataType() != tpSet || TypeParamOf(param->PasType(), *Sub).Generic == nullptr) return false;
            const TPascalType* type = bound(param->PasType());
            if (type == nullptr) return arrayAt(I);
            const TPascalKindOfType kind = type->PasTypeKind();
            return kind != ktUnknown && !IsArrayOrSetKind(kind);
        });
}

}  // namespace orl::overload
