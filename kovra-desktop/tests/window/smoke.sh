#!/usr/bin/env bash
# Smoke test of the real `kovra` window (run under xvfb-run by CTest): starts the binary with a
# fresh data and log folder, lets its test hook (KOVRA_SMOKE_SCRIPT, window/smoke_hook.h) run
# smoke.js in the loaded page through the real bridge, then checks the answer, the screenshot and
# the log's start line.
#   smoke.sh KOVRA_BINARY WORK_FOLDER
set -euo pipefail
binary="$1"
work="$2"
here="$(cd "$(dirname "$0")" && pwd)"

rm -rf "$work"
mkdir -p "$work/data" "$work/logs"
export KOVRA_DATA_DIR="$work/data" KOVRA_LOG_DIR="$work/logs"
export KOVRA_SMOKE_SCRIPT="$here/smoke.js" KOVRA_SMOKE_RESULT="$work/result.json"
export KOVRA_SMOKE_SCREENSHOT="$work/window.png"
export NO_AT_BRIDGE=1

status=0
timeout 120 "$binary" >"$work/stdout.txt" 2>"$work/stderr.txt" || status=$?
if [ "$status" -ne 0 ] || [ ! -s "$work/result.json" ]; then
  echo "kovra ended with status $status without a result" >&2
  tail -n 30 "$work/stderr.txt" "$work/stdout.txt" >&2 || true
  exit 1
fi

python3 - "$work" <<'PY'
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
check("the save dialog is shown and answered", r["exportDialog"] == "导出映射表")
mapping = work / "data" / "smoke.kvmap"
check("the mapping table is written where the dialog said",
      r["exported"].get("type") is None and mapping.exists()
      and "13812345678" in mapping.read_text(encoding="utf-8"))
check("a cancelled open dialog answers null",
      r["importDialog"] != "no dialog" and r["imported"] == {"resolved": None})
check("an inline script does not run", r["inlineRan"] is False)
check("fetch is blocked by the policy", r["fetchBlocked"].get("type") is not None)

png = work / "window.png"
check("a screenshot was taken", png.exists() and png.read_bytes()[:8] == b"\x89PNG\r\n\x1a\n")
log = (work / "logs" / "kovra.log").read_text(encoding="utf-8")
check("the log has the start line", " 启动 拓岚护卷 v0.9.2 linux x86_64\n" in log)

if failures:
    print(json.dumps(r, ensure_ascii=False, indent=1))
    sys.exit("failed: " + "; ".join(failures))
print("window smoke test passed")
PY
