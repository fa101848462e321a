# A second, independent model of the placement search (set-up, pass start,
# cell constraints, the four passes, look-ahead, backtracking), written in
# plain Python with copied class lists and dictionaries, used to review the
# expected listings of the end-to-end placement runs:
#
#   python3 tests/tools/placement_model.py tests/data/placement4 HH:MM:SS
#
# prints the listing lines from the first new-best line up to the CPU budget
# stop at test 10 (Verbosity 1, limref above the piece count, budget 0), and
# on standard error how often each path of the search was taken. Compare
# with the same part of tests/data/<dir>/expected_listing.txt.
import struct, sys, math
CNT={}
def bump(k): CNT[k]=CNT.get(k,0)+1

D = sys.argv[1]
HH, MM, SS = map(int, sys.argv[2].split(':'))
CLOCK_SEED = 2 * (HH * 3600 + MM * 60 + SS) + 1
def ints(path):
    out = []
    for line in open(path):
        out.append(line.split())
    return out

cfg = open(D + '/config-velquor.txt').read().split('\n')
nx, ny = map(int, cfg[2].split()[:2])
_, maxmoves, iverb = cfg[3].split()[:3]; maxmoves = float(maxmoves); iverb = int(iverb)
nch, nscar = map(int, cfg[5].split()[:2])
limref = int(cfg[8].split()[0])
ncou, nbi = map(int, cfg[9].split()[:2])
npuz = nx * ny
nbord = 2 * nx + 2 * ny - 4
nzp = [None] + [list(map(int, l[:4])) for l in ints(D + '/qzpieces.txt') if l]
nzp = [None] + [[0] + p for p in nzp[1:]]
od = [int(x) for x in open(D + '/order.txt').read().split()]
norder = od[0]; pos = 1
nordc = [0] * 300; ordr = [[] for _ in range(300)]
for i in range(1, norder + 1):
    pos += 1; nordc[i] = od[pos]; pos += 1
    for j in range(nordc[i]):
        ordr[i].append((od[pos], od[pos + 1], od[pos + 2])); pos += 3
maxfig = max(max(p[1:]) for p in nzp[1:]); maxfig = max(maxfig, 1)
nclass = maxfig + 2
lclass = []
for f in range(maxfig + 1):
    first = 5 if f == 0 else nbord + 1
    lclass.append([p for p in range(first, npuz + 1) if f in nzp[p][1:]])
lclass.append([1, 2, 3, 4])

M = 2147483647
st = {}
def draw():
    st['iseed'] = (16807 * st['iseed']) % M
    return struct.unpack('f', struct.pack('f', st['iseed'] * (1.0 / M)))[0]
def idx(n):
    r = draw()
    return min(n, int(math.floor(n * float(r))) + 1)

def rot_row(p, r):
    return [0] + [nzp[p][((k - 1 - r) % 4) + 1] for k in range(1, 5)]
def opp(s): return s + 2 if s < 3 else s - 2

out = []
def I(v, w):
    s = str(v); return s.rjust(w) if len(s) <= w else '*' * w
def F120(v):
    return (str(int(round(v))) + '.').rjust(12)

# fixed board
irot = 0
fixed = {}
slots_fixed = []
hv = [int(x) for x in open(D + '/qzhints.txt').read().split()]
for h in range(hv[0]):
    p, x, y, r = hv[1 + 4 * h: 5 + 4 * h]
    irot = r
    slots_fixed.append((p, x, y, rot_row(p, r)))
def orient(c, keep):
    for k in range(1, 5):
        k2 = k + 1 if k < 4 else 1
        if nzp[c][k] == 0 and nzp[c][k2] == 0:
            return {4: 0, 1: 3, 2: 2, 3: 1}[k]
    return keep
if 1 <= nch <= 4:
    c = nch
    for k in range(1, 5):
        k2 = k + 1 if k < 4 else 1
        if nzp[c][k] == 0 and nzp[c][k2] == 0:
            irot = {4: 0, 1: 3, 2: 2, 3: 1}[k]; break
    slots_fixed.append((c, 1, 1, rot_row(c, irot)))

class Board:
    def __init__(s):
        s.nb = {}; s.slots = [None]; s.islot = {}
    def copy(s):
        b = Board(); b.nb = dict(s.nb); b.slots = list(s.slots); b.islot = dict(s.islot); return b
    def fig(s, x, y, k):
        return s.slots[s.islot[s.nb[(x, y)]]][2][k]

def cell_count(b, x, y):
    m = 0
    if b.nb.get((x, y), 0) == 0: return 0
    for k, (dx, dy) in zip(range(1, 5), [(0, -1), (1, 0), (0, 1), (-1, 0)]):
        X, Y = x + dx, y + dy
        if 1 <= X <= nx and 1 <= Y <= ny and b.nb.get((X, Y), 0):
            if b.fig(x, y, k) == b.fig(X, Y, opp(k)): m += 1
    return m
def edge_count(b):
    m = bad = 0
    for (x, y), p in b.nb.items():
        if not p: continue
        if x < nx and b.nb.get((x + 1, y), 0):
            if b.fig(x, y, 2) == b.fig(x + 1, y, 4): m += 1
            else: bad += 1
        if y < ny and b.nb.get((x, y + 1), 0):
            if b.fig(x, y, 3) == b.fig(x, y + 1, 1): m += 1
            else: bad += 1
    return m, bad

def board_report(b):
    out.extend(['', ''])
    out.append(' ' + ' Total number of placed pieces :' + I(len(b.slots) - 1, 12))
    out.append(''); out.append(' ' + ' Table with all pieces :'); out.append('')
    out.append(' ' + '        1   2   3   4   5   6   7   8   9  10  11  12  13  14  15  16'); out.append('')
    for y in range(1, ny + 1):
        out.append(I(y, 4) + '  ' + ''.join(I(b.nb.get((x, y), 0), 4) for x in range(1, nx + 1)))
    m, bad = edge_count(b)
    out.append(''); out.append(' ' + '  Shared edges :' + I(m, 12)); out.append(' ' + '  Bad edges    :' + I(bad, 12)); out.append('')

def fits(p, rot, ents):
    return all(nzp[p][((nop - 1 - rot) % 4) + 1] == f for f, nop in ents)

def kind(x, y):
    ex = x in (1, nx); ey = y in (1, ny)
    return 2 if ex and ey else (1 if ex or ey else 0)

DX = [0, 0, 1, 0, -1]; DY = [0, -1, 0, 1, 0]
BT = [((1,1),2,1,[2],[3,2]),((1,1),2,4,[3],[3,2]),(('nx',1),2,1,[4],[3,4]),(('nx',1),2,2,[3],[3,4]),
      ((1,'ny'),2,3,[2],[2,1]),((1,'ny'),2,4,[1],[2,1]),(('nx','ny'),2,2,[1],[4,1]),(('nx','ny'),2,3,[4],[4,1]),
      (('c1',),1,1,[1,2],[2]),(('c1',),1,3,[3,2],[2]),(('c1',),1,4,[1,3],[2]),
      (('r1',),1,1,[4,2],[3]),(('r1',),1,2,[2,3],[3]),(('r1',),1,4,[4,3],[3]),
      (('cn',),1,1,[1,4],[4]),(('cn',),1,2,[1,3],[4]),(('cn',),1,3,[3,4],[4]),
      (('rn',),1,2,[2,1],[1]),(('rn',),1,3,[4,2],[1]),(('rn',),1,4,[4,1],[1])]
def posmatch(pp, x, y):
    if pp == ('c1',): return x == 1
    if pp == ('r1',): return y == 1
    if pp == ('cn',): return x == nx
    if pp == ('rn',): return y == ny
    a = nx if pp[0] == 'nx' else pp[0]; b_ = ny if pp[1] == 'ny' else pp[1]
    return x == a and y == b_

for test in range(1, 100):
    # test loop; seeds: record, duplicates
    st.setdefault('seeds', [])
    if test == 1:
        st['iseed'] = CLOCK_SEED
    seeds = st['seeds']
    seeds.append(st['iseed'])
    for i in range(test - 1):
        if st['iseed'] == seeds[i]:
            out.append(' reinit iseed at test' + I(test, 12)); st['iseed'] = CLOCK_SEED
    if test % 10 == 0:
        out.append(' CPU time budget spent - STOP'); break
    # set-up
    w = Board()
    for (p, x, y, row) in slots_fixed:
        w.nb[(x, y)] = p; w.slots.append((x, y, row)); w.islot[p] = len(w.slots) - 1
    if nch == 5:
        c = idx(4)
        irot = orient(c, irot)
        w.nb[(1, 1)] = c; w.slots.append((1, 1, rot_row(c, irot))); w.islot[c] = len(w.slots) - 1
    lwork = [list(l) for l in lclass]
    for s in range(1, len(w.slots)):
        p = w.nb[(w.slots[s][0], w.slots[s][1])]
        lwork = [[q for q in l if q != p] for l in lwork]
    nbest = 0; nscore = 0; moves = 0.0; npr = 0; iok = 1
    scl = []; jscl = 1
    nback = [0] * 300; nfail = [0] * 300
    lv = {0: (w.copy(), [list(l) for l in lwork], nscore, list(scl), jscl)}
    lscar = [0] * 5
    while True:
        moves += 1.0
        if not moves < maxmoves: iend = 3; bump('iend3'); break
        if npr > norder: iend = 4; bump('iend4'); break
        if iok != 1:
            bump('backtrack'); n = npr; nfail[n] += 1
            if nfail[n] == 1: nback[n] += nbi
            if nfail[n] > ncou: nback[n] += 1
            n2 = max(1, n - nback[n])
            for k in range(n2, n): nback[k] = 0
            L = n2
            while L > 0 and L not in lv: L -= 1
            b_, lw_, nscore, scl_, jscl = lv[L]
            w = b_.copy(); lwork = [list(l) for l in lw_]; scl = list(scl_)
            npr = L + 1
        else:
            if npr != 0: lv[npr] = (w.copy(), [list(l) for l in lwork], nscore, list(scl), jscl)
            npr += 1
        iok = 0
        # choose
        if scl and jscl <= len(scl):
            bump('scarce-step'); s, side = scl[jscl - 1]; jscl += 1; npr -= 1
            xk, yk = w.slots[s][0], w.slots[s][1]; ned1 = side; nfi1 = w.slots[s][2][side]; have = True
        else:
            have = None
        while True:
            if have is None:
                L = npr; have = False
                for (x, y, k) in ordr[L] if L <= 257 else []:
                    if w.nb.get((x, y), 0):
                        xk, yk, ned1 = x, y, k; nfi1 = w.fig(x, y, k); have = True; break
                if not have: break
            if nfi1 == 0: raise SystemExit('the border-figure diagnostic is not modelled')
            X, Y = xk + DX[ned1], yk + DY[ned1]
            if not (1 <= X <= nx and 1 <= Y <= ny) or w.nb.get((X, Y), 0):
                bump('notfree'); npr += 1; have = None; continue
            break
        if not have: continue
        # constraints
        ents = [(nfi1, ned1)]; empt = []
        def visit(t):
            XX, YY = X + DX[t], Y + DY[t]
            if w.nb.get((XX, YY), 0): ents.append((w.fig(XX, YY, opp(t)), opp(t)))
            else: empt.append((XX, YY, t))
        if 1 < X < nx and 1 < Y < ny:
            kc = 0; f_ = opp(ned1)
            for k in range(1, 4): visit((f_ - 1 + k) % 4 + 1)
        else:
            for row in BT:
                if posmatch(row[0], X, Y) and row[2] == ned1:
                    kc = row[1]
                    for t in row[3]: visit(t)
                    for e in row[4]: ents.append((0, e))
                    break
        ncon = len(ents)
        variant = ncon if ncon in (2, 3, 4) else 1; bump('v%d'%variant)
        cls = nfi1 if kc == 0 else (0 if kc == 1 else nclass - 1)
        cons = [(f, opp(e)) for f, e in ents]
        nrej = 0; lrej = []
        if not lwork[cls]: iok = 0; continue
        if variant > 1:
            lcand = [p for p in lwork[cls] if any(fits(p, r, cons) for r in (3, 2, 1, 0))]
            if not lcand: iok = 0; continue
            ncur = lcand[idx(len(lcand)) - 1]
        else:
            ncur = lwork[cls][idx(len(lwork[cls])) - 1]
        while True:
            slot = len(w.slots)
            nop1 = cons[0][1]
            if variant > 1:
                for r in (3, 2, 1, 0):
                    if fits(ncur, r, cons): kedge = ((nop1 - 1 - r) % 4) + 1
            else:
                kedge = next(k for k in range(1, 5) if nzp[ncur][k] == nfi1)
            irot = (nop1 - kedge) % 4
            w.nb[(X, Y)] = ncur; w.islot[ncur] = slot; w.slots.append((X, Y, rot_row(ncur, irot)))
            lsave = [list(l) for l in lwork]
            lwork = [[q for q in l if q != ncur] for l in lwork]
            short = (not empt) or (len(lcand) == 1 if variant > 1 else len(lwork[cls]) == 1)
            dead = False
            if not short:
                for i, (ex, ey, es) in enumerate(empt):
                    e2 = [(w.fig(X, Y, es), es)]
                    for t, (ddx, ddy) in zip(range(1, 5), [(0, -1), (1, 0), (0, 1), (-1, 0)]):
                        xx, yy = ex + ddx, ey + ddy
                        if (xx, yy) == (X, Y): continue
                        if 1 <= xx <= nx and 1 <= yy <= ny and w.nb.get((xx, yy), 0):
                            e2.append((w.fig(xx, yy, opp(t)), opp(t)))
                    if ey == 1: e2.append((0, 3))
                    if ey == ny: e2.append((0, 1))
                    if ex == 1: e2.append((0, 2))
                    if ex == nx: e2.append((0, 4))
                    kd = kind(ex, ey)
                    c2 = e2[0][0] if kd == 0 else (0 if kd == 1 else nclass - 1)
                    lscar[i + 1] = 0
                    if not lwork[c2]: dead = True; continue
                    if len(e2) == 1: cnt = len(lwork[c2])
                    else:
                        cc = [(f, opp(e)) for f, e in e2]
                        cnt = sum(1 for p in lwork[c2] if any(fits(p, r, cc) for r in (3, 2, 1, 0)))
                    if cnt == 0: dead = True
                    elif cnt <= nscar: lscar[i + 1] = 1
            if not dead:
                bump('short' if short else 'looked')
                if not short:
                    for i, (ex, ey, es) in enumerate(empt):
                        if lscar[i + 1] == 1: scl.append((slot, es)); bump('scarce-add')
                nscore += cell_count(w, X, Y)
                if nscore > nbest:
                    best = w.copy(); nbest = nscore
                    if iverb >= 1:
                        out.append(' edges,pieces,etc...' + I(nscore, 4) + I(slot, 4) + ' ' + I(test, 12) + '  ' + F120(moves))
                        board_report(best)
                iok = 1; break
            after6 = len(lwork[cls])
            bump('reject'); nrej += 1; lrej.append(ncur)
            del w.nb[(X, Y)]; w.slots.pop(); lwork = lsave
            limit = len(lcand) if variant > 1 else after6
            if nrej >= limit: iok = 0; break
            if variant > 1: lcand = [p for p in lcand if p not in lrej]
            else: lcand = [p for p in lwork[cls] if p not in lrej]
            ncur = lcand[idx(len(lcand)) - 1]
            if not nrej < len(lcand): iok = 0; break
print('\n'.join(out)); print(CNT, file=sys.stderr)
