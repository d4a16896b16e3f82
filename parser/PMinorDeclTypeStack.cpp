#include "parser/PMinorDeclTypeStack.h"

namespace orl {

int TMinorDeclTypeStack::TopmostIndexOf(TMinorDeclType Typ) const {
    for (int i = Count() - 1; i >= 0; --i)
        if (FStack[static_cast<std::size_t>(i)] == Typ) return i;
    return -1;
}

bool TMinorDeclTypeStack::Exists(TMinorDeclType Typ) const { return TopmostIndexOf(Typ) >= 0; }

void TMinorDeclTypeStack::PushMinorDeclType(TMinorDeclType Typ) {
    const bool noRepeat = Typ == dtClassMemberDeclaration || Typ == dtConstDeclaration;
    if (noRepeat && !FStack.empty() && FStack.back() == Typ) return;
    FStack.push_back(Typ);
}

void TMinorDeclTypeStack::PopMinorDeclType(TMinorDeclType Typ) {
    const int index = TopmostIndexOf(Typ);
    if (index >= 0) FStack.resize(static_cast<std::size_t>(index));
}

void TMinorDeclTypeStack::RemoveMinorDeclType(TMinorDeclType Typ) {
    const int index = TopmostIndexOf(Typ);
    if (index >= 0) FStack.erase(FStack.begin() + index);
}

}  // namespace orl
