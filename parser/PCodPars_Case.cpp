// Case statements: the selector, one label per item with its values and
// ranges, the else part, decision points and code paths.

#include <utility>

#include "model/PCodElem.h"
#include "model/PExpression.h"
#include "parser/PCodPars.h"
#include "parser/PTokenReading.h"
#include "source/PExpressionClimb.h"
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

// A label's values, read by the one climb of expressions: its names are
// constants of the scope (ParseLabelValue), a call's arguments are read as
// a call's; nothing is computed. What the label's value names last is kept
// for the label.
class TCodeParser::TCaseLabelReading : public TTokenReading {
public:

    TCaseLabelReading(TCodeParser& Parser, TAbsElement*& Resolved, TAbsElement*& LastFound, bool& NameJustResolved,
                      int& Parens)
        : P(Parser), ctx(*Parser.FContext), FResolved(Resolved), FLastFound(LastFound),
          FNameJustResolved(NameJustResolved), FParens(Parens) {}

    // Whether the token at hand begins a value.
    bool AtOperand() const {
        switch (ctx.CurrToken()) {
        case toSymbol:
            return ctx.CurrKeyword() != sElse && ctx.CurrKeyword() != sEnd;
        case toAnsiString: case toUnicodeString: case toInteger: case toFloat: case toCaret: case toLeftPar:
        case toPlus: case toMinus:
            return true;
        default:
            return false;
        }
    }

    TOperatorLevel BinaryLevel() const {
        const TToken token = ctx.CurrToken();
        if (token == toSymbol && (ctx.CurrKeyword() == sIn || ctx.CurrKeyword() == sIs || ctx.CurrKeyword() == sAs))
            return TOperatorLevel::None;
        if (token == toDoubleDot) return TOperatorLevel::Range;
        return BinaryLevelOf(token, ctx.CurrKeyword());
    }
    int TakeBinary() {
        ++FJoins;
        FUpperOfName = ctx.CurrToken() == toDoubleDot && FLowerIsName;
        FLowerIsName = false;
        P.GetNextToken();
        return 0;
    }
    bool TakePrefix(int&) {
        const TToken token = ctx.CurrToken();
        if (token != toPlus && token != toMinus && !(token == toSymbol && ctx.CurrKeyword() == sNot)) return false;
        P.GetNextToken();
        return true;
    }
    void Nest() { P.CheckNestingRoom(); }
    // A conditional's value is no one name's.
    void TakeConditionalWord() {
        ++FJoins;
        P.GetNextToken();
    }

    bool Operand(TMark) {
        const bool upperOfName = std::exchange(FUpperOfName, false);
        FSole = nullptr;
        for (;;) {
            switch (ctx.CurrToken()) {
            case toSymbol: {
                TCodeKind kind = ctx.CurrKeyword();
                if (kind == sIf) {
                    ReadConditional(*this, P, ctx);
                    return true;
                }
                if (kind == sElse || kind == sEnd) return false;
                // An operator where an operand belongs is passed over.
                if (BinaryLevel() != TOperatorLevel::None) {
                    P.GetNextToken();
                    continue;
                }
                ctx.SetReadNextToken(true);
                FResolved = P.ParseLabelValue();
                FSole = FResolved;
                // A range of names (xwAdd..xwRemove) stands for the label by
                // its lower bound; what the upper one names is the last found.
                if (upperOfName) {
                    FResolved = FLower;
                    kind = FLowerKind;
                } else if (ctx.CurrToken() == toDoubleDot) {
                    FLowerIsName = true;
                    FLower = FResolved;
                    FLowerKind = kind;
                }
                if (kind == sNone) {
                    if (ctx.LastFound() != nullptr && ctx.LastFound() != FResolved) {
                        FLastFound = ctx.LastFound();
                        FNameJustResolved = true;
                    }
                    // A name followed by "(" is a call (Ord('A')).
                    if (ctx.CurrToken() == toLeftPar) FNameJustResolved = true;
                } else if (ctx.LastFound() != nullptr) {
                    FNameJustResolved = true;
                }
                TakePending();
                return Tail();
            }
            case toAnsiString: case toUnicodeString: case toInteger: case toFloat:
                P.GetNextToken();
                return Tail();
            case toCaret:
                // ^M: the character's name follows.
                P.GetNextToken();
                continue;
            case toLeftPar: {
                ++FParens;
                const TParenthesisSteering value(ctx, FJoins);
                P.GetNextToken();
                ClimbExpression(*this);
                if (ctx.CurrToken() != toRightPar) return true;  // the label's list reads what follows
                --FParens;
                P.GetNextToken();
                value.Closed(ctx, FJoins, FSole);
                return Tail();
            }
            case toEquals: case toDiv: case toMultiply: case toLeftChevron: case toRightChevron:
                P.GetNextToken();
                continue;
            default:
                return false;
            }
        }
    }

private:
    // The selectors after a value, read as every reader of expressions
    // reads them: a call's arguments after the name that calls, an index, a
    // dereference, a member of what the value gives.
    // What a selector steers by stays no longer than the operand.
    bool Tail() {
        const int steers = ctx.SteerStack().Count();
        if (ReadSelectors(*this, ctx) == TSelectors::Other) ctx.PopSteersTo(steers);
        return true;
    }
    friend class TTokenReading;
    bool AtEnd() const { return ctx.CurrToken() == toEndOfFile; }
    bool Brackets() {
        if (ctx.CurrToken() == toLeftBrack) {
            Index();
            return true;
        }
        if (!FNameJustResolved) return false;
        FNameJustResolved = false;
        const TAbsElement* called = std::exchange(FSole, nullptr);
        ctx.SetReadNextToken(true);
        P.ParseCallTail(nullptr);
        TakePending();
        // A member after the call is one of what the function gives.
        if (called != nullptr && called->IsAnyFunction() && BeginsSelector(ctx.CurrToken()))
            ctx.PushSteer(SteeringForMember(static_cast<const TAbsBaseElement*>(called)), puFuncCalled);
        return true;
    }
    // An index's values up to its "]".
    void Index() {
        P.CheckNestingRoom();
        P.GetNextToken();
        ClimbExpression(*this);
        if (ctx.CurrToken() == toRightBrack) P.GetNextToken();
        FSole = nullptr;
    }
    void Dereference() {
        P.GetNextToken();
        if (ctx.CurrSteerType() != nullptr && ctx.CurrSteerType()->BaseType() != nullptr)
            ctx.ChangeCurrSteerType(ctx.CurrSteerType()->BaseType());
        FSole = nullptr;
    }
    void Dot() { P.GetNextToken(); }
    // The member is the label's value, named where the value before the dot
    // steers.
    void MemberName() {
        ctx.SetReadNextToken(true);
        FResolved = P.ParseDesignator(TIdKinds{ikConst}, nullptr, nullptr, -1, nullptr, false);
        FSole = FResolved;
        FNameJustResolved = ctx.CurrToken() == toLeftPar;
        TakePending();
    }
    void TakePending() { P.TakePendingToken(); }

    TCodeParser& P;
    TParserContext& ctx;
    TAbsElement*& FResolved;
    TAbsElement*& FLastFound;
    bool& FNameJustResolved;
    int& FParens;
    // A name that ended at "..", and whether the operand at hand is the
    // upper bound after it.
    bool FLowerIsName = false;
    bool FUpperOfName = false;
    TAbsElement* FLower = nullptr;
    TCodeKind FLowerKind = sNone;
    // The element the last name gave; how many operators have joined
    // operands so far.
    TAbsElement* FSole = nullptr;
    int FJoins = 0;
};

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

    TCaseLabelReading reading(*this, resolved, lastFound, nameJustResolved, parens);
    ctx.SetReadNextToken(true);
    for (;;) {
        TakePendingToken();
        const TToken token = ctx.CurrToken();
        if (token == toEndOfFile) SyntaxError(syntax_error::EofInCaseItem);
        // A value, or the bound after "..": the climb leaves the token
        // after it to read.
        if (reading.AtOperand()) {
            ClimbExpression(reading);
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
