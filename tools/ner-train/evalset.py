#!/usr/bin/python3
"""The frozen evaluation set: documents in eval/ written for the purpose, in genres and by
writers the generator does not imitate, with entities marked inline as [[P:name]], [[O:org]] and
[[A:address]]. Never trained on. eval/SHA256SUMS pins every document; `evalset.py --check`
verifies the pins and the annotations (well-formed marks, known types, and no annotated text that
also stands unannotated elsewhere in the same document).

  evalset.py --check        exit 1 on any problem
  evalset.py --freeze       rewrite eval/SHA256SUMS (only when the set is deliberately changed)
"""

import argparse
import hashlib
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
EVAL_DIR = os.path.join(HERE, "eval")
SUMS = os.path.join(EVAL_DIR, "SHA256SUMS")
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


def documents():
    """[(file name, text, spans)] of the set, in name order."""
    out = []
    for name in sorted(os.listdir(EVAL_DIR)):
        if name.endswith(".txt"):
            with open(os.path.join(EVAL_DIR, name), encoding="utf-8") as f:
                text, spans = parse(f.read())
            out.append((name, text, spans))
    return out


def _digests():
    return {name: hashlib.sha256(open(os.path.join(EVAL_DIR, name), "rb").read()).hexdigest()
            for name in sorted(os.listdir(EVAL_DIR)) if name.endswith(".txt")}


def check():
    problems = []
    try:
        pinned = dict(reversed(line.split()) for line in open(SUMS, encoding="utf-8") if line.strip())
    except FileNotFoundError:
        pinned = {}
        problems.append("eval/SHA256SUMS missing")
    if pinned and pinned != _digests():
        problems.append("eval/ differs from eval/SHA256SUMS")
    for name in sorted(os.listdir(EVAL_DIR)):
        if not name.endswith(".txt"):
            continue
        try:
            text, spans = parse(open(os.path.join(EVAL_DIR, name), encoding="utf-8").read())
        except ValueError as error:
            problems.append(f"{name}: {error}")
            continue
        problems.extend(f"{name}: {p}" for p in unannotated_repeats(text, spans))
    return problems


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--check", action="store_true")
    parser.add_argument("--freeze", action="store_true")
    args = parser.parse_args()
    if args.freeze:
        with open(SUMS, "w", encoding="utf-8") as f:
            f.writelines(f"{digest}  {name}\n" for name, digest in _digests().items())
    problems = check()
    for p in problems:
        print(p, file=sys.stderr)
    counts = {}
    for _, _, spans in documents():
        for _, _, kind in spans:
            counts[kind] = counts.get(kind, 0) + 1
    print(f"{len(documents())} documents, entities {counts}")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
