#pragma once
// The minor code kinds that enclose the current token (in brackets, after
// `as`, in an if condition ...), bottom first. Pushes and pops follow the
// special rules the parser context relies on: a pop removes the topmost entry
// of a kind with everything above it, an absent kind pops nothing.
//
// Entries are kept in a vector reserved for the usual depth, so pushes do
// not allocate in practice and absurd nesting grows the stack instead of
// writing past a fixed array. A count per kind answers Exists, which the
// parser asks for nearly every reference, without a walk of the stack.

#include <array>
#include <vector>

#include "model/PGlobals_Model.h"

namespace orl {

class TMinorCodeTypeStack {
public:
    TMinorCodeTypeStack() { FStack.reserve(256); }

    void Clear() {
        FStack.clear();
        FCount.fill(0);
    }
    bool Exists(TMinorCodeType Typ) const { return FCount[Typ] > 0; }
    int Count() const { return static_cast<int>(FStack.size()); }
    // Entry i counted from the bottom.
    TMinorCodeType Item(int Index) const { return FStack[static_cast<std::size_t>(Index)]; }
    const std::vector<TMinorCodeType>& Items() const { return FStack; }

    // mtInInherited replaces the top entry; mtInBrackets turns a top
    // mtAfterAt into mtAfterAtBeforeBrackets first; mtInExcept and
    // mtInFinally go to the bottom; every other kind goes on top.
    void PushMinorCodeType(TMinorCodeType Typ);
    // Removes the topmost entry of the kind and everything above it; an
    // mtIfCondition inside an inherited call is removed alone.
    // Both are asked at every token, mostly for a kind not on the stack:
    // that answer costs no call.
    void PopMinorCodeType(TMinorCodeType Typ) {
        if (Exists(Typ)) PopPresent(Typ);
    }
    // Cuts the stack below its lowest entry of the kind.
    void PopAllMinorCodeType(TMinorCodeType Typ) {
        if (Exists(Typ)) PopAllPresent(Typ);
    }

    // The stack becomes Items, bottom first (a state saved before).
    void Restore(const TMinorCodeType* Items, int Count) {
        Clear();
        FStack.assign(Items, Items + Count);
        for (int i = 0; i < Count; ++i) ++FCount[Items[i]];
    }

private:
    void PopPresent(TMinorCodeType Typ);
    void PopAllPresent(TMinorCodeType Typ);
    int TopmostIndexOf(TMinorCodeType Typ) const;
    // Drops the entries from Index on.
    void CutAt(std::size_t Index);
    std::vector<TMinorCodeType> FStack;
    std::array<int, 256> FCount{};  // entries of each kind in FStack
};

}  // namespace orl
