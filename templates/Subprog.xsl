<?xml version="1.0" encoding="UTF-8"?>
<!-- The document of a routine: procedure, function, method, operator or module block. -->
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
      <xsl:with-param name="hassource" select="$selfHasSource"/>
      <xsl:with-param name="inplace" select="true()"/>
    </xsl:call-template>
  </xsl:template>

  <!-- What the element template writes after the facts, in place. -->
  <xsl:template match="/" mode="extra">
    <xsl:variable name="overriders" select="site:has-overriders($self)"/>
    <xsl:if test="$self/Overrides/Item or $overriders"><xsl:variable name="facts"><dl class="facts">
      <xsl:if test="$self/Overrides/Item">
        <dt>Overrides</dt>
        <dd><xsl:call-template name="reflist"><xsl:with-param name="items" select="$self/Overrides/Item"/><xsl:with-param name="qualified" select="true()"/></xsl:call-template></dd>
      </xsl:if>
      <xsl:if test="$overriders">
        <dt>Overridden by</dt>
        <dd><xsl:copy-of select="site:overrider-links($self, $extension)/node()"/></dd>
      </xsl:if>
    </dl></xsl:variable><xsl:copy-of select="site:lean($facts)"/></xsl:if>
    <div class="two">
      <div>
        <h2>Calls</h2><xsl:text>{#CallsHier}</xsl:text>
      </div>
      <div>
        <h2>Called by</h2><div class="uptree"><xsl:text>{#CalledByHier}</xsl:text></div>
      </div>
    </div>
  </xsl:template>
</xsl:stylesheet>
