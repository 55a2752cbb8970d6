#!/usr/bin/env python3
"""Route helper for writing the walkthrough: neighbours, and shortest tile paths over a world
state printed by `tavuli-headless --state`.

  plan.py STATE.json LAYER FROM TO [--avoid C,R ...] [--cloud] [--free]

LAYER is a unit layer of resources/scene/engine.json ("人類_1", "天候", ...). --free keeps off
tiles with a based unit (walking onto one hands control to it); --cloud keeps a cloud off the
tiles that change its weather or are changed by it (only sea, origin, and tiles given by --ok); --nosea keeps a plain cloud off the sea, straits and extreme cold; --wood keeps
wood-carriers off the tiles where they would lay or lose it."""
import json, os, sys
from collections import deque

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

def pos(name):
    c, r = (int(v) - 1 for v in name.split(','))
    return 4 * c + (2 if r % 2 else 0) - 80, 60 - 3 * r

def neighbours(name):
    x, z = pos(name)
    out = []
    c, r = (int(v) for v in name.split(','))
    for dc in (-1, 0, 1):
        for dr in (-1, 0, 1):
            n = f"{c+dc},{r+dr}"
            if n == name or not (1 <= c + dc <= 20 and 1 <= r + dr <= 20): continue
            x2, z2 = pos(n)
            if (x - x2) ** 2 + (z - z2) ** 2 < 25: out.append(n)
    return out

def main(argv):
    state = json.load(open(argv[1]))
    layer, a, b = argv[2], argv[3], argv[4]
    avoid, ok = set(), set()
    mode = None
    flags = set()
    for w in argv[5:]:
        if w.startswith('--'):
            mode = w
            if w in ('--cloud', '--free', '--nosea', '--wood'): flags.add(w)
        elif mode == '--avoid': avoid.add(w)
        elif mode == '--ok': ok.add(w)
    blocked = json.load(open(os.path.join(ROOT, 'resources/scene/engine.json')))['layers']['blocked'][layer]
    tiles = {t['name']: t for t in state['tiles']}
    def good(n):
        t = tiles[n]
        if n == b: return True
        if n in avoid: return False
        if t['class'] in blocked: return False
        if '--free' in flags and t['based'] is not None: return False
        if '--nosea' in flags and t['code'] in ('10', '70') : return False
        if '--wood' in flags and ((t['code'] in ('20', '21') and t['stage'] == 0) or t['code'] == '30' or t['class'] == '焚き火'): return False
        if '--nosea' in flags and t['code'] == '60' and t['stage'] == 0: return False
        if '--cloud' in flags and not (t['code'] in ('10', '92') or n in ok): return False
        return True
    prev = {a: None}
    q = deque([a])
    while q:
        n = q.popleft()
        if n == b: break
        for m in neighbours(n):
            if m not in prev and good(m):
                prev[m] = n
                q.append(m)
    if b not in prev:
        print('no path', file=sys.stderr); return 1
    path = []
    n = b
    while n != a:
        path.append(n); n = prev[n]
    print('walk ' + ' '.join(reversed(path)))
    return 0

def check(script):
    """Reports consecutive walk tiles that are not neighbours (the route would take a detour)."""
    last = None
    for i, line in enumerate(open(script), 1):
        w = line.split('#')[0].split()
        if not w or w[0] != 'walk':
            continue
        for t in w[1:]:
            if last and t not in neighbours(last) and t != last:
                print(f'{script}:{i}: {last} -> {t} are not neighbours')
            last = t

if __name__ == '__main__':
    if len(sys.argv) == 3 and sys.argv[1] == "--check":
        check(sys.argv[2])
    elif len(sys.argv) == 2:
        print(' '.join(neighbours(sys.argv[1])))
    else:
        sys.exit(main(sys.argv))
