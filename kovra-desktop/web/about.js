// About dialog: opened from the header, it shows the privacy points and the two switches for the automatic update
// check and the automatic error reports, read from and saved to the settings file.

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

function initAbout() {
  for (const sw of ABOUT_SWITCHES) $(sw.box).addEventListener('change', () => onAboutSwitch(sw));
}
