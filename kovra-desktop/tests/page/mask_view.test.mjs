// The mask view and its review list in a browser, against the test host's real core: detection and
// placeholders, switching items, copying, marking by hand, the review list with overrides and undo, and
// markup safety for texts that look like HTML.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startHost, screenshot, withPage as pageFor } from './harness.mjs';

let host;

// A fresh page for one test.
const withPage = (fn) => pageFor(host, fn);

before(async () => {
  host = await startHost();
});

after(async () => {
  await host?.stop();
});

// Puts text into the source box and waits until its detection has been drawn.
async function paste(page, text) {
  await page.fill('#src', text);
  await page.waitForFunction((t) => state.text === t && state.fresh && state.preview !== null, text);
}

// The result pane's marked items as [text without placeholder, placeholder, classes].
function marks(page) {
  return page.$$eval('#out .ent', (els) => els.map((el) => {
    const ph = el.querySelector('.ph').textContent;
    return { text: el.textContent.slice(0, el.textContent.length - ph.length), ph, cls: el.className };
  }));
}

async function setMode(page, mode) {
  await page.click(`#view-mask .seg-btn[data-mode="${mode}"]`);
}

async function outText(page) {
  return page.$eval('#out', (el) => el.textContent);
}

test('a pasted phone number (and name, when found) is marked with its placeholder', async () => {
  await withPage(async (page) => {
    await paste(page, '张三的电话是13812345678');
    const found = await marks(page);
    const phone = found.find((m) => m.text === '13812345678');
    assert.ok(phone, `phone marked: ${JSON.stringify(found)}`);
    assert.match(phone.ph, /^\[手机号\d+\]$/);
    assert.match(phone.cls, /\bk-num\b/);
    const name = found.find((m) => m.cls.includes('k-person'));
    if (name) {
      assert.equal(name.text, '张三');
      assert.match(name.ph, /^\[人名\d+\]$/);
    }
    assert.equal(await page.textContent('#charCount'), '17 字');
    assert.match(await page.textContent('#summary .sum-total'), /^共 \d+ 处$/);
    await setMode(page, 'masked');
    const masked = await outText(page);
    assert.ok(!masked.includes('13812345678'), masked);
    assert.ok(masked.includes(phone.ph), masked);
  });
});

test('switching an item off keeps its original text in the result, and back on', async () => {
  await withPage(async (page) => {
    await paste(page, '张三的电话是13812345678');
    await page.click('#out .ent.k-num');
    await page.waitForSelector('#out .ent.k-num.kept');
    assert.equal(await page.getAttribute('#out .ent.k-num', 'title'), '已保留原文，点击恢复脱敏');
    await setMode(page, 'masked');
    assert.ok((await outText(page)).includes('13812345678'));
    await setMode(page, 'highlight');
    await page.click('#out .ent.k-num');
    await page.waitForSelector('#out .ent.k-num:not(.kept)');
    await setMode(page, 'masked');
    assert.ok(!(await outText(page)).includes('13812345678'));

    // A keep choice belongs to the text it was made for: another number at the same place is replaced.
    await setMode(page, 'highlight');
    await page.click('#out .ent.k-num');
    await page.waitForSelector('#out .ent.k-num.kept');
    await paste(page, '张三的电话是13912345678');
    assert.equal(await page.$$eval('#out .ent.k-num.kept', (els) => els.length), 0);
    // The same text again keeps the choice: it is attached to its place.
    await page.click('#out .ent.k-num');
    await page.waitForSelector('#out .ent.k-num.kept');
    await paste(page, '张三的电话是13912345678。');
    assert.equal(await page.$$eval('#out .ent.k-num.kept', (els) => els.length), 1);
  });
});

test('a long text is drawn whole, in pieces; a click shows at once and leaves the other placeholders', async () => {
  await withPage(async (page) => {
    const lines = [];
    for (let i = 0; i < 600; i++) lines.push(`第${i + 1}行 联系电话 139${String(10000000 + i * 7919).slice(-8)}，备注`);
    const text = lines.join('\n');
    await paste(page, text);
    await page.waitForFunction(() => !document.querySelector('#out').dataset.drawing);
    assert.ok(await page.$$eval('#out > .piece', (els) => els.length) > 1, 'drawn in several pieces');
    const shown = await page.$eval('#out', (out) => {
      const copy = out.cloneNode(true);
      copy.querySelectorAll('.ph').forEach((ph) => ph.remove());
      return copy.textContent;
    });
    assert.equal(shown, text);
    const phones = (await marks(page)).filter((m) => /^139\d{8}$/.test(m.text));
    assert.equal(phones.length, 600);
    assert.equal(new Set(phones.map((m) => m.ph)).size, 600, 'one placeholder per number');

    // Keeping one number shows at once, before the new preview; every other mark keeps its placeholder.
    const after = await page.evaluate((number) => {
      const el = [...document.querySelectorAll('#out .ent')].find((e) => e.firstChild.textContent === number);
      el.click();
      return [...document.querySelectorAll('#out .ent')].map((e) => [e.firstChild.textContent,
        e.querySelector('.ph').textContent, e.classList.contains('kept')]);
    }, phones[300].text);
    for (const [number, ph, kept] of after.filter(([t]) => /^139\d{8}$/.test(t))) {
      const was = phones.find((m) => m.text === number);
      if (number === phones[300].text) assert.deepEqual([ph, kept], ['', true]);
      else assert.deepEqual([ph, kept], [was.ph, false], number);
    }
  });
});

test('while a detection runs the result pane says so, not that there is nothing', async () => {
  await withPage(async (page) => {
    let release = () => {};
    const held = new Promise((resolve) => { release = resolve; });
    await page.route('**/__invoke/detect', async (route) => {
      await held;
      await route.continue();
    });
    await page.fill('#src', '电话13812345678');
    await page.waitForSelector('#out .empty');
    assert.equal(await page.textContent('#out .empty'), '正在识别敏感信息…');
    release();
    await page.waitForSelector('#out .ent');
    await page.unroute('**/__invoke/detect');
  });
});

test('copy puts the masked text on the clipboard, and waits for the current detection', async () => {
  await withPage(async (page) => {
    assert.equal(await page.isDisabled('#copyBtn'), true, 'nothing to copy at load');
    await paste(page, '备用电话13912345678');
    // A change of the text switches copying off until its detection has answered.
    await page.fill('#src', '备用电话13912345678，传真13712345678');
    assert.equal(await page.isDisabled('#copyBtn'), true, 'copy waits for the new detection');
    await paste(page, '备用电话13912345678，传真13712345678');
    await setMode(page, 'masked');
    const masked = await outText(page);
    await page.click('#copyBtn');
    await page.waitForFunction(() => document.querySelector('#toast').textContent.startsWith('已复制脱敏文本'));
    assert.equal(await page.textContent('#toast'), '已复制脱敏文本（2 处），可以粘贴给 AI 了');
    const clip = await host.clipboardText();
    assert.equal(clip, masked);
    assert.ok(!clip.includes('13912345678') && !clip.includes('13712345678'), clip);
    // The copy recorded the placeholders: the mapping tab's badge counts them.
    await page.waitForFunction(() => Number(document.querySelector('#mapCount').textContent) >= 2);
  });
});

test('marking by hand marks every place of the selection and the toast counts them', async () => {
  await withPage(async (page) => {
    await paste(page, '星火项目启动 星火项目二期 另见星火项目');
    await page.selectOption('#markKind', 'Project');
    await page.$eval('#src', (box) => box.setSelectionRange(0, 4));
    await page.click('#markBtn');
    await page.waitForFunction(() => document.querySelectorAll('#out .ent[data-manual="1"]').length === 3);
    assert.equal(await page.textContent('#toast'), '已标记 3 处「星火项目」');
    const found = await marks(page);
    assert.deepEqual(found.filter((m) => m.cls.includes('k-org')).map((m) => m.text),
      ['星火项目', '星火项目', '星火项目']);
    assert.equal(new Set(found.map((m) => m.ph)).size, 1, 'one placeholder for one text');
    // A blank selection changes nothing.
    await page.$eval('#src', (box) => box.setSelectionRange(6, 7));
    await page.click('#markBtn');
    await page.waitForFunction(() => document.querySelector('#toast').textContent === '选中的是空白');
  });
});

test('review list: groups by kind and text, a replacement override, undo and redo', async () => {
  await withPage(async (page) => {
    await paste(page, '联系电话13812345678，备用13812345678，另一个13987654321。');
    await setMode(page, 'list');
    await page.waitForSelector('#out .rv-table');
    const rows = await page.$$eval('#out tr[data-i]', (trs) => trs.map((tr) =>
      [...tr.cells].slice(0, 5).map((td) => td.textContent)));
    assert.deepEqual(rows.map((r) => [r[0], r[1], r[2]]), [
      ['13812345678', '手机号', '2 处'],
      ['13987654321', '手机号', '1 处'],
    ]);
    assert.equal(await page.textContent('#out .rv-cat .rv-cat-n'), '2 项 · 3 处，替换 3 处');
    assert.match(await page.textContent('#out .rv-total'), /^共 2 项 · 3 处 · 1 个类别；替换 3 处$/);

    // "保留原文" on the first row switches both of its places off.
    await page.click('#out tr[data-i="0"] [data-act="toggle"]');
    await page.waitForSelector('#out tr[data-i="0"].off');
    assert.equal(await page.textContent('#out tr[data-i="0"] .rv-ph'), '保留原文');
    assert.match(await page.textContent('#out .rv-total'), /，保留原文 2 处$/);
    assert.equal(await page.isDisabled('#undoBtn'), false);

    // Ctrl+Z outside the text box undoes it; Shift redoes.
    await page.click('#out .rv-total');
    await page.keyboard.press('Control+z');
    await page.waitForSelector('#out tr[data-i="0"]:not(.off)');
    assert.equal(await page.isDisabled('#redoBtn'), false);
    await page.keyboard.press('Control+Shift+Z');
    await page.waitForSelector('#out tr[data-i="0"].off');
    await page.click('#undoBtn');
    await page.waitForSelector('#out tr[data-i="0"]:not(.off)');

    // An own replacement text for the second row holds for its places.
    await page.click('#out tr[data-i="1"] .rv-edit');
    await page.fill('#out .rv-input', '原告电话');
    await page.keyboard.press('Enter');
    await page.waitForSelector('#out tr[data-i="1"] .rv-edit.custom');
    assert.equal(await page.textContent('#out tr[data-i="1"] .rv-edit'), '原告电话');
    await setMode(page, 'masked');
    assert.match(await outText(page), /另一个原告电话。$/);

    // Clearing the field returns to the automatic placeholder.
    await setMode(page, 'list');
    await page.click('#out tr[data-i="1"] .rv-edit');
    await page.fill('#out .rv-input', '');
    await page.keyboard.press('Enter');
    await page.waitForSelector('#out tr[data-i="1"] .rv-edit:not(.custom)');
    assert.match(await page.textContent('#out tr[data-i="1"] .rv-edit'), /^\[手机号\d+\]$/);
  });
});

test('text and replacements that look like markup never become elements', async () => {
  const evil = '"><img src=x onerror=alert(1)>';
  await withPage(async (page) => {
    let dialogs = 0;
    page.on('dialog', (d) => {
      dialogs += 1;
      d.dismiss();
    });
    assert.equal(await page.evaluate(() => esc(`<a href="x" title='y'>&</a>`)),
      '&lt;a href=&quot;x&quot; title=&#39;y&#39;&gt;&amp;&lt;/a&gt;');
    const text = `${evil} 电话13812345678 ${evil}`;
    await paste(page, text);
    for (const mode of ['highlight', 'list', 'masked']) {
      await setMode(page, mode);
      assert.equal(await page.$$eval('#out img, #summary img', (els) => els.length), 0, mode);
    }
    await setMode(page, 'highlight');
    assert.ok((await outText(page)).startsWith(evil));

    // The same text as an own replacement, and as a manual mark of the markup itself.
    await setMode(page, 'list');
    await page.click('#out tr[data-i] .rv-edit');
    await page.fill('#out .rv-input', evil);
    await page.keyboard.press('Enter');
    await page.waitForSelector('#out .rv-edit.custom');
    assert.equal(await page.textContent('#out .rv-edit.custom'), evil);
    await page.$eval('#src', (box, n) => box.setSelectionRange(0, n), evil.length);
    await page.click('#markBtn');
    await page.waitForSelector('#out tr[data-i] .rv-text >> text=onerror', { state: 'attached' });
    for (const mode of ['highlight', 'list', 'masked']) {
      await setMode(page, mode);
      assert.equal(await page.$$eval('#out img, #summary img', (els) => els.length), 0, mode);
    }
    await setMode(page, 'masked');
    assert.ok((await outText(page)).includes(`电话${evil}`));
    assert.equal(dialogs, 0);
  });
});

test('the header: hotkey hint, tabs, events and the drop overlay', async () => {
  await withPage(async (page) => {
    await page.waitForFunction(() => !document.querySelector('#shortcutHint').textContent.startsWith('⌥'));
    assert.match(await page.textContent('#shortcutHint'), /^\S+ 剪贴板一键脱敏 · \S+ 一键还原$/);
    assert.ok(!(await page.getAttribute('#src', 'placeholder')).includes('⌥⌘Z'));
    assert.ok(['本地模型已就绪', '模型加载失败，仅用规则识别', '模型加载中，先用规则识别']
      .includes(await page.textContent('#modelPill')));

    const overlayFor = async (view) => {
      await page.click(`.tab[data-view="${view}"]`);
      assert.equal(await page.isVisible(`#view-${view}`), true);
      await host.emit('file-drag-enter', { paths: [] });
      await page.waitForSelector('body.dragging #dropHint', { state: 'visible' });
      const line = await page.textContent('#dropSub');
      await host.emit('file-drag-leave');
      await page.waitForSelector('#dropHint', { state: 'hidden' });
      return line;
    };
    assert.equal(await overlayFor('restore'), '把占位符换回原文后另存（需要本次会话的映射表）');
    assert.equal(await page.isVisible('#view-mask'), false, 'one view at a time');
    assert.equal(await overlayFor('batch'), '添加到批量列表（可以一次拖多个文件或文件夹）');
    assert.equal(await overlayFor('mask'), '支持 Word、Excel、PPT（含旧版）、PDF（含扫描件）、图片和文本文件');

    await host.emit('clipboard-action', { action: 'mask', count: 2, ok: true, message: '剪贴板已脱敏（2 处）' });
    await page.waitForFunction(() => document.querySelector('#toast.show')?.textContent === '剪贴板已脱敏（2 处）');
  });
});

test('a row put on the whitelist is saved and left alone; a failed save is shown', async () => {
  await withPage(async (page) => {
    const before = await page.evaluate(() => invoke('get_settings'));
    try {
      await paste(page, '值班电话13812345678，备用13987654321');
      await setMode(page, 'list');
      await page.waitForSelector('#out .rv-table');

      // A save the core refuses: its error is shown and the whitelist stays as it was.
      await page.route('**/__invoke/save_settings', (route) => route.fulfill({ json: { error: 'Error: 磁盘已满' } }));
      await page.click('#out tr[data-i="0"] [data-act="white"]');
      await page.waitForFunction(() => document.querySelector('#toast.show')?.textContent === '磁盘已满');
      assert.equal((await page.evaluate(() => invoke('get_settings'))).whitelist, before.whitelist);
      await page.unroute('**/__invoke/save_settings');

      await page.click('#out tr[data-i="0"] [data-act="white"]');
      await page.waitForFunction(() => document.querySelector('#toast.show')?.textContent ===
        '「13812345678」已加入白名单，以后不再替换（可在「识别设置」里删除）');
      const saved = await page.evaluate(() => invoke('get_settings'));
      assert.ok(saved.whitelist.split('\n').includes('13812345678'), saved.whitelist);
      // Detected again: the word is no longer an item, the other number still is.
      await page.waitForFunction(() => state.fresh && !document.querySelector('#out').textContent.includes('13812345678'));
      assert.deepEqual(await page.$$eval('#out tr[data-i] .rv-text', (els) => els.map((el) => el.textContent)),
        ['13987654321']);
    } finally {
      await page.evaluate((st) => invoke('save_settings', { settings: st }), before);
    }
  });
});

test('the mask view looks finished (screenshots)', async () => {
  await withPage(async (page) => {
    await page.click('#sampleBtn');
    await page.waitForFunction(() => state.fresh && state.preview !== null);
    await screenshot(page, 'mask');
    await setMode(page, 'list');
    await page.waitForSelector('#out .rv-table');
    await page.click('#out tr[data-i="1"] [data-act="toggle"]');
    await page.waitForSelector('#out tr[data-i="1"].off');
    await screenshot(page, 'mask-list');
    await setMode(page, 'masked');
    await screenshot(page, 'mask-masked');
  });
});
