// Loading a file of any kind into a `Document`.

#include <string>

#include "kovra/document_loading.h"
#include "kovra/files.h"
#include "kovra/pdf_library.h"
#include "kovra/pdf_pages.h"
#include "kovra/pdf_repair.h"
#include "kovra/picture_decoding.h"
#include "kovra/text.h"
#include "legacy/excel97_reader.h"
#include "legacy/ppt_reader.h"
#include "legacy/word_reader.h"
#include "loading/messages.h"
#include "office/docx_builder.h"
#include "office/encrypted_package.h"
#include "office/messages.h"
#include "office/ooxml_reader.h"
#include "office/pptx_builder.h"
#include "office/xlsx_builder.h"
#include "pdf/pdf_text_layer.h"

namespace kovra {
namespace {

bool is_legacy_extension(std::string_view extension) {
  return extension == "doc" || extension == "xls" || extension == "ppt";
}

// The scale pages of a scan are rendered at for recognition: 200 pixels per inch.
constexpr float kScanRenderScale = 200.0f / 72.0f;

// A document of `kind` whose text was recognised on `pages`.
Result<Document> recognised_document(FileKind kind, std::string extension,
                                     std::vector<RgbImage> pages, const OcrEngine* ocr,
                                     const ProgressFn& progress) {
  Result<OcrText> read = ocr_pages_to_text(std::move(pages), ocr, progress);
  if (!read) return fail(read.error());
  Document doc;
  doc.kind = kind;
  doc.converted_from = std::move(extension);
  doc.text = std::move(read->text);
  doc.ocr = std::move(read->layout);
  return doc;
}

// A PDF without the PDF library: the repair reader's text, with neither boxes nor pages, or for a
// scan the largest picture of every page, recognised.
Result<Document> read_pdf_without_library(std::string_view bytes, const OcrEngine* ocr,
                                          const ProgressFn& progress) {
  Result<std::string> text = read_pdf_text_repair(bytes);
  if (!text) {
    if (text.error().kind != ErrorKind::NeedsOcr) return fail(text.error());
    Result<std::vector<RgbImage>> pages = extract_scanned_page_images(bytes);
    if (!pages) return fail(pages.error());
    return recognised_document(FileKind::Pdf, "pdf", std::move(*pages), ocr, progress);
  }
  Document doc;
  doc.kind = FileKind::Pdf;
  doc.converted_from = "pdf";
  doc.text = std::move(*text);
  return doc;
}

// The pages the text-layer extraction could read, drawn for recognition; all of them are drawn
// before the first is recognised.
Result<std::vector<RgbImage>> render_scan_pages(std::string_view bytes, std::size_t pages) {
  std::vector<RgbImage> images;
  images.reserve(pages);
  for (std::size_t page = 0; page < pages; ++page) {
    Result<RgbImage> image = render_pdf_page(bytes, page, kScanRenderScale);
    if (!image) return fail(image.error());
    images.push_back(std::move(*image));
  }
  return images;
}

// A PDF through its text layer, or without the PDF library through the repair reader; a layer too
// thin to use means a scan, whose pages are rendered and recognised.
Result<Document> read_pdf(std::string bytes, const OcrEngine* ocr, const ProgressFn& progress) {
  if (!pdfium_available()) return read_pdf_without_library(bytes, ocr, progress);
  Result<PdfChars> raw = extract_pdf_chars(bytes);
  if (!raw) return fail(raw.error());
  if (!has_usable_text_layer(*raw)) {
    if (ocr == nullptr) return fail(ocr_not_ready_error());
    Result<std::vector<RgbImage>> pages = render_scan_pages(bytes, raw->page_sizes.size());
    if (!pages) return fail(pages.error());
    return recognised_document(FileKind::Pdf, "pdf", std::move(*pages), ocr, progress);
  }

  PdfChars tidy = pdf_text_from_chars(*raw);
  Document doc;
  doc.kind = FileKind::Pdf;
  doc.converted_from = "pdf";
  doc.text = tidy.text;
  doc.pdf = std::make_unique<PdfTextLayer>(PdfTextLayer{
      std::move(bytes), std::move(tidy.text), std::move(tidy.chars), std::move(tidy.page_sizes)});
  return doc;
}

// A 97-2003 file converted to the Open XML package of its kind, or the first error of the reader
// or the builder.
Result<std::string> convert_legacy(FileKind kind, std::string_view bytes) {
  switch (kind) {
    case FileKind::Word: {
      const Result<std::vector<WordBlock>> blocks = read_word97(bytes);
      if (!blocks) return fail(blocks.error());
      return build_docx(*blocks);
    }
    case FileKind::Excel: {
      const Result<std::vector<LegacySheet>> sheets = read_xls97(bytes);
      if (!sheets) return fail(sheets.error());
      return build_xlsx(*sheets);
    }
    case FileKind::PowerPoint: {
      const Result<std::vector<SlideTexts>> slides = read_ppt97(bytes);
      if (!slides) return fail(slides.error());
      return build_pptx(*slides);
    }
    default:
      return fail(ErrorKind::Format, std::string(loading_messages::kLegacyOfficeNotYet));
  }
}

// A picture, its format taken from its content, recognised as one page.
Result<Document> read_picture(std::string_view bytes, std::string extension, const OcrEngine* ocr,
                              const ProgressFn& progress) {
  Result<RgbImage> picture = decode_picture(bytes);
  if (!picture) return fail(ErrorKind::Format, std::string(loading_messages::kPictureUnreadable));
  std::vector<RgbImage> pages;
  pages.push_back(std::move(*picture));
  return recognised_document(FileKind::Image, std::move(extension), std::move(pages), ocr,
                             progress);
}

}  // namespace

Error ocr_not_ready_error() {
  return make_error(ErrorKind::OcrNotReady, std::string(loading_messages::kOcrNotReady));
}

Result<Document> read_office(FileKind kind, std::string_view extension, std::string_view bytes) {
  if (has_compound_file_signature(bytes)) {
    if (is_encrypted_package(bytes)) {
      return fail(ErrorKind::Format, std::string(office_messages::kPasswordProtected));
    }
    const Result<std::string> package = convert_legacy(kind, bytes);
    if (!package) return fail(package.error());
    Result<Document> doc = read_ooxml(kind, *package);
    if (doc) doc->converted_from = std::string(extension);
    return doc;
  }
  if (is_legacy_extension(extension)) {
    return fail(ErrorKind::Format, std::string(loading_messages::kNotLegacyOffice));
  }
  return read_ooxml(kind, bytes);
}

Result<Document> load_document(const std::filesystem::path& path, const OcrEngine* ocr,
                               const ProgressFn& progress) {
  const Result<FileKind> kind = file_kind_from_path(path);
  if (!kind) return fail(kind.error());

  if (*kind == FileKind::Text) {
    Result<std::string> text = read_utf8_file(path);
    if (!text) return fail(text.error().wrap(std::string(loading_messages::kTextNotUtf8)));
    Document doc;
    doc.kind = FileKind::Text;
    doc.text = std::move(*text);
    return doc;
  }

  Result<std::string> bytes = read_file(path, kMaxDocumentFileBytes);
  if (!bytes) {
    return fail(
        bytes.error().wrap(std::string(loading_messages::kCannotOpenPrefix) + path.string()));
  }
  switch (*kind) {
    case FileKind::Pdf:
      return read_pdf(std::move(*bytes), ocr, progress);
    case FileKind::Image:
      return read_picture(*bytes, lowercase_extension(path), ocr, progress);
    default:
      return read_office(*kind, lowercase_extension(path), *bytes);
  }
}

Result<Document> load_document_plain(const std::filesystem::path& path) {
  return load_document(path, nullptr, [](std::size_t, std::size_t) {});
}

}  // namespace kovra
