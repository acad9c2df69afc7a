#!/usr/bin/env python3
"""Writes an SNT grammar near the store's limits for timing lltable.

About 690 words, 990 rules and 1990 right-side symbols: a tree of
nonterminals reached from the start symbol, about 190 of them nullable,
with back occurrences that close Follow cycles between a nullable
nonterminal and its ancestors. Every rule begins with a terminal, so there
is no left recursion and the First sets stay small.
"""
import argparse
import random


END_TERMINAL = 0.5
BACK = 100


def generate(seed):
    rng = random.Random(seed)
    terms = ["'t%02d'" % i for i in range(90)]
    n = 600
    names = ["n%03d" % i for i in range(n)]
    children = [[] for _ in range(n)]
    parent = [None] * n
    for i in range(1, n):
        p = rng.randrange(max(0, i - 25), i)
        parent[i] = p
        children[p].append(i)
    nullable = set(i for i in range(1, n) if i % 3 == 0 and i <= 570)
    rules = []  # (lhs, [symbols])
    for i in range(n):
        kids = [names[c] for c in children[i]]
        # The first rule reaches the children; long child lists are split
        # over extra alternatives so that right sides stay short.
        alts = [kids[k:k + 3] for k in range(0, len(kids), 3)] or [[]]
        for alt in alts:
            # Half the rules end with a terminal, which keeps the chains of
            # nonterminals that end each other's rules short.
            tail = [rng.choice(terms[60:])] if rng.random() < END_TERMINAL else []
            rules.append((i, [rng.choice(terms[:30])] + alt + tail))
        if i in nullable:
            rules.append((i, []))
    # Back occurrences: a nullable nonterminal at the end of a rule of one
    # of its descendants closes a Follow cycle.
    ends = [r for r in rules if r[1] and r[1][-1] in names]
    back = 0
    for lhs, rhs in ends:
        if back >= BACK or len(rules) >= 990:
            break
        anc = parent[lhs]
        steps = 0
        while anc is not None and anc not in nullable and steps < 4:
            anc = parent[anc]
            steps += 1
        if anc is not None and anc in nullable and len(rhs) < 5:
            rhs.append(names[anc])
            back += 1
    # Further alternatives up to the rule limit, two symbols each: a terminal
    # and a nonterminal, or a nullable nonterminal of a higher number (so
    # never a left corner of itself) and a terminal.
    symbols = sum(len(r[1]) for r in rules)
    later = sorted(nullable)
    while len(rules) < 990 and symbols + 2 <= 1990:
        i = rng.randrange(n)
        higher = [j for j in later if j > i]
        if higher and rng.random() < 0.5:
            rules.append((i, [names[rng.choice(higher)], rng.choice(terms[30:])]))
        else:
            rules.append((i, [rng.choice(terms[30:]), names[rng.randrange(n)]]))
        symbols += 2
    order = sorted(range(len(rules)), key=lambda k: rules[k][0])
    out = []
    for lhs in range(n):
        alts = [rules[k][1] for k in order if rules[k][0] == lhs]
        out.append("%s =>\r\n   %s #\r\n" % (names[lhs], " |\r\n   ".join(" ".join(a) for a in alts)))
    return "".join(out)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("out", metavar="OUT.snt", help="the file to write")
    ap.add_argument("seed", nargs="?", type=int, default=1, help="the random seed (default 1)")
    a = ap.parse_args()
    with open(a.out, "w", newline="") as f:
        f.write(generate(a.seed))


if __name__ == "__main__":
    main()
