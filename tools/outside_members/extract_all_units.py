#!/usr/bin/env python3
"""Writes the table of the names of every unit of Debian's fpc-source and of
lazarus-src's LCL that types.tbl does not already give
(predefined/data/outside/names.tbl): the constants, variables and functions
of their interfaces whose types the reader knows, their renamed, array,
pointer and class reference types, and their enumerations with the values
of each.

    tools/outside_members/extract_all_units.py [fpc source root] [lazarus root] > names.tbl

The table is read by binary search, one name at a time, and never indexed
whole, so that a run pays only for the names it asks about. Rows:
    unit <number> <name>             the units, numbered in the order of preference: a name two
                                     units declare is the earlier one's where a module uses both
    <name> <unit> v <type>           a constant, variable or function of the unit and its type
    <name> <unit> t <type>           a type of the unit that renames another
    <name> <unit> t array of <type>  ... a dynamic array (array[] a static one), ^<type> a pointer,
                                     class of <class> a class reference, enum an enumeration
    <name> <unit> e <enumeration>    a value of an enumeration of the unit
The name rows follow the unit rows, sorted by their names in lower case, then
by unit. Types are those extract_types.py knows (its classes and records,
the basic types), so both tables agree on every name they share."""
import os
import re
import sys

import extract_types as xt

FPC = xt.FPC
LAZ = xt.LAZ

# Where units are looked for, the preferred first: the Windows run-time
# library, the object Pascal units, the Windows API's packages, the free
# component library, then every other package and the LCL. Ports to other
# systems (rtl/linux, winceunits ...) declare units of the same names for
# targets Delphi code does not build for: they are left out.
ROOTS = [
    FPC + "/rtl/win", FPC + "/rtl/win64", FPC + "/rtl/objpas", FPC + "/rtl/inc",
    FPC + "/packages/rtl-objpas", FPC + "/packages/winunits-base", FPC + "/packages/winunits-jedi",
    FPC + "/packages/rtl-extra", FPC + "/packages/rtl-generics", FPC + "/packages/rtl-unicode",
    FPC + "/packages/rtl-console", FPC + "/packages/vcl-compat",
    FPC + "/packages/fcl-base", FPC + "/packages/fcl-db", FPC + "/packages/fcl-registry",
    FPC + "/packages/fcl-xml", FPC + "/packages/fcl-json", FPC + "/packages/fcl-net",
    FPC + "/packages/fcl-process", FPC + "/packages/fcl-image", FPC + "/packages/fcl-web",
    FPC + "/packages",
    LAZ + "/lcl", LAZ + "/components/lazutils",
]
SKIP_PACKAGES = {"winceunits", "os2units", "os4units", "amunits", "arosunits", "morphunits", "palmunits",
                 "tosunits", "ami-extra", "libndsfpc", "libgbafpc", "libogcfpc", "cocoaint", "univint",
                 "iosxlocale", "objcrtl", "jni", "fpmkunit", "ide", "gdbint"}
SKIP_DIRS = {"tests", "test", "examples", "example", "demo", "demos", "utils", "tools", "samples",
             "fpmake", "backup", "interfaces", "designer"}

UNIT_HEAD = re.compile(r"^\s*unit\s+([A-Za-z_][A-Za-z0-9_.]*)\s*;", re.I | re.M)
INCLUDE = re.compile(r"\{\$(?:i|include)\s+([^}\s]+)\s*\}", re.I)


def source_files():
    """The Pascal files under the roots, the preferred roots' first, each once."""
    seen = set()
    for root in ROOTS:
        if not os.path.isdir(root):
            continue
        for here, dirs, files in os.walk(root):
            rel = os.path.relpath(here, FPC + "/packages")
            if not rel.startswith("..") and rel.split(os.sep)[0] in SKIP_PACKAGES:
                dirs[:] = []
                continue
            dirs[:] = sorted(d for d in dirs if d.lower() not in SKIP_DIRS)
            for f in sorted(files):
                path = os.path.join(here, f)
                if f.lower().endswith((".pp", ".pas")) and path not in seen:
                    seen.add(path)
                    yield path


def expanded(path, depth=0):
    """The file's text with its include files put in their places (looked for beside it, then in the
    include folders near it)."""
    with open(path, encoding="latin-1") as f:
        text = f.read()
    if depth > 8:
        return text
    here = os.path.dirname(path)

    def include(m):
        name = m.group(1).strip("'")
        if name.startswith("%"):
            return " "
        for folder in (here, os.path.join(here, "inc"), os.path.join(here, "..", "inc"),
                       os.path.join(here, "wininc"), os.path.join(here, "..", "win", "wininc"),
                       os.path.join(here, "include")):
            for candidate in (name, name + ".inc", name + ".pp"):
                full = os.path.join(folder, candidate)
                if os.path.isfile(full):
                    return expanded(full, depth + 1)
        return " "

    return INCLUDE.sub(include, text)


def interface_tokens(text):
    toks = xt.TOKEN.findall(xt.strip(text))
    low = [t.lower() for t in toks]
    start = low.index("interface") + 1 if "interface" in low else 0
    return toks[start:]


def enumerations(toks):
    """(type, [values]) of each enumeration type of the tokens: T = (a, b, c); or T = (a = 1, b = 2);"""
    for i in range(1, len(toks) - 4):
        if toks[i] != "=" or toks[i + 1] != "(" or not xt.is_name(toks[i - 1]) or \
                toks[i - 1].lower() in xt.KEYWORDS or toks[i - 2].lower() not in (";", "type"):
            # A typed constant's values (X: array[T] of TKind = (bkOK, ...)) are no enumeration.
            continue
        inner, k = xt.type_text(toks, i + 2, {")"})
        if k + 1 >= len(toks) or toks[k + 1] != ";" or not inner:
            continue
        values, group = [], []
        for t in inner + [","]:
            if t != ",":
                group.append(t)
                continue
            if not group or not xt.is_name(group[0]) or group[0].lower() in xt.KEYWORDS or \
                    (len(group) > 1 and group[1] not in ("=", ":=")):
                values = []
                break
            values.append(group[0].lstrip("&"))
            group = []
        if values:
            yield toks[i - 1].lstrip("&"), values


def main():
    types = xt.Types()
    found = {}
    for toks in (xt.tokens_of(p) for p in xt.CLASS_SOURCES if os.path.exists(p)):
        for name, ancestor, body, kind in xt.declarations(toks):
            low = name.lower()
            if low not in found and low not in xt.BASIC:
                found[low] = name
                types.structured[low] = name
    # The units types.tbl gives already keep their rows there; their aliases
    # are read first so that the other units' names of them resolve alike.
    # Their enumerations, which types.tbl does not give, come first here.
    known, units = set(), []
    for names, paths in xt.UNITS:
        known.update(n.lower() for n in names)
        xt.read_unit([p for p in paths if os.path.exists(p)], types)
        units.append((names[0], [t for p in paths if os.path.exists(p) for t in xt.tokens_of(p)], True))
    seen = set()
    for path in source_files():
        try:
            text = expanded(path)
        except OSError:
            continue
        head = UNIT_HEAD.search(xt.strip(text[:20000]))
        if head is None:
            continue
        # Delphi's scope names it (System.UITypes, Vcl.Forms): a uses clause
        # names it with or without the scope, as the engine matches them.
        name = head.group(1)
        if name.lower().startswith("system."):
            name = name[len("system."):]
        if name.lower() in seen or name.lower() in known or name.split(".")[-1].lower() in known:
            continue
        seen.add(name.lower())
        units.append((name, interface_tokens(text), False))
    rows = []
    for number, (name, toks, enums_only) in enumerate(units):
        enum_of = {}
        for enum, values in enumerations(toks):
            rows.append((enum, number, "t enum"))
            for value in values:
                enum_of.setdefault(value.lower(), (value, enum))
        for value, enum in enum_of.values():
            rows.append((value, number, "e " + enum))
        if enums_only:
            continue
        before = set(types.alias)
        values, declared = read_tokens(toks, types)
        # Its types that rename a basic type (HRESULT a LongInt).
        basic = set(xt.BASIC.values())
        for low in sorted(set(types.alias) - before):
            typ = types.resolve(low)
            if typ in basic:
                spelled = next((t for t in toks if t.lower() == low), low)
                rows.append((spelled.lstrip("&"), number, "t " + typ))
        for row in types.declared_rows(declared):
            _, type_name, rest = row.split(" ", 2)
            rows.append((type_name, number, "t " + rest))
        for value_name, typ in values:
            if value_name.lower() not in enum_of:
                rows.append((value_name, number, "v " + typ))
    print("# Names of the units of fpc-source and the LCL that types.tbl does not give, by")
    print("# tools/outside_members/extract_all_units.py; sorted by name for a binary search.")
    for number, (name, _, _) in enumerate(units):
        print(f"unit {number} {name}")
    done = set()
    for name, number, rest in sorted(rows, key=lambda r: (r[0].lower(), r[1])):
        key = (name.lower(), number)
        if key in done or not xt.is_name(name):
            continue
        done.add(key)
        print(f"{name} {number} {rest}")


def read_tokens(toks, types):
    """read_unit of extract_types.py over tokens already expanded."""
    saved = xt.tokens_of
    xt.tokens_of = lambda _path: toks
    try:
        return xt.read_unit(["-"], types)
    finally:
        xt.tokens_of = saved


if __name__ == "__main__":
    main()
