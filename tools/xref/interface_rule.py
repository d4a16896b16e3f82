#!/usr/bin/env python3
"""Checks which disagreements of a census are the site's interface rule: a
method of an interface that exactly one class of the run implements is
linked to that class's method, where the compiler binds the interface's.

    interface_rule.py <census.tsv> <site folder> <library folder>
                      [--judged judged.tsv] [--out rule.tsv] [--rest rest.tsv]

A pair (ours, theirs) of "different" answers holds when
- theirs is a method declared in an interface type I,
- ours a method of the same name declared in a class C of the export's
  class list, or in an ancestor of C that the source names,
- C is the only class of the export whose heading names I among its
  interfaces (as the site counts implementers: the heading's own list),
- both declare the same kind of routine with the same parameters (passing
  modes and types, names aside) and result type.
The pairs that hold are written as judged rows of kind "rule" (--out); the
others, with why each failed, to --rest. Pairs already in --judged are left
out. Sources are read with their comments blanked, so that a commented-out
heading counts for nothing.
"""

import argparse
import collections
import os
import re
import sys
import xml.etree.ElementTree as ET

IDENT = r"[A-Za-z_][A-Za-z0-9_]*"
HEADING = re.compile(r"\b(%s)\s*(<[^=;()]*>)?\s*=\s*(?:packed\s+)?(class|interface|dispinterface)\b" % IDENT, re.I)
ROUTINE = re.compile(r"\b(function|procedure|constructor|destructor)\s+(%s)\b" % IDENT, re.I)


def blank_comments(text):
    """The text with comments and string literals blanked (newlines kept),
    so that offsets and line numbers stay those of the source."""
    out, i, n = [], 0, len(text)
    while i < n:
        c = text[i]
        if c == "{":
            j = text.find("}", i + 1)
            j = n if j < 0 else j + 1
        elif c == "(" and text.startswith("(*", i):
            j = text.find("*)", i + 2)
            j = n if j < 0 else j + 2
        elif c == "/" and text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
        elif c == "'":
            j = text.find("'", i + 1)
            j = n if j < 0 else j + 1
            out.append("''" + re.sub(r"[^\n]", " ", text[i + 2:j]))
            i = j
            continue
        else:
            out.append(c)
            i += 1
            continue
        out.append(re.sub(r"[^\n]", " ", text[i:j]))
        i = j
    return "".join(out)


class Source:
    """One file's type headings, with the line range each type spans."""

    def __init__(self, path):
        with open(path, encoding="utf-8", errors="replace") as f:
            self.text = blank_comments(f.read())
        self.starts = [0] + [m.end() for m in re.finditer("\n", self.text)]
        self.types = []  # (name, kind, first line, last line, heading list)
        for m in HEADING.finditer(self.text):
            after = self.text[m.end():m.end() + 200].lstrip()
            low = after.lower()
            if low.startswith(";") or low.startswith("of ") or re.match(r"(helper|function|procedure)\b", low):
                continue  # a forward declaration, a class reference or a helper
            if m.group(3).lower() == "class" and re.match(r"(abstract|sealed)\b", low):
                after = re.sub(r"^(abstract|sealed)\b\s*", "", after, flags=re.I)
            heads = []
            if after.startswith("("):
                close = matching_paren(after)
                heads = split_top(after[1:close], ",")
                rest = after[close + 1:].lstrip()
            else:
                rest = after
            if rest.startswith(";"):
                last = self.line_of(m.start())  # class(TBase); with no members
            else:
                last = self.line_of(self.type_end(m.end()))
            self.types.append((m.group(1), m.group(3).lower(), self.line_of(m.start()), last,
                               [strip_unit(h) for h in heads]))

    def line_of(self, offset):
        lo, hi = 0, len(self.starts) - 1
        while lo < hi:
            mid = (lo + hi + 1) // 2
            if self.starts[mid] <= offset:
                lo = mid
            else:
                hi = mid - 1
        return lo + 1

    def type_end(self, offset):
        """Offset of the "end" closing a type whose heading ends at offset:
        records, nested classes and interfaces open their own."""
        depth = 1
        for t in re.finditer(r"\b(record|end|class|interface|object)\b", self.text[offset:], re.I):
            word = t.group(1).lower()
            if word == "end":
                depth -= 1
                if depth == 0:
                    return offset + t.start()
            elif word == "record":
                depth += 1
            else:
                before = self.text[max(0, offset + t.start() - 40):offset + t.start()].rstrip()
                after = self.text[offset + t.end():offset + t.end() + 40].lstrip().lower()
                if before.endswith("=") and not after.startswith(";") and not after.startswith("of "):
                    depth += 1
        return len(self.text) - 1

    def enclosing(self, line, kinds):
        """The innermost type of the given kinds whose span holds line."""
        best = None
        for t in self.types:
            if t[1] in kinds and t[2] <= line <= t[3] and (best is None or t[2] >= best[2]):
                best = t
        return best

    def declaration(self, line, name):
        """(kind, parameters, result) of the routine name declared on line."""
        start = self.starts[line - 1]
        end = self.starts[line] if line < len(self.starts) else len(self.text)
        for m in ROUTINE.finditer(self.text, start, end):
            if m.group(2).lower() == name.lower():
                return signature(self.text, m)
        return None


def matching_paren(text):
    depth = 0
    for i, c in enumerate(text):
        if c in "([":
            depth += 1
        elif c in ")]":
            depth -= 1
            if depth == 0:
                return i
    return len(text)


def split_top(text, sep):
    parts, depth, cur = [], 0, ""
    for c in text:
        if c in "(<[":
            depth += 1
        elif c in ")>]":
            depth -= 1
        if c == sep and depth == 0:
            parts.append(cur)
            cur = ""
        else:
            cur += c
    if cur.strip():
        parts.append(cur)
    return [p.strip() for p in parts]


def strip_unit(name):
    """IFoo of Unit.IFoo<T>: the type's own name."""
    name = re.sub(r"<.*", "", name.strip())
    return name.split(".")[-1].strip().lower()


def norm(text):
    return re.sub(r"\s+", "", text).lower()


def signature(text, m):
    kind = m.group(1).lower()
    i = m.end()
    while i < len(text) and text[i] in " \t\r\n":
        i += 1
    if text.startswith("<", i):  # a generic method's parameters
        j = text.find(">", i)
        i = j + 1
    params = []
    if text.startswith("(", i):
        close = i + matching_paren(text[i:])
        for group in split_top(text[i + 1:close], ";"):
            group = group.split("=")[0]  # a default value is no part of the signature
            mode = ""
            low = group.lower().lstrip()
            for word in ("constref", "const", "var", "out"):
                if re.match(r"%s\b" % word, low):
                    mode, group = word, group.lstrip()[len(word):]
                    break
            names, _, typ = group.partition(":")
            for _ in split_top(names, ","):
                params.append((mode, norm(typ)))
        i = close + 1
    result = ""
    rest = text[i:i + 300]
    r = re.match(r"\s*:\s*([^;]+);", rest)
    if r:
        result = norm(r.group(1))
    return kind, tuple(params), result


def read_classes(site):
    xmls = [f for f in os.listdir(site) if f.endswith(".xml")]
    if not xmls:
        sys.exit("no XML export in %s: run the project with KeepXML=1" % site)
    root = ET.parse(os.path.join(site, xmls[0])).getroot()
    paths = {}
    for item in root.iter("Item"):
        if item.get("kind") == "Module":
            paths[item.get("modid")] = os.path.realpath(item.findtext("Path") or "")
    classes, interfaces = [], collections.Counter()
    seen = set()
    for item in root.iter("Item"):
        kind, name, modid = item.get("kind"), item.findtext("Name"), item.get("modid")
        if not name or item.get("id") in seen:
            continue
        seen.add(item.get("id"))
        if kind == "Class":
            classes.append((name, paths.get(modid, "")))
        elif kind == "Interface":
            interfaces[strip_unit(name)] += 1
    return classes, interfaces


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("census")
    ap.add_argument("site")
    ap.add_argument("library")
    ap.add_argument("--judged", default="")
    ap.add_argument("--out", default="rule.tsv")
    ap.add_argument("--rest", default="")
    args = ap.parse_args()
    lib = os.path.realpath(args.library) + os.sep

    judged = set()
    if args.judged and os.path.exists(args.judged):
        for text in open(args.judged):
            cols = text.rstrip("\n").split("\t")
            if len(cols) >= 3 and not text.startswith("#"):
                judged.add((cols[0], cols[1]))
    pairs = collections.Counter()
    for text in open(args.census):
        cols = text.rstrip("\n").split("\t")
        if len(cols) >= 7 and cols[4] == "different" and (cols[5], cols[6]) not in judged:
            pairs[(cols[5], cols[6])] += 1

    sources = {}

    def source(path):
        if path not in sources:
            sources[path] = Source(path) if os.path.isfile(path) else None
        return sources[path]

    classes, interfaces = read_classes(args.site)
    # The export's classes, each with its heading's names as its source gives them.
    implementers = collections.defaultdict(list)
    heading = {}
    for name, path in classes:
        s = source(path) if path.startswith(lib) else None
        if s is None:
            continue
        for t in s.types:
            if t[1] == "class" and t[0].lower() == name.lower():
                heading[(name.lower(), path)] = t
                for h in t[4]:
                    implementers[h].append((name, path))
                break
    by_name = collections.defaultdict(list)
    for (name, path), t in heading.items():
        by_name[name].append((path, t))

    def ancestors(name, path):
        """The class's own name and its ancestors' as far as the library declares them."""
        out, cur = [], (name.lower(), path)
        for _ in range(32):
            t = heading.get(cur)
            if t is None:
                break
            out.append(cur[0])
            if not t[4]:
                break
            base = t[4][0]
            found = by_name.get(base, [])
            same = [p for p, _ in found if p == cur[1]]
            if not found:
                break
            cur = (base, same[0] if same else found[0][0])
        return out

    def check(ours, theirs):
        of, ol, oname = ours.rsplit(":", 2)
        tf, tl, tname = theirs.rsplit(":", 2)
        if oname.split("<")[0].lower() != tname.lower():
            return None, "names differ"
        so, st = source(os.path.join(lib, of)), source(os.path.join(lib, tf))
        if so is None or st is None:
            return None, "source not found"
        intf = st.enclosing(int(tl), ("interface", "dispinterface"))
        if intf is None:
            return None, "theirs is not declared in an interface"
        iname = intf[0].lower()
        impl = sorted(set(implementers.get(iname, [])))
        if interfaces[iname] > 1:
            # Several interfaces of the name: one nested in a class's
            # declaration is seen by its own file's classes alone.
            if st.enclosing(intf[2], ("class",)) is None:
                return None, "%d interfaces named %s" % (interfaces[iname], intf[0])
            impl = [c for c in impl if c[1] == os.path.join(lib, tf)]
        cls = so.enclosing(int(ol), ("class",))
        if cls is None:
            return None, "ours is not declared in a class"
        if len(impl) != 1:
            return None, "%s is implemented by %d classes of the export%s" % (
                intf[0], len(impl), (": " + ", ".join(n for n, _ in impl[:4])) if impl else "")
        iclass, ipath = impl[0]
        chain = ancestors(iclass, ipath)
        if cls[0].lower() not in chain:
            return None, "%s is implemented by %s, not by %s or a descendant" % (intf[0], iclass, cls[0])
        dt, do = st.declaration(int(tl), tname), so.declaration(int(ol), oname.split("<")[0])
        if dt is None or do is None:
            return None, "no routine declared at %s" % ("theirs" if dt is None else "ours")
        if dt != do:
            # The resolver may have taken another overload of the interface:
            # name the one whose signature is ours's, for the call to be read.
            for line in range(intf[2], intf[3] + 1):
                if line != int(tl) and st.declaration(line, tname) == do:
                    return None, "signatures differ; ours is the counterpart of %s:%d:%s (%s, implemented " \
                                 "by %s alone): which overload the call takes is to be read" % (
                                     tf, line, tname, intf[0], iclass)
            return None, "signatures differ: %s / %s" % (dt, do)
        via = "" if cls[0].lower() == iclass.lower() else ", through its ancestor %s" % cls[0]
        return "%s.%s, implemented by %s alone, is linked to its method%s" % (
            intf[0], tname, iclass, via), ""

    rule, rest = [], []
    for (ours, theirs), n in pairs.most_common():
        reason, why = check(ours, theirs)
        if reason:
            rule.append((ours, theirs, n, reason))
        else:
            rest.append((ours, theirs, n, why))
    with open(args.out, "w") as f:
        for ours, theirs, n, reason in rule:
            f.write("%s\t%s\trule\t%s\n" % (ours, theirs, reason))
    if args.rest:
        with open(args.rest, "w") as f:
            for ours, theirs, n, why in rest:
                f.write("%d\t%s\t%s\t%s\n" % (n, ours, theirs, why))
    print("pairs: %d rule (%d occurrences), %d not (%d occurrences)" % (
        len(rule), sum(r[2] for r in rule), len(rest), sum(r[2] for r in rest)))


if __name__ == "__main__":
    main()
