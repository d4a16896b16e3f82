#pragma once
// The parameter list by which a reader tells overloads apart where only a
// link names them (call trees, the "In" column of references): the link's
// title carries it.

#include <cstdint>
#include <shared_mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace orl {

class TAbsElement;
class TPascalType;

// True for a routine declared overload or one of a set of overloads.
bool MeetsOverloads(const TAbsElement* Elem);
// "(const string; var Integer; array of Byte)": each parameter's kind and
// type, untyped ones by kind alone; empty unless MeetsOverloads.
// An operator's adds its result type, "(const TValue): Integer": the
// conversions Implicit and Explicit differ by that alone. For one of array
// properties of one name in one type, its index parameters so,
// "[const string]".
std::string OverloadSignature(const TAbsElement* Elem);
// What a routine's title adds to its qualified name: its overload
// signature, or for a class constructor or destructor " (class
// constructor)" / " (class destructor)", which read like the ordinary one.
// A member of a type that declares another member of its name of another
// sort (a function and an operator Add, a method and a property isLive)
// adds its kind after that, " (operator)".
std::string TitleSignature(const TAbsElement* Elem);
// That kind word, " (operator)"; empty unless the member's type declares
// another member of its name of another sort.
std::string KindSignature(const TAbsElement* Elem);

// KindSignature and TitleSignature as a site asks them of every member of a
// type: a type of many members has the sorts of each of its names found
// once, where each member's question walked all of them (an enumeration of
// 50,000 values took 6 s, as the square of its size). Any thread may ask.
class TKindSignatures {
public:
    std::string Kind(const TAbsElement* Elem) const;
    std::string Title(const TAbsElement* Elem) const;

private:
    // Each name key of Owner's members with a bit for each sort of member
    // of that name, sorted by key.
    using TNameSorts = std::vector<std::pair<std::int32_t, std::uint8_t>>;
    const TNameSorts& NameSorts(const TPascalType& Owner) const;
    mutable std::shared_mutex FLock;
    mutable std::unordered_map<const TPascalType*, TNameSorts> FTypes;
};

}  // namespace orl
