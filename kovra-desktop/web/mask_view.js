// Mask view ("脱敏"): owns the page state record `state` (the review state of the current text), detects
// the source box, draws the result pane (marked text, masked text), switches items, marks by hand and copies.

const SAMPLE = [
  '甲方：星河蓝图科技有限公司，法定代表人李明远，联系电话 138 1234 5678，身份证号 330106198503214526。' +
    '乙方代表欧阳晓峰，住址：浙江省杭州市西湖区文三路 138 号 5 幢 1202 室，微信号 ouyang_xf2024。',
  '李明远确认，双方于 2024年3月 签订本协议，合同金额为人民币 150万元，款项汇入中国工商银行杭州西湖支行，' +
    '账号 6222 0212 3456 7894。项目对接由华为公司的张总负责。',
  '（以上为虚构示例）',
].join('\n\n');

const EMPTY_NOTE = '<p class="empty">识别出的敏感信息会在这里高亮。点击某一处可以改为保留原文。</p>';
// Shown instead while the first detection of a text runs.
const DETECTING_NOTE = '<p class="empty">正在识别敏感信息…</p>';

// The review state of the page. Positions are code-point indices into `text`.
const state = {
  text: '',
  chars: [],
  detected: [],
  manual: [],
  kept: new Set(),
  unsureOn: new Set(),
  customs: new Map(),
  strict: false,
  preview: null,
  mode: 'highlight',
  reply: '',
  file: null,
  undo: [],
  redo: [],
  histText: '',
  pageBoxes: [],
  srcView: undefined,
  // Whether `detected` belongs to the source box as it is now; copying waits for it.
  fresh: false,
};

// A span's key: start, a colon and end.
function key(s) {
  return s.start + ':' + s.end;
}

function isManual(s) {
  return state.manual.includes(s);
}

function isUnsure(s) {
  return s.source === 'Unsure' && !isManual(s);
}

// The covered text of each span object, for the characters it was taken from.
const coveredCache = new WeakMap();

function coveredText(s) {
  const cached = coveredCache.get(s);
  if (cached && cached.chars === state.chars) return cached.text;
  const text = state.chars.slice(s.start, s.end).join('');
  coveredCache.set(s, { chars: state.chars, text });
  return text;
}

// Whether a span is replaced.
function isOn(s) {
  if (isManual(s)) return true;
  if (s.source === 'Unsure' && !state.strict) return state.unsureOn.has(key(s));
  return !state.kept.has(key(s));
}

// Switches a detected span on or off; never called for manual marks.
function setOn(s, on) {
  const k = key(s);
  if (s.source === 'Unsure' && !state.strict) {
    if (on) state.unsureOn.add(k);
    else state.unsureOn.delete(k);
  } else if (on) {
    state.kept.delete(k);
  } else {
    state.kept.add(k);
  }
}

function overlapsManual(d) {
  return state.manual.some((m) => d.start < m.end && m.start < d.end);
}

// The last answer of allSpans and what it was made from.
const shownSpans = { detected: null, manual: null, manualLength: 0, spans: [] };

// The spans to show: detected spans that overlap no manual mark, plus all manual marks, by start.
// The same list object is answered while the detected spans and the manual marks stay the same;
// callers never change it.
function allSpans() {
  if (shownSpans.detected !== state.detected || shownSpans.manual !== state.manual ||
      shownSpans.manualLength !== state.manual.length) {
    shownSpans.detected = state.detected;
    shownSpans.manual = state.manual;
    shownSpans.manualLength = state.manual.length;
    shownSpans.spans = state.detected.filter((d) => !overlapsManual(d)).concat(state.manual)
      .sort((a, b) => a.start - b.start);
  }
  return shownSpans.spans;
}

// The spans to replace, by start.
function activeSpans() {
  return allSpans().filter(isOn);
}

// The form a command takes a span in.
function wireSpans(spans) {
  return spans.map((s) => ({ start: s.start, end: s.end, kind: s.kind, source: s.source }));
}

// The placeholder map of the preview last asked about.
const placeholderCache = { preview: null, map: new Map() };

// Placeholder of every span the preview replaced, by key: the preview's replaced segments in order,
// paired with the spans it was asked for in order. A span switched on since has none until the next
// preview arrives.
function placeholderMap() {
  if (state.preview && placeholderCache.preview === state.preview) return placeholderCache.map;
  const map = new Map();
  if (!state.preview) return map;
  placeholderCache.preview = state.preview;
  placeholderCache.map = map;
  const phs = state.preview.segments.filter((g) => g.placeholder != null).map((g) => g.placeholder);
  state.preview.spans.forEach((s, i) => {
    if (i < phs.length) map.set(key(s), phs[i]);
  });
  return map;
}

// ---- detection ----

let detectPending = false;
// True while a detection call is out.
let detectRunning = false;

function clearReview() {
  state.detected = [];
  state.manual = [];
  state.kept.clear();
  state.unsureOn.clear();
  state.preview = null;
}

// Keep choices remember the text they were made for: a key whose characters changed is dropped.
function dropChangedChoices(oldChars) {
  for (const set of [state.kept, state.unsureOn]) {
    for (const k of [...set]) {
      const [a, b] = k.split(':').map(Number);
      if (oldChars.slice(a, b).join('') !== state.chars.slice(a, b).join('')) set.delete(k);
    }
  }
}

async function detectNow() {
  detectPending = false;
  const box = $('#src');
  const text = box.value;
  const oldChars = state.chars;
  state.text = text;
  state.chars = Array.from(text);
  $('#charCount').textContent = `${state.chars.length} 字`;
  const changed = text !== oldChars.join('');
  if (changed) dropChangedChoices(oldChars);
  if (!text.trim()) {
    clearReview();
    render();
    return;
  }
  if (text !== state.histText) {
    state.undo = [];
    state.redo = [];
    state.histText = text;
    updateHistoryButtons();
  }
  let spans;
  detectRunning = true;
  try {
    spans = await invoke('detect', { text });
  } catch (e) {
    render();  // the previous result stays on screen
    return;
  } finally {
    detectRunning = false;
  }
  if (spans == null || box.value !== text || state.text !== text) return;
  state.detected = spans;
  if (changed) state.preview = null;  // made for the previous text; the new one follows
  state.manual = state.manual.filter((m) => coveredText(m) === m.text);
  state.fresh = true;
  updatePreview();
}

const detectLater = debounce(detectNow, 220);

// Detection of the source box, 220 ms after the last call. Until it has answered, copying is off.
function runDetect() {
  detectPending = true;
  state.fresh = false;
  if (state.preview) updateCopyState();
  else render();  // the pane says that detection runs
  detectLater();
}

let previewSeq = 0;

// Asks for a preview of the active spans and renders it; only the latest answer is shown.
async function updatePreview() {
  const seq = ++previewSeq;
  const text = state.text;
  if (!text.trim()) {
    state.preview = null;
    render();
    return;
  }
  let res;
  const spans = activeSpans();
  try {
    res = await invoke('preview', { text, spans: wireSpans(spans) });
  } catch (e) {
    return;
  }
  if (seq !== previewSeq || text !== state.text || !res) return;
  state.preview = { ...res, spans };
  render();
}

// ---- rendering ----

function updateCopyState() {
  const ready = state.text.trim() !== '' && state.fresh && !detectPending && $('#src').value === state.text;
  $('#copyBtn').disabled = !ready;
  $('#exportBtn').disabled = !ready;
  $('#redactBtn').disabled = !ready;
}

function entTitle(s, on, ph) {
  const unsure = isUnsure(s);
  if (unsure && !on) return `可能是${KIND_LABEL[s.kind] || '敏感信息'}，模型拿不准，请核对；点击替换`;
  if (!on) return '已保留原文，点击恢复脱敏';
  if (unsure) return `模型拿不准，${state.strict ? '严格模式下' : '你选择了'}替换为 ${ph}；点击改为保留原文`;
  return `将替换为 ${ph}，点击改为保留原文`;
}

function renderSummary() {
  const sum = $('#summary');
  const active = activeSpans();
  const counts = new Map();
  const distinct = new Set();
  for (const s of active) {
    counts.set(s.kind, (counts.get(s.kind) || 0) + 1);
    distinct.add(s.kind + '\u0000' + coveredText(s));
  }
  let html = '';
  if (active.length) {
    html += `<span class="sum-total" title="${esc(`替换 ${active.length} 处，涉及 ${distinct.size} 个不同的内容`)}">` +
      `共 ${active.length} 处</span>`;
    for (const [kind, n] of counts) {
      html += `<span class="chip ${kindClass(kind)}">${esc(KIND_LABEL[kind] || kind)} ${n}</span>`;
    }
  } else {
    html += '<span>未发现需要脱敏的内容</span>';
  }
  const pending = allSpans().filter((s) => isUnsure(s) && !isOn(s)).length;
  if (pending) {
    html += '<span class="chip unsure-chip" title="模型拿不准是不是敏感信息，在「核对」里用虚线标出，点一下就替换；' +
      `打开「严格模式」会全部替换">${pending} 处待确认</span>`;
  }
  sum.innerHTML = html;
}

// Renders the result pane in the current mode and the summary.
function render() {
  const out = $('#out');
  updateCopyState();
  if (!state.preview) {
    forgetMarkedText();
    out.classList.remove('list-mode', 'page-mode');
    delete out.dataset.pgFile;
    const detecting = (detectPending || detectRunning) && $('#src').value.trim() !== '';
    out.innerHTML = detecting ? DETECTING_NOTE : EMPTY_NOTE;
    $('#summary').innerHTML = '';
    return;
  }
  out.classList.toggle('list-mode', state.mode === 'list');
  out.classList.toggle('page-mode', state.mode === 'page');
  if (state.mode !== 'page') delete out.dataset.pgFile;
  if (state.mode !== 'highlight') forgetMarkedText();
  if (state.mode === 'masked') {
    out.textContent = state.preview.masked;
  } else if (state.mode === 'list') {
    renderList(out);
  } else if (state.mode === 'page' && hasPages()) {
    renderPages(out);
  } else {
    renderMarkedText(out);
  }
  renderSummary();
}

// ---- clicks, mode buttons, marking by hand ----

function onOutClick(e) {
  if (state.mode === 'list') {
    onListClick(e);
    return;
  }
  if (state.mode === 'page') {
    onPageClick(e);
    return;
  }
  const el = e.target.closest('.ent');
  if (!el) return;
  snapshot();
  const k = el.dataset.key;
  if (el.dataset.manual === '1') {
    state.manual = state.manual.filter((m) => key(m) !== k);
  } else {
    const s = state.detected.find((d) => key(d) === k && !overlapsManual(d));
    if (s) setOn(s, !isOn(s));
  }
  render();  // the click shows at once; the new placeholders follow with the preview
  updatePreview();
}

function setMode(mode) {
  for (const b of document.querySelectorAll('#view-mask .seg-btn[data-mode]')) {
    b.classList.toggle('active', b.dataset.mode === mode);
  }
  state.mode = mode;
  render();
}

// Code-point offset of a UTF-16 offset into the source box.
function codePointsBefore(text, utf16) {
  return Array.from(text.slice(0, utf16)).length;
}

function markSelection() {
  const box = $('#src');
  if (box.hidden) {
    toast('左边切到「文字」，选中文字后再标记；也可以在右边页面上「框选涂抹」', 4000);
    return;
  }
  if (box.selectionStart === box.selectionEnd) {
    toast('先在左边选中要隐藏的文字');
    return;
  }
  const start = codePointsBefore(box.value, box.selectionStart);
  const end = start + Array.from(box.value.slice(box.selectionStart, box.selectionEnd)).length;
  const kind = $('#markKind').value;
  const chars = state.chars;
  const text = chars.slice(start, end).join('');
  if (!text.trim()) {
    toast('选中的是空白');
    return;
  }
  snapshot();
  const n = end - start;
  const positions = [start];
  if ($('#markAll').checked) {
    for (let i = 0; i + n <= chars.length;) {
      if (i !== start && chars.slice(i, i + n).join('') === text) {
        positions.push(i);
        i += n;
      } else {
        i += 1;
      }
    }
  }
  for (const at of positions) {
    const mark = { start: at, end: at + n, kind, source: 'Dict', text };
    state.manual = state.manual.filter((m) => !(m.start < mark.end && mark.start < m.end));
    state.manual.push(mark);
  }
  if (positions.length > 1) {
    const shown = text.length > 12 ? text.slice(0, 12) + '…' : text;
    toast(`已标记 ${positions.length} 处「${shown}」`);
  }
  updatePreview();
}

// ---- scroll following ----

const scrollLead = { el: null, timer: 0 };

function followerOf(leader) {
  const srcPages = $('#srcPages');
  const pagesShown = !srcPages.hidden;
  const pageMode = state.mode === 'page';
  const paged = pagesShown && pageMode;
  if (leader.id === 'out') {
    if (paged) return srcPages;
    if (pagesShown || pageMode) return null;
    return $('#src');
  }
  if (leader.id === 'srcPages') return paged ? $('#out') : null;
  return (pagesShown || pageMode) ? null : $('#out');
}

// Where a paged pane stands: the first page whose bottom lies below the visible top, and the fraction
// of that page above it.
function visibleTop(pane) {
  const bar = pane.querySelector('.pg-bar');
  return pane.getBoundingClientRect().top + (bar ? bar.offsetHeight : 0);
}

function pageAnchor(pane) {
  const top = visibleTop(pane);
  for (const pg of pane.querySelectorAll('.pg')) {
    const r = pg.getBoundingClientRect();
    if (r.bottom > top) return { page: pg.dataset.p, frac: (top - r.top) / Math.max(1, r.height) };
  }
  return null;
}

function followScroll(leader) {
  if (state.mode === 'list') return;
  if (scrollLead.el && scrollLead.el !== leader) return;
  scrollLead.el = leader;
  clearTimeout(scrollLead.timer);
  scrollLead.timer = setTimeout(() => { scrollLead.el = null; }, 120);
  const f = followerOf(leader);
  if (!f) return;
  if (leader.id === 'srcPages' || f.id === 'srcPages') {
    const a = pageAnchor(leader);
    if (!a) return;
    const pg = f.querySelector(`.pg[data-p="${a.page}"]`);
    if (!pg) return;
    const r = pg.getBoundingClientRect();
    f.scrollTop += Math.round(r.top + a.frac * r.height - visibleTop(f));
    return;
  }
  const ratio = leader.scrollTop / Math.max(1, leader.scrollHeight - leader.clientHeight);
  f.scrollTop = Math.round(ratio * (f.scrollHeight - f.clientHeight));
}

// ---- copying ----

async function copyMasked() {
  if ($('#copyBtn').disabled) return;
  const spans = wireSpans(activeSpans());
  let masked;
  try {
    masked = await invoke('commit', { text: state.text, spans });
  } catch (e) {
    toastError(e);
    return;
  }
  await copyText(masked);
  toast(`已复制脱敏文本（${spans.length} 处），可以粘贴给 AI 了`);
  refreshStatus();
  updatePreview();
}

// ---- wiring ----

function initMaskView() {
  const src = $('#src');
  const out = $('#out');
  for (const el of [src, $('#srcPages'), out]) {
    el.addEventListener('scroll', () => followScroll(el), { passive: true });
  }
  src.addEventListener('input', (e) => {
    if (!e.isComposing) runDetect();
  });
  src.addEventListener('compositionend', () => runDetect());
  // Text inserted without an input event (dictation, system services) is caught by this poll; it also
  // serves the reply box of the restore view.
  setInterval(() => {
    if (!detectPending && src.value !== state.text) runDetect();
    const reply = $('#reply');
    if (reply && reply.value !== state.reply) {
      state.reply = reply.value;
      if (typeof runRestore === 'function') runRestore();
    }
  }, 500);
  out.addEventListener('click', onOutClick);
  for (const b of document.querySelectorAll('#view-mask .seg-btn[data-mode]')) {
    b.addEventListener('click', () => setMode(b.dataset.mode));
  }
  $('#markBtn').addEventListener('click', markSelection);
  $('#sampleBtn').addEventListener('click', () => {
    src.value = SAMPLE;
    runDetect();
  });
  $('#clearBtn').addEventListener('click', () => {
    if (state.file && typeof window.closeFile === 'function') {
      window.closeFile();
      return;
    }
    src.value = '';
    runDetect();
  });
  $('#copyBtn').addEventListener('click', copyMasked);
}
