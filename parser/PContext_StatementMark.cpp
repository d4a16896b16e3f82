// The context's state as a statement begins, and its return to it when the
// statement could not be read or bound.

#include <algorithm>

#include "parser/PContext.h"

namespace orl {

// Most stacks are marked by depth alone, enough to cut off what the statement pushes. The kinds of
// code and of declaration are copied as well, because a failed statement may also have popped
// entries that were there before it.
TParserContext::TStatementMark TParserContext::MarkStatement() const {
    TStatementMark m;
    m.Calls = FCallStack.size();
    m.CallParamIndexes = FCallParamIndexStack.size();
    m.Structures = FStructureStack.size();
    m.SubProgs = FSubProgsStack.size();
    m.Steers = FSteerStack.Count();
    m.NumPendingWith = FNumPendingWith;
    m.NumPendingParens = FNumPendingParens;
    m.NumPendingBrackets = FNumPendingBrackets;
    m.MajorCodeType = FMajorCodeType;
    m.CurrScope = FCurrScope;
    m.SkipExpressions = FSkipExpressions;
    m.MinorCount = FMinorCodeTypeStack.Count();
    const auto& minor = FMinorCodeTypeStack.Items();
    // MinorCount holds the full depth even when fewer kinds are copied; RestoreStatement compares
    // it with kKindsKept to tell whether the copy is complete.
    std::copy_n(minor.begin(), std::min<int>(m.MinorCount, TStatementMark::kKindsKept), m.Minor.begin());
    m.DeclCount = FMinorDeclTypeStack.Count();
    const auto& decl = FMinorDeclTypeStack.Items();
    std::copy_n(decl.begin(), std::min<int>(m.DeclCount, TStatementMark::kKindsKept), m.Decl.begin());
    return m;
}

// Marks the state as it was before the current keyword took effect. If the word is sIf and
// mtIfCondition already lies on top at depth 3, the mark says depth 2, so a restore does not leave
// that condition open.
TParserContext::TStatementMark TParserContext::MarkStatementAtItsWord() const {
    TStatementMark m = MarkStatement();
    if (FCurrToken != toSymbol) return m;
    // The kinds of code ReactToKeyword opens at these words.
    TMinorCodeType opened = mtUnknown;
    switch (FCurrKeyword) {
    case sWith:
        if (m.NumPendingWith > 0) --m.NumPendingWith;
        return m;
    case sIf: opened = mtIfCondition; break;
    case sWhile: opened = mtWhileCondition; break;
    case sFor: opened = mtForInit1; break;
    case sRaise: opened = mtRaise; break;
    case sInherited: opened = mtInInherited; break;
    default: return m;
    }
    const auto& minor = FMinorCodeTypeStack.Items();
    // The depth drops only when the top entry is the very kind this word opens; otherwise the
    // entry belongs to the surrounding code and must stay.
    if (m.MinorCount > 0 && !minor.empty() && minor[static_cast<std::size_t>(m.MinorCount - 1)] == opened)
        --m.MinorCount;
    return m;
}

// Stacks known by depth are only ever shortened here, so one already below its mark is left as it
// is.
void TParserContext::RestoreStatement(const TStatementMark& Mark) {
    if (FCallStack.size() > Mark.Calls) FCallStack.resize(Mark.Calls);
    if (FCallParamIndexStack.size() > Mark.CallParamIndexes) FCallParamIndexStack.resize(Mark.CallParamIndexes);
    if (FStructureStack.size() > Mark.Structures) FStructureStack.resize(Mark.Structures);
    FSteerStack.PopTo(Mark.Steers);
    FTypecastStack.Clear();
    FNumPendingWith = Mark.NumPendingWith;
    FNumPendingParens = Mark.NumPendingParens;
    FNumPendingBrackets = Mark.NumPendingBrackets;
    FMajorCodeType = Mark.MajorCodeType;
    FCurrScope = Mark.CurrScope;
    FSkipExpressions = Mark.SkipExpressions;
    const auto restore = [](auto& Stack, const auto& Kept, int Count) {
        // With a complete copy, entries the statement popped or replaced come back too.
        if (Count <= TStatementMark::kKindsKept) {
            Stack.Restore(Kept.data(), Count);
            return;
        }
        // Deeper than kept: the entries above the saved depth go.
        std::vector items(Stack.Items().begin(), Stack.Items().begin() + std::min(Count, Stack.Count()));
        Stack.Restore(items.data(), static_cast<int>(items.size()));
    };
    restore(FMinorCodeTypeStack, Mark.Minor, Mark.MinorCount);
    restore(FMinorDeclTypeStack, Mark.Decl, Mark.DeclCount);
    StopExprRecording();
    // This must follow the restoring of the kinds, so that the question concerns the code around
    // the statement.
    if (!InMinorCodeType(mtInAnonymous)) StopSkipRecording();
    FHeldPlace = TNamePlace{};
    FLastFound = FPrevLastFound = nullptr;
    FLastAssigned = nullptr;
    FLastFoundWasSelf = false;
    FNumSymbolsToResolve = 0;
    FCurrSymbol.clear();
    FCurrSymbolKey = -1;
}

}  // namespace orl
