#pragma once
// Which arguments of Windows and run-time routines are buffers that the
// routine writes (a text buffer, a structure to fill), so that passing a
// variable there counts as setting it. Routines are recognised by the unit
// that declares them and by the name key of their name.

#include <cstdint>
#include <span>
#include <string_view>

namespace orl {

class TAnalysisGlobals;
class TAbsElement;

// Registers the names of every known buffer routine (lower case) in the run's
// case-insensitive string table and keeps their keys for the queries below.
// Until the first registration no routine matches.
void RegisterBufferRoutineNames(TAnalysisGlobals& Run);
// The Windows part of the registration alone.
void RegisterWinApiBufferRoutineNames(TAnalysisGlobals& Run);

// Whether the argument at paramIndex (0 for the first) of the routine named by
// nameKey in the unit moduleName (without unit scope: "Windows", not
// "Winapi.Windows"; compared ignoring case) is a written buffer. winApiInfo
// tells whether the reference registration records that argument specially.
bool IsBufferRoutineArgument(TAnalysisGlobals& Run, std::string_view moduleName, std::int32_t nameKey, int paramIndex,
                             bool& winApiInfo);
// The question as the reference registration and the overload resolution
// ask it: for the intrinsic SetString argument 1 is a buffer; any other
// routine is recognised by its unit (unit scope dropped) and name key.
bool IsBufferArgument(TAnalysisGlobals& Run, const TAbsElement* routine, int paramIndex, bool& winApiInfo);

// The same for a routine of the unit Windows.
bool IsWinApiBufferArgument(TAnalysisGlobals& Run, std::int32_t nameKey, int paramIndex, bool& winApiInfo);

namespace detail {
inline constexpr int kWinApiBufferIndexCount = 16;
// The Windows routine names by argument index (data in PBufferFuncs_WinApi.cpp).
extern const std::span<const std::string_view> kWinApiBufferNames[kWinApiBufferIndexCount];
}  // namespace detail

}  // namespace orl
