// The masked-name, dotted-name and attendance-line passes (see masked_names.h), with their
// assembled patterns.
#include "rules/masked_names.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "kovra/regex.h"
#include "lexicon/surnames.h"
#include "rules/masked_name_words.h"
#include "rules/person_names.h"
#include "text/span_words.h"

namespace kovra {

namespace {

using span_words::in_chars;

const Regex& masked_name_regex() {
  // SURNAMES is a list of "|" alternatives, so it needs its own group; without it the mask would
  // bind to the last surname alone.
  static const Regex re =
      Regex::builtin(std::string("(?:") + std::string(SURNAMES) + R"()[某*＊×][\p{Han}])");
  return re;
}

const Regex& dotted_name_regex() {
  // The first run takes up to six Han characters and can swallow words before the name, which
  // detect_dotted_names trims off.
  static const Regex re = Regex::builtin(R"(\p{Han}{2,6}(?:[·•・]\p{Han}{2,8}){1,2})");
  return re;
}

const Regex& attendee_line_regex() {
  static const Regex re = Regex::builtin(
      R"((?m)^[ \t\u{3000}]*(?:出[ \t\u{3000}]*席|列[ \t\u{3000}]*席|缺[ \t\u{3000}]*席|参[ \t\u{3000}]*加|主[ \t\u{3000}]*持|记[ \t\u{3000}]*录|参会人员|与会人员|出席人员|列席人员|缺席人员)[ \t\u{3000}]*[:：]([^\n]*))");
  return re;
}

const Regex& attendee_item_regex() {
  // The delimiter after a name is consumed by the match, yet it must also open the next name, so
  // the caller resumes at the end of group 1.
  static const Regex re =
      Regex::builtin(std::string(R"((?:^|[ \t\u{3000}、，,）)])((?:)") + std::string(SURNAMES) +
                     R"()\p{Han}{1,2})(?:[（(]|[ \t\u{3000}、，,]|$))");
  return re;
}

bool is_name_dot(char32_t c) { return in_chars(c, NAME_DOTS); }
// Dots count as name characters so that trimming stops at them: 张三·买买提 is cut to ·买买提, whose empty
// first part then rejects it.
bool is_name_char(char32_t c) { return is_name_dot(c) || in_chars(c, TRANSLIT_CHARS); }

// A masked-name candidate: its range and its characters.
struct MaskedCandidate {
  std::uint64_t start;
  std::uint64_t end;
  // A view into index.chars, which also serves as the key for counting, so it is valid only while
  // the index lives.
  std::u32string_view text;
};

// True when the up to 3 characters after `end` begin with a comma and 男 or 女.
bool gender_follows(const TextIndex& index, std::uint64_t end) {
  const std::u32string_view right = span_words::after(index, end, 3);
  return right.size() >= 2 && (right[0] == U'，' || right[0] == U',') &&
         (right[1] == U'男' || right[1] == U'女');
}

}  // namespace

void detect_masked_names(const TextIndex& index, std::vector<Span>& out) {
  const std::u32string_view chars(index.chars);
  const std::uint64_t n = chars.size();
  // Candidates are collected first because the counts are complete only after the whole scan; this
  // way the first occurrence of a repeated name is kept too.
  std::vector<MaskedCandidate> candidates;
  std::map<std::u32string_view, std::size_t> counts;
  masked_name_regex().for_each(
      index.text,
      [&](const RegexMatch& m) {
        const std::uint64_t s = index.char_at_byte(m.start);
        const std::uint64_t e = index.char_at_byte(m.end);
        if (in_chars(chars[e - 1], MASKED_NAME_STOP_CHARS)) return;
        // In 张某李某 the match 张某李 ends on the surname of the next masked name, so it is dropped and
        // not counted.
        if (e < n && chars[e] == U'某') return;
        if (s > 0 && chars[s - 1] == U'某') return;
        const std::u32string_view text = chars.substr(s, e - s);
        candidates.push_back({s, e, text});
        ++counts[text];
      },
      false);
  for (const MaskedCandidate& c : candidates) {
    if (gender_follows(index, c.end) ||
        span_words::ends_with_any(span_words::before(index, c.start, 6), MASKED_NAME_LABELS) ||
        counts[c.text] >= 2) {
      out.push_back(Span{c.start, c.end, Kind::Person, Source::Rule});
    }
  }
}

void detect_dotted_names(const TextIndex& index, std::vector<Span>& out) {
  const std::u32string_view chars(index.chars);
  dotted_name_regex().for_each(
      index.text,
      [&](const RegexMatch& m) {
        // Trims running text caught by the pattern: 原告努尔·买买提 becomes 努尔·买买提.
        std::uint64_t s = index.char_at_byte(m.start);
        std::uint64_t e = index.char_at_byte(m.end);
        while (s < e && !is_name_char(chars[s])) ++s;
        while (e > s && !is_name_char(chars[e - 1])) --e;
        // Split at every dot, keeping empty parts; every part needs two characters.
        std::size_t parts = 0;
        std::size_t letters = 0;
        std::size_t translit = 0;
        std::size_t part_length = 0;
        bool short_part = false;
        // Runs one step past the last character to close the final part; i == e is tested first,
        // so chars[e] is not read.
        for (std::uint64_t i = s; i <= e; ++i) {
          if (i == e || is_name_dot(chars[i])) {
            ++parts;
            short_part = short_part || part_length < 2;
            part_length = 0;
            continue;
          }
          ++part_length;
          ++letters;
          if (in_chars(chars[i], TRANSLIT_CHARS)) ++translit;
        }
        if (parts < 2 || short_part) return;
        // The 80 % test in whole numbers, dots not counted: with 5 letters, 4 transliteration
        // characters pass (40 <= 40) and 3 fail (40 > 30).
        if (8 * letters <= 10 * translit) out.push_back(Span{s, e, Kind::Person, Source::Rule});
      },
      false);
}

void detect_attendee_names(const TextIndex& index, std::vector<Span>& out) {
  const std::string_view text = index.text;
  attendee_line_regex().for_each(text, [&](const RegexMatch& m) {
    const RegexMatch::Group g = m.group(1);
    if (!g.matched()) return;
    std::size_t line_end = g.end;
    // A line ending in CR LF ends at the CR.
    if (line_end > g.start && line_end < text.size() && text[line_end] == '\n' &&
        text[line_end - 1] == '\r') {
      // CR is not among the item pattern's delimiters, so leaving it in would lose the last name
      // of the line.
      --line_end;
    }
    const std::string_view line = text.substr(g.start, line_end - g.start);
    std::size_t pos = 0;
    while (pos <= line.size()) {
      const std::optional<RegexMatch> item = attendee_item_regex().find(line, pos);
      if (!item || !item->group(1).matched()) return;
      const RegexMatch::Group name = item->group(1);
      // The item's offsets are bytes within the line; adding g.start makes them offsets in the
      // text before they become character positions.
      push_person(index, out, index.char_at_byte(g.start + name.start),
                  index.char_at_byte(g.start + name.end));
      // Moves forward by at least a surname and one character, so the loop ends.
      pos = name.end;
    }
  });
}

}  // namespace kovra
