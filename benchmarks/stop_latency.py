#!/usr/bin/env python3
"""How long ORLCMD takes to end once it is told to stop while it writes pages.

Makes a project of about PAGES pages (units of 500 routines each, one page a
routine), runs ORLCMD on it once to the end to time its page writing (from
"Processing documents" to the exit), then again, sending SIGNAL at given
fractions of that stretch after "Processing documents", and prints the wall
time from the signal to the process's exit, its exit code, and whether the
last good site is still whole (the stopped runs leave it as it was).

With --window ORL, the windowed program too (QT_QPA_PLATFORM=offscreen,
`ORL Main.orp /AUTO`): once its run process has written its first pages
into the staging folder and the same fractions of the console's page
writing have passed, the window is killed (SIGKILL) and the time is taken
until the run process and every process it started have ended.

    stop_latency.py ORLCMD WORKDIR PAGES [PAGES ...] [--at 0.25,0.5,0.75]
                    [--signal TERM] [--window ORL] [--keep]

WORKDIR/p<PAGES> holds the project and its Output; it is deleted at the end
unless --keep. Not a test: figures depend on the machine and its load.
"""

import argparse
import os
import shutil
import signal
import subprocess
import sys
import threading
import time

PER_UNIT = 500


def make_project(folder, pages):
    units = max(1, round(pages / PER_UNIT))
    os.makedirs(folder, exist_ok=True)
    names = []
    for u in range(units):
        name = f"U{u:04d}"
        names.append(name)
        with open(os.path.join(folder, name + ".pas"), "w") as f:
            f.write(f"unit {name};\ninterface\n")
            for i in range(PER_UNIT):
                f.write(f"procedure P{i}(A: Integer);\n")
            f.write("implementation\n")
            for i in range(PER_UNIT):
                f.write(f"procedure P{i}(A: Integer);\nbegin\nend;\n")
            f.write("end.\n")
    with open(os.path.join(folder, "Main.dpr"), "w") as f:
        f.write("program Main;\nuses\n  " + ",\n  ".join(names) + ";\nbegin\nend.\n")
    with open(os.path.join(folder, "Main.orp"), "w") as f:
        f.write("[Project]\nPath=Main.dpr\n[General]\nOutputRootDir=Output\n")
    return os.path.join(folder, "Main.orp")


class Run:
    """ORLCMD on a project, its progress lines read as they come."""

    def __init__(self, binary, project, env):
        self.started = time.monotonic()
        self.processing = None  # when "Processing documents" came
        self.event = threading.Event()
        self.proc = subprocess.Popen([binary, project], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                     env=env, bufsize=0)
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()

    def _read(self):
        pending = b""
        while True:
            chunk = self.proc.stdout.read(65536)
            if not chunk:
                break
            pending += chunk
            *lines, pending = pending.split(b"\n")
            for line in lines:
                if self.processing is None and b"Processing documents" in line:
                    self.processing = time.monotonic()
                    self.event.set()

    def wait(self):
        rc = self.proc.wait()
        ended = time.monotonic()
        self.reader.join()
        return rc, ended


def children(pid):
    try:
        with open(f"/proc/{pid}/task/{pid}/children") as f:
            return [int(x) for x in f.read().split()]
    except OSError:
        return []


def descendants(pid):
    found, todo = [], [pid]
    while todo:
        for child in children(todo.pop()):
            found.append(child)
            todo.append(child)
    return found


def alive(pid):
    """Running, not a zombie waiting for its parent."""
    try:
        with open(f"/proc/{pid}/stat") as f:
            return f.read().rsplit(")", 1)[1].split()[0] not in ("Z", "X")
    except OSError:
        return False


def staging_folders(output):
    try:
        return {e.name for e in os.scandir(output) if e.name.startswith(".Main.new-") and e.is_dir()}
    except OSError:
        return set()


def staged_page(output, before):
    """Whether a staging folder in Output that was not there before holds a
    page yet (a stopped run's leftover is no sign of this run's pages)."""
    try:
        for entry in os.scandir(output):
            if entry.name.startswith(".Main.new-") and entry.name not in before and entry.is_dir():
                for root, _, files in os.walk(entry.path):
                    if any(f.endswith(".htm") for f in files):
                        return True
    except OSError:
        pass
    return False


def window_kill(orl, project, env, after):
    """ORL /AUTO on Project, killed `after` seconds into its page writing:
    seconds from the kill to the end of its run process and of all the
    processes below it, and how many there were."""
    env = dict(env, QT_QPA_PLATFORM="offscreen")
    output = os.path.join(os.path.dirname(project), "Output")
    before = staging_folders(output)
    window = subprocess.Popen([orl, project, "/AUTO"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                              env=env)
    deadline = time.monotonic() + 600
    while not staged_page(output, before) and window.poll() is None and time.monotonic() < deadline:
        time.sleep(0.05)
    time.sleep(after)
    run = descendants(window.pid)
    if window.poll() is not None or not run:
        window.wait()
        return None, 0
    killed = time.monotonic()
    window.kill()
    window.wait()
    while any(alive(p) for p in run) and time.monotonic() - killed < 60:
        time.sleep(0.01)
    return time.monotonic() - killed, len(run)


def count_pages(site):
    n = 0
    for _, _, files in os.walk(site):
        n += sum(1 for f in files if f.endswith((".htm", ".html")))
    return n


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("binary")
    ap.add_argument("workdir")
    ap.add_argument("pages", type=int, nargs="+")
    ap.add_argument("--at", default="0.25,0.5,0.75", help="fractions of the page writing at which to signal")
    ap.add_argument("--signal", default="TERM")
    ap.add_argument("--window", metavar="ORL", help="the windowed program, killed during its run's page writing")
    ap.add_argument("--window-only", action="store_true", help="no stopped console runs, only the window's")
    ap.add_argument("--keep", action="store_true")
    args = ap.parse_args()
    sig = getattr(signal, "SIG" + args.signal.upper())
    fractions = [float(x) for x in args.at.split(",")]
    env = dict(os.environ)
    home = os.path.join(args.workdir, "home")
    os.makedirs(home, exist_ok=True)
    env.update(HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"), XDG_CACHE_HOME=os.path.join(home, ".cache"))
    print(f"{'pages':>8} {'writing s':>9} " + " ".join(f"{'@' + str(f):>14}" for f in fractions) + "  max s")
    for pages in args.pages:
        folder = os.path.join(args.workdir, f"p{pages}")
        project = make_project(folder, pages)
        site = os.path.join(folder, "Output", "Main")
        full = Run(args.binary, project, env)
        rc, ended = full.wait()
        if rc != 0 or full.processing is None:
            print(f"{pages:>8}: the whole run failed (exit {rc})", file=sys.stderr)
            continue
        writing = ended - full.processing
        made = count_pages(site)
        cells, worst = [], 0.0
        for fraction in [] if args.window_only else fractions:
            run = Run(args.binary, project, env)
            run.event.wait()
            delay = run.processing + fraction * writing - time.monotonic()
            if delay > 0:
                time.sleep(delay)
            signalled = time.monotonic()
            run.proc.send_signal(sig)
            rc, ended = run.wait()
            took = ended - signalled
            worst = max(worst, took)
            whole = count_pages(site) == made
            cells.append(f"{took:5.2f}s rc{rc}{'' if whole else ' SITE!'}")
        consoled = bool(cells)
        if consoled:
            print(f"{made:>8} {writing:>9.1f} " + " ".join(f"{c:>14}" for c in cells) + f"  {worst:.2f}", flush=True)
        if args.window:
            cells, worst = [], 0.0
            for fraction in fractions:
                took, processes = window_kill(args.window, project, env, fraction * writing)
                if took is None:
                    cells.append("ended first")
                    continue
                worst = max(worst, took)
                whole = count_pages(site) == made
                cells.append(f"{took:5.2f}s /{processes}{'' if whole else ' SITE!'}")
            print(f"{'window' if consoled else made:>8} {'' if consoled else f'{writing:.1f}':>9} " + " ".join(f"{c:>14}" for c in cells) + f"  {worst:.2f}", flush=True)
        if not args.keep:
            shutil.rmtree(folder, ignore_errors=True)
    if not args.keep:
        shutil.rmtree(home, ignore_errors=True)


if __name__ == "__main__":
    main()
