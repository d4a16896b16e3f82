#!/usr/bin/env python3
"""Every link of a generated site checked against the site itself: each href
and src of every page that names a file of the site must find that file, and
its fragment an id (or a named anchor) of the page it opens, links within a
page included; each entry of the search index `_search.js` must open a page
of the site and, with a row id, a row of that page.

    linkcheck.py [--examples N] <site folder> ...

Prints, per site, the links checked and the counts of each kind of fault:

  no-file     a link to a file of the site that is not there
  no-anchor   a link whose fragment names no id of the page it opens
  self-anchor a link within its own page ("#id") to an id the page lacks
  search-file a search entry whose page is not there
  search-row  a search entry whose row id is not on its page

Exit code 1 when any site has a fault. Python 3, standard library only."""

import argparse
import html.parser
import json
import os
import re
import sys
import urllib.parse

KINDS = ["no-file", "no-anchor", "self-anchor", "search-file", "search-row"]


class Page(html.parser.HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.ids = set()
        self.links = []  # (tag, attribute, value, line)

    def handle_starttag(self, tag, attrs):
        for name, value in attrs:
            if value is None:
                continue
            if name == "id" or (name == "name" and tag == "a"):
                self.ids.add(value)
            elif name in ("href", "src"):
                self.links.append((tag, name, value, self.getpos()[0]))

    handle_startendtag = handle_starttag


def local(value):
    """(path, fragment) of a link within the site; None for another scheme
    or an address from the root of a host."""
    if re.match(r"^[a-zA-Z][a-zA-Z0-9+.-]*:", value) or value.startswith(("/", "//")):
        return None
    path, _, fragment = value.partition("#")
    path = path.split("?", 1)[0]
    return urllib.parse.unquote(path), urllib.parse.unquote(fragment)


class Site:
    def __init__(self, folder):
        self.folder = os.path.normpath(folder)
        self.counts = {k: 0 for k in KINDS}
        self.examples = {k: [] for k in KINDS}
        self.checked = 0
        self.parsed = {}

    def hit(self, kind, where):
        self.counts[kind] += 1
        self.examples[kind].append(where)

    def page(self, path):
        if path not in self.parsed:
            p = Page()
            try:
                with open(path, encoding="utf-8", errors="replace") as fh:
                    p.feed(fh.read())
                p.close()
            except OSError:
                p = None
            self.parsed[path] = p
        return self.parsed[path]

    def check(self):
        pages = []
        for root, _, files in os.walk(self.folder):
            pages += [os.path.join(root, f) for f in files if f.lower().endswith((".htm", ".html"))]
        for path in sorted(pages):
            here = os.path.relpath(path, self.folder)
            for tag, attr, value, line in self.page(path).links:
                target = local(value)
                if target is None:
                    continue
                file, fragment = target
                self.checked += 1
                where = "%s:%d <%s %s=%s>" % (here, line, tag, attr, value)
                if not file:
                    if fragment and fragment not in self.page(path).ids:
                        self.hit("self-anchor", where)
                    continue
                full = os.path.normpath(os.path.join(os.path.dirname(path), file))
                if not os.path.exists(full):
                    self.hit("no-file", where)
                    continue
                if fragment and full.lower().endswith((".htm", ".html")) and fragment not in self.page(full).ids:
                    self.hit("no-anchor", where)
        self.check_search()

    def check_search(self):
        try:
            with open(os.path.join(self.folder, "_search.js"), encoding="utf-8") as fh:
                s = fh.read()
        except OSError:
            return
        m = re.search(r"(?:^|[{,\n])p:(\"(?:[^\"\\]|\\.)*\")", s)
        n = re.search(r"(?:^|[{,\n])n:(\"(?:[^\"\\]|\\.)*\")", s)
        if not m:
            return
        pages = json.loads(m.group(1)).split("\n")
        names = json.loads(n.group(1)).split("\n") if n else []
        for i, p in enumerate(pages):
            base, _, fragment = p.partition("#")
            name = names[i] if i < len(names) else "?"
            self.checked += 1
            full = os.path.join(self.folder, base + ".htm")
            if not os.path.exists(full):
                self.hit("search-file", "entry %d %s -> %s" % (i, name, p))
            elif fragment and fragment not in self.page(full).ids:
                self.hit("search-row", "entry %d %s -> %s" % (i, name, p))


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--examples", type=int, default=3)
    ap.add_argument("sites", nargs="+")
    args = ap.parse_args()
    bad = False
    print("site\tlinks\t" + "\t".join(KINDS))
    for folder in args.sites:
        site = Site(folder)
        site.check()
        print("%s\t%d\t%s" % (os.path.basename(site.folder), site.checked,
                              "\t".join(str(site.counts[k]) for k in KINDS)))
        for k in KINDS:
            for e in site.examples[k][:args.examples]:
                print("  %s: %s" % (k, e))
        bad = bad or any(site.counts.values())
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
