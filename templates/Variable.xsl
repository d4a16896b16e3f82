<?xml version="1.0" encoding="UTF-8"?>
<!-- The document of a variable, field or property. -->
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

  <!-- What the element template writes after the facts, in place: the
       fields of a record written in the declaration ("Spot: record ...
       end"), whose rows the search and the indexes lead to. -->
  <xsl:template match="/" mode="extra">
    <xsl:choose>
      <xsl:when test="site:members(site:id($self))">
        <xsl:call-template name="members"><xsl:with-param name="r" select="$self"/></xsl:call-template>
      </xsl:when>
      <!-- One record declared for several ("FMore, FOther: record ... end"):
           its fields are the first's, shown here too. -->
      <xsl:when test="$self/MembersID and site:members(string($self/MembersID))">
        <xsl:call-template name="members"><xsl:with-param name="r" select="id($self/MembersID)"/></xsl:call-template>
      </xsl:when>
    </xsl:choose>
  </xsl:template>
</xsl:stylesheet>
