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
      <xsl:sort select="translate(site:name(.), 'abcdefghijklmnopqrstuvwxyz', 'ABCDEFGHIJKLMNOPQRSTUVWXYZ')"/>
      <!-- Beside the records with pages, the constants and variables of
           the unit's level, which its page lists in rows, as it does. (The
           blocks below pick both in one filter: the union of two large
           node-sets takes the engine a time of their product.) -->
      <xsl:variable name="rows" select="site:module-records(site:id(.))[@link = '0' and not(OwnerTypeID) and not(OwnerTypeName) and not(SubProgOwnerID) and (@kind = 'Constant' or @kind = 'Typed Constant' or @kind = 'Resourcestring' or @kind = 'Variable' or @kind = '')]"/>
      <div class="module" id="M{site:id(.)}">
        <h2><xsl:call-template name="recordlink"><xsl:with-param name="r" select="."/></xsl:call-template>
          <span class="count"><xsl:value-of select="count(site:module-records(site:id(.))[@link = '1']) + count($rows)"/></span></h2>
        <!-- The module's records sorted by kind and name, each an item of
             the kind and the linked name (the kind in the shortest element
             there is, which the style sheet gives its looks: a long list
             would carry a class on each item again); in blocks of 200 as
             "listblocks" writes them. Made by the site functions a block at
             a time as it is copied: a large unit's items made at once were
             a tree of their own, 125 MB for 150,000 of them. -->
        <xsl:for-each select="site:contents-blocks(site:module-records(site:id(.))[(@link = '1' and (not(OwnerTypeID) or (@kind = 'Interface' and not(InheritsID | InheritsName)))) or (@link = '0' and not(OwnerTypeID) and not(OwnerTypeName) and not(SubProgOwnerID) and (@kind = 'Constant' or @kind = 'Typed Constant' or @kind = 'Resourcestring' or @kind = 'Variable' or @kind = ''))], $ext, 200)/block">
          <div class="rowblock"><ul class="members"><xsl:copy-of select="site:rows-block(.)"/></ul></div>
        </xsl:for-each>
      </div>
      <!-- The modules made so far go out to the page (see ModuleIndex). -->
      <xsl:if test="site:flush()"/>
    </xsl:for-each>
  </xsl:template>
</xsl:stylesheet>
