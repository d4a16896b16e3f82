#pragma once
// The typecasts whose argument is being parsed, innermost on top.

#include <vector>

namespace orl {

class TPascalType;

struct TTypecast {
    TPascalType* Target = nullptr;  // the type cast to
    bool IsExpression = false;      // the argument is an expression, not one variable
    bool StartingAt = false;        // the argument begins with @
};

class TTypecastStack {
public:
    void Push(const TTypecast& Item) { FStack.push_back(Item); }
    // Pop, Peek and the top flags raise EUnbalancedStack on an empty stack.
    TTypecast Pop();
    const TTypecast& Peek() const;
    int Count() const { return static_cast<int>(FStack.size()); }
    bool AnyItems() const { return !FStack.empty(); }
    void Clear() { FStack.clear(); }
    // Bottom first.
    const std::vector<TTypecast>& Items() const { return FStack; }

    bool TopIsExpression() const { return Peek().IsExpression; }
    void SetTopIsExpression(bool Value);
    bool TopStartingAt() const { return Peek().StartingAt; }
    void SetTopStartingAt(bool Value);

private:
    std::vector<TTypecast> FStack;
};

}  // namespace orl
