// The test host serves only its own page: a request under another host name (DNS rebinding), from a
// page of another origin or as a form post of another site runs nothing; its own page and the tests'
// JSON calls are served.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import http from 'node:http';
import { startHost, withPage } from './harness.mjs';

let host;
let base;

before(async () => {
  host = await startHost();
  base = new URL(host.base);
});

after(async () => {
  await host?.stop();
});

// One raw request to the host with the given headers (Host included); answers {status, body}.
function send({ method = 'GET', path, headers = {}, body }) {
  return new Promise((resolve, reject) => {
    const request = http.request({
      host: '127.0.0.1', port: base.port, method, path: base.pathname + path, headers,
    }, (response) => {
      let text = '';
      response.setEncoding('utf8');
      response.on('data', (chunk) => { text += chunk; });
      response.on('end', () => resolve({ status: response.statusCode, body: text }));
    });
    request.on('error', reject);
    if (body !== undefined) request.write(body);
    request.end();
  });
}

const own = () => `127.0.0.1:${base.port}`;

// The word list as the core holds it, asked the way the tests ask.
async function dictText() {
  const answer = await send({
    method: 'POST', path: '__invoke/get_dict', body: '{}',
    headers: { Host: own(), 'Content-Type': 'application/json' },
  });
  assert.equal(answer.status, 200);
  return JSON.parse(answer.body).ok;
}

test('only its own host names are served', async () => {
  const cases = [
    { Host: own(), status: 200 },
    { Host: `localhost:${base.port}`, status: 200 },
    { Host: `rebound.example:${base.port}`, status: 403 },
    { Host: '127.0.0.1', status: 403 },
    { Host: `127.0.0.1:${Number(base.port) + 1}`, status: 403 },
  ];
  for (const c of cases) {
    const answer = await send({ path: 'index.html', headers: { Host: c.Host } });
    assert.equal(answer.status, c.status, c.Host);
  }
});

test('commands run only from JSON calls of its own origin', async () => {
  const before = await dictText();
  const hostile = '{"text":"别人的词"}';
  const cases = [
    // A form of another site: a text body, no preflight.
    { headers: { 'Content-Type': 'text/plain', Origin: 'http://evil.example' }, status: 403 },
    { headers: { 'Content-Type': 'text/plain' }, status: 415 },
    { headers: { 'Content-Type': 'application/x-www-form-urlencoded' }, status: 415 },
    { headers: { 'Content-Type': 'multipart/form-data; boundary=x' }, status: 415 },
    { headers: {}, status: 415 },
    // JSON from another origin, a sandboxed page, or across sites.
    { headers: { 'Content-Type': 'application/json', Origin: 'http://evil.example' }, status: 403 },
    { headers: { 'Content-Type': 'application/json', Origin: 'null' }, status: 403 },
    { headers: { 'Content-Type': 'application/json', 'Sec-Fetch-Site': 'cross-site' }, status: 403 },
  ];
  for (const c of cases) {
    const answer = await send({
      method: 'POST', path: '__invoke/save_dict', body: hostile, headers: { Host: own(), ...c.headers },
    });
    assert.equal(answer.status, c.status, JSON.stringify(c.headers));
    assert.equal(await dictText(), before, `${JSON.stringify(c.headers)} changed nothing`);
  }
  // A state-changing control endpoint takes no GET (it reaches the page assets instead).
  const get = await send({ path: '__test/dialog', headers: { Host: own() } });
  assert.notEqual(get.body, '{"ok":true}');

  // Its own page's call is served.
  const ownCall = await send({
    method: 'POST', path: '__invoke/save_dict', body: '{"text":"自己的词"}',
    headers: { Host: own(), 'Content-Type': 'application/json; charset=utf-8', Origin: `http://${own()}` },
  });
  assert.equal(ownCall.status, 200, ownCall.body);
  assert.equal(await dictText(), '自己的词');
  await send({
    method: 'POST', path: '__invoke/save_dict', body: JSON.stringify({ text: before }),
    headers: { Host: own(), 'Content-Type': 'application/json' },
  });
});

test('the page itself still works through the checks', async () => {
  await withPage(host, async (page) => {
    const status = await page.evaluate(() => invoke('status'));
    assert.equal(status.version, '0.9.2');
  });
});
