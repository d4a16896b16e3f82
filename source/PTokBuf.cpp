/*
 * Reads tokens from the tokenizer one statement at a time into parallel arrays and answers
 * questions about the buffered statement by index. Fill loads a statement, classes it as a call or
 * an assignment and, when reporting is on, compares it with the one before. The peeks that may
 * fill do so once no token remains, which resets FCurrIndex to -1. Most queries see only what is
 * buffered; BlockEndIsFollowedByDot reads further and puts the tokenizer back. Rewind and
 * GotoImplementation move tokenizer and buffer together, so that index, remaining count and line
 * keep agreeing.
 */
#include "source/PTokBuf.h"

#include <algorithm>
#include <utility>

#include "foundation/GString.h"
#include "source/PKeyword.h"
#include "source/PSourceRun.h"

namespace orl {
namespace {

// Block words end a buffer as a semicolon does, so "if A then B := 1;" arrives as two fills: "if A
// then" and "B := 1;".
bool EndsStatement(TToken token, TCodeKind keyword) {
    if (token == toEndOfFile || token == toSemicolon) return true;
    switch (keyword) {
        case sAsm: case sBegin: case sDo: case sElse: case sEnd: case sOf: case sThen:
            return true;
        default: return false;
    }
}

// Setting bit 0x20 turns 'A' (0x41) into 'a' (0x61). Bytes outside A to Z stay as they are, so
// multi-byte characters are not damaged.
char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c | 0x20) : c; }

bool SameTextIgnoringCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
    return true;
}

std::string TrimmedLower(const std::string& s) {
    std::string out = Trim(s);
    for (char& c : out) c = LowerAscii(c);
    return out;
}

}  // namespace

// Current returns a reference, so its empty answer needs a string that outlives the call.
const std::string TStatementBuf::kEmpty;

// Run may be null: string keys are then -1 and repeats go unreported. Tokenizer is used without a
// test and must be set.
TStatementBuf::TStatementBuf(TAnsiTokenizer* Tokenizer, TSourceRun* Run) : FTokenizer(Tokenizer), FRun(Run) {
    FAssignSourceIndexa.reserve(32);
}

// Doubles the slots from 64 (64, 128, 256) up to kCapacity. All five arrays grow together because
// one index addresses them all; the arrays of the previous statement are left for Fill to bring
// into step after its swap.
void TStatementBuf::GrowSlots() {
    const std::size_t size = std::min<std::size_t>(kCapacity, std::max<std::size_t>(64, FTokens.size() * 2));
    FTokens.resize(size, toNone);
    FStrings.resize(size);
    FKeywords.resize(size, sNone);
    FLinePos.resize(size, 0);
    FSourceLine.resize(size, 0);
}

// Loads the next statement over the buffered one and leaves FCurrIndex before its first token.
// References handed out to the old strings no longer hold that text afterwards.
void TStatementBuf::Fill() {
    if (FReported) {
        // The buffered statement becomes the previous one by a swap of the
        // arrays; the other arrays' size is the slots' count.
        FTokens.swap(FPrevTokens);
        FStrings.swap(FPrevStrings);
        // The arrays swapped in may date from before the last growth, so they are brought to the
        // slot count before the loop writes to them.
        if (FTokens.size() != FKeywords.size()) {
            FTokens.resize(FKeywords.size(), toNone);
            FStrings.resize(FKeywords.size());
        }
        // Count and first line must be saved here, before the count is reset and the line array is
        // overwritten.
        FPrevNumLoaded = FNumLoaded;
        FPrevFirstLine = FNumLoaded > 0 ? FSourceLine[0] : -1;
    }
    const int lastLine = FNumLoaded > 0 ? FSourceLine[FNumLoaded - 1] : FCurrLine;
    // Taken before any token is read, so that a later seek to it loads this same statement again.
    const TAnsiTokenizer::TPosition start = FTokenizer->Position();
    FFillStart = start;
    bool markHere = false;
    FNumLoaded = FNumRemaining = 0;
    FAssignIndex = FAssignedSymbolIndex = -1;
    FAssignSourceIndexa.clear();
    FTypeOfStatement = tsCall;

    // A statement longer than kCapacity is cut there, and its remaining tokens come with the next
    // fill.
    while (FNumLoaded < kCapacity) {
        const int i = FNumLoaded;
        if (i == static_cast<int>(FTokens.size())) GrowSlots();
        FTokenizer->NextToken(FTokens[i], FKeywords[i], FStrings[i]);
        // The token before decides whether the word counts as a keyword. FLastLoaded carries that
        // token over from one fill to the next.
        FKeywords[i] = KeywordAfter(FLastLoaded, FKeywords[i]);
        FLastLoaded = FTokens[i];
        FLinePos[i] = FTokenizer->LinePos();
        FSourceLine[i] = FTokenizer->SourceLine();
        ++FNumLoaded;
        if (FTokens[i] == toAssignment) FTypeOfStatement = tsAssignment;
        // Only the first such keyword is marked. The mark holds what GotoImplementation needs to
        // come back: the start of the fill, the index in it, and the line of the token before.
        if (FKeywords[i] == sImplementation && !FImplMark.Known) {
            FImplMark.Known = markHere = true;
            FImplMark.Index = i;
            FImplMark.PrevLine = i > 0 ? FSourceLine[i - 1] : lastLine;
            FImplMark.Start = start;
            FImplMark.Reported = FReported;
        }
        if (EndsStatement(FTokens[i], FKeywords[i])) break;
    }
    FNumRemaining = FNumLoaded;
    if (FTypeOfStatement == tsAssignment) {
        FindAssignment();
        CollectAssignSources();
    }
    FCurrIndex = -1;
    if (FReported) CheckDuplicate();
    // Must follow CheckDuplicate, which may count a repeat in this very fill. Jumping to the mark
    // would pass over counted repeats without reporting them, so the mark serves only when there
    // were none.
    if (markHere) FImplMark.Usable = FDuplicatesInPass == 0;
}

// Reports a statement that equals the one just before it, token by token. Single-token statements
// and those ending with the file are not compared.
void TStatementBuf::CheckDuplicate() {
    if (FSrcMod == nullptr || FNumLoaded != FPrevNumLoaded || FNumLoaded <= 1) return;
    if (FTokens[FNumLoaded - 1] == toEndOfFile) return;
    for (int i = 0; i < FNumLoaded; ++i) {
        if (FTokens[i] != FPrevTokens[i]) return;
        // String literals must match exactly, since 'Abc' and 'abc' are different values; names
        // and keywords match in any ASCII case.
        const bool literal = FTokens[i] == toAnsiString || FTokens[i] == toUnicodeString;
        if (literal ? FStrings[i] != FPrevStrings[i]
                    : !SameTextIgnoringCase(FStrings[i], FPrevStrings[i]))
            return;
    }
    const int line = FSourceLine[0];
    // Closing lines that hold only "end;" follow each other in ordinary nested code and are not
    // counted as repeats.
    if (TrimmedLower(FSrcMod->GetSourceLine(line)) == "end;") return;
    ++FDuplicatesInPass;
    if (FRun != nullptr) FRun->AddDuplicateLine(FSrcMod->ModuleIndex(), line, FPrevFirstLine);
}

void TStatementBuf::FindAssignment() {
    for (int i = 0; i < FNumLoaded; ++i) {
        if (FTokens[i] == toAssignment) {
            FAssignIndex = i;
            break;
        }
    }
    if (FAssignIndex < 0) return;
    int brackets = 0, parens = 0;
    // Walking backwards, a closing bracket comes first and raises the count, and its opening one
    // lowers it again.
    for (int i = FAssignIndex - 1; i >= 0; --i) {
        switch (FTokens[i]) {
            case toRightBrack: ++brackets; break;
            case toLeftBrack: --brackets; break;
            case toRightPar: ++parens; break;
            case toLeftPar: --parens; break;
            case toSymbol:
                if (brackets == 0 && parens == 0) {
                    FAssignedSymbolIndex = i;
                    return;
                }
                break;
            case toDot:
                // A dot inside an index (a[b.c] := x) says nothing about the
                // name written; only one outside ends the search.
                if (brackets == 0 && parens == 0) return;
                break;
            default: break;
        }
    }
}

// Collects the names read on the right-hand side, from right to left, so the indices come out
// descending. "X := A.B + C.D;" gives 8 (D) and 4 (B): a dot hides the qualifier before it, and
// the operator clears that for the next operand.
void TStatementBuf::CollectAssignSources() {
    int brackets = 0, parens = 0, dots = 0;
    for (int i = FNumLoaded - 1; i > FAssignIndex; --i) {
        const TToken t = FTokens[i];
        switch (t) {
            case toRightBrack: ++brackets; break;
            case toLeftBrack: --brackets; break;
            case toRightPar: ++parens; break;
            case toLeftPar: --parens; break;
            case toSymbol:
                if (brackets == 0 && parens == 0 && dots == 0) FAssignSourceIndexa.push_back(i);
                break;
            case toDot: ++dots; break;
            default:
                if (IsOperatorTokenExceptEquals(t)) dots = 0;
                break;
        }
    }
}

// Before the first Next after a fill there is no current token, and the line reported is then the
// last known one, FCurrLine.
const std::string& TStatementBuf::Current(TToken& Token, TCodeKind& Keyword, int& SourceLine) const {
    if (!InBuffer(FCurrIndex)) {
        Token = toNone;
        Keyword = sNone;
        SourceLine = FCurrLine;
        return kEmpty;
    }
    Token = FTokens[FCurrIndex];
    Keyword = FKeywords[FCurrIndex];
    SourceLine = FSourceLine[FCurrIndex];
    return FStrings[FCurrIndex];
}

// After a fill FCurrIndex is -1, so the same index expression reads slot 0. Peeking past the last
// token therefore replaces the buffered statement, and Current no longer returns its last token.
const std::string& TStatementBuf::PeekNext(TToken& Token) {
    if (FNumRemaining == 0) Fill();
    Token = FTokens[FCurrIndex + 1];
    return FStrings[FCurrIndex + 1];
}

int TStatementBuf::PeekNextStringKey(TToken& Token) {
    const std::string& text = PeekNext(Token);
    if (FRun == nullptr) return -1;
    return FRun->StringTable().AddLowerCase(text);
}

void TStatementBuf::PeekNextKeywordToken(TToken& Token, TCodeKind& Keyword) {
    if (FNumRemaining == 0) Fill();
    Token = FTokens[FCurrIndex + 1];
    Keyword = FKeywords[FCurrIndex + 1];
}

int TStatementBuf::PeekNextSourceLine() {
    if (FNumRemaining == 0) Fill();
    return FSourceLine[FCurrIndex + 1];
}

// Answers sNone at the end of the buffer instead of loading, so the current token and its indices
// stay valid.
TCodeKind TStatementBuf::PeekNextKeywordNoFill() const {
    if (FNumRemaining == 0) return sNone;
    return FKeywords[FCurrIndex + 1];
}

// With tokens left, the mark is the start of this fill plus the index in it; with none left, it is
// the tokenizer's position, from which the next fill starts.
TStatementBuf::TMark TStatementBuf::Mark() const {
    if (FNumRemaining == 0) return TMark{FTokenizer->Position(), -1, FCurrLine, true};
    return TMark{FFillStart, FCurrIndex, FCurrLine, false};
}

// Seeks back and rebuilds the buffer as it was at the mark. With nothing left at the mark the
// buffer is just emptied, and the next peek or read fills it.
void TStatementBuf::Rewind(const TMark& At) {
    FTokenizer->Seek(At.Text);
    // A statement begins after a separator, never after a dot.
    FLastLoaded = toNone;
    if (At.AtFillEnd) {
        FNumLoaded = FNumRemaining = 0;
        FCurrIndex = -1;
    } else {
        // Reporting is off for this fill, so a statement read a second time is not reported as a
        // repeat again.
        const bool reported = FReported;
        FReported = false;
        Fill();
        FReported = reported;
        FCurrIndex = std::min(At.Index, FNumLoaded - 1);
        // With 6 tokens loaded and the mark at index 2, the 3 tokens at 3 to 5 remain.
        FNumRemaining = FNumLoaded - 1 - FCurrIndex;
    }
    FCurrLine = At.Line;
    FPrevNumLoaded = 0;
}

// Stops at the end of the buffer even when Idx lies beyond it, so it never loads another
// statement.
void TStatementBuf::MoveTo(int Idx) {
    TToken t;
    TCodeKind k;
    int line;
    while (FCurrIndex < Idx && FNumRemaining > 0) Next(t, k, line);
}

// Tells whether the end closing the current block is followed by a dot. From "begin" the depth
// goes to 1, the matching end brings it to 0, and the next token other than a comment or
// whitespace decides.
bool TStatementBuf::BlockEndIsFollowedByDot() {
    int depth = 0;
    bool closed = false;
    // 0: read on; 1: '.' or the end of the text; -1: anything else.
    const auto step = [&depth, &closed](TToken Token, TCodeKind Keyword) {
        if (Token == toEndOfFile) return 1;
        if (Token == toComment || Token == toWhitespace) return 0;
        if (closed) return Token == toDot ? 1 : -1;
        if (Token != toSymbol) return 0;
        if (OpensBlockClosedByEnd(Keyword))
            ++depth;
        else if (Keyword == sEnd && --depth <= 0)
            closed = true;
        return 0;
    };
    for (int i = std::max(FCurrIndex, 0); i < FNumLoaded; ++i)
        if (const int r = step(FTokens[static_cast<size_t>(i)], FKeywords[static_cast<size_t>(i)])) return r > 0;
    const TAnsiTokenizer::TPosition start = FTokenizer->Position();
    // Starts from the last buffered token, so that the first word read beyond the buffer is judged
    // in its context too.
    TToken token = FLastLoaded;
    TCodeKind keyword = sNone;
    std::string text;
    int r = 0;
    while (r == 0) {
        const TToken previous = token;
        FTokenizer->NextToken(token, keyword, text);
        r = step(token, KeywordAfter(previous, keyword));
    }
    // Buffer and FLastLoaded were not touched, so restoring the position is enough for the next
    // fill to go on as if nothing had been read.
    FTokenizer->Seek(start);
    return r > 0;
}

// Moves on until implementation is the current token, by the mark of an earlier read if it can be
// used, else token by token. False means the text ended first.
bool TStatementBuf::GotoImplementation() {
    TToken t;
    TCodeKind k;
    int line;
    // The reporting state must be the same as when the mark was made: with reporting off no
    // repeats were counted, so the mark says nothing about them. A tokenizer already past the mark
    // must not jump back.
    if (FImplMark.Known && FImplMark.Usable && FImplMark.Reported == FReported &&
        FTokenizer->Position().Source <= FImplMark.Start.Source) {
        // Only statements before the keyword's are passed over. The one just
        // before it cannot equal it (it would hold the keyword too), so no
        // repeat is missed by leaving it out.
        FTokenizer->Seek(FImplMark.Start);
        FLastLoaded = toNone;
        Fill();
        FPrevNumLoaded = 0;
        // Placed one before the keyword, so that the Next below delivers it as a normal read
        // would. With the keyword at index 0 this is -1 and all tokens remain.
        FCurrIndex = FImplMark.Index - 1;
        FNumRemaining = FNumLoaded - FImplMark.Index;
        FCurrLine = FImplMark.PrevLine;
        Next(t, k, line);
        return true;
    }
    for (;;) {
        Next(t, k, line);
        if (k == sImplementation) return true;
        if (t == toEndOfFile) return false;
    }
}

// True when the latest name at or before the current token is the one assigned. In "P^ := X" the
// name found is P, but the caret after it means that the target pointed to is written, so the
// answer is false.
bool TStatementBuf::LastSymbolIsAssigned() const {
    int i = FCurrIndex < FNumLoaded ? FCurrIndex : FNumLoaded - 1;
    while (i >= 0 && FTokens[i] != toSymbol) --i;
    if (i < 0 || i != FAssignedSymbolIndex) return false;
    if (i == FCurrIndex && FNumRemaining == 0) return true;
    return i + 1 >= FNumLoaded || FTokens[i + 1] != toCaret;
}

// Index of the name that an operator followed by "=" writes to, or -1. "A.B += 1" gives 2, the
// index of B, and "A[I] += 1" gives 0, since A is indexed; "X += 1" and "P^ += 1" give -1.
int TStatementBuf::CompoundAssignedSymbol() const {
    const int start = FCurrIndex;
    if (!InBuffer(start) || FTokens[start] != toSymbol) return -1;
    // Up to the operator the statement may hold only a designator.
    int brackets = 0, parens = 0, op = -1;
    // Tokens inside brackets are passed over, so the plus in "A[I + 1] += 2" is not taken for the
    // operator.
    for (int i = start; i + 1 < FNumLoaded && op < 0; ++i) {
        const TToken t = FTokens[i];
        if (t == toLeftBrack) ++brackets;
        else if (t == toRightBrack) --brackets;
        else if (t == toLeftPar) ++parens;
        else if (t == toRightPar) --parens;
        else if (brackets > 0 || parens > 0 || t == toSymbol || t == toDot || t == toCaret) continue;
        else if ((t == toPlus || t == toMinus || t == toMultiply || t == toDiv) && FTokens[i + 1] == toEquals) op = i;
        else return -1;
    }
    if (op < 0) return -1;
    brackets = parens = 0;
    for (int i = op - 1; i >= start; --i) {
        switch (FTokens[i]) {
            case toRightBrack: ++brackets; break;
            case toLeftBrack: --brackets; break;
            case toRightPar: ++parens; break;
            case toLeftPar: --parens; break;
            case toSymbol:
                if (brackets != 0 || parens != 0) break;
                // P^ += 1 writes what P points to; a lone name is no concern here.
                if (FTokens[i + 1] == toCaret || (i == start && op == start + 1)) return -1;
                return i;
            case toDot:
                if (brackets == 0 && parens == 0) return -1;
                break;
            default: break;
        }
    }
    return -1;
}

bool TStatementBuf::LastSymbolIndexIs(int Idx) const {
    int i = FCurrIndex < FNumLoaded ? FCurrIndex : FNumLoaded - 1;
    while (i >= 0 && FTokens[i] != toSymbol) --i;
    return i >= 0 && i == Idx;
}

// Looks back from the token before the current one. At Bar in "Foo(X).Bar" it passes the dot and
// meets the parenthesis, so the answer is true.
bool TStatementBuf::RightParAfterLastSymbol() const {
    for (int i = std::min(FCurrIndex, FNumLoaded) - 1; i >= 0; --i) {
        if (FTokens[i] == toRightPar) return true;
        if (FTokens[i] == toSymbol) return false;
    }
    return false;
}

// Counts the arguments of the call whose name is the current token by walking the buffer, without
// moving on. "F(G(1, 2), 3)" gives 2, as the inner comma lies at depth 2. Cut is set when the
// count stopped at an anonymous method, so more arguments may follow.
int TStatementBuf::GetNumCallParams(bool* Cut) {
    if (Cut != nullptr) *Cut = false;
    // Before the first token there is no name to start from, so one is read; this is the one case
    // that changes the position.
    if (FCurrIndex < 0) {
        TToken t;
        TCodeKind k;
        int line;
        Next(t, k, line);
    }
    const int start = FCurrIndex;
    // The closing ">" of type arguments opening at I (names, dots, commas,
    // nested arguments; string the only reserved word), or -1.
    auto typeArgsEnd = [&](int I) {
        int depth = 0;
        for (int j = I; j < FNumLoaded; ++j) {
            switch (FTokens[j]) {
                case toSymbol:
                    if (FKeywords[j] != sNone && FKeywords[j] != sString) return -1;
                    break;
                case toDot: case toComma: break;
                case toLeftChevron: ++depth; break;
                case toRightChevron:
                    // An empty pair "<>" is not accepted as type arguments.
                    if (--depth == 0) return j > I + 1 ? j : -1;
                    break;
                default: return -1;
            }
        }
        return -1;
    };
    int parens = 0, brackets = 0, chevrons = 0, count = 0;
    for (int i = start; i < FNumLoaded; ++i) {
        const TToken t = FTokens[i];
        const int step = i - start;  // 0 = the first token of the walk
        // Type arguments before the call's own (Make<string, Integer>(1)).
        if (t == toLeftChevron && parens == 0 && brackets == 0 && count == 0)
            if (const int close = typeArgsEnd(i); close > 0) {
                // A member of the result right after them (ForClass<T>.Add(X)):
                // the arguments that follow are that member's.
                if (close + 1 < FNumLoaded && (FTokens[close + 1] == toDot || FTokens[close + 1] == toCaret))
                    return 0;
                // In "Make<string, Integer>(1)" the walk jumps from index 1 to the ">" at 5 and
                // goes on with the parenthesis at 6, which gives 1.
                i = close;
                continue;
            }
        switch (t) {
            case toSymbol:
                // A reserved word before any argument ends the name's expression, so it has no
                // arguments of its own.
                if (FKeywords[i] != sNone && count == 0) return 0;
                // The body of an anonymous method holds statement ends, so the buffer need not
                // reach the call's closing parenthesis.
                if (parens > 0 && (FKeywords[i] == sProcedure || FKeywords[i] == sFunction)) {
                    if (Cut != nullptr) *Cut = true;
                    return count;
                }
                break;
            case toLeftPar:
                // The first argument has no comma before it, so a non-empty list starts at 1.
                if (parens == 0 && brackets == 0 && i + 1 < FNumLoaded && FTokens[i + 1] != toRightPar)
                    count = 1;
                ++parens;
                break;
            case toRightPar:
                if (parens >= 2) {
                    --parens;
                    break;
                }
                // This closes the call itself or, with none open, an enclosing one: starting at X
                // in "G(X)" gives 0.
                return (i > start && FTokens[i - 1] == toLeftPar) ? 0 : count;
            case toLeftBrack: ++brackets; break;
            case toRightBrack: --brackets; break;
            // Only "<" before a name opens type arguments (TList<A, B>); one
            // before a number or "=", and a ">" closing nothing, compare.
            // Outside any bracket, where no type arguments were read above,
            // a comparison ends the name: X.Count < Clamp(A, B, C) calls
            // Count with none.
            case toLeftChevron:
                if (parens == 0 && brackets == 0) return 0;
                // In "F(A < 1, B)" the number keeps the chevron count at 0, so the comma counts
                // and the result is 2.
                if (i + 1 < FNumLoaded && FTokens[i + 1] == toSymbol) ++chevrons;
                break;
            case toRightChevron:
                if (parens == 0 && brackets == 0 && chevrons == 0) return 0;
                if (chevrons > 0) --chevrons;
                break;
            case toEquals:
                if (parens == 0 && brackets == 0) return 0;
                break;
            case toCaret:
            case toDot:
                // A dot or caret right after the name means that what follows belongs to another
                // member or to the target pointed to.
                if (step <= 1) return 0;
                break;
            case toComma:
                if (parens == 0) return 0;
                if (parens == 1 && brackets == 0 && chevrons == 0) ++count;
                break;
            case toDiv: case toMultiply: case toPlus: case toMinus:
                // In "X + F(1)" the arguments belong to F, so X has none.
                if (parens == 0) return 0;
                break;
            default: break;
        }
    }
    return count;
}

// Counts type parameters after a "<" that is the next or the current token; 0 when there is none.
// A semicolon ends a fill, so for "TMap<K; V: class>" the buffer stops after "K;": the count is 2,
// with V's group begun, and Closed is false.
int TStatementBuf::PeekNumGenericParams(bool* Closed) const {
    if (Closed != nullptr) *Closed = true;
    int i;
    if (InBuffer(FCurrIndex + 1) && FTokens[FCurrIndex + 1] == toLeftChevron)
        i = FCurrIndex + 2;
    else if (InBuffer(FCurrIndex) && FTokens[FCurrIndex] == toLeftChevron)
        i = FCurrIndex + 1;
    else
        return 0;
    int count = 1, depth = 1;
    // After a ":" the commas of the group separate constraints (class,
    // record, constructor, types); only ";" starts the next parameter group.
    bool constraints = false;
    for (; i < FNumLoaded; ++i) {
        switch (FTokens[i]) {
            case toColon:
                if (depth == 1) constraints = true;
                break;
            case toSemicolon:
                if (depth == 1) {
                    ++count;
                    constraints = false;
                }
                break;
            case toComma:
                if (depth == 1 && !constraints) {
                    // A comma before one of these words goes on with constraints and starts no
                    // parameter.
                    const TCodeKind next = i + 1 < FNumLoaded ? FKeywords[i + 1] : sNone;
                    if (next != sClass && next != sConstructor && next != sRecord) ++count;
                }
                break;
            case toLeftChevron: ++depth; break;
            case toRightChevron:
                if (depth == 1) return count;
                --depth;
                break;
            default: break;
        }
    }
    if (Closed != nullptr) *Closed = false;
    return count;
}

// Tests whether the tokens ahead can be read as type arguments: names, dots, commas and nested
// chevrons up to the closing one. "TList<A, B>" gives true with 2; "A < 1" gives false at the
// number. NumGenericParams is written in both cases and means something only on true.
bool TStatementBuf::PossibleGenericsUse(int& NumGenericParams, bool NextIsLeftChevron) const {
    NumGenericParams = 1;
    const int first = FCurrIndex + 1;
    int depth = 0;
    for (int i = first + (NextIsLeftChevron ? 1 : 0); i >= 0 && i < FNumLoaded; ++i) {
        switch (FTokens[i]) {
            case toSymbol: case toDot: break;
            case toComma:
                if (depth == 0) ++NumGenericParams;
                break;
            case toLeftChevron: ++depth; break;
            case toRightChevron:
                // When the walk starts right after the "<", a closing chevron as the very first
                // token means an empty list.
                if (depth == 0) return i != first;
                --depth;
                break;
            default: return false;
        }
    }
    return false;
}

// Expects the opening "<" to be behind already, hence the depth of 1 at the start. Idx receives
// the index of the closing chevron and is left alone on false.
bool TStatementBuf::HasDotAfterGenerics(int& Idx) const {
    int depth = 1;
    // The last remaining token is not tried as the closing chevron, since no dot could follow it
    // in the buffer.
    const int stop = FCurrIndex + FNumRemaining;  // the last index looked at
    for (int i = FCurrIndex + 1; i < stop && i < FNumLoaded; ++i) {
        if (i < 0) continue;
        switch (FTokens[i]) {
            case toLeftChevron: ++depth; break;
            case toRightChevron:
                if (depth == 1) {
                    if (i + 1 < FNumLoaded && FTokens[i + 1] == toDot) {
                        Idx = i;
                        return true;
                    }
                    return false;
                }
                --depth;
                break;
            default: break;
        }
    }
    return false;
}

}  // namespace orl
