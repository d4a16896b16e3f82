/*
 * Remembers which overload was chosen for a call, under a byte string that KeyOf builds from the
 * called routine and its arguments. Find returns a kept choice only if its stamp equals the
 * present one, and GiveTypes then writes the kept argument types into the new call. After a fresh
 * choice, TypesOf reads those types for Keep to store. KeyOf has to return true before its key is
 * used.
 */
#include "parser/POverloadChoiceMemo.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "model/PCodElem.h"
#include "parser/POverloa.h"
#include "parser/POverloadMatch.h"

namespace orl {

namespace {

// Copies the raw bytes, so T must be trivially copyable and free of padding; pointers count by
// address.
template <class T>
void Append(std::string& Key, const T& Value) {
    char bytes[sizeof(T)];
    std::memcpy(bytes, &Value, sizeof(T));
    Key.append(bytes, sizeof(T));
}

}  // namespace

// When it returns false, Key holds only a part and must not be looked up.
bool TOverloadChoiceMemo::KeyOf(const TOverloadCall& Call, std::string& Key, bool ClosedAsKinds) {
    Key.clear();
    // Keeps the two sorts of key apart: one made by kinds never equals one made by exact types.
    Append(Key, ClosedAsKinds);
    Append(Key, Call.CalledSub());
    // The counts written before arguments and elements keep their bounds fixed, so different calls
    // cannot run together into the same bytes.
    Append(Key, Call.Params().size());
    for (const auto& param : Call.Params()) {
        const TOverloadCallParam& arg = *param;
        const TPascalType* type = arg.ResultingType();
        if (arg.AnonymousMethod() != nullptr) return false;
        // The alias is resolved first, so a renamed record counts as the record it stands for.
        const TClosedKind closed = ClosedAsKinds && arg.DataType() == tpIdentifier
                                       ? ClosedOverloadType(UnaliasedOverloadType(type))
                                       : TClosedKind::None;
        Append(Key, arg.DataType());
        Append(Key, closed);
        // Of a closed type, its kind alone (above), for the value and its
        // variable alike.
        if (closed != TClosedKind::None) type = nullptr;
        Append(Key, type);
        Append(Key, arg.IntValue());
        Append(Key, arg.UnsignedValue());
        // The value's text, every bit of it (a long double has padding),
        // after its length.
        char text[64];
        const int written = std::snprintf(text, sizeof text, "%La", arg.FloatValue());
        // snprintf returns the length the whole text needs, or a negative number on failure: 70 is
        // cut to the 63 characters stored, and a failure gives 0.
        const std::size_t length = written > 0 ? std::min(static_cast<std::size_t>(written), sizeof text - 1) : 0;
        Append(Key, length);
        Key.append(text, length);
        Append(Key, arg.KnownKind());
        Append(Key, arg.NamedClass());
        // One bit per flag: a single character (1) with an unresolved name (8) gives 9.
        const unsigned flags = (arg.SingleChar() ? 1u : 0u) | (arg.CastTo() ? 2u : 0u) |
                               (arg.OperatorTyped() ? 4u : 0u) | (arg.Unresolved() ? 8u : 0u) |
                               (arg.BareNameUnresolved() ? 16u : 0u) | (arg.OutsideTyped() ? 32u : 0u) |
                               (arg.IndexedUnknown() ? 64u : 0u);
        Append(Key, flags);
        Append(Key, arg.Objs().size());
        for (const TAbsBaseElement* element : arg.Objs()) {
            if (element != nullptr && element->IsSubprog()) return false;
            // The scoring asks of a variable or parameter named only its
            // class, type and kind, and whether it is untyped: one of the
            // same of each is the same argument, wherever it is declared.
            const bool value = element != nullptr && (element->IsExactlyVariable() || element->IsExactlyParameter());
            Append(Key, value);
            // Anything else, nil included, counts by its address, so two different constants of
            // the same type make different keys.
            if (!value) {
                Append(Key, element);
                continue;
            }
            const auto* typed = static_cast<const TAbsTypedElement*>(element);
            Append(Key, typed->ElemClass());
            Append(Key, typed->IsTypedConst());
            // The cast is valid only for a parameter, hence the test before it.
            Append(Key, typed->IsExactlyParameter() && static_cast<const TPascalParameter*>(typed)->IsUntyped());
            Append(Key, closed != TClosedKind::None ? nullptr : typed->PasType());
            Append(Key, typed->PasTypeKind());
            Append(Key, closed != TClosedKind::None ? nullptr : typed->BaseType());
            Append(Key, typed->BaseTypeKind());
        }
    }
    return true;
}

// One entry per argument in order, nil ones too, because GiveTypes matches them by index.
std::vector<TPascalType*> TOverloadChoiceMemo::TypesOf(const TOverloadCall& Call) {
    std::vector<TPascalType*> types;
    types.reserve(Call.Params().size());
    for (const auto& param : Call.Params()) types.push_back(param->ResultingType());
    return types;
}

void TOverloadChoiceMemo::GiveTypes(const TChoice& Choice, const TOverloadCall& Call) {
    const auto& params = Call.Params();
    for (std::size_t i = 0; i < params.size() && i < Choice.Types.size(); ++i) {
        const TOverloadCallParam& arg = *params[i];
        // The kept choice may come from a call with another record: made with record A and found
        // for record B, it would turn this argument's type into A.
        if (Choice.ClosedAsKinds && arg.DataType() == tpIdentifier &&
            ClosedOverloadType(UnaliasedOverloadType(arg.ResultingType())) != TClosedKind::None)
            continue;
        // Call is const, but its parameters are reached through pointers and can be changed.
        params[i]->SetResultingType(Choice.Types[i]);
    }
}

// An outdated entry stays until Keep replaces it. The pointer returned is good only until the next
// Keep, which may overwrite or clear the entries.
const TOverloadChoiceMemo::TChoice* TOverloadChoiceMemo::Find(const std::string& Key, const TStamp& Stamp) const {
    const auto found = FKept.find(Key);
    return found != FKept.end() && found->second.Stamp == Stamp ? &found->second.Choice : nullptr;
}

void TOverloadChoiceMemo::Keep(const std::string& Key, const TStamp& Stamp, const TChoice& Choice) {
    // At 16384 entries a new key empties the map and starts again with one; replacing a known key
    // adds nothing, so it clears nothing.
    if (FKept.size() >= MaxKept && FKept.find(Key) == FKept.end()) FKept.clear();
    FKept.insert_or_assign(Key, TKept{Stamp, Choice});
}

}  // namespace orl
