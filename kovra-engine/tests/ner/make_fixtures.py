#!/usr/bin/python3
"""Writes the named-entity test models into fixtures/ (run with /usr/bin/python3 and Debian's
python3-onnx; the output is deterministic, so running it again changes nothing).

Every model maps token ids to label scores through a fixed table: logits[0, r, :] = TABLE[ids[r]],
so a test knows the scores of every token from its id alone. The inputs are those the loader's
models take ("input_ids", "attention_mask", "token_type_ids", int64 [1, m]); the attention mask and
the token type ids enter the result as (mask - 1 + type) * 1000 added to every score, which is 0
exactly when the mask is all ones and the type ids all zeros.

  model.onnx        the model: output "logits" float32 [1, m, L]; metadata entry "fixture" = "ner"
  no_logits.onnx    the same scores under the output name "scores"
  flat_logits.onnx  "logits" of shape [m, L] (two dimensions)
  int_logits.onnx   "logits" as int64 [1, m, L]
  vocab.txt, labels.json  the vocabulary and label names of model.onnx
"""

import json
import os

import numpy as np
import onnx
from onnx import TensorProto, helper, numpy_helper

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "fixtures")

LABELS = ["O", "B-PERSON", "I-PERSON", "E-PERSON", "S-PERSON", "B-ORG", "I-ORG", "E-ORG",
          "S-ORG", "B-LOC", "I-LOC", "E-LOC", "S-LOC", "B-PER"]

# Token, then the label it scores highest (None: O) and how; see `row`.
VOCAB = [
    ("[PAD]", None), ("[UNK]", None), ("[CLS]", None), ("[SEP]", None),
    ("张", "B-PERSON"), ("三", "E-PERSON"), ("李", "S-PERSON"),
    ("北", "B-LOC"), ("京", "E-LOC"),
    ("华", "B-ORG"), ("为", "I-ORG"), ("司", "E-ORG"),
    ("在", None), ("和", None), ("，", None),
    ("王", "uncertain:S-PERSON"),  # O best, O probability about 0.85, S-PERSON next
    ("hell", None), ("##o", None), ("world", "S-ORG"),
    ("某", "B-PER"),  # a type outside the kind table
    ("赵", "uncertain:B-PERSON"), ("六", "uncertain:E-PERSON"),  # a two-character uncertain name
]

STRONG = 8.0


def row(label):
    """The scores of one token: STRONG for its label, 0 elsewhere; O tokens score O highest."""
    scores = np.zeros(len(LABELS), dtype=np.float32)
    if label is None:
        scores[0] = STRONG
    elif label.startswith("uncertain:"):
        # p(O) = e^a / (e^a + e^b + (L - 2)), with the other labels at 0: a = 4.8, b = 2.2 gives
        # p(O) = 0.853, so O stays best while the recall threshold 0.1 lets S-PERSON in.
        scores[0] = 4.8
        scores[LABELS.index(label.split(":", 1)[1])] = 2.2
    else:
        scores[LABELS.index(label)] = STRONG
    return scores


TABLE = np.stack([row(label) for _, label in VOCAB])


def graph(output_name, output_type, flat):
    seq = "sequence"
    inputs = [helper.make_tensor_value_info(name, TensorProto.INT64, [1, seq])
              for name in ("input_ids", "attention_mask", "token_type_ids")]
    nodes = [
        helper.make_node("Gather", ["table", "input_ids"], ["looked_up"], axis=0),
        helper.make_node("Sub", ["attention_mask", "one"], ["mask_off"]),
        helper.make_node("Add", ["mask_off", "token_type_ids"], ["off"]),
        helper.make_node("Cast", ["off"], ["off_f"], to=TensorProto.FLOAT),
        helper.make_node("Mul", ["off_f", "thousand"], ["penalty"]),
        helper.make_node("Unsqueeze", ["penalty", "last_axis"], ["penalty3"]),
        helper.make_node("Add", ["looked_up", "penalty3"], ["logits_f"]),
    ]
    last = "logits_f"
    if flat:
        nodes.append(helper.make_node("Squeeze", [last, "first_axis"], ["flat"]))
        last = "flat"
    if output_type == TensorProto.INT64:
        nodes.append(helper.make_node("Cast", [last], ["as_int"], to=TensorProto.INT64))
        last = "as_int"
    nodes.append(helper.make_node("Identity", [last], [output_name]))
    shape = [seq, len(LABELS)] if flat else [1, seq, len(LABELS)]
    initializers = [
        numpy_helper.from_array(TABLE, "table"),
        numpy_helper.from_array(np.array(1, dtype=np.int64), "one"),
        numpy_helper.from_array(np.array(1000.0, dtype=np.float32), "thousand"),
        numpy_helper.from_array(np.array([2], dtype=np.int64), "last_axis"),
    ]
    if flat:
        initializers.append(numpy_helper.from_array(np.array([0], dtype=np.int64), "first_axis"))
    outputs = [helper.make_tensor_value_info(output_name, output_type, shape)]
    return helper.make_graph(nodes, "ner_fixture", inputs, outputs, initializers)


def write_model(name, output_name="logits", output_type=TensorProto.FLOAT, flat=False,
                metadata=None):
    model = helper.make_model(graph(output_name, output_type, flat),
                              opset_imports=[helper.make_opsetid("", 13)],
                              producer_name="kovra-fixtures")
    model.ir_version = 8
    for key, value in (metadata or {}).items():
        entry = model.metadata_props.add()
        entry.key, entry.value = key, value
    onnx.checker.check_model(model)
    with open(os.path.join(OUT, name), "wb") as f:
        f.write(model.SerializeToString())


def main():
    os.makedirs(OUT, exist_ok=True)
    write_model("model.onnx", metadata={"fixture": "ner"})
    write_model("no_logits.onnx", output_name="scores")
    write_model("flat_logits.onnx", flat=True)
    write_model("int_logits.onnx", output_type=TensorProto.INT64)
    with open(os.path.join(OUT, "vocab.txt"), "w", encoding="utf-8", newline="\n") as f:
        f.write("".join(token + "\n" for token, _ in VOCAB))
    with open(os.path.join(OUT, "labels.json"), "w", encoding="utf-8", newline="\n") as f:
        f.write(json.dumps(LABELS, ensure_ascii=False) + "\n")


if __name__ == "__main__":
    main()
