#include "parser/PAbsPars.h"

#include <pthread.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "foundation/AsciiCase.h"
#include "foundation/Exceptions.h"
#include "parser/PParserServices.h"
#include "parser/PValueText.h"
#include "source/PKeyword.h"

namespace orl {

TAbstractParser::TAbstractParser(TAnalysisGlobals& Run) : FRun(Run), FTokenizer(CreateTokenizer(RunKeywords(Run))) {
    // Look-ahead questions before the first pass must meet an empty text,
    // not a tokenizer without one.
    FTokenizer->Initialize(std::string());
    FStatementBuf = std::make_unique<TStatementBuf>(FTokenizer.get(), &FRun);
    FContext = std::make_unique<TParserContext>(this, FStatementBuf.get(), FRun);
}

TAbstractParser::~TAbstractParser() {
    FContext.reset();
    FStatementBuf.reset();
    FTokenizer.reset();
}

void TAbstractParser::StartSource(std::string_view Source) {
    FStatementBuf->Clear(FTokenizer->InitializeCopy(Source, RunKeywords(FRun)));
    FContext->ForgetNames();
}

void TAbstractParser::ReleaseSource() {
    FTokenizer->ReleaseText();
    FStatementBuf->Clear();
    FContext->ForgetNames();
}

void TAbstractParser::HoldSource(std::string Text) {
    FTokenizer->Initialize(std::move(Text), RunKeywords(FRun));
    FStatementBuf->Clear();
    FContext->ForgetNames();
}

// Inline in both callers: every token passes here.
inline void TAbstractParser::StoreToken(const std::string& Text, TToken Token, TCodeKind Keyword, int SourceLine) {
    TParserContext& ctx = *FContext;
    // &begin is the identifier begin; a lone & and && stay as they are.
    const bool escaped = Token == toSymbol && Text.size() >= 2 && Text[0] == '&' && Text[1] != '&';
    if (escaped)
        ctx.AssignCurrTokenString(std::string_view(Text).substr(1));
    else
        ctx.AssignCurrTokenString(Text);
    ctx.SetCurrLine(SourceLine);
    ctx.SetCurrEscaped(escaped);
    // The tokenizer gave every symbol as written its reserved-word kind in
    // its set; only a text it did not look up is looked up here. An escaped
    // word is no reserved word, whatever it spells.
    if (Token != toSymbol || escaped)
        ctx.SetCurrToken(Token, false);
    else if (&FTokenizer->Keywords() == &RunKeywords(FRun))
        ctx.SetCurrToken(Token, Keyword != sNone);
    else
        ctx.SetCurrToken(Token);
    ctx.SetCurrKeyword(Keyword);
}

void TAbstractParser::TakePendingToken() {
    if (FContext->ReadNextToken()) GetNextToken();
    FContext->SetReadNextToken(true);
}

void TAbstractParser::GetNextToken() {
    // A stop is taken every few thousand tokens, whatever is being read: one
    // statement or declaration may run to millions of them.
    if ((++FTokensRead & 4095u) == 0 && FRun.CheckStopProc) FRun.CheckStopProc();
    TParserContext& ctx = *FContext;
    if (FTokenTap != nullptr)
        FTokenTap->AddToken(ctx.CurrToken(), ctx.CurrKeyword(), ctx.CurrTokenString(), ctx.CurrEscaped());
    ctx.ShiftTokenStrings();
    TToken token = toNone;
    TCodeKind keyword = sNone;
    int sourceLine = 0;
    const std::string& text = FStatementBuf->Next(token, keyword, sourceLine);
    CurrTokenSourceLine = sourceLine;
    ctx.CountToken();
    StoreToken(text, token, keyword, sourceLine);

    // Location() of a name: its line is the current one, never the end of the text.
    if (token == toSymbol && keyword == sNone) ctx.SetLastIdLoc(TLoc{FModIndex, sourceLine});

    ctx.SetCurrStringKey(-1);
    if (token == toSymbol && !IsKeywordExceptAsInIsOn(keyword)) {
        const std::int32_t key = FRun.StringTable().AddLowerCase(ctx.CurrTokenString());
        ctx.SetCurrStringKey(key);
        // Which name of its line it is: its references stand there.
        if (keyword == sNone) ctx.NoteName(key, TLoc{FModIndex, sourceLine});
    }

    // The recorder first: it is one load, and most runs have none.
    if (ICloneCodeRecorder* clones = CloneCodeRecorder(FRun))
        if (ctx.MajorCodeType() == ctCode && ctx.Reported() && ctx.CurrSubProg() != nullptr)
            clones->AddToken(FModIndex, ctx.CurrLine(), ctx.CurrSubProg(), token, keyword);
}

void TAbstractParser::ReadCurrentToken() {
    TToken token = toNone;
    TCodeKind keyword = sNone;
    int sourceLine = 0;
    const std::string& text = FStatementBuf->Current(token, keyword, sourceLine);
    StoreToken(text, token, keyword, sourceLine);
    TParserContext& ctx = *FContext;
    ctx.SetCurrStringKey(-1);
    if (token == toSymbol && !IsKeywordExceptAsInIsOn(keyword))
        ctx.SetCurrStringKey(FRun.StringTable().AddLowerCase(ctx.CurrTokenString()));
}

void TAbstractParser::ExpectKeyword(TCodeKind Keyword) {
    GetNextToken();
    if (FContext->CurrKeyword() != Keyword) SyntaxError(syntax_error::KeywordExpected);
}

void TAbstractParser::ExpectSemicolon() {
    GetNextToken();
    if (FContext->CurrToken() != toSemicolon) SyntaxError(syntax_error::SemicolonExpected);
}

void TAbstractParser::ExpectToken(TToken Token) {
    GetNextToken();
    if (FContext->CurrToken() != Token) SyntaxError(syntax_error::TokenExpected);
}

void TAbstractParser::ExpectSimpleIdentifier() {
    GetNextToken();
    if (FContext->CurrToken() != toSymbol) SyntaxError(syntax_error::IdentifierExpected);
    if (IsKeywordExceptAsInIsOn(FContext->CurrKeyword())) SyntaxError(syntax_error::ReservedWordAsIdentifier);
}

void TAbstractParser::PassSemicolon() {
    GetNextToken();
    FContext->SetReadNextToken(FContext->CurrToken() == toSemicolon);
}

std::string TAbstractParser::ReadDottedName() {
    std::string name;
    for (;;) {
        GetNextToken();
        if (name.empty() && (FContext->CurrToken() == toPlus || FContext->CurrToken() == toMinus)) {
            name += FContext->CurrTokenString();
            GetNextToken();
        }
        name += FContext->CurrTokenString();
        TToken next = toNone;
        FStatementBuf->PeekNext(next);
        if (next != toDot) return name;
        GetNextToken();
        name += '.';
    }
}

std::string TAbstractParser::ReadEnclosedText(TToken Open, TToken Close, int EofError) {
    std::string text = FContext->CurrTokenString();
    int depth = 1;
    GetNextToken();
    for (;;) {
        if (FContext->CurrToken() == toEndOfFile) SyntaxError(EofError);
        text += FContext->CurrTokenString();
        if (FContext->CurrToken() == Open) {
            ++depth;
        } else if (FContext->CurrToken() == Close && --depth == 0) {
            return text;
        }
        GetNextToken();
    }
}

std::string TAbstractParser::ReadBracketText() {
    return ReadEnclosedText(toLeftBrack, toRightBrack, syntax_error::EofInBrackets);
}

std::string TAbstractParser::ReadParenText() {
    return ReadEnclosedText(toLeftPar, toRightPar, syntax_error::EofInParens);
}

void TAbstractParser::ReleaseEarly() { FStatementBuf.reset(); }

ESyntaxError::TDetails TAbstractParser::SyntaxErrorDetails(int ErrorType) const {
    const IParserServices* services = ParserServices(FRun);
    const TSyntaxErrorEntry* entry = FindSyntaxError(TSyntaxErrorParser::Source, ErrorType);
    ESyntaxError::TDetails details;
    details.Number = ErrorType;
    details.Text = entry != nullptr ? entry->Text : kSourceSyntaxErrorText;
    details.Module = FModuleName;
    details.Token = FContext->CurrTokenString();
    if (ErrorType == syntax_error::LoadFailure) {
        // The file is named: a module found by name has no path in its name;
        // and the row of what stands where the heading should.
        if (services != nullptr) details.File = services->Loc2Path(TLoc{FModIndex, 0});
        const TLoc loc = Location();
        if (loc.Line >= 0) details.Row = (services != nullptr ? services->Loc2RealLine(loc) : loc.Line) + 1;
        return details;
    }
    const TLoc loc = Location();
    details.File = services != nullptr ? services->Loc2Path(loc) : std::string();
    details.Row = (services != nullptr ? services->Loc2RealLine(loc) : loc.Line) + 1;
    const std::string encoding = services != nullptr ? services->Loc2EncodingName(loc) : std::string("ANSI");
    details.Detail = "\r\n\r\nFormat: " + encoding + "\r\n";
    details.Detail += "Compiler: " + GetCompilerVersionName(Target()) + "\r\n";
    details.Detail += "Token: " + std::to_string(static_cast<int>(FContext->CurrToken())) + "\r\n\r\n";
    details.Detail += GetSourceContext(FRun, loc);
    return details;
}

std::string TAbstractParser::SyntaxErrorMessage(int ErrorType) const {
    return ESyntaxError::Format(SyntaxErrorDetails(ErrorType));
}

void TAbstractParser::SyntaxError(int ErrorType) { throw ESyntaxError(ErrorDetails(ErrorType)); }

void TAbstractParser::ImplementationExpected(TExpandedLine LastLine) {
    // Where the search for the word ended: the text's last line. Said as a
    // syntax error is, file and row first and the module last.
    const IParserServices* services = ParserServices(FRun);
    ESyntaxError::TDetails details;
    details.Text = source_message::ImplementationExpected;
    details.Module = FModuleName;
    // The end of the text stands one line past its last.
    const TLoc loc{FModIndex, std::max(LastLine - 1, 0)};
    details.File = services != nullptr ? services->Loc2Path(loc) : std::string();
    details.Row = (services != nullptr ? services->Loc2RealLine(loc) : loc.Line) + 1;
    throw ESyntaxError(std::move(details));
}

void TAbstractParser::NestingTooDeep(int Limit) {
    ESyntaxError::TDetails details = ErrorDetails(syntax_error::NestingTooDeep);
    // Said right after the row, before the excerpt of the source.
    details.Detail = (Limit > 0 ? ": the nesting limit of " + std::to_string(Limit) + " was reached"
                                : std::string(": the nesting is deeper than the parser's stack holds")) +
                     details.Detail;
    throw ESyntaxError(std::move(details));
}

namespace {

// The lowest frame address a nested grammar routine may have on this thread:
// below it stays a reserve for the calls the routine makes and for raising
// the syntax error. Zero when the stack is unknown. Under some tools
// (valgrind) the stack the system reports is not the one the code runs on:
// then the first frame seen stands for the top, with 1 MB of room below it.
std::uintptr_t LowestNestingFrame(std::uintptr_t firstFrame) {
    thread_local const std::uintptr_t lowest = [firstFrame] {
        pthread_attr_t attr;
        if (pthread_getattr_np(pthread_self(), &attr) != 0) return std::uintptr_t{0};
        void* base = nullptr;
        std::size_t size = 0;
        const bool known = pthread_attr_getstack(&attr, &base, &size) == 0;
        pthread_attr_destroy(&attr);
        if (!known) return std::uintptr_t{0};
        const std::size_t reserve = std::min(size, std::max<std::size_t>(size / 4, 256 * 1024));
        const auto low = reinterpret_cast<std::uintptr_t>(base) + reserve;
        const auto top = reinterpret_cast<std::uintptr_t>(base) + size;
        if (firstFrame >= low && firstFrame < top) return low;
        constexpr std::uintptr_t budget = 1024 * 1024;
        return firstFrame > budget ? firstFrame - budget : std::uintptr_t{0};
    }();
    return lowest;
}

}  // namespace

void TAbstractParser::CheckNestingRoom() {
    if (!NestingRoomLeft()) NestingTooDeep(0);
}

bool TAbstractParser::NestingRoomLeft() {
    // The frame address, not a local's: sanitizers may move locals off the stack.
    const auto frame = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
    return frame >= LowestNestingFrame(frame);
}

void TAbstractParser::RequireCompilerVersion(TCompilerVersion Version) {
    if (Ordinal(Target()) < Ordinal(Version)) SyntaxError(syntax_error::NeedsLaterCompiler);
}

void TAbstractParser::RequireCompilerVersionIn(const TCompilerVersionSet& Versions) {
    if (!Versions.Contains(Target())) SyntaxError(syntax_error::NotForThisCompiler);
}

}  // namespace orl
