// Page shell: the kind tables and the small helpers every view uses ($, esc, debounce, toasts, the
// clipboard), the tabs, the status pills and poll, events from the core, dropped files and the pending file.

// Caption of each kind; the key order is the order of the review list.
const KIND_LABEL = {
  Person: '人名', Org: '机构', Address: '地址', Phone: '手机号', Landline: '座机', IdNumber: '身份证',
  BankCard: '银行卡', Passport: '护照', LicensePlate: '车牌', CreditCode: '信用代码', Email: '邮箱', Ip: 'IP',
  WeChat: '微信号', QQ: 'QQ', Custom: '自定义', CaseNo: '案号', OtherId: '编号', Url: '网址', Money: '金额',
  Date: '日期', Number: '数值', Position: '职务', Project: '项目', Product: '产品', Account: '账号', DocNo: '文号',
  TaxId: '税号', Invoice: '发票号', Policy: '保单号', MedicalNo: '病历号', SocialCard: '医保卡号', Vin: '车架号',
  EngineNo: '发动机号', PropertyCert: '不动产证号', Permit: '通行证', Postcode: '邮编', Age: '年龄',
  Ethnicity: '民族', Health: '健康信息', Region: '地区', Brand: '品牌', Domain: '域名', LawyerLicense: '执业证号',
  BizRegNo: '注册号',
};

// Colour class of each kind; a kind without an entry is drawn with k-custom (see kindClass).
const KIND_CLASS = {};
for (const [cls, kinds] of Object.entries({
  'k-person': ['Person', 'Position', 'Age', 'Ethnicity', 'Health'],
  'k-org': ['Org', 'Project', 'Product', 'Brand'],
  'k-addr': ['Address', 'Postcode', 'Region'],
  'k-num': ['Phone', 'Landline', 'IdNumber', 'BankCard', 'Passport', 'LicensePlate', 'CreditCode', 'CaseNo',
    'OtherId', 'Money', 'Date', 'Number', 'DocNo', 'TaxId', 'Invoice', 'Policy', 'MedicalNo', 'SocialCard', 'Vin',
    'EngineNo', 'PropertyCert', 'Permit', 'LawyerLicense', 'BizRegNo'],
  'k-net': ['Email', 'Ip', 'WeChat', 'QQ', 'Url', 'Account', 'Domain'],
  'k-custom': ['Custom'],
})) {
  for (const kind of kinds) KIND_CLASS[kind] = cls;
}

function kindClass(kind) {
  return KIND_CLASS[kind] || 'k-custom';
}

// The first element matching a CSS selector.
function $(selector) {
  return document.querySelector(selector);
}

// Escapes text for markup: every text put into markup, element content or attribute, goes through it.
function esc(text) {
  return String(text)
    .replace(/&/g, '&amp;')
    .replace(/</g, '&lt;')
    .replace(/>/g, '&gt;')
    .replace(/"/g, '&quot;')
    .replace(/'/g, '&#39;');
}

// A wrapper whose every call cancels the pending call and schedules fn with the latest arguments.
function debounce(fn, ms) {
  let timer = 0;
  return function (...args) {
    clearTimeout(timer);
    timer = setTimeout(() => fn.apply(this, args), ms);
  };
}

// Calls a command of the core; resolves with its value or rejects with its error text (a string).
function invoke(cmd, args) {
  return window.kovraShell.invoke(cmd, args || {});
}

// The one toast: a new message replaces the current one at once and gets its own full time.
let toastTimer = 0;
function toast(message, ms = 2200) {
  const el = $('#toast');
  el.textContent = message;
  el.classList.add('show');
  clearTimeout(toastTimer);
  toastTimer = setTimeout(() => el.classList.remove('show'), ms);
}

// Text of an error for the user: errors raised in the page carry a leading "Error:".
function errorText(e) {
  return String(e).replace(/^Error:\s*/, '');
}

function toastError(e) {
  toast(errorText(e), 7000);
}

// Writes text to the clipboard through the shell, else through the web view; a double failure
// passes to the caller.
async function copyText(text) {
  try {
    await window.kovraShell.clipboard.writeText(text);
  } catch (e) {
    await navigator.clipboard.writeText(text);
  }
}

// Calls a function of a view that may not be part of this page (yet), with the given arguments.
function callView(name, ...args) {
  const fn = window[name];
  return typeof fn === 'function' ? fn(...args) : undefined;
}

// ---- tabs ----

function activeView() {
  const tab = $('.tab.active');
  return tab ? tab.dataset.view : 'mask';
}

function initTabs() {
  for (const tab of document.querySelectorAll('.tabs .tab')) {
    tab.addEventListener('click', () => {
      for (const t of document.querySelectorAll('.tabs .tab')) {
        t.classList.toggle('active', t === tab);
        t.setAttribute('aria-selected', t === tab ? 'true' : 'false');
      }
      for (const v of document.querySelectorAll('main.view')) {
        v.classList.toggle('active', v.id === 'view-' + tab.dataset.view);
      }
      if (tab.dataset.view === 'mapping') callView('renderMapping');
      if (tab.dataset.view === 'dict') callView('loadDict');
    });
  }
  // Any element with data-close hides the element that attribute names.
  document.addEventListener('click', (e) => {
    const closer = e.target.closest('[data-close]');
    if (!closer) return;
    const target = document.getElementById(closer.dataset.close);
    if (target) target.hidden = true;
  });
}

// ---- status pills and the status poll ----

let statusSeen = false;
let modelErrorText = '';

async function refreshStatus() {
  let st;
  try {
    st = await invoke('status');
  } catch (e) {
    return;  // nothing changes on screen
  }
  if (!st) return;
  // The hotkey texts are set from the first answer only.
  if (!statusSeen) {
    statusSeen = true;
    const [maskKey, restoreKey] = st.shortcuts || [];
    if (maskKey) {
      $('#shortcutHint').textContent = `${maskKey} 剪贴板一键脱敏 · ${restoreKey || ''} 一键还原`;
      const src = $('#src');
      src.placeholder = src.placeholder.replace('⌥⌘Z', maskKey);
    }
  }
  const pill = $('#modelPill');
  const error = st.model_error ? String(st.model_error) : '';
  pill.classList.toggle('ready', !!st.model_ready);
  pill.classList.toggle('error', error !== '');
  if (error) {
    pill.textContent = '模型加载失败，仅用规则识别';
    pill.title = error + '\n（点一下复制错误信息，发给客服）';
    pill.style.cursor = 'pointer';
    modelErrorText = `拓岚护卷 v${st.version}\n${error}`;
  } else {
    pill.textContent = st.model_ready ? '本地模型已就绪' : '模型加载中，先用规则识别';
    pill.removeAttribute('title');
    pill.style.cursor = '';
    modelErrorText = '';
  }
  $('#mapCount').textContent = String(st.mapping_count ?? 0);
  $('#aboutVersion').textContent = 'v' + st.version;
}

function initStatusPills() {
  $('#modelPill').addEventListener('click', () => {
    if (modelErrorText) callView('openErr', false, modelErrorText);
  });
  const about = () => {
    if (typeof window.openAbout === 'function') window.openAbout();
    else $('#aboutModal').hidden = false;
  };
  $('#aboutBtn').addEventListener('click', about);
  $('#updatePill').addEventListener('click', about);
}

// ---- events from the core ----

function initShellEvents() {
  window.kovraShell.listen('model-status', () => {
    refreshStatus();
    runDetect();
  });
  window.kovraShell.listen('clipboard-action', (p) => {
    if (p && p.message) toast(String(p.message));
    refreshStatus();
  });
}

// A command rejection carries a text written for the user; one that no view catches is ignored.
function initQuietRejections() {
  window.addEventListener('unhandledrejection', (e) => {
    if (typeof e.reason === 'string') e.preventDefault();
  });
}

// ---- dropped files ----

const DROP_SUB = {
  batch: '添加到批量列表（可以一次拖多个文件或文件夹）',
  restore: '把占位符换回原文后另存（需要本次会话的映射表）',
  other: '支持 Word、Excel、PPT（含旧版）、PDF（含扫描件）、图片和文本文件',
};

async function onFileDrop(payload) {
  document.body.classList.remove('dragging');
  const paths = (payload && Array.isArray(payload.paths)) ? payload.paths : [];
  const view = activeView();
  if (view === 'batch') {
    if (!paths.length) return;
    const list = await invoke('batch_expand', { paths });
    callView('batchAdd', list);
    return;
  }
  if (!paths.length) return;
  if (view === 'restore') callView('restoreFile', paths[0]);
  else callView('openFile', paths[0]);
}

function initDrop() {
  window.kovraShell.listen('file-drag-enter', () => {
    $('#dropSub').textContent = DROP_SUB[activeView()] || DROP_SUB.other;
    document.body.classList.add('dragging');
  });
  window.kovraShell.listen('file-drag-leave', () => document.body.classList.remove('dragging'));
  window.kovraShell.listen('file-drop', onFileDrop);
}

// ---- the file named on the command line ----

async function openPending() {
  const path = await invoke('take_pending_file');
  if (!path) return;
  $('.tabs [data-view="mask"]').click();
  callView('openFile', path);
}
