// Constant and resourcestring sections, single constant declarations (also
// inline ones), and enumerated types.

#include <cctype>
#include <cmath>
#include <string>

#include "foundation/AsciiCase.h"
#include "foundation/GString.h"
#include "model/PAnalysisGlobals.h"
#include "model/PCodElem.h"
#include "parser/PCodPars.h"
#include "parser/PTargetSets.h"
#include "parser/PParserServices.h"
#include "parser/PValueReading.h"
#include "predefined/PIntegerLiteral.h"
#include "source/PKeyword.h"

namespace orl {


void TCodeParser::ParseConstSection() { ParseConstSection(nullptr); }

// Reads declarations until a reserved word or, inside a type, a visibility word that ends the
// nested section. That token stays current for the caller, because the read-next flag is cleared
// on the way out. The flag is raised at the start of every pass and the next token is fetched at
// the end if it is still up, so a sub-parser that already stands on unread input has to lower it
// or one token is lost.
void TCodeParser::ParseConstSection(TPascalType* Owner) {
    TParserContext& ctx = *FContext;
    ctx.SetMajorCodeType(ctDeclaration);
    ctx.PushMinorDeclType(dtConstDeclaration);
    // Has to be read before GetNextToken, while the keyword that opened the section is still
    // current.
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
            const TCodeKind kind = ctx.CurrDirective();
            if (Owner != nullptr && VisibilityEndsNestedSection()) break;
            if (kind == sDeprecated || kind == sExperimental) {
                TToken next = toNone;
                FStatementBuf->PeekNext(next);
                // In `deprecated 'text';` this read moves to the string and the one at the end of
                // the loop moves past it, so one pass consumes both.
                if (next == toSymbol || next == toAnsiString || next == toUnicodeString) GetNextToken();
            } else {
                // Each constant of the section is a resource string (the
                // kind is dropped at every semicolon).
                if (resource && !ctx.InMinorDeclType(dtResourceString)) ctx.PushMinorDeclType(dtResourceString);
                ParseConstDeclaration(Owner, false);
            }
        } else if (token == toLeftPar) {
            ParseConstExpression(nullptr, nullptr, kTypedValue);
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
    // Emptied so that the constant added below is the sole pending id; otherwise
    // AddPendingDirective and the setters that write to pending elements would also reach names of
    // an earlier statement.
    if (ctx.PendingIds()) ctx.PendingIds()->Clear();
    if (Inline) ctx.PushMinorCodeType(mtInlineConst);
    // The resource kind comes from the context and not from a parameter, so dtResourceString has
    // to be in place before the call; ParseConstSection pushes it again when it is missing.
    const bool resource = ctx.InMinorDeclType(dtResourceString);
    // Created while the name is still the current token, so Location() gives the position of the
    // name. Type and value are filled in afterwards.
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
        ParseConstExpression(constant, nullptr, kDeclaredValue);
        // Taken after the value has been read, so a value that spans several lines yields the line
        // where reading stopped, not the line of the name.
        constant->SetDeclarationEndsLine(Location().Line);
    } else if (ctx.CurrToken() == toColon) {
        // A resource string is declared as `Name = 'text'`; a type after the name is rejected
        // before the constant is marked as typed.
        if (resource) SyntaxError(syntax_error::TypedResourceString);
        constant->SetTypedConstant(true);
        ParseTypeDenoter(constant, false, false);
        if (ctx.ReadNextToken()) GetNextToken();
        if (ctx.CurrToken() == toEquals) {
            ctx.PushMinorDeclType(dtTypedConstDeclaration);
            ParseConstExpression(constant, constant, kTypedValue);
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

// Expects the opening `(` to be current and returns with the token after the closing `)` current.
// Typ may be null, in which case the values get the kind ktEnum but no type.
void TCodeParser::ParseEnumeratedType(TAbsElement* Typ, bool InSet) {
    TParserContext& ctx = *FContext;
    const TPascalKindOfType kind = InSet ? ktSet : ktEnum;
    SetPendingTypeKind(kind);
    if (Typ != nullptr && Typ->IsTyped()) static_cast<TAbsTypedElement*>(Typ)->SetPasTypeKind(kind);
    auto* owner = Typ != nullptr && Typ->IsAbsBaseElement() ? static_cast<TAbsBaseElement*>(Typ) : nullptr;
    GetNextToken();
    // Starts at 1 for the `(` already passed. Further parentheses met by this loop raise and lower
    // it, so an inner `)` does not end the enumeration.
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
                // The constant that AddEnumConst has just made is fetched as the last entry of the
                // shared list, so nothing may be appended between the two steps. Ordinals count up
                // from 0: `(Red, Green, Blue)` gives 0, 1 and 2.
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
            ParseConstExpression(nullptr, nullptr, kListedValue);
            // The comma that ended the value is consumed; the next name follows.
            if (ctx.CurrToken() == toComma) break;
            // Without a comma, the token that ended the value still has to be handled. It is kept
            // for the next pass, except for `)`, which closes the enumeration right here.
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
