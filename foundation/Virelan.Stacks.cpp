#include "foundation/Virelan.Stacks.h"

#include <algorithm>

namespace orl {

void TFixedPointerStack::CheckNotEmpty() const {
    if (FCount == 0) throw EListError("Stack is empty");
}

void TFixedPointerStack::SetCount(int Value) {
    if (Value < 0 || Value > Capacity) ListIndexError(Value);
    for (int i = Value; i < FCount; ++i) FItems[static_cast<std::size_t>(i)] = nullptr;
    FCount = Value;
}

void TFixedPointerStack::Push(void* P) {
    if (FCount == Capacity) throw EListError("Stack overflow: more than 256 entries");
    FItems[static_cast<std::size_t>(FCount++)] = P;
}

void TFixedPointerStack::PushBottom(void* P) {
    if (FCount == Capacity) throw EListError("Stack overflow: more than 256 entries");
    std::move_backward(FItems.begin(), FItems.begin() + FCount, FItems.begin() + FCount + 1);
    FItems[0] = P;
    ++FCount;
}

void* TFixedPointerStack::Pop() {
    CheckNotEmpty();
    void*& slot = FItems[static_cast<std::size_t>(--FCount)];
    void* p = slot;
    slot = nullptr;
    return p;
}

void TFixedPointerStack::PopElem() {
    CheckNotEmpty();
    FItems[static_cast<std::size_t>(--FCount)] = nullptr;
}

void TFixedPointerStack::PopElemAndOver(const void* P) {
    while (FCount > 0 && FItems[static_cast<std::size_t>(FCount - 1)] != P)
        FItems[static_cast<std::size_t>(--FCount)] = nullptr;
    if (FCount > 0) FItems[static_cast<std::size_t>(--FCount)] = nullptr;
}

void TFixedPointerStack::PopDowntoIndex(int Index) {
    if (Index < 0 || Index > FCount) ListIndexError(Index);
    SetCount(Index);
}

void TFixedPointerStack::Remove(const void* P) {
    const int index = IndexOfHighest(P);
    if (index < 0) return;
    std::move(FItems.begin() + index + 1, FItems.begin() + FCount, FItems.begin() + index);
    FItems[static_cast<std::size_t>(--FCount)] = nullptr;
}

void TFixedPointerStack::Clear() noexcept {
    std::fill(FItems.begin(), FItems.begin() + FCount, nullptr);
    FCount = 0;
}

void* TFixedPointerStack::Peek(int Index) const {
    CheckIndex(Index);
    return FItems[static_cast<std::size_t>(Index)];
}

void TFixedPointerStack::Poke(int Index, void* P) {
    CheckIndex(Index);
    FItems[static_cast<std::size_t>(Index)] = P;
}

void* TFixedPointerStack::PeekTop() const {
    CheckNotEmpty();
    return FItems[static_cast<std::size_t>(FCount - 1)];
}

void TFixedPointerStack::PokeTop(void* P) {
    CheckNotEmpty();
    FItems[static_cast<std::size_t>(FCount - 1)] = P;
}

int TFixedPointerStack::IndexOfHighest(const void* P) const noexcept {
    for (int i = FCount - 1; i >= 0; --i)
        if (FItems[static_cast<std::size_t>(i)] == P) return i;
    return -1;
}

}  // namespace orl
