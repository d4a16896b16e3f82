#pragma once
// The element a value of a generic collection of a unit the run does not
// parse gives (TObjectList<TFrame>, or a class descending from one), by the
// table of predefined/POutsideCollections.h: through its default property
// (List[I]) or through a member that returns one of its arguments (Items[I],
// First, a pair's Value).

#include <string_view>
#include <vector>

#include "predefined/POutsideGenerics.h"

namespace orl {

class TAbsTypedElement;
class TPascalType;

// What an index selects through the default property; nil where nothing
// along the ancestors is such a collection, or a class of the run on the way
// declares a default property of its own.
TPascalType* OutsideCollectionElement(TAbsTypedElement* Type);

// The value of the member of that name (Indexed: read with an index) where
// the collection the type is or descends from has it giving one of its
// arguments; nil otherwise.
TPascalType* OutsideCollectionMemberElement(TAbsTypedElement* Type, std::string_view Member, bool Indexed);

// The element of the dynamic array the member of that name gives (ToArray
// of a TList<IExt>: IExt) where the collection the type is or descends from
// has it; nil otherwise.
TPascalType* OutsideCollectionArrayMemberElement(TAbsTypedElement* Type, std::string_view Member);

// The instance of another generic of the table the member of that name
// gives (Default of a TComparer<TItem>: IComparer and TItem): its generic's
// name and arguments; an empty name where the collection the type is or
// descends from has no such member.
struct TOutsideMemberInstance {
    std::string_view Generic;
    std::vector<TPascalType*> Args;
};
TOutsideMemberInstance OutsideCollectionMemberInstance(TAbsTypedElement* Type, std::string_view Member);

// The type's name of a member of one type whatever the collection's
// arguments (Count, Contains) where the collection the type is or descends
// from has it; empty otherwise. See OutsideCollectionMemberType.
std::string_view OutsideCollectionMemberTypeName(TAbsTypedElement* Type, std::string_view Member, bool NativeCounts);

// What a for-in loop over a value of the type (Member empty) or over its
// member of that name (a dictionary's Values, Keys) gives: one of the
// collection's arguments, or a pair of both (Pair, with Key and Value);
// all nil where the table knows no such loop.
struct TOutsideEnumerated {
    TPascalType* Element = nullptr;
    bool Pair = false;
    TPascalType* Key = nullptr;
    TPascalType* Value = nullptr;
};
TOutsideEnumerated OutsideCollectionEnumerated(TAbsTypedElement* Type, std::string_view Member);

// The shape of the outside generic a type is an instance of, through aliases
// (IItemComparer = IComparer<T> an interface, TItemComparison =
// TComparison<T> a reference to a function of two parameters); None where
// it is no instance of one the table of predefined/POutsideGenerics.h lists.
TOutsideGenericShape OutsideGenericShapeOf(TAbsTypedElement* Type);

}  // namespace orl
