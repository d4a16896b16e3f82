<?xml version="1.0" encoding="UTF-8"?>
<!-- Settings: how the documentation was made. -->
<xsl:stylesheet version="1.0"
    xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:site="urn:ortolane:site"
    exclude-result-prefixes="site">
  <xsl:include href="Common.xsl"/>
  <xsl:variable name="ext" select="'{#Extension}'"/>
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
        <!-- The comment type is the option a project of XML documentation
             comments most often misses. -->
        <h2>Comments</h2>
        <p class="note">
          <xsl:choose>
            <xsl:when test="/Items/*/Info/Comments and /Items/*/Info/*[not(self::Comments)]">Comments were read as each unit is written: as XML documentation in the units that hold XML documentation comments (/// &lt;summary&gt;...&lt;/summary&gt;), as plain text in the others.</xsl:when>
            <xsl:when test="$general/XMLComments = '1'">Comments were read as XML documentation: comment type "XML tags" (CommentsCollectMode=1 in the section General of the project file).</xsl:when>
            <xsl:otherwise>Comments were read as plain text: comment type "Normal" (CommentsCollectMode=0). A project whose comments are XML documentation (/// &lt;summary&gt;...&lt;/summary&gt;) wants the comment type "XML tags" (CommentsCollectMode=1 in the section General of the project file): their summaries, parameters, results, exceptions and references are then shown as such.</xsl:otherwise>
          </xsl:choose>
        </p>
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
