<?xml version="1.0" encoding="UTF-8"?>
<!-- Index: every record that has a document, in alphabetical order under its first letter. -->
<xsl:stylesheet version="1.0"
    xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:site="urn:ortolane:site"
    exclude-result-prefixes="site">
  <xsl:include href="Common.xsl"/>
  <xsl:variable name="ext">{#Extension}</xsl:variable>
  <xsl:variable name="upper" select="'ABCDEFGHIJKLMNOPQRSTUVWXYZ'"/>
  <xsl:variable name="lower" select="'abcdefghijklmnopqrstuvwxyz'"/>
  <xsl:key name="byletter" match="/Items/Item[@link = '1']" use="translate(substring(Name, 1, 1), 'abcdefghijklmnopqrstuvwxyz', 'ABCDEFGHIJKLMNOPQRSTUVWXYZ')"/>
  <xsl:template match="/">
    <xsl:call-template name="page">
      <xsl:with-param name="title" select="'Index'"/>
      <xsl:with-param name="current" select="'Index'"/>
      <xsl:with-param name="content">
        <xsl:variable name="firsts" select="/Items/Item[@link = '1'][generate-id() = generate-id(key('byletter', translate(substring(Name, 1, 1), $lower, $upper))[1])]"/>
        <p class="letters">
          <xsl:for-each select="$firsts">
            <xsl:sort select="translate(substring(Name, 1, 1), $lower, $upper)"/>
            <a href="#L-{translate(substring(Name, 1, 1), $lower, $upper)}"><xsl:value-of select="translate(substring(Name, 1, 1), $lower, $upper)"/></a>
            <xsl:text> </xsl:text>
          </xsl:for-each>
        </p>
        <xsl:for-each select="$firsts">
          <xsl:sort select="translate(substring(Name, 1, 1), $lower, $upper)"/>
          <xsl:variable name="letter" select="translate(substring(Name, 1, 1), $lower, $upper)"/>
          <h2 id="L-{$letter}"><xsl:value-of select="$letter"/></h2>
          <ul class="index">
            <xsl:for-each select="key('byletter', $letter)">
              <xsl:sort select="translate(Name, $lower, $upper)"/>
              <xsl:sort select="@id" data-type="number"/>
              <li><a href="{@id}.{$ext}"><xsl:value-of select="Name"/></a>
                <span class="kindtag"><xsl:value-of select="@kind"/></span>
                <xsl:if test="@kind != 'Module'"><span class="where"><xsl:value-of select="id(@modid)/Name"/></span></xsl:if></li>
            </xsl:for-each>
          </ul>
        </xsl:for-each>
      </xsl:with-param>
    </xsl:call-template>
  </xsl:template>
</xsl:stylesheet>
