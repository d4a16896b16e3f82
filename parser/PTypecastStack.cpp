/*
 * Keeps the checked operations of the typecast stack: each tests for an empty stack before it
 * touches the vector, whose back() and pop_back() are undefined when it is empty.
 */
#include "parser/PTypecastStack.h"

#include "parser/PStackError.h"

namespace orl {

TTypecast TTypecastStack::Pop() {
    if (FStack.empty()) throw EUnbalancedStack();
    TTypecast item = FStack.back();
    FStack.pop_back();
    return item;
}

const TTypecast& TTypecastStack::Peek() const {
    if (FStack.empty()) throw EUnbalancedStack();
    return FStack.back();
}

void TTypecastStack::SetTopIsExpression(bool Value) {
    // On an empty stack Pop throws before anything has changed.
    TTypecast item = Pop();
    item.IsExpression = Value;
    Push(item);
}

void TTypecastStack::SetTopStartingAt(bool Value) {
    TTypecast item = Pop();
    item.StartingAt = Value;
    Push(item);
}

}  // namespace orl
