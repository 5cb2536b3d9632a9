// The batch view in a browser, against the test host's real core: files and folders gathered by the
// (scripted) pickers and by dropping, a run with live rows and its summary, copies written under a
// chosen folder, a failing file that does not stop the run, re-adding after a run, and stopping.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {
  startHost, screenshot, withPage as pageFor, showTab, waitText, waitToast, hideToast,
} from './harness.mjs';

const TEXT = '联系人张三，手机13812345678';

let host;
let tmp;

const withPage = (fn) => pageFor(host, fn, { setup: (page) => page.evaluate(() => invoke('reset_session')) });

before(async () => {
  host = await startHost();
  tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'kovra-batch-'));
});

after(async () => {
  await host?.stop();
  if (tmp) fs.rmSync(tmp, { recursive: true, force: true });
});

// Writes files (relative path -> content) below a fresh folder and answers the folder.
function tree(name, files) {
  const root = path.join(tmp, name);
  for (const [rel, content] of Object.entries(files)) {
    fs.mkdirSync(path.dirname(path.join(root, rel)), { recursive: true });
    fs.writeFileSync(path.join(root, rel), content);
  }
  return root;
}

function rows(page) {
  return page.$$eval('#batchBody tr', (trs) => trs.map((tr) => ({
    name: tr.querySelector('.fname-cell').firstChild.textContent,
    rel: tr.querySelector('.rel')?.textContent ?? '',
    kind: tr.querySelector('.kind-cell').textContent,
    state: tr.querySelector('.st-cell').innerText,
    action: tr.querySelector('.act-cell').textContent,
  })));
}

async function waitDone(page) {
  await page.waitForFunction(() => !batch.running && $('#batchInfo').textContent.startsWith('完成'),
    null, { timeout: 20000 });
}

test('a folder and a dropped file run as one batch with live rows, copies under the chosen folder and a result',
  async () => {
    await withPage(async (page) => {
      const root = tree('run', {
        '资料/合同.txt': TEXT,
        '资料/2024/报价.md': '客户李四，电话13912345678',
        '资料/坏.docx': 'not a package',
        '资料/合同（脱敏）.txt': 'an earlier copy',
        '资料/~$合同.docx': 'lock',
      });
      await showTab(page, 'batch');
      assert.equal(await page.isVisible('#batchEmpty'), true);
      assert.equal(await page.isDisabled('#batchStart'), true);

      await host.dialog(path.join(root, '资料'));
      await page.click('#batchAddFolder');
      await page.waitForFunction(() => batch.files.length === 3);
      const single = path.join(tmp, 'single.txt');
      fs.writeFileSync(single, '');
      // A drop while the view is active: one fresh file and one already listed.
      await host.emit('file-drop', { paths: [single, path.join(root, '资料', '合同.txt')] });
      await page.waitForFunction(() => batch.files.length === 4);
      await waitToast(page, '已添加 1 个文件，1 个已在列表里');
      assert.deepEqual(await rows(page), [
        { name: '报价.md', rel: '资料/2024', kind: '文本', state: '等待 · 1 KB', action: '移除' },
        { name: '合同.txt', rel: '资料', kind: '文本', state: '等待 · 1 KB', action: '移除' },
        { name: '坏.docx', rel: '资料', kind: 'Word', state: '等待 · 1 KB', action: '移除' },
        { name: 'single.txt', rel: '', kind: '文本', state: '等待 · 1 KB', action: '移除' },
      ]);
      await waitText(page, '#batchStart', '开始脱敏（4 个文件）');

      // The output folder: a cancelled pick goes back to "beside"; a chosen one is shown.
      await host.dialog(null);
      await page.selectOption('#batchOutMode', 'dir');
      await page.waitForFunction(() => $('#batchOutMode').value === 'beside');
      assert.equal(await page.isHidden('#batchOutDir'), true);
      const out = path.join(tmp, '输出');
      await host.dialog(out);
      await page.selectOption('#batchOutMode', 'dir');
      await waitText(page, '#batchOutDir', out);
      assert.equal(await page.$eval('#batchOutMode option[value="dir"]', (o) => o.textContent), '指定文件夹（点此更换）');

      // Every event redraws its row; record the states each row went through.
      await page.evaluate(() => {
        window.__seen = [];
        window.kovraShell.listen('batch-item', (p) => window.__seen.push([p.index, p.status]));
      });
      await page.click('#batchStart');
      await waitDone(page);
      await hideToast(page);
      await screenshot(page, 'batch-done');

      const seen = await page.evaluate(() => window.__seen);
      assert.deepEqual(seen, [[0, 'running'], [0, 'done'], [1, 'running'], [1, 'done'],
        [2, 'running'], [2, 'error'], [3, 'running'], [3, 'done']]);
      await waitText(page, '#batchInfo', '完成 3 个文件，共脱敏 4 处，1 个失败');
      const after = await rows(page);
      assert.deepEqual(after.map((r) => r.state.split('\n')[0]),
        ['✓ 已脱敏 2 处', '✓ 已脱敏 2 处', after[2].state, '✓ 已脱敏 0 处']);
      assert.match(after[2].state, /^✗ /);
      assert.deepEqual(after.map((r) => r.action), ['显示', '显示', '', '显示']);
      assert.equal(after[0].state.split('\n')[1], '人名 1 · 手机号 1');
      assert.equal(await page.isVisible('#batchReveal'), true);
      assert.equal(await page.isDisabled('#batchStart'), true);

      // The copies repeat the chosen folder under the output folder; the sources are untouched.
      assert.ok(fs.readFileSync(path.join(out, '资料', '合同（脱敏）.txt'), 'utf8').includes('[手机号'));
      assert.ok(fs.existsSync(path.join(out, '资料', '2024', '报价（脱敏）.md')));
      assert.ok(fs.existsSync(path.join(out, 'single（脱敏）.txt')));
      assert.equal(fs.readFileSync(path.join(root, '资料', '合同.txt'), 'utf8'), TEXT);
      assert.equal(fs.readFileSync(path.join(root, '资料', '合同（脱敏）.txt'), 'utf8'), 'an earlier copy');

      // Placeholders of the batch joined the session's table.
      await page.waitForFunction(() => Number($('#mapCount').textContent) >= 4);

      // "显示" and "打开保存位置" ask the file manager.
      await page.click('#batchBody tr:first-child [data-reveal]');
      await page.click('#batchReveal');

      // Adding after the run drops the finished rows and re-arms the failed one.
      const more = path.join(tmp, 'more.txt');
      fs.writeFileSync(more, TEXT);
      await host.emit('file-drop', { paths: [more] });
      await page.waitForFunction(() => batch.files.length === 2);
      assert.deepEqual((await rows(page)).map((r) => [r.name, r.state]),
        [['坏.docx', '等待 · 1 KB'], ['more.txt', '等待 · 1 KB']]);
      assert.equal(await page.textContent('#batchInfo'), '');
    });
  });

test('stopping ends the run after the current file; refusals and duplicates are told', async () => {
  await withPage(async (page) => {
    const files = {};
    // Files large enough that the stop, sent when the first one starts, arrives before the last
    // one is done even on a loaded machine.
    for (let i = 1; i <= 30; i++) files[`文件${String(i).padStart(2, '0')}.txt`] = TEXT.repeat(1000);
    const root = tree('stop', files);
    await showTab(page, 'batch');
    await host.dialog(Object.keys(files).map((f) => path.join(root, f)));
    await page.click('#batchAddFiles');
    await page.waitForFunction(() => batch.files.length === 30);
    // The same files again: nothing new.
    await host.dialog(Object.keys(files).slice(0, 2).map((f) => path.join(root, f)));
    await page.click('#batchAddFiles');
    await waitToast(page, '这些文件已经在列表里了');

    // Stop as soon as the first file runs.
    await page.evaluate(() => {
      window.kovraShell.listen('batch-item', (p) => {
        if (p.index === 0 && p.status === 'running') $('#batchStop').click();
      });
    });
    await page.click('#batchStart');
    await page.waitForFunction(() => !batch.running && $('#batchInfo').textContent.startsWith('完成'),
      null, { timeout: 20000 });
    const info = await page.textContent('#batchInfo');
    assert.match(info, /（已停止）$/);
    const states = (await rows(page)).map((r) => r.state.split('\n')[0]);
    const finished = states.filter((s) => s.startsWith('✓')).length;
    assert.ok(finished >= 1 && finished < 30, info);
    assert.ok(states.slice(finished).every((s) => s.startsWith('等待')), states.join(','));
    assert.equal(await page.isHidden('#batchStop'), true);

    // A run that ends at once (its one file has gone since it was listed) still ends in the page,
    // whether its batch-done comes before or after the answer of batch_start.
    await page.click('#batchClear');
    const gone = path.join(tmp, 'gone.txt');
    fs.writeFileSync(gone, TEXT);
    await host.emit('file-drop', { paths: [gone] });
    await page.waitForFunction(() => batch.files.length === 1);
    fs.rmSync(gone);
    await page.click('#batchStart');
    await waitDone(page);
    assert.equal(await page.textContent('#batchInfo'), '完成 0 个文件，共脱敏 0 处，1 个失败');
    assert.equal(await page.isHidden('#batchStop'), true);
    assert.equal(await page.isDisabled('#batchAddFiles'), false);

    // Starting with nothing to do is refused by the core.
    const refused = await page.evaluate(() => invoke('batch_start', { files: [], outDir: '' }).catch(String));
    assert.equal(refused, '还没有添加文件');
    // Clearing empties the table.
    await page.click('#batchClear');
    assert.equal(await page.isVisible('#batchEmpty'), true);
    assert.equal(await page.textContent('#batchStart'), '开始脱敏');
    // Sizes.
    assert.deepEqual(await page.evaluate(() => [0, 1048575, 1048576, 5 * 1048576 + 1].map(fmtSize)),
      ['1 KB', '1024 KB', '1.0 MB', '5.0 MB']);
  });
});
