// The About dialog's feedback, log folder and updates, and the update prompt, in a browser against the
// test host's real core: feedback goes to a local stand-in for the report service, the log folder is
// opened through the host's file manager, and the update commands' answers are set per test.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { startHost, withPage, waitText, waitToast } from './harness.mjs';

const SETTINGS = {
  auto_update: false, disabled_kinds: ['Region'], scheme: 'general', style: 'Placeholder', whitelist: '',
  custom_rules: [], my_schemes: [], strict: false, known_kinds: ['Region'], auto_report: true,
};
const UPDATE = { version: '9.9.0', current: '0.9.2', notes: '修复了打开表格时的问题' };

let host;
let dataDir;
let service;
const received = [];

const writeSettings = (st) => fs.writeFileSync(path.join(dataDir, 'settings.json'), JSON.stringify(st));

before(async () => {
  // The report service: records every request and answers a report with id 41 and number "R-0041".
  service = http.createServer((request, response) => {
    let body = '';
    request.on('data', (chunk) => { body += chunk; });
    request.on('end', () => {
      received.push({ path: request.url, body: JSON.parse(body || 'null') });
      response.setHeader('Content-Type', 'application/json');
      response.end(request.url === '/api/report' ? '{"id":41,"no":"R-0041"}' : '[]');
    });
  });
  await new Promise((resolve) => service.listen(0, '127.0.0.1', resolve));
  dataDir = fs.mkdtempSync(path.join(os.tmpdir(), 'kovra-about-dialogs-'));
  writeSettings(SETTINGS);
  host = await startHost({ dataDir, env: { KOVRA_PAY_URL: `http://127.0.0.1:${service.address().port}` } });
});

after(async () => {
  await host?.stop();
  service?.close();
  if (dataDir) fs.rmSync(dataDir, { recursive: true, force: true });
});

async function openAbout(page) {
  await page.click('#aboutBtn');
  await page.waitForSelector('#aboutModal:not([hidden])');
}

// Answers of the core's commands set by the test: a value, or {error}.
async function answer(page, command, reply) {
  await page.route(`**/__invoke/${command}`, (route) =>
    route.fulfill({ json: reply && reply.error ? { error: reply.error } : { ok: reply } }));
}

const visible = (page, selector) => page.$eval(selector, (el) => !el.hidden);

test('feedback: an empty text is not sent; a written one reaches the service and is remembered', async () => {
  received.length = 0;
  await withPage(host, async (page) => {
    await openAbout(page);
    await page.click('#aboutFeedback');
    await page.waitForSelector('#errModal:not([hidden])');
    assert.equal(await visible(page, '#aboutModal'), false);
    assert.equal(await page.textContent('#errTitle'), '反馈问题');
    assert.equal(await visible(page, '#fbBox'), true);
    assert.equal(await visible(page, '#errCopy'), false);
    assert.equal(await page.textContent('#errSend'), '发送反馈');

    await page.fill('#fbText', '   ');
    await page.click('#errSend');
    await waitToast(page, '先写一下遇到的问题');
    assert.equal(received.length, 0);

    await page.fill('#fbText', '  打开表格时卡住了  ');
    await page.selectOption('#fbKind', '建议');
    await page.fill('#fbContact', ' 微信 kovra-user ');
    await page.click('#errSend');
    await waitToast(page, '反馈已发送，谢谢！编号 R-0041，处理后会在这里告诉你');
    assert.equal(await page.textContent('#errSend'), '已发送 · 编号 R-0041');
    assert.equal(await page.$eval('#errSend', (b) => b.disabled), true);
    assert.equal(await page.inputValue('#fbText'), '');
    assert.equal(await page.inputValue('#fbContact'), '');

    const reports = received.filter((r) => r.path === '/api/report');
    assert.equal(reports.length, 1);
    const version = await page.textContent('#aboutVersion');
    assert.equal(reports[0].body.message, `【用户反馈】拓岚护卷 ${version}\n[建议] 打开表格时卡住了`);
    assert.equal(reports[0].body.kind, 'feedback');
    assert.equal(reports[0].body.contact, '微信 kovra-user');
    const mine = await page.evaluate(() => JSON.parse(localStorage.getItem('kovra.myReports')));
    assert.deepEqual(mine.map((r) => [r.id, r.no]), [[41, 'R-0041']]);
  });
});

test('a failed send keeps the dialog and enables the button again', async () => {
  await withPage(host, async (page) => {
    await answer(page, 'report_error', { error: '连不上拓岚护卷服务器，请检查网络后重试' });
    await openAbout(page);
    await page.click('#aboutFeedback');
    await page.fill('#fbText', '导出失败');
    await page.click('#errSend');
    await waitToast(page, '发送失败：连不上拓岚护卷服务器，请检查网络后重试。可以复制错误信息发给客服');
    assert.equal(await page.$eval('#errSend', (b) => b.disabled), false);
    assert.equal(await visible(page, '#errModal'), true);
  });
});

// The file manager's requests after the first `from`, once there are `count` of them.
async function fileManagerAfter(from, count) {
  let requests = [];
  for (let i = 0; i < 100 && requests.length < count; i++) {
    requests = (await host.fileManager()).slice(from);
    if (requests.length < count) await new Promise((r) => setTimeout(r, 50));
  }
  return requests;
}

test('both log buttons open the log folder through the file manager', async () => {
  const logFile = path.join(dataDir, 'logs', 'kovra.log');
  await withPage(host, async (page) => {
    const from = (await host.fileManager()).length;
    await openAbout(page);
    await page.click('#aboutLog');
    assert.deepEqual(await fileManagerAfter(from, 1), [`show-item ${logFile}`]);
    await page.click('#aboutFeedback');
    await page.click('#errReveal');
    assert.deepEqual(await fileManagerAfter(from, 2), [`show-item ${logFile}`, `show-item ${logFile}`]);
  });
});

test('a manual check shows the update; a refused install forgets it and shows the core\'s text', async () => {
  await withPage(host, async (page) => {
    await answer(page, 'check_update', null);
    await openAbout(page);
    await page.click('#checkUpdateBtn');
    await waitText(page, '#updateMsg', '已经是最新版本');
    assert.equal(await visible(page, '#installUpdateBtn'), false);

    await page.unroute('**/__invoke/check_update');
    await answer(page, 'check_update', UPDATE);
    await page.click('#checkUpdateBtn');
    await page.waitForSelector('#installUpdateBtn:not([hidden])');
    assert.equal(await page.textContent('#updateTitle'), '新版本 9.9.0（当前 0.9.2）');
    assert.equal(await page.textContent('#updateNotes'), '修复了打开表格时的问题');
    assert.equal(await page.textContent('#updatePill'), '有新版本 9.9.0');
    assert.equal(await visible(page, '#updatePill'), true);

    // While the download runs the backdrop does not close the dialog; progress shows in MB.
    let release;
    const held = new Promise((resolve) => { release = resolve; });
    await page.route('**/__invoke/install_update', async (route) => {
      await held;
      await route.fulfill({ json: { error: 'Error: 更新包校验失败，已取消安装，当前版本不受影响。请稍后再试，或到官网下载最新版。' } });
    });
    await page.click('#installUpdateBtn');
    await waitText(page, '#updateMsg', '正在下载…下载完成后会自动安装并重启');
    await host.emit('update-progress', [3145728, 10485760]);
    await waitText(page, '#updateMsg', '正在下载 3.0 / 10.0 MB…');
    assert.equal(await page.$eval('#updateProgress > div', (d) => d.style.width), '30%');
    await host.emit('update-progress', [4000000, null]);
    await page.mouse.click(5, 5);
    assert.equal(await visible(page, '#aboutModal'), true);
    assert.equal(await page.textContent('#updateMsg'), '正在下载 3.0 / 10.0 MB…');

    release();
    await waitText(page, '#updateMsg', '更新包校验失败，已取消安装，当前版本不受影响。请稍后再试，或到官网下载最新版。');
    assert.equal(await visible(page, '#installUpdateBtn'), false);
    assert.equal(await visible(page, '#updatePill'), false);
    assert.equal(await visible(page, '#updateProgress'), false);
    assert.equal(await page.$eval('#checkUpdateBtn', (b) => b.disabled), false);
    await page.mouse.click(5, 5);
    assert.equal(await visible(page, '#aboutModal'), false);
  });
});

test('the check at start prompts once per version; skipping keeps the pill', async () => {
  writeSettings({ ...SETTINGS, auto_update: true });
  await withPage(host, async (page) => {
    await answer(page, 'check_update', UPDATE);
    await page.waitForSelector('#updateModal:not([hidden])', { timeout: 8000 });
    assert.equal(await page.textContent('#updTitle'), '拓岚护卷 9.9.0 已发布');
    assert.match(await page.textContent('#updSub'), /0\.9\.2/);
    assert.equal(await page.textContent('#updNotes'), '修复了打开表格时的问题');
    await page.click('#updSkip');
    await waitToast(page, '这个版本不再提醒；需要时点右上角「有新版本」更新');
    assert.equal(await visible(page, '#updateModal'), false);
    assert.equal(await visible(page, '#updatePill'), true);
    assert.equal(await page.evaluate(() => localStorage.getItem('kovra.skipVersion')), '9.9.0');

    // Next start: the pill, but no prompt for the skipped version.
    await page.reload();
    await answer(page, 'check_update', UPDATE);
    await page.waitForSelector('#updatePill:not([hidden])', { timeout: 8000 });
    assert.equal(await visible(page, '#updateModal'), false);
  });
  // Automatic checks off: nothing is asked.
  writeSettings(SETTINGS);
  await withPage(host, async (page) => {
    let asked = 0;
    await page.route('**/__invoke/check_update', (route) => { asked += 1; route.fulfill({ json: { ok: UPDATE } }); });
    await new Promise((r) => setTimeout(r, 5000));
    assert.equal(asked, 0);
    assert.equal(await visible(page, '#updatePill'), false);
  });
});

test('replies to earlier reports show once; ignored ones without a reply are only marked done', async () => {
  const now = Date.now();
  const stored = [
    { id: 1, no: 'R-1', t: now - 1000 },
    { id: 2, no: 'R-2', t: now - 1000 },
    { id: 3, no: 'R-3', t: now - 1000 },
    { id: 4, no: 'R-4', t: now - 91 * 86400000 },
  ];
  let asked = null;
  await withPage(host, async (page) => {
    await page.evaluate((list) => localStorage.setItem('kovra.myReports', JSON.stringify(list)), stored);
    await page.route('**/__invoke/report_status', async (route) => {
      asked = route.request().postDataJSON();
      await route.fulfill({ json: { ok: [
        { id: 1, no: 'R-1', status: 'resolved', reply: '' },
        { id: 2, no: 'R-2', status: 'ignored', reply: '' },
        { id: 3, no: 'R-3', status: 'open', reply: '' },
      ] } });
    });
    await page.reload();
    await page.evaluate(() => window.__kovraTestReady);
    await page.waitForSelector('#errModal:not([hidden])', { timeout: 12000 });
    assert.deepEqual(asked, { ids: [1, 2, 3] });
    assert.equal(await page.textContent('#errTitle'), '你的反馈有回复了');
    assert.equal(await page.textContent('#errText'), 'R-1：已解决');
    for (const hidden of ['#errSend', '#errCopy', '#errReveal', '#fbBox']) {
      assert.equal(await visible(page, hidden), false, hidden);
    }
    const done = await page.evaluate(() => JSON.parse(localStorage.getItem('kovra.myReports')));
    assert.deepEqual(done.map((r) => [r.id, !!r.done]), [[1, true], [2, true], [3, false], [4, false]]);
  });
});

test('a script error raised ten times is forwarded once; command rejections are never forwarded', async () => {
  await withPage(host, async (page) => {
    const forwarded = [];
    await page.route('**/__invoke/log_client_error', async (route) => {
      forwarded.push(route.request().postDataJSON().message);
      await route.fulfill({ json: { ok: null } });
    });
    await page.evaluate(() => {
      for (let i = 0; i < 10; i++) setTimeout(() => { throw new Error('boom'); }, 0);
      Promise.reject('命令的错误文字');
    });
    await new Promise((r) => setTimeout(r, 500));
    assert.equal(forwarded.length, 1, JSON.stringify(forwarded));
    assert.match(forwarded[0], /Error: boom @ [^:]*:\d+:\d+$/);
    page.errors.length = 0;  // the errors were raised on purpose
  });
});
