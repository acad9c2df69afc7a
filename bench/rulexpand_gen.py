#!/usr/bin/env python3
"""Writes a SYN grammar of about the given size whose rules nest brackets of
all three kinds five deep, for timing rulexpand on large input; or, with
--random, that many random bytes (every byte but 26, which would end the
text at once), the faulty input that rulexpand must also handle in time
linear in its size.
"""
import argparse
import random

# One rule; {i} numbers it. Brackets nest ( [ { ( [ ] ) } ] ) five deep, with
# alternatives, quoted words, specials and words of every length on the way.
RULE = ("r{i} = w{a} ( 'x{b}' / v{c} [ , u{a} {{ ( t{b} [ 'y' / s{c} ; ] ~ q ) < p }} > o ] ) "
        "/ 'end' n{i} .\r\n")


def sound(f, target):
    written = 0
    i = 0
    while written < target:
        chunk = "".join(RULE.format(i=j, a=j % 97, b=j % 89, c=j % 83) for j in range(i, i + 10000))
        data = chunk.encode()
        f.write(data)
        written += len(data)
        i += 10000


def noise(f, target, seed):
    rng = random.Random(seed)
    table = bytes(b if b != 26 else 27 for b in range(256))
    written = 0
    while written < target:
        data = rng.randbytes(min(1 << 20, target - written)).translate(table)
        f.write(data)
        written += len(data)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("out", metavar="OUT.SYN", help="the file to write")
    ap.add_argument("megabytes", nargs="?", type=float, default=50, help="its size (default 50)")
    ap.add_argument("--random", type=int, metavar="SEED", help="random bytes from this seed")
    a = ap.parse_args()
    target = int(a.megabytes * 1024 * 1024)
    with open(a.out, "wb") as f:
        if a.random is None:
            sound(f, target)
        else:
            noise(f, target, a.random)


if __name__ == "__main__":
    main()
