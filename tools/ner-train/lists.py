"""The word lists the generator draws entities from, read where they live: the engine's own
surname, region and organisation data (parsed out of its C++ sources, never retyped) and the
person, place and organisation words of jieba's dictionary (Debian's python3-jieba)."""

import functools
import os
import re

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
SRC = os.path.join(ROOT, "kovra-engine", "src")

_LITERAL = re.compile(r'(?:U|u8)?"((?:[^"\\]|\\.)*)"')


def _constant(path, name):
    """The text of the string literals of constant `name` in `path`, joined in order (for an
    array, the elements joined with "|")."""
    with open(os.path.join(SRC, path), encoding="utf-8") as f:
        source = f.read()
    match = re.search(r"\b" + re.escape(name) + r"\b(\[\])?\s*=\s*(.*?);", source, re.S)
    if not match:
        raise KeyError(f"{name} not found in {path}")
    parts = [bytes(p, "utf-8").decode("unicode_escape").encode("latin-1").decode("utf-8")
             if "\\" in p else p for p in _LITERAL.findall(match.group(2))]
    return "|".join(parts) if match.group(1) else "".join(parts)


def _alternation(path, name):
    return [w for w in _constant(path, name).split("|") if w]


@functools.cache
def surnames():
    """(compound surnames, frequent one-character surnames, all one-character surnames)."""
    every = _alternation("lexicon/surnames.h", "SURNAMES")
    common = _alternation("lexicon/surnames.h", "COMMON_SURNAMES")
    return [s for s in every if len(s) == 2], common, [s for s in every if len(s) == 1]


@functools.cache
def provinces():
    return _alternation("lexicon/places.h", "PROVINCES")


@functools.cache
def cities():
    return _alternation("lexicon/places.h", "CITIES")


@functools.cache
def builtin_orgs():
    """The engine's built-in organisation list, entries of every non-comment line."""
    out = []
    for line in _constant("orgs/org_list_data.h", "BUILTIN_ORG_LIST").split("\n"):
        if line and not line.startswith("#"):
            out.extend(e for e in line.split("|") if e)
    return out


@functools.cache
def org_suffixes():
    return _alternation("orgs/org_words.h", "ORG_SUFFIXES")


@functools.cache
def bodies():
    """Government and judicial body names (generic and national)."""
    return (_alternation("lexicon/org_bodies.h", "GENERIC_BODIES"),
            _alternation("lexicon/org_bodies.h", "NATIONAL_BODIES"))


def _jieba_dict():
    import jieba
    return os.path.join(os.path.dirname(jieba.__file__), "dict.txt")


@functools.cache
def jieba_words():
    """jieba dictionary words by tag: {"nr": [...], "ns": [...], "nt": [...], "n": [...], ...}
    (only the tags the generator uses, frequency order)."""
    wanted = {"nr", "ns", "nt", "n", "v", "a", "nz"}
    out = {t: [] for t in wanted}
    with open(_jieba_dict(), encoding="utf-8") as f:
        for line in f:
            parts = line.split()
            if len(parts) == 3 and parts[2] in wanted:
                out[parts[2]].append((int(parts[1]), parts[0]))
    return {t: [w for _, w in sorted(v, reverse=True)] for t, v in out.items()}


if __name__ == "__main__":
    c, common, single = surnames()
    print(len(c), len(common), len(single), len(provinces()), len(cities()), len(builtin_orgs()),
          len(org_suffixes()), [len(b) for b in bodies()])
    print(c[:5], org_suffixes()[:8], builtin_orgs()[:5], bodies()[0][:5])
    j = jieba_words()
    print({t: len(v) for t, v in j.items()}, j["nr"][:20], j["ns"][:10], j["nt"][:10])
