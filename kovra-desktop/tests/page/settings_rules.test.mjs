// The settings view and its custom-rules pane in a browser, against the test host's real core: schemes,
// style, scope and the industry bar; own schemes saved, imported, exported and deleted; rules written,
// tested, checked, saved and generated from an example; failed saves and texts that look like markup.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {
  startHost, screenshot, withPage, showTab, waitText, waitToast, hideToast,
} from './harness.mjs';

const HOSTILE = '"><img src=x onerror=alert(1)>';

// The settings record of a first start.
const FIRST_START = {
  auto_update: true, disabled_kinds: ['Region'], scheme: 'general', style: 'Placeholder', whitelist: '',
  custom_rules: [], my_schemes: [], strict: false, known_kinds: ['Region'], auto_report: true,
};

let host;
let dataDir;
let tmp;

before(async () => {
  dataDir = fs.mkdtempSync(path.join(os.tmpdir(), 'kovra-settings-data-'));
  tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'kovra-settings-'));
  host = await startHost({ dataDir });
});

after(async () => {
  await host?.stop();
  for (const dir of [dataDir, tmp]) if (dir) fs.rmSync(dir, { recursive: true, force: true });
});

// Opens a fresh page on the settings view, runs fn, puts the settings back to the first start's and
// closes the page; script errors and alert dialogs fail the test.
function withSettings(fn) {
  return withPage(host, fn, {
    setup: async (page) => {
      await showTab(page, 'dict');
      await page.waitForFunction(() => document.querySelectorAll('#scope input[data-kind]').length === 39);
    },
    // The core keeps what the last save applied: put the first start's record back.
    teardown: async (page) => {
      fs.rmSync(path.join(dataDir, 'settings.json'), { recursive: true, force: true });
      await page.evaluate((st) => invoke('save_settings', { settings: st }), FIRST_START).catch(() => {});
    },
  });
}

const settings = (page) => page.evaluate(() => invoke('get_settings'));

// Waits until the scheme list shows the scheme `id` as current (a save redraws the view after its toast).
const activeScheme = (page, id) =>
  page.waitForFunction((i) => document.querySelector('#schemeList .scheme-btn.active')?.dataset.id === i, id);

const isShown = (page, selector) => page.$eval(selector, (el) => !el.hidden);

// Pastes text into the mask view's source box and waits until its preview has been drawn.
async function pasteSource(page, text) {
  await showTab(page, 'mask');
  await page.fill('#src', text);
  await page.waitForFunction((t) => state.text === t && state.preview !== null, text);
}

// The mask view's "发送给 AI 的文本" for the current source text.
async function maskedText(page) {
  await page.click('#view-mask .seg-btn[data-mode="masked"]');
  return page.textContent('#out');
}

test('the settings view shows the schemes and scope; the chosen style reaches the mask view', async () => {
  await withSettings(async (page) => {
    assert.equal(await page.locator('#schemeList .scheme-btn').count(), 9);
    assert.equal(await page.getAttribute('#schemeList .scheme-btn.active', 'data-id'), 'general');
    assert.equal(await page.getAttribute('#schemeList .scheme-btn.active', 'aria-checked'), 'true');
    assert.equal(await page.locator('#industryList .ind-btn svg').count(), 9);
    assert.equal(await page.getAttribute('#industryList .ind-btn.active', 'data-id'), 'general');
    assert.ok((await page.textContent('#schemeDesc')).length > 0);
    assert.equal(await page.textContent('#industryDesc'), await page.textContent('#schemeDesc'));
    assert.deepEqual(await page.$$eval('#scope .scope-group > b', (els) => els.map((e) => e.textContent)),
      ['个人信息', '地区与品牌', '机构与账户', '法律与公文', '医疗与车辆', '数字', '编号与网络']);
    assert.deepEqual(await page.$$eval('#scope input:not(:checked)', (els) => els.map((e) => e.dataset.kind)),
      ['Region'], 'only Region is off after the first start');
    assert.equal(await page.textContent('#scope label:has(input[data-kind="Region"])'), '省市县');
    assert.equal(await page.isChecked('input[name="style"][value="Placeholder"]'), true);
    assert.equal(await isShown(page, '#schemeTweaked'), false);
    await hideToast(page);
    await screenshot(page, 'settings');

    await page.check('input[name="style"][value="Stars"]');
    await waitToast(page, '这种样式替换后不能还原，适合对外公开、存档');
    await waitText(page, '#copyBtn', '复制脱敏文本（不可还原）');
    assert.equal((await settings(page)).style, 'Stars');
    assert.equal(await isShown(page, '#schemeTweaked'), true);
    assert.equal(await isShown(page, '#industryTweaked'), true);

    await pasteSource(page, '电话 13812345678');
    const stars = await maskedText(page);
    assert.ok(!stars.includes('13812345678') && !stars.includes('[手机号') && stars.includes('*'), stars);

    await showTab(page, 'dict');
    await page.check('input[name="style"][value="Placeholder"]');
    await waitToast(page, '占位符替换：AI 回复后可以还原');
    await waitText(page, '#copyBtn', '复制脱敏文本');
    assert.equal(await isShown(page, '#schemeTweaked'), false);
    await showTab(page, 'mask');
    await page.waitForFunction(() => /\[手机号\d+\]/.test(document.querySelector('#out').textContent));
  });
});

test('scope switches, the industry bar and strict mode save the settings', async () => {
  await withSettings(async (page) => {
    await page.uncheck('#scope input[data-kind="Phone"]');
    await page.waitForFunction(() => !document.querySelector('#schemeTweaked').hidden);
    assert.deepEqual((await settings(page)).disabled_kinds, ['Phone', 'Region']);
    assert.equal(await isShown(page, '#industryTweaked'), true);
    await pasteSource(page, '电话 13812345678');
    assert.equal(await page.locator('#out .ent').count(), 0, 'a switched-off kind is not found');

    await showTab(page, 'dict');
    await page.check('#scope input[data-kind="Phone"]');
    await page.waitForFunction(() => document.querySelector('#schemeTweaked').hidden);
    assert.deepEqual((await settings(page)).disabled_kinds, ['Region']);
    assert.equal(await isShown(page, '#industryTweaked'), false);

    const legal = await page.evaluate(() => SET.schemes.find((s) => s.id === 'legal'));
    await showTab(page, 'mask');
    await page.click('#industryList .ind-btn[data-id="legal"]');
    await waitToast(page, `已切换到「${legal.name}」方案`);
    await page.waitForSelector('#industryList .ind-btn.active[data-id="legal"]');
    assert.equal(await page.getAttribute('#industryList .ind-btn.active', 'data-id'), 'legal');
    assert.equal(await page.getAttribute('#schemeList .scheme-btn.active', 'data-id'), 'legal');
    assert.equal((await settings(page)).scheme, 'legal');

    await page.click('#strictMode');
    await waitToast(page, '已打开严格模式：拿不准的地方也会替换');
    assert.equal((await settings(page)).strict, true);
    assert.equal(await page.evaluate(() => state.strict), true);
    await page.click('#strictMode');
    await waitToast(page, '已关闭严格模式：拿不准的地方用虚线标出，由你确认');
    // The toast comes before the view has read the saved settings back; a read begun after the
    // first click may still bring the earlier value in the meantime.
    await page.waitForFunction(() => state.strict === false && !$('#strictMode').checked);
    assert.equal((await settings(page)).strict, false);

    await page.click('#industryTune');
    await page.waitForSelector('#view-dict.active');
  });
});

test('own schemes are saved, refused under a built-in name, imported, exported and deleted', async () => {
  await withSettings(async (page) => {
    await page.click('#saveSchemeBtn');
    assert.equal(await isShown(page, '#saveSchemeRow'), true);
    await page.click('#saveSchemeOk');
    await waitToast(page, '先起个名字');
    const builtinName = await page.evaluate(() => SET.schemes[1].name);
    await page.fill('#schemeName', builtinName);
    await page.click('#saveSchemeOk');
    await waitToast(page, '和内置方案重名了，换一个名字');
    await page.fill('#schemeName', ' 律所方案 ');
    await page.click('#saveSchemeOk');
    await waitToast(page, '已保存为「律所方案」');
    await page.waitForSelector('#schemeList .scheme-btn.active[data-id="my:律所方案"]');
    assert.equal(await isShown(page, '#saveSchemeRow'), false);
    assert.equal(await page.getAttribute('#schemeList .scheme-btn.active.mine', 'data-id'), 'my:律所方案');
    assert.equal(await page.getAttribute('#industryList .ind-btn.active.mine', 'title'), '我的方案');

    // A scheme file whose scheme and rule names look like markup.
    const file = path.join(tmp, 'hostile.kvscheme');
    fs.writeFileSync(file, JSON.stringify({
      app: 'kovra-desensitize',
      scheme: {
        custom_rules: [{ kind: 'Custom', name: HOSTILE, pattern: 'GH-\\d{6}' }],
        kinds: ['Person', 'Phone'],
        name: HOSTILE,
        style: 'Partial',
        whitelist: '',
      },
      type: 'scheme',
      version: 1,
    }));
    await host.dialog(file);
    await page.click('#importSchemeBtn');
    await waitToast(page, `已导入并启用方案「${HOSTILE}」`);
    await activeScheme(page, `my:${HOSTILE}`);
    assert.equal(await page.textContent('#schemeList .scheme-btn.active'), `${HOSTILE}×`);
    assert.equal(await page.getAttribute('#schemeList .scheme-btn.active .del', 'data-del'), HOSTILE);
    assert.equal(await page.textContent('#industryList .ind-btn.active'), HOSTILE);
    assert.equal(await page.textContent('#schemeDesc'), '我的方案，含 1 条自定义规则');
    assert.equal(await page.inputValue('#rulesBody tr[data-i="0"] .nm'), HOSTILE);
    assert.equal(await page.isChecked('input[name="style"][value="Partial"]'), true);
    assert.equal(await page.locator('img[src="x"]').count(), 0, 'no element made from the names');
    const st = await settings(page);
    assert.equal(st.scheme, `my:${HOSTILE}`);
    assert.equal(st.disabled_kinds.length, 37);

    const out = path.join(tmp, 'out.kvscheme');
    await host.dialog(out);
    await page.click('#exportSchemeBtn');
    await waitToast(page, '方案已导出：out.kvscheme，发给同事后在这里「导入方案」即可');
    assert.equal(JSON.parse(fs.readFileSync(out, 'utf8')).scheme.name, HOSTILE);

    // Importing a scheme named like a built-in one keeps both.
    fs.writeFileSync(file, JSON.stringify({ name: builtinName, kinds: ['Person'], style: 'Stars' }));
    await host.dialog(file);
    await page.click('#importSchemeBtn');
    await waitToast(page, `已导入并启用方案「${builtinName}（导入）」`);
    await activeScheme(page, `my:${builtinName}（导入）`);

    // Deleting the current own scheme makes "general" current and leaves kinds and style as they were.
    await page.click('#schemeList .scheme-btn.active .del');
    await waitToast(page, `已删除方案「${builtinName}（导入）」`);
    await activeScheme(page, 'general');
    assert.equal(await page.getAttribute('#schemeList .scheme-btn.active', 'data-id'), 'general');
    assert.equal(await isShown(page, '#schemeTweaked'), true);
    assert.equal((await settings(page)).style, 'Stars');
    assert.deepEqual(await page.$$eval('#schemeList .scheme-btn.mine', (els) => els.map((e) => e.dataset.id)),
      ['my:律所方案', `my:${HOSTILE}`]);
  });
});

test('the word list and whitelist are saved, and words in both are named', async () => {
  await withSettings(async (page) => {
    await page.fill('#dict', '星火计划\n王小明，人名');
    await page.click('#saveDict');
    await waitToast(page, '词库已保存');
    await page.fill('#white', '王小明\n\n云朵笔记');
    await page.click('#saveWhite');
    await waitToast(page, '白名单已保存（2 个词）；注意：「王小明」同时在词库和白名单里，按词库替换');
    assert.equal((await settings(page)).whitelist, '王小明\n\n云朵笔记');
    await pasteSource(page, '星火计划启动');
    assert.equal(await page.textContent('#out .ent'), '星火计划' + (await page.textContent('#out .ent .ph')));

    await showTab(page, 'dict');
    assert.equal(await page.inputValue('#dict'), '星火计划\n王小明，人名');
    await page.fill('#white', ' \n');
    await page.click('#saveWhite');
    await waitToast(page, '白名单已清空');
    await page.fill('#dict', '');
    await page.click('#saveDict');
    await waitToast(page, '词库已保存');
  });
});

test('a rule written in the rules pane is tested, checked, saved and then finds its matches', async () => {
  await withSettings(async (page) => {
    assert.equal(await page.textContent('#rulesBody'), '还没有自定义规则');
    await page.click('#addRuleBtn');
    assert.equal(await page.evaluate(() => document.activeElement.classList.contains('pat')), true);
    await page.fill('#rulesBody tr[data-i="0"] .nm', '项目代号');
    await page.fill('#rulesBody tr[data-i="0"] .pat', '「青鸟\\d{3}」');
    await page.fill('#ruleTestText', '青鸟007 和 青鸟008 都要换');
    await waitText(page, '#ruleTestOut', '命中 2 处：青鸟007、青鸟008');

    await page.click('#saveRulesBtn');
    await waitToast(page, '已保存 1 条自定义规则');
    assert.deepEqual((await settings(page)).custom_rules, [{ name: '项目代号', pattern: '青鸟\\d{3}', kind: 'Custom' }]);
    await page.waitForFunction(() => document.querySelector('#rulesBody .pat').value === '青鸟\\d{3}');

    await pasteSource(page, '这次用青鸟007方案');
    await page.click('#view-mask .seg-btn[data-mode="highlight"]');
    const ent = await page.$eval('#out .ent', (el) => [el.firstChild.textContent, el.className]);
    assert.equal(ent[0], '青鸟007');
    assert.match(ent[1], /\bk-custom\b/);

    // A rule from an example, then a second rule without a name.
    await showTab(page, 'dict');
    await page.fill('#ruleExample', '合同号：HT2024-0815');
    await page.click('#ruleGenBtn');
    await waitToast(page, '已生成规则「合同号」，下面是用例子测试的结果；没问题就点「保存」');
    assert.equal(await page.inputValue('#rulesBody tr[data-i="1"] .pat'), '合同号[:：]\\s*(HT\\d{2,6}-\\d{2,6})');
    assert.equal(await page.inputValue('#ruleTestText'), '合同号：HT2024-0815');
    assert.equal(await page.textContent('#ruleTestOut'), '命中 1 处：HT2024-0815');
    await page.fill('#rulesBody tr[data-i="1"] .nm', '');
    await page.click('#saveRulesBtn');
    await waitToast(page, '已保存 2 条自定义规则');
    assert.equal((await settings(page)).custom_rules[1].name, '规则2');
    await page.waitForFunction(() => document.querySelector('#rulesBody tr[data-i="1"] .nm')?.value === '规则2');

    // A pattern the core refuses is marked and nothing is saved.
    await page.click('#addRuleBtn');
    await page.fill('#rulesBody tr[data-i="2"] .pat', 'GH-(');
    await page.click('#saveRulesBtn');
    await waitToast(page, '有规则写得不对，已标红');
    assert.equal(await page.locator('#rulesBody tr[data-i="2"] .pat.bad').count(), 1);
    assert.ok((await page.textContent('#rulesBody tr[data-i="2"] .err')).length > 0);
    assert.equal((await settings(page)).custom_rules.length, 2);

    // A name without a pattern stops the save.
    await page.fill('#rulesBody tr[data-i="2"] .pat', '');
    await page.fill('#rulesBody tr[data-i="2"] .nm', '空规则');
    await page.click('#saveRulesBtn');
    await waitToast(page, '「空规则」还没写规则（灰色字只是示例）。可以在上面粘贴一个例子，点「按例子生成规则」');
    assert.equal(await page.evaluate(() => document.activeElement.closest('tr').dataset.i), '2');

    // Seven hits list six; a rule typed into the test field shows the core's error.
    await page.fill('#rulesBody tr[data-i="2"] .pat', 'A\\d');
    await page.fill('#ruleTestText', 'A1 A2 A3 A4 A5 A6 A7');
    await waitText(page, '#ruleTestOut', '命中 7 处：A1、A2、A3、A4、A5、A6…');
    await page.fill('#rulesBody tr[data-i="2"] .pat', 'A(');
    await page.waitForFunction(() => !/^命中/.test(document.querySelector('#ruleTestOut').textContent));
    assert.ok((await page.textContent('#ruleTestOut')).length > 0);

    await page.click('#rulesBody tr[data-i="2"] [data-rm]');
    await page.click('#rulesBody tr[data-i="1"] [data-rm]');
    assert.equal(await page.locator('#rulesBody tr[data-i]').count(), 1);
    // The tester's row is gone: nothing is tested until a row takes the focus again.
    await page.fill('#ruleTestText', '青鸟007 和 青鸟008 都要换');
    await page.waitForTimeout(400);
    assert.equal(await page.textContent('#ruleTestOut'), '');
    await page.click('#rulesBody tr[data-i="0"] .nm');
    await waitText(page, '#ruleTestOut', '命中 2 处：青鸟007、青鸟008');
    await page.evaluate(() => document.querySelector('#rulesBody').closest('.pane').scrollIntoView());
    await hideToast(page);
    await screenshot(page, 'rules');

    await page.fill('#ruleExample', '  ');
    await page.click('#ruleGenBtn');
    await waitToast(page, '先在左边粘贴一个例子，比如：军官证号：空字第 20071203 号');
  });
});

test('the rule tester shows only the answer to its latest request', async () => {
  await withSettings(async (page) => {
    await page.click('#addRuleBtn');
    await page.fill('#rulesBody tr[data-i="0"] .pat', 'GH-\\d+');
    // The first request's answer is held back until after the second one's.
    await page.evaluate(() => {
      const real = window.kovraShell.invoke.bind(window.kovraShell);
      invoke = (cmd, args) =>
        cmd === 'test_rule' && args.text === 'GH-1'
          ? new Promise((r) => setTimeout(r, 800)).then(() => real(cmd, args))
          : real(cmd, args || {});
    });
    await page.fill('#ruleTestText', 'GH-1');
    await page.waitForTimeout(400);
    await page.fill('#ruleTestText', 'GH-2');
    await waitText(page, '#ruleTestOut', '命中 1 处：GH-2');
    await page.waitForTimeout(800);
    assert.equal(await page.textContent('#ruleTestOut'), '命中 1 处：GH-2');
  });
});

test('a failed settings save is shown and changes nothing else', async () => {
  await withSettings(async (page) => {
    // A plain file where the data folder should be: the settings cannot be written.
    fs.rmSync(dataDir, { recursive: true, force: true });
    fs.writeFileSync(dataDir, 'not a folder');
    try {
      await page.evaluate(() => toast('-', 60000));
      await page.check('input[name="style"][value="Stars"]');
      await page.waitForFunction(() => document.querySelector('#toast').textContent !== '-');
      const shown = await page.textContent('#toast');
      assert.notEqual(shown, '这种样式替换后不能还原，适合对外公开、存档');
      assert.ok(shown.length > 0);
      await page.waitForTimeout(300);
      assert.equal(await page.textContent('#copyBtn'), '复制脱敏文本', 'no re-render after a failed save');
    } finally {
      fs.rmSync(dataDir, { force: true });
      fs.mkdirSync(dataDir);
    }
  });
});
