#include "source/SwitchList.h"

#include <gtest/gtest.h>

#include "source/PParserOptions.h"

namespace orl {
namespace {

TSwitchList DefaultSwitches() {
    TSwitchList list;
    SetDefaultSwitches(list);
    return list;
}

TEST(SwitchList, LinesRoundTripThroughSettings) {
    for (const char* line : {"R+", "A16", "YD", "Y-", "SCOPEDENUMS OFF", "CODEALIGN 0", "TEXTBLOCK NATIVE",
                             "WARN SYMBOL_DEPRECATED ON", "WARN GARBAGE ERROR"})
        EXPECT_EQ(TSwitchSetting::FromLine(line).Line(), line);
    EXPECT_EQ(TSwitchSetting::FromLine("WARN GARBAGE ON").Name, "WARN GARBAGE");
    EXPECT_EQ(TSwitchSetting::FromLine("YD").Name, "YD");
    EXPECT_EQ(TSwitchSetting::FromLine("Y-").Name, "Y");
}

TEST(SwitchList, OneSettingPerSwitchAndSortedLines) {
    TSwitchList list;
    EXPECT_TRUE(list.Add("R-"));
    EXPECT_FALSE(list.Add("r+"));  // same switch: the first setting stays
    EXPECT_TRUE(list.Add("HINTS ON"));
    EXPECT_TRUE(list.Add("A+"));
    EXPECT_EQ(list.Lines(), (std::vector<std::string>{"A+", "HINTS ON", "R-"}));
    EXPECT_TRUE(list.Contains("r-"));
    EXPECT_FALSE(list.Contains("R+"));

    // Equality is by switch, not by position.
    TSwitchList other;
    other.Assign({"HINTS ON", "R-", "A+"});
    EXPECT_EQ(list, other);
}

TEST(SwitchList, DefaultListHoldsEveryListedLineOnce) {
    const TSwitchList list = DefaultSwitches();
    EXPECT_EQ(list.Count(), static_cast<int>(std::size(DefaultSwitchLines)));
    for (std::string_view line : DefaultSwitchLines) EXPECT_TRUE(list.Contains(line)) << line;
    EXPECT_EQ(list.Lines().front(), "A+");
}

TEST(SwitchList, SetSwitchValue) {
    struct Case {
        const char* name;
        const char* value;
        bool applies;
        const char* expectedLine;  // a line the list must hold afterwards ("" for none)
        const char* goneLine;      // a line the list must no longer hold ("" for none)
    };
    const Case cases[] = {
        {"R", "+", true, "R+", "R-"},
        {"RANGECHECKS", "ON", true, "R+", "R-"},
        {"rangechecks", "on", true, "R+", "R-"},
        {"H", "-", true, "H-", "H+"},
        {"B", "OFF", true, "B-", ""},
        {"SCOPEDENUMS", "ON", true, "SCOPEDENUMS ON", "SCOPEDENUMS OFF"},
        {"SCOPEDENUMS", "+", true, "SCOPEDENUMS ON", ""},
        {"HINTS", "ON", true, "HINTS ON", ""},  // already on: applies, nothing changes
        {"A", "4", true, "A4", "A+"},
        {"ALIGN", "16", true, "A16", "A+"},
        {"A", "1", true, "A-", "A+"},
        {"A", "8", true, "A+", ""},
        {"CODEALIGN", "16", true, "CODEALIGN 16", "CODEALIGN 0"},
        {"WARN", "SYMBOL_DEPRECATED OFF", true, "WARN SYMBOL_DEPRECATED OFF", "WARN SYMBOL_DEPRECATED ON"},
        {"WARN", "GARBAGE ERROR", true, "WARN GARBAGE ERROR", "WARN GARBAGE ON"},
        {"WARN", "NO_SUCH_WARNING OFF", false, "", "WARN NO_SUCH_WARNING OFF"},
        {"Z", "4", false, "Z-", ""},
        {"MINENUMSIZE", "4", false, "Z-", ""},
        {"Z", "+", true, "Z+", "Z-"},
        {"TEXTBLOCK", "LF", false, "TEXTBLOCK NATIVE", ""},
        {"R", "MyRes", false, "R-", ""},
        {"NOSUCHSWITCH", "ON", false, "", ""},
        {"R+,Q-", "", false, "R-", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.value);
        TSwitchList list = DefaultSwitches();
        const TSwitchList before = list;
        EXPECT_EQ(SetSwitchValue(list, c.name, c.value), c.applies);
        if (*c.expectedLine) {
            EXPECT_TRUE(list.Contains(c.expectedLine));
        }
        if (*c.goneLine) {
            EXPECT_FALSE(list.Contains(c.goneLine));
        }
        EXPECT_EQ(list.Count(), before.Count());
        if (!c.applies) {
            EXPECT_EQ(list, before);
        }
    }
}

TEST(SwitchList, OnOffChangesOnlyTheOppositeState) {
    TSwitchList list;
    list.Assign({"A4", "CODEALIGN 8"});
    EXPECT_TRUE(SetSwitchValue(list, "A", "+"));
    EXPECT_TRUE(list.Contains("A4"));  // a numbered alignment is no "off" state
    EXPECT_TRUE(SetSwitchValue(list, "R", "+"));
    EXPECT_EQ(list.Count(), 2);  // a switch the list does not hold is never added
}

TEST(SwitchList, ShortNames) {
    EXPECT_EQ(Xlat2ShortSwitch("RANGECHECKS"), "R");
    EXPECT_EQ(Xlat2ShortSwitch("definitioninfo"), "YD");
    EXPECT_EQ(Xlat2ShortSwitch("SCOPEDENUMS"), "SCOPEDENUMS");
    EXPECT_EQ(Xlat2ShortSwitch("R"), "R");
    EXPECT_EQ(Xlat2ShortSwitch("Unknown"), "Unknown");
}

}  // namespace
}  // namespace orl
