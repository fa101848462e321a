#!/usr/bin/env python3
"""Turn a piece list (optional first line with a count or 'W H', then one piece
per line: top right bottom left, 0 on the border) into the input files of the
exact search in DIR: config-velquor.txt, qzpieces.txt (ipuz 1, in the list's
order, or shuffled with --seed), qzhints.txt (no hints).

convert.py LIST DIR --nx N [--ny M] [--seed S]
"""
import argparse, os, random, re

ap = argparse.ArgumentParser()
ap.add_argument("list"); ap.add_argument("dir")
ap.add_argument("--nx", type=int, required=True); ap.add_argument("--ny", type=int)
ap.add_argument("--seed", type=int)
a = ap.parse_args()
ny = a.ny or a.nx
rows = [list(map(int, re.findall(r"-?\d+", l))) for l in open(a.list)]
rows = [r for r in rows if len(r) == 4]
assert len(rows) == a.nx * ny, (len(rows), a.nx * ny)
if a.seed is not None:
    rng = random.Random(a.seed)
    rng.shuffle(rows)
    rows = [r[k:] + r[:k] for r in rows for k in [rng.randrange(4)]]
os.makedirs(a.dir, exist_ok=True)
with open(os.path.join(a.dir, "config-velquor.txt"), "w") as f:
    f.write("'%s'\n1 0 0    ipuz ncalc ntol\n%d %d    nx ny\n" % (os.path.basename(a.list), a.nx, ny))
with open(os.path.join(a.dir, "qzpieces.txt"), "w") as f:
    for r in rows:
        f.write("%d %d %d %d\n" % tuple(r))
with open(os.path.join(a.dir, "qzhints.txt"), "w") as f:
    f.write("0\n")
