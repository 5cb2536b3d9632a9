// Batch view ("批量"): collects files and folders into a table, sends the waiting ones to the core with
// batch_start and follows each file through the batch-item and batch-done events, one row at a time.

// files: the table's BatchFile records; results: each file's state ({status: 'wait'|'run'|'done'|'error',
// ...}); running: a run is under way; outDir: the folder last chosen ("" for none); lastOut: what
// "打开保存位置" shows; order: table row of each position of the latest run's job list.
const batch = { files: [], results: [], running: false, outDir: '', lastOut: '', order: [] };

const BATCH_DIR_OPTION = '指定文件夹…';
const BATCH_DIR_OPTION_SET = '指定文件夹（点此更换）';

// A size for the table: MB with one decimal from 1,048,576 bytes on, else whole KB (at least 1).
function fmtSize(n) {
  const bytes = Number(n) || 0;
  if (bytes >= 1048576) return (bytes / 1048576).toFixed(1) + ' MB';
  return Math.max(1, Math.round(bytes / 1024)) + ' KB';
}

// The state cell's markup of one file.
function batchStatus(r, file) {
  if (r.status === 'run') {
    if (Array.isArray(r.page) && r.page[1] > 1) {
      return `<span class="st-run">正在识别扫描件 ${esc(r.page[0])} / ${esc(r.page[1])} 页…</span>`;
    }
    return '<span class="st-run">正在处理…</span>';
  }
  if (r.status === 'done') {
    const kinds = Array.isArray(r.kinds) ? r.kinds : [];
    const line = kinds.length
      ? `<div class="st-kinds">${kinds.map(([label, n]) => esc(label) + ' ' + esc(n)).join(' · ')}</div>`
      : '';
    return `<span class="st-done">✓ 已脱敏 ${esc(r.count ?? 0)} 处</span>${line}`;
  }
  if (r.status === 'error') {
    return `<span class="st-err">✗ ${esc(r.message || '处理失败')}</span>`;
  }
  return `<span class="st-wait">等待 · ${esc(fmtSize(file ? file.size : 0))}</span>`;
}

function batchAction(i) {
  const r = batch.results[i];
  if (r.status === 'done' && r.out) {
    return `<button type="button" class="linkish" data-reveal="${esc(r.out)}">显示</button>`;
  }
  if (r.status === 'wait' && !batch.running) {
    return `<button type="button" class="linkish" data-remove="${i}">移除</button>`;
  }
  return '';
}

function batchRow(i) {
  const f = batch.files[i];
  const rel = f.rel ? `<div class="rel">${esc(f.rel)}</div>` : '';
  return `<tr data-row="${i}"><td class="fname-cell">${esc(f.name)}${rel}</td>`
    + `<td class="kind-cell">${esc(f.kind)}</td>`
    + `<td class="st-cell">${batchStatus(batch.results[i], f)}</td>`
    + `<td class="act-cell">${batchAction(i)}</td></tr>`;
}

function renderBatch() {
  const empty = batch.files.length === 0;
  $('#batchEmpty').hidden = !empty;
  $('#batchWrap').hidden = empty;
  $('#batchBody').innerHTML = batch.files.map((_, i) => batchRow(i)).join('');
  const waiting = batch.results.filter((r) => r.status === 'wait').length;
  const start = $('#batchStart');
  start.disabled = batch.running || waiting === 0;
  start.textContent = batch.running ? '正在处理…' : waiting > 0 ? `开始脱敏（${waiting} 个文件）` : '开始脱敏';
  $('#batchStop').hidden = !batch.running;
  for (const id of ['#batchAddFiles', '#batchAddFolder', '#batchClear', '#batchOutMode']) {
    $(id).disabled = batch.running;
  }
}

// Redraws the state and action cells of row i only (the whole table when there is no such row).
function batchUpdateRow(i) {
  const row = $(`#batchBody tr[data-row="${i}"]`);
  if (!row || !batch.files[i]) {
    renderBatch();
    return;
  }
  const r = batch.results[i];
  row.querySelector('.st-cell').innerHTML = batchStatus(r, batch.files[i]);
  row.querySelector('.act-cell').innerHTML = r.status === 'done' && r.out ? batchAction(i) : '';
  if (r.status === 'run') row.scrollIntoView({ block: 'nearest' });
}

// Adds the files of a listing that are not in the table yet (by path).
function batchAdd(list) {
  const items = Array.isArray(list) ? list : [];
  const known = new Set(batch.files.map((f) => f.path));
  const fresh = [];
  for (const f of items) {
    if (!f || known.has(f.path)) continue;
    known.add(f.path);
    fresh.push(f);
  }
  if (batch.running && fresh.length) {
    toast('正在处理，等这一批完成后再添加');
    return;
  }
  // Paths repeated within one listing (a folder and one of its files) are added once.
  if (fresh.length && batch.results.some((r) => r.status !== 'wait')) {
    // A run has happened: finished rows go, failed ones wait again beside the new files.
    const keep = batch.results.map((r) => r.status !== 'done');
    batch.files = batch.files.filter((_, i) => keep[i]);
    batch.results = batch.results.filter((_, i) => keep[i]).map(() => ({ status: 'wait' }));
    batch.order = [];
    $('#batchInfo').textContent = '';
    $('#batchReveal').hidden = true;
  }
  for (const f of fresh) {
    batch.files.push(f);
    batch.results.push({ status: 'wait' });
  }
  if (!items.length) toast('没有找到可以处理的文件');
  else if (!fresh.length) toast('这些文件已经在列表里了');
  else if (fresh.length < items.length) {
    toast(`已添加 ${fresh.length} 个文件，${items.length - fresh.length} 个已在列表里`);
  }
  renderBatch();
}

function showOutDir() {
  const select = $('#batchOutMode');
  const label = $('#batchOutDir');
  const shown = select.value === 'dir' && batch.outDir !== '';
  label.hidden = !shown;
  // Isolated left to right inside the right-to-left label, so only the start of the path is cut.
  const text = document.createElement('bdi');
  text.textContent = shown ? batch.outDir : '';
  label.replaceChildren(text);
  label.title = shown ? batch.outDir : '';
  select.querySelector('option[value="dir"]').textContent = shown ? BATCH_DIR_OPTION_SET : BATCH_DIR_OPTION;
}

async function pickOutDir() {
  let folder = null;
  try {
    folder = await invoke('batch_pick_output');
  } catch (e) {
    toastError(e);
  }
  if (folder) batch.outDir = String(folder);
  if (!batch.outDir) $('#batchOutMode').value = 'beside';
  showOutDir();
}

async function batchStart() {
  const jobs = [];
  batch.results.forEach((r, i) => {
    if (r.status === 'wait') jobs.push(i);
  });
  if (!jobs.length) return;
  const outDir = $('#batchOutMode').value === 'dir' ? batch.outDir : '';
  // Stored first: events that arrive before the answer already find their rows. The run counts as
  // under way from here, so that a short run whose batch-done overtakes the answer still ends.
  batch.order = jobs;
  const lastOut = batch.lastOut;
  batch.running = true;
  batch.lastOut = '';
  try {
    await invoke('batch_start', { files: jobs.map((i) => ({ path: batch.files[i].path, rel: batch.files[i].rel })), outDir });
  } catch (e) {
    batch.running = false;
    batch.lastOut = lastOut;
    toastError(e);
    return;
  }
  if (!batch.running) return;  // already ended
  batchProgress();
  $('#batchReveal').hidden = true;
  renderBatch();
}

// "{finished} / {jobs}" of the latest run.
function batchProgress() {
  const finished = batch.order.filter((row) => ['done', 'error'].includes(batch.results[row]?.status)).length;
  $('#batchInfo').textContent = `${finished} / ${batch.order.length}`;
}

function onBatchItem(p) {
  if (!p) return;
  const i = batch.order[p.index];
  if (i === undefined || !batch.files[i]) return;
  if (p.status === 'running') {
    batch.results[i] = p.page ? { status: 'run', page: p.page } : { status: 'run' };
  } else if (p.status === 'done' || p.status === 'error') {
    batch.results[i] = { status: p.status, count: p.count, out: p.out, message: p.message, kinds: p.kinds };
  }
  if (p.out) batch.lastOut = String(p.out);
  batchProgress();
  batchUpdateRow(i);
}

function onBatchDone(p) {
  const s = p || {};
  batch.running = false;
  for (const i of batch.order) {
    if (batch.results[i] && batch.results[i].status === 'run') batch.results[i] = { status: 'wait' };
  }
  let message = `完成 ${s.done ?? 0} 个文件，共脱敏 ${s.total_spans ?? 0} 处`;
  if (s.failed > 0) message += `，${s.failed} 个失败`;
  if (s.cancelled) message += '（已停止）';
  $('#batchInfo').textContent = message;
  toast(message, 4000);
  if (s.out_dir) batch.lastOut = String(s.out_dir);
  $('#batchReveal').hidden = !batch.lastOut;
  renderBatch();
  refreshStatus();
}

async function batchReveal(path) {
  try {
    await invoke('reveal', { path });
  } catch (e) {
    toastError(e);
  }
}

function initBatchView() {
  $('#batchAddFiles').addEventListener('click', async () => {
    const list = await invoke('batch_pick_files').catch(toastError);
    if (Array.isArray(list) && list.length) batchAdd(list);
  });
  $('#batchAddFolder').addEventListener('click', async () => {
    const list = await invoke('batch_pick_folder').catch(toastError);
    if (list) batchAdd(list);
  });
  $('#batchClear').addEventListener('click', () => {
    batch.files = [];
    batch.results = [];
    batch.order = [];
    $('#batchInfo').textContent = '';
    $('#batchReveal').hidden = true;
    renderBatch();
  });
  // Choosing "dir" asks for a folder; while a folder is shown, a click on it asks for another one.
  const select = $('#batchOutMode');
  select.addEventListener('change', () => {
    if (select.value === 'dir') pickOutDir();
    else showOutDir();
  });
  $('#batchOutDir').addEventListener('click', () => {
    if (!batch.running) pickOutDir();
  });
  $('#batchStart').addEventListener('click', batchStart);
  $('#batchStop').addEventListener('click', async () => {
    await invoke('batch_cancel').catch(toastError);
    $('#batchStop').hidden = true;
    toast('当前文件处理完后停止');
  });
  $('#batchReveal').addEventListener('click', () => {
    if (batch.lastOut) batchReveal(batch.lastOut);
  });
  $('#batchBody').addEventListener('click', (e) => {
    const show = e.target.closest('[data-reveal]');
    if (show) {
      batchReveal(show.dataset.reveal);
      return;
    }
    const remove = e.target.closest('[data-remove]');
    if (remove && !batch.running) {
      const i = Number(remove.dataset.remove);
      batch.files.splice(i, 1);
      batch.results.splice(i, 1);
      batch.order = [];
      renderBatch();
    }
  });
  window.kovraShell.listen('batch-item', onBatchItem);
  window.kovraShell.listen('batch-done', onBatchDone);
  renderBatch();
}
