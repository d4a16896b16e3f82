// Constant expressions: the value of a constant (also a default value, an
// enumeration value's, a directive's argument) read by the one climb of
// expressions in a context of its own. Its place is a policy of the reader of
// values (parser/PValueReading.h): what its names may be, where it ends,
// which words and prefixes it holds. Its names are resolved as designators;
// the value's text is written from every token its reading takes, as the
// source writes it (spacing normalised, parser/PValueText.h), and the value is computed as the climb joins its
// parts, which gives an untyped constant its type.

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "foundation/AsciiCase.h"
#include "foundation/GString.h"
#include "model/PAnalysisGlobals.h"
#include "model/PCodElem.h"
#include "parser/PCodPars.h"
#include "parser/PConstValue.h"
#include "parser/PNameKeys.h"
#include "parser/PTokenReading.h"
#include "parser/PValueReading.h"
#include "parser/PValueText.h"
#include "parser/PParserServices.h"
#include "parser/PTargetSets.h"
#include "predefined/PIntegerLiteral.h"
#include "predefined/PTypes.h"
#include "source/PExpressionClimb.h"
#include "source/PKeyword.h"

namespace orl {

namespace {

// The record whose fields a parenthesised value of Typed's type names: its
// own type, or the elements' of an array of any number of dimensions (their
// values stand in parentheses of their own inside the array's); nil where
// its type is not known.
const TPascalType* RecordOfValue(const TAbsTypedElement* Typed) {
    for (int depth = 0; Typed != nullptr && depth < 16; ++depth) {
        const TPascalKindOfType kind = Typed->PasTypeKind();
        if (kind == ktArrayStat || kind == ktArrayDyn)
            Typed = Typed->BaseType();
        else if (Typed->IsExactlyType())
            return static_cast<const TPascalType*>(Typed);
        else
            Typed = Typed->PasType();
    }
    return nullptr;
}

bool IsPassedReservedWord(TCodeKind Kind) {
    switch (Kind) {
    case sAnd: case sDiv: case sMod: case sNil: case sNot: case sOr: case sShl: case sShr: case sString: case sXor:
        return true;
    default:
        return false;
    }
}

bool HexByte(std::string_view S, std::uint8_t& Value) {
    unsigned v = 0;
    for (char c : S) {
        v <<= 4;
        if (c >= '0' && c <= '9') v |= static_cast<unsigned>(c - '0');
        else if (c >= 'a' && c <= 'f') v |= static_cast<unsigned>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F') v |= static_cast<unsigned>(c - 'A' + 10);
        else return false;
    }
    Value = static_cast<std::uint8_t>(v);
    return true;
}

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" (IsGUID checked) to its value.
TGUID ParseGuid(std::string_view S) {
    TGUID g;
    std::uint8_t b = 0;
    for (int i = 0; i < 4; ++i) {
        HexByte(S.substr(1 + 2 * i, 2), b);
        g.D1 = (g.D1 << 8) | b;
    }
    for (int i = 0; i < 2; ++i) {
        HexByte(S.substr(10 + 2 * i, 2), b);
        g.D2 = static_cast<std::uint16_t>((g.D2 << 8) | b);
        HexByte(S.substr(15 + 2 * i, 2), b);
        g.D3 = static_cast<std::uint16_t>((g.D3 << 8) | b);
    }
    for (int i = 0; i < 2; ++i) HexByte(S.substr(20 + 2 * i, 2), g.D4[static_cast<std::size_t>(i)]);
    for (int i = 0; i < 6; ++i) HexByte(S.substr(25 + 2 * i, 2), g.D4[static_cast<std::size_t>(2 + i)]);
    return g;
}

}  // namespace

// Where a constant's value ends and what its names are; the climb reads the
// operators between its operands. Every token taken while it is read is
// handed to the value's text, whichever reader takes it.
class TCodeParser::TConstReading : public TTokenReading {
public:
    using TValue = TConstValue;

    TConstReading(TCodeParser& Parser, TPascalConstant* Constant, const TAbsTypedElement* Declared,
                  const TValuePolicy& Policy)
        : P(Parser), ctx(*Parser.FContext), FConstant(Constant), FPolicy(Policy),
          FServices(ParserServices(Parser.FRun)),
          FTypedConstant(Constant != nullptr && Constant->TypedConstant()), FDeclared(Declared != nullptr),
          FEntrySteers(ctx.SteerStack().Count()) {
        FFrames.push_back({nullptr, RecordOfValue(Declared), false});
    }

    // The whole value: expressions, and between them what joins them at
    // the top (a range, a field's colon, a comma where no comma ends it).
    void Read() {
        P.GetNextToken();
        const TTap tap(P, &FValue);
        bool first = true;
        while (!FDone) {
            const TConstValue value = ClimbExpression(*this);
            // What follows the first expression (a hint directive read as
            // none) leaves its value as it is; a second one joined to it
            // leaves nothing known.
            if (first)
                FTop = value;
            else if (value.Read())
                FTop = TConstValue::Unknown();
            first = false;
            // A hint directive, or a name after a "^", may follow an operand.
            if (!FDone && !TakeSeparator() && !StartsOperand()) Unexpected();
            if (FJoined) FTop = TConstValue::Unknown();
        }
        ctx.SetReadNextToken(FTakeEnd);
        Finish();
    }

    // The climb's context.
    TOperatorLevel BinaryLevel() {
        if (AtEnd()) return TOperatorLevel::None;
        return ValueOperatorAt(FPolicy, ctx);
    }
    TConstOp TakeBinary() {
        if (ctx.CurrToken() == toDoubleDot) {
            FRange.TakeRange(ctx);
            Take();
            return TConstOp::Other;
        }
        EndOperand();
        ++FJoins;
        const TConstOp op = OperatorAtHand();
        TakeOperator();
        return op;
    }
    bool TakePrefix(TConstOp& Op) {
        if (AtEnd() || !ValuePrefixAt(FPolicy, ctx, Op)) return false;
        TakeOperator();
        return true;
    }
    void Nest() { P.CheckNestingRoom(); }
    TConstValue Prefixed(TConstOp Op, const TConstValue& V, TMark) { return TConstValue::Prefixed(Op, V, FTypes); }
    TConstValue Combine(TConstOp Op, const TConstValue& L, const TConstValue& R, TMark) {
        FCompound = true;
        return TConstValue::Combine(Op, L, R, FTypes);
    }

    // The words of a conditional value, written as met; the value is of
    // its two values' kind, never of what its condition names.
    void TakeConditionalWord() {
        EndOperand();
        ++FJoins;
        TakeOperator();
    }
    struct TKindSoFar {
        TPascalKindOfType Kind;
        bool KindOfLiteral;
        bool Compound;
    };
    TKindSoFar ConditionBegins() const {
        return {FConstant != nullptr ? FConstant->PasTypeKind() : ktUnknown, FKindOfLiteral, FCompound};
    }
    void ConditionRead(TKindSoFar Before) {
        if (FConstant != nullptr) FConstant->SetPasTypeKind(Before.Kind);
        FKindOfLiteral = Before.KindOfLiteral;
        FCompound = Before.Compound;
    }
    // The kind the first value gave; the second is read as if it came
    // first, so that neither value's order decides.
    TPascalKindOfType FirstValueRead(TKindSoFar Before) {
        const TPascalKindOfType kind = FConstant != nullptr ? FConstant->PasTypeKind() : ktUnknown;
        ConditionRead(Before);
        return kind;
    }

    TConstValue Operand(TMark) {
        // An operator written where an operand belongs leaves nothing known.
        bool skewed = false;
        const auto value = [&](TConstValue V) { return skewed ? TConstValue::Unknown() : V; };
        FSole = nullptr;
        FBeforeCall = false;
        for (;;) {
            if (AtEnd()) return value(TConstValue::Nothing());
            const TToken token = ctx.CurrToken();
            switch (token) {
            case toSymbol: {
                const TCodeKind reserved = ctx.CurrKeyword();
                if (reserved == sNil || reserved == sString) {
                    Take();
                    Tail();
                    return TConstValue::Unknown();
                }
                // An operator where an operand belongs is written as met.
                if (IsPassedReservedWord(reserved) || reserved == sIn) {
                    TakeOperator();
                    skewed = true;
                    continue;
                }
                if (reserved == sIf) return value(Conditional());
                if (reserved == sLibrary) {
                    if (P.AtLeast(TCompilerVersion::D6)) P.AddPendingDirective(pdLibrary);
                    TakeUnwritten();
                    continue;
                }
                if (TakeHintDirective()) continue;
                if (AtEnd()) return value(TConstValue::Nothing());
                bool function = false;
                const TConstValue named = Designator(function);
                // A function's value is what its call gives.
                const TTail tail = Tail();
                return value(tail == TTail::None || (function && tail == TTail::Call) ? named : TConstValue::Unknown());
            }
            case toAnsiString:
            case toUnicodeString:
                StringLiteral();
                Take();
                Tail();
                return TConstValue::Unknown();
            case toInteger: {
                if (UnknownKind()) {
                    FConstant->SetPasTypeKind(GetIntegerLiteralKind(ctx.CurrTokenString(), ctx.PrevToken() == toMinus));
                    FKindOfLiteral = true;
                }
                const TConstValue literal = TConstValue::OfIntegerLiteral(ctx.CurrTokenString());
                Take();
                return value(Tail() != TTail::None ? TConstValue::Unknown() : literal);
            }
            case toFloat:
                if (UnknownKind()) FConstant->SetPasTypeKind(ktFloat);
                Take();
                return value(Tail() != TTail::None ? TConstValue::Unknown() : TConstValue::Real());
            case toLeftPar:
            case toLeftBrack: {
                const TConstValue inner = List();
                return value(Tail() != TTail::None ? TConstValue::Unknown() : inner);
            }
            case toCaret:
                // A control character, or a name after the caret: no number.
                skewed = true;
                if (Caret()) {
                    Tail();
                    return TConstValue::Unknown();
                }
                continue;
            case toEquals: case toDiv: case toMultiply: case toLeftChevron: case toRightChevron:
                TakeOperator();
                skewed = true;
                continue;
            case toColon: case toComma: case toSemicolon: case toDoubleDot: case toDot: case toRightPar:
            case toRightBrack:
                // Joined or closed by the list around.
                return value(TConstValue::Nothing());
            default:
                Unexpected();
            }
        }
    }

private:
    bool AtEnd() {
        if (FDone) return true;
        switch (ValueEndAt(FPolicy, ctx, FDepth, ConditionalWordDue(ctx), P.FInExportName)) {
        case TValueEnd::None: return false;
        case TValueEnd::AtToken: return End(false);
        case TValueEnd::PastToken: return End(true);
        }
        return false;
    }
    // Whether the token that ends the value is read past by the caller.
    bool End(bool TakeIt) {
        FDone = true;
        FTakeEnd = TakeIt;
        return true;
    }
    void Take() { P.GetNextToken(); }
    // A token the value's text leaves out (a hint directive).
    void TakeUnwritten() {
        TValueText* text = P.TapTokens(nullptr);
        P.GetNextToken();
        P.TapTokens(text);
    }
    // The value's text is written from every token taken while it is read.
    struct TTap {
        TTap(TCodeParser& Parser, TValueText* Text) : P(Parser), FBefore(Parser.TapTokens(Text)) {}
        ~TTap() { P.TapTokens(FBefore); }
        TTap(const TTap&) = delete;
        TTap& operator=(const TTap&) = delete;
        TCodeParser& P;
        TValueText* FBefore;
    };
    // An operand ends at an operator or at the comma or semicolon after an
    // element: the types its designator left to steer a member after it
    // (SizeOf(TBox.TInner)) steer no name of the next one (+ TBox.Size).
    void EndOperand() {
        if (ctx.SteerStack().Count() > FEntrySteers) ctx.PopSteersTo(FEntrySteers);
    }
    [[noreturn]] void Unexpected() { P.SyntaxError(syntax_error::BadTokenInConstExpression); }

    // The binary operator at hand, before it is taken.
    TConstOp OperatorAtHand() const {
        switch (ctx.CurrToken()) {
        case toPlus: return TConstOp::Plus;
        case toMinus: return TConstOp::Minus;
        case toMultiply: return TConstOp::Times;
        case toDiv: return TConstOp::Divide;
        case toSymbol:
            switch (ctx.CurrKeyword()) {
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

    // "<=", ">=" and "<>" come as two tokens, taken as one operator.
    void TakeOperator() {
        const TToken token = ctx.CurrToken();
        if (token == toLeftChevron || token == toRightChevron) {
            TToken next = toNone;
            P.FStatementBuf->PeekNext(next);
            if (next == toEquals || (token == toLeftChevron && next == toRightChevron)) Take();
        }
        Take();
    }

    // What joins the parts of a list, or of the value at its top.
    bool TakeSeparator() {
        switch (ctx.CurrToken()) {
        case toColon: case toDoubleDot: case toDot: break;
        case toComma: case toSemicolon: EndOperand(); NextPart(); break;
        default: return false;
        }
        if (FDepth == 0) FJoined = true;
        Take();
        return true;
    }

    // A parenthesised value or list (a record's or an array's constant, a
    // call's arguments: Selector), or a set. The value of one expression in
    // parentheses is that expression's; of anything else nothing is known.
    // A selector's brackets give what follows them nothing of their own.
    TConstValue List(bool Selector = false) {
        // A value that is a bracketed list is a set.
        const bool parenthesis = ctx.CurrToken() == toLeftPar;
        if (!parenthesis && FDepth == 0 && FValue.Text().empty() && UnknownKind())
            FConstant->SetPasTypeKind(ktSet);
        const TParenthesisSteering selected(ctx, FJoins);
        ++FDepth;
        // A parenthesis of a declared value gives a value of the record
        // the part around it is of; a call's arguments and a set, none.
        const TPascalType* record = parenthesis && !Selector ? FFrames.back().Next : nullptr;
        FFrames.push_back({record, record, parenthesis && !Selector});
        const TFrameEnd frameEnd{FFrames};
        Take();
        TConstValue inner = TConstValue::Nothing();
        int parts = 0;
        while (!FDone) {
            const TToken token = ctx.CurrToken();
            if (token == toRightPar || token == toRightBrack) {
                --FDepth;
                Take();
                if (parenthesis && parts == 1) {
                    if (!Selector) selected.Closed(ctx, FJoins, FSole);
                    return inner;
                }
                FSole = nullptr;
                return TConstValue::Unknown();
            }
            if (AtEnd()) break;
            if (TakeSeparator()) {
                parts = 2;
                ++FJoins;
                continue;
            }
            inner = ClimbExpression(*this);
            ++parts;
            if (!FDone && ctx.CurrToken() != toRightPar && ctx.CurrToken() != toRightBrack && !TakeSeparator() &&
                !StartsOperand())
                Unexpected();
        }
        return TConstValue::Unknown();
    }

    // What may follow an operand as a selector, read as every reader of
    // expressions reads it.
    using TTail = TSelectors;
    TTail Tail() { return ReadSelectors(*this, ctx); }
    friend class TTokenReading;
    // A routine's arguments are values of their own: their literals give
    // the constant no kind (Chr(65) + 'b' is a string). A typecast's value
    // is the constant's own (TColor($F03030), a type not in the run too).
    // A function's result is what a member after its call is selected
    // from (SizeOf(MakeRec(1).Kind)), and what a parenthesis around the
    // call gives one after it (SizeOf((MakeRec(1)).Kind)), as the reader of
    // bounds and labels has it: no name among the arguments is the value.
    bool Brackets() {
        const bool call = std::exchange(FBeforeCall, false);
        TAbsElement* callee = call ? FSole : nullptr;
        FArguments += call;
        List(true);
        FArguments -= call;
        if (callee != nullptr) FSole = callee;
        if (callee != nullptr && callee->IsAnyFunction() && BeginsSelector(ctx.CurrToken()))
            if (TPascalType* result = SteeringForMember(static_cast<const TAbsBaseElement*>(callee)))
                ctx.PushSteer(result, puFuncCalled);
        return true;
    }
    void Dereference() { Caret(); }
    // The member after it is glued to it: "(TBox).Size", "F(1).Kind".
    void Dot() { Take(); }
    void MemberName() {
        bool function = false;
        Designator(function);
    }

    bool StartsOperand() const {
        switch (ctx.CurrToken()) {
        case toSymbol: case toAnsiString: case toUnicodeString: case toInteger: case toFloat: case toLeftPar:
        case toLeftBrack: case toCaret: case toPlus: case toMinus: case toAt:
            return true;
        default:
            return false;
        }
    }

    // "^" of a control character (^M, ^[): true when it was that whole
    // character; else the name after it follows as an operand.
    bool Caret() {
        P.GetNextToken();
        const TToken next = ctx.CurrToken();
        if (next == toEndOfFile) P.SyntaxError(syntax_error::EofAfterCaret);
        if (next == toLeftBrack || next == toRightBrack || next == toBackslash) {
            Take();
            return true;
        }
        return false;
    }

    // deprecated, experimental and platform after a constant's value.
    bool TakeHintDirective() {
        if (!FPolicy.HintDirectives || ctx.CurrKeyword() != sNone) return false;
        const TCodeKind kind = ctx.CurrDirective();
        if (kind == sDeprecated) {
            P.AddPendingDirective(pdDeprecated);
            TToken next = toNone;
            P.FStatementBuf->PeekNext(next);
            if (next == toSymbol || next == toAnsiString || next == toUnicodeString) TakeUnwritten();
        } else if (kind == sExperimental) {
            P.AddPendingDirective(pdExperimental);
        } else if (kind == sPlatform) {
            P.AddPendingDirective(pdPlatform);
        } else {
            return false;
        }
        TakeUnwritten();
        return true;
    }

    // A name with what the designator reads after it; its value is a named
    // constant's, or a typecast's type.
    TConstValue Designator(bool& Function) {
        const std::string written = ctx.CurrTokenString();
        TToken next = toNone;
        P.FStatementBuf->PeekNext(next);
        ctx.SetReadNextToken(true);
        const int steers = ctx.SteerStack().Count();
        // The declared type is what the value is given, not where its names
        // are sought: it names only a record's fields (X: 1); any other
        // name, and a member after it, is found as in a plain constant
        // (SizeOf((GRec).Kind), (TOuter).First).
        TAbsElement* found = next == toColon && FDeclared && FFrames.back().Value
                                 ? FieldName(written)
                                 : P.ParseDesignator(FPolicy.Kinds, nullptr, nullptr, -1, nullptr, false);
        FRange.NameRead(ctx, steers);
        FSole = found;
        FBeforeCall = found != nullptr && found->IsAnyFunction();
        if (FConstant != nullptr && found != nullptr && found->IsExactlyConstant()) {
            const auto* named = static_cast<TPascalConstant*>(found);
            if (UnknownKind() && named->PasTypeKind() != ktUnknown) FConstant->SetPasTypeKind(named->PasTypeKind());
        }
        if (found == nullptr) return TConstValue::Unknown();
        if (found->IsExactlyConstant()) return ValueOfConstant(*static_cast<TPascalConstant*>(found));
        // A typecast (Int64(1)), or a type named.
        if (found->IsExactlyType()) return TConstValue::Typed(static_cast<TPascalType*>(found));
        // A function the compiler computes of an integer type (SizeOf(T),
        // Length(S)): of that type, its value not known here.
        Function = found->IsAnyFunction();
        if (Function)
            if (const TPascalVariable* result = static_cast<TPascalFunction*>(found)->ResultVar();
                result != nullptr && result->PasType() != nullptr && IsIntegerKind(result->PasType()->PasTypeKind()))
                return TConstValue::Typed(result->PasType());
        return TConstValue::Unknown();
    }

    // A name before ":" in a parenthesis of a declared value: a field of
    // the record that parenthesis is of, which the value sets, and whose
    // type the value after the colon is of. It is that record's or none: a
    // namesake in scope is never meant, nor is anything where the record is
    // not known.
    TAbsElement* FieldName(const std::string& Written) {
        TValueFrame& frame = FFrames.back();
        TAbsBaseElement* field = nullptr;
        if (frame.Record != nullptr)
            if (const std::int32_t key = ExistingKey(P.FRun.StringTable(), Written); key != -1)
                field = frame.Record->GetTypeMember(key, nullptr, nullptr, false, -1, false);
        if (field != nullptr && !field->IsExactlyField()) field = nullptr;
        frame.Next = field != nullptr ? RecordOfValue(static_cast<const TAbsTypedElement*>(field)) : nullptr;
        Take();
        if (field != nullptr) P.FRefRegistrator->AddSetRef(P.Location(), field, Written, TKindSet{});
        ctx.SetReadNextToken(false);
        return field;
    }

    // A true constant named: of its type where it has one (a typecast's, an
    // enumeration's), else of the integer its value computed to.
    static TConstValue ValueOfConstant(const TPascalConstant& Named) {
        if (Named.TypedConstant()) return TConstValue::Unknown();
        if (Named.PasType() != nullptr) return TConstValue::Typed(Named.PasType());
        switch (Named.IntValueKind()) {
        case TPascalConstant::TIntValue::Signed: return TConstValue::Integer(Named.IntValue());
        case TPascalConstant::TIntValue::Unsigned:
            return TConstValue::Integer(static_cast<__int128>(static_cast<std::uint64_t>(Named.IntValue())));
        default: return Named.PasTypeKind() == ktFloat ? TConstValue::Real() : TConstValue::Unknown();
        }
    }

    void StringLiteral() {
        if (UnknownKind())
            FConstant->SetPasTypeKind(P.AtLeast(TCompilerVersion::D2009Win) ? ktUnicodeString : ktAnsiString);
        const std::string text = ctx.CurrTokenString();
        const TLoc loc = P.Location();
        if (!text.empty() && FServices != nullptr && FServices->LocIsReported(loc) && P.FSrcMod != nullptr) {
            if (IsGUID(text) && ctx.InMinorDeclType(dtTypeDeclaration)) {
                P.FRun.GuidObjs.push_back(std::make_unique<TGuidObject>(ParseGuid(text), loc));
            } else if (ctx.InMinorDeclType(dtResourceString)) {
                P.RecordFinding(TParserFinding::ResourceString, text, loc);
            } else if (text.size() >= 2) {
                P.RecordFinding(TParserFinding::ConstLitString, text, loc);
            }
        }
    }

    // A conditional value is one of its two values, which not known here:
    // of the type both have in common, as a constant of either would be
    // (if C then 1 else 300 of the kind 300 is, 'a' or 'bc' a string, 1 or
    // 2.5 a real); none where they have none. Of integers it is one of
    // their range, which a conditional around it joins to its other value
    // (if A then (if B then 1 else 70000) else 2 of the kind 70000 is).
    TConstValue Conditional() {
        const TKindSoFar before = ConditionBegins();
        const auto [first, firstKind, second] = ReadConditional(*this, P, ctx);
        // A kind given before it, or a declared type, stays.
        if (FConstant == nullptr || FTypedConstant || FArguments > 0 || before.Kind != ktUnknown) {
            ConditionRead(before);
            return TConstValue::Unknown();
        }
        const TPascalKindOfType secondKind = FConstant->PasTypeKind();
        // The values' own literals and operators are not the constant's.
        ConditionRead(before);
        using TForm = TConstValue::TForm;
        TPascalKindOfType kind = ktUnknown;
        TConstValue joined = TConstValue::Unknown();
        const auto integer = [](const TConstValue& V) {
            return V.Form() == TForm::Integer || V.Form() == TForm::IntegerRange;
        };
        if (integer(first) && integer(second)) {
            const __int128 low = std::min(first.Low(), second.Low()), high = std::max(first.High(), second.High());
            kind = CommonIntegerKind(low, high);
            joined = TConstValue::IntegerRange(low, high);
            FKindOfLiteral = true;
        } else if ((first.Form() == TForm::Real || integer(first)) && (second.Form() == TForm::Real || integer(second))) {
            kind = ktFloat;
            joined = TConstValue::Real();
        } else if (first.Form() == TForm::Typed && second.Form() == TForm::Typed && first.Type() == second.Type()) {
            joined = first;
            kind = firstKind == secondKind ? firstKind : ktUnknown;
        } else if (!integer(first) && !integer(second)) {
            // A character of a type and a string literal: a string.
            const auto kindOf = [](const TConstValue& V, TPascalKindOfType Read) {
                return V.Form() == TForm::Typed ? V.Type()->PasTypeKind() : V.Form() == TForm::Unknown ? Read : ktUnknown;
            };
            kind = CommonKind(kindOf(first, firstKind), kindOf(second, secondKind));
        }
        FConstant->SetPasTypeKind(kind);
        return joined;
    }
    // The smallest integer kind that holds both values.
    static TPascalKindOfType CommonIntegerKind(__int128 A, __int128 B) {
        const __int128 low = std::min(A, B), high = std::max(A, B);
        if (low >= 0) return TConstValue::KindOfInteger(high);
        // A signed kind holds high where it holds -high - 1.
        return TConstValue::KindOfInteger(std::min(low, -high - 1));
    }
    // Of two values not computed: the kind both are of (an integer kind
    // only a literal gave tells nothing of a value not computed), a string
    // where one is a character and the other a string; else none.
    static TPascalKindOfType CommonKind(TPascalKindOfType A, TPascalKindOfType B) {
        if (A == B) return IsIntegerKind(A) ? ktUnknown : A;
        const auto text = [](TPascalKindOfType K) {
            return K == ktAnsiChar || K == ktWideChar || K == ktAnsiString || K == ktUnicodeString || K == ktWideString;
        };
        if (!text(A) || !text(B)) return ktUnknown;
        if (A == ktUnicodeString || B == ktUnicodeString || A == ktWideChar || B == ktWideChar)
            return ktUnicodeString;
        return ktAnsiString;
    }

    bool UnknownKind() const {
        return FConstant != nullptr && !FTypedConstant && FArguments == 0 && FConstant->PasTypeKind() == ktUnknown;
    }

    void Finish() {
        if (FConstant == nullptr) return;
        if (!FTypedConstant) TypeByValue();
        FConstant->SetValueKey(P.FRun.StringTableCS().AddString(FValue.Text()));
    }

    // An untyped constant is of its value's type as the compiler computes
    // it, not of its first literal's: an integer of the smallest type that
    // holds it (1 shl 20, MaxContents * 4 - 1), a real for a quotient, the
    // type of a typed operand and what it makes (DefaultMode = mB a TMode,
    // clRed = TColor($FF) a TColor, Int64(1) shl 47 and 10 * SIZE_MB an
    // Int64).
    void TypeByValue() {
        switch (FTop.Form()) {
        case TConstValue::TForm::Integer:
            if (const TPascalKindOfType kind = TConstValue::KindOfInteger(FTop.Int());
                kind != ktUnknown && (FConstant->PasTypeKind() == ktUnknown || IsIntegerKind(FConstant->PasTypeKind()))) {
                FConstant->SetPasTypeKind(kind);
                const bool high = FTop.Int() > static_cast<__int128>(INT64_MAX);
                FConstant->SetIntValue(high ? TPascalConstant::TIntValue::Unsigned : TPascalConstant::TIntValue::Signed,
                                       static_cast<std::int64_t>(FTop.Int()));
            }
            break;
        case TConstValue::TForm::Real:
            FConstant->SetPasTypeKind(ktFloat);
            break;
        case TConstValue::TForm::Typed:
            if (FConstant->PasType() == nullptr) FConstant->SetPasType(FTop.Type());
            if (IsIntegerKind(FTop.Type()->PasTypeKind()) && IsIntegerKind(FConstant->PasTypeKind()))
                FConstant->SetPasTypeKind(FTop.Type()->PasTypeKind());
            break;
        default:
            // Of a part not known the first literal tells nothing: the
            // value's type is not known (WM_USER + 1, 2 * SizeOf(T)).
            if (FCompound && FKindOfLiteral && IsIntegerKind(FConstant->PasTypeKind()))
                FConstant->SetPasTypeKind(ktUnknown);
            break;
        }
    }

    TCodeParser& P;
    TParserContext& ctx;
    TPascalConstant* FConstant;
    const TValuePolicy& FPolicy;
    IParserServices* FServices;
    const bool FTypedConstant;
    // Whether the value is of a declared type (a typed constant's, an
    // initialised variable's): the names before a colon are its records'.
    const bool FDeclared;
    const int FEntrySteers;
    // For the value and each bracket open in it: the record whose fields
    // its names before a colon are, and the record a parenthesis in it
    // gives a value of (the field's before it, else the elements'); whether
    // it is a parenthesis of the value (no call's, no set's).
    struct TValueFrame {
        const TPascalType* Record;
        const TPascalType* Next;
        bool Value;
    };
    std::vector<TValueFrame> FFrames;
    struct TFrameEnd {
        std::vector<TValueFrame>& Frames;
        ~TFrameEnd() { Frames.pop_back(); }
    };
    // After a comma or semicolon a part of the bracket begins: an element
    // of an array, or a field named anew.
    void NextPart() { FFrames.back().Next = FFrames.back().Record; }
    bool FDone = false;
    bool FTakeEnd = true;
    int FDepth = 0;
    TValueText FValue;
    // What the value computes to; whether operators join its parts, and
    // whether a separator does at its top (a record's field, a range).
    TConstValue FTop = TConstValue::Nothing();
    bool FCompound = false;
    bool FJoined = false;
    // An integer literal gave the constant its kind.
    bool FKindOfLiteral = false;
    // The types integer arithmetic makes of narrower or mixed ones.
    const TConstTypes FTypes{BasicType(P.FRun, btInteger), BasicType(P.FRun, btInt64), BasicType(P.FRun, btUInt64)};
    TRangeSteering FRange;
    // How many operators and separators have joined operands so far, and
    // the element the last name gave: what a parenthesis gives a selector
    // after it.
    int FJoins = 0;
    TAbsElement* FSole = nullptr;
    // How many calls' arguments the reading is inside; whether the name
    // just read is a routine's.
    int FArguments = 0;
    bool FBeforeCall = false;
};

void TCodeParser::ParseConstExpression(TPascalConstant* Constant, const TAbsTypedElement* Declared,
                                       const TValuePolicy& Policy) {
    TConstReading(*this, Constant, Declared, Policy).Read();
}

}  // namespace orl
