#!/usr/bin/python3
"""Exports trained weights (train.py) to the ONNX form the engine loads: inputs "input_ids",
"attention_mask" and "token_type_ids" (int64 [1, sequence]), output "logits" (float32
[1, sequence, labels]); writes labels.json and copies vocab.txt beside it.

  export.py --weights model.pt --vocab vocab.txt --out-dir DIR [--withhold ORG,LOC] [--o-bias B]
                                                                  (writes DIR/model.onnx)

--withhold names entity types whose labels are written as "TYPE-withheld" (B-ORG-withheld ...):
the network still scores them, so their tokens stay out of the other entities, but the engine
maps no kind to them and reports nothing for them. For types the rules find better than the
model does.

--o-bias adds B to the score of the label O: a token is then called part of an entity only when
the network is that much surer of it, trading recall for precision (chosen on the development set).
"""

import argparse
import json
import os
import shutil

import torch

import tokens
from model import Tagger


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--weights", required=True)
    parser.add_argument("--vocab", required=True)
    parser.add_argument("--out-dir", required=True)
    parser.add_argument("--withhold", default="")
    parser.add_argument("--o-bias", type=float, default=0.0)
    args = parser.parse_args()
    withheld = {t for t in args.withhold.split(",") if t}
    saved = torch.load(args.weights)
    c = saved["config"]
    model = Tagger(c["vocab_size"], c["labels"], c["width"], c["layers"], c["heads"], c["hidden"],
                   local=c.get("local", 0))
    model.load_state_dict(saved["state"])
    model.eval()
    with torch.no_grad():
        model.out.bias[tokens.LABELS.index("O")] += args.o_bias
    for layer in model.layers:  # the engine runs one text at a time
        layer.single = True
    os.makedirs(args.out_dir, exist_ok=True)
    ids = torch.tensor([[tokens.CLS, 5, 6, 7, tokens.SEP]], dtype=torch.long)
    ones = torch.ones_like(ids)
    zeros = torch.zeros_like(ids)
    axes = {1: "sequence"}
    torch.onnx.export(model, (ids, ones, zeros), os.path.join(args.out_dir, "model.onnx"),
                      input_names=["input_ids", "attention_mask", "token_type_ids"],
                      output_names=["logits"], opset_version=17, do_constant_folding=True,
                      dynamic_axes={"input_ids": axes, "attention_mask": axes,
                                    "token_type_ids": axes, "logits": axes})
    with open(os.path.join(args.out_dir, "labels.json"), "w", encoding="utf-8",
              newline="\n") as f:
        labels = [f"{label}-withheld" if label[2:] in withheld else label
                  for label in tokens.LABELS]
        f.write(json.dumps(labels, ensure_ascii=False) + "\n")
    shutil.copyfile(args.vocab, os.path.join(args.out_dir, "vocab.txt"))


if __name__ == "__main__":
    main()
