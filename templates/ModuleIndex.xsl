<?xml version="1.0" encoding="UTF-8"?>
<!-- Module index: every module with its file, and the uses tree of the main file. -->
<xsl:stylesheet version="1.0"
    xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:site="urn:ortolane:site"
    exclude-result-prefixes="site">
  <xsl:include href="Common.xsl"/>
  <xsl:variable name="ext" select="'{#Extension}'"/>
  <xsl:template match="/">
    <xsl:call-template name="page">
      <xsl:with-param name="title" select="'Modules'"/>
      <xsl:with-param name="current" select="'ModuleIndex'"/>
      <xsl:with-param name="inplace" select="true()"/>
    </xsl:call-template>
  </xsl:template>

  <!-- The main part, written in place by "page". -->
  <xsl:template match="/" mode="content">
    <table class="list filterable">
      <thead><tr><th>Module</th><th>File</th><th class="num">Size</th><th>Modified</th><th class="desc">Description</th></tr></thead>
      <tbody>
        <xsl:for-each select="site:kind-records('Module')">
          <xsl:sort select="translate(site:name(.), 'abcdefghijklmnopqrstuvwxyz', 'ABCDEFGHIJKLMNOPQRSTUVWXYZ')"/>
          <tr>
            <td><xsl:call-template name="recordlink"><xsl:with-param name="r" select="."/></xsl:call-template></td>
            <td class="path"><xsl:call-template name="breakablepath"><xsl:with-param name="text" select="site:fact(., 'Path')"/></xsl:call-template></td>
            <td class="num"><xsl:value-of select="site:fact(., 'Size')"/></td>
            <td><xsl:value-of select="site:fact(., 'Modified')"/></td>
            <td class="desc"><xsl:call-template name="shortdesc"/></td>
          </tr>
          <!-- The rows made so far go out to the page: held until its end,
               a large library's were a tree of twenty times their text. -->
          <xsl:if test="site:flush()"/>
        </xsl:for-each>
      </tbody>
    </table>
    <!-- A library read from its folder has no main file of its own. -->
    <xsl:if test="not($general/LibraryFolder)">
      <h2>Uses of the main file</h2>
      <div class="tree">{#AllModCallsHier}</div>
    </xsl:if>
  </xsl:template>
</xsl:stylesheet>
