#!/usr/bin/env python3
"""Writes the table of the types of names of run-time library units that a
run usually does not parse (predefined/data/outside/types.tbl) from Debian's
fpc-source and lazarus-src, which declare units and classes of the same names.

    tools/outside_members/extract_types.py [fpc source root] [lazarus root] > types.tbl

Rows, words set apart by blanks:
    unit <name> [<other name> ...]   the units whose names follow (Windows and Winapi.Windows)
    type <name> <type>               a type of those units that renames another (DWORD a Cardinal)
    type <name> array of <type>      a dynamic array of theirs and the type of its elements (TBytes)
    type <name> array[] of <type>    a static array of theirs (TByteArray)
    type <name> ^<type>              a pointer type of theirs and the type it points to (PByteArray)
    type <name> class of <class>     a class reference type of theirs and its class (TComponentClass)
    <name> <type>                    a constant, variable or function of those units, and its type
    <name> =<n>                      a function whose overloads differ in their results, each giving
                                     the type of its n-th argument (RoundTo: a Single of a Single)
    class <name> <ancestor>          a class ("-" for no ancestor) whose members follow
    record <name> -                  a record whose fields and methods follow
    record <name> <record>           another name of a record (TBitmapInfoHeader of BITMAPINFOHEADER)
    helper <name> <type>             a helper of SysUtils for a predefined type (TStringHelper for
                                     string) whose members follow
    <name> <type>                    a member of it code outside its unit reaches, and its type
                                     ("-" where none of these: a procedure, a method's overloads
                                     of different results), and "protected" after a member that
                                     only descendants reach; "[]" the type an index of the
                                     object gives (its default property's)
                                     ("constructor": an object of the class it is called on)
    <name>/<count> <type>            after a "-" row of overloaded functions of different results: the
                                     result of those of them that take that many arguments
A type is one of the basic names the reader knows (Integer, Cardinal, Int64,
string, Double, Boolean ...), a class or record of the table or an array or
pointer type of its units. A name is
left out where its type is none of these, or where its overloads differ in
their results. Both branches of conditional code are read: a name declared
twice with different types is left out."""
import os
import re
import sys

FPC = sys.argv[1] if len(sys.argv) > 1 else "/usr/share/fpcsrc/3.2.2"
LAZ = sys.argv[2] if len(sys.argv) > 2 else "/usr/lib/lazarus/2.2.6"

# The units, by the names code uses, and the files that declare their names.
UNITS = [
    (["Windows", "Winapi.Windows"], [FPC + "/rtl/win/wininc/defines.inc", FPC + "/rtl/win/wininc/base.inc",
                                      FPC + "/rtl/win/wininc/errors.inc", FPC + "/rtl/win/wininc/func.inc"]),
    (["Messages", "Winapi.Messages"], [FPC + "/rtl/win/wininc/messages.inc"]),
    (["Classes", "System.Classes"], [FPC + "/rtl/objpas/classes/classesh.inc"]),
    (["SysUtils", "System.SysUtils"], [FPC + "/rtl/objpas/sysutils/filutilh.inc",
                                       FPC + "/rtl/objpas/sysutils/sysinth.inc",
                                       FPC + "/rtl/objpas/sysutils/sysutilh.inc",
                                       FPC + "/rtl/objpas/sysutils/sysansih.inc",
                                       FPC + "/rtl/objpas/sysutils/finah.inc"]),
    (["TypInfo", "System.TypInfo"], [FPC + "/rtl/objpas/typinfo.pp"]),
    (["Types", "System.Types"], [FPC + "/rtl/objpas/types.pp"]),
    (["Math", "System.Math"], [FPC + "/rtl/objpas/math.pp"]),
    (["Graphics", "Vcl.Graphics"], [LAZ + "/lcl/graphics.pp"]),
    (["Controls", "Vcl.Controls"], [LAZ + "/lcl/controls.pp"]),
    (["Forms", "Vcl.Forms"], [LAZ + "/lcl/forms.pp"]),
    (["Dialogs", "Vcl.Dialogs"], [LAZ + "/lcl/dialogs.pp"]),
    # Of Delphi's generic collections only the types below: Free Pascal's
    # unit of the name declares none of them.
    (["Generics.Collections", "System.Generics.Collections"], []),
]

# The files whose classes and records give their members' types.
CLASS_SOURCES = [
    FPC + "/rtl/inc/objpash.inc",
    # The Windows API's records (TPaintStruct) and its messages' (TWMScroll).
    FPC + "/rtl/win/wininc/struct.inc",
    FPC + "/rtl/win/wininc/messages.inc",
    FPC + "/rtl/inc/typshrdh.inc",
    FPC + "/rtl/objpas/classes/classesh.inc",
    FPC + "/rtl/objpas/sysutils/sysutilh.inc",
    FPC + "/rtl/objpas/sysutils/sysinth.inc",
    FPC + "/rtl/objpas/sysutils/sysencodingh.inc",
    FPC + "/packages/fcl-image/src/fpcanvas.pp",
    FPC + "/packages/fcl-db/src/base/db.pas",
    FPC + "/packages/rtl-objpas/src/inc/rtti.pp",
    # TApplication's ancestor (ExeName, Terminate).
    FPC + "/packages/fcl-base/src/custapp.pp",
    LAZ + "/lcl/lclclasses.pp",
    LAZ + "/lcl/graphics.pp",
    LAZ + "/lcl/controls.pp",
    LAZ + "/lcl/forms.pp",
    LAZ + "/lcl/stdctrls.pp",
    LAZ + "/lcl/extctrls.pp",
    LAZ + "/lcl/dialogs.pp",
    LAZ + "/lcl/comctrls.pp",
    LAZ + "/lcl/grids.pas",
    LAZ + "/lcl/menus.pp",
    LAZ + "/lcl/buttons.pp",
    LAZ + "/lcl/actnlist.pas",
    LAZ + "/lcl/imglist.pp",
    LAZ + "/lcl/checklst.pas",
    LAZ + "/lcl/clipbrd.pp",
]

# The types the reader knows, by the names the sources give them.
BASIC = {
    "integer": "Integer", "longint": "Integer", "cardinal": "Cardinal", "longword": "Cardinal",
    "dword": "Cardinal", "uint": "Cardinal", "int64": "Int64", "qword": "UInt64", "uint64": "UInt64",
    "word": "Word", "byte": "Byte", "smallint": "SmallInt", "shortint": "ShortInt",
    "nativeint": "NativeInt", "nativeuint": "NativeUInt", "ptrint": "NativeInt", "ptruint": "NativeUInt",
    "sizeint": "NativeInt", "sizeuint": "NativeUInt",
    "single": "Single", "double": "Double", "extended": "Extended", "real": "Double", "currency": "Currency",
    "boolean": "Boolean", "string": "string", "ansistring": "AnsiString", "unicodestring": "UnicodeString",
    "widestring": "WideString", "rawbytestring": "RawByteString", "char": "Char", "ansichar": "AnsiChar",
    "widechar": "WideChar", "pointer": "Pointer", "pchar": "PChar", "pansichar": "PAnsiChar",
    "pwidechar": "PWideChar", "variant": "Variant", "tdatetime": "TDateTime",
    # The names Delphi's units give the same types.
    "tcolor": "Integer", "tgraphicscolor": "Integer", "tfilename": "string", "tcaption": "string",
    "ttranslatestring": "string", "thandle": "NativeUInt", "hwnd": "NativeUInt", "tmodalresult": "Integer",
    "hresult": "Integer",
    # The class reference the reader knows (System's TClass).
    "tclass": "TClass",
    # SysUtils' file names (ChangeFileExt's), Delphi's strings.
    "pathstr": "string",
}

# The types of these units that rename a basic type, as Delphi declares
# them (Free Pascal's differ in places: its WPARAM is signed), and those
# only Delphi's declare (Generics.Collections' PObject).
DELPHI_ALIASES = {
    "Windows": [("DWORD", "Cardinal"), ("UINT", "Cardinal"), ("ULONG", "Cardinal"), ("BOOL", "LongBool"),
                ("HWND", "NativeUInt"), ("HDC", "NativeUInt"), ("HMENU", "NativeUInt"), ("HICON", "NativeUInt"),
                ("HBITMAP", "NativeUInt"), ("HFONT", "NativeUInt"), ("HBRUSH", "NativeUInt"), ("HPEN", "NativeUInt"),
                ("HRGN", "NativeUInt"), ("HINST", "NativeUInt"), ("HMODULE", "NativeUInt"), ("HKEY", "NativeUInt"),
                ("WPARAM", "NativeUInt"), ("LPARAM", "NativeInt"), ("LRESULT", "NativeInt"),
                ("COLORREF", "Cardinal")],
    "SysUtils": [("TFileName", "string")],
    "Graphics": [("TColor", "Integer")],
    "Controls": [("TModalResult", "Integer"), ("TCaption", "string")],
    "Generics.Collections": [("PObject", "^TObject")],
}

# Arrays whose elements Delphi's units declare otherwise than Free Pascal's
# (its TStringDynArray holds strings of the target's characters).
DELPHI_ARRAY_ELEMENTS = {"tstringdynarray": "string"}

# Functions whose results Delphi's units declare otherwise than Free
# Pascal's (a position there is an Integer, not a SizeInt).
DELPHI_VALUE_TYPES = {"AnsiPos": "Integer", "AnsiCompareFileName": "Integer"}

# Members whose types Delphi's units declare otherwise than Free Pascal's:
# "-" where Delphi's type is none the reader knows (TRttiType.Handle, a
# PTypeInfo there, is a Pointer in Free Pascal).
DELPHI_MEMBER_TYPES = {
    "TRttiType": {"Handle": "-"},
    # Delphi's TList.List is its array of pointers itself, not a pointer to it.
    "TList": {"List": "TPointerList"},
}

# SysUtils' helpers for the predefined types: the file that declares them,
# and the names Delphi gives the helped types and the helpers' types where
# Free Pascal's differ (its string helper helps AnsiString, its positions
# and lengths are SizeInt, its Split gives a TStringArray).
HELPER_SOURCE = FPC + "/rtl/objpas/sysutils/syshelph.inc"
DELPHI_HELPED = {"ansistring": "string", "qword": "UInt64"}
DELPHI_HELPER_SIZES = {"sizeint": "Integer"}
DELPHI_HELPER_MEMBERS = {"TStringHelper": {"Split": "TStringDynArray", "ToCharArray": "-"}}

KEYWORDS = {"const", "var", "type", "resourcestring", "threadvar", "function", "procedure", "implementation",
            "begin", "end", "class", "record", "object", "interface", "dispinterface", "packed", "property",
            "constructor", "destructor", "operator", "case", "of", "uses", "generic", "specialize"}

TOKEN = re.compile(r"\$[0-9A-Fa-f]+|%[01]+|&[0-7]+|\d+(?:\.\d+)?(?:[eE][+-]?\d+)?|''|#\$?[0-9A-Fa-f]+"
                   r"|&?[A-Za-z_][A-Za-z0-9_]*|\.\.|:=|<>|<=|>=|\S")


def strip(text):
    text = re.sub(r"\{[^}]*\}", " ", text, flags=re.S)
    text = re.sub(r"\(\*.*?\*\)", " ", text, flags=re.S)
    text = re.sub(r"//[^\n]*", " ", text)
    return re.sub(r"'(?:[^']|'')*'", "''", text)


def tokens_of(path):
    with open(path, encoding="latin-1") as f:
        return TOKEN.findall(strip(f.read()))


def is_name(t):
    return re.match(r"&?[A-Za-z_]", t) is not None


def skip_structure(toks, k):
    """The index after the "end" that closes the structured type begun at k."""
    depth = 0
    while k < len(toks):
        t = toks[k].lower()
        if t in ("record", "class", "object", "interface", "dispinterface") and \
                not (t == "class" and k + 1 < len(toks) and toks[k + 1].lower() in (
                    "of", "function", "procedure", "var", "property", "operator", "constructor", "destructor",
                    "const", "threadvar", ";", "(")) and toks[k - 1].lower() != "of":
            if not (t in ("class", "interface", "object") and k + 1 < len(toks) and toks[k + 1] == ";"):
                depth += 1
        elif t == "end":
            depth -= 1
            if depth <= 0:
                return k + 1
        k += 1
    return k


class Types:
    """Type aliases (TColor = TGraphicsColor) and the classes and records known."""

    def __init__(self):
        self.alias = {}
        self.structured = {}  # lower name -> name
        self.arrays = {}      # lower name -> (name, static, element's name)
        self.pointers = {}    # lower name -> (name, target's name)
        self.class_refs = {}  # lower name -> (name, class's name)

    def resolve(self, name, seen=0):
        low = name.lower().lstrip("&")
        if low in BASIC:
            return BASIC[low]
        if low in self.structured:
            return self.structured[low]
        if low in self.alias and seen < 16:
            return self.resolve(self.alias[low], seen + 1)
        if low in self.arrays and seen < 16 and self.resolve(self.arrays[low][2], seen + 1) is not None:
            return self.arrays[low][0]
        if low in self.pointers and seen < 16 and self.pointer_target(low) is not None:
            return self.pointers[low][0]
        if low in self.class_refs and self.class_refs[low][1].lower() in self.structured:
            return self.class_refs[low][0]
        return None

    def pointer_target(self, low):
        """The array a pointer type points to (PByteArray to TByteArray); None for a pointer to anything else:
        the Windows API's pointers to numbers and characters are Delphi's own."""
        target = self.pointers[low][1].lower()
        return self.resolve(target, 15) if target in self.arrays else None

    def declared_rows(self, names):
        """The rows of the array and pointer types of those names whose targets are known, in that order."""
        rows = []
        for name in names:
            low = name.lower()
            if low in self.arrays:
                _, static, element = self.arrays[low]
                typ = self.resolve(DELPHI_ARRAY_ELEMENTS.get(low, element))
                if typ is not None:
                    rows.append(f"type {name} {'array[]' if static else 'array'} of {typ}")
            elif low in self.pointers and self.pointer_target(low) is not None:
                rows.append(f"type {name} ^{self.pointer_target(low)}")
            elif low in self.class_refs and self.class_refs[low][1].lower() in self.structured:
                rows.append(f"type {name} class of {self.structured[self.class_refs[low][1].lower()]}")
        return rows


def type_text(toks, k, stops):
    """The words of a type from k up to one of the stop tokens at depth 0, and the index of the stop."""
    out, depth = [], 0
    while k < len(toks):
        t = toks[k]
        if depth == 0 and (t in stops or t.lower() in stops):
            break
        if t in "([":
            depth += 1
        elif t in ")]":
            depth -= 1
        out.append(t)
        k += 1
    return out, k


def single_type(words, types):
    """The type named by a type's words: one name (a unit's name before it allowed), or an integer subrange."""
    if "..." in words:
        return None
    if ".." in words:
        return "Integer" if all(not is_name(w) or w.lower() in ("maxint",) for w in words) else None
    names = [w for w in words if w != "."]
    if len(names) >= 1 and all(is_name(w) for w in names) and len(names) == (len(words) + 1) // 2:
        return types.resolve(names[-1])
    return None


def literal_type(words, consts, types):
    """The type of an untyped constant's value, where it is plainly an integer, a real, a string or a cast."""
    if not words:
        return None
    if len(words) >= 3 and is_name(words[0]) and words[1] == "(" and words[-1] == ")":
        cast = types.resolve(words[0])
        if cast is not None:
            return cast
    if all(w == "''" or w.startswith("#") or w == "+" for w in words):
        return "Char" if len(words) == 1 and words[0].startswith("#") else "string"
    kind = "Integer"
    for w in words:
        low = w.lower()
        if re.fullmatch(r"\d+\.\d+(?:[eE][+-]?\d+)?|\d+[eE][+-]?\d+", w):
            kind = "Extended"
        elif re.fullmatch(r"\$[0-9A-Fa-f]+|%[01]+|&[0-7]+|\d+", w):
            value = int(w[1:], 16) if w[0] == "$" else int(w[1:], 2) if w[0] == "%" else \
                int(w[1:], 8) if w[0] == "&" else int(w)
            if value > 0xFFFFFFFF:
                kind = "Int64" if kind != "Extended" else kind
            elif value > 0x7FFFFFFF and kind == "Integer":
                kind = "Cardinal"
        elif low in ("or", "and", "xor", "shl", "shr", "not", "div", "mod", "+", "-", "*", "(", ")"):
            continue
        elif w == "/":
            kind = "Extended"
        elif low in consts and consts[low] in ("Integer", "Cardinal", "Int64"):
            if consts[low] != "Integer" and kind == "Integer":
                kind = consts[low]
        else:
            return None
    return kind


def read_unit(paths, types):
    """(name, type) of the constants, variables and functions the files declare, in order, and the
    names of the array and pointer types they declare."""
    found, consts, clash, declared = [], {}, set(), []
    results = {}
    # Of each function, the places among its parameters whose type is its
    # result in every overload (RoundTo's first: a Single gives a Single).
    follows = {}

    def note(name, typ):
        low = name.lower().lstrip("&")
        if low in results and results[low][1] != typ:
            clash.add(low)
        elif low not in results:
            results[low] = (name.lstrip("&"), typ)
            found.append(low)

    for path in paths:
        toks = tokens_of(path)
        section, k = None, 0
        while k < len(toks):
            t, low = toks[k], toks[k].lower()
            if low == "implementation":
                break
            if low in ("const", "var", "type", "resourcestring", "threadvar"):
                section = low
                k += 1
                continue
            if low in ("function", "procedure", "constructor", "destructor", "operator"):
                name = toks[k + 1] if k + 1 < len(toks) else ""
                k += 2
                while k < len(toks) and toks[k] == ".":
                    name = toks[k + 1]
                    k += 2
                params = []
                if k < len(toks) and toks[k] == "(":
                    words, k = type_text(toks, k + 1, {")"})
                    params = parameter_types(words, types)
                    k += 1
                if low == "function" and k < len(toks) and toks[k] == ":" and is_name(name):
                    words, k = type_text(toks, k + 1, {";"})
                    typ = single_type(words, types)
                    note(name, typ)
                    follows.setdefault(name.lower().lstrip("&"), []).append((typ, params))
                section = None
                continue
            if section is None or not is_name(t) or low in KEYWORDS:
                k += 1
                continue
            if section == "type" and k + 1 < len(toks) and toks[k + 1] == "=":
                j = k + 2
                if j < len(toks) and toks[j].lower() == "type":
                    j += 1
                if j < len(toks) and toks[j].lower() in ("packed", "class", "record", "object", "interface",
                                                          "dispinterface") and \
                        not (toks[j].lower() == "class" and toks[j + 1].lower() == "of"):
                    # A forward declaration (TObject = class;) ends at its
                    # ";", and so does a class with its ancestors and no
                    # body (EInvalidArgument = class(EMathError);).
                    if j + 1 < len(toks) and toks[j + 1] == ";":
                        k = j + 2
                        continue
                    close = j + 1
                    if toks[j].lower() == "class" and close < len(toks) and toks[close] == "(":
                        while close < len(toks) and toks[close] != ")":
                            close += 1
                        if close + 1 < len(toks) and toks[close + 1] == ";":
                            k = close + 2
                            continue
                    k = skip_structure(toks, j)
                    continue
                words, k = type_text(toks, j, {";"})
                target = [w for w in words if w != "."]
                if len(target) == 1 and is_name(target[0]) and target[0].lower() not in KEYWORDS:
                    types.alias.setdefault(low, target[0])
                elif len(words) >= 3 and words[0].lower() == "array" and words[-2].lower() == "of" and \
                        is_name(words[-1]) and (len(words) == 3 or words[1] == "[") and low not in types.arrays:
                    types.arrays[low] = (t.lstrip("&"), len(words) > 3, words[-1])
                    declared.append(t.lstrip("&"))
                elif len(words) == 3 and [w.lower() for w in words[:2]] == ["class", "of"] and is_name(words[2]) \
                        and low not in types.class_refs:
                    types.class_refs[low] = (t.lstrip("&"), words[2])
                    declared.append(t.lstrip("&"))
                elif len(words) == 2 and words[0] == "^" and is_name(words[1]) and low not in types.pointers:
                    types.pointers[low] = (t.lstrip("&"), words[1])
                    declared.append(t.lstrip("&"))
                elif ".." in words and single_type(words, types) == "Integer":
                    types.alias.setdefault(low, "Integer")
                k += 1
                continue
            if section in ("const", "resourcestring") and k + 1 < len(toks) and toks[k + 1] in ("=", ":"):
                typed = toks[k + 1] == ":"
                words, j = type_text(toks, k + 2, {"=", ";"} if typed else {";"})
                if typed:
                    typ = single_type(words, types)
                    _, j = type_text(toks, j, {";"})
                else:
                    typ = "string" if section == "resourcestring" else literal_type(words, consts, types)
                if typ is not None:
                    consts[low] = typ
                note(t, typ)
                k = j + 1
                continue
            if section in ("var", "threadvar") and k + 1 < len(toks) and toks[k + 1] in (",", ":"):
                names = [t]
                j = k + 1
                while j + 1 < len(toks) and toks[j] == ",":
                    names.append(toks[j + 1])
                    j += 2
                if j < len(toks) and toks[j] == ":":
                    # FormatSettings: TFormatSettings absolute DefaultFormatSettings;
                    words, j = type_text(toks, j + 1, {";", "=", "absolute"})
                    typ = single_type(words, types)
                    for n in names:
                        note(n, typ)
                    _, j = type_text(toks, j, {";"})
                k = j + 1
                continue
            k += 1
    # Overloads of different results where each gives the type of the same
    # argument: "=N", that argument's (the first is 1).
    values = []
    for low in found:
        if low not in clash and results[low][1]:
            values.append((results[low][0], results[low][1]))
        elif low in clash and result_argument(follows.get(low, [])) is not None:
            values.append((results[low][0], "=%d" % (result_argument(follows[low]) + 1)))
    return values, declared


def result_argument(overloads):
    """The place of the argument whose type is each overload's result, where the overloads take as
    many parameters, differ only in parameters of their result's type and every result is known
    (RoundTo(Single, Digits): Single, RoundTo(Double, Digits): Double); None for any other."""
    counts = {len(params) for _, params in overloads}
    if len(overloads) < 2 or len(counts) != 1 or any(typ is None for typ, _ in overloads):
        return None
    count = counts.pop()
    differing = {i for i in range(count) if len({params[i] for _, params in overloads}) > 1}
    if not differing or any(params[i] != typ for typ, params in overloads for i in differing):
        return None
    return min(differing)


def parameter_types(words, types):
    """The type of each parameter of a parameter list's words, in order (None where not one name)."""
    out = []
    for group in " ".join(words).split(";"):
        parts = group.split(":")
        if len(parts) < 2:
            continue
        names = [n for n in parts[0].split() if n.lower() not in ("const", "var", "out", "constref")]
        typ = single_type(parts[1].split("=")[0].split(), types)
        out.extend([typ] * len(" ".join(names).split(",")))
    return out


SECTION = {"private", "protected", "public", "published", "strict", "automated"}


def declarations(toks):
    """(name, ancestor, body tokens, kind) of each class, object or record type."""
    i = 0
    while i < len(toks) - 3:
        if toks[i + 1] == "=" and is_name(toks[i]):
            j = i + 2
            if toks[j].lower() == "packed":
                j += 1
            kind = toks[j].lower()
            if kind in ("class", "record", "object") and toks[j + 1] != ";" and \
                    toks[j + 1].lower() not in ("of", "function", "procedure"):
                ancestor, k = "-", j + 1
                if kind != "record" and toks[k] == "(":
                    ancestor = toks[k + 1]
                    while toks[k] != ")":
                        k += 1
                    k += 1
                if toks[k] == ";":
                    if ancestor != "-":
                        yield toks[i], ancestor, [], kind
                    i = k
                    continue
                end = skip_structure(toks, j)
                yield toks[i], ancestor, toks[k:end - 1], kind
                i = end
                continue
        i += 1


def function_arity(words):
    """(required, total) parameters of a function statement's heading, or None for another statement."""
    while words and words[0].lower() == "class":
        words = words[1:]
    if len(words) < 2 or words[0].lower() != "function":
        return None
    if len(words) < 3 or words[2] != "(":
        return 0, 0
    params, _ = type_text(words, 3, {")"})
    required = total = 0
    for group in " ".join(params).split(";"):
        names, _, rest = group.partition(":")
        count = len([w for w in names.split() if w != "," and is_name(w) and
                     w.lower() not in ("const", "var", "out", "constref")])
        total += count
        if "=" not in rest:
            required = total
    return required, total


def member_types(body, types, arities=None):
    """(name, type) of the members code outside the class's unit reaches; "" for a type not known.
    arities, when given, gets each function's (required, total, type) under its lower-case name."""
    out, private, protected, stmt, depth, variant, indexed = [], False, False, [], 0, False, None
    for t in body + [";"]:
        low = t.lower()
        if t in "([":
            depth += 1
        elif t in ")]":
            depth -= 1
        if depth == 0 and low in SECTION and not stmt:
            private = low == "private" or (private and low == "strict")
            protected = low == "protected" or (protected and low == "strict")
            continue
        if t == ";" and depth == 0:
            # After a record's "case" every statement is one more variant
            # (1: (TopLeft, BottomRight: TPoint)), its fields in its parentheses.
            if stmt and stmt[0].lower() == "case":
                variant = True
            if stmt and not private:
                found = variant_types(stmt, types) if variant else statement_types(stmt, types)
                out.extend((name, typ, protected) for name, typ in found)
                arity = function_arity(stmt) if arities is not None and not variant and found else None
                if arity is not None:
                    arities.setdefault(found[0][0].lower().lstrip("&"), []).append(arity + (found[0][1],))
                # An indexed property followed by "default;" is what an index
                # of the object gives: the row "[]".
                if [w.lower() for w in stmt] == ["default"] and indexed is not None:
                    out.append(("[]", indexed, protected))
                indexed = found[0][1] if stmt[0].lower() == "property" and len(stmt) > 2 and stmt[2] == "[" \
                    and found else None
            stmt = []
            continue
        stmt.append(t)
    return out


def variant_types(words, types):
    """The fields of a variant part's statement: those inside its parentheses."""
    out, inner, depth = [], [], 0
    for t in words:
        if t == "(":
            depth += 1
            if depth == 1:
                inner = []
                continue
        if t == ")":
            depth -= 1
            if depth == 0:
                out.extend(statement_types(inner, types))
                continue
        if depth == 1 and t == ";":
            out.extend(statement_types(inner, types))
            inner = []
        elif depth >= 1:
            inner.append(t)
    return out


def statement_types(words, types):
    while words and words[0].lower() in ("class", "var", "const", "type", "threadvar"):
        words = words[1:]
    if len(words) < 2:
        return []
    head = words[0].lower()
    if head in ("procedure", "constructor", "destructor", "operator", "case", "end", "record"):
        if head == "constructor":
            return [(words[1], "constructor")]
        return [(words[1], "")] if head in ("procedure", "destructor") else []
    if head in ("function", "property"):
        name, k = words[1], 2
        if k < len(words) and words[k] in "([":
            _, k = type_text(words, k + 1, {")", "]"})
            k += 1
        if k < len(words) and words[k] == ":":
            typ_words, _ = type_text(words, k + 1, {"read", "write", "default", "index", "stored", "nodefault",
                                                   "implements", "readonly", "writeonly", "dispid"})
            return [(name, single_type(typ_words, types) or "")]
        # A property raised to another visibility (property Font;) is its
        # ancestor's, of the type declared there.
        return [] if head == "property" else [(name, "")]
    for k, t in enumerate(words):
        if t == ":":
            names = [w for w in words[:k] if w != "," and is_name(w)]
            typ_words, _ = type_text(words, k + 1, {"="})
            typ = single_type(typ_words, types) or ""
            return [(n, typ) for n in names]
        if t == "=":
            return []
    return []


def helpers(toks):
    """(name, helped type, body tokens) of each helper: X = type helper for T, X = record helper for T."""
    for i in range(len(toks) - 5):
        if toks[i + 1] == "=" and is_name(toks[i]) and toks[i + 2].lower() in ("type", "record") and \
                toks[i + 3].lower() == "helper" and toks[i + 4].lower() == "for":
            end = skip_structure(toks, i + 2)
            yield toks[i], toks[i + 5], toks[i + 6:end - 1]


def helper_rows(types):
    """The rows of SysUtils' helpers for the predefined types, with Delphi's names and types."""
    rows = []
    if not os.path.exists(HELPER_SOURCE):
        return rows
    saved = {low: BASIC[low] for low in DELPHI_HELPER_SIZES}
    BASIC.update(DELPHI_HELPER_SIZES)
    try:
        for name, helped, body in helpers(tokens_of(HELPER_SOURCE)):
            rows.extend(helper_of(name, helped, body, types))
    finally:
        BASIC.update(saved)
    return rows


def helper_of(name, helped, body, types):
    """The rows of one helper: its header, then each member reached outside its unit and its type."""
    helped = DELPHI_HELPED.get(helped.lower(), types.resolve(helped) or helped)
    overrides = DELPHI_HELPER_MEMBERS.get(name, {})
    seen, clash, order = {}, set(), []
    for member, typ, prot in member_types(body, types):
        if prot or not is_name(member):
            continue
        typ = overrides.get(member, typ)
        m = member.lower()
        if m in seen and seen[m] != typ:
            clash.add(m)
        elif m not in seen:
            seen[m] = typ
            order.append(member)
    rows = [f"helper {name} {helped}"]
    for member in order:
        m = member.lower()
        rows.append(f"{member} {seen[m] if seen[m] and m not in clash else '-'}")
    return rows


def main():
    types = Types()
    class_toks = [tokens_of(p) for p in CLASS_SOURCES if os.path.exists(p)]
    found = {}
    for toks in class_toks:
        for name, ancestor, body, kind in declarations(toks):
            low = name.lower()
            if low in found or low in BASIC:
                continue
            if kind == "class" and ancestor == "-" and low != "tobject":
                ancestor = "TObject"
            found[low] = (name, ancestor, body, kind)
            types.structured[low] = name
    units = [(names, read_unit([p for p in paths if os.path.exists(p)], types)) for names, paths in UNITS]
    print("# Types of names of run-time library units and classes, by")
    print("# tools/outside_members/extract_types.py from Debian's fpc-source and lazarus-src.")
    for names, (rows, declared) in units:
        print("unit " + " ".join(names))
        for name, typ in DELPHI_ALIASES.get(names[0], []):
            print(f"type {name} {typ}")
        for row in types.declared_rows(declared):
            print(row)
        for name, typ in rows:
            print(f"{name} {DELPHI_VALUE_TYPES.get(name, typ)}")
    for row in helper_rows(types):
        print(row)
    # A record's other names (TBitmapInfoHeader = BITMAPINFOHEADER): a record
    # of the table whose members are the named one's, as an ancestor's; not
    # a name a unit's function or value bears too (POINT beside Point(X, Y)).
    values = {name.lower() for _, (rows, _) in units for name, _ in rows}
    record_aliases = {}
    for toks in class_toks:
        for i in range(len(toks) - 3):
            alias, target = toks[i], toks[i + 2]
            if toks[i + 1] == "=" and toks[i + 3] == ";" and is_name(alias) and is_name(target) and \
                    target.lower() in found and found[target.lower()][3] == "record" and \
                    alias.lower() not in found and alias.lower() not in BASIC and alias.lower() not in KEYWORDS \
                    and alias.lower() not in values:
                record_aliases.setdefault(alias.lower(), (alias, found[target.lower()][0]))
    for low in sorted(found):
        name, ancestor, body, kind = found[low]
        clash, seen, public, arities = set(), {}, set(), {}
        members = [(member.lstrip("&"), typ, prot) for member, typ, prot in member_types(body, types, arities)]
        members += [(member, typ, False) for member, typ in DELPHI_MEMBER_TYPES.get(name, {}).items()]
        members = [(member, DELPHI_MEMBER_TYPES.get(name, {}).get(member, typ), prot)
                   for member, typ, prot in members]
        for member, typ, prot in members:
            m = member.lower()
            if m in seen and seen[m] != typ:
                clash.add(m)
            seen.setdefault(m, typ)
            if not prot:
                public.add(m)
        print(f"{'record' if kind == 'record' else 'class'} {name} {ancestor}")
        printed = set()
        for member, typ, prot in members:
            m = member.lower()
            if m not in printed and (is_name(member) or member == "[]"):
                printed.add(m)
                row = f"{member} {typ if typ and m not in clash else '-'}"
                print(row if m in public else row + " protected")
                # Overloaded functions of different results: the result of
                # those that take a count of arguments, where they agree
                # (TEncoding.GetBytes(S) a TBytes, GetBytes of five an Integer).
                if m in clash and m in arities and m not in DELPHI_MEMBER_TYPES.get(name, {}):
                    for count in range(max(total for _, total, _ in arities[m]) + 1):
                        results = {t for required, total, t in arities[m] if required <= count <= total}
                        if len(results) == 1 and "" not in results:
                            print(f"{member}/{count} {results.pop()}")
    for low in sorted(record_aliases):
        print("record %s %s" % record_aliases[low])


if __name__ == "__main__":
    main()
