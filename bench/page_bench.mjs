// Page benchmark: a long paste in the real page (headless Chromium through the test host, the real
// command layer behind it). Reports, never asserts:
//   - marks shown: from the detection's answer arriving in the page to the first marks on screen;
//   - all drawn: from the answer to the last piece of the marked text in the result pane;
//   - keep click: from a click on a mark to the result pane showing it kept;
//   - the longest main-thread task seen in each phase.
//
//   node bench/page_bench.mjs [CHARACTERS]      (default 200000; needs a built build/)
import { openPage, startHost } from '../kovra-desktop/tests/page/harness.mjs';

const characters = Number(process.argv[2] || 200000);

// Contract-like text with a phone number, an identity number, a name and an amount every line.
function longText(length) {
  const lines = [];
  let total = 0;
  for (let i = 0; total < length; i++) {
    const phone = `138${String(10000000 + i * 7919).slice(-8)}`;
    const line = `第${i + 1}条 乙方联系人王建国${i % 7}，手机 ${phone}，合同金额人民币 ${1000 + i}.00 元，` +
      `收货地址浙江省杭州市西湖区文三路 ${i % 300 + 1} 号。`;
    lines.push(line);
    total += line.length + 1;
  }
  return lines.join('\n').slice(0, length);
}

const host = await startHost();
const { browser, page } = await openPage(host);
try {
  await page.evaluate(() => {
    // Long tasks of the main thread, and the moment the detection's answer arrives.
    window.__longest = 0;
    window.__tasks = [];
    new PerformanceObserver((list) => {
      for (const entry of list.getEntries()) {
        window.__longest = Math.max(window.__longest, entry.duration);
        window.__tasks.push([Math.round(entry.startTime), Math.round(entry.duration)]);
      }
    }).observe({ type: 'longtask', buffered: false });
    // The views call the page's one `invoke` function; wrap it.
    const invoke = window.invoke;
    window.__answers = {};
    window.invoke = async (cmd, args) => {
      const value = await invoke(cmd, args);
      window.__answers[cmd] = performance.now();
      return value;
    };
  });
  const text = longText(characters);
  const paste = await page.evaluate(async (value) => {
    const box = document.querySelector('#src');
    const out = document.querySelector('#out');
    window.__longest = 0;
    const started = performance.now();
    box.value = value;
    box.dispatchEvent(new Event('input'));
    window.__tasks = [];
    let marks = 0;
    let notes = new Set();
    for (;;) {
      await new Promise((resolve) => requestAnimationFrame(resolve));
      const note = out.querySelector('.empty');
      if (note) notes.add(note.textContent);
      if (!marks && out.querySelector('.ent')) marks = performance.now();
      if (marks && !out.dataset.drawing) break;
      if (performance.now() - started > 120000) break;
    }
    const drawn = performance.now();
    return {
      detect: window.__answers.detect - started,
      marks: marks - window.__answers.detect,
      drawn: drawn - window.__answers.detect,
      count: out.querySelectorAll('.ent').length,
      longest: window.__longest,
      notes: [...notes],
      tasks: window.__tasks.map(([start, duration]) => [Math.round(start - window.__answers.detect), duration]),
    };
  }, text);
  const click = await page.evaluate(async () => {
    const out = document.querySelector('#out');
    const mark = out.querySelectorAll('.ent')[Math.floor(out.querySelectorAll('.ent').length / 2)];
    const key = mark.dataset.key;
    window.__longest = 0;
    const started = performance.now();
    mark.click();
    const handled = performance.now() - started;
    for (;;) {
      await new Promise((resolve) => requestAnimationFrame(resolve));
      const now = out.querySelector(`.ent[data-key="${key}"]`);
      if (now && now.classList.contains('kept') && !out.dataset.drawing) break;
      if (performance.now() - started > 60000) break;
    }
    return { redraw: performance.now() - started, handled, longest: window.__longest };
  });
  const ms = (value) => `${Math.round(value)} ms`;
  console.log(`page, ${characters} characters, ${paste.count} marks:`);
  console.log(`  detection answered after ${ms(paste.detect)} (the command layer, not the page)`);
  console.log(`  marks shown ${ms(paste.marks)} after the answer (target ≤ 1000 ms)`);
  console.log(`  whole text drawn ${ms(paste.drawn)} after the answer`);
  console.log(`  longest main-thread task while showing: ${ms(paste.longest)} (target ≤ 100 ms)`);
  console.log(`  long tasks [start after the answer, ms]: ${JSON.stringify(paste.tasks)}`);
  console.log(`  notes seen in the result pane meanwhile: ${JSON.stringify(paste.notes)}`);
  console.log(`  keep click shown in ${ms(click.handled)}, on screen after ${ms(click.redraw)} ` +
    `(target ≤ 100 ms), longest task ${ms(click.longest)}`);
} finally {
  await browser.close();
  await host.stop();
}
