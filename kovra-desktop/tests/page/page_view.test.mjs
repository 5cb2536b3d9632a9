// The page view in a browser, against the test host's real core: a text PDF made at test time is
// shown as its pages in both panes with a box over every item, a box switches its item, areas are
// painted with the mouse, removed and brought back by undo.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { startHost, screenshot, withPage as pageFor, waitText, hideToast } from './harness.mjs';

const PHONE = '13812345678';

let host;
let tmp;
let twoPages;

// Counts the page's calls of each command in window.__calls.
async function countCalls(page) {
  await page.evaluate(() => {
    window.__calls = {};
    const call = window.invoke;
    window.invoke = (cmd, args) => {
      window.__calls[cmd] = (window.__calls[cmd] || 0) + 1;
      return call(cmd, args);
    };
  });
}

const withPage = (fn) => pageFor(host, fn, {
  setup: async (page) => {
    await page.evaluate(() => invoke('reset_session'));
    await countCalls(page);
  },
});

before(async () => {
  host = await startHost();
  tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'kovra-pages-'));
  const text = path.join(tmp, 'page.txt');
  fs.writeFileSync(text, `甲方：北京星河科技有限公司\n联系电话：${PHONE}\n第一条 本合同由双方签订，自签字之日起生效。\n`);
  const one = path.join(tmp, 'one.pdf');
  execFileSync('pango-view', ['--no-display', '--font=Noto Sans CJK SC 12', '-o', one, text]);
  twoPages = path.join(tmp, 'two.pdf');
  execFileSync('qpdf', ['--empty', '--pages', one, one, '--', twoPages]);
});

after(async () => {
  await host?.stop();
  if (tmp) fs.rmSync(tmp, { recursive: true, force: true });
});

// A one-page A4 PDF written object by object: a line of Helvetica text and a filled red square
// of 60 points at (300, 200) from the bottom-left corner, where a seal would be.
function sealedPdf(file) {
  const content = '0.8 0.1 0.15 rg 300 200 60 60 re f\n'
    + 'BT /F1 12 Tf 72 720 Td (The company seal is stamped over the signature line below) Tj ET\n';
  const objects = [
    '<< /Type /Catalog /Pages 2 0 R >>',
    '<< /Type /Pages /Kids [3 0 R] /Count 1 >>',
    '<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 4 0 R >> >> '
      + '/Contents 5 0 R >>',
    '<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>',
    `<< /Length ${content.length} >>\nstream\n${content}endstream`,
  ];
  let pdf = '%PDF-1.4\n';
  const offsets = objects.map((body, i) => {
    const at = pdf.length;
    pdf += `${i + 1} 0 obj\n${body}\nendobj\n`;
    return at;
  });
  const xref = pdf.length;
  pdf += `xref\n0 ${objects.length + 1}\n0000000000 65535 f \n`
    + offsets.map((o) => `${String(o).padStart(10, '0')} 00000 n \n`).join('')
    + `trailer\n<< /Size ${objects.length + 1} /Root 1 0 R >>\nstartxref\n${xref}\n%%EOF\n`;
  fs.writeFileSync(file, pdf, 'latin1');
}

// Opens a copy of the two-page PDF as `name` and waits until both panes show loaded pages and the
// result pane has drawn its boxes.
async function openPdf(page, name) {
  const file = path.join(tmp, name);
  fs.copyFileSync(twoPages, file);
  // Until the document's text is detected, nothing can be exported.
  const locked = await page.evaluate(async (p) => {
    await openFile(p);
    return [$('#redactBtn').disabled, $('#exportBtn').disabled, $('#copyBtn').disabled];
  }, file);
  assert.deepEqual(locked, [true, true, true]);
  await page.waitForFunction(() => state.file && state.fresh && state.preview !== null && state.mode === 'page');
  await page.waitForFunction(() => document.querySelectorAll('#out .pg img[src^="data:image/jpeg;base64,"]').length === 2
    && document.querySelectorAll('#srcPages .pg img[src^="data:image/jpeg;base64,"]').length === 2);
  await page.waitForFunction(() => document.querySelectorAll('#out .pg-box[data-key]').length >= 2);
}

// The result pane's first page on screen.
async function firstPage(page) {
  return page.locator('#out .pg[data-p="0"]').boundingBox();
}

async function drag(page, from, to) {
  await page.mouse.move(from[0], from[1]);
  await page.mouse.down();
  await page.mouse.move((from[0] + to[0]) / 2, (from[1] + to[1]) / 2);
  await page.mouse.move(to[0], to[1]);
  await page.mouse.up();
}

test('a text PDF shows its pages in both panes with a box over every item', async () => {
  await withPage(async (page) => {
    await openPdf(page, '合同.pdf');
    const shown = await page.evaluate((phone) => {
      const chars = state.chars;
      const phoneSpan = allSpans().find((s) => chars.slice(s.start, s.end).join('') === phone);
      const boxesOf = (s) => Array.from(document.querySelectorAll('#out .pg-box[data-key]'))
        .filter((b) => b.dataset.key === key(s));
      return {
        pages: Array.from(document.querySelectorAll('#out .pg'), (pg) => [pg.dataset.p,
          pg.querySelector('img').alt, pg.querySelector('.pg-no').textContent]),
        srcAlts: Array.from(document.querySelectorAll('#srcPages .pg img'), (img) => img.alt),
        srcText: $('#src').hidden,
        srcButton: $('#srcSeg .src-btn.active').dataset.src,
        pageButton: $('#pageModeBtn').classList.contains('active'),
        phoneBoxes: phoneSpan ? boxesOf(phoneSpan).map((b) => [b.closest('.pg').dataset.p, b.className]) : null,
        spans: allSpans().length,
        on: activeSpans().length,
        // The model's uncertain findings wait for the user: how many depends on the model.
        pending: allSpans().filter((s) => !isOn(s) && isUnsure(s)).length,
        calls: window.__calls,
      };
    }, PHONE);
    assert.deepEqual(shown.pages, [['0', '第 1 页', '1 / 2'], ['1', '第 2 页', '2 / 2']]);
    assert.deepEqual(shown.srcAlts, ['第 1 页原文', '第 2 页原文']);
    assert.equal(shown.srcText, true, 'the source pane shows pages instead of text');
    assert.equal(shown.srcButton, 'pages');
    assert.equal(shown.pageButton, true);
    // The phone number stands once on each page; the first is an item of its own on the first page.
    assert.deepEqual(shown.phoneBoxes, [['0', 'pg-box on']]);
    assert.equal(shown.calls.page_image, 2, 'one picture request per page, shared by both panes');
    const pending = shown.pending > 0 ? `，待确认 ${shown.pending} 处` : '';
    await waitText(page, '#pgStats', `识别 ${shown.spans} 处：遮盖 ${shown.on} 处${pending}`);

    // A box's place follows the rectangle the core gave for its range.
    const placed = await page.evaluate(() => {
      const s = activeSpans()[0];
      const box = document.querySelector(`#out .pg-box[data-key="${key(s)}"]`);
      return { style: box.getAttribute('style'), cached: boxCache.get(key(s))[0] };
    });
    const [p, r] = placed.cached;
    const pct = (f) => `${(f * 100).toFixed(3)}%`;
    assert.equal(p, 0);
    assert.equal(placed.style,
      `left:${pct(r[0])};top:${pct(r[1])};width:${pct(r[2] - r[0])};height:${pct(r[3] - r[1])}`);

    // Switching to the text and back: the markup is rebuilt from the pictures already fetched.
    await page.click('#srcSeg .src-btn[data-src="text"]');
    assert.equal(await page.evaluate(() => $('#src').hidden), false);
    await page.click('#view-mask .seg-btn[data-mode="highlight"]');
    await page.click('#view-mask .seg-btn[data-mode="page"]');
    await page.waitForFunction(() => document.querySelectorAll('#out .pg img[src^="data:"]').length === 2);
    assert.equal(await page.evaluate(() => window.__calls.page_image), 2);
    await hideToast(page);
    await screenshot(page, 'page-view-pdf');

    // Closing returns to the review mode with the text box.
    await page.click('#closeFileBtn');
    await page.waitForFunction(() => state.mode === 'highlight' && !$('#src').hidden && $('#srcPages').hidden
      && $('#srcPages').children.length === 0 && $('#pageModeBtn').hidden);
  });
});

test('clicking an item box switches it; locating an item shows its box', async () => {
  await withPage(async (page) => {
    await openPdf(page, '名单.pdf');
    const k = await page.evaluate((phone) => key(allSpans().find((s) =>
      state.chars.slice(s.start, s.end).join('') === phone)), PHONE);
    const box = `#out .pg-box[data-key="${k}"]`;
    await page.click(box);
    await page.waitForFunction((b) => document.querySelector(b)?.classList.contains('kept'), box);
    await page.waitForFunction(() => /，保留 1 处/.test($('#pgStats').textContent));
    // The hover card offers to switch it back.
    await page.hover(box);
    await page.waitForFunction(() => !$('#pgTip').hidden);
    assert.equal(await page.textContent('#pgTip .pg-tip-t'), PHONE);
    assert.equal(await page.textContent('#pgTip [data-tip-act]'), '遮盖');
    await page.click('#pgTip [data-tip-act]');
    await page.waitForFunction((b) => document.querySelector(b)?.classList.contains('on'), box);

    await page.evaluate((key) => {
      const s = spanByKey(key);
      jumpToPage(s);
    }, k);
    await page.waitForFunction((b) => document.querySelector(b)?.classList.contains('flash'), box);
  });
});

test('a drawing pass overtaken by a newer one draws nothing but keeps the rectangles it was sent', async () => {
  await withPage(async (page) => {
    await openPdf(page, '报价.pdf');
    const outcome = await page.evaluate(async () => {
      // The first span_boxes answer is held back until the newer pass has drawn.
      const call = window.invoke;
      let release;
      const held = new Promise((resolve) => { release = resolve; });
      let first = true;
      window.invoke = (cmd, args) => {
        if (cmd !== 'span_boxes' || !first) return call(cmd, args);
        first = false;
        return call(cmd, args).then((answer) => held.then(() => answer));
      };
      boxCache.clear();
      const older = drawOverlays();
      const newer = await drawOverlays();
      const overlay = document.querySelector('#out .pg .pg-ov');
      overlay.insertAdjacentHTML('beforeend', '<i id="drawnMark"></i>');
      release();
      const olderDrew = await older;
      window.invoke = call;
      return {
        newer, olderDrew, untouched: Boolean(document.getElementById('drawnMark')),
        cached: allSpans().every((s) => boxCache.has(key(s))),
      };
    });
    assert.deepEqual(outcome, { newer: true, olderDrew: false, untouched: true, cached: true });
  });
});

test('a page without items says so in its stats line; the hover card hides 350 ms after the pointer leaves', async () => {
  await withPage(async (page) => {
    const text = path.join(tmp, 'plain.txt');
    fs.writeFileSync(text, 'The weather is fine today and the meeting moves to the big hall.\n');
    const file = path.join(tmp, 'plain.pdf');
    execFileSync('pango-view', ['--no-display', '--font=DejaVu Sans 12', '-o', file, text]);
    await page.evaluate((p) => openFile(p), file);
    await page.waitForFunction(() => state.file && state.fresh && state.preview !== null && state.mode === 'page');
    await waitText(page, '#pgStats', '识别 0 处：遮盖 0 处');

    await openPdf(page, '名片.pdf');
    const box = '#out .pg-box.on';
    await page.hover(box);
    await page.waitForFunction(() => !$('#pgTip').hidden && $('#srcPages .pg-box.hl'));
    // From the box onto its card, the card stays.
    const tip = await page.locator('#pgTip').boundingBox();
    await page.mouse.move(tip.x + 4, tip.y + tip.height / 2);
    await page.waitForTimeout(500);
    assert.equal(await page.evaluate(() => $('#pgTip').hidden), false);
    // Leaving both hides it and the source highlight.
    await page.mouse.move(2, 2);
    await page.waitForFunction(() => $('#pgTip').hidden && !$('#srcPages .pg-box.hl'));
  });
});

test('a seal found on a page is drawn as a labelled automatic box and counted', async () => {
  await withPage(async (page) => {
    const file = path.join(tmp, '盖章.pdf');
    sealedPdf(file);
    await page.evaluate((p) => openFile(p), file);
    await page.waitForFunction(() => state.file && state.fresh && state.preview !== null && state.mode === 'page');
    await page.waitForFunction(() => document.querySelector('#out .pg-box.auto'));
    const auto = await page.$eval('#out .pg-box.auto', (el) => ({ text: el.textContent, title: el.title }));
    assert.deepEqual(auto, { text: '印章', title: '印章：导出时自动盖住' });
    await page.waitForFunction(() => /；印章、二维码 1 处自动盖住$/.test($('#pgStats').textContent));
    assert.equal(await page.evaluate(() => window.__calls.auto_boxes), 1, 'asked once for the page');
  });
});

test('an area painted with the mouse is kept, removed with its button and brought back by undo', async () => {
  await withPage(async (page) => {
    await openPdf(page, '签名.pdf');
    await page.click('#paintBtn');
    await page.waitForFunction(() => $('#paintBtn').textContent === '完成涂抹'
      && $('#paintBtn').classList.contains('active') && $('#out .pg').classList.contains('painting'));
    const pg = await firstPage(page);

    // A slip of the mouse leaves nothing and no undo step.
    const undoSteps = await page.evaluate(() => state.undo.length);
    await drag(page, [pg.x + 20, pg.y + 20], [pg.x + 20.5, pg.y + 60]);
    assert.deepEqual(await page.evaluate(() => [state.pageBoxes.length, state.undo.length]), [0, undoSteps]);

    // A drag from lower right to upper left, ending outside the page, is clamped to its edge.
    await drag(page, [pg.x + pg.width * 0.5, pg.y + pg.height * 0.5], [pg.x - 40, pg.y + pg.height * 0.25]);
    await page.waitForFunction(() => document.querySelectorAll('#out .pg-box.paint').length === 1);
    const painted = await page.evaluate(() => state.pageBoxes);
    assert.equal(painted.length, 1);
    assert.equal(painted[0].page, 0);
    const [x0, y0, x1, y1] = painted[0].r;
    assert.equal(x0, 0);
    assert.ok(Math.abs(y0 - 0.25) < 0.01 && Math.abs(x1 - 0.5) < 0.01 && Math.abs(y1 - 0.5) < 0.01,
      JSON.stringify(painted[0].r));
    await waitText(page, '#paintClear', '清除涂抹');
    assert.equal(await page.evaluate(() => $('#paintClear').hidden), false);
    assert.match(await page.textContent('#pgStats'), /；手动涂抹 1 块$/);
    // Item boxes do not answer clicks while painting.
    const before = await page.evaluate(() => activeSpans().length);
    await page.evaluate(() => document.querySelector('#out .pg-box.on').click());
    assert.equal(await page.evaluate(() => activeSpans().length), before);
    await hideToast(page);
    await screenshot(page, 'page-view-painted');

    await page.click('#paintBtn');
    await page.waitForFunction(() => $('#paintBtn').textContent === '框选涂抹');
    await page.hover('#out .pg-box.paint');
    await page.click('#out .pg-box.paint .pg-x');
    await page.waitForFunction(() => state.pageBoxes.length === 0
      && document.querySelectorAll('#out .pg-box.paint').length === 0 && $('#paintClear').hidden);
    assert.doesNotMatch(await page.textContent('#pgStats'), /手动涂抹/);

    await page.click('#undoBtn');
    await page.waitForFunction(() => state.pageBoxes.length === 1
      && document.querySelectorAll('#out .pg-box.paint').length === 1);
  });
});

test('the blacked-out export writes {name}（涂黑）.pdf with no readable text, painted areas included', async () => {
  await withPage(async (page) => {
    const dir = path.join(tmp, 'export');
    fs.mkdirSync(dir, { recursive: true });
    const source = path.join(dir, '合同.pdf');
    fs.copyFileSync(twoPages, source);
    await page.evaluate((p) => openFile(p), source);
    await page.waitForFunction(() => state.file && state.fresh && state.preview !== null && state.mode === 'page');
    await page.waitForFunction(() => document.querySelectorAll('#out .pg-box[data-key]').length >= 2);
    await page.waitForFunction(() => !$('#redactBtn').disabled);
    assert.equal(await page.getAttribute('#redactBtn', 'title'),
      '保留原样，敏感处、手动涂抹处、红色公章和二维码盖上黑框（不能还原）');

    await page.click('#paintBtn');
    const pg = await firstPage(page);
    await drag(page, [pg.x + pg.width * 0.05, pg.y + pg.height * 0.7], [pg.x + pg.width * 0.95, pg.y + pg.height * 0.95]);
    await page.waitForFunction(() => state.pageBoxes.length === 1);
    const count = await page.evaluate(() => activeSpans().length);

    const target = path.join(dir, '合同（涂黑）.pdf');
    await host.dialog(target);
    await page.click('#redactBtn');
    await waitText(page, '#toast', `已导出涂黑版（${count} 处，手动涂抹 1 块）：合同（涂黑）.pdf`);
    const dialog = (await host.dialogs()).at(-1);
    assert.equal(dialog.title, '保存涂黑版');
    assert.equal(dialog.default_name, '合同（涂黑）.pdf');
    assert.equal(execFileSync('pdftotext', [target, '-']).toString().trim(), '');
    assert.equal(execFileSync('qpdf', ['--show-npages', target]).toString().trim(), '2');

    // A cancelled dialog writes nothing and says nothing.
    await page.evaluate(() => $('#toast').classList.remove('show'));
    fs.rmSync(target);
    await host.dialog(null);
    await page.evaluate(() => exportRedacted());
    assert.equal(fs.existsSync(target), false);
    assert.equal(await page.evaluate(() => $('#toast').classList.contains('show')), false);
  });
});
