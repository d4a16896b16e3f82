// Two runs in one process, each with a target of its own: a parser and the
// predefined environment read the run they were handed, never the current
// one, however the work of the two runs interleaves.

#include <gtest/gtest.h>

#include <string>

#include "foundation/Exceptions.h"
#include "model/PAnalysisGlobals.h"
#include "model/PObjPool.h"
#include "parser/PAbsPars.h"
#include "predefined/PPreDef.h"
#include "predefined/PTypes.h"
#include "predefined/intrinsics/PFuncs.h"
#include "source/PKeyword.h"
#include "tests/TestRun.h"

namespace orl {
namespace {

// The number of the syntax error a call raises; 0 when it raises none.
template <class F>
int ErrorOf(F&& Call) {
    try {
        Call();
    } catch (const ESyntaxError& e) {
        return e.Number();
    }
    return 0;
}

class TwoRuns : public ::testing::Test {
protected:
    void SetUp() override {
        Old.Compiler = TCompilerVersion::BP7;
        Current.Compiler = TCompilerVersion::D13Win64;
        InitializeKeywords(Old);
        InitializeKeywords(Current);
    }
    void TearDown() override { TestRun = nullptr; }

    TAnalysisGlobals Old;
    TAnalysisGlobals Current;
};

TEST_F(TwoRuns, EachParserReadsTheTargetAndNamesOfItsOwnRun) {
    TAbstractParser old(Old);
    TAbstractParser current(Current);
    old.StartSource("unit Alpha; uses Shared, OnlyOld;");
    current.StartSource("unit Beta; uses Shared, OnlyNew;");
    // The process-wide run is neither of them, then the wrong one for each.
    for (TAnalysisGlobals* global : {static_cast<TAnalysisGlobals*>(nullptr), &Current, &Old}) {
        TestRun = global;
        old.GetNextToken();
        current.GetNextToken();
    }
    TestRun = &Current;
    for (int i = 0; i < 4; ++i) {
        old.GetNextToken();
        current.GetNextToken();
    }
    ASSERT_EQ(old.Context().CurrTokenString(), "OnlyOld");
    ASSERT_EQ(current.Context().CurrTokenString(), "OnlyNew");

    // Names go to the run's own table.
    EXPECT_EQ(old.Context().CurrStringKey(), Old.StringTable().GetKey("onlyold"));
    EXPECT_EQ(current.Context().CurrStringKey(), Current.StringTable().GetKey("onlynew"));
    EXPECT_EQ(Current.StringTable().GetKey("onlyold"), -1);
    EXPECT_EQ(Old.StringTable().GetKey("onlynew"), -1);
    EXPECT_EQ(Old.StringTable().GetKey("beta"), -1);

    // The target, as the grammar asks for it and as messages name it.
    EXPECT_EQ(old.Target(), TCompilerVersion::BP7);
    EXPECT_EQ(old.Context().Target(), TCompilerVersion::BP7);
    EXPECT_EQ(current.Target(), TCompilerVersion::D13Win64);
    EXPECT_FALSE(old.AtLeast(TCompilerVersion::D1));
    EXPECT_TRUE(current.AtLeast(TCompilerVersion::D2009Win));
    EXPECT_EQ(ErrorOf([&] { old.RequireCompilerVersion(TCompilerVersion::D7); }), syntax_error::NeedsLaterCompiler);
    EXPECT_EQ(ErrorOf([&] { current.RequireCompilerVersion(TCompilerVersion::D7); }), 0);
    const std::string oldTarget = "Compiler: " + GetCompilerVersionName(TCompilerVersion::BP7) + "\r\n";
    const std::string newTarget = "Compiler: " + GetCompilerVersionName(TCompilerVersion::D13Win64) + "\r\n";
    EXPECT_NE(old.SyntaxErrorDetails(syntax_error::SemicolonExpected).Detail.find(oldTarget), std::string::npos);
    EXPECT_NE(current.SyntaxErrorDetails(syntax_error::SemicolonExpected).Detail.find(newTarget),
              std::string::npos);
}

// Each environment loads while its run is the current one (the model still
// names its elements through it); afterwards each run answers from its own
// slots whichever run is current.
TEST_F(TwoRuns, EachRunKeepsThePredefinedEnvironmentOfItsTarget) {
    TestRun = &Old;
    LoadPredefinedEnvironment(Old);
    TestRun = &Current;
    LoadPredefinedEnvironment(Current);

    for (TAnalysisGlobals* global : {&Old, &Current, static_cast<TAnalysisGlobals*>(nullptr)}) {
        TestRun = global;
        // Borland Pascal 7 has no UnicodeString; each run has its own elements.
        EXPECT_EQ(BasicType(Old, btUnicodeString), nullptr);
        ASSERT_NE(BasicType(Current, btUnicodeString), nullptr);
        EXPECT_EQ(PredefinedByName(Old, "UnicodeString"), nullptr);
        EXPECT_EQ(PredefinedByName(Current, "UnicodeString"), BasicType(Current, btUnicodeString));
        ASSERT_NE(BasicType(Old, btInteger), nullptr);
        EXPECT_NE(BasicType(Old, btInteger), BasicType(Current, btInteger));
        ASSERT_NE(WellKnownRoutine(Old, wrExit), nullptr);
        EXPECT_NE(WellKnownRoutine(Old, wrExit), WellKnownRoutine(Current, wrExit));
        EXPECT_LT(PredefinedByNameKey(Old).size(), PredefinedByNameKey(Current).size());
    }
    TestRun = nullptr;
}

}  // namespace
}  // namespace orl
