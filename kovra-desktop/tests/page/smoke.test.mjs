// The page served by the test host: it loads without script errors, the injected bridge reaches
// the real command layer, events reach listeners, and the served policy blocks inline script.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startHost, openPage } from './harness.mjs';

let host;

before(async () => {
  host = await startHost();
});

after(async () => {
  await host?.stop();
});

async function withPage(fn) {
  const { browser, page } = await openPage(host);
  try {
    await fn(page);
  } finally {
    await browser.close();
  }
}

test('the page loads without script errors', async () => {
  await withPage(async (page) => {
    assert.equal(await page.evaluate(() => typeof window.kovraShell?.invoke), 'function');
    await page.waitForTimeout(500);  // let the start-up commands answer
    assert.deepEqual(page.errors, []);
  });
});

test('invoke answers the command value or rejects with its plain error text', async () => {
  await withPage(async (page) => {
    const status = await page.evaluate(() => window.kovraShell.invoke('status', {}));
    assert.equal(status.version, '0.9.2');
    const rejection = await page.evaluate(() =>
      window.kovraShell.invoke('no_such_command', {}).then(() => 'resolved', (error) => error));
    assert.equal(typeof rejection, 'string', 'the rejection is a plain text');
    assert.match(rejection, /no_such_command/);
  });
});

test('the clipboard service writes the host clipboard', async () => {
  await withPage(async (page) => {
    await page.evaluate(() => window.kovraShell.clipboard.writeText('剪贴板 text'));
    assert.equal(await host.clipboardText(), '剪贴板 text');
  });
});

test('the served policy keeps inline script from running', async () => {
  await withPage(async (page) => {
    const response = await page.request.get(`${host.base}index.html`);
    const policy = response.headers()['content-security-policy'];
    assert.match(policy, /script-src 'self' 'sha256-[A-Za-z0-9+/]{43}='/);
    assert.doesNotMatch(policy, /nonce-/);
    const ran = await page.evaluate(() => {
      window.inlineRan = false;
      const script = document.createElement('script');
      script.textContent = 'window.inlineRan = true;';
      document.body.appendChild(script);
      return window.inlineRan;
    });
    assert.equal(ran, false);
  });
});

test('events emitted by the shell reach the page listeners', async () => {
  await withPage(async (page) => {
    await page.evaluate(() => {
      window.smokeEvent = new Promise((resolve) => {
        const stop = window.kovraShell.listen('kovra-smoke', (payload) => { stop(); resolve(payload); });
      });
    });
    await host.emit('kovra-smoke', { n: 1, text: '事件' });
    assert.deepEqual(await page.evaluate(() => window.smokeEvent), { n: 1, text: '事件' });
    const events = await host.events();
    assert.ok(events.some((event) => event.name === 'kovra-smoke'));
  });
});

test('paths outside the token are refused', async () => {
  const origin = new URL(host.base).origin;
  const response = await fetch(`${origin}/index.html`);
  assert.equal(response.status, 403);
});
