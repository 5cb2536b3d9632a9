// Marked text ("核对" mode of the result pane): the source text with every item as a clickable mark.
// A long text is drawn in pieces of whole lines, a few per task, so that the page stays responsive;
// after a keep, replace or style change only the marks whose look changed are touched.

// About this many characters go into one piece; a piece ends after a line break outside a mark.
const PIECE_CHARS = 4000;
// Pieces are added until a task has run this long, then the rest follows in the next task.
const DRAW_BUDGET_MS = 30;

// What the pane shows now: the text and span list it was drawn for, and per mark key its element
// and its look (class, title, placeholder) as drawn. `pending` holds the pieces not drawn yet.
const drawing = { out: null, text: null, spans: null, marks: new Map(), pending: [], generation: 0 };

// A mark's look in the current review state.
function markLook(s, phs) {
  const on = isOn(s);
  const ph = on ? (phs.get(key(s)) ?? '') : '';
  let cls = 'ent ' + kindClass(s.kind);
  if (!on) cls += ' kept';
  if (isUnsure(s)) cls += ' unsure';
  return { cls, title: entTitle(s, on, ph), ph };
}

function markMarkup(s, look) {
  return `<span class="${look.cls}" data-key="${esc(key(s))}" data-manual="${isManual(s) ? '1' : '0'}"` +
    ` title="${esc(look.title)}">${esc(coveredText(s))}<span class="ph">${esc(look.ph)}</span></span>`;
}

// The spans shown, cut into pieces of about PIECE_CHARS characters that end after a line break
// outside any mark (or at the end of the text): [{from, to, spans}] in text order.
function cutPieces(spans, chars) {
  const pieces = [];
  const n = chars.length;
  let from = 0;
  let i = 0;
  do {
    let to = Math.min(n, from + PIECE_CHARS);
    let j = i;
    for (;;) {
      // Take in every mark that starts before the end, moving the end past it.
      while (j < spans.length && spans[j].start < to) {
        to = Math.max(to, spans[j].end);
        j += 1;
      }
      if (to >= n || chars[to - 1] === '\n') break;
      to += 1;
    }
    to = Math.min(to, n);
    pieces.push({ from, to, spans: spans.slice(i, j) });
    from = to;
    i = j;
  } while (from < n);
  return pieces;
}

function pieceMarkup(piece, phs) {
  const chars = state.chars;
  let html = '';
  let p = piece.from;
  for (const s of piece.spans) {
    if (s.start < p) continue;
    html += esc(chars.slice(p, s.start).join(''));
    const look = markLook(s, phs);
    html += markMarkup(s, look);
    p = s.end;
  }
  return html + esc(chars.slice(p, piece.to).join(''));
}

// Adds pending pieces to the pane until `budgetMs` have passed.
function addPieces(budgetMs) {
  const out = drawing.out;
  const phs = placeholderMap();
  const started = performance.now();
  while (drawing.pending.length && performance.now() - started < budgetMs) {
    const piece = drawing.pending.shift();
    const block = document.createElement('div');
    block.className = 'piece';
    block.innerHTML = pieceMarkup(piece, phs);
    for (const el of block.querySelectorAll('.ent')) {
      drawing.marks.set(el.dataset.key, { el, cls: el.className, title: el.title, ph: el.lastChild.textContent });
    }
    out.appendChild(block);
  }
  if (!drawing.pending.length) delete out.dataset.drawing;
}

// Draws the pending pieces a budget per task, until done or until another drawing starts.
function drawPieces(generation) {
  if (generation !== drawing.generation || !drawing.pending.length) return;
  addPieces(DRAW_BUDGET_MS);
  if (drawing.pending.length) setTimeout(() => drawPieces(generation), 0);
}

// Stops a drawing in progress (another mode or text takes the pane).
function forgetMarkedText() {
  drawing.generation += 1;
  drawing.out = null;
  drawing.text = null;
  drawing.spans = null;
  drawing.marks.clear();
  drawing.pending = [];
}

// Draws what is still pending at once (a jump needs its mark on screen).
function finishMarkedText() {
  if (drawing.out && drawing.pending.length) addPieces(Infinity);
}

// Gives every drawn mark its current look, touching only the marks whose look changed.
function updateMarks(spans) {
  const phs = placeholderMap();
  for (const s of spans) {
    const drawn = drawing.marks.get(key(s));
    if (!drawn) continue;  // its piece is not drawn yet; it will be drawn as it is now
    const look = markLook(s, phs);
    if (look.cls !== drawn.cls) drawn.el.className = drawn.cls = look.cls;
    if (look.title !== drawn.title) drawn.el.title = drawn.title = look.title;
    if (look.ph !== drawn.ph) drawn.el.lastChild.textContent = drawn.ph = look.ph;
  }
}

// Shows the marked text in `out`: updates the marks in place when the pane already shows this text
// with these marks, else draws it anew, the first pieces at once and the rest in later tasks.
function renderMarkedText(out) {
  const spans = allSpans();
  if (drawing.out === out && drawing.text === state.text && drawing.spans === spans) {
    updateMarks(spans);
    return;
  }
  forgetMarkedText();
  drawing.out = out;
  drawing.text = state.text;
  drawing.spans = spans;
  drawing.pending = cutPieces(spans, state.chars);
  out.replaceChildren();
  out.dataset.drawing = '1';
  drawPieces(drawing.generation);
}
