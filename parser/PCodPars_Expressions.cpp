// Expressions: no tree is built. Every operand goes to the designator
// parser, which resolves and references its names and reads the selectors
// after an operand's value (a call of it, an index of a call's result);
// around that the expression keeps count of parentheses and brackets,
// decides where it ends (by end mode), and types an inline variable from
// its initial value.

#include <optional>
#include <tuple>
#include <utility>

#include "foundation/AsciiCase.h"
#include "model/PCodElem.h"
#include "model/PKnownNameKeys.h"
#include "model/PRefList.h"
#include "parser/PArgumentArithmetic.h"
#include "parser/PCodPars.h"
#include "parser/PTokenReading.h"
#include "parser/PMemberSteering.h"
#include "parser/PParserServices.h"
#include "predefined/PTypes.h"
#include "predefined/intrinsics/PFuncs.h"
#include "source/PCodTok.h"
#include "source/PExpressionClimb.h"
#include "source/PKeyword.h"

namespace orl {
namespace {

// Open brackets and parentheses of one expression. Every open bracket stays
// on the context's stacks, which the token hooks search, so a text of
// thousands of them would parse in quadratic time; no program nests so deep.
constexpr int kMaxBracketNesting = 1000;

bool BeforeTarget(const TAnalysisGlobals& Run, TCompilerVersion Version) {
    return Ordinal(Run.Compiler) < Ordinal(Version);
}

// What Ord gives for an argument of that type, as the compiler types it:
// an integer of the argument's own size (a Byte for an AnsiChar or a
// Boolean, a ShortInt for a ByteBool, a Word for a WideChar, the type
// itself for an integer), so IntToStr(Ord(C)) takes the overload of that
// size. Nil where Ord's declared Longint stands: an enumeration, whatever
// its count of values, a subrange, a type not known.
TPascalType* OrdinalResultType(TAnalysisGlobals& Run, const TPascalType* Argument) {
    if (Argument == nullptr) return nullptr;
    // Of a string or an array, which Ord does not take, the value is an
    // element (Ord(S[I]), Ord(Bytes[0])): one of its characters or items.
    switch (Argument->PasTypeKind()) {
    case ktAnsiString: case ktShortString: return BasicType(Run, btByte);
    case ktUnicodeString: case ktWideString: return BasicType(Run, btWord);
    case ktArrayDyn: case ktArrayStat:
        Argument = Argument->BaseType();
        if (Argument == nullptr || Argument->PasTypeKind() == ktArrayDyn || Argument->PasTypeKind() == ktArrayStat)
            return nullptr;
        break;
    default: break;
    }
    switch (Argument->PasTypeKind()) {
    case ktAnsiChar: case ktBoolean: return BasicType(Run, btByte);
    case ktWideChar: return BasicType(Run, btWord);
    case ktByteBool: return BasicType(Run, btShortInt);
    case ktWordBool: return BasicType(Run, btSmallInt);
    case ktInt8: case ktInt16: case ktInt32: case ktInt64: case ktUInt8: case ktUInt16: case ktUInt32:
    case ktUInt64:
        return const_cast<TPascalType*>(Argument);
    default: return nullptr;
    }
}

// What Low and High give for an argument that is an ordinal type or a value
// of one: a value of that type (Low(W) of a Word is a Word, so ToWord(Low(W))
// takes the overload for Word); for a string an Integer. Nil where the
// bound's type is not known here (an array's index, whose type a target may
// widen).
TPascalType* BoundResultType(TAnalysisGlobals& Run, const TAbsElement* Named) {
    // The argument a type or a value of one; a value's own declared type,
    // not the element type its value steers by (Low(Arr) of an array).
    const TPascalType* Argument = nullptr;
    if (Named != nullptr && Named->IsExactlyType())
        Argument = static_cast<const TPascalType*>(Named);
    else if (Named != nullptr && Named->IsTyped())
        Argument = static_cast<const TAbsTypedElement*>(Named)->PasType();
    if (Argument == nullptr) return nullptr;
    switch (Argument->PasTypeKind()) {
    case ktAnsiString: case ktUnicodeString: case ktWideString: return BasicType(Run, btInteger);
    case ktAnsiChar: case ktWideChar: case ktBoolean: case ktByteBool: case ktWordBool: case ktEnum:
    case ktInt8: case ktInt16: case ktInt32: case ktInt64: case ktUInt8: case ktUInt16: case ktUInt32: case ktUInt64:
        return const_cast<TPascalType*>(Argument);
    default: return nullptr;
    }
}

void GiveType(TAbsBaseElement* Var, TPascalType* Typ) {
    if (Typ == nullptr) return;
    Var->SetPasType(Typ);
    if (Var->IsTyped()) static_cast<TAbsTypedElement*>(Var)->SetPasTypeKind(Typ->PasTypeKind());
}

// The statement context of the one climb of expressions: operands are read
// by designators with their call tails and selectors, a parenthesis or a
// set constructor is an operand of its own, and what joins expressions
// (a comma, a colon, ":=") or ends them (then, do, of, a closing bracket)
// is met where the climb finds no operand. Each token is handed once, in
// the source's order, to the expression's steps (TSteps), which do what the
// token does and say when the expression has ended; a range's ".." and a
// conditional's words to steps of their own, the selectors after a value to
// the designator's reading, whose outcome the steps note.
template <class TSteps>
class TStatementReading : public TTokenReading {
public:
    TStatementReading(TAbstractParser& Parser, TParserContext& Context, TSteps& Steps)
        : FParser(Parser), ctx(Context), S(Steps) {}

    void ReadAll() { Joined(toNone); }

    TOperatorLevel BinaryLevel() const {
        if (AtEnd()) return TOperatorLevel::None;
        // A set's element or a bound may be a range.
        if (ctx.CurrToken() == toDoubleDot) return TOperatorLevel::Range;
        return BinaryLevelOf(ctx.CurrToken(), ctx.CurrKeyword());
    }
    int TakeBinary() {
        if (ctx.CurrToken() == toDoubleDot)
            S.TakeRange();
        else
            S.Step();
        return 0;
    }
    bool TakePrefix(int&) {
        if (AtEnd()) return false;
        const TToken token = ctx.CurrToken();
        const bool prefix = token == toPlus || token == toMinus || token == toAt ||
                            (token == toSymbol && ctx.CurrKeyword() == sNot);
        if (prefix) {
            FParser.CheckNestingRoom();
            S.Step();
        }
        return prefix;
    }
    // The climb goes deeper only through a prefix or a bracket, where the
    // room left is asked: Nest and Unnest do nothing.

    // Where the steering stood as the operand began is where a range's upper
    // bound after it is named.
    bool Operand(TMark) {
        int& steers = S.OperandSteers();
        const int outer = std::exchange(steers, ctx.SteerStack().Count());
        const bool read = Primary();
        S.OperandSteers() = outer;
        return read;
    }

    // A conditional value's words, and its condition read as a value of its
    // own (the steps say what that keeps apart).
    void TakeConditionalWord() { S.ConditionalWord(); }
    auto ConditionBegins() { return S.ConditionBegins(); }
    template <class TBefore>
    void ConditionRead(const TBefore& Before) {
        S.ConditionRead(Before);
    }
    template <class TBefore>
    int FirstValueRead(const TBefore&) {
        return S.Joins();
    }

private:
    bool AtEnd() const { return S.Finished() || ctx.CurrToken() == toEndOfFile; }

    // A primary with its selectors, past any operator where it belongs.
    bool Primary() {
        while (!AtEnd()) {
            const TToken token = ctx.CurrToken();
            switch (token) {
            case toLeftPar:
            case toLeftBrack: {
                // After an operand the designator's reading reads the call
                // or the index whole.
                if (S.AfterOperand()) return Tail(S.LastElement());
                S.Step();
                // A parenthesised operand is a primary of its own, with its
                // own selectors after it ((Box).Count, (Box).Make.Run).
                if (token == toLeftBrack) {
                    Joined(toRightBrack);
                    return Tail(nullptr);
                }
                const int joins = S.Joins();
                const TParenthesisSteering value(ctx, joins);
                if (Joined(toRightPar)) value.Closed(ctx, S.Joins(), S.Sole());
                return Tail(S.Joins() == joins ? S.Sole() : nullptr);
            }
            case toCaret:
            case toDot: {
                TToken next = toNone;
                const std::string text = ctx.PeekNextTokenNoFill(next, 0);
                if (token == toCaret && MakesControlCharacter(next, text)) {
                    S.Character();
                    return true;
                }
                // A selector where an operand belongs selects from nothing
                // read; the designator's reading passes over it.
                return Tail(nullptr);
            }
            case toRightPar: case toRightBrack: case toComma: case toColon: case toSemicolon: case toAssignment:
            case toBackslash:
                return false;
            case toSymbol:
                if (ctx.CurrKeyword() == sIf) {
                    const int joins = S.Joins();
                    S.ConditionalRead(joins, std::get<1>(ReadConditional(*this, FParser, ctx)));
                    return true;
                }
                if (ConditionalWordDue(ctx)) return false;
                [[fallthrough]];
            default:
                // An operator where an operand belongs is read as one.
                if (BinaryLevel() != TOperatorLevel::None) {
                    TakeBinary();
                    continue;
                }
                S.Step();
                return Tail(S.LastElement());
            }
        }
        return false;
    }

    // Expressions up to Close (read with it: whether it was), or to the end
    // of the whole.
    bool Joined(TToken Close) {
        if (Close != toNone) FParser.CheckNestingRoom();
        while (!AtEnd()) {
            if (Close != toNone && ctx.CurrToken() == Close) {
                S.Step();
                return true;
            }
            const int before = S.Steps();
            ClimbExpression(*this);
            if (S.Steps() == before && !AtEnd()) S.Step();
        }
        return false;
    }

    // A call's or an index's brackets after an operand, a dereference, a
    // member after a dot: read by the designator's reading, from what
    // Element (the operand's) gives; a member's name is an operand the
    // step reads, whose selectors follow.
    bool Tail(TAbsElement* Element) {
        for (;;) {
            if (!S.Selectors(Element).MemberDue) return true;
            S.Step();
            Element = S.LastElement();
        }
    }

    TAbstractParser& FParser;
    TParserContext& ctx;
    TSteps& S;
};

}  // namespace

// One expression of code as the statement context reads it: what the climb
// hands over token by token, with what the expression has met so far.
class TCodeParser::TExpressionReading {
public:
    TExpressionReading(TCodeParser& Parser, int EndMode, TAbsSubprog* CallTarget, int ParamIndex,
                       TAbsTypedElement* TypecastType, bool RecordSegments)
        : P(Parser), EndMode(EndMode), CallTarget(CallTarget), ParamIndex(ParamIndex), TypecastType(TypecastType),
          RecordSegments(RecordSegments), ctx(*Parser.FContext) {}

    void Read();

    // The steps the statement's reading takes (TStatementReading).
    void Step() { step(); }
    void TakeRange() { takeRange(); }
    bool Finished() const { return finished; }
    int Steps() const { return steps; }
    bool AfterOperand() const { return afterOperand; }
    int& OperandSteers() { return operandSteers; }
    int Joins() const { return joins; }
    TAbsElement* Sole() const { return sole; }
    TAbsElement* LastElement() const { return lastElement; }
    // The selectors after an operand, a parenthesis or a literal, read by
    // the designator's reading: a call of the value or an index only after
    // an operand. What they select refuses integer arithmetic; what a call
    // of a value returns is no one name's.
    TValueSelected Selectors(TAbsElement* Element) {
        TValueSelectors value;
        value.Element = Element;
        value.Callable = value.Steers = afterOperand;
        value.CallTarget = CallTarget;
        value.ParamIndex = ParamIndex;
        value.TypecastType = TypecastType;
        value.FormatArgs = formatArgs();
        const TValueSelected selected = P.ParseValueSelectors(value);
        if (!selected.Any()) return selected;
        ++steps;
        arithmetic.Refuse();
        afterOperand = false;
        if (selected.Called) sole = nullptr;
        return selected;
    }
    // ^M, ^M^J where an operand begins: characters, a literal; the letters
    // name nothing.
    void Character() {
        ++steps;
        ctx.SetReadNextToken(true);
        afterOperand = false;
        lastElement = nullptr;
        noteOperandIn(nullptr);
        arithmetic.Refuse();
        noteOperand(true);
        for (;;) {
            P.GetNextToken();
            P.GetNextToken();
            TToken next = toNone;
            const std::string text = ctx.PeekNextTokenNoFill(next, 0);
            if (ctx.CurrToken() != toCaret || !MakesControlCharacter(next, text)) break;
        }
    }
    // "if", "then" or "else" of a conditional value. Its value is no one
    // name's, and the types its first value left steer no name of the
    // second.
    void ConditionalWord() {
        ++steps;
        upperOfName = false;
        ctx.SetReadNextToken(true);
        ctx.PopMinorCodeType(mtAfterAt);
        afterOperand = false;
        if (ctx.CurrKeyword() == sElse)
            operatorMet();
        else
            ++joins;
        P.GetNextToken();
    }
    // A conditional read: Before what had joined operands before it,
    // FirstValue as its first value was read. Its two values are of one
    // type: where the second is one operand alone, what that left steering
    // (the element GRecs[1] selects) steers a selector after a parenthesis
    // around the conditional; no name's own type does.
    void ConditionalRead(int Before, int FirstValue) {
        if (joins != FirstValue + 1) return;
        joins = Before;
        sole = nullptr;
    }
    // A conditional's condition is a value of its own: no argument of the
    // call around, no part of its arithmetic, its format or its comparison,
    // and what it leaves steering steers no name of the first value.
    struct TOutsideCondition {
        TAbsSubprog* CallTarget;
        int ParamIndex;
        TAbsTypedElement* TypecastType;
        bool RecordSegments;
        TArgumentArithmetic Arithmetic;
        bool Relation;
        TToken PendingOperator;
        TPascalType* LeftType;
        bool PointerArithmetic;
        int SteerDepth;
        TAbsElement* LastElement;
    };
    TOutsideCondition ConditionBegins() {
        TOutsideCondition outside{CallTarget, ParamIndex, TypecastType, RecordSegments, std::exchange(arithmetic, {}),
                                  relation,   pendingOperator, leftType, pointerArithmetic, steerDepth, lastElement};
        CallTarget = nullptr;
        ParamIndex = -1;
        TypecastType = nullptr;
        RecordSegments = false;
        pendingOperator = toNone;
        leftType = nullptr;
        pointerArithmetic = false;
        steerDepth = ctx.SteerStack().Count();
        ctx.PokeCallParamIndexStack(-1);
        return outside;
    }
    void ConditionRead(const TOutsideCondition& Outside) {
        if (ctx.SteerStack().Count() > steerDepth) ctx.PopSteersTo(steerDepth);
        CallTarget = Outside.CallTarget;
        ParamIndex = Outside.ParamIndex;
        TypecastType = Outside.TypecastType;
        RecordSegments = Outside.RecordSegments;
        arithmetic = Outside.Arithmetic;
        relation = Outside.Relation;
        pendingOperator = Outside.PendingOperator;
        leftType = Outside.LeftType;
        pointerArithmetic = Outside.PointerArithmetic;
        steerDepth = Outside.SteerDepth;
        lastElement = Outside.LastElement;
        ctx.PokeCallParamIndexStack(ParamIndex);
    }

private:
    // Format arguments: argument 0 is the format text, argument 1 the array
    // whose elements become segments.
    bool formatText() const { return RecordSegments && ParamIndex == 0; }
    bool formatArgs() const { return RecordSegments && ParamIndex == 1; }
    // A literal is an argument of the pending overloaded call only where
    // this expression is one of that call's arguments: not inside a call of
    // another routine, known or not (ToBytes(DupeString(S, 2))).
    // (A generic method's instance stands for the method the call names.)
    bool literalOfPendingCall() {
        if (P.FOverloadCalls.Empty() || CallTarget == nullptr) return false;
        const TAbsSubprog* pending = P.FOverloadCalls.Peek()->CalledSub();
        if (pending == CallTarget) return true;
        if (pending == nullptr) return false;
        const auto bare = [](const std::string& Name) { return std::string_view(Name).substr(0, Name.find('<')); };
        return SameTextAscii(bare(pending->Name()), bare(CallTarget->Name()));
    }
    // What an operand gave, a member selected after a parenthesis too
    // ((Box).Make); what joins operands.
    void noteOperandIn(TAbsElement* Element) { sole = Element; }
    void noteOperatorIn() { ++joins; }
    void operatorMet() {
        noteOperatorIn();
        if (ctx.MajorCodeType() == ctCode && !ctx.InMinorCodeType(mtWithHeader) &&
            ctx.SteerStack().Count() > steerDepth)
            ctx.PopSteersTo(steerDepth);
    }
    bool LocIsReportedHere() {
        IParserServices* services = ParserServices(P.FRun);
        // Literals of declarations (bounds, subranges) are no code literals.
        return P.FSrcMod != nullptr && services != nullptr && ctx.MajorCodeType() == ctCode &&
               services->LocIsReported(P.Location());
    }
    // At ":=" or ";" of "var X := value": the value tells the variable's
    // type. A type written before ":=" (var X: T := value) is the one kept.
    void typeInlineVar(bool AtEnd) {
        TPascalVariable* var = P.FPendingInlineVar;
        if (var == nullptr) return;
        TAbsElement* value = lastElement != nullptr ? lastElement : ctx.LastFound();
        const bool typed = AtEnd && var->PasType() != nullptr;
        if (value != nullptr && value->IsExactlyConstructor()) {
            auto* ctor = static_cast<TPascalConstructor*>(value);
            // TFoo.Create with Create inherited: an object of TFoo.
            if (var->PasType() == nullptr && P.FConstructedClass != nullptr)
                GiveType(var, P.FConstructedClass);
            if (var->PasType() == nullptr && ctor->Owner() != nullptr && ctor->Owner()->IsExactlyType())
                GiveType(var, static_cast<TPascalType*>(ctor->Owner()));
            if (var->NumRefs() == 1) {
                TRef ref = var->LastRef();
                ref.Kind.Include(kfCreated);
                ref.SetTag2(ctor);
                var->SetLastRef(ref);
            } else if (var->NumRefs() == 0) {
                var->AddRef(P.Location(), TKindSet{kfSet, kfCreated}, P.FContext.get());
                if (var->NumRefs() > 0) {
                    TRef ref = var->LastRef();
                    ref.SetTag2(ctor);
                    var->SetLastRef(ref);
                }
            }
        } else if (typed) {
            return;
        } else if (TPascalType* steered = ctx.PrevToken() == toRightBrack || ctx.PrevToken() == toCaret
                                              ? whole->Value(ctx, joins, sole).Typ
                                              : nullptr;
                   steered != nullptr && (steered->Declared() || steered->PasTypeKind() != ktUnknown)) {
            // A designator ending in an index or "^": what it left steering,
            // the element an index or a default property selects (L.Items[0],
            // L[0]), what P^ points to. After a member's name that is still
            // the type the member was selected from.
            GiveType(var, steered);
        } else if (value != nullptr && value->IsAnyFunction()) {
            TPascalVariable* result = static_cast<TPascalFunction*>(value)->ResultVar();
            if (result != nullptr) GiveType(var, result->PasType());
        } else if (value != nullptr && value->IsExactlyType()) {
            GiveType(var, static_cast<TPascalType*>(value));
        } else if (value != nullptr && value->IsAbsBaseElement()) {
            GiveType(var, static_cast<TAbsBaseElement*>(value)->PasType());
        } else if (ctx.PrevToken() == toAnsiString) {
            GiveType(var, BasicType(P.FRun, btAnsiString));
        } else if (ctx.PrevToken() == toUnicodeString) {
            GiveType(var, BasicType(P.FRun, btUnicodeString));
        }
    }
    void appendToSegment(TToken Token, TAbsElement* Element) {
        P.FSegment.Tokens.push_back(Token);
        P.FSegment.Objs.push_back(Element);
    }
    TOverloadCallParam* trackedArgument() {
        if (TypecastType != nullptr || CallTarget == nullptr || ParamIndex < 0 || brackets > 0 ||
            !CallTarget->IsOverloaded())
            return nullptr;
        TOverloadCall* call = P.FOverloadCalls.Peek();
        if (call == nullptr || call->CalledSub() != CallTarget ||
            static_cast<int>(call->Params().size()) <= ParamIndex)
            return nullptr;
        return call->Params()[static_cast<std::size_t>(ParamIndex)].get();
    }
    void typeByOperator(TOverloadCallParam* Arg, TBasicType Type) {
        TPascalType* typ = BasicType(P.FRun, Type);
        if (typ == nullptr) return;
        Arg->SetDataType(tpIdentifier);
        Arg->SetResultingType(typ);
        Arg->SetOperatorTyped(true);
        pointerArithmetic = false;
    }
    void noteOperator(TToken Op) {
        TOverloadCallParam* arg = trackedArgument();
        if (arg == nullptr) return;
        if (Op == toDiv) {
            typeByOperator(arg, btExtended);
        } else if ((Op == toMinus || Op == toPlus) && (!arg->OperatorTyped() || pointerArithmetic)) {
            pendingOperator = Op;
            leftType = arg->ResultingType();
        } else if (BinaryLevelOf(Op, sNone) == TOperatorLevel::Relational) {
            // A comparison's value is a Boolean, whatever it compares: no
            // operator binds more loosely.
            typeByOperator(arg, btBoolean);
        }
    }
    // A pointer plus or minus an integer is a pointer of its type (P + Off
    // a PByte, a PChar's a PChar); the difference of two pointers an integer.
    void noteOperand(bool Literal) {
        const TToken op = std::exchange(pendingOperator, toNone);
        if (op != toMinus && op != toPlus) return;
        TOverloadCallParam* arg = trackedArgument();
        if (arg == nullptr || Literal || leftType == nullptr || arg->ResultingType() == nullptr ||
            !IsPointerKind(leftType->PasTypeKind()))
            return;
        const TPascalKindOfType kind = arg->ResultingType()->PasTypeKind();
        if (op == toMinus && IsPointerKind(kind)) {
            typeByOperator(arg, btNativeInt);
        } else if (IsIntegerKind(kind) || kind == ktSubRange) {
            arg->SetResultingType(leftType);
            arg->SetOperatorTyped(true);
            pointerArithmetic = true;
        }
    }
    void operand(bool UpperBound = false) {
        afterOperand = true;
        const bool afterAt = ctx.PrevToken() == toAt;
        const TOverloadCallParam* before = trackedArgument();
        const std::size_t objsBefore = before != nullptr ? before->Objs().size() : 0;
        const std::size_t segmentLength = P.FSegment.Tokens.size();
        TAbsElement* element = P.ParseDesignator(TIdKinds{}, nullptr, CallTarget, ParamIndex,
                                               UpperBound ? nullptr : TypecastType, !UpperBound && formatArgs());
        range.NameRead(ctx, operandSteers);
        ctx.PopMinorCodeType(mtAfterAt);
        // False or Unassigned assigned to a field: an initialisation the
        // constructor's zeroed memory has done already.
        if (P.FReported && element != nullptr && ctx.TypeOfStatement() == tsAssignment &&
            ctx.LastAssigned() != nullptr && ctx.LastAssigned()->IsExactlyField()) {
            if (element->NameKey() == KnownKey(P.FRun, TKnownName::False))
                P.CheckFalseFieldInit();
            else if (SameTextAscii(element->Name(), "Unassigned"))
                P.CheckUnassignedFieldInit();
        }
        if (element != nullptr && element->IsSubprog()) {
            // The flag belongs to the routine actually called: among
            // overloads that is the one the arguments chose, not the one
            // the name found first.
            // @F(X)^.Field: F is called, the address is of what follows.
            if (!afterAt || ctx.CurrToken() == toLeftPar) {
                TAbsSubprog* resolved = P.ParseCallTail(static_cast<TAbsSubprog*>(element));
                if (resolved != nullptr) element = resolved;
            } else if (element->IsOverloaded() && ctx.CurrToken() != toLeftPar) {
                // @Name: the address of the overload the target's type wants.
                if (TAbsSubprog* value =
                        P.ResolveProceduralValue(static_cast<TAbsSubprog*>(element), CallTarget, ParamIndex))
                    element = value;
            }
            if (element->IsAnyFunction()) static_cast<TPascalFunction*>(element)->SetCalledAsFunc(true);
            // Ord(C), Ord(P <> nil): of its argument's size, known once that
            // is read; Low(W), High(W): of W's type.
            const bool ord = element == WellKnownRoutine(P.FRun, wrOrd);
            const bool bound = !ord && (element == WellKnownRoutine(P.FRun, wrLow) ||
                                        element == WellKnownRoutine(P.FRun, wrHigh));
            if (TOverloadCallParam* arg = trackedArgument();
                arg != nullptr && (ord || bound) && P.FLastCallArgTypes.size() == 1 &&
                P.FLastCallArgSoles.size() == 1 && arg->Objs().size() == objsBefore + 1 &&
                arg->Objs().back() == element && !arg->CastTo() && !arg->OperatorTyped())
                if (TPascalType* typ = ord ? OrdinalResultType(P.FRun, P.FLastCallArgTypes.front())
                                           : BoundResultType(P.FRun, P.FLastCallArgSoles.front()))
                    arg->SetResultingType(typ);
        }
        if (formatText()) {
            AddFormatString(P.FRun, toSymbol, element, std::string());
        } else if (formatArgs()) {
            // The name comes before the tokens its designator appended (B^).
            if (P.FSegment.Tokens.size() > segmentLength) {
                P.FSegment.Tokens.insert(P.FSegment.Tokens.begin() + static_cast<std::ptrdiff_t>(segmentLength), toSymbol);
                P.FSegment.Objs.insert(P.FSegment.Objs.begin() + static_cast<std::ptrdiff_t>(segmentLength), element);
            } else {
                appendToSegment(toSymbol, element);
            }
        }
        lastElement = element;
        noteOperandIn(element);
        // @A[I], @A[I].F, @T(P)[I]: an address, whatever the designator
        // after the "@" selected (a routine's address is its procedural value).
        if (TOverloadCallParam* arg = trackedArgument(); arg != nullptr && afterAt && element != nullptr &&
            !element->IsSubprog() && arg->Objs().size() > objsBefore && !arg->CastTo() && !arg->OperatorTyped())
            arg->SetResultingType(GetBasicTypeOfKind(P.FRun, ktPointer));
        // The operand's type is what its designator left the argument: it
        // named something of a type known here, or nothing is concluded.
        // A constant of no declared type (Bias = 16) is of its value's
        // type, as a literal is.
        if (const TOverloadCallParam* arg = trackedArgument();
            arg == nullptr || afterAt || arg->Unresolved() || (arg->Objs().size() <= objsBefore && !arg->OutsideTyped()))
            arithmetic.Refuse();
        else if (arg->ResultingType() != nullptr)
            arithmetic.Operand(arg->ResultingType());
        else if (const TAbsBaseElement* named = arg->Objs().back();
                 named->IsExactlyConstant() && named->PasType() == nullptr)
            arithmetic.UntypedConstant(static_cast<const TPascalConstant*>(named)->PasTypeKind());
        else
            arithmetic.Refuse();
        noteOperand(false);
    }
    // A word: a name, an operator's, or one that ends the expression.
    void stepWord(bool upperBound, bool& done) {
        const TCodeKind kind = ctx.CurrKeyword();
        if (kind == sNone) {
            operand(upperBound);
            return;
        }
        afterOperand = false;
        // A reserved word that is a binary operator (the climb's levels
        // say which): "in" and "is" compare, and with "as" give an
        // argument no integer type.
        if (const TOperatorLevel level = BinaryLevelOf(toSymbol, kind); level != TOperatorLevel::None) {
            operatorMet();
            const bool relational = level == TOperatorLevel::Relational;
            if (relational && parens == 0 && brackets == 0) relation = true;
            if (relational || kind == sAs)
                arithmetic.Refuse();
            else
                arithmetic.Operator();
            if (kind == sIs && BeforeTarget(P.FRun, TCompilerVersion::D13Win32)) {
                TToken next = toNone;
                TCodeKind nextKind = sNone;
                P.FStatementBuf->PeekNextKeywordToken(next, nextKind);
                if (nextKind == sNot) {
                    P.GetNextToken();
                    P.SyntaxError(syntax_error::IsNotTooEarly);
                }
            }
            return;
        }
        switch (kind) {
        case sNot:
            noteOperatorIn();
            break;
        case sFile: case sInherited: case sOn:
            break;
        case sDo:
            P.FMultiWithID = 0;
            ctx.PopMinorCodeType(mtAfterAt);
            done = true;
            break;
        case sDownTo: case sOf: case sThen: case sTo:
            ctx.PopMinorCodeType(mtAfterAt);
            done = true;
            break;
        case sElse: case sEnd: case sExcept: case sFinalization: case sFinally: case sUntil:
            ctx.PopMinorCodeType(mtAfterAt);
            if (EndMode == 0) {
                ctx.SetReadNextToken(false);
                done = true;
                break;
            }
            if (Ordinal(P.Target()) <= Ordinal(TCompilerVersion::D1)) P.SyntaxError(syntax_error::EndWordInBrackets);
            if (kind == sEnd) {
                ctx.SetReadNextToken(false);
                done = true;
                break;
            }
            operand();
            break;
        case sNil:
            noteOperandIn(nullptr);
            arithmetic.Refuse();
            if (literalOfPendingCall()) P.AddLiteralOverloadParam(toSymbol, ParamIndex);
            break;
        case sFunction:
        case sProcedure:
            if (BeforeTarget(P.FRun, TCompilerVersion::D2009Win))
                P.SyntaxError(kind == sFunction ? syntax_error::AnonymousFunctionTooEarlyInExpression
                                              : syntax_error::AnonymousProcedureTooEarlyInExpression);
            noteOperatorIn();
            arithmetic.Refuse();
            // An argument of an overloaded call, noted before the calls inside the method note theirs.
            if (literalOfPendingCall()) {
                P.AddLiteralOverloadParam(toSymbol, ParamIndex);
                TOverloadCall* call = P.FOverloadCalls.Peek();
                const bool noted = call != nullptr && ParamIndex >= 0 &&
                                   static_cast<int>(call->Params().size()) == ParamIndex + 1;
                const TAbsSubprog* method = P.ParseAnonymousMethod(kind == sFunction);
                if (noted && P.FOverloadCalls.Peek() == call)
                    call->Params().back()->SetAnonymousMethod(method);
            } else {
                P.ParseAnonymousMethod(kind == sFunction);
            }
            break;
        case sTry:
            break;
        default:
            operand();
            break;
        }
    }
    // A literal, or a symbol of an operator.
    void stepLiteralOrOperator(TToken token) {
        // A literal, a dot, or an operator of the climb's levels.
        const TOperatorLevel level = BinaryLevelOf(token, sNone);
        if (level == TOperatorLevel::Relational && parens == 0 && brackets == 0) relation = true;
        if (level != TOperatorLevel::None) operatorMet();
        if (token == toInteger || token == toFloat) noteOperandIn(nullptr);
        if (token == toPlus || token == toMinus || token == toMultiply) {
            arithmetic.Operator();
        } else if (token == toInteger) {
            arithmetic.Literal(ctx.CurrTokenString());
        } else {
            arithmetic.Refuse();
        }
        if (formatArgs() && (token == toInteger || token == toFloat || token == toDiv || token == toMultiply ||
                           token == toPlus || token == toMinus))
            appendToSegment(token, nullptr);
        if (P.FReported) P.CheckZeroFieldInit();
        if (token == toInteger && ctx.CurrTokenString() != "0" && LocIsReportedHere())
            P.RecordFinding(TParserFinding::CodeLitNumber, ctx.CurrTokenString(), P.Location());
        if (token == toEquals && P.FReported && P.FSrcMod != nullptr) {
            TToken next = toNone;
            const std::string nextText = P.FStatementBuf->PeekNext(next);
            if (next == toSymbol && (SameTextAscii(nextText, "True") || SameTextAscii(nextText, "False")) &&
                !(P.FLastBoolCompare == P.Location())) {
                P.FLastBoolCompare = P.Location();
                P.RecordFinding(TParserFinding::BoolCompare, nextText, P.FLastBoolCompare);
            }
        }
        afterOperand = false;
        if ((token == toInteger || token == toFloat) && literalOfPendingCall())
            P.AddLiteralOverloadParam(token, ParamIndex);
        if (token == toInteger || token == toFloat) {
            noteOperand(true);
        } else if (level != TOperatorLevel::None) {
            noteOperator(token);
        }
    }
    // What the statement context does with each token, in the order the
    // source gives them: one step of the reading. The climb below takes
    // every token through here exactly once; it decides which tokens are
    // operands, operators and selectors, the step what each one does.
    void step() {
        ++steps;
        const bool upperBound = std::exchange(upperOfName, false);
        ctx.SetReadNextToken(true);
        const TToken token = ctx.CurrToken();
        bool done = false;
        switch (token) {
        case toSymbol:
            stepWord(upperBound, done);
            break;
        case toAnsiString:
        case toUnicodeString:
            if (formatText())
                AddFormatString(P.FRun, token, nullptr, ctx.CurrTokenString());
            else if (RecordSegments)
                appendToSegment(token, nullptr);
            if (P.FReported) P.CheckZeroFieldInit();
            if (ctx.CurrTokenString().size() > 1 && LocIsReportedHere())
                P.RecordFinding(TParserFinding::CodeLitString, ctx.CurrTokenString(), P.Location());
            afterOperand = false;
            lastElement = nullptr;
            noteOperandIn(nullptr);
            arithmetic.Refuse();
            if (literalOfPendingCall()) P.AddLiteralOverloadParam(token, ParamIndex);
            noteOperand(true);
            break;
        case toInteger: case toFloat: case toEquals: case toDiv: case toMultiply:
        case toPlus: case toMinus: case toLeftChevron: case toRightChevron:
            stepLiteralOrOperator(token);
            break;
        case toColon:
        case toBackslash:
            break;
        case toLeftPar:
            // A parenthesis opened (a call's is the designator's reading's).
            if (parens + brackets >= kMaxBracketNesting) P.NestingTooDeep(kMaxBracketNesting);
            ++parens;
            sole = nullptr;
            break;
        case toRightPar:
            ctx.PopMinorCodeType(mtAfterAt);
            if (parens == 0 && brackets == 0 && (EndMode == 0 || EndMode == 1)) {
                ctx.PopMinorCodeType(mtInFreeAndNil);
                done = true;
                break;
            }
            --parens;
            break;
        case toLeftBrack:
            // A set's or an array's constructor opened (an index is the
            // designator's reading's).
            arithmetic.Refuse();
            if (parens + brackets >= kMaxBracketNesting) P.NestingTooDeep(kMaxBracketNesting);
            noteOperandIn(nullptr);
            ++brackets;
            if (RecordSegments) {
                P.FSegmentNo = 0;
                P.FSegment.Clear();
            }
            break;
        case toRightBrack:
            ctx.PopMinorCodeType(mtAfterAt);
            if (parens == 0 && brackets == 0 && (EndMode == 0 || EndMode == 2)) {
                done = true;
                break;
            }
            --brackets;
            // A set or an array is no one element's value.
            sole = nullptr;
            break;
        case toAssignment:
        case toSemicolon:
            typeInlineVar(token == toSemicolon);
            ctx.SetReadNextToken(false);
            done = true;
            break;
        case toComma:
            afterOperand = false;
            // An element of a set or array constructor ends as an operand
            // does: the type the one before it left ((X as T).P) steers no
            // name of the next ([(X as T).P, P]).
            if (brackets > 0) operatorMet();
            if (RecordSegments && P.FSegmentNo >= 0) {
                P.FSegment.SetFormatArgType(P.FRun, P.FSegmentNo);
                P.FSegment.Clear();
                ++P.FSegmentNo;
            }
            ctx.PopMinorCodeType(mtAfterAt);
            if (ctx.InMinorCodeType(mtWithHeader) && EndMode == 0) {
                if (++P.FMultiWithID >= 2) P.FMultiWithID = 0;
                P.EndWithObject();
            }
            if (EndMode == 1 && parens == 0 && brackets == 0)
                done = true;
            else if (brackets == 0)
                noteOperatorIn();  // (A, B) is no one operand's value
            break;
        case toAt:
            noteOperatorIn();
            arithmetic.Refuse();
            ctx.PushMinorCodeType(mtAfterAt);
            break;
        default:
            P.SyntaxError(syntax_error::BadTokenInExpression);
        }
        if (done) {
            finished = true;
            return;
        }
        if (ctx.ReadNextToken()) P.GetNextToken();
    }
    // A range's "..", the climb's lowest operator: a set's element gives an
    // argument no integer type, and its upper bound is named where the
    // lower one was.
    void takeRange() {
        ++steps;
        ctx.SetReadNextToken(true);
        noteOperatorIn();
        arithmetic.Refuse();
        if (P.FReported) P.CheckZeroFieldInit();
        afterOperand = false;
        upperOfName = range.TakeRange(ctx);
        P.GetNextToken();
    }

    TCodeParser& P;
    const int EndMode;
    // The call, the argument and the cast the expression is read for, and
    // whether it records format segments: none while a condition is read.
    TAbsSubprog* CallTarget;
    int ParamIndex;
    TAbsTypedElement* TypecastType;
    bool RecordSegments;
    TParserContext& ctx;
    int parens = 0;
    int brackets = 0;
    bool afterOperand = false;
    // The whole expression's value (where its steering began), what has
    // joined operands so far, the element the last operand gave.
    std::optional<TParenthesisSteering> whole;
    int joins = 0;
    TAbsElement* sole = nullptr;
    // A binary operator ends its left operand: the types that operand left
    // to steer a member after it ((A.Values).Count, TFoo(X).Bar) steer no
    // name of the right one ((A.Values = nil) or (Count > 0)).
    int steerDepth = 0;
    TAbsElement* lastElement = nullptr;
    // The type an operator gives an argument of an overloaded call: "/"
    // an Extended, the difference of two pointers an integer. Inside a
    // typecast's brackets the cast's type is the argument's.
    TToken pendingOperator = toNone;
    TPascalType* leftType = nullptr;
    // The argument's type is a pointer's that an integer moved.
    bool pointerArithmetic = false;
    // What integer arithmetic makes of the argument (R - P.Smear of two
    // Bytes is an Integer), once all of it is read.
    TArgumentArithmetic arithmetic;
    // Where the steering stood as the operand at hand began, and whether a
    // name ended a range's lower bound (the climb's reading says).
    int operandSteers = 0;
    TRangeSteering range;
    // The upper bound of a range whose lower one ends in a name is no
    // typecast's operand either.
    bool upperOfName = false;
    bool finished = false;
    int steps = 0;
    // A comparison outside any bracket: the lowest operator, so the value's.
    bool relation = false;
};

void TCodeParser::TExpressionReading::Read() {
    ctx.PokeCallParamIndexStack(ParamIndex);
    P.GetNextToken();
    if (ctx.CurrToken() == toLeftBrack && literalOfPendingCall()) P.AddLiteralOverloadParam(toLeftBrack, ParamIndex);
    whole.emplace(ctx, joins);
    steerDepth = ctx.SteerStack().Count();
    operandSteers = ctx.SteerStack().Count();
    TStatementReading<TExpressionReading> reading(P, ctx, *this);
    reading.ReadAll();
    if (TOverloadCallParam* arg = trackedArgument(); arg != nullptr && !arg->OperatorTyped())
        if (const TPascalKindOfType kind = arithmetic.ResultKind(); kind != ktUnknown)
            if (TPascalType* typ = const_cast<TPascalType*>(arithmetic.OperandTypeOf(kind));
                typ != nullptr || (typ = BasicType(P.FRun, kind == ktInt64    ? btInt64
                                                         : kind == ktUInt32 ? btCardinal
                                                         : kind == ktUInt64 ? btUInt64
                                                                            : btInteger)) != nullptr) {
                arg->SetDataType(tpIdentifier);
                arg->SetResultingType(typ);
                arg->SetOperatorTyped(true);
            }
    P.FOperandValue = whole->Value(ctx, joins, sole);
    P.FOperandSole = joins == 0 ? sole : nullptr;
    P.FOperandRelation = relation;
    ctx.PopMinorCodeType(mtInExpression);
    if (RecordSegments && P.FSegmentNo >= 0) P.FSegment.SetFormatArgType(P.FRun, P.FSegmentNo);
}

void TCodeParser::ParseExpression(int EndMode, TAbsSubprog* CallTarget, int ParamIndex, TAbsTypedElement* TypecastType,
                                  bool RecordSegments) {
    CheckNestingRoom();
    TExpressionReading(*this, EndMode, CallTarget, ParamIndex, TypecastType, RecordSegments).Read();
}

}  // namespace orl
