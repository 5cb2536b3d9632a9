// Loading the PDF library and the one lock around it.

#include "pdf/pdfium_binding.h"

#include <dlfcn.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "kovra/pdf_library.h"
#include "kovra/text.h"
#include "pdf/messages.h"

#ifndef KOVRA_PDFIUM_DEVELOPMENT_DIR
#error "the build names the development folder of the PDF library"
#endif

namespace kovra {
namespace {

// Locates the PDF library, loads it on demand and opens documents and pages through its resolved
// entry points. The folder is the one set by the program, else the one in the environment, else
// the build's development folder. Binding fills a table of function pointers kept in a
// process-wide static, and later calls get a pointer to that same table. The folder setting has
// its own mutex, while the binding state relies on the library lock that the caller already holds.
// A document owner pairs the handle with an optional form environment and releases the two in a
// fixed order.
struct FolderCell {
  std::mutex mutex;
  std::optional<std::filesystem::path> folder;
};

// Being a function-local static, the cell is built on the first call, so it can be used even
// during static initialisation of other code.
FolderCell& folder_cell() {
  static FolderCell cell;
  return cell;
}

// The loaded library: its handle is never closed, its entry points stay valid for the process.
struct Binding {
  bool bound = false;
  PdfiumApi api{};
};

// Has no mutex of its own: `bind_pdf_library` reads and writes it while its caller holds
// `pdf_library_lock()`.
Binding& binding() {
  static Binding state;
  return state;
}

// `Fn` is deduced from the slot, so the cast takes the signature declared in `PdfiumApi`.
// `missing` keeps the first name that failed; later failures leave it as it is.
template <class Fn>
bool resolve(void* library, const char* name, Fn& slot, std::string& missing) {
  void* symbol = ::dlsym(library, name);
  if (symbol == nullptr) {
    if (missing.empty()) missing = name;
    return false;
  }
  slot = reinterpret_cast<Fn>(symbol);
  return true;
}

// Loads the library at `path` and resolves every entry point; on failure, the reason.
Result<PdfiumApi> load_library(const std::filesystem::path& path) {
  ::dlerror();
  // RTLD_NOW makes unresolved functions fail here instead of at some later call; RTLD_LOCAL keeps
  // the library's symbols out of the lookups of other libraries.
  void* library = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    // `dlerror` may answer null, in which case the path stands in as the reason.
    const char* reason = ::dlerror();
    return fail(ErrorKind::Plain, reason != nullptr ? reason : path.string());
  }
  PdfiumApi api{};
  std::string missing;
  // The results are ignored on purpose, since `missing` is tested once after the last lookup. If
  // the third and seventh names are absent, it holds "FPDF_GetLastError".
  resolve(library, "FPDF_InitLibrary", api.init_library, missing);
  resolve(library, "FPDF_LoadMemDocument64", api.load_mem_document64, missing);
  resolve(library, "FPDF_GetLastError", api.get_last_error, missing);
  resolve(library, "FPDF_GetFormType", api.get_form_type, missing);
  resolve(library, "FPDFDOC_InitFormFillEnvironment", api.init_form_fill_environment, missing);
  resolve(library, "FPDFDOC_ExitFormFillEnvironment", api.exit_form_fill_environment, missing);
  resolve(library, "FPDF_CloseDocument", api.close_document, missing);
  resolve(library, "FPDF_GetPageCount", api.get_page_count, missing);
  resolve(library, "FPDF_LoadPage", api.load_page, missing);
  resolve(library, "FPDF_ClosePage", api.close_page, missing);
  resolve(library, "FPDF_GetPageWidthF", api.get_page_width, missing);
  resolve(library, "FPDF_GetPageHeightF", api.get_page_height, missing);
  resolve(library, "FPDFPage_GetRotation", api.get_page_rotation, missing);
  resolve(library, "FPDF_GetPageBoundingBox", api.get_page_bounding_box, missing);
  resolve(library, "FPDFText_LoadPage", api.text_load_page, missing);
  resolve(library, "FPDFText_CountChars", api.text_count_chars, missing);
  resolve(library, "FPDFText_GetUnicode", api.text_get_unicode, missing);
  resolve(library, "FPDFText_IsGenerated", api.text_is_generated, missing);
  resolve(library, "FPDFText_GetLooseCharBox", api.text_get_loose_char_box, missing);
  resolve(library, "FPDFText_ClosePage", api.text_close_page, missing);
  resolve(library, "FPDFBitmap_CreateEx", api.bitmap_create_ex, missing);
  resolve(library, "FPDFBitmap_FillRect", api.bitmap_fill_rect, missing);
  resolve(library, "FPDF_RenderPageBitmap", api.render_page_bitmap, missing);
  resolve(library, "FPDF_FFLDraw", api.ffl_draw, missing);
  resolve(library, "FPDFBitmap_GetBuffer", api.bitmap_get_buffer, missing);
  resolve(library, "FPDFBitmap_GetStride", api.bitmap_get_stride, missing);
  resolve(library, "FPDFBitmap_GetWidth", api.bitmap_get_width, missing);
  resolve(library, "FPDFBitmap_GetHeight", api.bitmap_get_height, missing);
  resolve(library, "FPDFBitmap_GetFormat", api.bitmap_get_format, missing);
  resolve(library, "FPDFBitmap_Destroy", api.bitmap_destroy, missing);
  if (!missing.empty()) {
    ::dlclose(library);
    return fail(ErrorKind::Plain, pdf_messages::fill(pdf_messages::kMissingEntryPoint, {missing}));
  }
  // Runs after every slot is filled, and once per process, because the caller then marks the
  // binding as bound.
  api.init_library();
  return api;
}

}  // namespace

void set_pdfium_folder(const std::filesystem::path& folder) {
  FolderCell& cell = folder_cell();
  std::lock_guard<std::mutex> hold(cell.mutex);
  // The first folder wins: after "/a", a call with "/b" changes nothing.
  if (!cell.folder) cell.folder = folder;
}

std::filesystem::path pdfium_library_folder() {
  {
    FolderCell& cell = folder_cell();
    std::lock_guard<std::mutex> hold(cell.mutex);
    if (cell.folder) return *cell.folder;
  }
  // A value that is not valid UTF-8 counts as unset and falls through to the development folder.
  if (const char* value = std::getenv("KOVRA_PDFIUM"); value != nullptr && utf8_valid(value)) {
    return std::filesystem::path(value);
  }
  return pdfium_development_folder();
}

std::filesystem::path pdfium_development_folder() {
  return std::filesystem::path(KOVRA_PDFIUM_DEVELOPMENT_DIR);
}

// The mutex is not recursive, so a function running under `with_pdf_library` must not call
// `with_pdf_library` or `pdfium_available` again.
std::mutex& pdf_library_lock() {
  static std::mutex lock;
  return lock;
}

Result<const PdfiumApi*> bind_pdf_library() {
  Binding& state = binding();
  if (state.bound) return &state.api;
  Result<PdfiumApi> api = load_library(pdfium_library_folder() / kPdfiumFileName);
  // `bound` stays false on this path, so the next call looks up the folder and tries to load
  // again.
  if (!api) {
    return fail(ErrorKind::Plain,
                pdf_messages::fill(pdf_messages::kBindingFailed, {api.error().message}));
  }
  state.api = *api;
  state.bound = true;
  return &state.api;
}

// This is more than a query: a successful answer leaves the library loaded and initialised.
Result<void> pdfium_available() {
  // The lambda limits how long the lock is held; it is released before the failure text is put
  // together.
  Result<void> bound = []() -> Result<void> {
    std::lock_guard<std::mutex> hold(pdf_library_lock());
    Result<const PdfiumApi*> api = bind_pdf_library();
    if (!api) return fail(api.error());
    return {};
  }();
  if (bound) return {};
  return fail(ErrorKind::Plain,
              pdf_messages::fill(pdf_messages::kUnavailableInFolder,
                                 {bound.error().message, pdfium_library_folder().string()}));
}

PdfDocument::PdfDocument(const PdfiumApi& api, pdfium::Document* doc) : api_(&api), doc_(doc) {
  // The library keeps this pointer while the form environment lives, so the struct sits on the
  // heap, where its address survives a move of the owner.
  form_info_ = std::make_unique<pdfium::FormFillInfo>();
  form_ = api.init_form_fill_environment(doc, form_info_.get());
  // The environment is created before the form type is asked for; a document without a form gives
  // it back at once and `form()` answers null.
  if (form_ != nullptr && api.get_form_type(doc) == pdfium::kFormTypeNone) {
    api.exit_form_fill_environment(form_);
    form_ = nullptr;
  }
  if (form_ == nullptr) form_info_.reset();
}

// Both handles are nulled in `other`, so its destructor closes nothing and each handle is released
// once.
PdfDocument::PdfDocument(PdfDocument&& other) noexcept
    : api_(other.api_),
      doc_(std::exchange(other.doc_, nullptr)),
      form_info_(std::move(other.form_info_)),
      form_(std::exchange(other.form_, nullptr)) {}

// The form environment was built on the document, so it goes first. `form_info_` is freed after
// this body, when the library no longer uses it.
PdfDocument::~PdfDocument() {
  if (form_ != nullptr) api_->exit_form_fill_environment(form_);
  if (doc_ != nullptr) api_->close_document(doc_);
}

Result<PdfDocument> open_pdf_document(const PdfiumApi& api, std::string_view bytes) {
  pdfium::Document* doc = api.load_mem_document64(bytes.data(), bytes.size(), nullptr);
  if (doc == nullptr) {
    // The error code is read right after the failed load, before another library call can replace
    // it.
    const bool password = api.get_last_error() == pdfium::kErrorPassword;
    return fail(ErrorKind::Format,
                std::string(password ? pdf_messages::kEncrypted : pdf_messages::kCannotOpen));
  }
  return PdfDocument(api, doc);
}

// A null page is fine to hold, as `unique_ptr` does not run its closer on null. The page must be
// destroyed before `doc`.
PdfPage load_pdf_page(const PdfiumApi& api, const PdfDocument& doc, int index) {
  return PdfPage(api.load_page(doc.get(), index), PdfPageCloser{&api});
}

}  // namespace kovra
