<?xml version="1.0" encoding="UTF-8"?>
<!-- Shared parts of the default templates: the page frame, links between
     documents and the rendering of comments and lists. Every template that
     includes this file defines the variable "ext" (the document extension). -->
<xsl:stylesheet version="1.0"
    xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:site="urn:ortolane:site"
    xmlns:xslt="http://xmlsoft.org/XSLT/namespace"
    exclude-result-prefixes="site xslt">

  <xsl:output method="html" encoding="UTF-8" indent="no"/>

  <!-- The extension as a string: each link reads it, and a tree fragment
       would be turned into its text again for every one. -->
  <xsl:variable name="extension" select="string($ext)"/>

  <!-- The first child of the root, taken by position: a test by name would
       visit every record of the export in every document. -->
  <xsl:variable name="general" select="/Items/*[1]"/>
  <!-- The project's name (ProjectName, else DirectSourceName): made by the
       site function, a string; a global variable is worked out for every
       page, and as a tree of its own this one was a fiftieth of the
       documents' time. -->
  <xsl:variable name="project" select="site:project()"/>

  <!-- The whole page: head, navigation, the content given, footer. With
       "inplace" true the content is rather what the including stylesheet's
       template of mode "content" writes for the root, in place: a large
       content handed over would be made as a tree of its own first and then
       copied into the page. -->
  <xsl:template name="page">
    <xsl:param name="title"/>
    <xsl:param name="kind"/>
    <xsl:param name="current"/>
    <xsl:param name="content"/>
    <xsl:param name="inplace" select="false()"/>
    <xsl:call-template name="pagehead"><xsl:with-param name="title" select="$title"/></xsl:call-template>
    <xsl:call-template name="pagetop"><xsl:with-param name="current" select="$current"/></xsl:call-template>
    <main>
      <xsl:if test="$kind != ''"><p class="kind"><xsl:value-of select="$kind"/></p></xsl:if>
      <h1><xsl:value-of select="$title"/></h1>
      <xsl:choose>
        <xsl:when test="$inplace"><xsl:apply-templates select="/" mode="content"/></xsl:when>
        <xsl:otherwise><xsl:copy-of select="$content"/></xsl:otherwise>
      </xsl:choose>
    </main>
    <xsl:call-template name="pagefoot"/>
  </xsl:template>

  <!-- The parts of the page around its main part. -->
  <!-- The document type, the start of the root and the head, without the
       head's start and end tags and without the body's tags, which HTML
       implies (the page's end ends them): the engine's writer gives a head
       element a declaration of the encoding of its own, three times the
       length of this one, and an element of the root or the body its end
       tags, on every one of a site's thousands of pages. -->
  <xsl:template name="pagehead">
    <xsl:param name="title"/>
    <!-- Values HTML reads without quotes are written without them. The
         document type and the tags around the title are texts written as
         they are. Made by the site function: as a template here, on every
         page, a fiftieth of the documents' time. -->
    <xsl:copy-of select="site:pagehead(string($title))"/>
  </xsl:template>

  <!-- The top bar. The site's links are written out on the pages of the
       site (those given "current"), and on every page of a site without
       scripts; an element's page, of which a site has thousands, carries
       only the link home, and site.js draws the same links from its own
       list. -->
  <xsl:template name="pagetop">
    <xsl:param name="current"/>
    <!-- The page's one header, and the link home its first link: the style
         sheet and the scripts know them so, without a class on every page.
         Made by the site function: as a template here, on every page, a
         thirtieth of the documents' time. -->
    <xsl:copy-of select="site:pagetop(string($current), $extension)"/>
  </xsl:template>

  <!-- What made the site and when, on the site's own pages and its modules'
       ("colophon"): an element's page, of which a site has thousands, would
       repeat the same line. -->
  <xsl:template name="pagefoot">
    <xsl:param name="colophon" select="true()"/>
    <!-- site.js loads search.js, which puts the search box into the top bar
         (the script where IncludeJS is '1'). Made by the site function: as a
         template here, on every page, a fortieth of the documents' time. -->
    <xsl:copy-of select="site:pagefoot(boolean($colophon))"/>
  </xsl:template>

  <xsl:template name="navlink">
    <xsl:param name="doc"/>
    <xsl:param name="text"/>
    <xsl:param name="current"/>
    <a href="{$doc}.{$extension}">
      <xsl:if test="$doc = $current"><xsl:attribute name="aria-current">page</xsl:attribute></xsl:if>
      <xsl:value-of select="$text"/>
    </a>
  </xsl:template>

  <!-- The name of a record as readers know it: as declared (TItemList<T>)
       where the export's name carries a generic count (TItemList<1>). The
       templates of links below write it out: they run for every link. -->
  <xsl:template name="name">
    <xsl:param name="r"/>
    <xsl:choose>
      <xsl:when test="$r/DisplayName"><xsl:value-of select="$r/DisplayName"/></xsl:when>
      <xsl:otherwise><xsl:value-of select="site:name($r)"/></xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- A member's name after its type's ("TShape.Paint"), and the type's
       after every type it is nested in ("TTree.TNode.TLink.Reset"), as the
       indexes and the search name it: the many pages of members named
       Create or Paint tell each other apart by their titles. What a routine
       declares is named after the routine. An interface's owner is its
       ancestor, no type it is a member of. Made
       by the site function: as a template here a twentieth of the documents'
       time. -->
  <xsl:template name="qualname">
    <xsl:param name="r"/>
    <xsl:value-of select="site:qualname($r)"/>
  </xsl:template>

  <!-- A link to the record with the given id: an anchor when the record gets a
       document of its own, else its name; "-" for an unknown record. Made by
       the site function: the links of an element page's facts and references
       took a seventh of all the documents' time as a template. -->
  <xsl:template name="link">
    <xsl:param name="id"/>
    <xsl:copy-of select="site:link($id, $extension)/node()"/>
  </xsl:template>

  <!-- The same with the name after its type's ("TShape.Paint", as "qualname"
       writes it): a member named alone does not say whose it is. -->
  <xsl:template name="qlink">
    <xsl:param name="id"/>
    <xsl:copy-of select="site:qlink($id, $extension)/node()"/>
  </xsl:template>

  <!-- A link to a record node. -->
  <xsl:template name="recordlink">
    <xsl:param name="r"/>
    <xsl:choose>
      <xsl:when test="$r/@link = '1'"><a href="{site:id($r)}.{$extension}"><xsl:choose><xsl:when test="$r/DisplayName"><xsl:value-of select="$r/DisplayName"/></xsl:when><xsl:otherwise><xsl:value-of select="site:name($r)"/></xsl:otherwise></xsl:choose></a></xsl:when>
      <xsl:otherwise><xsl:choose><xsl:when test="$r/DisplayName"><xsl:value-of select="$r/DisplayName"/></xsl:when><xsl:otherwise><xsl:value-of select="site:name($r)"/></xsl:otherwise></xsl:choose></xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- The link of a class or of a class's kin on a class page: its name, and
       its module's name before it in the title ("Checks.Assert"), so that
       two classes of one name in different units read apart without a unit
       written before either. -->
  <xsl:template name="titledrecordlink">
    <xsl:param name="r"/>
    <xsl:choose>
      <!-- A nested type's title names the types that hold it: two classes
           TAnimation nested in two controls of one unit read apart. -->
      <xsl:when test="$r/@link = '1'"><xsl:variable name="full" select="id(site:id($r))"/><a href="{site:id($r)}.{$extension}"><xsl:attribute name="title"><xsl:value-of select="site:name(id($r/@modid))"/>.<xsl:choose><xsl:when test="$full"><xsl:value-of select="site:qualname($full)"/></xsl:when><xsl:otherwise><xsl:value-of select="site:name($r)"/></xsl:otherwise></xsl:choose></xsl:attribute><xsl:call-template name="name"><xsl:with-param name="r" select="$r"/></xsl:call-template></a></xsl:when>
      <xsl:otherwise><xsl:call-template name="name"><xsl:with-param name="r" select="$r"/></xsl:call-template></xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- The link of a record named as the page's own element is (Checks.Assert
       on the page of Checks.More.Assert) is titled with its module's name, so
       that neither reads as the other; else the template "link". -->
  <xsl:template name="namesakelink">
    <xsl:param name="id"/>
    <xsl:param name="own"/>
    <xsl:variable name="r" select="id($id)"/>
    <xsl:choose>
      <xsl:when test="$r and site:same-name($r, $own) and string($r/@modid) != string($own/@modid)">
        <xsl:call-template name="titledrecordlink"><xsl:with-param name="r" select="$r"/></xsl:call-template>
      </xsl:when>
      <xsl:otherwise><xsl:call-template name="link"><xsl:with-param name="id" select="$id"/></xsl:call-template></xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- A link to a generic's record named by the instance of it that a
       declaration writes (TPair<Integer, string>), as a Type row names one;
       the text alone where the generic has no document. -->
  <xsl:template name="instancelink">
    <xsl:param name="id"/>
    <xsl:param name="text"/>
    <xsl:variable name="r" select="id($id)"/>
    <xsl:choose>
      <xsl:when test="$r/@link = '1'"><a href="{site:id($r)}.{$extension}"><xsl:value-of select="$text"/></a></xsl:when>
      <xsl:otherwise><xsl:value-of select="$text"/></xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- A path that a narrow column breaks only after a slash (or, in its
       file's name, after a dot): a wbr after each. -->
  <xsl:template name="breakablepath">
    <xsl:param name="text"/>
    <xsl:param name="at" select="'/'"/>
    <xsl:choose>
      <xsl:when test="contains($text, $at) and substring-after($text, $at) != ''">
        <xsl:value-of select="substring-before($text, $at)"/><xsl:value-of select="$at"/><xsl:text disable-output-escaping="yes">&lt;wbr&gt;</xsl:text>
        <xsl:call-template name="breakablepath">
          <xsl:with-param name="text" select="substring-after($text, $at)"/>
          <xsl:with-param name="at" select="$at"/>
        </xsl:call-template>
      </xsl:when>
      <xsl:when test="$at = '/'">
        <xsl:call-template name="breakablepath">
          <xsl:with-param name="text" select="$text"/>
          <xsl:with-param name="at" select="'.'"/>
        </xsl:call-template>
      </xsl:when>
      <xsl:otherwise><xsl:value-of select="$text"/></xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- Comma-separated links to the records referred to by Item children. -->
  <xsl:template name="reflist">
    <xsl:param name="items"/>
    <xsl:param name="qualified" select="false()"/>
    <xsl:for-each select="$items">
      <xsl:if test="position() &gt; 1">, </xsl:if>
      <xsl:choose>
        <xsl:when test="$qualified"><xsl:call-template name="qlink"><xsl:with-param name="id" select="site:id(.)"/></xsl:call-template></xsl:when>
        <xsl:otherwise><xsl:call-template name="link"><xsl:with-param name="id" select="site:id(.)"/></xsl:call-template></xsl:otherwise>
      </xsl:choose>
      <!-- A long list goes out to the page as it is made (see recordtable). -->
      <xsl:if test="position() mod 200 = 0 and site:flush()"/>
    </xsl:for-each>
  </xsl:template>

  <!-- The start of the context record's description for a table row; a
       description cut short ends in an ellipsis (made by the site function,
       which also writes the names of the references in a summary). -->
  <xsl:template name="shortdesc">
    <xsl:value-of select="site:shortdesc(.)"/>
  </xsl:template>

  <!-- The comment of a record: plain text, or the elements of an XML
       documentation comment. -->
  <xsl:template name="info">
    <xsl:param name="r"/>
    <!-- Whether a record without one says so. -->
    <xsl:param name="none" select="true()"/>
    <xsl:choose>
      <xsl:when test="$r/Info/Comments">
        <div class="comment"><xsl:value-of select="$r/Info/Comments"/></div>
      </xsl:when>
      <xsl:when test="$r/Info/*">
        <div class="comment"><xsl:call-template name="xmldoc"><xsl:with-param name="i" select="$r/Info"/></xsl:call-template></div>
      </xsl:when>
      <xsl:when test="$none"><p class="none">No description.</p></xsl:when>
    </xsl:choose>
  </xsl:template>

  <!-- An XML documentation comment in the order a reader looks for its
       parts: the summary and whatever else it says, then the parameters,
       the result, the exceptions, the remarks, the examples and the
       references. -->
  <xsl:template name="xmldoc">
    <xsl:param name="i"/>
    <xsl:apply-templates select="$i/summary" mode="info"/>
    <xsl:apply-templates select="$i/*[not(self::summary or self::param or self::typeparam or self::returns or self::value or self::exception or self::remarks or self::example or self::see or self::seealso)]" mode="info"/>
    <xsl:if test="$i/param">
      <h3>Parameters</h3>
      <dl class="params"><xsl:for-each select="$i/param"><dt><code><xsl:value-of select="@name"/></code></dt><dd><xsl:apply-templates mode="info"/></dd></xsl:for-each></dl>
    </xsl:if>
    <xsl:if test="$i/typeparam">
      <h3>Type parameters</h3>
      <dl class="params"><xsl:for-each select="$i/typeparam"><dt><code><xsl:value-of select="@name"/></code></dt><dd><xsl:apply-templates mode="info"/></dd></xsl:for-each></dl>
    </xsl:if>
    <xsl:for-each select="$i/returns"><h3>Returns</h3><div class="doc"><xsl:apply-templates mode="info"/></div></xsl:for-each>
    <xsl:for-each select="$i/value"><h3>Value</h3><div class="doc"><xsl:apply-templates mode="info"/></div></xsl:for-each>
    <xsl:if test="$i/exception">
      <h3>Exceptions</h3>
      <dl class="params"><xsl:for-each select="$i/exception"><dt><code><xsl:call-template name="crefname"/></code></dt><dd><xsl:apply-templates mode="info"/></dd></xsl:for-each></dl>
    </xsl:if>
    <xsl:for-each select="$i/remarks"><h3>Remarks</h3><div class="doc"><xsl:apply-templates mode="info"/></div></xsl:for-each>
    <xsl:for-each select="$i/example"><h3>Example</h3><div class="doc"><xsl:apply-templates mode="info"/></div></xsl:for-each>
    <xsl:if test="$i/see | $i/seealso">
      <h3>See also</h3>
      <ul class="seealso"><xsl:for-each select="$i/see | $i/seealso"><li><xsl:apply-templates select="." mode="info"/></li></xsl:for-each></ul>
    </xsl:if>
  </xsl:template>

  <!-- The name the context element's cref gives, linked to its page when a
       linked record has that name. -->
  <xsl:template name="crefname">
    <xsl:variable name="to" select="site:cref(string(@cref), site:id(ancestor::Item[1]))"/>
    <xsl:variable name="shown" select="site:cref-text(string(@cref))"/>
    <xsl:choose>
      <xsl:when test="$to != ''"><a href="{$to}.{$extension}"><xsl:value-of select="$shown"/></a></xsl:when>
      <xsl:otherwise><xsl:value-of select="$shown"/></xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- A paragraph holds no block (code, paragraph, list, note): a text that
       does is a division of its own, so that the page nests as written. -->
  <xsl:template name="paragraph">
    <xsl:param name="class"/>
    <xsl:choose>
      <xsl:when test=".//code | .//para | .//list | .//note | .//example"><div><xsl:call-template name="classattr"><xsl:with-param name="class" select="$class"/></xsl:call-template><xsl:apply-templates mode="info"/></div></xsl:when>
      <xsl:otherwise><p><xsl:call-template name="classattr"><xsl:with-param name="class" select="$class"/></xsl:call-template><xsl:apply-templates mode="info"/></p></xsl:otherwise>
    </xsl:choose>
  </xsl:template>
  <xsl:template name="classattr">
    <xsl:param name="class"/>
    <xsl:if test="$class != ''"><xsl:attribute name="class"><xsl:value-of select="$class"/></xsl:attribute></xsl:if>
  </xsl:template>
  <xsl:template match="summary" mode="info"><xsl:call-template name="paragraph"><xsl:with-param name="class" select="'summary'"/></xsl:call-template></xsl:template>
  <xsl:template match="para" mode="info"><xsl:call-template name="paragraph"/></xsl:template>
  <xsl:template match="note" mode="info"><div class="note"><xsl:apply-templates mode="info"/></div></xsl:template>
  <xsl:template match="c" mode="info"><code><xsl:apply-templates mode="info"/></code></xsl:template>
  <xsl:template match="code" mode="info"><pre class="Code"><xsl:apply-templates mode="info"/></pre></xsl:template>
  <xsl:template match="paramref | typeparamref" mode="info"><code><xsl:value-of select="@name"/></code></xsl:template>
  <!-- A reference: to a declaration (cref), a word of the language
       (langword) or a web page (href; only http and https addresses become
       links, as the text came from a source file). -->
  <xsl:template match="see | seealso" mode="info">
    <xsl:choose>
      <xsl:when test="@cref">
        <code><xsl:choose><xsl:when test="node()"><xsl:variable name="to" select="site:cref(string(@cref), site:id(ancestor::Item[1]))"/><xsl:choose><xsl:when test="$to != ''"><a href="{$to}.{$extension}"><xsl:apply-templates mode="info"/></a></xsl:when><xsl:otherwise><xsl:apply-templates mode="info"/></xsl:otherwise></xsl:choose></xsl:when><xsl:otherwise><xsl:call-template name="crefname"/></xsl:otherwise></xsl:choose></code>
      </xsl:when>
      <xsl:when test="@langword"><code><xsl:value-of select="@langword"/></code></xsl:when>
      <xsl:when test="@href">
        <xsl:variable name="text"><xsl:choose><xsl:when test="node()"><xsl:apply-templates mode="info"/></xsl:when><xsl:otherwise><xsl:value-of select="@href"/></xsl:otherwise></xsl:choose></xsl:variable>
        <xsl:choose>
          <xsl:when test="starts-with(@href, 'http://') or starts-with(@href, 'https://')"><a href="{@href}"><xsl:copy-of select="$text"/></a></xsl:when>
          <xsl:otherwise><xsl:copy-of select="$text"/></xsl:otherwise>
        </xsl:choose>
      </xsl:when>
      <xsl:otherwise><xsl:apply-templates mode="info"/></xsl:otherwise>
    </xsl:choose>
  </xsl:template>
  <!-- Lists: bullets, numbers or a table of terms and their descriptions;
       an item of a term and a description shows both. -->
  <xsl:template match="list" mode="info">
    <xsl:choose>
      <xsl:when test="@type = 'table'">
        <table class="list">
          <xsl:for-each select="listheader"><thead><tr><th><xsl:apply-templates select="term" mode="info"/></th><th><xsl:apply-templates select="description" mode="info"/></th></tr></thead></xsl:for-each>
          <tbody><xsl:for-each select="item"><tr><td><xsl:apply-templates select="term" mode="info"/></td><td><xsl:choose><xsl:when test="description"><xsl:apply-templates select="description" mode="info"/></xsl:when><xsl:otherwise><xsl:apply-templates mode="info"/></xsl:otherwise></xsl:choose></td></tr></xsl:for-each></tbody>
        </table>
      </xsl:when>
      <xsl:when test="@type = 'number'"><ol><xsl:apply-templates select="item" mode="info"/></ol></xsl:when>
      <xsl:otherwise><ul><xsl:apply-templates select="item" mode="info"/></ul></xsl:otherwise>
    </xsl:choose>
  </xsl:template>
  <xsl:template match="item" mode="info">
    <li><xsl:choose>
      <xsl:when test="term"><b><xsl:apply-templates select="term" mode="info"/></b><xsl:if test="description"> &#8211; <xsl:apply-templates select="description" mode="info"/></xsl:if></xsl:when>
      <xsl:otherwise><xsl:apply-templates mode="info"/></xsl:otherwise>
    </xsl:choose></li>
  </xsl:template>
  <xsl:template match="term | description" mode="info"><xsl:apply-templates mode="info"/></xsl:template>
  <!-- Any other element of the comment: its text, in a paragraph of its own
       at the top level. -->
  <xsl:template match="Info/*" mode="info" priority="-0.25"><xsl:call-template name="paragraph"/></xsl:template>
  <xsl:template match="*" mode="info"><xsl:apply-templates mode="info"/></xsl:template>

  <!-- A block of generated HTML from a tag, with a heading; left out when the
       tag gave nothing or "-". Tags are expanded after the transformation, so
       the block always stands; the stylesheet hides empty ones. -->
  <xsl:template name="block">
    <xsl:param name="heading"/>
    <xsl:param name="tag"/>
    <div class="block">
      <h2><xsl:value-of select="$heading"/></h2>
      <div class="tree"><xsl:value-of select="$tag"/></div>
    </div>
  </xsl:template>

  <!-- Where the record is referred to. -->
  <xsl:template name="refby">
    <xsl:param name="r"/>
    <xsl:if test="site:has-refby($r)">
      <h2>Referenced</h2>
      <table class="list refs">
        <thead><tr><th>Module</th><th>Line</th><th>In</th></tr></thead>
        <!-- A row a reference: the module, the line and the element the
             reference is in; a read and a write on one line are two
             references but read the same here: one row (made by the site
             function: as a loop here a tenth of the documents' time). The
             lines are each row's next to last cell, which the style sheet
             aligns as numbers. -->
        <tbody>
          <xsl:copy-of select="site:refby-rows($r, $extension, true())"/>
        </tbody>
      </table>
    </xsl:if>
  </xsl:template>

  <!-- The facts of an element record; no list without a fact: the owner
       type ("Member of"), the type (a type the run named for itself, "@T0",
       has no name to show: its kind stands for it, linked to its page), the
       type a helper is for, the scope and visibility, the routine the element
       is declared in, the directives, the form and the parent control. The
       module, and the type or routine the element is declared in, are those
       the crumbs above link to: a row of them would say it again on every
       page. Made by the site function, written lean: as a template here a
       ninth of the documents' time. -->
  <xsl:template name="facts">
    <xsl:param name="r"/>
    <xsl:copy-of select="site:facts($r, $extension)"/>
  </xsl:template>

  <!-- A table of records: name, kind and first line of the comment. Long
       tables open fast: the rows come in blocks of 200, each a table of its
       own with the same fixed columns, and the browser lays out only the
       blocks in view. The header is a table of its own above them. -->
  <xsl:template name="recordtable">
    <xsl:param name="records"/>
    <xsl:param name="withmodule" select="false()"/>
    <!-- The rows, sorted by name (the letters a-z as A-Z) and then by id:
         the name, linked when the record has a document; the kind; with
         "withmodule" the module; the short description ("shortdesc"). Made
         by the site functions, which on the indexes of a large library take
         a tenth of the time of this stylesheet's own loop: "blocks" stands
         for the rows in blocks of 200, and each block's rows are made only
         as it is copied, so that the whole table is never held twice (as a
         tree of rows and in the page). -->
    <xsl:variable name="blocks" select="site:record-blocks($records, $withmodule, $extension, 200)"/>
    <xsl:variable name="cols">
      <colgroup><col class="c-name"/><col class="c-kind"/><xsl:if test="$withmodule"><col class="c-module"/></xsl:if><col/></colgroup>
    </xsl:variable>
    <div class="records filterable">
      <table class="list rows">
        <xsl:copy-of select="$cols"/>
        <thead><tr><th>Name</th><th>Kind</th><xsl:if test="$withmodule"><th>Module</th></xsl:if><th class="desc">Description</th></tr></thead>
      </table>
      <xsl:for-each select="$blocks/block">
        <div class="rowblock">
          <table class="list rows">
            <xsl:copy-of select="$cols"/>
            <tbody><xsl:copy-of select="site:rows-block(.)"/></tbody>
          </table>
        </div>
        <!-- Each block goes out to the page as it is made: the page's
             tree held them all until its end. -->
        <xsl:if test="site:flush()"/>
      </xsl:for-each>
    </div>
  </xsl:template>

  <!-- List items (li elements of a fragment, in their order) in blocks of
       200, each a list of its own with the class given, laid out by the
       browser only when in view (see recordtable), written lean (site:lean). The index writes its
       long lists the same way from blocks made on demand (Home.xsl). -->
  <xsl:template name="listblocks">
    <xsl:param name="items"/>
    <xsl:param name="class"/>
    <xsl:for-each select="xslt:node-set($items)/li[position() mod 200 = 1]">
      <div class="rowblock"><ul class="{$class}"><xsl:copy-of select="site:lean(site:block(., 200))"/></ul></div>
      <xsl:if test="site:flush()"/>
    </xsl:for-each>
  </xsl:template>

  <!-- The parts of an element document that all element templates share:
       declaration, description, facts; then what the caller adds; then the
       source and where the element is referenced. What the caller adds is
       "extra", or with "inplace" true what the including stylesheet's
       template of mode "extra" writes for the root, in place (see "page"). -->
  <xsl:template name="element">
    <xsl:param name="r"/>
    <xsl:param name="kind"/>
    <xsl:param name="hassource"/>
    <xsl:param name="extra"/>
    <xsl:param name="inplace" select="false()"/>
    <!-- The page as "page" makes it, with the parts below written in place:
         handed to "page" as its content they would be made as a tree of
         their own first and then copied into the page. -->
    <!-- The parts made by site functions are called here without their
         templates ("pagehead", "pagetop", "crumbs", "facts", "pagefoot"),
         which add only a call's cost on each of thousands of pages. -->
    <xsl:variable name="title" select="site:qualname($r)"/>
    <xsl:copy-of select="site:pagehead($title)"/>
    <xsl:copy-of select="site:pagetop('', $extension)"/>
    <main>
      <xsl:copy-of select="site:crumbs($r, $extension)"/>
      <xsl:if test="$kind != ''"><p class="kind"><xsl:value-of select="$kind"/></p></xsl:if>
      <h1><xsl:value-of select="$title"/></h1>
      <!-- An element without a comment goes straight on to its declaration:
           most have none, and a line saying so on each of thousands of
           pages told no more than its absence does. The template is called
           only for a record with a comment: its three tests and the call
           cost a hundredth of the documents' time on the others. -->
      <xsl:if test="$r/Info"><xsl:call-template name="info"><xsl:with-param name="r" select="$r"/><xsl:with-param name="none" select="false()"/></xsl:call-template></xsl:if>
      <h2>Declaration</h2>
      <pre class="Code decl">{#Decl}</pre>
      <xsl:text>{#DeclLine}</xsl:text>
      <xsl:copy-of select="site:facts($r, $extension)"/>
      <xsl:choose>
        <xsl:when test="$inplace"><xsl:apply-templates select="/" mode="extra"/></xsl:when>
        <xsl:otherwise><xsl:copy-of select="$extra"/></xsl:otherwise>
      </xsl:choose>
      <xsl:if test="$hassource = '1'">
        <h2>Source</h2><xsl:text>{#ListingLink}</xsl:text>
      </xsl:if>
      <xsl:call-template name="refby"><xsl:with-param name="r" select="$r"/></xsl:call-template>
    </main>
    <xsl:copy-of select="site:pagefoot(false())"/>
  </xsl:template>

  <!-- Where an element is: its module, the types (or the routine) it is
       declared in, outermost first, each a link, then its own name; at most
       twelve steps between the module and the element, a type the run named
       ("@T0") left out: it has no name to show. Made by the site function:
       as a template here a ninth of the documents' time. -->
  <xsl:template name="crumbs">
    <xsl:param name="r"/>
    <xsl:copy-of select="site:crumbs($r, $extension)"/>
  </xsl:template>

  <!-- Members of a structured type, by visibility order of appearance. -->
  <xsl:template name="members">
    <xsl:param name="r"/>
    <xsl:variable name="m" select="site:members(site:id($r))"/>
    <!-- The pieces of the tag of a member's declaration, between which the
         member's id goes: written whole, "{#DeclByID}" would be read as a
         tag of its own while the template loads. -->
    <xsl:variable name="declopen"><xsl:text>{</xsl:text>#DeclByID</xsl:variable>
    <xsl:variable name="declclose"><xsl:text>}</xsl:text></xsl:variable>
    <h2>Members</h2>
    <xsl:choose>
      <xsl:when test="$m">
        <table class="list" data-nav="Members">
          <thead><tr><th>Name</th><th>Kind</th><th>Visibility</th><th class="desc">Description</th></tr></thead>
          <!-- A row a member: its name, kind and visibility, then its
               declaration's tag (its parameters, by which overloads differ; a
               property's type and accessors; a field's type; a constant's
               value) and its description, the row's last cell, which the
               style sheet dims (and hides on narrow screens) as such. Made
               by the site function and written lean, as the long lists'
               rows are: as a loop here a tenth of the documents' time. -->
          <tbody><xsl:copy-of select="site:member-rows($m, $extension, string($declopen), string($declclose))"/></tbody>
        </table>
      </xsl:when>
      <xsl:otherwise><p class="none">No documented members.</p></xsl:otherwise>
    </xsl:choose>
  </xsl:template>

</xsl:stylesheet>
