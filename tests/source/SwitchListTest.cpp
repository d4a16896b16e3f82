#include "source/SwitchList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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

// Copies share their settings until one changes: a change to either side,
// by any route, must never show in the other.
TEST(SwitchList, CopiesChangeIndependently) {
    const TSwitchList base = DefaultSwitches();
    const std::vector<std::string> before = base.Lines();
    struct Change {
        const char* What;
        void (*Apply)(TSwitchList&);
    };
    const Change changes[] = {
        {"on/off", [](TSwitchList& l) { EXPECT_TRUE(SetSwitchFromLine(l, "R+")); }},
        {"value", [](TSwitchList& l) { EXPECT_TRUE(SetSwitchValue(l, "ALIGN", "16")); }},
        {"warning", [](TSwitchList& l) { EXPECT_TRUE(SetSwitchFromLine(l, "WARN SYMBOL_DEPRECATED OFF")); }},
        {"add", [](TSwitchList& l) { EXPECT_TRUE(l.Add("NEWSWITCH ON")); }},
        {"replace", [](TSwitchList& l) { EXPECT_TRUE(l.Replace({"R", "+", true})); }},
        {"clear", [](TSwitchList& l) { l.Clear(); }},
        {"assign", [](TSwitchList& l) { l.Assign({"R+"}); }},
    };
    for (const Change& c : changes) {
        TSwitchList copy = base;
        EXPECT_TRUE(copy.SameSettings(base)) << c.What;
        c.Apply(copy);
        EXPECT_FALSE(copy.SameSettings(base)) << c.What;
        EXPECT_EQ(base.Lines(), before) << c.What;  // the original is untouched

        TSwitchList original = base;
        TSwitchList other = original;
        c.Apply(original);  // the list copied from keeps the old settings
        EXPECT_TRUE(other.SameSettings(base)) << c.What;
        EXPECT_EQ(other.Lines(), before) << c.What;
    }
}

TEST(SwitchList, SettingTheHeldValueKeepsTheList) {
    TSwitchList list = DefaultSwitches();
    const TSwitchList copy = list;
    ASSERT_NE(list.Find("R"), nullptr);
    EXPECT_TRUE(list.Replace(*list.Find("R")));
    EXPECT_TRUE(list.SameSettings(copy));
    EXPECT_EQ(list, copy);
    // A new spelling of the name is a change the list keeps.
    TSwitchSetting lower = *list.Find("R");
    lower.Name = "r";
    EXPECT_TRUE(list.Replace(lower));
    EXPECT_FALSE(list.SameSettings(copy));
    EXPECT_EQ(list, copy);  // equal letter case aside
    EXPECT_EQ(list.Find("R")->Name, "r");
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

// Names are ruled out by their length and first letter before the tables are
// walked: every listed name, in either letter case, is still taken, and
// other directive names are not.
TEST(SwitchList, EveryListedNameIsASwitchAndOthersAreNot) {
    auto lower = [](std::string_view n) {
        std::string s(n);
        for (char& c : s) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
        return s;
    };
    for (const auto* names : {&LongSwitchNames, &ShortSwitchNames})
        for (std::string_view name : *names)
            for (const std::string& spelled : {std::string(name), lower(name), " " + std::string(name) + " "}) {
                TSwitchList list = DefaultSwitches();
                EXPECT_TRUE(SetSwitchValue(list, spelled, "ON")) << spelled;
            }
    for (const char* other : {"EXTERNALSYM", "HPPEMIT", "NODEFINE", "", " ", "_", "RANGECHECKSX", "XRANGECHECKS",
                              "Q0", "NATIVE_CPP_INTERFACES_AND_MORE_THAN_THIRTY_TWO"}) {
        TSwitchList list = DefaultSwitches();
        EXPECT_FALSE(SetSwitchValue(list, other, "ON")) << other;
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
