<?xml version="1.0" encoding="UTF-8"?>
<!-- The document of a class. -->
<xsl:stylesheet version="1.0"
    xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:site="urn:ortolane:site"
    exclude-result-prefixes="site">
  <xsl:include href="Common.xsl"/>
  <xsl:variable name="ext" select="'{#Extension}'"/>
  <xsl:param name="selfID"/>
  <xsl:param name="selfHasSource" select="'0'"/>
  <!-- The kind's word as the search rows give it (the site's one table of
       them). -->
  <xsl:param name="selfKind"/>
  <xsl:variable name="self" select="id($selfID)"/>
  <xsl:template match="/">
    <xsl:call-template name="element">
      <xsl:with-param name="r" select="$self"/>
      <xsl:with-param name="kind" select="$selfKind"/>
      <xsl:with-param name="hassource" select="'0'"/>
      <xsl:with-param name="inplace" select="true()"/>
    </xsl:call-template>
  </xsl:template>

  <!-- What the element template writes after the facts, in place. -->
  <xsl:template match="/" mode="extra">
    <xsl:if test="$self/InheritsID or $self/InheritsName or $self/InheritedBy/Item"><xsl:variable name="facts"><dl class="facts">
      <!-- A class helper descends from no class: it has no such fact. -->
      <xsl:if test="$self/InheritsID or $self/InheritsName">
        <dt>Inherits from</dt>
        <dd><xsl:choose>
          <xsl:when test="$self/InheritsID and $self/InheritsInstance"><xsl:call-template name="instancelink"><xsl:with-param name="id" select="$self/InheritsID"/><xsl:with-param name="text" select="$self/InheritsInstance"/></xsl:call-template></xsl:when>
          <xsl:when test="$self/InheritsID"><xsl:call-template name="namesakelink"><xsl:with-param name="id" select="$self/InheritsID"/><xsl:with-param name="own" select="$self"/></xsl:call-template></xsl:when>
          <xsl:otherwise><xsl:value-of select="$self/InheritsName"/></xsl:otherwise>
        </xsl:choose></dd>
      </xsl:if>
      <xsl:if test="$self/InheritedBy/Item">
        <dt>Inherited by</dt>
        <dd><xsl:for-each select="$self/InheritedBy/Item"><xsl:if test="position() &gt; 1">, </xsl:if><xsl:call-template name="titledrecordlink"><xsl:with-param name="r" select="."/></xsl:call-template></xsl:for-each></dd>
      </xsl:if>
    </dl></xsl:variable><xsl:copy-of select="site:lean($facts)"/></xsl:if>
    <div class="two">
      <div>
        <h2>Ancestors</h2><xsl:text>{#UpHier}</xsl:text>
      </div>
      <div>
        <h2>Descendants</h2><xsl:text>{#DownHier}</xsl:text>
      </div>
    </div>
    <xsl:call-template name="members"><xsl:with-param name="r" select="$self"/></xsl:call-template>
  </xsl:template>
</xsl:stylesheet>
