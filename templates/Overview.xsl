<?xml version="1.0" encoding="UTF-8"?>
<!-- Overview: figures of the run and the open tasks. -->
<xsl:stylesheet version="1.0"
    xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:site="urn:ortolane:site"
    exclude-result-prefixes="site">
  <xsl:include href="Common.xsl"/>
  <xsl:variable name="ext">{#Extension}</xsl:variable>
  <xsl:key name="bykind" match="/Items/Item" use="@kind"/>
  <xsl:template match="/">
    <xsl:call-template name="page">
      <xsl:with-param name="title" select="'Overview'"/>
      <xsl:with-param name="current" select="'Overview'"/>
      <xsl:with-param name="content">
        <h2>Figures</h2>
        <table class="list">
          <thead><tr><th>Kind</th><th class="num">Count</th></tr></thead>
          <tbody>
            <xsl:for-each select="/Items/Item[generate-id() = generate-id(key('bykind', @kind)[1])]">
              <xsl:sort select="@kind"/>
              <xsl:variable name="k" select="@kind"/>
              <tr><td><xsl:choose><xsl:when test="$k = ''">Operator</xsl:when><xsl:otherwise><xsl:value-of select="$k"/></xsl:otherwise></xsl:choose></td>
                <td class="num"><xsl:value-of select="count(key('bykind', $k))"/></td></tr>
            </xsl:for-each>
          </tbody>
        </table>
        <h2>Tasks</h2>
        <xsl:choose>
          <xsl:when test="/Items/GlobalTodos/Todo | /Items/Item/Todos/Todo">
            <table class="list filterable">
              <thead><tr><th>Task</th><th>Where</th><th class="num">Priority</th><th>Owner</th><th>Category</th><th>Done</th></tr></thead>
              <tbody>
                <xsl:for-each select="/Items/GlobalTodos/Todo | /Items/Item/Todos/Todo">
                  <tr>
                    <xsl:if test="@done = '1'"><xsl:attribute name="class">done</xsl:attribute></xsl:if>
                    <td><xsl:value-of select="Text"/></td>
                    <td><xsl:choose>
                      <xsl:when test="@modid"><xsl:call-template name="link"><xsl:with-param name="id" select="@modid"/></xsl:call-template>, line <xsl:value-of select="@line"/></xsl:when>
                      <xsl:otherwise>Task file</xsl:otherwise></xsl:choose></td>
                    <td class="num"><xsl:value-of select="Priority"/></td>
                    <td><xsl:value-of select="Owner"/></td>
                    <td><xsl:value-of select="Category"/></td>
                    <td><xsl:if test="@done = '1'">yes</xsl:if></td>
                  </tr>
                </xsl:for-each>
              </tbody>
            </table>
          </xsl:when>
          <xsl:otherwise><p class="none">No tasks.</p></xsl:otherwise>
        </xsl:choose>
      </xsl:with-param>
    </xsl:call-template>
  </xsl:template>
</xsl:stylesheet>
