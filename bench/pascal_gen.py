#!/usr/bin/env python3
"""Writes a Pascal program of about the given size that the bundled grammar
(examples/PASCAL.SYN) accepts, for timing a parser on large input.

The program is a heading, global declarations of every kind, then routines
until the size is reached (each with its own labels, constants, types and
variables, sometimes a nested routine or a forward declaration), then the
main statement part. Statements of every kind nest a few levels deep, with
expressions of all four levels of precedence, set constructors, strings
with doubled quotes, reals with exponents, comments of both kinds and now
and then a word symbol in capitals. The same seed gives the same file.

usage: pascal_gen.py OUT.pas [--mb 20] [--seed 1] [--no-comments]
"""
import argparse
import random

WORDS = ("count", "total", "index", "limit", "value", "item", "node", "left",
         "right", "first", "last", "line", "column", "width", "height", "price",
         "amount", "scale", "level", "state", "symbol", "buffer", "cursor",
         "entry", "table", "result", "delta", "sum", "key", "mark", "depth")
TYPES = ("integer", "real", "boolean", "char")
TEXTS = ("done", "it''s full", "no entry", "value:", "''quoted''", "total",
         "can''t open", "end of list", "x", "", "a longer message, with commas")
FIELDS = ("next", "size", "name", "data", "flag", "link")
RELATIONS = ("=", "<>", "<", "<=", ">", ">=", "in")
ADDING = ("+", "-", "or")
MULTIPLYING = ("*", "/", "div", "mod", "and")


class Writer:
    """Builds the program text of one routine at a time from a seeded generator."""

    def __init__(self, rng, comments=True):
        self.rng = rng
        self.comments = comments
        self.labels = []

    def kw(self, word):
        """A word symbol, now and then in capitals (the grammar is case-blind)."""
        r = self.rng.random()
        if r < 0.03:
            return word.upper()
        if r < 0.05:
            return word.capitalize()
        return word

    def name(self):
        return self.rng.choice(WORDS) + str(self.rng.randrange(40))

    def number(self):
        r = self.rng.random()
        if r < 0.7:
            return str(self.rng.randrange(1000))
        if r < 0.9:
            return f"{self.rng.randrange(100)}.{self.rng.randrange(1000):03d}"
        return f"{self.rng.randrange(10)}.{self.rng.randrange(10)}e{self.rng.choice(('', '-', '+'))}{self.rng.randrange(30)}"

    def string(self):
        return "'" + self.rng.choice(TEXTS) + "'"

    def variable(self, depth):
        """A variable access: a name with indexes, fields and pointer arrows."""
        v = self.name()
        if depth > 1:
            return v
        for _ in range(self.rng.choice((0, 0, 0, 0, 1, 1, 2))):
            r = self.rng.random()
            if r < 0.5:
                v += "[" + self.expression(depth + 1) + "]"
            elif r < 0.8:
                v += "." + self.rng.choice(FIELDS)
            else:
                v += "^"
        return v

    def factor(self, depth):
        r = self.rng.random()
        if depth > 1:
            r *= 0.6
        elif depth == 1:
            r *= 0.8
        if r < 0.3:
            return self.variable(depth)
        if r < 0.5:
            return self.number()
        if r < 0.55:
            return self.string()
        if r < 0.6:
            return self.kw("nil")
        if r < 0.7:
            args = ", ".join(self.expression(depth + 1) for _ in range(self.rng.choice((1, 1, 2, 3))))
            return f"{self.name()}({args})"
        if r < 0.8:
            return "(" + self.expression(depth + 1) + ")"
        if r < 0.9:
            return self.kw("not") + " " + self.factor(depth + 1)
        members = []
        for _ in range(self.rng.randrange(3)):
            m = self.expression(depth + 1)
            if self.rng.random() < 0.4:
                m += " .. " + self.expression(depth + 1)
            members.append(m)
        return "[" + ", ".join(members) + "]"

    def term(self, depth):
        t = self.factor(depth)
        for _ in range(self.rng.choice((0, 0, 0, 0, 1, 2) if depth == 0 else (0, 0, 0, 0, 0, 1))):
            t += f" {self.kw(self.rng.choice(MULTIPLYING))} {self.factor(depth)}"
        return t

    def simple(self, depth):
        s = self.rng.choice(("", "", "", "", "-", "+")) + self.term(depth)
        for _ in range(self.rng.choice((0, 0, 0, 1, 1, 2) if depth == 0 else (0, 0, 0, 0, 1))):
            s += f" {self.kw(self.rng.choice(ADDING))} {self.term(depth)}"
        return s

    def expression(self, depth=0):
        e = self.simple(depth)
        if self.rng.random() < (0.25 if depth == 0 else 0.1):
            e += f" {self.kw(self.rng.choice(RELATIONS))} {self.simple(depth)}"
        return e

    def constant(self):
        r = self.rng.random()
        if r < 0.5:
            return self.number()
        if r < 0.7:
            return self.rng.choice(("-", "+")) + self.rng.choice((self.number(), self.name()))
        if r < 0.85:
            return self.name()
        return self.string()

    def statement(self, indent, depth):
        """One statement of a kind picked by weight; deeper levels lean to simple ones."""
        pad = "  " * indent
        r = self.rng.random()
        if depth >= 3:
            r *= 0.4
        kw = self.kw
        if r < 0.22:
            return f"{pad}{self.variable(0)} := {self.expression()}"
        if r < 0.3:
            args = []
            for _ in range(self.rng.randrange(1, 4)):
                a = self.expression(1)
                if self.rng.random() < 0.3:
                    a += f":{self.rng.randrange(1, 12)}"
                    if self.rng.random() < 0.5:
                        a += f":{self.rng.randrange(4)}"
                args.append(a)
            return f"{pad}{self.rng.choice(('writeln', 'write', self.name()))}({', '.join(args)})"
        if r < 0.35:
            return f"{pad}{self.name()}"
        if r < 0.38 and self.labels:
            return f"{pad}{kw('goto')} {self.rng.choice(self.labels)}"
        if r < 0.4:
            return ""
        if r < 0.45:
            return f"{pad}{kw('begin')}\n{self.sequence(indent + 1, depth + 1)}\n{pad}{kw('end')}"
        if r < 0.6:
            s = f"{pad}{kw('if')} {self.expression()} {kw('then')}\n{self.statement(indent + 1, depth + 1)}"
            if self.rng.random() < 0.5:
                s += f"\n{pad}{kw('else')}\n{self.statement(indent + 1, depth + 1)}"
            return s
        if r < 0.68:
            arms = []
            used = self.rng.sample(range(100), self.rng.randrange(1, 5))
            for c in used:
                arms.append(f"{pad}  {c}: {self.statement(indent + 2, depth + 1).lstrip()}")
            tail = ";" if self.rng.random() < 0.3 else ""
            return f"{pad}{kw('case')} {self.expression()} {kw('of')}\n" + ";\n".join(arms) + f"{tail}\n{pad}{kw('end')}"
        if r < 0.76:
            return f"{pad}{kw('while')} {self.expression()} {kw('do')}\n{self.statement(indent + 1, depth + 1)}"
        if r < 0.83:
            return (f"{pad}{kw('repeat')}\n{self.sequence(indent + 1, depth + 1)}\n"
                    f"{pad}{kw('until')} {self.expression()}")
        if r < 0.93:
            way = kw(self.rng.choice(("to", "downto")))
            return (f"{pad}{kw('for')} {self.name()} := {self.expression()} {way} {self.expression()} {kw('do')}\n"
                    f"{self.statement(indent + 1, depth + 1)}")
        targets = ", ".join(self.variable(1) for _ in range(self.rng.randrange(1, 3)))
        return f"{pad}{kw('with')} {targets} {kw('do')}\n{self.statement(indent + 1, depth + 1)}"

    def sequence(self, indent, depth, count=None, labelled=()):
        if count is None:
            count = self.rng.randrange(1, 5)
        items = [self.statement(indent, depth) for _ in range(count)]
        for label, at in zip(labelled, self.rng.sample(range(len(items)), len(labelled))):
            items[at] = f"{label}: {items[at].lstrip()}"
        if self.rng.random() < 0.1 and self.comments:
            items.append("  " * indent + self.comment())
        return ";\n".join(items)

    def comment(self):
        if self.rng.random() < 0.5:
            return "{ " + self.rng.choice(WORDS) + " is checked here }"
        return "(* " + self.rng.choice(WORDS) + " must not be zero *)"

    def type_denoter(self, depth=0):
        r = self.rng.random()
        if depth > 1:
            r *= 0.4
        if r < 0.25:
            return self.rng.choice(TYPES + (self.name(),))
        if r < 0.35:
            return f"{self.rng.randrange(10)}..{self.rng.choice((str(self.rng.randrange(10, 99)), self.name()))}"
        if r < 0.4:
            return "(" + ", ".join(self.name() for _ in range(self.rng.randrange(1, 5))) + ")"
        if r < 0.45:
            return f"'a'..'z'"
        if r < 0.6:
            packed = self.kw("packed") + " " if self.rng.random() < 0.3 else ""
            dims = ", ".join(f"1..{self.rng.randrange(2, 99)}" for _ in range(self.rng.randrange(1, 3)))
            return f"{packed}{self.kw('array')} [{dims}] {self.kw('of')} {self.type_denoter(depth + 1)}"
        if r < 0.8:
            return self.record(depth)
        if r < 0.87:
            return f"{self.kw('set')} {self.kw('of')} {self.rng.choice(('char', '0..63', self.name()))}"
        if r < 0.93:
            return f"{self.kw('file')} {self.kw('of')} {self.type_denoter(depth + 1)}"
        return "^" + self.name()

    def record(self, depth):
        fields = [f"{', '.join(self.rng.sample(FIELDS, self.rng.randrange(1, 3)))}: {self.type_denoter(depth + 1)}"
                  for _ in range(self.rng.randrange(1, 4))]
        body = "; ".join(fields)
        if self.rng.random() < 0.4:
            tag = self.name() + ": " if self.rng.random() < 0.7 else ""
            variants = []
            for c in self.rng.sample(range(20), self.rng.randrange(1, 4)):
                inner = "" if self.rng.random() < 0.2 else f"{self.name()}: {self.rng.choice(TYPES)}"
                variants.append(f"{c}: ({inner})")
            body += f"; {self.kw('case')} {tag}{self.rng.choice(TYPES)} {self.kw('of')} " + "; ".join(variants)
        return f"{self.kw('record')} {body} {self.kw('end')}"

    def parameters(self):
        if self.rng.random() < 0.2:
            return ""
        sections = []
        for _ in range(self.rng.randrange(1, 4)):
            r = self.rng.random()
            names = ", ".join(self.name() for _ in range(self.rng.randrange(1, 3)))
            if r < 0.55:
                sections.append(f"{names}: {self.rng.choice(TYPES)}")
            elif r < 0.85:
                sections.append(f"{self.kw('var')} {names}: {self.rng.choice(TYPES)}")
            elif r < 0.93:
                sections.append(f"{self.kw('procedure')} {self.name()}({self.name()}: integer)")
            else:
                sections.append(f"{self.kw('function')} {self.name()}: real")
        return "(" + "; ".join(sections) + ")"

    def declarations(self, indent):
        pad = "  " * indent
        out = []
        self.labels = []
        if self.rng.random() < 0.3:
            self.labels = [str(x) for x in self.rng.sample(range(1, 9999), self.rng.randrange(1, 3))]
            out.append(f"{pad}{self.kw('label')} {', '.join(self.labels)};")
        if self.rng.random() < 0.5:
            out.append(f"{pad}{self.kw('const')}")
            out += [f"{pad}  {self.name()} = {self.constant()};" for _ in range(self.rng.randrange(1, 4))]
        if self.rng.random() < 0.4:
            out.append(f"{pad}{self.kw('type')}")
            out += [f"{pad}  {self.name()} = {self.type_denoter()};" for _ in range(self.rng.randrange(1, 3))]
        if self.rng.random() < 0.8:
            out.append(f"{pad}{self.kw('var')}")
            for _ in range(self.rng.randrange(1, 5)):
                names = ", ".join(self.name() for _ in range(self.rng.randrange(1, 4)))
                out.append(f"{pad}  {names}: {self.type_denoter(1)};")
        return out

    def routine(self, indent=0, nested=True):
        """A procedure or function with its block, as lines."""
        pad = "  " * indent
        is_function = self.rng.random() < 0.4
        name = self.name()
        params = self.parameters()
        if is_function:
            head = f"{pad}{self.kw('function')} {name}{params}: {self.rng.choice(TYPES)};"
        else:
            head = f"{pad}{self.kw('procedure')} {name}{params};"
        lines = []
        if self.rng.random() < 0.05:
            # a forward declaration and, later, the body under the bare name
            lines += [head, f"{pad}  forward;"]
            head = f"{pad}{self.kw('function' if is_function else 'procedure')} {name};"
        lines.append(head)
        lines += self.declarations(indent + 1)
        labels = self.labels
        if nested and self.rng.random() < 0.2:
            lines += self.routine(indent + 1, nested=False)
            self.labels = labels
        lines.append(f"{pad}{self.kw('begin')}")
        lines.append(self.sequence(indent + 1, 0, self.rng.randrange(2, 8), labelled=labels))
        lines.append(f"{pad}{self.kw('end')};")
        return lines


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("out")
    ap.add_argument("--mb", type=float, default=20, help="size in megabytes (default 20)")
    ap.add_argument("--seed", type=int, default=1, help="seed of the generator (default 1)")
    ap.add_argument("--no-comments", action="store_true", help="write no comments")
    args = ap.parse_args()
    target = int(args.mb * 1024 * 1024)
    w = Writer(random.Random(args.seed), comments=not args.no_comments)
    with open(args.out, "w", encoding="ascii", newline="\n") as f:
        head = ["program generated(input, output);"]
        if w.comments:
            head.append("{ written by bench/pascal_gen.py }")
        head += w.declarations(0)
        labels = w.labels
        text = "\n".join(head) + "\n\n"
        f.write(text)
        written = len(text)
        tail_room = 2048
        while written < target - tail_room:
            text = "\n".join(w.routine()) + "\n\n"
            f.write(text)
            written += len(text)
        w.labels = labels
        text = "begin\n" + w.sequence(1, 0, 6, labelled=labels) + "\nend.\n"
        f.write(text)


if __name__ == "__main__":
    main()
