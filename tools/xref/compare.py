#!/usr/bin/env python3
"""Diffs two census runs occurrence by occurrence.

    compare.py <before> <after> [--out changes.tsv] [--show N]

Each side is a rows file (census.py --rows: every occurrence queried, one a
line) or a work folder of run.sh, whose <library>/rows.tsv are compared
library by library (a library present on one side only is named as such).
Occurrences are matched by file, line and column. For each library it
prints the verdicts' counts on both sides, the share bound as the compiler
would (agreements and disagreements judged "resolver" or "same", of those
the resolver answered), then the changes: agreements lost (an agreement on
one side that is not one on the other), agreements gained, and disagreements
whose verdict or answers changed. --out writes every change, one a line;
--show prints the first N lost agreements of each library (default 20);
--table writes the figures of every library as a Markdown table.
Ends with 1 when an agreement was lost, so that a script can stop there.
"""

import argparse
import collections
import os
import sys

VERDICTS = ("agree", "ours none", "theirs none", "ours outside", "theirs outside", "different")
UNCOUNTED = "neither in"
CHANGE_KINDS = ("agreement lost", "agreement gained", "verdict changed", "answer changed",
                "only before", "only after")


def read_rows(path):
    rows = {}
    with open(path, encoding="utf-8", errors="replace") as f:
        header = f.readline().rstrip("\n").split("\t")
        need = ("file", "line", "col", "verdict", "ours", "theirs")
        if any(c not in header for c in need):
            sys.exit("%s: not a rows file (expected the columns %s)" % (path, ", ".join(need)))
        at = {c: header.index(c) for c in header}
        for text in f:
            cols = text.rstrip("\n").split("\t")
            if len(cols) < len(header):
                cols += [""] * (len(header) - len(cols))
            key = (cols[at["file"]], int(cols[at["line"]]), int(cols[at["col"]]))
            rows[key] = {c: cols[i] for c, i in at.items()}
    return rows


def summary(rows):
    counts = collections.Counter(r["verdict"] for r in rows.values())
    judged = collections.Counter(r.get("judged", "") for r in rows.values()
                                 if r["verdict"] not in ("agree", UNCOUNTED, "theirs none"))
    counted = sum(n for v, n in counts.items() if v != UNCOUNTED)
    answered = counted - counts["theirs none"]
    right = counts["agree"] + judged["resolver"] + judged["same"]
    return {
        "counts": counts,
        "counted": counted,
        "compiler": 100.0 * right / answered if answered else 0.0,
        "rules": 100.0 * (right + judged["rule"]) / answered if answered else 0.0,
        "agree%": 100.0 * counts["agree"] / counted if counted else 0.0,
    }


def changes(before, after):
    """(kind, key, before row or None, after row or None) of every occurrence
    whose verdict or answers differ, in file, line and column order."""
    out = []
    for key in sorted(set(before) | set(after)):
        b, a = before.get(key), after.get(key)
        if b is None or a is None:
            if (b or a)["verdict"] != UNCOUNTED:
                out.append(("only after" if b is None else "only before", key, b, a))
            continue
        if b["verdict"] == a["verdict"] and b["ours"] == a["ours"] and b["theirs"] == a["theirs"]:
            continue
        if b["verdict"] == "agree":
            kind = "agreement lost"
        elif a["verdict"] == "agree":
            kind = "agreement gained"
        elif b["verdict"] != a["verdict"]:
            kind = "verdict changed"
        else:
            kind = "answer changed"
        out.append((kind, key, b, a))
    return out


def describe(row):
    if row is None:
        return "-", "-", "-"
    return row["verdict"], row["ours"], row["theirs"]


def table_row(name, sb, sa, found):
    kinds = collections.Counter(c[0] for c in found)
    cells = [name]
    for v in VERDICTS:
        cells.append("%d / %d" % (sb["counts"][v], sa["counts"][v]) if sb["counts"][v] != sa["counts"][v]
                     else "%d" % sa["counts"][v])
    cells.append("%.2f / %.2f" % (sb["compiler"], sa["compiler"]))
    cells.append("%.2f / %.2f" % (sb["rules"], sa["rules"]))
    cells += ["%d" % kinds[k] for k in CHANGE_KINDS[:4]]
    return "| " + " | ".join(cells) + " |\n"


TABLE_HEAD = ("| library | " + " | ".join(VERDICTS) + " | % as the compiler | % by the rules | " +
              " | ".join(CHANGE_KINDS[:4]) + " |\n" + "|---" * (len(VERDICTS) + 7) + "|\n")


def compare(name, before, after, out, show, table=None):
    sb, sa = summary(before), summary(after)
    print("== %s" % name)
    print("  %-16s %10s %10s" % ("", "before", "after"))
    print("  %-16s %10d %10d" % ("counted", sb["counted"], sa["counted"]))
    for v in VERDICTS:
        print("  %-16s %10d %10d" % (v, sb["counts"][v], sa["counts"][v]))
    print("  %-16s %9.2f%% %9.2f%%" % ("agree", sb["agree%"], sa["agree%"]))
    print("  %-16s %9.2f%% %9.2f%%" % ("as the compiler", sb["compiler"], sa["compiler"]))
    print("  %-16s %9.2f%% %9.2f%%" % ("by the rules", sb["rules"], sa["rules"]))
    found = changes(before, after)
    kinds = collections.Counter(c[0] for c in found)
    print("  changes: " + (", ".join("%s %d" % (k, kinds[k]) for k in CHANGE_KINDS if kinds[k]) or "none"))
    moves = collections.Counter((describe(b)[0], describe(a)[0]) for _, _, b, a in found)
    for (vb, va), n in sorted(moves.items(), key=lambda m: (-m[1], m[0])):
        print("    %-15s -> %-15s %d" % (vb, va, n))
    lost = [c for c in found if c[0] == "agreement lost"]
    for kind, key, b, a in lost[:show]:
        print("    LOST %s:%d:%d %s: %s -> %s %s (theirs %s)" % (key + (a["name"], b["ours"], a["verdict"], a["ours"],
                                                                     a["theirs"])))
    if len(lost) > show:
        print("    ... %d more lost" % (len(lost) - show))
    if table is not None:
        table.write(table_row(name, sb, sa, found))
    if out:
        for kind, key, b, a in found:
            row = b or a
            out.write("\t".join([name, kind, key[0], str(key[1]), str(key[2]), row.get("name", "")] +
                                list(describe(b)) + list(describe(a))) + "\n")
    return len(lost)


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("before")
    ap.add_argument("after")
    ap.add_argument("--out", default="", help="every change, one a line")
    ap.add_argument("--show", type=int, default=20, help="lost agreements printed per library")
    ap.add_argument("--table", default="",
                    help="a Markdown table of every library's figures, before / after where they differ")
    args = ap.parse_args()
    if os.path.isdir(args.before) != os.path.isdir(args.after):
        sys.exit("compare two rows files or two work folders")
    if os.path.isdir(args.before):
        pairs = []
        names = sorted(set(os.listdir(args.before)) | set(os.listdir(args.after)), key=str.lower)
        for name in names:
            b, a = (os.path.join(d, name, "rows.tsv") for d in (args.before, args.after))
            if os.path.isfile(b) and os.path.isfile(a):
                pairs.append((name, b, a))
            elif os.path.isfile(b) or os.path.isfile(a):
                print("== %s: rows only %s" % (name, "before" if os.path.isfile(b) else "after"))
    else:
        pairs = [(os.path.basename(os.path.dirname(os.path.abspath(args.after))) or "rows", args.before, args.after)]
    out = open(args.out, "w") if args.out else None
    if out:
        out.write("library\tchange\tfile\tline\tcol\tname\tverdict before\tours before\ttheirs before"
                  "\tverdict after\tours after\ttheirs after\n")
    table = open(args.table, "w") if args.table else None
    if table:
        table.write(TABLE_HEAD)
    lost = 0
    for name, b, a in pairs:
        lost += compare(name, read_rows(b), read_rows(a), out, args.show, table)
    if out:
        out.close()
    if table:
        table.close()
    print("agreements lost: %d" % lost)
    return 1 if lost else 0


if __name__ == "__main__":
    sys.exit(main())
