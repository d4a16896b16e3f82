#pragma once
// The common base of the source parser and the form-file parser: the token
// pipeline of one module (tokenizer, statement buffer, parser context) and
// the token operations every grammar routine uses: step to the next token,
// expect a token, keyword, semicolon or identifier, read a dotted name or a
// bracketed text, tell the current location, check the compiler target, and
// raise a syntax error with its complete diagnostic message. A syntax error
// ends the parse of the module; there is no recovery.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "foundation/Exceptions.h"
#include "model/PAnalysisGlobals.h"
#include "model/PSrcLoc.h"
#include "parser/PContext.h"
#include "parser/PSyntaxErrors.h"
#include "source/PCodTok.h"
#include "source/PTokBuf.h"
#include "source/Virelan.DelphiUtils.h"

namespace orl {

class TSymbolFinder;
class TValueText;

class TAbstractParser {
public:
    // Run is the analysis run the module belongs to: its target, name tables,
    // element lists and settings. It outlives the parser.
    explicit TAbstractParser(TAnalysisGlobals& Run);
    virtual ~TAbstractParser();
    TAbstractParser(const TAbstractParser&) = delete;
    TAbstractParser& operator=(const TAbstractParser&) = delete;

    // Raises ESyntaxError with the error's number, place and token (as
    // ErrorDetails gives them); never returns.
    [[noreturn]] void SyntaxError(int ErrorType);
    // The syntax error of too deep a nesting, saying which limit was
    // reached: Limit levels, or the parser's stack when Limit is 0.
    [[noreturn]] void NestingTooDeep(int Limit);
    // A unit's text ends before the word implementation: a syntax error
    // naming the file and the row of LastLine, where the text ended.
    [[noreturn]] void ImplementationExpected(TExpandedLine LastLine);
    // What the errors above raise: the source's details, or a form
    // parser's own.
    virtual ESyntaxError::TDetails ErrorDetails(int ErrorType) const { return SyntaxErrorDetails(ErrorType); }
    // Whether an attribute in square brackets is being parsed (the code
    // parser knows).
    virtual bool InAttribute() const { return false; }

    TAnalysisGlobals& Run() const { return FRun; }
    // The run's compiler target, and whether it is this one or a later one
    // in the target list.
    TCompilerVersion Target() const { return FRun.Compiler; }
    bool AtLeast(TCompilerVersion Version) const { return Ordinal(FRun.Compiler) >= Ordinal(Version); }

    TParserContext& Context() { return *FContext; }
    const TParserContext& Context() const { return *FContext; }
    const std::string& ModuleName() const { return FModuleName; }
    // The module's name once its file was found under a completed name.
    void SetModuleName(const std::string& Name) { FModuleName = Name; }
    TModIndex ModIndex() const { return FModIndex; }
    TSymbolFinder* SymbolFinder() const { return FSymbolFinder; }
    TStatementBuf* StatementBuf() const { return FStatementBuf.get(); }

    // Starts a pass over the module text: the tokenizer begins at its start
    // and the statement buffer is emptied.
    void StartSource(std::string_view Source);
    // Takes Text, without a copy, as the text of the passes to come: a pass
    // given HeldSource() starts on it at once.
    void HoldSource(std::string Text);
    // Lets go of the held text, with its buffer; the next pass is given it again.
    void ReleaseSource();
    std::string_view HeldSource() const { return FTokenizer->Text(); }
    // Advances one token and feeds it to the context; the token left is
    // handed to the tap, if one is set.
    void GetNextToken();
    // Hands every token taken from here on to Text (none: to nobody), so
    // that a value's text is written from what its reading takes, whichever
    // reader takes it. Gives the tap set before.
    TValueText* TapTokens(TValueText* Text) { return std::exchange(FTokenTap, Text); }
    // What a designator or a call left: its last token read, or the next one
    // still to read. Reads that one where it is due, and the next from here on.
    void TakePendingToken();
    // Loads the statement buffer's current token without advancing (after
    // the buffer was moved directly).
    void ReadCurrentToken();

    // Each reads the next token and raises a syntax error when it does not
    // match.
    void ExpectKeyword(TCodeKind Keyword);
    void ExpectSemicolon();
    void ExpectToken(TToken Token);
    void ExpectSimpleIdentifier();
    // Reads the next token; an optional semicolon is consumed, any other
    // token stays current for the caller (ReadNextToken false).
    void PassSemicolon();

    // A name continued over dots (System.Classes), or a signed number (-8).
    std::string ReadDottedName();
    // From the current "[" (or "(") to its matching closing bracket, the
    // token texts joined without blanks; the closing bracket stays current.
    std::string ReadBracketText();
    std::string ReadParenText();

    // The module and the current line; at the end of the text the line before.
    TLoc Location() const {
        TExpandedLine line = FContext->CurrLine();
        if (FContext->CurrToken() == toEndOfFile) --line;
        return TLoc{FModIndex, line};
    }

    // Frees the statement buffer once the module is parsed; no token
    // operation may follow.
    void ReleaseEarly();

    void RequireCompilerVersion(TCompilerVersion Version);
    void RequireCompilerVersionIn(const TCompilerVersionSet& Versions);

    // What SyntaxError raises, and its message, for tests and callers that
    // report it.
    ESyntaxError::TDetails SyntaxErrorDetails(int ErrorType) const;
    std::string SyntaxErrorMessage(int ErrorType) const;

    // Called by each grammar routine that calls itself again for nested
    // source (statements, type denoters, expressions, routines, generic
    // arguments): nesting so deep that the thread's stack is nearly used up
    // (generated or hostile text) is a syntax error, not a crash.
    void CheckNestingRoom();
    // False when the calling thread's stack is as nearly used up as makes
    // CheckNestingRoom fail: for other readers that go deeper with the source.
    static bool NestingRoomLeft();

protected:
    TAnalysisGlobals& FRun;
    std::unique_ptr<TParserContext> FContext;
    TSymbolFinder* FSymbolFinder = nullptr;
    std::string FModuleName;
    TModIndex FModIndex = 0;
    std::int32_t FOldCurrLine = 0;
    std::unique_ptr<TStatementBuf> FStatementBuf;
    std::unique_ptr<TAnsiTokenizer> FTokenizer;
    std::int32_t CurrTokenSourceLine = 0;

private:
    void StoreToken(const std::string& Text, TToken Token, TCodeKind Keyword, int SourceLine);
    // Tokens read, for the stop taken every few thousand of them.
    std::uint32_t FTokensRead = 0;
    TValueText* FTokenTap = nullptr;
    std::string ReadEnclosedText(TToken Open, TToken Close, int EofError);
};

}  // namespace orl
