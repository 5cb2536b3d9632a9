// The shared helper of the browser tests: starts the test host (the real command layer and the
// embedded page on 127.0.0.1) and opens its page in headless Chromium through playwright-core.
//
//   startHost({dataDir, env}?) -> {base, dialog(pathOrNull), clipboardText(), notifications(),
//                                   fileManager(), events(), stop()}
//                                   (env: variables added to the host's environment)
//   openPage(host)        -> {browser, page}   (viewport 1180x760, page loaded, errors in page.errors)
//   screenshot(page, name)                     (saves <build>/page-screens/NAME.png)
//   withPage(host, fn, {setup, teardown}?)     (a fresh page for one test; script errors and dialogs fail it)
//   showTab, waitText, waitToast, hideToast    (steps every view's tests take)
//
// The host binary comes from KOVRA_TEST_HOST, else <build>/kovra-desktop/test-host/kovra-test-host,
// where <build> is KOVRA_BUILD_DIR or the repository's build/.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { mkdir } from 'node:fs/promises';
import path from 'node:path';
import { createInterface } from 'node:readline';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

const repository = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../..');

const CHROMIUM = '/usr/bin/chromium';
const CHROMIUM_FLAGS = [
  '--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync',
];
const VIEWPORT = { width: 1180, height: 760 };
const HOST_START_MS = 20000;
const HOST_STOP_MS = 10000;

// The build folder the tests run against.
export function buildDir() {
  return process.env.KOVRA_BUILD_DIR || path.join(repository, 'build');
}

function hostBinary() {
  return process.env.KOVRA_TEST_HOST
    || path.join(buildDir(), 'kovra-desktop', 'test-host', 'kovra-test-host');
}

// Starts a test host on a fresh temporary data folder (or `dataDir`) and waits until it serves.
// The answer's `base` is "http://127.0.0.1:PORT/TOKEN/"; the page is base + "index.html".
export async function startHost({ dataDir, env } = {}) {
  const child = spawn(hostBinary(), dataDir ? ['--data', dataDir] : [], {
    stdio: ['pipe', 'pipe', 'inherit'],
    env: { ...process.env, ...env },
  });
  const exited = new Promise((resolve) => child.once('exit', (code, signal) => resolve({ code, signal })));
  const base = await new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error('test host did not start in time')), HOST_START_MS);
    child.once('error', (error) => { clearTimeout(timer); reject(error); });
    exited.then(({ code, signal }) => {
      clearTimeout(timer);
      reject(new Error(`test host ended before serving (code ${code}, signal ${signal})`));
    });
    createInterface({ input: child.stdout }).on('line', (line) => {
      const match = /^listening (http:\/\/127\.0\.0\.1:\d+\/\w+\/)$/.exec(line.trim());
      if (match) { clearTimeout(timer); resolve(match[1]); }
    });
  });

  // Calls one control endpoint and answers its JSON.
  async function control(name, body = {}) {
    const response = await fetch(`${base}__test/${name}`, {
      method: 'POST',
      headers: { 'Content-Type': 'application/json' },
      body: JSON.stringify(body),
    });
    if (!response.ok) throw new Error(`test host: __test/${name} answered ${response.status}`);
    return response.json();
  }

  let stopped = null;
  return {
    base,
    process: child,
    // Queues the answer of the next dialog: a path, a list of paths (several files), or null
    // (cancel).
    dialog(pathOrNull) {
      if (pathOrNull === null || pathOrNull === undefined) return control('dialog', { cancel: true });
      if (Array.isArray(pathOrNull)) return control('dialog', { paths: pathOrNull.map(String) });
      return control('dialog', { path: String(pathOrNull) });
    },
    // The dialogs asked so far: [{dialog, title, filter, default_name, folder}].
    dialogs() { return control('dialogs'); },
    // The clipboard's text, or null while it holds none.
    async clipboardText() { return (await control('clipboard')).text; },
    // The notifications shown so far, as "title: body" texts.
    notifications() { return control('notifications'); },
    fileManager() { return control('file_manager'); },
    // The events emitted so far: [{name, payload}].
    events() { return control('events'); },
    // Emits an event to the pages as the shell would (file drops: "file-drop" {paths}).
    emit(name, payload = null) { return control('emit', { name, payload }); },
    // Stops the host (SIGTERM, then SIGKILL if it does not end) and waits for it.
    stop() {
      stopped ??= (async () => {
        if (child.exitCode !== null || child.signalCode !== null) return;
        child.kill('SIGTERM');
        const timer = setTimeout(() => child.kill('SIGKILL'), HOST_STOP_MS);
        await exited;
        clearTimeout(timer);
      })();
      return stopped;
    },
  };
}

// Opens the host's page in a fresh headless Chromium and waits until it has loaded, its event
// stream is open and the host's model-loading attempt has ended. Uncaught script errors and console errors are collected in `page.errors`.
export async function openPage(host) {
  const browser = await chromium.launch({
    executablePath: CHROMIUM,
    headless: true,
    args: CHROMIUM_FLAGS,
  });
  try {
    const context = await browser.newContext({ viewport: VIEWPORT });
    const page = await context.newPage();
    page.errors = [];
    page.on('pageerror', (error) => page.errors.push(String(error?.stack ?? error)));
    page.on('console', (message) => {
      if (message.type() === 'error') page.errors.push(`console: ${message.text()}`);
    });
    await page.goto(`${host.base}index.html`, { waitUntil: 'load' });
    await page.evaluate(() => window.__kovraTestReady);
    // The host loads its models beside the server, and the page detects again when the attempt
    // ends (model-status): a test starts after that, so that no late pass overtakes its own.
    await page.waitForFunction(
      () => !document.querySelector('#modelPill').textContent.startsWith('模型加载中'), null,
      { polling: 'raf' });
    return { browser, page };
  } catch (error) {
    await browser.close();
    throw error;
  }
}

// Saves a picture of the page's viewport as <build>/page-screens/NAME.png; answers its path.
export async function screenshot(page, name) {
  const folder = path.join(buildDir(), 'page-screens');
  await mkdir(folder, { recursive: true });
  const file = path.join(folder, `${name}.png`);
  await page.screenshot({ path: file });
  return file;
}

// Opens a fresh page, runs `setup` and then `fn` with it, runs `teardown` (also after a failure) and
// closes it; an uncaught script error or a dialog opened by the page's script (an alert from
// injected markup, say) fails the test.
export async function withPage(host, fn, { setup = async () => {}, teardown = async () => {} } = {}) {
  const { browser, page } = await openPage(host);
  const dialogs = [];
  page.on('dialog', (d) => {
    dialogs.push(d.message());
    d.dismiss().catch(() => {});
  });
  try {
    await setup(page);
    await fn(page);
    assert.deepEqual(page.errors, [], 'no script errors on the page');
    assert.deepEqual(dialogs, [], 'no script-opened dialogs');
  } finally {
    await teardown(page);
    await browser.close();
  }
}

// Switches to the view `view` (its data-view name).
export async function showTab(page, view) {
  await page.click(`.tabs .tab[data-view="${view}"]`);
  await page.waitForSelector(`#view-${view}.active`);
  // Showing the settings reloads the word list and redraws the view; a second load, awaited here,
  // is answered after the first (calls are served in order), so no redraw is still on its way
  // when the test starts typing.
  if (view === 'dict') await page.evaluate(() => loadDict());
}

// Waits up to 5 s for the element's text to be `text`; then compares, so a failure shows both.
export async function waitText(page, selector, text) {
  try {
    await page.waitForFunction(([s, t]) => document.querySelector(s)?.textContent === t, [selector, text],
      { timeout: 5000 });
  } catch (e) {
    assert.equal(await page.textContent(selector), text, `${selector} text`);
  }
}

export const waitToast = (page, text) => waitText(page, '#toast', text);

// Takes the toast off the screen before a screenshot.
export async function hideToast(page) {
  await page.evaluate(() => $('#toast').classList.remove('show'));
  await page.waitForTimeout(400);
}
