// The About dialog's two privacy switches in a browser, against the test host's real core: they show
// what settings.json holds, ticking saves the file, a later save elsewhere keeps the change, and a failed
// save is shown with the box put back.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { startHost, withPage, waitToast } from './harness.mjs';

// A settings file as a user's machine has it: both switches on.
const SETTINGS = {
  auto_update: true, disabled_kinds: ['Region'], scheme: 'general', style: 'Placeholder', whitelist: '',
  custom_rules: [], my_schemes: [], strict: false, known_kinds: ['Region'], auto_report: true,
};

let host;
let dataDir;

const settingsFile = () => path.join(dataDir, 'settings.json');
const onDisk = () => JSON.parse(fs.readFileSync(settingsFile(), 'utf8'));
const writeSettings = (st) => fs.writeFileSync(settingsFile(), JSON.stringify(st, null, 2));

before(async () => {
  dataDir = fs.mkdtempSync(path.join(os.tmpdir(), 'kovra-about-data-'));
  writeSettings(SETTINGS);
  host = await startHost({ dataDir });
});

after(async () => {
  await host?.stop();
  if (dataDir) fs.rmSync(dataDir, { recursive: true, force: true });
});

// Opens the About dialog from the header; the switches are set before it shows.
async function openAbout(page) {
  await page.click('#aboutBtn');
  await page.waitForSelector('#aboutModal:not([hidden])');
}

const checked = (page, selector) => page.$eval(selector, (box) => box.checked);

test('the switches show settings.json; unticking saves it and the mask view keeps it', async () => {
  writeSettings(SETTINGS);
  await withPage(host, async (page) => {
    await openAbout(page);
    assert.equal(await checked(page, '#autoUpdate'), true);
    assert.equal(await checked(page, '#autoReport'), true);

    await page.click('#autoReport');
    await waitToast(page, '已关闭自动发送错误报告；遇到问题可以在「反馈问题」里告诉我们');
    assert.equal(onDisk().auto_report, false);
    assert.equal(onDisk().auto_update, true);

    await page.click('#autoUpdate');
    await waitToast(page, '已关闭自动检查更新，可以随时手动检查');
    assert.equal(onDisk().auto_update, false);

    // A save from the mask view's strict switch keeps the About dialog's choices.
    await page.click('#aboutModal [data-close="aboutModal"]');
    await page.click('#strictMode');
    await page.waitForFunction(() => document.querySelector('#toast.show')?.textContent.startsWith('已打开严格模式'));
    const saved = onDisk();
    assert.equal(saved.strict, true);
    assert.equal(saved.auto_report, false);
    assert.equal(saved.auto_update, false);

    // Opened again, the dialog shows the file; ticking turns the reports back on.
    await openAbout(page);
    assert.equal(await checked(page, '#autoUpdate'), false);
    assert.equal(await checked(page, '#autoReport'), false);
    await page.click('#autoReport');
    await waitToast(page, '已开启自动发送错误报告');
    assert.equal(onDisk().auto_report, true);
  });
});

test('a file without auto_report shows the reports on; a failed save is shown and the box goes back', async () => {
  const { auto_report: _dropped, ...withoutReports } = SETTINGS;
  writeSettings({ ...withoutReports, auto_update: false });
  await withPage(host, async (page) => {
    await openAbout(page);
    assert.equal(await checked(page, '#autoUpdate'), false);
    assert.equal(await checked(page, '#autoReport'), true);

    await page.route('**/__invoke/save_settings', (route) => route.fulfill({ json: { error: 'Error: 磁盘已满' } }));
    await page.click('#autoUpdate');
    await waitToast(page, '磁盘已满');
    assert.equal(await checked(page, '#autoUpdate'), false);
    assert.equal(onDisk().auto_update, false);
    await page.unroute('**/__invoke/save_settings');

    await page.click('#autoUpdate');
    await waitToast(page, '已开启自动检查更新');
    assert.equal(onDisk().auto_update, true);
  });
});
