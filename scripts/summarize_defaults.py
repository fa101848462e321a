#!/usr/bin/env python3
"""Summarises the result lines of measure_defaults.sh as Markdown tables.

summarize_defaults.py RESULTS.tsv...

Per size class (pieces <= 64, <= 144, more) and row of values: runs solved,
the median of the best matched share of shared sides over all runs (an
unsolved run that never reached limref counts 0), and the median CPU
seconds to a solution (unsolved runs count as the budget, shown as ">").
Rows are ranked within each puzzle (more runs solved, then the higher
median of matched sides, then the lower median time; ties share a rank) and
the class table is ordered by the mean of these ranks over the puzzles of
the class. Then per puzzle: solved runs and median matched sides of each row.
"""
import statistics
import sys
from collections import defaultdict


def size_class(npuz):
    return "small (<= 64 pieces)" if npuz <= 64 else "medium (65..144)" if npuz <= 144 else "large (> 144)"


def main():
    runs = []
    for path in sys.argv[1:]:
        for line in open(path):
            f = line.rstrip("\n").split("\t")
            if len(f) != 8:
                continue
            name, npuz, row, r, solved, cpu, best, total = f
            row = row.split(" ", 1)[1] if row.split(" ")[0] in ("SMALL", "MEDIUM", "LARGE") else row
            runs.append((name, int(npuz), row, int(solved), float(cpu), int(best), int(total)))
    by_class = defaultdict(list)
    for run in runs:
        by_class[(size_class(run[1]), run[2])].append(run)
    # rank of each row within each puzzle
    ranks = defaultdict(list)  # (class, row) -> ranks
    names = sorted({x[0] for x in runs})
    for name in names:
        mine = [x for x in runs if x[0] == name]
        keys = {}
        for row in {x[2] for x in mine}:
            v = [x for x in mine if x[2] == row]
            t = statistics.median_low(sorted(x[4] if x[3] else 1e9 for x in v))
            keys[row] = (sum(x[3] for x in v) / len(v), statistics.median(x[5] for x in v), -t)
        ordered = sorted(keys.values(), reverse=True)
        for row, k in keys.items():
            first = ordered.index(k) + 1
            last = len(ordered) - ordered[::-1].index(k)
            ranks[(size_class(mine[0][1]), row)].append((first + last) / 2)
    print("| size class | values | mean rank | solved | median share matched | median CPU s to solve |")
    print("|---|---|---|---|---|---|")
    order = ["small (<= 64 pieces)", "medium (65..144)", "large (> 144)"]
    best_rows = {}
    for cls in order:
        rows = [(k[1], v) for k, v in by_class.items() if k[0] == cls]

        rows.sort(key=lambda item: statistics.mean(ranks[(cls, item[0])]))
        for i, (row, v) in enumerate(rows):
            solved = sum(x[3] for x in v)
            share = statistics.median(x[5] / x[6] for x in v)
            times = sorted(x[4] if x[3] else float("inf") for x in v)
            t = statistics.median_low(times)
            ts = "> budget" if t == float("inf") else "%.1f" % t
            mark = " **best**" if i == 0 else ""
            rank = statistics.mean(ranks[(cls, row)])
            print("| %s | %s%s | %.1f | %d / %d | %.3f | %s |" % (cls, row, mark, rank, solved, len(v), share, ts))
            if i == 0:
                best_rows[cls] = row
    print()
    for cls in order:
        mine = [x for x in runs if size_class(x[1]) == cls]
        if not mine:
            continue
        rows = sorted({x[2] for x in mine})
        puzzles = []
        for x in mine:
            if (x[0], x[1], x[6]) not in puzzles:
                puzzles.append((x[0], x[1], x[6]))
        print("%s: runs solved and median matched sides per row" % cls)
        print()
        print("| puzzle (pieces, shared sides) | " + " | ".join("row %d" % (i + 1) for i in range(len(rows))) + " |")
        print("|---|" + "---|" * len(rows))
        for name, npuz, total in puzzles:
            cells = []
            for row in rows:
                v = [x for x in mine if x[0] == name and x[2] == row]
                cells.append("%d/%d, %d" % (sum(x[3] for x in v), len(v),
                                            statistics.median_low(sorted(x[5] for x in v))) if v else "")
            print("| %s (%d, %d) | %s |" % (name, npuz, total, " | ".join(cells)))
        print()
        for i, row in enumerate(rows):
            print("- row %d: %s" % (i + 1, row))
        print()
    for cls in order:
        if cls in best_rows:
            print("best %s: %s" % (cls, best_rows[cls]))


if __name__ == "__main__":
    main()
