#!/usr/bin/python3
"""Writes tiny recognition models for the tests into the folder given as the only argument (run
with /usr/bin/python3 and Debian's python3-onnx; the same bytes on every run).

  blank_det.onnx     detector: "x" [1, 3, H, W] -> a map of zeros [1, 1, H, W] (nothing is text)
  ink_det.onnx       detector: map = sigmoid(-10 * red plane), so dark pixels are text
  short_det.onnx     detector: a map of one value, whatever the input size
  gray_rec.onnx      recogniser: "x" [n, 3, 48, W] -> logits [n, 1, 12]: one time step whose best
                     class is the gray level of the crop's top-left pixel (see GRAYS); table
                     "a" to "k", one per line, with a final line feed
  crlf_rec.onnx      gray_rec with the table "a\\r\\nb\\r\\n"
  empty_line_rec.onnx gray_rec with the table "a\\n\\nb" (an empty middle line, no final feed)
  no_table_rec.onnx  gray_rec without the "character" entry
  wrong_input_rec.onnx a recogniser whose input is named "y": running it always fails
"""

import os
import sys

import numpy as np
import onnx
from onnx import TensorProto, helper, numpy_helper

# Gray levels of the test crops: class k + 1 is read from a crop of level GRAYS[k].
GRAYS = [0, 20, 40, 60, 80, 100, 120, 140, 160, 180, 200]
LETTERS = "abcdefghijk"


def save(model, folder, name):
    model.ir_version = 8
    onnx.checker.check_model(model)
    onnx.save(model, os.path.join(folder, name))


def make(nodes, inputs, outputs, initialisers, table=None):
    graph = helper.make_graph(nodes, "fixture", inputs, outputs, initialisers)
    model = helper.make_model(graph, opset_imports=[helper.make_opsetid("", 13)])
    if table is not None:
        model.metadata_props.add(key="character", value=table)
    return model


def detector(kind):
    x = helper.make_tensor_value_info("x", TensorProto.FLOAT, [1, 3, "h", "w"])
    shape = [1, 1, 1, 1] if kind == "short" else [1, 1, "h", "w"]
    out = helper.make_tensor_value_info("map", TensorProto.FLOAT, shape)
    starts = numpy_helper.from_array(np.array([2], dtype=np.int64), "starts")
    ends = numpy_helper.from_array(np.array([3], dtype=np.int64), "ends")
    axes = numpy_helper.from_array(np.array([1], dtype=np.int64), "axes")
    scale = numpy_helper.from_array(np.array(-10.0 if kind == "ink" else 0.0, dtype=np.float32),
                                    "scale")
    nodes = [helper.make_node("Slice", ["x", "starts", "ends", "axes"], ["red"]),
             helper.make_node("Mul", ["red", "scale"], ["scaled"])]
    if kind == "ink":
        nodes.append(helper.make_node("Sigmoid", ["scaled"], ["map"]))
    elif kind == "blank":
        nodes.append(helper.make_node("Identity", ["scaled"], ["map"]))
    else:
        nodes.append(helper.make_node("ReduceMean", ["scaled"], ["map"], axes=[1, 2, 3],
                                      keepdims=1))
    return make(nodes, [x], [out], [starts, ends, axes, scale])


def recogniser(table, input_name="x"):
    x = helper.make_tensor_value_info(input_name, TensorProto.FLOAT, ["n", 3, 48, "w"])
    out = helper.make_tensor_value_info("logits", TensorProto.FLOAT, ["n", 1, len(GRAYS) + 1])
    # The blank class sits far from every level; class k + 1 at the normalised level of GRAYS[k].
    centres = [10.0] + [(g / 255.0 - 0.5) * 2.0 for g in GRAYS]
    inits = [
        numpy_helper.from_array(np.array([0, 0, 0, 0], dtype=np.int64), "starts"),
        numpy_helper.from_array(np.array([2 ** 62, 1, 1, 1], dtype=np.int64), "ends"),
        numpy_helper.from_array(np.array([0, 1, 2, 3], dtype=np.int64), "axes"),
        numpy_helper.from_array(np.array([-1, 1, 1], dtype=np.int64), "shape"),
        numpy_helper.from_array(np.array(centres, dtype=np.float32), "centres"),
        numpy_helper.from_array(np.array(-1000.0, dtype=np.float32), "sharpness"),
    ]
    nodes = [
        helper.make_node("Slice", [input_name, "starts", "ends", "axes"], ["corner"]),
        helper.make_node("Reshape", ["corner", "shape"], ["level"]),
        helper.make_node("Sub", ["level", "centres"], ["distance"]),
        helper.make_node("Mul", ["distance", "distance"], ["squared"]),
        helper.make_node("Mul", ["squared", "sharpness"], ["logits"]),
    ]
    return make(nodes, [x], [out], inits, table)


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    for kind in ("blank", "ink", "short"):
        save(detector(kind), folder, f"{kind}_det.onnx")
    save(recogniser("".join(letter + "\n" for letter in LETTERS)), folder, "gray_rec.onnx")
    save(recogniser("a\r\nb\r\n"), folder, "crlf_rec.onnx")
    save(recogniser("a\n\nb"), folder, "empty_line_rec.onnx")
    save(recogniser(None), folder, "no_table_rec.onnx")
    save(recogniser("a\n", input_name="y"), folder, "wrong_input_rec.onnx")


if __name__ == "__main__":
    main()
