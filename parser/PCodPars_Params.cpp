// Formal parameter lists of routines, procedural types and array properties.

#include <optional>

#include "foundation/AsciiCase.h"
#include "model/PAnalysisGlobals.h"
#include "model/PCodElem.h"
#include "model/PObjPool.h"
#include "parser/PCodPars.h"
#include "parser/PValueReading.h"
#include "source/PKeyword.h"

namespace orl {

// Does nothing while the context holds no list of pending names.
void TCodeParser::ClearPendingIds() {
    if (FContext->PendingIds()) FContext->PendingIds()->Clear();
}

// Expects the opening bracket to be the current token: depth starts at 1 and the first read moves
// past it. The loop handles what stands between groups (kind words, attributes, separators,
// brackets) and leaves each run of names to ParseParameterGroup. It ends at the bracket that
// brings depth to 0, or at a keyword other than const and var, which stays current for the caller.
void TCodeParser::ParseParameterList(TAbsSubprog* Routine, bool InOverloadMode) {
    TParserContext& ctx = *FContext;
    ctx.PushMinorDeclType(dtParameterBlock);
    int depth = 1;
    TElementFlags kind = efNone;
    bool kindWordPending = false;
    // A second parameter list of a declared routine (its implementation)
    // creates nothing.
    const bool createParams = Routine != nullptr && Routine->NumParameters() == 0;
    // Parameters made here change what the overload index knows of Routine.
    std::optional<TDeclarationScope> declaring;
    if (createParams) declaring.emplace(FDeclarations, false);
    int counter = 0;
    // Both ways out of the loop run this, so that the declaration type pushed at the start is
    // popped again.
    auto finish = [&] {
        ctx.PopMinorDeclType(dtParameterBlock);
        FSymbolFinder->PushPendingLocalSymbols();
    };
    GetNextToken();
    // "()": a pair of parentheses with nothing in it.
    if (ctx.CurrToken() == toRightPar && FReported) Structures().AnomalyMissingParams->AddLocation(Location());
    for (;;) {
        const TToken token = ctx.CurrToken();
        if (token == toEndOfFile) SyntaxError(syntax_error::EofInList);
        // Set anew in each round, because a branch that stops on a token still to be looked at
        // clears it. After a group that ended at a closing bracket, the next round sees that same
        // bracket and counts it.
        ctx.SetReadNextToken(true);
        // An attribute may stand between the kind word and the name, as in const [Ref] A: TRec, so
        // a left bracket is let through here and the kind is kept.
        if (kindWordPending && token != toSymbol && token != toLeftBrack)
            SyntaxError(syntax_error::KindWordWithoutName);
        if (token == toSymbol && IsKeywordExceptAsInIsOn(ctx.CurrKeyword())) {
            if (ctx.CurrKeyword() == sConst) {
                kind = efConst_Param;
                kindWordPending = true;
            } else if (ctx.CurrKeyword() == sVar) {
                kind = efVar_Param;
                kindWordPending = true;
            } else {
                ctx.SetReadNextToken(false);
                finish();
                return;
            }
        } else if (token == toSymbol) {
            TToken next = toNone;
            // out is a directive, not a keyword, so it may also be a parameter's name: in (out:
            // Integer) or (out, B: Integer) the token after it shows that it is the name, and the
            // group is read from it.
            if (!kindWordPending && ctx.CurrDirective() == sOut &&
                (FStatementBuf->PeekNext(next), next != toColon && next != toComma)) {
                kind = efOut_Param;
                kindWordPending = true;
            } else if (!kindWordPending && ctx.CurrIsWord("constref") &&
                       (FStatementBuf->PeekNext(next), next == toSymbol)) {
                // constref (a constant passed by reference, written in code
                // shared with Free Pascal) reads as const.
                kind = efConst_Param;
                kindWordPending = true;
            } else {
                // The kind holds for one group only: in (const A, B: Integer; C: Integer) A and B
                // are constants, then the kind is reset and C is read as a value parameter.
                ParseParameterGroup(createParams, InOverloadMode, Routine, kind == efNone ? efValue_Param : kind,
                                    counter);
                kind = efNone;
                kindWordPending = false;
            }
        } else if (token == toLeftPar) {
            ++depth;
        } else if (token == toRightPar || token == toRightBrack) {
            if (--depth == 0) {
                // createParams was settled before the loop, so it still holds once parameters have
                // been added. An empty pair of brackets records no end line.
                if (createParams && ctx.PrevToken() != toLeftPar) Routine->SetDeclarationEndsLine(ctx.CurrLine());
                finish();
                ClearPendingIds();
                return;
            }
        } else if (token == toLeftBrack) {
            ParseAttribute();
        } else if (token != toSemicolon) {
            SyntaxError(syntax_error::BadTokenInList);
        }
        if (ctx.ReadNextToken()) GetNextToken();
    }
}

// Reads one group, the names that share a type, starting with its first name as the current token.
// A semicolon ends it and is read past by the caller's loop; a closing bracket ends it too but
// stays current. With neither CreateParams nor InOverloadMode no parameter is made, and the names
// are only counted and noted.
void TCodeParser::ParseParameterGroup(bool CreateParams, bool InOverloadMode, TAbsSubprog* Routine,
                                      TElementFlags Kind, int& Counter) {
    TParserContext& ctx = *FContext;
    ClearPendingIds();
    bool afterName = false;
    bool typed = false;
    TPascalParameter* last = nullptr;
    int names = 0;
    // Takes names down to 0 as it adds entries. For A, B: Integer the colon adds two entries with
    // the type, and the call at the group's end then adds none; without a colon, that last call
    // adds them with a null type.
    auto noteIndexParams = [&](const TPascalType* Type) {
        if (FIndexParams != nullptr)
            for (; names > 0; --names) FIndexParams->emplace_back(Kind, Type);
    };
    for (;;) {
        const TToken token = ctx.CurrToken();
        if (token == toEndOfFile) SyntaxError(syntax_error::EofInGroup);
        ctx.SetReadNextToken(true);
        if (token == toSymbol) {
            if (afterName) SyntaxError(syntax_error::TwoNamesWithoutComma);
            afterName = true;
            TPascalParameter* param = nullptr;
            if (CreateParams) {
                param = FObjectHandler->AddParameter(Location(), Kind, Routine);
                if (Routine != nullptr) {
                    param->SetSubProgOwner(Routine);
                    Routine->AddParam(param);
                }
            } else if (InOverloadMode) {
                param = NewPooledParameter(FRun, ctx.CurrTokenString(), Location(), ctx.CurrScope(), Kind);
                FRefRegistrator->RegDeclarationBegins(param, Location());
                FUnresolvedOverloadParams->Add(param);
            }
            if (param != nullptr) {
                // The list was emptied when the group began, so it holds this group's parameters
                // alone when SetPendingParamKinds goes through it.
                ctx.PendingIds()->Add(param);
                last = param;
            }
            ++Counter;
            ++names;
        } else {
            afterName = false;
            if (token == toColon) {
                noteIndexParams(ParseParameterType());
                typed = true;
            } else if (token == toEquals) {
                RequireCompilerVersion(TCompilerVersion::D4);
                if (last != nullptr) last->SetIsDefaultParam(true);
                // A default value names the scope's values, none of a type
                // an earlier parameter left to select from (Depth after
                // T: TTree<string>).
                const int steers = ctx.SteerStack().Count();
                ctx.PushNilSteer();
                ParseConstExpression(nullptr, nullptr, kDeclaredValue);
                if (ctx.SteerStack().Count() > steers) ctx.PopSteersTo(steers);
            } else if (token == toRightPar || token == toRightBrack) {
                // No colon was met, as in (const Buf), so the group's parameters are untyped.
                if (!typed) SetPendingParamKinds(Kind);
                noteIndexParams(nullptr);
                ctx.SetReadNextToken(false);
                return;
            } else if (token == toSemicolon) {
                if (!typed) SetPendingParamKinds(Kind);
                noteIndexParams(nullptr);
                return;
            } else if (token == toLeftBrack) {
                ParseAttribute();
            }
        }
        if (ctx.ReadNextToken()) GetNextToken();
    }
}

// Called for a group without a type, and applies to all its pending names: after var A, B both
// become efUntypedVar_Param. A value parameter keeps its parameter type and only has its type kind
// set to ktUnknown.
void TCodeParser::SetPendingParamKinds(TElementFlags Kind) {
    const IVirList& pending = FContext->PendingIds();
    if (!pending) return;
    for (void* p : *pending) {
        auto* param = ElemCast<TPascalParameter>(static_cast<TAbsElement*>(p));
        if (param == nullptr) continue;
        if (Kind == efConst_Param) param->SetParamType(efUntypedConst_Param);
        if (Kind == efVar_Param) param->SetParamType(efUntypedVar_Param);
        if (Kind == efOut_Param) param->SetParamType(efUntypedOut_Param);
        param->SetPasTypeKind(ktUnknown);
    }
}

}  // namespace orl
