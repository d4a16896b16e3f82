#!/usr/bin/env python3
"""Counts the facts a generated site gets wrong or leaves out, per site.

    sitefacts.py [--out facts.tsv] [--examples N] [--browser [--browser-pages N]]
                 <site folder> [<site folder> ...]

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
  rule-desc        a description that holds a rule line (anywhere in it)
  index-unlinked   an Identifiers index row without a link whose element has
                   a page of its own
  ancestor-unit    a class or interface whose "Inherits from" names a unit
                   qualifier of the ancestor its declaration writes
                   (class(Vcl.Menus.TPopupMenu) -> "Vcl")
  generic-row      a Type row that names a generic with its own parameters
                   where the declaration names an instance of it
  decl-cut         a declaration shown short of its end: a routine or
                   property whose directive is missing from its text, or
                   whose text does not begin at its name or end at ";"
  enum-comment     an enumeration value that shows its type's description,
                   or a type that shows its first value's
  const-visibility a constant declared in a class or record without a
                   Visibility fact
  override-params  an "Overrides" link to a method of another parameter list
  const-literal    an untyped constant whose value it computes (10 * SIZE_MB)
                   whose Type is not the type its value needs
  ref-no-in        a reference inside a routine's body (an operator's too)
                   whose "In" cell is empty
  az-alike         a row of an index page (the A-Z list of Home.htm, the
                   Identifiers, Classes, Routines, Modules indexes) whose text
                   and link title are another row's of the page
  link-alike       two links of one page's Members table or "Inherits from" /
                   "Inherited by" facts to different pages with one text and
                   one title (or none)
  mark-untitled    a mark of a listing (a name not needed, a name used only
                   in its unit) without a title
  mark-no-legend   a module page whose listing holds a mark, without a legend
  search-missing   an element with a page, or a row on its owner's page, that
                   the search index ("_search.js") does not hold
  search-sig       a signature of the search index that drops an open array
                   type ("array of") of its declaration
  xml-raw          a description read as plain text that shows XML
                   documentation tags as text, a line of it opening one
  folder-program   a place that shows the program a folder run writes to
                   read the folder through ("<name>_Library"): its page, a
                   page naming it, a search entry
  program-uses     a "Uses in interface" or "Uses in implementation" row on
                   a program's, a package's or the first page
  rule-edge        a description with a rule run at the start or the end of
                   a line of text ("TZipItem implementation ====="), or a
                   long one a label splits ("-- BG ------- 12.03.2006 --")
  operator-kind    an operator without its kind in the A-Z list, the
                   Routines index or the search; an entry of the search
                   without a kind; an operator's row the search does not find
  search-instance  a search entry of a member of a generic's instance
                   ("Nullable<Boolean>.HasValue"), or one that repeats
                   another's name, kind and target
  search-local     a search entry named short of the Routines index's row
                   of its page ("Append" for "TOwner.Method.Append")
  search-alike     search entries that open different pages with one name,
                   qualified name, kind, module and signature: a type nested
                   in two types (TOuter.TEnumerator) named without its outer
                   type, and the members of such types
  index-kind       an item of the A-Z list or the contents whose kind is not
                   its page's ("Class" for a page of a "Form class")
  row-fragment     a search entry or a link that leads to an element without
                   a page of its own without a fragment, or with one its page
                   has no id for; an Identifiers row of a unit's or a type's
                   element without a page of its own, not linked
  kind-span        a row of the Identifiers or Routines index or of a
                   module's Declarations table whose Kind cell (its own or
                   one spanning it) is not the kind of what it opens: a
                   "Class alias" cell over classes
  operator-index   an operator the search finds that the Routines index or
                   the A-Z list leaves out (counted once for each)
  routines-figure  how far the first page's Routines figure is from the
                   number of routines the Routines index lists (its module
                   blocks aside)
  tree-generic     a node of a tree that names a generic by its count of
                   parameters ("TBox<1>")
  ancestor-generic a class or interface whose "Inherits from" names a
                   generic with its own parameters where the declaration
                   names an instance of it (TPair<K,V> for TPair<Integer, string>)
  marker-desc      a description that is only the name of a type of the
                   site, letter case and parameters aside ("TxArray")
  member-unlisted  a page of a member of an anonymous record whose holder's
                   page (its crumbs' last step, its "Member of") does not
                   link to it; a holder of such a record whose page lists no
                   members, nor does the record's page
  result-instance  a function or operator page whose Type row names a
                   generic's use otherwise than its declaration's result
                   ("IEnumerable<T>" for ": IEnumerable<TResult>")
  nested-interface an interface nested in a type (a page with a Visibility
                   row) shown as a type of the unit: its crumbs lead from
                   the unit straight to it, or its owner's page does not
                   link to it
  signature-generic a signature (of the search index, a link's title or
                   text) naming a parameter's generic type otherwise than
                   its declaration ("(const TPredicate<T>)" for
                   "const Predicate: TPredicate<TSource>")
  listing-covered  with --browser: a module page where, at 1280 or 1920 px,
                   a line of the listing lies under another element
  tree-scrolled    with --browser: a tree that grows to the left ("Called
                   by", "Used by") whose box opens with its root or the end
                   of a name out of view on the root's side (the right), at
                   1280 or 1920 px; names wholly to the box's left are the
                   rest of a tree wider than its box
Not counted as faults, shown for information:
  prop-unknown     a property page whose Type reads "unknown" (a property
                   re-published from an ancestor outside the run may be so)
  xml-malformed    a description read as XML documentation that shows tags
                   as text: the comment's own markup is not well-formed
                   (an end tag that closes nothing, "<param>" written as
                   text); or one read as plain text, as written, whose
                   tags open no line of it (a "</summary>" whose
                   "<summary>" line is missing)
"""

import argparse
import html
import json
import os
import re
import sys

KINDS = ["fn-type-row", "fn-type-xml", "typed-type-row", "const-unknown", "type-unknown", "blank", "dead-link", "tree-link",
         "rule-desc", "index-unlinked", "ancestor-unit", "generic-row", "decl-cut", "enum-comment", "const-visibility",
         "override-params", "const-literal", "ref-no-in", "az-alike", "link-alike", "mark-untitled", "mark-no-legend",
         "search-missing", "search-sig", "xml-raw", "folder-program", "program-uses", "rule-edge", "operator-kind",
         "search-instance", "search-local", "search-alike", "index-kind", "row-fragment", "kind-span",
         "operator-index", "routines-figure", "tree-generic", "ancestor-generic", "marker-desc", "member-unlisted",
         "result-instance", "nested-interface", "signature-generic", "listing-covered", "tree-scrolled"]
# Counted only where Chromium lays the pages out (--browser).
BROWSER_KINDS = ["listing-covered", "tree-scrolled"]
INFO = ["prop-unknown", "xml-malformed"]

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
# XML documentation tags, shown as text where a description reads them raw.
XML_TAG_TEXT = re.compile(r"&lt;/?(?:summary|see\b|param\b|returns|remarks)", re.I)
# A line that opens one of the tags that make a comment XML documentation
# (a line of it begins so): shown as text, the comment was read as plain.
XML_DOC_LINE = re.compile(r"^[ \t]*&lt;(?:summary|param |returns|remarks)", re.I | re.M)
TITLE = re.compile(r'\btitle=(?:"([^"]*)"|([^\s>]+))')
ANCHOR_TAG = re.compile(r'<a href="?([^"\s>]+)"?[^>]*>(.*?)</a>', re.S)
MEMBERS = re.compile(r'<table class="list" data-nav="Members">(.*?)</table>', re.S)
LIST_TABLE = re.compile(r'<table class="list"[^>]*>(.*?)</table>', re.S)
# A list table of any class, a long list's blocks of rows ("list rows") too.
ROWS_TABLE = re.compile(r'<table class="list(?: [^"]*)?"[^>]*>(.*?)</table>', re.S)
SOURCE = re.compile(r'<pre class="Code source">(.*?)</pre>', re.S)
# A listing's mark: a name not needed, or used only in its own unit.
MARK = re.compile(r'<[a-z]+ class="?(?:XId|EId)"?[^>]*>')
# Element kinds the search need not find: the parts of a module.
NOT_SEARCHED = set()
RULE = set("-=*#~_+/\\|^") | {chr(c) for c in range(0x2500, 0x2580)}
# A generic named by its count of parameters ("TBox<1>").
GENERIC_COUNT = re.compile(r"[A-Za-z_]\w*<\d+>")


def text_of(fragment):
    return html.unescape(TAG.sub("", fragment))


def is_rule_line(line):
    """A line drawn with rule characters, or a run of one other sign (or a
    few) repeated: eight of one at least, half the line ("&&&&&&&&",
    "*........*")."""
    s = "".join(line.split())
    if not s:
        return False
    if all(c in RULE for c in s):
        return True
    if any(not (c in RULE or (ord(c) < 128 and not c.isalnum())) for c in s):
        return False
    signs = [c for c in s if not (0x2500 <= ord(c) < 0x2580)]
    counts = {c: signs.count(c) for c in set(signs)}
    most = max(counts.values())
    return len(counts) <= 3 and most >= 8 and 2 * most >= len(signs)


def rule_description(text):
    return any(is_rule_line(l) for l in text.splitlines())


RULE_CLASS = "".join(re.escape(c) for c in sorted(RULE))
# A rule run of four or more at the start or the end of a line that holds
# text besides it.
RULE_EDGE = re.compile(r"^\s*[%s]{4,}\s+\w|\w[^\n]*?\s[%s]{4,}\s*$|\S\s+[%s]{10,}\s+\S" %
                       (RULE_CLASS, RULE_CLASS, RULE_CLASS))


def rule_edge_description(text):
    return any(RULE_EDGE.search(l) and not is_rule_line(l) for l in text.splitlines())


def dotted(name):
    """The steps of a qualified name, split at dots outside type arguments."""
    steps, depth, start = [], 0, 0
    for i, c in enumerate(name):
        depth += (c == "<") - (c == ">")
        if c == "." and depth == 0:
            steps.append(name[start:i])
            start = i + 1
    return steps + [name[start:]] if name else []


def ident(name):
    return "".join(c if c.isalnum() else "_" for c in name)


ID_ATTR = re.compile(r'\sid="?([^"\s>]+)"?')
TYPE_KINDS = {"Class", "Form class", "Record", "Interface", "Dispinterface", "Type", "Object", "Class helper",
              "Record helper", "Enumeration"}
UNIT_LEVEL = {"Constant", "Typed Constant", "Resourcestring", "Variable"}


DECL = re.compile(r'<pre class="Code decl">(.*?)</pre>', re.S)
CRUMBS = re.compile(r'<nav (?:class="crumbs" )?aria-label="Where">(.*?)</nav>', re.S)
# A comment in a declaration's text: its words are no code.
CODE_COMMENT = re.compile(r"//[^\n]*|\{[^}]*\}|\(\*.*?\*\)", re.S)
# A comment the last line of a declaration opens and does not close.
UNCLOSED_COMMENT = re.compile(r"(?:\{[^}]*|\(\*(?:(?!\*\)).)*)$", re.S)
# What starts the declaration after another, or ends their list.
NEXT_DECLARATION = re.compile(r"(?:(?:class\s+)?(?:procedure|function|constructor|destructor|property|operator|var|const|"
                              r"type|end|private|protected|public|published|strict|implementation)\b|\{|\(\*|//)", re.I)
# A string literal of Pascal, whose text may hold "//" or a brace.
STRING_LITERAL = re.compile(r"'[^'\n]*'")
# The line a declaration stands at: its module's page and the line.
DECLARED_AT = re.compile(r'<p>Declared at <a href="?([0-9A-F]+)\.htm#L(\d+)"?>')
# Directives a declaration need not write: an override's overload, the
# section a member stands in, what the implementation's heading adds
# (inline, assembler) or the parser infers.
IMPLIED = {"overload", "inline", "assembler", "automated", "private", "protected", "public", "published", "operator",
           "forward", "external", "name", "inline (code)", "inline (macro)", "exports", "library", "local", "index"}
MODULE_BLOCKS = ("Main Block", "Initialization", "Finalization")
ROUTINE_KINDS = ("Procedure", "Function", "Constructor", "Destructor", "Operator")
INTEGER_KINDS = [("Signed 8-bit Integer", -0x80, 0x7F), ("Unsigned 8-bit Integer", 0, 0xFF),
                 ("Signed 16-bit Integer", -0x8000, 0x7FFF), ("Unsigned 16-bit Integer", 0, 0xFFFF),
                 ("Signed 32-bit Integer", -0x80000000, 0x7FFFFFFF), ("Unsigned 32-bit Integer", 0, 0xFFFFFFFF),
                 ("Signed 64-bit Integer", -0x8000000000000000, 0x7FFFFFFFFFFFFFFF)]


def declaration_text(main):
    d = DECL.search(main)
    return text_of(d.group(1)).replace("\r", "").strip() if d else ""


def code_of(decl):
    return CODE_COMMENT.sub(" ", decl)


# The integer types a typecast or a typed constant names, by the values they
# hold (their order when two join: the wider wins); below 32 bits arithmetic
# computes as an Integer.
INTEGER_TYPES = {"shortint": 1, "int8": 1, "byte": 2, "uint8": 2, "smallint": 3, "int16": 3, "word": 4, "uint16": 4,
                 "integer": 5, "longint": 5, "int32": 5, "fixedint": 5, "cardinal": 6, "longword": 6, "uint32": 6,
                 "fixeduint": 6, "int64": 7, "uint64": 8}
CONST_TOKEN = re.compile(r"\s*(?:(\$[0-9A-Fa-f_]+|%[01_]+|&[0-7_]+|[0-9][0-9_]*)(?![0-9A-Za-z_.])|"
                         r"([A-Za-z_&][\w]*(?:\.[A-Za-z_][\w]*)*)|(.))", re.S)
MUL_OPS = {"*", "/", "div", "mod", "and", "shl", "shr"}
ADD_OPS = {"+", "-", "or", "xor"}


class ConstValue:
    """The value of a constant's expression as the compiler computes it:
    ("int", v) of no type but its value's, ("real",), ("typed", name) of an
    integer type (a typecast, a constant of that type), or None where it
    cannot tell (a call, a string, a name not a constant of the site).
    Lookup(name) gives a named constant's value the same way."""

    def __init__(self, text, lookup):
        self.tokens = []
        for m in CONST_TOKEN.finditer(text):
            if m.group(1):
                self.tokens.append(("num", m.group(1)))
            elif m.group(2):
                self.tokens.append(("name", m.group(2)))
            elif m.group(3) and not m.group(3).isspace():
                self.tokens.append(("sym", m.group(3)))
        self.at = 0
        self.lookup = lookup
        self.operators = False

    def peek(self):
        return self.tokens[self.at] if self.at < len(self.tokens) else (None, None)

    def word(self):
        kind, text = self.peek()
        return text.lower() if kind in ("name", "sym") else None

    def value(self):
        try:
            v = self.additive()
        except (ValueError, ZeroDivisionError, OverflowError, KeyError):
            return None
        return v if self.at == len(self.tokens) else None

    def additive(self):
        left = self.term()
        while self.word() in ADD_OPS:
            op = self.word()
            self.at += 1
            left = self.join(op, left, self.term())
        return left

    def term(self):
        left = self.unary()
        while self.word() in MUL_OPS:
            op = self.word()
            self.at += 1
            left = self.join(op, left, self.unary())
        return left

    def unary(self):
        op = self.word()
        if op in ("-", "+", "not"):
            self.at += 1
            v = self.unary()
            if v is None:
                return None
            if v[0] == "int":
                return ("int", -v[1] if op == "-" else ~v[1] if op == "not" else v[1])
            if v[0] == "typed":
                return ("typed", promoted(v[1]))
            return v if op != "not" else None
        return self.primary()

    def primary(self):
        kind, text = self.peek()
        self.at += 1
        if kind == "num":
            t = text.replace("_", "")
            base = {"$": 16, "%": 2, "&": 8}.get(t[0], 10)
            return ("int", int(t[1:] if base != 10 else t, base))
        if kind == "sym" and text == "(":
            v = self.additive()
            if self.word() != ")":
                raise ValueError
            self.at += 1
            return v
        if kind == "name":
            if self.word() == "(":
                # a typecast to an integer type
                if text.split(".")[-1].lower() not in INTEGER_TYPES:
                    raise ValueError
                self.at += 1
                self.additive()
                if self.word() != ")":
                    raise ValueError
                self.at += 1
                return ("typed", text.split(".")[-1])
            v = self.lookup(text)
            if v is None:
                raise ValueError
            return v
        raise ValueError

    def join(self, op, left, right):
        self.operators = True
        if left is None or right is None:
            raise ValueError
        if "typed" in (left[0], right[0]):
            if op == "/":
                return ("real",)
            if "real" in (left[0], right[0]):
                if op in ("+", "-", "*"):
                    return ("real",)
                raise ValueError
            names = [v[1] for v in (left, right) if v[0] == "typed"]
            return ("typed", promoted(max(names, key=lambda n: INTEGER_TYPES[n.lower()])))
        if op == "/" or "real" in (left[0], right[0]):
            if op in ("+", "-", "*", "/"):
                if op == "/" and right == ("int", 0):
                    raise ValueError
                return ("real",)
            raise ValueError
        a, b = left[1], right[1]
        if op in ("shl", "shr") and (a < 0 or not 0 <= b < 64):
            raise ValueError
        if op in ("div", "mod"):
            q = abs(a) // abs(b) * (1 if (a < 0) == (b < 0) else -1)
            return ("int", q if op == "div" else a - q * b)
        v = {"+": lambda: a + b, "-": lambda: a - b, "*": lambda: a * b, "shl": lambda: a << b, "shr": lambda: a >> b,
             "and": lambda: a & b, "or": lambda: a | b, "xor": lambda: a ^ b}[op]()
        if not -0x8000000000000000 <= v <= 0xFFFFFFFFFFFFFFFF:
            raise ValueError
        return ("int", v)


def promoted(name):
    return "Integer" if INTEGER_TYPES[name.lower()] < INTEGER_TYPES["integer"] else name


def type_of_value(v):
    """The Type row a value needs."""
    if v[0] == "int":
        return kind_of_value(v[1])
    return "Float" if v[0] == "real" else v[1]


def kind_of_value(v):
    if isinstance(v, float):
        return "Float"
    for name, lo, hi in INTEGER_KINDS:
        if lo <= v <= hi:
            return name
    return "Unsigned 64-bit Integer"


def parameter_types(decl):
    """The passing and type of each parameter of a routine's declaration,
    names left out: "const A, B: T; var C" gives [("const","t")]*2 + [("var","")]."""
    code = code_of(decl)
    at = code.find("(")
    if at < 0 or re.match(r"^\s*(?:class\s+)?(?:procedure|function|constructor|destructor|operator)\s+[\w.<>, ]+\s*$",
                          code[:at], re.I) is None:
        return []
    depth, end = 0, -1
    for i in range(at, len(code)):
        if code[i] == "(":
            depth += 1
        elif code[i] == ")":
            depth -= 1
            if depth == 0:
                end = i
                break
    if end < 0:
        return None
    result = []
    for group in code[at + 1:end].split(";"):
        group = group.split("=")[0]
        if not group.strip():
            continue
        names, _, typ = group.partition(":")
        words = names.split()
        passing = words[0].lower() if words and words[0].lower() in ("const", "var", "out", "constref") else ""
        count = len([n for n in " ".join(words[1:] if passing else words).split(",") if n.strip()])
        result += [(passing, re.sub(r"\s+", "", typ).lower())] * max(count, 1)
    return result


def squeezed_type(t):
    """A type's text for comparing: blanks and letter case aside, and the
    unit qualifiers of its name (Generics.Collections.TList<T> is TList<T>)."""
    t = re.sub(r"\s+", "", t).lower()
    return re.sub(r"^(?:\w+\.)+(?=\w+(?:<|$))", "", t)


def result_type(decl):
    """The result type a function's or an operator's declaration writes,
    as written; "" where it writes none, or a conditional gives it two."""
    if "{$" in decl:
        return ""
    code = code_of(decl)
    m = re.match(r"\s*(?:class\s+)?(?:function|operator)\s+[\w.]+\s*(?:<[^()]*?>)?\s*", code, re.I)
    if not m:
        return ""
    at = m.end()
    if at < len(code) and code[at] == "(":
        depth = 0
        for i in range(at, len(code)):
            if code[i] == "(":
                depth += 1
            elif code[i] == ")":
                depth -= 1
                if depth == 0:
                    at = i + 1
                    break
        else:
            return ""
    r = re.match(r"\s*:\s*([^;=]*)", code[at:])
    return r.group(1).strip() if r else ""


def signature_types(sig):
    """The passing and type of each parameter a signature names
    ("(const TFunc<T,R>; var X)" gives [("const", "tfunc<t,r>"), ("var", "x")])."""
    inner = sig.strip()
    if not inner.startswith("(") or ")" not in inner:
        return None
    inner = inner[1:inner.rfind(")")]
    result = []
    for part in inner.split(";"):
        part = part.strip()
        if not part:
            continue
        words = part.split(None, 1)
        if words[0].lower() in ("const", "var", "out", "constref"):
            result.append((words[0].lower(), squeezed_type(words[1] if len(words) > 1 else "")))
        else:
            result.append(("", squeezed_type(part)))
    return result


def generic_params_differ(decl, sig):
    """Whether a signature names a parameter's generic type otherwise than
    the routine's declaration writes it."""
    # A conditional's branches ({$IFDEF X}TList<T>{$ELSE}TList{$ENDIF})
    # give no one type to hold the signature to.
    if "{$" in decl:
        return False
    mine = signature_types(sig)
    written = parameter_types(decl)
    if not mine or not written or len(mine) != len(written):
        return False
    for (_, shown), (_, typ) in zip(mine, written):
        typ = squeezed_type(typ)
        if "<" in typ and not typ.startswith("array") and shown != typ:
            return True
    return False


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


def table_rows(h):
    """The cells of each row of the tables of a page, by column, a cell
    spanning rows ("rowspan") standing in each row under it: the columns are
    filled in order past the columns a span still covers."""
    carried = {}  # column -> [rows left, text]
    # (A row of an element without a page of its own carries its id.)
    for row in re.split(r"<tr(?=[\s>])[^>]*>", h)[1:]:
        if "<th" in row:
            continue
        row = row.split("</table>", 1)[0]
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
        yield columns


class Site:
    def __init__(self, folder):
        self.folder = folder
        self.name = os.path.basename(os.path.normpath(folder))
        self.counts = {k: 0 for k in KINDS + INFO}
        self.examples = {k: [] for k in KINDS + INFO}
        self.files = set(os.listdir(folder))
        self.pages = {}  # file -> (kind, name, main)
        self._xml_info = None
        self._sources = {}  # file -> its lines
        self.looked_at = {}  # kind -> (pages laid out, candidates), with --browser

    def hit(self, kind, where, n=1):
        self.counts[kind] += n
        self.examples[kind].append(where)

    def read(self, f):
        with open(os.path.join(self.folder, f), encoding="utf-8", errors="replace") as fh:
            return fh.read()

    def index_constants(self):
        """The untyped constants with a page, their values' texts, and where
        each is declared: the pages of its crumbs, the module first."""
        self.const_texts, self.const_chains, self.const_by_owner, self.const_links = {}, {}, {}, {}
        self.const_values = {}
        for f, (kind, name, main) in self.pages.items():
            if kind != "Constant":
                continue
            m = re.match(r"^\s*(&?\w+)\s*=\s*(.*?);?\s*$", code_of(declaration_text(main)), re.S)
            if not m:
                continue
            crumbs = CRUMBS.search(main)
            steps = [t for t in (local_target(h) for h in HREF.findall(crumbs.group(1))) if t] if crumbs else []
            if not steps:
                continue
            short = m.group(1).lstrip("&").lower()
            self.const_texts[f] = m.group(2).rstrip(";")
            self.const_chains[f] = steps
            self.const_by_owner[(steps[-1], short)] = f
            d = DECL.search(main)
            self.const_links[f] = {text_of(n).strip().lower(): local_target(h)
                                   for h, n in re.findall(r'<a href="?([^" >]+)"?[^>]*>(.*?)</a>', d.group(1) if d else "")}

    def named_constant(self, f, name):
        """The constant a name in f's value means: the page its declaration
        links the name to, else one of an owner of f's (the innermost
        first), where the site left it unbound."""
        if "." in name:
            return None
        short = name.lstrip("&").lower()
        if short in self.const_links[f]:
            return self.const_links[f][short]
        for step in reversed(self.const_chains[f]):
            g = self.const_by_owner.get((step, short))
            if g is not None and g != f:
                return g
        return None

    def value_of_constant(self, f, depth=0):
        if f in self.const_values:
            return self.const_values[f]
        self.const_values[f] = None  # a cycle tells nothing
        if depth > 32:
            return None

        def lookup(name):
            g = self.named_constant(f, name)
            return self.value_of_constant(g, depth + 1) if g is not None and g in self.const_texts else None

        reading = ConstValue(self.const_texts[f], lookup)
        v = reading.value()
        self.const_values[f] = v
        return v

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
        self.index_constants()
        blank = {f for f, (k, n, _) in self.pages.items() if not k or not n}
        for f in sorted(blank):
            self.hit("blank", f)
        for f, h in texts.items():
            self.check_links(f, h, blank)
        for f, (kind, name, main) in self.pages.items():
            self.check_page(f, kind, name, main)
        self.check_source_facts()
        self.check_export()
        if "IdentifierIndex.htm" in texts:
            self.check_index(texts["IdentifierIndex.htm"])
        for f, h in texts.items():
            # the contents, a tree, tells its rows apart by their branches
            if not PAGE.match(f) and f != "Contents.htm":
                self.check_alike_rows(f, h)
        self.check_search()
        self.texts = texts
        self.check_folder_program(texts)
        self.check_program_uses(texts)
        self.check_operator_kinds(texts)
        self.check_search_rows(texts)
        self.check_kind_spans(texts)
        self.check_routine_lists(texts)
        self.check_markers()
        self.check_anonymous_members()
        self.check_link_signatures(texts)

    def check_link_signatures(self, texts):
        """signature-generic: links whose title or text ends in a routine's
        signature naming a parameter's generic type otherwise than the
        routine's declaration (the A-Z list and the Routines index show the
        signature as the text, the other pages as the title)."""
        routine = {f for f, (k, _, _) in self.pages.items() if k in ROUTINE_KINDS}
        decls = {}
        for f, h in texts.items():
            for m in re.finditer(r"<a href=\"?([0-9A-F]+\.htm)(?:#[^\"\s>]*)?\"?(\s[^>]*)?>(.*?)</a>", h, re.S):
                target = m.group(1)
                if target not in routine:
                    continue
                tag, text = m.group(2) or "", text_of(m.group(3)).strip()
                t = TITLE.search(tag)
                title = html.unescape(t.group(1) or t.group(2)) if t else ""
                for shown in (title, text):
                    at = shown.find("(")
                    if at < 0 or not shown.endswith(")") or "<" not in shown[at:]:
                        continue
                    if target not in decls:
                        decls[target] = declaration_text(self.pages[target][2])
                    if generic_params_differ(decls[target], shown[at:]):
                        self.hit("signature-generic", "%s links %s as %s" % (f, target, shown))

    def kinds_of_targets(self):
        """The kind of what each link target opens ("X.htm", "X.htm#Y"): a
        page's kind line, a search entry's kind for a row."""
        kinds = {f: k for f, (k, _, _) in self.pages.items()}
        for n, qn, kind, page in self.search_entries() or []:
            if "#" in page:
                f, row = page.split("#", 1)
                kinds.setdefault(f + ".htm#" + row, kind)
        return kinds

    def check_kind_spans(self, texts):
        """Rows whose Kind cell, their own or one over a run of rows, is not
        the kind of the element they open."""
        kinds = self.kinds_of_targets()
        lists = [(f, h) for f, h in texts.items() if f in ("IdentifierIndex.htm", "SubprogIndex.htm")]
        lists += [(f, main) for f, (k, _, main) in self.pages.items() if k == "Module"]
        for f, h in sorted(lists):
            heads = []
            for table in ROWS_TABLE.findall(h):
                # A long list's blocks of rows follow the table of its head.
                if "<thead" in table:
                    heads = [text_of(c).strip() for c in re.findall(r"<th(?=[\s>])[^>]*>(.*?)(?=<th[\s>]|</tr>|</thead>)", table, re.S)]
                if "Kind" not in heads:
                    continue
                at = heads.index("Kind")
                for columns in table_rows(table):
                    a = ANCHOR.search(columns.get(0, ""))
                    if not a:
                        continue
                    href = html.unescape(a.group(1))
                    own = kinds.get(href)
                    shown = text_of(columns.get(at, "")).strip()
                    if own is not None and shown and shown != own:
                        self.hit("kind-span", "%s: %s %s reads %s" % (f, own, text_of(a.group(2)).strip(), shown))

    def check_markers(self):
        """Descriptions that only name a type of the site, as the editor's
        marker above a class's methods does ("{ TxArray }"), in any letter
        case, with or without the type's parameters."""
        types = set()
        for k, n, _ in self.pages.values():
            if k in TYPE_KINDS and n:
                types.add(dotted(n.replace(" ", ""))[-1].split("<")[0].lower())
        for f, (kind, name, main) in sorted(self.pages.items()):
            c = COMMENT.search(main)
            if not c or kind == "Module":
                continue
            text = text_of(c.group(1)).strip().strip("".join(RULE) + "{}()[]:;!?\"' \t\r\n")
            m = re.fullmatch(r"[A-Za-z_][\w.]*(?:\s*<[\w\s,.<>]*>)?", text)
            if m and dotted(text.replace(" ", ""))[-1].split("<")[0].lower() in types:
                self.hit("marker-desc", "%s %s reads %r" % (f, name, text))

    def check_anonymous_members(self):
        """Members of a record (or of another type) written in a field's,
        variable's or constant's declaration whose holder's page does not
        list them: the page their crumbs or their "Member of" lead to holds
        no link to them; and holders of such a record that list no members,
        nor does the record's page their Type row leads to."""
        holders = ("Field", "Variable", "Typed Constant", "Constant", "Property")
        for f, (kind, name, main) in sorted(self.pages.items()):
            if kind == "Module":
                continue
            facts = self.facts_of(main)
            owner = self.link_of(facts["Member of"]) if "Member of" in facts else None
            if owner is None:
                crumbs = CRUMBS.search(main)
                steps = [local_target(h) for h in HREF.findall(crumbs.group(1))] if crumbs else []
                owner = steps[-1] if len(steps) > 1 else None
            if owner not in self.pages or owner == f:
                continue
            okind, oname, omain = self.pages[owner]
            if okind not in holders and "'s " not in oname:
                continue
            listed = omain.split("<h2>Referenced</h2>")[0]
            if not re.search(r'href="?%s(?:[#"\s>])' % re.escape(f), listed):
                self.hit("member-unlisted", "%s %s: %s %s does not list it" % (f, name, owner, oname))
        # A holder of such a record whose page and whose Type row's page
        # both list no members ("FOther" of "FMore, FOther: record ... end").
        for f, (kind, name, main) in sorted(self.pages.items()):
            if kind not in holders or "Type" not in self.facts_of(main):
                continue
            target = self.link_of(self.facts_of(main)["Type"])
            if target not in self.pages or not re.search(r"'s (?:element )?(?:record|object)$", self.pages[target][1]):
                continue
            # (A record of no fields, "Data: record end;", has none to list.)
            body = re.search(r"\b(?:record|object)\b(.*)\bend\b", code_of(declaration_text(main)), re.S | re.I)
            if body is None or ":" not in body.group(1):
                continue
            if 'data-nav="Members"' not in main and 'data-nav="Members"' not in self.pages[target][2]:
                self.hit("member-unlisted", "%s %s: no members here nor on %s %s" % (f, name, target, self.pages[target][1]))

    def check_routine_lists(self, texts):
        """Operators left out of the lists of routines; the first page's
        Routines figure against the Routines index's rows."""
        routines = texts.get("SubprogIndex.htm", "")
        rows = [c for c in table_rows(routines) if ANCHOR.search(c.get(0, ""))]
        listed = {html.unescape(ANCHOR.search(c[0]).group(1)) for c in rows}
        home = {html.unescape(h) for h in HREF.findall(texts.get("Home.htm", ""))}
        for n, qn, kind, page in self.search_entries() or []:
            if kind != "Operator":
                continue
            f, _, row = page.partition("#")
            target = f + ".htm" + ("#" + row if row else "")
            for name, hrefs in (("SubprogIndex.htm", listed), ("Home.htm", home)):
                if target not in hrefs:
                    self.hit("operator-index", "%s leaves out %s (%s)" % (name, qn, target))
        # The index's rows of routines: its module blocks are none.
        counted = [c for c in rows if text_of(c.get(1, "")).strip() not in MODULE_BLOCKS]
        figure = re.search(r"<dt>Routines</dt><dd>(\d+)", texts.get("Index.htm", ""))
        if figure and routines and int(figure.group(1)) != len(counted):
            self.hit("routines-figure", "Index.htm reads %s for %d routines of the Routines index" %
                     (figure.group(1), len(counted)), abs(int(figure.group(1)) - len(counted)))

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
                counted = GENERIC_COUNT.search(shown)
                if counted:
                    self.hit("tree-generic", "%s: %s" % (f, counted.group(0)))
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
        if t and re.search(r"\bunknown\b", t, re.I):  # not IUnknown
            if kind in ("Constant", "Typed Constant"):
                self.hit("const-unknown", "%s %s" % (f, name))
            elif kind == "Property":
                self.hit("prop-unknown", "%s %s" % (f, name))
            elif "(unknown)" in t:
                self.hit("type-unknown", "%s %s %s" % (f, kind, name))
        c = COMMENT.search(main)
        if c and rule_description(text_of(c.group(1))):
            self.hit("rule-desc", "%s %s" % (f, name))
        if c and rule_edge_description(text_of(c.group(1))):
            self.hit("rule-edge", "%s %s" % (f, name))
        for c in COMMENT.findall(main):
            x = XML_TAG_TEXT.search(c)
            if x:
                # A plain comment none of whose lines opens a documentation
                # tag is plain as written: its stray tags (a "</summary>"
                # whose opening line is missing) are the source's.
                raw = f[:-4] not in self.xml_info_ids() and XML_DOC_LINE.search(c)
                kind = "xml-raw" if raw else "xml-malformed"
                self.hit(kind, "%s %s shows %r" % (f, name, html.unescape(x.group(0))))
                break
        self.check_alike_links(f, main)
        if kind == "Module":
            self.check_marks(f, main)

    def check_alike_rows(self, f, h):
        """Rows of an index page that read as another row of it: the same
        text and the same link title (or none)."""
        rows = {}
        items = [re.split(r"</li>|<ul|<ol", row, 1)[0] for row in re.split(r"<li[\s>]", h)[1:]]
        items += [" | ".join(c for _, c in sorted(columns.items())) for columns in table_rows(h)]
        for row in items:
            a = ANCHOR.search(row)
            if not a:
                continue
            title = TITLE.search(a.group(0))
            shown = re.sub(r"\s+", " ", text_of(re.sub(r"</(?:a|i|b)>", " ", row))).strip()
            rows.setdefault((shown, html.unescape(title.group(1) or title.group(2)) if title else ""), []).append(a.group(1))
        for (shown, title), hrefs in sorted(rows.items()):
            if len(hrefs) > 1:
                self.hit("az-alike", "%s: %d rows read %r%s" % (f, len(hrefs), shown, " titled " + title if title else ""),
                         len(hrefs))

    def check_alike_links(self, f, main):
        """Links of the Members table's names and of the inheritance facts
        that lead to different pages but read alike."""
        links = []
        for table in MEMBERS.findall(main):
            for row in table.split("<tr>")[1:]:
                cell = re.split(r"<td", row)
                if len(cell) > 1:
                    links += [("Members", m) for m in ANCHOR_TAG.finditer(cell[1])]
        for dt, dd in FACT.findall(main):
            if dt in ("Inherits from", "Inherited by"):
                links += [("Inheritance", m) for m in ANCHOR_TAG.finditer(dd)]
        seen = {}
        for where, m in links:
            t = local_target(m.group(1))
            if t is None:
                continue
            title = TITLE.search(m.group(0))
            key = (where, text_of(m.group(2)).strip(), html.unescape(title.group(1) or title.group(2)) if title else "")
            seen.setdefault(key, set()).add(t)
        for (where, shown, title), targets in sorted(seen.items()):
            if len(targets) > 1:
                self.hit("link-alike", "%s %s: %d links %r%s" % (f, where, len(targets), shown,
                                                                 " titled " + title if title else ""), len(targets))

    def check_marks(self, f, main):
        """The marks of a module's listing: each with a title, and a legend
        on the page that holds one."""
        src = SOURCE.search(main)
        if not src:
            return
        marks = MARK.findall(src.group(1))
        for tag in marks:
            if not TITLE.search(tag):
                self.hit("mark-untitled", "%s %s" % (f, tag))
        if marks and 'class="legend"' not in main and "class=legend" not in main:
            self.hit("mark-no-legend", "%s (%d marks)" % (f, len(marks)))

    def read_search(self):
        """(names, pages, signatures by entry) of the site's search index."""
        try:
            s = self.read("_search.js")
        except OSError:
            return None

        def literal(key):
            m = re.search(r"(?:^|[{,\n])%s:(\"(?:[^\"\\]|\\.)*\")" % key, s)
            return json.loads(m.group(1)).split("\n") if m else []

        sig = {}
        m = re.search(r"(?:^|[{,\n])s:\{(.*?)\}\}", s, re.S)
        if m:
            for i, lit in re.findall(r"(\d+):(\"(?:[^\"\\]|\\.)*\")", m.group(1)):
                sig[int(i)] = json.loads(lit)
        return literal("n"), literal("p"), sig

    def check_search(self):
        index = self.read_search()
        if index is None:
            if self.pages:
                self.hit("search-missing", "no _search.js", len(self.pages))
            return
        names, pages, sigs = index
        held = set(pages)
        lowered = {n.lower() for n in names}
        for f, (kind, name, main) in sorted(self.pages.items()):
            if not kind or not name or kind in NOT_SEARCHED:
                continue
            if f[:-4] not in held:
                self.hit("search-missing", "%s %s %s" % (f, kind, name))
            # rows of members without a page of their own
            for table in LIST_TABLE.findall(main):
                for row in table.split("<tr>")[1:]:
                    cell = re.split(r"<td[^>]*>", row)
                    if len(cell) < 2 or "<th" in row or "<a " in cell[1]:
                        continue
                    own = text_of(cell[1]).strip()
                    if own and own.lower() not in lowered and re.match(r"^[A-Za-z_&][\w.<>, ]*$", own):
                        self.hit("search-missing", "%s row %s of %s" % (f, own, name))
        for i, sig in sorted(sigs.items()):
            if i >= len(pages) or pages[i] + ".htm" not in self.pages:
                continue
            decl = code_of(declaration_text(self.pages[pages[i] + ".htm"][2]))
            at = decl.find("(")
            params = decl[at:] if at >= 0 else ""
            params = params.split(")")[0] if ")" in params else params
            wanted = len(re.findall(r"\barray\s+of\b", params, re.I))
            if wanted > len(re.findall(r"\barray\s+of\b", sig, re.I)):
                self.hit("search-sig", "%s.htm %s shows %s" % (pages[i], names[i], sig))
            if generic_params_differ(declaration_text(self.pages[pages[i] + ".htm"][2]), sig):
                self.hit("signature-generic", "_search.js %s.htm %s shows %s" % (pages[i], names[i], sig))

    def search_entries(self):
        """(name, qualified, kind, page) of each entry of the search index,
        as the search box reads them; None without one."""
        try:
            s = self.read("_search.js")
        except OSError:
            return None

        def literal(key):
            m = re.search(r"(?:^|[{,\n])%s:(\"(?:[^\"\\]|\\.)*\")" % key, s)
            return json.loads(m.group(1)) if m else ""

        k = re.search(r"(?:^|[{,\n])k:(\[.*?\])", s, re.S)
        kinds = json.loads(k.group(1)) if k else []
        q = {}
        m = re.search(r"(?:^|[{,\n])q:\{(.*?)\}", s, re.S)
        if m:
            for i, lit in re.findall(r"(\d+):(\"(?:[^\"\\]|\\.)*\")", m.group(1)):
                q[int(i)] = json.loads(lit)
        a = literal("a")
        if not a:
            return []
        names, pages, nums = literal("n").split("\n"), literal("p").split("\n"), a.split(",")
        quals = [None] * len(names)

        def qual(i, depth=0):
            if quals[i] is None:
                owner = int(nums[i * 3 + 2], 36) if nums[i * 3 + 2] else 0
                if owner > 0 and depth < 32:
                    quals[i] = qual(owner - 1, depth + 1) + "." + names[i]
                else:
                    quals[i] = q.get(i, names[i])
            return quals[i]

        result = []
        for i, n in enumerate(names):
            kind = kinds[int(nums[i * 3], 36)] if nums[i * 3] else ""
            result.append((n, qual(i), kind, pages[i]))
        return result

    def search_modules(self):
        """The module each entry of the search index names ("" for none)."""
        try:
            s = self.read("_search.js")
        except OSError:
            return []
        m = re.search(r"(?:^|[{,\n])m:(\[.*?\])", s, re.S)
        a = re.search(r"(?:^|[{,\n])a:(\"(?:[^\"\\]|\\.)*\")", s)
        if not m or not a:
            return []
        names, nums = json.loads(m.group(1)), json.loads(a.group(1)).split(",")
        return [names[int(nums[i], 36)] if nums[i] else "" for i in range(1, len(nums), 3)]

    def ids_of(self, f):
        if not hasattr(self, "_ids"):
            self._ids = {}
        if f not in self._ids:
            h = self.texts.get(f)
            if h is None:
                try:
                    h = self.read(f)
                except OSError:
                    h = ""
            self._ids[f] = set(ID_ATTR.findall(h))
        return self._ids[f]

    def check_folder_program(self, texts):
        """The program a folder run writes into the cache to read the folder
        through: its page, any page naming it, any search entry."""
        names = {ident(self.name) + "_Library"}
        for f, (kind, name, main) in self.pages.items():
            if kind == "Module":
                path = text_of(self.facts_of(main).get("File", "")).strip()
                if re.search(r"[/\\]Virelan[/\\]Ortolane[/\\]Libraries[/\\]", path) and \
                        re.search(r"_Library\d*\.dpr$", path, re.I):
                    names.add(name)
        word = re.compile(r"(?<![\w.])(?:%s)(?:\d*)(?![\w])" % "|".join(re.escape(n) for n in names))
        for f, h in sorted(texts.items()):
            if word.search(h):
                self.hit("folder-program", "%s names %s" % (f, "/".join(sorted(names))))
        for n, qn, kind, page in self.search_entries() or []:
            if word.search(n) or word.search(qn):
                self.hit("folder-program", "search entry %s %s" % (qn, page))

    def check_program_uses(self, texts):
        """Rows of what a program, a package or a library uses named as a
        unit's: no such module has an interface section."""
        for f, (kind, name, main) in self.pages.items():
            if kind != "Module":
                continue
            path = text_of(self.facts_of(main).get("File", "")).strip().lower()
            if path.endswith((".dpr", ".dpk", ".lpr")) or "<dt>Main file</dt>" in main:
                for dt in ("Uses in interface", "Uses in implementation"):
                    if "<dt>%s</dt>" % dt in main or "<dt>%s<" % dt in main:
                        self.hit("program-uses", "%s %s: %s" % (f, name, dt))
        h = texts.get("Index.htm", "")
        for dt in ("Uses in interface", "Uses in implementation"):
            if "<dt>%s" % dt in h:
                self.hit("program-uses", "Index.htm: %s" % dt)

    def check_operator_kinds(self, texts):
        """Operators (and any element) without their kind in the A-Z list,
        the Routines index and the search; operators' rows the search does
        not find."""
        home = texts.get("Home.htm", "")
        for item in re.findall(r"<li[\s>](.*?)(?=<li[\s>]|</ul>)", home, re.S):
            if "<a " in item and re.search(r"<i>\s*</i>", item):
                self.hit("operator-kind", "Home.htm: %s without kind" % text_of(ANCHOR.search(item).group(2)))
        # index-kind: an item's kind is its page's kind line
        # (An item that opens a row of its owner's page, an operator's, is
        # of the kind of that row.)
        lists = (("Home.htm", r'<li><a href="?([0-9A-F]+\.htm(?:#[^"\s>]*)?)"?[^>]*>.*?</a><i>([^<]*)</i>', 1, 2),
                 ("Contents.htm", r'<li><i>([^<]*)</i> <a href="?([0-9A-F]+\.htm(?:#[^"\s>]*)?)"?>', 2, 1))
        kinds = self.kinds_of_targets()
        for page, pattern, at, kind_at in lists:
            for m in re.finditer(pattern, texts.get(page, "")):
                target, shown = m.group(at), m.group(kind_at).strip()
                f = target.split("#")[0]
                if target in kinds and f in self.pages and shown and shown != kinds[target]:
                    self.hit("index-kind", "%s: %s %s reads %s" % (page, self.pages[f][1], target, shown))
        routines = texts.get("SubprogIndex.htm", "")
        for columns in table_rows(routines):
            if "<a " in columns.get(0, "") and not text_of(columns.get(1, "")).strip():
                self.hit("operator-kind", "SubprogIndex.htm: %s without kind" % text_of(columns[0]).strip())
        entries = self.search_entries()
        if entries is None:
            return
        found = set()
        for n, qn, kind, page in entries:
            if not kind:
                self.hit("operator-kind", "search entry %s %s without kind" % (qn, page))
            found.add((n.lower(), kind))
        for f, (kind, name, main) in self.pages.items():
            for table in MEMBERS.findall(main):
                for columns in table_rows(table):
                    if text_of(columns.get(1, "")).strip() == "Operator":
                        own = text_of(columns.get(0, "")).strip().split("(")[0].strip()
                        own = re.sub(r"^(?:class\s+)?operator\s+", "", own).split("<")[0]
                        if own and (own.lower(), "Operator") not in found:
                            self.hit("operator-kind", "%s operator %s of %s not found" % (f, own, name))

    def check_search_rows(self, texts):
        entries = self.search_entries()
        if entries is not None:
            seen = set()
            for n, qn, kind, page in entries:
                owner = qn.rsplit(".", 1)[0] if "." in qn else ""
                # The owner as the page it opens names it: the generic's own
                # parameters (IList<T>), never an instance's arguments.
                f = page.split("#")[0] + ".htm"
                heading = self.pages.get(f, ("", "", ""))[1].replace(" ", "")
                named = heading if "#" in page else (heading.rsplit(".", 1)[0] if "." in heading else "")
                # Matched from the right, step by step: an owner step with
                # type arguments is the page's own step (the heading may
                # name fewer steps than the search). The parameters of an
                # overload that holds a nested routine ("Create(const
                # IList<T>).Step") are no type arguments: the heading names
                # the overload without them.
                mine = dotted(re.sub(r"\([^()]*\)", "", owner.replace(" ", "")))
                theirs = dotted(named)
                instance = any("<" in a and a != b for a, b in zip(reversed(mine), reversed(theirs)))
                if instance or (n, kind, page) in seen:
                    self.hit("search-instance", "%s %s %s" % (qn, kind, page))
                seen.add((n, kind, page))
            # search-local: the Routines index's row of the same page
            index = {}
            for href, text in ANCHOR.findall(texts.get("SubprogIndex.htm", "")):
                t = local_target(href)
                if t and "#" not in href:
                    shown = re.split(r"\s?[(\[]", text_of(text).strip(), 1)[0]
                    index.setdefault(t[:-4], shown)
            for n, qn, kind, page in entries:
                shown = index.get(page)
                # A module block's row names its module, which its entry shows apart.
                if kind in ("Main Block", "Initialization", "Finalization"):
                    continue
                if shown and shown != qn and shown.endswith("." + qn):
                    self.hit("search-local", "%s reads %s in the Routines index" % (qn, shown))
            # search-alike: rows of one text leading to different pages
            modules, sigs = self.search_modules(), (self.read_search() or ([], [], {}))[2]
            alike = {}
            for i, (n, qn, kind, page) in enumerate(entries):
                key = (n, qn, kind, modules[i] if i < len(modules) else "", sigs.get(i, ""))
                alike.setdefault(key, set()).add(page)
            for key, targets in sorted(alike.items()):
                if len(targets) > 1:
                    self.hit("search-alike", "%s %s (%s) opens %s" % (key[1], key[2], key[3], " ".join(sorted(targets))),
                             len(targets))
            # row-fragment: entries
            for n, qn, kind, page in entries:
                base, _, frag = page.partition("#")
                f = base + ".htm"
                if frag:
                    if f not in self.files or frag not in self.ids_of(f):
                        self.hit("row-fragment", "search entry %s -> %s: no such id" % (qn, page))
                    continue
                if f not in self.pages:
                    continue
                heading = self.pages[f][1]
                plain = heading.split("(")[0].strip()
                while re.search(r"<[^<>]*>", plain):
                    plain = re.sub(r"<[^<>]*>", "", plain)
                last = re.split(r"[.\s]", plain)[-1] if plain else ""
                if kind != "Module" and last and last.lower() != n.split("<")[0].lower() and \
                        kind in ("Field", "Property", "Constant", "Typed Constant", "Resourcestring", "Variable",
                                 "Operator"):
                    self.hit("row-fragment", "search entry %s %s -> %s (%s) without fragment" % (qn, kind, page, heading))
        # links with a fragment to another page of the site
        for f, h in texts.items():
            if f == "Typed.htm":
                continue
            for href in HREF.findall(h):
                t = local_target(href)
                if t is None or "#" not in href or t not in self.files:
                    continue
                frag = href.split("#", 1)[1]
                if frag and frag not in self.ids_of(t):
                    self.hit("row-fragment", "%s -> %s: no such id" % (f, href))
        # Identifiers rows of elements documented on their owner's page
        type_headings = {n for k, n, _ in self.pages.values() if k in TYPE_KINDS}
        for columns in table_rows(texts.get("IdentifierIndex.htm", "")):
            cell = columns.get(0, "")
            if "<a " in cell:
                continue
            name, kind = text_of(cell).strip(), text_of(columns.get(1, "")).strip()
            owner = name.rsplit(".", 1)[0] if "." in name else ""
            if (not owner and kind in UNIT_LEVEL) or (owner and owner in type_headings):
                self.hit("row-fragment", "IdentifierIndex.htm: %s %s not linked" % (kind, name))

    def facts_of(self, main):
        facts = {}
        for dt, dd in FACT.findall(main):
            facts.setdefault(dt, dd)
        return facts

    def link_of(self, dd):
        m = HREF.search(dd)
        return local_target(m.group(1)) if m else None

    def ends_as_written(self, main, decl, code):
        """Whether a declaration's text ends at its ";" (or "end"), a comment
        after it aside (the text is whole lines of the source: a comment that
        goes on past the line is cut with it), or ends as its line of the
        source does (a last directive written without its ";")."""
        code = UNCLOSED_COMMENT.sub("", CODE_COMMENT.sub(" ", STRING_LITERAL.sub("''", decl))).rstrip()
        if code.endswith(";") or code.endswith("end"):
            return True
        at = DECLARED_AT.search(main)
        module = self.pages.get(at.group(1) + ".htm") if at else None
        if module is None:
            return False
        lines = self.source_lines(text_of(self.facts_of(module[2]).get("File", "")).strip())
        last = int(at.group(2)) + decl.count("\n") - 1
        if not (0 <= last < len(lines) and lines[last].strip() == decl.split("\n")[-1].strip()):
            return False
        # The source's next declaration starts on the next line of code: the
        # text shown is all the source has.
        for line in lines[last + 1:last + 40]:
            line = CODE_COMMENT.sub(" ", line).strip()
            if line:
                return bool(NEXT_DECLARATION.match(line))
        return False

    def source_lines(self, path):
        if path not in self._sources:
            try:
                with open(path, encoding="utf-8-sig", errors="replace") as fh:
                    self._sources[path] = fh.read().splitlines()
            except OSError:
                self._sources[path] = []
        return self._sources[path]

    def implementation_words(self, main, name):
        """The words of a method's or routine's heading in its module's
        implementation part ("function TFoo.Bar(...): Boolean; stdcall;"),
        where a directive the declaration leaves out may be written; none
        where the module's file or the heading is not found."""
        at = DECLARED_AT.search(main)
        module = self.pages.get(at.group(1) + ".htm") if at else None
        if module is None:
            return set()
        lines = self.source_lines(text_of(self.facts_of(module[2]).get("File", "")).strip())
        steps = [re.escape(st.split("<")[0]) for st in dotted(name.split("(")[0].replace(" ", "")) if st]
        if not steps:
            return set()
        # Each step may carry its type parameters (TList<T>.Add).
        heading = re.compile(r"^\s*(?:class\s+)?(?:procedure|function|constructor|destructor|operator)\s+%s"
                             r"(?:\s*<[^<>]*>)?\s*[(;:]" % r"(?:\s*<[^<>]*>)?\s*\.\s*".join(steps), re.I)
        impl = next((i for i, l in enumerate(lines) if re.match(r"^\s*implementation\b", l, re.I)), None)
        words = set()
        if impl is None:
            return words
        for i in range(impl, len(lines)):
            if heading.match(lines[i]):
                # The heading to the block it opens.
                for l in lines[i:i + 12]:
                    code = CODE_COMMENT.sub(" ", l)
                    words |= {w.lower() for w in re.findall(r"[A-Za-z_]\w*", code)}
                    if re.search(r"^\s*(?:begin|var|const|type|asm|label)\b", code, re.I):
                        break
        return words

    def check_source_facts(self):
        enum_values = {}  # enumeration type page -> [(value page, description)]
        descriptions = {}
        for f, (kind, name, main) in self.pages.items():
            facts = self.facts_of(main)
            decl = declaration_text(main)
            c = COMMENT.search(main)
            descriptions[f] = text_of(c.group(1)).strip() if c else ""
            # ancestor-unit
            inherits = text_of(facts.get("Inherits from", "")).strip()
            m = re.search(r"=\s*(?:packed\s+)?(?:class|interface|object|dispinterface)\s*(?:abstract|sealed)?\s*\(\s*([\w.]+)",
                          code_of(decl), re.I)
            if inherits and m:
                parts = m.group(1).split(".")
                base = inherits.split("<")[0]
                if len(parts) > 1 and base != parts[-1] and base in parts[:-1]:
                    self.hit("ancestor-unit", "%s %s inherits from %s" % (f, name, inherits))
            # ancestor-generic: the generic's own parameters for the instance written
            written = re.search(r"=\s*(?:packed\s+)?(?:class|interface|dispinterface)\s*(?:abstract|sealed)?\s*"
                                r"\(\s*(?:[\w]+\s*\.\s*)*(\w+\s*<[^()]*?>)\s*[,)]", code_of(decl), re.I)
            target = self.link_of(facts.get("Inherits from", ""))
            # (A generic page's heading holds its parameters: an ancestor
            # whose arguments a conditional leaves out is no generic's.)
            if written and "<" in inherits and target in self.pages and self.pages[target][1] == inherits:
                squeeze = lambda t: re.sub(r"\s+", "", t).lower()
                if squeeze(written.group(1)) != squeeze(inherits):
                    self.hit("ancestor-generic", "%s %s inherits from %s for %s" % (f, name, inherits, written.group(1)))
            # generic-row: the Type row shows the generic the declaration instantiates
            if "Type" in facts:
                shown = text_of(facts["Type"]).strip()
                target = self.link_of(facts["Type"])
                if "<" in shown and target in self.pages and self.pages[target][1] == shown:
                    squeezed = re.sub(r"\s+", "", decl).lower()
                    if re.sub(r"\s+", "", shown).lower() not in squeezed:
                        self.hit("generic-row", "%s %s Type %s" % (f, name, shown))
            # result-instance: the Type row names the result as the declaration writes it
            if kind in ("Function", "Operator") and "Type" in facts:
                written = result_type(decl)
                shown = text_of(facts["Type"]).strip()
                # (A type nested in an instance, TList<T>.TEnumerator, is
                # another question.)
                if "<" in written and ">." not in written and squeezed_type(shown) != squeezed_type(written):
                    self.hit("result-instance", "%s %s Type %s for %s" % (f, name, shown, written))
            # nested-interface: a member of the type it is declared in
            if kind in ("Interface", "Dispinterface") and "Visibility" in facts:
                crumbs = CRUMBS.search(main)
                steps = [local_target(h) for h in HREF.findall(crumbs.group(1))] if crumbs else []
                steps = [t for t in steps if t and t != f]
                owner = steps[-1] if steps else None
                if owner not in self.pages or self.pages[owner][0] == "Module":
                    self.hit("nested-interface", "%s %s shown as the unit's" % (f, name))
                elif not re.search(r'<a href="?%s[\s">#]' % re.escape(f), self.pages[owner][2]):
                    self.hit("nested-interface", "%s %s not listed by %s" % (f, name, owner))
            # decl-cut
            if kind in ROUTINE_KINDS + ("Property",) and decl:
                code = code_of(decl)
                words = {w.lower() for w in re.findall(r"[A-Za-z_]\w*", code)}
                for item in re.findall(r"[^,]+", text_of(facts.get("Directives", ""))):
                    item = item.strip().lower()
                    word = item.split(" ")[0]
                    if item and item not in IMPLIED and word not in IMPLIED and word not in words and \
                            word not in self.implementation_words(main, name):
                        self.hit("decl-cut", "%s %s lacks %s" % (f, name, item))
                        break
                own = name.split(".")[-1].split("<")[0].split("&")[0]
                first = code.strip().split("\n")[0]
                if own and not re.search(r"\b%s\b" % re.escape(own), first, re.I) and kind != "Operator":
                    self.hit("decl-cut", "%s %s begins at %r" % (f, name, first))
                elif not self.ends_as_written(main, decl, code):
                    self.hit("decl-cut", "%s %s ends at %r" % (f, name, code.strip().split("\n")[-1]))
            # const-visibility
            if kind in ("Constant", "Typed Constant") and "Visibility" not in facts and not re.match(r"^\w+ \(", decl):
                crumbs = CRUMBS.search(main)
                steps = [local_target(h) for h in HREF.findall(crumbs.group(1))][1:] if crumbs else []
                owners = [self.pages[t][0] for t in steps if t in self.pages]
                if any(k in ("Class", "Record", "Object", "Interface", "Class helper", "Record helper") for k in owners):
                    self.hit("const-visibility", "%s %s" % (f, name))
            # enum values by their type
            if kind == "Constant" and re.match(r"^\w+ \(", decl) and "Type" in facts:
                t = self.link_of(facts["Type"])
                if t:
                    enum_values.setdefault(t, []).append(f)
            # override-params
            if "Overrides" in facts:
                target = self.link_of(facts["Overrides"])
                if target in self.pages:
                    mine = parameter_types(decl)
                    theirs = parameter_types(declaration_text(self.pages[target][2]))
                    if mine is not None and theirs is not None and len(mine) != len(theirs):
                        self.hit("override-params", "%s %s -> %s" % (f, name, target))
            # const-literal
            if kind == "Constant" and f in self.const_texts:
                v = self.value_of_constant(f)
                shown = text_of(facts["Type"]).strip() if "Type" in facts else ""
                if v is not None and shown.lower() != type_of_value(v).lower():
                    self.hit("const-literal", "%s %s is %s, its value %s" % (f, name, shown or "of no Type row",
                                                                              v[1] if v[0] != "real" else "real"))
        for t, values in enum_values.items():
            own = descriptions.get(t, "")
            for v in values:
                if descriptions[v] and descriptions[v] == own:
                    self.hit("enum-comment", "%s value %s shares its type's description" % (t, v))
        self.check_refs_in_bodies()

    def check_refs_in_bodies(self):
        """References whose line lies in the body of a routine of the
        implementation, with no element they are in."""
        files = {}  # module id -> source path
        for f, (kind, name, main) in self.pages.items():
            if kind == "Module":
                facts = self.facts_of(main)
                if "File" in facts:
                    files[f[:-4]] = text_of(facts["File"]).strip()
        bodies = {}
        headings = {re.sub(r"<[^>]*>", "", n).replace(" ", "").lower() for _, n, _ in self.pages.values()}

        def body_lines(modid):
            if modid in bodies:
                return bodies[modid]
            lines = set()
            path = files.get(modid)
            try:
                with open(path, encoding="utf-8-sig", errors="replace") as fh:
                    text = fh.read().splitlines()
            except (OSError, TypeError):
                text = []
            impl = next((i for i, l in enumerate(text) if re.match(r"^\s*implementation\b", l, re.I)), None)
            if impl is not None:
                start = None
                for i in range(impl, len(text)):
                    l = text[i]
                    h = re.match(r"^(?:class\s+)?(?:procedure|function|constructor|destructor|operator)\s+([\w.<>, ]+?)\s*[(;:]", l, re.I)
                    if h:
                        # A routine of no element (a method its class does
                        # not declare) has nothing to be in.
                        own = re.sub(r"<[^>]*>", "", h.group(1)).replace(" ", "").lower()
                        start = i if own in headings else None
                    elif start is not None and re.match(r"^end;", l, re.I):
                        lines.update(range(start + 1, i + 2))
                        start = None
            bodies[modid] = lines
            return lines

        for x in (f for f in self.files if f.lower().endswith(".xml")):
            for kind, ident, body in xml_records(os.path.join(self.folder, x)):
                # A line of an include file (inc="...") is no line of the
                # module's own file.
                for loc in re.finditer(r'<Loc type="[^"]*" modid="([0-9A-F]+)" line="(\d+)"([^>]*?)(/?)>', body):
                    if " inc=" in loc.group(3):
                        continue
                    if loc.group(4) == "/" and int(loc.group(2)) in body_lines(loc.group(1)):
                        self.hit("ref-no-in", "%s id %s line %s of module %s" % (x, ident, loc.group(2), loc.group(1)))

    def xml_info_ids(self):
        """Ids of the export's records whose comment was read as XML elements."""
        if self._xml_info is None:
            self._xml_info = set()
            for x in (f for f in self.files if f.lower().endswith(".xml")):
                for _, ident, body in xml_records(os.path.join(self.folder, x)):
                    info = re.search(r"<Info>(.*?)</Info>", body, re.S)
                    if info and "<Comments>" not in info.group(1):
                        self._xml_info.add(ident)
        return self._xml_info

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
        for columns in table_rows(h):
            name_cell = columns.get(0, "")
            if "<a " in name_cell:
                continue
            name = text_of(name_cell).strip()
            module = text_of(columns.get(2, "")).strip()
            page = by_name.get((name.lower(), module.lower()))
            if page is not None:
                self.hit("index-unlinked", "%s (%s) has page %s" % (name, module, page))


# Run in a laid out module page: where its listing's lines in view lie
# under another element (its box crosses theirs, or another element is the
# topmost at a point of them), with the listing's start below the top bar,
# its longest line in the middle of the window and its end in view.
LISTING_SCRIPT = r"""(function(){
var pre=document.querySelector('pre.source');if(!pre)return [];
var lines=pre.querySelectorAll('span[id^="L"]'),out=[],longest=null;
lines.forEach(function(l){if(!longest||l.textContent.length>longest.textContent.length)longest=l;});
function clip(r,c){var a=Math.max(r.left,c.left),t=Math.max(r.top,c.top),b=Math.min(r.right,c.right),u=Math.min(r.bottom,c.bottom);
return b>a&&u>t?{left:a,top:t,right:b,bottom:u}:null;}
var clips=new Map();
function clipping(p){if(!clips.has(p)){var s=getComputedStyle(p);clips.set(p,s.overflowX!='visible'||s.overflowY!='visible');}return clips.get(p);}
// An element's box as far as the boxes that clip it (a scrolled column's
// list past its end is not seen); none for one a block of rows out of view
// does not draw (content-visibility).
function shown(e){if(e.checkVisibility&&!e.checkVisibility({contentVisibilityAuto:true}))return null;
var r=e.getBoundingClientRect();if(!(r.width>0&&r.height>0))return null;
for(var p=e.parentElement;p&&r;p=p.parentElement)if(clipping(p))r=clip(r,p.getBoundingClientRect());return r;}
function check(where){
var p=pre.getBoundingClientRect(),hd=document.querySelector('header'),h=hd?hd.getBoundingClientRect().bottom:0;
var c={left:p.left+pre.clientLeft,top:Math.max(p.top+pre.clientTop,h),right:p.left+pre.clientLeft+pre.clientWidth,
bottom:Math.min(p.top+pre.clientTop+pre.clientHeight,innerHeight)};
if(c.bottom<=c.top)return;
var others=[];document.querySelectorAll('body *').forEach(function(e){if(pre.contains(e)||e.contains(pre))return;
var r=shown(e);if(r&&r.bottom>c.top&&r.top<c.bottom)others.push([e,r]);});
lines.forEach(function(l){var g=document.createRange();g.selectNodeContents(l);
Array.prototype.forEach.call(g.getClientRects(),function(r){var v=clip(r,c);if(!v||out.length>4)return;
others.forEach(function(o){if(out.length<5&&clip(v,o[1]))out.push(where+' line '+l.id.slice(1)+' under '+o[0].tagName.toLowerCase()+(o[0].className?'.'+o[0].className:''));});});});}
var hd=document.querySelector('header');
scrollTo(0,pre.getBoundingClientRect().top+scrollY-(hd?hd.getBoundingClientRect().height:0)-8);check('start');
if(longest){longest.scrollIntoView({block:'center'});check('longest');}
scrollTo(0,document.documentElement.scrollHeight);check('end');
return out;})()"""

# Run in a laid out page: the trees that grow to the left whose box shows
# their root or the end of a name out of view on the right, where the lines
# end. A tree wider than its box goes on to the left: a name that ends left
# of the box is there to scroll to, not cut.
TREE_SCRIPT = r"""(function(){var out=[];
Array.prototype.forEach.call(document.querySelectorAll('h2'),function(h){
if(h.textContent!='Called by'&&h.textContent!='Used by')return;
var t=h.nextElementSibling;if(!t)return;var p=t.tagName=='PRE'?t:t.querySelector('pre');if(!p)return;
var s=t.scrollWidth>t.clientWidth?t:p;var b=s.getBoundingClientRect(),l=b.left+s.clientLeft,r=l+s.clientWidth;
p.querySelectorAll('a,font.HierIdEmp').forEach(function(e){var x=e.getBoundingClientRect();
if(out.length<5&&x.right>r+1)out.push(h.textContent+': '+e.textContent+' ends out of view');});});
return out;})()"""

LAYOUT_WIDTHS = ((1280, 900), (1920, 1080))


def longest_line(fragment):
    return max((len(l) for l in text_of(fragment).replace("\xa0", " ").split("\n")), default=0)


def check_layout(sites, most):
    """The kinds only a browser's layout shows, for at most `most` pages of
    each kind and site, those with the longest lines first: module pages
    whose listing has a line longer than the page's column, pages whose
    tree that grows to the left has a line wider than its box."""
    from browser import Browser
    with Browser() as b:
        for s in sites:
            listings, trees = [], []
            for f, (kind, name, main) in s.pages.items():
                src = SOURCE.search(main)
                if kind == "Module" and src:
                    n = longest_line(src.group(1))
                    if n > 100:
                        listings.append((-n, f))
                for heading in ("Called by", "Used by"):
                    at = main.find("<h2>%s</h2>" % heading)
                    if at >= 0:
                        tree = TREE.search(main, at)
                        if tree and tree.start() - at < 200:
                            n = longest_line(tree.group(1) or tree.group(2))
                            if n > 40:
                                trees.append((-n, f))
            for candidates, kind, script in ((listings, "listing-covered", LISTING_SCRIPT),
                                             (sorted(set(trees)), "tree-scrolled", TREE_SCRIPT)):
                chosen = [f for _, f in sorted(candidates)[:most]]
                s.looked_at[kind] = (len(chosen), len(candidates))
                # A page counts once, at whichever widths it shows the fault.
                faults = {}
                for width, height in LAYOUT_WIDTHS:
                    b.size(width, height)
                    for f in chosen:
                        url = "file://" + os.path.abspath(os.path.join(s.folder, f))
                        try:
                            found = b.evaluate(url, script) or []
                        except OSError as e:
                            found = ["not laid out: %s" % e]
                        if found:
                            faults.setdefault(f, []).append("at %d px: %s" % (width, "; ".join(found)))
                for f in chosen:
                    if f in faults:
                        s.hit(kind, "%s %s" % (f, " | ".join(faults[f])))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("sites", nargs="+")
    ap.add_argument("--out")
    ap.add_argument("--examples", type=int, default=0)
    ap.add_argument("--browser", action="store_true",
                    help="lay pages out in headless Chromium for the kinds only a layout shows")
    ap.add_argument("--browser-pages", type=int, default=400,
                    help="at most so many pages of each such kind and site")
    args = ap.parse_args()
    rows = []
    for folder in args.sites:
        if not os.path.isdir(folder):
            print("no site in %s" % folder, file=sys.stderr)
            continue
        s = Site(folder)
        s.check()
        rows.append(s)
    if args.browser:
        sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
        check_layout(rows, args.browser_pages)
        for s in rows:
            for kind, (looked, of) in sorted(s.looked_at.items()):
                print("%s: %s: %d of %d pages laid out" % (s.name, kind, looked, of), file=sys.stderr)
    head = ["library", "pages"] + KINDS + INFO
    # Without a layout the browser's kinds are not counted: "-".
    count = lambda s, k: str(s.counts[k]) if args.browser or k not in BROWSER_KINDS else "-"
    table = [head] + [[s.name, str(len(s.pages))] + [count(s, k) for k in KINDS + INFO] for s in rows]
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
