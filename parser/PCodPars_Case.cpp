// Case statements: the selector, one label per item with its values and
// ranges, the else part, decision points and code paths.

#include <utility>

#include "model/PCodElem.h"
#include "model/PExpression.h"
#include "parser/PCodPars.h"
#include "parser/PValueReading.h"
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

namespace {

// Whether the token at hand, where reading values has not ended, begins a
// label's value.
bool BeginsLabelValue(const TParserContext& Ctx) {
    switch (Ctx.CurrToken()) {
    case toSymbol: case toAnsiString: case toUnicodeString: case toInteger: case toFloat: case toCaret:
    case toLeftPar: case toPlus: case toMinus:
        return true;
    default:
        return false;
    }
}

}  // namespace

bool TCodeParser::ParseCaseItem(bool FirstItem, TCaseStructure* Structure) {
    TParserContext& ctx = *FContext;
    TCaseLabel* label = nullptr;
    // What the label's value at hand named: its lower bound stands for it,
    // the upper one of a range is the last found.
    TValueNamed named;
    // The ")" the reading of values left to the label.
    int strayParens = 0;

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
        TAbsElement* lower = named.Lower.Element;
        label->AddCaseList(lower, named.Upper.Element != nullptr ? named.Upper.Element : lower);
        ctx.IncDP();
        named = {};
    };

    TValueReading reading(*this, kCaseLabels);
    ctx.SetReadNextToken(true);
    for (;;) {
        TakePendingToken();
        const TToken token = ctx.CurrToken();
        if (token == toEndOfFile) SyntaxError(syntax_error::EofInCaseItem);
        // A value: the reading leaves the token after it to read.
        if (!reading.AtEnd() && BeginsLabelValue(ctx)) {
            const TValueNamed value = reading.ReadValue();
            if (value.Lower.Element != nullptr || value.Upper.Element != nullptr) named = value;
            ctx.SetReadNextToken(false);
            continue;
        }
        if (token == toSymbol) {
            switch (ctx.CurrKeyword()) {
            case sElse:
            case sEnd: {
                PopCodePathLevel(false);
                const int labels = static_cast<int>(Structure->CaseLabels().size());
                for (int i = 1; i < labels; ++i) PopCodePathLevel(true);
                ctx.SetReadNextToken(false);
                return false;
            }
            default:
                break;
            }
        }
        switch (token) {
        case toDoubleDot: case toDiv: case toMultiply: case toLeftChevron: case toRightChevron:
            break;
        case toRightPar:
            ++strayParens;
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
            if (reading.OpenParens() > strayParens) SyntaxError(syntax_error::ColonInCaseParens);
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
