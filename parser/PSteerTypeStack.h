#pragma once
// The types that steer member lookup: the top type is the one whose members
// the next identifier after a dot, an index or a call belongs to. Items of a
// with header (puWithBlock) survive the clears between statements.

#include <cstdint>
#include <vector>

namespace orl {

class TPascalType;

enum TPurpose : std::uint8_t {
    puNone, puNil, puAfterAs, puAfterElement, puBeforeElement, puFuncCalled, puTypecasted, puWithBlock
};

struct TSteerTypeItem {
    TPascalType* Typ = nullptr;
    TPurpose Purpose = puNone;
};

class TSteerTypeStack {
public:
    bool AnyItems() const { return !FStack.empty(); }
    int Count() const { return static_cast<int>(FStack.size()); }
    const TSteerTypeItem& Item(int Index) const { return FStack[static_cast<std::size_t>(Index)]; }

    void Push(const TSteerTypeItem& Item) {
        FStack.push_back(Item);
        ++FPushes;
    }
    // Grows with every push (and poke): tells whether anything was steered
    // since an earlier look.
    std::uint32_t Pushes() const { return FPushes; }
    // Pops the items above the first Depth.
    void PopTo(int Depth) {
        if (Count() > Depth) FStack.resize(static_cast<std::size_t>(Depth));
    }
    // The following raise EUnbalancedStack on an empty stack.
    TSteerTypeItem Pop();
    const TSteerTypeItem& Peek() const;
    TPascalType* PeekType() const { return Peek().Typ; }
    TPurpose PeekPurpose() const { return Peek().Purpose; }
    void Poke(const TSteerTypeItem& Item);

    // With KeepWithBlock, pops down to the topmost with-block item (kept);
    // without, empties the stack.
    void Clear(bool KeepWithBlock);
    // Pops down to and including the topmost with-block item.
    void PopToWith();

private:
    std::vector<TSteerTypeItem> FStack;
    std::uint32_t FPushes = 0;
};

}  // namespace orl
