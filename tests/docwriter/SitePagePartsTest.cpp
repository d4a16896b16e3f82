// The title, the facts list, the crumbs, the member rows and the top bar of
// a page made by the site functions against the templates they replace in
// the default templates:
// the same bytes for every shape of record, in every kind of output.

#include <gtest/gtest.h>
#include <libxml/globals.h>
#include <libxml/tree.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "docwriter/site/GSiteFunctions.h"
#include "docwriter/xml/GTagDoc.h"
#include "docwriter/xml/GTagDoc_Xslt.h"

using namespace orl;

namespace {

// The stylesheets call the site functions without a site builder.
[[maybe_unused]] const bool SiteFunctionsAdded = (AddSiteFunctions(), true);

// Records of every shape the two tell apart: an interface (its owner is no
// type it is a member of), an owner that is the crumbs' last step or not, one
// the export lacks, two owners, an owner by name alone; a type by id (linked
// or not, unknown), by name, or named by the run ("@T0", linked or not, with
// a kind or without, a value of one titled after what holds it); a helper by id or name; scope and visibility; a routine
// the element is local to, the crumbs' step or not; directives; form and
// parent control; none of them; owners and routines listed in either order
// (the crumbs take the first the record lists, not the first in the
// export); owners nested past twelve steps, among them
// types the run named; modules linked, not linked, unknown and missing;
// names past ASCII and with markup.
const char* const FactsExport = R"X(<?xml version="1.0" encoding="utf-8"?>
<Items>
<Item kind="Module" id="1" link="1"><Name>UMain</Name></Item>
<Item kind="Module" id="2"><Name>UHidden</Name><DisplayName>Hidden &amp; unit</DisplayName></Item>
<Item kind="Class" id="10" link="1" modid="1"><Name>TShape</Name><ClaScope>public</ClaScope></Item>
<Item kind="Class" id="11" modid="2"><Name>TOther</Name><DisplayName>TOther&lt;T&gt;</DisplayName></Item>
<Item kind="Interface" id="12" link="1" modid="1"><Name>IShape</Name><OwnerTypeID>10</OwnerTypeID><Scope>global</Scope></Item>
<Item kind="Dispinterface" id="13" modid="1"><Name>IDisp</Name><OwnerTypeName>TNamed</OwnerTypeName></Item>
<Item kind="Procedure" id="20" link="1" modid="1"><Name>Paint</Name><OwnerTypeID>10</OwnerTypeID><Directives><Item>virtual</Item><Item>overload</Item></Directives><Directives><Item>stdcall</Item></Directives></Item>
<Item kind="Procedure" id="21" link="1" modid="1"><Name>Loose</Name><OwnerTypeID>404</OwnerTypeID><OwnerTypeName>TLost</OwnerTypeName></Item>
<Item kind="Procedure" id="22" modid="1"><Name>Twice</Name><OwnerTypeID>11</OwnerTypeID><OwnerTypeID>10</OwnerTypeID></Item>
<Item kind="Procedure" id="23" modid="77"><Name>Named</Name><OwnerTypeName>TExternal</OwnerTypeName></Item>
<Item kind="Variable" id="30" link="1" modid="1"><Name>Shape</Name><TypeID>10</TypeID><TypeName>TShape</TypeName><SubProgOwnerID>20</SubProgOwnerID></Item>
<Item kind="Variable" id="31" modid="1"><Name>Other</Name><TypeID>11</TypeID><SubProgOwnerID>22</SubProgOwnerID><OwnerTypeID>10</OwnerTypeID></Item>
<Item kind="Variable" id="34" modid="1"><Name>Local</Name><OwnerTypeID>10</OwnerTypeID><SubProgOwnerID>20</SubProgOwnerID></Item>
<Item kind="Variable" id="32" modid="1"><Name>Lost</Name><TypeID>404</TypeID><TypeName>TGone</TypeName></Item>
<Item kind="Variable" id="33" modid="1"><Name>ByName</Name><TypeName>Integer</TypeName><OwnerFormName>Form1</OwnerFormName><ParentControlName>Panel1</ParentControlName></Item>
<Item kind="Type" id="40" link="1" modid="1"><Name>@T0</Name><TypeName>record</TypeName><OwnerTypeID>10</OwnerTypeID></Item>
<Item kind="Type" id="41" modid="1"><Name>@T1</Name><TypeName>(a, b)</TypeName></Item>
<Item kind="Type" id="42" modid="1"><Name>@T2</Name></Item>
<Item kind="Field" id="50" link="1" modid="1"><Name>Rec</Name><TypeID>40</TypeID></Item>
<Item kind="Field" id="51" modid="1"><Name>Enum</Name><TypeID>41 40</TypeID></Item>
<Item kind="Field" id="52" modid="1"><Name>Bare</Name><TypeID>42</TypeID><OwnerTypeID>40</OwnerTypeID></Item>
<Item kind="Field" id="53" modid="1"><Name>Inner</Name><OwnerTypeID>40</OwnerTypeID><ClaScope>private</ClaScope></Item>
<Item kind="Type" id="43" link="1" modid="1"><Name>@Direct1</Name><DisplayName>TShape.Mode's enumeration</DisplayName><TypeName>Enumerated</TypeName></Item>
<Item kind="Constant" id="54" link="1" modid="1"><Name>mOn</Name><TypeID>43</TypeID><OwnerTypeID>43</OwnerTypeID></Item>
<Item kind="Helper" id="60" link="1" modid="1"><Name>THelper</Name><HelpsID>10</HelpsID></Item>
<Item kind="Helper" id="61" modid="1"><Name>TStrHelper</Name><HelpsName>string</HelpsName></Item>
<Item kind="Constant" id="70"><Name>&#196;rger</Name></Item>
<Item kind="Constant" id="71" modid="1 2"><Name>Empty</Name><DisplayName></DisplayName><Scope></Scope></Item>
<Item kind="Class" id="100" link="1" modid="1"><Name>N0</Name></Item>
<Item kind="Class" id="101" link="1" modid="1"><Name>N1</Name><OwnerTypeID>100</OwnerTypeID></Item>
<Item kind="Class" id="102" modid="1"><Name>@N2</Name><OwnerTypeID>101</OwnerTypeID></Item>
<Item kind="Class" id="103" link="1" modid="1"><Name>N3</Name><OwnerTypeID>102</OwnerTypeID></Item>
<Item kind="Class" id="104" link="1" modid="1"><Name>N4</Name><OwnerTypeID>103</OwnerTypeID></Item>
<Item kind="Class" id="105" link="1" modid="1"><Name>N5</Name><OwnerTypeID>104</OwnerTypeID></Item>
<Item kind="Class" id="106" link="1" modid="1"><Name>N6</Name><OwnerTypeID>105</OwnerTypeID></Item>
<Item kind="Class" id="107" link="1" modid="1"><Name>N7</Name><OwnerTypeID>106</OwnerTypeID></Item>
<Item kind="Class" id="108" link="1" modid="1"><Name>N8</Name><OwnerTypeID>107</OwnerTypeID></Item>
<Item kind="Class" id="109" link="1" modid="1"><Name>N9</Name><OwnerTypeID>108</OwnerTypeID></Item>
<Item kind="Class" id="110" link="1" modid="1"><Name>N10</Name><OwnerTypeID>109</OwnerTypeID></Item>
<Item kind="Class" id="111" link="1" modid="1"><Name>N11</Name><OwnerTypeID>110</OwnerTypeID></Item>
<Item kind="Class" id="112" link="1" modid="1"><Name>N12</Name><OwnerTypeID>111</OwnerTypeID></Item>
<Item kind="Class" id="113" link="1" modid="1"><Name>N13</Name><OwnerTypeID>112</OwnerTypeID></Item>
<Item kind="Procedure" id="114" modid="1"><Name>Deep</Name><OwnerTypeID>113</OwnerTypeID></Item>
<Other id="7"><Name>other</Name><Scope>x</Scope></Other>
</Items>)X";

// The templates as they were, the link by its site function.
const char* const TemplateParts = R"X(
  <xsl:template name="qualname">
    <xsl:param name="r"/>
    <xsl:param name="depth" select="0"/>
    <xsl:variable name="title"><xsl:choose><xsl:when test="$r/DisplayName"><xsl:value-of select="$r/DisplayName"/></xsl:when><xsl:otherwise><xsl:value-of select="$r/Name"/></xsl:otherwise></xsl:choose></xsl:variable>
    <!-- What holds the record, named after what holds it in turn: its type
         (an interface's owner is its ancestor, no type it is a member of,
         unless it names its ancestor apart; a dispinterface has none),
         else the routine it is declared in; a type the run named is none. -->
    <xsl:variable name="up">
      <xsl:choose>
        <xsl:when test="$r[1]/@kind = 'Interface' and not($r[1]/InheritsID | $r[1]/InheritsName)"/>
        <!-- A value of an enumeration the run named goes by what holds the
             type, as the type's title names it before what it is. -->
        <xsl:when test="starts-with(id($r/OwnerTypeID)/Name, '@') and contains(id($r/OwnerTypeID)/DisplayName, &quot;'&quot;)"><xsl:value-of select="substring-before(id($r/OwnerTypeID)/DisplayName, &quot;'&quot;)"/></xsl:when>
        <xsl:when test="id($r/OwnerTypeID) and $depth &lt; 16"><xsl:call-template name="qualname"><xsl:with-param name="r" select="id($r/OwnerTypeID)"/><xsl:with-param name="depth" select="$depth + 1"/></xsl:call-template></xsl:when>
        <xsl:when test="id($r/OwnerTypeID)"><xsl:variable name="o" select="id($r/OwnerTypeID)"/><xsl:choose><xsl:when test="$o/DisplayName"><xsl:value-of select="$o/DisplayName"/></xsl:when><xsl:otherwise><xsl:value-of select="$o/Name"/></xsl:otherwise></xsl:choose></xsl:when>
        <xsl:when test="$r/OwnerTypeName"><xsl:value-of select="$r/OwnerTypeName"/></xsl:when>
        <xsl:when test="id($r/SubProgOwnerID) and $depth &lt; 16"><xsl:call-template name="qualname"><xsl:with-param name="r" select="id($r/SubProgOwnerID)"/><xsl:with-param name="depth" select="$depth + 1"/></xsl:call-template></xsl:when>
        <xsl:when test="id($r/SubProgOwnerID)"><xsl:variable name="o" select="id($r/SubProgOwnerID)"/><xsl:choose><xsl:when test="$o/DisplayName"><xsl:value-of select="$o/DisplayName"/></xsl:when><xsl:otherwise><xsl:value-of select="$o/Name"/></xsl:otherwise></xsl:choose></xsl:when>
      </xsl:choose>
    </xsl:variable>
    <xsl:choose>
      <xsl:when test="$up = '' or starts-with($up, '@')"><xsl:value-of select="$title"/></xsl:when>
      <xsl:otherwise><xsl:value-of select="concat($up, '.', $title)"/></xsl:otherwise>
    </xsl:choose>
  </xsl:template>
  <xsl:template name="link">
    <xsl:param name="id"/>
    <xsl:copy-of select="site:link($id, $extension)/node()"/>
  </xsl:template>
  <xsl:template name="facts">
    <xsl:param name="r"/>
    <xsl:variable name="member" select="not($r/@kind = 'Interface' and not($r/InheritsID | $r/InheritsName))"/>
    <!-- The step of the crumbs next to the element's own name (see "crumbsteps"). -->
    <xsl:variable name="crumb" select="id($r/OwnerTypeID[$member] | $r/SubProgOwnerID)[1][not(starts-with(Name, '@'))]"/>
    <xsl:variable name="list"><dl class="facts">
      <xsl:if test="($r/OwnerTypeID | $r/OwnerTypeName) and $member and not($crumb/@id = $r/OwnerTypeID)">
        <dt>Member of</dt>
        <dd>
          <xsl:choose>
            <xsl:when test="$r/OwnerTypeID"><xsl:call-template name="link"><xsl:with-param name="id" select="$r/OwnerTypeID"/></xsl:call-template></xsl:when>
            <xsl:otherwise><xsl:value-of select="$r/OwnerTypeName"/></xsl:otherwise>
          </xsl:choose>
        </dd>
      </xsl:if>
      <!-- A type the run named for itself (a record or enumeration written
           in the declaration, "@T0") has no name to show: its kind stands
           for it, linked to its page, which lists its fields or values. -->
      <xsl:if test="$r/TypeName or $r/TypeID">
        <dt>Type</dt>
        <dd>
          <xsl:variable name="anonymous" select="id($r/TypeID)[starts-with(Name, '@')]"/>
          <xsl:choose>
            <xsl:when test="$anonymous and $anonymous/@link = '1'"><a href="{$anonymous/@id}.{$extension}"><xsl:value-of select="$anonymous/TypeName"/></a></xsl:when>
            <xsl:when test="$anonymous"><xsl:value-of select="$anonymous/TypeName"/></xsl:when>
            <xsl:when test="$r/TypeID"><xsl:call-template name="link"><xsl:with-param name="id" select="$r/TypeID"/></xsl:call-template></xsl:when>
            <xsl:otherwise><xsl:value-of select="$r/TypeName"/></xsl:otherwise>
          </xsl:choose>
        </dd>
      </xsl:if>
      <xsl:if test="$r/HelpsID | $r/HelpsName">
        <dt>Helper for</dt>
        <dd>
          <xsl:choose>
            <xsl:when test="$r/HelpsID"><xsl:call-template name="link"><xsl:with-param name="id" select="$r/HelpsID"/></xsl:call-template></xsl:when>
            <xsl:otherwise><xsl:value-of select="$r/HelpsName"/></xsl:otherwise>
          </xsl:choose>
        </dd>
      </xsl:if>
      <xsl:if test="$r/Scope"><dt>Scope</dt><dd><xsl:value-of select="$r/Scope"/></dd></xsl:if>
      <xsl:if test="$r/ClaScope"><dt>Visibility</dt><dd><xsl:value-of select="$r/ClaScope"/></dd></xsl:if>
      <xsl:if test="$r/SubProgOwnerID and not($crumb/@id = $r/SubProgOwnerID)">
        <dt>Declared in</dt>
        <dd><xsl:call-template name="link"><xsl:with-param name="id" select="$r/SubProgOwnerID"/></xsl:call-template></dd>
      </xsl:if>
      <xsl:if test="$r/Directives/Item">
        <dt>Directives</dt>
        <dd><xsl:for-each select="$r/Directives/Item"><xsl:if test="position() &gt; 1">, </xsl:if><xsl:value-of select="."/></xsl:for-each></dd>
      </xsl:if>
      <xsl:if test="$r/OwnerFormName">
        <dt>Form</dt><dd><xsl:value-of select="$r/OwnerFormName"/></dd>
      </xsl:if>
      <xsl:if test="$r/ParentControlName">
        <dt>Parent control</dt><dd><xsl:value-of select="$r/ParentControlName"/></dd>
      </xsl:if>
    </dl></xsl:variable>
    <!-- Every fact has its term, a text: a list without one is empty. Written
         lean (site:lean): the end tags of its terms and descriptions, on
         every element page, were a tenth of the list. -->
    <xsl:if test="string($list) != ''"><xsl:copy-of select="site:lean($list)"/></xsl:if>
  </xsl:template>
  <xsl:template name="crumbs">
    <xsl:param name="r"/>
    <nav aria-label="Where">
      <xsl:call-template name="link"><xsl:with-param name="id" select="$r/@modid"/></xsl:call-template>
      <xsl:call-template name="crumbsteps"><xsl:with-param name="r" select="$r"/></xsl:call-template>
      <xsl:text> &#8250; </xsl:text><span aria-current="page"><xsl:call-template name="name"><xsl:with-param name="r" select="$r"/></xsl:call-template></span>
    </nav>
  </xsl:template>
  <xsl:template name="crumbsteps">
    <xsl:param name="r"/>
    <xsl:param name="depth" select="0"/>
    <xsl:variable name="member" select="not($r/@kind = 'Interface' and not($r/InheritsID | $r/InheritsName))"/>
    <xsl:variable name="up" select="id($r/OwnerTypeID[$member] | $r/SubProgOwnerID)[1]"/>
    <xsl:if test="$up and $depth &lt; 12">
      <xsl:call-template name="crumbsteps"><xsl:with-param name="r" select="$up"/><xsl:with-param name="depth" select="$depth + 1"/></xsl:call-template>
      <xsl:if test="not(starts-with($up/Name, '@'))">
        <xsl:text> &#8250; </xsl:text><xsl:call-template name="recordlink"><xsl:with-param name="r" select="$up"/></xsl:call-template>
      </xsl:if>
    </xsl:if>
  </xsl:template>
  <xsl:template name="recordlink">
    <xsl:param name="r"/>
    <xsl:choose>
      <xsl:when test="$r/@link = '1'"><a href="{$r/@id}.{$extension}"><xsl:choose><xsl:when test="$r/DisplayName"><xsl:value-of select="$r/DisplayName"/></xsl:when><xsl:otherwise><xsl:value-of select="$r/Name"/></xsl:otherwise></xsl:choose></a></xsl:when>
      <xsl:otherwise><xsl:choose><xsl:when test="$r/DisplayName"><xsl:value-of select="$r/DisplayName"/></xsl:when><xsl:otherwise><xsl:value-of select="$r/Name"/></xsl:otherwise></xsl:choose></xsl:otherwise>
    </xsl:choose>
  </xsl:template>
  <xsl:template name="name">
    <xsl:param name="r"/>
    <xsl:choose>
      <xsl:when test="$r/DisplayName"><xsl:value-of select="$r/DisplayName"/></xsl:when>
      <xsl:otherwise><xsl:value-of select="$r/Name"/></xsl:otherwise>
    </xsl:choose>
  </xsl:template>)X";

// The function side of the comparison. It defines only the three templates that the body made by
// Sheet calls, so the helpers the template side needs (link, recordlink, name and the steps of the
// crumbs) have no counterpart here. A title is plain text and is read with value-of, while facts
// and crumbs are nodes and need copy-of; value-of would keep their text and lose their elements.
// The X in the raw string's delimiter is needed because the XPath holds a closing parenthesis
// followed by a quote, which would end an undelimited raw string.
const char* const FunctionParts = R"X(
  <xsl:template name="qualname">
    <xsl:param name="r"/>
    <xsl:value-of select="site:qualname($r)"/>
  </xsl:template>
  <xsl:template name="facts">
    <xsl:param name="r"/>
    <xsl:copy-of select="site:facts($r, $extension)"/>
  </xsl:template>
  <xsl:template name="crumbs">
    <xsl:param name="r"/>
    <xsl:copy-of select="site:crumbs($r, $extension)"/>
  </xsl:template>)X";

// Builds a whole stylesheet around one side's templates. Parts has to define qualname, crumbs and
// facts, since the body calls them by name, and may read the global variable extension, which is
// declared here. Each child of Items gets one div with title, crumbs and facts in that order,
// whatever its element name, so the element Other in the export is treated like the Items beside
// it.
std::string Sheet(const std::string& Output, const std::string& Parts) {
    // The site prefix has to be bound for the function calls to compile. Excluding it from the
    // result keeps its namespace declaration off the literal elements the sheet writes, where it
    // would otherwise show up in the bytes compared.
    return R"X(<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:site="urn:ortolane:site" exclude-result-prefixes="site">)X" +
           Output + R"X(<xsl:variable name="extension" select="'htm'"/>)X" + Parts + R"X(
  <xsl:template match="/"><html><body><xsl:for-each select="/Items/*"><div>
    <h1><xsl:call-template name="qualname"><xsl:with-param name="r" select="."/></xsl:call-template></h1>
    <xsl:call-template name="crumbs"><xsl:with-param name="r" select="."/></xsl:call-template>
    <xsl:call-template name="facts"><xsl:with-param name="r" select="."/></xsl:call-template>
  </div></xsl:for-each></body></html></xsl:template></xsl:stylesheet>)X";
}

// The rows of the template "members" as they were, for the set $m.
const char* const LoopMemberRows = R"X(
          <xsl:variable name="rows">
            <xsl:for-each select="$m">
              <tr>
                <xsl:if test="not(@link = '1') and @id != ''"><xsl:attribute name="id"><xsl:value-of select="@id"/></xsl:attribute></xsl:if>
                <td><xsl:call-template name="recordlink"><xsl:with-param name="r" select="."/></xsl:call-template></td>
                <td><xsl:choose><xsl:when test="@kind = ''">Operator</xsl:when><xsl:otherwise><xsl:value-of select="@kind"/></xsl:otherwise></xsl:choose></td>
                <td><xsl:value-of select="ClaScope"/></td>
                <!-- The member's declaration (its parameters, by which
                     overloads differ; a property's type and accessors; a
                     field's type; a constant's value), then its description:
                     the row's last cell, which the style sheet dims (and
                     hides on narrow screens) as such. -->
                <td><code class="sig"><xsl:text>{</xsl:text>#DeclByID<xsl:value-of select="@id"/><xsl:text>}</xsl:text></code><xsl:variable name="d" select="site:shortdesc(.)"/><xsl:if test="$d != ''"><br/><xsl:value-of select="$d"/></xsl:if></td>
              </tr>
            </xsl:for-each>
          </xsl:variable>
          <tbody><xsl:copy-of select="site:lean($rows)"/></tbody>)X";

// Builds a page with one table, with Rows pasted into it and the variable m holding what Set
// selects. Rows brings its own tbody or list and may read m and extension. Set lands inside a
// double-quoted attribute, so it may quote only with apostrophes, as id('4 1 3 2') does. The
// template recordlink is declared here because the looped rows call it; the rows made by a site
// function leave it unused.
std::string MembersSheet(const std::string& Output, const std::string& Rows, const std::string& Set) {
    return R"X(<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:site="urn:ortolane:site" exclude-result-prefixes="site">)X" +
           Output + R"X(<xsl:variable name="extension" select="'htm'"/>
  <xsl:template name="recordlink">
    <xsl:param name="r"/>
    <xsl:choose>
      <xsl:when test="$r/@link = '1'"><a href="{$r/@id}.{$extension}"><xsl:choose><xsl:when test="$r/DisplayName"><xsl:value-of select="$r/DisplayName"/></xsl:when><xsl:otherwise><xsl:value-of select="$r/Name"/></xsl:otherwise></xsl:choose></a></xsl:when>
      <xsl:otherwise><xsl:choose><xsl:when test="$r/DisplayName"><xsl:value-of select="$r/DisplayName"/></xsl:when><xsl:otherwise><xsl:value-of select="$r/Name"/></xsl:otherwise></xsl:choose></xsl:otherwise>
    </xsl:choose>
  </xsl:template>
  <xsl:template match="/"><html><body><xsl:variable name="m" select=")X" +
           Set + R"X("/><table>)X" + Rows + "</table></body></html></xsl:template></xsl:stylesheet>";
}

// Members of every shape the rows tell apart: linked or not, a display
// name, a kind empty or missing, a visibility, a description long, short,
// in a summary or none; none at all.
const char* const MembersExport = R"X(<?xml version="1.0" encoding="utf-8"?>
<Items>
<Item kind="Function" id="1" link="1"><Name>Paint</Name><ClaScope>public</ClaScope><Info><Comments>Paints   the
shape &amp; more.</Comments></Info></Item>
<Item kind="" id="2"><Name>Add</Name><DisplayName>operator Add&lt;T&gt;</DisplayName><ClaScope>public</ClaScope></Item>
<Item id="3" link="1"><Name>&#196;rger</Name><Info><summary>A summary that goes on and on, with many words after it so that it is cut somewhere past the first one hundred and sixty characters of the whole text.</summary></Info></Item>
<Item kind="Field" id="4" link="0"><Name>FCount</Name><ClaScope>private</ClaScope><ClaScope>x</ClaScope></Item>
<Item kind="Property"><Name>NoId</Name></Item>
</Items>)X";

// The variable "project" as it was: a tree of its own.
const std::string OldProjectVariable = R"X(
  <xsl:variable name="project">
    <xsl:choose>
      <xsl:when test="$general/ProjectName"><xsl:value-of select="$general/ProjectName"/></xsl:when>
      <xsl:otherwise><xsl:value-of select="$general/DirectSourceName"/></xsl:otherwise>
    </xsl:choose>
  </xsl:variable>)X";

// The template "pagetop" as it was, with the variables it reads.
const std::string TemplatePageTop = R"X(
  <xsl:variable name="general" select="/Items/*[1]"/>)X" + OldProjectVariable + R"X(
  <xsl:template name="pagetop">
    <xsl:param name="current"/>
    <!-- The page's one header, and the link home its first link: the style
         sheet and the scripts know them so, without a class on every page. -->
    <header>
      <a href="Index.{$extension}"><xsl:value-of select="$project"/></a>
      <xsl:if test="$current != '' or $general/IncludeJS != '1'">
        <!-- Written out rather than through "navlink": a call with its
             parameters costs more than the rest of a small page. -->
        <nav class="nav" aria-label="Site">
          <a href="Index.{$extension}"><xsl:if test="$current = 'Index'"><xsl:attribute name="aria-current">page</xsl:attribute></xsl:if>Home</a>
          <a href="Contents.{$extension}"><xsl:if test="$current = 'Contents'"><xsl:attribute name="aria-current">page</xsl:attribute></xsl:if>Contents</a>
          <a href="Overview.{$extension}"><xsl:if test="$current = 'Overview'"><xsl:attribute name="aria-current">page</xsl:attribute></xsl:if>Overview</a>
          <a href="ModuleIndex.{$extension}"><xsl:if test="$current = 'ModuleIndex'"><xsl:attribute name="aria-current">page</xsl:attribute></xsl:if>Modules</a>
          <a href="ClassIndex.{$extension}"><xsl:if test="$current = 'ClassIndex'"><xsl:attribute name="aria-current">page</xsl:attribute></xsl:if>Classes</a>
          <a href="SubprogIndex.{$extension}"><xsl:if test="$current = 'SubprogIndex'"><xsl:attribute name="aria-current">page</xsl:attribute></xsl:if>Routines</a>
          <a href="IdentifierIndex.{$extension}"><xsl:if test="$current = 'IdentifierIndex'"><xsl:attribute name="aria-current">page</xsl:attribute></xsl:if>Identifiers</a>
          <a href="Home.{$extension}"><xsl:if test="$current = 'Home'"><xsl:attribute name="aria-current">page</xsl:attribute></xsl:if>A-Z</a>
          <a href="Settings.{$extension}"><xsl:if test="$current = 'Settings'"><xsl:attribute name="aria-current">page</xsl:attribute></xsl:if>Settings</a>
        </nav>
      </xsl:if>
    </header>
  </xsl:template>)X";

// The function gets nothing but the current page's name and the extension. The project's name and
// the answer on scripts are not handed over, so it has to find the general record by itself, where
// the template reads variables declared beside it. A call without the parameter leaves it an empty
// string, and string() also turns any other kind of value into text before the function sees it.
const char* const FunctionPageTop = R"X(
  <xsl:template name="pagetop">
    <xsl:param name="current"/>
    <xsl:copy-of select="site:pagetop(string($current), $extension)"/>
  </xsl:template>)X";

// Calls the template pagetop once without a page, once for each child element of the first record
// with that element's name as the current page, and once for Settings. The export so chooses the
// pages tried: a general record holding two IncludeJS elements, an Index and a Home gives four
// calls from the loop and six bars in all, of which those for Index, Home and Settings mark a link
// as current.
std::string PageTopSheet(const std::string& Output, const std::string& Parts) {
    return R"X(<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:site="urn:ortolane:site" exclude-result-prefixes="site">)X" +
           Output + R"X(<xsl:variable name="extension" select="'htm'"/>)X" + Parts + R"X(
  <xsl:template match="/"><html><body>
    <xsl:call-template name="pagetop"/>
    <xsl:for-each select="/Items/*[1]/*"><xsl:call-template name="pagetop"><xsl:with-param name="current" select="name()"/></xsl:call-template></xsl:for-each>
    <xsl:call-template name="pagetop"><xsl:with-param name="current" select="'Settings'"/></xsl:call-template>
  </body></html></xsl:template></xsl:stylesheet>)X";
}

// Counts the places where Part starts in Text. The search goes on one character after each hit and
// not after its end, so overlapping hits count too: "aa" is found twice in "aaa". The tests pass
// markers that cannot overlap themselves, so for them the number is that of separate elements or
// names. An empty Part would match at every position, the end included.
std::size_t Occurrences(const std::string& Text, const std::string& Part) {
    std::size_t N = 0;
    for (std::size_t P = Text.find(Part); P != std::string::npos; P = Text.find(Part, P + 1)) ++N;
    return N;
}

}  // namespace

// Runs the template side and the function side over one export and wants equal text from both.
// Equality alone would also hold if both wrote nothing, so the checks after it pin down that the
// page has its crumbs, that each term turns up somewhere and that some records have no list.
TEST(SitePageParts, TitleFactsAndCrumbsAreThoseOfTheTemplatesInEveryKindOfOutput) {
    // Each kind of output goes through the serializer in its own way, so nodes that look alike in
    // one may differ in another. Indenting adds white space that depends on how the nodes are
    // nested, XML writes end tags and quotes that HTML may go without, and Latin-1 has no
    // character for the arrow between the crumbs (8250), which must then be written as a character
    // reference.
    const std::vector<std::pair<std::string, std::string>> Outputs = {
        {"plain HTML", R"(<xsl:output method="html" encoding="UTF-8" indent="no"/>)"},
        {"indented HTML", R"(<xsl:output method="html" encoding="UTF-8" indent="yes"/>)"},
        {"HTML in Latin-1", R"(<xsl:output method="html" encoding="ISO-8859-1" indent="no"/>)"},
        {"XML", R"(<xsl:output method="xml" encoding="UTF-8" indent="no"/>)"}};
    // Loaded once and used by every run below, the template side going first in each round. A
    // function that changed the tree while reading it could therefore disturb the runs that
    // follow.
    auto Doc = TXmlExportDocument::LoadFromMemory(FactsExport, "run.xml");
    for (const auto& [Name, Output] : Outputs) {
        // The trace names the kind of output in a failure message; without it a mismatch in the
        // loop would not tell which of the four it came from.
        SCOPED_TRACE(Name);
        const std::string Expected = TXslStylesheet::Compile(Sheet(Output, TemplateParts), "/tmp/Old.xsl")->Transform(*Doc);
        const std::string Made = TXslStylesheet::Compile(Sheet(Output, FunctionParts), "/tmp/New.xsl")->Transform(*Doc);
        // An EXPECT and not an ASSERT, so that a difference in one kind of output still lets the
        // remaining kinds be compared.
        EXPECT_EQ(Made, Expected);
        // Every record has its crumbs; the shapes above give facts of each
        // kind, and some records none.
        EXPECT_EQ(Occurrences(Made, "<nav"), 44u);
        // The search stops at the next opening bracket and does not ask for the end tag of the
        // term, because lean HTML may leave that tag out and go straight on to the description,
        // while XML writes it. Record 21 gives Member of, since its owner 404 is in no record and
        // so cannot be a crumb; record 34 lists both a type and a routine and gives Declared in;
        // record 33 gives Form and Parent control.
        for (const char* Term : {"Member of", "Type", "Helper for", "Scope", "Visibility", "Declared in", "Directives",
                                 "Form", "Parent control"})
            EXPECT_NE(Made.find(std::string("<dt>") + Term + "<"), std::string::npos) << Term;
        // The class may be written with quotes or without, so both spellings are counted and added
        // up. The sum must stay below the number of records because a list without a term is left
        // out altogether: record 1 has only a name, and class 101 has only an owner, which its
        // crumbs already show.
        EXPECT_LT(Occurrences(Made, "class=\"facts\"") + Occurrences(Made, "class=facts"), 44u);
    }
}

// Compares the rows of the loop with those of site:member-rows for three sets: all records,
// records picked by id in a shuffled order, and an empty set. The last must still give a table
// with an empty body and no failure.
TEST(SitePageParts, MemberRowsAreThoseOfTheTemplate) {
    // These are the kinds in which the rows are compared; the indented one matters most for nodes
    // made by a function, as added white space follows the structure of the tree and not only its
    // text.
    const std::vector<std::pair<std::string, std::string>> Outputs = {
        {"plain HTML", R"(<xsl:output method="html" encoding="UTF-8" indent="no"/>)"},
        {"indented HTML", R"(<xsl:output method="html" encoding="UTF-8" indent="yes"/>)"},
        {"XML", R"(<xsl:output method="xml" encoding="UTF-8" indent="no"/>)"}};
    // One document serves all nine rounds. Its fifth record has no id at all, so its row must
    // carry no id attribute and its declaration mark must end up with nothing between the prefix
    // and the closing brace.
    auto Doc = TXmlExportDocument::LoadFromMemory(MembersExport, "run.xml");
    // A variable holds its set in document order, whatever made it.
    for (const char* Set : {"/Items/*", "id('4 1 3 2')", "/Items/Nothing"})
        for (const auto& [Name, Output] : Outputs) {
            // Both the set and the kind of output go into the trace, since either loop may be the
            // one that brings out a difference.
            SCOPED_TRACE(std::string(Set) + ", " + Name);
            // The loop writes the rows into a variable first and passes them through site:lean, so
            // the function has to match the shortened form of the rows and not the plain one.
            const std::string Expected =
                TXslStylesheet::Compile(MembersSheet(Output, LoopMemberRows, Set), "/tmp/Old.xsl")->Transform(*Doc);
            // The function takes the text to put before and after each id as its last two
            // arguments, so record 1 gets {#DeclByID1} in its code element. The braces reach it as
            // they stand, because a select attribute is an expression and not an attribute value
            // template. The tbody is written by the sheet around the call, as the function returns
            // only rows.
            const std::string Made =
                TXslStylesheet::Compile(MembersSheet(Output, "<tbody><xsl:copy-of select=\"site:member-rows($m, $extension, '{#DeclByID', '}')\"/></tbody>", Set),
                                        "/tmp/New.xsl")
                    ->Transform(*Doc);
            // For the set picked by id this also checks the order: the ids are given as 4 1 3 2,
            // and the loop writes rows 1, 2, 3 and 4, so the function must do so too.
            EXPECT_EQ(Made, Expected);
        }
}

namespace {

// The nodes of libxml2 alive on this thread, and the most alive at once,
// counted as it makes and frees them.
thread_local long LiveNodes = 0;
// The high-water mark of LiveNodes; it only rises between two resets. Both counters live outside
// any object because libxml2 hands its hooks the node and nothing else. They are signed, since a
// node made before the count was set to zero may be freed while the hooks are in place, which
// takes LiveNodes below zero.
thread_local long MostLiveNodes = 0;
// Counts the new node before taking the maximum, so that the node itself is part of the peak.
// Made, made, freed, made gives 1, 2, 1, 2 alive and a peak of 2. libxml2 calls this for
// attributes and documents as well, so they are in the count too, and the pointer should not be
// taken for an element.
void NodeMade(xmlNodePtr) { MostLiveNodes = std::max(MostLiveNodes, ++LiveNodes); }
// Lowers only the number alive; the peak stays, as it is what the caller asks for.
void NodeFreed(xmlNodePtr) { --LiveNodes; }

// The most nodes alive at once while a page of a table of Records records
// is made with Rows (which reads them as $m), and the page.
long MostNodesAlive(int Records, const std::string& Rows, std::string& Page) {
    // The export is built as text so that its length follows from Records alone. Ids run from 1 to
    // Records, odd ones linked and even ones not, so both ways of writing a name take part. The
    // word Member stands once in each record, in its name, which lets the caller count the rows of
    // the page by counting that word.
    std::string Export = "<Items>";
    for (int I = 1; I <= Records; ++I)
        Export += "<Item kind=\"Function\" id=\"" + std::to_string(I) + "\" link=\"" + std::to_string(I % 2) +
                  "\"><Name>Member" + std::to_string(I) +
                  "</Name><ClaScope>public</ClaScope><Info><Comments>Does this &amp; that.</Comments></Info></Item>";
    Export += "</Items>";
    // Document and stylesheet are made before the hooks are set, so their nodes, of which the
    // document's grow with Records, stay out of the count. With them in it, the peak would rise
    // with the records however the rows are written.
    auto Doc = TXmlExportDocument::LoadFromMemory(Export, "run.xml");
    const auto Style = TXslStylesheet::Compile(
        MembersSheet(R"(<xsl:output method="html" encoding="UTF-8" indent="no"/>)", Rows, "/Items/*"), "/tmp/New.xsl");
    // Registering returns the hook that was there before; both are kept so they can be put back
    // after the run.
    const xmlRegisterNodeFunc Made = xmlRegisterNodeDefault(NodeMade);
    const xmlDeregisterNodeFunc Freed = xmlDeregisterNodeDefault(NodeFreed);
    // Set to zero right before the run, since the counters keep their values from one call of this
    // function to the next on the same thread.
    LiveNodes = MostLiveNodes = 0;
    // Only this call is measured. It makes the page as text, so the peak covers what the
    // transformation builds on the way there and not the loaded export.
    Page = Style->Transform(*Doc);
    // Puts the earlier hooks back, so that nodes made and freed by later tests, and by the freeing
    // of this document and sheet on return, are not counted.
    xmlRegisterNodeDefault(Made);
    xmlDeregisterNodeDefault(Freed);
    return MostLiveNodes;
}

}  // namespace

// The rows of a type's members and of an index's blocks become the page's
// text one row at a time: the nodes alive at once do not grow with the rows
// (the table of a class of a few hundred members was some 0.6 MB of nodes
// at once for 40 KB of text).
TEST(SitePageParts, TableRowsHoldOneRowsNodesAtATime) {
    // The three ways of writing many rows: the members directly, and records and index entries
    // through blocks that site:rows-block turns into rows. Each reads m and extension, which
    // MembersSheet declares, and all three must pass the same limits, as none may gather its rows
    // as nodes before they are written.
    for (const char* Rows :
         {"<tbody><xsl:copy-of select=\"site:member-rows($m, $extension, '{#DeclByID', '}')\"/></tbody>",
          "<tbody><xsl:copy-of select=\"site:rows-block(site:record-blocks($m, true(), $extension, 100000)/block)\"/></tbody>",
          "<ul><xsl:copy-of select=\"site:rows-block(site:index-blocks($m, $extension, 100000)/block)\"/></ul>"}) {
        SCOPED_TRACE(Rows);
        std::string Page;
        // The peak for five rows is the baseline. It holds what any page needs, such as the
        // elements around the rows and the nodes of a single row.
        const long Few = MostNodesAlive(5, Rows, Page);
        // Makes sure the rows are really in the page. Output that lost them would keep few nodes
        // alive and meet the limit below for the wrong reason.
        EXPECT_EQ(Occurrences(Page, "Member"), 5u);
        // A hundred times as many rows through the same sheet text, so a difference in the peak
        // can come only from the number of rows.
        const long Many = MostNodesAlive(500, Rows, Page);
        EXPECT_EQ(Occurrences(Page, "Member"), 500u);
        // Shows that the hooks were called at all. Without this, two counts of zero would pass the
        // next check, as 0 is less than 0 + 50.
        EXPECT_GT(Few, 0);
        // The allowance of 50 absorbs small differences between the runs, yet it is far below one
        // node for each added row: with 495 rows more, keeping even a single node of each until
        // the end would put Many at least 495 above Few.
        EXPECT_LT(Many, Few + 50) << Few;
    }
}

// The top bar for every general record the page can meet: named by the
// project or the main file or nothing, with scripts or without (or with two
// answers), for each page that can be the current one and for none; and no
// general record at all.
TEST(SitePageParts, TheTopBarIsTheTemplates) {
    // The first has scripts on, so a bar without a current page shows no site links. The third has
    // two answers, and a node set differs from '1' as soon as one node does, so the 0 brings the
    // links back. The fourth has no answer, and an empty set differs from nothing, so there the
    // links are gone again; its empty ProjectName still counts as present and gives an empty name.
    // In the last the root is not Items, so nothing is found.
    const std::vector<std::string> Exports = {
        R"(<Items><General><ProjectName>P &amp; Q</ProjectName><DirectSourceName>Main.dpr</DirectSourceName><IncludeJS>1</IncludeJS></General><Item id="1"/></Items>)",
        R"(<Items><General><DirectSourceName>Main&lt;1&gt;.dpr</DirectSourceName><IncludeJS>0</IncludeJS></General></Items>)",
        R"(<Items><General><IncludeJS>1</IncludeJS><IncludeJS>0</IncludeJS><Index/><Home/></General></Items>)",
        R"(<Items><General><ProjectName/></General></Items>)",
        R"(<Other><General><ProjectName>Elsewhere</ProjectName></General></Other>)"};
    // The bar has attributes and short texts but no characters outside ASCII, so one encoding is
    // enough; HTML and XML cover the two ways of writing the tags.
    const std::vector<std::pair<std::string, std::string>> Outputs = {
        {"plain HTML", R"(<xsl:output method="html" encoding="UTF-8" indent="no"/>)"},
        {"XML", R"(<xsl:output method="xml" encoding="UTF-8" indent="no"/>)"}};
    // Each export is paired with each kind of output, and the document is loaded anew for every
    // pair, so no round sees a tree that an earlier one has used.
    for (const std::string& Export : Exports)
        for (const auto& [Name, Output] : Outputs) {
            // The exports have no names of their own, so the whole text of the export goes into
            // the trace.
            SCOPED_TRACE(Export + ", " + Name);
            auto Doc = TXmlExportDocument::LoadFromMemory(Export, "run.xml");
            // TemplatePageTop brings the variables general and project along with the template, as
            // its template reads both.
            const std::string Expected =
                TXslStylesheet::Compile(PageTopSheet(Output, TemplatePageTop), "/tmp/Old.xsl")->Transform(*Doc);
            const std::string Made =
                TXslStylesheet::Compile(PageTopSheet(Output, FunctionPageTop), "/tmp/New.xsl")->Transform(*Doc);
            // Compares all bars of a page at once; which pages were tried as the current one
            // follows from the children of the first record, as PageTopSheet calls the template
            // for each.
            EXPECT_EQ(Made, Expected);
        }
}

// The project's name, as the variable made as a tree had it, for the same
// general records, read where a page reads it: in the title, as a value
// handed to a template, and as a test.
TEST(SitePageParts, TheProjectIsTheVariablesAsItWas) {
    // The part both sheets share: it reads the variable project as text and closes the stylesheet,
    // so it has to come last. The comparisons here go by the text of the value. A bare test of the
    // variable is not among them, because a variable made as a tree counts as true even when its
    // text is empty, whereas an empty string counts as false.
    const std::string Use = R"X(
  <xsl:template name="show"><xsl:param name="title"/><b><xsl:value-of select="$title"/></b></xsl:template>
  <xsl:template match="/"><html><head><title>Page - <xsl:value-of select="$project"/></title></head><body>
    <xsl:call-template name="show"><xsl:with-param name="title" select="$project"/></xsl:call-template>
    <xsl:if test="$project = ''"><i>none</i></xsl:if><xsl:if test="string-length($project) &gt; 3"><i>long</i></xsl:if>
  </body></html></xsl:template></xsl:stylesheet>)X";
    // Opens the stylesheet and leaves it open for the two pieces joined to it. The variable
    // general is declared for both sheets, though only the one with the tree reads it, so the two
    // differ in nothing but how project is made.
    const std::string Head = R"X(<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:site="urn:ortolane:site" exclude-result-prefixes="site"><xsl:output method="html" encoding="UTF-8" indent="no"/>
  <xsl:variable name="general" select="/Items/*[1]"/>)X";
    const std::string Old = Head + OldProjectVariable + Use;
    const std::string New = Head + R"X(<xsl:variable name="project" select="site:project()"/>)X" + Use;
    // Where a name is given twice the first one counts, and an empty ProjectName is still a
    // ProjectName: with Main.dpr beside it the project stays empty and the page says none. The
    // length is counted in characters and not in bytes, so the name with a letter past ASCII has
    // 5, which is over 3 and gives long.
    for (const std::string Export :
         {R"(<Items><General><ProjectName>P &amp; Q</ProjectName><DirectSourceName>Main.dpr</DirectSourceName></General></Items>)",
          R"(<Items><General><DirectSourceName>Main&lt;1&gt;.dpr</DirectSourceName><DirectSourceName>Second</DirectSourceName></General></Items>)",
          R"(<Items><General><ProjectName/><DirectSourceName>Main.dpr</DirectSourceName></General></Items>)",
          R"(<Items><General><ProjectName>&#196;rger</ProjectName><ProjectName>Two</ProjectName></General></Items>)",
          R"(<Items><General/></Items>)", R"(<Items/>)",
          R"(<Other><General><ProjectName>Elsewhere</ProjectName></General></Other>)"}) {
        // As the exports differ only in their text, that text is what identifies a failing round.
        SCOPED_TRACE(Export);
        auto Doc = TXmlExportDocument::LoadFromMemory(Export, "run.xml");
        // Both pages come from the same document, loaded for this round; the function's page is
        // the first value in a failure message and the template's the second.
        EXPECT_EQ(TXslStylesheet::Compile(New, "/tmp/New.xsl")->Transform(*Doc),
                  TXslStylesheet::Compile(Old, "/tmp/Old.xsl")->Transform(*Doc));
    }
}

// The page's head and foot as the templates wrote them, for general records
// with and without a version, scripts or a date, and none; titles with
// markup and past ASCII; the colophon asked for and not.
TEST(SitePageParts, TheHeadAndFootAreTheTemplates) {
    // The template side. The doctype and the first tags are written as text with escaping turned
    // off, which is how they come to stand without quotes and without end tags, and the title
    // between them is a real element. The foot reads the variable general, declared by the sheet
    // around it, and writes its colophon unless told not to.
    const std::string OldParts = OldProjectVariable + R"X(
  <xsl:template name="pagehead">
    <xsl:param name="title"/>
    <xsl:text disable-output-escaping="yes">&lt;!DOCTYPE html&gt;&#10;&lt;html lang=en&gt;&lt;meta charset=UTF-8&gt;&lt;meta name=viewport content="width=device-width,initial-scale=1"&gt;</xsl:text>
    <title><xsl:value-of select="$title"/> - <xsl:value-of select="$project"/></title>
    <xsl:text disable-output-escaping="yes">&lt;link rel=stylesheet href=site.css&gt;</xsl:text>
  </xsl:template>
  <xsl:template name="pagefoot">
    <xsl:param name="colophon" select="true()"/>
    <xsl:if test="$colophon">
      <footer class="foot">
        <xsl:text>Made by </xsl:text><xsl:value-of select="$general/AppName"/>
        <xsl:if test="$general/AppVersion"><xsl:text> </xsl:text><xsl:value-of select="$general/AppVersion"/></xsl:if>
        <xsl:text> on </xsl:text><span class="date"><xsl:value-of select="$general/DateTime"/></span>
      </footer>
    </xsl:if>
    <xsl:if test="$general/IncludeJS = '1'"><script src="site.js"></script></xsl:if>
  </xsl:template>)X";
    // The function side, under the same template names and parameters. The conversions matter: a
    // title is handed over as a node and must reach the function as its text, and a call without a
    // title must give an empty string. The foot's default of true() stays in the template, so the
    // function is always told whether the colophon is wanted.
    const std::string NewParts = R"X(
  <xsl:variable name="project" select="site:project()"/>
  <xsl:template name="pagehead">
    <xsl:param name="title"/>
    <xsl:copy-of select="site:pagehead(string($title))"/>
  </xsl:template>
  <xsl:template name="pagefoot">
    <xsl:param name="colophon" select="true()"/>
    <xsl:copy-of select="site:pagefoot(boolean($colophon))"/>
  </xsl:template>)X";
    // Inside this test the name Sheet means this lambda and hides the function of the same name
    // above. It writes no html or body element of its own, since pagehead writes the start of the
    // page as text. Each title gets a head, a body and a foot, with the colophon at odd positions
    // only (the first and third of four), and a last pair of calls passes no parameter and so
    // tries the defaults.
    const auto Sheet = [](const std::string& Output, const std::string& Parts) {
        return R"X(<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:site="urn:ortolane:site" exclude-result-prefixes="site">)X" +
               Output + R"X(<xsl:variable name="general" select="/Items/*[1]"/>)X" + Parts + R"X(
  <xsl:template match="/">
    <xsl:for-each select="//Title">
      <xsl:call-template name="pagehead"><xsl:with-param name="title" select="."/></xsl:call-template>
      <main><p>Body</p></main>
      <xsl:call-template name="pagefoot"><xsl:with-param name="colophon" select="position() mod 2 = 1"/></xsl:call-template>
    </xsl:for-each>
    <xsl:call-template name="pagehead"/><xsl:call-template name="pagefoot"/>
  </xsl:template></xsl:stylesheet>)X";
    };
    // Placed after the general record in every export, so that record stays the first child of the
    // root, where the variable general looks for it. The titles are found by name at any depth,
    // which is why they are still there for the export whose root is not Items.
    const std::string Titles = R"(<Titles><Title>TShape.Paint</Title><Title>A &lt;b&gt; &amp; "q"</Title><Title>&#196;rger</Title><Title/></Titles>)";
    // An empty AppVersion is present all the same and gives a space with nothing after it. Of two
    // answers on scripts one equal to '1' is enough, so the third export gets its script although
    // the other answer is 0. In the last export the general record is not found, so neither its
    // name nor its script may show up.
    const std::vector<std::string> Exports = {
        R"(<Items><General><AppName>Ortolane</AppName><AppVersion>1.2</AppVersion><DateTime>2026-12-30 &amp; later</DateTime><ProjectName>P &lt;1&gt;</ProjectName><IncludeJS>1</IncludeJS></General>)" + Titles + "</Items>",
        R"(<Items><General><AppName>A</AppName><AppVersion/><DirectSourceName>Main.dpr</DirectSourceName><IncludeJS>0</IncludeJS></General>)" + Titles + "</Items>",
        R"(<Items><General><IncludeJS>0</IncludeJS><IncludeJS>1</IncludeJS></General>)" + Titles + "</Items>",
        R"(<Items><General/>)" + Titles + "</Items>",
        R"(<Other><General><AppName>Elsewhere</AppName><IncludeJS>1</IncludeJS></General>)" + Titles + "</Other>"};
    // The head is partly text with escaping turned off and partly an element, and the kinds of
    // output differ in how they treat the two side by side; indenting and the narrower encoding
    // are therefore tried here as well.
    const std::vector<std::pair<std::string, std::string>> Outputs = {
        {"plain HTML", R"(<xsl:output method="html" encoding="UTF-8" indent="no"/>)"},
        {"indented HTML", R"(<xsl:output method="html" encoding="UTF-8" indent="yes"/>)"},
        {"HTML in Latin-1", R"(<xsl:output method="html" encoding="ISO-8859-1" indent="no"/>)"},
        {"XML", R"(<xsl:output method="xml" encoding="UTF-8" indent="no"/>)"}};
    for (const std::string& Export : Exports)
        for (const auto& [Name, Output] : Outputs) {
            // Twenty rounds run through here, five exports by four kinds of output, so a failure
            // has to say which pair it belongs to.
            SCOPED_TRACE(Export + ", " + Name);
            auto Doc = TXmlExportDocument::LoadFromMemory(Export, "run.xml");
            // This calls the lambda, whose sheet has no variable extension; neither side's head or
            // foot needs one.
            const std::string Expected = TXslStylesheet::Compile(Sheet(Output, OldParts), "/tmp/Old.xsl")->Transform(*Doc);
            const std::string Made = TXslStylesheet::Compile(Sheet(Output, NewParts), "/tmp/New.xsl")->Transform(*Doc);
            EXPECT_EQ(Made, Expected);
            // Four titles and the call without one make five heads. The count shows that the pages
            // compared hold their heads and are not two equally empty results.
            EXPECT_EQ(Occurrences(Made, "<title>"), 5u);
        }
}

// A site function must stop the run when it gets the wrong number of arguments, since a result
// quietly left empty would only be noticed in the finished pages. The right number of arguments
// with a value that is no record is another matter and is tried at the end: it gives nothing and
// does not fail.
TEST(SitePageParts, AWrongCallFailsTheTransformation) {
    auto Doc = TXmlExportDocument::LoadFromMemory(FactsExport, "run.xml");
    // Every call has an argument too few or too many. As used elsewhere in these tests, facts,
    // crumbs and pagetop take two, member-rows four, qualname, pagehead and pagefoot one, and
    // project none.
    for (const char* Call : {"site:facts(/Items/*[1])", "site:crumbs()", "site:facts(/Items/*[1], 'htm', 1)",
                             "site:qualname()", "site:qualname(/Items/*[1], 'htm')", "site:member-rows(/Items/*)", "site:member-rows(/Items/*, 'htm')", "site:pagetop('')", "site:project('x')", "site:pagehead()", "site:pagefoot(1, 2)"}) {
        SCOPED_TRACE(Call);
        // The call is pasted into a double-quoted select attribute, so its own strings must use
        // apostrophes. It stands in the template for the root and is therefore evaluated once in
        // the run.
        const std::string Sheet = std::string(R"X(<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:site="urn:ortolane:site" exclude-result-prefixes="site"><xsl:template match="/"><xsl:copy-of select=")X") +
                                  Call + "\"/></xsl:template></xsl:stylesheet>";
        // Compiling and running are one statement here, so an EXsltError from either step meets
        // the expectation, while an exception of another type does not.
        EXPECT_THROW(TXslStylesheet::Compile(Sheet, "/tmp/Wrong.xsl")->Transform(*Doc), EXsltError);
    }
    // Anything but a record gives nothing.
    const std::string Sheet = R"X(<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:site="urn:ortolane:site" exclude-result-prefixes="site"><xsl:output method="html" indent="no"/><xsl:template match="/"><p><xsl:copy-of select="site:facts(/Items/Nothing, 'htm')"/><xsl:copy-of select="site:crumbs(/Items/*[1]/@id, 'htm')"/><xsl:value-of select="site:qualname(/Items/Nothing)"/></p></xsl:template></xsl:stylesheet>)X";
    // The middle call passes an attribute of a record, which is a node but no element, and the
    // other two an empty set. None of them may leave an element or a text inside the paragraph, so
    // the whole page is the bare paragraph and the line break the serializer ends with.
    EXPECT_EQ(TXslStylesheet::Compile(Sheet, "/tmp/None.xsl")->Transform(*Doc), "<p></p>\n");
}

namespace {

// Members whose owner no template can tell apart from none (they link
// nowhere, of kinds the contents never list by their owner): fields and
// properties of one owner, of two, of one that follows a routine they are
// local to (which comes first), of one the export lacks, of one after that
// routine, and of a text marked later; beside them, those whose owner the
// templates test: a linked method, a unit-level constant and variable, an
// interface's ancestor.
const char* const OwnersExport = R"X(<?xml version="1.0" encoding="utf-8"?>
<Items>
<Item kind="Module" id="1" link="1"><Name>UMain</Name></Item>
<Item kind="Class" id="10" link="1" modid="1"><Name>TShape</Name></Item>
<Item kind="Class" id="11" link="0" modid="1"><Name>@T1</Name><OwnerTypeID>10</OwnerTypeID></Item>
<Item kind="Procedure" id="20" link="1" modid="1"><Name>Paint</Name><OwnerTypeID>10</OwnerTypeID></Item>
<Item kind="Field" id="30" link="0" modid="1"><Name>FSize</Name><ClaScope>private</ClaScope><OwnerTypeID>10</OwnerTypeID></Item>
<Item kind="Property" id="31" link="0" modid="1"><Name>Size</Name><OwnerTypeID>10</OwnerTypeID><OwnerTypeID>11</OwnerTypeID></Item>
<Item kind="Field" id="32" link="0" modid="1"><Name>FInner</Name><OwnerTypeID>11</OwnerTypeID></Item>
<Item kind="Field" id="33" link="0" modid="1"><Name>FLocal</Name><SubProgOwnerID>20</SubProgOwnerID><OwnerTypeID>11</OwnerTypeID></Item>
<Item kind="Field" id="34" link="0" modid="1"><Name>FLater</Name><OwnerTypeID>11</OwnerTypeID><SubProgOwnerID>20</SubProgOwnerID></Item>
<Item kind="Field" id="35" link="0" modid="1"><Name>FLost</Name><OwnerTypeID>404</OwnerTypeID></Item>
<Item kind="Field" id="36" link="0" modid="1"><Name>FMarked</Name><OwnerTypeID>{#x}10</OwnerTypeID></Item>
<Item kind="Constant" id="40" link="0" modid="1"><Name>cOne</Name><OwnerTypeID>10</OwnerTypeID></Item>
<Item kind="Variable" id="41" link="0" modid="1"><Name>vOne</Name><OwnerTypeID>10</OwnerTypeID></Item>
<Item kind="Variable" id="42" link="0" modid="1"><Name>vTwo</Name></Item>
<Item kind="Interface" id="50" link="0" modid="1"><Name>IShape</Name><OwnerTypeID>10</OwnerTypeID></Item>
</Items>)X";

// Loads Text by way of the loader and not with LoadFromMemory, so that references can be kept
// apart. That has to be asked for before the text is fed, as the loader decides on the references
// while it takes the records in. The finished document belongs to the caller.
std::unique_ptr<TXmlExportDocument> LoadedKeptApart(const std::string& Text, bool ReadRecords) {
    TXmlExportLoader Loader("run.xml", {}, ReadRecords);
    Loader.KeepReferencesApart();
    Loader.Feed(Text);
    return Loader.Finish();
}

}  // namespace

// Kept apart, a member's owner no template can tell from none leaves the
// tree, and every page part, link, member list and cref reads as it reads
// the whole tree, and so do the contents' and the module's tests of
// not(OwnerTypeID); the other owners stay, emptied or whole.
TEST(SitePageParts, AMembersOwnerThatLeftTheTreeReadsAsTheWholeTree) {
    // The tests on owners that this list makes are the reason some owners must leave a trace.
    // Constant 40 and variable 41 are unlinked and of listed kinds, so without an OwnerTypeID
    // element, even an empty one, they would enter the list. A field such as 30 is of no listed
    // kind and stays out either way, so its owner can go unnoticed. Only 10 and 42 pass.
    const std::string Contents =
        "site:module-records('1')[(@link = '1' and (not(OwnerTypeID) or @kind = 'Interface' or @kind = "
        "'Dispinterface')) or (@link = '0' and not(OwnerTypeID) and not(OwnerTypeName) and not(SubProgOwnerID) and "
        "(@kind = 'Constant' or @kind = 'Typed Constant' or @kind = 'Resourcestring' or @kind = 'Variable' or "
        "@kind = ''))]";
    // Adds to the function side a template that writes, parted by bars, a record's link, the ids
    // of its members and what two crefs resolve to. These are the functions that have to know a
    // member's owner even where the tree no longer holds it.
    const std::string Parts = std::string(FunctionParts) + R"X(
  <xsl:template name="more">
    <xsl:param name="r"/>
    <p><xsl:copy-of select="site:link(string($r/@id), $extension)/node()"/>|<xsl:for-each
      select="site:members(string($r/@id))"><xsl:value-of select="@id"/>,</xsl:for-each>|<xsl:value-of
      select="site:cref('Paint', string($r/@id))"/>|<xsl:value-of select="site:cref('TShape.Size', '1')"/></p>
  </xsl:template>)X";
    // Here Sheet is still the function of that name; the compiled stylesheet declared further down
    // takes the name over for the rest of the test, so the text has to be made first.
    std::string Made = Sheet(R"(<xsl:output method="html" encoding="UTF-8" indent="no"/>)", Parts);
    // This must match the call in the body made by Sheet character for character. If that text
    // changes, find returns npos and replace throws, so the test fails loudly and does not run
    // without the added part.
    const std::string Facts = "<xsl:call-template name=\"facts\"><xsl:with-param name=\"r\" select=\".\"/></xsl:call-template>";
    Made.replace(Made.find(Facts), Facts.size(),
                 Facts + "<xsl:call-template name=\"more\"><xsl:with-param name=\"r\" select=\".\"/></xsl:call-template>");
    const std::string Listed = "</body>";
    // Puts the list once at the end of the page, after the loop over the records. The expression
    // goes into a double-quoted attribute and therefore quotes with apostrophes only.
    Made.replace(Made.find(Listed), Listed.size(),
                 "<ul><xsl:for-each select=\"" + Contents + "\"><li><xsl:value-of select=\"@id\"/></li></xsl:for-each></ul>" +
                     Listed);
    // The reference is the document with its references left in the tree; what it gives is what
    // both ways of loading below have to reproduce.
    auto Whole = TXmlExportDocument::LoadFromMemory(OwnersExport, "run.xml");
    const auto Sheet = TXslStylesheet::Compile(Made, "/tmp/New.xsl");
    const std::string Expected = Sheet->Transform(*Whole);
    // Pins the list in the reference itself, so that two wrong but equal pages would not pass: 10
    // is linked and has no owner, 42 is an unlinked variable without one.
    EXPECT_NE(Expected.find("<ul><li>10</li><li>42</li></ul>"), std::string::npos) << Expected;
    // Field 30 has no page, so its link is its bare name; it has no members, and Paint, looked up
    // from it, is record 20.
    EXPECT_NE(Expected.find("<p>FSize||20|"), std::string::npos) << Expected;
    // The switch goes to the loader's constructor. The page and the tree have to come out the same
    // with it on and off.
    for (const bool ReadRecords : {true, false}) {
        SCOPED_TRACE(ReadRecords);
        const auto Lean = LoadedKeptApart(OwnersExport, ReadRecords);
        // An ASSERT, since the document is dereferenced right after this.
        ASSERT_TRUE(Lean);
        // The same compiled sheet runs on the smaller tree, so any difference comes from the
        // document and not from the stylesheet.
        EXPECT_EQ(Sheet->Transform(*Lean), Expected);
        // The owners of 11, 30 to 32, 34 and 35 and the second of 31 went;
        // 20's, 33's, 40's and 41's stayed emptied, 36's and 50's whole.
        xmlChar* Text = nullptr;
        int Size = 0;
        // Equal pages would also come from a tree that kept all its owners, so the tree is written
        // out and looked at as well. libxml2 allocates the buffer; it is copied into a string and
        // then has to be released with xmlFree.
        xmlDocDumpMemory(static_cast<xmlDocPtr>(Lean->Handle()), &Text, &Size);
        const std::string Tree(reinterpret_cast<const char*>(Text), static_cast<std::size_t>(Size));
        xmlFree(Text);
        // An emptied element is written in its short form, so the two searches do not overlap. The
        // export lists 13 owners: 7 went, 4 stay empty and 2 stay whole. Record 33 keeps an empty
        // one because its routine is listed before the owner, while in 34 the owner comes first
        // and could leave.
        EXPECT_EQ(Occurrences(Tree, "<OwnerTypeID/>"), 4u) << Tree;
        // The two left whole are the marked text of record 36, which is no plain id, and the owner
        // of the interface 50.
        EXPECT_EQ(Occurrences(Tree, "<OwnerTypeID>"), 2u) << Tree;
    }
}
