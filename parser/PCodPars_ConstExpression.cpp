// Constant expressions: the value of a constant (also a default value, an
// enumeration value's, a directive's argument), read by the reader of values
// (parser/PValueReading.h) with its place's policy: what its names may be,
// where it ends, which words and prefixes it holds. What the constant keeps
// of it is its own: what the value computes to, which gives an untyped
// constant its type; the record fields it names; hints after it; its text,
// written from every token its reading takes, as the source writes it
// (spacing normalised, parser/PValueText.h).

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "foundation/GString.h"
#include "model/PAnalysisGlobals.h"
#include "model/PCodElem.h"
#include "parser/PCodPars.h"
#include "parser/PConstValue.h"
#include "parser/PNameKeys.h"
#include "parser/PValueReading.h"
#include "parser/PValueText.h"
#include "parser/PParserServices.h"
#include "parser/PTargetSets.h"
#include "predefined/PIntegerLiteral.h"
#include "predefined/PTypes.h"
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

// A constant's value as the reader of values reads it with the place's
// policy; what the constant keeps of it is its own: what the value computes
// to and the type that gives an untyped constant, the record fields a
// declared value's parentheses name (X: 1), hint directives after it, the
// findings of its string literals, and its text, written from every token
// taken while it is read.
class TCodeParser::TConstReading final : public TValueKeeper {
public:
    TConstReading(TCodeParser& Parser, TPascalConstant* Constant, const TAbsTypedElement* Declared,
                  const TValuePolicy& Policy)
        : P(Parser), ctx(*Parser.FContext), FConstant(Constant), FPolicy(Policy),
          FServices(ParserServices(Parser.FRun)),
          FTypedConstant(Constant != nullptr && Constant->TypedConstant()), FDeclared(Declared != nullptr),
          FEntrySteers(ctx.SteerStack().Count()) {
        FFrames.push_back({nullptr, RecordOfValue(Declared), false});
    }

    // The whole value: expressions, and between them what joins them at
    // the top (a field's colon, a comma where no comma ends it).
    void Read() {
        P.GetNextToken();
        const TTap tap(P, &FValue);
        TValueReading reading(P, FPolicy, this);
        bool first = true;
        for (;;) {
            TakeHints();
            if (reading.AtEnd()) break;
            const std::uint32_t before = ctx.TokenNumber();
            const TConstValue value = reading.ReadExpression();
            // What follows the first expression (a hint directive read as
            // none) leaves its value as it is; a second one joined to it
            // leaves nothing known.
            if (first)
                FTop = value;
            else if (value.Read())
                FTop = TConstValue::Unknown();
            first = false;
            TakeHints();
            if (reading.AtEnd()) break;
            if (TakeSeparator()) continue;
            if (ctx.TokenNumber() == before || !StartsOperand()) P.SyntaxError(syntax_error::BadTokenInConstExpression);
        }
        if (FJoined) FTop = TConstValue::Unknown();
        // Whether the token that ends the value is read past by the caller.
        ctx.SetReadNextToken(reading.EndAt() == TValueEnd::PastToken);
        Finish();
    }

    // What the reader tells.
    void Literal() override {
        switch (ctx.CurrToken()) {
        case toInteger:
            if (UnknownKind()) {
                FConstant->SetPasTypeKind(GetIntegerLiteralKind(ctx.CurrTokenString(), ctx.PrevToken() == toMinus));
                FKindOfLiteral = true;
            }
            break;
        case toFloat:
            if (UnknownKind()) FConstant->SetPasTypeKind(ktFloat);
            break;
        default:
            StringLiteral();
            break;
        }
    }
    // The declared type is what the value is given, not where its names
    // are sought: it names only a record's fields (X: 1); any other name,
    // and a member after it, is found as in a plain constant
    // (SizeOf((GRec).Kind), (TOuter).First).
    bool OwnName(TAbsElement*& Element) override {
        if (!FDeclared || !FFrames.back().Value) return false;
        TToken next = toNone;
        P.FStatementBuf->PeekNext(next);
        if (next != toColon) return false;
        Element = FieldName(ctx.CurrTokenString());
        return true;
    }
    TConstValue Named(TAbsElement* Found) override {
        if (Found == nullptr) return TConstValue::Unknown();
        if (FConstant != nullptr && Found->IsExactlyConstant()) {
            const auto* named = static_cast<TPascalConstant*>(Found);
            if (UnknownKind() && named->PasTypeKind() != ktUnknown) FConstant->SetPasTypeKind(named->PasTypeKind());
        }
        if (Found->IsExactlyConstant()) return ValueOfConstant(*static_cast<TPascalConstant*>(Found));
        // A typecast (Int64(1)), or a type named.
        if (Found->IsExactlyType()) return TConstValue::Typed(static_cast<TPascalType*>(Found));
        // A function the compiler computes of an integer type (SizeOf(T),
        // Length(S)): of that type, its value not known here.
        if (Found->IsAnyFunction())
            if (const TPascalVariable* result = static_cast<TPascalFunction*>(Found)->ResultVar();
                result != nullptr && result->PasType() != nullptr && IsIntegerKind(result->PasType()->PasTypeKind()))
                return TConstValue::Typed(result->PasType());
        return TConstValue::Unknown();
    }
    // A parenthesis of a declared value gives a value of the record the
    // part around it is of; a set, none. A value that is a bracketed list
    // is a set.
    void Opens(bool Parenthesis) override {
        if (!Parenthesis && FFrames.size() == 1 && FValue.Text().empty() && UnknownKind())
            FConstant->SetPasTypeKind(ktSet);
        const TPascalType* record = Parenthesis ? FFrames.back().Next : nullptr;
        FFrames.push_back({record, record, Parenthesis});
    }
    void Closed() override {
        if (FFrames.size() > 1) FFrames.pop_back();
    }
    // After a comma or semicolon a part of the bracket begins: an element
    // of an array, or a field named anew.
    void PartBegins() override {
        EndOperand();
        FFrames.back().Next = FFrames.back().Record;
    }
    void OperandEnds() override { EndOperand(); }
    TConstValue Prefixed(TConstOp Op, const TConstValue& V) override { return TConstValue::Prefixed(Op, V, FTypes); }
    TConstValue Combine(TConstOp Op, const TConstValue& L, const TConstValue& R) override {
        FCompound = true;
        return TConstValue::Combine(Op, L, R, FTypes);
    }
    // The value is of its two values' kind, never of what its condition
    // names.
    TValueKindSoFar ConditionBegins() const override {
        return {FConstant != nullptr ? FConstant->PasTypeKind() : ktUnknown, FKindOfLiteral, FCompound};
    }
    void ConditionRead(TValueKindSoFar Before) override {
        if (FConstant != nullptr) FConstant->SetPasTypeKind(Before.Kind);
        FKindOfLiteral = Before.KindOfLiteral;
        FCompound = Before.Compound;
    }
    // The kind the first value gave; the second is read as if it came
    // first, so that neither value's order decides.
    TPascalKindOfType FirstValueRead(TValueKindSoFar Before) override {
        const TPascalKindOfType kind = FConstant != nullptr ? FConstant->PasTypeKind() : ktUnknown;
        ConditionRead(Before);
        return kind;
    }
    // A conditional value is one of its two values, which not known here:
    // of the type both have in common, as a constant of either would be
    // (if C then 1 else 300 of the kind 300 is, 'a' or 'bc' a string, 1 or
    // 2.5 a real); none where they have none. Of integers it is one of
    // their range, which a conditional around it joins to its other value
    // (if A then (if B then 1 else 70000) else 2 of the kind 70000 is).
    TConstValue Conditional(TValueKindSoFar before, const TConstValue& first, TPascalKindOfType firstKind,
                            const TConstValue& second) override {
        // A kind given before it, or a declared type, stays.
        if (FConstant == nullptr || FTypedConstant || before.Kind != ktUnknown) {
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

private:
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

    // What joins the parts of the value at its top.
    bool TakeSeparator() {
        switch (ctx.CurrToken()) {
        case toColon: case toDoubleDot: case toDot: break;
        case toComma: case toSemicolon: PartBegins(); break;
        default: return false;
        }
        FJoined = true;
        Take();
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

    // A "library" hint, and deprecated, experimental and platform after a
    // constant's value.
    void TakeHints() {
        while (ctx.CurrToken() == toSymbol) {
            if (ctx.CurrKeyword() == sLibrary) {
                if (P.AtLeast(TCompilerVersion::D6)) P.AddPendingDirective(pdLibrary);
                TakeUnwritten();
                continue;
            }
            if (!FPolicy.HintDirectives || ctx.CurrKeyword() != sNone) return;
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
                return;
            }
            TakeUnwritten();
        }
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
        return FConstant != nullptr && !FTypedConstant && FConstant->PasTypeKind() == ktUnknown;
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
    // it is a parenthesis of the value (no set's).
    struct TValueFrame {
        const TPascalType* Record;
        const TPascalType* Next;
        bool Value;
    };
    std::vector<TValueFrame> FFrames;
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
};

void TCodeParser::ParseConstExpression(TPascalConstant* Constant, const TAbsTypedElement* Declared,
                                       const TValuePolicy& Policy) {
    const TReadingValue reading(*FContext);
    TConstReading(*this, Constant, Declared, Policy).Read();
}

}  // namespace orl
