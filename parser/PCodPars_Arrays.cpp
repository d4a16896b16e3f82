// Array types, absolute clauses, attributes and exports clauses.

#include <vector>

#include "foundation/AsciiCase.h"
#include "model/PAnalysisGlobals.h"
#include "model/PCodElem.h"
#include "parser/PCodPars.h"
#include "source/PKeyword.h"

namespace orl {
namespace {

const TCompilerVersionSet kDotNetArrays = {TCompilerVersion::D2005NET, TCompilerVersion::D2006NET,
                                           TCompilerVersion::D2007NET};

}  // namespace

void TCodeParser::ParseArrayType(bool OpenArray) {
    TParserContext& ctx = *FContext;
    bool brackets = false;
    GetNextToken();
    for (;;) {
        ctx.SetReadNextToken(true);
        const TToken token = ctx.CurrToken();
        if (token == toEndOfFile) SyntaxError(syntax_error::EofInArrayType);
        if (token == toLeftBrack) {
            if (OpenArray) SyntaxError(syntax_error::IndexOfOpenArray);
            TToken next = toNone;
            FStatementBuf->PeekNext(next);
            if (next == toComma) {
                RequireCompilerVersionIn(kDotNetArrays);
                SetPendingTypeKind(ktArrayDyn);
            } else {
                SetPendingTypeKind(ktArrayStat);
            }
            brackets = true;
            // A range of named bounds (array[ftA..ftC] of TInfo) ends the
            // names pending for a subrange; those of the array wait for its
            // element type.
            std::vector<void*> declared;
            if (const IVirList& pending = ctx.PendingIds())
                for (void* p : *pending) declared.push_back(p);
            ParseExpression(2, nullptr, -1, nullptr, false);
            if (const IVirList& pending = ctx.PendingIds(); pending && pending->Count() == 0)
                for (void* p : declared) pending->Add(p);
        } else if (token == toSymbol && IsKeywordExceptAsInIsOn(ctx.CurrKeyword())) {
            if (ctx.CurrKeyword() == sOf) {
                if (!brackets) SetPendingTypeKind(ktArrayDyn);
                TToken next = toNone;
                const std::string word = FStatementBuf->PeekNext(next);
                if (OpenArray && SameTextAscii(word, "const")) {
                    // array of const: the open array of variants.
                    GetNextToken();
                    return;
                }
                ParseTypeDenoter(nullptr, false, false);
                return;
            }
            if (ctx.CurrKeyword() == sEnd) return;
            SyntaxError(syntax_error::WordInArrayType);
        } else if (token == toSymbol) {
            if (GetKeywordKind(ctx.Run(), ctx.CurrTokenString()) == sAbsolute)
                ParseAbsoluteClause();
            else
                ctx.SetReadNextToken(false);
            return;
        } else if (token == toEquals || token == toRightPar || token == toRightBrack || token == toSemicolon) {
            ClearPendingIds();
            ctx.SetReadNextToken(false);
            return;
        } else if (token == toRightChevron) {
            return;
        } else {
            SyntaxError(syntax_error::BadTokenInArrayType);
        }
        if (ctx.ReadNextToken()) GetNextToken();
    }
}

void TCodeParser::ParseAbsoluteClause() {
    TParserContext& ctx = *FContext;
    if (const IVirList& pending = ctx.PendingIds())
        for (void* p : *pending) AddDirective(static_cast<TAbsElement*>(p), pdAbsolute);
    ClearPendingIds();
    GetNextToken();
    if (ctx.CurrToken() == toInteger) {
        GetNextToken();
        if (ctx.CurrToken() == toColon) {
            GetNextToken();
            GetNextToken();
        }
    } else if (ctx.CurrToken() == toSymbol) {
        if (TAbsElement* found = ParseDesignator(TIdKinds{ikClassField, ikParam, ikRecordField, ikVar}, nullptr, nullptr,
                                                 -1, nullptr, false))
            found->SetAbsoluteSource(true);
    } else {
        SyntaxError(syntax_error::BadAbsoluteTarget);
    }
    ctx.SetReadNextToken(false);
}

bool TCodeParser::ParseAttribute() {
    TParserContext& ctx = *FContext;
    FInAttribute = true;
    const bool singleName = ctx.PeekNextTokenNoFill2(1) == toRightBrack;
    TAbsBaseElement* before = ctx.LastFound();
    ParseExpression(2, nullptr, -1, nullptr, false);
    FInAttribute = false;
    ctx.SetReadNextToken(true);
    return singleName && ctx.LastFound() != before;
}

void TCodeParser::ParseExportsClause() {
    TParserContext& ctx = *FContext;
    if (ctx.CurrScope() == efLocal_Scope) SyntaxError(syntax_error::ExportsInRoutine);
    for (;;) {
        GetNextToken();
        if (ctx.CurrToken() == toEndOfFile || (ctx.CurrToken() == toSymbol && IsKeywordExceptAsInIsOn(ctx.CurrKeyword())))
            SyntaxError(syntax_error::NoEntryInExportsClause);
        TAbsElement* routine = nullptr;
        if (ctx.CurrToken() != toLeftPar) {
            routine = ParseDesignator(TIdKinds{ikFunc, ikProc}, nullptr, nullptr, -1, nullptr, false);
            AddDirective(routine, pdExports);
        }
        bool afterName = false;
        bool afterResident = false;
        for (bool nextEntry = false; !nextEntry;) {
            const TToken token = ctx.CurrToken();
            if (token == toEndOfFile) SyntaxError(syntax_error::NoEntryInExportsClause);
            if (token == toSemicolon) return;
            if (token == toComma) {
                nextEntry = true;
                continue;
            }
            if (token == toLeftPar) {
                RequireCompilerVersion(TCompilerVersion::D4);
                ReadParenText();
                GetNextToken();
                continue;
            }
            if (token != toSymbol) SyntaxError(syntax_error::BadTokenInExportsEntry);
            const std::string& word = ctx.CurrTokenString();
            if (SameTextAscii(word, "delayed")) {
                AddDirective(routine, pdDelayed);
            } else if (SameTextAscii(word, "index")) {
                if (afterName) SyntaxError(syntax_error::IndexAfterExportName);
                AddDirective(routine, pdIndex);
                ParseConstExpression(nullptr, nullptr, true, false, true);
                if (ctx.CurrToken() == toComma) {
                    nextEntry = true;
                    continue;
                }
                ctx.SetReadNextToken(false);
                if (ctx.CurrToken() == toSemicolon) return;
                continue;
            } else if (SameTextAscii(word, "name")) {
                if (afterResident) SyntaxError(syntax_error::NameAfterResident);
                afterName = true;
                AddDirective(routine, pdName);
                ParseConstExpression(nullptr, nullptr, true, false, true);
                // The constant expression reads a trailing resident as a name of its own.
                if (ctx.PrevToken() == toSymbol && SameTextAscii(ctx.PrevTokenString(), "resident"))
                    AddDirective(routine, pdResident);
                if (ctx.CurrToken() == toComma) {
                    nextEntry = true;
                    continue;
                }
                if (ctx.CurrToken() == toSemicolon) return;
                continue;
            } else if (SameTextAscii(word, "resident")) {
                afterResident = true;
                AddDirective(routine, pdResident);
            } else {
                SyntaxError(syntax_error::UnknownWordInExportsEntry);
            }
            GetNextToken();
        }
    }
}

}  // namespace orl
