/*
 * Keeps a two-way table between model elements and short hex ids. A hash table leads from an
 * element to its number, and two sequences indexed by number - 1 lead back to the element and to
 * its text. Lookups share the lock, while assigning and clearing hold it alone. FindSlot and Grow
 * take no lock themselves, so their callers must hold it.
 */
#include "docwriter/NElementIds.h"

#include <mutex>

namespace orl {

namespace {
// Digits come out lowest first and are read back in reverse: 26 stores 'A', then '1', and gives
// "1A". Eight characters hold the largest 32-bit number.
std::string HexText(std::uint32_t Number) {
    static const char Digits[] = "0123456789ABCDEF";
    char Buffer[8];
    int Length = 0;
    do {
        Buffer[Length++] = Digits[Number & 0xF];
        Number >>= 4;
    } while (Number != 0);
    return std::string(std::make_reverse_iterator(Buffer + Length), std::make_reverse_iterator(Buffer));
}

std::size_t SlotHash(const TAbsElement* Elem) {
    const auto Bits = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(Elem));
    return static_cast<std::size_t>((Bits >> 4) * 0x9E3779B97F4A7C15ull >> 20);
}
}  // namespace

std::size_t TElementIds::FindSlot(const TAbsElement* Elem) const {
    // The mask replaces a modulo, which needs a power-of-two size. The probe ends at a match or an
    // empty slot, so the table must be neither empty nor full here.
    const std::size_t Mask = FSlots.size() - 1;
    std::size_t I = SlotHash(Elem) & Mask;
    while (FSlots[I].Elem != Elem && FSlots[I].Elem != nullptr) I = (I + 1) & Mask;
    return I;
}

void TElementIds::Grow() {
    std::vector<TSlot> Old = std::move(FSlots);
    FSlots.assign(Old.empty() ? 1024 : Old.size() * 2, TSlot{});
    // A slot depends on the table size, so the entries are placed anew.
    for (const TSlot& S : Old)
        if (S.Elem != nullptr) FSlots[FindSlot(S.Elem)] = S;
}

const std::string& TElementIds::IdOf(const TAbsElement* Elem) {
    static const std::string Zero = "0";
    if (!Elem) return Zero;
    {
        std::shared_lock Lock(FLock);
        if (!FSlots.empty()) {
            const TSlot& Slot = FSlots[FindSlot(Elem)];
            if (Slot.Elem != nullptr) return FTexts[Slot.Number - 1];
        }
    }
    std::unique_lock Lock(FLock);
    // At most half full, so that probes stay short.
    if ((FElements.size() + 1) * 2 > FSlots.size()) Grow();
    // Searched again because another thread may have added Elem between the two locks.
    TSlot& Slot = FSlots[FindSlot(Elem)];
    if (Slot.Elem == nullptr) {
        Slot.Elem = Elem;
        Slot.Number = static_cast<std::uint32_t>(FElements.size() + 1);
        FElements.push_back(Elem);
        FTexts.push_back(HexText(Slot.Number));
    }
    return FTexts[Slot.Number - 1];
}

std::size_t TElementIds::Count() const {
    std::shared_lock Lock(FLock);
    return FElements.size();
}

std::string TElementIds::FindId(const TAbsElement* Elem) const {
    std::shared_lock Lock(FLock);
    if (Elem == nullptr || FSlots.empty()) return "0";
    const TSlot& Slot = FSlots[FindSlot(Elem)];
    return Slot.Elem == nullptr ? std::string("0") : FTexts[Slot.Number - 1];
}

TAbsElement* TElementIds::ElementOf(std::string_view Id) const {
    // Eight hex digits fill 32 bits; longer text would overflow Number.
    if (Id.empty() || Id.size() > 8) return nullptr;
    std::uint32_t Number = 0;
    for (char C : Id) {
        int Digit;
        if (C >= '0' && C <= '9') Digit = C - '0';
        else if (C >= 'A' && C <= 'F') Digit = C - 'A' + 10;
        else if (C >= 'a' && C <= 'f') Digit = C - 'a' + 10;
        else return nullptr;
        Number = Number * 16 + static_cast<std::uint32_t>(Digit);
    }
    std::shared_lock Lock(FLock);
    if (Number == 0 || Number > FElements.size()) return nullptr;
    return const_cast<TAbsElement*>(FElements[Number - 1]);
}

void TElementIds::Clear() {
    std::unique_lock Lock(FLock);
    FSlots.clear();
    FElements.clear();
    FTexts.clear();
}

}  // namespace orl
