/*
 * Tells whether an argument of a routine is listed as a buffer, judged by the routine's module,
 * its name key and the argument's index. Registration has to run first: it turns the name lists
 * into keys of the run's string table, sorted and kept in the run's TBufferKeys part.
 * IsBufferArgument then settles one special routine itself and passes the others to
 * IsBufferRoutineArgument, which uses either the Windows lists or the rule of one other unit.
 * Names are compared as keys, so a key must come from the same run's table.
 */
#include "predefined/PBufferFuncs.h"

#include <algorithm>
#include <array>
#include <vector>

#include "foundation/AsciiCase.h"
#include "foundation/Virelan.StringTable.h"
#include "model/PCodElem.h"
#include "model/PAnalysisGlobals.h"
#include "predefined/intrinsics/PFuncs.h"

namespace orl {
namespace {

using TKeys = std::vector<std::int32_t>;

// Arguments that the reference registration records as Windows API
// information, by index (the names need not be buffers at that index).
constexpr std::string_view kWinApiInfo1[] = {"getcomputername", "getcomputernamea", "getcomputernamew",
                                             "getusername",     "getusernamea",     "getusernamew",
                                             "drawtext",        "drawtexta",        "drawtextw"};
// The digit in these list names is the zero-based argument index they are registered for. drawtext
// stands in lists 1 and 3, so its second and its fourth argument are both recorded.
constexpr std::string_view kWinApiInfo2[] = {"getcomputernameex", "getcomputernameexa", "getcomputernameexw",
                                             "getusernameex",     "getusernameexa",     "getusernameexw"};
constexpr std::string_view kWinApiInfo3[] = {"drawtext",      "drawtexta",      "drawtextw",
                                             "verqueryvalue", "verqueryvaluea", "verqueryvaluew"};

// The other units: each has one buffer argument index and a set of names.
struct TUnitRule {
    std::string_view Module;
    // Zero-based, and shared by all Names of the unit; a routine with its buffer elsewhere does
    // not fit this form.
    int Index;
    std::span<const std::string_view> Names;
};
constexpr std::string_view kShFolder[] = {"shgetfolderpath", "shgetfolderpatha", "shgetfolderpathw"};
constexpr std::string_view kShlObj[] = {"shgetspecialfolderpath", "shgetspecialfolderpatha",
                                        "shgetspecialfolderpathw"};
constexpr std::string_view kShLwApi[] = {"pathcanonicalize", "pathcanonicalizea", "pathcanonicalizew"};
constexpr std::string_view kSysUtils[] = {"floattotext", "floattotextfmt", "strcat",    "strcopy",  "strecopy",
                                          "strlcat",     "strlcopy",       "strpcopy", "strplcopy"};
constexpr std::string_view kTlHelp32[] = {"heap32listnext", "process32next", "process32nexta", "process32nextw",
                                          "thread32next",   "module32next",  "module32nexta",  "module32nextw"};
constexpr std::string_view kFileCtrl[] = {"selectdirectory"};
// The position of a rule here is also its index in TBufferKeys::Units and the number used in
// RegisterBufferRoutineNames, so a reordering must be carried over there.
constexpr std::array<TUnitRule, 6> kUnitRules = {{{"SHFolder", 4, kShFolder},
                                                  {"ShlObj", 1, kShlObj},
                                                  {"ShLwApi", 0, kShLwApi},
                                                  {"SysUtils", 0, kSysUtils},
                                                  {"TlHelp32", 1, kTlHelp32},
                                                  {"FileCtrl", 2, kFileCtrl}}};

// The registered keys, sorted for binary search: a part of the run,
// registered at its start and read while it parses.
struct TBufferKeys {
    // One sorted key list for each argument index.
    std::array<TKeys, detail::kWinApiBufferIndexCount> WinApi;
    std::array<TKeys, 4> WinApiInfo;  // indexes 0 to 3; 0 stays empty
    std::array<TKeys, kUnitRules.size()> Units;
};
TBufferKeys& Keys(TAnalysisGlobals& Run) { return Run.Parts().Get<TBufferKeys>(); }

// The sort is by key, not by name, because Holds does a binary search on keys; the order of the
// source list does not matter to the lookup.
TKeys Register(TStringTable& names, std::span<const std::string_view> list) {
    TKeys keys;
    keys.reserve(list.size());
    for (std::string_view name : list) keys.push_back(names.AddString(name));
    std::sort(keys.begin(), keys.end());
    return keys;
}

bool Holds(const TKeys& keys, std::int32_t key) {
    return key >= 0 && std::binary_search(keys.begin(), keys.end(), key);
}

}  // namespace

void RegisterWinApiBufferRoutineNames(TAnalysisGlobals& Run) {
    TStringTable& names = Run.StringTable();
    for (int i = 0; i < detail::kWinApiBufferIndexCount; ++i) {
        Keys(Run).WinApi[static_cast<std::size_t>(i)] = Register(names, detail::kWinApiBufferNames[i]);
    }
    Keys(Run).WinApiInfo[1] = Register(names, kWinApiInfo1);
    Keys(Run).WinApiInfo[2] = Register(names, kWinApiInfo2);
    Keys(Run).WinApiInfo[3] = Register(names, kWinApiInfo3);
}

void RegisterBufferRoutineNames(TAnalysisGlobals& Run) {
    TStringTable& names = Run.StringTable();
    RegisterWinApiBufferRoutineNames(Run);
    // The other units in the order of their own registration list.
    for (const std::size_t rule : {2u, 3u, 5u, 0u, 1u, 4u}) {
        // The numbers stand for ShLwApi, SysUtils, FileCtrl, SHFolder, ShlObj and TlHelp32. A rule
        // left out of the list would have no keys, and its unit would match nothing.
        Keys(Run).Units[rule] = Register(names, kUnitRules[rule].Names);
    }
}

// The result and winApiInfo are found independently, so winApiInfo can be true where the result is
// false. Callers should read it in both cases.
bool IsWinApiBufferArgument(TAnalysisGlobals& Run, std::int32_t nameKey, int paramIndex, bool& winApiInfo) {
    winApiInfo = false;
    // This comes before the cast, which would turn a negative index into a huge one.
    if (paramIndex < 0 || paramIndex >= detail::kWinApiBufferIndexCount) return false;
    const auto index = static_cast<std::size_t>(paramIndex);
    const TBufferKeys& keys = Keys(Run);
    // Only indexes 1 to 3 have information lists. Index 0 finds an empty list, and from 4 on
    // winApiInfo stays false.
    if (index < keys.WinApiInfo.size()) winApiInfo = Holds(keys.WinApiInfo[index], nameKey);
    return Holds(keys.WinApi[index], nameKey);
}

bool IsBufferRoutineArgument(TAnalysisGlobals& Run, std::string_view moduleName, std::int32_t nameKey, int paramIndex,
                             bool& winApiInfo) {
    winApiInfo = false;
    if (SameTextAscii(moduleName, "Windows")) return IsWinApiBufferArgument(Run, nameKey, paramIndex, winApiInfo);
    for (std::size_t i = 0; i < kUnitRules.size(); ++i) {
        if (!SameTextAscii(moduleName, kUnitRules[i].Module)) continue;
        // The first rule with the module's name decides, and no later one is tried. For strcopy in
        // SysUtils, index 0 gives true and index 1 false. winApiInfo stays false for these units.
        return paramIndex == kUnitRules[i].Index && Holds(Keys(Run).Units[i], nameKey);
    }
    return false;
}

}  // namespace orl

namespace orl {

bool IsBufferArgument(TAnalysisGlobals& Run, const TAbsElement* routine, int paramIndex, bool& winApiInfo) {
    winApiInfo = false;
    if (routine == nullptr) return false;
    // SetString is recognised by its element, not by its name, so another routine of that name
    // does not match here. Its second argument counts as a buffer without any list.
    if (paramIndex == 1 && routine == WellKnownRoutine(Run, wrSetString)) return true;
    // The rules hold bare unit names such as SysUtils, so the module name is passed without its
    // unit scope.
    return IsBufferRoutineArgument(Run, routine->ModuleNameWithoutUnitScope(), routine->NameKey(), paramIndex,
                                   winApiInfo);
}

}  // namespace orl
