/*
 * Edits the vector of raw pointers behind TList, checking positions first because the vector does
 * not check them itself. Dropping an item removes only the pointer: the object it points to is not
 * freed here.
 */
#include "foundation/PointerList.h"

#include <algorithm>

namespace orl {

void TList::SetCount(int Value) {
    if (Value < 0) ListIndexError(Value);
    FItems.resize(static_cast<std::size_t>(Value), nullptr);
}

void TList::SetCapacity(int Value) {
    // Only grows the room: a value at or below Count changes nothing and drops no items.
    if (Value > Count()) FItems.reserve(static_cast<std::size_t>(Value));
}

void TList::Insert(int Index, void* Item) {
    // Index may equal Count, which appends.
    if (Index < 0 || Index > Count()) ListIndexError(Index);
    FItems.insert(FItems.begin() + Index, Item);
}

void TList::Delete(int Index) {
    CheckIndex(Index);
    FItems.erase(FItems.begin() + Index);
}

void TList::Exchange(int Index1, int Index2) {
    CheckIndex(Index1);
    CheckIndex(Index2);
    std::swap(FItems[static_cast<std::size_t>(Index1)], FItems[static_cast<std::size_t>(Index2)]);
}

void TList::Move(int CurIndex, int NewIndex) {
    if (CurIndex == NewIndex) return;
    CheckIndex(CurIndex);
    CheckIndex(NewIndex);
    void* item = FItems[static_cast<std::size_t>(CurIndex)];
    FItems.erase(FItems.begin() + CurIndex);
    // NewIndex counts positions after the removal: in A B C D, Move(0, 2) gives B C A D.
    FItems.insert(FItems.begin() + NewIndex, item);
}

int TList::IndexOf(const void* Item) const noexcept {
    const auto it = std::find(FItems.begin(), FItems.end(), Item);
    return it == FItems.end() ? -1 : static_cast<int>(it - FItems.begin());
}

int TList::Remove(const void* Item) {
    const int index = IndexOf(Item);
    if (index >= 0) Delete(index);
    return index;
}

void TList::Pack() { FItems.erase(std::remove(FItems.begin(), FItems.end(), nullptr), FItems.end()); }

void TList::Sort(const TListSortCompare& Compare) {
    // Only a negative result puts a before b; items comparing as 0 keep their order.
    std::stable_sort(FItems.begin(), FItems.end(), [&](void* a, void* b) { return Compare(a, b) < 0; });
}

}  // namespace orl
