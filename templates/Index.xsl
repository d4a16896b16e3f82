<?xml version="1.0" encoding="UTF-8"?>
<!-- The first page of the site (the main document a run opens): what was
     documented, and where to go next. -->
<xsl:stylesheet version="1.0"
    xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:site="urn:ortolane:site"
    exclude-result-prefixes="site">
  <xsl:include href="Common.xsl"/>
  <xsl:variable name="ext" select="'{#Extension}'"/>
  <xsl:template match="/">
    <xsl:call-template name="page">
      <xsl:with-param name="title" select="$project"/>
      <xsl:with-param name="current" select="'Index'"/>
      <xsl:with-param name="content">
        <xsl:if test="$general/Description">
          <p class="lead"><xsl:value-of select="$general/Description"/></p>
        </xsl:if>
        <!-- The records of a kind and the routines come from the export's index:
             a test of every record's kind takes long on a large export. -->
        <xsl:variable name="main" select="site:kind-records('Module')[MainFile = '1']"/>
        <!-- A library documented from its folder is its folder's units: the
             program it was read through is no part of it. -->
        <xsl:variable name="library" select="$general/LibraryFolder"/>
        <dl class="facts">
          <xsl:choose>
            <xsl:when test="$library">
              <dt>Folder</dt>
              <dd class="path"><xsl:value-of select="$library"/></dd>
            </xsl:when>
            <xsl:when test="$main">
              <dt>Main file</dt>
              <dd><xsl:call-template name="recordlink"><xsl:with-param name="r" select="$main[1]"/></xsl:call-template></dd>
            </xsl:when>
          </xsl:choose>
          <xsl:if test="$general/Compiler"><dt>Compiler</dt><dd><xsl:value-of select="$general/Compiler"/></dd></xsl:if>
          <dt><xsl:choose><xsl:when test="$library">Units</xsl:when><xsl:otherwise>Modules</xsl:otherwise></xsl:choose></dt>
          <dd><xsl:value-of select="count(site:kind-records('Module'))"/></dd>
          <dt>Classes</dt><dd><xsl:value-of select="count(site:kind-records('Class'))"/></dd>
          <!-- The routines as the Routines index lists them, whether they call
               anything or not; its module blocks (a unit's initialization,
               a program's main block) are no routines. -->
          <dt>Routines</dt><dd><xsl:value-of select="count(site:routines()[(@link = '1' or @kind = '') and @kind != 'Main Block' and @kind != 'Initialization' and @kind != 'Finalization'])"/></dd>
        </dl>
        <div class="cards">
          <a class="card" href="Contents.{$ext}"><strong>Contents</strong><span>Every module with what it declares</span></a>
          <a class="card" href="Overview.{$ext}"><strong>Overview</strong><span>Figures and open tasks</span></a>
          <a class="card" href="ModuleIndex.{$ext}"><strong>Modules</strong><span>Units, programs and libraries, and how they use each other</span></a>
          <a class="card" href="ClassIndex.{$ext}"><strong>Classes</strong><span>The class hierarchy</span></a>
          <a class="card" href="SubprogIndex.{$ext}"><strong>Routines</strong><span>Procedures, functions and methods</span></a>
          <a class="card" href="IdentifierIndex.{$ext}"><strong>Identifiers</strong><span>Constants, variables, types and members</span></a>
          <a class="card" href="Home.{$ext}"><strong>A-Z</strong><span>Everything in alphabetical order</span></a>
          <a class="card" href="Settings.{$ext}"><strong>Settings</strong><span>How this documentation was made</span></a>
        </div>
      </xsl:with-param>
    </xsl:call-template>
  </xsl:template>
</xsl:stylesheet>
