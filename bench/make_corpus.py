#!/usr/bin/env python3
"""Writes a deterministic benchmark corpus: English-like text, structured binary and C headers."""
import random
import struct
import sys
from pathlib import Path

out = Path(sys.argv[1])
megabytes = int(sys.argv[2]) if len(sys.argv) > 2 else 16
out.mkdir(parents=True, exist_ok=True)
rng = random.Random(1991)

words = [''.join(rng.choice('etaoinshrdlucmfwypvbgkjqxz') for _ in range(rng.choice((1, 2, 3, 3, 4, 5, 6, 7, 8, 9))))
         for _ in range(5000)]
weights = [1.0 / (i + 1) for i in range(len(words))]
with open(out / 'text.txt', 'w') as f:
    size = 0
    while size < megabytes << 20:
        line = ' '.join(rng.choices(words, weights, k=rng.randint(6, 14))).capitalize() + '.\n'
        f.write(line)
        size += len(line)

with open(out / 'records.bin', 'wb') as f:
    names = [bytes(rng.choice(b'ABCDEFGHIJKLMNOPQRSTUVWXYZ') for _ in range(12)) for _ in range(300)]
    stamp = 0x20000000
    for i in range((megabytes << 20) // 64):
        stamp += rng.randint(0, 90)
        f.write(struct.pack('<IIHH12s8sd20s', i, stamp, rng.randint(0, 7), rng.randint(0, 65535),
                            rng.choice(names), rng.randbytes(8) if i % 7 == 0 else b'\0' * 8,
                            rng.random() * 1000.0, b'\xff' * 20))

with open(out / 'source.h', 'w') as f:
    idents = [''.join(rng.choice('abcdefghijklmnopqrstuvwxyz_') for _ in range(rng.randint(3, 12))) for _ in range(3000)]
    types = ['int', 'unsigned long', 'const char *', 'struct ' + idents[0], 'void *', 'size_t', 'uint32_t']
    size = 0
    while size < megabytes << 20:
        kind = rng.random()
        if kind < 0.3:
            line = '#define %s_%s 0x%04X\n' % (rng.choice(idents).upper(), rng.choice(idents).upper(), rng.randint(0, 65535))
        elif kind < 0.7:
            args = ', '.join('%s %s' % (rng.choice(types), rng.choice(idents)) for _ in range(rng.randint(0, 4)))
            line = 'extern %s %s_%s(%s);\n' % (rng.choice(types), rng.choice(idents), rng.choice(idents), args or 'void')
        else:
            fields = ''.join('    %s %s;\n' % (rng.choice(types), rng.choice(idents)) for _ in range(rng.randint(1, 6)))
            line = 'struct %s {\n%s};\n\n' % (rng.choice(idents), fields)
        f.write(line)
        size += len(line)
