#pragma once
// Keyword tables: the reserved words of a target's dialect and the directive
// words the target knows, one immutable set per target. A run chooses its set
// once (InitializeKeywords), before any text is tokenized; the choice is part
// of the run, so a new run starts without one.
//
// Letter case is folded for ASCII letters only: a word holding any other byte
// is never a keyword, so no non-ASCII letter can pass for an ASCII one.

#include <array>
#include <string_view>
#include <vector>

#include "source/PGlobals.h"
#include "source/PSourceRun.h"
#include "source/Virelan.DelphiUtils.h"

namespace orl {

// A reserved word right after a dot is a name: a member's or a unit's
// (TFoo.Type, Rec.Begin, System.String), for every target. The one rule of
// it: the statement buffer gives every reader of the code's tokens such a
// word without its kind.
constexpr TCodeKind KeywordAfter(TToken Previous, TCodeKind Keyword) { return Previous == toDot ? sNone : Keyword; }

// The four reserved-word recognisers, one per dialect. Each answers whether the
// word is reserved in that dialect and gives its kind.
bool IsReservedWordBP7(std::string_view Word, TCodeKind& Kind);
bool IsReservedWordD1(std::string_view Word, TCodeKind& Kind);
bool IsReservedWordD2(std::string_view Word, TCodeKind& Kind);
bool IsReservedWordD3AndLater(std::string_view Word, TCodeKind& Kind);

// The keyword tables of one target.
class TKeywordSet {
public:
    // The empty set: every word a plain name, target -1.
    constexpr TKeywordSet() = default;
    explicit TKeywordSet(int TargetOrdinal);

    int Target() const { return FTarget; }
    bool IsReservedWord(std::string_view Word) const {
        TCodeKind kind;
        return FRecogniser != nullptr && FRecogniser(Word, kind);
    }
    TCodeKind GetReservedWordKind(std::string_view Word) const {
        TCodeKind kind = sNone;
        if (FRecogniser != nullptr) FRecogniser(Word, kind);
        return kind;
    }
    // The kind of a directive word the target knows; sNone otherwise.
    // Reserved words are not directive words.
    TCodeKind GetKeywordKind(std::string_view Word) const;

private:
    int FTarget = -1;
    bool (*FRecogniser)(std::string_view, TCodeKind&) = nullptr;
    std::array<bool, kCodeKindCount> FDirectiveKnown{};
};

// The set of a target; an ordinal outside the list (0 = BP7 ... 126) gives
// the newest target's. The sets are made once and never change.
const TKeywordSet& KeywordSetOf(int TargetOrdinal);
const TKeywordSet& KeywordSetOf(TCompilerVersion Compiler);

// The set of no target: every word a plain name, target -1.
inline constexpr TKeywordSet kNoKeywordSet{};

// The set the run chose; the empty set before it chose one.
inline const TKeywordSet& RunKeywords(const TSourceRun& Run) { return Run.Keywords(); }

// Chooses the run's set for its compiler target. Runs once per run, before
// any text is tokenized.
void InitializeKeywords(TSourceRun& Run, TCompilerVersion Compiler);
// The same for the run's own target (its Compiler).
void InitializeKeywords(TSourceRun& Run);
// The same by the target's ordinal (0 = BP7 ... 126); an ordinal outside the
// list is taken as the newest target.
void InitializeKeywordsForTarget(TSourceRun& Run, int TargetOrdinal);

// The target of the run's set; -1 before the run chose one.
inline int KeywordTarget(const TSourceRun& Run) { return RunKeywords(Run).Target(); }

// The verdicts of the run's set (every word a plain name before it chose one).
inline bool IsReservedWord(const TSourceRun& Run, std::string_view Word) {
    return RunKeywords(Run).IsReservedWord(Word);
}
inline TCodeKind GetReservedWordKind(const TSourceRun& Run, std::string_view Word) {
    return RunKeywords(Run).GetReservedWordKind(Word);
}
inline TCodeKind GetKeywordKind(const TSourceRun& Run, std::string_view Word) {
    return RunKeywords(Run).GetKeywordKind(Word);
}

// Every word of the tables, each once, in lower case: the reserved words of
// every dialect, then the directive words of the newest targets.
std::vector<std::string_view> KeywordTableWords();

// sAnd, sDiv, sIn, sIs, sMod, sNot, sOr, sShl, sShr, sXor.
bool IsOperatorKeyword(TCodeKind Kind);

// False for sNone, sAs, sIn, sIs and sOn: symbols of these kinds can be names.
// Asked for every token handed to the parser, hence inline.
inline bool IsKeywordExceptAsInIsOn(TCodeKind Kind) {
    return Kind != sNone && Kind != sAs && Kind != sIn && Kind != sIs && Kind != sOn;
}

}  // namespace orl
