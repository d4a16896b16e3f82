// Case statements: the selector, one label per item with its values and
// ranges, the else part, decision points and code paths.

#include "model/PCodElem.h"
#include "model/PExpression.h"
#include "parser/PCodPars.h"
#include "source/PKeyword.h"

namespace orl {

void TCodeParser::ParseCaseStatement() {
    TParserContext& ctx = *FContext;
    TCodeStructures& structures = Structures();
    ctx.IncDP();
    ParseExpression(0, nullptr, -1, nullptr, false);
    const std::size_t depth = ctx.StructureStack().size();

    TCaseStructure* cases =
        structures.AddStructure(std::make_unique<TCaseStructure>(Location(), ctx.CurrStructure()));
    ctx.SetCurrStructure(cases);
    if (TBaseExpression* selector = ctx.LastExpression()) selector->SetStructure(cases);
    if (ctx.AnySteerType()) cases->SetSelectorType(ctx.CurrSteerType());

    bool first = true;
    while (ParseCaseItem(first, cases)) first = false;

    if (ctx.CurrKeyword() == sElse) {
        const TLoc elseLoc = Location();
        FPendingExit = UndefinedLoc;
        FPendingRaise = UndefinedLoc;
        // The labels made the last label current; the else part is the case's.
        while (ctx.StructureStack().size() > depth + 1) ctx.SetCurrStructure(nullptr);
        if (cases->CaseLabels().empty()) SyntaxError(syntax_error::CaseElseWithoutLabels);
        cases->CreateElseBlock(Location(), ctx.CurrTokenLineStatus());
        ctx.DecDP();
        GetNextToken();
        ctx.SetReadNextToken(false);
        if (FReported) {
            if (ctx.CurrToken() == toSemicolon)
                structures.EmptyIf->AddLocation(Location());
            else if (ctx.CurrToken() == toSymbol && ctx.CurrTokenString() == "end")
                structures.EmptyIf->AddLocation(elseLoc);
        }
        TLoc endLoc = UndefinedLoc;
        while (ParseStatement(endLoc)) {
        }
        ctx.SetReadNextToken(true);
    }
    if (cases->StopLoc() == UndefinedLoc) cases->SetStopLoc(Location());
    while (ctx.StructureStack().size() > depth) ctx.SetCurrStructure(nullptr);
    FPendingExit = UndefinedLoc;
    FPendingRaise = UndefinedLoc;
    ctx.SetReadNextToken(true);
}

// A label's names are the scope's: the selector's type (an enumeration of
// another unit) does not select them, so a constant of this unit named as
// one of its values (xwRemove = Other.xwRemove) is the one meant.
TAbsElement* TCodeParser::ParseLabelValue() {
    TParserContext& ctx = *FContext;
    const int steerDepth = ctx.SteerStack().Count();
    ctx.PushNilSteer();
    TAbsElement* resolved = ParseDesignator(TIdKinds{ikConst}, nullptr, nullptr, -1, nullptr, false);
    ctx.PopSteersTo(steerDepth);
    return resolved;
}

bool TCodeParser::ParseCaseItem(bool FirstItem, TCaseStructure* Structure) {
    TParserContext& ctx = *FContext;
    TCaseLabel* label = nullptr;
    TAbsElement* resolved = nullptr;
    TAbsElement* lastFound = nullptr;
    bool nameJustResolved = false;
    int parens = 0;

    auto addCaseLabel = [&] {
        if (label == nullptr) {
            label = TCaseLabel::Create(Location(), *Structure);
            if (!FirstItem) {
                PopCodePathLevel(false);
                if (NumCodePathsAt(FCurrLevelCP) != 0) --NumCodePathsAt(FCurrLevelCP);
                PushCodePathLevel();
            }
            PushCodePathLevel();
            // The labels are siblings: the one before gives way, so that the
            // structure stack (walked for every reference) stays as deep as
            // the nesting, not as long as the case.
            if (const TStructure* top = ctx.CurrStructure();
                top != nullptr && top->IsCaseLabel() && static_cast<const TCaseLabel*>(top)->ParentCase() == Structure)
                ctx.SetCurrStructure(nullptr);
            ctx.SetCurrStructure(label);
        }
        label->AddCaseList(resolved, lastFound != nullptr ? lastFound : resolved);
        ctx.IncDP();
        resolved = nullptr;
        lastFound = nullptr;
    };

    ctx.SetReadNextToken(true);
    for (;;) {
        if (ctx.ReadNextToken()) GetNextToken();
        ctx.SetReadNextToken(true);
        const TToken token = ctx.CurrToken();
        if (token == toEndOfFile) SyntaxError(syntax_error::EofInCaseItem);
        if (token == toSymbol) {
            switch (ctx.CurrKeyword()) {
            case sNone:
                resolved = ParseLabelValue();
                if (ctx.LastFound() != nullptr && ctx.LastFound() != resolved) {
                    lastFound = ctx.LastFound();
                    nameJustResolved = true;
                }
                // A name followed by "(" is a call (Ord('A')).
                if (ctx.CurrToken() == toLeftPar) nameJustResolved = true;
                continue;
            case sAnd: case sDiv: case sMod: case sNot: case sOr: case sShl: case sShr: case sXor:
                continue;
            case sElse:
            case sEnd: {
                PopCodePathLevel(false);
                const int labels = static_cast<int>(Structure->CaseLabels().size());
                for (int i = 1; i < labels; ++i) PopCodePathLevel(true);
                ctx.SetReadNextToken(false);
                return false;
            }
            default:
                resolved = ParseLabelValue();
                if (ctx.LastFound() != nullptr) nameJustResolved = true;
                continue;
            }
        }
        switch (token) {
        case toAnsiString: case toUnicodeString: case toInteger: case toFloat: case toCaret: case toDoubleDot:
        case toDiv: case toMultiply: case toPlus: case toMinus: case toLeftChevron: case toRightChevron:
            break;
        case toLeftPar:
            if (nameJustResolved) {
                nameJustResolved = false;
                ParseCallTail(nullptr);
            } else {
                ++parens;
            }
            break;
        case toRightPar:
            --parens;
            break;
        case toComma:
            addCaseLabel();
            break;
        case toColon: {
            if (ctx.LastFound() != nullptr && ctx.LastFound()->IsExactlyLabel()) {
                TLoc endLoc = UndefinedLoc;
                ParseStatement(endLoc);
                break;
            }
            if (parens > 0) SyntaxError(syntax_error::ColonInCaseParens);
            addCaseLabel();
            TToken next = toNone;
            TCodeKind nextKeyword = sNone;
            FStatementBuf->PeekNextKeywordToken(next, nextKeyword);
            if (nextKeyword != sElse) {
                if (next == toSemicolon) label->SetEmpty(true);
                TLoc endLoc = UndefinedLoc;
                ParseStatement(endLoc);
            } else {
                GetNextToken();
                label->SetEmpty(true);
            }
            ctx.SetReadNextToken(false);
            break;
        }
        case toSemicolon:
            FPendingExit = UndefinedLoc;
            FPendingRaise = UndefinedLoc;
            return true;
        default:
            SyntaxError(syntax_error::BadTokenInCaseLabel);
        }
    }
}

}  // namespace orl
