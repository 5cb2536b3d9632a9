// A newcomer's first path through the page in the real window (run by first_path.sh through the
// KOVRA_SMOKE_SCRIPT hook of `kovra-window-smoke`): paste, switch an item off and on, copy,
// restore the clipboard with the hotkey action, restore a reply in the restore view. Answers what
// it saw.
const wait = (ms) => new Promise((r) => setTimeout(r, ms));
async function until(fn, ms = 8000) {
  const end = Date.now() + ms;
  while (Date.now() < end) { const v = fn(); if (v) return v; await wait(50); }
  throw new Error('timeout');
}
const out = {};
const events = [];
window.kovraShell.listen('clipboard-action', (p) => events.push(p));
const src = document.querySelector('#src');
src.value = '张三的电话是13812345678';
src.dispatchEvent(new Event('input', {bubbles: true}));
await until(() => document.querySelectorAll('#out .ent').length > 0 && !document.querySelector('#copyBtn').disabled);
out.marked = [...document.querySelectorAll('#out .ent')].map((e) => e.textContent);
// Switch the phone number off and back on.
const phone = [...document.querySelectorAll('#out .ent')].find((e) => e.textContent.startsWith('13812345678'));
phone.click();
await until(() => !document.querySelector('#out').textContent.includes('[手机号'));
out.afterOff = document.querySelector('#out').textContent;
const again = [...document.querySelectorAll('#out .keep, #out .ent, #out span')].find((e) => e.textContent === '13812345678');
if (again) again.click();
await until(() => document.querySelector('#out').textContent.includes('[手机号'), 3000).catch(() => {});
out.afterOn = document.querySelector('#out').textContent;
document.querySelector('#copyBtn').click();
await until(() => document.querySelector('#toast').textContent.startsWith('已复制'));
out.toast = document.querySelector('#toast').textContent;
// The real clipboard now holds the masked text: the restore hotkey action reads it back.
await window.webkit.messageHandlers.kovra.postMessage(JSON.stringify({service: 'smoke.hotkey', args: {action: 'restore'}}));
await until(() => events.length > 0);
out.restoreHotkey = events[0];
document.querySelector('.tabs .tab[data-view="restore"]').click();
const reply = document.querySelector('#reply');
reply.value = '好的，我会联系 [手机号1]。';
reply.dispatchEvent(new Event('input', {bubbles: true}));
await until(() => document.querySelector('#restored').textContent.includes('13812345678'));
out.restored = document.querySelector('#restored').textContent;
document.querySelector('.tabs .tab[data-view="mask"]').click();
await wait(300);
return out;
