// Reading an Open XML package: the entries, then the text of its Word or PowerPoint parts (the
// Excel parts are read by excel_reader.cpp).

#include "office/ooxml_reader.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "office/excel_reader.h"
#include "office/messages.h"
#include "office/reader_patterns.h"
#include "office/text_builder.h"
#include "office/xml_text.h"
#include "zip/zip_reader.h"

namespace kovra {
namespace {

// Compared as an exact name, both when sorting the Word parts and when checking that the body
// exists.
constexpr std::string_view kWordBody = "word/document.xml";
constexpr std::string_view kEncryptedPackage = "EncryptedPackage";

// The returned view points into `subject`, so it must not outlive that string. A group that took
// no part in the match gives an empty view.
std::string_view group_text(std::string_view subject, const RegexMatch::Group& g) {
  return g.matched() ? subject.substr(g.start, g.end - g.start) : std::string_view{};
}

// Step 1 and 2 of every read: all entries, names and decompressed bytes, in archive order.
Result<void> load_entries(std::string_view bytes, Document& doc) {
  Result<ZipReader> zip = ZipReader::open(bytes);
  if (!zip) {
    // Only the format error is replaced by the user's message; other kinds, such as an exceeded
    // cap, pass through as the ZIP reader gave them.
    if (zip.error().kind == ErrorKind::Format) {
      return fail(ErrorKind::Format, std::string(office_messages::kNotOfficeFile));
    }
    return fail(zip.error());
  }
  // The two lists run in parallel: index i names the same entry in both. Segments, `doc.parts` and
  // the sort keys all refer to entries by this index, so neither list may be reordered or thinned
  // out later.
  doc.entry_names.reserve(zip->entry_count());
  doc.entry_data.reserve(zip->entry_count());
  for (std::size_t i = 0; i < zip->entry_count(); ++i) {
    Result<ZipEntry> entry = zip->read(i);
    if (!entry) return fail(entry.error());
    doc.entry_names.push_back(std::move(entry->name));
    doc.entry_data.push_back(std::move(entry->data));
  }
  return {};
}

// Whether a match of the Word or PowerPoint text pattern is a text element: every separator is an
// end tag ("</w:p>") or an empty element ("<w:tab/>"), and a text element is neither.
bool is_text_run(std::string_view tag) { return !tag.starts_with("</") && !tag.ends_with("/>"); }

// Appends the run of the text element `m` and its segment.
void take_run(std::string_view xml, const RegexMatch& m, std::size_t entry, TextBuilder& text,
              Document& doc) {
  // `raw` is the byte range in the XML before decoding, while `length` counts decoded characters,
  // so the two sizes can differ: "A&amp;B" covers 7 bytes but yields 3 characters.
  const RegexMatch::Group raw = reader_patterns::element_content(xml, m);
  const std::string run = xml_unescape(group_text(xml, raw));
  const std::size_t length = utf8_length(run);
  // The segment is recorded before the append because `text.chars()` must still be the position
  // where this run starts. After the append it would be the position behind the run.
  doc.segments.push_back(Segment{std::nullopt, entry, raw.start, raw.end, text.chars(), length});
  text.append(run, length);
  text.keep_all();
}

// What a separator match of a Word or PowerPoint part adds, decided from its text alone.
void take_separator(std::string_view tag, TextBuilder& text) {
  // Breaks are matched by prefix because they may carry attributes, as in <w:br w:type="page"/>.
  if (tag == "</w:p>" || tag == "</a:p>" || tag == "<w:cr/>" || tag.starts_with("<w:br") ||
      tag.starts_with("<a:br")) {
    text.append_separator('\n');
  } else if (tag == "<w:tab/>") {
    text.append_separator('\t');
  } else if (tag == "</w:tc>" || tag == "</a:tc>") {
    // The cell's last paragraph has already added a line feed, which gives way to the tab; the row
    // end then swaps the last cell's tab for a line feed. So "A" followed by </w:p></w:tc></w:tr>
    // goes through "A\n" and "A\t" to "A\n".
    text.drop_final('\n');
    text.append_separator('\t');
  } else if (tag == "</w:tr>" || tag == "</a:tr>") {
    text.drop_final('\t');
    text.append_separator('\n');
  }
  // "</p:text>" on its own adds nothing.
}

// Reads the parts `entries`, in that order, with the text pattern `pattern`.
Result<void> read_text_parts(const std::vector<std::size_t>& entries, const Regex& pattern,
                             Document& doc) {
  // One builder serves all the parts, so segment positions run on from part to part through the
  // single text.
  TextBuilder text(doc.text);
  for (std::size_t entry : entries) {
    Result<std::string_view> part = read_zip_text_part(doc, entry);
    if (!part) return fail(part.error());
    // A copy, because `doc.entry_data` keeps the original bytes while this string ends up in
    // `doc.parts`. Segments store offsets rather than views, so moving the string afterwards
    // leaves them valid.
    std::string xml(*part);
    // The search reports only where each match lies; `take_run` works out the content range itself
    // from the match.
    pattern.for_each(
        xml,
        [&](const RegexMatch& m) {
          const std::string_view tag = std::string_view(xml).substr(m.start, m.end - m.start);
          if (is_text_run(tag)) {
            take_run(xml, m, entry, text, doc);
          } else {
            take_separator(tag, text);
          }
        },
        /*groups=*/false);
    // Added even for a part without text. A part ending in a paragraph therefore closes with two
    // line feeds, one for the paragraph and one for the part.
    text.append_separator('\n');
    doc.parts.emplace(entry, std::move(xml));
  }
  return {};
}

Result<void> read_word(Document& doc) {
  std::vector<std::size_t> parts;
  for (std::size_t i = 0; i < doc.entry_names.size(); ++i) {
    if (word_part_filter(doc.entry_names[i])) parts.push_back(i);
  }
  // The stable sort keeps entries that share a name in archive order.
  std::stable_sort(parts.begin(), parts.end(), [&](std::size_t a, std::size_t b) {
    return part_name_order(doc.entry_names[a], doc.entry_names[b]);
  });
  // Headers, notes or comments alone do not make a document: without the body the read fails
  // before any text is taken.
  const bool has_body = std::any_of(parts.begin(), parts.end(),
                                    [&](std::size_t i) { return doc.entry_names[i] == kWordBody; });
  if (!has_body) return fail(ErrorKind::Format, std::string(office_messages::kNoWordBody));
  return read_text_parts(parts, reader_patterns::word_text(), doc);
}

Result<void> read_powerpoint(Document& doc) {
  std::vector<PptPartKey> keys;
  for (std::size_t i = 0; i < doc.entry_names.size(); ++i) {
    if (std::optional<PptPartKey> key = ppt_part_order(doc.entry_names[i], i)) {
      keys.push_back(*key);
    }
  }
  // The entry index is the last field of the key, so no two keys are equal and a plain sort gives
  // a fixed order.
  std::sort(keys.begin(), keys.end());
  // After the sort the lowest kind stands first, so a first key that is not a slide means there
  // are none. The empty check must come before `front()`.
  if (keys.empty() || keys.front().kind != 0) {
    return fail(ErrorKind::Format, std::string(office_messages::kNoSlides));
  }
  std::vector<std::size_t> parts;
  parts.reserve(keys.size());
  for (const PptPartKey& key : keys) parts.push_back(key.entry);
  return read_text_parts(parts, reader_patterns::ppt_text(), doc);
}

}  // namespace

Result<std::string_view> read_zip_text_part(const Document& doc, std::size_t entry) {
  // `entry` is not range-checked; it must be an index into the entry lists.
  const std::string& bytes = doc.entry_data[entry];
  if (!utf8_valid(bytes)) {
    return fail(ErrorKind::Format,
                doc.entry_names[entry] + std::string(office_messages::kNotUtf8Suffix));
  }
  return std::string_view(bytes);
}

bool word_part_filter(std::string_view name) {
  return reader_patterns::word_parts().find(name, 0, /*groups=*/false).has_value();
}

bool part_name_order(std::string_view a, std::string_view b) {
  // When both names are the body this answers false, as a sort's comparison must for equal items.
  // The rest compare by bytes, so "word/footer10.xml" comes before "word/footer2.xml".
  if (a == kWordBody || b == kWordBody) return a == kWordBody && b != kWordBody;
  return a < b;
}

std::uint32_t part_number(std::string_view digits) {
  if (digits.empty()) return 0;
  std::uint64_t value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return 0;
    value = value * 10 + static_cast<unsigned>(c - '0');
    // Checked after every digit, so the 64-bit value cannot overflow however long the input is:
    // "4294967295" is kept, "4294967296" gives 0.
    if (value > 0xFFFF'FFFFu) return 0;
  }
  return static_cast<std::uint32_t>(value);
}

std::optional<PptPartKey> ppt_part_order(std::string_view name, std::size_t entry) {
  const std::optional<RegexMatch> m = reader_patterns::ppt_parts().find(name);
  if (!m) return std::nullopt;
  const std::string_view folder = group_text(name, m->group(1));
  PptPartKey key;
  key.kind = folder.starts_with("slides") ? 0 : folder.starts_with("notes") ? 1 : 2;
  // The number is compared as a value, so slide 2 sorts before slide 10, which byte order would
  // reverse. An unmatched group gives an empty text and thus 0.
  key.number = part_number(group_text(name, m->group(3)));
  key.entry = entry;
  return key;
}

Result<Document> read_ooxml(FileKind kind, std::string_view bytes) {
  Document doc;
  doc.kind = kind;
  if (Result<void> loaded = load_entries(bytes, doc); !loaded) return fail(loaded.error());
  if (std::find(doc.entry_names.begin(), doc.entry_names.end(), kEncryptedPackage) !=
      doc.entry_names.end()) {
    return fail(ErrorKind::Format, std::string(office_messages::kPasswordProtected));
  }
  // Starts out as success, so a kind without a case below returns its entries with an empty text.
  Result<void> read;
  switch (kind) {
    case FileKind::Word:
      read = read_word(doc);
      break;
    case FileKind::PowerPoint:
      read = read_powerpoint(doc);
      break;
    case FileKind::Excel:
      read = read_excel(doc);
      break;
    default:
      break;
  }
  // `doc` is local, so text and segments gathered before a later part failed are discarded with
  // it.
  if (!read) return fail(read.error());
  return doc;
}

}  // namespace kovra
