// Constant expressions: the value of a constant (also a default value, an
// enumeration value's, a directive's argument) read by
// the one climb of expressions in a context of its own: its names are
// constants, types and record fields, resolved as designators; nothing is
// computed, but the value's text is kept as the source writes it (spacing
// normalised), and the kind an untyped constant takes from its value.

#include <cctype>
#include <cmath>
#include <string>
#include <utility>

#include "foundation/AsciiCase.h"
#include "foundation/GString.h"
#include "model/PAnalysisGlobals.h"
#include "model/PCodElem.h"
#include "model/Virelan.NumEvaluator.h"
#include "parser/PCodPars.h"
#include "parser/PTokenReading.h"
#include "parser/PParserServices.h"
#include "parser/PTargetSets.h"
#include "predefined/PIntegerLiteral.h"
#include "source/PExpressionClimb.h"
#include "source/PKeyword.h"

namespace orl {

namespace {

// The kind of an untyped constant whose value is an expression of integer
// literals, by its value: "1 shl 20" needs 32 bits, "64 * 8" 16; a quotient
// ("/") is a real. ktUnknown where the text is no such expression (it names
// a constant, calls a routine).
TPascalKindOfType KindOfLiteralExpression(const std::string& Text) {
    // Hexadecimal literals are read as the decimal numbers they are.
    std::string decimal;
    for (std::size_t i = 0; i < Text.size();) {
        if (Text[i] != '$') {
            decimal += Text[i++];
            continue;
        }
        std::size_t end = i + 1;
        while (end < Text.size() && std::isxdigit(static_cast<unsigned char>(Text[end]))) ++end;
        if (end == i + 1) return ktUnknown;
        // Leading zeros add nothing; sixteen digits after them are 64 bits.
        std::size_t first = i + 1;
        while (first + 1 < end && Text[first] == '0') ++first;
        if (end - first > 16) return ktUnknown;
        decimal += std::to_string(std::stoull(Text.substr(first, end - first), nullptr, 16));
        i = end;
    }
    TNumEvaluator evaluator;
    evaluator.SetExpression(decimal);
    const double value = evaluator.AsFloat();
    if (evaluator.LastError() != 0 || !std::isfinite(value)) return ktUnknown;
    if (decimal.find('/') != std::string::npos) return ktFloat;
    // Beyond 2^53 a double no longer holds every integer: the first
    // literal's kind stays.
    if (value != std::floor(value) || std::fabs(value) > 9007199254740992.0) return ktUnknown;
    return GetIntegerLiteralKind(std::to_string(static_cast<std::int64_t>(value)));
}

bool IsPassedReservedWord(TCodeKind Kind) {
    switch (Kind) {
    case sAnd: case sDiv: case sMod: case sNil: case sNot: case sOr: case sShl: case sShr: case sString: case sXor:
        return true;
    default:
        return false;
    }
}

// Tokens between two operands are written with one blank on each side; a
// sign or "not" right after an operator or an opening bracket, and the
// brackets themselves, take none. The value text so reads as the source does
// with its spacing normalised: "(1 + 2) * 3", "X - 1", "-5", "[A, B]".
// The type a constant's value has when the value is this designator alone: a
// typecast's type, or the type of a constant (an enumeration value) named.
TPascalType* ValueTypeOf(TAbsElement* Found) {
    if (Found->IsExactlyType()) return static_cast<TPascalType*>(Found);
    if (Found->IsExactlyConstant()) return static_cast<TPascalConstant*>(Found)->PasType();
    return nullptr;
}

class TValueText {
public:
    void AddOperand(const std::string& Text) {
        Separate();
        FText += Text;
        FLastWasOperand = true;
    }
    // A bracket right after an operand is a call, typecast or index and is
    // glued to it.
    void AddOpen(const std::string& Text) {
        if (FLastWasOperand)
            FAfterOpen = false;
        else
            Separate();
        FText += Text;
        FLastWasOperand = false;
        FAfterOpen = true;
    }
    void AddClose(const std::string& Text) {
        FText += Text;
        FLastWasOperand = true;
    }
    void AddComma() {
        FText += ", ";
        FLastWasOperand = false;
        FAfterOpen = true;
    }
    void AddOperator(const std::string& Text) {
        if (!FLastWasOperand) {  // a sign or "not": glued to its operand
            Separate();
            FText += Text;
            if (std::isalpha(static_cast<unsigned char>(Text[0]))) FText += ' ';
            FAfterOpen = true;
            return;
        }
        FText += ' ';
        FText += Text;
        FText += ' ';
        FLastWasOperand = false;
        FAfterOpen = true;
    }
    void AddRange() {
        FText += "..";
        FLastWasOperand = false;
        FAfterOpen = true;
    }
    // "^" of a control character: glued to the character after it.
    void AddPrefix(const std::string& Text) {
        Separate();
        FText += Text;
        FLastWasOperand = false;
        FAfterOpen = true;
    }
    // One token of a designator, in source order.
    void AddDesignatorToken(const TSourceRun& Run, TToken Token, const std::string& Text) {
        switch (Token) {
        case toDot: AddGlued("."); break;
        case toLeftPar: case toLeftBrack: AddOpen(Text); break;
        case toRightPar: case toRightBrack: AddClose(Text); break;
        case toComma: AddComma(); break;
        case toCaret: AddGlued("^"); break;
        case toPlus: case toMinus: case toMultiply: case toDiv: case toEquals: case toLeftChevron:
        case toRightChevron: case toAt:
            AddOperator(Text);
            break;
        case toSymbol:
            if (IsOperatorKeyword(GetReservedWordKind(Run, Text))) {
                AddOperator(AsciiLowerCase(Text));
                break;
            }
            [[fallthrough]];
        default:
            if (FEndsWithDot)
                AddGlued(Text);
            else
                AddOperand(Text);
            break;
        }
        FEndsWithDot = Token == toDot;
    }
    void AddGlued(const std::string& Text) {
        FText += Text;
        FLastWasOperand = true;
    }
    const std::string& Text() const { return FText; }

private:
    void Separate() {
        if (FText.empty() || FAfterOpen) {
            FAfterOpen = false;
            return;
        }
        if (FLastWasOperand) FText += ' ';
    }

    std::string FText;
    bool FEndsWithDot = false;
    bool FLastWasOperand = false;
    bool FAfterOpen = false;
};

// A string literal as source text: printable runs quoted (quotes doubled),
// control characters as #n.
std::string LiteralText(TToken Token, const std::string& Text) {
    if (Token != toAnsiString && Token != toUnicodeString) return Text;
    std::string out;
    bool open = false;
    for (char c : Text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 32) {
            if (open) out += '\'';
            open = false;
            out += "#" + std::to_string(byte);
            continue;
        }
        if (!open) out += '\'';
        open = true;
        out += c;
        if (c == '\'') out += '\'';
    }
    if (open || out.empty()) out += out.empty() ? "''" : "'";
    return out;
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
// operators between its operands. Every token is taken as it is met, in the
// source's order, so that the value's text is written as it is read.
class TCodeParser::TConstReading : public TTokenReading {
public:

    TConstReading(TCodeParser& Parser, TPascalConstant* Constant, TPascalType* SteerType, bool StopAtComma,
                  bool HintDirectives)
        : P(Parser), ctx(*Parser.FContext), FConstant(Constant), FStopAtComma(StopAtComma),
          FHintDirectives(HintDirectives), FServices(ParserServices(Parser.FRun)),
          FTypedConstant(Constant != nullptr && Constant->TypedConstant()),
          FSteer(SteerType != nullptr && SteerType->IsClassRef() ? nullptr : SteerType),
          FEntrySteers(ctx.SteerStack().Count()) {}

    // The whole value: expressions, and between them what joins them at
    // the top (a range, a field's colon, a comma where no comma ends it).
    void Read() {
        P.GetNextToken();
        while (!FDone) {
            ClimbExpression(*this);
            // A hint directive, or a name after a "^", may follow an operand.
            if (!FDone && !TakeSeparator() && !StartsOperand()) Unexpected();
        }
        ctx.SetReadNextToken(FTakeEnd);
        Finish();
    }

    // The climb's context.
    TOperatorLevel BinaryLevel() {
        if (AtEnd()) return TOperatorLevel::None;
        const TToken token = ctx.CurrToken();
        if (token == toDoubleDot) return TOperatorLevel::Range;
        if (token == toSymbol && ctx.CurrKeyword() != sIn && !IsPassedReservedWord(ctx.CurrKeyword()))
            return TOperatorLevel::None;
        return BinaryLevelOf(token, ctx.CurrKeyword());
    }
    int TakeBinary() {
        if (ctx.CurrToken() == toDoubleDot) {
            FRange.TakeRange(ctx);
            FValue.AddRange();
            Take();
            return 0;
        }
        EndOperand();
        // A name and an integer literal joined by an operator (WM_USER + 1,
        // EXIT_INTERNAL + 2): the literal gives the value no kind, and the
        // first name's type stays the value's.
        TToken next = toNone;
        P.FStatementBuf->PeekNext(next);
        FOffset = FAtNameOperator && next == toInteger ? (FFirstAtOperator ? TOffset::OfFirst : TOffset::OfName)
                                                       : TOffset::None;
        FAtNameOperator = FFirstAtOperator = false;
        TakeOperator();
        return 0;
    }
    bool TakePrefix(int&) {
        if (AtEnd()) return false;
        const TToken token = ctx.CurrToken();
        if (token == toPlus || token == toMinus || token == toAt || (token == toSymbol && ctx.CurrKeyword() == sNot)) {
            TakeOperator();
            return true;
        }
        return false;
    }
    void Nest() { P.CheckNestingRoom(); }

    // The words of a conditional value, written as met; the value is of
    // its two values' kind, never of what its condition names.
    void TakeConditionalWord() {
        EndOperand();
        TakeOperator();
    }
    struct TKindSoFar {
        TPascalKindOfType Kind;
        bool KindOfLiteral;
        std::string LiteralText;
    };
    TKindSoFar ConditionBegins() const {
        return {FConstant != nullptr ? FConstant->PasTypeKind() : ktUnknown, FKindOfLiteral, FLiteralText};
    }
    void ConditionRead(TKindSoFar Before) {
        if (FConstant != nullptr) FConstant->SetPasTypeKind(Before.Kind);
        FKindOfLiteral = Before.KindOfLiteral;
        FLiteralText = std::move(Before.LiteralText);
        FOffset = TOffset::None;
        FAtNameOperator = FFirstAtOperator = false;
    }

    bool Operand(TMark) {
        for (;;) {
            if (AtEnd()) return false;
            const TToken token = ctx.CurrToken();
            switch (token) {
            case toSymbol: {
                const TCodeKind reserved = ctx.CurrKeyword();
                if (reserved == sNil || reserved == sString) {
                    FValue.AddOperand(AsciiLowerCase(ctx.CurrTokenString()));
                    Take();
                    return Tail();
                }
                // An operator where an operand belongs is written as met.
                if (IsPassedReservedWord(reserved) || reserved == sIn) {
                    TakeOperator();
                    continue;
                }
                if (reserved == sIf) {
                    ReadConditional(*this, P, ctx);
                    return true;
                }
                if (reserved == sLibrary) {
                    if (P.AtLeast(TCompilerVersion::D6)) P.AddPendingDirective(pdLibrary);
                    Take();
                    continue;
                }
                if (TakeHintDirective()) continue;
                if (AtEnd()) return false;
                Designator();
                return Tail();
            }
            case toAnsiString:
            case toUnicodeString:
                StringLiteral(token);
                Take();
                return Tail();
            case toInteger: {
                const TOffset offset = std::exchange(FOffset, TOffset::None);
                if (offset == TOffset::None) {
                    FKindOfLiteral = UnknownKind();
                    if (FKindOfLiteral)
                        FConstant->SetPasTypeKind(
                            GetIntegerLiteralKind(ctx.CurrTokenString(), ctx.PrevToken() == toMinus));
                }
                FValue.AddOperand(ctx.CurrTokenString());
                if (offset == TOffset::None && FKindOfLiteral) FLiteralText = FValue.Text();
                if (offset == TOffset::OfFirst) FValueEnd = FValue.Text().size();
                Take();
                return Tail();
            }
            case toFloat:
                if (UnknownKind()) FConstant->SetPasTypeKind(ktFloat);
                FValue.AddOperand(ctx.CurrTokenString());
                Take();
                return Tail();
            case toLeftPar:
            case toLeftBrack:
                List();
                return Tail();
            case toCaret:
                if (Caret()) return Tail();
                continue;
            case toEquals: case toDiv: case toMultiply: case toLeftChevron: case toRightChevron:
                TakeOperator();
                continue;
            case toColon: case toComma: case toSemicolon: case toDoubleDot: case toDot: case toRightPar:
            case toRightBrack:
                // Joined or closed by the list around.
                return false;
            default:
                Unexpected();
            }
        }
    }

private:
    bool AtEnd() {
        if (FDone) return true;
        const TToken token = ctx.CurrToken();
        if (token == toEndOfFile) return End(true);
        if (FDepth == 0 && (token == toRightPar || token == toRightBrack || token == toSemicolon)) return End(false);
        if (token == toComma && FStopAtComma && FDepth == 0) return End(true);
        if (token == toSymbol) {
            const TCodeKind reserved = ctx.CurrKeyword();
            if (reserved != sNone && IsKeywordExceptAsInIsOn(reserved) && !IsPassedReservedWord(reserved) &&
                reserved != sLibrary && reserved != sIf && !ConditionalWordDue(ctx))
                return End(true);
            if (FHintDirectives && FDepth == 0 && reserved == sNone) {
                const TCodeKind kind = GetKeywordKind(ctx.Run(), ctx.CurrTokenString());
                if (kind == sName || kind == sRead || kind == sWrite || (kind == sIndex && P.FInExportName))
                    return End(false);
            }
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
    // An operand ends at an operator or at the comma or semicolon after an
    // element: the types its designator left to steer a member after it
    // (SizeOf(TBox.TInner)) steer no name of the next one (+ TBox.Size).
    void EndOperand() {
        if (ctx.SteerStack().Count() > FEntrySteers) ctx.PopSteersTo(FEntrySteers);
    }
    [[noreturn]] void Unexpected() { P.SyntaxError(syntax_error::BadTokenInConstExpression); }

    void TakeOperator() {
        const TToken token = ctx.CurrToken();
        if (token == toSymbol) {
            FValue.AddOperator(AsciiLowerCase(ctx.CurrTokenString()));
        } else if (token == toAt) {
            FValue.AddOperator("@");
        } else {
            // "<=", ">=" and "<>" come as two tokens.
            std::string op = ctx.CurrTokenString();
            TToken next = toNone;
            P.FStatementBuf->PeekNext(next);
            if ((token == toLeftChevron && (next == toEquals || next == toRightChevron)) ||
                (token == toRightChevron && next == toEquals)) {
                Take();
                op += ctx.CurrTokenString();
            }
            FValue.AddOperator(op);
        }
        Take();
    }

    // What joins the parts of a list, or of the value at its top.
    bool TakeSeparator() {
        switch (ctx.CurrToken()) {
        case toColon: FValue.AddGlued(": "); break;
        case toComma: EndOperand(); FValue.AddComma(); break;
        case toSemicolon: EndOperand(); FValue.AddGlued("; "); break;
        case toDoubleDot: FValue.AddRange(); break;
        case toDot: FValue.AddGlued("."); break;
        default: return false;
        }
        Take();
        return true;
    }

    // A parenthesised value or list (a record's or an array's constant, a
    // call's arguments), or a set.
    void List() {
        // A value that is a bracketed list is a set.
        if (ctx.CurrToken() == toLeftBrack && FDepth == 0 && FValue.Text().empty() && UnknownKind())
            FConstant->SetPasTypeKind(ktSet);
        FValue.AddOpen(ctx.CurrTokenString());
        ++FDepth;
        Take();
        while (!FDone) {
            const TToken token = ctx.CurrToken();
            if (token == toRightPar || token == toRightBrack) {
                --FDepth;
                FValue.AddClose(ctx.CurrTokenString());
                Take();
                return;
            }
            if (AtEnd()) return;
            if (TakeSeparator()) continue;
            ClimbExpression(*this);
            if (!FDone && ctx.CurrToken() != toRightPar && ctx.CurrToken() != toRightBrack && !TakeSeparator() &&
                !StartsOperand())
                Unexpected();
        }
    }

    // What may follow an operand as a selector: a call's or an index's
    // brackets, a member, a dereference.
    bool Tail() {
        while (!AtEnd()) {
            switch (ctx.CurrToken()) {
            case toLeftPar:
            case toLeftBrack:
                List();
                break;
            case toDot:
                FValue.AddGlued(".");
                Take();
                if (!AtEnd() && ctx.CurrToken() == toSymbol && ctx.CurrKeyword() == sNone) Designator();
                break;
            case toCaret:
                Caret();
                break;
            default:
                return true;
            }
        }
        return true;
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
            FValue.AddOperand("^" + ctx.CurrTokenString());
            Take();
            return true;
        }
        FValue.AddPrefix("^");
        return false;
    }

    // deprecated, experimental and platform after a constant's value.
    bool TakeHintDirective() {
        if (!FHintDirectives || ctx.CurrKeyword() != sNone) return false;
        const TCodeKind kind = GetKeywordKind(ctx.Run(), ctx.CurrTokenString());
        if (kind == sDeprecated) {
            P.AddPendingDirective(pdDeprecated);
            TToken next = toNone;
            P.FStatementBuf->PeekNext(next);
            if (next == toSymbol || next == toAnsiString || next == toUnicodeString) Take();
        } else if (kind == sExperimental) {
            P.AddPendingDirective(pdExperimental);
        } else if (kind == sPlatform) {
            P.AddPendingDirective(pdPlatform);
        } else {
            return false;
        }
        Take();
        return true;
    }

    void Designator() {
        const std::string written = ctx.CurrTokenString();
        const int startIndex = P.FStatementBuf->CurrIndex();
        // In a typed constant a name before ":" is a field of a record
        // constant, which the value sets.
        TToken next = toNone;
        P.FStatementBuf->PeekNext(next);
        const bool fieldName = next == toColon && ctx.InMinorDeclType(dtTypedConstDeclaration);
        const bool first = FDepth == 0 && FValue.Text().empty();
        ctx.SetReadNextToken(true);
        const int steers = ctx.SteerStack().Count();
        TAbsElement* found = P.ParseDesignator(fieldName ? TIdKinds{ikConst, ikRecordField}
                                                         : TIdKinds{ikConst, ikRecordField, ikType},
                                               FSteer, nullptr, -1, nullptr, false);
        FRange.NameRead(ctx, steers);
        if (FConstant != nullptr && found != nullptr && found->IsExactlyConstant()) {
            const auto* named = static_cast<TPascalConstant*>(found);
            if (UnknownKind() && named->PasTypeKind() != ktUnknown) FConstant->SetPasTypeKind(named->PasTypeKind());
        }
        if (first && found != nullptr) FValueType = ValueTypeOf(found);
        // The designator's tokens as written (A.B, TFoo(X)); the name
        // alone when the buffer was refilled meanwhile.
        const int endIndex = P.FStatementBuf->CurrIndex();
        if (endIndex > startIndex && P.FStatementBuf->TextAt(startIndex) == written) {
            for (int i = startIndex; i < endIndex; ++i)
                FValue.AddDesignatorToken(P.Run(), P.FStatementBuf->TokenAt(i),
                                          LiteralText(P.FStatementBuf->TokenAt(i), P.FStatementBuf->TextAt(i)));
        } else {
            FValue.AddOperand(written);
        }
        if (first) FValueEnd = FValue.Text().size();
        switch (ctx.CurrToken()) {
        case toDiv: case toMultiply: case toPlus: case toMinus: case toLeftChevron: case toRightChevron:
            FAtNameOperator = true;
            FFirstAtOperator = first;
            break;
        default:
            break;
        }
    }

    void StringLiteral(TToken Token) {
        if (UnknownKind())
            FConstant->SetPasTypeKind(P.AtLeast(TCompilerVersion::D2009Win) ? ktUnicodeString : ktAnsiString);
        const std::string text = ctx.CurrTokenString();
        FValue.AddOperand(LiteralText(Token, text));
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

    bool UnknownKind() const {
        return FConstant != nullptr && !FTypedConstant && FConstant->PasTypeKind() == ktUnknown;
    }

    void Finish() {
        if (FConstant == nullptr) return;
        // An expression of literals (1 shl 20, 64 * 8) is of the type its
        // value needs, as the compiler types it, not of its first literal's.
        if (!FLiteralText.empty() && FValue.Text() != FLiteralText && IsIntegerKind(FConstant->PasTypeKind()))
            if (const TPascalKindOfType kind = KindOfLiteralExpression(FValue.Text()); kind != ktUnknown)
                FConstant->SetPasTypeKind(kind);
        FConstant->SetValueKey(P.FRun.StringTableCS().AddString(FValue.Text()));
        // A value that is one name alone, or a typecast, is of that name's
        // type: DefaultMode = mB is a TMode, clRed = TColor($FF) a TColor.
        if (FValueType != nullptr && !FTypedConstant && FConstant->PasType() == nullptr &&
            FValue.Text().size() == FValueEnd)
            FConstant->SetPasType(FValueType);
    }

    TCodeParser& P;
    TParserContext& ctx;
    TPascalConstant* FConstant;
    const bool FStopAtComma;
    const bool FHintDirectives;
    IParserServices* FServices;
    const bool FTypedConstant;
    TPascalType* FSteer;
    const int FEntrySteers;
    bool FDone = false;
    bool FTakeEnd = true;
    int FDepth = 0;
    TValueText FValue;
    // The type of a value made of its first designator alone, and where
    // that designator's text ends.
    TPascalType* FValueType = nullptr;
    std::size_t FValueEnd = 0;
    // The value's text up to the integer literal that gave the constant its
    // kind.
    bool FKindOfLiteral = false;
    std::string FLiteralText;
    // A designator ended at an operator (the first of the value), and the
    // integer literal after that operator.
    bool FAtNameOperator = false;
    bool FFirstAtOperator = false;
    enum class TOffset : std::uint8_t { None, OfName, OfFirst };
    TRangeSteering FRange;
    TOffset FOffset = TOffset::None;
};

void TCodeParser::ParseConstExpression(TPascalConstant* Constant, TPascalType* SteerType, bool StopAtComma,
                                       bool HintDirectives) {
    TConstReading(*this, Constant, SteerType, StopAtComma, HintDirectives).Read();
}

}  // namespace orl
