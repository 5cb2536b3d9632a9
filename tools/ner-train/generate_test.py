#!/usr/bin/python3
"""Checks the generated training text where a fault would teach the model to cut names short:
every person span must become exactly one S or one B I* E run of tokens, with no token reaching
over its edge; every genre must give plenty of three-character names and names with a compound
surname; and a copy of a hand-written document must give one text the same replacement wherever
it recurs and leave everything between the marks as written."""

import random
import re
import sys

import evalset
import generate
import lists
import negatives
import tokens
import written

DOCS_PER_GENRE = 60
MIN_LONG_SHARE = 0.65  # names of three or more Chinese characters among a genre's Chinese names
MIN_COMPOUND_SHARE = 0.06  # names with a compound surname among them

_RUN = re.compile(r"^(S|BI*E)$")


def _label_faults(doc):
    """The faults of one document's person labels, as texts."""
    pieces = tokens.pieces(doc["text"])
    vocab = {piece: i + len(tokens.SPECIALS) for i, (piece, _, _, _) in enumerate(pieces)}
    longest = max((len(p) for p in vocab), default=1)
    toks = tokens.tokenize(doc["text"], vocab, longest)
    labels = [tokens.LABELS[i] for i in tokens.token_labels(toks, doc["spans"])]
    faults = []
    for start, end, kind in doc["spans"]:
        if kind != "PERSON":
            continue
        name = doc["text"][start:end]
        inside = [n for n, (_, s, e) in enumerate(toks) if s >= start and e <= end]
        across = [n for n, (_, s, e) in enumerate(toks) if s < end and e > start and
                  not (s >= start and e <= end)]
        run = "".join(labels[n][0] for n in inside)
        if across or not _RUN.match(run) or any(not labels[n].endswith("-PERSON") for n in inside):
            faults.append(f"{name!r}: labels {[labels[n] for n in inside]}, "
                          f"{len(across)} token(s) across its edges")
    return faults


def _written_faults():
    """Faults of the copies of a small written document: the same name twice, a surname with a
    title left unmarked, an organisation and an address."""
    marked = ("尊敬的[[P:林嘉怡]]女士：\n您好！[[P:林嘉怡]]在[[O:杭州青禾电子科技有限公司]]任职，"
              "住[[A:杭州市西湖区文三路90号]]。王老师和[[P:David Chen]]也来了。")
    text, spans = evalset.parse(marked)
    rng = random.Random(3)
    faults = []
    for _ in range(20):
        doc = written.copy(text, spans, rng)
        faults.extend(f"written copy: {fault}" for fault in _label_faults(doc))
        values = [doc["text"][s:e] for s, e, _ in doc["spans"]]
        if values[0] != values[1]:
            faults.append(f"written copy: one name replaced by two: {values[:2]}")
        if not _is_chinese(values[0]) or _is_chinese(values[4]) or values[0] == "林嘉怡":
            faults.append(f"written copy: names not replaced as their script: {values}")
        rest = doc["text"]
        for s, e, _ in sorted(doc["spans"], reverse=True):
            rest = rest[:s] + "|" + rest[e:]
        if rest != "尊敬的|女士：\n您好！|在|任职，住|。王老师和|也来了。":
            faults.append(f"written copy: text between the marks changed: {rest!r}")
    return faults


def _is_chinese(name):
    return all("\u4e00" <= c <= "\u9fff" or c in " \u3000" for c in name)


def main():
    failures = []
    compound = tuple(lists.surnames()[0]) + tuple(generate.entities.EXTRA_COMPOUND_SURNAMES)
    for genre in generate.TEMPLATES:
        rng = random.Random(genre)
        long_names = compound_names = chinese = 0
        for _ in range(DOCS_PER_GENRE):
            text, spans = "", []
            for template in generate.TEMPLATES[genre]:
                sentence, found = generate.fill(template, rng)
                offset = len(text) + 1 if text else 0
                text = (text + "\n" if text else "") + sentence
                spans.extend([s + offset, e + offset, k] for s, e, k in found)
            doc = {"text": text, "spans": spans}
            failures.extend(f"{genre}: {fault}" for fault in _label_faults(doc))
            for start, end, kind in spans:
                name = text[start:end]
                if kind != "PERSON" or not _is_chinese(name):
                    continue
                chinese += 1
                long_names += len(name.replace(" ", "").replace("\u3000", "")) >= 3
                compound_names += name.startswith(compound)
        if not chinese:
            continue
        if long_names / chinese < MIN_LONG_SHARE:
            failures.append(f"{genre}: {long_names}/{chinese} names of three or more characters")
        if compound_names / chinese < MIN_COMPOUND_SHARE:
            failures.append(f"{genre}: {compound_names}/{chinese} names with a compound surname")
    rng = random.Random(1)
    for template in negatives.TEMPLATES:
        for _ in range(20):
            sentence, found = generate.fill(template, rng)
            failures.extend(f"negative: {fault}"
                            for fault in _label_faults({"text": sentence, "spans": found}))
    failures.extend(_written_faults())
    for failure in failures[:40]:
        print("FAIL", failure)
    print(f"{len(generate.TEMPLATES)} genres checked, {len(failures)} faults")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
