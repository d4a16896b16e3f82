<?xml version="1.0" encoding="UTF-8"?>
<!-- The A-Z list: every record that has a document, in alphabetical order
     under its first letter. (The site's first page is Index.xsl.) -->
<xsl:stylesheet version="1.0"
    xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:site="urn:ortolane:site"
    exclude-result-prefixes="site">
  <xsl:include href="Common.xsl"/>
  <xsl:variable name="ext" select="'{#Extension}'"/>
  <xsl:variable name="letters" select="'ABCDEFGHIJKLMNOPQRSTUVWXYZ_'"/>
  <!-- The records that have a document, by the first letter of their name
       (a-z as A-Z), and those whose name starts with none of the letters
       above; from the export's index, made once for every page (a key over
       every record was made again by each). -->
  <xsl:variable name="others" select="site:index-others($letters)"/>

  <!-- The letters are walked one by one rather than grouped with
       generate-id(), which is not safe while other documents are made from
       the same export at the same time. -->
  <xsl:template name="nav">
    <xsl:param name="rest"/>
    <xsl:if test="$rest != ''">
      <xsl:variable name="letter" select="substring($rest, 1, 1)"/>
      <xsl:if test="site:index-letter($letter)">
        <a href="#L-{$letter}"><xsl:value-of select="$letter"/></a><xsl:text> </xsl:text>
      </xsl:if>
      <xsl:call-template name="nav"><xsl:with-param name="rest" select="substring($rest, 2)"/></xsl:call-template>
    </xsl:if>
  </xsl:template>

  <!-- The records sorted by name and id, each an item of the linked name,
       the kind and, but for a module, the module that holds it; in blocks
       of 200 as "listblocks" writes them. Made by the site functions a
       block at a time as it is copied: a letter's items made at once were
       held twice, as a tree of their own and in the page. -->
  <xsl:template name="entries">
    <xsl:param name="records"/>
    <xsl:for-each select="site:index-blocks($records, $extension, 200)/block">
      <div class="rowblock"><ul class="index"><xsl:copy-of select="site:rows-block(.)"/></ul></div>
      <xsl:if test="site:flush()"/>
    </xsl:for-each>
  </xsl:template>

  <xsl:template name="sections">
    <xsl:param name="rest"/>
    <xsl:if test="$rest != ''">
      <xsl:variable name="letter" select="substring($rest, 1, 1)"/>
      <xsl:variable name="records" select="site:index-letter($letter)"/>
      <xsl:if test="$records">
        <h2 id="L-{$letter}"><xsl:value-of select="$letter"/></h2>
        <xsl:call-template name="entries"><xsl:with-param name="records" select="$records"/></xsl:call-template>
      </xsl:if>
      <xsl:call-template name="sections"><xsl:with-param name="rest" select="substring($rest, 2)"/></xsl:call-template>
    </xsl:if>
  </xsl:template>

  <xsl:template match="/">
    <xsl:call-template name="page">
      <xsl:with-param name="title" select="'A-Z'"/>
      <xsl:with-param name="current" select="'Home'"/>
      <xsl:with-param name="inplace" select="true()"/>
    </xsl:call-template>
  </xsl:template>

  <!-- The main part, written in place by "page". -->
  <xsl:template match="/" mode="content">
    <p class="letters">
      <xsl:call-template name="nav"><xsl:with-param name="rest" select="$letters"/></xsl:call-template>
      <xsl:if test="$others"><a href="#L-other">Other</a></xsl:if>
    </p>
    <xsl:call-template name="sections"><xsl:with-param name="rest" select="$letters"/></xsl:call-template>
    <xsl:if test="$others">
      <h2 id="L-other">Other</h2>
      <xsl:call-template name="entries"><xsl:with-param name="records" select="$others"/></xsl:call-template>
    </xsl:if>
  </xsl:template>
</xsl:stylesheet>
