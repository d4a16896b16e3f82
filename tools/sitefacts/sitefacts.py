#!/usr/bin/env python3
"""Counts the facts a generated site gets wrong or leaves out, per site.

    sitefacts.py [--out facts.tsv] [--examples N] <site folder> [<site folder> ...]

A site folder is the output folder of one run (its pages, named by element id,
and the XML export kept beside them, "<run name>.xml"). Prints one row per
site and writes the same table, tab-separated, to --out. With --examples, the
first N pages of each kind found are printed under the table.

The kinds (see README.md):
  fn-type-row      a function or operator page without a Type row
  fn-type-xml      a function record of the export without TypeID or TypeName
  typed-type-row   a field, variable, typed constant or property page without
                   a Type row
  const-unknown    a constant page (enumeration value, typed constant) whose
                   Type reads "unknown", or such a constant record
  type-unknown     any other element page (a type, a field, a variable) whose
                   Type reads "unknown" (a subrange type, say)
  blank            an element page with no kind line or no name
  dead-link        a link to a page of the site that does not exist
  tree-link        a node of a call or class tree that is nameless, or a link
                   to a blank page
  rule-desc        a description that is, begins or ends with a rule line
  index-unlinked   an Identifiers index row without a link whose element has
                   a page of its own
Not counted as faults, shown for information:
  prop-unknown     a property page whose Type reads "unknown" (a property
                   re-published from an ancestor outside the run may be so)
"""

import argparse
import html
import os
import re
import sys

KINDS = ["fn-type-row", "fn-type-xml", "typed-type-row", "const-unknown", "type-unknown", "blank", "dead-link", "tree-link",
         "rule-desc", "index-unlinked"]
INFO = ["prop-unknown"]

PAGE = re.compile(r"^[0-9A-F]+\.htm$")
# The page's main part: a main element, or in sites of earlier releases a
# division with that role followed by the footer's.
MAIN = re.compile(r'<main(?: class="main")?>(.*?)</main>|<div class="main" role="main">(.*?)</div><div class="foot"', re.S)
KIND = re.compile(r'<p class="kind">([^<]*)</p>')
H1 = re.compile(r"<h1>(.*?)</h1>", re.S)
# A fact: its term and its description, their end tags left out where the
# list is written lean.
FACT = re.compile(r"<dt>([^<]*)(?:</dt>)?<dd[^>]*>(.*?)(?=</dd>|<dt>|</dl>)", re.S)
# The module an element page names: a fact in sites of earlier releases, now
# the first link of its crumbs.
MODULE = re.compile(r'<dt>Module</dt><dd>(.*?)</dd>|'
                    r'<nav (?:class="crumbs" )?aria-label="Where"><a href="?(?!ModuleIndex)[^"\s>]*"?>(.*?)</a>', re.S)
COMMENT = re.compile(r'<div class="comment">(.*?)</div>', re.S)
# A tree: in a division of its own in sites of earlier releases, and where
# the tree's block is one.
TREE = re.compile(r'<div class="tree">(.*?)</div>|<pre><font class="HierId">(.*?)</pre>', re.S)
HREF = re.compile(r'<a href="?([^"\s>]+)"?')
ANCHOR = re.compile(r'<a href="?([^"\s>]+)"?[^>]*>(.*?)</a>', re.S)
TAG = re.compile(r"<[^>]*>")
# Characters a ruler line is drawn with; a line made only of these (and
# blanks) says nothing.
RULE = set("-=*#~_+/\\|^") | {chr(c) for c in range(0x2500, 0x2580)}


def text_of(fragment):
    return html.unescape(TAG.sub("", fragment))


def is_rule_line(line):
    s = line.strip()
    return bool(s) and all(c in RULE or c.isspace() for c in s)


def rule_description(text):
    lines = [l for l in text.splitlines() if l.strip()]
    return bool(lines) and (is_rule_line(lines[0]) or is_rule_line(lines[-1]))


def operator_has_result(main):
    """Whether an operator's declaration gives a result type (Initialize,
    Finalize and Assign give none)."""
    d = re.search(r'<pre class="Code decl">(.*?)</pre>', main, re.S)
    return bool(d) and re.search(r"\)\s*:", text_of(d.group(1))) is not None


def xml_records(path):
    """(kind, id, body) of each element record at the top level of the export."""
    try:
        with open(path, encoding="utf-8-sig", errors="replace") as f:
            x = f.read()
    except OSError:
        return []
    return re.findall(r'^  <Item kind="([^"]*)" id="([0-9A-F]+)"[^>]*>(.*?)^  </Item>', x, re.S | re.M)


def local_target(href):
    if re.match(r"^[a-zA-Z][a-zA-Z0-9+.-]*:", href) or href.startswith(("#", "/")):
        return None
    target = href.split("#", 1)[0]
    return target if target.lower().endswith((".htm", ".html")) else None


class Site:
    def __init__(self, folder):
        self.folder = folder
        self.name = os.path.basename(os.path.normpath(folder))
        self.counts = {k: 0 for k in KINDS + INFO}
        self.examples = {k: [] for k in KINDS + INFO}
        self.files = set(os.listdir(folder))
        self.pages = {}  # file -> (kind, name, main)

    def hit(self, kind, where, n=1):
        self.counts[kind] += n
        self.examples[kind].append(where)

    def read(self, f):
        with open(os.path.join(self.folder, f), encoding="utf-8", errors="replace") as fh:
            return fh.read()

    def check(self):
        htm = sorted(f for f in self.files if f.lower().endswith((".htm", ".html")))
        texts = {}
        for f in htm:
            h = self.read(f)
            texts[f] = h
            if PAGE.match(f):
                m = MAIN.search(h)
                main = (m.group(1) or m.group(2) or "") if m else ""
                k = KIND.search(main)
                n = H1.search(main)
                self.pages[f] = (k.group(1) if k else "", text_of(n.group(1)).strip() if n else "", main)
        blank = {f for f, (k, n, _) in self.pages.items() if not k or not n}
        for f in sorted(blank):
            self.hit("blank", f)
        for f, h in texts.items():
            self.check_links(f, h, blank)
        for f, (kind, name, main) in self.pages.items():
            self.check_page(f, kind, name, main)
        self.check_export()
        if "IdentifierIndex.htm" in texts:
            self.check_index(texts["IdentifierIndex.htm"])

    def check_links(self, f, h, blank):
        for href in HREF.findall(h):
            t = local_target(href)
            if t is not None and t not in self.files:
                self.hit("dead-link", "%s -> %s" % (f, href))
        for tree in (a or b for a, b in TREE.findall(h)):
            for line in tree.split("\n"):
                for href, text in ANCHOR.findall(line):
                    t = local_target(href)
                    if not text_of(text).strip():
                        self.hit("tree-link", "%s: nameless link to %s" % (f, href))
                    elif t in blank:
                        self.hit("tree-link", "%s: %s links to blank page %s" % (f, text_of(text), t))
                shown = text_of(line).replace("\xa0", " ")
                shown = "".join(c for c in shown if not (0x2500 <= ord(c) < 0x2580)).strip()
                if "<" in line and not shown:
                    continue  # the tree's own markup lines
                if shown.startswith(".") and not shown.startswith(".."):
                    self.hit("tree-link", "%s: nameless owner in %r" % (f, shown))
                elif shown.endswith(".") and not shown.endswith(".."):
                    self.hit("tree-link", "%s: nameless node in %r" % (f, shown))

    def check_page(self, f, kind, name, main):
        facts = {}
        for dt, dd in FACT.findall(main):
            facts.setdefault(dt, text_of(dd).strip())
        t = facts.get("Type")
        if kind in ("Function", "Operator") and not t and (kind == "Function" or operator_has_result(main)):
            self.hit("fn-type-row", "%s %s" % (f, name))
        if kind in ("Field", "Variable", "Typed Constant", "Property") and not t:
            self.hit("typed-type-row", "%s %s" % (f, name))
        if t and "unknown" in t.lower():
            if kind in ("Constant", "Typed Constant"):
                self.hit("const-unknown", "%s %s" % (f, name))
            elif kind == "Property":
                self.hit("prop-unknown", "%s %s" % (f, name))
            elif "(unknown)" in t:
                self.hit("type-unknown", "%s %s %s" % (f, kind, name))
        c = COMMENT.search(main)
        if c and rule_description(text_of(c.group(1))):
            self.hit("rule-desc", "%s %s" % (f, name))

    def check_export(self):
        xmls = [f for f in self.files if f.lower().endswith(".xml")]
        for x in xmls:
            for kind, ident, body in xml_records(os.path.join(self.folder, x)):
                has_type = "<TypeID>" in body or "<TypeName>" in body
                if kind == "Function" and not has_type:
                    self.hit("fn-type-xml", "%s id %s" % (x, ident))
                if kind in ("Constant", "Typed Constant") and re.search(r"<TypeName>[^<]*unknown", body):
                    # the page of the same id is counted already
                    if ident + ".htm" not in self.pages:
                        self.hit("const-unknown", "%s id %s" % (x, ident))

    def check_index(self, h):
        by_name = {}
        for f, (kind, name, main) in self.pages.items():
            module = ""
            m = MODULE.search(main)
            if m:
                module = text_of(m.group(1) or m.group(2)).strip()
            by_name.setdefault((name.lower(), module.lower()), f)
        # Cells spanning rows ("rowspan") stand for the rows under them: the
        # columns name, kind, module, description are filled in that order
        # past the columns a span still covers.
        carried = {}  # column -> [rows left, text]
        for row in h.split("<tr>")[1:]:
            if "<th" in row:
                continue
            opens = list(re.finditer(r"<td(\s[^>]*)?>", row))
            if not opens:
                continue
            cells = []
            for i, m in enumerate(opens):
                end = opens[i + 1].start() if i + 1 < len(opens) else len(row)
                span = re.search(r"rowspan=\"?(\d+)", m.group(1) or "")
                cells.append((int(span.group(1)) if span else 1, row[m.end():end]))
            columns, col = {}, 0
            for span, cell in cells:
                while col in carried and carried[col][0] > 0:
                    col += 1
                columns[col] = cell
                if span > 1:
                    carried[col] = [span, cell]
                col += 1
            for c, (left, cell) in list(carried.items()):
                columns.setdefault(c, cell)
                carried[c][0] -= 1
                if carried[c][0] <= 0:
                    del carried[c]
            name_cell = columns.get(0, "")
            if "<a " in name_cell:
                continue
            name = text_of(name_cell).strip()
            module = text_of(columns.get(2, "")).strip()
            page = by_name.get((name.lower(), module.lower()))
            if page is not None:
                self.hit("index-unlinked", "%s (%s) has page %s" % (name, module, page))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("sites", nargs="+")
    ap.add_argument("--out")
    ap.add_argument("--examples", type=int, default=0)
    args = ap.parse_args()
    rows = []
    for folder in args.sites:
        if not os.path.isdir(folder):
            print("no site in %s" % folder, file=sys.stderr)
            continue
        s = Site(folder)
        s.check()
        rows.append(s)
    head = ["library", "pages"] + KINDS + INFO
    table = [head] + [[s.name, str(len(s.pages))] + [str(s.counts[k]) for k in KINDS + INFO] for s in rows]
    widths = [max(len(r[i]) for r in table) for i in range(len(head))]
    for r in table:
        print("  ".join(c.rjust(w) if i else c.ljust(w) for i, (c, w) in enumerate(zip(r, widths))))
    if args.out:
        with open(args.out, "w") as f:
            for r in table:
                f.write("\t".join(r) + "\n")
    if args.examples:
        for s in rows:
            for k in KINDS + INFO:
                for e in s.examples[k][: args.examples]:
                    print("%s\t%s\t%s" % (s.name, k, e))
    return 0


if __name__ == "__main__":
    sys.exit(main())
