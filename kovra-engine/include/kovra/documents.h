// kovra/documents.h: a loaded file as the rest of the system sees it.
//
// Every file the user opens, restores or puts into a batch becomes one `Document`: the text that
// detection reads, plus what is needed later to write the file back (the Open XML package, with a
// `Segment` for every piece of the text that names the bytes it came from), to draw pages and
// boxes (the PDF bytes with a box per character, or the recognised page images with their lines)
// and to name the output. Positions in `text` are characters (code points) everywhere; byte
// offsets occur only inside the XML texts of `parts`.
//
//   Result<FileKind> kind = file_kind_from_path("合同.DOCX");  // FileKind::Word
//   Result<Document> doc = load_document(path, nullptr, [](std::size_t, std::size_t) {});
//   // (kovra/document_loading.h)
//   for (const Segment& s : doc->segments) {
//     // characters [s.char_start, s.char_start + s.char_len) of doc->text came from the bytes
//     // [s.start, s.end) of doc->parts.at(s.entry)
//   }
//
// A `Document` is created whole by one load and owned by its caller; writing back and the page
// views only read it. It owns everything it refers to (nothing points back to the file on disk)
// and is moved, not copied: its package may be large. A finished `Document` is not changed
// afterwards and may be read from several threads at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kovra/error.h"

namespace kovra {

// The kind of a file, chosen by the extension of its name alone (`file_kind_from_path`).
enum class FileKind : std::uint8_t { Word, Excel, PowerPoint, Text, Pdf, Image };

// The Excel-only data of a segment: which cell the text came from.
struct Cell {
  // Present when the cell's text is the shared string with this index.
  std::optional<std::size_t> shared_index;
  // The cell's `r` attribute as written (such as "B3"); empty when the cell has none.
  std::string reference;
  // The cell's `s` attribute as written; absent when the cell has none.
  std::optional<std::string> style;

  friend bool operator==(const Cell&, const Cell&) = default;
};

// One mapped piece of the document text.
//
// For a Word or PowerPoint text run (`cell` absent), [start, end) is the raw content of the text
// element in the part's XML, between the `>` of the start tag and the `<` of the end tag, with its
// references still undecoded; decoding it gives exactly the `char_len` characters at
// `char_start`. A run may be empty. For an Excel cell (`cell` present), [start, end) is the whole
// cell element, from `<c` to the end of `</c>` or of `/>`.
struct Segment {
  std::optional<Cell> cell;
  // Index of the package entry whose XML holds the piece: into `Document::entry_names` and
  // `entry_data`, and the key of that XML text in `Document::parts`.
  std::size_t entry = 0;
  // Byte range inside the part's XML text, end exclusive.
  std::size_t start = 0;
  std::size_t end = 0;
  // Position and length of the piece in `Document::text`, in characters.
  std::size_t char_start = 0;
  std::size_t char_len = 0;

  friend bool operator==(const Segment&, const Segment&) = default;
};

// A byte range inside an XML text, end exclusive.
struct ByteRange {
  std::size_t start = 0;
  std::size_t end = 0;

  friend bool operator==(const ByteRange&, const ByteRange&) = default;
};

// Where one character of a PDF text layer sits on its page: page index from 0, and the left, top,
// right and bottom edges in points (1/72 inch) from the top-left corner, y growing downwards.
// Always x0 <= x1 and y0 <= y1.
struct CharBox {
  std::uint64_t page = 0;
  float x0 = 0;
  float y0 = 0;
  float x1 = 0;
  float y1 = 0;

  friend bool operator==(const CharBox&, const CharBox&) = default;
};

// A page's width and height in points.
struct PageSize {
  float width = 0;
  float height = 0;

  friend bool operator==(const PageSize&, const PageSize&) = default;
};

// What a PDF read through its text layer carries along.
struct PdfTextLayer {
  std::string bytes;                          // the whole PDF file, for rendering its pages later
  std::string text;                           // equal to the document's text
  std::vector<std::optional<CharBox>> chars;  // one per character of `text`; none without a box
  std::vector<PageSize> page_sizes;           // one per page
};

// An 8-bit RGB picture: rows from the top, pixels from the left, three bytes (R, G, B) each.
struct RgbImage {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> pixels;  // width * height * 3 bytes
};

// One recognised line of text, in pixels of the page image.
struct OcrLine {
  std::string text;
  // One estimated x centre per character of `text`; empty when they do not match one to one.
  std::vector<float> char_xs;
  std::uint32_t x0 = 0;
  std::uint32_t y0 = 0;
  std::uint32_t x1 = 0;
  std::uint32_t y1 = 0;
  float confidence = 0;  // mean probability of the characters read; 0 when none was read
};

// One recognised page: the image as recognition saw it, and its lines in the order found.
struct OcrPage {
  RgbImage image;
  std::vector<OcrLine> lines;
};

// Where a character of a recognised text came from: page, line of that page, character of that
// line's trimmed text.
struct OcrCharRef {
  std::size_t page = 0;
  std::size_t line = 0;
  std::size_t index = 0;

  friend bool operator==(const OcrCharRef&, const OcrCharRef&) = default;
};

// What a document read by character recognition carries along.
struct OcrLayout {
  std::vector<OcrPage> pages;
  // One entry per character of the document's text; none for characters the assembly inserted.
  std::vector<std::optional<OcrCharRef>> char_map;
};

// Called by loading with (done, total) pages while character recognition runs; a caller that
// wants no progress passes one that does nothing. Called on the loading thread.
using ProgressFn = std::function<void(std::size_t done, std::size_t total)>;

// One loaded file.
struct Document {
  FileKind kind = FileKind::Text;
  // The extracted text; every position into it is a character index.
  std::string text;
  // The mapped pieces of `text`, in text order, not overlapping; empty unless the kind is Word,
  // Excel or PowerPoint.
  std::vector<Segment> segments;
  // Every entry of the Open XML package, in archive order (for a converted 97-2003 file: of the
  // converted package), with its complete decompressed bytes.
  std::vector<std::string> entry_names;
  std::vector<std::string> entry_data;
  // The XML text of every part that the reader parsed, by entry index.
  std::map<std::size_t, std::string> parts;
  // Excel: the entry index of the shared-string part, when there is one.
  std::optional<std::size_t> shared_strings;
  // Excel: the byte range of every item of the shared-string part's XML, in item order, so that
  // the list index is the shared-string index.
  std::vector<ByteRange> shared_string_ranges;
  // The lowercased extension of the source when a copy is written in another format (97-2003
  // Office files, PDFs and images); absent for Open XML and text files.
  std::optional<std::string> converted_from;
  // Present when `text` came from character recognition.
  std::unique_ptr<OcrLayout> ocr;
  // Present when `text` came from a PDF's text layer through the PDF library.
  std::unique_ptr<PdfTextLayer> pdf;

  // True exactly when `ocr` is present.
  bool has_ocr() const { return ocr != nullptr; }
};

// The kind of a file by the extension of its last path component, ASCII letters lowercased:
//   doc docx docm -> Word      xls xlsx xlsm -> Excel     ppt pptx pptm -> PowerPoint
//   md txt csv -> Text         pdf -> Pdf                 jpg jpeg png tif tiff bmp webp -> Image
// Anything else fails with "不支持的文件类型：." followed by the lowercased extension (nothing
// after the dot for a name without one). Never looks at the file itself.
Result<FileKind> file_kind_from_path(const std::filesystem::path& path);

// The extension of the last path component with ASCII letters lowercased: the text after its last
// dot, empty when there is none or when it is not valid UTF-8.
std::string lowercase_extension(const std::filesystem::path& path);

}  // namespace kovra
