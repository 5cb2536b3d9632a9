// Settings view ("识别设置"): schemes, replacement style, recognition scope, word list and whitelist, and the
// industry bar with the strict switch at the top of the mask view. Holds the page's one copy of the settings.

// schemes: the built-in schemes; auto: the switchable kinds; st: the settings record, saved back whole.
const SET = { schemes: [], auto: [], st: null };

const SCOPE = [
  ['个人信息', ['Person', 'Phone', 'Landline', 'IdNumber', 'Passport', 'Permit', 'Email', 'WeChat', 'QQ',
    'Address', 'Postcode', 'Age', 'Ethnicity', 'Health']],
  ['地区与品牌', ['Region', 'Brand']],
  ['机构与账户', ['Org', 'BankCard', 'CreditCode', 'TaxId', 'BizRegNo', 'Invoice', 'Policy', 'SocialCard']],
  ['法律与公文', ['CaseNo', 'DocNo', 'LawyerLicense', 'PropertyCert']],
  ['医疗与车辆', ['MedicalNo', 'LicensePlate', 'Vin', 'EngineNo']],
  ['数字', ['Money', 'Date', 'Number']],
  ['编号与网络', ['OtherId', 'Url', 'Domain', 'Ip']],
];

const SCOPE_NAME = { Region: '省市县' };

const SCOPE_TIP = {
  Region: '只写到省、市、县、区的地名，比如「河南省郑州市」。默认不替换；带路名门牌的完整地址一直会替换',
  Brand: '引号里的名字后面跟着 APP、软件、平台或商标时算品牌，比如「小满记账」APP；文中其他地方出现的同一个名字也一起替换',
  Domain: '不带 www 的域名和应用包名，比如 example.cn、com.example.notes',
};

// Outline drawings on a 24 by 24 grid, shown before each scheme's name in the industry bar.
const IND_ICON_PATHS = {
  general: '<rect x="4" y="4" width="7" height="7" rx="2"/><rect x="13" y="4" width="7" height="7" rx="2"/>' +
    '<rect x="4" y="13" width="7" height="7" rx="2"/><rect x="13" y="13" width="7" height="7" rx="2"/>',
  gov: '<path d="M3 9l9-5 9 5"/><path d="M4 9.5h16"/><path d="M6 10v8M10 10v8M14 10v8M18 10v8"/><path d="M3 20.5h18"/>',
  legal: '<path d="M12 4v16"/><path d="M8 20.5h8"/><path d="M5 7h14"/><path d="M7 7l-3 7h6z"/><path d="M17 7l-3 7h6z"/>',
  judgment: '<path d="M13.5 4.5l5 5"/><path d="M9.5 8.5l5 5"/><path d="M11.5 6.5l5 5"/><path d="M12 10l-7 7"/>' +
    '<path d="M4 21h10"/>',
  medical: '<rect x="4" y="4" width="16" height="16" rx="4"/><path d="M12 8.5v7M8.5 12h7"/>',
  finance: '<rect x="3" y="6" width="18" height="12" rx="2"/><path d="M3 10h18"/><path d="M7 14.5h4"/>',
  hr: '<circle cx="9" cy="8" r="3"/><path d="M3.5 19c0-3.2 2.4-5.5 5.5-5.5s5.5 2.3 5.5 5.5"/>' +
    '<path d="M15 5.3a3 3 0 0 1 0 5.4"/><path d="M17 13.8c2.1.6 3.5 2.6 3.5 5.2"/>',
  education: '<path d="M2.5 9.5L12 5l9.5 4.5L12 14z"/><path d="M6.5 11.5v4c0 1.5 2.5 3 5.5 3s5.5-1.5 5.5-3v-4"/>' +
    '<path d="M21.5 9.5v5"/>',
  ecommerce: '<path d="M5 8h14l-1 12H6z"/><path d="M9 10V7a3 3 0 0 1 6 0v3"/>',
  mine: '<path d="M12 3.5l2.6 5.3 5.8.8-4.2 4.1 1 5.8-5.2-2.7-5.2 2.7 1-5.8-4.2-4.1 5.8-.8z"/>',
};

function indIcon(key) {
  const paths = IND_ICON_PATHS[key] || IND_ICON_PATHS.general;
  return '<svg viewBox="0 0 24 24" width="15" height="15" fill="none" stroke="currentColor" stroke-width="1.6" ' +
    `stroke-linecap="round" stroke-linejoin="round" aria-hidden="true">${paths}</svg>`;
}

// Built-in schemes in the order received, then the user's own.
function allSchemes() {
  const own = ((SET.st && SET.st.my_schemes) || []).map((m) => {
    const n = (m.custom_rules || []).length;
    return {
      id: 'my:' + m.name,
      name: m.name,
      desc: '我的方案' + (n > 0 ? `，含 ${n} 条自定义规则` : ''),
      kinds: m.kinds,
      style: m.style,
      mine: m,
    };
  });
  return SET.schemes.concat(own);
}

// The scheme shown as current: the one named by the settings, else the first of the list.
function currentScheme() {
  const list = allSchemes();
  return list.find((s) => SET.st && s.id === SET.st.scheme) || list[0] || null;
}

function enabledAutoKinds() {
  const off = new Set(SET.st.disabled_kinds || []);
  return SET.auto.filter((k) => !off.has(k));
}

// Whether the switched-on kinds or the style differ from the current scheme's.
function isAdjusted() {
  const cur = currentScheme();
  if (!cur || !SET.st) return false;
  const on = enabledAutoKinds();
  const want = new Set(cur.kinds.filter((k) => SET.auto.includes(k)));
  const sameKinds = on.length === want.size && on.every((k) => want.has(k));
  return !(sameKinds && SET.st.style === cur.style);
}

async function renderSettings() {
  if (!SET.schemes.length) {
    const [schemes, auto] = await invoke('schemes', {});
    SET.schemes = schemes;
    SET.auto = auto;
  }
  SET.st = await invoke('get_settings', {});
  const st = SET.st;
  const cur = currentScheme();

  $('#schemeList').innerHTML = allSchemes()
    .map((s) => {
      const on = cur && s.id === cur.id;
      const cls = 'scheme-btn' + (on ? ' active' : '') + (s.mine ? ' mine' : '');
      const del = s.mine ? `<span class="del" data-del="${esc(s.name)}" title="删除这个方案">×</span>` : '';
      return `<button type="button" class="${cls}" role="radio" aria-checked="${on ? 'true' : 'false'}" ` +
        `data-id="${esc(s.id)}">${esc(s.name)}${del}</button>`;
    })
    .join('');
  $('#schemeDesc').textContent = cur ? cur.desc : '';

  renderRules();

  $('#schemeTweaked').hidden = !isAdjusted();

  for (const radio of document.querySelectorAll('input[name="style"]')) radio.checked = radio.value === st.style;

  const off = new Set(st.disabled_kinds || []);
  $('#scope').innerHTML = SCOPE.map(([title, kinds]) => {
    const items = kinds
      .map((k) => {
        const tip = SCOPE_TIP[k] ? ` title="${esc(SCOPE_TIP[k])}"` : '';
        const text = SCOPE_NAME[k] || KIND_LABEL[k] || k;
        return `<label${tip}><input type="checkbox" data-kind="${k}"${off.has(k) ? '' : ' checked'}>${esc(text)}</label>`;
      })
      .join('');
    return `<div class="scope-group"><b>${esc(title)}</b>${items}</div>`;
  }).join('');

  $('#white').value = st.whitelist || '';

  updateStyleHint();
  renderIndustryBar();
}

// Saves the whole settings record, shows `msg` (for `ms`, default 2,200 ms), re-reads and redraws the view,
// detects the source text again and refreshes the status. A failed save is shown and stops there.
async function saveSettings(msg, ms) {
  try {
    await invoke('save_settings', { settings: SET.st });
  } catch (e) {
    toastError(e);
    return false;
  }
  if (msg) toast(msg, ms);
  await renderSettings();
  runDetect();
  refreshStatus();
  return true;
}

function applyScheme(id) {
  const s = allSchemes().find((x) => x.id === id);
  if (!s || !SET.st) return;
  const st = SET.st;
  st.scheme = id;
  st.disabled_kinds = SET.auto.filter((k) => !s.kinds.includes(k));
  st.style = s.style;
  if (s.mine) {
    st.whitelist = s.mine.whitelist || '';
    st.custom_rules = s.mine.custom_rules || [];
  }
  return saveSettings(`已切换到「${s.name}」方案`);
}

function renderIndustryBar() {
  if (!SET.st || !SET.schemes.length) return;
  const cur = currentScheme();
  $('#industryList').innerHTML = allSchemes()
    .map((s) => {
      const on = cur && s.id === cur.id;
      const cls = 'ind-btn' + (on ? ' active' : '') + (s.mine ? ' mine' : '');
      return `<button type="button" class="${cls}" data-id="${esc(s.id)}" role="radio" ` +
        `aria-checked="${on ? 'true' : 'false'}" title="${esc(s.desc)}">${indIcon(s.mine ? 'mine' : s.id)}` +
        `${esc(s.name)}</button>`;
    })
    .join('');
  $('#industryDesc').textContent = cur ? cur.desc : '';
  $('#industryTweaked').hidden = $('#schemeTweaked').hidden;
  state.strict = !!SET.st.strict;
  $('#strictMode').checked = state.strict;
}

function currentAsScheme(name) {
  const st = SET.st;
  return {
    name,
    kinds: enabledAutoKinds(),
    style: st.style,
    whitelist: st.whitelist || '',
    custom_rules: st.custom_rules || [],
  };
}

// The copy button says when the chosen style cannot be restored.
function updateStyleHint() {
  if (!SET.st) return;
  $('#copyBtn').textContent = SET.st.style !== 'Placeholder' ? '复制脱敏文本（不可还原）' : '复制脱敏文本';
}

function nonBlankLines(text) {
  return String(text)
    .split('\n')
    .map((l) => l.trim())
    .filter((l) => l);
}

// Word-list words that are also on the whitelist, each once, in word-list order.
function dictWhiteConflicts() {
  const dictWords = $('#dict')
    .value.split('\n')
    .map((l) => l.split(/[，,]/)[0].trim())
    .filter((w) => w);
  const whiteText = $('#white').value || (SET.st && SET.st.whitelist) || '';
  const white = new Set(nonBlankLines(whiteText));
  const seen = new Set();
  const out = [];
  for (const w of dictWords) {
    if (white.has(w) && !seen.has(w)) {
      seen.add(w);
      out.push(w);
    }
  }
  return out;
}

function conflictNote() {
  const c = dictWhiteConflicts();
  if (!c.length) return '';
  return '；注意：' + c.slice(0, 3).map((w) => `「${w}」`).join('') +
    (c.length > 3 ? ` 等 ${c.length} 个词` : '') + '同时在词库和白名单里，按词库替换';
}

// Opening the tab: the word list is read again, then the whole view.
async function loadDict() {
  $('#dict').value = await invoke('get_dict', {});
  await renderSettings();
}

async function saveDict() {
  try {
    await invoke('save_dict', { text: $('#dict').value });
  } catch (e) {
    toastError(e);
    return;
  }
  const note = conflictNote();
  toast('词库已保存' + note, note ? 6000 : 2200);
  runDetect();
}

function saveWhite() {
  if (!SET.st) return;
  const text = $('#white').value;
  SET.st.whitelist = text;
  const n = nonBlankLines(text).length;
  const note = n > 0 ? conflictNote() : '';
  const msg = n > 0 ? `白名单已保存（${n} 个词）${note}` : '白名单已清空';
  return saveSettings(msg, note ? 6000 : undefined);
}

function saveOwnScheme() {
  if (!SET.st) return;
  const name = $('#schemeName').value.trim();
  if (!name) {
    toast('先起个名字');
    return;
  }
  if (SET.schemes.some((s) => s.name === name)) {
    toast('和内置方案重名了，换一个名字');
    return;
  }
  const st = SET.st;
  st.my_schemes = (st.my_schemes || []).filter((m) => m.name !== name);
  st.my_schemes.push(currentAsScheme(name));
  st.scheme = 'my:' + name;
  $('#saveSchemeRow').hidden = true;
  $('#schemeName').value = '';
  return saveSettings(`已保存为「${name}」`);
}

async function exportScheme() {
  if (!SET.st) return;
  const cur = allSchemes().find((s) => s.id === SET.st.scheme);
  const name = cur ? cur.name + (isAdjusted() ? '（调整）' : '') : '我的方案';
  let path;
  try {
    path = await invoke('export_scheme', { scheme: currentAsScheme(name) });
  } catch (e) {
    toastError(e);
    return;
  }
  if (path) toast(`方案已导出：${lastPathPart(path)}，发给同事后在这里「导入方案」即可`, 4500);
}

async function importScheme() {
  if (!SET.st) return;
  let rec;
  try {
    rec = await invoke('import_scheme', {});
  } catch (e) {
    toastError(e);
    return;
  }
  if (!rec) return;
  let name = rec.name || '导入的方案';
  if (SET.schemes.some((s) => s.name === name)) name += '（导入）';
  rec.name = name;
  const st = SET.st;
  st.my_schemes = (st.my_schemes || []).filter((m) => m.name !== name);
  st.my_schemes.push(rec);
  st.scheme = 'my:' + name;
  st.disabled_kinds = SET.auto.filter((k) => !(rec.kinds || []).includes(k));
  st.style = rec.style;
  st.whitelist = rec.whitelist || '';
  st.custom_rules = rec.custom_rules || [];
  return saveSettings(`已导入并启用方案「${name}」`);
}

function onSchemeListClick(ev) {
  if (!SET.st) return;
  const del = ev.target.closest('.del');
  if (del) {
    const name = del.dataset.del;
    const st = SET.st;
    st.my_schemes = (st.my_schemes || []).filter((m) => m.name !== name);
    if (st.scheme === 'my:' + name) st.scheme = 'general';
    saveSettings(`已删除方案「${name}」`);
    return;
  }
  const btn = ev.target.closest('.scheme-btn');
  if (btn) applyScheme(btn.dataset.id);
}

function onIndustryClick(ev) {
  const btn = ev.target.closest('.ind-btn');
  if (!btn || !SET.st) return;
  const cur = currentScheme();
  if (cur && cur.id === btn.dataset.id) return;
  applyScheme(btn.dataset.id);
}

function onStrictChange() {
  if (!SET.st) return;
  const on = $('#strictMode').checked;
  SET.st.strict = on;
  state.strict = on;
  saveSettings(on ? '已打开严格模式：拿不准的地方也会替换' : '已关闭严格模式：拿不准的地方用虚线标出，由你确认');
}

function onStyleChange(ev) {
  const radio = ev.target;
  if (radio.name !== 'style' || !SET.st) return;
  SET.st.style = radio.value;
  saveSettings(radio.value === 'Placeholder' ? '占位符替换：AI 回复后可以还原' : '这种样式替换后不能还原，适合对外公开、存档');
}

function onScopeChange() {
  if (!SET.st) return;
  SET.st.disabled_kinds = [...$('#scope').querySelectorAll('input[data-kind]')]
    .filter((box) => !box.checked)
    .map((box) => box.dataset.kind);
  saveSettings();
}

// Wires the settings view and the industry bar, then draws them; the copy button's caption is set from a
// read of its own so that it is right before the view was ever drawn.
function initSettingsView() {
  $('#schemeList').addEventListener('click', onSchemeListClick);
  $('#industryList').addEventListener('click', onIndustryClick);
  $('#industryTune').addEventListener('click', () => $('.tabs [data-view="dict"]').click());
  $('#strictMode').addEventListener('change', onStrictChange);
  for (const radio of document.querySelectorAll('input[name="style"]')) radio.addEventListener('change', onStyleChange);
  $('#scope').addEventListener('change', onScopeChange);
  $('#saveSchemeBtn').addEventListener('click', () => {
    $('#saveSchemeRow').hidden = false;
    $('#schemeName').focus();
  });
  $('#saveSchemeCancel').addEventListener('click', () => {
    $('#saveSchemeRow').hidden = true;
  });
  $('#saveSchemeOk').addEventListener('click', saveOwnScheme);
  $('#exportSchemeBtn').addEventListener('click', exportScheme);
  $('#importSchemeBtn').addEventListener('click', importScheme);
  $('#saveDict').addEventListener('click', saveDict);
  $('#saveWhite').addEventListener('click', saveWhite);
  initRules();

  renderSettings();
  invoke('get_settings', {}).then((st) => {
    SET.st = st;
    updateStyleHint();
  });
}
