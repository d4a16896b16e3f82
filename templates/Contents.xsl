<?xml version="1.0" encoding="UTF-8"?>
<!-- Contents: every module with the records it declares, grouped by kind. -->
<xsl:stylesheet version="1.0"
    xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:site="urn:ortolane:site"
    exclude-result-prefixes="site">
  <xsl:include href="Common.xsl"/>
  <xsl:variable name="ext" select="'{#Extension}'"/>
  <!-- A module's records come from the export's index. -->
  <xsl:template match="/">
    <xsl:call-template name="page">
      <xsl:with-param name="title" select="'Contents'"/>
      <xsl:with-param name="current" select="'Contents'"/>
      <xsl:with-param name="inplace" select="true()"/>
    </xsl:call-template>
  </xsl:template>

  <!-- The main part, written in place by "page". -->
  <xsl:template match="/" mode="content">
    <xsl:for-each select="site:kind-records('Module')">
      <xsl:sort select="translate(Name, 'abcdefghijklmnopqrstuvwxyz', 'ABCDEFGHIJKLMNOPQRSTUVWXYZ')"/>
      <div class="module" id="M{@id}">
        <h2><xsl:call-template name="recordlink"><xsl:with-param name="r" select="."/></xsl:call-template>
          <span class="count"><xsl:value-of select="count(site:module-records(@id)[@link = '1'])"/></span></h2>
        <xsl:call-template name="listblocks">
          <xsl:with-param name="class" select="'members'"/>
          <xsl:with-param name="items">
            <xsl:for-each select="site:module-records(@id)[@link = '1' and (not(OwnerTypeID) or @kind = 'Interface' or @kind = 'Dispinterface')]">
              <xsl:sort select="@kind"/>
              <xsl:sort select="translate(Name, 'abcdefghijklmnopqrstuvwxyz', 'ABCDEFGHIJKLMNOPQRSTUVWXYZ')"/>
              <!-- The kind in the shortest element there is, which the style
                   sheet gives its looks: a long list would carry a class on
                   each item again. -->
              <li><i><xsl:value-of select="@kind"/></i><xsl:text> </xsl:text><a href="{@id}.{$ext}"><xsl:choose><xsl:when test="DisplayName"><xsl:value-of select="DisplayName"/></xsl:when><xsl:otherwise><xsl:value-of select="Name"/></xsl:otherwise></xsl:choose></a></li>
            </xsl:for-each>
          </xsl:with-param>
        </xsl:call-template>
      </div>
    </xsl:for-each>
  </xsl:template>
</xsl:stylesheet>
