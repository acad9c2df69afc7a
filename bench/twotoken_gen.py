#!/usr/bin/env python3
"""Writes two grammars of one small language and a program of it, for timing
llparse's look-ahead: TWO.SYN, whose statements begin with an identifier
both as an assignment and as a procedure call (the cell of `statement` and
'ident' holds both rules, told apart by the second token), and
FACTORED.SYN, the same language left-factored by hand into LL(1); and
PROG.TXT, a program of about the given size that both accept: statements
nested in `if` and `while` blocks, about half of them assignments and half
calls, with expressions of three levels of precedence. The same seed gives
the same files.

usage: twotoken_gen.py DIR [--mb 5] [--seed 1]
"""
import argparse
import os
import random

COMMON = """program = 'begin' statements 'end' .
statements = statement { ';' statement } .
arguments = expression { ',' expression } .
expression = term { ( '+' / '-' ) term } .
term = factor { ( '*' / 'div' ) factor } .
factor = 'ident' / 'unsigned_int' / '(' expression ')' .
"""

TWO = COMMON + """statement = assignment / call
          / 'if' expression 'then' statements 'else' statements 'end'
          / 'while' expression 'do' statements 'end' .
assignment = 'ident' ':=' expression .
call = 'ident' [ '(' arguments ')' ] .
"""

FACTORED = COMMON + """statement = 'ident' ( ':=' expression / [ '(' arguments ')' ] )
          / 'if' expression 'then' statements 'else' statements 'end'
          / 'while' expression 'do' statements 'end' .
"""

NAMES = ("count", "total", "index", "limit", "value", "item", "left", "right",
         "first", "last", "width", "price", "scale", "level", "state", "sum")


class Writer:
    """Writes statements from a seeded generator."""

    def __init__(self, rng):
        self.rng = rng

    def name(self):
        return self.rng.choice(NAMES) + str(self.rng.randrange(20))

    def factor(self, depth):
        r = self.rng.random()
        if r < 0.15 and depth < 3:
            return "(" + self.expression(depth + 1) + ")"
        return str(self.rng.randrange(1000)) if r < 0.45 else self.name()

    def term(self, depth):
        parts = [self.factor(depth)]
        for _ in range(self.rng.choice((0, 0, 1, 2))):
            parts.append(self.rng.choice(("*", "div")))
            parts.append(self.factor(depth))
        return " ".join(parts)

    def expression(self, depth=0):
        parts = [self.term(depth)]
        for _ in range(self.rng.choice((0, 1, 1, 2))):
            parts.append(self.rng.choice(("+", "-")))
            parts.append(self.term(depth))
        return " ".join(parts)

    def statement(self, indent, depth):
        pad = "  " * indent
        r = self.rng.random()
        if r < 0.08 and depth < 4:
            return (pad + "if " + self.expression() + " then\n" + self.statements(indent + 1, depth + 1) +
                    "\n" + pad + "else\n" + self.statements(indent + 1, depth + 1) + "\n" + pad + "end")
        if r < 0.14 and depth < 4:
            return (pad + "while " + self.expression() + " do\n" + self.statements(indent + 1, depth + 1) +
                    "\n" + pad + "end")
        if r < 0.57:
            return pad + self.name() + " := " + self.expression()
        if r < 0.67:
            return pad + self.name()
        args = ", ".join(self.expression() for _ in range(self.rng.randrange(1, 4)))
        return pad + self.name() + "(" + args + ")"

    def statements(self, indent, depth):
        n = self.rng.randrange(1, 5)
        return ";\n".join(self.statement(indent, depth) for _ in range(n))


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("dir")
    ap.add_argument("--mb", type=float, default=5)
    ap.add_argument("--seed", type=int, default=1)
    args = ap.parse_args()
    os.makedirs(args.dir, exist_ok=True)
    for name, text in (("TWO.SYN", TWO), ("FACTORED.SYN", FACTORED)):
        with open(os.path.join(args.dir, name), "w") as f:
            f.write(text)
    w = Writer(random.Random(args.seed))
    target = int(args.mb * 1e6)
    with open(os.path.join(args.dir, "PROG.TXT"), "w") as f:
        f.write("begin\n")
        size = 6
        first = True
        while size < target:
            block = ("" if first else ";\n") + w.statements(1, 0)
            first = False
            f.write(block)
            size += len(block)
        f.write("\nend\n")


if __name__ == "__main__":
    main()
