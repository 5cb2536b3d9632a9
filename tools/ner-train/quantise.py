#!/usr/bin/python3
"""Quantises an exported model's weights to int8: every two-dimensional float32 initializer of at
least 1024 values becomes an int8 tensor with float scales (symmetric, zero point 0) and a
DequantizeLinear node that restores it, so the graph computes with the weights it was trained
with, up to rounding, from a file about a quarter of the size. Weights of matrix products get
one scale per row, restored once; an embedding table read by a Gather gets one scale for the
whole table and stays int8 in the run: only the rows gathered are restored. Uses only
python3-onnx.

  quantise.py --in model.onnx --out model.int8.onnx
"""

import argparse

import numpy as np
import onnx
from onnx import TensorProto, helper, numpy_helper

MIN_VALUES = 1024


def quantise_gathered(graph, init, weights, kept):
    """Quantises a table read only by Gather nodes: they gather int8 rows, restored after."""
    peak = float(np.abs(weights).max())
    scale = np.float32(peak / 127.0 if peak > 0 else 1.0)
    q = np.clip(np.rint(weights / scale), -127, 127).astype(np.int8)
    name = init.name
    kept.append(numpy_helper.from_array(q, name + "_int8"))
    kept.append(numpy_helper.from_array(np.array(scale, np.float32), name + "_scale"))
    kept.append(numpy_helper.from_array(np.array(0, np.int8), name + "_zero"))
    restored = []
    for node in graph.node:
        if node.op_type == "Gather" and node.input[0] == name:
            node.input[0] = name + "_int8"
            out = node.output[0]
            node.output[0] = out + "_int8"
            restored.append((node, helper.make_node(
                "DequantizeLinear", [out + "_int8", name + "_scale", name + "_zero"], [out],
                name=out + "_dequantize")))
    return restored


def quantise(model):
    graph = model.graph
    kept, nodes, after = [], [], []
    readers = {}
    for node in graph.node:
        for i, name in enumerate(node.input):
            readers.setdefault(name, []).append((node.op_type, i))
    for init in graph.initializer:
        weights = numpy_helper.to_array(init)
        if init.data_type != TensorProto.FLOAT or weights.size < MIN_VALUES or weights.ndim != 2:
            kept.append(init)
            continue
        if all(op == "Gather" and i == 0 for op, i in readers.get(init.name, [])):
            after.extend(quantise_gathered(graph, init, weights, kept))
            continue
        # One scale per row (axis 0): embedding rows, and the output columns of MatMul weights
        # stored as [in, out] get a scale per input row, which keeps every row's own range.
        peak = np.abs(weights).max(axis=1)
        scale = np.where(peak > 0, peak / 127.0, 1.0).astype(np.float32)
        q = np.clip(np.rint(weights / scale[:, None]), -127, 127).astype(np.int8)
        name = init.name
        kept.append(numpy_helper.from_array(q, name + "_int8"))
        kept.append(numpy_helper.from_array(scale, name + "_scale"))
        kept.append(numpy_helper.from_array(np.zeros(scale.shape, np.int8), name + "_zero"))
        nodes.append(helper.make_node("DequantizeLinear",
                                      [name + "_int8", name + "_scale", name + "_zero"], [name],
                                      axis=0, name=name + "_dequantize"))
    del graph.initializer[:]
    graph.initializer.extend(kept)
    ordered = list(nodes)
    for node in graph.node:
        ordered.append(node)
        ordered.extend(dq for gather, dq in after if gather is node)
    del graph.node[:]
    graph.node.extend(ordered)
    onnx.checker.check_model(model)
    return model


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--in", dest="source", required=True)
    parser.add_argument("--out", required=True)
    args = parser.parse_args()
    model = onnx.load(args.source)
    onnx.save(quantise(model), args.out)


if __name__ == "__main__":
    main()
