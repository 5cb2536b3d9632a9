#!/usr/bin/env bash
# End-to-end checks of the engine through kovra-probe: detection, the three masking styles and
# restoring from a mapping file.
set -u
probe="$1"
fixtures="$(cd "$(dirname "$0")/../../kovra-engine/tests/ner/fixtures" && pwd)"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
passes=0

check() {  # check NAME EXPECTED ACTUAL
  if [ "$2" == "$3" ]; then
    passes=$((passes + 1))
  else
    failures=$((failures + 1))
    printf 'FAIL %s\n  expected: %s\n  actual:   %s\n' "$1" "$2" "$3"
  fi
}

contains() {  # contains NAME NEEDLE HAYSTACK
  case "$3" in
    *"$2"*) passes=$((passes + 1)) ;;
    *) failures=$((failures + 1)); printf 'FAIL %s\n  missing: %s\n  in:      %s\n' "$1" "$2" "$3" ;;
  esac
}

lacks() {  # lacks NAME NEEDLE HAYSTACK
  case "$3" in
    *"$2"*) failures=$((failures + 1)); printf 'FAIL %s\n  unexpected: %s\n  in:         %s\n' "$1" "$2" "$3" ;;
    *) passes=$((passes + 1)) ;;
  esac
}

detect() { printf '%s' "$1" | "$probe" detect 2>/dev/null; }

contains "phone" '{"start":3,"end":14,"kind":"Phone","label":"手机号","source":"Rule","text":"13812345678"}' \
  "$(detect '电话 13812345678')"
contains "identity number" '{"start":0,"end":18,"kind":"IdNumber"' "$(detect '11010519491231002X')"
contains "bank card" '{"start":0,"end":16,"kind":"BankCard"' "$(detect '4111111111111111')"
lacks "bank card with a bad check digit" '"BankCard"' "$(detect '4111111111111112')"
contains "labelled bank card" '{"start":3,"end":19,"kind":"BankCard"' "$(detect '卡号：4111111111111112')"
both=$(detect '0571-8888 6666 13912345678')
contains "landline" '{"start":0,"end":14,"kind":"Landline"' "$both"
contains "phone after landline" '{"start":15,"end":26,"kind":"Phone"' "$both"
check "nothing found" '[]' "$(detect '本合同自双方签字之日起生效。')"

rules() { printf '%s' "$1" | "$probe" rules; }
finds() {  # finds TEXT START END KIND: the rule detector reports that span
  contains "rules $1 → $4 [$2,$3)" "\"start\":$2,\"end\":$3,\"kind\":\"$4\"" "$(rules "$1")"
}
misses() {  # misses TEXT KIND: the rule detector reports no span of that kind
  lacks "rules $1 → no $2" "\"kind\":\"$2\"" "$(rules "$1")"
}

finds '统一社会信用代码：91350100M000100Y43' 9 27 CreditCode
misses '统一社会信用代码：91350100M000100Y44' CreditCode
finds '110101198001010299' 0 18 IdNumber
misses '110101198001010299' CreditCode
finds '统一社会信用代码：110101198001010299' 9 27 CreditCode
finds '统一社会信用代码：110101198001010299' 9 27 IdNumber
finds '电话：010-62345678转8001' 3 20 Landline
finds '电话：010-62345678-123456' 3 15 Landline
lacks "no landline past the extension" '"end":2' "$(rules '电话：010-62345678-123456')"
finds '（2023）京0105民初12345号' 0 19 CaseNo
finds '根据京政发〔2023〕12号' 2 14 DocNo
finds '身份证尾号1234' 5 9 IdNumber
finds '１２３４５６７８９０１２３４５６７８９０１２３４５６７８９０' 0 25 OtherId
finds '车架号LSVAU2180N2183294' 3 20 Vin
misses 'LSVAU2180N2183294' Vin
finds '1M8GDM9AXKP042788' 0 17 Vin
finds '张三，男，35岁，汉族' 5 8 Age
finds '张三，男，35岁，汉族' 9 11 Ethnicity
finds $'姓名\t手机\t身份证号\n张三\t13812345678\t1234\n' 11 13 Person
finds $'姓名\t手机\t身份证号\n张三\t13812345678\t1234\n' 14 25 Phone
misses $'姓名\t手机\t身份证号\n张三\t13812345678\t1234\n' IdNumber
finds '情况不详。红星村三组' 5 10 Address
lacks "no span from 3" '"start":3,' "$(rules '情况不详。红星村三组')"
lacks "no span from 4" '"start":4,' "$(rules '情况不详。红星村三组')"
finds '老张。' 0 2 Person
finds '联系人：王小明，电话' 4 7 Person
finds '联系人：王小明，电话' 5 7 Person
for range in '6 8' '9 11' '12 14'; do
  # shellcheck disable=SC2086
  finds '　出　席　：张三、李四、王五（记录）' $range Person
done
finds '努尔·买买提' 0 6 Person
misses '阿卜杜拉·买买提' Person
finds '中行海淀支行营业部' 0 6 Org
misses '外交行动' Org
finds '南沙人民法院南沙人民法庭' 6 12 Org
finds '籍贯：浙江省杭州市' 3 9 Region
finds '我们使用「快拍」APP，快拍很好用' 5 7 Brand
finds '我们使用「快拍」APP，快拍很好用' 12 14 Brand
check "one address" '[{"start":3,"end":17,"kind":"Address","label":"地址","source":"Rule","text":"浦东新区张江镇碧波路690号"}]' \
  "$(detect '地址是浦东新区张江镇碧波路690号')"
contains "organisation list in a sentence" '"kind":"Org","label":"机构","source":"Rule","text":"中国工商银行"' \
  "$(detect '我们在中国工商银行开了户')"
contains "listed brand before a Chinese comma" '{"start":2,"end":6,"kind":"Org","label":"机构","source":"Dict","text":"Temu"}' \
  "$(detect '我在Temu，买了东西')"
contains "listed name in any case" '"kind":"Org","label":"机构","source":"Dict","text":"ibm"' "$(detect '他在ibm工作')"
check "no listed name inside a word" '[]' "$(detect '这是Temukey产品')"
check "no English case number inside Chinese" '[]' "$(rules '本case号')"
english='Mr. John Smith, ABC Trading Co., Ltd., SSN 123-45-6789, P.O. Box 1234'
finds "$english" 4 14 Person
finds "$english" 16 37 Org
finds "$english" 43 54 IdNumber
finds "$english" 56 69 Address
finds 'Mr. John Smith，HCA 1234/2020' 15 28 CaseNo

mask() { printf '%s' "$2" | "$probe" mask --style "$1" 2>/dev/null; }
check "same text, same placeholder" '电话[手机号1]，再拨[手机号1]，或[手机号2]' \
  "$(mask Placeholder '电话13812345678，再拨13812345678，或13912345678')"
check "partial phone" '电话 138****5678' "$(mask Partial '电话 13812345678')"
partial_id=$(mask Partial '身份证 11010519491231002X')
contains "partial identity number" '110105********' "$partial_id"
stars=$(mask Stars '电话 13812345678')
if [[ "$stars" =~ ^电话\ \*{2,10}$ ]]; then passes=$((passes + 1)); else
  failures=$((failures + 1)); printf 'FAIL stars\n  actual: %s\n' "$stars"; fi

# Lines on standard error that kovra wrote: the probe's own and the runtime's log sink. A
# sanitizer build may add reports of its own there (leak suppressions, statistics).
own_lines() { grep -c -e '^kovra-probe: ' -e '^onnxruntime ' "$1"; }

# The named-entity model: a tiny fixture network in a model folder, run by the real runtime.
mkdir -p "$work/models"
cp "$fixtures/vocab.txt" "$fixtures/labels.json" "$work/models/"
cp "$fixtures/model.onnx" "$work/models/model.int8.onnx"
with_model=$(printf '%s' '张三在北京和赵六，李' | "$probe" detect --models "$work/models" 2>"$work/err")
contains "model finding" '{"start":0,"end":2,"kind":"Person","label":"人名","source":"Ner","text":"张三"}' "$with_model"
contains "uncertain model finding" '{"start":6,"end":8,"kind":"Person","label":"人名","source":"Unsure","text":"赵六"}' "$with_model"
check "model loaded quietly" 0 "$(own_lines "$work/err")"
# The runtime library sends usage reports to its maker unless told not to; kovra tells it, so no
# device identifier or event store appears in the user's cache folder.
mkdir -p "$work/home"
printf '%s' '张三' | HOME="$work/home" XDG_CACHE_HOME="$work/home/.cache" \
  "$probe" detect --models "$work/models" >/dev/null 2>&1
check "no usage reports kept for the runtime's maker" '' "$(ls -A "$work/home/.cache" 2>/dev/null)"
without_model=$(printf '%s' '电话13812345678' | "$probe" detect --models "$work/none" 2>"$work/err")
contains "rules without a model" '"kind":"Phone"' "$without_model"
check "loading error reported once" 1 "$(own_lines "$work/err")"
contains "loading error text" 'does not exist' "$(cat "$work/err")"

printf '%s' '联系 13812345678' | "$probe" mask --mapping-out "$work/table.kvmap" >/dev/null 2>&1
check "restore from a written table" '回复：13812345678 已登记' \
  "$(printf '%s' '回复：[手机号1] 已登记' | "$probe" restore --mapping "$work/table.kvmap")"

printf '%s' '{"app":"kovra-desensitize","entries":{"[人名1]":"张三"},"version":1}' >"$work/names.kvmap"
restore() { printf '%s' "$1" | "$probe" restore --mapping "$work/names.kvmap"; }
for form in '[人名1]' '【人名1】' '［人名1］' '[ 人名 1 ]' '【人名1]' '[人名 1】'; do
  check "restore $form" '张三' "$(restore "$form")"
done
for kept in '[人名7]' '[人名01]' '[人名１]'; do
  check "keep $kept" "$kept" "$(restore "$kept")"
done
plain=$'没有占位符的文字\r\n第二行 '
check "untouched text" "$(printf '%s' "$plain" | od -c)" "$(restore "$plain" | od -c)"

printf '\xff\xfe' | "$probe" detect >/dev/null 2>"$work/err"
check "invalid UTF-8 exits 2" 2 $?
check "invalid UTF-8 gives one line" 1 "$(own_lines "$work/err")"
printf 'x' | "$probe" restore --mapping "$work/missing.kvmap" >/dev/null 2>&1
check "unreadable mapping exits 2" 2 $?


# Commands through the command bridge: `invoke` runs a chain on one application state, with a data
# folder of its own and scripted dialogs.
invoke() { "$probe" invoke "$@" 2>/dev/null; }

schemes=$(invoke schemes '{}')
check "scheme ids" 'general gov legal judgment medical finance hr education ecommerce' \
  "$(printf '%s' "$schemes" | grep -o '"id":"[^"]*"' | sed 's/"id":"\(.*\)"/\1/' | paste -sd' ')"
auto_kinds=${schemes##*],[}
check "automatic kinds" 39 "$(printf '%s' "${auto_kinds%]]}" | tr ',' '\n' | grep -c .)"
contains "automatic kinds run from Person" '],["Person",' "$schemes"

phones='电话13812345678，再拨13812345678'
spans=$(invoke detect "{\"text\":\"$phones\"}")
check "detect finds the phone twice" 2 "$(printf '%s' "$spans" | grep -o '"kind":"Phone"' | wc -l)"
session=$(invoke commit "{\"text\":\"$phones\",\"spans\":$spans}" --then mapping '{}' \
  --then restore '{"text":"回拨 [手机号1] 或 【手机号 1】"}' --then reset_session '{}' \
  --then mapping '{}' --then restore '{"text":"[手机号1]"}')
check "commit, mapping, restore, reset_session" \
  "$(printf '%s\n' '"电话[手机号1]，再拨[手机号1]"' '[["[手机号1]","13812345678"]]' \
     '"回拨 13812345678 或 13812345678"' 'null' '[]' '"[手机号1]"')" "$session"

test_rule() { invoke test_rule "{\"pattern\":\"$1\",\"text\":\"$2\"}"; }
check "rule matching nothing" 'error: 这条规则能匹配空内容，请写得具体一些' "$(test_rule 'a?' 'abc')"
check "rule too wide" 'error: 这条规则太宽泛，会把大段普通文字也替换掉' "$(test_rule '.+' 'abc')"
contains "rule that does not compile" 'error: 写法有误：' "$(test_rule '[' 'abc')"
check "rule matches" '["中文","句子"]' "$(test_rule '\\p{Han}+' '中文、句子。')"
test_rule '[' 'abc' >/dev/null
check "a failed command exits 1" 1 $?

check "nothing to save" 'error: 映射表是空的：先脱敏一些内容再保存' "$(invoke export_mapping '{}')"
letters='甲乙丙丁戊己庚辛壬癸子'
letter_spans=$(for i in $(seq 0 10); do
  printf '{"start":%d,"end":%d,"kind":"Person","source":"User"}\n' "$i" $((i + 1)); done | paste -sd,)
saved=$(invoke commit "{\"text\":\"$letters\",\"spans\":[$letter_spans]}" \
  --then export_mapping '{}' --answer "$work/session.kvmap")
check "commit then export_mapping" \
  "$(printf '%s\n' '"[人名1][人名2][人名3][人名4][人名5][人名6][人名7][人名8][人名9][人名10][人名11]"' \
     "\"$work/session.kvmap\"")" "$saved"
check "mapping file on one line in byte order" \
  '{"app":"kovra-desensitize","custom":[],"entries":{"[人名10]":"癸","[人名11]":"子","[人名1]":"甲","[人名2]":"乙","[人名3]":"丙","[人名4]":"丁","[人名5]":"戊","[人名6]":"己","[人名7]":"庚","[人名8]":"辛","[人名9]":"壬"},"version":1}x' \
  "$(cat "$work/session.kvmap"; printf x)"
check "import_mapping into a fresh session" "$(printf '%s\n' 11 '"甲乙…癸"')" \
  "$(invoke import_mapping '{}' --answer "$work/session.kvmap" \
     --then restore '{"text":"[人名1][人名2]…[人名10]"}')"
check "import_mapping cancelled" null "$(invoke import_mapping '{}' --answer cancel)"

scheme='{"name":"我的方案","kinds":["Person","Phone"],"style":"Partial","whitelist":"甲","custom_rules":[{"name":"工号","pattern":"工号(\\d+)","kind":"OtherId"}]}'
check "export_scheme then import_scheme" "$(printf '%s\n' "\"$work/mine.kvscheme\"" "$scheme")" \
  "$(invoke export_scheme "{\"scheme\":$scheme}" --answer "$work/mine.kvscheme" \
     --then import_scheme '{}' --answer "$work/mine.kvscheme")"
contains "scheme file indented in byte order" $'{\n  "app": "kovra-desensitize",\n  "scheme": {\n    "custom_rules": [' \
  "$(cat "$work/mine.kvscheme")"

defaults='{"auto_update":true,"disabled_kinds":["Region"],"scheme":"general","style":"Placeholder","whitelist":"","custom_rules":[],"my_schemes":[],"strict":false,"known_kinds":["Region"],"auto_report":true}'
check "first start answers the defaults" "$defaults" "$(invoke get_settings '{}' --data "$work/data")"
default_file='{
  "auto_update": true,
  "disabled_kinds": [
    "Region"
  ],
  "scheme": "general",
  "style": "Placeholder",
  "whitelist": "",
  "custom_rules": [],
  "my_schemes": [],
  "strict": false,
  "known_kinds": [
    "Region"
  ],
  "auto_report": true
}'
check "first start writes the defaults, indented by two spaces" "${default_file}x" \
  "$(cat "$work/data/settings.json"; printf x)"
changed='{"auto_update":false,"disabled_kinds":["Region","Email"],"scheme":"my:我的方案","style":"Stars","whitelist":"甲\n乙","custom_rules":[],"my_schemes":[],"strict":true,"known_kinds":["Region"],"auto_report":false}'
check "save_settings then get_settings" "$(printf '%s\n' null "$changed")" \
  "$(invoke save_settings "{\"settings\":$changed}" --data "$work/data" --then get_settings '{}')"
check "saved settings survive a restart" "$changed" "$(invoke get_settings '{}' --data "$work/data")"
contains "saved settings indented" $'\n  "style": "Stars",\n  "whitelist": "甲\\n乙",\n' \
  "$(cat "$work/data/settings.json")"
contains "saved style applies to the session" '"电话**' \
  "$(invoke commit '{"text":"电话13812345678","spans":[{"start":2,"end":13,"kind":"Phone","source":"Rule"}]}' \
     --data "$work/data")"

mkdir -p "$work/words"
printf '拓岚科技\t机构\n\n' >"$work/words/dict.txt"
with_words=$(invoke detect '{"text":"我在拓岚科技上班"}' --data "$work/words" --then status '{}')
contains "word list loaded at start" '"kind":"Org","label":"机构","source":"User","text":"拓岚科技"' "$with_words"
contains "word list counted at start" '"dict_count":1}' "$with_words"
contains "model loaded for invoke" '"model_ready":true' "$(invoke status '{}' --models "$work/models")"

# invoke starts as the application does: the log with its start line and the error queue.
invoke log_client_error '{"message":"按钮出错 13812345678"}' --data "$work/started" >/dev/null
contains "invoke opens the log with the start line" '启动 拓岚护卷 v' \
  "$(cat "$work/started/logs/kovra.log" 2>/dev/null)"
contains "invoke queues error reports" '"kind":"auto","message":"界面：按钮出错 #"' \
  "$(cat "$work/started/logs/pending-errors.json" 2>/dev/null)"

check "unknown command" 'error: 没有这个命令：Detect' "$(invoke Detect '{"text":"x"}')"
check "missing argument" 'error: 命令 detect 缺少参数 text' "$(invoke detect '{}')"
check "arguments that are not JSON" 'error: 命令的参数不是 JSON：detect' "$(invoke detect '{')"
check "a chain stops at its first error" "$(printf '%s\n' '[]' 'error: 命令 restore 缺少参数 text')" \
  "$(invoke mapping '{}' --then restore '{}' --then mapping '{}')"

printf '%d passed, %d failed\n' "$passes" "$failures"
[ "$failures" -eq 0 ]
