// kovra/pdf_repair.h: reading a PDF without the PDF library.
//
// When the PDF library cannot be loaded, loading reads a PDF's text with `read_pdf_text_repair`:
// a PDF object parser opens the file, fonts set in the predefined GB encodings get a code map
// and a Unicode map in memory, a text extractor takes the text of every page, and the text is
// tidied and tested for enough content. A file without enough text is a scan: the reader answers
// an error of kind `ErrorKind::NeedsOcr`, and loading takes the page images out of the file with
// `extract_scanned_page_images` to recognise them.
//
//   Result<std::string> text = read_pdf_text_repair(bytes);
//   if (!text && text.error().kind == ErrorKind::NeedsOcr) {
//     Result<std::vector<RgbImage>> pages = extract_scanned_page_images(bytes);
//     ...
//   }
//
// Both are stateless, run on the caller's thread, never use the PDF library or its lock and never
// change the file; several calls may run at once. Their errors' messages are the user's texts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "kovra/documents.h"
#include "kovra/error.h"

namespace kovra {

// The tidied text of every page of the PDF in `pdf_bytes`, in page order. Text only: no character
// boxes, no page sizes. Fails with kind `NeedsOcr` when the text has fewer than 200 characters
// that are Chinese (U+4E00 to U+9FFF) or ASCII letters and digits and fewer than 20 of them a page
// (an empty document counts as one page), or when the text cannot be taken out but a page holds
// an image; with kind `Format` when the file does not parse, cannot be decrypted with the empty
// password, or its text cannot be read.
Result<std::string> read_pdf_text_repair(std::string_view pdf_bytes);

// The most pages a scanned file may have, the most pixels one page image may have (A3 at 600
// dots per inch with room to spare) and the most all its page images may have together (768 MiB
// of pictures, three bytes a pixel).
inline constexpr std::size_t kMaxScanPages = 1000;
inline constexpr std::uint64_t kMaxScanImagePixels = std::uint64_t{64} << 20;
inline constexpr std::uint64_t kMaxScanTotalPixels = std::uint64_t{256} << 20;

// One picture per page that gave one, in page order: of the images a page lists, the one of the
// largest /Width × /Height (the last of equal ones), decoded to RGB (fax-coded, JPEG, raw or
// deflated samples) and turned by the page's own /Rotate (90: a quarter turn clockwise). JBIG2
// and JPEG 2000 images are refused. A page whose image fails gives none; its error is answered
// only when no page gave a picture (the last such error). Fails with kind `Format`: a file that
// does not parse, no image at all, an image past kMaxScanImagePixels (as a page error), or a file
// past kMaxScanPages or kMaxScanTotalPixels. All pictures are decoded before the list is answered.
Result<std::vector<RgbImage>> extract_scanned_page_images(std::string_view pdf_bytes);

}  // namespace kovra
