/*
 * Turns replacements into rewritten package parts in two steps. `segment_new_texts` walks segments
 * and replacements side by side and works in character positions, using the table from
 * `char_byte_offsets` to cut the text. `edited_parts` takes its result, still keyed by segment
 * index, turns each new text into a byte-range edit grouped by part, and lets `apply_edits` splice
 * the edits into a copy of the XML.
 */
#include "office/segment_edits.h"

#include <algorithm>
#include <set>

#include "office/xml_text.h"

namespace kovra {
namespace {

constexpr std::string_view kXmlSpacePreserve = " xml:space=\"preserve\"";
constexpr std::string_view kBlankSharedString = "<si><t></t></si>";

// The markup that takes the place of an Excel cell element.
std::string inline_string_cell(const Cell& cell, std::string_view text) {
  // The text moves into the cell itself, so other cells that use the same shared string are not
  // affected. Only the text is escaped here; reference and style are written as they are held.
  std::string xml = "<c r=\"" + cell.reference + "\"";
  if (cell.style) xml += " s=\"" + *cell.style + "\"";
  xml += " t=\"inlineStr\"><is><t xml:space=\"preserve\">";
  xml += xml_escape(text);
  xml += "</t></is></c>";
  return xml;
}

// Where xml:space="preserve" goes into the text tag of a Word run whose content starts at byte
// `start` of `xml`: before the first ">" or blank after the tag's "<" (at `start` when there is
// none); none when the tag already has xml:space or no "<" stands before `start`.
std::optional<std::size_t> xml_space_insertion(std::string_view xml, std::size_t start) {
  const std::size_t open = xml.substr(0, start).rfind('<');
  if (open == std::string_view::npos) return std::nullopt;
  const std::string_view tag = xml.substr(open, start - open);
  if (tag.find("xml:space") != std::string_view::npos) return std::nullopt;
  // For "<w:t>" the result is the offset of ">", giving `<w:t xml:space="preserve">`; the inserted
  // constant brings its own leading blank.
  const std::size_t stop = tag.find_first_of("> ", 1);
  return stop == std::string_view::npos ? start : open + stop;
}

bool begins_or_ends_with_blank(std::string_view text) {
  return !text.empty() && (text.front() == ' ' || text.back() == ' ');
}

// One edit of a part's text: the bytes [start, end) become `markup`, and `insert_at` (when set,
// at or before `start`) receives xml:space="preserve".
struct PartEdit {
  std::size_t start = 0;
  std::size_t end = 0;
  std::string markup;
  std::optional<std::size_t> insert_at;
};

std::string apply_edits(std::string_view xml, std::vector<PartEdit>& edits) {
  // Order matters because the output is written in one forward pass. The ranges of one part must
  // not overlap: `e.start - copied` is unsigned.
  std::sort(edits.begin(), edits.end(),
            [](const PartEdit& a, const PartEdit& b) { return a.start < b.start; });
  std::string out;
  out.reserve(xml.size());
  std::size_t copied = 0;
  for (const PartEdit& e : edits) {
    // An insertion point before `copied` is passed over, since those bytes are already written.
    if (e.insert_at && *e.insert_at >= copied) {
      out.append(xml.substr(copied, *e.insert_at - copied));
      out.append(kXmlSpacePreserve);
      copied = *e.insert_at;
    }
    out.append(xml.substr(copied, e.start - copied));
    out.append(e.markup);
    copied = e.end;
  }
  out.append(xml.substr(copied));
  return out;
}

}  // namespace

std::vector<std::size_t> char_byte_offsets(std::string_view text) {
  std::vector<std::size_t> offsets;
  offsets.reserve(text.size() + 1);
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Bytes of the form 10xxxxxx continue a character; every other byte starts one. "aé中" gives 0,
    // 1, 3 and the final 6.
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) offsets.push_back(i);
  }
  offsets.push_back(text.size());
  return offsets;
}

std::map<std::size_t, std::string> segment_new_texts(const Document& document,
                                                     const std::vector<std::size_t>& offsets,
                                                     std::span<const Replacement> replacements) {
  const std::string_view text = document.text;
  const auto chars = [&](std::size_t from, std::size_t to) {
    return text.substr(offsets[from], offsets[to] - offsets[from]);
  };
  std::map<std::size_t, std::string> new_texts;
  // Marks replacements whose text is already written, so that one spanning several segments
  // appears only in the first.
  std::vector<bool> placed(replacements.size(), false);
  // First replacement that can still matter. It only moves forward, which relies on segments and
  // replacements both being in ascending order; the inner loop starts from it again because a
  // replacement may reach into the next segment.
  std::size_t k0 = 0;
  for (std::size_t i = 0; i < document.segments.size(); ++i) {
    const Segment& segment = document.segments[i];
    const std::size_t t = segment.char_start;
    const std::size_t h = t + segment.char_len;
    while (k0 < replacements.size() && replacements[k0].end <= t) ++k0;
    std::string out;
    std::size_t p = t;
    bool visited = false;
    for (std::size_t k = k0; k < replacements.size() && replacements[k].start < h; ++k) {
      const Replacement& r = replacements[k];
      visited = true;
      // With segments "Hello" [0, 5) and "World" [6, 11), replacing [3, 8) by "X" gives "HelX" and
      // then "rld".
      const std::size_t from = std::max(r.start, t);
      if (from > p) out.append(chars(p, from));
      if (!placed[k]) {
        out += r.text;
        placed[k] = true;
      }
      p = std::max(p, std::min(r.end, h));
    }
    // No entry means the segment stays as it is; a segment emptied by a replacement still gets an
    // entry, with an empty text.
    if (!visited) continue;
    out.append(chars(p, h));
    new_texts.emplace(i, std::move(out));
  }
  return new_texts;
}

std::map<std::size_t, std::string> edited_parts(
    const Document& document, const std::map<std::size_t, std::string>& new_texts) {
  std::map<std::size_t, std::vector<PartEdit>> edits;  // by entry index
  std::set<std::size_t> rewritten_strings;
  std::set<std::size_t> kept_strings;
  for (std::size_t i = 0; i < document.segments.size(); ++i) {
    const Segment& segment = document.segments[i];
    const auto it = new_texts.find(i);
    // Noted before untouched segments are skipped, so that cells keeping their string are counted
    // too.
    if (segment.cell && segment.cell->shared_index) {
      (it != new_texts.end() ? rewritten_strings : kept_strings)
          .insert(*segment.cell->shared_index);
    }
    if (it == new_texts.end()) continue;
    const std::string& xml = document.parts.at(segment.entry);
    PartEdit edit{segment.start, segment.end, {}, std::nullopt};
    // For a cell the segment's range is replaced by a whole new element, for other segments by
    // escaped text alone.
    if (segment.cell) {
      edit.markup = inline_string_cell(*segment.cell, it->second);
    } else {
      edit.markup = xml_escape(it->second);
      if (document.kind == FileKind::Word && begins_or_ends_with_blank(it->second)) {
        edit.insert_at = xml_space_insertion(xml, segment.start);
      }
    }
    edits[segment.entry].push_back(std::move(edit));
  }
  if (document.shared_strings) {
    for (std::size_t index : rewritten_strings) {
      // If A1 is rewritten while B2 keeps the same string, the string stays. Once no cell keeps
      // it, blanking removes the replaced text from the shared strings part as well.
      if (kept_strings.contains(index) || index >= document.shared_string_ranges.size()) continue;
      const ByteRange& range = document.shared_string_ranges[index];
      edits[*document.shared_strings].push_back(
          {range.start, range.end, std::string(kBlankSharedString), std::nullopt});
    }
  }
  std::map<std::size_t, std::string> parts;
  for (auto& [entry, part_edits] : edits) {
    parts.emplace(entry, apply_edits(document.parts.at(entry), part_edits));
  }
  return parts;
}

}  // namespace kovra
