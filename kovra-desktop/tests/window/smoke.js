// The window smoke test's script: run inside the real window's page once it has loaded (the
// KOVRA_SMOKE_SCRIPT hook of `kovra-window-smoke`), as the body of an async function. It answers
// what it saw; smoke.sh checks the answer.
const shell = window.kovraShell;
const channel = window.webkit.messageHandlers.kovra;
const out = {location: location.href, hasShell: typeof shell === 'object'};

// The model pill once the model-loading attempt has ended, with the wall-clock times of the
// page's start and of the moment it was seen (an upper bound: the script runs once the page has
// loaded). The development tree has the named-entity model that scripts/setup installs.
async function settledPill() {
  const pill = document.querySelector('#modelPill');
  for (let i = 0; i < 500 && pill.textContent.startsWith('模型加载中'); i++) {
    await new Promise((resolve) => requestAnimationFrame(resolve));
  }
  return {text: pill.textContent, error: pill.classList.contains('error'), seenAt: Date.now(),
          pageStart: performance.timeOrigin};
}
// Files dragged onto the window from outside (drag_files.py) arrive as the shell's drag events.
const drags = [];
let dropped = () => {};
const dropSeen = new Promise((resolve) => { dropped = resolve; });
for (const name of ['file-drag-enter', 'file-drag-leave', 'file-drop']) {
  shell.listen(name, (payload) => {
    drags.push({name: name, payload: payload});
    // The drag source repeats; wait until one whole entry-and-leave and one drop were seen.
    const seen = drags.map((drag) => drag.name);
    if (name === 'file-drop' && seen.includes('file-drag-enter') &&
        seen.includes('file-drag-leave')) {
      dropped();
    }
  });
}

out.modelPill = await settledPill();

// A raw service call through the channel the bridge script uses.
async function service(name, args) {
  return JSON.parse(await channel.postMessage(JSON.stringify({service: name, args: args})));
}
function within(ms, promise) {
  return Promise.race([promise, new Promise((resolve) => setTimeout(() => resolve('timeout'), ms))]);
}
async function rejection(promise) {
  try {
    return {resolved: await promise};
  } catch (error) {
    return {type: typeof error, text: error};
  }
}

out.detect = await rejection(shell.invoke('detect', {text: '电话13812345678'}));
// Names that stand in no labelled slot: only the model finds them.
out.names = await rejection(shell.invoke('detect',
    {text: '发件人：周若彤\n尊敬的林嘉怡女士：\n陈思远、李沐阳、黄雨桐已到。'}));
out.settings = await rejection(shell.invoke('get_settings', {}));
out.unknown = await rejection(shell.invoke('no_such_command', {}));
out.badArgs = await rejection(shell.invoke('detect', {}));
out.refused = await service('dialog.open', {});

// The clipboard hotkeys: the page writes the clipboard, the hotkey action runs on the command
// thread, and its event comes back to the listener.
const events = [];
let arrived = () => {};
shell.listen('clipboard-action', (payload) => { events.push(payload); arrived(); });
const next = () => new Promise((resolve) => { arrived = resolve; });
out.write = await rejection(shell.clipboard.writeText('电话13812345678'));
let waiting = next();
await service('smoke.hotkey', {action: 'mask'});
await within(10000, waiting);
waiting = next();
await service('smoke.hotkey', {action: 'restore'});
await within(10000, waiting);
out.events = events;

// File dialogs: asked for on a pool thread, shown on the main thread, answered here.
async function answerDialog(args) {
  for (let i = 0; i < 100; i++) {
    const answer = await service('smoke.dialog', args);
    if (answer.ok) return answer.value;
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  return 'no dialog';
}
const exporting = rejection(shell.invoke('export_mapping', {}));
out.exportDialog = await answerDialog({name: 'smoke.kvmap'});
out.exported = await within(10000, exporting);
const importing = rejection(shell.invoke('import_mapping', {}));
out.importDialog = await answerDialog({});
out.imported = await within(10000, importing);
// A Word document opened through the real open dialog.
const opening = rejection(shell.invoke('open_file', {}));
out.openDialog = await answerDialog({name: 'contract.docx'});
out.opened = await within(20000, opening);

await within(45000, dropSeen);
out.drags = drags;

// The served policy keeps inline script out.
window.__inlineRan = false;
const inline = document.createElement('script');
inline.textContent = 'window.__inlineRan = true;';
document.head.appendChild(inline);
await new Promise((resolve) => setTimeout(resolve, 200));
out.inlineRan = window.__inlineRan;
try {
  localStorage.setItem('kovra.smoke', '存');
  out.storage = localStorage.getItem('kovra.smoke');
} catch (error) {
  out.storage = String(error);
}
out.fetchBlocked = await rejection(fetch('kovra://app/style.css').then((r) => r.status));
return out;
