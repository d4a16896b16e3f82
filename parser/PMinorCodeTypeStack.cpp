/*
 * Changes the stack and its counts per kind together, because the inline pops in the header ask
 * the counts before they call in here.
 */
#include "parser/PMinorCodeTypeStack.h"

#include <algorithm>

namespace orl {

int TMinorCodeTypeStack::TopmostIndexOf(TMinorCodeType Typ) const {
    for (int i = Count() - 1; i >= 0; --i)
        if (FStack[static_cast<std::size_t>(i)] == Typ) return i;
    return -1;
}

void TMinorCodeTypeStack::CutAt(std::size_t Index) {
    for (std::size_t i = Index; i < FStack.size(); ++i) --FCount[FStack[i]];
    // The min keeps resize from growing the stack when Index lies past its end.
    FStack.resize(std::min(Index, FStack.size()));
}

void TMinorCodeTypeStack::PushMinorCodeType(TMinorCodeType Typ) {
    switch (Typ) {
    case mtInInherited:
        if (!FStack.empty()) CutAt(FStack.size() - 1);
        break;
    case mtInBrackets:
        if (!FStack.empty() && FStack.back() == mtAfterAt) {
            --FCount[mtAfterAt];
            ++FCount[mtAfterAtBeforeBrackets];
            FStack.back() = mtAfterAtBeforeBrackets;
        }
        break;
    case mtInExcept:
    case mtInFinally:
        // At the bottom they outlast the pop of an entry above: [mtInExcept, mtInBrackets] without
        // mtInBrackets is still [mtInExcept]. Popping mtInExcept itself there empties the stack.
        FStack.insert(FStack.begin(), Typ);
        ++FCount[Typ];
        return;
    default:
        break;
    }
    FStack.push_back(Typ);
    ++FCount[Typ];
}

void TMinorCodeTypeStack::PopPresent(TMinorCodeType Typ) {
    const int index = TopmostIndexOf(Typ);
    if (index < 0) return;
    if (Typ == mtIfCondition && Exists(mtInInherited)) {
        // A cut would also drop the entries above the condition, which may include mtInInherited;
        // erasing moves them down one place.
        FStack.erase(FStack.begin() + index);
        --FCount[Typ];
        return;
    }
    CutAt(static_cast<std::size_t>(index));
}

void TMinorCodeTypeStack::PopAllPresent(TMinorCodeType Typ) {
    CutAt(static_cast<std::size_t>(std::find(FStack.begin(), FStack.end(), Typ) - FStack.begin()));
}

}  // namespace orl
