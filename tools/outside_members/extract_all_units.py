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
                                     ("=<n>" as in types.tbl: of the type of its n-th argument)
    <name> <unit> t <type>           a type of the unit that renames another
    <name> <unit> t array of <type>  ... a dynamic array (array[] a static one), ^<type> a pointer,
                                     class of <class> a class reference, enum an enumeration
    <name> <unit> e <enumeration>    a value of an enumeration of the unit
    <name> <unit> c <ancestor>       a class of the unit (its ancestor, "-" for none), or an object type
    <name> <unit> r -                a record of the unit
    <name> <unit> h <helper>         a helper of the unit for the type of that name (a record, class
                                     or type helper), whose members are named after the helper
    <type>.<member> <unit> m <type>  a member of a class, record or helper the types.tbl does not hold
                                     and its type, as types.tbl gives one ("-", "constructor",
                                     <member>/<count>, "[]"); p in place of m for a protected one
The name rows follow the unit rows, sorted by their names in lower case, then
by unit. Types are those extract_types.py knows (its classes and records,
the basic types) and the classes and records of every unit here, so both
tables agree on every name they share. A class or record types.tbl holds
keeps its rows there alone."""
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
                 "iosxlocale", "objcrtl", "jni", "fpmkunit", "ide", "gdbint",
                 # Bindings of Unix desktop and printing libraries, and Free Pascal's own
                 # pas2js compiler with the Google API clients made for it: no Delphi
                 # unit uses them.
                 "x11", "xforms", "libcups", "pastojs", "googleapi"}
SKIP_DIRS = {"tests", "test", "examples", "example", "demo", "demos", "utils", "tools", "samples",
             "fpmake", "backup", "interfaces", "designer"}

UNIT_HEAD = re.compile(r"^\s*unit\s+([A-Za-z_][A-Za-z0-9_.]*)(?:\s+(?:experimental|deprecated|platform|library))*\s*;", re.I | re.M)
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
    return record_chosen(toks[start:])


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


# Members Delphi declares otherwise than Free Pascal: TypInfo's PropType is
# a pointer to a PTypeInfo there (a PTypeInfo here, read through a method).
# FmtBCD's TBCD holds its precision and places in bytes.
DELPHI_MEMBER_TYPES = {"TPropInfo": {"PropType": "PPTypeInfo"}, "tBCD": {"Precision": "Byte"}}

# System's interfaces, which functions of the units give (ComObj's
# CreateOleObject an IDispatch).
SYSTEM_INTERFACES = {"iunknown": "IUnknown", "iinterface": "IInterface", "idispatch": "IDispatch"}

# Types Delphi's units declare otherwise than Free Pascal's: FmtBCD's texts
# (BcdToStr's) are strings there.
DELPHI_BASIC = {"fmtbcdstringtype": "string"}


def record_chosen(toks):
    """The tokens with a type declared an object or a record as a symbol chooses
    (tBCD = packed {$ifdef as_object} OBJECT {$else} record {$endif}) read as the record, the default,
    without the object's own PRIVATE after it."""
    out = []
    for i, t in enumerate(toks):
        if t.lower() == "object" and i + 1 < len(toks) and toks[i + 1].lower() == "record":
            continue
        if t.lower() == "private" and i > 1 and toks[i - 1].lower() == "record" and toks[i - 2].lower() == "object":
            continue
        out.append(t)
    return out


def before_implementation(toks):
    """The tokens of a unit's interface."""
    low = [t.lower() for t in toks]
    return toks[:low.index("implementation")] if "implementation" in low else toks


def structures(toks):
    """(name, ancestor, body, kind) of the classes, objects and records of the tokens; helpers left out."""
    for name, ancestor, body, kind in xt.declarations(toks):
        if body and body[0].lower() == "helper":
            continue
        if kind == "class" and ancestor == "-" and name.lower() != "tobject":
            ancestor = "TObject"
        yield name.lstrip("&"), ancestor.lstrip("&"), body, kind


def all_helpers(toks):
    """(name, helped type, body) of each record, type or class helper of the tokens."""
    for i in range(len(toks) - 5):
        if toks[i + 1] == "=" and xt.is_name(toks[i]) and toks[i + 2].lower() in ("type", "record", "class") and \
                toks[i + 3].lower() == "helper":
            k = i + 4
            if toks[k] == "(":  # class helper(TAncestorHelper) for T
                while k < len(toks) and toks[k] != ")":
                    k += 1
                k += 1
            if k + 1 < len(toks) and toks[k].lower() == "for" and xt.is_name(toks[k + 1]):
                end = xt.skip_structure(toks, i + 2)
                yield toks[i].lstrip("&"), toks[k + 1].lstrip("&"), toks[k + 2:end - 1]


def member_rows(owner, body, types):
    """The rows of a class's, record's or helper's members, as extract_types.py writes them for types.tbl:
    (member, type, protected), overloads of different results as "-" and their <member>/<count> rows."""
    overrides = DELPHI_MEMBER_TYPES.get(owner, {})
    clash, seen, public, arities, out = set(), {}, set(), {}, []
    members = [(m.lstrip("&"), overrides.get(m.lstrip("&"), t), prot)
               for m, t, prot in xt.member_types(body, types, arities)]
    for member, typ, prot in members:
        m = member.lower()
        if m in seen and seen[m] != typ:
            clash.add(m)
        seen.setdefault(m, typ)
        if not prot:
            public.add(m)
    printed = set()
    for member, typ, prot in members:
        m = member.lower()
        if m in printed or not (xt.is_name(member) or member == "[]"):
            continue
        printed.add(m)
        out.append((member, typ if typ and m not in clash else "-", m not in public))
        if m in clash and m in arities and m not in overrides:
            for count in range(max(total for _, total, _ in arities[m]) + 1):
                results = {t for required, total, t in arities[m] if required <= count <= total}
                if len(results) == 1 and "" not in results:
                    out.append((f"{member}/{count}", results.pop(), m not in public))
    return out


def pointer_rest(types, low):
    """"^T" for a pointer type to a class or record known, or to a pointer type to one (PPTypeInfo), or to
    TClass; None otherwise (the pointers to numbers and characters are System's own)."""
    _, target = types.pointers[low]
    t = target.lower().lstrip("&")
    if t in types.structured:
        return "^" + types.structured[t]
    if t == "tclass":
        return "^TClass"
    if t in types.pointers and t != low and types.pointers[t][1].lower() in types.structured:
        return "^" + types.pointers[t][0]
    return None


def main():
    xt.BASIC.update(DELPHI_BASIC)
    types = xt.Types()
    found = {}
    for toks in (xt.tokens_of(p) for p in xt.CLASS_SOURCES if os.path.exists(p)):
        for name, ancestor, body, kind in xt.declarations(toks):
            low = name.lower()
            if low not in found and low not in xt.BASIC:
                found[low] = name
                types.structured[low] = name
    in_types_tbl = set(found)
    types_tbl_helpers = {name.lower() for name, _, _ in xt.helpers(xt.tokens_of(xt.HELPER_SOURCE))} \
        if os.path.exists(xt.HELPER_SOURCE) else set()
    # The units types.tbl gives already keep their rows there; their aliases
    # are read first so that the other units' names of them resolve alike.
    # Their enumerations, which types.tbl does not give, come first here.
    known, units, known_declared = set(), [], {}
    for names, paths in xt.UNITS:
        known.update(n.lower() for n in names)
        _, declared = xt.read_unit([p for p in paths if os.path.exists(p)], types)
        known_declared[len(units)] = declared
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
    declared_of = {}  # a unit's array and pointer types, as the first reading finds them
    array_pointer = types.pointer_target  # the pointers types.tbl gives already: to arrays
    in_types_tbl_unit = {}  # the names types.tbl gives of each of its units, by the first reading

    def unit_rows(rows):
        for number, (name, toks, enums_only) in enumerate(units):
            enum_of = {}
            for enum, values in enumerations(toks):
                rows.append((enum, number, "t enum"))
                for value in values:
                    enum_of.setdefault(value.lower(), (value, enum))
            for value, enum in enum_of.values():
                rows.append((value, number, "e " + enum))
            if enums_only:
                # What types.tbl gives of the unit stays there; here the rows
                # of the types it leaves to this table: TypInfo's PTypeInfo,
                # PPropInfo, TPropList, and what is of them (GetPropInfo).
                values, _ = read_tokens(toks, types)
                declared = types.declared_rows(known_declared.get(number, []))
                if number not in in_types_tbl_unit:
                    in_types_tbl_unit[number] = {n.lower() for n, _ in values} | \
                        {row.split(" ")[1].lower() for row in declared}
                    continue
                given = in_types_tbl_unit[number]
                for row in declared:
                    _, type_name, rest = row.split(" ", 2)
                    if type_name.lower() not in given:
                        rows.append((type_name, number, "t " + rest))
                for type_name in known_declared.get(number, []):
                    low = type_name.lower()
                    if low in types.pointers and array_pointer(low) is None and low not in given:
                        rest = pointer_rest(types, low)
                        if rest is not None:
                            rows.append((type_name, number, "t " + rest))
                for value_name, typ in values:
                    if value_name.lower() not in enum_of and value_name.lower() not in given:
                        rows.append((value_name, number, "v " + typ))
                continue
            before = set(types.alias)
            values, declared = read_tokens(toks, types)
            declared = declared_of.setdefault(number, declared)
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
            for type_name in declared:
                low = type_name.lower()
                if low in types.pointers and array_pointer(low) is None:
                    rest = pointer_rest(types, low)
                    if rest is not None:
                        rows.append((type_name, number, "t " + rest))
            for value_name, typ in values:
                if value_name.lower() not in enum_of:
                    rows.append((value_name, number, "v " + typ))
    # Every unit's classes, records and helpers, the preferred unit's where
    # two declare one name; not a name another unit gives a type that
    # renames another (System's TDate, a TDateTime) or an enumeration. The
    # units are read once without them, as types.tbl's names alone type
    # them, then again with them, for the rows that only they type
    # (StrToBCD a TBCD, PBCD a pointer to one).
    rows = []
    unit_rows(rows)
    taken = set(types.alias) | set(types.arrays) | set(types.pointers) | set(types.class_refs) | \
        {enum.lower() for _, toks, _ in units for enum, _ in enumerations(toks)}
    xt.BASIC.update(SYSTEM_INTERFACES)
    owned, helped = [], []
    for number, (name, toks, _) in enumerate(units):
        interface = before_implementation(toks)
        for sname, ancestor, body, kind in structures(interface):
            low = sname.lower()
            if low in types.structured or low in taken or low in xt.BASIC or not xt.is_name(sname):
                continue
            types.structured[low] = sname
            owned.append((sname, ancestor, body, kind, number))
        for hname, target, body in all_helpers(interface):
            if hname.lower() not in types_tbl_helpers:
                helped.append((hname, target, body, number))
    # A pointer to one of them types what it types (TPropList an array of
    # PPropInfo).
    array_target = types.pointer_target

    def pointer_target(low):
        target = array_target(low)
        if target is not None:
            return target
        # A pointer to an array of them (PPropList to TPropList).
        array = types.pointers[low][1].lower()
        if array in types.arrays and array != low and types.resolve(array, 8) is not None:
            return types.resolve(array, 8)
        rest = pointer_rest(types, low)
        return rest[1:] if rest is not None else None

    types.pointer_target = pointer_target
    first = {(name.lower(), number) for name, number, _ in rows}
    again = []
    unit_rows(again)
    rows += [row for row in again if (row[0].lower(), row[1]) not in first]
    # The members: of the types of every unit, read once every unit's
    # aliases are known. A member of an enumeration's type is of that type
    # (TTypeInfo.Kind a TTypeKind), whatever another unit's type of the
    # name renames.
    for number, (name, toks, _) in enumerate(units):
        for enum, _ in enumerations(toks):
            low = enum.lower()
            if low not in types.structured and low not in xt.BASIC:
                types.alias.pop(low, None)
                types.structured[low] = enum
    for sname, ancestor, body, kind, number in owned:
        rows.append((sname, number, ("r -" if kind == "record" else "c " + ancestor)))
        for member, typ, prot in member_rows(sname, body, types):
            rows.append((sname + "." + member, number, ("p " if prot else "m ") + typ))
    for hname, target, body, number in helped:
        rows.append((target, number, "h " + hname))
        for member, typ, prot in member_rows(hname, body, types):
            if not prot:
                rows.append((hname + "." + member, number, "m " + typ))
    print("# Names of the units of fpc-source and the LCL that types.tbl does not give, by")
    print("# tools/outside_members/extract_all_units.py; sorted by name for a binary search.")
    for number, (name, _, _) in enumerate(units):
        print(f"unit {number} {name}")
    # One row of a name and unit, the first; a type's own row and a
    # helper's of it are two.
    done = set()
    for name, number, rest in sorted(rows, key=lambda r: (r[0].lower(), r[1])):
        key = (name.lower(), number, rest[0] if rest[0] in "crh" else "")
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
