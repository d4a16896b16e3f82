<?xml version="1.0" encoding="UTF-8"?>
<!-- Class index: the whole class hierarchy and a table of the classes. -->
<xsl:stylesheet version="1.0"
    xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:site="urn:ortolane:site"
    exclude-result-prefixes="site">
  <xsl:include href="Common.xsl"/>
  <xsl:variable name="ext" select="'{#Extension}'"/>
  <xsl:template match="/">
    <xsl:call-template name="page">
      <xsl:with-param name="title" select="'Classes'"/>
      <xsl:with-param name="current" select="'ClassIndex'"/>
      <xsl:with-param name="inplace" select="true()"/>
    </xsl:call-template>
  </xsl:template>

  <!-- The main part, written in place by "page". -->
  <xsl:template match="/" mode="content">
    <h2>Hierarchy</h2>
    <div class="tree">{#TotalHier}</div>
    <h2>Classes and interfaces</h2>
    <!-- The three kinds in one filter: the engine merges a union of node-sets
         in a time of their sizes' product, and sorts it again at each. -->
    <xsl:call-template name="recordtable">
      <xsl:with-param name="records" select="/Items/Item[@kind = 'Class' or @kind = 'Interface' or @kind = 'Dispinterface']"/>
      <xsl:with-param name="withmodule" select="true()"/>
    </xsl:call-template>
  </xsl:template>
</xsl:stylesheet>
