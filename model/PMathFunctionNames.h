#pragma once
// The names of the arithmetic functions an expression may call ("sqrt",
// "round", ...): the expression classifier tells them from other symbols
// by their keys in the run's case-insensitive name table.

#include <cstdint>

namespace orl {

class TSourceRun;
class TStringTable;

// Interns the sixteen names ("abs", "arctan", ... "trunc") in Table and
// keeps their keys for IsEvaluatorFunctionKey. Called once per run with the
// run's case-insensitive name table; the keys are the run's.
void RegisterEvaluatorNames(TSourceRun& Run, TStringTable& Table);
// Key is the key of one of those names in the run.
bool IsEvaluatorFunctionKey(TSourceRun& Run, std::int32_t Key);

}  // namespace orl
