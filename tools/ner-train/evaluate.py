#!/usr/bin/python3
"""Measures the engine on a frozen document set (evalset.py; the evaluation set unless --set
dev): every document is run through the real
engine (`kovra-probe detect`), once with the model folder and once without a model (rules, word
lists and organisation detector alone), and its persons, organisations and addresses are compared
with the annotations. Entity-level precision, recall and F1 per kind: "exact" counts a finding
only with the annotated boundaries, "overlap" counts a finding that overlaps an annotation of its
kind (and an annotation found by one).

  evaluate.py --probe build/tools/kovra-probe/kovra-probe --models tools/ner-train/model [--set dev]
"""

import argparse
import json
import re
import subprocess
import sys

import evalset
import negatives

KINDS = {"PERSON": "Person", "ORG": "Org", "LOC": "Address"}

# How people are addressed without their name (王老师, 欧阳总, 小李): the annotations leave these
# out, while the rules report them as persons on purpose. The "title forms aside" line does not
# count such findings at all, where they overlap no annotated name.
_TITLE_FORM = re.compile(
    r"^(?:[小老]\S|\S{1,2}(?:" +
    "|".join(sorted(set(negatives.TITLES) | {
        "先生", "女士", "小姐", "总", "师傅", "阿姨", "叔叔", "姐", "哥", "教授", "同学", "同志",
        "科长", "处长", "局长", "书记", "部长", "主席", "博士", "工", "总监", "董", "警官", "法官"},
        key=len, reverse=True)) + r"))$")


def detect(probe, models, text):
    result = subprocess.run([probe, "detect", "--models", models], input=text.encode("utf-8"),
                            capture_output=True, check=True)
    if b"\xe6\xa8\xa1\xe5\x9e\x8b\xe6\x9c\xaa\xe5\x8a\xa0\xe8\xbd\xbd" in result.stderr and \
            models != "/nonexistent":
        raise RuntimeError(result.stderr.decode("utf-8", "replace"))
    # Uncertain findings ("Unsure") are offered to the user for confirmation, not masked: they
    # do not count as found.
    return [(s["start"], s["end"], s["kind"]) for s in json.loads(result.stdout)
            if s["source"] != "Unsure"]


def score(gold, found, kind, overlap):
    g = [(s, e) for s, e, k in gold if k == kind]
    f = [(s, e) for s, e, k in found if k == kind]
    if overlap:
        hit_f = sum(any(s < ge and gs < e for gs, ge in g) for s, e in f)
        hit_g = sum(any(s < fe and fs < e for fs, fe in f) for s, e in g)
    else:
        hit_f = hit_g = len(set(g) & set(f))
    return hit_f, len(f), hit_g, len(g)


def without_title_forms(text, gold, found):
    """The findings less the persons that are only a title form and overlap no annotated person."""
    names = [(s, e) for s, e, k in gold if k == "Person"]
    return [(s, e, k) for s, e, k in found
            if not (k == "Person" and _TITLE_FORM.match(text[s:e]) and
                    not any(s < ge and gs < e for gs, ge in names))]


def figures(results, kind, overlap):
    """Precision, recall, F1 and the numbers found and annotated, over all documents."""
    hf = nf = hg = ng = 0
    for gold, found in results:
        a, b, c, d = score(gold, found, kind, overlap)
        hf, nf, hg, ng = hf + a, nf + b, hg + c, ng + d
    p = hf / nf if nf else 0.0
    r = hg / ng if ng else 0.0
    f1 = 2 * p * r / (p + r) if p + r else 0.0
    return p, r, f1, nf, ng


def person_line(results, out):
    p, r, f1, nf, ng = figures(results, "Person", False)
    print(f"  Person   exact, title forms aside {p:6.3f} {r:6.3f} {f1:6.3f}  ({nf}/{ng})", file=out)


def table(results, title, out):
    print(f"{title}", file=out)
    print(f"  {'kind':8} {'match':8} {'P':>6} {'R':>6} {'F1':>6}  (found/gold)", file=out)
    for kind in KINDS.values():
        for overlap in (False, True):
            p, r, f1, nf, ng = figures(results, kind, overlap)
            print(f"  {kind:8} {'overlap' if overlap else 'exact':8} {p:6.3f} {r:6.3f} {f1:6.3f}"
                  f"  ({nf}/{ng})", file=out)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--probe", required=True)
    parser.add_argument("--models", required=True)
    parser.add_argument("--set", choices=evalset.SETS, default="eval")
    parser.add_argument("--misses", action="store_true",
                        help="list missed and wrong entities (development set only: the "
                             "evaluation set stays unread)")
    args = parser.parse_args()
    if args.misses and args.set != "dev":
        parser.error("--misses lists the development set's entities only (--set dev)")
    problems = evalset.check(args.set)
    if problems:
        print("\n".join(problems), file=sys.stderr)
        return 1
    with_model, rules_only, with_model_names, rules_only_names = [], [], [], []
    for name, text, spans in evalset.documents(args.set):
        gold = [(s, e, KINDS[k]) for s, e, k in spans]
        found = detect(args.probe, args.models, text)
        alone = detect(args.probe, "/nonexistent", text)
        with_model.append((gold, found))
        rules_only.append((gold, alone))
        with_model_names.append((gold, without_title_forms(text, gold, found)))
        rules_only_names.append((gold, without_title_forms(text, gold, alone)))
        if args.misses:
            fset = set(found)
            for s, e, k in gold:
                if (s, e, k) not in fset:
                    print(f"  miss {name} {k} {text[s:e]!r}")
            gset = set(gold)
            for s, e, k in found:
                if k in KINDS.values() and (s, e, k) not in gset:
                    print(f"  extra {name} {k} {text[s:e]!r}")
    table(with_model, "rules and model", sys.stdout)
    person_line(with_model_names, sys.stdout)
    table(rules_only, "rules alone", sys.stdout)
    person_line(rules_only_names, sys.stdout)
    return 0


if __name__ == "__main__":
    sys.exit(main())
