#pragma once
// Generic collections of the run-time library that a run mostly does not
// parse (TList<T>, TObjectList<T>, TDictionary<TKey, TValue>, a dictionary's
// TPair<TKey, TValue>): which of their arguments an index selects through the
// default property, and which of their members (Items[I], First, a pair's
// Key and Value) give one of their arguments. The table is
// predefined/data/outside/collections.tbl.

#include <string_view>
#include <vector>

namespace orl {

// Whether the table lists a generic class or interface of that name and
// number of arguments (TComparer<T>, IComparer<T>).
bool OutsideCollectionListed(std::string_view GenericName, int NumArgs);

// A member whose value is an instance of another generic of the table over
// some of the collection's arguments (Default of TComparer<T> an
// IComparer<T>): that generic's name, the places of those arguments.
struct TOutsideInstanceMember {
    std::string_view Generic;  // empty: the member is none such
    std::vector<int> Args;
};
TOutsideInstanceMember OutsideCollectionInstanceMember(std::string_view GenericName, int NumArgs,
                                                       std::string_view Member);

// The argument (counted from 0) that the default property of the generic
// class of that name and number of arguments returns; -1 when the table has
// no such class. Letter case is ignored; a unit before the name
// (System.Generics.Collections.TList) is allowed.
int OutsideCollectionElementArg(std::string_view GenericName, int NumArgs);

// The argument a member named in the code gives: Indexed for a property read
// with an index (Items[I]), else one read without (First, Last, Value). -1
// when the table does not list the member so.
int OutsideCollectionMemberArg(std::string_view GenericName, int NumArgs, std::string_view Member, bool Indexed);

// The argument a member gives a dynamic array of (ToArray, a TArray<T>);
// -1 when the table does not list the member so.
int OutsideCollectionArrayMemberArg(std::string_view GenericName, int NumArgs, std::string_view Member);

// The type of a member that is of one type whatever the arguments (Count,
// Contains), as the table names it; empty where it lists no such member.
// Without NativeCounts (a target before Delphi 12) a count or index the
// table gives as a NativeInt is an Integer.
std::string_view OutsideCollectionMemberType(std::string_view GenericName, int NumArgs, std::string_view Member,
                                             bool NativeCounts);

// The argument a for-in loop over the collection (Member empty) or over its
// member of that name (a dictionary's Values) gives; -1 where the table
// names none.
int OutsideCollectionEnumeratedArg(std::string_view GenericName, int NumArgs, std::string_view Member);

// Whether a for-in loop over the collection gives pairs of its two
// arguments (a dictionary's TPair<TKey, TValue>).
bool OutsideCollectionEnumeratesPairs(std::string_view GenericName, int NumArgs);

}  // namespace orl
