#include "model/PExpressionToken.h"

#include "source/PSourceRun.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "foundation/AsciiCase.h"
#include "foundation/NumberLiteral.h"
#include "model/PAnalysisGlobals.h"
#include "model/PCodElem.h"
#include "model/PMathFunctionNames.h"
#include "source/PKeyword.h"

namespace orl {

namespace {

constexpr const char* kTokenNames[ExprTokenCount] = {
    "etNone", "etUndetermined", "et?", "et?", "et?", "et?", "etSymbol", "et_Assigned", "et_High", "et_Length",
    "et_Low", "et_Ord", "et_SizeOf", "etAddressOf", "etAnd", "etAs", "etCaret", "etComma", "etConstBoolean",
    "etConstFloat", "etConstHexInteger", "etConstInteger", "etConstString", "etConstSymbol", "etDiv", "etDot",
    "etEmptySet", "etEqual", "etLeftSubParen", "etRightSubParen", "etGreater", "etGreaterOrEqual", "etIn",
    "etIntegerDiv", "etIs", "etKeyword", "etKnownFuncLParen", "etKnownFuncRParen", "etLeftBracket",
    "etLeftParen", "etLess", "etLessOrEqual", "etMathFunc", "etMinus", "etModulus", "etMultiply", "etNil",
    "etNot", "etNotEqual", "etOr", "etPlus", "etRightBracket", "etRightParen", "etSemicolon", "etShl", "etShr",
    "etSubCall", "etType", "etVar", "etXor", "et?", "et?", "et?", "et?"};

bool IsDigit(char C) { return C >= '0' && C <= '9'; }

bool IsWordOperatorFamily(TExprToken T) {
    return T == etNone || T == etAnd || T == etNot || T == etOr || T == etXor;
}

}  // namespace

TExprIntrinsicSlots& ExprIntrinsicSlots(TSourceRun& Run) { return Run.Parts().Get<TExprIntrinsicSlots>(); }

bool TryPascalStrToInt64(std::string_view S, int64_t& Value) {
    bool Negative = false;
    if (!S.empty() && (S[0] == '+' || S[0] == '-')) {
        Negative = S[0] == '-';
        S.remove_prefix(1);
    }
    const std::optional<TIntegerLiteral> Literal = ReadIntegerLiteral(S);
    if (!Literal) return false;
    const uint64_t Magnitude = Literal->Magnitude;
    if (Literal->Base != 10) {
        // Hexadecimal and binary literals may spell the full 64-bit pattern ($FFFFFFFFFFFFFFFF = -1).
        Value = static_cast<int64_t>(Negative ? 0 - Magnitude : Magnitude);
        return true;
    }
    if (Negative) {
        if (Magnitude > uint64_t{1} << 63) return false;
        Value = static_cast<int64_t>(0 - Magnitude);
    } else {
        if (Magnitude > static_cast<uint64_t>(INT64_MAX)) return false;
        Value = static_cast<int64_t>(Magnitude);
    }
    return true;
}

bool TryStrToFloatDot(std::string_view Text, double& Value) {
    const std::string Plain = WithoutDigitSeparators(Text);
    const std::string_view S = Plain;
    // Syntax first (from_chars alone would take "inf", "nan" or hex forms).
    size_t I = 0;
    if (I < S.size() && (S[I] == '+' || S[I] == '-')) ++I;
    size_t Digits = 0;
    while (I < S.size() && IsDigit(S[I])) ++I, ++Digits;
    if (I < S.size() && S[I] == '.') {
        ++I;
        while (I < S.size() && IsDigit(S[I])) ++I, ++Digits;
    }
    if (Digits == 0) return false;
    if (I < S.size() && (S[I] == 'e' || S[I] == 'E')) {
        ++I;
        if (I < S.size() && (S[I] == '+' || S[I] == '-')) ++I;
        size_t ExpDigits = 0;
        while (I < S.size() && IsDigit(S[I])) ++I, ++ExpDigits;
        if (ExpDigits == 0) return false;
    }
    if (I != S.size()) return false;
    const char* First = S.data() + (S[0] == '+' ? 1 : 0);
    const auto Res = std::from_chars(First, S.data() + S.size(), Value, std::chars_format::general);
    if (Res.ec == std::errc::result_out_of_range) return false;
    return Res.ec == std::errc() && Res.ptr == S.data() + S.size();
}

TExprToken StrToExprToken(TAnalysisGlobals* Run, std::string_view S) {
    if (S.size() == 1) {
        switch (S[0]) {
        case '(': return etUnkLeftParen;
        case ')': return etUnkRightParen;
        case '<': return etUnkLeftChevron;
        case '>': return etUnkRightChevron;
        case '.': return etDot;
        case '[': return etLeftBracket;
        case ']': return etRightBracket;
        case '^': return etCaret;
        case '+': return etPlus;
        case '-': return etMinus;
        case ',': return etComma;
        default: break;
        }
    }
    if (!S.empty() && (S[0] == '$' || S[0] == '%' || IsDigit(S[0]))) {
        int64_t V = 0;
        if (TryPascalStrToInt64(S, V)) return S[0] == '$' ? etConstHexInteger : etConstInteger;
    }
    if (S == "@") return etAddressOf;
    if (S == "=") return etEqual;
    if (S == "/") return etDiv;
    if (S == "*") return etMultiply;
    struct TWord {
        std::string_view Text;
        TExprToken Token;
    };
    static constexpr TWord kWords[] = {
        {"and", etAnd}, {"div", etIntegerDiv}, {"in", etIn},   {"is", etIs},       {"nil", etNil},
        {"not", etNot}, {"or", etOr},          {"shl", etShl}, {"shr", etShr},     {"xor", etXor},
        // mod and as are reserved words like any other: they stay keywords
        // (and keep their blanks when the expression is written back).
        {"true", etConstBoolean}, {"false", etConstBoolean}};
    for (const TWord& W : kWords)
        if (SameTextAscii(S, W.Text)) return W.Token;
    if (S.size() > 1 && S.front() == '\'' && S.back() == '\'') return etConstString;

    double F = 0;
    if (SameTextAscii(S, "E") || S == "." || !TryStrToFloatDot(S, F)) {
        if (S == ";") return etSemicolon;
        if (Run != nullptr && IsReservedWord(*Run, S)) return etKeyword;
        if (Run != nullptr && IsEvaluatorFunctionKey(*Run, Run->StringTable().GetKey(S)))
            return etMathFunc;
        return etSymbol;
    }
    return S.find('.') != std::string_view::npos ? etConstFloat : etConstInteger;
}

TExprToken ObjToExprToken(const TAbsElement* Obj) {
    if (Obj == nullptr) return etSymbol;
    static const TExprIntrinsicSlots None;
    const TExprIntrinsicSlots& Slots = Obj->Run() != nullptr ? ExprIntrinsicSlots(*Obj->Run()) : None;
    const void* P = Obj;
    if (Slots.Assigned != nullptr && P == Slots.Assigned) return et_Assigned;
    if (Slots.High != nullptr && P == Slots.High) return et_High;
    if (Slots.Length != nullptr && P == Slots.Length) return et_Length;
    if (Slots.Low != nullptr && P == Slots.Low) return et_Low;
    if (Slots.Ord != nullptr && P == Slots.Ord) return et_Ord;
    if (Slots.SizeOf != nullptr && P == Slots.SizeOf) return et_SizeOf;
    if (Obj->IsOfFamily(TElementClass::PascalConstant)) return etConstSymbol;
    if (Obj->IsAnyVariableKind()) return etVar;
    if (Obj->IsSubprog()) return etSubCall;
    if (Obj->IsOfFamily(TElementClass::PascalType)) return etType;
    return etSymbol;
}

std::string ExprTokenToStr(TExprToken Token) {
    if (static_cast<int>(Token) >= ExprTokenCount) return "et?";
    return kTokenNames[Token];
}

bool NeedsBlankBetween(TExprToken A, TExprToken B) {
    auto IsName = [](TExprToken T) { return T == etSymbol || T == etType || T == etVar; };
    auto IsNameOrWord = [](TExprToken T) { return T == etSymbol || T == etKeyword || T == etLeftParen; };
    if ((IsName(A) && IsNameOrWord(B)) || (IsName(B) && IsNameOrWord(A))) return true;
    if (IsWordOperatorFamily(A)) return true;
    return IsWordOperatorFamily(B) && A != etLeftParen;
}

}  // namespace orl
