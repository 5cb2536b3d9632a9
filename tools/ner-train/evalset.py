#!/usr/bin/python3
"""The frozen document sets the model is measured on, with entities marked inline as
[[P:name]], [[O:org]] and [[A:address]]; never trained on.
- eval/ is the evaluation set: documents written for the purpose by other hands than the
  generator's, in other genres, and never read while the generator or the model was worked on.
  Its figures are the model's measured quality.
- dev/ is the development set: an earlier evaluation set whose misses have been read while the
  generator was extended, so its figures are kinder than a blind set's.
Each folder's SHA256SUMS pins its documents; `evalset.py --check` verifies the pins and the
annotations (well-formed marks, known types, and no annotated text that also stands unannotated
elsewhere in the same document) of both sets.

  evalset.py --check                  exit 1 on any problem
  evalset.py --freeze --set NAME      rewrite NAME/SHA256SUMS (only when a set is deliberately
                                      changed)
"""

import argparse
import hashlib
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
SETS = ("eval", "dev")
TYPES = {"P": "PERSON", "O": "ORG", "A": "LOC"}
_MARK = re.compile(r"\[\[([A-Z]):([^\[\]]+?)\]\]")


def parse(marked):
    """(plain text, [[start, end, type], ...]) of a marked document; raises ValueError on a
    malformed mark or an unknown type."""
    text, spans, last = [], [], 0
    pos = 0
    for match in _MARK.finditer(marked):
        literal = marked[last:match.start()]
        if "[[" in literal or "]]" in literal:
            raise ValueError(f"malformed mark near {literal[-20:]!r}")
        text.append(literal)
        pos += len(literal)
        kind = TYPES.get(match.group(1))
        if kind is None:
            raise ValueError(f"unknown type in {match.group(0)!r}")
        value = match.group(2)
        spans.append([pos, pos + len(value), kind])
        text.append(value)
        pos += len(value)
        last = match.end()
    tail = marked[last:]
    if "[[" in tail or "]]" in tail:
        raise ValueError("malformed mark at the end")
    text.append(tail)
    return "".join(text), spans


def unannotated_repeats(text, spans):
    """Annotated texts that also occur outside every annotation of the document."""
    covered = [False] * len(text)
    for s, e, _ in spans:
        for i in range(s, e):
            covered[i] = True
    problems = []
    for value in sorted({text[s:e] for s, e, _ in spans}):
        for match in re.finditer(re.escape(value), text):
            if not any(covered[match.start():match.end()]):
                problems.append(f"{value!r} unannotated at {match.start()}")
    return problems


def _folder(which):
    return os.path.join(HERE, which)


def documents(which="eval"):
    """[(file name, text, spans)] of a set, in name order."""
    out = []
    for name in sorted(os.listdir(_folder(which))):
        if name.endswith(".txt"):
            with open(os.path.join(_folder(which), name), encoding="utf-8") as f:
                text, spans = parse(f.read())
            out.append((name, text, spans))
    return out


def _digests(folder):
    return {name: hashlib.sha256(open(os.path.join(folder, name), "rb").read()).hexdigest()
            for name in sorted(os.listdir(folder)) if name.endswith(".txt")}


def _sums(which):
    return os.path.join(_folder(which), "SHA256SUMS")


def check(which):
    """Problems of one set: pins that differ, malformed marks, annotated texts left unannotated."""
    folder = _folder(which)
    problems = []
    try:
        with open(_sums(which), encoding="utf-8") as f:
            pinned = dict(reversed(line.split()) for line in f if line.strip())
    except FileNotFoundError:
        pinned = {}
        problems.append(f"{which}/SHA256SUMS missing")
    if pinned and pinned != _digests(folder):
        problems.append(f"{which}/ differs from {which}/SHA256SUMS")
    for name in sorted(os.listdir(folder)):
        if not name.endswith(".txt"):
            continue
        try:
            text, spans = parse(open(os.path.join(folder, name), encoding="utf-8").read())
        except ValueError as error:
            problems.append(f"{name}: {error}")
            continue
        problems.extend(f"{name}: {p}" for p in unannotated_repeats(text, spans))
    return problems


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--check", action="store_true")
    parser.add_argument("--freeze", action="store_true")
    parser.add_argument("--set", choices=SETS, help="the set to freeze")
    args = parser.parse_args()
    if args.freeze:
        if not args.set:
            parser.error("--freeze needs --set")
        with open(_sums(args.set), "w", encoding="utf-8") as f:
            f.writelines(f"{digest}  {name}\n" for name, digest in _digests(_folder(args.set)).items())
    failed = False
    for which in SETS:
        problems = check(which)
        for p in problems:
            print(p, file=sys.stderr)
        failed = failed or bool(problems)
        counts = {}
        for _, _, spans in documents(which):
            for _, _, kind in spans:
                counts[kind] = counts.get(kind, 0) + 1
        print(f"{which}: {len(documents(which))} documents, entities {counts}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
