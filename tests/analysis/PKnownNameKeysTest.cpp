// The run's well-known name keys.

#include "model/PKnownNameKeys.h"

#include <gtest/gtest.h>

namespace orl {
namespace {

TEST(KnownNameKeys, RegistrationFillsEveryKeyInOrder) {
    TStringTable names(false);
    TStringTable values(true);
    ResetKnownNameKeys();
    EXPECT_EQ(KnownKey(TKnownName::Result), -1);
    RegisterKnownNameKeys(names, values);
    for (int i = 0; i < KnownNameCount; ++i) {
        const auto name = static_cast<TKnownName>(i);
        EXPECT_EQ(names.GetString(KnownKey(name)), KnownNameText(name));
        if (i > 0) {
            EXPECT_EQ(KnownKey(name), KnownKey(static_cast<TKnownName>(i - 1)) + 1);
        }
    }
    EXPECT_EQ(KnownKey(TKnownName::Result), names.GetKey("RESULT"));
    EXPECT_EQ(KnownNameText(TKnownName::FontName), "font.name");
    EXPECT_EQ(KnownNameText(TKnownName::OpNotEqual), "<>");
    EXPECT_EQ(KnownNameText(TKnownName::X), "x");
    // The value texts keep their letter case in the case-sensitive table.
    EXPECT_EQ(values.GetString(KnownValueKey(TKnownValue::True)), "True");
    EXPECT_EQ(values.GetKey("true"), -1);
    EXPECT_EQ(KnownValueText(TKnownValue::Unknown), "??");
    ResetKnownNameKeys();
    EXPECT_EQ(KnownKey(TKnownName::Self), -1);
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
    AnalysisGlobals = globals.get();
    RegisterKnownNameKeys(globals->StringTable(), globals->StringTableCS());
    EXPECT_EQ(KnownNameKeys().Result, KnownKey(TKnownName::Result));
    EXPECT_EQ(KnownNameKeys().Sender, KnownKey(TKnownName::Sender));
    EXPECT_EQ(KnownNameKeys().TForm, KnownKey(TKnownName::TForm));
    ResetKnownNameKeys();
    EXPECT_EQ(KnownNameKeys().Result, -1);
    AnalysisGlobals = nullptr;
}

}  // namespace
}  // namespace orl
