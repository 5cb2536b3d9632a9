#!/usr/bin/env bash
# Smoke test of the real `kovra` window (run under xvfb-run by CTest): starts the test executable
# `kovra-window-smoke` (the application's window code with the test hook, KOVRA_SMOKE_SCRIPT,
# window-smoke/smoke_hook.h) with a fresh data and log folder, lets the hook run smoke.js in the
# loaded page through the real bridge while drag_files.py drags a file onto the window from
# outside, then checks the answer, the saved mapping file, the screenshot and the log's start line.
#   smoke.sh WINDOW_SMOKE_BINARY WORK_FOLDER
set -euo pipefail
binary="$1"
work="$2"
here="$(cd "$(dirname "$0")" && pwd)"

# One attempt: runs the window and checks what it saw; fails with the reasons.
attempt() {
  rm -rf "$work.prev"; [ -d "$work" ] && mv "$work" "$work.prev"
  mkdir -p "$work/data" "$work/logs"
  export KOVRA_DATA_DIR="$work/data" KOVRA_LOG_DIR="$work/logs"
  export KOVRA_SMOKE_SCRIPT="$here/smoke.js" KOVRA_SMOKE_RESULT="$work/result.json"
  export KOVRA_SMOKE_SCREENSHOT="$work/window.png"
  export NO_AT_BRIDGE=1
  # No desktop session: GTK keeps its own settings (the file chooser's) in memory.
  export GSETTINGS_BACKEND=memory

  python="${PYTHON:-/usr/bin/python3}"
  printf 'x' >"$work/拖入.txt"
  # A Word document with invented content for the open dialog (python3-docx, scripts/setup).
  "$python" "$here/../../../kovra-engine/tests/document/fixtures/make_documents.py" "$work/data"
  "$python" "$here/drag_files.py" "$work/result.json" "$work/拖入.txt" 2>"$work/drag.txt" &
  dragger=$!
  status=0
  date +%s%3N >"$work/started.txt"
  timeout 120 "$binary" >"$work/stdout.txt" 2>"$work/stderr.txt" || status=$?
  kill "$dragger" 2>/dev/null || true
  wait "$dragger" 2>/dev/null || true
  if [ "$status" -ne 0 ] || [ ! -s "$work/result.json" ]; then
    echo "kovra ended with status $status without a result" >&2
    tail -n 30 "$work/stderr.txt" "$work/stdout.txt" >&2 || true
    return 1
  fi

  "$python" - "$work" <<'PY'
import json, pathlib, sys

work = pathlib.Path(sys.argv[1])
text = (work / "result.json").read_text(encoding="utf-8")
failures = []

def check(what, ok):
    if not ok:
        failures.append(what)

if text.startswith("ERROR"):
    sys.exit("the smoke script failed: " + text)
r = json.loads(text)
check("the page is served from kovra://app/", r["location"].startswith("kovra://app/"))
check("window.kovraShell exists", r["hasShell"])
detect = r["detect"].get("resolved")
check("detect answers the phone number",
      isinstance(detect, list) and any(s.get("kind") == "Phone" for s in detect))
check("get_settings answers the settings", isinstance(r["settings"].get("resolved"), dict))
check("an unknown command rejects with the plain text",
      r["unknown"] == {"type": "string", "text": "没有这个命令：no_such_command"})
check("missing arguments reject with the plain text",
      r["badArgs"] == {"type": "string", "text": "命令 detect 缺少参数 text"})
check("a dialog call from the page is refused",
      r["refused"] == {"ok": False, "error": "命令 dialog.open 不允许从页面调用"})
check("clipboard.writeText resolves", r["write"] == {"resolved": None})
check("the hotkey events reach the listener in order", r["events"] == [
    {"action": "mask", "count": 1, "ok": True, "message": "已脱敏 1 处，直接粘贴给 AI"},
    {"action": "restore", "count": 0, "ok": True, "message": "已还原，直接粘贴即可"},
])
check("the save dialog is shown and answered", r["exportDialog"] == "保存映射表（包含原文，请妥善保管）")
mapping = work / "data" / "smoke.kvmap"
check("the mapping table is written where the dialog said",
      isinstance(r["exported"], dict) and "resolved" in r["exported"] and mapping.exists()
      and "13812345678" in mapping.read_text(encoding="utf-8"))
check("a cancelled open dialog answers null",
      r["importDialog"] == "导入映射表" and r["imported"] == {"resolved": None})
opened = r["opened"].get("resolved") or {}
check("the open dialog is shown and a Word document opens through it",
      r["openDialog"] == "选择要脱敏的文件" and opened.get("name") == "contract.docx"
      and opened.get("kind") == "Word" and "13812345678" in opened.get("text", ""))
dragged = str(work / "拖入.txt")
names = [d["name"] for d in r["drags"]]
check("a file dragged in arrives as file-drag-enter with its path",
      any(d["name"] == "file-drag-enter" and d["payload"]["paths"] == [dragged] for d in r["drags"]))
check("a drag that leaves arrives as file-drag-leave",
      any(d["name"] == "file-drag-leave" and d["payload"] is None for d in r["drags"]))
check("a dropped file arrives as file-drop with its path",
      any(d["name"] == "file-drop" and d["payload"]["paths"] == [dragged] for d in r["drags"]))
started = int((work / "started.txt").read_text())
pill = r["modelPill"]
check("with the model installed the header shows it ready", not pill["error"]
      and pill["text"] == "本地模型已就绪")
shown = pill["seenAt"] - pill["pageStart"]
print("model ready shown %d ms after the page's start, %d ms after the process's start"
      % (shown, pill["seenAt"] - started))
names = r["names"].get("resolved") or []
found = sorted(s.get("text") for s in names if s.get("kind") == "Person" and s.get("source") == "Ner")
check("the model finds the names outside labelled slots",
      found == sorted(["周若彤", "林嘉怡", "陈思远", "李沐阳", "黄雨桐"]))
check("an inline script does not run", r["inlineRan"] is False)
check("the page's local storage works", r["storage"] == "存")
check("fetch is blocked by the policy", r["fetchBlocked"].get("type") is not None)

png = work / "window.png"
check("a screenshot was taken", png.exists() and png.read_bytes()[:8] == b"\x89PNG\r\n\x1a\n")
log = (work / "logs" / "kovra.log").read_text(encoding="utf-8")
check("the log has the start line", " 启动 拓岚护卷 v0.9.2 linux x86_64\n" in log)
check("the log has the model's load", " 识别模型已加载，用时 " in log)

if failures:
    print(json.dumps(r, ensure_ascii=False, indent=1))
    print("the drag source's log:\n" + (work / "drag.txt").read_text(encoding="utf-8"))
    sys.exit("failed: " + "; ".join(failures))
print("window smoke test passed")
PY
}

# The X drag-and-drop exchange with the outside drag source is timing-sensitive on a loaded
# machine; a failed attempt is repeated once before the test fails.
attempt || { echo "smoke test: second attempt" >&2; attempt; }
