#!/usr/bin/env python3
"""Where a string of terminals stops being a prefix of any sentence of a
grammar, found by an Earley recogniser over the grammar's rules as
rulexpand writes them (NAME.SNT): independent of the LL(1) table, so that
a benchmark can check the place where llparse reports an error.

Every nonterminal of a grammar that gramcheck passes derives some string,
so a prefix is one of a sentence exactly when the recogniser's set after
it is not empty. As a program it reads the tokens that `llparse --tokens`
writes (the terminal first on each line) and prints the first token at
which the text is no prefix of a sentence, or that it is one or a prefix.

usage: viable_prefix.py NAME.SNT TOKENS
"""
import argparse
import re

WORD = re.compile(r"'[^']*'|\S+")


class Grammar:
    """The rules of a NAME.SNT: (left side, right side) pairs, the start first."""

    def __init__(self, path):
        self.rules = []
        with open(path, encoding="latin-1") as f:
            for line in f:
                if "=>" not in line:
                    continue
                left, right = line.split("=>", 1)
                words = WORD.findall(right.strip().rstrip("#"))
                alternative = []
                for w in words + ["|"]:
                    if w == "|":
                        self.rules.append((left.strip(), tuple(alternative)))
                        alternative = []
                    else:
                        alternative.append(w)
        self.start = self.rules[0][0]
        self.by_left = {}
        for i, (left, _) in enumerate(self.rules):
            self.by_left.setdefault(left, []).append(i)
        # The nonterminals that derive the empty string, to a fixed point.
        self.nullable = set()
        changed = True
        while changed:
            changed = False
            for left, right in self.rules:
                if left not in self.nullable and all(x in self.nullable for x in right):
                    self.nullable.add(left)
                    changed = True

    def dead_at(self, terminals):
        """The index of the first terminal at which the string stops being a
        prefix of a sentence (len(terminals) when it never does), and whether
        the whole string is a sentence."""
        rules, by_left, nullable = self.rules, self.by_left, self.nullable
        sets = []  # per position: {next symbol: [(rule, dot, origin)]}, and the completed items

        def close(items):
            """The set grown by prediction and completion from `items`."""
            seen = set(items)
            todo = list(items)
            waiting = {}
            done = []
            here = len(sets)
            while todo:
                item = todo.pop()
                r, dot, origin = item
                right = rules[r][1]
                new = []
                if dot == len(right):
                    done.append(item)
                    left = rules[r][0]
                    if origin == here:
                        continue  # completed in this set: those waiting here already moved over it (nullable)
                    for r2, d2, o2 in sets[origin][0].get(left, ()):
                        new.append((r2, d2 + 1, o2))
                else:
                    x = right[dot]
                    waiting.setdefault(x, []).append(item)
                    if x in by_left:
                        new.extend((r2, 0, here) for r2 in by_left[x])
                        if x in nullable:
                            new.append((r, dot + 1, origin))
                for n in new:
                    if n not in seen:
                        seen.add(n)
                        todo.append(n)
            return waiting, done

        sets.append(close([(r, 0, 0) for r in by_left[self.start]]))
        for i, a in enumerate(terminals):
            moved = [(r, d + 1, o) for r, d, o in sets[-1][0].get(a, ())]
            if not moved:
                return i, False
            sets.append(close(moved))
        whole = any(rules[r][0] == self.start and o == 0 for r, _, o in sets[-1][1])
        return len(terminals), whole


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("snt", help="the grammar's rules, NAME.SNT")
    ap.add_argument("tokens", help="the output of llparse --tokens")
    args = ap.parse_args()
    with open(args.tokens, encoding="latin-1") as f:
        tokens = [line.rstrip("\n").split("\t") for line in f if line.strip()]
    dead, whole = Grammar(args.snt).dead_at([t[0] for t in tokens])
    if dead < len(tokens):
        print(f"no prefix from token {dead + 1} on: {' '.join(tokens[dead])}")
    else:
        print("a sentence" if whole else "a prefix of a sentence, not one")


if __name__ == "__main__":
    main()
