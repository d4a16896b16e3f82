#pragma once
// The minor declaration kinds that enclose the current token (a constant
// declaration, a parameter list, a property's read specifier ...), bottom
// first. Grows instead of overflowing, like the code kind stack, and like it
// answers Exists, asked for nearly every reference, from a count per kind.

#include <array>
#include <vector>

#include "model/PGlobals_Model.h"

namespace orl {

class TMinorDeclTypeStack {
public:
    TMinorDeclTypeStack() { FStack.reserve(256); }

    void Clear() {
        FStack.clear();
        FCount.fill(0);
    }
    bool Exists(TMinorDeclType Typ) const { return FCount[Typ] > 0; }
    int Count() const { return static_cast<int>(FStack.size()); }
    int GetCount() const { return Count(); }
    TMinorDeclType Item(int Index) const { return FStack[static_cast<std::size_t>(Index)]; }
    const std::vector<TMinorDeclType>& Items() const { return FStack; }

    // dtClassMemberDeclaration and dtConstDeclaration are not pushed on top
    // of themselves; every other push appends.
    void PushMinorDeclType(TMinorDeclType Typ);
    // Removes the topmost entry of the kind and everything above it; most
    // calls find no entry, which costs no call.
    void PopMinorDeclType(TMinorDeclType Typ) {
        if (Exists(Typ)) PopPresent(Typ);
    }
    // Removes only the topmost entry of the kind; the ones above move down.
    void RemoveMinorDeclType(TMinorDeclType Typ);

    // The stack becomes Items, bottom first (a state saved before).
    void Restore(const TMinorDeclType* Items, int Count) {
        Clear();
        FStack.assign(Items, Items + Count);
        for (int i = 0; i < Count; ++i) ++FCount[Items[i]];
    }

private:
    void PopPresent(TMinorDeclType Typ);
    int TopmostIndexOf(TMinorDeclType Typ) const;
    std::vector<TMinorDeclType> FStack;
    std::array<int, 256> FCount{};  // entries of each kind in FStack
};

}  // namespace orl
