// Calls of Hi, Lo and Initialize resolve to the intrinsic routines of the
// target, whether or not its table keeps them in a well-known slot.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "model/PAnalysisGlobals.h"
#include "model/PCodElem.h"
#include "model/PRefList.h"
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

// A run knows from its intrinsic tables how each intrinsic uses a var
// argument: Inc reads and then writes it (a read and a set), Include
// writes its set, SetLength and Eof (overloaded, so told once the overload
// is chosen) write and read theirs; an ordinary routine's var parameter is
// a plain var pass.
const char* const kArgumentAccessUnit =
    "unit U;\n"
    "interface\n"
    "implementation\n"
    "procedure Own(var V: Integer);\n"
    "begin\n"
    "end;\n"
    "procedure P;\n"
    "var\n"
    "  I, J, K: Integer;\n"
    "  Bits: set of 0..7;\n"
    "  S: string;\n"
    "  F: TextFile;\n"
    "begin\n"
    "  Inc(I);\n"            // line 13
    "  Dec(J, 2);\n"         // 14
    "  Include(Bits, 3);\n"  // 15
    "  SetLength(S, 4);\n"   // 16
    "  if Eof(F) then\n"     // 17
    "    Own(K);\n"          // 18
    "end;\n"
    "end.\n";

TEST(IntrinsicCalls, ArgumentAccessComesFromTheTablesInEveryRun) {
    struct TRefCase {
        const char* Var;
        int Line;
        std::vector<std::vector<TKindType>> Refs;  // the kinds each reference on the line holds at least
        std::vector<TKindType> Absent;  // kinds no reference on the line holds
    };
    const std::vector<TKindType> readThenSet{kfRead, kfAssignSource, kfVarParam, kfParamHandled};
    const std::vector<TKindType> setAfterRead{kfSet, kfAssignTarget, kfVarParam, kfParamHandled};
    const TRefCase cases[] = {
        {"I", 13, {readThenSet, setAfterRead}, {}},
        {"J", 14, {readThenSet, setAfterRead}, {}},
        {"Bits", 15, {readThenSet, setAfterRead}, {}},
        {"S", 16, {{kfSet, kfVarParam, kfParamHandled}}, {kfRead}},
        {"F", 17, {{kfRead, kfVarParam, kfParamHandled}}, {kfSet}},
        {"K", 18, {{kfSet, kfVarParam}}, {kfRead, kfParamHandled}},
    };
    for (TCompilerVersion target : {TCompilerVersion::D13Win32, TCompilerVersion::DXE5Win32}) {
        SCOPED_TRACE(std::string(CompilerVersionIdent(target)));
        TParseRun run(target);
        run.ParseMain("U.pas", kArgumentAccessUnit);
        ASSERT_EQ(run.Error(), "");
        const TIdentifierLists& ids = run.Globals().AllIds();
        for (const TRefCase& c : cases) {
            SCOPED_TRACE(c.Var);
            const TAbsBaseElement* var = nullptr;
            for (int l = 0; l < TIdentifierLists::Count && var == nullptr; ++l)
                for (TAbsElement* e : ids.List(l)->Items())
                    if (e != nullptr && e->IsExactlyVariable() && e->Name() == c.Var)
                        var = static_cast<const TAbsBaseElement*>(e);
            ASSERT_NE(var, nullptr);
            std::vector<TKindSet> onLine;
            if (const TRefList* refs = var->RefsOrNull())
                for (const TRef& r : *refs)
                    if (r.Loc.Line == c.Line) onLine.push_back(r.Kind);
            ASSERT_EQ(onLine.size(), c.Refs.size());
            for (std::size_t r = 0; r < onLine.size(); ++r) {
                for (TKindType k : c.Refs[r]) EXPECT_TRUE(onLine[r].Has(k)) << "reference " << r << " kind " << k;
                for (TKindType k : c.Absent) EXPECT_FALSE(onLine[r].Has(k)) << "reference " << r << " kind " << k;
            }
        }
    }
}

}  // namespace
}  // namespace orl::testing_parser
