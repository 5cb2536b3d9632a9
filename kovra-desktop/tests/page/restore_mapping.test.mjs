// The restore and mapping views in a browser, against the test host's real core: a pasted reply gets its
// real values back place by place, files are restored into a copy, and the mapping table is listed, saved,
// cleared and loaded; texts that look like markup stay text.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {
  startHost, screenshot, withPage as pageFor, showTab, waitText, waitToast, hideToast,
} from './harness.mjs';

const HOSTILE = '"><img src=x onerror=alert(1)>';

let host;
let tmp;

// A fresh page on an empty mapping table.
const withPage = (fn) => pageFor(host, fn, { setup: (page) => page.evaluate(() => invoke('reset_session')) });

before(async () => {
  host = await startHost();
  tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'kovra-restore-'));
});

after(async () => {
  await host?.stop();
  if (tmp) fs.rmSync(tmp, { recursive: true, force: true });
});

async function waitClipboard(text) {
  for (let i = 0; i < 50; i++) {
    if ((await host.clipboardText()) === text) return;
    await new Promise((r) => setTimeout(r, 100));
  }
  assert.equal(await host.clipboardText(), text, 'clipboard');
}

// Puts a reply into the restore view and waits until it has been restored with the table then fetched.
async function pasteReply(page, text, info) {
  await page.fill('#reply', text);
  await waitText(page, '#restoreInfo', info);
}

// Records [placeholder, original] pairs in the session directly, as copying from the mask view does.
function commit(page, text, spans) {
  return page.evaluate(([t, s]) => invoke('commit', { text: t, spans: s }), [text, spans]);
}

function mapRows(page) {
  return page.$$eval('#mapTable tbody tr', (rows) => rows.map((r) => [...r.cells].map((c) => c.textContent)));
}

test('a reply restores the placeholders copied from the mask view, one place at a time', async () => {
  await withPage(async (page) => {
    await page.fill('#src', '客户电话 13812345678，请回电');
    await page.waitForSelector('#out .ent.k-num');
    await page.waitForFunction(() => !document.querySelector('#copyBtn').disabled);
    await page.click('#copyBtn');
    await waitClipboard('客户电话 [手机号1]，请回电');

    await showTab(page, 'restore');
    const reply = 'AI：请拨打【手机号 1】，或者联系 [人名9]。';
    await pasteReply(page, reply, '已还原 1 处，1 处在映射表里找不到');
    assert.equal(await page.textContent('#restored'), 'AI：请拨打13812345678，或者联系 [人名9]。');
    assert.equal(await page.getAttribute('#restored .restored-val', 'title'), '【手机号 1】，点击改回占位符');
    assert.equal(await page.isEnabled('#copyRestored'), true);
    await hideToast(page);
    await screenshot(page, 'restore');

    // Switching the place back keeps the placeholder as written, in the view and in the copied text.
    await page.click('#restored .restored-val');
    await waitText(page, '#restoreInfo', '已还原 0 处，1 处保留占位符，1 处在映射表里找不到');
    assert.equal(await page.textContent('#restored .restored-val.off'), '【手机号 1】');
    await page.click('#copyRestored');
    await waitToast(page, '已复制（1 处保留占位符）');
    await waitClipboard(reply);

    await page.click('#restored .restored-val.off');
    await waitText(page, '#restoreInfo', '已还原 1 处，1 处在映射表里找不到');
    await page.click('#copyRestored');
    await waitToast(page, '已复制还原后的文本');
    await waitClipboard('AI：请拨打13812345678，或者联系 [人名9]。');

    // Editing the reply clears the switched-back places.
    await page.click('#restored .restored-val');
    await waitText(page, '#restoreInfo', '已还原 0 处，1 处保留占位符，1 处在映射表里找不到');
    await pasteReply(page, reply + '谢谢', '已还原 1 处，1 处在映射表里找不到');

    // A blank reply shows the empty note again.
    await page.fill('#reply', '  ');
    await page.waitForSelector('#restored .empty');
    assert.equal(await page.textContent('#restored'), '还原结果会出现在这里。');
    assert.equal(await page.isEnabled('#copyRestored'), false);
    assert.equal(await page.textContent('#restoreInfo'), '');
  });
});

test('the mapping view lists, saves, clears and loads the table; an import restores a pasted reply', async () => {
  await withPage(async (page) => {
    assert.equal(await commit(page, '王五 13900001111', [{ start: 3, end: 14, kind: 'Phone', source: 'Rule' }]),
      '王五 [手机号1]');

    await showTab(page, 'mapping');
    await page.waitForFunction(() => document.querySelector('#mapTable tbody').rows[0]?.cells.length === 2);
    assert.deepEqual(await mapRows(page), [['[手机号1]', '13900001111']]);
    await waitText(page, '#mapCount', '1');
    await hideToast(page);
    await screenshot(page, 'mapping');

    const file = path.join(tmp, '映射表.kvmap');
    await host.dialog(file);
    await page.click('#exportMapBtn');
    await waitToast(page, '映射表已保存：映射表.kvmap');
    assert.deepEqual(JSON.parse(fs.readFileSync(file, 'utf8')).entries, { '[手机号1]': '13900001111' });

    await showTab(page, 'restore');
    await pasteReply(page, '回电 [手机号1]', '已还原 1 处');
    assert.equal(await page.textContent('#restored'), '回电 13900001111');

    await showTab(page, 'mapping');
    await page.click('#resetBtn');
    await waitToast(page, '映射表已清空');
    await page.waitForSelector('#mapTable tbody td.empty');
    assert.deepEqual(await mapRows(page), [['还没有脱敏记录']]);
    await waitText(page, '#mapCount', '0');

    await page.click('#exportMapBtn');
    await waitToast(page, '映射表是空的：先脱敏一些内容再保存');

    // The pasted reply changes while the table is empty, then the saved table comes back.
    await showTab(page, 'restore');
    await pasteReply(page, '回电 [手机号1]。', '已还原 0 处，1 处在映射表里找不到');
    await host.dialog(file);
    await showTab(page, 'mapping');
    await page.click('#importMapBtn');
    await waitToast(page, '已导入 1 条，可以还原以前的占位符了');
    await page.waitForFunction(() => document.querySelector('#mapTable tbody td:not(.empty)'));
    assert.deepEqual(await mapRows(page), [['[手机号1]', '13900001111']]);
    await waitText(page, '#mapCount', '1');
    await waitText(page, '#restoreInfo', '已还原 1 处');
    assert.equal(await page.textContent('#restored'), '回电 13900001111。');

    // A cancelled import shows nothing; a file that is no table shows the core's text.
    await host.dialog(null);
    await page.evaluate(() => toast('-', 60000));
    await page.click('#importMapBtn');
    await page.waitForTimeout(500);
    assert.equal(await page.textContent('#toast'), '-');
    const notTable = path.join(tmp, 'not-a-table.kvmap');
    fs.writeFileSync(notTable, '{"hello": 1}');
    await host.dialog(notTable);
    await page.click('#importMapBtn');
    await waitToast(page, '这不是拓岚护卷保存的映射表');
  });
});

test('restoring a file writes a copy with the real values; failures are shown', async (t) => {
  await withPage(async (page) => {
    const probe = await page.evaluate(() => invoke('restore_path', { path: '' }).catch((e) => String(e)));
    if (probe.startsWith('没有这个命令')) {
      t.skip(`the core does not offer file restoring yet: ${probe}`);
      return;
    }
    await commit(page, '电话 13700002222', [{ start: 3, end: 14, kind: 'Phone', source: 'Rule' }]);
    await showTab(page, 'restore');

    const source = path.join(tmp, '回复.txt');
    fs.writeFileSync(source, '请联系 [手机号1] 确认。');
    const copy = path.join(tmp, '回复（还原）.txt');
    await host.dialog(source);
    await host.dialog(copy);
    await page.click('#restoreFileBtn');
    await waitToast(page, '已还原 1 处，保存为 回复（还原）.txt');
    assert.equal(fs.readFileSync(copy, 'utf8'), '请联系 13700002222 确认。');

    const plain = path.join(tmp, '没有占位符.txt');
    fs.writeFileSync(plain, '这里没有占位符。');
    await page.evaluate((p) => restoreFile(p), plain);
    await waitToast(page, '这个文件里没有找到映射表里的占位符。映射表只在本次打开应用期间有效。');
  });
});

test('texts from the core and the user are shown as text, never as markup', async () => {
  await withPage(async (page) => {
    // A replacement the user chose and an original that both look like markup.
    await page.evaluate((h) => invoke('set_replacement', { kind: 'Person', original: '张三', replacement: h }),
      HOSTILE);
    const text = `张三说：${HOSTILE}`;
    const masked = await commit(page, text, [
      { start: 0, end: 2, kind: 'Person', source: 'Rule' },
      { start: 4, end: 4 + HOSTILE.length, kind: 'Custom', source: 'Dict' },
    ]);
    assert.equal(masked, `${HOSTILE}说：[自定义1]`);

    await showTab(page, 'mapping');
    await page.waitForFunction(() => document.querySelectorAll('#mapTable tbody tr').length === 2);
    const rows = await mapRows(page);
    assert.deepEqual(rows.map((r) => r.join('=')).sort(), [`${HOSTILE}=张三`, `[自定义1]=${HOSTILE}`].sort());

    await showTab(page, 'restore');
    await pasteReply(page, `[自定义1] ${HOSTILE}`, '已还原 1 处');
    assert.equal(await page.textContent('#restored'), `${HOSTILE} ${HOSTILE}`);
    assert.equal(await page.locator('img[src="x"]').count(), 0, 'no element made from the texts');
    await page.click('#copyRestored');
    await waitClipboard(`${HOSTILE} ${HOSTILE}`);
  });
});
