#pragma once
// The types of a type section that wait for a later declaration of their
// name: classes and interfaces declared forward (TFoo = class;), classes a
// class reference names before they are declared, and types of other units
// used under a name the section declares later. A declaration finds the
// one of its name by a lookup, not a scan of all that wait: a unit of many
// classes declared forward before their full declarations took a time
// growing as their number's square.

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

namespace orl {

class TPascalType;

class TPostponedTypes {
public:
    // Type waits, after those that waited before it.
    void Add(TPascalType* Type);
    bool Holds(const TPascalType* Type) const { return FHeld.contains(Type); }
    // The first waiting type named by Key (its name key as it was when it
    // began to wait, and still is), no longer waiting; null when none is.
    TPascalType* Take(std::int32_t Key);
    // Whether a waiting type passes Test.
    bool Any(const std::function<bool(const TPascalType&)>& Test) const;
    void Clear();

private:
    // In the order they began to wait; a taken one is null.
    std::vector<TPascalType*> FOrder;
    // Their places in FOrder by name key, first first.
    std::unordered_map<std::int32_t, std::vector<std::size_t>> FByKey;
    // How often each waits (the same type may wait twice).
    std::unordered_map<const TPascalType*, int> FHeld;
};

}  // namespace orl
