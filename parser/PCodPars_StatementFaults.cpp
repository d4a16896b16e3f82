// A fault of the parser's own while it reads or binds one statement stays in
// that statement. The parser goes back to the state it had as the statement
// began (its stacks, open routines and with objects, and the tokens), passes
// over the statement's tokens without reading them, and tells the run where
// the statement begins; what the statement had linked before the fault stays.
// Syntax errors of the text, a stop and memory running out end the parse as
// before (IsOwnFault).

#include <algorithm>
#include <cstdint>
#include <exception>
#include <string>

#include "model/PAnalysisGlobals.h"
#include "parser/PCodPars.h"
#include "parser/PParserServices.h"
#include "parser/PStatementFault.h"
#include "parser/PStatementSkip.h"
#include "parser/PSyntaxErrors.h"
#include "source/PKeyword.h"

namespace orl {
namespace {

// Statements named one by one in each module; the rest are counted.
constexpr std::size_t kMaxFaultWarnings = 10;

}  // namespace

bool TCodeParser::ParseStatement(TLoc& EndLoc) {
    const TStatementStart start = MarkStatementStart();
    try {
        return ReadStatement(EndLoc);
    } catch (const std::exception& e) {
        if (!IsOwnFault(e)) throw;
        return RecoverFromStatementFault(start, e.what(), EndLoc);
    }
}

TCodeParser::TStatementStart TCodeParser::MarkStatementStart() const {
    const TParserContext& ctx = *FContext;
    TStatementStart s;
    // The statement's first token is the current one unless the next is to
    // be read; a current token whose statement was handed out already (a
    // look ahead filled the next) is out of reach.
    if (ctx.ReadNextToken()) {
        s.Tokens = FStatementBuf->Mark();
        s.TokensKnown = true;
    } else if (FStatementBuf->CurrIndex() >= 0 && FStatementBuf->CurrIndex() < FStatementBuf->NumLoaded()) {
        s.Tokens = FStatementBuf->MarkBeforeCurrent();
        s.TokensKnown = true;
    }
    s.Context = ctx.MarkStatement();
    s.WithEntries = FWithStack.Count();
    s.WithHidden = FWithStack.NumHidden();
    s.OverloadCalls = FOverloadCalls.Count();
    s.WithArgumentDepth = FWithArgumentDepth;
    s.GenericParamNamesPushed = FGenericParamNamesPushed;
    s.WithObjectNo = FWithObjectNo;
    s.WithObjectPushes = FWithObjectPushes;
    s.MultiWithID = FMultiWithID;
    s.CurrLevelCP = FCurrLevelCP;
    s.PendingTry = FPendingTry.size();
    s.InAttribute = FInAttribute;
    return s;
}

bool TCodeParser::RecoverFromStatementFault(const TStatementStart& Start, const std::string& Reason, TLoc& EndLoc) {
    TParserContext& ctx = *FContext;
    // Routines opened inside the statement (anonymous methods) are closed.
    while (ctx.SubProgsStack().size() > Start.Context.SubProgs) PopSubProg(true);
    ctx.RestoreStatement(Start.Context);
    FWithStack.PopTo(Start.WithEntries, Start.WithHidden);
    while (FOverloadCalls.Count() > Start.OverloadCalls) FOverloadCalls.Pop();
    FWithArgumentDepth = Start.WithArgumentDepth;
    FGenericParamNamesPushed = Start.GenericParamNamesPushed;
    FWithObjectNo = Start.WithObjectNo;
    FWithObjectPushes = Start.WithObjectPushes;
    FMultiWithID = Start.MultiWithID;
    FCurrLevelCP = Start.CurrLevelCP;
    if (FPendingTry.size() > Start.PendingTry) FPendingTry.resize(Start.PendingTry);
    FInAttribute = Start.InAttribute;
    FCompoundTarget = -1;
    FInExportName = false;

    // The statement's tokens again, passed over whole; where no first token
    // is known, from where the fault left them.
    const bool reported = FStatementBuf->Reported();
    FStatementBuf->SetReported(false);
    if (Start.TokensKnown) FStatementBuf->Rewind(Start.Tokens);
    WarnStatementFault(Reason);
    SkipStatementTokens(*FStatementBuf);
    FStatementBuf->SetReported(reported);
    FStatementBuf->ForgetPrevious();

    // The token that ends it, read as after any statement.
    GetNextToken();
    ctx.SetReadNextToken(true);
    const TToken token = ctx.CurrToken();
    if (token == toEndOfFile) return false;
    if (token == toSemicolon) return true;
    switch (token == toSymbol ? ctx.CurrKeyword() : sNone) {
    case sEnd:
        EndLoc = Location();
        return false;
    case sUntil:
    case sExcept:
    case sFinally:
        return false;
    case sFinalization:
    case sInitialization:
        ctx.SetReadNextToken(false);
        return false;
    default:
        // else, and what a text not as expected left: read by what follows.
        ctx.SetReadNextToken(false);
        return true;
    }
}

void TCodeParser::WarnStatementFault(const std::string& Reason) {
    // The statement's first token is the next one.
    TToken token = toNone;
    const std::string& text = FStatementBuf->PeekNext(token);
    const int index = FStatementBuf->CurrIndex() + 1;
    const TLoc where{FModIndex, FStatementBuf->PeekNextSourceLine()};
    const int column = std::max(1, FStatementBuf->LinePosAt(index) - static_cast<int>(text.size()) + 1);
    const std::int64_t place = (static_cast<std::int64_t>(where.Line) << 24) | std::min(column, (1 << 24) - 1);
    if (!FStatementFaultsTold.insert(place).second) return;
    if (FSrcMod == nullptr) return;
    TSourceMessageFields fields;
    fields.Module = FModuleName;
    if (FStatementFaultsTold.size() > kMaxFaultWarnings) {
        if (FStatementFaultsTold.size() == kMaxFaultWarnings + 1)
            FSrcMod->AddWarning(FormatSourceMessage(source_message::MoreStatementsLeftUnlinked, fields));
        return;
    }
    IParserServices* services = ParserServices(FRun);
    fields.File = services != nullptr ? services->Loc2Path(where) : FModuleName;
    fields.Row = (services != nullptr ? services->Loc2RealLine(where) : where.Line) + 1;
    fields.Column = column;
    fields.Reason = Reason;
    FSrcMod->AddWarning(FormatSourceMessage(source_message::StatementLeftUnlinked, fields));
}

void TCodeParser::ProbeBinding(TBindingPlace Place, const TLoc& Where) {
    IParserServices* services = ParserServices(FRun);
    FRun.BindingProbe(Place, FModuleName, (services != nullptr ? services->Loc2RealLine(Where) : Where.Line) + 1);
}

}  // namespace orl
