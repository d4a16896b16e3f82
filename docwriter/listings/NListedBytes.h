#pragma once
// A byte for each element one listing asks about (the listing keeps there
// the report checks it has made of the element), by the element's id number
// once many are asked for. A module's listing names most of its unit's
// elements: a hash node each held some 60 bytes an element, 9 MB of the
// worker that listed a unit of 150,000 names; a byte by number holds one.

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace orl {

class TAbsElement;
class TElementIds;

class TListedBytes {
public:
    // Ids gives the numbers (nil: every element is kept by its address).
    explicit TListedBytes(const TElementIds* Ids) : FIds(Ids) {}
    // The element's byte, 0 the first time it is asked for.
    std::uint8_t& operator[](const TAbsElement* Elem);

    // Elements kept by address before the bytes go by number: a listing of
    // one element's lines names a few dozen, and bytes for every number of
    // the run would be made for each.
    static constexpr std::size_t kByAddress = 2048;

private:
    void ByNumber();

    const TElementIds* FIds;
    std::unordered_map<const TAbsElement*, std::uint8_t> FByAddress;
    // Index: the element's number; empty until the listing names many.
    std::vector<std::uint8_t> FByNumber;
};

}  // namespace orl
