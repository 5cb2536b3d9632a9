// Error dialog and the page's side of error reports: the model failure with its report, the user's
// feedback, the replies to the user's earlier reports, and the forwarding of the page's own script
// errors to the core's report queue.

// The dialog's texts in its two sending modes.
const ERR_TEXTS = {
  error: {
    title: '识别模型没有加载成功',
    desc: '现在只用规则识别：手机号、身份证、银行卡等照常替换，人名、机构、地址可能漏掉。',
    note: '错误报告只包含软件版本、系统、上面的错误信息和运行日志，不含你的任何文字和文件。发送后我们会尽快修复。',
    button: '发送错误报告',
  },
  feedback: {
    title: '反馈问题',
    desc: '写下遇到的问题，我们会和软件版本、系统信息、运行日志一起收到，尽快处理。',
    note: '只发送你写的内容、软件版本、系统和运行日志（日志里没有你的文字和文件）。',
    button: '发送反馈',
  },
};

// The user's sent reports in local storage: [{id, no, t, done}], the newest 20.
const MY_REPORTS = 'kovra.myReports';
const MY_REPORTS_KEEP = 20;
const REPLY_MAX_AGE_MS = 90 * 86400000;
const REPLY_CHECK_DELAY_MS = 8000;

// Script errors: cut to 300 UTF-16 units; at most 31 distinct ones per page lifetime.
const CLIENT_ERROR_CHARS = 300;
const CLIENT_ERROR_LIMIT = 30;
const seenErrors = new Set();

let errMode = 'error';

function readMyReports() {
  try {
    const list = JSON.parse(localStorage.getItem(MY_REPORTS) || '[]');
    return Array.isArray(list) ? list : [];
  } catch (e) {
    return [];
  }
}

function writeMyReports(list) {
  try {
    localStorage.setItem(MY_REPORTS, JSON.stringify(list.slice(-MY_REPORTS_KEEP)));
  } catch (e) {
    // storage unavailable: the reports are simply not followed
  }
}

function rememberReport(id, no) {
  const list = readMyReports().filter((r) => r.id !== id);
  list.push({ id, no, t: Date.now() });
  writeMyReports(list);
}

// Shows the buttons of the sending modes; the reply mode hides them again.
function showErrButtons(show) {
  $('#errSend').hidden = !show;
  $('#errReveal').hidden = !show;
}

// Opens the dialog in feedback mode, or in error mode with `text`.
function openErr(feedback, text) {
  errMode = feedback ? 'feedback' : 'error';
  const t = ERR_TEXTS[errMode];
  $('#errTitle').textContent = t.title;
  $('#errDesc').textContent = t.desc;
  $('#errNote').textContent = t.note;
  $('#errText').textContent = text || '';
  $('#errText').hidden = feedback;
  $('#errCopy').hidden = feedback;
  $('#fbBox').hidden = !feedback;
  const send = $('#errSend');
  send.disabled = false;
  send.textContent = t.button;
  showErrButtons(true);
  $('#aboutModal').hidden = true;
  $('#errModal').hidden = false;
  if (feedback) $('#fbText').focus();
}

async function sendErr() {
  const feedback = errMode === 'feedback';
  const text = feedback ? $('#fbText').value.trim() : $('#errText').textContent;
  if (feedback && !text) {
    toast('先写一下遇到的问题');
    $('#fbText').focus();
    return;
  }
  const send = $('#errSend');
  send.disabled = true;
  const message = feedback
    ? '【用户反馈】拓岚护卷 ' + $('#aboutVersion').textContent + '\n[' + ($('#fbKind').value || '问题') + '] ' + text
    : text;
  let answer;
  try {
    answer = await invoke('report_error', {
      message,
      kind: feedback ? 'feedback' : 'error',
      contact: feedback ? $('#fbContact').value.trim() : '',
    });
  } catch (e) {
    send.disabled = false;
    toast('发送失败：' + errorText(e) + '。可以复制错误信息发给客服', 7000);
    return;
  }
  const no = answer && answer.no != null ? String(answer.no) : '';
  if (answer && answer.id != null) rememberReport(answer.id, no);
  send.textContent = no ? '已发送 · 编号 ' + no : '已发送，谢谢';
  const sent = feedback ? '反馈已发送，谢谢！' : '错误报告已发送，我们会尽快修复。';
  toast(no ? sent + '编号 ' + no + '，处理后会在这里告诉你' : sent, 7000);
  if (feedback) {
    $('#fbText').value = '';
    $('#fbContact').value = '';
  }
}

async function revealLog() {
  try {
    await invoke('reveal_log', {});
  } catch (e) {
    toast(errorText(e), 2200);
  }
}

// Asks once about the user's open reports younger than 90 days and shows the final answers once.
async function checkMyReports() {
  const now = Date.now();
  const open = readMyReports().filter((r) => !r.done && now - r.t < REPLY_MAX_AGE_MS);
  if (!open.length) return;
  let answers;
  try {
    answers = await invoke('report_status', { ids: open.map((r) => r.id) });
  } catch (e) {
    return;
  }
  if (!Array.isArray(answers)) return;
  const finished = answers.filter((a) => a && (a.status === 'resolved' || a.status === 'ignored'));
  if (!finished.length) return;
  const doneIds = new Set(finished.map((a) => a.id));
  writeMyReports(readMyReports().map((r) => (doneIds.has(r.id) ? { ...r, done: true } : r)));
  const shown = finished.filter((a) => a.reply || a.status === 'resolved');
  if (!shown.length) return;
  $('#errTitle').textContent = '你的反馈有回复了';
  $('#errDesc').textContent = '谢谢你帮我们改进拓岚护卷。';
  $('#errText').textContent = shown
    .map((a) => a.no + '：' + (a.status === 'resolved' ? '已解决' : '已处理') + (a.reply ? '\n' + a.reply : ''))
    .join('\n\n');
  $('#errText').hidden = false;
  $('#fbBox').hidden = true;
  $('#errCopy').hidden = true;
  showErrButtons(false);
  $('#errNote').textContent = '还有问题可以在「本地处理 → 反馈问题」里继续告诉我们。';
  $('#errModal').hidden = false;
}

// Forwards one script error of the page to the core, once per distinct message.
function logClientError(message) {
  const text = String(message || '').slice(0, CLIENT_ERROR_CHARS);
  if (!text || seenErrors.has(text) || seenErrors.size > CLIENT_ERROR_LIMIT) return;
  seenErrors.add(text);
  invoke('log_client_error', { message: text }).catch(() => {});
}

function initErrorReports() {
  $('#errClose').addEventListener('click', () => {
    $('#errModal').hidden = true;
  });
  $('#errCopy').addEventListener('click', async () => {
    try {
      await copyText($('#errText').textContent);
    } catch (e) {
      // the toast still tells the user; nothing else to do
    }
    toast('错误信息已复制');
  });
  $('#errReveal').addEventListener('click', revealLog);
  $('#errSend').addEventListener('click', sendErr);

  window.addEventListener('error', (e) => {
    const file = String(e.filename || '').split('/').pop();
    logClientError(`${e.message} @ ${file}:${e.lineno}:${e.colno}`);
  });
  window.addEventListener('unhandledrejection', (e) => {
    const reason = e.reason;
    if (typeof reason === 'string') return;
    let text = '未处理的错误：' + (reason && reason.message ? reason.message : String(reason));
    const stackLine = reason && reason.stack ? String(reason.stack).split('\n')[1] : '';
    if (stackLine) text += ' @ ' + stackLine.trim();
    logClientError(text);
  });
  setTimeout(checkMyReports, REPLY_CHECK_DELAY_MS);
}
