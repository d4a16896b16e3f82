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
#include <string_view>
#include <vector>

#include "foundation/Virelan.FileUtils.h"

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

bool IsNameByte(char C) {
    const auto U = static_cast<unsigned char>(C);
    return U >= 0x80 || U == '_' || (U >= '0' && U <= '9') || ((U | 0x20) >= 'a' && (U | 0x20) <= 'z');
}

// The places (0-based) where Token stands as a whole token in Line, outside
// its comments and quoted strings, in order.
std::vector<std::size_t> TokenPlaces(std::string_view Line, std::string_view Token) {
    std::vector<std::size_t> places;
    if (Token.empty()) return places;
    for (std::size_t i = 0; i < Line.size();) {
        const char c = Line[i];
        if (c == '\'') {
            const std::size_t close = Line.find('\'', i + 1);
            i = close == std::string_view::npos ? Line.size() : close + 1;
        } else if (c == '{') {
            const std::size_t close = Line.find('}', i + 1);
            i = close == std::string_view::npos ? Line.size() : close + 1;
        } else if (c == '(' && i + 1 < Line.size() && Line[i + 1] == '*') {
            const std::size_t close = Line.find("*)", i + 2);
            i = close == std::string_view::npos ? Line.size() : close + 2;
        } else if (c == '/' && i + 1 < Line.size() && Line[i + 1] == '/') {
            break;
        } else {
            const bool starts = Line.compare(i, Token.size(), Token) == 0 && (i == 0 || !IsNameByte(Line[i - 1]) ||
                                                                            !IsNameByte(Token.front()));
            const std::size_t after = i + Token.size();
            if (starts && (after >= Line.size() || !IsNameByte(Line[after]) || !IsNameByte(Token.back()))) {
                places.push_back(i);
                i = after;
            } else {
                ++i;
            }
        }
    }
    return places;
}

// The line of the file at Row (from 0); empty when it cannot be read.
std::string FileLine(const std::string& Path, int Row) {
    std::string text;
    try {
        text = ReadFileBytes(Path);
    } catch (const std::exception&) {
        return {};
    }
    std::size_t start = 0;
    for (int r = 0; r < Row; ++r) {
        start = text.find('\n', start);
        if (start == std::string::npos) return {};
        ++start;
    }
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    if (end > start && text[end - 1] == '\r') --end;
    return text.substr(start, end - start);
}

// The column (from 1) in the file's own line of the token at Column of the
// line as the parser reads it, where each comment stands as a blank: the
// same occurrence of its text outside the file line's comments and strings.
// Column itself when the two lines do not agree.
int ColumnInFile(const std::string& Read, const std::string& File, int Column, const std::string& Token) {
    const std::vector<std::size_t> read = TokenPlaces(Read, Token), file = TokenPlaces(File, Token);
    for (std::size_t k = 0; k < read.size(); ++k)
        if (static_cast<int>(read[k]) + 1 == Column)
            return k < file.size() && read.size() == file.size() ? static_cast<int>(file[k]) + 1 : Column;
    return Column;
}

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
    s.Context = ctx.ReadNextToken() ? ctx.MarkStatement() : ctx.MarkStatementAtItsWord();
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
    // Comments before the statement on its line count as they stand in the file.
    if (std::string read; services != nullptr && services->GetExpandedLine(where, read))
        fields.Column = ColumnInFile(read, FileLine(fields.File, fields.Row - 1), column, text);
    fields.Reason = Reason;
    FSrcMod->AddWarning(FormatSourceMessage(source_message::StatementLeftUnlinked, fields));
}

void TCodeParser::ProbeBinding(TBindingPlace Place, const TLoc& Where) {
    IParserServices* services = ParserServices(FRun);
    FRun.BindingProbe(Place, FModuleName, (services != nullptr ? services->Loc2RealLine(Where) : Where.Line) + 1);
}

}  // namespace orl
