#!/usr/bin/python3
"""Makes the recogniser the engine loads (rec_logits.onnx) from the shipped one.

    make_rec_logits.py REC_MODEL CHARACTER_TABLE OUTPUT

The shipped recogniser ends in a Softmax over the classes; the engine decodes logits and computes
the probability of the best class itself, so the Softmax is removed: the graph output becomes the
Softmax's input. The character table (one entry per line) is stored in the model's custom metadata
under "character". The output is written under a temporary name and renamed into place, so an
interrupted run never leaves a half-written model.
"""

import os
import sys

import onnx


def strip_final_softmax(model):
    graph = model.graph
    if len(graph.output) != 1:
        sys.exit(f"expected one graph output, found {len(graph.output)}")
    output = graph.output[0]
    producers = [node for node in graph.node if output.name in node.output]
    if len(producers) != 1 or producers[0].op_type != "Softmax":
        found = ", ".join(node.op_type for node in producers) or "nothing"
        sys.exit(f"the graph output {output.name} is made by {found}, not by one Softmax")
    softmax = producers[0]
    if any(softmax.output[0] in node.input for node in graph.node):
        sys.exit("the final Softmax feeds other nodes")
    logits = softmax.input[0]
    graph.node.remove(softmax)
    output.name = logits  # same shape and element type as the Softmax's output


def store_table(model, table_path):
    with open(table_path, "rb") as table:
        text = table.read().decode("utf-8")
    for entry in list(model.metadata_props):
        if entry.key == "character":
            model.metadata_props.remove(entry)
    model.metadata_props.add(key="character", value=text)


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    source, table_path, target = sys.argv[1:]
    model = onnx.load(source)
    strip_final_softmax(model)
    store_table(model, table_path)
    onnx.checker.check_model(model)
    temporary = target + ".tmp"
    onnx.save(model, temporary)
    os.replace(temporary, target)


if __name__ == "__main__":
    main()
