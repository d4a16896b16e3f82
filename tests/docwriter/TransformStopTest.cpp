// A transformation in progress ends when its stop is asked for from another
// thread, and one started after the stop does not run at all.

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "docwriter/xml/GTagDoc_Xslt.h"
#include "foundation/Exceptions.h"

namespace orl {
namespace {

// Every item against every other: far longer than any test may take, so it
// ends only by the stop.
const char* const EndlessStylesheet = R"(<?xml version="1.0"?>
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:template match="/">
    <out><xsl:for-each select="//Item"><xsl:variable name="a" select="@id"/>
      <xsl:for-each select="//Item"><xsl:for-each select="//Item">
        <xsl:if test="@id = $a">x</xsl:if></xsl:for-each></xsl:for-each></xsl:for-each></out>
  </xsl:template>
</xsl:stylesheet>)";

std::string ManyItems() {
    std::string xml = "<?xml version=\"1.0\"?><Root>";
    for (int i = 0; i < 3000; ++i) xml += "<Item id=\"i" + std::to_string(i) + "\"/>";
    return xml + "</Root>";
}

TEST(TransformStopTest, ARunningTransformationEndsWhenStopped) {
    const auto doc = TXmlExportDocument::LoadFromMemory(ManyItems(), "Many.xml");
    const auto style = TXslStylesheet::Compile(EndlessStylesheet, "/nowhere/Endless.xsl");
    TTransformStop stop;
    std::thread stopper([&stop] {
        while (stop.Running() == 0) std::this_thread::yield();
        stop.Stop();
    });
    EXPECT_THROW(style->Transform(*doc, {}, &stop), ECancelled);
    stopper.join();
    EXPECT_EQ(stop.Running(), 0);
    // Once stopped, later transformations do not start.
    const auto quick = TXslStylesheet::Compile(
        R"(<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform"><xsl:template match="/">ok</xsl:template></xsl:stylesheet>)",
        "/nowhere/Quick.xsl");
    EXPECT_THROW(quick->Transform(*doc, {}, &stop), ECancelled);
    TTransformStop fresh;
    EXPECT_NE(quick->Transform(*doc, {}, &fresh).find("ok"), std::string::npos);
}

}  // namespace
}  // namespace orl
