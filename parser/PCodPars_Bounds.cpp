// An array's bounds (array[0..N - 1, TKind] of): the one climb of
// expressions with a context of its own. Each bound is an ordinal type's
// name, a value or a range of values, joined by commas and closed by "]";
// names are the scope's, calls are read as calls, nothing is computed.

#include <utility>

#include "model/PCodElem.h"
#include "parser/PCodPars.h"
#include "parser/PParserServices.h"
#include "parser/PTokenReading.h"
#include "source/PExpressionClimb.h"
#include "source/PKeyword.h"

namespace orl {

class TCodeParser::TBoundReading : public TTokenReading {
public:
    explicit TBoundReading(TCodeParser& Parser)
        : P(Parser), ctx(*Parser.FContext), FEntrySteers(ctx.SteerStack().Count()) {}

    // From the "[" at hand to its "]", which is left current and to be read
    // past; a ";" where the "]" belongs is left to the type.
    void Read() {
        P.CheckNestingRoom();
        // A bound is no argument of a call around.
        ctx.PokeCallParamIndexStack(-1);
        P.GetNextToken();
        while (!AtEnd()) {
            ClimbExpression(*this);
            // A comma between bounds, or what no bound begins with.
            if (!AtEnd()) P.GetNextToken();
        }
        ctx.SetReadNextToken(ctx.CurrToken() != toSemicolon);
    }

    TOperatorLevel BinaryLevel() const {
        if (AtEnd()) return TOperatorLevel::None;
        if (ctx.CurrToken() == toDoubleDot) return TOperatorLevel::Range;
        return BinaryLevelOf(ctx.CurrToken(), ctx.CurrKeyword());
    }
    int TakeBinary() {
        if (ctx.CurrToken() == toDoubleDot) {
            // The upper bound is named in the scope the lower one was, not
            // as a member of the type a lower one that is a name left.
            if (FRangeSteers >= 0) ctx.PopSteersTo(std::exchange(FRangeSteers, -1));
        } else if (ctx.MajorCodeType() == ctCode && !ctx.InMinorCodeType(mtWithHeader) &&
                   ctx.SteerStack().Count() > FEntrySteers) {
            // In code (an inline variable's type) an operator ends its left
            // operand, as in any expression of a statement.
            ctx.PopSteersTo(FEntrySteers);
        }
        P.GetNextToken();
        return 0;
    }
    bool TakePrefix(int&) {
        if (AtEnd()) return false;
        const TToken token = ctx.CurrToken();
        if (token != toPlus && token != toMinus && !(token == toSymbol && ctx.CurrKeyword() == sNot)) return false;
        P.GetNextToken();
        return true;
    }
    void Nest() { P.CheckNestingRoom(); }

    bool Operand(TMark) {
        for (;;) {
            if (AtEnd()) return false;
            const TToken token = ctx.CurrToken();
            switch (token) {
            case toSymbol:
                if (ctx.CurrKeyword() == sNil) {
                    P.GetNextToken();
                    return Tail(false);
                }
                // An operator where an operand belongs is passed over.
                if (BinaryLevel() != TOperatorLevel::None) {
                    P.GetNextToken();
                    continue;
                }
                return Tail(Name());
            case toInteger: case toFloat:
                if (token == toInteger && ctx.CurrTokenString() != "0" && LocIsReportedHere())
                    P.RecordFinding(TParserFinding::CodeLitNumber, ctx.CurrTokenString(), P.Location());
                P.GetNextToken();
                return Tail(false);
            case toAnsiString: case toUnicodeString:
                if (ctx.CurrTokenString().size() > 1 && LocIsReportedHere())
                    P.RecordFinding(TParserFinding::CodeLitString, ctx.CurrTokenString(), P.Location());
                P.GetNextToken();
                return Tail(false);
            case toCaret:
                // ^A: the character's name follows.
                P.GetNextToken();
                continue;
            case toLeftPar:
                P.CheckNestingRoom();
                P.GetNextToken();
                while (!AtEnd() && ctx.CurrToken() != toRightPar) {
                    ClimbExpression(*this);
                    if (!AtEnd() && ctx.CurrToken() != toRightPar) P.GetNextToken();
                }
                if (ctx.CurrToken() != toRightPar) return true;
                P.GetNextToken();
                return Tail(false);
            default:
                return false;
            }
        }
    }

private:
    // The "]" that closes the bounds, a ";" or a reserved word no bound
    // holds: where they end.
    bool AtEnd() const {
        switch (ctx.CurrToken()) {
        case toEndOfFile: case toRightBrack: case toSemicolon:
            return true;
        case toSymbol: {
            const TCodeKind kind = ctx.CurrKeyword();
            return kind != sNone && kind != sNot && kind != sNil && BinaryLevelOf(toSymbol, kind) == TOperatorLevel::None;
        }
        default:
            return false;
        }
    }

    bool LocIsReportedHere() const {
        IParserServices* services = ParserServices(P.FRun);
        return P.FSrcMod != nullptr && services != nullptr && ctx.MajorCodeType() == ctCode &&
               services->LocIsReported(P.Location());
    }

    // A name with its selectors, a routine named with its call: whether a
    // call's brackets may follow.
    bool Name() {
        ctx.SetReadNextToken(true);
        const int steers = ctx.SteerStack().Count();
        TAbsElement* element = P.ParseDesignator(TIdKinds{}, nullptr, nullptr, -1, nullptr, false);
        FRangeSteers = ctx.CurrToken() == toDoubleDot ? steers : -1;
        if (element != nullptr && element->IsSubprog()) {
            P.ParseCallTail(static_cast<TAbsSubprog*>(element));
            if (element->IsAnyFunction()) static_cast<TPascalFunction*>(element)->SetCalledAsFunc(true);
        }
        TakePending();
        return true;
    }

    // The brackets of a call of what an operand gives (F(X)(Y)).
    bool Tail(bool AfterName) {
        while (AfterName && !AtEnd() && ctx.CurrToken() == toLeftPar) {
            P.FHelperCallResult = nullptr;
            const TOutsideCallPending outsideCall = std::exchange(P.FOutsideCallPending, {});
            P.FLastCallArgs = -1;
            P.FLastCallArgTypes.clear();
            ctx.SetReadNextToken(true);
            P.ParseCallTail(nullptr);
            if (outsideCall.Call != nullptr) P.TypeOutsideCallArgument(outsideCall, P.FLastCallArgs);
            AfterName = ctx.NextToken() == toLeftBrack;
            TakePending();
        }
        return true;
    }

    // A designator or a call leaves its last token read, or the next one
    // still to read.
    void TakePending() {
        if (ctx.ReadNextToken()) P.GetNextToken();
        ctx.SetReadNextToken(true);
    }

    TCodeParser& P;
    TParserContext& ctx;
    const int FEntrySteers;
    // Where the steering stood before a name that ended at "..".
    int FRangeSteers = -1;
};

void TCodeParser::ParseArrayBounds() { TBoundReading(*this).Read(); }

}  // namespace orl
