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

// A bound is looked up beyond the types a type's text names, for as long as
// a value is read: the statement after a label's ":" is no bound.
class TInBounds {
public:
    explicit TInBounds(TParserContext& Ctx) : FCtx(Ctx) { FCtx.EnterBounds(); }
    ~TInBounds() { FCtx.LeaveBounds(); }
    TInBounds(const TInBounds&) = delete;
    TInBounds& operator=(const TInBounds&) = delete;

private:
    TParserContext& FCtx;
};

}  // namespace

TCodeParser::TValueReading::TValueReading(TCodeParser& Parser, const TValuePolicy& Policy)
    : P(Parser), ctx(*Parser.FContext), FPolicy(Policy) {
    P.CheckNestingRoom();
    // A bound is no argument of a call around.
    ctx.PokeCallParamIndexStack(-1);
}

TValueNamed TCodeParser::TValueReading::ReadValue() {
    const TInBounds inBounds(ctx);
    FNamed = {};
    FFirstTaken = false;
    const int steers = ctx.SteerStack().Count();
    ClimbExpression(*this);
    // What the value's type steers selects nothing of what follows it.
    if (ctx.SteerStack().Count() > steers) ctx.PopSteersTo(steers);
    return FNamed;
}

void TCodeParser::TValueReading::ReadList() {
    while (!AtEnd()) {
        ReadValue();
        // A comma between values, or what no value begins with.
        if (!AtEnd()) P.GetNextToken();
    }
}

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

TOperatorLevel ValueOperatorAt(const TValuePolicy& Policy, const TParserContext& Ctx) {
    const TToken token = Ctx.CurrToken();
    if (token == toDoubleDot) return TOperatorLevel::Range;
    if (Policy.DeclaredWords && token == toSymbol && (Ctx.CurrKeyword() == sIs || Ctx.CurrKeyword() == sAs))
        return TOperatorLevel::None;
    return BinaryLevelOf(token, Ctx.CurrKeyword());
}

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

bool TCodeParser::TValueReading::AtEnd() const {
    return ValueEndAt(FPolicy, ctx, 0, ConditionalWordDue(ctx), P.FInExportName) != TValueEnd::None;
}

TOperatorLevel TCodeParser::TValueReading::BinaryLevel() const {
    if (AtEnd()) return TOperatorLevel::None;
    return ValueOperatorAt(FPolicy, ctx);
}

int TCodeParser::TValueReading::TakeBinary() {
    ++FJoins;
    if (ctx.CurrToken() == toDoubleDot) {
        FRange.TakeRange(ctx);
        // The upper bound's first operand is what it names.
        if (FNesting == 0) {
            FNamed.Range = true;
            FFirstTaken = false;
        }
    } else {
        FFirstTaken = true;
        // An operator ends its left operand, as in any expression of a
        // statement: what that selected steers no name after it.
        if (ctx.SteerStack().Count() > FLeftSteers) ctx.PopSteersTo(FLeftSteers);
    }
    P.GetNextToken();
    return 0;
}

bool TCodeParser::TValueReading::TakePrefix(int&) {
    TConstOp op = TConstOp::None;
    if (AtEnd() || !ValuePrefixAt(FPolicy, ctx, op)) return false;
    P.GetNextToken();
    return true;
}

// A conditional's value is no one name's.
void TCodeParser::TValueReading::TakeConditionalWord() {
    ++FJoins;
    P.GetNextToken();
}

// Where the steering stood as the operand began is where a range's upper
// bound after a member it selects is named, and what an operator after it
// goes back to.
bool TCodeParser::TValueReading::Operand(TMark) {
    const int at = ctx.SteerStack().Count();
    const int outer = std::exchange(FOperandSteers, at);
    const bool read = Primary();
    FOperandSteers = outer;
    FLeftSteers = at;
    return read;
}

bool TCodeParser::TValueReading::Primary() {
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
            if (ctx.CurrKeyword() == sNil) return Literal(ktUnknown, false);
            // An operator where an operand belongs is passed over.
            if (BinaryLevel() != TOperatorLevel::None) {
                P.GetNextToken();
                continue;
            }
            return Tail(Name(first, false, ctx.SteerStack().Count()));
        case toInteger: case toFloat:
            if (token == toInteger && ctx.CurrTokenString() != "0" && LocIsReportedHere())
                P.RecordFinding(TParserFinding::CodeLitNumber, ctx.CurrTokenString(), P.Location());
            return Literal(token == toInteger ? ktInt32 : ktUnknown, first);
        case toAnsiString: case toUnicodeString: {
            if (ctx.CurrTokenString().size() > 1 && LocIsReportedHere())
                P.RecordFinding(TParserFinding::CodeLitString, ctx.CurrTokenString(), P.Location());
            const TPascalType* nativeChar = BasicType(P.FRun, btChar);
            return Literal(nativeChar != nullptr ? nativeChar->PasTypeKind() : ktUnknown, first);
        }
        case toCaret:
            // ^A: the character's name follows.
            P.GetNextToken();
            continue;
        case toLeftPar:
            return Parenthesis();
        default:
            return false;
        }
    }
}

// Values joined by operators or commas up to the ")", which ends the list
// wherever it stands; selectors after it select from what it gives.
bool TCodeParser::TValueReading::Parenthesis() {
    P.CheckNestingRoom();
    const TParenthesisSteering value(ctx, FJoins);
    ++FOpenParens;
    ++FNesting;
    P.GetNextToken();
    while (!AtEnd() && ctx.CurrToken() != toRightPar) {
        ClimbExpression(*this);
        if (!AtEnd() && ctx.CurrToken() != toRightPar) {
            ++FJoins;
            P.GetNextToken();
        }
    }
    --FNesting;
    if (ctx.CurrToken() != toRightPar) return true;  // where the list ends, with the parenthesis open
    --FOpenParens;
    P.GetNextToken();
    value.Closed(ctx, FJoins, FSole);
    return Tail(false);
}

// A name with its selectors, a routine named with its call: whether a
// call's brackets may follow. A range's upper bound after it is named
// where the steering stood at Steers.
bool TCodeParser::TValueReading::Name(bool First, bool Member, int Steers) {
    ctx.SetReadNextToken(true);
    TAbsElement* element = LookUp(Member);
    FRange.NameRead(ctx, Steers);
    if (element != nullptr && element->IsSubprog()) {
        // The flag belongs to the routine actually called: among overloads
        // that is the one the arguments chose.
        if (TAbsSubprog* called = P.ParseCallTail(static_cast<TAbsSubprog*>(element))) element = called;
        if (element->IsAnyFunction()) static_cast<TPascalFunction*>(element)->SetCalledAsFunc(true);
    }
    FSole = element;
    if (First) {
        TNamedValue& bound = BoundAtHand();
        bound.Element = element;
        if (element != nullptr && element->IsExactlyConstant()) {
            const auto* constant = static_cast<const TAbsTypedElement*>(element);
            bound.Kind = constant->PasType() != nullptr ? constant->PasType()->PasTypeKind() : constant->PasTypeKind();
        }
    }
    P.TakePendingToken();
    return true;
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

// A literal with its selectors ('ABC'[1]).
bool TCodeParser::TValueReading::Literal(TPascalKindOfType Kind, bool First) {
    if (First) BoundAtHand().Kind = Kind;
    P.GetNextToken();
    return Tail(false);
}

// The selectors after an operand, read as every reader of expressions
// reads them: a call's brackets after a name (F(X)(Y)), an index, a
// dereference, a member of what the operand gives.
bool TCodeParser::TValueReading::Tail(bool AfterName) {
    FCallable = AfterName;
    ReadSelectors(*this, ctx);
    return true;
}

bool TCodeParser::TValueReading::Brackets() {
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
    FCallable = false;
    FSole = nullptr;
    P.TakePendingToken();
    return true;
}

// An index's values, the scope's names, up to its "]".
void TCodeParser::TValueReading::Index() {
    P.CheckNestingRoom();
    P.GetNextToken();
    ++FNesting;
    while (!AtEnd()) {
        ClimbExpression(*this);
        if (!AtEnd()) P.GetNextToken();
    }
    --FNesting;
    if (ctx.CurrToken() == toRightBrack) P.GetNextToken();
    FCallable = false;
    FSole = nullptr;
}

void TCodeParser::TValueReading::Dereference() {
    P.GetNextToken();
    if (ctx.CurrSteerType() != nullptr && ctx.CurrSteerType()->BaseType() != nullptr)
        ctx.ChangeCurrSteerType(ctx.CurrSteerType()->BaseType());
    FCallable = false;
    FSole = nullptr;
}

void TCodeParser::TValueReading::Dot() { P.GetNextToken(); }

void TCodeParser::TValueReading::MemberName() { FCallable = Name(false, true, FOperandSteers); }

bool TCodeParser::TValueReading::LocIsReportedHere() const {
    IParserServices* services = ParserServices(P.FRun);
    return FPolicy.NotesLiterals && P.FSrcMod != nullptr && services != nullptr && ctx.MajorCodeType() == ctCode &&
           services->LocIsReported(P.Location());
}

}  // namespace orl
