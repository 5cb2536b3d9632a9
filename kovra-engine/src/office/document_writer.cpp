// write_document and apply_replacements (kovra/document_writing.h): the replacements put into the
// file's own format, and for Office packages every entry written back with its metadata scrubbed
// and its link texts rewritten.
#include <set>

#include "kovra/document_writing.h"
#include "kovra/text.h"
#include "office/docx_builder.h"
#include "office/link_rewrite.h"
#include "office/metadata_scrub.h"
#include "office/segment_edits.h"
#include "office/thumbnail.h"
#include "office/xml_entry_encoding.h"
#include "zip/zip_writer.h"

namespace kovra {
namespace {

Error internal_error(std::string cause) {
  return Error{ErrorKind::Plain, std::string(kWriteInternalError), {std::move(cause)}};
}

// The replacement list is sorted, without overlaps, and inside a text of `length` characters.
std::optional<Error> check_replacements(std::span<const Replacement> replacements,
                                        std::size_t length) {
  // Ranges are half-open and count characters, so touching ones pass: [0, 3) then [3, 5) is fine,
  // while [2, 5) after [0, 3) fails. An insertion with start equal to end passes too.
  // apply_replacements subtracts offsets and indexes with these numbers without checks of its own,
  // so it depends on this test.
  std::size_t previous_end = 0;
  for (std::size_t k = 0; k < replacements.size(); ++k) {
    const Replacement& r = replacements[k];
    if (r.start < previous_end || r.end < r.start || r.end > length) {
      return internal_error("replacement " + std::to_string(k) + " [" + std::to_string(r.start) +
                            ", " + std::to_string(r.end) + ") out of order or beyond " +
                            std::to_string(length) + " characters");
    }
    previous_end = r.end;
  }
  return std::nullopt;
}

// The package fields of the document hang together as the reader builds them.
std::optional<Error> check_package(const Document& document, std::size_t length) {
  // write_package uses one index for both lists, so they must be equally long.
  if (document.entry_data.size() != document.entry_names.size()) {
    return internal_error("entry names and data differ in number");
  }
  // Segments must follow the order of the text without overlapping. Their start and end are byte
  // offsets in the part's XML, while char_start and char_len count characters of the document
  // text.
  std::size_t previous_end = 0;
  for (const Segment& s : document.segments) {
    const auto part = document.parts.find(s.entry);
    // The lookup result is tested first because the later conditions read part->second.
    if (part == document.parts.end() || s.start > s.end || s.end > part->second.size() ||
        s.char_start < previous_end || s.char_start + s.char_len > length) {
      return internal_error("segment of entry " + std::to_string(s.entry) + " at character " +
                            std::to_string(s.char_start) + " does not fit its part or the text");
    }
    previous_end = s.char_start + s.char_len;
  }
  // write_package looks parts up by entry index, so a part whose index lies past the last entry
  // would be silently left out of the archive.
  for (const auto& [entry, xml] : document.parts) {
    if (entry >= document.entry_names.size()) return internal_error("part without an entry");
  }
  if (document.shared_strings) {
    const auto part = document.parts.find(*document.shared_strings);
    if (part == document.parts.end()) return internal_error("shared-string part not parsed");
    for (const ByteRange& r : document.shared_string_ranges) {
      if (r.start > r.end || r.end > part->second.size()) {
        return internal_error("shared-string range beyond its part");
      }
    }
  }
  return std::nullopt;
}

// The metadata goes first and the links are rewritten in the result. Both steps get the entry
// name, and rewrite_links chooses its patterns by it.
std::string scrubbed_and_relinked(std::string_view name, std::string_view xml,
                                  const LinkTransform& transform) {
  return rewrite_links(name, scrub_metadata(name, xml), transform);
}

bool is_xml_entry(std::string_view name) {
  return name.ends_with(".xml") || name.ends_with(".rels");
}

// Builds a new archive with the entries in their old order and under their old names. Each entry
// takes the first branch that fits it. The document must have passed check_package, because the
// indexes are not tested again here.
Result<std::string> write_package(const Document& document,
                                  std::span<const Replacement> replacements,
                                  const LinkTransform& transform) {
  // Replacements count characters but the text is UTF-8, so this table turns character positions
  // into byte positions.
  const std::vector<std::size_t> offsets = char_byte_offsets(document.text);
  const std::map<std::size_t, std::string> parts =
      edited_parts(document, segment_new_texts(document, offsets, replacements));

  // Stays empty when the package has no such entry; with duplicates the last one counts.
  std::string_view package_rels;
  for (std::size_t j = 0; j < document.entry_names.size(); ++j) {
    if (document.entry_names[j] == "_rels/.rels") package_rels = document.entry_data[j];
  }
  const std::vector<std::string> thumbnails_list =
      thumbnail_entries(document.entry_names, package_rels);
  const std::set<std::string, std::less<>> thumbnails(thumbnails_list.begin(),
                                                      thumbnails_list.end());

  ZipWriter zip;
  for (std::size_t j = 0; j < document.entry_names.size(); ++j) {
    const std::string& name = document.entry_names[j];
    const std::string& data = document.entry_data[j];
    std::string content;
    // The edited text has to be looked up before the parsed one: a changed part is in both maps,
    // and taking document.parts first would drop its replacements.
    if (const auto edited = parts.find(j); edited != parts.end()) {
      content = scrubbed_and_relinked(name, edited->second, transform);
    } else if (const auto parsed = document.parts.find(j); parsed != document.parts.end()) {
      content = scrubbed_and_relinked(name, parsed->second, transform);
    } else if (is_xml_entry(name)) {
      // XML entries that the reader did not parse exist just as raw bytes in whatever encoding
      // they use, so the rewriting runs inside a helper that hands it the text.
      content = rewrite_in_own_encoding(data, [&](std::string_view xml) {
                  return scrubbed_and_relinked(name, xml, transform);
                }).value_or(data);
    } else if (thumbnails.contains(name)) {
      content = blank_picture_like(name, data);
    } else {
      content = data;
    }
    // The first entry that cannot be added ends the writing, and its error goes to the caller.
    if (Result<void> added = zip.add(name, content); !added) return fail(added.error());
  }
  return std::move(zip).finish();
}

// A Word document of the text: one paragraph per line.
Result<std::string> write_text_as_docx(std::string_view text) {
  std::vector<WordBlock> blocks;
  std::size_t from = 0;
  while (true) {
    const std::size_t feed = text.find('\n', from);
    // On the last line feed is npos, and npos - from is still at least the length left, so substr
    // takes the rest. "a\n\nb" gives three paragraphs, the middle one empty, and an empty text
    // gives one empty paragraph.
    blocks.push_back(WordParagraph{std::string(text.substr(from, feed - from))});
    if (feed == std::string_view::npos) break;
    from = feed + 1;
  }
  return build_docx(blocks);
}

}  // namespace

// Copies the text between replacements and puts each new text in place of its range. In "añb" the
// character offsets are 0, 1, 3, 4, so replacing [1, 2) by "x" copies byte 0, adds "x" and resumes
// at byte 3, giving "axb". The ranges must be sorted and inside the text.
std::string apply_replacements(std::string_view text, std::span<const Replacement> replacements) {
  const std::vector<std::size_t> offsets = char_byte_offsets(text);
  std::string out;
  out.reserve(text.size());
  std::size_t copied = 0;  // in characters
  for (const Replacement& r : replacements) {
    out.append(text.substr(offsets[copied], offsets[r.start] - offsets[copied]));
    out += r.text;
    copied = r.end;
  }
  // A replacement may reach the end of the text, so the offset table needs an entry for the
  // position after the last character.
  out.append(text.substr(offsets[copied]));
  return out;
}

Result<std::string> write_document(const Document& document,
                                   std::span<const Replacement> replacements,
                                   const LinkTransform& link_transform) {
  const std::size_t length = utf8_length(document.text);
  // This comes before the switch because each kind of file uses the ranges as indexes.
  if (std::optional<Error> bad = check_replacements(replacements, length)) return fail(*bad);
  switch (document.kind) {
    case FileKind::Text:
      return apply_replacements(document.text, replacements);
    case FileKind::Pdf:
    case FileKind::Image:
      // These kinds are not written back in their own format; the result is a new Word file, and
      // the link transform plays no part in it.
      return write_text_as_docx(apply_replacements(document.text, replacements));
    case FileKind::Word:
    case FileKind::Excel:
    case FileKind::PowerPoint:
      break;
  }
  // Just the Office kinds get here, since the package fields are used by write_package alone.
  if (std::optional<Error> bad = check_package(document, length)) return fail(*bad);
  return write_package(document, replacements, link_transform);
}

}  // namespace kovra
