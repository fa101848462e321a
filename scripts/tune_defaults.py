#!/usr/bin/env python3
"""Measures configuration values on generated puzzles with a CPU-time budget.

  tune_defaults.py run PLAN OUT.tsv [--jobs N] [--velquor PATH] [--work DIR]
  tune_defaults.py summary OUT.tsv... [--budgets 10,20,60] [--base "LO-HI name=value ..."]...
                   [--jobs-max N]

A PLAN holds one line per group of runs (blank lines and # comments are
skipped):

  SIZE BORDER INNER PUZZLE_SEEDS SOLVER_SEEDS CPU_SECONDS name=value ...

e.g. "16 5 17 1,2,3,4 101,102 20 maxmoves=1e5 limref=70% ntol=0". Every
puzzle seed gives one puzzle (`velquor generate --seed`); every (puzzle,
solver seed) pair is one whole solver run (`velquor --seed`), so the runs of
two lines with the same seeds are paired: the same puzzles, the same start
of the random sequence. limref may be given as a share of the pieces
("70%", rounded to the nearest piece as `velquor generate` does) or as a
count. Runs go JOBS at a time (default 4), the pairs of all lines
interleaved so that a run stopped early leaves every line with about as many
runs; runs that OUT holds already are not repeated, so a stopped
measurement goes on where it ended.

Each run is stopped when its own CPU time (user + system, read from /proc
every 20 ms) reaches CPU_SECONDS, so the budget does not depend on the load
of the machine. While it runs, the console lines are read: the CPU time of
every "Max edges attained" line and of a solution are kept, so one run also
gives the score it had at any smaller budget (with --seed the search does
not look at the clock, apart from replacing a test seed that repeats an
earlier one, so a run with a smaller budget is the same run cut off
earlier; the test under way at the cut counts no more than it would at a
--time-limit stop). Needs Linux (/proc) and Python 3 (standard library).
One result line per run goes to OUT (tab-separated):

  size pieces shared puzzle_seed solver_seed setting budget cpu_used wall
  solved solve_cpu tests later placement events

`tests` is the number of the last test that reached the later phases (the
tests before it that did not are counted too), `later` the number of tests
that finished the later phases, `placement` the median piece count of the
best boards those tests took from the placement phase ("edges,pieces,etc..."
lines), `events` is "cpu:score,..." for every rise of the best score. A run's score at budget B is the full count of shared sides
when it solved the puzzle within B, else the best "Max edges attained"
reached within B, 0 when no test got to the later phases.

`summary` prints per size and budget a table of the settings: runs, solved,
median score with its minimum, quartiles and maximum, and the median of the
paired differences to the base setting of its sizes (--base, e.g. the
present defaults of that size class) with the number of runs better /
worse; then per --base range the paired differences to the base with the
sizes pooled, with the two-sided p of the sign test on the runs better and
worse than the base. With --jobs-max N it also gives the expected best of N
independent runs of a puzzle (the mean over all sets of N of its runs; the
median of that over the puzzles): the score of a run with `-j N`, whose jobs
are independent searches with a CPU budget each.
"""
import argparse
import itertools
import math
import os
import re
import signal
import statistics
import subprocess
import sys
import threading
import time
from collections import defaultdict
from concurrent.futures import ThreadPoolExecutor

CLK = os.sysconf("SC_CLK_TCK")
MAX_EDGES = re.compile(r"Max edges attained =\s*(\d+)/\s*(\d+)")
PLACEMENT = re.compile(r"^\s*edges,pieces,etc\.\.\.\s+(\d+)\s+(\d+)\s+(\d+)")


def cpu_of(pid):
    try:
        with open("/proc/%d/stat" % pid) as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / CLK  # utime, stime
    except (OSError, IndexError, ValueError):
        return None


def parse_plan(path):
    groups = []
    for n, line in enumerate(open(path), 1):
        line = line.split("#", 1)[0].strip()
        if not line:
            continue
        f = line.split()
        if len(f) < 6:
            sys.exit("%s:%d: expected SIZE BORDER INNER PUZZLE_SEEDS SOLVER_SEEDS CPU_SECONDS name=value..." % (path, n))
        size, border, inner = int(f[0]), int(f[1]), int(f[2])
        puzzles = [int(x) for x in f[3].split(",")]
        seeds = [int(x) for x in f[4].split(",")]
        budget = float(f[5])
        setting = f[6:]
        for kv in setting:
            if "=" not in kv:
                sys.exit("%s:%d: %s: expected name=value" % (path, n, kv))
        groups.append((size, border, inner, puzzles, seeds, budget, setting))
    return groups


def generate(velquor, rundir, size, border, inner, pseed, setting, budget):
    npuz = size * size
    sets = ["iverb=0", "cpumax=%.6f" % (2 * budget / 3600 + 0.01)]
    for kv in setting:
        k, v = kv.split("=", 1)
        if k == "limref" and v.endswith("%"):
            v = str(max(1, (npuz * int(v[:-1]) + 50) // 100))
        sets.append("%s=%s" % (k, v))
    cmd = [velquor, "generate", rundir, "--size", "%dx%d" % (size, size), "--border-colours", str(border),
           "--inner-colours", str(inner), "--seed", str(pseed), "--force"]
    for s in sets:
        cmd += ["--set", s]
    subprocess.run(cmd, check=True, stdout=subprocess.DEVNULL)


def one_run(velquor, work, job):
    size, border, inner, pseed, sseed, budget, setting = job
    tag = "s%d_p%d_r%d_%s" % (size, pseed, sseed, "_".join(setting).replace("%", "pc").replace("=", ""))
    rundir = os.path.join(work, tag)
    os.makedirs(rundir, exist_ok=True)
    generate(velquor, rundir, size, border, inner, pseed, setting, budget)
    shared = 2 * size * size - 2 * size
    t0 = time.monotonic()
    proc = subprocess.Popen([velquor, "--seed", str(sseed)], cwd=rundir, stdin=subprocess.DEVNULL,
                            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, bufsize=1)
    state = {"cpu": 0.0, "stop": False, "ended": False}

    def watch():  # the main thread alone reaps the process
        while not state["ended"]:
            c = cpu_of(proc.pid)
            if c is not None:
                state["cpu"] = c
                if c >= budget:
                    state["stop"] = True
                    os.kill(proc.pid, signal.SIGKILL)
                    return
            time.sleep(0.02)

    watcher = threading.Thread(target=watch, daemon=True)
    watcher.start()
    events, placement = [], []
    best, solved, solve_cpu, tests, later = 0, 0, "", 0, 0
    for line in proc.stdout:
        now = cpu_of(proc.pid)
        now = state["cpu"] if now is None else now
        if state["stop"] or now > budget:
            break
        m = MAX_EDGES.search(line)
        if m:
            later += 1
            if int(m.group(1)) > best:
                best = int(m.group(1))
                events.append("%.2f:%d" % (now, best))
            continue
        m = PLACEMENT.match(line)
        if m:
            tests = max(tests, int(m.group(3)))
            placement.append(int(m.group(2)))
            continue
        if "CONGRATULATION" in line:
            solved, solve_cpu = 1, "%.2f" % now
            events.append("%.2f:%d" % (now, shared))
            break
    try:
        os.kill(proc.pid, signal.SIGKILL)
    except OSError:
        pass
    _, status, usage = os.wait4(proc.pid, 0)
    proc.returncode = status
    state["ended"] = True
    watcher.join()
    proc.stdout.close()
    wall = time.monotonic() - t0
    used = usage.ru_utime + usage.ru_stime
    for f in os.listdir(rundir):
        os.remove(os.path.join(rundir, f))
    os.rmdir(rundir)
    med = statistics.median_low(placement) if placement else 0
    return "\t".join(str(x) for x in (
        size, size * size, shared, pseed, sseed, " ".join(setting), "%g" % budget, "%.2f" % min(used, budget),
        "%.2f" % wall, solved, solve_cpu, tests, later, med, ",".join(events)))


def cmd_run(args):
    groups = parse_plan(args.plan)
    velquor = os.path.realpath(args.velquor)
    work = os.path.realpath(args.work)
    os.makedirs(work, exist_ok=True)
    # every (puzzle, seed) pair in turn over all lines
    jobs = []
    depth = max(len(g[3]) * len(g[4]) for g in groups)
    for i in range(depth):
        for size, border, inner, puzzles, seeds, budget, setting in groups:
            pairs = [(p, s) for s in seeds for p in puzzles]
            if i < len(pairs):
                jobs.append((size, border, inner, pairs[i][0], pairs[i][1], budget, setting))
    # runs already in OUT are not repeated (a stopped measurement goes on)
    done_before = set()
    if os.path.exists(args.out):
        for r in load([args.out]):
            done_before.add((r["size"], r["puzzle"], r["seed"], normal(r["setting"]), r["budget"]))
    jobs = [j for j in jobs if (j[0], j[3], j[4], normal(" ".join(j[6])), j[5]) not in done_before]
    total_cpu = sum(j[5] for j in jobs)
    print("%d runs, at most %.0f CPU seconds, %.1f minutes on %d cores" %
          (len(jobs), total_cpu, total_cpu / 60 / args.jobs, args.jobs), file=sys.stderr, flush=True)
    lock = threading.Lock()
    done = [0]
    with open(args.out, "a") as out, ThreadPoolExecutor(args.jobs) as pool:
        def task(job):
            line = one_run(velquor, work, job)
            with lock:
                out.write(line + "\n")
                out.flush()
                done[0] += 1
                if done[0] % 20 == 0:
                    print("%s %d/%d" % (time.strftime("%H:%M:%S"), done[0], len(jobs)), file=sys.stderr, flush=True)
        for f in [pool.submit(task, j) for j in jobs]:
            f.result()


# ---------------------------------------------------------------- summary

def load(paths):
    runs = []
    for path in paths:
        for line in open(path):
            f = line.rstrip("\n").split("\t")
            if len(f) != 15 or not f[0].isdigit():
                continue
            events = [(float(a), int(b)) for a, b in (e.split(":") for e in f[14].split(",") if e)]
            runs.append(dict(size=int(f[0]), pieces=int(f[1]), shared=int(f[2]), puzzle=int(f[3]), seed=int(f[4]),
                             setting=f[5], budget=float(f[6]), cpu=float(f[7]), wall=float(f[8]),
                             solved=int(f[9]), solve_cpu=float(f[10]) if f[10] else None, tests=int(f[11]),
                             later=int(f[12]), placement=int(f[13]), events=events))
    return runs


def score_at(run, b):
    s = 0
    for t, v in run["events"]:
        if t <= b:
            s = max(s, v)
    return s


def quartiles(v):
    v = sorted(v)
    if len(v) < 2:
        return v[0], v[0], v[0]
    q = statistics.quantiles(v, n=4, method="inclusive")
    return q[0], q[1], q[2]


def fmt(x):
    return ("%d" % x) if float(x).is_integer() else ("%.1f" % x)


def best_of(values_by_puzzle, n):
    """Expected best of n runs drawn without repetition from each puzzle's runs."""
    out = []
    for vals in values_by_puzzle.values():
        if len(vals) < n:
            continue
        combos = list(itertools.combinations(vals, n))
        out.append(sum(max(c) for c in combos) / len(combos))
    return out


def sign_test(better, worse):
    """Two-sided p of the sign test: better and worse runs, ties left out."""
    n = better + worse
    if n == 0:
        return 1.0
    k = min(better, worse)
    tail = sum(math.comb(n, i) for i in range(k + 1)) / 2 ** n
    return min(1.0, 2 * tail)


def normal(setting):
    return " ".join(sorted(setting.split()))


def parse_bases(texts):
    """"LO-HI name=value ..." -> [(lo, hi, normalised setting)]"""
    bases = []
    for text in texts:
        rng, setting = text.split(None, 1)
        lo, hi = (int(x) for x in rng.split("-"))
        bases.append((lo, hi, normal(setting)))
    return bases


def cmd_summary(args):
    runs = load(args.results)
    bases = parse_bases(args.base)
    budgets = [float(b) for b in args.budgets.split(",")]
    by = defaultdict(list)
    shown = {}
    for r in runs:
        by[(r["size"], normal(r["setting"]))].append(r)
        shown.setdefault(normal(r["setting"]), r["setting"])
    sizes = sorted({r["size"] for r in runs})

    def base_of(size):
        for lo, hi, s in bases:
            if lo <= size <= hi:
                return s
        return None

    def reaches(v, b):
        return max(x["budget"] for x in v) >= b

    for b in budgets:
        for size in sizes:
            rows = [(s, v) for (z, s), v in by.items() if z == size and reaches(v, b)]
            if not rows:
                continue
            base = base_of(size)
            basev = {(x["puzzle"], x["seed"]): score_at(x, b) for x in by.get((size, base), [])}
            shared = rows[0][1][0]["shared"]
            print("### %d x %d (%d shared sides), %g CPU seconds per run" % (size, size, shared, b))
            print()
            print("| setting | runs | solved | median | min | quartiles | max | tests | later | placement "
                  "| vs base: median diff | better / worse |" + (" best of %d |" % args.jobs_max if args.jobs_max else ""))
            print("|---|---|---|---|---|---|---|---|---|---|---|---|" + ("---|" if args.jobs_max else ""))
            table = []
            for s, v in rows:
                sc = [score_at(x, b) for x in v]
                q1, med, q3 = quartiles(sc)
                solved = sum(1 for x in v if x["solved"] and x["solve_cpu"] <= b)
                diffs = [score_at(x, b) - basev[(x["puzzle"], x["seed"])] for x in v
                         if (x["puzzle"], x["seed"]) in basev]
                dm = statistics.median(diffs) if diffs else None
                better = sum(1 for d in diffs if d > 0)
                worse = sum(1 for d in diffs if d < 0)
                frac = min(1.0, b / max(x["budget"] for x in v))
                tests = statistics.median(x["tests"] * frac for x in v)
                later = statistics.median(x["later"] * frac for x in v)
                place = statistics.median(x["placement"] for x in v)
                extra = ""
                if args.jobs_max:
                    byp = defaultdict(list)
                    for x in v:
                        byp[x["puzzle"]].append(score_at(x, b))
                    bo = best_of(byp, args.jobs_max)
                    extra = " %s |" % (("%.1f" % statistics.median(bo)) if bo else "")
                table.append((med, statistics.mean(sc),
                              "| %s%s | %d | %d | %s | %d | %s-%s | %d | %.0f | %.0f | %s | %s | %s |%s" % (
                                  shown[s], " (base)" if s == base else "", len(v), solved, fmt(med), min(sc),
                                  fmt(q1), fmt(q3), max(sc), tests, later, fmt(place),
                                  "" if dm is None else ("%+g" % dm),
                                  "" if dm is None else "%d / %d" % (better, worse), extra)))
            for _, _, line in sorted(table, key=lambda t: (-t[0], -t[1])):
                print(line)
            print()
        for lo, hi, base in bases:
            mine = [z for z in sizes if lo <= z <= hi and (z, base) in by and reaches(by[(z, base)], b)]
            if not mine:
                continue
            print("### sizes %d..%d pooled (%s), %g CPU seconds: paired differences to the base" %
                  (lo, hi, ", ".join(str(z) for z in mine), b))
            print()
            print("| setting | sizes | runs | median diff | quartiles | better / equal / worse | sign test p |")
            print("|---|---|---|---|---|---|---|")
            table = []
            for s in sorted({s for (z, s) in by if z in mine}):
                diffs, where = [], []
                for z in mine:
                    if (z, s) not in by or not reaches(by[(z, s)], b):
                        continue
                    bv = {(x["puzzle"], x["seed"]): score_at(x, b) for x in by[(z, base)]}
                    d = [score_at(x, b) - bv[(x["puzzle"], x["seed"])] for x in by[(z, s)]
                         if (x["puzzle"], x["seed"]) in bv]
                    if d:
                        diffs += d
                        where.append(str(z))
                if not diffs:
                    continue
                q1, med, q3 = quartiles(diffs)
                up, down = sum(d > 0 for d in diffs), sum(d < 0 for d in diffs)
                table.append((med, statistics.mean(diffs), "| %s%s | %s | %d | %+g | %s..%s | %d / %d / %d | %.3f |" % (
                    shown[s], " (base)" if s == base else "", ",".join(where), len(diffs), med, fmt(q1), fmt(q3),
                    up, len(diffs) - up - down, down, sign_test(up, down))))
            for _, _, line in sorted(table, key=lambda t: (-t[0], -t[1])):
                print(line)
            print()
    loads = [x["cpu"] / x["wall"] for x in runs if x["wall"] > 0]
    if loads:
        print("CPU time / wall time per run: median %.3f, min %.3f (%d runs)" %
              (statistics.median(loads), min(loads), len(loads)))


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    sub = ap.add_subparsers(dest="cmd", required=True)
    r = sub.add_parser("run")
    r.add_argument("plan")
    r.add_argument("out")
    r.add_argument("--jobs", type=int, default=4)
    r.add_argument("--velquor", default=os.path.join(os.path.dirname(__file__), "..", "build", "release", "velquor"))
    r.add_argument("--work", default=os.path.join(os.path.dirname(__file__), "..", "build", "tune"))
    s = sub.add_parser("summary")
    s.add_argument("results", nargs="+")
    s.add_argument("--budgets", default="10,20,60")
    s.add_argument("--base", action="append", default=[],
                   help='"LO-HI name=value ...": the setting the others are compared with on sizes LO..HI')
    s.add_argument("--jobs-max", type=int, default=0)
    args = ap.parse_args()
    cmd_run(args) if args.cmd == "run" else cmd_summary(args)


if __name__ == "__main__":
    main()
