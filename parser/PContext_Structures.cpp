// The structure stack of the parser context and the questions about it.

#include "parser/PContext.h"
#include "parser/PStackError.h"
#include "parser/PStructureQueries.h"

namespace orl {

TStructureQueries& StructureQueries() {
    static TStructureQueries queries;
    return queries;
}

namespace {

TStructureKind KindOf(const TStructure* S) {
    const TStructureQueries& q = StructureQueries();
    return q.KindOf != nullptr && S != nullptr ? q.KindOf(S) : TStructureKind::Other;
}

}  // namespace

void TParserContext::SetCurrStructure(TStructure* Value) {
    if (Value == nullptr) {
        if (FStructureStack.empty()) throw EUnbalancedStack();
        FStructureStack.pop_back();
        return;
    }
    const TStructureQueries& q = StructureQueries();
    if (!FStructureStack.empty() && KindOf(Value) != TStructureKind::CaseLabel && q.AppendToParentBlock != nullptr)
        q.AppendToParentBlock(Value);
    FStructureStack.push_back(Value);
}

bool TParserContext::InConditionalCode() const {
    for (const TStructure* s : FStructureStack) {
        const TStructureKind kind = KindOf(s);
        if (kind == TStructureKind::If || kind == TStructureKind::Case) return true;
    }
    return false;
}

bool TParserContext::InLoop() const {
    for (const TStructure* s : FStructureStack) {
        const TStructureKind kind = KindOf(s);
        if (kind == TStructureKind::For || kind == TStructureKind::Repeat || kind == TStructureKind::While)
            return true;
    }
    return false;
}

bool TParserContext::InIfMain() const {
    const TStructure* top = CurrStructure();
    if (KindOf(top) != TStructureKind::If) return false;
    const auto hasElse = StructureQueries().HasElseBlock;
    return hasElse == nullptr || !hasElse(top);
}

bool TParserContext::InIfElse() const {
    const TStructure* top = CurrStructure();
    if (KindOf(top) != TStructureKind::If) return false;
    const auto hasElse = StructureQueries().HasElseBlock;
    return hasElse != nullptr && hasElse(top);
}

}  // namespace orl
