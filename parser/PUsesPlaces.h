#pragma once
// The place of each unit in a module's uses lists, in their order (the last
// mention of a unit counts): known as the lists are read, so that the choice
// among overloads of many units asks it of each candidate once instead of
// searching the lists for every pair of candidates.

#include <cstddef>
#include <unordered_map>

#include "model/PSrcLoc.h"

namespace orl {

class TUsesPlaces {
public:
    void Add(TModIndex Module) { FPlaces.insert_or_assign(Module, static_cast<long>(FCount++)); }
    // The number of units listed (the module itself stands after all of them).
    std::size_t Count() const { return FCount; }
    // The place of Module, -1 for one that is not listed.
    long Of(TModIndex Module) const {
        const auto found = FPlaces.find(Module);
        return found == FPlaces.end() ? -1 : found->second;
    }

private:
    std::unordered_map<TModIndex, long> FPlaces;
    std::size_t FCount = 0;
};

}  // namespace orl
