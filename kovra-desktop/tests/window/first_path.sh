#!/usr/bin/env bash
# The page's first path in the real `kovra` window (run under xvfb-run by CTest): first_path.js
# drives the page through the test hook of `kovra-window-smoke` (window-smoke/smoke_hook.h); this
# checks what it saw.
#   first_path.sh WINDOW_SMOKE_BINARY WORK_FOLDER
set -euo pipefail
binary="$1"
work="$2"
here="$(cd "$(dirname "$0")" && pwd)"

rm -rf "$work"
mkdir -p "$work/data" "$work/logs"
export KOVRA_DATA_DIR="$work/data" KOVRA_LOG_DIR="$work/logs"
export KOVRA_SMOKE_SCRIPT="$here/first_path.js" KOVRA_SMOKE_RESULT="$work/result.json"
export KOVRA_SMOKE_SCREENSHOT="$work/window.png"
export NO_AT_BRIDGE=1 GSETTINGS_BACKEND=memory
timeout 120 "$binary" >"$work/stdout.txt" 2>&1 || {
  echo "kovra ended with status $?" >&2
  tail -n 30 "$work/stdout.txt" >&2
  exit 1
}

"${PYTHON:-/usr/bin/python3}" - "$work" <<'PY'
import json, pathlib, sys

work = pathlib.Path(sys.argv[1])
text = (work / "result.json").read_text(encoding="utf-8")
if text.startswith("ERROR"):
    sys.exit("the first-path script failed: " + text)
r = json.loads(text)
expected = {
    "marked": ["张三[人名1]", "13812345678[手机号1]"],
    "afterOff": "张三[人名1]的电话是13812345678",
    "afterOn": "张三[人名1]的电话是13812345678[手机号1]",
    "toast": "已复制脱敏文本（2 处），可以粘贴给 AI 了",
    "restoreHotkey": {"action": "restore", "count": 0, "ok": True, "message": "已还原，直接粘贴即可"},
    "restored": "好的，我会联系 13812345678。",
}
failures = [f"{key}: {r.get(key)!r} != {value!r}" for key, value in expected.items() if r.get(key) != value]
if not (work / "window.png").read_bytes().startswith(b"\x89PNG"):
    failures.append("no screenshot")
if failures:
    sys.exit("\n".join(failures))
print("first path ok")
PY
