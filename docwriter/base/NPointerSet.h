#pragma once
// A set of pointers by open addressing with linear probing: a slot of eight
// bytes an element, at most half of them used, where a node set takes some
// forty bytes an element and an allocation each (the site builder's queue of
// a large library knows tens of thousands of elements, in the main process
// and in every worker forked from it).

#include <cstddef>
#include <vector>

namespace orl {

class TPointerSet {
public:
    // Room for Count elements without growing.
    void Reserve(std::size_t Count);
    // True when P was not in the set (it is now).
    bool Insert(const void* P);
    bool Contains(const void* P) const;
    std::size_t Size() const { return FSize + (FHasNull ? 1 : 0); }

private:
    // The slot that holds P, or the empty slot where it would go.
    std::size_t Find(const void* P) const;
    void Rehash(std::size_t Slots);

    std::vector<const void*> FSlots;  // size a power of two, or empty; nullptr: empty
    std::size_t FSize = 0;           // slots in use
    bool FHasNull = false;
};

}  // namespace orl
