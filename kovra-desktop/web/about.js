// About dialog: opened from the header, it shows the privacy points and the two switches for the automatic update
// check and the automatic error reports, read from and saved to the settings file; it opens the feedback form
// and the log folder, and checks for and installs updates. Also the update prompt after the automatic check at
// start, and the download progress of an installation.

// The switches: their settings field and the toasts of turning them on and off.
const ABOUT_SWITCHES = [
  {
    box: '#autoUpdate', field: 'auto_update',
    on: ['已开启自动检查更新', 2200], off: ['已关闭自动检查更新，可以随时手动检查', 2200],
  },
  {
    box: '#autoReport', field: 'auto_report',
    on: ['已开启自动发送错误报告', 4000], off: ['已关闭自动发送错误报告；遇到问题可以在「反馈问题」里告诉我们', 4000],
  },
];

// Opens the dialog with the switches as the settings file has them (automatic reports count as on unless the
// file says false).
async function openAbout() {
  try {
    const st = await invoke('get_settings', {});
    $('#autoUpdate').checked = st.auto_update === true;
    $('#autoReport').checked = st.auto_report !== false;
  } catch (e) {
    toastError(e);
  }
  $('#updateMsg').textContent = '';
  $('#aboutModal').hidden = false;
}

// Saves one switch: the settings are read anew, the field set and the whole record saved; the saved record
// becomes the settings view's copy, so that a later save there keeps the change. A failed save is shown and
// the box goes back.
async function onAboutSwitch(sw) {
  const box = $(sw.box);
  const on = box.checked;
  try {
    const st = await invoke('get_settings', {});
    st[sw.field] = on;
    await invoke('save_settings', { settings: st });
    SET.st = st;
  } catch (e) {
    box.checked = !on;
    toastError(e);
    return;
  }
  const [message, ms] = on ? sw.on : sw.off;
  toast(message, ms);
}

// ---- updates ----

// The skipped version in local storage: the prompt does not offer it again.
const SKIP_KEY = 'kovra.skipVersion';
const AUTO_CHECK_DELAY_MS = 4000;
const DEFAULT_NOTES = '修复问题，提升识别准确率。';
const DOWNLOADING = '正在下载…下载完成后会自动安装并重启';
const MB = 1048576;

// The last update found (null while none is known) and whether a check runs.
const upd = { info: null, busy: false };

function readSkipped() {
  try {
    return localStorage.getItem(SKIP_KEY);
  } catch (e) {
    return null;
  }
}

// Shows what is known about an update: the header pill, the About box and its install button.
function showUpdate(info) {
  upd.info = info || null;
  const known = !!upd.info;
  $('#updatePill').hidden = !known;
  $('#updateBox').hidden = !known;
  $('#installUpdateBtn').hidden = !known;
  if (!known) return;
  $('#updatePill').textContent = '有新版本 ' + info.version;
  $('#updateTitle').textContent = '新版本 ' + info.version + '（当前 ' + info.current + '）';
  $('#updateNotes').textContent = info.notes || DEFAULT_NOTES;
}

// Asks the core for an update; `manual` from the About dialog's button, `prompt` for the check at start.
async function checkUpdate(manual, prompt) {
  if (upd.busy) return;
  upd.busy = true;
  if (manual) $('#updateMsg').textContent = '正在检查…';
  try {
    const info = await invoke('check_update', {});
    showUpdate(info);
    if (prompt) promptUpdate(info);
    if (manual) $('#updateMsg').textContent = info ? '' : '已经是最新版本';
  } catch (e) {
    if (manual) $('#updateMsg').textContent = errorText(e);
  } finally {
    upd.busy = false;
  }
}

// Shows the update prompt, unless the version was skipped or the About dialog is open.
function promptUpdate(info) {
  if (!info || info.version === readSkipped() || !$('#aboutModal').hidden) return;
  $('#updTitle').textContent = '拓岚护卷 ' + info.version + ' 已发布';
  $('#updSub').textContent =
    '你现在用的是 ' + info.current + '。更新只替换程序本身，词库、方案和映射表文件都会保留，更新完成后会自动重启。';
  $('#updNotes').textContent = info.notes || DEFAULT_NOTES;
  $('#updMsg').textContent = '';
  $('#updProgress').hidden = true;
  $('#updNow').disabled = false;
  $('#updLater').disabled = false;
  $('#updNow').textContent = '立即更新';
  $('#updateModal').hidden = false;
}

// The prompt closes only while no installation runs.
function closePrompt() {
  if ($('#updNow').disabled) return false;
  $('#updateModal').hidden = true;
  return true;
}

async function installFromAbout() {
  $('#installUpdateBtn').disabled = true;
  $('#checkUpdateBtn').disabled = true;
  $('#updateProgress').hidden = false;
  $('#updateMsg').textContent = DOWNLOADING;
  try {
    await invoke('install_update', {});
  } catch (e) {
    showUpdate(null);
    $('#updateMsg').textContent = errorText(e);
    $('#installUpdateBtn').disabled = false;
    $('#checkUpdateBtn').disabled = false;
    $('#updateProgress').hidden = true;
  }
}

async function installFromPrompt() {
  $('#updNow').disabled = true;
  $('#updLater').disabled = true;
  $('#updProgress').hidden = false;
  $('#updMsg').textContent = DOWNLOADING;
  try {
    // A failed download voided the update found before: look for it again first.
    if (!upd.info) await checkUpdate(false, false);
    if (!upd.info) throw new Error('没有检查到新版本，请检查网络后重试');
    await invoke('install_update', {});
  } catch (e) {
    showUpdate(null);
    $('#updMsg').textContent = errorText(e);
    $('#updProgress').hidden = true;
    $('#updNow').disabled = false;
    $('#updLater').disabled = false;
    $('#updNow').textContent = '重试';
  }
}

// Download progress on both bars and both message lines; an event without a total changes nothing.
function onUpdateProgress(payload) {
  const [done, total] = Array.isArray(payload) ? payload : [];
  if (!total) return;
  const width = Math.min(100, (done / total) * 100).toFixed(1) + '%';
  const text = '正在下载 ' + (done / MB).toFixed(1) + ' / ' + (total / MB).toFixed(1) + ' MB…';
  for (const bar of ['#updateProgress > div', '#updProgress > div']) $(bar).style.width = width;
  $('#updateMsg').textContent = text;
  $('#updMsg').textContent = text;
}

// The automatic check at start, when the settings ask for it; silent when it fails.
async function autoCheckUpdate() {
  try {
    const st = await invoke('get_settings', {});
    if (st.auto_update === true) await checkUpdate(false, true);
  } catch (e) {
    // an offline or broken start is not reported
  }
}

function initAbout() {
  for (const sw of ABOUT_SWITCHES) $(sw.box).addEventListener('change', () => onAboutSwitch(sw));
  $('#aboutFeedback').addEventListener('click', () => callView('openErr', true, ''));
  $('#aboutLog').addEventListener('click', () => callView('revealLog'));
  $('#checkUpdateBtn').addEventListener('click', () => checkUpdate(true, false));
  $('#installUpdateBtn').addEventListener('click', installFromAbout);
  // A click on the backdrop closes the dialog only while no installation runs.
  $('#aboutModal').addEventListener('click', (e) => {
    if (e.target === e.currentTarget && !$('#installUpdateBtn').disabled) $('#aboutModal').hidden = true;
  });

  $('#updateModal').addEventListener('click', (e) => {
    if (e.target === e.currentTarget) closePrompt();
  });
  $('#updClose').addEventListener('click', closePrompt);
  $('#updLater').addEventListener('click', () => {
    if (closePrompt()) toast('下次启动时再提醒；也可以随时点右上角「有新版本」');
  });
  $('#updSkip').addEventListener('click', () => {
    if ($('#updNow').disabled) return;
    try {
      localStorage.setItem(SKIP_KEY, upd.info ? upd.info.version : '');
    } catch (e) {
      // not remembered: the prompt comes again next time
    }
    closePrompt();
    toast('这个版本不再提醒；需要时点右上角「有新版本」更新');
  });
  $('#updNow').addEventListener('click', installFromPrompt);
  window.kovraShell.listen('update-progress', onUpdateProgress);
  setTimeout(autoCheckUpdate, AUTO_CHECK_DELAY_MS);
}
