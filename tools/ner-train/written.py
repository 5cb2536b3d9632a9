"""Documents written for training by hand (written/*.txt, marked like the evaluation set with
[[P:name]], [[O:org]] and [[A:address]]): natural prose, chats, forms and letters, many of them
with few or no names, so that the model sees how ordinary words stand in real sentences. The
generator takes each several times, every copy after the first with its names (and about half of
its organisations and addresses) replaced by generated ones, the same replacement wherever the
same text recurs in a document."""

import os

import entities
import evalset

WRITTEN_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "written")


def load():
    """[(text, spans)] of the written documents, in name order."""
    out = []
    for name in sorted(os.listdir(WRITTEN_DIR)):
        if name.endswith(".txt"):
            with open(os.path.join(WRITTEN_DIR, name), encoding="utf-8") as f:
                out.append(evalset.parse(f.read()))
    return out


def _replacement(kind, value, rng):
    if kind == "PERSON":
        if all(c < "\u2e80" for c in value):  # a Western name
            return entities.english_name(rng)
        return entities.chinese_name(rng)
    if rng.random() < 0.5:
        return value
    return entities.org(rng) if kind == "ORG" else entities.address(rng)


def copy(text, spans, rng):
    """One copy of a written document with its entities replaced."""
    chosen = {}
    out, new_spans, last, pos = [], [], 0, 0
    for start, end, kind in sorted(spans):
        literal = text[last:start]
        out.append(literal)
        pos += len(literal)
        key = (kind, text[start:end])
        if key not in chosen:
            chosen[key] = _replacement(kind, text[start:end], rng)
        value = chosen[key]
        new_spans.append([pos, pos + len(value), kind])
        out.append(value)
        pos += len(value)
        last = end
    out.append(text[last:])
    return {"text": "".join(out), "spans": new_spans}


def documents(rng, copies):
    """Every written document `copies` times: first as written, then with replaced entities."""
    out = []
    for text, spans in load():
        out.append({"text": text, "spans": spans})
        out.extend(copy(text, spans, rng) for _ in range(copies - 1))
    return out
