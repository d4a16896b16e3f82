#pragma once
// Keyword tables of the current run: the reserved words of the target's
// dialect and the directive words the target knows. Both are process-wide and
// set by InitializeKeywords once per run, before any text is tokenized.
//
// Letter case is folded for ASCII letters only: a word holding any other byte
// is never a keyword, so no non-ASCII letter can pass for an ASCII one.

#include <string_view>

#include "source/PGlobals.h"
#include "source/Virelan.DelphiUtils.h"

namespace orl {

// The four reserved-word recognisers, one per dialect. Each answers whether the
// word is reserved in that dialect and gives its kind.
bool IsReservedWordBP7(std::string_view Word, TCodeKind& Kind);
bool IsReservedWordD1(std::string_view Word, TCodeKind& Kind);
bool IsReservedWordD2(std::string_view Word, TCodeKind& Kind);
bool IsReservedWordD3AndLater(std::string_view Word, TCodeKind& Kind);

// Chooses the recogniser and the directive words for the run's compiler
// target. Runs once per run, before any text is tokenized; the tokenizers and
// the include-directive scan take the run's target from here as well.
void InitializeKeywords(TCompilerVersion Compiler);
// The same for the target of the current run (the analysis state's Compiler).
void InitializeKeywords();
// The same by the target's ordinal (0 = BP7 ... 126); an ordinal outside the
// list is taken as the newest target.
void InitializeKeywordsForTarget(int TargetOrdinal);

// The ordinal of the target of the last initialisation; -1 before the first.
int KeywordTarget();

// The current recogniser's verdict. Before the first initialisation every
// word is a plain name.
bool IsReservedWord(std::string_view Word);
TCodeKind GetReservedWordKind(std::string_view Word);

// The kind of a directive word the current target knows; sNone otherwise.
// Reserved words are not directive words.
TCodeKind GetKeywordKind(std::string_view Word);

// sAnd, sDiv, sIn, sIs, sMod, sNot, sOr, sShl, sShr, sXor.
bool IsOperatorKeyword(TCodeKind Kind);

// False for sNone, sAs, sIn, sIs and sOn: symbols of these kinds can be names.
bool IsKeywordExceptAsInIsOn(TCodeKind Kind);

}  // namespace orl
