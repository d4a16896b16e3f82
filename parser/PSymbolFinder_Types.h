#pragma once
// What the symbol finder's entry points, its steps of one name and their
// lookups share: what the run knows of a type's members.

#include <cstdint>
#include <string>

#include "model/PCodElem.h"

namespace orl::symbol_finder {

// A type of a unit that was not parsed, or an instance of a generic of one
// (TList<TItem> without the unit of TList): nothing is known of its members.
inline bool MembersUnknown(const TPascalType& Type) {
    return !Type.HasSource() || (Type.NumGenericArgs() > 0 && Type.BaseGenericType() == nullptr);
}

// An ancestor of a unit not parsed, or an instance of a generic the run has
// no declaration of (class(TList<TItem>)): its members are not known.
inline bool HasUnknownAncestor(const TPascalType* Type) {
    int depth = 0;
    for (const TAbsTypedElement* t = Type->Owner(); t != nullptr && depth < 64; t = t->Owner(), ++depth) {
        if (!t->HasSource()) return true;
        if (t->IsExactlyType() && MembersUnknown(*static_cast<const TPascalType*>(t))) return true;
    }
    return false;
}

// The type an alias renames (ThtStringList = TStringList), through any
// number of aliases; the type itself when it renames none.
inline TPascalType* Unaliased(TPascalType* Type) {
    for (int depth = 0; Type != nullptr && depth < 16; ++depth) {
        TPascalType* renamed = Type->PasType();
        if (renamed == nullptr || renamed == Type || !renamed->IsExactlyType()) break;
        Type = renamed;
    }
    return Type;
}

// The class outside the run whose members a type's values may have beyond
// those the run knows: the type itself when the run knows it by name only,
// else its first ancestor that is; empty when that is not one named class
// (an instance of a generic of a unit not read).
inline std::string OutsideClassOf(const TPascalType* Type) {
    // A helper's names are those of the type it helps.
    if (Type != nullptr && Type->Helps() != nullptr && Type->Helps() != Type) Type = Type->Helps();
    const TAbsTypedElement* t = Type;
    for (int depth = 0; t != nullptr && depth < 64; t = t->Owner(), ++depth) {
        if (!t->HasSource()) break;
        if (t->IsExactlyType() && MembersUnknown(*static_cast<const TPascalType*>(t))) break;
    }
    // A predefined class (TObject) has its members in the run.
    if (t == nullptr || !t->IsExactlyType() || t->PreDefined() ||
        static_cast<const TPascalType*>(t)->NumGenericArgs() > 0)
        return {};
    return t->Name();
}

}  // namespace orl::symbol_finder
