/*
 * Stores pointers by address in a table that Insert and Reserve enlarge before it is more than
 * half full, so that a probe in Find always meets an empty slot. As a null slot means empty, the
 * null pointer is remembered in a flag instead. Find needs a table with slots, which its callers
 * see to.
 */
#include "docwriter/base/NPointerSet.h"

#include <cstdint>
#include <utility>

namespace orl {

namespace {
std::size_t SlotHash(const void* P) {
    const auto Bits = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(P));
    return static_cast<std::size_t>((Bits >> 4) * 0x9E3779B97F4A7C15ull >> 20);
}
}  // namespace

std::size_t TPointerSet::Find(const void* P) const {
    const std::size_t Mask = FSlots.size() - 1;
    std::size_t I = SlotHash(P) & Mask;
    while (FSlots[I] != P && FSlots[I] != nullptr) I = (I + 1) & Mask;
    return I;
}

void TPointerSet::Rehash(std::size_t Slots) {
    std::vector<const void*> Old = std::move(FSlots);
    FSlots.assign(Slots, nullptr);
    for (const void* P : Old)
        if (P != nullptr) FSlots[Find(P)] = P;
}

void TPointerSet::Reserve(std::size_t Count) {
    // Doubling keeps the size a power of two, as Find's mask requires: Count 100 needs 200 slots
    // and gets 256.
    std::size_t Slots = FSlots.empty() ? 64 : FSlots.size();
    while (Slots < Count * 2) Slots *= 2;
    if (Slots > FSlots.size()) Rehash(Slots);
}

bool TPointerSet::Insert(const void* P) {
    if (P == nullptr) return !std::exchange(FHasNull, true);
    if ((FSize + 1) * 2 > FSlots.size()) Rehash(FSlots.empty() ? 64 : FSlots.size() * 2);
    const void*& Slot = FSlots[Find(P)];
    if (Slot != nullptr) return false;
    Slot = P;
    ++FSize;
    return true;
}

bool TPointerSet::Contains(const void* P) const {
    if (P == nullptr) return FHasNull;
    return !FSlots.empty() && FSlots[Find(P)] != nullptr;
}

}  // namespace orl
