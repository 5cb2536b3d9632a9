// kovra/document_loading.h: turning a file on disk into a `Document` (kovra/documents.h).
//
// The extension decides the kind (`file_kind_from_path`); then:
//   Text        the file's bytes, which must be UTF-8, unaltered (a byte-order mark and carriage
//               returns stay in the text);
//   Word, Excel, PowerPoint
//               an Open XML package is read with its text map; a file that starts with the
//               compound-file signature is a 97-2003 file whatever its name says, converted to a
//               new Open XML package of its kind that is read the same way (`converted_from`
//               names the source's extension), or an Open XML package with a password, which is
//               refused with the password message;
//   Pdf         through the PDF library: the text layer, tidied, with a box per character
//               (`Document::pdf`, `converted_from` "pdf"); a file whose layer is too thin to use
//               is a scan: its pages are drawn at 200 pixels per inch and recognised
//               (`Document::ocr`); without the PDF library the repair reader gives its text only
//               (kovra/pdf_repair.h), and a scan's largest picture of every page is recognised;
//   Image       the picture, its format taken from its content (JPEG, PNG, TIFF, BMP, WebP),
//               recognised as one page (`converted_from` is the name's own extension).
//
// Recognition needs the borrowed `OcrEngine` (kovra/ocr.h); without one a scan or a picture fails
// with `ocr_not_ready_error`. It reports (done, total) pages through `progress` before each page.
//
//   Result<Document> doc = load_document("合同.docx", nullptr, [](std::size_t, std::size_t) {});
//   if (!doc) show(doc.error().display());   // "文件已损坏，或者不是 Office 文件"
//
// Loading reads the whole file into memory (at most `kMaxDocumentFileBytes`, or
// `kDefaultMaxFileBytes` for a text file), never changes it and keeps no state between calls; a
// failed load leaves nothing behind. It runs on the caller's thread and is safe to call from
// several threads at once.
#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "kovra/documents.h"
#include "kovra/error.h"

namespace kovra {

// The character-recognition engine a caller lends to loading for scans and pictures.
class OcrEngine;

// The largest Office, PDF or picture file that is read.
inline constexpr std::size_t kMaxDocumentFileBytes = std::size_t{512} << 20;

// The `Document` of the file at `path`. `ocr` is the borrowed recognition engine (null while its
// models are not loaded) and `progress` is called with (done, total) pages during recognition.
// Fails with the error of `file_kind_from_path` for an unknown extension; with "文件不是 UTF-8
// 文本" (the read error as its cause) for a text file that cannot be read or is not UTF-8; with
// "打不开 " and the path (the read error as its cause) for any other file that cannot be read;
// and with the reader's error for a file of its kind that it cannot read (the Office readers'
// messages are in the engine's src/office/messages.h).
Result<Document> load_document(const std::filesystem::path& path, const OcrEngine* ocr,
                               const ProgressFn& progress);

// `load_document` without a recognition engine and without progress: for restoring, where only
// text layers and Office files matter.
Result<Document> load_document_plain(const std::filesystem::path& path);

// The error of a file that needs character recognition while none is available: kind
// `ErrorKind::OcrNotReady`, message "这是扫描件或图片，需要文字识别，但文字识别模型还没加载好，
// 请稍后再试". Callers test the kind.
Error ocr_not_ready_error();

// The recognised text of some page pictures and the layout it came from.
struct OcrText {
  std::string text;
  std::unique_ptr<OcrLayout> layout;  // never null in a successful answer
};

// Recognises `images` with `ocr`, calling `progress` with (i + 1, n) on the calling thread before
// page i starts; each page's text is assembled from its lines and appended as it is, in page order
// (the assembly ends a page with a line feed), and the pictures end up in the layout. Up to two
// pages are read at once on helper threads; the answer is the one of reading them one at a time.
// Fails with `ocr_not_ready_error` without an engine, with the recogniser's error of the first
// failing page (no page starts after a failure; the pages done are dropped), and with "没有识别出
// 文字。如果是照片，请确认文字清晰、没有严重倾斜" when the text is empty or white space only.
Result<OcrText> ocr_pages_to_text(std::vector<RgbImage> images, const OcrEngine* ocr,
                                  const ProgressFn& progress);

// The Office step of loading: the whole file `bytes` of kind `kind` (Word, Excel or PowerPoint)
// with the lowercased extension `extension` of its name. A file that starts with the compound-file
// signature is a password-protected Open XML package (refused with the password message) or a
// 97-2003 file: it is converted to a .docx, .xlsx or .pptx package and read as one, with
// `converted_from` set to `extension`, and fails with the 97-2003 reader's error (the texts of the
// engine's src/legacy/messages.h and src/legacy/excel97_messages.h). A file named .doc,
// .xls or .ppt without the signature fails with "文件已损坏，或者不是 Office 97-2003 文件";
// everything else is read as an Open XML package.
Result<Document> read_office(FileKind kind, std::string_view extension, std::string_view bytes);

}  // namespace kovra
