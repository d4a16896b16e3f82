#include "model/PMathFunctionNames.h"

#include <array>
#include <string_view>

#include "foundation/Virelan.StringTable.h"
#include "source/PSourceRun.h"

namespace orl {
namespace {

constexpr std::array<std::string_view, 16> kNames = {
    "abs", "arctan", "cos", "exp", "frac", "hi", "int", "ln",
    "lo", "not", "pi", "round", "sin", "sqr", "sqrt", "trunc"};

// The keys of those names in the run's table (NoKey until registered).
struct TMathFunctionKeys {
    std::array<std::int32_t, kNames.size()> Keys;
    TMathFunctionKeys() { Keys.fill(TStringTable::NoKey); }
};

}  // namespace

void RegisterEvaluatorNames(TSourceRun& Run, TStringTable& Table) {
    // AddString, not an append: a name already in the table must keep its one
    // key, or the classifier would miss it under the key that lookups give.
    auto& Keys = Run.Parts().Get<TMathFunctionKeys>().Keys;
    for (std::size_t I = 0; I < kNames.size(); ++I) Keys[I] = Table.AddString(kNames[I]);
}

bool IsEvaluatorFunctionKey(TSourceRun& Run, std::int32_t Key) {
    if (Key < 0) return false;  // unregistered slots hold NoKey
    for (std::int32_t K : Run.Parts().Get<TMathFunctionKeys>().Keys)
        if (K == Key) return true;
    return false;
}

}  // namespace orl
