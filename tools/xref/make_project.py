#!/usr/bin/env python3
"""Writes a documentation project for the census: a program that uses every
unit of the given folders of a library, and a project file with the XML
export kept and every kind of identifier linked in the listings (with
--default-links, the default Hyperlink options).

    make_project.py <work folder> <name> <compiler number> <folder> [<folder> ...]
                    [--defines "A;B"] [--skip Unit1,Unit2]

The folders are searched with their subfolders, a folder ending in "!"
alone; of two units of one name the first found stays. A unit left out
(--skip) is named, or matched by a pattern with "*" (*.Android*). Prints the
project file's path. The comments are read as a folder run reads them: the
comment type is XML tags where the library is written so (a tenth of its
units, or ten of them, hold "/// <summary>" or the like), and each unit is
read as it is written (CommentsAsWritten).
"""

import argparse
import fnmatch
import os
import re

ap = argparse.ArgumentParser()
ap.add_argument("work")
ap.add_argument("name")
ap.add_argument("compiler", type=int)
ap.add_argument("folders", nargs="+")
ap.add_argument("--defines", default="")
ap.add_argument("--skip", default="")
ap.add_argument("--default-links", action="store_true", help="keep the default Hyperlink options")
args = ap.parse_args()

skip = {s.strip().lower() for s in args.skip.split(",") if s.strip()}
units, seen, dirs, paths = [], set(), [], []
for top in args.folders:
    walk = os.walk(os.path.realpath(top.rstrip("!")))
    # A folder alone is the walk's first step; sorting the whole walk reads
    # it to its end, so the steps below the folder are left out here.
    for dirpath, dirnames, filenames in ([next(walk, (top, [], []))] if top.endswith("!") else sorted(walk)):
        if any(f.lower().endswith((".pas", ".inc")) for f in filenames) and dirpath not in dirs:
            dirs.append(dirpath)
        for f in sorted(filenames):
            stem, ext = os.path.splitext(f)
            left_out = any(fnmatch.fnmatchcase(stem.lower(), s) for s in skip)
            if ext.lower() == ".pas" and stem.lower() not in seen and not left_out:
                seen.add(stem.lower())
                units.append(stem)
                paths.append(os.path.join(dirpath, f))

XML_DOC = re.compile(rb"///[ \t]*<(summary|param |returns|remarks)", re.I)


def holds_xml_doc(path):
    try:
        with open(path, "rb") as unit:
            return XML_DOC.search(unit.read()) is not None
    except OSError:
        return False


holding = 0
for path in paths:
    holding += holds_xml_doc(path)
    if holding >= 10:
        break
xml_comments = holding >= 10 or (holding > 0 and holding * 10 >= len(paths))

os.makedirs(args.work, exist_ok=True)
ident = "".join(c if c.isalnum() else "_" for c in args.name)
main = os.path.join(args.work, "Census" + ident + ".dpr")
with open(main, "w") as f:
    f.write("program Census%s;\r\n\r\nuses\r\n" % ident)
    f.write(",\r\n".join("  " + u for u in units) + ";\r\n\r\nbegin\r\nend.\r\n")
orp = os.path.join(args.work, args.name + ".orp")
with open(orp, "w") as f:
    f.write("[General]\r\nOutputRootDir=%s\r\nKeepXML=1\r\nEraseExistingFiles=1\r\nAskBeforeErase=0\r\n"
            % os.path.join(os.path.realpath(args.work), "out"))
    if xml_comments:
        f.write("CommentsCollectMode=1\r\n")
    f.write("CommentsAsWritten=1\r\n")
    if not args.default_links:
        for k in ("Constants", "Fields", "Operators", "Properties", "Subprogs", "Types", "Variables"):
            f.write("Hyperlink%s=1\r\n" % k)
    f.write("[Project]\r\nPath=%s\r\nSearchDirs=%s\r\n" % (main, ";".join(dirs)))
    f.write("[Parser]\r\nCompiler=%d\r\n" % args.compiler)
    if args.defines:
        f.write("Defines=%s\r\n" % args.defines)
print(orp)
