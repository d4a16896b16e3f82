// The rows and index items made by the site functions against the
// stylesheet loops they replace in the default templates: the same bytes for
// every shape of record. The rows made a block at a time against the rows
// made at once and cut into blocks, and the per-block function handed what
// is no block of its own.

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "docwriter/site/GSiteRows.h"
#include "docwriter/site/GSiteFunctions.h"
#include "docwriter/xml/GTagDoc.h"
#include "docwriter/xml/GTagDoc_Xslt.h"
#include "docwriter/site/NDefaultTemplates.h"
#include "tests/docwriter/SiteTestSupport.h"

using namespace orl;
using orl::testing_site::AsRead;

namespace {

// The stylesheets call the site functions without a site builder.
[[maybe_unused]] const bool SiteFunctionsAdded = (AddSiteFunctions(), true);

// Records of every shape the loops tell apart: names that sort only by their
// case, by their id (numerically, or missing), past ASCII, empty or missing;
// with and without DisplayName (also empty), link, kind and module (linked,
// not linked, unknown, two ids); descriptions long, short, with markup,
// with runs of blanks, in summary or in a second Info; an element of another
// name among them; text that must stay text.
const char* const TrickyExport = R"X(<?xml version="1.0" encoding="utf-8"?>
<Items>
<Item kind="Module" id="1" link="1"><Name>UMain</Name></Item>
<Item kind="Module" id="2"><Name>UHidden</Name><DisplayName>Hidden unit</DisplayName></Item>
<Item kind="Class" id="10" link="1" modid="1"><Name>alpha</Name><Info><Comments>  The   first
	class.  </Comments></Info></Item>
<Item kind="Class" id="9" link="1" modid="2"><Name>Alpha</Name><Info><summary>Summary only &amp; more</summary></Info>
<RefBy><Loc modid="1" line="10"><Item id="13"/></Loc><Loc modid="1" line="10"><Item id="13"/></Loc><Loc modid="1" line="10"><Item id="14"/></Loc>
<Loc modid="2" line="10"/><Loc line="11"/><Loc line="11"/><Loc modid="77" line="12"><Item id="404"/></Loc><Other/>
<Loc modid="1" line="12"><Item/><Item id="16"/></Loc><Loc modid="1" line="12"><Item id="16"/></Loc><Loc modid="1 2" line="13"/></RefBy>
<RefBy><Loc modid="1" line="13"/></RefBy></Item>
<Item kind="Variable" link="0" modid="1"><Name>ALPHA</Name></Item>
<Item kind="Constant" id="4" modid="77"><Name>beta</Name><DisplayName></DisplayName></Item>
<Item kind="Type" id="5" link="1" modid="2 1"><Name>&#196;rger</Name><DisplayName>&#196;rger&lt;T&gt;</DisplayName>
<Info><Comments>A long description that goes on and on, with CODEON code CODEOFF inside and more words after it so that it is cut somewhere past the first one hundred and sixty characters of the whole text.</Comments></Info></Item>
<Item id="6" link="1"><Name>_under</Name><Info/><Info><summary>Second info</summary><Comments>Not this</Comments></Info></Item>
<Other id="7"><Name>other</Name></Other>
<Item kind="Field" id="8" link="1" modid="1"></Item>
<Item kind="Property" id="11" modid=" 1 "><Name>zeta &lt;b&gt; &amp; x</Name><Info><Comments>Exactly short.</Comments></Info></Item>
<Item kind="Module" id="12"><Name>Zulu</Name></Item>
<Item kind="Procedure" id="13" link="1" modid="1"><Name>Paint</Name><OwnerTypeID>9</OwnerTypeID></Item>
<Item kind="Procedure" id="14" modid="1"><Name>Draw</Name><OwnerTypeName>TExternal</OwnerTypeName></Item>
<Item kind="Procedure" id="15" link="1"><Name>Loose</Name><OwnerTypeID>404</OwnerTypeID><OwnerTypeName>TNamed</OwnerTypeName></Item>
<Item kind="Procedure" id="16" link="1"><Name>Twice</Name><OwnerTypeID>2</OwnerTypeID><OwnerTypeID>9</OwnerTypeID></Item>
</Items>)X";

std::string Sheet(const std::string& Body) {
    return R"X(<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:site="urn:ortolane:site" xmlns:xslt="http://xmlsoft.org/XSLT/namespace"
    exclude-result-prefixes="site xslt">
  <xsl:output method="html" encoding="UTF-8" indent="no"/>
  <xsl:variable name="extension" select="'htm'"/>
  <xsl:template name="shortdesc">
    <xsl:variable name="whole" select="normalize-space(Info/Comments | Info/summary)"/>
    <xsl:variable name="start" select="site:cut($whole, 160)"/>
    <xsl:value-of select="$start"/>
    <xsl:if test="string-length($start) &lt; string-length($whole)">&#8230;</xsl:if>
  </xsl:template>
  <xsl:template match="/">)X" +
           Body + "</xsl:template></xsl:stylesheet>";
}

// The loop of the template "recordtable" as it was.
std::string LoopRows(const std::string& Records, bool WithModule) {
    const std::string W = WithModule ? "true()" : "false()";
    return R"X(<xsl:variable name="withmodule" select=")X" + W + R"X("/>
    <xsl:variable name="rows">
      <xsl:for-each select=")X" + Records + R"X(">
        <xsl:sort select="translate(Name, 'abcdefghijklmnopqrstuvwxyz', 'ABCDEFGHIJKLMNOPQRSTUVWXYZ')"/>
        <xsl:sort select="@id" data-type="number"/>
        <tr>
          <!-- A row of an element without a page of its own carries its id,
               and its name leads to its row on the page that documents it:
               its owner type's, or for a constant, variable or operator of
               the unit's level, its module's. -->
          <xsl:if test="not(@link = '1') and @id != ''"><xsl:attribute name="id"><xsl:value-of select="@id"/></xsl:attribute></xsl:if>
          <xsl:variable name="rowpage"><xsl:choose>
            <xsl:when test="@link = '1'"/>
            <xsl:when test="OwnerTypeID"><xsl:if test="count(id(OwnerTypeID)) = 1 and id(OwnerTypeID)/@link = '1'"><xsl:value-of select="id(OwnerTypeID)/@id"/></xsl:if></xsl:when>
            <xsl:when test="OwnerTypeName or SubProgOwnerID"/>
            <xsl:when test="@kind = 'Constant' or @kind = 'Typed Constant' or @kind = 'Resourcestring' or @kind = 'Variable' or @kind = ''"><xsl:if test="count(id(@modid)) = 1 and id(@modid)/@link = '1'"><xsl:value-of select="id(@modid)/@id"/></xsl:if></xsl:when>
          </xsl:choose></xsl:variable>
          <!-- A member's name after its type's, but for a type the run named
               ("@T0"), with the module or without: a module's list names
               what is held by another record as its page is headed. -->
          <xsl:variable name="own"><xsl:variable name="o" select="id(OwnerTypeID)"/><xsl:choose>
            <xsl:when test="$o"><xsl:choose><xsl:when test="$o/DisplayName"><xsl:value-of select="$o/DisplayName"/></xsl:when><xsl:otherwise><xsl:value-of select="$o/Name"/></xsl:otherwise></xsl:choose></xsl:when>
            <xsl:otherwise><xsl:value-of select="OwnerTypeName"/></xsl:otherwise>
          </xsl:choose></xsl:variable>
          <xsl:variable name="n"><xsl:if test="$own != '' and not(starts-with($own, '@'))"><xsl:value-of select="$own"/>.</xsl:if><xsl:choose><xsl:when test="DisplayName"><xsl:value-of select="DisplayName"/></xsl:when><xsl:otherwise><xsl:value-of select="Name"/></xsl:otherwise></xsl:choose></xsl:variable>
          <td><xsl:choose>
            <xsl:when test="@link = '1'"><a href="{@id}.{$extension}"><xsl:value-of select="$n"/></a></xsl:when>
            <xsl:when test="$rowpage != '' and @id != ''"><a href="{$rowpage}.{$extension}#{@id}"><xsl:value-of select="$n"/></a></xsl:when>
            <xsl:otherwise><xsl:value-of select="$n"/></xsl:otherwise>
          </xsl:choose></td>
          <td><xsl:choose><xsl:when test="@kind = ''">Operator</xsl:when><xsl:otherwise><xsl:value-of select="@kind"/></xsl:otherwise></xsl:choose></td>
          <xsl:if test="$withmodule">
            <xsl:variable name="m" select="id(@modid)"/>
            <td><xsl:choose>
              <xsl:when test="$m/@link = '1'"><a href="{$m/@id}.{$extension}"><xsl:choose><xsl:when test="$m/DisplayName"><xsl:value-of select="$m/DisplayName"/></xsl:when><xsl:otherwise><xsl:value-of select="$m/Name"/></xsl:otherwise></xsl:choose></a></xsl:when>
              <xsl:when test="$m"><xsl:choose><xsl:when test="$m/DisplayName"><xsl:value-of select="$m/DisplayName"/></xsl:when><xsl:otherwise><xsl:value-of select="$m/Name"/></xsl:otherwise></xsl:choose></xsl:when>
              <xsl:otherwise>-</xsl:otherwise>
            </xsl:choose></td>
          </xsl:if>
          <td><xsl:call-template name="shortdesc"/></td>
        </tr>
      </xsl:for-each>
    </xsl:variable>
    <table><xsl:copy-of select="xslt:node-set($rows)/tr"/></table>)X";
}

std::string FunctionRows(const std::string& Records, bool WithModule) {
    return R"X(<xsl:variable name="rows" select="site:record-rows()X" + Records + ", " +
           (WithModule ? "true()" : "false()") + R"X(, $extension)"/>
    <table><xsl:copy-of select="$rows/tr"/></table>)X";
}

// The loop of the index page's entries as it was.
std::string LoopItems(const std::string& Records) {
    return R"X(<xsl:variable name="items">
      <xsl:for-each select=")X" + Records + R"X(">
        <xsl:sort select="translate(Name, 'abcdefghijklmnopqrstuvwxyz', 'ABCDEFGHIJKLMNOPQRSTUVWXYZ')"/>
        <xsl:sort select="@id" data-type="number"/>
        <!-- A member's name after its type's, but for a type the run named
             ("@T0"). -->
        <xsl:variable name="o" select="id(OwnerTypeID)"/>
        <xsl:variable name="own"><xsl:choose>
          <xsl:when test="$o"><xsl:choose><xsl:when test="$o/DisplayName"><xsl:value-of select="$o/DisplayName"/></xsl:when><xsl:otherwise><xsl:value-of select="$o/Name"/></xsl:otherwise></xsl:choose></xsl:when>
          <xsl:otherwise><xsl:value-of select="OwnerTypeName"/></xsl:otherwise>
        </xsl:choose></xsl:variable>
        <li><a href="{@id}.{$extension}"><xsl:if test="$own != '' and not(starts-with($own, '@'))"><xsl:value-of select="$own"/>.</xsl:if><xsl:choose><xsl:when test="DisplayName"><xsl:value-of select="DisplayName"/></xsl:when><xsl:otherwise><xsl:value-of select="Name"/></xsl:otherwise></xsl:choose></a>
          <i><xsl:choose><xsl:when test="@kind = ''">Operator</xsl:when><xsl:otherwise><xsl:value-of select="@kind"/></xsl:otherwise></xsl:choose></i>
          <xsl:if test="@kind != 'Module'"><b><xsl:value-of select="id(@modid)/Name"/></b></xsl:if></li>
      </xsl:for-each>
    </xsl:variable>
    <ul><xsl:copy-of select="xslt:node-set($items)/li"/></ul>)X";
}

std::string FunctionItems(const std::string& Records) {
    return R"X(<xsl:variable name="items" select="site:index-items()X" + Records + R"X(, $extension)"/>
    <ul><xsl:copy-of select="xslt:node-set($items)/li"/></ul>)X";
}

// The templates "link", "qlink" and "qualname" as they were.
const char* const LoopLinks = R"X(
  <xsl:template name="link">
    <xsl:param name="id"/>
    <xsl:variable name="r" select="id($id)"/>
    <xsl:choose>
      <xsl:when test="$r/@link = '1'"><a href="{$r/@id}.{$extension}"><xsl:choose><xsl:when test="$r/DisplayName"><xsl:value-of select="$r/DisplayName"/></xsl:when><xsl:otherwise><xsl:value-of select="$r/Name"/></xsl:otherwise></xsl:choose></a></xsl:when>
      <xsl:when test="$r"><xsl:choose><xsl:when test="$r/DisplayName"><xsl:value-of select="$r/DisplayName"/></xsl:when><xsl:otherwise><xsl:value-of select="$r/Name"/></xsl:otherwise></xsl:choose></xsl:when>
      <xsl:otherwise>-</xsl:otherwise>
    </xsl:choose>
  </xsl:template>
  <xsl:template name="qlink">
    <xsl:param name="id"/>
    <xsl:variable name="r" select="id($id)"/>
    <xsl:choose>
      <xsl:when test="$r/@link = '1'"><a href="{$r/@id}.{$extension}"><xsl:call-template name="qualname"><xsl:with-param name="r" select="$r"/></xsl:call-template></a></xsl:when>
      <xsl:when test="$r"><xsl:call-template name="qualname"><xsl:with-param name="r" select="$r"/></xsl:call-template></xsl:when>
      <xsl:otherwise>-</xsl:otherwise>
    </xsl:choose>
  </xsl:template>
  <xsl:template name="qualname">
    <xsl:param name="r"/>
    <xsl:variable name="o" select="id($r/OwnerTypeID)"/>
    <xsl:choose>
      <xsl:when test="$o"><xsl:choose><xsl:when test="$o/DisplayName"><xsl:value-of select="$o/DisplayName"/></xsl:when><xsl:otherwise><xsl:value-of select="$o/Name"/></xsl:otherwise></xsl:choose>.</xsl:when>
      <xsl:when test="$r/OwnerTypeName"><xsl:value-of select="$r/OwnerTypeName"/>.</xsl:when>
    </xsl:choose>
    <xsl:choose><xsl:when test="$r/DisplayName"><xsl:value-of select="$r/DisplayName"/></xsl:when><xsl:otherwise><xsl:value-of select="$r/Name"/></xsl:otherwise></xsl:choose>
  </xsl:template>)X";

const char* const FunctionLinks = R"X(
  <xsl:template name="link">
    <xsl:param name="id"/>
    <xsl:copy-of select="site:link($id, $extension)/node()"/>
  </xsl:template>
  <xsl:template name="qlink">
    <xsl:param name="id"/>
    <xsl:copy-of select="site:qlink($id, $extension)/node()"/>
  </xsl:template>)X";

// The template "refby" as it was, and as it is.
const char* const LoopRefBy = R"X(
  <xsl:template name="refby">
    <xsl:param name="r"/>
    <xsl:for-each select="$r/RefBy/Loc">
      <xsl:variable name="p" select="preceding-sibling::Loc[1]"/>
      <xsl:if test="not(@modid = $p/@modid and @line = $p/@line and string(Item/@id) = string($p/Item/@id))">
        <tr>
          <td><xsl:call-template name="link"><xsl:with-param name="id" select="@modid"/></xsl:call-template></td>
          <td class="num"><xsl:value-of select="@line"/></td>
          <td><xsl:if test="Item"><xsl:call-template name="qlink"><xsl:with-param name="id" select="Item/@id"/></xsl:call-template></xsl:if></td>
        </tr>
      </xsl:if>
    </xsl:for-each>
  </xsl:template>)X";

const char* const FunctionRefBy = R"X(
  <xsl:template name="refby">
    <xsl:param name="r"/>
    <xsl:copy-of select="site:refby-rows($r, $extension)/tr"/>
  </xsl:template>)X";

// Both links of every record for each of the ids given (paths from the
// record, or texts).
std::string LinksBody(const std::vector<std::string>& Ids) {
    std::string Body = "<ul><xsl:for-each select=\"/Items/*\"><li>";
    for (const std::string& Id : Ids)
        for (const char* Name : {"link", "qlink"})
            Body += std::string("<i><xsl:call-template name=\"") + Name + "\"><xsl:with-param name=\"id\" select=\"" + Id +
                    "\"/></xsl:call-template></i>";
    return Body + "</li></xsl:for-each></ul></xsl:template>";
}

std::size_t Occurrences(const std::string& Text, const std::string& Part) {
    std::size_t N = 0;
    for (std::size_t P = Text.find(Part); P != std::string::npos; P = Text.find(Part, P + 1)) ++N;
    return N;
}

std::string Transformed(const std::string& Body) {
    auto Doc = TXmlExportDocument::LoadFromMemory(TrickyExport, "run.xml");
    return TXslStylesheet::Compile(Sheet(Body), "/tmp/Index.xsl")->Transform(*Doc);
}

}  // namespace

TEST(SiteRows, RecordRowsAreTheRowsOfTheStylesheetLoop) {
    for (const char* Records : {"/Items/*", "/Items/Item[@kind != 'Module']", "/Items/Item[@link = '1'] | /Items/Other",
                                "/Items/Nothing"}) {
        for (bool WithModule : {false, true}) {
            SCOPED_TRACE(std::string(Records) + (WithModule ? " with module" : ""));
            const std::string Expected = Transformed(LoopRows(Records, WithModule));
            // (The rows mark where a dotted name may break; the loop did not.)
            EXPECT_EQ(testing_site::WithoutBreakOpportunities(Transformed(FunctionRows(Records, WithModule))), Expected);
            if (std::string(Records) == "/Items/*") {
                // The cases are there: a row of each record, sorted, the
                // long text cut, markup kept as text.
                EXPECT_NE(Expected.find("<a href=\"9.htm\">Alpha</a>"), std::string::npos);
                EXPECT_LT(Expected.find("9.htm"), Expected.find("10.htm"));
                EXPECT_NE(Expected.find("\xE2\x80\xA6"), std::string::npos);
                EXPECT_NE(Expected.find("zeta &lt;b&gt; &amp; x"), std::string::npos);
            }
        }
    }
}

TEST(SiteRows, IndexItemsAreTheItemsOfTheStylesheetLoop) {
    for (const char* Records : {"/Items/*", "/Items/Item[@link = '1']", "/Items/Nothing"}) {
        SCOPED_TRACE(Records);
        const std::string Expected = Transformed(LoopItems(Records));
        EXPECT_EQ(testing_site::WithoutBreakOpportunities(Transformed(FunctionItems(Records))), Expected);
    }
    EXPECT_NE(Transformed(LoopItems("/Items/*")).find("<b>UMain</b>"), std::string::npos);
}

TEST(SiteRows, LinksAreThoseOfTheTemplates) {
    const std::vector<std::string> Ids = {"@modid", "@id", "OwnerTypeID", "Name", "'1'", "' 1 '", "'2 1'", "''",
                                          "'77'", "/Items/Item/@id", "/Items/Item[@kind = 'Module']/Name", "0"};
    auto Sheet = [&](const char* Links) {
        // The body closes the root's template; the links follow as templates
        // of their own.
        std::string Text = ::Sheet(LinksBody(Ids) + Links + "<xsl:template name=\"unused\">");
        return Text;
    };
    auto Doc = TXmlExportDocument::LoadFromMemory(TrickyExport, "run.xml");
    const std::string Expected = TXslStylesheet::Compile(Sheet(LoopLinks), "/tmp/Index.xsl")->Transform(*Doc);
    EXPECT_EQ(TXslStylesheet::Compile(Sheet(FunctionLinks), "/tmp/Index.xsl")->Transform(*Doc), Expected);
    // The cases are there: a linked owner, an owner by name, a record
    // without a document, no record.
    EXPECT_NE(Expected.find("<a href=\"13.htm\">Alpha.Paint</a>"), std::string::npos);
    EXPECT_NE(Expected.find("TExternal.Draw"), std::string::npos);
    EXPECT_NE(Expected.find("<i>Hidden unit</i>"), std::string::npos);
    EXPECT_NE(Expected.find("<i>-</i>"), std::string::npos);
}

// The lines of rows, in their order, each line once: each row's next to
// last cell.
std::vector<std::string> LinesOfRows(const std::string& Rows) {
    std::vector<std::string> Lines;
    static const std::regex Row("<tr[^>]*>(.*?)</tr>"), Cell("<td[^>]*>(.*?)</td>"), Tag("<[^>]*>");
    for (std::sregex_iterator R(Rows.begin(), Rows.end(), Row), End; R != End; ++R) {
        const std::string Cells = (*R)[1].str();
        std::vector<std::string> Texts;
        for (std::sregex_iterator C(Cells.begin(), Cells.end(), Cell); C != End; ++C)
            Texts.push_back(std::regex_replace((*C)[1].str(), Tag, ""));
        if (Texts.size() < 2) continue;
        const std::string& Text = Texts[Texts.size() - 2];
        for (std::size_t P = 0;;) {
            const std::size_t Comma = Text.find(", ", P);
            Lines.push_back(Text.substr(P, Comma - P));
            if (Comma == std::string::npos) break;
            P = Comma + 2;
        }
    }
    return Lines;
}

TEST(SiteRows, ReferenceRowsAreThoseOfTheTemplateGroupedByModuleAndReferrer) {
    const std::string Body =
        "<table><xsl:for-each select=\"/Items/*\"><xsl:call-template name=\"refby\">"
        "<xsl:with-param name=\"r\" select=\".\"/></xsl:call-template></xsl:for-each>"
        "<xsl:call-template name=\"refby\"><xsl:with-param name=\"r\" select=\"/Items/Item\"/></xsl:call-template>"
        "</table></xsl:template>";
    auto Doc = TXmlExportDocument::LoadFromMemory(TrickyExport, "run.xml");
    auto Run = [&](const std::string& Templates) {
        return TXslStylesheet::Compile(Sheet(Body + Templates + "<xsl:template name=\"unused\">"), "/tmp/Index.xsl")
            ->Transform(*Doc);
    };
    // Every line of the rows of the loop, in its order: no reference is lost.
    const std::string Loop = Run(std::string(LoopRefBy) + LoopLinks);
    const std::string Rows = Run(std::string(FunctionRefBy) + FunctionLinks);
    EXPECT_EQ(Occurrences(Loop, "<tr>"), 2u * 9u);
    EXPECT_EQ(LinesOfRows(Rows), LinesOfRows(Loop));
    // The references of one module and one referring element in a row share
    // it; the rows of one module share its cell; a line without a module and
    // an unknown module read "-"; the referring element is linked by its
    // qualified name.
    const std::string Table =
        "<tr><td rowspan=\"2\"><a href=\"1.htm\">UMain</a></td><td>10</td><td><a href=\"13.htm\">"
        "Alpha.Paint</a></td></tr><tr><td>10</td><td>TExternal.Draw</td></tr>"
        "<tr><td>Hidden unit</td><td>10</td><td></td></tr>"
        "<tr><td>-</td><td>11, 11</td><td></td></tr>"
        "<tr><td>-</td><td>12</td><td>-</td></tr>"
        "<tr><td><a href=\"1.htm\">UMain</a></td><td>12</td><td><a href=\"16.htm\">Hidden unit.Twice</a>"
        "</td></tr><tr><td><a href=\"1.htm\">Hidden unit</a></td><td>13</td><td></td></tr>"
        "<tr><td><a href=\"1.htm\">UMain</a></td><td>13</td><td></td></tr>";
    EXPECT_EQ(Rows, "<table>" + Table + Table + "</table>\n");
    EXPECT_EQ(orl::testing_site::HtmlErrors("<html><body>" + Rows + "</body></html>"), "");
    // Asked for lean, the page (plain HTML) holds the same rows as read,
    // without the end tags of rows and cells, the titles of links quoted.
    const std::string Lean = Run(std::string(FunctionRefBy).replace(std::string(FunctionRefBy).find("$extension)/tr"),
                                                                     14, "$extension, true())") +
                                 FunctionLinks);
    EXPECT_EQ(AsRead(Lean), AsRead(Rows));
    EXPECT_EQ(Lean.find("</td>"), std::string::npos) << Lean;
    EXPECT_EQ(Lean.find("</tr>"), std::string::npos) << Lean;
    EXPECT_NE(Lean.find("<tr><td rowspan=2><a href=1.htm>UMain</a><td>10<td><a href=13.htm>Alpha.Paint</a><tr><td>10<td>"),
              std::string::npos)
        << Lean;
    EXPECT_EQ(orl::testing_site::HtmlErrors("<html><body>" + Lean + "</body></html>"), "");
}

// Written lean straight away, the rows are byte for byte the lean text their
// nodes make: for every record of the tricky export, with titles on some
// links (quoted, and a title that needs escaping) and names that need
// escaping, lines that need it too, and past the bound, where the rest are
// counted per module.
TEST(SiteRows, LeanReferenceRowsAreTheLeanTextOfTheirNodes) {
    const auto Page = [](const std::string& Export, const std::string& Rows) {
        auto Doc = TXmlExportDocument::LoadFromMemory(Export, "run.xml");
        return TXslStylesheet::Compile(Sheet("<xsl:for-each select=\"/Items/*\"><table>" + Rows +
                                             "</table></xsl:for-each></xsl:template><xsl:template name=\"unused\">"),
                                       "/tmp/Index.xsl")
            ->Transform(*Doc);
    };
    const std::string Straight = "<xsl:copy-of select=\"site:refby-rows(., $extension, true())\"/>";
    const std::string OfNodes = "<xsl:copy-of select=\"site:lean(site:refby-rows(., $extension, false()))\"/>";
    // A line that is no number, as a hand-made export could hold.
    std::string Locs = "<Loc modid=\"1\" line=\"7 &amp; &lt;8&gt;\"><Item id=\"13\"/></Loc><Loc modid=\"2\" line=\"a&lt;b\"/>";
    for (int Line = 1; Line <= static_cast<int>(MaxReferenceRows) + 40; ++Line)
        Locs += "<Loc modid=\"" + std::to_string(1 + Line % 3) + "\" line=\"" + std::to_string(Line) + "\"><Item id=\"" +
                std::to_string(13 + Line % 4) + "\"/></Loc>";
    const std::string Many = std::string(TrickyExport).replace(std::string(TrickyExport).find("<Other/>"), 8, Locs);
    for (const bool Titled : {false, true}) {
        SCOPED_TRACE(Titled ? "with titles" : "without titles");
        const TLinkTitlesScope Titles([Titled](std::string_view Id) {
            return !Titled ? std::string() : Id == "13" ? std::string("Paint(\"a\" & <b>)") : Id == "14" ? "Draw" : "";
        });
        for (const std::string& Export : {std::string(TrickyExport), Many}) {
            const std::string Made = Page(Export, Straight);
            EXPECT_EQ(Made, Page(Export, OfNodes));
            EXPECT_EQ(Made.find("</td>"), std::string::npos);
            EXPECT_EQ(Made.find("{#"), std::string::npos);
        }
        EXPECT_NE(Page(Many, Straight).find("<tr class=more>"), std::string::npos);
    }
}

// The "In" links kept across pages are those each page would make: for
// pages of one export transformed one after the other with one memo, with
// the extension and the titles of the scope, links with titles and names
// that need escaping among them; the memo keeps them by ids and extension.
TEST(SiteRows, InLinksKeptAcrossPagesAreThoseEachPageMakes) {
    // Pages 20 ... 29, each referred to from Paint (linked, titled), Draw
    // (not linked), Twice (two owners) and from both Paint and Draw at once.
    std::string Export = R"X(<?xml version="1.0" encoding="utf-8"?>
<Items><General><IncludeSourceCode>1</IncludeSourceCode></General>
<Item kind="Module" id="1" link="1"><Name>UMain</Name></Item>
<Item kind="Module" id="2"><Name>U&lt;2&gt;</Name></Item>
<Item kind="Class" id="9" link="1" modid="1"><Name>Alpha &amp; Co</Name></Item>
<Item kind="Procedure" id="13" link="1" modid="1"><Name>Paint</Name><OwnerTypeID>9</OwnerTypeID></Item>
<Item kind="Procedure" id="14" modid="1"><Name>Draw</Name><OwnerTypeName>TExternal</OwnerTypeName></Item>
<Item kind="Procedure" id="16" link="1" modid="2"><Name>Twice</Name><OwnerTypeID>2</OwnerTypeID><OwnerTypeID>9</OwnerTypeID></Item>
)X";
    for (int Page = 20; Page < 30; ++Page) {
        Export += "<Item kind=\"Variable\" id=\"" + std::to_string(Page) + "\" link=\"1\" modid=\"1\"><Name>V" +
                  std::to_string(Page) + "</Name><RefBy>";
        for (int Line = 1; Line <= 12; ++Line) {
            const int In = (Page + Line) % 4;
            Export += "<Loc modid=\"" + std::to_string(1 + Line % 2) + "\" line=\"" + std::to_string(Line) + "\">" +
                      (In == 0 ? "<Item id=\"13\"/>" : In == 1 ? "<Item id=\"14\"/>" : In == 2 ? "<Item id=\"16\"/>"
                                                                               : "<Item id=\"13\"/><Item id=\"14\"/>") +
                      "</Loc>";
        }
        Export += "</RefBy></Item>";
    }
    Export += "</Items>";
    auto Doc = TXmlExportDocument::LoadFromMemory(Export, "run.xml");
    const auto Style = [](const std::string& Extension) {
        return TXslStylesheet::Compile(
            R"X(<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:site="urn:ortolane:site" exclude-result-prefixes="site"><xsl:output method="html" encoding="UTF-8" indent="no"/>
  <xsl:param name="selfID"/>
  <xsl:template match="/"><table><xsl:copy-of select="site:refby-rows(id($selfID), ')X" +
                Extension + R"X(', true())"/></table></xsl:template></xsl:stylesheet>)X",
            "/tmp/Element.xsl");
    };
    const auto Titles = [](std::string_view Id) { return Id == "13" ? std::string("Paint(\"a\" & <b>)") : ""; };
    const auto Pages = [&](TLinkTextMemo* Memo, const std::string& Extension) {
        const TLinkTitlesScope Scope(Titles, Memo);
        const auto Sheet = Style(Extension);
        std::string All;
        for (const xmlNode* R = xmlDocGetRootElement(static_cast<xmlDocPtr>(Doc->Handle()))->children; R != nullptr;
             R = R->next)
            if (R->type == XML_ELEMENT_NODE)
                if (xmlChar* Id = xmlGetProp(R, BAD_CAST "id")) {
                    All += Sheet->Transform(*Doc, {{"selfID", reinterpret_cast<const char*>(Id)}}) + "\n";
                    xmlFree(Id);
                }
        return All;
    };
    TLinkTextMemo Memo;
    for (const std::string Extension : {"htm", "html"}) {
        SCOPED_TRACE(Extension);
        const std::string Expected = Pages(nullptr, Extension);
        ASSERT_NE(Expected.find("title='Paint"), std::string::npos);
        EXPECT_EQ(Pages(&Memo, Extension), Expected);
        EXPECT_EQ(Pages(&Memo, Extension), Expected);
    }
    EXPECT_NE(Memo.Find("htm\n13"), nullptr);
    EXPECT_NE(Memo.Find("html\n13"), nullptr);
}

// An element referenced from everywhere: the first MaxReferenceRows rows as
// ever, then a row per module for the rest (its lines' range and count), and
// past MaxReferenceModuleRows modules one row for all the others.
TEST(SiteRows, ReferenceRowsPastTheBoundAreCountedPerModule) {
    struct TCase {
        const char* Name;
        std::size_t ExtraModules;  // modules 3 ... with one reference each, after those of UMain and UOther
        std::size_t Rows, MoreRows;
        std::vector<const char*> Parts;
    };
    const std::size_t Max = MaxReferenceRows;
    const TCase Cases[] = {
        {"the bound exactly", 0, 1, 0, {}},
        {"two modules past the bound",
         1,
         1,
         3,
         {"<tr class=\"more\"><td><a href=\"1.htm\">UMain</a></td><td>5-2000</td>"
          "<td>4 more references in the module's listing</td></tr>",
          "<tr class=\"more\"><td>UOther</td><td>7</td><td>1 more reference in the module's listing</td></tr>",
          "<tr class=\"more\"><td>M3</td><td>9</td>"}},
        {"more modules than module rows",
         MaxReferenceModuleRows,
         1,
         MaxReferenceModuleRows + 1,
         {"<tr class=\"more\"><td>2 more modules</td><td></td><td>2 more references in their listings</td></tr>"}},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        // UMain's lines 1 ... Max, a read and a write on each (one row), then
        // past the bound its lines 2000 and 5, a line of UOther between them.
        std::string Locs;
        for (std::size_t Line = 1; Line <= Max; ++Line)
            for (int Twice = 0; Twice < 2; ++Twice)
                Locs += "<Loc modid=\"1\" line=\"" + std::to_string(Line) + "\"><Item id=\"13\"/></Loc>";
        std::string Modules;
        if (C.ExtraModules > 0) {
            Locs += "<Loc modid=\"1\" line=\"2000\"/><Loc modid=\"1\" line=\"2000\"><Item id=\"13\"/></Loc>"
                    "<Loc modid=\"2\" line=\"7\"/><Loc modid=\"1\" line=\"5\"/><Loc modid=\"1\" line=\"6\"/>";
            for (std::size_t M = 3; M < 3 + C.ExtraModules; ++M) {
                Modules += "<Item kind=\"Module\" id=\"" + std::to_string(M) + "\"><Name>M" + std::to_string(M) +
                           "</Name></Item>";
                Locs += "<Loc modid=\"" + std::to_string(M) + "\" line=\"9\"/>";
            }
        }
        const std::string Export = "<?xml version=\"1.0\" encoding=\"utf-8\"?><Items>"
                                   "<Item kind=\"Module\" id=\"1\" link=\"1\"><Name>UMain</Name></Item>"
                                   "<Item kind=\"Module\" id=\"2\"><Name>UOther</Name></Item>" +
                                   Modules +
                                   "<Item kind=\"Procedure\" id=\"13\" link=\"1\" modid=\"1\"><Name>Paint</Name></Item>"
                                   "<Item kind=\"Variable\" id=\"20\" link=\"1\" modid=\"1\"><Name>Hot</Name><RefBy>" +
                                   Locs + "</RefBy></Item></Items>";
        auto Doc = TXmlExportDocument::LoadFromMemory(Export, "run.xml");
        const std::string Page =
            TXslStylesheet::Compile(Sheet("<table><xsl:call-template name=\"refby\"><xsl:with-param name=\"r\" "
                                          "select=\"/Items/Item[@id = '20']\"/></xsl:call-template></table>"
                                          "</xsl:template>" +
                                          std::string(FunctionRefBy) + FunctionLinks +
                                          "<xsl:template name=\"unused\">"),
                                    "/tmp/Index.xsl")
                ->Transform(*Doc);
        // The first Max references, of one module and one referrer: one
        // row of their lines.
        EXPECT_EQ(Occurrences(Page, "<tr>"), C.Rows);
        EXPECT_EQ(Occurrences(Page, "<tr class=\"more\">"), C.MoreRows);
        EXPECT_NE(Page.find("<td>1, 2, 3, "), std::string::npos);
        EXPECT_NE(Page.find(", " + std::to_string(Max) + "</td>"), std::string::npos);
        EXPECT_EQ(Occurrences(Page, ", "), Max - 1);
        for (const char* Part : C.Parts) EXPECT_NE(Page.find(Part), std::string::npos) << Part;
    }
}

TEST(SiteRows, AWrongCallFailsTheTransformation) {
    EXPECT_THROW(Transformed(R"X(<xsl:copy-of select="site:record-rows(/Items/Item)"/>)X"), EXsltError);
    EXPECT_THROW(Transformed(R"X(<xsl:copy-of select="site:index-items('text', 'htm')"/>)X"), EXsltError);
    EXPECT_THROW(Transformed(R"X(<xsl:copy-of select="site:link('1')"/>)X"), EXsltError);
    EXPECT_THROW(Transformed(R"X(<xsl:copy-of select="site:refby-rows('1', 'htm')"/>)X"), EXsltError);
    EXPECT_THROW(Transformed(R"X(<xsl:copy-of select="site:record-blocks(/Items/Item, true(), 'htm')"/>)X"), EXsltError);
    EXPECT_THROW(Transformed(R"X(<xsl:copy-of select="site:index-blocks('text', 'htm', 200)"/>)X"), EXsltError);
    EXPECT_THROW(Transformed(R"X(<xsl:copy-of select="site:rows-block()"/>)X"), EXsltError);
}

namespace {

// The templates "recordtable" and "entries" as they were: every row made at
// once as one fragment, then copied in blocks of 200.
const char* const RowsAtOnce = R"X(
  <xsl:template name="recordtable">
    <xsl:param name="records"/>
    <xsl:param name="withmodule" select="false()"/>
    <xsl:variable name="rows" select="site:record-rows($records, $withmodule, $extension)"/>
    <xsl:variable name="cols">
      <colgroup><col class="c-name"/><col class="c-kind"/><xsl:if test="$withmodule"><col class="c-module"/></xsl:if><col/></colgroup>
    </xsl:variable>
    <div class="records filterable">
      <table class="list rows">
        <xsl:copy-of select="$cols"/>
        <thead><tr><th>Name</th><th>Kind</th><xsl:if test="$withmodule"><th>Module</th></xsl:if><th class="desc">Description</th></tr></thead>
      </table>
      <xsl:for-each select="$rows/tr[position() mod 200 = 1]">
        <div class="rowblock">
          <table class="list rows">
            <xsl:copy-of select="$cols"/>
            <tbody><xsl:copy-of select="site:block(., 200)"/></tbody>
          </table>
        </div>
      </xsl:for-each>
    </div>
  </xsl:template>
  <xsl:template name="entries">
    <xsl:param name="records"/>
    <xsl:call-template name="listblocks">
      <xsl:with-param name="class" select="'index'"/>
      <xsl:with-param name="items" select="site:index-items($records, $extension)"/>
    </xsl:call-template>
  </xsl:template>)X";

// A stylesheet over the default templates (Home.xsl, and Common.xsl through
// it) whose root writes the record table, with and without the module, and
// the index entries of the records selected; with Templates in place of the
// default ones of their names.
std::string DefaultListsSheet(const std::string& Records, const std::string& Templates) {
    std::string Body;
    for (const char* WithModule : {"false()", "true()"})
        Body += "<xsl:call-template name=\"recordtable\"><xsl:with-param name=\"records\" select=\"" + Records +
                "\"/><xsl:with-param name=\"withmodule\" select=\"" + WithModule + "\"/></xsl:call-template>";
    Body += "<xsl:call-template name=\"entries\"><xsl:with-param name=\"records\" select=\"" + Records +
            "\"/></xsl:call-template>";
    return R"X(<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:site="urn:ortolane:site" xmlns:xslt="http://xmlsoft.org/XSLT/namespace" exclude-result-prefixes="site xslt">
  <xsl:import href="Home.xsl"/>
  <xsl:variable name="ext">htm</xsl:variable>
  <xsl:template match="/"><body>)X" +
           Body + "</body></xsl:template>" + Templates + "</xsl:stylesheet>";
}

// Count records besides two modules, in no order of their names: names
// alike but for their case (their ids decide), linked or not, in the linked
// module, the other or none, with a description short, long or holding
// markup.
std::string ExportOfRecords(int Count) {
    std::string X = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Items>\n"
                    "<Item kind=\"Module\" id=\"1\" link=\"1\"><Name>UMain</Name></Item>\n"
                    "<Item kind=\"Module\" id=\"2\"><Name>UOther</Name><DisplayName>Other unit</DisplayName></Item>\n";
    const char* const Kinds[] = {"Class", "Procedure", "Variable", "Constant"};
    const char* const Modules[] = {" modid=\"1\"", " modid=\"2\"", ""};
    for (int I = 0; I < Count; ++I) {
        const int Key = (I * 37) % 101;
        X += "<Item kind=\"" + std::string(Kinds[I % 4]) + "\" id=\"" + std::to_string(1000 - I) + "\"" +
             (I % 3 != 2 ? " link=\"1\"" : "") + Modules[I % 3] + "><Name>" + (I % 2 ? "t" : "T") + "Name" +
             std::to_string(Key) + "</Name>";
        if (I % 5 == 0) X += "<Info><Comments>Short &lt;b&gt;text&lt;/b&gt; &amp; more</Comments></Info>";
        if (I % 5 == 1)
            X += "<Info><Comments>" + std::string(30, 'w') + " a description long enough to be cut, " +
                 std::string(150, 'x') + "</Comments></Info>";
        X += "</Item>\n";
    }
    return X + "</Items>";
}

}  // namespace

// The record tables and the index entries of the default templates, made a
// block at a time, are byte for byte those made at once and copied in
// blocks: at every edge of a block, for no record and for the tricky export.
TEST(SiteRows, ListsMadeBlockByBlockAreTheListsMadeAtOnce) {
    const std::string Dir = testing_site::FreshFolder("rowblocks");
    ASSERT_TRUE(InstallDefaultTemplates(Dir));
    const std::string Records = "/Items/*[not(@kind = 'Module')]";
    const auto ByBlock = TXslStylesheet::Compile(DefaultListsSheet(Records, ""), Dir + "ByBlock.xsl");
    const auto AtOnce = TXslStylesheet::Compile(DefaultListsSheet(Records, RowsAtOnce), Dir + "AtOnce.xsl");
    struct TCase {
        std::string Name;
        std::string Export;
        std::size_t Rows;
    };
    std::vector<TCase> Cases;
    for (const int Count : {0, 1, 199, 200, 201, 401})
        Cases.push_back({std::to_string(Count) + " records", ExportOfRecords(Count), static_cast<std::size_t>(Count)});
    Cases.push_back({"the tricky export", TrickyExport, 13});
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        auto Doc = TXmlExportDocument::LoadFromMemory(C.Export, "run.xml");
        const std::string Expected = AtOnce->Transform(*Doc);
        // The same rows cell for cell; the blocks' rows written lean, a
        // kind's or a module's cell shared by a run of its rows.
        const std::string Made = ByBlock->Transform(*Doc);
        EXPECT_EQ(AsRead(Made), AsRead(Expected));
        EXPECT_LE(Made.size(), Expected.size());
        // The lists are there: three of them in blocks of 200, every row.
        EXPECT_EQ(Occurrences(Expected, "<div class=\"rowblock\">"), 3 * ((C.Rows + 199) / 200));
        EXPECT_EQ(Occurrences(Expected, "<tr>") + Occurrences(Expected, "<tr id="), 2 * (C.Rows + 1));
        EXPECT_EQ(Occurrences(Expected, "<li>"), C.Rows);
        EXPECT_EQ(Occurrences(Expected, "<colgroup>"), 2 * (1 + (C.Rows + 199) / 200));
    }
}

// The contents page's blocks made a block at a time are byte for byte those
// its loop made at once (sorted by kind and name, ties in the order given,
// each named as its page is headed) and copied in blocks: for every
// record of the tricky export and in blocks at every edge (the loop takes
// blocks of two rows at least).
TEST(SiteRows, ContentsBlocksAreTheItemsOfTheContentsLoop) {
    const auto Loop = [](const std::string& Records, const std::string& Size) {
        return R"X(<xsl:variable name="items"><xsl:for-each select=")X" + Records + R"X(">
              <xsl:sort select="@kind"/>
              <xsl:sort select="translate(Name, 'abcdefghijklmnopqrstuvwxyz', 'ABCDEFGHIJKLMNOPQRSTUVWXYZ')"/>
              <li><i><xsl:value-of select="@kind"/></i><xsl:text> </xsl:text><a href="{@id}.{$extension}"><xsl:value-of select="site:qualname(.)"/></a></li>
            </xsl:for-each></xsl:variable>
            <xsl:for-each select="xslt:node-set($items)/li[position() mod )X" + Size + R"X( = 1]">
              <div class="rowblock"><ul class="members"><xsl:copy-of select="site:lean(site:block(., )X" + Size + R"X())"/></ul></div>
            </xsl:for-each>)X";
    };
    const auto Blocks = [](const std::string& Records, const std::string& Size) {
        return R"X(<xsl:for-each select="site:contents-blocks()X" + Records + ", $extension, " + Size + R"X()/block">
              <div class="rowblock"><ul class="members"><xsl:copy-of select="site:rows-block(.)"/></ul></div>
            </xsl:for-each>)X";
    };
    for (const char* Records : {"/Items/*", "/Items/Item[@link = '1' and not(OwnerTypeID)]", "/Items/Nothing"})
        for (const char* Size : {"2", "5", "200"}) {
            SCOPED_TRACE(std::string(Records) + " in blocks of " + Size);
            const std::string Expected = Transformed(Loop(Records, Size));
            EXPECT_EQ(Transformed(Blocks(Records, Size)), Expected);
            if (std::string(Records) == "/Items/*" && std::string(Size) == "5") {
                // The cases are there: alpha before Alpha (equal kind and
                // name, in document order), a display name, an item without
                // kind or name, text kept text.
                EXPECT_LT(Expected.find("10.htm"), Expected.find("9.htm"));
                EXPECT_NE(Expected.find("Hidden unit"), std::string::npos);
                EXPECT_NE(Expected.find("<li><i></i> <a href=6.htm>_under</a>"), std::string::npos);
                EXPECT_NE(Expected.find("<li><i>Field</i> <a href=8.htm></a>"), std::string::npos);
                EXPECT_NE(Expected.find("zeta &lt;b&gt; &amp; x"), std::string::npos);
                EXPECT_EQ(Occurrences(Expected, "<div class=\"rowblock\">"), 4u);
            }
        }
}

// The blocks cut the sorted rows in order, whatever the size asked for: none
// for a size below one or none at all, one block for a size past the rows.
TEST(SiteRows, BlocksOfAnySizeHoldTheRowsInOrder) {
    const std::string AllRows = Transformed(R"X(<xsl:copy-of select="site:record-rows(/Items/*, true(), 'htm')"/>)X");
    const std::string AllItems = Transformed(R"X(<xsl:copy-of select="site:index-items(/Items/*, 'htm')"/>)X");
    ASSERT_EQ(Occurrences(AllRows, "<tr>") + Occurrences(AllRows, "<tr id="), 16u);
    const std::vector<std::pair<std::string, std::size_t>> Sizes = {
        {"0", 0},        {"-1", 0}, {"number('x')", 0}, {"-1 div 0", 0}, {"0.5", 0}, {"1", 16},
        {"2.5", 8},      {"3", 6},  {"16", 1},          {"17", 1},       {"1e300", 1},
        {"1 div 0", 1}};
    for (const auto& [Size, Blocks] : Sizes) {
        SCOPED_TRACE("size " + Size);
        const std::string Rows = Transformed(
            "<xsl:for-each select=\"site:record-blocks(/Items/*, true(), 'htm', " + Size +
            ")/block\"><b/><xsl:copy-of select=\"site:rows-block(.)\"/></xsl:for-each>");
        EXPECT_EQ(Occurrences(Rows, "<b></b>"), Blocks);
        std::string Joined = Rows;
        for (std::size_t P; (P = Joined.find("<b></b>")) != std::string::npos;) Joined.erase(P, 7);
        // As a table (the lines' ends left out, which a row without end
        // tags would hold).
        const auto Table = [](std::string Rows) {
            if (!Rows.empty() && Rows.back() == '\n') Rows.pop_back();
            return AsRead("<table>" + Rows + "</table>");
        };
        EXPECT_EQ(Table(Joined), Table(Blocks == 0 ? std::string() : AllRows));
        // All the blocks at once are all the items (written lean, without
        // the end tags of items and the quotes of links).
        const auto List = [](std::string Items) {
            if (!Items.empty() && Items.back() == '\n') Items.pop_back();
            return AsRead("<ul>" + Items + "</ul>");
        };
        const std::string Items = Transformed("<xsl:copy-of select=\"site:rows-block(site:index-blocks(/Items/*, 'htm', " +
                                              Size + ")/block)\"/>");
        EXPECT_EQ(List(Items), List(Blocks == 0 ? std::string() : AllItems));
        EXPECT_EQ(Items.find("</li>"), std::string::npos);
    }
    // One block of the middle: the rows of its place only.
    std::vector<std::size_t> Starts;
    for (std::size_t P = AllRows.find("<tr"); P != std::string::npos; P = AllRows.find("<tr", P + 1))
        if (AllRows[P + 3] == '>' || AllRows[P + 3] == ' ') Starts.push_back(P);
    EXPECT_EQ(AsRead(Transformed("<table><xsl:copy-of select=\"site:rows-block("
                                 "site:record-blocks(/Items/*, true(), 'htm', 5)/block[2])\"/></table>")),
              AsRead("<table>" + AllRows.substr(Starts[5], Starts[10] - Starts[5]) + "</table>\n"));
}

// The rows of a block as the page holds them: a run of rows of one module
// or of one kind (within the block, never across it) shares one cell of it,
// the end tags of rows and cells left out, links bare; the description's
// cell kept when empty (the last cell of every row is the description).
// Text stays escaped, the mark of an export text's "{" before "#" as it
// was; a row whose link is no bare value is written whole as before.
TEST(SiteRows, ABlockSharesTheModuleCellOfARunAndWritesItsRowsLean) {
    const std::string Mark = "{" + std::string(TextBraceMark) + "#";
    const std::string Export = R"X(<?xml version="1.0" encoding="utf-8"?>
<Items>
<Item kind="Module" id="1" link="1"><Name>UMain</Name></Item>
<Item kind="Module" id="2"><Name>UOther</Name></Item>
<Item kind="Class" id="10" link="1" modid="1"><Name>A1</Name><Info><Comments>First &lt;b&gt; &amp; {#Decl}</Comments></Info></Item>
<Item kind="Field" id="11" link="1" modid="1"><Name>A2</Name></Item>
<Item kind="Field" id="12" modid="1"><Name>A3</Name></Item>
<Item kind="Constant" id="13" modid="2"><Name>B1</Name><Info><Comments>Text</Comments></Info></Item>
<Item kind="Constant" id="14" link="1" modid="1"><Name>C1</Name></Item>
<Item kind="Constant" id="15" link="1" modid="1"><Name>C2</Name></Item>
<Item kind="Constant" id="16" link="1" modid="2"><Name>D1</Name></Item>
</Items>)X";
    auto Doc = TXmlExportDocument::LoadFromMemory(Export, "run.xml");
    const auto Blocks = [&](const char* WithModule, const char* Extension) {
        const std::string Body = std::string("<xsl:for-each select=\"site:record-blocks(/Items/Item[@modid], ") +
                                 WithModule + ", '" + Extension + "', 4)/block\">"
                                 "<tbody><xsl:copy-of select=\"site:rows-block(.)\"/></tbody></xsl:for-each>";
        return TXslStylesheet::Compile(Sheet(Body), "/tmp/Index.xsl")->Transform(*Doc);
    };
    const std::string First = "<td>First &lt;b&gt; &amp; " + Mark + "Decl}";
    // A1 to A3 in one module, A2 and A3 of one kind; C1 to D1 of one kind,
    // C1 and C2 in one module: spans that end apart. B1 and C1 in blocks
    // of their own.
    EXPECT_EQ(Blocks("true()", "htm"),
              "<tbody><tr><td><a href=10.htm>A1</a><td>Class<td rowspan=3><a href=1.htm>UMain</a>" + First +
                  "<tr><td><a href=11.htm>A2</a><td rowspan=2>Field<td>"
                  "<tr id=12><td>A3<td>"
                  "<tr id=13><td>B1<td>Constant<td>UOther<td>Text</tbody>"
                  "<tbody><tr><td><a href=14.htm>C1</a><td rowspan=3>Constant<td rowspan=2><a href=1.htm>UMain</a><td>"
                  "<tr><td><a href=15.htm>C2</a><td>"
                  "<tr><td><a href=16.htm>D1</a><td>UOther<td></tbody>\n");
    EXPECT_EQ(Blocks("false()", "htm"),
              "<tbody><tr><td><a href=10.htm>A1</a><td>Class" + First +
                  "<tr><td><a href=11.htm>A2</a><td rowspan=2>Field<td>"
                  "<tr id=12><td>A3<td>"
                  "<tr id=13><td>B1<td>Constant<td>Text</tbody>"
                  "<tbody><tr><td><a href=14.htm>C1</a><td rowspan=3>Constant<td>"
                  "<tr><td><a href=15.htm>C2</a><td>"
                  "<tr><td><a href=16.htm>D1</a><td></tbody>\n");
    // A link that is no bare value: the link as ever, the rows lean.
    const std::string Quoted = Blocks("true()", "a b");
    EXPECT_NE(Quoted.find("<tr><td><a href=\"10.a%20b\">A1</a><td>Class<td rowspan=3><a href=\"1.a%20b\">"
                          "UMain</a>" + First + "<tr>"),
              std::string::npos)
        << Quoted;
    EXPECT_NE(Quoted.find("<tr id=12><td>A3<td><tr id=13>"), std::string::npos) << Quoted;
}

// A run longer than MaxSharedRows rows shares a cell of its kind and one of
// its module every MaxSharedRows rows, so that every screen of it shows them.
TEST(SiteRows, ALongRunSharesACellEveryFewRows) {
    const std::size_t Rows = 2 * MaxSharedRows + 5;
    std::string Export = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Items>\n"
                         "<Item kind=\"Module\" id=\"1\" link=\"1\"><Name>UMain</Name></Item>\n";
    for (std::size_t I = 0; I < Rows; ++I)
        Export += "<Item kind=\"Constant\" id=\"" + std::to_string(100 + I) + "\" modid=\"1\"><Name>C" +
                  std::to_string(100 + I) + "</Name></Item>\n";
    auto Doc = TXmlExportDocument::LoadFromMemory(Export + "</Items>", "run.xml");
    const std::string Made =
        TXslStylesheet::Compile(Sheet("<xsl:for-each select=\"site:record-blocks(/Items/Item[@modid], true(), 'htm', "
                                      "200)/block\"><xsl:copy-of select=\"site:rows-block(.)\"/></xsl:for-each>"),
                                "/tmp/Index.xsl")
            ->Transform(*Doc);
    const std::string Full = std::to_string(MaxSharedRows), Rest = "5";
    std::string Expected;
    for (std::size_t I = 0; I < Rows; ++I) {
        const std::string Span = I % MaxSharedRows != 0 ? "" : I + MaxSharedRows <= Rows ? Full : Rest;
        // Rows without pages of their own, linked to their rows on the module's page.
        const std::string Id = std::to_string(100 + I);
        Expected += "<tr id=" + Id + "><td><a href=1.htm#" + Id + ">C" + Id + "</a>" +
                    (Span.empty() ? "" : "<td rowspan=" + Span + ">Constant<td rowspan=" + Span + "><a href=1.htm>UMain</a>") +
                    "<td>";
    }
    EXPECT_EQ(Made, Expected + "\n");
}

// Whatever is no block made by the functions has no rows: a record, the
// export's root, a value of any other type, a fragment's root, elements the
// stylesheet made (also in a document the engine gave out again after a
// fragment of blocks) and a copy of a block. A fragment of blocks in a
// document given out again has the rows of its own records.
TEST(SiteRows, WhatIsNoBlockHasNoRows) {
    const std::vector<std::pair<std::string, std::string>> Cases = {
        {"a record", "/Items/Item[1]"},
        {"the root", "/"},
        {"a text", "'block'"},
        {"a number", "1"},
        {"a truth value", "true()"},
        {"nothing", "/Items/Nothing"},
        {"a fragment's root", "site:record-blocks(/Items/*, false(), 'htm', 2)"},
        {"rows", "site:record-rows(/Items/*, false(), 'htm')/tr"},
        {"elements of the stylesheet", "xslt:node-set($made)/block"},
        {"a copy of a block", "xslt:node-set($copied)/block"}};
    for (const auto& [Name, Argument] : Cases) {
        SCOPED_TRACE(Name);
        // A fragment of blocks made and given up, then the stylesheet's
        // elements, as the engine hands out the document it gave up first.
        EXPECT_EQ(Transformed(R"X(<xsl:for-each select="site:record-blocks(/Items/*, false(), 'htm', 1)/block"/>
            <xsl:variable name="made"><block/><block/><block/></xsl:variable>
            <xsl:variable name="copied"><xsl:copy-of select="site:record-blocks(/Items/*, false(), 'htm', 2)/block"/></xsl:variable>
            <p><xsl:copy-of select="site:rows-block()X" + Argument + R"X()"/></p>)X"),
                  "<p></p>\n");
    }
    const std::string Expected = Transformed(FunctionItems("/Items/Item[@link = '1']"));
    EXPECT_EQ(AsRead(Transformed(R"X(<xsl:for-each select="site:record-blocks(/Items/*, true(), 'htm', 1)/block"/>
        <ul><xsl:for-each select="site:index-blocks(/Items/Item[@link = '1'], 'htm', 3)/block"><xsl:copy-of select="site:rows-block(.)"/></xsl:for-each></ul>)X")),
              AsRead(Expected));
}

// A transformation's blocks are known to it only: the next of the same
// stylesheet, after one that made blocks and ended, failed or was stopped,
// finds no rows for elements of its own, and makes its own blocks right.
TEST(SiteRows, BlocksAreForgottenWhenTheTransformationEnds) {
    const std::string Body = R"X(<xsl:choose>
        <xsl:when test="$run = 'forge'">
          <xsl:variable name="v1"><block/><block/><block/></xsl:variable>
          <xsl:variable name="v2"><block/><block/><block/></xsl:variable>
          <xsl:variable name="v3"><block/><block/><block/></xsl:variable>
          <xsl:variable name="v4"><block/><block/><block/></xsl:variable>
          <p><xsl:copy-of select="site:rows-block(xslt:node-set($v1)/block | xslt:node-set($v2)/block | xslt:node-set($v3)/block | xslt:node-set($v4)/block)"/></p></xsl:when>
        <xsl:otherwise>
          <xsl:variable name="b" select="site:record-blocks(/Items/*, true(), 'htm', 2)"/>
          <table><xsl:for-each select="$b/block"><xsl:copy-of select="site:rows-block(.)"/></xsl:for-each></table>
          <xsl:if test="$run = 'fail'"><xsl:message terminate="yes">stop</xsl:message></xsl:if>
          <xsl:if test="$run = 'endless'"><xsl:for-each select="//node()"><xsl:for-each select="//node()">
            <xsl:for-each select="//node()"><xsl:for-each select="//node()"><xsl:for-each select="//node()">
              <xsl:if test="false()">x</xsl:if></xsl:for-each></xsl:for-each></xsl:for-each></xsl:for-each></xsl:for-each></xsl:if>
        </xsl:otherwise>
      </xsl:choose></xsl:template><xsl:param name="run"/><xsl:template name="unused">)X";
    auto Doc = TXmlExportDocument::LoadFromMemory(TrickyExport, "run.xml");
    const auto Style = TXslStylesheet::Compile(Sheet(Body), "/tmp/Index.xsl");
    const auto Run = [&](const char* What, TTransformStop* Stop = nullptr) {
        return Style->Transform(*Doc, {{"run", What}}, Stop);
    };
    const std::string Made = Run("make");
    EXPECT_EQ(AsRead(Made), AsRead(Transformed(FunctionRows("/Items/*", true))));
    EXPECT_EQ(Run("forge"), "<p></p>\n");
    EXPECT_THROW(Run("fail"), EXsltError);
    EXPECT_EQ(Run("forge"), "<p></p>\n");
    TTransformStop Stop;
    std::thread Stopper([&Stop] {
        while (Stop.Running() == 0) std::this_thread::yield();
        Stop.Stop();
    });
    EXPECT_THROW(Run("endless", &Stop), ECancelled);
    Stopper.join();
    EXPECT_EQ(Run("forge"), "<p></p>\n");
    EXPECT_EQ(Run("make"), Made);
}

// Where the page is written as plain HTML a block comes as the text its rows
// are written as; the page is the same as with the rows copied as nodes, and
// so is every other kind of output, where the rows stay nodes: indented, in
// another encoding, as XML, and through a variable copied into the page.
TEST(SiteRows, ABlockWritesAsItsRowsInEveryKindOfOutput) {
    const std::vector<std::pair<std::string, std::string>> Outputs = {
        {"plain HTML", R"(<xsl:output method="html" encoding="UTF-8" indent="no"/>)"},
        {"HTML, encoding in lower case", R"(<xsl:output method="html" encoding="utf-8" indent="no"/>)"},
        {"HTML without an encoding", R"(<xsl:output method="html" indent="no"/>)"},
        {"indented HTML", R"(<xsl:output method="html" encoding="UTF-8" indent="yes"/>)"},
        {"HTML indented by default", R"(<xsl:output method="html" encoding="UTF-8"/>)"},
        {"HTML in Latin-1", R"(<xsl:output method="html" encoding="ISO-8859-1" indent="no"/>)"},
        {"XML", R"(<xsl:output method="xml" encoding="UTF-8" indent="no"/>)"},
        {"text", R"(<xsl:output method="text" encoding="UTF-8"/>)"}};
    const auto SheetWith = [](const std::string& Output, const std::string& Body) {
        return R"X(<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:site="urn:ortolane:site" xmlns:xslt="http://xmlsoft.org/XSLT/namespace"
    exclude-result-prefixes="site xslt">)X" + Output +
               R"X(<xsl:template match="/"><html><body>)X" + Body + "</body></html></xsl:template></xsl:stylesheet>";
    };
    // Blocks of 5 of every record of the tricky export, linked names,
    // modules and descriptions past ASCII and with markup among them.
    const std::string AsNodes = R"X(<xsl:variable name="rows" select="site:record-rows(/Items/*, true(), 'htm')"/>
        <xsl:for-each select="$rows/tr[position() mod 5 = 1]"><table><tbody><xsl:copy-of select="site:block(., 5)"/></tbody></table></xsl:for-each>
        <xsl:variable name="items" select="site:index-items(/Items/*, 'htm')"/>
        <xsl:for-each select="$items/li[position() mod 5 = 1]"><ul><xsl:copy-of select="site:block(., 5)"/></ul></xsl:for-each>)X";
    const std::string AsBlocks = R"X(<xsl:for-each select="site:record-blocks(/Items/*, true(), 'htm', 5)/block"><table><tbody><xsl:copy-of select="site:rows-block(.)"/></tbody></table></xsl:for-each>
        <xsl:for-each select="site:index-blocks(/Items/*, 'htm', 5)/block"><ul><xsl:copy-of select="site:rows-block(.)"/></ul></xsl:for-each>)X";
    const std::string ThroughAVariable =
        "<xsl:variable name=\"made\">" + AsBlocks + "</xsl:variable><xsl:copy-of select=\"$made\"/>";
    // A block's kind and module cells span the runs of each; the rows read
    // (as the HTML parser reads them) as the rows one by one, the text of
    // plain HTML too, where they are written lean.
    auto Doc = TXmlExportDocument::LoadFromMemory(TrickyExport, "run.xml");
    for (const auto& [Name, Output] : Outputs) {
        SCOPED_TRACE(Name);
        const bool Text = Output.find("text") != std::string::npos;
        const std::string Expected = TXslStylesheet::Compile(SheetWith(Output, AsNodes), "/tmp/Nodes.xsl")->Transform(*Doc);
        ASSERT_EQ(Occurrences(Expected, "<table>"), Text ? 0u : 4u);
        const std::string Blocks =
            TXslStylesheet::Compile(SheetWith(Output, AsBlocks), "/tmp/Blocks.xsl")->Transform(*Doc);
        const std::string Variable =
            TXslStylesheet::Compile(SheetWith(Output, ThroughAVariable), "/tmp/Variable.xsl")->Transform(*Doc);
        if (!Text) {
            EXPECT_EQ(AsRead(Blocks), AsRead(Expected));
            EXPECT_EQ(Occurrences(Blocks, "rowspan"), 7u);
        }
        EXPECT_EQ(AsRead(Variable), AsRead(Blocks));
        // Written lean only where the page is plain HTML.
        const bool Plain =
            Name == "plain HTML" || Name == "HTML, encoding in lower case" || Name == "HTML without an encoding";
        EXPECT_EQ(Blocks.find("</td>") == std::string::npos, Plain || Text);
    }
}

// A list of facts and a table's rows given to site:lean read as the nodes
// copied, in every kind of output; where the page is plain HTML they are
// written without the end tags of terms, descriptions, rows and cells, the
// values bare but for those HTML would read otherwise, an element it does not
// know written as ever, texts escaped and a tag's text kept for the document
// pass.
TEST(SiteRows, LeanNodesReadAsTheNodesCopied) {
    const std::string Nodes = R"X(<xsl:variable name="v">
        <dl class="facts"><dt>Type</dt><dd><a href="1.htm">T&lt;x&gt; &amp; y</a></dd>
          <dt>Note</dt><dd><a href="2.htm" title="A b">x</a><br/>y <i>z</i></dd>
          <dt>Text</dt><dd>Gr&#252;&#223;e&#13;&#9;&#127;&#x2028;q&quot;'</dd></dl>
        <p class="none">Text <b>bold</b></p>
      </xsl:variable>
      <xsl:variable name="rows">
        <tr><td rowspan="2"><a href="3.htm#L4">4</a></td><td><code class="sig">{#DeclByID1}</code></td></tr>
        <tr><td class="a b">c</td></tr>
      </xsl:variable>)X";
    const std::vector<std::pair<std::string, std::string>> Outputs = {
        {"plain HTML", R"(<xsl:output method="html" encoding="UTF-8" indent="no"/>)"},
        {"indented HTML", R"(<xsl:output method="html" encoding="UTF-8" indent="yes"/>)"},
        {"XML", R"(<xsl:output method="xml" encoding="UTF-8" indent="no"/>)"}};
    auto Doc = TXmlExportDocument::LoadFromMemory(TrickyExport, "run.xml");
    for (const auto& [Name, Output] : Outputs) {
        SCOPED_TRACE(Name);
        const auto Run = [&, &Output = Output](const std::string& Copy) {
            return TXslStylesheet::Compile(R"X(<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:site="urn:ortolane:site" exclude-result-prefixes="site">)X" + Output +
                                               "<xsl:template match=\"/\"><div>" + Nodes + Copy +
                                               "</div></xsl:template></xsl:stylesheet>",
                                           "/tmp/Lean.xsl")
                ->Transform(*Doc);
        };
        const std::string Copied =
            Run("<xsl:copy-of select=\"$v\"/><table><tbody><xsl:copy-of select=\"$rows\"/></tbody></table>");
        const std::string Lean = Run(
            "<xsl:copy-of select=\"site:lean($v)\"/><table><tbody><xsl:copy-of select=\"site:lean($rows)\"/></tbody></table>");
        if (Name != "plain HTML") {
            EXPECT_EQ(Lean, Copied);
            continue;
        }
        EXPECT_EQ(AsRead(Lean), AsRead(Copied));
        EXPECT_LT(Lean.size(), Copied.size());
        for (const char* Part :
             {"<dl class=facts><dt>Type<dd><a href=1.htm>T&lt;x&gt; &amp; y</a>", "<a href=\"2.htm\" title=\"A b\">x</a><br>y <i>z</i>",
              "<tr><td rowspan=2><a href=3.htm#L4>4</a><td><code class=sig>{#DeclByID1}</code>", "<td class=\"a b\">c</td>",
              "<p class=\"none\">Text <b>bold</b></p>"})
            EXPECT_NE(Lean.find(Part), std::string::npos) << Part << "\n" << Lean;
        for (const char* Left : {"</dt>", "</dd>", "</tr>", "</dl></dl>"}) EXPECT_EQ(Lean.find(Left), std::string::npos) << Left;
        // A text past printable ASCII is written byte for byte as the page's
        // serializer writes it.
        const std::size_t From = Copied.find("<dt>Text</dt><dd>"), To = Copied.find("</dd>", From);
        ASSERT_NE(To, std::string::npos);
        const std::string Text = Copied.substr(From + 17, To - From - 17);
        EXPECT_NE(Lean.find("<dt>Text<dd>" + Text + "</dl>"), std::string::npos) << Text << "\n" << Lean;
    }
    EXPECT_THROW(Transformed(R"X(<xsl:copy-of select="site:lean()"/>)X"), EXsltError);
}
