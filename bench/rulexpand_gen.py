#!/usr/bin/env python3
"""Writes a SYN grammar of about the given size whose rules nest brackets of
all three kinds five deep, for timing rulexpand on large input.

usage: rulexpand_gen.py OUT.SYN [MEGABYTES]   (default 50)
"""
import sys

# One rule; {i} numbers it. Brackets nest ( [ { ( [ ] ) } ] ) five deep, with
# alternatives, quoted words, specials and words of every length on the way.
RULE = ("r{i} = w{a} ( 'x{b}' / v{c} [ , u{a} {{ ( t{b} [ 'y' / s{c} ; ] ~ q ) < p }} > o ] ) "
        "/ 'end' n{i} .\r\n")


def main():
    out = sys.argv[1]
    target = int(float(sys.argv[2] if len(sys.argv) > 2 else 50) * 1024 * 1024)
    written = 0
    i = 0
    with open(out, "wb") as f:
        while written < target:
            chunk = "".join(RULE.format(i=j, a=j % 97, b=j % 89, c=j % 83) for j in range(i, i + 10000))
            data = chunk.encode()
            f.write(data)
            written += len(data)
            i += 10000


if __name__ == "__main__":
    main()
