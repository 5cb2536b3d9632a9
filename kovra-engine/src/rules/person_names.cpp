// The person-pattern pass and the acceptance helpers shared by all name passes
// (see person_names.h).
#include "rules/person_names.h"

#include <algorithm>
#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kovra/text.h"
#include "lexicon/surname_chars.h"
#include "lexicon/surnames.h"
#include "rules/person_name_patterns.h"
#include "rules/person_name_words.h"
#include "rules/table_columns.h"
#include "text/span_words.h"

namespace kovra {

namespace {

// The compound (two-character) entries of SURNAMES, built once.
const std::vector<std::u32string>& compound_surnames() {
  static const std::vector<std::u32string> names = [] {
    std::vector<std::u32string> out;
    std::string_view rest = SURNAMES;
    while (!rest.empty()) {
      const std::size_t bar = rest.find('|');
      std::u32string decoded = decode_utf8(rest.substr(0, bar));
      if (decoded.size() == 2) out.push_back(std::move(decoded));
      rest = bar == std::string_view::npos ? std::string_view{} : rest.substr(bar + 1);
    }
    return out;
  }();
  return names;
}

// The number of characters of the surname `text` begins with: 2 for a compound surname, 1 for a
// one-character surname, 0 when it begins with none.
std::size_t surname_length(std::u32string_view text) {
  for (const std::u32string& compound : compound_surnames()) {
    if (text.starts_with(compound)) return 2;
  }
  return !text.empty() && is_surname_char(text.front()) ? 1 : 0;
}

}  // namespace

bool has_name_shape(std::u32string_view text) {
  const std::size_t surname = surname_length(text);
  return surname > 0 && text.size() >= surname + 1 && text.size() <= surname + 2 &&
         std::ranges::all_of(text, is_han);
}

void push_person(const TextIndex& index, std::vector<Span>& out, std::uint64_t start,
                 std::uint64_t end) {
  if (start >= end || end > index.size()) return;
  const std::u32string_view name = std::u32string_view(index.chars).substr(start, end - start);
  if (span_words::starts_with_any(name, NAME_FALSE_PREFIXES)) return;
  if (continues_common_word(index, start)) return;
  if (name.size() >= 2 && span_words::in_chars(name[0], AMBIGUOUS_SURNAMES) &&
      span_words::in_chars(name[1], AMBIGUOUS_FOLLOWERS)) {
    return;
  }
  out.push_back(Span{start, end, Kind::Person, Source::Rule});
}

namespace {

using span_words::in_chars;

// The character range of a match's group 1, or of the whole match when `group` is 0.
struct CharRange {
  std::uint64_t start;
  std::uint64_t end;
};

CharRange char_range(const TextIndex& index, const RegexMatch& m, std::size_t group) {
  if (group == 0) return {index.char_at_byte(m.start), index.char_at_byte(m.end)};
  const RegexMatch::Group g = m.group(group);
  return {index.char_at_byte(g.start), index.char_at_byte(g.end)};
}

// The name a label's value holds, when the value is ended: the value is the run of Han characters
// from `start` and must be followed by the end of the text or a character that is neither letter
// nor digit (punctuation, a blank, a line end). The whole value when it has the shape of a name;
// the part after a leading department (房产科王立新) when that part has it; else none.
std::optional<CharRange> labelled_value_name(const TextIndex& index, std::uint64_t start) {
  const std::u32string_view chars(index.chars);
  std::uint64_t end = start;
  while (end < chars.size() && is_han(chars[end])) ++end;
  if (end == start || (end < chars.size() && is_alphanumeric(chars[end]))) return std::nullopt;
  const std::u32string_view value = chars.substr(start, end - start);
  if (has_name_shape(value)) return CharRange{start, end};
  for (std::size_t k = 1; k + 1 < value.size() && k <= 5; ++k) {
    if (in_chars(value[k], DEPARTMENT_END_CHARS) && has_name_shape(value.substr(k + 1))) {
      return CharRange{start + k + 1, end};
    }
  }
  return std::nullopt;
}

// Whether a position lies on the header line of a table (编号 姓名 成绩), whose cells head columns
// and hold no names. Remembers the last line it looked at, so that the names of one pass, which
// come in text order, cost one look per line.
class TableHeaderLines {
 public:
  explicit TableHeaderLines(const TextIndex& index) : chars_(index.chars) {}

  bool contains(std::uint64_t pos) {
    if (!(begin_ <= pos && pos < end_)) {
      const std::size_t feed = pos == 0 ? std::u32string_view::npos : chars_.rfind(U'\n', pos - 1);
      begin_ = feed == std::u32string_view::npos ? 0 : feed + 1;
      const std::size_t next = chars_.find(U'\n', pos);
      end_ = next == std::u32string_view::npos ? chars_.size() : next;
      std::u32string_view line = chars_.substr(begin_, end_ - begin_);
      if (line.ends_with(U'\r')) line.remove_suffix(1);
      header_ = is_table_header_line(line);
    }
    return header_;
  }

 private:
  std::u32string_view chars_;
  std::uint64_t begin_ = 0;
  std::uint64_t end_ = 0;  // empty range: nothing looked at yet
  bool header_ = false;
};

// Sub-passes A, B and C share this shape: group 1 of every match goes to push_person, after
// `adjust` has had its say on the range.
template <class Adjust>
void push_group_names(const TextIndex& index, std::vector<Span>& out, const Regex& re,
                      Adjust adjust) {
  re.for_each(index.text, [&](const RegexMatch& m) {
    if (!m.group(1).matched()) return;
    CharRange r = char_range(index, m, 1);
    if (!adjust(r)) return;
    if (r.start < r.end) push_person(index, out, r.start, r.end);
  });
}

// Sub-pass A': a label with a colon or blanks before a value that is a name as it stands, also
// where a character of the name is one that never continues a name in running text (生 of 先生,
// 在, 理 of 经理), and the signer's name after a signature label (乙方（签字）：张三).
// A name that sub-pass A already appended (`from_a`: its spans, in text order) is not appended
// again; both passes walk the text in order, so one cursor over `from_a` finds it.
void push_labelled_values(const TextIndex& index, std::vector<Span>& out, TableHeaderLines& headers,
                          std::span<const Span> from_a) {
  std::size_t cursor = 0;
  labelled_value_regex().for_each(
      index.text,
      [&](const RegexMatch& m) {
        const std::uint64_t start = index.char_at_byte(m.end);
        const std::optional<CharRange> name = labelled_value_name(index, start);
        if (!name || headers.contains(name->start)) return;
        while (cursor < from_a.size() && from_a[cursor].start < name->start) ++cursor;
        for (std::size_t i = cursor; i < from_a.size() && from_a[i].start == name->start; ++i) {
          if (from_a[i].end == name->end) return;
        }
        push_person(index, out, name->start, name->end);
      },
      false);
}

// Sub-pass C: a three-character group that starts with a character which is no one-character
// surname but is followed by one began with a compound surname and one more character (宇文化);
// the name then starts at the second character.
void skip_compound_head(const TextIndex& index, CharRange& r) {
  if (r.end - r.start == 3 && !is_surname_char(index.chars[r.start]) &&
      is_surname_char(index.chars[r.start + 1])) {
    ++r.start;
  }
}

// Sub-pass C: 和 joins two names (张三和李四的电话) more often than it begins one; a group of three
// characters that begins with it holds the name after it.
void skip_joining_and(const TextIndex& index, CharRange& r) {
  if (r.end - r.start == 3 && index.chars[r.start] == U'和') ++r.start;
}

// Sub-pass C: the names joined to a found name by 和, 与, 及 or 、 before it (张三和李四的电话,
// 张三、 王五和李四的电话): each a surname and one or two Han characters that continue a name,
// found walking back from the name; the walk ends at the first place that holds no such name.
void push_joined_names(const TextIndex& index, std::vector<Span>& out, std::uint64_t start) {
  const std::u32string_view chars(index.chars);
  const auto name_char = [](char32_t c) { return is_han(c) && !in_chars(c, NAME_STOP_CHARS); };
  while (start >= 3 && in_chars(chars[start - 1], U"和与及、")) {
    const std::uint64_t joint = start - 1;
    std::uint64_t found = joint;
    for (const std::uint64_t length : {3, 2}) {
      if (joint < length) continue;
      const std::u32string_view name = chars.substr(joint - length, length);
      if (std::ranges::all_of(name.substr(1), name_char) && surname_length(name) == 1 &&
          !in_chars(name[0], AMBIGUOUS_SURNAMES)) {
        found = joint - length;
        break;
      }
    }
    if (found == joint) return;
    const std::size_t before = out.size();
    push_person(index, out, found, joint);
    if (out.size() == before) return;
    start = found;
  }
}

bool is_lao_xiao(char32_t c) { return c == U'老' || c == U'小'; }

// Sub-pass E: a surname and a title (明律师) whose surname character follows another surname
// (赵明律师, 王小明律师) is the end of a full name: the name, without the title, when it passes
// the acceptance test. The three-character name is tried first, so that it covers the other.
bool push_full_name_before_title(const TextIndex& index, std::vector<Span>& out, std::uint64_t s) {
  const std::u32string_view chars(index.chars);
  const auto plain_surname = [](char32_t c) {
    return is_surname_char(c) && !in_chars(c, AMBIGUOUS_SURNAMES);
  };
  std::uint64_t start = s;
  if (s >= 2 && plain_surname(chars[s - 2]) && is_han(chars[s - 1]) &&
      !in_chars(chars[s - 1], NAME_STOP_CHARS)) {
    start = s - 2;
  } else if (s >= 1 && plain_surname(chars[s - 1])) {
    start = s - 1;
  }
  if (start == s) return false;
  const std::size_t before = out.size();
  push_person(index, out, start, s + 1);
  return out.size() > before;
}

// The stretches of text that enumerations have already walked, by the name they share (the title
// with what follows the first character). A walk that would start inside a stretch walked for the
// same name would only append again the names that walk appended; skipping it keeps the work and
// the output linear in the text (a list of m names would otherwise give m * m / 2 spans).
using EnumerationWalks =
    std::map<std::u32string, std::pair<std::uint64_t, std::uint64_t>, std::less<>>;

// Sub-pass E for one match [s, match_end): the rejection tests, then the span and the names of
// an enumeration sharing its title (张总、李总、赵总).
void push_titled_name(const TextIndex& index, std::vector<Span>& out, std::uint64_t s,
                      std::uint64_t match_end, EnumerationWalks& walks) {
  const std::u32string_view chars(index.chars);
  const std::uint64_t n = chars.size();
  const char32_t first = chars[s];
  const bool address = is_lao_xiao(first);
  std::uint64_t e = address ? s + 2 : match_end;
  const char32_t next = e < n ? chars[e] : U' ';
  const char32_t prev = s > 0 ? chars[s - 1] : U' ';
  const std::u32string_view name = chars.substr(s + 1, e - (s + 1));

  if (first == U'任' && in_chars(prev, OFFICE_VERB_CHARS)) return;
  if (continues_common_word(index, s)) return;
  const char32_t c = address ? chars[s + 1] : first;
  if (in_chars(c, FUNCTION_CHARS)) return;
  if (address && in_chars(c, LAO_XIAO_WORD_CHARS)) return;
  if (name == U"总" && in_chars(next, ZONG_WORD_CHARS)) return;
  if (name == U"董" && next == U'事') return;
  if (name == U"工" && in_chars(next, GONG_WORD_CHARS)) return;
  if (address || !push_full_name_before_title(index, out, s)) {
    out.push_back(Span{s, e, Kind::Person, Source::Rule});
  }

  if (address || name.empty()) return;
  const auto walked = walks.find(name);
  if (walked != walks.end() && walked->second.first <= e && e <= walked->second.second) return;
  const std::uint64_t walk_start = e;
  const std::uint64_t k = name.size();
  while (e + 2 + k <= n && chars[e] == U'、' && is_han(chars[e + 1]) &&
         chars.substr(e + 2, k) == name) {
    out.push_back(Span{e + 1, e + 2 + k, Kind::Person, Source::Rule});
    e += 2 + k;
  }
  if (e > walk_start) walks.insert_or_assign(std::u32string(name), std::pair{walk_start, e});
}

}  // namespace

void detect_person_names(const TextIndex& index, std::vector<Span>& out) {
  TableHeaderLines headers(index);
  // A: after a label; a value that is a name as it stands is taken whole (蔡楚生 rather than 蔡楚),
  // a department before the name is left out (房产科王立新).
  const std::size_t before_labels = out.size();
  push_group_names(index, out, labelled_name_regex(), [&](CharRange& r) {
    if (const std::optional<CharRange> name = labelled_value_name(index, r.start)) r = *name;
    return !headers.contains(r.start);
  });
  // A': a whole name after a label, a signature.
  const std::vector<Span> from_a(out.begin() + static_cast<std::ptrdiff_t>(before_labels),
                                 out.end());
  push_labelled_values(index, out, headers, from_a);
  push_group_names(index, out, role_name_regex(),  // B: after a role or lead word
                   [&](CharRange& r) { return !headers.contains(r.start); });
  // C: before a possessive tail, with the names joined to it before.
  const std::size_t before_tails = out.size();
  push_group_names(index, out, name_before_tail_regex(), [&](CharRange& r) {
    skip_compound_head(index, r);
    skip_joining_and(index, r);
    return !headers.contains(r.start);
  });
  for (std::size_t i = before_tails, found = out.size(); i < found; ++i) {
    push_joined_names(index, out, out[i].start);
  }

  // D: surname with 先生, 女士 or 小姐, honorific included, taken as found.
  honorific_name_regex().for_each(
      index.text,
      [&](const RegexMatch& m) {
        const CharRange r = char_range(index, m, 0);
        out.push_back(Span{r.start, r.end, Kind::Person, Source::Rule});
      },
      false);

  // E: forms of address (老张, 小王) and titles (张总, 王律师).
  EnumerationWalks walks;
  titled_name_regex().for_each(
      index.text,
      [&](const RegexMatch& m) {
        const CharRange r = char_range(index, m, 0);
        if (r.end > r.start + 1) push_titled_name(index, out, r.start, r.end, walks);
      },
      false);
}

}  // namespace kovra
