/*
 * Checks which argument positions of Windows API and library routines count as buffers, and when
 * the second answer, the info flag, is raised. The fixture registers the routine names in the
 * string table of its own TAnalysisGlobals. A question then turns a spelling into a key of that
 * same table and passes the key on with a module name and a zero-based index. Two further tests
 * check how many names registration adds and how the per-index name lists are built.
 */
#include "predefined/PBufferFuncs.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "foundation/Virelan.StringTable.h"
#include "model/PAnalysisGlobals.h"

namespace orl {
namespace {

class BufferArguments : public ::testing::Test {
protected:
    void SetUp() override { RegisterBufferRoutineNames(Run); }

    // Asks for the routine as the source spells it; the table ignores case.
    bool Ask(std::string_view module, std::string_view routine, int index, bool& info) {
        return IsBufferRoutineArgument(Run, module, Run.StringTable().AddString(routine), index, info);
    }

    TAnalysisGlobals Run;
};

struct BufferCase {
    const char* module;
    const char* routine;
    int index;
    bool buffer;
    bool winApiInfo;
};

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// BufferCase; without it a failing case would be shown as raw bytes.
void PrintTo(const BufferCase& c, std::ostream* os) { *os << c.module << "." << c.routine << "#" << c.index; }

// TEST_P needs both bases: the fixture supplies Run and Ask, the interface supplies GetParam.
class BufferArgumentCases : public BufferArguments, public ::testing::WithParamInterface<BufferCase> {};

TEST_P(BufferArgumentCases, AnswerByUnitNameAndIndex) {
    const BufferCase& c = GetParam();
    bool info = !c.winApiInfo;  // must be overwritten
    EXPECT_EQ(Ask(c.module, c.routine, c.index, info), c.buffer);
    EXPECT_EQ(info, c.winApiInfo);
}

// The two answers are independent: VerQueryValue gives buffer alone at index 2, both at index 3,
// and DrawText at index 1 gives info alone. A name counts only together with its unit, so
// MoveMemory is refused in MyUnit and ReadFile in SysUtils.
INSTANTIATE_TEST_SUITE_P(
    Routines, BufferArgumentCases,
    ::testing::Values(BufferCase{"Windows", "ReadFile", 1, true, false}, BufferCase{"Windows", "READFILE", 3, true, false},
                      BufferCase{"Windows", "readfile", 0, false, false},
                      BufferCase{"Windows", "GetComputerName", 0, true, false},
                      BufferCase{"Windows", "GetComputerName", 1, false, true},
                      BufferCase{"Windows", "GetUserNameExW", 2, false, true},
                      BufferCase{"Windows", "VerQueryValue", 2, true, false},
                      BufferCase{"Windows", "VerQueryValue", 3, true, true},
                      BufferCase{"Windows", "DrawText", 0, false, false},
                      BufferCase{"Windows", "DrawText", 1, false, true},
                      BufferCase{"Windows", "DrawTextW", 3, false, true},
                      BufferCase{"windows", "MoveMemory", 0, true, false},
                      BufferCase{"MyUnit", "MoveMemory", 0, false, false},
                      BufferCase{"Windows", "AccessCheckByTypeAndAuditAlarm", 15, true, false},
                      BufferCase{"Windows", "AccessCheckByTypeAndAuditAlarm", 12, false, false},
                      BufferCase{"Windows", "AccessCheckByTypeAndAuditAlarm", 16, false, false},
                      BufferCase{"Windows", "ReadFile", -1, false, false},
                      BufferCase{"SysUtils", "StrCopy", 0, true, false},
                      BufferCase{"SysUtils", "StrCopy", 1, false, false},
                      BufferCase{"FileCtrl", "SelectDirectory", 2, true, false},
                      BufferCase{"FileCtrl", "SelectDirectory", 0, false, false},
                      BufferCase{"SHFolder", "SHGetFolderPathW", 4, true, false},
                      BufferCase{"ShlObj", "SHGetSpecialFolderPath", 1, true, false},
                      BufferCase{"ShLwApi", "PathCanonicalizeA", 0, true, false},
                      BufferCase{"TlHelp32", "Process32Next", 1, true, false},
                      BufferCase{"TlHelp32", "Process32Next", 0, false, false},
                      BufferCase{"SysUtils", "ReadFile", 1, false, false},
                      BufferCase{"Windows", "StrCopy", 0, false, false}));

TEST_F(BufferArguments, RegistersEveryNameOnce) {
    // 676 Windows names and 27 of the other units.
    const std::int64_t before = Run.StringTable().Count();
    // A table without the fixture's names is needed to count what one registration adds: 676 + 27
    // = 703.
    TAnalysisGlobals fresh;
    RegisterBufferRoutineNames(fresh);
    EXPECT_EQ(fresh.StringTable().Count() - 1, 703);  // key 0 is the empty string
    RegisterBufferRoutineNames(Run);
    EXPECT_EQ(Run.StringTable().Count(), before) << "a second registration adds nothing";
}

TEST(WinApiBufferLists, AreSortedWithTheStatedSizes) {
    // One size for each argument index, 0 to 15, so kWinApiBufferIndexCount must not exceed these
    // 16 entries. Index 12 has an empty list, which is why AccessCheckByTypeAndAuditAlarm answers
    // false there.
    const std::size_t sizes[] = {109, 296, 162, 109, 88, 40, 23, 9, 3, 9, 9, 3, 0, 6, 6, 3};
    // A routine with several buffer arguments stands in several lists: the sizes add up to 875,
    // but only 673 names differ.
    std::set<std::string_view> distinct;
    for (int i = 0; i < detail::kWinApiBufferIndexCount; ++i) {
        const auto names = detail::kWinApiBufferNames[i];
        EXPECT_EQ(names.size(), sizes[i]) << "index " << i;
        EXPECT_TRUE(std::is_sorted(names.begin(), names.end())) << "index " << i;
        distinct.insert(names.begin(), names.end());
    }
    EXPECT_EQ(distinct.size(), 673u);
}

}  // namespace
}  // namespace orl
