// The run's well-known name keys.

#include "model/PKnownNameKeys.h"

#include "source/PSourceRun.h"

#include <gtest/gtest.h>

namespace orl {
namespace {

TEST(KnownNameKeys, RegistrationFillsEveryKeyInOrder) {
    TSourceRun run;
    TStringTable names(false);
    TStringTable values(true);
    EXPECT_EQ(KnownKey(run, TKnownName::Result), -1);
    RegisterKnownNameKeys(run, names, values);
    for (int i = 0; i < KnownNameCount; ++i) {
        const auto name = static_cast<TKnownName>(i);
        EXPECT_EQ(names.GetString(KnownKey(run, name)), KnownNameText(name));
        if (i > 0) {
            EXPECT_EQ(KnownKey(run, name), KnownKey(run, static_cast<TKnownName>(i - 1)) + 1);
        }
    }
    EXPECT_EQ(KnownKey(run, TKnownName::Result), names.GetKey("RESULT"));
    EXPECT_EQ(KnownNameText(TKnownName::FontName), "font.name");
    EXPECT_EQ(KnownNameText(TKnownName::OpNotEqual), "<>");
    EXPECT_EQ(KnownNameText(TKnownName::X), "x");
    // The value texts keep their letter case in the case-sensitive table.
    EXPECT_EQ(values.GetString(KnownValueKey(run, TKnownValue::True)), "True");
    EXPECT_EQ(values.GetKey("true"), -1);
    EXPECT_EQ(KnownValueText(TKnownValue::Unknown), "??");
    ResetKnownNameKeys(run);
    EXPECT_EQ(KnownKey(run, TKnownName::Self), -1);
    // Another run has keys of its own.
    TSourceRun other;
    EXPECT_EQ(KnownKey(other, TKnownName::Result), -1);
}

}  // namespace
}  // namespace orl

#include <memory>

#include "model/PAnalysisGlobals.h"
#include "model/PModelServices.h"

namespace orl {
namespace {

TEST(KnownNameKeys, TheModelsKeysComeFromTheSameRegistration) {
    auto globals = std::make_unique<TAnalysisGlobals>();
    TAnalysisGlobals& run = *globals;
    RegisterKnownNameKeys(run, globals->StringTable(), globals->StringTableCS());
    EXPECT_EQ(KnownNameKeys(run).Result, KnownKey(run, TKnownName::Result));
    EXPECT_EQ(KnownNameKeys(run).Sender, KnownKey(run, TKnownName::Sender));
    EXPECT_EQ(KnownNameKeys(run).TForm, KnownKey(run, TKnownName::TForm));
    ResetKnownNameKeys(run);
    EXPECT_EQ(KnownNameKeys(run).Result, -1);
}

}  // namespace
}  // namespace orl
