#!/usr/bin/env python3
"""Every #include of src/ runs to the same library or to a lower floor (README, "The code
by layer"), and no two files include each other's headers. Prints each offending include
and exits 1."""
import collections
import os
import re
import sys

FLOORS = {
    'platform': 1, 'fbclient': 1,
    'exportfile': 2, 'mvdb': 2,
    'legacy_archive': 3,
    'extractor': 4, 'importer': 4,
    'migration_check': 5,
    'cli': 6, 'extractor/window': 6, 'importer/window': 6,
}
# Inside one library: a folder may include its own rank and the ranks below it;
# folders of one rank other than core/common do not include each other.
RANKS = {'core': 0, 'common': 0, 'sections': 1, 'check': 1, 'verify': 1, 'record': 2, 'window': 2}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def library(path):
    parts = path.split('/')
    if parts[0] in ('extractor', 'importer') and parts[1] == 'window':
        return parts[0] + '/window'
    return parts[0]


def folder(path):
    return os.path.dirname(path)


def offences(src):
    includes = collections.defaultdict(set)
    for root, _, files in os.walk(src):
        for name in files:
            if not name.endswith(('.h', '.cpp')):
                continue
            full = os.path.join(root, name)
            path = os.path.relpath(full, src)
            with open(full, encoding='utf-8') as f:
                for target in INCLUDE.findall(f.read()):
                    if os.path.exists(os.path.join(src, target)):
                        includes[path].add(target)
    found = []
    for path, targets in sorted(includes.items()):
        for target in sorted(targets):
            a, b = library(path), library(target)
            if a.split('/')[0] != b.split('/')[0]:
                if FLOORS[b] >= FLOORS[a]:
                    found.append(f'{path} -> {target}: floor {FLOORS[a]} includes floor {FLOORS[b]}')
                continue
            fa, fb = folder(path).split('/')[1:], folder(target).split('/')[1:]
            if fa == fb or not fa or not fb:
                continue
            ra, rb = RANKS[fa[0]], RANKS[fb[0]]
            if rb > ra or (rb == ra and rb != 0):
                found.append(f'{path} -> {target}: {fa[0]}/ includes {fb[0]}/')
    stem = lambda p: p.rsplit('.', 1)[0]
    uses = collections.defaultdict(set)
    for path, targets in includes.items():
        uses[stem(path)].update(stem(t) for t in targets if stem(t) != stem(path))
    for a in sorted(uses):
        for b in sorted(uses[a]):
            if a < b and a in uses.get(b, ()):
                found.append(f'{a} and {b} include each other')
    return found


if __name__ == '__main__':
    found = offences(sys.argv[1])
    for line in found:
        print(line)
    sys.exit(1 if found else 0)
