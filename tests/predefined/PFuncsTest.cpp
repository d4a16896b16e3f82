/*
 * Checks the queries about routine elements: whether one is the predefined Inc or Dec, how it
 * reads or sets an argument, whether it is a safe reference routine and whether an argument is a
 * buffer. The fixture gives each test a fresh TAnalysisGlobals with a fake module list, the buffer
 * names and the predefined environment. WellKnownRoutine supplies the predefined elements, while
 * SourceRoutine declares routines in a chosen module. Comparing the two shows that a shared name
 * alone is not enough to be recognised.
 */
#include "predefined/intrinsics/PFuncs.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "model/PAnalysisGlobals.h"
#include "model/PObjPool.h"
#include "predefined/PBufferFuncs.h"
#include "predefined/PPreDef.h"
#include "tests/TestRun.h"

namespace orl {
namespace {

// Module names of the locations the tests declare routines at.
class FakeModules : public ISrcModuleList {
public:
    int Count() const override { return 5; }
    // The indexes 2, 3 and 4 are the ones the tests pass to SourceRoutine. The names of 2 and 4
    // carry a unit scope, so the queries must match Winapi.Windows and System.SysUtils to tables
    // that know the units as Windows and SysUtils.
    std::string ModuleName(TModIndex index) const override {
        switch (index) {
            case 2: return "Winapi.Windows";
            case 3: return "MyUnit";
            case 4: return "System.SysUtils";
            default: return "Other";
        }
    }
    std::string LocPath(const TLoc& loc) const override { return "/src/" + ModuleName(loc.Module) + ".pas"; }
    int RealLine(const TLoc&) const override { return 0; }
    TExpandedLine ImplementationLine(TModIndex) const override { return -1; }
    int LinesOfCode(TModIndex, TExpandedLine, TExpandedLine) const override { return 0; }
    bool LocIsSuppressed(const TLoc&, TZelReport, TZelReportSection) const override { return false; }
};

class IntrinsicQueries : public ::testing::Test {
protected:
    // The module list and compiler version are in place before the names and the predefined
    // environment are loaded, so that loading works on a complete set of globals.
    void SetUp() override {
        Globals = std::make_unique<TAnalysisGlobals>();
        TestRun = Globals.get();
        Globals->SrcModules = std::make_unique<FakeModules>();
        Globals->Compiler = TCompilerVersion::D13Win64;
        RegisterBufferRoutineNames(*Globals);
        LoadPredefinedEnvironment(*Globals);
    }
    // The fixture destroys Globals only after TearDown, so clearing TestRun here keeps it from
    // pointing at a destroyed object.
    void TearDown() override {
        TestRun = nullptr;
    }
    // A routine as a project's source declares it.
    TAbsElement* SourceRoutine(std::string_view name, TModIndex module, bool function = false) {
        // The cast gives both branches of the conditional one pointer type, as the two factories
        // are called for different kinds of element.
        TAbsElement* e = function ? static_cast<TAbsElement*>(NewPooledFunction(*TestRun, name, TLoc{module, 10}, efInterfaced_Scope))
                                  : NewPooledProcedure(*TestRun, name, TLoc{module, 10}, efInterfaced_Scope);
        e->SetDeclared(true);
        return e;
    }

    std::unique_ptr<TAnalysisGlobals> Globals;
};

// This set leaves out ruSetFirstAny because the first access is a read; kSetOnly has that bit
// because nothing is read before the set.
constexpr TRefListsUsageSet kReadThenSet = UsageBit(ruReadAny) | UsageBit(ruReadFirstAny) | UsageBit(ruSetAny);
constexpr TRefListsUsageSet kReadOnly = UsageBit(ruReadAny) | UsageBit(ruReadFirstAny);
constexpr TRefListsUsageSet kSetOnly = UsageBit(ruSetAny) | UsageBit(ruSetFirstAny);

struct AccessCase {
    TWellKnownRoutine routine;
    int index;
    // Where this is false the expected usage is 0, so a caller never sees a leftover value.
    bool known;
    TRefListsUsageSet usage;
};

TEST_F(IntrinsicQueries, ArgumentAccessFollowsTheRoutineAndIndex) {
    // Indexes are zero-based: wrVal knows nothing of argument 0 but sets 1 and 2. Index -1 and an
    // index beyond the arguments, such as 4 for wrBlockRead, are answered as unknown rather than
    // rejected.
    const AccessCase cases[] = {
        {wrInc, 0, true, kReadThenSet},        {wrInc, 1, false, 0},
        {wrDec, 0, true, kReadThenSet},        {wrVal, 0, false, 0},
        {wrVal, 1, true, kSetOnly},            {wrVal, 2, true, kSetOnly},
        {wrBlockRead, 0, true, kReadOnly},     {wrBlockRead, 1, false, 0},
        {wrBlockRead, 2, false, 0},            {wrBlockWrite, 3, true, kSetOnly},
        {wrSetTextBuf, 0, true, kReadOnly},    {wrSetTextBuf_Size, 1, true, kSetOnly},
        {wrSetTextBuf_Size, 2, false, 0},      {wrAtomicIncrement_Integer, 0, true, kReadThenSet},
        {wrAtomicCmpExchange_Int64, 0, true, kSetOnly}, {wrGetDir, 1, true, kSetOnly},
        {wrInc, -1, false, 0},                 {wrBlockRead, 4, false, 0},
        {wrNew, 0, true, kSetOnly},            {wrFreeMem, 0, true, kReadOnly},
    };
    for (const AccessCase& c : cases) {
        SCOPED_TRACE(std::string(WellKnownRoutineName(c.routine)) + " #" + std::to_string(c.index));
        TRefListsUsageSet usage = 0xFFFF;  // every answer overwrites it
        EXPECT_EQ(
            GetIntrinsicArgumentAccess(*TestRun, WellKnownRoutine(*TestRun, c.routine), c.index, usage),
            c.known);
        EXPECT_EQ(usage, c.usage);
    }
}

TEST_F(IntrinsicQueries, RecogniseOnlyThePredefinedElements) {
    EXPECT_TRUE(IsIntrinsicInc(*TestRun, WellKnownRoutine(*TestRun, wrInc)));
    EXPECT_FALSE(IsIntrinsicDec(*TestRun, WellKnownRoutine(*TestRun, wrInc)));
    EXPECT_TRUE(IsIntrinsicDec(*TestRun, WellKnownRoutine(*TestRun, wrDec)));

    // Same name as the intrinsic, but declared in MyUnit: neither query may take it for the
    // predefined Inc.
    TAbsElement* ownInc = SourceRoutine("Inc", 3);
    EXPECT_FALSE(IsIntrinsicInc(*TestRun, ownInc));
    // Starts nonzero so that the check for 0 proves the failed query cleared it.
    TRefListsUsageSet usage = 1;
    EXPECT_FALSE(GetIntrinsicArgumentAccess(*TestRun, ownInc, 0, usage));
    EXPECT_EQ(usage, 0);

    // The three functions share one signature, which lets a braced list of them be looped over; a
    // null element must give false in each.
    for (auto query : {IsIntrinsicInc, IsIntrinsicDec, IsSafeRefRoutine}) EXPECT_FALSE(query(*Globals, nullptr));
    EXPECT_FALSE(GetIntrinsicArgumentAccess(*TestRun, nullptr, 0, usage));
}

TEST_F(IntrinsicQueries, SafeReferenceRoutines) {
    for (TWellKnownRoutine slot : {wrAddr, wrAssigned, wrGetMem, wrGetMemory, wrHigh, wrLength, wrLow,
                                   wrSetLength_String, wrSetLength_Array, wrSizeOf}) {
        EXPECT_TRUE(IsSafeRefRoutine(*TestRun, WellKnownRoutine(*TestRun, slot)))
            << WellKnownRoutineName(slot);
    }
    EXPECT_FALSE(IsSafeRefRoutine(*TestRun, WellKnownRoutine(*TestRun, wrInc)));
    // Supports is recognised by three things together: its name, its unit and being a function.
    // The two checks after this one change the unit and then the kind, and each change alone makes
    // the answer false.
    EXPECT_TRUE(IsSafeRefRoutine(*TestRun, SourceRoutine("SUPPORTS", 4, true)))
        << "System.SysUtils, any letter case";
    EXPECT_FALSE(IsSafeRefRoutine(*TestRun, SourceRoutine("Supports", 3, true))) << "another unit";
    EXPECT_FALSE(IsSafeRefRoutine(*TestRun, SourceRoutine("Supports", 4, false))) << "a procedure";
}

TEST_F(IntrinsicQueries, BufferArgumentsOfElements) {
    // Starts true so that the first query must clear it, even though that query answers true.
    bool info = true;
    EXPECT_TRUE(IsBufferArgument(*TestRun, WellKnownRoutine(*TestRun, wrSetString), 1, info));
    EXPECT_FALSE(info);
    EXPECT_FALSE(IsBufferArgument(*TestRun, WellKnownRoutine(*TestRun, wrSetString), 0, info));

    TAbsElement* readFile = SourceRoutine("ReadFile", 2);  // in Winapi.Windows
    EXPECT_TRUE(IsBufferArgument(*TestRun, readFile, 1, info));
    EXPECT_TRUE(IsBufferArgument(*TestRun, readFile, 3, info));
    EXPECT_FALSE(IsBufferArgument(*TestRun, readFile, 0, info));
    EXPECT_FALSE(IsBufferArgument(*TestRun, SourceRoutine("MoveMemory", 3), 0, info))
        << "declared in a project unit";
    EXPECT_TRUE(IsBufferArgument(*TestRun, SourceRoutine("GetComputerName", 2), 0, info));
    // No buffer, yet info is raised. That leaves info true for the null element below, which must
    // reset it.
    EXPECT_FALSE(IsBufferArgument(*TestRun, SourceRoutine("GetComputerName", 2), 1, info));
    EXPECT_TRUE(info);
    EXPECT_FALSE(IsBufferArgument(*TestRun, nullptr, 1, info));
    EXPECT_FALSE(info);
}

}  // namespace
}  // namespace orl
