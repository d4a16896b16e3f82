#!/usr/bin/env python3
"""Writes the table of members of run-time library classes that a run
usually does not parse (predefined/data/outside/members.tbl) from Debian's
fpc-source and lazarus-src, which declare classes of the same names.

    tools/outside_members/extract.py [fpc source root] [lazarus root] > members.tbl

Each line: a class, its ancestor ("-" for none), then the names of its
members that code outside its unit can reach (not its private ones), in
the order declared. Directives and comments are stripped, both branches of
conditional code are read (a member of either may be meant)."""
import re
import sys

FPC = sys.argv[1] if len(sys.argv) > 1 else "/usr/share/fpcsrc/3.2.2"
LAZ = sys.argv[2] if len(sys.argv) > 2 else "/usr/lib/lazarus/2.2.6"

SOURCES = [
    FPC + "/rtl/inc/objpash.inc",
    FPC + "/rtl/inc/typshrdh.inc",
    FPC + "/rtl/objpas/classes/classesh.inc",
    FPC + "/rtl/objpas/sysutils/sysutilh.inc",
    FPC + "/rtl/objpas/sysutils/sysinth.inc",
    FPC + "/packages/fcl-image/src/fpcanvas.pp",
    LAZ + "/lcl/lclclasses.pp",
    LAZ + "/lcl/graphics.pp",
    LAZ + "/lcl/controls.pp",
    LAZ + "/lcl/forms.pp",
    LAZ + "/lcl/stdctrls.pp",
    LAZ + "/lcl/extctrls.pp",
    LAZ + "/lcl/toolwin.pp",
    LAZ + "/lcl/comctrls.pp",
]

# The classes of the table, each with the ancestors it needs.
CLASSES = [
    "TObject", "TPoint", "TRect", "TSize",
    "TPersistent", "TComponent", "TStrings", "TStringList", "TStream", "THandleStream", "TFileStream",
    "TCustomMemoryStream", "TMemoryStream", "TStringStream", "TBytesStream", "TList", "TFPList", "TCollection",
    "TCollectionItem", "TThread", "TInterfacedPersistent", "TOwnedCollection", "TBasicAction",
    "Exception", "EAbort", "EConvertError", "EArgumentException", "EOSError",
    "TFPCanvasHelper", "TFPCustomFont", "TFPCustomPen", "TFPCustomBrush", "TFPCustomCanvas", "TLCLComponent",
    "TRasterImage", "TCustomBitmap", "TFPImageBitmap", "TCustomDesignControl",
    "TGraphicsObject", "TFont", "TPen", "TBrush", "TCanvas", "TGraphic", "TBitmap", "TPicture",
    "TControl", "TWinControl", "TCustomControl", "TGraphicControl", "TScrollingWinControl", "TCustomForm",
    "TForm", "TCustomFrame", "TFrame", "TControlScrollBar", "TSizeConstraints", "TControlBorderSpacing",
    "TCustomScrollBar", "TScrollBar", "TCustomGroupBox", "TGroupBox", "TCustomComboBox", "TComboBox",
    "TCustomListBox", "TListBox", "TCustomEdit", "TCustomMemo", "TEdit", "TMemo", "TCustomStaticText",
    "TStaticText", "TButtonControl", "TCustomButton", "TButton", "TCustomCheckBox", "TCheckBox", "TToggleBox",
    "TRadioButton", "TCustomLabel", "TLabel", "TShape", "TPaintBox", "TCustomImage",
    "TImage", "TCustomPanel", "TPanel",
    # The common controls forms build and fill in code (with Sheet do,
    # with ListView.Columns.Add do).
    "TCustomPage", "TTabSheet", "TCustomTabControl", "TPageControl", "TTabControl", "TStatusPanel", "TStatusBar",
    "TListItem", "TListColumn", "TCustomListView", "TListView", "TTreeNode", "TCustomTreeView", "TTreeView",
    "TCustomProgressBar", "TProgressBar", "TCustomUpDown", "TUpDown", "TCustomTrackBar", "TTrackBar",
    "TToolWindow", "TToolBar", "TToolButton",
]

# Members the Delphi libraries of these classes declare beyond Free Pascal's
# (as the libraries measured use them).
DELPHI = {
    "TObject": "DisposeOf Disposed CheckDisposed GetHashCode Equals ToString",
    "TStrings": "AddPair Options KeyNames TrailingLineBreak UseLocale WriteBOM DefaultEncoding Encoding "
                "ToStringArray ToObjectArray AddStrings LineBreak StrictDelimiter QuoteChar NameValueSeparator "
                "Updating Contains IndexOfName",
    "TStringList": "OwnsObjects CaseSensitive",
    "TStream": "ReadData WriteData Read64 Write64 ReadBufferData WriteBufferData Position Size",
    "TComponent": "ComponentState ComponentStyle Observers DesignInfo Tag Name Owner Components ComponentCount "
                  "ComponentIndex VCLComObject BeforeDestruction",
    "TControl": "StyleElements StyleName Margins AlignWithMargins CustomHint Touch ParentCustomHint ScaleFactor "
                "CurrentPPI ExplicitLeft ExplicitTop ExplicitWidth ExplicitHeight Perform ScaleForPPI",
    "TWinControl": "Padding ParentDoubleBuffered",
    "TCustomForm": "PopupMode PopupParent GlassFrame TransparentColor TransparentColorValue ScreenSnap SnapBuffer "
                   "OldCreateOrder PixelsPerInch Scaled HelpFile",
    "Exception": "InnerException BaseException StackTrace StackInfo RaiseOuterException ThrowOuterException",
}

SECTION = {"private", "protected", "public", "published", "strict", "automated"}
HEADS = {"procedure", "function", "constructor", "destructor", "property", "operator"}


def strip(text):
    text = re.sub(r"\{[^}]*\}", " ", text, flags=re.S)
    text = re.sub(r"\(\*.*?\*\)", " ", text, flags=re.S)
    text = re.sub(r"//[^\n]*", " ", text)
    text = re.sub(r"'(?:[^']|'')*'", "''", text)
    return text


TOKEN = re.compile(r"[A-Za-z_&][A-Za-z0-9_]*|\S")


def declarations(text):
    """(name, ancestor, body tokens) of each class, object or record type."""
    tokens = TOKEN.findall(text)
    i = 0
    while i < len(tokens) - 2:
        if tokens[i + 1] == "=" and re.match(r"[A-Za-z_]", tokens[i]):
            j = i + 2
            if tokens[j].lower() == "packed":
                j += 1
            kind = tokens[j].lower()
            if kind in ("class", "record", "object") and j + 1 < len(tokens) and tokens[j + 1] not in (";",) \
                    and tokens[j + 1].lower() not in ("of", "function", "procedure"):
                ancestor = "-"
                k = j + 1
                if kind != "record" and tokens[k] == "(":
                    ancestor = tokens[k + 1]
                    while tokens[k] != ")":
                        k += 1
                    k += 1
                if tokens[k] == ";":  # forward, or a class without members of its own
                    if ancestor != "-":
                        yield tokens[i], ancestor, [], kind
                    i = k
                    continue
                depth, start = 1, k
                while k < len(tokens) and depth > 0:
                    t = tokens[k].lower()
                    if t in ("record", "case") and not (t == "record" and tokens[k - 1] == "of"):
                        depth += 1 if t == "record" else 0
                    if t == "end":
                        depth -= 1
                    k += 1
                yield tokens[i], ancestor, tokens[start:k - 1], kind
                i = k
                continue
        i += 1


def members(body):
    # After a record's "case" every statement is one more variant
    # (1: (TopLeft, BottomRight: TPoint)), its fields in its parentheses.
    names, private, stmt, paren, variant = [], False, [], 0, False
    for t in body + [";"]:
        low = t.lower()
        if t in "([":
            paren += 1
        elif t in ")]":
            paren -= 1
        if paren == 0 and low in SECTION and not stmt:
            private = low == "private" or (private and low == "strict")
            continue
        if t == ";" and paren == 0:
            if stmt and stmt[0].lower() == "case":
                variant = True
            if stmt and not private:
                names.extend(variant_fields(stmt) if variant else statement_names(stmt))
            stmt = []
            continue
        stmt.append(t)
    return names


def statement_names(stmt):
    words = [w for w in stmt]
    while words and words[0].lower() in ("class", "var", "const", "type", "threadvar"):
        words = words[1:]
    if not words:
        return []
    head = words[0].lower()
    if head in HEADS:
        return [words[1]] if head != "operator" and len(words) > 1 and re.match(r"[A-Za-z_]", words[1]) else []
    if head == "case":
        return variant_fields(words)
    return field_names(words)


def variant_fields(words):
    """The fields of a variant part's statement: those inside its parentheses."""
    found, inner = [], []
    depth = 0
    for t in words:
        if t == "(":
            depth += 1
            inner = []
            continue
        if t == ")":
            depth -= 1
        if depth > 0:
            inner.append(t)
        if depth == 0 and inner:
            found.extend(field_names(inner))
            inner = []
    return found


def field_names(words):
    names = []
    for k, t in enumerate(words):
        if t == ":" and k + 1 < len(words) and words[k + 1] != "=":
            return [w for w in words[:k] if w != "," and re.match(r"[A-Za-z_]", w)]
        if t == "=":
            return [words[0]] if re.match(r"[A-Za-z_]", words[0]) else []
    return names


def main():
    found = {}
    for path in SOURCES:
        with open(path, encoding="latin-1") as f:
            text = strip(f.read())
        # Several parts of one declaration (a record's private part and its
        # case part) are one body.
        for name, ancestor, body, kind in declarations(text):
            if name in CLASSES and name not in found:
                if kind == "class" and ancestor == "-" and name != "TObject" and body:
                    ancestor = "TObject"
                found[name] = (ancestor, members(body))
    print("# Members of run-time library classes, by tools/outside_members/extract.py from")
    print("# Debian's fpc-source and lazarus-src; one class a line: name, ancestor, members.")
    for name in CLASSES:
        if name not in found:
            print(f"missing {name}", file=sys.stderr)
            continue
        ancestor, names = found[name]
        names = names + DELPHI.get(name, "").split()
        seen, unique = set(), []
        for n in names:
            n = n.lstrip("&")
            if n.lower() not in seen:
                seen.add(n.lower())
                unique.append(n)
        print(" ".join([name, ancestor] + unique))


if __name__ == "__main__":
    main()
