#include "parser/PMinorCodeTypeStack.h"

#include <algorithm>

namespace orl {

int TMinorCodeTypeStack::TopmostIndexOf(TMinorCodeType Typ) const {
    for (int i = Count() - 1; i >= 0; --i)
        if (FStack[static_cast<std::size_t>(i)] == Typ) return i;
    return -1;
}

bool TMinorCodeTypeStack::Exists(TMinorCodeType Typ) const { return TopmostIndexOf(Typ) >= 0; }

void TMinorCodeTypeStack::PushMinorCodeType(TMinorCodeType Typ) {
    switch (Typ) {
    case mtInInherited:
        if (!FStack.empty()) FStack.pop_back();
        break;
    case mtInBrackets:
        if (!FStack.empty() && FStack.back() == mtAfterAt) FStack.back() = mtAfterAtBeforeBrackets;
        break;
    case mtInExcept:
    case mtInFinally:
        FStack.insert(FStack.begin(), Typ);
        return;
    default:
        break;
    }
    FStack.push_back(Typ);
}

void TMinorCodeTypeStack::PopMinorCodeType(TMinorCodeType Typ) {
    const int index = TopmostIndexOf(Typ);
    if (index < 0) return;
    if (Typ == mtIfCondition && Exists(mtInInherited)) {
        FStack.erase(FStack.begin() + index);
        return;
    }
    FStack.resize(static_cast<std::size_t>(index));
}

void TMinorCodeTypeStack::PopAllMinorCodeType(TMinorCodeType Typ) {
    const auto lowest = std::find(FStack.begin(), FStack.end(), Typ);
    FStack.erase(lowest, FStack.end());
}

}  // namespace orl
