#!/usr/bin/env python3
"""Writes the console program's code order from callgrind profiles.

order.py BINARY OUTPUT TIER [TIER...]; a tier is "RUNS=FILES": the runs' names
and a comma-separated list of their callgrind output files (callgrind
--dump-instr=yes, one file a process). The
functions of BINARY that executed an instruction in the first tier come
first, then those of the second that are not in the first, and so on, each
tier in the binary's own order (which keeps a source file's functions
together); the rest of the code follows them at link time.
"""
import bisect
import subprocess
import sys


def executed_addresses(files, binary_name):
    found = set()
    for name in files:
        obj = None
        with open(name, encoding="utf-8", errors="replace") as f:
            for line in f:
                if line.startswith("ob="):
                    obj = line[3:].strip()
                elif line.startswith("0x") and obj is not None and obj.rsplit("/", 1)[-1] == binary_name:
                    found.add(int(line.split()[0], 16))
    return found


def functions(binary):
    out = subprocess.run(["nm", "-S", "--defined-only", binary], capture_output=True, text=True, check=True).stdout
    rows = []
    for line in out.splitlines():
        parts = line.split()
        if len(parts) == 4 and parts[2] in "tTwW" and int(parts[1], 16) > 0:
            rows.append((int(parts[0], 16), int(parts[1], 16), parts[3]))
    rows.sort()
    return rows


def main():
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    binary, output, tiers = sys.argv[1], sys.argv[2], sys.argv[3:]
    rows = functions(binary)
    starts = [r[0] for r in rows]
    placed = set()
    lines = []
    labels = []
    for tier in tiers:
        label, _, files = tier.rpartition("=")
        labels.append(label)
        used = {}
        for address in executed_addresses(files.split(","), binary.rsplit("/", 1)[-1]):
            i = bisect.bisect_right(starts, address) - 1
            if i >= 0 and rows[i][0] <= address < rows[i][0] + rows[i][1]:
                used[rows[i][0]] = rows[i][2]
        tier_lines = [name for _, name in sorted(used.items()) if name not in placed]
        placed.update(tier_lines)
        lines.append(tier_lines)
    with open(output, "w", encoding="utf-8") as f:
        f.write("# The console program's functions in the order they are linked: those an\n"
                "# empty program's run executes, then those small projects' runs add.\n"
                "# Written by tools/codeorder/make_order.sh; a name no longer in the\n"
                "# program is passed over.\n")
        for number, tier_lines in enumerate(lines, 1):
            f.write("# tier %d, %s: %d functions\n" % (number, labels[number - 1], len(tier_lines)))
            for name in tier_lines:
                f.write(name + "\n")


if __name__ == "__main__":
    main()
