/*
 * Finds listed organisation names in a text. The list text is split into entries, which are
 * compiled once into a shared matcher; its hits come as byte offsets and are converted to
 * character positions before they are filtered and returned as spans.
 */
#include "orgs/org_list.h"

#include <cstdint>
#include <optional>

#include "kovra/text.h"
#include "orgs/org_list_data.h"
#include "text/span_words.h"

namespace kovra {
namespace {}  // namespace

std::vector<std::string> parse_org_list(std::string_view list) {
  std::vector<std::string> entries;
  std::size_t line_start = 0;
  while (line_start < list.size()) {
    std::size_t line_end = list.find('\n', line_start);
    if (line_end == std::string_view::npos) line_end = list.size();
    const std::string_view line = list.substr(line_start, line_end - line_start);
    line_start = line_end + 1;
    if (line.starts_with('#')) continue;
    std::size_t piece_start = 0;
    for (;;) {
      std::size_t piece_end = line.find('|', piece_start);
      if (piece_end == std::string_view::npos) piece_end = line.size();
      const std::string_view piece = trim_white(line.substr(piece_start, piece_end - piece_start));
      if (!piece.empty()) entries.emplace_back(piece);
      // The last piece ends at the line's end, so "A| B||C" yields A, B and C, and a trailing "|"
      // only adds an empty piece that is dropped.
      if (piece_end == line.size()) break;
      piece_start = piece_end + 1;
    }
  }
  return entries;
}

const Matcher& org_list_matcher() {
  static const Matcher matcher = Matcher::build(parse_org_list(BUILTIN_ORG_LIST),
                                                Matcher::Options{.ascii_case_insensitive = true});
  return matcher;
}

std::vector<Span> find_listed_orgs(const TextIndex& index) {
  std::vector<Span> out;
  for (const Matcher::Hit& hit : org_list_matcher().find_all(index.text)) {
    const std::uint64_t a = index.char_at_byte(hit.start);
    const std::uint64_t b = index.char_at_byte(hit.end);
    // Drops empty spans before chars[a] is read.
    if (a >= b) continue;
    // Entries that begin with a Latin letter or digit must stand as a whole Latin word.
    if (is_ascii_alnum(index.chars[a]) &&
        (span_words::ascii_alnum_before(index, a) || span_words::ascii_alnum_at(index, b))) {
      continue;
    }
    out.push_back(Span{a, b, Kind::Org, Source::Dict});
  }
  return out;
}

}  // namespace kovra
