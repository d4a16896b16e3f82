<?xml version="1.0" encoding="UTF-8"?>
<!-- Identifier index: constants, variables, types, fields and properties. -->
<xsl:stylesheet version="1.0"
    xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:site="urn:ortolane:site"
    exclude-result-prefixes="site">
  <xsl:include href="Common.xsl"/>
  <xsl:variable name="ext" select="'{#Extension}'"/>
  <xsl:template match="/">
    <xsl:call-template name="page">
      <xsl:with-param name="title" select="'Identifiers'"/>
      <xsl:with-param name="current" select="'IdentifierIndex'"/>
      <xsl:with-param name="inplace" select="true()"/>
    </xsl:call-template>
  </xsl:template>

  <!-- The main part, written in place by "page". -->
  <xsl:template match="/" mode="content">
    <p class="filter-hint">Constants, variables, types, fields and properties.</p>
    <xsl:call-template name="recordtable">
      <!-- Every record but modules and routines, from the export's index. -->
      <xsl:with-param name="records" select="site:identifiers()"/>
      <xsl:with-param name="withmodule" select="true()"/>
    </xsl:call-template>
  </xsl:template>
</xsl:stylesheet>
