#pragma once
// The statement token buffer: the parser takes every token through it. It
// reads one statement at a time (up to the token that ends a statement) so
// the parser can look ahead inside the statement and ask about it: is it an
// assignment, which symbol is written and which are read, how many arguments
// a call has, whether '<' opens a generic argument list. For reported modules
// it also notices two identical statements in a row.

#include <cstdint>
#include <string>
#include <vector>

#include "source/PCodTok.h"
#include "source/PGlobals.h"

namespace orl {

// The keywords of code whose block an end closes (begin, case, try, asm):
// what a reader counts to find the end of a block without parsing it.
inline bool OpensBlockClosedByEnd(TCodeKind Keyword) {
    return Keyword == sBegin || Keyword == sCase || Keyword == sTry || Keyword == sAsm;
}

class TSourceRun;

enum TStatement : std::uint8_t { tsUnknown, tsAssignment, tsCall };

// What the buffer needs of the module whose statements it compares (the
// analysis driver's source module): its index and the processed text of a line.
class IDuplicateStatementSink {
public:
    virtual ~IDuplicateStatementSink() = default;
    virtual int ModuleIndex() const = 0;
    virtual std::string GetSourceLine(int Line) const = 0;
};
using IStatementSourceModule = IDuplicateStatementSink;  // another name in use

class TStatementBuf {
public:
    // Tokens one fill holds; a longer statement is cut into several fills.
    static constexpr int kCapacity = 4096;

    // Run receives the repeated statements and keys the texts; nil for a
    // buffer outside a run (no keys, repeats not recorded).
    TStatementBuf(TAnsiTokenizer* Tokenizer, TSourceRun* Run);
    TStatementBuf(const TStatementBuf&) = delete;
    TStatementBuf& operator=(const TStatementBuf&) = delete;

    // Reads the next statement.
    void Fill();
    bool NeedsFilling() const { return FNumRemaining == 0; }
    // Empties the buffer for a new pass. SameText: the tokenizer starts over
    // on the text of the pass before, so where that pass met the keyword
    // implementation still holds.
    void Clear(bool SameText = false) {
        FNumRemaining = FNumLoaded = 0;
        FLastLoaded = toNone;
        FDuplicatesInPass = 0;
        if (!SameText) FImplMark = TImplementationMark{};
    }

    // Advances to the next token (filling when needed) and returns its text.
    // Inline: the parser takes every token through here.
    const std::string& Next(TToken& Token, TCodeKind& Keyword, int& SourceLine) {
        if (FNumRemaining == 0) Fill();
        ++FCurrIndex;
        --FNumRemaining;
        FPrevLine = FCurrLine;
        FCurrLine = FSourceLine[FCurrIndex];
        Token = FTokens[FCurrIndex];
        Keyword = FKeywords[FCurrIndex];
        SourceLine = FCurrLine;
        return FStrings[FCurrIndex];
    }
    // The current token again; toNone and an empty text before the first.
    const std::string& Current(TToken& Token, TCodeKind& Keyword, int& SourceLine) const;

    // The next token without moving (filling when needed).
    const std::string& PeekNext(TToken& Token);
    // The key of the next token's text in lower case in the run's
    // case-insensitive string table (added when new); -1 without a run.
    int PeekNextStringKey(TToken& Token);
    void PeekNextKeywordToken(TToken& Token, TCodeKind& Keyword);
    int PeekNextSourceLine();
    // Never fill: sNone when no token remains.
    TCodeKind PeekNextKeywordNoFill() const;
    // The token NumAhead places after the next one (0 = the next) when it is
    // still in the buffer and is not the end of the text; else toNone and "".
    const std::string& PeekNextNoFill(TToken& Token, int NumAhead) const {
        const int idx = FCurrIndex + 1 + NumAhead;
        if (NumAhead < 0 || !InBuffer(idx) || FTokens[idx] == toEndOfFile) {
            Token = toNone;
            return kEmpty;
        }
        Token = FTokens[idx];
        return FStrings[idx];
    }

    // A place between two tokens: where a statement began. Rewinding to it
    // hands out again the tokens after it, as from the moment it was taken
    // (the same text); no repeated statement is noted while rewinding.
    struct TMark {
        TAnsiTokenizer::TPosition Text;  // the tokenizer where the fill began, or after it
        int Index = -1;                  // the token last handed out in that fill
        int Line = -1;
        bool AtFillEnd = false;
    };
    TMark Mark() const;
    // The place before the current token (which must be in the buffer).
    TMark MarkBeforeCurrent() const { return TMark{FFillStart, FCurrIndex - 1, FPrevLine, false}; }
    void Rewind(const TMark& At);
    // The next fill is compared with no statement before it (after a stretch
    // handed out again, whose statements were compared the first time).
    void ForgetPrevious() { FPrevNumLoaded = 0; }

    // Hands out tokens up to the given index of the buffered statement; never
    // refills, so an index beyond the statement stops at its last token.
    void MoveTo(int Idx);
    // Hands out tokens (filling as needed) until one has the keyword
    // implementation (true) or the end of the text is passed (false).
    bool GotoImplementation();

    // With a begin current: whether the end that closes it is followed by
    // '.' (or by nothing: the text ends first). Reads ahead without moving:
    // the buffered tokens, then the text, whose place is restored.
    bool BlockEndIsFollowedByDot();

    // Statement questions.
    bool InAssignmentLeft() const { return FAssignIndex >= 0 && FAssignIndex >= FCurrIndex; }
    bool InAssignmentRight() const { return FAssignIndex >= 0 && FCurrIndex > FAssignIndex; }
    bool LastSymbolIsAssigned() const;
    // When the statement from the current token on is a compound assignment
    // to a qualified or indexed name (P.X += 1, A[I] -= 1), the index of the
    // name written; else -1 (a lone name is told by its caller).
    int CompoundAssignedSymbol() const;
    // True when the last name handed out is the one at Idx.
    bool LastSymbolIndexIs(int Idx) const;
    bool RightParAfterLastSymbol() const;
    // The number of arguments of the call whose name was handed out last.
    // Cut (when given) tells whether an argument is an anonymous method,
    // whose statements end the buffered statement early: the count is then
    // of the arguments before it and those in it.
    int GetNumCallParams(bool* Cut = nullptr);
    // Closed (when given) tells whether the closing ">" lay in the buffered
    // statement; when not (a ";" between parameter groups ends the
    // statement) the count is only a lower bound.
    int PeekNumGenericParams(bool* Closed = nullptr) const;
    bool PossibleGenericsUse(int& NumGenericParams, bool NextIsLeftChevron) const;
    bool HasDotAfterGenerics(int& Idx) const;

    int CurrIndex() const { return FCurrIndex; }
    int CurrLine() const { return FCurrLine; }
    int PrevLine() const { return FPrevLine; }
    TStatement TypeOfStatement() const { return FTypeOfStatement; }
    void SetReported(bool Value) { FReported = Value; }
    bool Reported() const { return FReported; }
    // Duplicates found while Reported go to the run's DuplicateLines, except
    // when report suppression covers either line (report WARN, section 47).
    void SetSrcMod(IDuplicateStatementSink* Value) { FSrcMod = Value; }

    // The buffered statement, for inspection.
    int NumLoaded() const { return FNumLoaded; }
    int NumRemaining() const { return FNumRemaining; }
    int AssignIndex() const { return FAssignIndex; }
    int AssignedSymbolIndex() const { return FAssignedSymbolIndex; }
    const std::vector<int>& AssignSourceIndexes() const { return FAssignSourceIndexa; }
    TToken TokenAt(int Idx) const { return InBuffer(Idx) ? FTokens[Idx] : toNone; }
    const std::string& TextAt(int Idx) const { return InBuffer(Idx) ? FStrings[Idx] : kEmpty; }
    int LinePosAt(int Idx) const { return InBuffer(Idx) ? FLinePos[Idx] : 0; }

private:
    static const std::string kEmpty;

    int FAssignIndex = -1;
    int FAssignedSymbolIndex = -1;
    std::vector<int> FAssignSourceIndexa;
    int FCurrIndex = -1;
    int FCurrLine = -1;
    int FNumLoaded = 0;
    int FNumRemaining = 0;
    int FPrevLine = -1;
    bool FReported = false;
    IDuplicateStatementSink* FSrcMod = nullptr;
    TAnsiTokenizer* FTokenizer;
    TSourceRun* FRun;
    TStatement FTypeOfStatement = tsUnknown;
    TAnsiTokenizer::TPosition FFillStart;  // the tokenizer where the buffered statement began
    TToken FLastLoaded = toNone;           // the token loaded last, of this statement or the one before

    // Slots grow with the longest statement seen (up to kCapacity): most
    // statements are short, and every module has a buffer of its own.
    std::vector<TToken> FTokens;
    std::vector<TCodeKind> FKeywords;
    std::vector<int> FLinePos;
    std::vector<int> FSourceLine;
    std::vector<std::string> FStrings;

    // The statement before the buffered one (reported modules only).
    int FPrevNumLoaded = 0;
    int FPrevFirstLine = -1;
    std::vector<TToken> FPrevTokens;
    std::vector<std::string> FPrevStrings;

    // Where a pass first met the keyword implementation: the tokenizer at the
    // start of that statement and the keyword's place in it. Passes after the
    // first over the same text go there at once, unless a repeated statement
    // was noted on the way (a jump would not note it again).
    struct TImplementationMark {
        bool Known = false;
        bool Usable = false;
        bool Reported = false;
        int Index = 0;
        int PrevLine = -1;
        TAnsiTokenizer::TPosition Start;
    };
    TImplementationMark FImplMark;
    int FDuplicatesInPass = 0;

    bool InBuffer(int Idx) const { return Idx >= 0 && Idx < FNumLoaded; }
    void GrowSlots();
    void FindAssignment();
    void CollectAssignSources();
    void CheckDuplicate();
};

}  // namespace orl
