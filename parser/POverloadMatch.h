#pragma once
// The rules of overload scoring that the overload index asks, kept with the
// scoring itself so that both decide alike.

#include <memory>
#include <vector>

namespace orl {

class TAbsSubprog;
class TOverloadCallParam;
class TPascalType;

// The type an alias of the same kind names, followed to its end.
const TPascalType* UnaliasedOverloadType(const TPascalType* Type);
// A value of a type of known kind that is no array: the passes before the
// scoring drop no overload that takes such arguments exactly.
bool IsIndexableOverloadArgument(const TOverloadCallParam& Arg);
// Whether each of Params (at least as many parameters as Sub takes are
// given) is of its parameter's type as the scoring counts an exact match.
bool OverloadTakesExactly(const TAbsSubprog* Sub, const std::vector<std::unique_ptr<TOverloadCallParam>>& Params);
// Whether a var or out parameter of Sub refuses its argument.
bool OverloadVarRefuses(const TAbsSubprog* Sub, const std::vector<std::unique_ptr<TOverloadCallParam>>& Params);

}  // namespace orl
