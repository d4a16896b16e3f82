#!/usr/bin/env python3
"""Where the bytes of a documentation site go.

    site_size.py <site folder> [<sources bytes>]

tools/site_size.sh makes and measures the sites of the libraries.

Sums the bytes of the site's files by page kind (module listings, element
pages, index pages, trees, the search index, shared files, the XML export)
and, over all pages, by markup family (listing links, line anchors, tree
markup, the head and the page chrome). With the bytes of the sources it
prints the site's size over theirs, with and without the XML.
"""

import os
import re
import sys
from collections import Counter

site = sys.argv[1]
source = int(sys.argv[2]) if len(sys.argv) > 2 else 0

INDEXES = re.compile(r"^(Home|Contents|Overview|Settings|AllIdentifiers|Index|ModuleIndex|ClassIndex|AllModules|AllClasses|AllTypes|AllConstants|"
                     r"AllVariables|AllFunctions|AllProcedures|All\w*|.*Index\w*)\.htm$", re.I)

kinds, files = Counter(), Counter()
family = Counter()
# What the tags of the templates expand to, whose markup the engine writes
# as the documentation's rules give it, and what is left: the templates' own
# markup and that of the site functions.
EXPANSIONS = [
    ("listings {#Source}", re.compile(rb'<pre class="Code source">(.*?)</pre>', re.S)),
    ("trees {#...Hier}", re.compile(rb'<pre><font class="HierId">(.*?)</pre>', re.S)),
    ("declarations {#Decl}", re.compile(rb'<pre class="Code decl">(.*?)</pre>', re.S)),
    ("member declarations {#DeclByID}", re.compile(rb'<code class="?sig"?>(.*?)</code>', re.S)),
    ("blocks {#Init} {#Fin} {#MainCode}", re.compile(rb'<pre class="Code">(.*?)</pre>', re.S)),
]
expanded = Counter()
sections = Counter()  # element pages: chrome and each headed block
CHROME = [
    ("head", re.compile(rb'^<!DOCTYPE.*?(?=<body>|<header)', re.S)),
    ("top bar and navigation", re.compile(rb'<header[ >].*?</header>|<div class="top".*?</div></div>', re.S)),
    ("foot and script", re.compile(rb'<footer class="foot".*|<div class="foot".*|<script src="site\.js">.*', re.S)),
]
FAMILIES = [
    ("listing <a href> links", re.compile(rb'<a href="[^"]*"[^>]*>')),
    ("link closers </a>", re.compile(rb'</a>')),
    ("line anchors <a name=\"Ln\"></a>", re.compile(rb'<a name="L\d+"></a>')),
    ("id spans <span class=\"Id\">", re.compile(rb'<span class="Id">')),
    ("other spans <span class=..>", re.compile(rb'<span class="(?!Id")[^"]*">')),
    ("span closers </span>", re.compile(rb'</span>')),
    ("title attributes", re.compile(rb' title="[^"]*"')),
    ("style attributes", re.compile(rb' style="[^"]*"')),
    ("class attributes (non-span)", re.compile(rb'<(?!span)\w+[^>]*? class="[^"]*"')),
    ("the head", re.compile(rb'^<!DOCTYPE.*?(?=<body>|<header)', re.S)),
    ("<script>...</script> inline", re.compile(rb'<script>.*?</script>', re.S)),
    ("leading spaces of lines", re.compile(rb'(?m)^[ \t]+')),
    ("CR LF", re.compile(rb'\r\n')),
]


def kind_of(name, head):
    low = name.lower()
    if low.endswith(".xml"):
        return "XML export"
    if low.endswith(".js") and "search" in low:
        return "search index"
    if not low.endswith((".htm", ".html")):
        return "shared files (css/js/images)"
    if b'<p class="kind">Module</p>' in head:
        return "module pages (listings)"
    if "tree" in low or "hier" in low or low in ("moduleindex.htm", "classindex.htm"):
        return "trees"
    if INDEXES.match(name):
        return "index pages"
    return "element pages"


for dirpath, _, names in os.walk(site):
    for n in names:
        p = os.path.join(dirpath, n)
        size = os.path.getsize(p)
        with open(p, "rb") as f:
            data = f.read() if n.lower().endswith((".htm", ".html")) else f.read(4096)
        k = kind_of(n, data[:8192])
        kinds[k] += size
        files[k] += 1
        if k == "element pages":
            rest = len(data)
            for label, rx in CHROME:
                m = rx.search(data)
                if m:
                    sections["chrome: " + label] += len(m.group())
                    rest -= len(m.group())
            body = re.sub(rb'<(?:footer|div) class="foot".*|<script src="site\.js">.*', b"",
                          re.sub(rb'^.*?<main[ >]|^.*?<div class="main"', b"", data, count=1, flags=re.S), flags=re.S)
            heading = b"(heading, facts)"
            for part in re.split(rb'(<h2>[^<]*</h2>)', body):
                if part.startswith(b"<h2>"):
                    heading = part[4:-5]
                    continue
                sections["block: " + heading.decode("utf-8", "replace")] += len(part)
        if n.lower().endswith((".htm", ".html")):
            for label, rx in EXPANSIONS:
                expanded[label] += sum(len(m) for m in rx.findall(data))
            for label, rx in FAMILIES:
                family[label] += sum(len(m) for m in rx.findall(data))

total = sum(kinds.values())
noxml = total - kinds["XML export"]
print("%-32s %8s %14s %7s" % ("page kind", "files", "bytes", "share"))
for k, v in kinds.most_common():
    print("%-32s %8d %14d %6.1f%%" % (k, files[k], v, 100.0 * v / total))
print("%-32s %8d %14d" % ("site", sum(files.values()), total))
print()
pages = sum(v for k, v in kinds.items() if k not in ("XML export", "search index", "shared files (css/js/images)"))
print("%-36s %14s %7s  (of the HTML pages, %d B; families overlap)" % ("markup family", "bytes", "share", pages))
for label, _ in FAMILIES:
    print("%-36s %14d %6.1f%%" % (label, family[label], 100.0 * family[label] / max(pages, 1)))
print()
print("%-36s %14s %7s  (of the element pages, %d B)" % ("element pages: chrome and blocks", "bytes", "share",
                                                       kinds["element pages"]))
for label, v in sections.most_common(14):
    print("%-36s %14d %6.1f%%" % (label[:36], v, 100.0 * v / max(kinds["element pages"], 1)))
print()
print("%-36s %14s %7s" % ("tag expansions and the rest", "bytes", "x src"))
for label, _ in EXPANSIONS:
    print("%-36s %14d %6.1fx" % (label, expanded[label], expanded[label] / max(source, 1)))
allexp = sum(expanded.values())
print("%-36s %14d %6.1fx" % ("all tag expansions", allexp, allexp / max(source, 1)))
print("%-36s %14d %6.1fx" % ("the pages' other markup", pages - allexp, (pages - allexp) / max(source, 1)))
if source:
    print()
    print("sources %d B; site / sources: %.1fx without the XML, %.1fx with it" % (source, noxml / source, total / source))
