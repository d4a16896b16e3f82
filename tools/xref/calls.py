#!/usr/bin/env python3
"""Checks a site's call graph against its own listings: every identifier of a
routine's statements (or of an initialization or finalization section) that
the listing links to a routine must be among the Calls of the routine whose
body holds it in the XML export, and that routine among the callee's
CalledBy.

    calls.py <site folder> <library folder> [--out missing.tsv]

A link preceded by "@" takes the routine's address and is left out, and so
is one followed by ":=" (a function's result); a routine named as a value (Handler in OnClick := Handler), which the listing
cannot tell from a call: such rows carry "value?" in their last column when
the next token is neither "(" nor ";" nor a keyword, for the reader to judge.
"""

import argparse
import collections
import html
import os
import re
import sys
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from census import TAG, LINE, BODY_OPENERS, HEADINGS, step_tag  # noqa: E402

# Operators have no kind of their own in the export.
ROUTINES = {"Function", "Procedure", "Constructor", "Destructor", "Operator", ""}
SECTIONS = {"initialization": "Initialization", "finalization": "Finalization"}


def read_export(site):
    xmls = [f for f in os.listdir(site) if f.endswith(".xml")]
    if not xmls:
        sys.exit("no XML export in %s" % site)
    root = ET.parse(os.path.join(site, xmls[0])).getroot()
    items, modules, sections = {}, {}, {}
    for item in root.iter("Item"):
        ident, kind = item.get("id"), item.get("kind")
        if ident is None or kind is None:
            continue
        calls = {c.get("id") for c in item.iterfind("Calls/Item")}
        called_by = {c.get("id") for c in item.iterfind("CalledBy/Item")}
        items[ident] = (kind, item.findtext("Name") or "", calls, called_by)
        if kind == "Module":
            modules[ident] = item.findtext("Path") or ""
        if kind in SECTIONS.values():
            sections[(item.get("modid"), kind)] = ident
    return items, modules, sections


def tokens(page_html):
    """(line, col, kind, text, href, text before, next text) of a listing:
    kind "id" for an identifier, "kw" for a keyword, in source order."""
    out = []
    for raw in page_html.split("\n"):
        m = LINE.search(raw)
        if not m:
            continue
        line = int(m.group(1))
        body = raw[m.end():]
        col, pos, stack, in_ln = 1, 0, [], False
        for t in TAG.finditer(body):
            text = html.unescape(body[pos:t.start()])
            if text and not in_ln:
                top = stack[-1] if stack else None
                if top and (top[0] == "a" or "Id" in top[1].get("class", "")):
                    out.append([line, col, "id", text, top[1].get("href") if top[0] == "a" else None])
                elif top and top[1].get("class") == "Kw":
                    out.append([line, col, "kw", text.strip().lower(), None])
                else:
                    out.append([line, col, "tx", text, None])
            if not in_ln:
                col += len(text)
            pos = t.end()
            in_ln = step_tag(t, stack, in_ln)
    return out


def check_listing(toks, items, modid, sections):
    """Yields (line, col, name, caller id, callee id, problem, note)."""
    impl, depth = False, 0
    pending = []        # routines whose heading was read, body not yet
    current = []        # the routine of each open body
    heading = False     # inside a heading at depth 0: the next routine link names it
    for i, (line, col, kind, text, href) in enumerate(toks):
        if kind == "kw":
            if text == "implementation":
                impl = True
            elif not impl:
                continue
            elif text in SECTIONS:
                current = [sections.get((modid, SECTIONS[text]))]
                depth = 1
            elif text == "begin" or (text in BODY_OPENERS and depth > 0):
                if depth == 0:
                    # A heading whose name is not linked opens a body of no known routine.
                    current.append(pending.pop() if pending and not heading else None)
                    heading = False
                depth += 1
            elif text == "end" and depth > 0:
                depth -= 1
                if depth == 0 and current:
                    current.pop()
            elif text in HEADINGS and text != "property" and depth == 0:
                heading = True
            continue
        if kind != "id" or not impl:
            continue
        if depth == 0 and not href and text.lower() == "operator":
            heading = True  # "class operator": a directive word, shown as a name
            continue
        ident = href.split(".")[0] if href else None
        target = items.get(ident) if ident else None
        if depth == 0:
            if heading:
                qualifier = i + 1 < len(toks) and toks[i + 1][2] == "tx" and toks[i + 1][3].strip() == "."
                if target and target[0] in ROUTINES:
                    pending.append(ident)
                    heading = False
                elif not qualifier:
                    # A local routine, or one whose declaration was not found:
                    # it has no record of its own in the export.
                    pending.append(None)
                    heading = False
            continue
        if not target or target[0] not in ROUTINES:
            continue
        caller = current[-1] if current else None
        if caller is None:
            continue
        # The text before the designator this name ends (@TFoo.Bar: Bar's address).
        before, j = "", i - 1
        while j >= 0:
            if toks[j][2] == "tx" and toks[j][3].strip() == "." and j > 0 and toks[j - 1][2] == "id":
                j -= 2
                continue
            if toks[j][2] != "tx":
                break
            before = toks[j][3] + before
            if before.strip():
                break
            j -= 1
        if before.rstrip().endswith("@"):
            continue
        after = ""
        for j in range(i + 1, len(toks)):
            if toks[j][2] == "tx" and not toks[j][3].strip():
                continue
            after = toks[j][3] if toks[j][2] != "id" else "id"
            break
        if after.startswith(":="):
            continue  # the function's result, or a procedural variable's target
        note = "" if after.startswith(("(", ";", ".", "[", ")", ",")) or toks_kw(after) else "value?"
        calls = items[caller][2] if caller in items else set()
        missing = []
        if ident not in calls:
            missing.append("not in Calls")
        if caller not in target[3]:
            missing.append("not in CalledBy")
        if missing:
            yield line, col, text, caller, ident, ", ".join(missing), note


def toks_kw(after):
    return after in ("end", "else", "then", "do", "of", "to", "downto", "until", "and", "or",
                     "xor", "not", "div", "mod", "shl", "shr", "in", "is", "as", "except", "finally")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("site")
    ap.add_argument("library")
    ap.add_argument("--out", default="")
    args = ap.parse_args()
    lib = os.path.realpath(args.library) + os.sep
    items, modules, sections = read_export(args.site)
    rows, checked = [], 0
    for modid, path in sorted(modules.items()):
        if not path or not os.path.realpath(path).startswith(lib):
            continue
        try:
            with open(os.path.join(args.site, modid + ".htm"), encoding="utf-8", errors="replace") as f:
                toks = tokens(f.read())
        except OSError:
            continue
        rel = os.path.relpath(os.path.realpath(path), lib)
        for line, col, name, caller, callee, problem, note in check_listing(toks, items, modid, sections):
            rows.append((rel, line, col, name, items.get(caller, ("", "?"))[1], problem, note))
    counts = collections.Counter((r[5], r[6]) for r in rows)
    out = open(args.out, "w", encoding="utf-8") if args.out else sys.stdout
    out.write("file\tline\tcol\tcallee\tcaller\tproblem\tnote\n")
    for r in rows:
        out.write("\t".join(str(x) for x in r) + "\n")
    for (problem, note), n in sorted(counts.items()):
        print("%-32s %-7s %d" % (problem, note, n), file=sys.stderr)


if __name__ == "__main__":
    main()
