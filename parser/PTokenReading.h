#pragma once
// The part of an expression climb's context that the parser's readers share:
// they read tokens for what the tokens do (bindings, a value's text), not to
// compute a value, so a part's value is only whether anything was read, and
// joining parts adds nothing.

#include <cstdint>
#include <string>
#include <tuple>
#include <utility>

#include "parser/PAbsPars.h"
#include "parser/PContext.h"
#include "parser/PMemberSteering.h"
#include "parser/PSyntaxErrors.h"
#include "source/PExpressionClimb.h"

namespace orl {

// Whether a token after a caret where an operand begins makes a control
// character of it (^M, ^[, ^@): one character, never a name looked up.
inline bool MakesControlCharacter(TToken Token, const std::string& Text) {
    return (Token == toSymbol && Text.size() == 1) || Token == toLeftBrack || Token == toRightBrack ||
           Token == toBackslash || Token == toAt;
}

class TTokenReading {
public:
    using TValue = bool;  // whether anything was read
    using TMark = int;

    TMark Mark() const { return 0; }
    bool Prefixed(int, bool, TMark) { return true; }
    bool Combine(int, bool, bool, TMark) { return true; }
    void ChainedRelation() {}
    void Nest() {}
    void Unnest() {}

protected:
    // The selectors after an operand: a call's or an index's brackets, a
    // dereference, a member after a dot (a reserved word too: the statement
    // buffer gives one after a dot as a name). The reader does what each
    // does: Brackets() (false where brackets select nothing here: they end
    // the operand), Dereference(), Dot(), then MemberName() where a name
    // follows; AtEnd() says where the expression ended. What was read: no
    // selector, one call's arguments alone, or any other. The designator's
    // reading is the one reader, after a name and after a value read
    // already (TCodeParser::ParseValueSelectors), for every context.
    enum class TSelectors : std::uint8_t { None, Call, Other };
    template <class TReader>
    static TSelectors ReadSelectors(TReader& Reader, const TParserContext& Ctx) {
        TSelectors read = TSelectors::None;
        while (!Reader.AtEnd()) {
            const TToken token = Ctx.CurrToken();
            switch (token) {
            case toLeftPar:
            case toLeftBrack:
                if (!Reader.Brackets()) return read;
                break;
            case toCaret:
                Reader.Dereference();
                break;
            case toDot:
                Reader.Dot();
                if (!Reader.AtEnd() && Ctx.CurrToken() == toSymbol && Ctx.CurrKeyword() == sNone) Reader.MemberName();
                break;
            default:
                return read;
            }
            read = read == TSelectors::None && token == toLeftPar ? TSelectors::Call : TSelectors::Other;
        }
        return read;
    }

    // "if C then A else B" where an operand stands (from Delphi 13 on), its
    // "if" at hand: the condition and the first value each up to the word
    // after it, the second value as far as the expression around it goes,
    // for no operator binds more loosely. Reading takes each of the three
    // words (TakeConditionalWord) and may undo what the condition did to
    // the value (ConditionBegins, ConditionRead), and what the first value
    // did before the second is read (FirstValueRead); while a "then" or
    // "else" is due, such a word ends no expression (ConditionalWordDue).
    // Gives the two values and what FirstValueRead gave.
    template <class TReading>
    auto ReadConditional(TReading& Reading, TAbstractParser& Parser, const TParserContext& Ctx) {
        if (!Ctx.AtLeast(TCompilerVersion::D13Win32)) Parser.SyntaxError(syntax_error::ConditionalExpressionTooEarly);
        Parser.CheckNestingRoom();
        ++FConditionalWordsDue;
        const auto before = Reading.ConditionBegins();
        Reading.TakeConditionalWord();
        ClimbExpression(Reading);
        Reading.ConditionRead(before);
        TakeDue(Reading, Parser, Ctx, sThen, syntax_error::ThenExpectedInConditionalExpression);
        auto first = ClimbExpression(Reading);
        auto firstRead = Reading.FirstValueRead(before);
        --FConditionalWordsDue;
        TakeDue(Reading, Parser, Ctx, sElse, syntax_error::ElseExpectedInConditionalExpression);
        auto second = ClimbExpression(Reading);
        return std::tuple{std::move(first), std::move(firstRead), std::move(second)};
    }
    bool ConditionalWordDue(const TParserContext& Ctx) const {
        return FConditionalWordsDue > 0 && Ctx.CurrToken() == toSymbol &&
               (Ctx.CurrKeyword() == sThen || Ctx.CurrKeyword() == sElse);
    }
    int ConditionBegins() { return 0; }
    void ConditionRead(int) {}
    int FirstValueRead(int) { return 0; }

private:
    template <class TReading>
    static void TakeDue(TReading& Reading, TAbstractParser& Parser, const TParserContext& Ctx, TCodeKind Word,
                        int Error) {
        if (Ctx.CurrToken() != toSymbol || Ctx.CurrKeyword() != Word) Parser.SyntaxError(Error);
        Reading.TakeConditionalWord();
    }

    int FConditionalWordsDue = 0;
};

// The range operator's rule of every context that reads ranges: a range
// whose lower bound ends in a name has its upper bound named in the scope
// the lower one was, not as a member of the type the lower one left
// (xwAdd..xwRemove with constants of this unit named as values of another
// unit's enumeration, Limits(0).Lo..K2 with K2 a field of the record too).
class TRangeSteering {
public:
    // After a name of an operand that began where the steering stood at
    // SteersBefore: whether the name ends a range's lower bound.
    void NameRead(const TParserContext& Ctx, int SteersBefore) {
        FLowerSteers = Ctx.CurrToken() == toDoubleDot ? SteersBefore : -1;
    }
    // At "..": the steering back where it stood before the lower bound;
    // whether that ended in a name.
    bool TakeRange(TParserContext& Ctx) {
        if (FLowerSteers < 0) return false;
        Ctx.PopSteersTo(std::exchange(FLowerSteers, -1));
        return true;
    }

private:
    // Where the steering stood before a name that ended at "..".
    int FLowerSteers = -1;
};

// The value a parenthesised operand gives a selector after it ((Box).Count,
// (P)^.X, (Box).Make.Run), as a designator's own value would: what its
// operand left steering, else its one name's own type; none where an
// operator or a comma joins operands in it ((A + B).X), but for a cast by
// "as", whose type is the value's ((X as T).Y). A reader counts what joins
// operands (Joins) and knows the element its last name gave (Sole). The
// same reading gives a whole expression's value, read from where it began.
class TParenthesisSteering {
public:
    // At the "(", or where the expression begins.
    TParenthesisSteering(const TParserContext& Ctx, int Joins) : FSteers(Ctx.SteerStack().Count()), FJoins(Joins) {}
    // Past the ")".
    void Closed(TParserContext& Ctx, int Joins, const TAbsElement* Sole) const {
        if (!BeginsSelector(Ctx.CurrToken())) return;
        const bool steered = Ctx.SteerStack().Count() > FSteers;
        if (steered && Ctx.PeekSteerPurpose() == puAfterAs) return;
        if (Joins != FJoins) {
            if (steered) Ctx.PopSteersTo(FSteers);
        } else if (!steered && Sole != nullptr && Sole->IsAbsBaseElement()) {
            Ctx.PushSteer(SteeringForMember(static_cast<const TAbsBaseElement*>(Sole)), puNone);
        }
    }
    // Past the ")": whether the steering at hand is the value's.
    bool Steers(const TParserContext& Ctx) const { return Ctx.SteerStack().Count() > FSteers; }
    // The type the value read so far steers by.
    TSteerTypeItem Value(const TParserContext& Ctx, int Joins, const TAbsElement* Sole) const {
        const bool steered = Ctx.SteerStack().Count() > FSteers;
        if (steered && Ctx.PeekSteerPurpose() == puAfterAs) return Ctx.SteerStack().Peek();
        if (Joins != FJoins) return {};
        if (steered) return Ctx.SteerStack().Peek();
        if (Sole == nullptr || !Sole->IsAbsBaseElement()) return {};
        return {SteeringForMember(static_cast<const TAbsBaseElement*>(Sole)), puNone};
    }

private:
    const int FSteers;
    const int FJoins;
};

}  // namespace orl
