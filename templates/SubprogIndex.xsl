<?xml version="1.0" encoding="UTF-8"?>
<!-- Routine index: procedures, functions, methods and module blocks. -->
<xsl:stylesheet version="1.0"
    xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:site="urn:ortolane:site"
    exclude-result-prefixes="site">
  <xsl:include href="Common.xsl"/>
  <xsl:variable name="ext" select="'{#Extension}'"/>
  <xsl:template match="/">
    <xsl:call-template name="page">
      <xsl:with-param name="title" select="'Routines'"/>
      <xsl:with-param name="current" select="'SubprogIndex'"/>
      <xsl:with-param name="inplace" select="true()"/>
    </xsl:call-template>
  </xsl:template>

  <!-- The main part, written in place by "page". -->
  <xsl:template match="/" mode="content">
    <xsl:call-template name="recordtable">
      <!-- Procedures, functions, methods, operators and module blocks, and
           whatever calls or is called, from the export's index: those with a
           page, and operators (@kind = ''), which without a page of their own
           open their row on their owner's. The first page counts them, its
           module blocks aside. -->
      <xsl:with-param name="records" select="site:routines()[@link = '1' or @kind = '']"/>
      <xsl:with-param name="withmodule" select="true()"/>
    </xsl:call-template>
  </xsl:template>
</xsl:stylesheet>
