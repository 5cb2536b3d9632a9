#!/usr/bin/python3
"""Builds vocab.txt: the special tokens, every character the training data uses at least twice
and every character of the engine's surname, region and organisation lists (lower-cased, as the
tokenizer looks them up), then ASCII pieces: single letters and digits, with and without "##",
and the ASCII words the data uses often enough, so that no ASCII word falls to [UNK].

  vocab.py --data train.jsonl --out vocab.txt
"""

import argparse
import collections
import json
import string

import lists
import tokens


def build(texts, min_chars=2, min_words=5):
    chars, words = collections.Counter(), collections.Counter()
    for text in texts:
        for piece, _, _, word in tokens.pieces(text):
            (words if word else chars)[piece] += 1
    listed = set()
    compound, common, single = lists.surnames()
    for entry in compound + common + single + lists.provinces() + lists.cities() + \
            lists.builtin_orgs() + lists.org_suffixes():
        listed.update(piece for piece, _, _, word in tokens.pieces(entry) if not word)
    keep = sorted({c for c, n in chars.items() if n >= min_chars} | listed)
    alnum = string.ascii_lowercase + string.digits
    ascii_pieces = list(alnum) + ["##" + c for c in alnum]
    ascii_pieces += sorted(w for w, n in words.items() if n >= min_words and len(w) > 1)
    out = list(tokens.SPECIALS)
    seen = set(out)
    for entry in keep + ascii_pieces:
        if entry not in seen:
            seen.add(entry)
            out.append(entry)
    return out


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--data", required=True)
    parser.add_argument("--out", required=True)
    args = parser.parse_args()
    with open(args.data, encoding="utf-8") as f:
        texts = [json.loads(line)["text"] for line in f]
    entries = build(texts)
    with open(args.out, "w", encoding="utf-8", newline="\n") as f:
        f.write("".join(e + "\n" for e in entries))
    print(f"vocab: {len(entries)} entries")


if __name__ == "__main__":
    main()
