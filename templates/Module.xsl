<?xml version="1.0" encoding="UTF-8"?>
<!-- The document of a module: its file, what it uses and what uses it, what it declares, its blocks and tasks. -->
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
  <!-- The page as "page" makes it, with its main part written in place (a
       module's tables are large: as the content of "page" they would be made
       as a tree of their own first and then copied into the page). -->
  <xsl:template match="/">
    <xsl:call-template name="pagehead"><xsl:with-param name="title" select="site:name($self)"/></xsl:call-template>
    <xsl:call-template name="pagetop"/>
    <main>
          <nav aria-label="Where"><a href="ModuleIndex.{$ext}">Modules</a><xsl:text> &#8250; </xsl:text><span aria-current="page"><xsl:value-of select="site:name($self)"/></span></nav>
          <p class="kind"><xsl:value-of select="$selfKind"/></p>
          <h1><xsl:value-of select="site:name($self)"/></h1>
          <xsl:call-template name="info"><xsl:with-param name="r" select="$self"/></xsl:call-template>
          <dl class="facts">
            <dt>File</dt><dd class="path"><xsl:value-of select="site:fact($self, 'Path')"/></dd>
            <xsl:if test="site:has-fact($self, 'Size')"><dt>Size</dt><dd><xsl:value-of select="site:fact($self, 'Size')"/> bytes</dd></xsl:if>
            <xsl:if test="site:has-fact($self, 'Modified')"><dt>Modified</dt><dd><xsl:value-of select="site:fact($self, 'Modified')"/></dd></xsl:if>
            <xsl:if test="$self/MainFile = '1'"><dt>Main file</dt><dd>yes</dd></xsl:if>
            <xsl:if test="$self/IsForm = '1'"><dt>Form</dt><dd>yes</dd></xsl:if>
            <xsl:if test="$self/Directives/Item">
              <dt>Directives</dt>
              <dd><xsl:for-each select="$self/Directives/Item"><xsl:if test="position() &gt; 1">, </xsl:if><xsl:value-of select="."/></xsl:for-each></dd>
            </xsl:if>
            <!-- A program or a library has no interface section, and a
                 package contains its units: their rows say so. The file's
                 extension tells a package (.dpk) and a program (.dpr, .lpr),
                 as does a main block in any other file. -->
            <xsl:variable name="path" select="site:fact($self, 'Path')"/>
            <xsl:variable name="fileext" select="translate(substring($path, string-length($path) - 3), 'ABCDEFGHIJKLMNOPQRSTUVWXYZ', 'abcdefghijklmnopqrstuvwxyz')"/>
            <xsl:choose>
              <xsl:when test="not($self/Used/Item)"/>
              <xsl:when test="$fileext = '.dpk'">
                <dt>Contains</dt>
                <dd><xsl:call-template name="reflist"><xsl:with-param name="items" select="$self/Used/Item"/></xsl:call-template></dd>
              </xsl:when>
              <xsl:when test="$fileext = '.dpr' or $fileext = '.lpr' or $self/HasMain = '1'">
                <dt>Uses</dt>
                <dd><xsl:call-template name="reflist"><xsl:with-param name="items" select="$self/Used/Item"/></xsl:call-template></dd>
              </xsl:when>
              <xsl:otherwise>
                <xsl:if test="$self/Used/Item[@interface = '1']">
                  <dt>Uses in interface</dt>
                  <dd><xsl:call-template name="reflist"><xsl:with-param name="items" select="$self/Used/Item[@interface = '1']"/></xsl:call-template></dd>
                </xsl:if>
                <xsl:if test="$self/Used/Item[@interface = '0']">
                  <dt>Uses in implementation</dt>
                  <dd><xsl:call-template name="reflist"><xsl:with-param name="items" select="$self/Used/Item[@interface = '0']"/></xsl:call-template></dd>
                </xsl:if>
              </xsl:otherwise>
            </xsl:choose>
          </dl>
          <div class="two">
            <div>
              <h2>Uses</h2><xsl:text>{#ModCallsHier2}</xsl:text>
            </div>
            <div>
              <h2>Used by</h2><div class="uptree"><xsl:text>{#ModCalledByHier2}</xsl:text></div>
            </div>
          </div>
          <xsl:if test="$self/IsForm = '1'">
            <h2>Form</h2>
            <div class="tree">{#DfmHier}</div>
          </xsl:if>
          <!-- With the constants, variables and operators of the unit's level
               that have no page of their own: the indexes and the search
               lead to their rows. -->
          <xsl:variable name="decls" select="site:module-records(site:id($self))[(@link = '1' and (not(OwnerTypeID) or (@kind = 'Interface' and not(InheritsID | InheritsName)))) or (@link = '0' and not(OwnerTypeID) and not(OwnerTypeName) and not(SubProgOwnerID) and (@kind = 'Constant' or @kind = 'Typed Constant' or @kind = 'Resourcestring' or @kind = 'Variable' or @kind = ''))]"/>
          <h2>Declarations</h2>
          <xsl:choose>
            <xsl:when test="$decls">
              <div data-nav="Declarations"><xsl:call-template name="recordtable"><xsl:with-param name="records" select="$decls"/></xsl:call-template></div>
            </xsl:when>
            <xsl:otherwise><p class="none">No documented declarations.</p></xsl:otherwise>
          </xsl:choose>
          <xsl:if test="$self/HasMain = '1'">
            <h2>Main block</h2>
            <pre class="Code">{#MainCode}</pre>
          </xsl:if>
          <xsl:if test="$self/HasIni = '1'">
            <h2>Initialization</h2>
            <pre class="Code">{#Init}</pre>
          </xsl:if>
          <xsl:if test="$self/HasFin = '1'">
            <h2>Finalization</h2>
            <pre class="Code">{#Fin}</pre>
          </xsl:if>
          <xsl:if test="$self/Todos/Todo">
            <h2>Tasks</h2>
            <ul class="todos">
              <xsl:for-each select="$self/Todos/Todo">
                <li><xsl:if test="@done = '1'"><xsl:attribute name="class">done</xsl:attribute></xsl:if>
                  <span class="line">line <xsl:value-of select="@line"/></span><xsl:text> </xsl:text><xsl:value-of select="Text"/>
                  <xsl:if test="Owner"> (<xsl:value-of select="Owner"/>)</xsl:if></li>
              </xsl:for-each>
            </ul>
          </xsl:if>
          <xsl:if test="$selfHasSource = '1'">
            <h2>Source</h2>
            <p class="legend">Marked names: <span class="XId">wavy</span> not needed (a unit nothing of which is used here, an element nothing uses) · <span class="EId">dotted</span> declared in the interface, used only in its own unit</p>
            <pre class="Code source">{#Source}</pre>
          </xsl:if>
    </main>
    <xsl:call-template name="pagefoot"/>
  </xsl:template>
</xsl:stylesheet>
