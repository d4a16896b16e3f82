<?xml version="1.0" encoding="UTF-8"?>
<!-- Settings: how the documentation was made. -->
<xsl:stylesheet version="1.0"
    xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:site="urn:ortolane:site"
    exclude-result-prefixes="site">
  <xsl:include href="Common.xsl"/>
  <xsl:variable name="ext">{#Extension}</xsl:variable>
  <xsl:template match="/">
    <xsl:call-template name="page">
      <xsl:with-param name="title" select="'Settings'"/>
      <xsl:with-param name="current" select="'Settings'"/>
      <xsl:with-param name="content">
        <dl class="facts wide">
          <xsl:for-each select="$general/*[not(Item) and normalize-space(.) != '']">
            <dt><xsl:value-of select="name()"/></dt>
            <dd><xsl:value-of select="."/></dd>
          </xsl:for-each>
        </dl>
        <xsl:for-each select="$general/*[Item]">
          <h2><xsl:value-of select="name()"/></h2>
          <ul class="plain">
            <xsl:for-each select="Item"><li><xsl:value-of select="."/></li></xsl:for-each>
          </ul>
        </xsl:for-each>
      </xsl:with-param>
    </xsl:call-template>
  </xsl:template>
</xsl:stylesheet>
