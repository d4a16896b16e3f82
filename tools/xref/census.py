#!/usr/bin/env python3
"""Compares the declarations a documented site binds its listings' identifiers
to with the answers of an independent resolver (ctfind, built from Lazarus
CodeTools), occurrence by occurrence.

    census.py <site folder> <library folder> [--ctfind PATH] [--fpcsrc DIR]
              [--defines "A;B"] [--out report.tsv] [--rows rows.tsv] [--limit N]

The site must have been made with KeepXML=1 and every Hyperlink* option on
(make_project.py writes such a project). Each identifier of a module listing,
linked or not, is one occurrence. Ours is the declaration the link leads to:
the line its page points at ("#L<n>" of a declaration link) when it has one,
else the element's name in its module's file; a local's is the line of its
first occurrence in the listing. The resolver's is the file, line and column
ctfind answers. An occurrence counts when either side binds it into the
library folder; it agrees when both name the same file and line (or, where
our page gives no line, the same file and name).
"""

import argparse
import collections
import html
import os
import re
import subprocess
import sys
import xml.etree.ElementTree as ET

TAG = re.compile(r"<(/?)([A-Za-z]+)([^>]*)>")
ATTR = re.compile(r'([A-Za-z]+)="([^"]*)"')
LINE = re.compile(r'<span id="L(\d+)">')


def attrs(text):
    return dict(ATTR.findall(text))


def read_export(site):
    xmls = [f for f in os.listdir(site) if f.endswith(".xml")]
    if not xmls:
        sys.exit("no XML export in %s: run the project with KeepXML=1" % site)
    root = ET.parse(os.path.join(site, xmls[0])).getroot()
    modules, items = {}, {}
    defines = [i.text for i in root.iterfind("General/Predefined/Item") if i.text] + \
              [i.text for i in root.iterfind("General/Directives/Item") if i.text]
    for d in list(defines):
        m = re.fullmatch(r"VER(\d+)(\d)", d)
        if m:  # VER370: CompilerVersion 37.0
            defines += ["CompilerVersion=%s.%s" % m.groups(), "RTLVersion=%s.%s" % m.groups()]
    for item in root.iter("Item"):
        ident, kind = item.get("id"), item.get("kind")
        if ident is None or kind is None:
            continue
        name = item.findtext("Name") or ""
        if kind == "Module":
            modules[item.get("modid")] = (ident, item.findtext("Path") or "")
        items.setdefault(ident, (kind, name, item.get("modid")))
    return modules, items, defines


BODY_OPENERS = {"begin", "case", "try", "asm"}
HEADINGS = {"procedure", "function", "constructor", "destructor", "operator", "property"}


def listing_tokens(page_html):
    """(line, column, text, href, local id, in body, after caret) of every
    identifier of a listing, and (line, column, None, ...) where a routine's
    heading starts; columns are one-based, counted in the source's
    characters. In body: inside a routine's statements or an initialization
    or finalization section, as a keyword count of the implementation part
    tells. After caret: the identifier follows "^" (a pointer type's target,
    which may be declared after it)."""
    out = []
    state = {"impl": False, "depth": 0}

    def keyword(word):
        word = word.lower()
        if word == "implementation":
            state["impl"] = True
        elif not state["impl"]:
            return
        elif word in ("initialization", "finalization"):
            state["depth"] = 1
        elif word == "begin" or (word in BODY_OPENERS and state["depth"] > 0):
            state["depth"] += 1
        elif word == "end" and state["depth"] > 0:
            state["depth"] -= 1
    for raw in page_html.split("\n"):
        m = LINE.search(raw)
        if not m:
            continue
        line = int(m.group(1))
        body = raw[m.end():]
        col, pos = 1, 0
        before = ""  # the text since the last identifier
        stack = []  # (tag, attrs) of open elements
        in_ln = False
        for t in TAG.finditer(body):
            text = html.unescape(body[pos:t.start()])
            if not in_ln:
                if text and stack and (stack[-1][0] == "a" or "Id" in stack[-1][1].get("class", "")):
                    a = stack[-1][1]
                    href = a.get("href") if stack[-1][0] == "a" else None
                    out.append((line, col, text, href, a.get("ID"), state["depth"] > 0,
                                before.rstrip().endswith("^")))
                    before = ""
                elif text and stack and stack[-1][1].get("class") == "Kw":
                    keyword(text.strip())
                    if text.strip().lower() in HEADINGS and state["depth"] == 0:
                        out.append((line, col, None, None, None, False, False))
                    before = ""
                elif text:
                    before += text
                col += len(text)
            pos = t.end()
            in_ln = step_tag(t, stack, in_ln)
    return out


def step_tag(t, stack, in_ln):
    """Follows the tag t of a listing line on the stack of open (tag, attrs)
    elements; returns whether the line number's element is open after it."""
    closing, name, rest = t.group(1), t.group(2).lower(), t.group(3)
    if closing:
        if stack and stack.pop()[1].get("class") == "Ln":
            in_ln = False
    else:
        a = attrs(rest)
        if a.get("class") == "Ln":
            in_ln = True
        if not rest.rstrip().endswith("/"):
            stack.append((name, a))
    return in_ln


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("site")
    ap.add_argument("library")
    ap.add_argument("--ctfind", default=os.path.join(os.path.dirname(__file__), "build", "ctfind"))
    ap.add_argument("--fpcsrc", default="/usr/share/fpcsrc/3.2.2")
    ap.add_argument("--defines", default="",
                    help="more defines; the run's own (those of its target and project) are always given")
    ap.add_argument("--out", default="census.tsv")
    ap.add_argument("--limit", type=int, default=0)
    ap.add_argument("--rows", default="",
                    help="every occurrence queried, agreements and those neither side binds into the library "
                         "included, one a line (compare.py diffs two of these)")
    ap.add_argument("--judged", default="",
                    help="disagreements judged by hand (judged/<library>.tsv)")
    args = ap.parse_args()
    lib = os.path.realpath(args.library) + os.sep

    modules, items, defines = read_export(args.site)
    defines = ";".join(defines + [d for d in args.defines.split(";") if d])
    page_of_module = {ident: path for ident, path in modules.values()}
    module_path = {modid: path for modid, (ident, path) in modules.items()}

    decl_line = {}

    def our_decl(href):
        ident = href.split(".")[0]
        if ident not in items:
            return None
        kind, name, modid = items[ident]
        path = module_path.get(modid, "")
        if ident not in decl_line:
            line, where = None, path
            try:
                with open(os.path.join(args.site, href.split("#")[0]), encoding="utf-8", errors="replace") as f:
                    page = f.read()
                # "Declared at line N of File": a link into the module's
                # listing, or plain text for an include file.
                ref = re.search(r'<p(?: class="declref")?>(Declared at .*?)</p>', page, re.S)
                inc = ref and re.fullmatch(r'Declared at line (\d+) of ([^<]+)', ref.group(1).strip())
                m = ref and re.search(r'href="[^"#]*#L(\d+)"', ref.group(1))
                if inc:
                    line = int(inc.group(1))
                    beside = os.path.join(os.path.dirname(path), html.unescape(inc.group(2)))
                    if os.path.isfile(beside):
                        where = beside
                elif not ref:
                    m = re.search(r'class="decl[^"]*"[^>]*>.*?href="[^"#]*#L(\d+)"', page, re.S) or \
                        re.search(r'<dt>Declar[a-z]*</dt><dd><a href="[^"#]*#L(\d+)"', page)
                if m and not inc:
                    line = int(m.group(1))
            except OSError:
                pass
            decl_line[ident] = (line, where)
        line, where = decl_line[ident]
        return (os.path.realpath(where) if where else "", line, name, kind)

    queries, ours = [], []
    for ident, path in page_of_module.items():
        if args.limit and len(queries) >= args.limit:
            break
        if not path or not os.path.realpath(path).startswith(lib):
            continue
        try:
            with open(os.path.join(args.site, ident + ".htm"), encoding="utf-8", errors="replace") as f:
                tokens = listing_tokens(f.read())
        except OSError:
            continue
        # A local's declaration: its first occurrence in the declarations
        # since the last routine's statements (the heading's parameters, the
        # var section) but for the target of a pointer type (P = ^T, T
        # declared after it), else its latest one outside statements.
        declared_at, segment = {}, {}
        real = os.path.realpath(path)
        was_in_body = False
        for line, col, text, href, local, in_body, after_caret in tokens:
            if text is None:  # a routine's heading: its parameters come next
                segment = {}
                continue
            if was_in_body and not in_body:
                segment = {}
            was_in_body = in_body
            if local and not in_body and after_caret and local not in segment:
                declared_at.setdefault(local, line)
            elif local and not in_body:
                segment.setdefault(local, line)
                declared_at[local] = segment[local]
            elif local and local not in declared_at:
                declared_at[local] = line
            if not in_body or text.lower() in ("result", "self"):
                continue
            if href and href.endswith(".htm") or (href and ".htm#" in href):
                mine = our_decl(href)
            elif local:
                mine = (real, declared_at[local], text, "Local")
            else:
                mine = None
            queries.append((real, line, col, text))
            ours.append(mine)
            if args.limit and len(queries) >= args.limit:
                break

    shim = namespace_shim(args.fpcsrc, os.path.join(os.path.dirname(os.path.abspath(args.out)), "ns-shim"))
    proc = subprocess.run([args.ctfind, args.fpcsrc, lib, ";".join([collect_folders(lib), shim] + rtl_include_folders(args.fpcsrc)),
                           defines],
                          input="".join("%s\t%d\t%d\n" % (q[0], q[1], byte_column(q[0], q[1], q[2]))
                                        for q in queries),
                          capture_output=True, text=True)
    answers = [l.split("\t") for l in proc.stdout.splitlines() if l.count("\t") >= 5]
    if len(answers) != len(queries):
        sys.exit("ctfind answered %d of %d queries: %s" % (len(answers), len(queries), proc.stderr[-2000:]))

    counts = collections.Counter()
    lines_cache = {}

    def name_at(path, line, col):
        if path not in lines_cache:
            try:
                with open(path, encoding="latin-1") as f:
                    lines_cache[path] = f.read().split("\n")
            except OSError:
                lines_cache[path] = []
        src = lines_cache[path]
        if not 0 < line <= len(src):
            return ""
        m = re.match(r"[&A-Za-z_0-9]+", src[line - 1][col - 1:])
        return m.group(0).lstrip("&") if m else ""

    def line_text(path, line):
        name_at(path, 1, 1)
        src = lines_cache.get(path) or []
        return src[line - 1] if 0 < line <= len(src) else ""

    uses_cache = {}
    library_units = {os.path.splitext(os.path.basename(p))[0].lower() for p in module_path.values()
                     if p and os.path.realpath(p).startswith(lib)}

    def in_uses_clause(path, line):
        """Whether the line lies in a uses clause of the file (the resolver
        answers a unit's name in one with the clause itself)."""
        if path not in uses_cache:
            name_at(path, 1, 1)
            ranges, start = [], None
            for i, text in enumerate(lines_cache[path], 1):
                if start is None and re.match(r"\s*uses\b", text, re.I):
                    start = i
                if start is not None and ";" in text.split("//")[0]:
                    ranges.append((start, i))
                    start = None
            uses_cache[path] = ranges
        return any(a <= line <= b for a, b in uses_cache[path])

    judged = load_judged(args.judged)
    judged_counts = {}
    fmt = lambda d: "-" if d is None else "%s:%s:%s" % (d[0].replace(lib, ""), d[1], d[2])
    header = "file\tline\tcol\tname\tverdict\tours\ttheirs\tjudged\n"
    rows = open(args.rows, "w") if args.rows else None
    if rows:
        rows.write(header)
    with open(args.out, "w") as rep:
        rep.write(header)
        for q, mine, a in zip(queries, ours, answers):
            theirs = None
            if a[3] != "-":
                tpath = os.path.realpath(a[3])
                theirs = (tpath, int(a[4]), name_at(tpath, int(a[4]), int(a[5])))
                if in_uses_clause(tpath, theirs[1]) and theirs[2].lower() not in library_units and \
                        q[3].lower() not in library_units:
                    theirs = ("(unit outside the library)", 0, q[3])
            mine_in = mine is not None and mine[0].startswith(lib)
            theirs_in = theirs is not None and theirs[0].startswith(lib)
            kind = ""
            if not (mine_in or theirs_in):
                verdict = "neither in"  # not counted: neither side binds it into the library
            elif mine_in and theirs_in and mine[3] == "Module" and (
                    mine[0] == theirs[0] or mine[2].lower() == theirs[2].lower()):
                verdict = "agree"
            elif mine_in and theirs_in and mine[1] is None and mine[0] != theirs[0] and \
                    theirs[0].lower().endswith(".inc") and mine[2].lower() == theirs[2].lower():
                verdict = "agree"  # declared in an include file of its module
            elif mine_in and theirs_in and mine[0] == theirs[0] and (
                    mine[1] == theirs[1] if mine[1] is not None else mine[2].lower() == theirs[2].lower()):
                verdict = "agree"
            else:
                verdict = ("ours none" if mine is None else
                           "theirs none" if theirs is None else
                           "ours outside" if not mine_in else
                           "theirs outside" if not theirs_in else "different")
                if verdict == "ours none" and re.search(r"\boverload\b", line_text(theirs[0], theirs[1]), re.I):
                    counts["no overload"] += 1
                kind = judged.get((fmt(mine), fmt(theirs)), "") if verdict != "theirs none" else ""
                if kind:
                    judged_counts[kind] = judged_counts.get(kind, 0) + 1
            line = "%s\t%d\t%d\t%s\t%s\t%s\t%s\t%s\n" % (q[0].replace(lib, ""), q[1], q[2], q[3], verdict,
                                                          fmt(mine), fmt(theirs), kind)
            if rows:
                rows.write(line)
            if verdict == "neither in":
                continue
            counts["counted"] += 1
            counts[verdict] += 1
            if verdict != "agree":
                rep.write(line)
    if rows:
        rows.close()
    total = counts["counted"] or 1
    print("occurrences queried: %d" % len(queries))
    print("bound into the library by either: %d" % counts["counted"])
    print("agree: %d (%.2f %%)" % (counts["agree"], 100.0 * counts["agree"] / total))
    answered = (counts["counted"] - counts["theirs none"]) or 1
    print("agree where the resolver answered: %.2f %%" % (100.0 * counts["agree"] / answered))
    for k in ("ours none", "theirs none", "ours outside", "theirs outside", "different"):
        print("  %-15s %d" % (k, counts[k]))
    # Calls of overloaded routines the site links to none of them (nothing
    # decided among the overloads), as far as the resolver's overload tells.
    print("  of ours none, calls of an overload: %d" % counts["no overload"])
    for k in sorted(judged_counts):
        print("  judged %-8s %d" % (k, judged_counts[k]))
    right = counts["agree"] + judged_counts.get("resolver", 0) + judged_counts.get("same", 0)
    print("bound as the compiler would, where the resolver answered: %.2f %%" % (100.0 * right / answered))
    right += judged_counts.get("rule", 0)
    print("bound by this program's rules, where the resolver answered: %.2f %%" % (100.0 * right / answered))
    print("disagreements listed in %s" % args.out)


JUDGED_KINDS = ("resolver", "same", "rule")


def load_judged(path):
    """Pairs of (ours, theirs) answers judged by hand, as census.tsv writes
    them, with the kind of each judgment: "resolver" (the resolver is wrong),
    "same" (one declaration, named by its declaring and its implementing
    line) or "rule" (one of this program's own rules where it parts from the
    compiler: an interface method that one class implements is linked to that
    class's method; a name holding "Dummy" is not documented; DECLARED(X)
    holds only for the predefined environment and the units the run parsed)."""
    pairs = {}
    if not path or not os.path.exists(path):
        return pairs
    with open(path) as f:
        for n, text in enumerate(f, 1):
            if not text.strip() or text.startswith("#"):
                continue
            cols = text.rstrip("\n").split("\t")
            if len(cols) < 3 or cols[2] not in JUDGED_KINDS:
                sys.exit("%s:%d: expected ours, theirs, one of %s and a reason" % (path, n, "/".join(JUDGED_KINDS)))
            pairs[(cols[0], cols[1])] = cols[2]
    return pairs


NAMESPACES = ("System", "Winapi", "Vcl", "Data", "Xml", "Soap", "Web", "Posix", "FMX")
PREFERRED = ("rtl/objpas", "rtl/inc", "rtl/win", "rtl/win32", "packages/rtl-objpas", "packages/rtl-generics",
             "packages/winunits-base", "packages/fcl-base", "packages/rtl-extra")


def namespace_shim(fpcsrc, folder):
    """A folder of units "System.SysUtils.pas" that include the Free Pascal
    unit sysutils.pp, and so on for the other namespaces of Delphi's run-time
    library, which Free Pascal 3.2 names without them (an include, not a
    link, so that the unit's own includes are found beside it)."""
    os.makedirs(folder, exist_ok=True)
    best = {}
    for dirpath, dirnames, filenames in os.walk(fpcsrc):
        dirnames.sort()
        rel = os.path.relpath(dirpath, fpcsrc).replace(os.sep, "/")
        rank = next((i for i, p in enumerate(PREFERRED) if rel.startswith(p)), len(PREFERRED))
        for f in filenames:
            stem, ext = os.path.splitext(f)
            if ext.lower() in (".pp", ".pas") and (stem.lower() not in best or rank < best[stem.lower()][0]):
                best[stem.lower()] = (rank, os.path.join(dirpath, f))
    for stem, (rank, path) in best.items():
        for ns in NAMESPACES:
            unit = os.path.join(folder, "%s.%s.pas" % (ns.lower(), stem))
            if not os.path.lexists(unit):
                with open(unit, "w") as f:
                    f.write("{$I %s}\n" % path)
    return folder


INCLUDE_ROOTS = ("rtl/inc", "rtl/objpas", "rtl/win", "rtl/win32", "rtl/i386", "packages/rtl-objpas/src",
                 "packages/rtl-generics/src", "packages/winunits-base/src", "packages/fcl-base/src")


def rtl_include_folders(fpcsrc):
    """The folders of the Windows run-time library's include files, which the
    shim's units include from outside Free Pascal's own source tree."""
    out = []
    for root in INCLUDE_ROOTS:
        for dirpath, dirnames, filenames in os.walk(os.path.join(fpcsrc, root)):
            dirnames.sort()
            if any(f.endswith(".inc") for f in filenames):
                out.append(dirpath)
    return out


_utf8_lines = {}


def byte_column(path, line, col):
    """The resolver's column of a listing's one: the listing counts a UTF-8
    source's characters, the resolver its bytes (an em dash in a string
    before the name is three of them)."""
    if path not in _utf8_lines:
        try:
            with open(path, "rb") as f:
                _utf8_lines[path] = f.read().decode("utf-8").split("\n")
        except (OSError, UnicodeDecodeError):
            _utf8_lines[path] = None
    src = _utf8_lines[path]
    if src is None or not 0 < line <= len(src):
        return col
    return len(src[line - 1][:col - 1].encode("utf-8")) + 1


def collect_folders(lib):
    folders = []
    for dirpath, dirnames, filenames in os.walk(lib):
        dirnames[:] = [d for d in dirnames if not d.startswith(".")]
        if any(f.lower().endswith((".pas", ".inc")) for f in filenames):
            folders.append(dirpath)
    return ";".join(folders)


if __name__ == "__main__":
    main()
