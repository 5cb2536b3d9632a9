#!/usr/bin/python3
"""The training tokenizer must cut text exactly as the engine does, or the model learns from
tokens it never sees. These are the engine tokenizer's own cases (its unit test's vocabulary and
expectations), run against the mirror."""

import sys

import tokens

UNK = 100
VOCAB = {"[UNK]": UNK, "中": 1, "国": 2, "hell": 3, "##o": 4, ",": 5, "a": 6, "ab": 7, "abc": 8,
         "##b": 9, "20": 10, "##24": 11, "年": 12, "ａ": 13, "i\u0307": 14, "σ": 15, "x": 16}
LONGEST = max(len(t) for t in VOCAB)

CASES = [
    (" \n\t\u3000\u00a0 ", []),
    ("中国人", [(1, 0, 1), (2, 1, 2), (UNK, 2, 3)]),
    ("HELLO", [(3, 0, 4), (4, 4, 5)]),
    ("中hello,", [(1, 0, 1), (3, 1, 5), (4, 5, 6), (5, 6, 7)]),
    ("abcb", [(8, 0, 3), (9, 3, 4)]),
    ("hellxyz ab", [(3, 0, 4), (UNK, 4, 7), (7, 8, 10)]),
    ("zz x", [(UNK, 0, 2), (16, 3, 4)]),
    ("2024年", [(10, 0, 2), (11, 2, 4), (12, 4, 5)]),
    ("Ａ", [(13, 0, 1)]),
    ("\u0130", [(14, 0, 1)]),
    ("Σ", [(15, 0, 1)]),
    ("中 国 HELLO", [(1, 0, 1), (2, 2, 3), (3, 4, 8), (4, 8, 9)]),
]

LABEL_CASES = [
    # text, spans, labels by name
    ("张三在北京", [[0, 2, "PERSON"], [3, 5, "LOC"]],
     ["B-PERSON", "E-PERSON", "O", "B-LOC", "E-LOC"]),
    ("林　涛来了", [[0, 3, "PERSON"]], ["B-PERSON", "E-PERSON", "O", "O"]),
    ("Tom Lee 到", [[0, 7, "PERSON"]], ["B-PERSON", "E-PERSON", "O"]),
    ("王", [[0, 1, "PERSON"]], ["S-PERSON"]),
    ("甲乙丙丁", [[0, 4, "ORG"]], ["B-ORG", "I-ORG", "I-ORG", "E-ORG"]),
]


def main():
    failures = 0
    for text, expected in CASES:
        got = tokens.tokenize(text, VOCAB, LONGEST)
        if got != expected:
            failures += 1
            print(f"FAIL tokenize {text!r}: {got} != {expected}")
    vocab = {c: i for i, c in enumerate("张三在北京林涛来了王甲乙丙丁到")} | {"tom": 30, "lee": 31}
    for text, spans, expected in LABEL_CASES:
        toks = tokens.tokenize(text, vocab, 3)
        got = [tokens.LABELS[i] for i in tokens.token_labels(toks, spans)]
        if got != expected:
            failures += 1
            print(f"FAIL labels {text!r} {spans}: {got} != {expected}")
    print(f"{len(CASES) + len(LABEL_CASES) - failures} passed, {failures} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
