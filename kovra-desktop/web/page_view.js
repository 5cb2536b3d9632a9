// Page view: an opened PDF, scan or picture shown as its own pages, in the result pane (display mode
// "页面") and in the source pane ("原文件"). Every item of the document text is a box where it stands
// on its page, seals and QR codes found on a page are labelled boxes, and the user paints further
// rectangles over what no recognition finds. The blacked-out export sends the active items and the
// painted rectangles. Positions travel as character ranges and come back as rectangles in
// fractions of the page size; page pictures are asked for only when a page comes near the view.

const PAINT_TITLE = '在页面上拖出一个框，导出时盖黑（印章、签名、照片等识别不到的地方）';
const PAINT_START = '框选涂抹';
const PAINT_DONE = '完成涂抹';
const PAINT_CLEAR = '清除涂抹';
const UNPAINT_TITLE = '去掉这块涂抹';
const AUTO_BOX_NOTE = '：导出时自动盖住';
const TIP_SWITCH_OFF = '取消遮盖';
const TIP_SWITCH_ON = '遮盖';
const NO_PLACE_ON_PAGE = '这一处在页面上没有对应的位置（可能是页眉、隐藏文字）';
const REDACT_TITLE = '保留原样，敏感处、手动涂抹处、红色公章和二维码盖上黑框（不能还原）';

// Pictures are asked for at most this many device pixels wide, for pages within this margin of
// the visible part of a pane.
const PAGE_MAX_WIDTH = 2000;
const PAGE_LOAD_MARGIN = '600px 0px';
// A dragged rectangle narrower or lower than these fractions of the page is a slip, not an area.
const PAINT_MIN_WIDTH = 0.004;
const PAINT_MIN_HEIGHT = 0.003;
const TIP_HIDE_MS = 350;
const FLASH_MS = 1600;

// Rectangles of each character range, by span key: [[page, [x0, y0, x1, y1]], …].
const boxCache = new Map();
// The pending or settled `page_image` answer of each page, shared by both panes.
const pageImgs = new Map();
// The automatic boxes of each page, [[label, [x0, y0, x1, y1]], …], in the order pages were loaded.
const autoBoxes = new Map();
let paintMode = false;
let drawSeq = 0;
let pageObserver = null;
let srcObserver = null;
// Number of the document the caches belong to; answers for an earlier document are dropped.
let pageDocSeq = 0;
let tipTimer = 0;
// The rectangle being dragged: its page element, that element's screen rectangle, both corners
// and the element drawn.
let paintDrag = null;

function hasPages() {
  return Boolean(state.file) && (state.file.pages || []).length > 0;
}

// Identity of the open document's page markup.
function pageDocId() {
  return `${state.file.name}#${state.file.pages.length}`;
}

function pct(fraction) {
  return (Number(fraction) * 100).toFixed(3) + '%';
}

function boxStyle(r) {
  return `left:${pct(r[0])};top:${pct(r[1])};width:${pct(r[2] - r[0])};height:${pct(r[3] - r[1])}`;
}

function resetPages() {
  pageDocSeq += 1;
  state.pageBoxes = [];
  boxCache.clear();
  pageImgs.clear();
  autoBoxes.clear();
  paintMode = false;
  paintDrag = null;
  if (pageObserver) pageObserver.disconnect();
  if (srcObserver) srcObserver.disconnect();
  pageObserver = null;
  srcObserver = null;
  delete $('#out').dataset.pgFile;
  const src = $('#srcPages');
  delete src.dataset.pgFile;
  src.innerHTML = '';
}

// One page element per page of the open document; `alt` gives an image's alternative text from
// the page number counted from 1.
function pageElements(alt) {
  const pages = state.file.pages;
  return pages.map((size, i) => {
    const w = Number(size[0]) || 1;
    const h = Number(size[1]) || 1;
    return `<div class="pg" data-p="${i}" style="aspect-ratio:${w} / ${h}">` +
      `<img alt="${esc(alt(i + 1))}" draggable="false"><div class="pg-ov"></div>` +
      `<div class="pg-no">${i + 1} / ${pages.length}</div></div>`;
  }).join('');
}

// A visibility observer that loads each page of `pane` when it comes near the visible part.
function observePages(pane) {
  const observer = new IntersectionObserver((entries) => {
    for (const entry of entries) {
      if (entry.isIntersecting) loadPage(entry.target);
    }
  }, { root: pane, rootMargin: PAGE_LOAD_MARGIN });
  for (const pg of pane.querySelectorAll('.pg')) observer.observe(pg);
  return observer;
}

function renderPages(out) {
  const id = pageDocId();
  if (out.dataset.pgFile !== id) {
    out.dataset.pgFile = id;
    out.innerHTML = '<div class="pg-bar"><span id="pgStats"></span><div class="pg-tools">' +
      `<button type="button" class="ghost" id="paintBtn" title="${esc(PAINT_TITLE)}">${esc(PAINT_START)}</button>` +
      `<button type="button" class="linkish" id="paintClear" hidden>${esc(PAINT_CLEAR)}</button></div></div>` +
      `<div class="pg-wrap">${pageElements((n) => `第 ${n} 页`)}</div>` +
      '<div class="pg-tip" id="pgTip" hidden></div>';
    if (pageObserver) pageObserver.disconnect();
    pageObserver = observePages(out);
    $('#paintBtn').addEventListener('click', () => {
      paintMode = !paintMode;
      hideTip();
      drawOverlays();
    });
    $('#paintClear').addEventListener('click', () => {
      snapshot();
      state.pageBoxes = [];
      drawOverlays();
    });
  }
  drawOverlays();
}

async function loadPage(el) {
  const page = Number(el.dataset.p);
  const img = el.querySelector('img');
  if (!img || img.getAttribute('src')) return;
  const doc = pageDocSeq;
  if (!pageImgs.has(page)) {
    const ratio = window.devicePixelRatio || 1;
    const width = Math.round(Math.min(PAGE_MAX_WIDTH, el.clientWidth * ratio));
    pageImgs.set(page, invoke('page_image', { page, width }));
  }
  const pending = pageImgs.get(page);
  let url;
  try {
    url = await pending;
  } catch (e) {
    if (doc !== pageDocSeq) return;
    if (pageImgs.get(page) === pending) {
      pageImgs.delete(page);
      toastError(e);
    }
    return;
  }
  if (doc !== pageDocSeq) return;
  img.src = url;
  if (!autoBoxes.has(page)) {
    autoBoxes.set(page, []);
    try {
      const boxes = await invoke('auto_boxes', { page });
      if (doc !== pageDocSeq) return;
      if (Array.isArray(boxes)) autoBoxes.set(page, boxes);
    } catch (e) {
      // No automatic boxes for this page; the export finds seals and QR codes by itself.
    }
  }
  drawOverlays();
}

// Asks for the rectangles of every span not yet cached, in one request. False when the request
// failed or the document changed meanwhile.
async function fillBoxCache(spans) {
  const keys = [...new Set(spans.map(key).filter((k) => !boxCache.has(k)))];
  if (!keys.length) return true;
  const doc = pageDocSeq;
  let lists;
  try {
    lists = await invoke('span_boxes', { ranges: keys.map((k) => k.split(':').map(Number)) });
  } catch (e) {
    return false;
  }
  if (doc !== pageDocSeq) return false;
  keys.forEach((k, i) => boxCache.set(k, Array.isArray(lists) && Array.isArray(lists[i]) ? lists[i] : []));
  return true;
}

// Draws every box and the stats line of the result pane; answers whether this pass drew.
async function drawOverlays() {
  if (state.mode !== 'page' || !hasPages()) return false;
  const seq = ++drawSeq;
  const spans = allSpans();
  if (!await fillBoxCache(spans)) return false;
  if (seq !== drawSeq || state.mode !== 'page' || !hasPages()) return false;
  const out = $('#out');
  const pgs = out.querySelectorAll('.pg-wrap > .pg');
  const stats = $('#pgStats');
  if (!pgs.length || !stats) return false;
  const lists = Array.from(pgs, () => []);
  const onPage = (p) => Number.isInteger(p) && p >= 0 && p < lists.length;
  let replaced = 0;
  let pending = 0;
  let kept = 0;
  for (const s of spans) {
    let cls;
    if (isOn(s)) {
      cls = 'on';
      replaced += 1;
    } else if (isUnsure(s)) {
      cls = 'pend';
      pending += 1;
    } else {
      cls = 'kept';
      kept += 1;
    }
    const k = esc(key(s));
    for (const [p, r] of boxCache.get(key(s)) || []) {
      if (onPage(p)) lists[p].push(`<div class="pg-box ${cls}" data-key="${k}" style="${boxStyle(r)}"></div>`);
    }
  }
  let autoCount = 0;
  for (const [p, boxes] of autoBoxes) {
    for (const [label, r] of boxes) {
      autoCount += 1;
      if (!onPage(p)) continue;
      lists[p].push(`<div class="pg-box auto" title="${esc(label + AUTO_BOX_NOTE)}" style="${boxStyle(r)}">` +
        `${esc(label)}</div>`);
    }
  }
  state.pageBoxes.forEach((b, i) => {
    if (!onPage(b.page)) return;
    lists[b.page].push(`<div class="pg-box paint" data-paint="${i}" style="${boxStyle(b.r)}">` +
      `<button type="button" class="pg-x" title="${esc(UNPAINT_TITLE)}" data-unpaint="${i}">×</button></div>`);
  });
  pgs.forEach((pg, i) => {
    pg.querySelector('.pg-ov').innerHTML = lists[i].join('');
    pg.classList.toggle('painting', paintMode);
  });
  let line = `识别 ${spans.length} 处：遮盖 ${replaced} 处`;
  if (kept > 0) line += `，保留 ${kept} 处`;
  if (pending > 0) line += `，待确认 ${pending} 处`;
  if (state.pageBoxes.length) line += `；手动涂抹 ${state.pageBoxes.length} 块`;
  if (autoCount > 0) line += `；印章、二维码 ${autoCount} 处自动盖住`;
  stats.textContent = line;
  const paintBtn = $('#paintBtn');
  paintBtn.classList.toggle('active', paintMode);
  paintBtn.textContent = paintMode ? PAINT_DONE : PAINT_START;
  $('#paintClear').hidden = state.pageBoxes.length === 0;
  return true;
}

// The manual mark with key `k`, else the detected span with that key, else nothing.
function spanByKey(k) {
  return state.manual.find((m) => key(m) === k) || state.detected.find((d) => key(d) === k);
}

function onPageClick(e) {
  const unpaint = e.target.closest('[data-unpaint]');
  if (unpaint) {
    const index = Number(unpaint.dataset.unpaint);
    snapshot();
    state.pageBoxes = state.pageBoxes.filter((_, i) => i !== index);
    drawOverlays();
    return;
  }
  const el = e.target.closest('[data-tip-act]') || e.target.closest('.pg-box[data-key]');
  const k = el && el.dataset.key;
  if (!k || paintMode) return;
  const s = spanByKey(k);
  if (!s) return;
  snapshot();
  if (isManual(s)) state.manual = state.manual.filter((m) => m !== s);
  else setOn(s, !isOn(s));
  hideTip();
  render();  // the box changes at once; the new placeholders follow with the preview
  updatePreview();
}

// ---- hover card ----

function hideTip() {
  clearTimeout(tipTimer);
  const tip = $('#pgTip');
  if (tip) tip.hidden = true;
  srcHighlight(null);
}

function onPageOver(e) {
  if (state.mode !== 'page' || paintMode) return;
  const tip = $('#pgTip');
  if (!tip) return;
  if (e.target.closest('#pgTip')) {
    clearTimeout(tipTimer);
    return;
  }
  const box = e.target.closest('.pg-box[data-key]');
  if (!box) return;
  clearTimeout(tipTimer);
  srcHighlight(box);
  const s = spanByKey(box.dataset.key);
  if (!s) return;
  tip.innerHTML = `<span class="chip ${kindClass(s.kind)}">${esc(KIND_LABEL[s.kind] || s.kind)}</span>` +
    `<span class="pg-tip-t">${esc(coveredText(s))}</span>` +
    `<button type="button" class="linkish" data-tip-act="1" data-key="${esc(key(s))}">` +
    `${isOn(s) ? TIP_SWITCH_OFF : TIP_SWITCH_ON}</button>`;
  tip.hidden = false;
  const out = $('#out');
  const pane = out.getBoundingClientRect();
  const b = box.getBoundingClientRect();
  tip.style.left = Math.max(4, Math.min(b.left - pane.left, pane.width - tip.offsetWidth - 8)) + 'px';
  tip.style.top = (b.bottom - pane.top + out.scrollTop + 4) + 'px';
}

function onPageOut(e) {
  if (state.mode !== 'page') return;
  if (!e.target.closest('.pg-box[data-key], #pgTip')) return;
  clearTimeout(tipTimer);
  tipTimer = setTimeout(hideTip, TIP_HIDE_MS);
}

// ---- painting ----

// A pointer position as fractions of a page's screen rectangle, clamped to the page.
function pagePoint(rect, e) {
  const clamp = (v) => Math.min(1, Math.max(0, v));
  return [clamp((e.clientX - rect.left) / rect.width), clamp((e.clientY - rect.top) / rect.height)];
}

// The rectangle spanned by two points, coordinates sorted per axis.
function spanned(a, b) {
  return [Math.min(a[0], b[0]), Math.min(a[1], b[1]), Math.max(a[0], b[0]), Math.max(a[1], b[1])];
}

function placeDrag() {
  const overlay = paintDrag.pg.querySelector('.pg-ov');
  // A redraw meanwhile replaced the overlay's content; the dragged element goes back on top.
  if (overlay && paintDrag.el.parentNode !== overlay) overlay.appendChild(paintDrag.el);
  paintDrag.el.style.cssText = boxStyle(spanned(paintDrag.from, paintDrag.to));
}

function onPaintDown(e) {
  if (e.button !== 0 || state.mode !== 'page' || !paintMode) return;
  const pg = e.target.closest('.pg-wrap > .pg');
  if (!pg || e.target.closest('[data-unpaint]')) return;
  e.preventDefault();
  const rect = pg.getBoundingClientRect();
  const at = pagePoint(rect, e);
  const el = document.createElement('div');
  el.className = 'pg-box paint drawing';
  paintDrag = { pg, rect, from: at, to: at, el };
  placeDrag();
}

function onPaintMove(e) {
  if (!paintDrag) return;
  paintDrag.to = pagePoint(paintDrag.rect, e);
  placeDrag();
}

function onPaintUp() {
  if (!paintDrag) return;
  const drag = paintDrag;
  paintDrag = null;
  drag.el.remove();
  const r = spanned(drag.from, drag.to);
  if (r[2] - r[0] < PAINT_MIN_WIDTH || r[3] - r[1] < PAINT_MIN_HEIGHT) return;
  snapshot();
  state.pageBoxes.push({ page: Number(drag.pg.dataset.p), r });
  drawOverlays();
}

// ---- source pane ----

function renderSrcPages() {
  const pane = $('#srcPages');
  const id = pageDocId();
  if (pane.dataset.pgFile === id) return;
  pane.dataset.pgFile = id;
  pane.innerHTML = `<div class="pg-wrap">${pageElements((n) => `第 ${n} 页原文`)}</div>`;
  if (srcObserver) srcObserver.disconnect();
  srcObserver = observePages(pane);
}

function setSrcView(v) {
  state.srcView = v;
  const pages = v === 'pages' && hasPages();
  $('#src').hidden = pages;
  $('#srcPages').hidden = !pages;
  for (const b of document.querySelectorAll('#srcSeg .src-btn')) {
    b.classList.toggle('active', b.dataset.src === v);
  }
  if (pages) {
    renderSrcPages();
    if (state.mode !== 'page') $('#pageModeBtn').click();
  }
}

function srcHighlight(el) {
  const pane = $('#srcPages');
  for (const h of pane.querySelectorAll('.pg-box.hl')) h.remove();
  if (!el || pane.hidden) return;
  const pg = el.closest('.pg');
  const overlay = pg && pane.querySelector(`.pg[data-p="${Number(pg.dataset.p)}"] .pg-ov`);
  if (!overlay) return;
  const hl = document.createElement('div');
  hl.className = 'pg-box hl';
  hl.style.cssText = el.style.cssText;
  overlay.appendChild(hl);
}

// ---- locating an item, the blacked-out export ----

async function jumpToPage(s) {
  if (state.mode !== 'page') $('#pageModeBtn').click();
  // A pass overtaken by a newer one draws nothing; the newest pass is waited for.
  for (let tries = 0; tries < 5 && !await drawOverlays(); tries += 1) {
    if (state.mode !== 'page') return;
  }
  const k = key(s);
  const box = Array.from($('#out').querySelectorAll('.pg-box[data-key]')).find((b) => b.dataset.key === k);
  if (!box) {
    toast(NO_PLACE_ON_PAGE);
    return;
  }
  box.scrollIntoView({ block: 'center' });
  box.classList.add('flash');
  setTimeout(() => box.classList.remove('flash'), FLASH_MS);
}

async function exportRedacted() {
  if ($('#redactBtn').disabled) return;
  const spans = wireSpans(activeSpans());
  const manual = state.pageBoxes.map((b) => [b.page, b.r]);
  let res;
  try {
    res = await invoke('export_redacted', { spans, manual });
  } catch (e) {
    toastError(e);
    return;
  }
  if (!res) return;
  const painted = manual.length ? `，手动涂抹 ${manual.length} 块` : '';
  toast(`已导出涂黑版（${res.count} 处${painted}）：${lastPathPart(res.path)}`, 4000);
}

function initPageView() {
  const out = $('#out');
  out.addEventListener('pointerover', onPageOver);
  out.addEventListener('pointerout', onPageOut);
  out.addEventListener('mousedown', onPaintDown);
  window.addEventListener('mousemove', onPaintMove);
  window.addEventListener('mouseup', onPaintUp);
  for (const b of document.querySelectorAll('#srcSeg .src-btn')) {
    b.addEventListener('click', () => setSrcView(b.dataset.src));
  }
  const redact = $('#redactBtn');
  redact.title = REDACT_TITLE;
  redact.addEventListener('click', exportRedacted);
}
