#!/usr/bin/env python3
"""Bytes of source read by a run, from the log of
strace -f -e trace=openat,read,pread64,close -o LOG ORLCMD Project.orp

    source_bytes_read.py LOG [N]

Prints the bytes read from source files (.pas .inc .dpr .dpk .lpr .pp) by
every process of the run, the distinct source files read and their size on
disk, the ratio of the two (1: each file read once), and the bytes read from
other files; with N, the N files read most, with how often each was opened.
"""
import collections
import os
import re
import sys

SOURCE = ('.pas', '.inc', '.dpr', '.dpk', '.lpr', '.pp')
CALL = re.compile(r'^(\d+)\s+(\w+)\((.*)\)\s+=\s+(-?\d+)')
PATH = re.compile(r'"((?:[^"\\]|\\.)*)"')

open_fds = {}  # (pid, fd) -> path
read = collections.Counter()
opened = collections.Counter()
UNFINISHED = re.compile(r'^(\d+)\s+(\w+)\((.*) <unfinished \.\.\.>$')
RESUMED = re.compile(r'^(\d+)\s+<\.\.\. (\w+) resumed>(.*)\)\s+=\s+(-?\d+)')
pending = {}  # pid -> (call, arguments before the call was interrupted)
with open(sys.argv[1], errors='replace') as log:
    for line in log:
        line = line.rstrip('\n')
        u = UNFINISHED.match(line)
        if u:
            pending[u.group(1)] = (u.group(2), u.group(3))
            continue
        r = RESUMED.match(line)
        if r and r.group(1) in pending:
            call, before = pending.pop(r.group(1))
            line = '%s %s(%s%s) = %s' % (r.group(1), call, before, r.group(3), r.group(4))
        m = CALL.match(line)
        if not m:
            continue
        pid, call, args, result = m.group(1), m.group(2), m.group(3), int(m.group(4))
        first = args.split(',')[0]
        if call in ('openat', 'open'):
            p = PATH.search(args)
            if p and result >= 0:
                open_fds[(pid, result)] = p.group(1)
                opened[p.group(1)] += 1
        elif call in ('read', 'pread64') and result > 0 and first.isdigit():
            read[open_fds.get((pid, int(first)), '')] += result
        elif call == 'close' and first.isdigit():
            open_fds.pop((pid, int(first)), None)

sources = {p: n for p, n in read.items() if p.lower().endswith(SOURCE)}
size = sum(os.path.getsize(p) for p in sources if os.path.exists(p))
total = sum(sources.values())
print("source bytes read %d, distinct source files %d of %d bytes, ratio %.2f, other bytes read %d" %
      (total, len(sources), size, total / size if size else 0.0,
       sum(n for p, n in read.items() if p not in sources)))
for p, n in sorted(sources.items(), key=lambda x: -x[1])[:int(sys.argv[2]) if len(sys.argv) > 2 else 0]:
    print("%10d %4d %s" % (n, opened[p], p))
