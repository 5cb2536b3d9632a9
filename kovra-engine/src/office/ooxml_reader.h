// The Open XML reader: the bytes of a Word, Excel or PowerPoint package (2007 and later) become a
// `Document` (kovra/documents.h) with every entry of the package, the XML text of the parts that
// carry document text, the one text that detection reads, and a `Segment` for every piece of that
// text naming the bytes of the part it came from. Writing back works from those segments, so the
// rules here (where a piece comes from, which separators stand between pieces) are a contract with
// the writer.
//
// The reader never parses XML. It scans the raw text of each part with the patterns of
// reader_patterns.h and decodes references only inside the pieces it takes:
//   Word        word/document.xml first, then the other body parts by name (headers, footers,
//               footnotes, endnotes, comments); runs of w:t and w:delText; a line feed for each
//               paragraph end, w:br and w:cr, a tab for w:tab; table cells end in a tab and rows
//               in a line feed.
//   PowerPoint  slides in number order, then notes pages, then comments; runs of a:t and p:text;
//               a line feed for each paragraph end and a:br; tables as in Word.
//   Excel       excel_reader.h.
// Each part's text ends with one more line feed; the text is never trimmed.
//
// Stateless apart from the compiled patterns; safe to call from any thread.
#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "kovra/documents.h"
#include "kovra/error.h"

namespace kovra {

// The package in `bytes` read as a document of `kind` (Word, Excel or PowerPoint; any other kind
// gets the entries and an empty text). Fails with office_messages::kNotOfficeFile when the bytes
// are not a ZIP archive, with the ZIP reader's error for an entry that cannot be read or an
// archive beyond its caps, with kPasswordProtected for a package holding "EncryptedPackage", with
// kNoWordBody, kNoSlides or kNoWorksheets when the text parts are missing, with the part's name
// and kNotUtf8Suffix for a part to be read that is not UTF-8. Nothing of a failed read survives.
Result<Document> read_ooxml(FileKind kind, std::string_view bytes);

// The bytes of entry `entry` of the document under construction as text, or the error "NAME 不是
// UTF-8" (office_messages::kNotUtf8Suffix). The view points into `doc.entry_data`.
Result<std::string_view> read_zip_text_part(const Document& doc, std::size_t entry);

// Whether an entry name is a Word part whose text is read.
bool word_part_filter(std::string_view name);

// The order Word parts are read in: "word/document.xml" first, the others by their bytes, a name
// before the longer names it is a prefix of.
bool part_name_order(std::string_view a, std::string_view b);

// The sort key of a PowerPoint part: slides (kind 0), notes pages (1), comments (2); the number
// that ends the name (0 when there is none or it does not fit in 32 bits); the entry index.
struct PptPartKey {
  std::uint32_t kind = 0;
  std::uint32_t number = 0;
  std::size_t entry = 0;
  auto operator<=>(const PptPartKey&) const = default;
};
std::optional<PptPartKey> ppt_part_order(std::string_view name, std::size_t entry);

// The decimal number written with the ASCII digits `digits`, or 0 when it is empty, holds another
// character or does not fit in 32 bits.
std::uint32_t part_number(std::string_view digits);

}  // namespace kovra
