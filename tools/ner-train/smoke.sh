#!/usr/bin/env bash
# A quick run of the whole training pipeline on a few documents: generate, build the vocabulary,
# train a few steps, export, quantise, and load the result through the engine (kovra-probe detect
# with the model folder), which must answer without a loading error. Also checks the evaluation
# and development sets against their pins. Usage: smoke.sh KOVRA_PROBE
set -euo pipefail
probe="$(realpath "$1")"
here="$(cd "$(dirname "$0")" && pwd)"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
py=/usr/bin/python3
export OPENBLAS_NUM_THREADS=2 OMP_NUM_THREADS=2
cd "$here"
$py evalset.py --check >/dev/null
$py generate.py --out "$work/train.jsonl" --docs 20 --seed 7
$py vocab.py --data "$work/train.jsonl" --out "$work/vocab.txt" >/dev/null
$py train.py --data "$work/train.jsonl" --vocab "$work/vocab.txt" --out "$work/model.pt" \
  --steps 2 --threads 2 --width 32 --hidden 64 --layers 1 >/dev/null
$py export.py --weights "$work/model.pt" --vocab "$work/vocab.txt" --out-dir "$work/model" \
  2>/dev/null
$py quantise.py --in "$work/model/model.onnx" --out "$work/model/model.int8.onnx"
# A text longer than one window, so that the exported model runs at several lengths.
text=$(for _ in $(seq 1 40); do printf '原告张伟住北京市朝阳区建国路88号，'; done)
out=$(printf '%s' "$text" | "$probe" detect --models "$work/model" 2>"$work/stderr")
if [ -s "$work/stderr" ]; then
  echo "FAIL the engine did not load or run the smoke model:"; cat "$work/stderr"; exit 1
fi
case "$out" in
  '['*']') echo "ner-train smoke ok" ;;
  *) echo "FAIL unexpected detect output: $out"; exit 1 ;;
esac
