// The exception handlers of try..except: on clauses.

#include "foundation/AsciiCase.h"
#include "model/PAnalysisGlobals.h"
#include "model/PCodElem.h"
#include "model/PBlock.h"
#include "model/PStructure.h"
#include "model/PUtilCla.h"
#include "parser/PCodPars.h"
#include "predefined/POutsideTypes.h"
#include "parser/PParserServices.h"
#include "source/PKeyword.h"

namespace orl {

// A handler catches everything when it names Exception itself, or a type
// that is known not to descend from it (a foreign root class). A type whose
// ancestry cannot be followed to a declared root (a placeholder or forward
// class somewhere up the chain) proves nothing and does not catch all.
void TCodeParser::AddExceptionHandler(const std::string& Name, TPascalType* Typ) {
    bool catchesAll = SameTextAscii(Name, "Exception");
    if (!catchesAll && Typ != nullptr) {
        bool resolved = true;
        int steps = 0;
        for (const TAbsTypedElement* t = Typ; t != nullptr && steps < 4096; t = t->Owner(), ++steps) {
            if (!t->Declared() && !t->HasFlag(efPredefined)) resolved = false;
            if (t->PasTypeKind() == ktClassUndefined || t->PasTypeKind() == ktUnknown) resolved = false;
        }
        const std::int32_t exceptionKey = FRun.StringTable().AddString("exception");
        catchesAll = resolved && !DescendsFromNameKey(exceptionKey, Typ);
    }
    if (FPendingTry.empty()) return;
    auto* tryStructure = static_cast<TTryStructure*>(FPendingTry.back());
    FCurrExceptionHandler = tryStructure->AddExceptionHandler(FContext->Location(), Name, catchesAll);
}

void TCodeParser::ParseOnClause() {
    TParserContext& ctx = *FContext;
    const TLoc handlerLoc = Location();
    const bool firstOnLine = ctx.IsFirstToken();
    ctx.PushMinorCodeType(mtInOn);
    FCurrExceptionHandler = nullptr;
    GetNextToken();
    if (ctx.CurrToken() == toColon) {
        ParseDesignator(TIdKinds{}, nullptr, nullptr, -1, nullptr, false);
        return;
    }
    if (ctx.CurrToken() != toSymbol) SyntaxError(syntax_error::BadTokenInOnClause);

    std::string typeName = ctx.CurrTokenString();
    TTryStructure* pendingTry = FPendingTry.empty() ? nullptr : static_cast<TTryStructure*>(FPendingTry.back());
    if (pendingTry != nullptr && !pendingTry->ExceptionHandlers().empty())
        pendingTry->ExceptionHandlers().back()->SetStopLoc(firstOnLine ? PrevLineLoc(handlerLoc) : handlerLoc);

    TPascalVariable* exceptVar = nullptr;
    TToken next = toNone;
    FStatementBuf->PeekNext(next);
    if (next == toColon) {
        exceptVar = FObjectHandler->AddVar(Location());
        exceptVar->SetExceptionVar(true);
        FRefRegistrator->AddSetRef(Location(), exceptVar, "", TKindSet{});
        FSymbolFinder->PushPendingLocalSymbols();
        GetNextToken();
        GetNextToken();
        typeName = ctx.CurrTokenString();
    }
    // The type named steers nothing after "do" (unlike a with statement's).
    const int steers = ctx.SteerStack().Count();
    auto* handled = ElemCast<TPascalType>(ParseDesignator(TIdKinds{ikType, ikVar}, nullptr, nullptr, -1, nullptr, false));
    while (ctx.SteerStack().Count() > steers) ctx.PopSteer();
    if (handled != nullptr && !handled->IsExactlyType()) handled = nullptr;
    if (exceptVar != nullptr && handled != nullptr) {
        exceptVar->SetPasType(handled);
        exceptVar->SetPasTypeKind(handled->PasTypeKind());
    } else if (exceptVar != nullptr && OutsideStructure(typeName) == TOutsideStructure::Class) {
        // E: Exception of a unit not parsed: the arguments E gives
        // (E.Message) are of the types of that class's members.
        if (TPascalType* outside = OutsideTypeNamed(typeName)) FOutsideExceptVars[exceptVar] = outside;
    }
    bool added = false;
    if (ctx.CurrToken() != toColon) {
        AddExceptionHandler(typeName, handled);
        added = FCurrExceptionHandler != nullptr;
    }
    if (ctx.CurrKeyword() != sDo) SyntaxError(syntax_error::DoMissingInOnClause);
    if (!added && pendingTry != nullptr && handled != nullptr) {
        AddExceptionHandler(handled->Name(), handled);
        added = FCurrExceptionHandler != nullptr;
    }
    ctx.PopMinorCodeType(mtInOn);
    // The type handled steers nothing in the handler's statement: E in
    // "on E: Exception do Log(E.Message)" is the variable, not a member.
    ctx.ClearSteerStack(true);
    GetNextToken();
    if (added && FCurrExceptionHandler->MainBlock() != nullptr) FCurrExceptionHandler->MainBlock()->SetStartLoc(Location());
    if (ctx.CurrToken() == toSemicolon) {
        if (FReported) Structures().EmptyOn->AddLocation(handlerLoc);
        if (added) FCurrExceptionHandler->SetStopLoc(Location());
    }
    ctx.SetReadNextToken(false);
}

}  // namespace orl
