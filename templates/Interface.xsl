<?xml version="1.0" encoding="UTF-8"?>
<!-- The document of an interface or dispatch interface. -->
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
    <!-- An interface's owner is its ancestor; one nested in a type names
         its ancestor as a class does, its owner being that type. A
         dispinterface has no ancestor: its owner is the type it is in. -->
    <xsl:variable name="nested" select="boolean($self/InheritsID | $self/InheritsName) or $self/@kind = 'Dispinterface'"/>
    <xsl:variable name="ancestorid" select="$self/InheritsID | $self/OwnerTypeID[not($nested)]"/>
    <xsl:if test="$ancestorid | $self/InheritsName | $self/OwnerTypeName[not($nested)]">
      <xsl:variable name="facts"><dl class="facts">
        <dt>Inherits from</dt>
        <dd><xsl:choose>
          <xsl:when test="$ancestorid and $self/InheritsInstance"><xsl:call-template name="instancelink"><xsl:with-param name="id" select="$ancestorid"/><xsl:with-param name="text" select="$self/InheritsInstance"/></xsl:call-template></xsl:when>
          <xsl:when test="$ancestorid"><xsl:call-template name="namesakelink"><xsl:with-param name="id" select="$ancestorid"/><xsl:with-param name="own" select="$self"/></xsl:call-template></xsl:when>
          <xsl:when test="$nested"><xsl:value-of select="$self/InheritsName"/></xsl:when>
          <xsl:otherwise><xsl:value-of select="$self/OwnerTypeName"/></xsl:otherwise>
        </xsl:choose></dd>
      </dl></xsl:variable>
      <xsl:copy-of select="site:lean($facts)"/>
    </xsl:if>
    <xsl:call-template name="members"><xsl:with-param name="r" select="$self"/></xsl:call-template>
  </xsl:template>
</xsl:stylesheet>
