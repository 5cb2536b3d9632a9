// Custom rules pane of the settings view: the editable rule table, the tester, checking before saving, and
// writing a rule from one example of the format. The rules live in SET.st.custom_rules.

const RULE_KINDS = ['Custom', 'OtherId', 'Project', 'Product', 'Account', 'Person', 'Org', 'Address', 'Phone',
  'IdNumber', 'BankCard', 'Money', 'Date', 'Number', 'CaseNo', 'DocNo', 'MedicalNo', 'Policy'];

// The table row the tester works on.
let ruleFocus = 0;
// Number of the latest tester request: an answer overtaken by a newer request is dropped.
let ruleTestSeq = 0;
let rulesWired = false;

// Han characters kept as they are when a rule is written from an example: they give the format its shape.
const RULE_STRUCTURE_CHARS = new Set('第号字年月日届期级区县市省局所部室科组码证卡编');

function ruleKindOptions(selected) {
  return RULE_KINDS.map((k) => `<option value="${k}"${k === selected ? ' selected' : ''}>${esc(KIND_LABEL[k])}</option>`)
    .join('');
}

// Draws the rule table from the settings; `errs` lists [index, error text] of refused patterns.
function renderRules(errs) {
  const body = $('#rulesBody');
  const rules = (SET.st && SET.st.custom_rules) || [];
  if (!rules.length) {
    body.innerHTML = '<tr><td colspan="4" class="empty">还没有自定义规则</td></tr>';
    return;
  }
  const errAt = new Map((errs || []).map(([i, text]) => [i, text]));
  body.innerHTML = rules
    .map((r, i) => {
      const err = errAt.get(i);
      const bad = err !== undefined;
      const kind = RULE_KINDS.includes(r.kind) ? r.kind : 'Custom';
      return `<tr data-i="${i}">` +
        `<td><input type="text" class="nm" value="${esc(r.name)}" placeholder="例如 内部工号"></td>` +
        `<td><input type="text" class="pat${bad ? ' bad' : ''}" value="${esc(r.pattern)}" ` +
        `placeholder="例如 GH-\\d{6}，或用上面的例子生成" spellcheck="false">` +
        (bad ? `<div class="err">${esc(err)}</div>` : '') + '</td>' +
        `<td><select class="kd">${ruleKindOptions(kind)}</select></td>` +
        `<td><button type="button" class="linkish" data-rm="${i}">删除</button></td></tr>`;
    })
    .join('');
}

// A pattern without the quotation marks it was copied with.
function unquote(text) {
  return String(text)
    .trim()
    .replace(/^[「『“‘"']+/u, '')
    .replace(/[」』”’"']+$/u, '')
    .trim();
}

// The table's rows as rules, in table order.
function readRules() {
  return [...document.querySelectorAll('#rulesBody tr[data-i]')].map((tr) => ({
    name: tr.querySelector('.nm').value.trim(),
    pattern: unquote(tr.querySelector('.pat').value),
    kind: tr.querySelector('.kd').value,
  }));
}

function escapeRuleChar(ch) {
  return '.*+?^${}()|[]\\'.includes(ch) ? '\\' + ch : ch;
}

function escapeRuleText(text) {
  return [...text].map(escapeRuleChar).join('');
}

function translateHanRun(run) {
  let out = '';
  let other = 0;
  const flush = () => {
    if (other === 1) out += '\\p{Han}';
    else if (other > 1) out += `\\p{Han}{1,${other + 1}}`;
    other = 0;
  };
  for (const ch of run) {
    if (RULE_STRUCTURE_CHARS.has(ch)) {
      flush();
      out += ch;
    } else {
      other++;
    }
  }
  flush();
  return out;
}

function translateRun(run) {
  const n = [...run].length;
  if (/^\d+$/.test(run)) return n >= 4 ? `\\d{${n - 2},${n + 2}}` : `\\d{1,${n + 2}}`;
  if (/^[A-Z]{1,4}$/.test(run)) return run;
  if (/^[A-Za-z]+$/.test(run)) return `[A-Za-z]{${Math.max(1, n - 2)},${n + 2}}`;
  if (/^\s+$/u.test(run)) return '\\s*';
  if (/^\p{Script=Han}+$/u.test(run)) return translateHanRun(run);
  return escapeRuleChar(run);
}

// Writes a rule that matches texts shaped like the example: digit counts with some slack, short capitals
// kept, structure characters kept, other Han characters generalised. A leading "label：" becomes the
// rule's name and its fixed part, the value after it the replaced group.
function ruleFromExample(ex) {
  const example = String(ex).trim();
  let label = '';
  let value = example;
  const m = /^([\p{Script=Han}A-Za-z ]{1,12}?)\s*[:：]\s*(.+)$/u.exec(example);
  if (m) {
    label = m[1].trim();
    value = m[2].trim();
  }
  const runs = value.match(/\d+|[A-Za-z]+|\s+|\p{Script=Han}+|./gu) || [];
  const translated = runs.map(translateRun).join('');
  if (label) return { name: label, pattern: `${escapeRuleText(label)}[:：]\\s*(${translated})`, kind: 'Custom' };
  return { name: '按例子生成的规则', pattern: translated, kind: 'Custom' };
}

// Tries the rule at ruleFocus on the test text and shows what it finds.
async function testRule() {
  const seq = ++ruleTestSeq;
  const out = $('#ruleTestOut');
  const rule = readRules()[ruleFocus];
  const text = $('#ruleTestText').value;
  if (!rule || !rule.pattern) {
    out.textContent = '';
    return;
  }
  if (!text) {
    out.textContent = '粘贴一段文字即可测试';
    return;
  }
  let hits;
  let shown;
  try {
    hits = await invoke('test_rule', { pattern: rule.pattern, text });
    shown = hits.length
      ? `命中 ${hits.length} 处：${hits.slice(0, 6).join('、')}${hits.length > 6 ? '…' : ''}`
      : '没有命中';
  } catch (e) {
    shown = String(e);
  }
  if (seq === ruleTestSeq) out.textContent = shown;
}

function addRule() {
  if (!SET.st) return;
  SET.st.custom_rules = readRules().concat({ name: '', pattern: '', kind: 'Custom' });
  renderRules();
  const pats = document.querySelectorAll('#rulesBody .pat');
  pats[pats.length - 1].focus();
}

function removeRule(index) {
  if (!SET.st) return;
  SET.st.custom_rules = readRules().filter((_, i) => i !== index);
  renderRules();
}

async function saveRules() {
  if (!SET.st) return;
  const all = readRules();
  const unwritten = all.findIndex((r) => r.name && !r.pattern);
  if (unwritten >= 0) {
    SET.st.custom_rules = all;
    renderRules();
    document.querySelectorAll('#rulesBody .pat')[unwritten].focus();
    toast(`「${all[unwritten].name}」还没写规则（灰色字只是示例）。可以在上面粘贴一个例子，点「按例子生成规则」`, 6000);
    return;
  }
  const rules = all.filter((r) => r.pattern);
  let errs;
  try {
    errs = await invoke('check_rules', { patterns: rules.map((r) => r.pattern) });
  } catch (e) {
    toastError(e);
    return;
  }
  if (errs.length) {
    SET.st.custom_rules = rules;
    renderRules(errs);
    toast('有规则写得不对，已标红');
    return;
  }
  rules.forEach((r, i) => {
    if (!r.name) r.name = `规则${i + 1}`;
  });
  SET.st.custom_rules = rules;
  await saveSettings(`已保存 ${rules.length} 条自定义规则`);
}

async function generateRule() {
  if (!SET.st) return;
  const ex = $('#ruleExample').value.trim();
  if (!ex) {
    toast('先在左边粘贴一个例子，比如：军官证号：空字第 20071203 号');
    return;
  }
  const rule = ruleFromExample(ex);
  let errs;
  try {
    errs = await invoke('check_rules', { patterns: [rule.pattern] });
  } catch (e) {
    toastError(e);
    return;
  }
  if (errs.length) {
    toast('这个例子生成不了规则，请换一个，或者直接写规则', 4000);
    return;
  }
  SET.st.custom_rules = readRules()
    .filter((r) => r.name || r.pattern)
    .concat(rule);
  renderRules();
  ruleFocus = SET.st.custom_rules.length - 1;
  $('#ruleTestText').value = ex;
  await testRule();
  toast(`已生成规则「${rule.name}」，下面是用例子测试的结果；没问题就点「保存」`, 4000);
}

// Wires the rules pane once (the settings view's start-up calls it too).
function initRules() {
  if (rulesWired) return;
  rulesWired = true;
  const body = $('#rulesBody');
  const testFromTable = debounce(testRule, 250);
  const testFromText = debounce(testRule, 250);
  body.addEventListener('focusin', (ev) => {
    const tr = ev.target.closest('tr[data-i]');
    if (!tr) return;
    ruleFocus = Number(tr.dataset.i);
    testRule();
  });
  body.addEventListener('input', () => testFromTable());
  body.addEventListener('click', (ev) => {
    const rm = ev.target.closest('[data-rm]');
    if (rm) removeRule(Number(rm.dataset.rm));
  });
  $('#ruleTestText').addEventListener('input', () => testFromText());
  $('#addRuleBtn').addEventListener('click', addRule);
  $('#saveRulesBtn').addEventListener('click', saveRules);
  $('#ruleGenBtn').addEventListener('click', generateRule);
}
