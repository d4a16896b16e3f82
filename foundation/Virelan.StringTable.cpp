#include "foundation/Virelan.StringTable.h"

#include <algorithm>
#include <bit>
#include <mutex>

#include "foundation/AsciiCase.h"
#include "foundation/ListErrors.h"

namespace orl {

std::size_t TStringTable::HashOf(std::string_view S) const noexcept {
    return FCaseSensitive ? std::hash<std::string_view>{}(S) : HashTextAscii(S);
}

namespace {

// The part of a hash a slot keeps, which also places it.
std::uint32_t SlotHash(std::size_t Hash) noexcept { return static_cast<std::uint32_t>(Hash); }

}  // namespace

inline bool TStringTable::Same(const TSlot& Slot, std::string_view S, std::uint32_t Hash) const noexcept {
    if (Slot.Hash != Hash) return false;
    const std::string& stored = FStrings[static_cast<std::size_t>(Slot.Key)];
    if (stored.size() != S.size()) return false;
    return FCaseSensitive ? std::string_view(stored) == S : SameTextAscii(stored, S);
}

// Inline in its callers: every name read is looked up.
inline std::size_t TStringTable::Probe(std::string_view S, std::uint32_t Hash) const noexcept {
    const std::size_t mask = FSlots.size() - 1;
    for (std::size_t i = Hash & mask;; i = (i + 1) & mask) {
        const TSlot& slot = FSlots[i];
        if (slot.Key < 0 || Same(slot, S, Hash)) return i;
    }
}

void TStringTable::Grow() {
    std::vector<TSlot> old(FSlots.size() * 2);
    old.swap(FSlots);
    const std::size_t mask = FSlots.size() - 1;
    for (const TSlot& slot : old) {
        if (slot.Key < 0) continue;
        std::size_t i = slot.Hash & mask;
        while (FSlots[i].Key >= 0) i = (i + 1) & mask;
        FSlots[i] = slot;
    }
}

TStringTable::TStringTable(bool CaseSensitive, std::size_t InitialRoom)
    : FCaseSensitive(CaseSensitive),
      // Half the slots at most are taken before the index grows.
      FSlots(std::bit_ceil(std::max<std::size_t>(InitialRoom, 8) * 2)) {
    AddNewString("");
}

void TStringTable::KeyError(std::int32_t Key) {
    throw EListError("String table key out of range (" + std::to_string(Key) + ")");
}

std::int32_t TStringTable::AddString(std::string_view S) {
    const std::uint32_t hash = SlotHash(HashOf(S));
    const TSlot& slot = FSlots[Probe(S, hash)];
    if (slot.Key >= 0) return slot.Key;
    return AddNewString(S);
}

std::int32_t TStringTable::AddNewString(std::string_view S) {
    const auto key = static_cast<std::int32_t>(FStrings.size());
    const std::string& stored = FStrings.emplace_back(S);
    const std::uint32_t hash = SlotHash(HashOf(stored));
    TSlot& slot = FSlots[Probe(stored, hash)];
    // A text already entered keeps its first key.
    if (slot.Key >= 0) return key;
    slot = TSlot{hash, key};
    if (++FUsed * 2 > FSlots.size()) Grow();
    return key;
}

std::int32_t TStringTable::GetKey(std::string_view S) const {
    return FSlots[Probe(S, SlotHash(HashOf(S)))].Key;
}

std::int32_t TStringTable::AddLowerCase(std::string_view S) {
    if (FCaseSensitive) return AddString(AsciiLowerCase(S));
    // The folding hash and comparison make S and its lower-case form one
    // entry: a miss enters the lower-case text in the slot the probe ended
    // on, with the hash already made.
    const std::uint32_t hash = SlotHash(HashTextAscii(S));
    TSlot& slot = FSlots[Probe(S, hash)];
    if (slot.Key >= 0) return slot.Key;
    const auto key = static_cast<std::int32_t>(FStrings.size());
    std::string& stored = FStrings.emplace_back(S);
    for (char& c : stored) c = AsciiLowerChar(c);
    slot = TSlot{hash, key};
    if (++FUsed * 2 > FSlots.size()) Grow();
    return key;
}

std::int32_t TStringTable::AddStringLock(std::string_view S) {
    std::unique_lock guard(FLock);
    return AddString(S);
}

std::int32_t TStringTable::GetKeyLock(std::string_view S) const {
    std::shared_lock guard(FLock);
    return GetKey(S);
}

std::string TStringTable::GetStringLock(std::int32_t Key) const {
    std::shared_lock guard(FLock);
    return GetString(Key);
}

}  // namespace orl
