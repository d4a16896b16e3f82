/*
 * Checks a line-based lookup of tag values in an XML project file. One sample text is written to a
 * temporary folder and read once, and a table of lookups then runs against that reader, each with
 * a default that shows when nothing matched. A value counts when its tag opens and closes on one
 * line within the given range of lines.
 */
#include "foundation/GXmlFile.h"

#include <gtest/gtest.h>

#include "TempFolder.h"
#include "foundation/FileErrors.h"

namespace orl {
namespace {

const char* const ProjectText =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"          // 0
    "<BorlandProject>\r\n"                                    // 1
    "  <Compiler Name=\"A\">8</Compiler>\r\n"                 // 2
    "  <Compiler Name=\"B\">0</Compiler>\r\n"                 // 3
    "  <Compiler Name=\"H\">long\r\n"                         // 4  value goes on
    "  value</Compiler>\r\n"                                  // 5
    "  <Compiler Name=\"H\">True</Compiler>\r\n"              // 6
    "  <Compiler Name=\"E\"></Compiler>\r\n"                  // 7
    "  <Compiler\r\n"                                         // 8  tag goes on
    "     Name=\"Q\">1</Compiler>\r\n"                        // 9
    "  <Compiler Name=\"W\">caf\xC3\xA9</Compiler>\r\n"       // 10
    "</BorlandProject>\r\n";

TEST(GXmlFile, ReadsTheValueOfTheFirstTagThatEndsOnItsLine) {
    testing::TempFolder tmp;
    tmp.Write("Proj/App.bdsproj", std::string("\xEF\xBB\xBF") + ProjectText);
    const TXmlFileSimpleReader reader(tmp.Path().string() + "\\PROJ\\app.BDSPROJ");
    ASSERT_EQ(reader.Count(), 12);
    struct Case {
        const char* tag;
        int min, max;
        const char* value;
    };
    const Case cases[] = {
        {"Compiler Name=\"A\"", -1, -1, "8"},
        {"Compiler Name=\"B\"", -1, -1, "0"},
        {"Compiler Name=\"H\"", -1, -1, "True"},  // the continued line is passed over
        {"Compiler Name=\"E\"", -1, -1, ""},      // an empty element is a value
        {"Compiler Name=\"Q\"", -1, -1, "dflt"},
        {"Compiler Name=\"W\"", -1, -1, "caf\xC3\xA9"},
        {"compiler Name=\"A\"", -1, -1, "dflt"},  // letter case counts
        {"Compiler Name=\"A\"", 3, -1, "dflt"},
        {"Compiler Name=\"B\"", 0, 3, "0"},
        {"Compiler Name=\"B\"", 0, 2, "dflt"},
        {"Compiler Name=\"A\"", 5, 2, "dflt"},    // max below min
        {"Compiler Name=\"A\"", -1, 999, "8"},
        {"Compiler", -1, -1, "8"},                // a prefix of the tag matches too
    };
    for (const auto& c : cases)
        EXPECT_EQ(reader.GetTagValue(c.tag, "dflt", c.min, c.max), c.value) << c.tag << " " << c.min << ".." << c.max;
}

TEST(GXmlFile, AMissingFileRaises) {
    testing::TempFolder tmp;
    EXPECT_THROW(TXmlFileSimpleReader(tmp / "none.dproj"), EFOpenError);
}

}  // namespace
}  // namespace orl
