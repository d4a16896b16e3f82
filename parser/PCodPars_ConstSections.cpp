// Constant and resourcestring sections, single constant declarations (also
// inline ones), constant expressions with the value text of a constant, and
// enumerated types.

#include <cctype>
#include <cmath>
#include <string>

#include "foundation/AsciiCase.h"
#include "foundation/GString.h"
#include "model/PAnalysisGlobals.h"
#include "model/PCodElem.h"
#include "model/Virelan.NumEvaluator.h"
#include "parser/PCodPars.h"
#include "parser/PTargetSets.h"
#include "parser/PParserServices.h"
#include "predefined/PIntegerLiteral.h"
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

void TCodeParser::ParseConstSection() { ParseConstSection(nullptr); }

void TCodeParser::ParseConstSection(TPascalType* Owner) {
    TParserContext& ctx = *FContext;
    ctx.SetMajorCodeType(ctDeclaration);
    ctx.PushMinorDeclType(dtConstDeclaration);
    const bool resource = ctx.CurrKeyword() == sResourceString;
    if (resource) ctx.PushMinorDeclType(dtResourceString);
    GetNextToken();
    if (ctx.CurrToken() == toSymbol && IsKeywordExceptAsInIsOn(ctx.CurrKeyword()))
        SyntaxError(syntax_error::ReservedWordStartsConstSection);
    for (;;) {
        ctx.SetReadNextToken(true);
        const TToken token = ctx.CurrToken();
        if (token == toEndOfFile) SyntaxError(syntax_error::EofInConstSection);
        if (token == toSymbol) {
            if (IsKeywordExceptAsInIsOn(ctx.CurrKeyword())) break;
            const std::string& word = ctx.CurrTokenString();
            const TCodeKind kind = GetKeywordKind(ctx.Run(), word);
            if (Owner != nullptr && VisibilityEndsNestedSection()) break;
            if (kind == sDeprecated || kind == sExperimental) {
                TToken next = toNone;
                FStatementBuf->PeekNext(next);
                if (next == toSymbol || next == toAnsiString || next == toUnicodeString) GetNextToken();
            } else {
                // Each constant of the section is a resource string (the
                // kind is dropped at every semicolon).
                if (resource && !ctx.InMinorDeclType(dtResourceString)) ctx.PushMinorDeclType(dtResourceString);
                ParseConstDeclaration(Owner, false);
            }
        } else if (token == toLeftPar) {
            ParseConstExpression(nullptr, nullptr, false, false, false);
        } else if (token == toLeftBrack) {
            ParseAttribute();
        }
        if (ctx.ReadNextToken()) GetNextToken();
    }
    ctx.SetReadNextToken(false);
    ctx.PopMinorDeclType(dtConstDeclaration);
    ctx.PopMinorDeclType(dtResourceString);
}

TPascalConstant* TCodeParser::ParseConstDeclaration(TPascalType* Owner, bool Inline) {
    TParserContext& ctx = *FContext;
    ctx.NewStatement(ctDeclaration);
    if (ctx.PendingIds()) ctx.PendingIds()->Clear();
    if (Inline) ctx.PushMinorCodeType(mtInlineConst);
    const bool resource = ctx.InMinorDeclType(dtResourceString);
    TPascalConstant* constant = FObjectHandler->AddConst(Location(), Owner, resource);
    if (resource) ctx.PushMinorDeclType(dtResourceString);
    constant->SetIsInlineConst(Inline);
    if (Owner != nullptr) {
        constant->SetOwner(Owner);
        constant->SetNestedConstant(true);
        constant->SetNestedOuter(Owner);
        constant->SetClassScope(FStructScope);
    }
    if (ctx.PendingIds()) ctx.PendingIds()->Add(constant);
    GetNextToken();
    if (ctx.CurrToken() == toEquals) {
        ParseConstExpression(constant, nullptr, false, false, true);
        constant->SetDeclarationEndsLine(Location().Line);
    } else if (ctx.CurrToken() == toColon) {
        if (resource) SyntaxError(syntax_error::TypedResourceString);
        constant->SetTypedConstant(true);
        ParseTypeDenoter(constant, false, false);
        if (ctx.ReadNextToken()) GetNextToken();
        if (ctx.CurrToken() == toEquals) {
            TPascalType* steer = constant->PasType() != nullptr ? constant->PasType() : constant->BaseType();
            ctx.PushMinorDeclType(dtTypedConstDeclaration);
            ParseConstExpression(constant, steer, false, false, false);
            constant->SetDeclarationEndsLine(Location().Line);
            ctx.PopMinorDeclType(dtTypedConstDeclaration);
        }
    }
    FSymbolFinder->PushPendingLocalSymbols();
    return constant;
}

void TCodeParser::AddPendingDirective(TDirective Directive) {
    const IVirList& pending = FContext->PendingIds();
    if (!pending) return;
    for (std::int64_t i = 0; i < pending->Count(); ++i)
        if (auto* e = static_cast<TAbsElement*>(pending->GetListValue(i))) e->IncludeDirective(Directive);
}

void TCodeParser::ParseConstExpression(TPascalConstant* Constant, TPascalType* SteerType, bool StopAtComma,
                                       bool StopAtColon, bool HintDirectives) {
    TParserContext& ctx = *FContext;
    GetNextToken();
    int depth = 0;
    TValueText value;
    IParserServices* services = ParserServices(FRun);
    const bool typedConstant = Constant != nullptr && Constant->TypedConstant();
    auto unknownKind = [&]() { return Constant != nullptr && !typedConstant && Constant->PasTypeKind() == ktUnknown; };
    TPascalType* steer = SteerType != nullptr && SteerType->IsClassRef() ? nullptr : SteerType;
    // The type of a value made of its first designator alone, and where
    // that designator's text ends.
    TPascalType* valueType = nullptr;
    std::size_t valueEnd = 0;
    // The value's text up to the integer literal that gave the constant its
    // kind.
    bool kindOfLiteral = false;
    std::string literalText;

    while (ctx.CurrToken() != toEndOfFile) {
        ctx.SetReadNextToken(true);
        const TToken token = ctx.CurrToken();
        bool done = false;
        switch (token) {
        case toSymbol: {
            const TCodeKind reserved = ctx.CurrKeyword();
            if (reserved != sNone && IsKeywordExceptAsInIsOn(reserved)) {
                if (IsPassedReservedWord(reserved)) {
                    const std::string word = AsciiLowerCase(ctx.CurrTokenString());
                    if (reserved == sNil || reserved == sString)
                        value.AddOperand(word);
                    else
                        value.AddOperator(word);
                } else if (reserved == sLibrary) {
                    if (AtLeast(TCompilerVersion::D6)) AddPendingDirective(pdLibrary);
                } else {
                    done = true;
                }
                break;
            }
            if (HintDirectives) {
                const TCodeKind kind = GetKeywordKind(ctx.Run(), ctx.CurrTokenString());
                if (kind == sDeprecated) {
                    AddPendingDirective(pdDeprecated);
                    TToken next = toNone;
                    FStatementBuf->PeekNext(next);
                    if (next == toSymbol || next == toAnsiString || next == toUnicodeString) GetNextToken();
                    break;
                }
                if (kind == sExperimental) {
                    AddPendingDirective(pdExperimental);
                    break;
                }
                if (kind == sPlatform) {
                    AddPendingDirective(pdPlatform);
                    break;
                }
                if ((kind == sName || kind == sRead || kind == sWrite || (kind == sIndex && FInExportName)) &&
                    depth == 0) {
                    ctx.SetReadNextToken(false);
                    done = true;
                    break;
                }
            }
            const std::string written = ctx.CurrTokenString();
            const int startIndex = FStatementBuf->CurrIndex();
            // In a typed constant a name before ":" is a field of a record
            // constant, which the value sets.
            TToken next = toNone;
            FStatementBuf->PeekNext(next);
            const bool fieldName = next == toColon && ctx.InMinorDeclType(dtTypedConstDeclaration);
            const bool first = depth == 0 && value.Text().empty();
            TAbsElement* found = ParseDesignator(fieldName ? TIdKinds{ikConst, ikRecordField}
                                                           : TIdKinds{ikConst, ikRecordField, ikType},
                                                 steer, nullptr, -1, nullptr, false);
            if (Constant != nullptr && found != nullptr && found->IsExactlyConstant()) {
                const auto* named = static_cast<TPascalConstant*>(found);
                if (unknownKind() && named->PasTypeKind() != ktUnknown) Constant->SetPasTypeKind(named->PasTypeKind());
            }
            if (first && found != nullptr) valueType = ValueTypeOf(found);
            // The designator's tokens as written (A.B, TFoo(X)); the name
            // alone when the buffer was refilled meanwhile.
            // A designator that ends at an integer has read it (ReadNextToken set).
            const int endIndex = FStatementBuf->CurrIndex() + (ctx.ReadNextToken() ? 1 : 0);
            if (endIndex > startIndex && FStatementBuf->TextAt(startIndex) == written) {
                for (int i = startIndex; i < endIndex; ++i)
                    value.AddDesignatorToken(Run(), FStatementBuf->TokenAt(i),
                                             LiteralText(FStatementBuf->TokenAt(i), FStatementBuf->TextAt(i)));
            } else {
                value.AddOperand(written);
            }
            if (first) valueEnd = value.Text().size();
            break;
        }
        case toAnsiString:
        case toUnicodeString: {
            if (unknownKind())
                Constant->SetPasTypeKind(AtLeast(TCompilerVersion::D2009Win) ? ktUnicodeString : ktAnsiString);
            const std::string text = ctx.CurrTokenString();
            value.AddOperand(LiteralText(token, text));
            const TLoc loc = Location();
            if (!text.empty() && services != nullptr && services->LocIsReported(loc) && FSrcMod != nullptr) {
                if (IsGUID(text) && ctx.InMinorDeclType(dtTypeDeclaration)) {
                    FRun.GuidObjs.push_back(std::make_unique<TGuidObject>(ParseGuid(text), loc));
                } else if (ctx.InMinorDeclType(dtResourceString)) {
                    RecordFinding(TParserFinding::ResourceString, text, loc);
                } else if (text.size() >= 2) {
                    RecordFinding(TParserFinding::ConstLitString, text, loc);
                }
            }
            break;
        }
        case toInteger:
            kindOfLiteral = unknownKind();
            if (kindOfLiteral)
                Constant->SetPasTypeKind(GetIntegerLiteralKind(ctx.CurrTokenString(), ctx.PrevToken() == toMinus));
            value.AddOperand(ctx.CurrTokenString());
            if (kindOfLiteral) literalText = value.Text();
            break;
        case toFloat:
            if (unknownKind()) Constant->SetPasTypeKind(ktFloat);
            value.AddOperand(ctx.CurrTokenString());
            break;
        case toColon:
            if (StopAtColon) {
                done = true;
                break;
            }
            value.AddGlued(": ");
            break;
        case toComma:
            if (StopAtComma) {
                done = true;
                break;
            }
            value.AddComma();
            break;
        case toLeftPar:
        case toLeftBrack:
            // A value that is a bracketed list is a set.
            if (token == toLeftBrack && depth == 0 && value.Text().empty() && unknownKind())
                Constant->SetPasTypeKind(ktSet);
            ++depth;
            value.AddOpen(ctx.CurrTokenString());
            break;
        case toRightPar:
        case toRightBrack:
            if (depth == 0) {
                ctx.SetReadNextToken(false);
                done = true;
                break;
            }
            --depth;
            value.AddClose(ctx.CurrTokenString());
            break;
        case toSemicolon:
            if (depth == 0) {
                ctx.SetReadNextToken(false);
                done = true;
                break;
            }
            value.AddGlued("; ");
            break;
        case toCaret: {
            GetNextToken();
            const TToken next = ctx.CurrToken();
            if (next == toEndOfFile) SyntaxError(syntax_error::EofAfterCaret);
            if (next == toLeftBrack || next == toRightBrack || next == toBackslash) {
                value.AddOperand("^" + ctx.CurrTokenString());
            } else {
                value.AddPrefix("^");
                ctx.SetReadNextToken(false);
            }
            break;
        }
        case toDoubleDot:
            value.AddRange();
            break;
        case toDot:
            value.AddGlued(".");
            break;
        case toEquals: case toDiv: case toMultiply: case toPlus: case toMinus: case toLeftChevron:
        case toRightChevron: {
            // "<=", ">=" and "<>" come as two tokens.
            std::string op = ctx.CurrTokenString();
            TToken next = toNone;
            FStatementBuf->PeekNext(next);
            if ((token == toLeftChevron && (next == toEquals || next == toRightChevron)) ||
                (token == toRightChevron && next == toEquals)) {
                GetNextToken();
                op += ctx.CurrTokenString();
            }
            value.AddOperator(op);
            break;
        }
        case toAt:
            value.AddOperator("@");
            break;
        default:
            SyntaxError(syntax_error::BadTokenInConstExpression);
        }
        if (done) break;
        if (ctx.ReadNextToken()) GetNextToken();
    }
    // An expression of literals (1 shl 20, 64 * 8) is of the type its value
    // needs, as the compiler types it, not of its first literal's.
    if (Constant != nullptr && !literalText.empty() && value.Text() != literalText &&
        IsIntegerKind(Constant->PasTypeKind()))
        if (const TPascalKindOfType kind = KindOfLiteralExpression(value.Text()); kind != ktUnknown)
            Constant->SetPasTypeKind(kind);
    if (Constant != nullptr) Constant->SetValueKey(FRun.StringTableCS().AddString(value.Text()));
    // A value that is one name alone, or a typecast, is of that name's type:
    // DefaultMode = mB is a TMode, clRed = TColor($FF) a TColor.
    if (valueType != nullptr && Constant != nullptr && !typedConstant && Constant->PasType() == nullptr &&
        value.Text().size() == valueEnd)
        Constant->SetPasType(valueType);
}

void TCodeParser::ParseEnumeratedType(TAbsElement* Typ, bool InSet) {
    TParserContext& ctx = *FContext;
    const TPascalKindOfType kind = InSet ? ktSet : ktEnum;
    SetPendingTypeKind(kind);
    if (Typ != nullptr && Typ->IsTyped()) static_cast<TAbsTypedElement*>(Typ)->SetPasTypeKind(kind);
    auto* owner = Typ != nullptr && Typ->IsAbsBaseElement() ? static_cast<TAbsBaseElement*>(Typ) : nullptr;
    GetNextToken();
    int depth = 1;
    std::uint16_t ordinal = 0;
    for (;;) {
        ctx.SetReadNextToken(true);
        const TToken token = ctx.CurrToken();
        switch (token) {
        case toEndOfFile:
            SyntaxError(syntax_error::EofInEnumeration);
            break;  // not reached: the compiler can't see through the virtual call
        case toSymbol:
            if (ctx.CurrKeyword() != sNone && IsKeywordExceptAsInIsOn(ctx.CurrKeyword()))
                SyntaxError(syntax_error::ReservedWordAsEnumValue);
            FObjectHandler->AddEnumConst(Location(), owner);
            {
                TIdList& consts = *FRun.AllIds().ConstsList;
                if (consts.NumItems() > 0)
                    if (auto* c = ElemCast<TPascalConstant>(consts.Item(consts.NumItems() - 1))) {
                        c->SetEnumOrdinal(ordinal++);
                        // A value is of its enumeration: the type declared
                        // here, or the one a set's base type leaves unnamed.
                        if (!InSet && Typ != nullptr && Typ->IsExactlyType())
                            c->SetPasType(static_cast<TPascalType*>(Typ));
                        else
                            c->SetPasTypeKind(ktEnum);
                    }
            }
            break;
        case toEquals:
            RequireCompilerVersion(TCompilerVersion::D6);
            ParseConstExpression(nullptr, nullptr, true, false, true);
            // The comma that ended the value is consumed; the next name follows.
            if (ctx.CurrToken() == toComma) break;
            ctx.SetReadNextToken(false);
            if (ctx.CurrToken() == toRightPar) {
                GetNextToken();
                return;
            }
            break;
        case toLeftPar:
            ++depth;
            break;
        case toRightPar:
            if (depth == 1) {
                GetNextToken();
                return;
            }
            --depth;
            break;
        case toAnsiString: case toUnicodeString: case toInteger: case toFloat: case toSemicolon: case toComma:
        case toDiv: case toMultiply: case toPlus: case toMinus: case toLeftChevron: case toRightChevron:
            break;
        default:
            SyntaxError(syntax_error::BadTokenInEnumeration);
        }
        if (ctx.ReadNextToken()) GetNextToken();
    }
}

}  // namespace orl
