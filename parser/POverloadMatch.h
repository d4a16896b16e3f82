#pragma once
// The rules of overload scoring that the overload index asks, kept with the
// scoring itself so that both decide alike.

#include <memory>
#include <vector>

namespace orl {

class TAbsSubprog;
class TOverloadCallParam;
class TPascalParameter;
class TPascalType;

// The type an alias of the same kind names, followed to its end.
const TPascalType* UnaliasedOverloadType(const TPascalType* Type);
// A value of a type of known kind that is no array: the passes before the
// scoring drop no overload that takes such arguments exactly.
bool IsIndexableOverloadArgument(const TOverloadCallParam& Arg);
// Whether each of Params (at least as many parameters as Sub takes are
// given) is of its parameter's type as the scoring counts an exact match.
bool OverloadTakesExactly(const TAbsSubprog* Sub, const std::vector<std::unique_ptr<TOverloadCallParam>>& Params);
// A type of parameter whose argument's type alone tells whether it fits:
// a record or a class the run declares, not generic (a record with no
// Implicit operator). An argument that is no such type misfits all of one
// kind alike; a record only those of other records, an object those of
// classes that are not its own nor its ancestors.
enum class TClosedKind { None, Record, Class };
TClosedKind ClosedOverloadType(const TPascalType* Type);
// The unaliased type of a parameter of such a type, else nil.
const TPascalType* ClosedOverloadParam(const TPascalParameter* Param);
// An argument that leaves no pass of the scoring deciding by the
// candidates a narrowed call leaves out: a literal, or a value of a type of
// known kind that is no array and that the table of outside types tells
// nothing of.
bool IsNarrowingOverloadArgument(const TOverloadCallParam& Arg);
// Whether the argument's kind, type or literal value rules the parameter
// out as the scoring does.
bool ArgumentMisfitsParam(const TOverloadCallParam& Arg, const TPascalParameter* Param);
// Whether a var or out parameter of Sub refuses its argument.
bool OverloadVarRefuses(const TAbsSubprog* Sub, const std::vector<std::unique_ptr<TOverloadCallParam>>& Params);

}  // namespace orl
