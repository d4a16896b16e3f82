// The reader of bounds and labels: one climb of expressions whose operands
// are literals, names with their selectors and parenthesised values; the
// policy says what a name may be, whether the steering around names it and
// where the values end.

#include "parser/PValueReading.h"

#include <utility>

#include "parser/PParserServices.h"
#include "predefined/PTypes.h"
#include "source/PExpressionClimb.h"
#include "source/PKeyword.h"

namespace orl {

namespace {

// Whether the token at hand ends a value read by Policy, Depth brackets of
// the value's own deep, a conditional's "then" or "else" not due.
TValueEnd ValueEndAt(const TValuePolicy& Policy, const TParserContext& Ctx, int Depth, bool ConditionalDue,
                     bool InExportName) {
    using TEnd = TValuePolicy::TEnd;
    const bool declared = Policy.End == TEnd::Value || Policy.End == TEnd::ValueAtComma;
    // A declaration's value closes its own brackets; what ends a bound
    // ends it inside them too.
    const TValueEnd closes = !declared || Depth == 0 ? TValueEnd::AtToken : TValueEnd::None;
    switch (Ctx.CurrToken()) {
    case toEndOfFile:
        return TValueEnd::PastToken;
    case toRightBrack: case toSemicolon:
        return closes;
    case toRightPar:
        return declared || Policy.End == TEnd::TypeText ? closes : TValueEnd::None;
    case toEquals:
        return Policy.End == TEnd::TypeText ? TValueEnd::AtToken : TValueEnd::None;
    case toColon:
        return Policy.End == TEnd::VariantColon || Policy.End == TEnd::CaseLabel ? TValueEnd::AtToken
                                                                                 : TValueEnd::None;
    case toComma:
        if (Policy.End == TEnd::CaseLabel) return TValueEnd::AtToken;
        return Policy.End == TEnd::ValueAtComma && Depth == 0 ? TValueEnd::PastToken : TValueEnd::None;
    case toSymbol: {
        const TCodeKind kind = Ctx.CurrKeyword();
        if (kind != sNone) {
            const bool held = kind == sNot || kind == sNil || kind == sIf || ConditionalDue ||
                              BinaryLevelOf(toSymbol, kind) != TOperatorLevel::None ||
                              (Policy.DeclaredWords && (kind == sString || kind == sLibrary || kind == sOn));
            return held ? TValueEnd::None : TValueEnd::PastToken;
        }
        if (!Policy.HintDirectives || Depth != 0) return TValueEnd::None;
        const TCodeKind directive = Ctx.CurrDirective();
        const bool ends = directive == sName || directive == sRead || directive == sWrite ||
                          (directive == sIndex && InExportName);
        return ends ? TValueEnd::AtToken : TValueEnd::None;
    }
    default:
        return TValueEnd::None;
    }
}

// What the binary operator at hand computes.
TConstOp ValueOperatorOf(const TParserContext& Ctx) {
    switch (Ctx.CurrToken()) {
    case toPlus: return TConstOp::Plus;
    case toMinus: return TConstOp::Minus;
    case toMultiply: return TConstOp::Times;
    case toDiv: return TConstOp::Divide;
    case toSymbol:
        switch (Ctx.CurrKeyword()) {
        case sDiv: return TConstOp::IntDiv;
        case sMod: return TConstOp::Mod;
        case sShl: return TConstOp::Shl;
        case sShr: return TConstOp::Shr;
        case sAnd: return TConstOp::And;
        case sOr: return TConstOp::Or;
        case sXor: return TConstOp::Xor;
        default: return TConstOp::Other;
        }
    default: return TConstOp::Other;
    }
}

// The operator at hand's level, the value not ended there.
TOperatorLevel ValueOperatorAt(const TValuePolicy& Policy, const TParserContext& Ctx) {
    const TToken token = Ctx.CurrToken();
    if (token == toDoubleDot) return TOperatorLevel::Range;
    if (Policy.DeclaredWords && token == toSymbol && (Ctx.CurrKeyword() == sIs || Ctx.CurrKeyword() == sAs))
        return TOperatorLevel::None;
    return BinaryLevelOf(token, Ctx.CurrKeyword());
}

// Whether a prefix is at hand, and which.
bool ValuePrefixAt(const TValuePolicy& Policy, const TParserContext& Ctx, TConstOp& Op) {
    switch (Ctx.CurrToken()) {
    case toPlus: Op = TConstOp::Plus; return true;
    case toMinus: Op = TConstOp::Minus; return true;
    case toAt:
        Op = TConstOp::Address;
        return Policy.DeclaredWords;
    case toSymbol:
        Op = TConstOp::Not;
        return Ctx.CurrKeyword() == sNot;
    default:
        return false;
    }
}

}  // namespace

TCodeParser::TValueReading::TValueReading(TCodeParser& Parser, const TValuePolicy& Policy, TValueKeeper* Keeper)
    : P(Parser), ctx(*Parser.FContext), FPolicy(Policy), FKeeper(Keeper) {
    P.CheckNestingRoom();
    // A bound is no argument of a call around.
    ctx.PokeCallParamIndexStack(-1);
}

TValueNamed TCodeParser::TValueReading::ReadValue() {
    // A bound is looked up beyond the types a type's text names, for as
    // long as a value is read: the statement after a label's ":" is no bound.
    const TReadingValue inBounds(ctx);
    FNamed = {};
    FFirstTaken = false;
    const int steers = ctx.SteerStack().Count();
    ClimbExpression(*this);
    // What the value's type steers selects nothing of what follows it.
    if (ctx.SteerStack().Count() > steers) ctx.PopSteersTo(steers);
    return FNamed;
}

TConstValue TCodeParser::TValueReading::ReadExpression() {
    FNamed = {};
    FFirstTaken = false;
    return ClimbExpression(*this);
}

void TCodeParser::TValueReading::ReadList() {
    while (!AtEnd()) {
        ReadValue();
        // A comma between values, or what no value begins with.
        if (!AtEnd()) P.GetNextToken();
    }
}

// Inside a kept value's own brackets a closing one ends what is read in
// them, as it ends a bound's.
TValueEnd TCodeParser::TValueReading::EndAt() const {
    const TValueEnd end = ValueEndAt(FPolicy, ctx, FOwnBrackets, ConditionalWordDue(ctx), P.FInExportName);
    if (end == TValueEnd::None && FOwnBrackets > 0 && (ctx.CurrToken() == toRightPar || ctx.CurrToken() == toRightBrack))
        return TValueEnd::AtToken;
    return end;
}

TOperatorLevel TCodeParser::TValueReading::BinaryLevel() const {
    if (AtEnd()) return TOperatorLevel::None;
    return ValueOperatorAt(FPolicy, ctx);
}

TConstOp TCodeParser::TValueReading::TakeBinary() {
    ++FJoins;
    if (ctx.CurrToken() == toDoubleDot) {
        FRange.TakeRange(ctx);
        // The upper bound's first operand is what it names.
        if (FNesting == 0) {
            FNamed.Range = true;
            FFirstTaken = false;
        }
        P.GetNextToken();
        return TConstOp::Other;
    }
    FFirstTaken = true;
    // An operator ends its left operand, as in any expression of a
    // statement: what that selected steers no name after it.
    if (FKeeper != nullptr) FKeeper->OperandEnds();
    if (ctx.SteerStack().Count() > FLeftSteers) ctx.PopSteersTo(FLeftSteers);
    const TConstOp op = ValueOperatorOf(ctx);
    // "<=", ">=" and "<>" come as two tokens.
    const TToken token = ctx.CurrToken();
    if (token == toLeftChevron || token == toRightChevron) {
        TToken next = toNone;
        P.FStatementBuf->PeekNext(next);
        if (next == toEquals || (token == toLeftChevron && next == toRightChevron)) P.GetNextToken();
    }
    P.GetNextToken();
    return op;
}

bool TCodeParser::TValueReading::TakePrefix(TConstOp& Op) {
    if (AtEnd() || !ValuePrefixAt(FPolicy, ctx, Op)) return false;
    P.GetNextToken();
    return true;
}

// A conditional's value is no one name's.
void TCodeParser::TValueReading::TakeConditionalWord() {
    ++FJoins;
    if (FKeeper != nullptr) FKeeper->OperandEnds();
    P.GetNextToken();
}

// Where the steering stood as the operand began is where a range's upper
// bound after a member it selects is named, and what an operator after it
// goes back to.
TConstValue TCodeParser::TValueReading::Operand(TMark) {
    const int at = ctx.SteerStack().Count();
    const int outer = std::exchange(FOperandSteers, at);
    const TConstValue read = Primary();
    FOperandSteers = outer;
    FLeftSteers = at;
    return read;
}

// An operator written where an operand belongs is passed over, and leaves
// the value nothing known.
TConstValue TCodeParser::TValueReading::Primary() {
    const bool first = !std::exchange(FFirstTaken, true);
    FSole = nullptr;
    bool skewed = false;
    const auto value = [&skewed](const TConstValue& V) { return skewed ? TConstValue::Unknown() : V; };
    for (;;) {
        if (AtEnd()) return value(TConstValue::Nothing());
        const TToken token = ctx.CurrToken();
        switch (token) {
        case toSymbol: {
            const TCodeKind word = ctx.CurrKeyword();
            if (word == sIf) {
                const TValueKindSoFar before = ConditionBegins();
                const auto [firstValue, firstKind, secondValue] = ReadConditional(*this, P, ctx);
                return value(FKeeper != nullptr ? FKeeper->Conditional(before, firstValue, firstKind, secondValue)
                                                : TConstValue::Unknown());
            }
            // SizeOf(string): "string" where a declared value holds it.
            if (word == sNil || word == sString) return value(Literal(ktUnknown, false, TConstValue::Unknown()));
            if (BinaryLevel() != TOperatorLevel::None) {
                P.GetNextToken();
                skewed = true;
                continue;
            }
            return value(NameWithSelectors(first));
        }
        case toInteger: case toFloat: {
            if (token == toInteger && ctx.CurrTokenString() != "0" && LocIsReportedHere())
                P.RecordFinding(TParserFinding::CodeLitNumber, ctx.CurrTokenString(), P.Location());
            if (FKeeper != nullptr) FKeeper->Literal();
            const TConstValue literal =
                token == toInteger ? TConstValue::OfIntegerLiteral(ctx.CurrTokenString()) : TConstValue::Real();
            return value(Literal(token == toInteger ? ktInt32 : ktUnknown, first, literal));
        }
        case toAnsiString: case toUnicodeString: {
            if (ctx.CurrTokenString().size() > 1 && LocIsReportedHere())
                P.RecordFinding(TParserFinding::CodeLitString, ctx.CurrTokenString(), P.Location());
            if (FKeeper != nullptr) FKeeper->Literal();
            const TPascalType* nativeChar = BasicType(P.FRun, btChar);
            return value(Literal(nativeChar != nullptr ? nativeChar->PasTypeKind() : ktUnknown, first,
                                 TConstValue::Unknown()));
        }
        case toCaret:
            // ^M, ^[: a character, whose letter names nothing; ^M^J are two.
            P.GetNextToken();
            skewed = true;
            if (!MakesControlCharacter(ctx.CurrToken(), ctx.CurrTokenString())) continue;
            while (ctx.NextToken() == toCaret) {
                P.GetNextToken();
                P.GetNextToken();
                if (!MakesControlCharacter(ctx.CurrToken(), ctx.CurrTokenString())) break;
            }
            return value(Literal(ktUnknown, false, TConstValue::Unknown()));
        case toLeftPar:
            return value(Parenthesis());
        case toLeftBrack:
            // A set, where a kept value holds one.
            if (FKeeper != nullptr) return value(Set());
            return value(TConstValue::Nothing());
        default:
            return value(TConstValue::Nothing());
        }
    }
}

// Values joined by operators or commas up to the ")", which ends the list
// wherever it stands; selectors after it select from what it gives. Its
// value is its one expression's, else nothing known.
TConstValue TCodeParser::TValueReading::Parenthesis() {
    P.CheckNestingRoom();
    const TParenthesisSteering value(ctx, FJoins);
    if (FKeeper != nullptr) FKeeper->Opens(true);
    ++FOpenParens;
    ++FNesting;
    ++FOwnBrackets;
    P.GetNextToken();
    TConstValue inner = TConstValue::Nothing();
    int parts = 0;
    while (!AtEnd() && ctx.CurrToken() != toRightPar) {
        inner = ClimbExpression(*this);
        ++parts;
        if (!AtEnd() && ctx.CurrToken() != toRightPar) {
            parts = 2;
            TakeSeparator();
        }
    }
    --FNesting;
    --FOwnBrackets;
    if (FKeeper != nullptr) FKeeper->Closed();
    if (ctx.CurrToken() != toRightPar) return TConstValue::Unknown();  // where the list ends, with the parenthesis open
    --FOpenParens;
    P.GetNextToken();
    value.Closed(ctx, FJoins, FSole);
    const std::uint32_t before = ctx.TokenNumber();
    Tail(nullptr, false, value.Steers(ctx));
    return parts == 1 ? Selected(inner, before) : TConstValue::Unknown();
}

// A set's elements and ranges up to its "]": of a value nothing known.
TConstValue TCodeParser::TValueReading::Set() {
    P.CheckNestingRoom();
    FKeeper->Opens(false);
    ++FNesting;
    ++FOwnBrackets;
    P.GetNextToken();
    while (!AtEnd() && ctx.CurrToken() != toRightBrack) {
        ClimbExpression(*this);
        if (!AtEnd() && ctx.CurrToken() != toRightBrack) TakeSeparator();
    }
    --FNesting;
    --FOwnBrackets;
    FKeeper->Closed();
    if (ctx.CurrToken() == toRightBrack) P.GetNextToken();
    FSole = nullptr;
    Tail(nullptr, false, false);
    return TConstValue::Unknown();
}

// What joins the parts of a bracket: after a comma or semicolon a part
// begins anew.
void TCodeParser::TValueReading::TakeSeparator() {
    ++FJoins;
    if (FKeeper != nullptr && (ctx.CurrToken() == toComma || ctx.CurrToken() == toSemicolon)) FKeeper->PartBegins();
    P.GetNextToken();
}

// A name with its selectors: its value is what the name gave, where no
// selector follows its call. A name not found before a parenthesis is a
// typecast whose value is the kept value's own (TColor($F03030), a type not
// in the run).
TConstValue TCodeParser::TValueReading::NameWithSelectors(bool First) {
    const bool steers = Name(First, false, ctx.SteerStack().Count());
    if (FKeeper != nullptr && FSole == nullptr && ctx.CurrToken() == toLeftPar) {
        Parenthesis();
        return TConstValue::Unknown();
    }
    const TConstValue named = FNamedValue;
    const std::uint32_t before = ctx.TokenNumber();
    Tail(FSole, true, steers);
    return Selected(named, before);
}

// A name with its selectors, a routine named with its call: whether what
// it gives steers (the type a call returns), which an index after it selects
// an element of. A range's upper bound after it is named where the steering
// stood at Steers.
bool TCodeParser::TValueReading::Name(bool First, bool Member, int Steers) {
    const int before = ctx.SteerStack().Count();
    ctx.SetReadNextToken(true);
    TAbsElement* element = nullptr;
    if (Member || FKeeper == nullptr || !FKeeper->OwnName(element)) element = LookUp(Member);
    FRange.NameRead(ctx, Steers);
    // A routine a declared value names without arguments is a procedural
    // value (Table: array of TProc = (DecodeA, DecodeB)): no call of the
    // routine the value stands in.
    const bool called = FKeeper == nullptr || ctx.CurrToken() == toLeftPar;
    if (element != nullptr && element->IsSubprog() && called) {
        // The flag belongs to the routine actually called: among overloads
        // that is the one the arguments chose.
        if (TAbsSubprog* called = P.ParseCallTail(static_cast<TAbsSubprog*>(element))) element = called;
        if (element->IsAnyFunction()) static_cast<TPascalFunction*>(element)->SetCalledAsFunc(true);
    }
    FSole = element;
    if (FKeeper != nullptr) FNamedValue = FKeeper->Named(element);
    if (First) {
        TNamedValue& bound = BoundAtHand();
        bound.Element = element;
        if (element != nullptr && element->IsExactlyConstant()) {
            const auto* constant = static_cast<const TAbsTypedElement*>(element);
            bound.Kind = constant->PasType() != nullptr ? constant->PasType()->PasTypeKind() : constant->PasTypeKind();
        }
    }
    P.TakePendingToken();
    return ctx.SteerStack().Count() > before;
}

// An operand's first name where the policy wants the scope's alone is read
// with nothing steering; a member is named where the value before it steers.
TAbsElement* TCodeParser::TValueReading::LookUp(bool Member) {
    if (Member || !FPolicy.ScopeNames) return P.ParseDesignator(FPolicy.Kinds, nullptr, nullptr, -1, nullptr, false);
    const int steers = ctx.SteerStack().Count();
    ctx.PushNilSteer();
    TAbsElement* element = P.ParseDesignator(FPolicy.Kinds, nullptr, nullptr, -1, nullptr, false);
    ctx.PopSteersTo(steers);
    return element;
}

// A literal with its selectors ('ABC'[1]): of its value V where none
// follows.
TConstValue TCodeParser::TValueReading::Literal(TPascalKindOfType Kind, bool First, const TConstValue& V) {
    if (First) BoundAtHand().Kind = Kind;
    P.GetNextToken();
    const std::uint32_t before = ctx.TokenNumber();
    Tail(nullptr, false, false);
    return Selected(V, before);
}

// The selectors after an operand, read by the designator's reading: a
// call's brackets after a name (F(X)(Y)), an index, a dereference; a member
// of what the operand gives is a name of the value.
bool TCodeParser::TValueReading::Tail(TAbsElement* Element, bool Callable, bool Steers) {
    for (;;) {
        TValueSelectors value;
        value.Element = Element;
        value.Callable = Callable;
        value.Steers = Steers;
        const TValueSelected selected = P.ParseValueSelectors(value);
        if (selected.Selected()) FSole = nullptr;
        if (!selected.MemberDue) return true;
        Steers = Name(false, true, FOperandSteers);
        Element = FSole;
        Callable = true;
    }
}

bool TCodeParser::TValueReading::LocIsReportedHere() const {
    IParserServices* services = ParserServices(P.FRun);
    return FPolicy.NotesLiterals && P.FSrcMod != nullptr && services != nullptr && ctx.MajorCodeType() == ctCode &&
           services->LocIsReported(P.Location());
}

}  // namespace orl
