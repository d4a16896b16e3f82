#pragma once
// Pointer stacks: a fixed stack of 256 slots (bounds checked: pushing onto a
// full stack or popping an empty one raises EListError) and an unbounded
// stack on a pointer list. Neither owns what it holds.

#include <array>
#include <memory>

#include "foundation/PointerList.h"

namespace orl {

class TFixedPointerStack;
using IFixedPointerStack = std::shared_ptr<TFixedPointerStack>;

class TFixedPointerStack {
public:
    static constexpr int Capacity = 256;

    TFixedPointerStack() { FItems.fill(nullptr); }
    static IFixedPointerStack Create() { return std::make_shared<TFixedPointerStack>(); }

    int Count() const noexcept { return FCount; }
    int GetCount() const noexcept { return FCount; }
    // Direct count for users that manage the slots themselves; slots from
    // the new count up are emptied.
    void SetCount(int Value);
    bool AnyItems() const noexcept { return FCount > 0; }

    void Push(void* P);
    // Moves every entry one place up and puts P at the bottom.
    void PushBottom(void* P);
    void* Pop();
    void PopElem();
    // Pops down to P and P itself; an absent P empties the stack.
    void PopElemAndOver(const void* P);
    // Drops the entries from Index up; Count := Index.
    void PopDowntoIndex(int Index);
    // Removes the highest entry holding P, the entries above move down; nothing when absent.
    void Remove(const void* P);
    // Empties every slot in use.
    void Clear() noexcept;

    void* Peek(int Index) const;
    void Poke(int Index, void* P);
    // Slot 0 (nil on an empty stack).
    void* PeekBottom() const noexcept { return FItems[0]; }
    void* PeekTop() const;
    void PokeTop(void* P);
    void* PeekTopOrNil() const noexcept { return FCount == 0 ? nullptr : FItems[static_cast<std::size_t>(FCount - 1)]; }
    bool Exists(const void* P) const noexcept { return IndexOfHighest(P) != -1; }
    // The highest slot below Count that holds P, -1 when none.
    int IndexOfHighest(const void* P) const noexcept;

    // The slots, bottom first, for users that read and write them directly
    // (with SetCount for the number in use).
    const std::array<void*, Capacity>& Items() const noexcept { return FItems; }
    std::array<void*, Capacity>& Items() noexcept { return FItems; }

private:
    void CheckNotEmpty() const;
    void CheckIndex(int Index) const {
        if (Index < 0 || Index >= FCount) ListIndexError(Index);
    }

    std::array<void*, Capacity> FItems;
    int FCount = 0;
};

// Stack on a list whose top is the last item; Get and Delete of the list
// stay available (index 0 is the bottom).
class TPointerStack : public TList {
public:
    bool AnyItems() const noexcept { return Count() > 0; }
    void Push(void* P) { Add(P); }
    // Pushes P unless it is on the stack already.
    void PushIfNew(void* P) {
        if (IndexOf(P) == -1) Add(P);
    }
    void* Pop() {
        void* p = Get(Count() - 1);
        Delete(Count() - 1);
        return p;
    }
    void PopElem() { Delete(Count() - 1); }
    void PopDowntoIndex(int Index) {
        if (Index < 0 || Index > Count()) ListIndexError(Index);
        SetCount(Index);
    }
    void* Peek(int Index) const { return Get(Index); }
    void* PeekTop() const { return Get(Count() - 1); }
    void PokeTop(void* P) { Put(Count() - 1, P); }
};

}  // namespace orl
