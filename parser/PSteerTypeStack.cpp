/*
 * Holds the popping rules of the steer stack: taking or reading the top raises on an empty stack,
 * while the clears accept one.
 */
#include "parser/PSteerTypeStack.h"

#include "parser/PStackError.h"

namespace orl {

TSteerTypeItem TSteerTypeStack::Pop() {
    if (FStack.empty()) throw EUnbalancedStack();
    TSteerTypeItem item = FStack.back();
    FStack.pop_back();
    return item;
}

const TSteerTypeItem& TSteerTypeStack::Peek() const {
    if (FStack.empty()) throw EUnbalancedStack();
    return FStack.back();
}

void TSteerTypeStack::Poke(const TSteerTypeItem& Item) {
    Pop();
    Push(Item);
}

void TSteerTypeStack::Clear(bool KeepWithBlock) {
    if (!KeepWithBlock) {
        FStack.clear();
        return;
    }
    while (!FStack.empty() && FStack.back().Purpose != puWithBlock) FStack.pop_back();
}

void TSteerTypeStack::PopToWith() {
    Clear(true);
    // When no with-block item was there, Clear has emptied the stack, so this check keeps pop_back
    // off it.
    if (!FStack.empty()) FStack.pop_back();
}

}  // namespace orl
