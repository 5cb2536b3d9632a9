// Review list ("清单" mode of the result pane): one row per distinct content with keep/replace switches,
// own replacement texts, whitelist additions and jumps; also the undo and redo history of review choices.

const SOURCE_LABEL = { Rule: '规则', Ner: '模型', Dict: '名录', User: '词库', Unsure: '拿不准' };
const KIND_ORDER = Object.keys(KIND_LABEL);
const HISTORY_MAX = 100;

// The groups as last drawn (a row's data-i indexes it) and, per text, the place last jumped to.
let listCache = [];
const jumpAt = new Map();

function groupKey(kind, text) {
  return kind + '\u0000' + text;
}

function kindRank(kind) {
  const i = KIND_ORDER.indexOf(kind);
  return i < 0 ? KIND_ORDER.length : i;
}

function isPending(g) {
  return g.unsure > 0 && g.on === 0;
}

// The groups of the current review state, sorted by kind, pending first, then first place.
function listGroups() {
  const phs = placeholderMap();
  const groups = new Map();
  for (const s of allSpans()) {
    const text = coveredText(s);
    const k = groupKey(s.kind, text);
    let g = groups.get(k);
    if (!g) {
      g = { kind: s.kind, text, spans: [], on: 0, ph: '', src: [], unsure: 0 };
      groups.set(k, g);
    }
    g.spans.push(s);
    if (isOn(s)) {
      g.on += 1;
      if (!g.ph) g.ph = phs.get(key(s)) || '';
    }
    if (isUnsure(s)) g.unsure += 1;
    const caption = isManual(s) ? '手动' : (SOURCE_LABEL[s.source] || s.source);
    if (!g.src.includes(caption)) g.src.push(caption);
  }
  return [...groups.values()].sort((a, b) =>
    kindRank(a.kind) - kindRank(b.kind) ||
    (isPending(b) ? 1 : 0) - (isPending(a) ? 1 : 0) ||
    a.spans[0].start - b.spans[0].start);
}

function kindChip(kind) {
  return `<span class="chip ${kindClass(kind)}">${esc(KIND_LABEL[kind] || kind)}</span>`;
}

function groupRow(g, i) {
  const places = g.spans.length;
  const cls = [];
  if (g.on === 0) cls.push('off');
  if (isPending(g)) cls.push('pending');
  let repl;
  if (isPending(g)) {
    repl = '待确认';
  } else if (g.on === 0) {
    repl = '保留原文';
  } else {
    const custom = state.customs.has(groupKey(g.kind, g.text)) ? ' custom' : '';
    repl = `<button type="button" class="rv-edit${custom}" data-act="edit" ` +
      'title="点击改成别的替换文字，比如「原告甲」「某公司」；改过的在 AI 回复里一样能还原">' + `${esc(g.ph)}</button>`;
  }
  return `<tr data-i="${i}"${cls.length ? ` class="${cls.join(' ')}"` : ''}>` +
    `<td><button type="button" class="rv-text" data-act="jump" title="在原文里定位（再点一次跳到下一处）">${esc(g.text)}</button></td>` +
    `<td class="rv-kind">${kindChip(g.kind)}</td>` +
    `<td class="rv-n">${g.on > 0 && g.on < places ? `${g.on}/${places} 处` : `${places} 处`}</td>` +
    `<td class="rv-src">${esc(g.src.join('、'))}</td>` +
    `<td class="rv-ph">${repl}</td>` +
    '<td class="rv-act">' +
    `<button type="button" class="linkish" data-act="toggle">${g.on === 0 ? '替换' : '保留原文'}</button>` +
    '<button type="button" class="linkish" data-act="white" title="以后都不替换这个词">加入白名单</button></td></tr>';
}

function categoryRow(kind, groups) {
  let places = 0;
  let on = 0;
  for (const g of groups) {
    places += g.spans.length;
    on += g.on;
  }
  return `<tr class="rv-cat" data-kind="${esc(kind)}"><td colspan="6">` +
    '<span class="rv-cat-act">' +
    `<button type="button" class="linkish" data-act="cat-on"${on === places ? ' disabled' : ''}>全部替换</button>` +
    `<button type="button" class="linkish" data-act="cat-off"${on === 0 ? ' disabled' : ''}>全部保留</button></span>` +
    `${kindChip(kind)}<span class="rv-cat-n">${groups.length} 项 · ${places} 处，替换 ${on} 处</span></td></tr>`;
}

// Draws the review list into the result pane.
function renderList(out) {
  const groups = listGroups();
  listCache = groups;
  if (!groups.length) {
    out.innerHTML = '<p class="empty">没有识别到敏感信息。</p>';
    return;
  }
  let places = 0;
  let on = 0;
  let pending = 0;
  const byKind = new Map();
  groups.forEach((g, i) => {
    places += g.spans.length;
    on += g.on;
    if (isPending(g)) pending += 1;
    if (!byKind.has(g.kind)) byKind.set(g.kind, []);
    byKind.get(g.kind).push([g, i]);
  });
  let total = `共 <b>${groups.length}</b> 项 · <b>${places}</b> 处 · ${byKind.size} 个类别；替换 ${on} 处`;
  if (on < places) total += `，保留原文 ${places - on} 处`;
  if (pending) total += `（其中 ${pending} 项待确认）`;
  let rows = '';
  for (const [kind, list] of byKind) {
    rows += categoryRow(kind, list.map(([g]) => g));
    for (const [g, i] of list) rows += groupRow(g, i);
  }
  out.innerHTML = `<div class="rv-total">${total}</div>` +
    '<table class="rv-table"><thead><tr><th>原文</th><th>类别</th><th>次数</th><th>来源</th><th>替换为</th><th></th></tr></thead>' +
    `<tbody>${rows}</tbody></table>`;
}

// Switches every place of the groups: manual marks are removed when switching off, others use setOn.
function switchGroups(groups, on) {
  for (const g of groups) {
    for (const s of g.spans) {
      if (isManual(s)) {
        if (!on) state.manual = state.manual.filter((m) => m !== s);
      } else {
        setOn(s, on);
      }
    }
  }
}

// Sets or clears a row's own replacement text.
async function setReplacement(g, value) {
  const v = String(value ?? '').trim();
  try {
    await invoke('set_replacement', { kind: g.kind, original: g.text, replacement: v });
  } catch (e) {
    toast(errorText(e).trim(), 5000);
    render();
    return;
  }
  const k = groupKey(g.kind, g.text);
  if (v && v !== g.text) state.customs.set(k, v);
  else state.customs.delete(k);
  updatePreview();
  if (/^[[【［]/.test(v)) toast('替换文字不要用方括号开头，以免和自动编号的占位符混淆', 4000);
}

function editReplacement(btn, g) {
  const cell = btn.parentElement;
  const k = groupKey(g.kind, g.text);
  const start = state.customs.has(k) ? state.customs.get(k) : g.ph;
  const input = document.createElement('input');
  input.type = 'text';
  input.className = 'rv-input';
  input.value = start;
  input.placeholder = '留空 = 自动生成';
  cell.replaceChildren(input);
  input.focus();
  input.select();
  let finished = false;
  const finish = (save) => {
    if (finished) return;
    finished = true;
    if (save && input.value.trim() !== start) setReplacement(g, input.value);
    else render();
  };
  input.addEventListener('keydown', (e) => {
    if (e.isComposing) return;
    if (e.key === 'Enter') {
      e.preventDefault();
      finish(true);
    } else if (e.key === 'Escape') {
      e.preventDefault();
      finish(false);
    }
  });
  input.addEventListener('blur', () => finish(true));
}

async function addToWhitelist(g) {
  let st;
  try {
    st = await invoke('get_settings');
  } catch (e) {
    return;
  }
  const lines = String(st.whitelist || '').split('\n').map((l) => l.trim()).filter((l) => l);
  if (!lines.includes(g.text)) lines.push(g.text);
  st.whitelist = lines.join('\n');
  try {
    await invoke('save_settings', { settings: st });
  } catch (e) {
    toastError(e);  // a failed settings save is shown; nothing else changes
    return;
  }
  if (typeof SET === 'object' && SET) SET.st = st;
  toast(`「${g.text}」已加入白名单，以后不再替换（可在「识别设置」里删除）`, 3500);
  runDetect();
}

// Selects a place in the source box and scrolls its line to the middle.
function selectInSource(s, text) {
  const box = $('#src');
  const a = state.chars.slice(0, s.start).join('').length;
  box.focus();
  box.setSelectionRange(a, a + text.length);
  const lines = box.value.slice(0, a).split('\n').length;
  const lineHeight = parseFloat(getComputedStyle(box).lineHeight) || 26;
  box.scrollTop = Math.max(0, lines * lineHeight - box.clientHeight / 2);
}

function jumpTo(g) {
  const n = ((jumpAt.has(g.text) ? jumpAt.get(g.text) : -1) + 1) % g.spans.length;
  jumpAt.set(g.text, n);
  const s = g.spans[n];
  if (hasPages()) {
    jumpToPage(s);
    return;
  }
  $('#view-mask .seg-btn[data-mode="highlight"]').click();
  finishMarkedText();
  const el = $('#out').querySelector(`.ent[data-key="${key(s)}"]`);
  if (el) {
    el.scrollIntoView({ block: 'center' });
    el.classList.add('flash');
    setTimeout(() => el.classList.remove('flash'), 1600);
  }
  selectInSource(s, g.text);
}

// Clicks in list mode go to the nearest element with an action.
function onListClick(e) {
  const el = e.target.closest('[data-act]');
  if (!el || el.disabled) return;
  const act = el.dataset.act;
  if (act === 'cat-on' || act === 'cat-off') {
    const kind = el.closest('.rv-cat').dataset.kind;
    snapshot();
    switchGroups(listCache.filter((g) => g.kind === kind), act === 'cat-on');
    updatePreview();
    return;
  }
  const row = el.closest('tr[data-i]');
  const g = row && listCache[Number(row.dataset.i)];
  if (!g) return;
  if (act === 'toggle') {
    snapshot();
    switchGroups([g], g.on === 0);
    updatePreview();
  } else if (act === 'edit') {
    editReplacement(el, g);
  } else if (act === 'white') {
    addToWhitelist(g);
  } else if (act === 'jump') {
    jumpTo(g);
  }
}

// ---- undo and redo ----

function reviewSnapshot() {
  return {
    manual: state.manual.map((m) => ({ ...m })),
    kept: [...state.kept],
    unsureOn: [...state.unsureOn],
    pageBoxes: state.pageBoxes.map((b) => ({ page: b.page, r: [...b.r] })),
  };
}

// Records the review state before a change.
function snapshot() {
  state.undo.push(reviewSnapshot());
  if (state.undo.length > HISTORY_MAX) state.undo.splice(0, state.undo.length - HISTORY_MAX);
  state.redo = [];
  updateHistoryButtons();
}

// One undo or redo step: from the newest snapshot of `from`, saving the current state onto `to`.
function restoreSnap(from, to) {
  const snap = from.pop();
  if (!snap) return;
  to.push(reviewSnapshot());
  state.manual = snap.manual || [];
  state.kept = new Set(snap.kept || []);
  state.unsureOn = new Set(snap.unsureOn || []);
  state.pageBoxes = snap.pageBoxes || [];
  updateHistoryButtons();
  updatePreview();
}

function updateHistoryButtons() {
  $('#undoBtn').disabled = state.undo.length === 0;
  $('#redoBtn').disabled = state.redo.length === 0;
}

function isEditableField(el) {
  if (!el) return false;
  if (el.isContentEditable) return true;
  const tag = el.tagName;
  const textInput = tag === 'INPUT' && /^(text|search|url|email|tel|password|number)$/i.test(el.type);
  return (tag === 'TEXTAREA' || textInput) && !el.readOnly && !el.disabled;
}

function initReview() {
  $('#undoBtn').addEventListener('click', () => restoreSnap(state.undo, state.redo));
  $('#redoBtn').addEventListener('click', () => restoreSnap(state.redo, state.undo));
  document.addEventListener('keydown', (e) => {
    if (!(e.ctrlKey || e.metaKey) || e.altKey || e.key.toLowerCase() !== 'z') return;
    if (!$('#view-mask').classList.contains('active')) return;
    if (isEditableField(document.activeElement)) return;
    e.preventDefault();
    if (e.shiftKey) restoreSnap(state.redo, state.undo);
    else restoreSnap(state.undo, state.redo);
  });
}
