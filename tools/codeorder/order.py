#!/usr/bin/env python3
"""Writes the console program's code order from callgrind profiles.

order.py BINARY OUTPUT TIER [TIER...]; a tier is "RUNS=FILES": the runs' names
and a comma-separated list of their callgrind output files (callgrind
--dump-instr=yes, one file a process). The
functions of BINARY that executed an instruction in the first tier come
first, then those of the second that are not in the first, and so on, each
tier in the binary's own order (which keeps a source file's functions
together); the rest of the code follows them at link time. Within the tiers,
the functions only the main process executes come first, then, after all of
them, those the document workers execute (the processes whose profile
executed WorkerProcessMain), those a main process executes too before those
the workers alone do: a worker, forked after its parent let go of the pages
it had read (see LetGoOfReadFilePages), maps its own code, which lies
together, and a main process maps none of the workers' own.
"""
import bisect
import subprocess
import sys


WORKER_FUNCTION = "::WorkerProcessMain("


def executed_addresses(files, binary_name):
    """The addresses executed in the main processes and in the workers."""
    main, worker = set(), set()
    for name in files:
        obj = None
        found = set()
        is_worker = False
        with open(name, encoding="utf-8", errors="replace") as f:
            for line in f:
                if line.startswith("ob="):
                    obj = line[3:].strip()
                elif line.startswith("0x") and obj is not None and obj.rsplit("/", 1)[-1] == binary_name:
                    found.add(int(line.split()[0], 16))
                elif line.startswith("fn=") and WORKER_FUNCTION in line:
                    is_worker = True
        (worker if is_worker else main).update(found)
    return main, worker


def functions(binary):
    """(address, size, name) of the binary's functions. The C runtime's start
    and end functions (frame_dummy, register_tm_clones) have no size: each
    reaches to the next symbol, and named in the list they move their
    section, which every run executes, out of the unordered rest."""
    out = subprocess.run(["nm", "-S", "--defined-only", binary], capture_output=True, text=True, check=True).stdout
    rows, sizeless = [], []
    for line in out.splitlines():
        parts = line.split()
        if len(parts) == 4 and parts[2] in "tTwW" and int(parts[1], 16) > 0:
            rows.append((int(parts[0], 16), int(parts[1], 16), parts[3]))
        elif len(parts) == 3 and parts[1] in "tT":
            sizeless.append((int(parts[0], 16), parts[2]))
    rows.sort()
    starts = [r[0] for r in rows]
    for address, name in sizeless:
        i = bisect.bisect_right(starts, address)
        if i > 0 and address < rows[i - 1][0] + rows[i - 1][1]:
            continue  # a label inside a function
        end = min(rows[i][0] if i < len(rows) else address + 256, address + 256)
        if end > address:
            rows.append((address, end - address, name))
    rows.sort()
    return rows


def main():
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    binary, output, tiers = sys.argv[1], sys.argv[2], sys.argv[3:]
    rows = functions(binary)
    starts = [r[0] for r in rows]
    def used_functions(addresses):
        used = {}
        for address in addresses:
            i = bisect.bisect_right(starts, address) - 1
            if i >= 0 and rows[i][0] <= address < rows[i][0] + rows[i][1]:
                used[rows[i][0]] = rows[i][2]
        return used

    profiles = []
    for tier in tiers:
        label, _, files = tier.rpartition("=")
        main_addresses, worker_addresses = executed_addresses(files.split(","), binary.rsplit("/", 1)[-1])
        profiles.append((label, used_functions(main_addresses), used_functions(worker_addresses)))
    workers_run = set()
    for _, _, worker in profiles:
        workers_run.update(worker.values())
    placed = set()
    lines = []
    labels = []
    for label, main_used, _ in profiles:
        labels.append(label + ", main process")
        tier_lines = [name for _, name in sorted(main_used.items()) if name not in placed and name not in workers_run]
        placed.update(tier_lines)
        lines.append(tier_lines)
    # Of the workers' functions, those a main process runs too come first,
    # next to the main processes' own: a main process then maps none of the
    # pages of those the workers alone run (a third of a small library's).
    main_run = set()
    for _, main_used, _ in profiles:
        main_run.update(main_used.values())
    for also_main, kind in ((True, ", workers and main process"), (False, ", workers alone")):
        for label, main_used, worker_used in profiles:
            labels.append(label + kind)
            both = dict(main_used)
            both.update(worker_used)
            tier_lines = [name for _, name in sorted(both.items())
                          if name not in placed and name in workers_run and (name in main_run) == also_main]
            placed.update(tier_lines)
            lines.append(tier_lines)
    with open(output, "w", encoding="utf-8") as f:
        f.write("# The console program's functions in the order they are linked: those an\n"
                "# empty program's run executes, then those small projects' runs add, the\n"
                "# main process's first, then the document workers' (those the main process\n"
                "# runs too first).\n"
                "# Written by tools/codeorder/make_order.sh; a name no longer in the\n"
                "# program is passed over.\n")
        for number, tier_lines in enumerate(lines, 1):
            f.write("# tier %d, %s: %d functions\n" % (number, labels[number - 1], len(tier_lines)))
            for name in tier_lines:
                f.write(name + "\n")


if __name__ == "__main__":
    main()
