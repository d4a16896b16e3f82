// STOP-GAPS for constructs of other grammar parts that expressions and type
// specifications reach: calls and their argument lists, structured types,
// array, file and procedural types, generic argument lists, absolute
// clauses, attributes and anonymous methods. Each reads past its construct
// with the simplest useful effect and is removed once the real routine is
// part of the parser.

#include "model/PCodElem.h"
#include "parser/PCodPars.h"
#include "source/PKeyword.h"

namespace orl {

// An argument list in parentheses after a routine (or a call result): each
// argument is an expression of end mode 1. Without "(" nothing is read;
// otherwise the closing ")" stays current and is read past by the caller.
TAbsSubprog* TCodeParser::StopGapCallTail(TAbsSubprog* Routine) {
    TParserContext& ctx = *FContext;
    if (ctx.CurrToken() != toLeftPar) return Routine;
    ctx.PushCallStack(Routine);
    ctx.PushCallParamIndexStack(0);
    // A call of one of the two Format functions records its format text and
    // the kinds of its arguments.
    const bool format = Routine != nullptr && IsFormatFunctionCall(Routine, Location());
    if (format) {
        BeginFormatCall(Routine, Location());
        FSegmentNo = -1;
        FSegment.Clear();
    }
    int index = 0;
    for (;;) {
        ParseExpression(1, Routine, index, nullptr, format);
        if (ctx.CurrToken() != toComma) break;
        ++index;
    }
    if (format) FSegmentNo = -1;
    ctx.PopCallParamIndexStack();
    ctx.PopCallStack();
    ctx.SetReadNextToken(ctx.CurrToken() == toRightPar);
    return Routine;
}

// class, interface, record or object: to the matching end, or to the ";" of
// a forward declaration or class reference. The ending token stays current.
void TCodeParser::StopGapStructuredType() {
    TParserContext& ctx = *FContext;
    ctx.SetReadNextToken(true);
    TToken next = toNone;
    TCodeKind kind = sNone;
    FStatementBuf->PeekNextKeywordToken(next, kind);
    if (next == toSemicolon) return;
    if (kind == sOf) {  // class of T
        GetNextToken();
        GetNextToken();
        ParseDesignator(TIdKinds{ikType}, nullptr, nullptr, -1, nullptr, false);
        ctx.SetReadNextToken(false);
        return;
    }
    if (next == toLeftPar) {
        GetNextToken();
        ReadParenText();
        FStatementBuf->PeekNext(next);
        if (next == toSemicolon) return;
    }
    int depth = 1;
    for (;;) {
        GetNextToken();
        if (ctx.CurrToken() == toEndOfFile) return;
        const TCodeKind kind = ctx.CurrKeyword();
        if (kind == sRecord) ++depth;
        // A nested class, interface or object type with a body of its own.
        if ((kind == sClass || kind == sInterface || kind == sDispInterface || kind == sObject) &&
            ctx.PrevToken() == toEquals) {
            TToken after = toNone;
            TCodeKind afterKind = sNone;
            FStatementBuf->PeekNextKeywordToken(after, afterKind);
            if (after == toLeftPar) {
                GetNextToken();
                ReadParenText();
                FStatementBuf->PeekNextKeywordToken(after, afterKind);
            }
            if (after != toSemicolon && afterKind != sOf) ++depth;
        }
        if (kind == sEnd && --depth == 0) return;
    }
}

// array [bounds] of T, array of T, array of const.
void TCodeParser::StopGapArrayType(bool /*OpenArray*/) {
    TParserContext& ctx = *FContext;
    TToken next = toNone;
    FStatementBuf->PeekNext(next);
    if (next == toLeftBrack) {
        SetPendingTypeKind(ktArrayStat);
        GetNextToken();
        ParseExpression(2, nullptr, -1, nullptr, false);
    } else {
        SetPendingTypeKind(ktArrayDyn);
    }
    ExpectKeyword(sOf);
    FStatementBuf->PeekNext(next);
    TCodeKind kind = sNone;
    FStatementBuf->PeekNextKeywordToken(next, kind);
    if (kind == sConst) {
        GetNextToken();
        return;
    }
    ParseTypeSpecification(nullptr, false, false);
    ctx.SetReadNextToken(false);
}

// file, file of T.
void TCodeParser::StopGapFileType() {
    TParserContext& ctx = *FContext;
    SetPendingTypeKind(ktFileTyped);
    TToken next = toNone;
    TCodeKind kind = sNone;
    FStatementBuf->PeekNextKeywordToken(next, kind);
    if (kind != sOf) return;
    GetNextToken();
    ParseTypeSpecification(nullptr, false, false);
    ctx.SetReadNextToken(false);
}

// procedure(...) of object, function(...): T of object.
void TCodeParser::StopGapProceduralType(bool /*IsFunction*/) {
    TParserContext& ctx = *FContext;
    SetPendingTypeKind(ktProceduralType);
    int depth = 0;
    for (;;) {
        TToken next = toNone;
        TCodeKind kind = sNone;
        FStatementBuf->PeekNextKeywordToken(next, kind);
        if (next == toEndOfFile) return;
        if (depth == 0 && (next == toSemicolon || next == toRightPar || next == toEquals)) return;
        GetNextToken();
        if (ctx.CurrToken() == toLeftPar) ++depth;
        if (ctx.CurrToken() == toRightPar) --depth;
    }
}

// <...> after a generic type name: each argument is a type name, resolved
// (and referenced) as such. The closing ">" stays current.
void TCodeParser::StopGapGenericArgs(TAbsBaseElement*& /*Element*/) {
    TParserContext& ctx = *FContext;
    for (;;) {
        GetNextToken();
        if (ctx.CurrToken() == toEndOfFile) return;
        if (ctx.CurrToken() == toSymbol) ParseDesignator(TIdKinds{ikType}, nullptr, nullptr, -1, nullptr, false);
        if (ctx.CurrToken() == toRightChevron || ctx.CurrToken() == toEndOfFile) break;
        if (ctx.CurrToken() != toComma && ctx.CurrToken() != toSymbol) break;
    }
    ctx.SetReadNextToken(true);
}

// <K, V> after the name of a generic type being declared: the parameter
// list is read past; the closing ">" stays current.
void TCodeParser::StopGapGenericParams() {
    TParserContext& ctx = *FContext;
    int depth = 0;
    for (;;) {
        if (ctx.CurrToken() == toEndOfFile) return;
        if (ctx.CurrToken() == toLeftChevron) ++depth;
        if (ctx.CurrToken() == toRightChevron && --depth == 0) break;
        GetNextToken();
    }
    ctx.SetReadNextToken(true);
}

// absolute Target: the target is a variable whose address is shared.
void TCodeParser::StopGapAbsoluteClause() {
    TParserContext& ctx = *FContext;
    GetNextToken();
    TAbsElement* target = ParseDesignator(TIdKinds{}, nullptr, nullptr, -1, nullptr, false);
    if (target != nullptr) target->IncludeDirective(pdAbsolute);
    const IVirList& pending = ctx.PendingIds();
    if (pending)
        for (std::int64_t i = 0; i < pending->Count(); ++i)
            static_cast<TAbsElement*>(pending->GetListValue(i))->SetAbsoluteSource(true);
}

// [Attribute(...)]: to the closing bracket, which stays current.
void TCodeParser::StopGapAttribute() { ReadBracketText(); }

// An anonymous method in an expression: heading and body are read past.
void TCodeParser::StopGapAnonymousMethod() {
    TParserContext& ctx = *FContext;
    int depth = 0;
    for (;;) {
        GetNextToken();
        const TCodeKind kind = ctx.CurrKeyword();
        if (ctx.CurrToken() == toEndOfFile) return;
        if (kind == sBegin || kind == sTry || kind == sCase || kind == sAsm) ++depth;
        if (kind == sRecord) ++depth;
        if (kind == sEnd && --depth <= 0) return;
    }
}

}  // namespace orl
