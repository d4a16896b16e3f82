<?xml version="1.0" encoding="UTF-8"?>
<!-- Overview: figures of the run and the open tasks. -->
<xsl:stylesheet version="1.0"
    xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:site="urn:ortolane:site"
    exclude-result-prefixes="site">
  <xsl:include href="Common.xsl"/>
  <xsl:variable name="ext" select="'{#Extension}'"/>
  <!-- One row per kind that occurs; a fixed list. The records of a kind come
       from the export's index. -->
  <xsl:template name="figure">
    <xsl:param name="kind"/>
    <xsl:param name="label"/>
    <xsl:variable name="n" select="count(site:kind-records($kind))"/>
    <xsl:if test="$n &gt; 0">
      <tr><td><xsl:value-of select="$label"/></td><td class="num"><xsl:value-of select="$n"/></td></tr>
    </xsl:if>
  </xsl:template>

  <!-- Every task, selected once: the path visits every record. The union is
       of the lists, one of the task file and one a module, not of the
       tasks: the engine merges a union in a time of its sides' product. -->
  <xsl:variable name="todos" select="(/Items/GlobalTodos | /Items/Item/Todos)/Todo"/>

  <xsl:template match="/">
    <xsl:call-template name="page">
      <xsl:with-param name="title" select="'Overview'"/>
      <xsl:with-param name="current" select="'Overview'"/>
      <xsl:with-param name="inplace" select="true()"/>
    </xsl:call-template>
  </xsl:template>

  <!-- The main part, written in place by "page". -->
  <xsl:template match="/" mode="content">
    <h2>Figures</h2>
    <table class="list">
      <thead><tr><th>Kind</th><th class="num">Count</th></tr></thead>
      <tbody>
        <xsl:call-template name="figure"><xsl:with-param name="kind" select="'Module'"/><xsl:with-param name="label" select="'Modules'"/></xsl:call-template>
        <xsl:call-template name="figure"><xsl:with-param name="kind" select="'Class'"/><xsl:with-param name="label" select="'Classes'"/></xsl:call-template>
        <xsl:call-template name="figure"><xsl:with-param name="kind" select="'Interface'"/><xsl:with-param name="label" select="'Interfaces'"/></xsl:call-template>
        <xsl:call-template name="figure"><xsl:with-param name="kind" select="'Dispinterface'"/><xsl:with-param name="label" select="'Dispatch interfaces'"/></xsl:call-template>
        <xsl:call-template name="figure"><xsl:with-param name="kind" select="'Type'"/><xsl:with-param name="label" select="'Other types'"/></xsl:call-template>
        <xsl:call-template name="figure"><xsl:with-param name="kind" select="'Constant'"/><xsl:with-param name="label" select="'Constants'"/></xsl:call-template>
        <xsl:call-template name="figure"><xsl:with-param name="kind" select="'Typed Constant'"/><xsl:with-param name="label" select="'Typed constants'"/></xsl:call-template>
        <xsl:call-template name="figure"><xsl:with-param name="kind" select="'Resourcestring'"/><xsl:with-param name="label" select="'Resource strings'"/></xsl:call-template>
        <xsl:call-template name="figure"><xsl:with-param name="kind" select="'Variable'"/><xsl:with-param name="label" select="'Variables'"/></xsl:call-template>
        <xsl:call-template name="figure"><xsl:with-param name="kind" select="'Field'"/><xsl:with-param name="label" select="'Fields'"/></xsl:call-template>
        <xsl:call-template name="figure"><xsl:with-param name="kind" select="'Property'"/><xsl:with-param name="label" select="'Properties'"/></xsl:call-template>
        <xsl:call-template name="figure"><xsl:with-param name="kind" select="'Procedure'"/><xsl:with-param name="label" select="'Procedures'"/></xsl:call-template>
        <xsl:call-template name="figure"><xsl:with-param name="kind" select="'Function'"/><xsl:with-param name="label" select="'Functions'"/></xsl:call-template>
        <xsl:call-template name="figure"><xsl:with-param name="kind" select="'Constructor'"/><xsl:with-param name="label" select="'Constructors'"/></xsl:call-template>
        <xsl:call-template name="figure"><xsl:with-param name="kind" select="'Destructor'"/><xsl:with-param name="label" select="'Destructors'"/></xsl:call-template>
        <xsl:call-template name="figure"><xsl:with-param name="kind" select="''"/><xsl:with-param name="label" select="'Operators'"/></xsl:call-template>
        <xsl:call-template name="figure"><xsl:with-param name="kind" select="'Main Block'"/><xsl:with-param name="label" select="'Main blocks'"/></xsl:call-template>
        <xsl:call-template name="figure"><xsl:with-param name="kind" select="'Initialization'"/><xsl:with-param name="label" select="'Initialization sections'"/></xsl:call-template>
        <xsl:call-template name="figure"><xsl:with-param name="kind" select="'Finalization'"/><xsl:with-param name="label" select="'Finalization sections'"/></xsl:call-template>
      </tbody>
    </table>
    <h2>Tasks</h2>
    <xsl:choose>
      <xsl:when test="$todos">
        <table class="list filterable">
          <thead><tr><th>Task</th><th>Where</th><th class="num">Priority</th><th>Owner</th><th>Category</th><th>Done</th></tr></thead>
          <!-- The rows written lean (site:lean): a large library has
               thousands of tasks. -->
          <xsl:variable name="rows">
            <xsl:for-each select="$todos">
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
          </xsl:variable>
          <tbody><xsl:copy-of select="site:lean($rows)"/></tbody>
        </table>
      </xsl:when>
      <xsl:otherwise><p class="none">No tasks.</p></xsl:otherwise>
    </xsl:choose>
  </xsl:template>
</xsl:stylesheet>
