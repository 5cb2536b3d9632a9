// Files in the mask view in a browser, against the test host's real core: opening through the
// (scripted) open dialog and by dropping, the file bar, exporting the desensitised copy beside the
// source, restoring it in the restore view, closing, and a dropped file of a kind that is not read.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import {
  startHost, screenshot, withPage as pageFor, showTab, waitText, waitToast, hideToast,
} from './harness.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const makeDocuments = path.join(here, '..', '..', '..', 'kovra-engine', 'tests', 'document', 'fixtures',
  'make_documents.py');
const HOSTILE_NAME = '<img src=x onerror=alert(1)>.txt';

let host;
let tmp;
let generated;

const withPage = (fn) => pageFor(host, fn, { setup: (page) => page.evaluate(() => invoke('reset_session')) });

before(async () => {
  host = await startHost();
  tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'kovra-files-'));
  generated = path.join(tmp, 'generated');
  fs.mkdirSync(generated);
  execFileSync('/usr/bin/python3', [makeDocuments, generated], { stdio: 'inherit' });
});

after(async () => {
  await host?.stop();
  if (tmp) fs.rmSync(tmp, { recursive: true, force: true });
});

// A fresh copy of the generated contract in its own folder.
function contract(folder) {
  const dir = path.join(tmp, folder);
  fs.mkdirSync(dir, { recursive: true });
  const file = path.join(dir, 'contract.docx');
  fs.copyFileSync(path.join(generated, 'contract.docx'), file);
  return file;
}

// Waits until the open file's text is in the source box and its detection has been drawn.
async function waitFile(page, name, kind) {
  await page.waitForFunction(() => !document.querySelector('#fileBar').hidden);
  await waitText(page, '#fileName', name);
  await waitText(page, '#fileKind', kind);
  await page.waitForFunction(() => state.file && state.text === state.file.text && state.fresh
    && state.preview !== null);
}

test('打开文件… shows the file bar and the text; export writes the copy beside the source; 还原文件… restores it',
  async () => {
    await withPage(async (page) => {
      const source = contract('open');
      await host.dialog(source);
      await page.click('#openFileBtn');
      await waitFile(page, 'contract.docx', 'Word');
      const shown = await page.evaluate(() => ({
        text: $('#src').value,
        readOnly: $('#src').readOnly,
        hasFile: document.body.classList.contains('has-file'),
        exportHidden: $('#exportBtn').hidden,
        redactHidden: $('#redactBtn').hidden,
        note: $('#fileNote').textContent,
      }));
      assert.ok(shown.text.includes('13812345678'), shown.text);
      assert.deepEqual({ ...shown, text: undefined }, {
        text: undefined, readOnly: true, hasFile: true, exportHidden: false, redactHidden: true, note: '',
      });
      await hideToast(page);
      await screenshot(page, 'file-open-word');

      await page.waitForFunction(() => !$('#exportBtn').disabled);
      const count = await page.evaluate(() => activeSpans().length);
      assert.ok(count > 0, 'items found in the contract');
      const exported = path.join(path.dirname(source), 'contract（脱敏）.docx');
      await host.dialog(exported);
      await page.click('#exportBtn');
      await waitToast(page, `已导出脱敏文件（${count} 处）：contract（脱敏）.docx`);
      assert.ok(fs.existsSync(exported), 'the copy is written');
      const save = (await host.dialogs()).at(-1);
      assert.equal(save.title, '保存脱敏后的文件');
      assert.equal(save.default_name, 'contract（脱敏）.docx');
      assert.equal(save.folder, path.dirname(source));

      await showTab(page, 'restore');
      const restored = path.join(path.dirname(source), 'contract（还原）.docx');
      await host.dialog(exported);
      await host.dialog(restored);
      await page.click('#restoreFileBtn');
      await page.waitForFunction(() => /^已还原 \d+ 处，保存为 contract（还原）\.docx$/.test($('#toast').textContent));
      assert.ok(fs.existsSync(restored), 'the restored copy is written');
      const dialogs = await host.dialogs();
      assert.equal(dialogs.at(-2).title, '选择要还原的文件');
      assert.equal(dialogs.at(-1).default_name, 'contract（还原）.docx');
    });
  });

test('a PDF opens with its text and PDF file bar; its export is a Word copy', async () => {
  await withPage(async (page) => {
    const dir = path.join(tmp, 'pdf');
    fs.mkdirSync(dir, { recursive: true });
    const text = '甲方：北京星河科技有限公司\n联系电话：13812345678\n第一条 本合同由双方签订，自签字之日起生效。\n';
    fs.writeFileSync(path.join(dir, 'source.txt'), text);
    const source = path.join(dir, '合同.pdf');
    execFileSync('pango-view', ['--no-display', '--font=Noto Sans CJK SC 12', '-o', source,
      path.join(dir, 'source.txt')]);
    await host.dialog(source);
    await page.click('#openFileBtn');
    await waitFile(page, '合同.pdf', 'PDF');
    const shown = await page.evaluate(() => ({
      text: $('#src').value,
      redactHidden: $('#redactBtn').hidden,
      redactCaption: $('#redactBtn').textContent,
      note: $('#fileNote').textContent,
      pages: state.file.pages,
      convertedFrom: state.file.converted_from,
    }));
    assert.deepEqual(shown, {
      text,
      redactHidden: false,
      redactCaption: '导出涂黑 PDF',
      note: 'PDF：「导出涂黑 PDF」版式和原件一样、原文字层整个去掉（不能还原）；「导出脱敏文件」导出为 .docx',
      pages: shown.pages,
      convertedFrom: 'pdf',
    });
    assert.equal(shown.pages.length, 1);
    await hideToast(page);
    await screenshot(page, 'file-open-pdf');

    await page.waitForFunction(() => !$('#exportBtn').disabled);
    const exported = path.join(dir, '合同（脱敏）.docx');
    await host.dialog(exported);
    await page.click('#exportBtn');
    await page.waitForFunction(() => /^已导出脱敏文件/.test($('#toast').textContent));
    assert.ok(fs.existsSync(exported), 'the Word copy is written');
    assert.equal((await host.dialogs()).at(-1).default_name, '合同（脱敏）.docx');
  });
});

test('a picture is recognised: its text, the recognition toast, and a blacked-out PNG copy', async () => {
  await withPage(async (page) => {
    const dir = path.join(tmp, 'picture');
    fs.mkdirSync(dir, { recursive: true });
    fs.writeFileSync(path.join(dir, 'source.txt'), '甲方：北京星河科技有限公司\n联系电话：13812345678\n');
    const source = path.join(dir, '扫描件.png');
    execFileSync('pango-view', ['--no-display', '--font=Noto Sans CJK SC 28', '--margin=60', '-o', source,
      path.join(dir, 'source.txt')]);
    // The host loads the recognition models beside the page as the window does; until they are
    // in, opening a picture answers that recognition is not ready yet, so the test asks again.
    for (let attempt = 0; ; attempt += 1) {
      await host.dialog(source);
      await page.click('#openFileBtn');
      await page.waitForFunction(() => !document.querySelector('#fileBar').hidden
        || /还没加载好/.test($('#toast').textContent), null, { timeout: 60000 });
      const notReady = await page.evaluate(() => /还没加载好/.test($('#toast').textContent));
      if (!notReady) break;
      assert.ok(attempt < 30, 'the recognition models are not loaded after 30 s');
      await page.evaluate(() => { $('#toast').textContent = ''; });
      await page.waitForTimeout(1000);
    }
    await waitFile(page, '扫描件.png', '图片');
    await waitText(page, '#toast', '文字识别完成，请在左侧核对识别结果');
    const shown = await page.evaluate(() => ({
      text: $('#src').value.replace(/\s/g, ''), ocr: state.file.ocr, pages: state.file.pages.length,
    }));
    assert.ok(shown.text.includes('北京星河科技有限公司') && shown.text.includes('13812345678'), shown.text);
    assert.equal(shown.ocr, true);
    assert.equal(shown.pages, 1);

    await page.waitForFunction(() => !$('#redactBtn').disabled);
    const target = path.join(dir, '扫描件（涂黑）.png');
    await host.dialog(target);
    await page.click('#redactBtn');
    await page.waitForFunction(() => /^已导出涂黑版/.test($('#toast').textContent));
    assert.equal((await host.dialogs()).at(-1).default_name, '扫描件（涂黑）.png');
    assert.deepEqual([...fs.readFileSync(target).subarray(1, 4)].map((b) => String.fromCharCode(b)).join(''), 'PNG');
  });
});

test('a dropped .docx opens; a dropped unsupported file shows the error and keeps the open file', async () => {
  await withPage(async (page) => {
    const source = contract('drop');
    await host.emit('file-drop', { paths: [source] });
    await waitFile(page, 'contract.docx', 'Word');

    const zip = path.join(tmp, 'drop', 'notes.zip');
    fs.writeFileSync(zip, 'PK');
    await host.emit('file-drop', { paths: [zip] });
    await waitToast(page, '不支持的文件类型：.zip');
    assert.equal(await page.textContent('#fileName'), 'contract.docx');
    assert.equal(await page.evaluate(() => $('#fileBar').hidden), false);
  });
});

test('a file name that looks like markup is shown as text; closing and 改文字 leave an editable box',
  async () => {
    await withPage(async (page) => {
      const file = path.join(tmp, HOSTILE_NAME);
      fs.writeFileSync(file, '客户电话 13812345678');
      await page.evaluate((p) => openFile(p), file);
      await waitFile(page, HOSTILE_NAME, '文本');
      assert.equal(await page.$$eval('#fileBar img', (els) => els.length), 0);

      await page.click('#editTextBtn');
      await waitToast(page, '已转成可以编辑的文字：改完直接复制脱敏文本即可（不能再导出原格式的文件）');
      const edited = await page.evaluate(() => ({
        text: $('#src').value, readOnly: $('#src').readOnly, bar: $('#fileBar').hidden,
        exportHidden: $('#exportBtn').hidden, file: state.file,
      }));
      assert.deepEqual(edited, {
        text: '客户电话 13812345678', readOnly: false, bar: true, exportHidden: true, file: null,
      });

      await page.evaluate((p) => openFile(p), file);
      await waitFile(page, HOSTILE_NAME, '文本');
      await page.click('#closeFileBtn');
      await page.waitForFunction(() => $('#fileBar').hidden && $('#src').value === '' && !$('#src').readOnly
        && !document.body.classList.contains('has-file'));
      // Nothing is open in the core any more.
      const answer = await page.evaluate(() => invoke('export_file', { spans: [] }).catch((e) => String(e)));
      assert.equal(answer, '没有打开的文件');
    });
  });
