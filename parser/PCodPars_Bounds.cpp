// The bounds of what takes ranges in a declaration, read by the one climb
// of expressions with a context of their own: an array's bounds
// (array[0..N - 1, TKind] of), a subrange type (TPart = K1..K2 + 1) and the
// labels of a variant record's case part (kA, kB..kC:). Each bound is an
// ordinal type's name, a value or a range of values; names are the scope's,
// calls are read as calls, nothing is computed.

#include <utility>

#include "model/PCodElem.h"
#include "parser/PCodPars.h"
#include "parser/PParserServices.h"
#include "parser/PTokenReading.h"
#include "predefined/PTypes.h"
#include "source/PExpressionClimb.h"
#include "source/PKeyword.h"

namespace orl {

class TCodeParser::TBoundReading : public TTokenReading {
public:
    // What the bounds are of, which says where they end: an array's at its
    // "]", a subrange's where the type's text does (";", "=", ")"), a
    // variant's labels at their ":".
    enum class TOf : std::uint8_t { Array, Subrange, VariantLabels };

    TBoundReading(TCodeParser& Parser, TOf Of)
        : P(Parser), ctx(*Parser.FContext), FOf(Of), FEntrySteers(ctx.SteerStack().Count()) {
        ctx.EnterBounds();
    }
    ~TBoundReading() { ctx.LeaveBounds(); }
    TBoundReading(const TBoundReading&) = delete;
    TBoundReading& operator=(const TBoundReading&) = delete;

    // From the "[" at hand to its "]", which is left current and to be read
    // past; a ";" where the "]" belongs is left to the type.
    void ReadArrayBounds() {
        Begin();
        P.GetNextToken();
        ReadList();
        ctx.SetReadNextToken(ctx.CurrToken() != toSemicolon);
    }

    // The range whose lower bound begins at the token at hand, up to what
    // follows the upper one, left current and read.
    void ReadSubrange() {
        Begin();
        ClimbExpression(*this);
        // The upper bound's type selects nothing of what follows the type.
        ctx.PopSteersTo(FEntrySteers);
        ctx.SetReadNextToken(false);
    }

    // A variant's labels, from the token after the one at hand up to their
    // ":", a ";", a reserved word or the end, left current.
    void ReadVariantLabels() {
        Begin();
        P.GetNextToken();
        ReadList();
    }

    // What the first operand of the lower bound was: the kind of a literal,
    // or what a name alone or a typecast's type named (nullptr after a
    // call or a parenthesis).
    TPascalKindOfType FirstLiteralKind() const { return FFirstLiteralKind; }
    TAbsElement* FirstNamed() const { return FFirstNamed; }

    TOperatorLevel BinaryLevel() const {
        if (AtEnd()) return TOperatorLevel::None;
        if (ctx.CurrToken() == toDoubleDot) return TOperatorLevel::Range;
        return BinaryLevelOf(ctx.CurrToken(), ctx.CurrKeyword());
    }
    int TakeBinary() {
        FFirstTaken = true;
        ++FJoins;
        if (ctx.CurrToken() == toDoubleDot) {
            FRange.TakeRange(ctx);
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
    // A conditional's value is no one name's.
    void TakeConditionalWord() {
        ++FJoins;
        P.GetNextToken();
    }

    // Where the steering stood as the operand began is where a range's upper
    // bound after a member it selects is named.
    bool Operand(TMark) {
        const int outer = std::exchange(FOperandSteers, ctx.SteerStack().Count());
        const bool read = Primary();
        FOperandSteers = outer;
        return read;
    }

private:
    bool Primary() {
        const bool first = !std::exchange(FFirstTaken, true);
        FSole = nullptr;
        for (;;) {
            if (AtEnd()) return false;
            const TToken token = ctx.CurrToken();
            switch (token) {
            case toSymbol:
                if (ctx.CurrKeyword() == sIf) {
                    ReadConditional(*this, P, ctx);
                    return true;
                }
                if (ctx.CurrKeyword() == sNil) {
                    return Literal();
                }
                // An operator where an operand belongs is passed over.
                if (BinaryLevel() != TOperatorLevel::None) {
                    P.GetNextToken();
                    continue;
                }
                return Tail(Name(first, ctx.SteerStack().Count()));
            case toInteger: case toFloat:
                if (first) FFirstLiteralKind = token == toInteger ? ktInt32 : ktUnknown;
                if (token == toInteger && ctx.CurrTokenString() != "0" && LocIsReportedHere())
                    P.RecordFinding(TParserFinding::CodeLitNumber, ctx.CurrTokenString(), P.Location());
                return Literal();
            case toAnsiString: case toUnicodeString:
                if (first) {
                    const TPascalType* nativeChar = BasicType(P.FRun, btChar);
                    FFirstLiteralKind = nativeChar != nullptr ? nativeChar->PasTypeKind() : ktUnknown;
                }
                if (ctx.CurrTokenString().size() > 1 && LocIsReportedHere())
                    P.RecordFinding(TParserFinding::CodeLitString, ctx.CurrTokenString(), P.Location());
                return Literal();
            case toCaret:
                // ^A: the character's name follows.
                P.GetNextToken();
                continue;
            case toLeftPar: {
                P.CheckNestingRoom();
                const TParenthesisSteering value(ctx, FJoins);
                P.GetNextToken();
                while (!AtEnd() && ctx.CurrToken() != toRightPar) {
                    ClimbExpression(*this);
                    if (!AtEnd() && ctx.CurrToken() != toRightPar) {
                        ++FJoins;
                        P.GetNextToken();
                    }
                }
                if (ctx.CurrToken() != toRightPar) return true;
                P.GetNextToken();
                value.Closed(ctx, FJoins, FSole);
                return Tail(false);
            }
            default:
                return false;
            }
        }
    }

    void Begin() {
        P.CheckNestingRoom();
        // A bound is no argument of a call around.
        ctx.PokeCallParamIndexStack(-1);
    }

    // Bounds or labels joined by commas.
    void ReadList() {
        while (!AtEnd()) {
            FFirstTaken = false;
            ClimbExpression(*this);
            // A comma between bounds, or what no bound begins with.
            if (!AtEnd()) P.GetNextToken();
        }
    }

    // Where the bounds end: the "]" that closes an array's, a ";", a
    // reserved word no bound holds; the "=" of a subrange's value, the ")"
    // of the fields it is declared in; a variant's ":".
    bool AtEnd() const {
        switch (ctx.CurrToken()) {
        case toEndOfFile: case toRightBrack: case toSemicolon:
            return true;
        case toEquals: case toRightPar:
            return FOf == TOf::Subrange;
        case toColon:
            return FOf == TOf::VariantLabels;
        case toSymbol: {
            const TCodeKind kind = ctx.CurrKeyword();
            return kind != sNone && kind != sNot && kind != sNil && kind != sIf && !ConditionalWordDue(ctx) &&
                   BinaryLevelOf(toSymbol, kind) == TOperatorLevel::None;
        }
        default:
            return false;
        }
    }

    // A variant's labels note no literal: they are no code.
    bool LocIsReportedHere() const {
        IParserServices* services = ParserServices(P.FRun);
        return FOf != TOf::VariantLabels && P.FSrcMod != nullptr && services != nullptr &&
               ctx.MajorCodeType() == ctCode && services->LocIsReported(P.Location());
    }

    // A name with its selectors, a routine named with its call: whether a
    // call's brackets may follow. A range's upper bound after it is named
    // where the steering stood at Steers.
    bool Name(bool First, int Steers) {
        ctx.SetReadNextToken(true);
        TAbsElement* element = P.ParseDesignator(TIdKinds{}, nullptr, nullptr, -1, nullptr, false);
        FRange.NameRead(ctx, Steers);
        FSole = element;
        if (First) FFirstNamed = element != nullptr && element->IsSubprog() ? nullptr : element;
        if (element != nullptr && element->IsSubprog()) {
            P.ParseCallTail(static_cast<TAbsSubprog*>(element));
            if (element->IsAnyFunction()) static_cast<TPascalFunction*>(element)->SetCalledAsFunc(true);
        }
        TakePending();
        return true;
    }

    // A literal with its selectors ('ABC'[1]).
    bool Literal() {
        P.GetNextToken();
        return Tail(false);
    }

    // The selectors after an operand, read as every reader of expressions
    // reads them: a call's brackets after a name (F(X)(Y)), an index, a
    // dereference, a member of what the operand gives.
    bool Tail(bool AfterName) {
        FCallable = AfterName;
        ReadSelectors(*this, ctx);
        return true;
    }
    friend class TTokenReading;
    bool Brackets() {
        if (ctx.CurrToken() == toLeftBrack) {
            Index();
            return true;
        }
        if (!FCallable) return false;
        P.FHelperCallResult = nullptr;
        const TOutsideCallPending outsideCall = std::exchange(P.FOutsideCallPending, {});
        P.FLastCallArgs = -1;
        P.FLastCallArgTypes.clear();
        P.FLastCallArgSoles.clear();
        ctx.SetReadNextToken(true);
        P.ParseCallTail(nullptr);
        if (outsideCall.Call != nullptr) P.TypeOutsideCallArgument(outsideCall, P.FLastCallArgs);
        FCallable = ctx.NextToken() == toLeftBrack;
        TakePending();
        return true;
    }
    // An index's values, the scope's names, up to its "]".
    void Index() {
        P.CheckNestingRoom();
        P.GetNextToken();
        while (!AtEnd()) {
            ClimbExpression(*this);
            if (!AtEnd()) P.GetNextToken();
        }
        if (ctx.CurrToken() == toRightBrack) P.GetNextToken();
        FCallable = false;
        FSole = nullptr;
    }
    void Dereference() {
        P.GetNextToken();
        if (ctx.CurrSteerType() != nullptr && ctx.CurrSteerType()->BaseType() != nullptr)
            ctx.ChangeCurrSteerType(ctx.CurrSteerType()->BaseType());
        FCallable = false;
        FSole = nullptr;
    }
    void Dot() { P.GetNextToken(); }
    void MemberName() { FCallable = Name(false, FOperandSteers); }

    void TakePending() { P.TakePendingToken(); }

    TCodeParser& P;
    TParserContext& ctx;
    const TOf FOf;
    const int FEntrySteers;
    TRangeSteering FRange;
    // Where the steering stood as the operand at hand began; how many
    // operators and commas have joined operands so far; whether a call's
    // brackets may follow what was just read.
    int FOperandSteers = 0;
    int FJoins = 0;
    bool FCallable = false;
    // The element the last name gave.
    TAbsElement* FSole = nullptr;
    // Whether the operand at hand is past the first of a bound or label,
    // and what that first one was.
    bool FFirstTaken = false;
    TPascalKindOfType FFirstLiteralKind = ktUnknown;
    TAbsElement* FFirstNamed = nullptr;
};

void TCodeParser::ParseArrayBounds() { TBoundReading(*this, TBoundReading::TOf::Array).ReadArrayBounds(); }

void TCodeParser::ParseVariantLabels() {
    TBoundReading(*this, TBoundReading::TOf::VariantLabels).ReadVariantLabels();
}

TAbsElement* TCodeParser::ParseSubrangeType(TAbsElement* Declared, bool InSetOf) {
    TBoundReading reading(*this, TBoundReading::TOf::Subrange);
    reading.ReadSubrange();
    // The subrange's host is its lower bound's: a literal's kind, a
    // constant's type; unknown after a call, a typecast or a parenthesis.
    TAbsElement* named = reading.FirstNamed();
    TPascalKindOfType host = reading.FirstLiteralKind();
    if (named != nullptr && named->IsExactlyConstant()) {
        const auto* bound = static_cast<const TAbsTypedElement*>(named);
        host = bound->PasType() != nullptr ? bound->PasType()->PasTypeKind() : bound->PasTypeKind();
    }
    MarkSubrangeType(Declared, InSetOf, host);
    // A typecast's type (TEnum(0)..TEnum(3)) is what the subrange's values
    // are: the element type of a set of it, the type of a variable of it.
    if (named == nullptr || !named->IsExactlyType()) return nullptr;
    SetPendingType(static_cast<TPascalType*>(named));
    return named;
}

}  // namespace orl
