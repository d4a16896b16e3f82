// The structure stack of the parser context and the questions about it.

#include "model/PBlock.h"
#include "model/PStructure.h"
#include "parser/PContext.h"
#include "parser/PStackError.h"

namespace orl {

void TParserContext::SetCurrStructure(TStructure* Value) {
    if (Value == nullptr) {
        if (FStructureStack.empty()) throw EUnbalancedStack();
        FStructureStack.pop_back();
        return;
    }
    // A case label is a branch of its case statement, not a child of a block.
    if (!FStructureStack.empty() && !Value->IsCaseLabel() && Value->ParentBlock() != nullptr)
        Value->ParentBlock()->ChildStructures().push_back(Value);
    FStructureStack.push_back(Value);
}

bool TParserContext::InConditionalCode() const {
    for (const TStructure* s : FStructureStack)
        if (s->IsIfStructure() || s->IsCaseStructure()) return true;
    return false;
}

bool TParserContext::InLoop() const {
    for (const TStructure* s : FStructureStack)
        if (s->IsForStructure() || s->IsRepeatStructure() || s->IsWhileStructure()) return true;
    return false;
}

bool TParserContext::InIfMain() const {
    const TStructure* top = CurrStructure();
    return top != nullptr && top->IsIfStructure() && !top->HasElseBlock();
}

bool TParserContext::InIfElse() const {
    const TStructure* top = CurrStructure();
    return top != nullptr && top->IsIfStructure() && top->HasElseBlock();
}

}  // namespace orl
