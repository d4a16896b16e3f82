// The field declarations of classes, objects and records, with the fields
// of record variants.

#include "foundation/AsciiCase.h"
#include "foundation/GString.h"
#include "model/PAnalysisGlobals.h"
#include "model/PCodElem.h"
#include "parser/PCodPars.h"
#include "parser/PTargetSets.h"
#include "source/PKeyword.h"

namespace orl {

// Turns each name list and the type behind it into fields of Owner. The names are added first and
// wait in the context's pending list, because their type comes only after the colon; the list is
// emptied once that type is read. A variant branch is read line by line in ParseVariantFields,
// while ParseVariantFieldTail takes the type and reports whether the branch goes on. All three
// share the context's read-next flag: off means the current token is still to be handled, so the
// code that continues must not step past it.
void TCodeParser::ParseFieldDeclaration(bool NoVariantPart, TPascalType* Owner, bool IsClassData) {
    TParserContext& ctx = *FContext;
    // A list that ends at ")" returns with its names still pending; without this they would
    // receive the type of the next declaration.
    ClearPendingIds();
    TPascalField* last = nullptr;
    for (;;) {
        const TToken token = ctx.CurrToken();
        if (token == toEndOfFile) SyntaxError(syntax_error::EofInFieldDeclaration);
        if (token == toColon) break;
        // Keywords arrive as toSymbol too, so this test has to precede the one that adds fields,
        // or "case" would become a field name.
        if (token == toSymbol && ctx.CurrKeyword() == sCase) {
            if (NoVariantPart) SyntaxError(syntax_error::VariantPartNotAllowed);
            ParseVariantPart(Owner);
            ctx.SetReadNextToken(false);
            return;
        }
        if (token == toSymbol) {
            last = FObjectHandler->AddField(Location(), ctx.CurrTokenString(), FStructScope, IsClassData);
            last->SetOwner(Owner);
            Owner->SetHasField(true);
            ctx.PendingIds()->Add(last);
        } else if (token == toRightPar) {
            return;
        } else if (token != toComma) {
            SyntaxError(syntax_error::BadTokenInFieldDeclaration);
        }
        GetNextToken();
    }
    TToken next = toNone;
    FStatementBuf->PeekNext(next);
    // A type written in place as "(...)" or "set" has no name to refer to, so it gets a type
    // object of its own. For "A, B: (Red, Green)" both A and B end up pointing to that one object.
    if (next == toLeftPar || ctx.NextKeyword() == sSet) {
        TPascalType* direct = FObjectHandler->AddDirectType(Location());
        ParseTypeDenoter(direct, false, false);
        const IVirList& pending = ctx.PendingIds();
        for (void* p : *pending) {
            auto* field = static_cast<TPascalField*>(p);
            field->SetPasType(direct);
            field->SetPasTypeKind(direct->PasTypeKind());
            field->SetBaseType(direct->BaseType());
            field->SetBaseTypeKind(direct->BaseTypeKind());
        }
    } else {
        ParseTypeDenoter(nullptr, false, false);
    }
    ClearPendingIds();
    if (ctx.CurrToken() == toInteger && !ctx.ReadNextToken()) GetNextToken();
    // "end" may follow the type without a semicolon; it stays current for the caller.
    if (ctx.CurrKeyword() == sEnd) ctx.SetReadNextToken(false);
    if (ctx.CurrToken() == toSemicolon) ctx.SetReadNextToken(true);
    // Only the last name is handed over: B for "A, B: Integer". It is null when no name preceded
    // the colon.
    ParseHintDirectives(last);
    if (ctx.CurrToken() == toSemicolon) ctx.SetReadNextToken(true);
}

void TCodeParser::ParseVariantFields(TPascalType* Owner, int BranchIndex) {
    TParserContext& ctx = *FContext;
    for (;;) {
        ctx.SetReadNextToken(true);
        const TToken token = ctx.CurrToken();
        if (token == toEndOfFile) SyntaxError(syntax_error::EofInVariantFields);
        if (token == toSymbol && ctx.CurrKeyword() == sCase) {
            ParseVariantPart(Owner, true);
            // No token is read here: the next pass looks at the one where the nested variant part
            // stopped.
            continue;
        }
        if (token == toSymbol && ctx.CurrKeyword() == sEnd) {
            ctx.SetReadNextToken(false);
            return;
        }
        if (token == toSymbol) {
            ClearPendingIds();
            // The names of one line, then its type.
            for (;;) {
                if (ctx.CurrToken() == toSymbol) {
                    TPascalField* field =
                        FObjectHandler->AddField(Location(), ctx.CurrTokenString(), FStructScope, false);
                    field->SetOwner(Owner);
                    Owner->SetHasField(true);
                    // The index is kept in 16 bits, so BranchIndex must not exceed 32767.
                    field->SetCaseBranchIndex(static_cast<std::int16_t>(BranchIndex));
                    field->SetIsVariantField(true);
                    ctx.PendingIds()->Add(field);
                }
                GetNextToken();
                if (ctx.CurrToken() != toComma && ctx.CurrToken() != toSymbol) break;
            }
            if (!ParseVariantFieldTail()) return;
        } else if (token == toRightPar) {
            return;
        } else if (token == toLeftBrack) {
            ParseAttribute();
        } else {
            SyntaxError(syntax_error::BadTokenInVariantFields);
        }
        // When the tail stops at "end" the flag is off, so the next pass still finds "end" and
        // returns.
        if (ctx.ReadNextToken()) GetNextToken();
    }
}

// True lets the caller go on with the next line of the branch, false ends the branch. In "X:
// Integer; Y: Byte)" the line of X gives true at the semicolon and that of Y gives false at ")".
bool TCodeParser::ParseVariantFieldTail() {
    TParserContext& ctx = *FContext;
    for (;;) {
        const TToken token = ctx.CurrToken();
        if (token == toEndOfFile) SyntaxError(syntax_error::EofInVariantFieldTail);
        if (token == toSymbol && ctx.CurrKeyword() == sEnd) {
            ctx.SetReadNextToken(false);
            return true;
        }
        if (token == toColon) {
            ParseTypeDenoter(nullptr, false, false);
            ClearPendingIds();
            if (!ctx.ReadNextToken() && ctx.CurrToken() != toRightPar && ctx.CurrToken() != toSemicolon)
                GetNextToken();
            if (ctx.CurrToken() == toRightPar) {
                ctx.SetReadNextToken(false);
                return false;
            }
            if (ctx.CurrToken() == toSemicolon) {
                ctx.SetReadNextToken(true);
                return ctx.PrevToken() != toRightPar;
            }
            return true;
        }
        if (token == toRightPar) return true;
        if (token == toComma) {
            ctx.SetReadNextToken(true);
            return true;
        }
        if (token != toSymbol) SyntaxError(syntax_error::BadTokenInVariantFieldTail);
        GetNextToken();
    }
}

}  // namespace orl
