// The PDF library as the engine calls it: the entry points resolved from the loaded file, the one
// lock that serialises every call, and owners for the library's handles.
//
// Every call into the library goes through `with_pdf_library`, which takes the process-wide lock,
// loads the library on first use (again after a failed attempt) and runs the given function with
// the entry points while the lock is held:
//
//   Result<int> pages = with_pdf_library([&](const PdfiumApi& api) -> Result<int> {
//     Result<PdfDocument> doc = open_pdf_document(api, bytes);
//     if (!doc) return fail(doc.error());
//     return api.get_page_count(doc->get());
//   });
//
// The lock is the innermost lock of the process: nothing run under it takes another lock of the
// engine. A handle owner must be destroyed before the lock is released, so owners never leave the
// function given to `with_pdf_library`. The loaded library stays loaded for the life of the
// process.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string_view>
#include <utility>

#include "kovra/error.h"

namespace kovra {

// The library's opaque handles.
namespace pdfium {
struct Document;
struct Page;
struct TextPage;
struct Bitmap;
struct FormHandle;

// A rectangle in the page's own coordinates (points, origin bottom-left, y up).
struct Rect {
  float left;
  float top;
  float right;
  float bottom;
};

// The form-fill callbacks handed to the library: a version number followed by function slots,
// all left empty (no callback is needed to draw form fields).
struct FormFillInfo {
  int version = 1;
  void* slots[64] = {};
};

// Values the library uses in its interface.
inline constexpr unsigned long kErrorPassword = 4;
inline constexpr int kBitmapBgra = 4;
inline constexpr int kRenderAnnotations = 0x01;
inline constexpr int kFormTypeNone = 0;
}  // namespace pdfium

// The entry points of the library that the engine calls, resolved by name when it is loaded.
struct PdfiumApi {
  void (*init_library)();
  pdfium::Document* (*load_mem_document64)(const void* data, std::size_t size,
                                           const char* password);
  unsigned long (*get_last_error)();
  int (*get_form_type)(pdfium::Document*);
  pdfium::FormHandle* (*init_form_fill_environment)(pdfium::Document*, pdfium::FormFillInfo*);
  void (*exit_form_fill_environment)(pdfium::FormHandle*);
  void (*close_document)(pdfium::Document*);
  int (*get_page_count)(pdfium::Document*);
  pdfium::Page* (*load_page)(pdfium::Document*, int index);
  void (*close_page)(pdfium::Page*);
  float (*get_page_width)(pdfium::Page*);
  float (*get_page_height)(pdfium::Page*);
  int (*get_page_rotation)(pdfium::Page*);
  int (*get_page_bounding_box)(pdfium::Page*, pdfium::Rect*);
  pdfium::TextPage* (*text_load_page)(pdfium::Page*);
  int (*text_count_chars)(pdfium::TextPage*);
  unsigned int (*text_get_unicode)(pdfium::TextPage*, int index);
  int (*text_is_generated)(pdfium::TextPage*, int index);
  int (*text_get_loose_char_box)(pdfium::TextPage*, int index, pdfium::Rect*);
  void (*text_close_page)(pdfium::TextPage*);
  pdfium::Bitmap* (*bitmap_create_ex)(int width, int height, int format, void* buffer, int stride);
  void (*bitmap_fill_rect)(pdfium::Bitmap*, int left, int top, int width, int height,
                           std::uint32_t color);
  void (*render_page_bitmap)(pdfium::Bitmap*, pdfium::Page*, int x, int y, int width, int height,
                             int rotate, int flags);
  void (*ffl_draw)(pdfium::FormHandle*, pdfium::Bitmap*, pdfium::Page*, int x, int y, int width,
                   int height, int rotate, int flags);
  void* (*bitmap_get_buffer)(pdfium::Bitmap*);
  int (*bitmap_get_stride)(pdfium::Bitmap*);
  int (*bitmap_get_width)(pdfium::Bitmap*);
  int (*bitmap_get_height)(pdfium::Bitmap*);
  int (*bitmap_get_format)(pdfium::Bitmap*);
  void (*bitmap_destroy)(pdfium::Bitmap*);
};

// Runs the loading step with the lock held and hands back the entry points; the caller holds
// `lock` (a `std::unique_lock` on `pdf_library_lock()`) for as long as it uses them. Fails with
// "PDF 组件没有加载成功（…），请重新安装拓岚护卷".
Result<const PdfiumApi*> bind_pdf_library();

// The process-wide lock around every call into the library.
std::mutex& pdf_library_lock();

// Takes the lock, loads the library if needed and answers `f(api)`; the lock is released when
// `f` returns or throws. `f` answers a `Result`.
template <class F>
auto with_pdf_library(F&& f) -> decltype(f(std::declval<const PdfiumApi&>())) {
  std::lock_guard<std::mutex> hold(pdf_library_lock());
  Result<const PdfiumApi*> api = bind_pdf_library();
  if (!api) return fail(api.error());
  return std::forward<F>(f)(**api);
}

// An open document with its form environment (kept only when the document has a form). Closed
// by its destructor; used and destroyed only while the library's lock is held.
class PdfDocument {
 public:
  PdfDocument(const PdfiumApi& api, pdfium::Document* doc);
  ~PdfDocument();
  PdfDocument(PdfDocument&& other) noexcept;
  PdfDocument& operator=(PdfDocument&&) = delete;
  PdfDocument(const PdfDocument&) = delete;
  PdfDocument& operator=(const PdfDocument&) = delete;

  pdfium::Document* get() const { return doc_; }
  // The form environment, or null when the document has no form.
  pdfium::FormHandle* form() const { return form_; }

 private:
  const PdfiumApi* api_;
  pdfium::Document* doc_;
  std::unique_ptr<pdfium::FormFillInfo> form_info_;
  pdfium::FormHandle* form_ = nullptr;
};

// Opens the PDF held in `bytes` (which must outlive the document) without a password. Fails with
// the password message for an encrypted file and with "PDF 文件打不开，可能已损坏…" for anything
// else. Call with the library's lock held.
Result<PdfDocument> open_pdf_document(const PdfiumApi& api, std::string_view bytes);

// Owners of a page, a text page and a bitmap; each closes its handle when destroyed.
struct PdfPageCloser {
  const PdfiumApi* api;
  void operator()(pdfium::Page* page) const { api->close_page(page); }
};
struct PdfTextPageCloser {
  const PdfiumApi* api;
  void operator()(pdfium::TextPage* text) const { api->text_close_page(text); }
};
struct PdfBitmapCloser {
  const PdfiumApi* api;
  void operator()(pdfium::Bitmap* bitmap) const { api->bitmap_destroy(bitmap); }
};
using PdfPage = std::unique_ptr<pdfium::Page, PdfPageCloser>;
using PdfTextPage = std::unique_ptr<pdfium::TextPage, PdfTextPageCloser>;
using PdfBitmap = std::unique_ptr<pdfium::Bitmap, PdfBitmapCloser>;

// Page `index` of `doc`, or null when the library cannot load it.
PdfPage load_pdf_page(const PdfiumApi& api, const PdfDocument& doc, int index);

}  // namespace kovra
