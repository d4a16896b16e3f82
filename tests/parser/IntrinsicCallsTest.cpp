// Calls of Hi, Lo and Initialize resolve to the intrinsic routines of the
// target, whether or not its table keeps them in a well-known slot.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "model/PAnalysisGlobals.h"
#include "model/PCodElem.h"
#include "predefined/intrinsics/PFuncs.h"
#include "tests/parser/ParserHarness.h"
#include "tests/TestRun.h"

namespace orl::testing_parser {
namespace {

const char* const kUnit =
    "unit U;\n"
    "interface\n"
    "implementation\n"
    "type\n"
    "  TRec = record\n"
    "    S: string;\n"
    "  end;\n"
    "procedure P;\n"
    "var\n"
    "  W: Word;\n"
    "  B: Byte;\n"
    "  R: TRec;\n"
    "  A: array[0..1] of TRec;\n"
    "begin\n"
    "  B := Hi(W);\n"
    "  B := Lo(W) + B;\n"
    "  Initialize(R);\n"
    "  Initialize(A[0], 2);\n"
    "end;\n"
    "end.\n";

// The intrinsic routines of that name, in table order.
std::vector<TAbsSubprog*> IntrinsicRoutines(const TIdentifierLists& Ids, const std::string& Name) {
    std::vector<TAbsSubprog*> found;
    for (const TIdList* list : {Ids.FuncsList.get(), Ids.ProcsList.get()})
        for (TAbsElement* e : list->Items())
            if (e->Intrinsic() && e->Name() == Name) found.push_back(static_cast<TAbsSubprog*>(e));
    return found;
}

TEST(IntrinsicCalls, HiLoAndInitializeResolveOnEveryTableKind) {
    struct TCase {
        TCompilerVersion Target;
        bool Slots;  // whether the table keeps the four in their slots
    };
    const TCase cases[] = {
        {TCompilerVersion::DXE4Win32, true},     {TCompilerVersion::DXE5Win32, false},
        {TCompilerVersion::DXE5Android, false},  {TCompilerVersion::DXE7OSX, false},
        {TCompilerVersion::DXE8Win64, false},    {TCompilerVersion::DXE8iOSDev64, false},
        {TCompilerVersion::D10Win32, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(CompilerVersionIdent(c.Target)));
        TParseRun run(c.Target);
        EXPECT_EQ(WellKnownRoutine(*TestRun, wrHi) != nullptr, c.Slots);
        EXPECT_EQ(WellKnownRoutine(*TestRun, wrLo) != nullptr, c.Slots);
        EXPECT_EQ(WellKnownRoutine(*TestRun, wrInitialize) != nullptr, c.Slots);
        EXPECT_EQ(WellKnownRoutine(*TestRun, wrInitialize_Count) != nullptr, c.Slots);
        EXPECT_NE(WellKnownRoutine(*TestRun, wrFinalize_Count), nullptr);

        run.ParseMain("U.pas", kUnit);
        ASSERT_EQ(run.Error(), "");
        const TIdentifierLists& ids = run.Globals().AllIds();
        const auto hi = IntrinsicRoutines(ids, "Hi");
        const auto lo = IntrinsicRoutines(ids, "Lo");
        const auto init = IntrinsicRoutines(ids, "Initialize");
        ASSERT_EQ(hi.size(), 1u);
        ASSERT_EQ(lo.size(), 1u);
        ASSERT_EQ(init.size(), 2u);
        if (c.Slots) {
            EXPECT_EQ(WellKnownRoutine(*TestRun, wrHi), hi[0]);
            EXPECT_EQ(WellKnownRoutine(*TestRun, wrInitialize_Count), init[1]);
        }
        // Each call is a call of P to the routine it names, the overload
        // picked by the number of arguments.
        TAbsSubprog* p = nullptr;
        for (TAbsElement* e : ids.ProcsList->Items())
            if (!e->Intrinsic() && e->Name() == "P") p = static_cast<TAbsSubprog*>(e);
        ASSERT_NE(p, nullptr);
        const std::vector<TAbsSubprog*>& calls = p->Calls();
        for (TAbsSubprog* callee : {hi[0], lo[0], init[0], init[1]})
            EXPECT_NE(std::find(calls.begin(), calls.end(), callee), calls.end()) << callee->Name();
    }
}

}  // namespace
}  // namespace orl::testing_parser
