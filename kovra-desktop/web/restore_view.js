// Restore view ("还原"): a pasted AI reply has its placeholders put back from the mapping table, place by place;
// files with placeholders are restored into a copy. Mapping view ("映射表"): lists, saves, loads and clears the table.

// An opening bracket, a label of Han characters or ASCII letters, a number, a closing bracket; any bracket
// style closes any other, white space inside is allowed.
const PH_RE = /[\[【［]\s*([\p{Script=Han}A-Za-z]+?)\s*(\d+)\s*[\]】］]/gu;

const RESTORE_EMPTY = '<p class="empty">还原结果会出现在这里。</p>';

// map: placeholder -> real text, fetched at the last restore; off: occurrence indices switched back to the
// placeholder; text: the reply text last restored; seq: number of the latest table fetch, so that an
// answer overtaken by a newer fetch is dropped.
const restoreState = { map: new Map(), off: new Set(), text: '', seq: 0 };

// The last component of a path, after its last "/" or "\".
function lastPathPart(path) {
  const s = String(path);
  return s.slice(Math.max(s.lastIndexOf('/'), s.lastIndexOf('\\')) + 1);
}

// The lookup key of a placeholder match: half-width brackets, no white space.
function placeholderKey(label, num) {
  return '[' + label + num + ']';
}

// Walks the placeholders of `text` the way the restored view shows them: a match found in the table is
// replaced by `place(match, value, i)`, i being its occurrence index; a match missing from the table stays
// as written. Answers the new text and the counts.
function walkPlaceholders(text, place) {
  let index = 0;
  let restored = 0;
  let missing = 0;
  const out = text.replace(PH_RE, (match, label, num) => {
    const key = placeholderKey(label, num);
    if (!restoreState.map.has(key)) {
      missing++;
      return match;
    }
    const i = index++;
    if (!restoreState.off.has(i)) restored++;
    return place(match, restoreState.map.get(key), i);
  });
  return { out, restored, missing };
}

async function restoreNow() {
  const text = $('#reply').value;
  if (text !== restoreState.text) {
    restoreState.off.clear();
    restoreState.text = text;
  }
  if (!text.trim()) {
    $('#restored').innerHTML = RESTORE_EMPTY;
    $('#copyRestored').disabled = true;
    $('#restoreInfo').textContent = '';
    return;
  }
  const seq = ++restoreState.seq;
  let pairs;
  try {
    pairs = await invoke('mapping', {});
  } catch (e) {
    return; // the view stays as it was
  }
  if (seq !== restoreState.seq || restoreState.text !== text) return;
  restoreState.map = new Map(Array.isArray(pairs) ? pairs : []);
  renderRestored();
}

const runRestore = debounce(restoreNow, 200);

function renderRestored() {
  const off = restoreState.off;
  const walked = walkPlaceholders(
    esc(restoreState.text),
    (match, value, i) =>
      off.has(i)
        ? `<span class="restored-val off" data-i="${i}" title="点击还原">${match}</span>`
        : `<span class="restored-val" data-i="${i}" title="${match}，点击改回占位符">${esc(value)}</span>`,
  );
  $('#restored').innerHTML = walked.out;
  $('#copyRestored').disabled = false;
  let info = `已还原 ${walked.restored} 处`;
  if (off.size) info += `，${off.size} 处保留占位符`;
  if (walked.missing) info += `，${walked.missing} 处在映射表里找不到`;
  $('#restoreInfo').textContent = info;
}

async function copyRestoredText() {
  const walked = walkPlaceholders(
    restoreState.text,
    (match, value, i) => (restoreState.off.has(i) ? match : value),
  );
  await copyText(walked.out);
  const n = restoreState.off.size;
  toast(n ? `已复制（${n} 处保留占位符）` : '已复制还原后的文本');
}

// Restores a file with placeholders into a copy: the given path, or one the core asks the user for.
async function restoreFile(path) {
  let res;
  try {
    res = path
      ? await invoke('restore_path', { path })
      : await invoke('restore_file', {});
  } catch (e) {
    toastError(e);
    return;
  }
  if (!res) return;
  toast(`已还原 ${res.count} 处，保存为 ${lastPathPart(res.path)}`);
}

function initRestoreView() {
  const reply = $('#reply');
  reply.addEventListener('input', () => runRestore());
  $('#restoreFileBtn').addEventListener('click', () => restoreFile());
  $('#copyRestored').addEventListener('click', copyRestoredText);
  $('#restored').addEventListener('click', (ev) => {
    const el = ev.target.closest('.restored-val');
    if (!el) return;
    const i = Number(el.dataset.i);
    if (restoreState.off.has(i)) restoreState.off.delete(i);
    else restoreState.off.add(i);
    renderRestored();
  });
}

// ---- mapping view ----

async function renderMapping() {
  let pairs;
  try {
    pairs = await invoke('mapping', {});
  } catch (e) {
    return;
  }
  const table = $('#mapTable');
  const body = table.tBodies[0] || table.createTBody();
  if (!Array.isArray(pairs) || !pairs.length) {
    body.innerHTML = '<tr><td colspan="2" class="empty">还没有脱敏记录</td></tr>';
    return;
  }
  body.innerHTML = pairs.map(([ph, orig]) => `<tr><td>${esc(ph)}</td><td>${esc(orig)}</td></tr>`).join('');
}

async function exportMapping() {
  let path;
  try {
    path = await invoke('export_mapping', {});
  } catch (e) {
    toastError(e);
    return;
  }
  if (path) toast(`映射表已保存：${lastPathPart(path)}`, 4000);
}

async function importMapping() {
  let n;
  try {
    n = await invoke('import_mapping', {});
  } catch (e) {
    toastError(e);
    return;
  }
  if (!n) return;
  toast(`已导入 ${n} 条，可以还原以前的占位符了`, 4000);
  await renderMapping();
  refreshStatus();
  runRestore();
}

async function resetMapping() {
  await invoke('reset_session', {});
  state.customs.clear();
  await renderMapping();
  refreshStatus();
  updatePreview();
  toast('映射表已清空');
}

function initMappingView() {
  $('#exportMapBtn').addEventListener('click', exportMapping);
  $('#importMapBtn').addEventListener('click', importMapping);
  $('#resetBtn').addEventListener('click', resetMapping);
}
