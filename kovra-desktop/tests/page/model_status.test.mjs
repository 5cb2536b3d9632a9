// The header's model pill shows the outcome of the model-loading thread: the error state when
// the model cannot be loaded, as soon as the page's first status answer is in (not at the next
// 3-second poll), and the ready state when it is loaded. The host loads the model from a resource
// folder made here (KOVRA_RESOURCE_DIR).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { copyFile, mkdir, mkdtemp, rm, writeFile } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { startHost, withPage } from './harness.mjs';

const fixtures = path.resolve(path.dirname(fileURLToPath(import.meta.url)),
  '../../../kovra-engine/tests/ner/fixtures');

// Runs `fn(page)` against a host whose resource folder's models were laid out by `fill(folder)`.
async function withModels(fill, fn) {
  const resources = await mkdtemp(path.join(os.tmpdir(), 'kovra-models-'));
  const models = path.join(resources, 'models');
  await mkdir(models);
  await fill(models);
  const host = await startHost({ env: { KOVRA_RESOURCE_DIR: resources } });
  try {
    await withPage(host, fn);
  } finally {
    await host.stop();
    await rm(resources, { recursive: true, force: true });
  }
}

function waitPill(page, text) {
  return page.waitForFunction((t) => document.querySelector('#modelPill').textContent === t, text,
    { polling: 'raf' });
}

test('a model that cannot be loaded shows the error state with the first status answer', async () => {
  const noModel = (models) => writeFile(path.join(models, 'model.int8.onnx'), 'no model');
  await withModels(noModel, async (page) => {
    await waitPill(page, '模型加载失败，仅用规则识别');
    // From the first status answer to the pill showing the error (reported, not checked: an
    // upper bound, taken after the wait above noticed the change).
    const shownAfter = await page.evaluate(() => {
      const first = performance.getEntriesByType('resource')
        .find((entry) => entry.name.endsWith('/status'));
      return performance.now() - first.responseEnd;
    });
    console.log(`the error state came ${Math.round(shownAfter)} ms after the first status answer`);
    const pill = await page.$eval('#modelPill', (el) => ({
      classes: [...el.classList].sort(),
      title: el.title,
      cursor: el.style.cursor,
    }));
    assert.deepEqual(pill.classes, ['error', 'pill']);
    assert.match(pill.title, /model\.int8\.onnx[\s\S]*\n（点一下复制错误信息，发给客服）$/);
    assert.equal(pill.cursor, 'pointer');
  });
});

test('a loaded model shows the ready state', async () => {
  const fixtureModel = async (models) => {
    await copyFile(path.join(fixtures, 'model.onnx'), path.join(models, 'model.int8.onnx'));
    await copyFile(path.join(fixtures, 'vocab.txt'), path.join(models, 'vocab.txt'));
    await copyFile(path.join(fixtures, 'labels.json'), path.join(models, 'labels.json'));
  };
  await withModels(fixtureModel, async (page) => {
    await waitPill(page, '本地模型已就绪');
    assert.deepEqual(await page.$eval('#modelPill', (el) => [...el.classList].sort()),
      ['pill', 'ready']);
    assert.equal(await page.getAttribute('#modelPill', 'title'), null);
  });
});
