# A second, independent model of the later phases (completion, annealing,
# kick phase, final result with the removal of bad pieces), written in plain
# Python with dictionaries, used to review the expected listings of the
# end-to-end runs:
#
#   python3 tests/tools/later_model.py tests/data/kicks_next HH:MM:SS
#
# prints, test by test, the summary and new-best lines, the "infinite
# loop" lines, the "   edges,..." lines and every board table row, in the
# order of the listing, until the puzzle is solved or the budget check of
# test 10 (the budget is taken as spent there). Compare with
#
#   grep -E '^ edges,pieces|^ infinite|^   edges,\.\.\.|^ {1,3}[0-9]+  ( {0,3}[0-9]+)+$' LISTING
#
# Handles no hints; "nch" 0 (no corner fixed) or 1..4 (that corner fixed).
# Calculation type 1 or more: the direct path. 0 or less: only with a
# "Max number of moves" of 1 or less, so that the placement phase places
# nothing and draws nothing, and the later phases work on the best board
# kept from the earlier tests (at first the empty board).
import struct, sys

D = sys.argv[1]
HH, MM, SS = map(int, sys.argv[2].split(':'))

def f32(x):
    return struct.unpack('f', struct.pack('f', x))[0]

cfg = [l.split() for l in open(D + '/config-velquor.txt').read().split('\n')]
ipuz, ncalc, ntol = int(cfg[1][0]), int(cfg[1][1]), int(cfg[1][2])
nx, ny = int(cfg[2][0]), int(cfg[2][1])
maxmoves, iverb = float(cfg[3][1]), int(cfg[3][2])
pperm, damp = f32(float(cfg[4][0])), f32(float(cfg[4][1]))
nch = int(cfg[5][0])
assert ncalc >= 1 or maxmoves <= 1.0
npuz = nx * ny
nbord = 2 * nx + 2 * ny - 4

nzp, nlab = {}, {}
for i, line in enumerate(open(D + '/qzpieces.txt').read().split('\n')[:npuz]):
    v = list(map(int, line.split()))
    if ipuz == 1:
        nlab[i + 1] = i + 1
        nzp[i + 1] = v[0:4]
    else:
        nlab[i + 1] = v[0]
        nzp[i + 1] = v[1:5]
assert int(open(D + '/qzhints.txt').read().split()[0]) == 0

seed = [2 * (HH * 3600 + MM * 60 + SS) + 1]
def draw():
    seed[0] = (16807 * seed[0]) % 2147483647
    return f32(seed[0] * (1.0 / 2147483647.0))
def idx(n):
    return min(n, int(n * draw()) + 1)

def turned(row, r):  # board side k shows row side ((k-1-r) mod 4)+1
    return [row[(k - r) % 4] for k in range(4)]

# board: cell -> [piece, row of 4 figures]; slot list in placement order
OUT = []
def table_rows(cells, value):
    for y in range(1, ny + 1):
        s = '%4d  ' % y
        for x in range(1, nx + 1):
            s += '%4d' % value(cells.get((x, y)))
        OUT.append(s)

def neighbours(x, y):
    res = []
    if y > 1: res.append(((x, y - 1), 0, 2))
    if x < nx: res.append(((x + 1, y), 1, 3))
    if y < ny: res.append(((x, y + 1), 2, 0))
    if x > 1: res.append(((x - 1, y), 3, 1))
    return res

def bad(cells, c):
    if c not in cells: return 0
    row = cells[c][1]
    return sum(1 for (n, k, kn) in neighbours(*c) if n in cells and cells[n][1][kn] != row[k])

def count(cells):
    m = b = 0
    for c in cells:
        for (n, k, kn) in neighbours(*c):
            if n in cells and (n[0] > c[0] or n[1] > c[1]):
                if cells[n][1][kn] == cells[c][1][k]: m += 1
                else: b += 1
    return m, b

def kind(x, y):
    ex, ey = x in (1, nx), y in (1, ny)
    return 2 if ex and ey else (1 if ex or ey else 0)

def orient(x, y):
    if y == 1: return 1 if x == nx else 0
    if y == ny: return 3 if x == 1 else 2
    return 1 if x == nx else 3

irot = [0]
fixed = []  # slots of the fixed pieces
if 1 <= nch <= 4:
    row = nzp[nch]
    pair = [k for k in range(4) if row[k] == 0 and row[(k + 1) % 4] == 0]
    r = {0: 3, 1: 2, 2: 1, 3: 0}[pair[0]] if pair else irot[0]
    irot[0] = r
    fixed.append([(1, 1), nch, turned(row, r)])

maxedg = 0
ntotal = 0
# best board: slot cells (slot order), cells -> [piece, row]
best_slots, best = [], {}

for ntest in range(1, 10):
    slot_cells = [c for (c, p, row) in fixed]
    cells = {c: [p, list(row)] for (c, p, row) in fixed}
    nlbest = 0
    if ncalc <= 0:
        # end of the placement phase: nbest 0, xmbest 0, iend 3
        OUT.append(' edges,pieces,etc...%4d%4d %12d  %11d.%4d' % (0, len(best_slots), ntest, 0, 3))
        if iverb >= 1:
            table_rows(best, lambda v: v[0] if v else 0)
        slot_cells = list(best_slots)
        cells = {c: [v[0], list(v[1])] for c, v in best.items()}
        m, b = count(best)
        shortcut = b == 0 and len(best_slots) == npuz
    else:
        shortcut = False
    lmov = []
    perfect = False
    if not shortcut:
        # completion
        lfree = list(range(1, npuz + 1))
        for c in slot_cells:
            if c in cells and cells[c][0] in lfree: lfree.remove(cells[c][0])
        def put(p, c, r):
            slot_cells.append(c)
            cells[c] = [p, turned(nzp[p], r)]
            lmov.append(p)
            lfree.remove(p)
            irot[0] = r
        for (c, t) in [((1, 1), 3), ((1, ny), 2), ((nx, 1), 0), ((nx, ny), 1)]:  # t: first border side, 0-based
            if c in cells: continue
            cand = [p for p in lfree[:4] if p <= 4]
            p = cand[idx(len(cand)) - 1] if cand else lfree[idx(len(lfree)) - 1]
            pair = [k for k in range(4) if nzp[p][k] == 0 and nzp[p][(k + 1) % 4] == 0]
            put(p, c, (t - pair[0]) % 4 if pair else irot[0])
        lines = ([((x, 1), 0) for x in range(2, nx)] + [((1, y), 3) for y in range(2, ny)] +
                 [((nx, y), 1) for y in range(2, ny)] + [((x, ny), 2) for x in range(2, nx)])
        for (c, t) in lines:
            if c in cells: continue
            cand = [p for p in lfree[:nbord - 4] if p <= nbord]
            p = cand[idx(len(cand)) - 1] if cand else lfree[idx(len(lfree)) - 1]
            zs = [k for k in range(4) if nzp[p][k] == 0]
            put(p, c, (t - zs[0]) % 4 if zs else irot[0])
        for x in range(2, nx):
            for y in range(2, ny):
                if (x, y) in cells: continue
                p = lfree[idx(len(lfree)) - 1]
                put(p, (x, y), idx(4) - 1)
        if iverb >= 1:
            table_rows(cells, lambda v: v[0] if v else 0)
        m, b = count(cells)
        ntotal, nscore = m + b, m
        if b == 0 and len(cells) == npuz:
            # a completion that matches everywhere is the solution: it is
            # recorded as the best board and reported at once
            perfect = shortcut = True

    loc = {v[0]: c for c, v in cells.items()}

    def local(c1, c2):
        n = bad(cells, c1) + bad(cells, c2)
        dx, dy = c2[0] - c1[0], c2[1] - c1[1]
        if abs(dx) + abs(dy) == 1:
            k = {(0, -1): 0, (1, 0): 1, (0, 1): 2, (-1, 0): 3}[(dx, dy)]
            if cells[c1][1][k] != cells[c2][1][(k + 2) % 4]: n -= 1
        return n
    def best_orient(c):
        keep, kb = list(cells[c][1]), bad(cells, c)
        for t in (1, 2, 3):
            cells[c][1] = turned(cells[c][1], t)
            nb = bad(cells, c)
            if nb < kb: keep, kb = list(cells[c][1]), nb
        cells[c][1] = keep
    def do_move(mv, c1, c2):
        if mv == 'rot':
            best_orient(c1)
            return
        p1, r1 = cells[c1]; p2, r2 = cells[c2]
        if mv == 'swap':
            cells[c1], cells[c2] = [p2, list(r2)], [p1, list(r1)]
            best_orient(c1); best_orient(c2)
        else:
            o1, o2 = orient(*c1), orient(*c2)
            cells[c2] = [p1, turned(r1, (o2 - o1) % 4)]
            cells[c1] = [p2, turned(r2, (o1 - o2) % 4)]
        loc[p1], loc[p2] = c2, c1
    def record(moves):
        global best, best_slots, maxedg
        best = {c: [v[0], list(v[1])] for c, v in cells.items()}
        best_slots = list(slot_cells)
        m, b = count(best)
        if m > maxedg: maxedg = m
        if iverb >= 2:
            OUT.append(' edges,pieces,etc...%4d%4d %12d  %11d.' % (m, len(slot_cells), ntest, int(moves)))
            table_rows(best, lambda v: v[0] if v else 0)
        return m, b

    if perfect:
        nlbest = record(1.0 if ncalc <= 0 else 0.0)[0]
    abandoned = False
    if not shortcut and ncalc <= 0:
        # annealing over the pieces added by the completion
        nmov = len(lmov)
        movlim = nmov * 200000.0
        moves = 0.0
        while True:
            moves += 1
            if not (moves < movlim): break
            pworse = f32(((movlim - moves) * damp) / movlim)
            p1 = lmov[idx(nmov) - 1]
            c1 = loc[p1]
            b1 = bad(cells, c1)
            if b1 == 0: continue
            if kind(*c1) != 0: mv = 'border'
            else: mv = 'swap' if draw() < pperm else 'rot'
            c2 = None
            if mv == 'rot':
                before = b1
            else:
                cnt, total, found = 0, 0, False
                while True:
                    p2 = lmov[idx(nmov) - 1]
                    total += 1
                    if total >= 100000: break
                    c2 = loc[p2]
                    if mv == 'swap':
                        if cells[c2][0] <= nbord: continue
                        cnt += 1
                        if cnt > 1000:
                            OUT.append(' infinite loop 1-1...%12d%12d%12d%12d' % (c1[0], c1[1], c2[0], c2[1]))
                            abandoned = True
                            break
                        if p2 == p1: continue
                    else:
                        if p2 == p1: continue
                        cnt += 1
                        if cnt > 1000: break
                        if kind(*c2) != kind(*c1): continue
                    found = True
                    break
                if abandoned: break
                if not found: continue
                before = local(c1, c2)
            saved = {c: [cells[c][0], list(cells[c][1])] for c in (c1, c2) if c}
            do_move(mv, c1, c2)
            after = bad(cells, c1) if mv == 'rot' else local(c1, c2)
            r = draw()
            if after <= before or r <= pworse:
                nscore += before - after
            else:
                for c, v in saved.items():
                    cells[c] = v
                    loc[v[0]] = c
            if nscore > nlbest:
                m, b = record(moves)
                nscore = nlbest = m
        if not abandoned:
            OUT.append('   edges,...%4d  %4d  ' % (nlbest, ntest))
            if iverb >= 1:
                table_rows(cells, lambda v: v[0] if v else 0)
    if abandoned:
        continue

    if not shortcut:
        # kick phase
        nfixed = len(fixed)
        nslotm = npuz - nfixed
        movlim = maxmoves if ncalc >= 1 else nslotm * 200000.0
        moves = 0.0
        nkmax = ncalc if ncalc >= 1 else 1
        nkick = 1
        phase_over = False
        if movlim > 0 and nslotm > 0:
            while not phase_over:
                frem = f32((movlim - moves) / movlim)
                pworse = f32(frem * damp)
                if ncalc >= 2:
                    r = draw()
                    t = f32(f32(r * f32(float(nkmax))) * frem)
                    nkick = min(int(t) + 1, nkmax)
                copy = ({c: [v[0], list(v[1])] for c, v in cells.items()}, dict(loc))
                nscore0 = nscore
                k = 1
                firsts, partners = [], []
                at_once = False
                while k <= nkick:
                    moves += 1
                    if not (moves < movlim):
                        phase_over = True
                        break
                    s1 = nfixed + idx(nslotm)
                    if s1 in firsts: continue
                    c1 = slot_cells[s1 - 1]
                    b1 = bad(cells, c1)
                    if b1 == 0: continue
                    if kind(*c1) != 0: mv = 'border'
                    else: mv = 'swap' if draw() < pperm else 'rot'
                    if mv == 'rot':
                        do_move(mv, c1, None)
                        nscore += b1 - bad(cells, c1)
                        firsts.append(s1); partners.append(None)
                    else:
                        cnt, total, s2 = 0, 0, None
                        while True:
                            cand = nfixed + idx(nslotm)
                            total += 1
                            if total >= 100000: s2 = None; break
                            c2 = slot_cells[cand - 1]
                            if mv == 'swap':
                                if cand in partners: continue
                                if cells[c2][0] <= nbord: continue
                                cnt += 1
                                assert cnt <= 1000, 'infinite loop 1-2 not modelled'
                                if cand == s1: continue
                            else:
                                if cand == s1: continue
                                cnt += 1
                                if cnt > 1000: s2 = None; break
                                if kind(*c2) != kind(*c1): continue
                            s2 = cand
                            break
                        if s2 is None: continue
                        c2 = slot_cells[s2 - 1]
                        before = local(c1, c2)
                        do_move(mv, c1, c2)
                        nscore += before - local(c1, c2)
                        firsts.append(s1); partners.append(s2)
                    if nscore == ntotal:
                        at_once = True
                        break
                    k += 1
                if phase_over: break
                if not at_once:
                    ndelta = nscore - nscore0
                    r = draw()
                    if not (ndelta >= 0 or (r <= pworse and ndelta >= -ntol)):
                        cells, loc = copy
                        nscore = nscore0
                        continue
                if nscore <= nlbest: continue
                m, b = record(moves)
                nscore = nlbest = m
                if b == 0:
                    break
    # final result
    OUT.append('   edges,...%4d  %4d  ' % (nlbest, ntest))
    table_rows(best, lambda v: nlab[v[0]] if v else 0)
    m, b = count(best)
    if b == 0 and len(best) == npuz:
        OUT.append('SOLVED')
        break
    for c in ([(x, y) for x in range(2, nx) for y in range(2, ny)] +
              [(1, 1), (nx, 1), (1, ny), (nx, ny)] +
              [(1, y) for y in range(2, ny)] + [(x, 1) for x in range(2, nx)] +
              [(nx, y) for y in range(2, ny)] + [(x, ny) for x in range(2, nx)]):
        if c not in best: continue
        row = best[c][1]
        if any(n in best and best[n][1][kn] != row[k] for (n, k, kn) in neighbours(*c)):
            del best[c]
    table_rows(best, lambda v: nlab[v[0]] if v else 0)
print('\n'.join(OUT))
