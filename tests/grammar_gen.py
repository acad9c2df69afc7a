#!/usr/bin/env python3
"""Generates grammars for the store-limit checks, the output digests and the
benchmarks: the same text for the same arguments on every machine (the
random numbers come from a generator of our own, not from Python's).

Kinds (each writes one file, in general notation when its name ends in
.syn, SNT otherwise):
  fill W R V        exactly W words, R rules and V right-side symbols; sound,
                    without left recursion, about one table entry per rule
  table E           a small grammar whose LL(1) table has exactly E entries
  shaped N          general notation with groups, options and repetitions
                    from N named rules (expands to about 1.9 N rules and
                    1.7 N words); always in general notation
  cycles N          about 0.8 N rules over 0.6 N nonterminals, a third of
                    them nullable, whose Follow sets depend on each other
                    in cycles
  chain N           N + 1 nullable nonterminals, each the first symbol of
                    the one before
  follows N         about N rules: a nullable nonterminal followed by N / 3
                    terminals, in shuffled order, that ends rules of N / 3
                    others, whose Follow sets are computed inside its own
  conflicts N       N nonterminals, one in eight nullable, whose
                    alternatives begin with terminals of a window of twelve,
                    so that about one nonterminal in seven has a conflict
  wide N T          N nonterminals and T terminals whose LL(1) table has
                    about 2.5 N entries spread over the terminals; always
                    in general notation (Wide also makes sentences of it)

usage: grammar_gen.py KIND ARGS... OUT [--seed S] [--fault F]
  --fault undefined|unreachable|unproductive|leftrec|malformed  spoils the grammar
"""
import argparse
import sys

MASK = (1 << 64) - 1


class Rng:
    """xorshift64*: the same numbers for the same seed everywhere."""

    def __init__(self, seed):
        self.s = (seed * 0x9E3779B97F4A7C15 + 0x2545F4914F6CDD1D) & MASK or 1

    def next(self):
        s = self.s
        s ^= s >> 12
        s ^= (s << 25) & MASK
        s ^= s >> 27
        self.s = s
        return (s * 0x2545F4914F6CDD1D) & MASK

    def below(self, n):
        return self.next() % n

    def chance(self, p):
        return self.below(1 << 30) < p * (1 << 30)

    def shuffle(self, items):
        for i in range(len(items) - 1, 0, -1):
            j = self.below(i + 1)
            items[i], items[j] = items[j], items[i]


def names(count, rng, prefix, quote=False):
    """`count` distinct words in a shuffled order, so that the order in which
    they are first met is not their byte order."""
    order = list(range(count))
    rng.shuffle(order)
    out = []
    for k in order:
        s = ""
        k += 26 * 26  # three letters at least
        while k:
            s = chr(97 + k % 26) + s
            k //= 26
        out.append("'%s%s'" % (prefix, s) if quote else prefix + s)
    return out


class Grammar:
    """Plain rules: (left side, [symbols]) in file order."""

    def __init__(self):
        self.rules = []

    def words(self):
        seen = set()
        for lhs, rhs in self.rules:
            seen.add(lhs)
            seen.update(rhs)
        return len(seen)

    def symbols(self):
        return sum(len(r) for _, r in self.rules)

    def groups(self):
        """(left side, right sides) of each run of rules with one left side,
        in file order."""
        out = []
        for lhs, rhs in self.rules:
            if out and out[-1][0] == lhs:
                out[-1][1].append(rhs)
            else:
                out.append((lhs, [rhs]))
        return out

    def snt(self, rng=None):
        """The rules as SNT text, the groups of one left side split where the
        file order puts other left sides between them."""
        return "".join("%s =>\r\n   %s #\r\n" % (lhs, " |\r\n   ".join(" ".join(r) for r in alts))
                       for lhs, alts in self.groups())

    def syn(self):
        """The rules in general notation, one line per left side."""
        return "".join("%s = %s .\r\n" % (lhs, " / ".join(" ".join(r) for r in alts))
                       for lhs, alts in self.groups())


def shuffle_groups(g, rng, start):
    """Puts the rule groups in a random order, the start symbol's first."""
    groups = {}
    for lhs, rhs in g.rules:
        groups.setdefault(lhs, []).append(rhs)
    rest = [k for k in groups if k != start]
    rng.shuffle(rest)
    g.rules = [(k, r) for k in [start] + rest for r in groups[k]]


def fill(W, R, V, rng):
    """A sound grammar of exactly W words, R rules and V right-side symbols.

    A root, k middle nonterminals below it and leaves below those; every
    edge is a rule `parent -> terminal child`, every leaf has an empty rule
    or one terminal; further rules are one terminal each, further symbols
    terminals appended to the ends of rules. Every rule begins with a
    terminal, so there is no left recursion and First sets have one entry.
    """
    best = None
    for N in range(2, W):
        T = W - N
        for k in (0, N // 16, N // 8):
            if k > N - 1 or (k == 0 and N - 1 < 1):
                continue
            L = N - 1 - k if k else N - 1
            e_min = max(0, N - 1 - (V - R))
            for e in (max(e_min, L // 3), e_min):
                if e > L:
                    continue
                a = R - (N - 1 + L)
                b = V - (2 * (N - 1) + (L - e) + a)
                occurrences = (N - 1) + (L - e) + a + b
                if a < 0 or b < 0 or occurrences < T or T < 1:
                    continue
                score = abs(N - W * 0.4)
                if best is None or score < best[0]:
                    best = (score, N, k, e)
                break
    if best is None:
        raise SystemExit("fill: no grammar of %d words, %d rules, %d symbols" % (W, R, V))
    _, N, k, e = best
    T = W - N
    nts = names(N, rng, "n")
    ts = names(T, rng, "t", quote=True)
    unused = list(ts)

    def terminal():
        return unused.pop() if unused else ts[rng.below(T)]

    g = Grammar()
    root = nts[0]
    mids = nts[1:1 + k]
    leaves = nts[1 + k:]
    rules = {n: [] for n in nts}
    for m in mids:
        rules[root].append([terminal(), m])
    for i, leaf in enumerate(leaves):
        parent = mids[i % k] if k else root
        rules[parent].append([terminal(), leaf])
    for i, leaf in enumerate(leaves):
        rules[leaf].append([] if i < e else [terminal()])
    count = sum(len(r) for r in rules.values())
    while count < R:
        rules[leaves[rng.below(len(leaves))]].append([terminal()])
        count += 1
    nonempty = [r for n in nts for r in rules[n] if r]
    sym = sum(len(r) for n in nts for r in rules[n])
    while sym < V:
        nonempty[rng.below(len(nonempty))].append(terminal())
        sym += 1
    assert not unused
    g.rules = [(n, r) for n in nts for r in rules[n]]
    shuffle_groups(g, rng, root)
    assert (g.words(), len(g.rules), g.symbols()) == (W, R, V), (g.words(), len(g.rules), g.symbols())
    return g


def table(E, rng):
    """A grammar whose LL(1) table has exactly E entries (E >= 8):

        s -> 'go' l1 | 'c' c      c -> 't1' | ... | 'tk'
        li -> bi l(i+1) | ()      bi -> a 'ti'      a -> 't1' | ... | 'tT'

    a gives T entries, every bi and li T more, every li one for the end of
    the input, s two, and c the k that make up the rest.
    """
    best = None
    for T in range(2, 400):
        M = (E - T - 3) // (2 * T + 1)
        if M < 1:
            continue
        rest = E - (T + M * (2 * T + 1) + 2)
        if rest < 1 or rest > T:
            continue
        size = T + 3 * M + rest
        if best is None or size < best[0]:
            best = (size, T, M, rest)
    if best is None:
        raise SystemExit("table: no grammar of %d entries" % E)
    _, T, M, rest = best
    ts = ["'t%03d'" % i for i in range(T)]
    g = Grammar()
    g.rules.append(("s", ["'go'", "l%03d" % 1]))
    g.rules.append(("s", ["'c'", "c"]))
    for i in range(1, M + 1):
        g.rules.append(("l%03d" % i, ["b%03d" % i] + (["l%03d" % (i + 1)] if i < M else [])))
        g.rules.append(("l%03d" % i, []))
        g.rules.append(("b%03d" % i, ["a", ts[i % T]]))
    for t in ts:
        g.rules.append(("a", [t]))
    for t in ts[:rest]:
        g.rules.append(("c", [t]))
    shuffle_groups(g, rng, "s")
    return g


def shaped(n, rng):
    """A grammar in general notation shaped like a programming language's:
    n named nonterminals with one to three alternatives each, groups,
    options and repetitions whose alternatives begin with a terminal, and
    now and then a semantic marker.

    An alternative of X_i begins with a terminal or with some X_j, j > i,
    and no named nonterminal derives the empty string, so there is no left
    recursion. Outside options and repetitions X_i uses only X_j with j > i,
    so every nonterminal derives a string of terminals; inside them it may
    use any one near it, so the grammar is recursive. X_j is used by an X_i
    a little above it, so every one is reachable, and uses stay near their
    definitions, so that First and Follow sets do not grow with the grammar.
    Expanded, it has about 1.9 n rules and 1.7 n words.
    """
    kw = 40 + n // 6
    terms = names(kw, rng, "", quote=True)
    nts = names(n, rng, "x")
    uses = [[] for _ in range(n)]
    for j in range(1, n):
        uses[max(0, j - 1 - rng.below(min(j, 20)))].append(j)

    def term():
        return terms[rng.below(kw)]

    def near(i):
        return nts[min(n - 1, max(0, i - 20 + rng.below(41)))]

    def below(i):
        return nts[i + 1 + rng.below(min(n - i - 1, 20))] if i + 1 < n else term()

    def item(i, depth, optional):
        c = rng.below(100)
        if c < 3:
            return ",;~<>"[rng.below(5)]  # a semantic marker
        if c < 55 or depth > 1:
            return term()
        if c < 85:
            return near(i) if optional else below(i)
        kind = rng.below(3)
        inner = optional or kind > 0
        alts = [[term()] + [item(i, depth + 1, inner) for _ in range(rng.below(3))]
                for _ in range(1 + (rng.below(5) == 0))]
        body = " / ".join(" ".join(a) for a in alts)
        return ("( %s )", "[ %s ]", "{ %s }")[kind] % body

    out = []
    for i in range(n):
        c = rng.below(20)
        alts = []
        for a in range(1 if c < 16 else 2 if c < 19 else 3):
            first = below(i) if rng.chance(0.2) else term()
            alts.append([first] + [item(i, 0, False) for _ in range(rng.below(4))])
        for alt in alts:
            if rng.chance(0.6):
                alt.append(term())
        for j in uses[i]:
            alt = alts[rng.below(len(alts))]
            alt.insert(1 + rng.below(len(alt) - (len(alt) > 1)), nts[j])
        out.append("%s = %s .\r\n" % (nts[i], " / ".join(" ".join(a) for a in alts)))
    return "".join(out)


def cycles(n, rng):
    """About 0.8 n rules over a tree of nonterminals, a third of them nullable,
    with nullable ancestors at the ends of their descendants' rules, so that
    Follow sets depend on each other in cycles."""
    count = max(4, n * 3 // 5)
    nts = names(count, rng, "n")
    ts = names(max(10, count // 7), rng, "t", quote=True)
    parent = [None] + [rng.below(i) if i < 25 else i - 1 - rng.below(25) for i in range(1, count)]
    kids = [[] for _ in range(count)]
    for i in range(1, count):
        kids[parent[i]].append(i)
    nullable = {i for i in range(1, count) if i % 3 == 0}
    rules = []
    for i in range(count):
        ks = kids[i]
        for k in range(0, max(1, len(ks)), 3):
            rhs = [ts[rng.below(len(ts))]] + [nts[c] for c in ks[k:k + 3]]
            if rng.chance(0.5):
                rhs.append(ts[rng.below(len(ts))])
            rules.append((i, rhs))
        if i in nullable:
            rules.append((i, []))
    for idx in range(len(rules)):
        lhs, rhs = rules[idx]
        anc = parent[lhs]
        while anc is not None and anc not in nullable:
            anc = parent[anc]
        if anc is not None and rhs and rhs[-1] in nts and rng.chance(0.3):
            rhs.append(nts[anc])
    g = Grammar()
    g.rules = [(nts[lhs], rhs) for lhs, rhs in rules]
    shuffle_groups(g, rng, nts[0])
    return g


class Wide:
    """A grammar of n nonterminals and t terminals, in general notation and
    LL(1) (see wide()), and sentences of it as token streams."""

    def __init__(self, n, t, rng):
        self.end = "'zz_end'"
        self.terms = names(t, rng, "t", quote=True)
        self.nts = names(n, rng, "w")
        pool = []

        def firsts(k):
            """k terminals, distinct, that begin the alternatives of one
            nonterminal: every terminal is taken in turn, in shuffled rounds."""
            out = []
            while len(out) < k:
                if not pool:
                    pool.extend(self.terms)
                    rng.shuffle(pool)
                a = pool.pop()
                if a not in out:
                    out.append(a)
            return out

        self.alts = []
        for i in range(n):
            third = i + 2 < n and rng.chance(0.5)
            heads = firsts(3 if third else 2 if i + 1 < n else 1)
            alts = [[heads[0]]]
            if i + 1 < n:
                alts.append([heads[1], self.nts[i + 1]])
            if third:
                far = [self.nts[i + 1 + rng.below(min(n - i - 1, 40))] for _ in range(2)]
                alts.append([heads[2]] + far)
            rng.shuffle(alts)
            self.alts.append(alts)
        self.index = {x: i for i, x in enumerate(self.nts)}
        # A terminal that the first rounds left out still stands in the grammar.
        used = {alt[0] for alts in self.alts for alt in alts}
        left = [a for a in self.terms if a not in used]
        self.start = ["s", [self.nts[0]] + left + [self.end]]

    def syn(self):
        out = ["%s = %s .\r\n" % (self.start[0], " ".join(self.start[1]))]
        for x, alts in zip(self.nts, self.alts):
            out.append("%s = %s .\r\n" % (x, " / ".join(" ".join(a) for a in alts)))
        return "".join(out)

    def sentence(self, budget, rng):
        """A sentence of about `budget` tokens or more: the tokens, and for
        each the symbol on top of an LL(1) parser's stack when it comes
        next (a terminal, or the nonterminal still to be expanded)."""
        tokens, tops = [], []
        stack = list(reversed(self.start[1]))
        top = None
        while stack:
            x = stack.pop()
            if top is None:
                top = x
            if x.startswith("'"):
                tokens.append(x)
                tops.append(top)
                top = None
                continue
            alts = self.alts[self.index[x]]
            grow = [a for a in alts if len(a) > 1]
            alt = grow[rng.below(len(grow))] if grow and len(tokens) + len(stack) < budget else \
                next(a for a in alts if len(a) == 1)
            stack.extend(reversed(alt))
        return tokens, tops

    def firsts_of(self, x):
        """The terminals a nonterminal's alternatives begin with."""
        return {a[0] for a in self.alts[self.index[x]]}


def wide(n, t, rng):
    """A grammar of n nonterminals w... and t terminals 't...', besides the
    start symbol s and the terminal 'zz_end', whose LL(1) table has a cell
    for nearly every terminal in few rows each, so its rows must share the
    columns: wi = 'a' / 'b' w(i+1) [/ 'c' wj wk], j and k above i, the
    alternatives of one wi beginning with distinct terminals, and
    s = w0 ... 'zz_end'. No nonterminal derives the empty string, so the
    table's entries are exactly the alternatives."""
    return Wide(n, t, rng)


def follows(n, rng):
    """s -> 'ti' e 'ti' (k of them, in shuffled order) | 'd' p1 ... pm 'u';
    e -> 'x' | (); pj -> 'y' e | 'z'. The Follow set of e gathers the k
    terminals, then meets e at the end of each pj's rule and computes pj's
    set inside its own: k + 2m + 3 rules over k + m + 7 words, k = m = n / 3."""
    k = m = max(2, n // 3)
    ts = names(k, rng, "t", quote=True)
    ps = names(m, rng, "p")
    g = Grammar()
    g.rules.extend(("s", [t, "e", t]) for t in ts)
    g.rules.append(("s", ["'d'"] + ps + ["'u'"]))
    g.rules.append(("e", ["'x'"]))
    g.rules.append(("e", []))
    for p in ps:
        g.rules.append((p, ["'y'", "e"]))
        g.rules.append((p, ["'z'"]))
    return g


def chain(n, rng):
    """n0 => n1, ..., n(n-1) => nn, nn => 'x' | (): First and Follow calls
    nested n + 1 deep, every nonterminal nullable, the deepest found first."""
    g = Grammar()
    for i in range(n):
        g.rules.append(("n%05d" % i, ["n%05d" % (i + 1)]))
    g.rules.append(("n%05d" % n, ["'x'"]))
    g.rules.append(("n%05d" % n, []))
    return g


def conflicts(n, rng):
    """n nonterminals in a line, each using the next and a few just below
    it (so no left recursion and no unreachable one); their alternatives
    begin and mostly end with terminals of a window of twelve that moves
    along the line, so that alternatives often begin alike; one in eight
    can vanish. About 2.1 n rules and 6.4 n right-side symbols: n = 300 fits
    the default store, n = 10000 the large one."""
    ts = names(max(12, n // 7), rng, "t", quote=True)
    nts = names(n, rng, "n")
    g = Grammar()
    for a in range(n):
        window = [ts[(a + k) % len(ts)] for k in range(12)]
        alts = []
        for _ in range(1 + rng.below(3)):
            rhs = [window[rng.below(12)]] if rng.chance(0.8) else []
            for _ in range(rng.below(3)):
                if rng.chance(0.5):
                    rhs.append(window[rng.below(12)])
                elif a + 2 < n:
                    rhs.append(nts[min(n - 1, a + 2 + rng.below(30))])
            alts.append(rhs)
        if rng.chance(0.125):
            alts.append([])
        if a + 1 < n:
            alt = alts[rng.below(len(alts))]
            lo = 1 if alt else 0
            alt.insert(lo + rng.below(len(alt) - lo + 1), nts[a + 1])
        for alt in alts:
            if alt and rng.chance(0.9):
                alt.append(window[rng.below(12)])
        g.rules.extend((nts[a], rhs) for rhs in alts)
    return g


def spoil(g, fault, rng):
    """Makes a plain grammar faulty in one way."""
    start = g.rules[0][0]
    lhs = [l for l, _ in g.rules if l != start]
    if fault == "undefined":
        gone = lhs[rng.below(len(lhs))]
        g.rules = [(l, r) for l, r in g.rules if l != gone]
    elif fault == "unreachable":
        g.rules.append(("zz_lost", ["'zz_only'", lhs[0]]))
    elif fault == "unproductive":
        g.rules.append((lhs[0], ["'zz_in'", "zz_loop"]))
        g.rules.append(("zz_loop", ["'zz'", "zz_loop"]))
    elif fault == "leftrec":
        victim = lhs[rng.below(len(lhs))]
        g.rules.append((victim, [victim, "'zz_again'"]))
    return g


def write(path, text):
    with open(path, "w", newline="", encoding="latin-1") as f:
        f.write(text)


def generate(kind, args, seed=1, fault=None, syn=False):
    """The text of one grammar: general notation for `shaped` or with `syn`
    (the plain rules, which rulexpand turns into the same grammar), SNT
    otherwise."""
    rng = Rng(seed)
    if kind == "shaped":
        return shaped(int(args[0]), rng)
    if kind == "wide":
        return wide(int(args[0]), int(args[1]), rng).syn()
    if kind == "fill":
        g = fill(int(args[0]), int(args[1]), int(args[2]), rng)
    elif kind == "table":
        g = table(int(args[0]), rng)
    elif kind == "cycles":
        g = cycles(int(args[0]), rng)
    elif kind == "chain":
        g = chain(int(args[0]), rng)
    elif kind == "follows":
        g = follows(int(args[0]), rng)
    elif kind == "conflicts":
        g = conflicts(int(args[0]), rng)
    else:
        raise SystemExit("unknown kind: " + kind)
    if fault:
        g = spoil(g, fault, rng)
    if syn:
        return g.syn()
    text = g.snt()
    if fault == "malformed":
        cut = text.find("=>", len(text) // 2)
        text = text[:cut] + text[cut + 2:]
    return text


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("kind")
    ap.add_argument("args", nargs="+")
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--fault")
    a = ap.parse_args()
    write(a.args[-1], generate(a.kind, a.args[:-1], a.seed, a.fault, a.args[-1].lower().endswith(".syn")))


if __name__ == "__main__":
    main()
