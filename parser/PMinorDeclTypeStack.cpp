/*
 * Keeps FStack and the per-kind counts in step: each push, pop or removal here changes both, so
 * Exists can answer from the counts without a search.
 */
#include "parser/PMinorDeclTypeStack.h"

namespace orl {

int TMinorDeclTypeStack::TopmostIndexOf(TMinorDeclType Typ) const {
    for (int i = Count() - 1; i >= 0; --i)
        if (FStack[static_cast<std::size_t>(i)] == Typ) return i;
    return -1;
}

void TMinorDeclTypeStack::PushMinorDeclType(TMinorDeclType Typ) {
    const bool noRepeat = Typ == dtClassMemberDeclaration || Typ == dtConstDeclaration;
    if (noRepeat && !FStack.empty() && FStack.back() == Typ) return;
    FStack.push_back(Typ);
    ++FCount[Typ];
}

void TMinorDeclTypeStack::PopPresent(TMinorDeclType Typ) {
    const int index = TopmostIndexOf(Typ);
    if (index < 0) return;
    // Counts must drop before the resize, while the removed entries are still readable: popping B
    // from A B C lowers B and C and leaves A.
    for (std::size_t i = static_cast<std::size_t>(index); i < FStack.size(); ++i) --FCount[FStack[i]];
    FStack.resize(static_cast<std::size_t>(index));
}

void TMinorDeclTypeStack::RemoveMinorDeclType(TMinorDeclType Typ) {
    if (!Exists(Typ)) return;
    const int index = TopmostIndexOf(Typ);
    if (index < 0) return;
    --FCount[Typ];
    FStack.erase(FStack.begin() + index);
}

}  // namespace orl
