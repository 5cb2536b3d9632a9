// The file side of the mask view: opening a file (the core's open dialog, a dropped file, the file
// named on the command line), its file bar and note, the recognition progress of scans, closing it,
// turning its text into plain editable text, and exporting the desensitised copy.

const PDF_REDACT_NOTE = 'PDF：「导出涂黑 PDF」版式和原件一样、原文字层整个去掉（不能还原）；「导出脱敏文件」导出为 .docx';

// The note under a file's name: how it was read and what its export will be.
function fileNote(info) {
  if (info.ocr) return '扫描件 / 图片：文字是识别出来的，可能有错字，请重点核对；将导出为 .docx';
  if (info.converted_from === 'pdf') return 'PDF 将导出为 .docx（只保留文字，不保留版式；也可以直接复制脱敏文本）';
  if (info.converted_from) {
    return `旧版 .${info.converted_from}，将导出为 .${info.export_ext}（保留文字和表格，不保留字体和版式）`;
  }
  return '';
}

// Shows an opened file: its text, read-only, reviewed like pasted text; the review of whatever was
// shown before is discarded.
function showFile(info) {
  state.file = info;
  state.detected = [];
  state.manual = [];
  state.kept.clear();
  state.unsureOn.clear();
  state.preview = null;
  const src = $('#src');
  src.value = info.text;
  src.readOnly = true;
  $('#fileName').textContent = info.name;
  $('#fileKind').textContent = info.kind;
  let note = fileNote(info);
  $('#exportBtn').hidden = false;
  $('#redactBtn').hidden = !info.redactable;
  const textPdf = info.kind === 'PDF' && !info.ocr && info.redactable;
  $('#redactBtn').textContent = textPdf ? '导出涂黑 PDF' : '导出涂黑版';
  if (textPdf) note = PDF_REDACT_NOTE;
  $('#fileNote').textContent = note;
  $('#fileBar').hidden = false;
  resetPages();
  const pages = hasPages();
  $('#pageModeBtn').hidden = !pages;
  $('#srcSeg').hidden = !pages;
  if (pages) setMode('page');
  setSrcView(pages ? 'pages' : 'text');
  document.body.classList.add('has-file');
  runDetect();
}

// Opens a file by path, or through the core's open dialog without one.
async function openFile(path) {
  let info;
  try {
    info = path ? await invoke('open_path', { path }) : await invoke('open_file', {});
  } catch (e) {
    toastError(e);
    return;
  }
  if (!info) return;
  showFile(info);
  if (info.ocr) toast('文字识别完成，请在左侧核对识别结果', 3000);
}

// Closes the file and returns to an empty, editable source box.
function closeFile() {
  invoke('close_file', {}).catch(() => {});
  state.file = null;
  const src = $('#src');
  src.readOnly = false;
  src.value = '';
  $('#fileBar').hidden = true;
  $('#exportBtn').hidden = true;
  $('#redactBtn').hidden = true;
  resetPages();
  $('#pageModeBtn').hidden = true;
  $('#srcSeg').hidden = true;
  setSrcView('text');
  if (state.mode === 'page') setMode('highlight');
  document.body.classList.remove('has-file');
  runDetect();
}

// Keeps the file's text as plain editable text; marks, keep choices and undo survive because the
// text does not change.
function editAsText() {
  const src = $('#src');
  const text = src.value;
  closeFile();
  src.value = text;
  src.focus();
  runDetect();
  toast('已转成可以编辑的文字：改完直接复制脱敏文本即可（不能再导出原格式的文件）', 5000);
}

async function exportFile() {
  let res;
  try {
    res = await invoke('export_file', { spans: wireSpans(activeSpans()) });
  } catch (e) {
    toastError(e);
    return;
  }
  if (!res) return;
  toast(`已导出脱敏文件（${res.count} 处）：${lastPathPart(res.path)}`);
  refreshStatus();
  updatePreview();
}

function onOcrProgress(payload) {
  const [i, n] = Array.isArray(payload) ? payload : [0, 0];
  toast(n > 1 ? `正在识别扫描件：第 ${i} / ${n} 页…` : '正在识别图片里的文字…', 60000);
}

function initFileView() {
  $('#openFileBtn').addEventListener('click', () => openFile());
  $('#closeFileBtn').addEventListener('click', closeFile);
  $('#editTextBtn').addEventListener('click', editAsText);
  $('#exportBtn').addEventListener('click', exportFile);
  window.kovraShell.listen('ocr-progress', onOcrProgress);
}
