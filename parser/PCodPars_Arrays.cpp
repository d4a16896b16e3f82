// Array types and file types.

#include <vector>

#include "foundation/AsciiCase.h"
#include "model/PAnalysisGlobals.h"
#include "model/PCodElem.h"
#include "parser/PCodPars.h"
#include "parser/PTargetSets.h"
#include "source/PKeyword.h"

namespace orl {
namespace {

// Reads array and file types token by token, setting the kind of the pending declarations before
// ParseTypeDenoter takes the element type. Both parsers open with GetNextToken, so they must be
// entered with the token before the first one they judge still current. The read-next flag carries
// the handover: false leaves the current token, such as ";", for the caller to see. Bounds go to
// ParseArrayBounds, and both parsers accept an absolute clause.
const TCompilerVersionSet kDotNetArrays = {TCompilerVersion::D2005NET, TCompilerVersion::D2006NET,
                                           TCompilerVersion::D2007NET};

}  // namespace

// OpenArray marks a place where bounds are refused: array of T and array of const pass,
// array[0..3] of T is a syntax error.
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
            // array[,] of T gives no bounds, so it is dynamic and limited to the compilers in
            // kDotNetArrays; array[0..3] of T peeks 0 and is static.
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
            ParseArrayBounds();
            // Put back only when the list was emptied, since adding to one that still holds them
            // would enter the names twice.
            if (const IVirList& pending = ctx.PendingIds(); pending && pending->Count() == 0)
                for (void* p : declared) pending->Add(p);
        } else if (token == toSymbol && IsKeywordExceptAsInIsOn(ctx.CurrKeyword())) {
            if (ctx.CurrKeyword() == sOf) {
                // array[0..3] of T keeps the kind set at its bracket; array of T, without one,
                // becomes dynamic here.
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
            if (ctx.CurrDirective() == sAbsolute)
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

void TCodeParser::ParseFileType() {
    TParserContext& ctx = *FContext;
    GetNextToken();
    for (;;) {
        const TToken token = ctx.CurrToken();
        if (token == toEndOfFile) SyntaxError(syntax_error::EofInFileType);
        if (token == toSymbol && ctx.CurrKeyword() == sOf) {
            if (kDotNet.Contains(Target())) SyntaxError(syntax_error::FileTypeOnDotNet);
            // The kind is set while the names are still pending; they are cleared only after the
            // element type has been read.
            SetPendingTypeKind(ktFileTyped);
            ParseTypeDenoter(nullptr, false, false);
            ClearPendingIds();
            if (ctx.CurrToken() == toSymbol && ctx.CurrDirective() == sAbsolute)
                ParseAbsoluteClause();
            if (ctx.CurrToken() != toSemicolon && ctx.CurrToken() != toRightPar)
                SyntaxError(syntax_error::BadTokenAfterFileType);
            ctx.SetReadNextToken(false);
            return;
        }
        // A plain file before ";" or ")" names no element type and is untyped. The closing token
        // stays current for the caller.
        if (token == toRightPar || token == toSemicolon) {
            SetPendingTypeKind(ktFileUntyped);
            ClearPendingIds();
            ctx.SetReadNextToken(false);
            return;
        }
        // Words other than of are skipped until of, ")" or ";" settles the kind.
        if (token != toSymbol) SyntaxError(syntax_error::BadTokenInFileType);
        GetNextToken();
    }
}

}  // namespace orl
