// Reading a PDF's text without the PDF library: parse with qpdf, repair the GB fonts in memory,
// write the repaired document to memory for poppler's text extractor, tidy the text and decide
// whether it is enough to stand for the file.

#include <exception>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>
#include <string>

#include "kovra/pdf_repair.h"
#include "kovra/text.h"
#include "pdf/gbk_font_repair.h"
#include "pdf/pdf_text_tidy.h"
#include "pdf/poppler_text.h"
#include "pdf/qpdf_access.h"
#include "pdf/repair_messages.h"

namespace kovra {
namespace {

namespace messages = pdf_repair_messages;

// A text with fewer counted characters than this, and fewer than kMinCountedPerPage a page, is
// taken for a scan.
constexpr std::size_t kMinCounted = 200;
constexpr std::size_t kMinCountedPerPage = 20;

std::size_t counted_characters(std::string_view text) {
  std::size_t count = 0;
  for (char32_t c : decode_utf8(text)) count += (is_han(c) || is_ascii_alnum(c)) ? 1 : 0;
  return count;
}

std::unexpected<Error> needs_ocr() {
  return fail(ErrorKind::NeedsOcr, std::string(messages::kNeedsOcr));
}

// The repaired document as bytes, decrypted; streams are copied as they are stored, neither
// decoded nor compressed again.
std::string write_to_memory(QPDF& pdf) {
  QPDFWriter writer(pdf);
  writer.setOutputMemory();
  writer.setPreserveEncryption(false);
  writer.setDecodeLevel(qpdf_dl_none);
  writer.setCompressStreams(false);
  writer.write();
  const std::shared_ptr<Buffer> buffer = writer.getBufferSharedPointer();
  return std::string(reinterpret_cast<const char*>(buffer->getBuffer()), buffer->getSize());
}

// After the extractor broke down: a file with an image on some page is a scan; otherwise its
// fonts are at fault.
std::unexpected<Error> after_breakdown(QPDF& pdf) {
  std::vector<QPDFPageObjectHelper> pages;
  try {
    pages = QPDFPageDocumentHelper(pdf).getAllPages();
  } catch (const std::exception&) {
  }
  for (QPDFPageObjectHelper& page : pages) {
    try {
      if (!page.getImages().empty()) return needs_ocr();
    } catch (const std::exception&) {
      // pages whose images cannot be listed are passed over
    }
  }
  return fail(ErrorKind::Format, std::string(messages::kFontsUnreadable));
}

}  // namespace

Result<std::string> read_pdf_text_repair(std::string_view pdf_bytes) {
  auto opened = open_pdf_objects(pdf_bytes);
  if (!opened) {
    switch (opened.error().failure) {
      case QpdfOpenFailure::Password:
        return fail(ErrorKind::Format, std::string(messages::kPasswordNeeded));
      case QpdfOpenFailure::Encryption:
        return fail(ErrorKind::Format, std::string(messages::kEncryptionUnsupported));
      case QpdfOpenFailure::Damaged:
        return fail(ErrorKind::Format, std::string(messages::kStructureDamaged));
    }
  }
  QPDF& pdf = **opened;
  std::size_t pages = 0;
  std::string repaired;
  try {
    pages = QPDFPageDocumentHelper(pdf).getAllPages().size();
    repair_gbk_fonts(pdf);
    repaired = write_to_memory(pdf);
  } catch (const std::exception&) {
    return after_breakdown(pdf);
  }

  const ExtractedText extracted = extract_pdf_text(repaired);
  switch (extracted.status) {
    case ExtractedText::Status::Aborted:
      return after_breakdown(pdf);
    case ExtractedText::Status::Failed:
      return fail(ErrorKind::Format,
                  std::string(messages::kTextReadFailedPrefix) + extracted.error);
    case ExtractedText::Status::Ok:
      break;
  }
  std::string text = tidy_plain_pdf_text(utf8_valid(extracted.text) ? extracted.text
                                                                    : utf8_repair(extracted.text));
  const std::size_t counted = counted_characters(text);
  if (counted >= kMinCounted || counted >= kMinCountedPerPage * std::max<std::size_t>(pages, 1)) {
    return text;
  }
  return needs_ocr();
}

}  // namespace kovra
