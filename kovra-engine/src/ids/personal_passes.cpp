// Passes 6 to 8 of the labelled identifiers: ages (written with 岁, and after an age label) and
// ethnic groups.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ids/labelled_id_passes.h"
#include "ids/labelled_id_words.h"
#include "kovra/regex.h"
#include "kovra/text.h"
#include "text/span_words.h"

namespace kovra::labelled_ids {
namespace {

using span_words::char_at;
using span_words::char_before;
using span_words::in_chars;

// The youngest and oldest ages taken as somebody's age.
constexpr int kMinAge = 1;
constexpr int kMaxAge = 120;

bool plausible_age(int value) { return value >= kMinAge && value <= kMaxAge; }

// `text` without its trailing white space.
std::u32string_view trim_white_end(std::u32string_view text) {
  while (!text.empty() && is_white_space(text.back())) text.remove_suffix(1);
  return text;
}

// `text` without its leading white space.
std::u32string_view trim_white_start(std::u32string_view text) {
  while (!text.empty() && is_white_space(text.front())) text.remove_prefix(1);
  return text;
}

// The number written by the leading ASCII digits of `text` (at most three digits are read, which
// is all an age match holds); none when `text` does not begin with an ASCII digit.
std::optional<int> leading_number(std::u32string_view text) {
  if (text.empty() || !is_ascii_digit(text.front())) return std::nullopt;
  int value = 0;
  for (std::size_t i = 0; i < text.size() && i < 3 && is_ascii_digit(text[i]); ++i) {
    value = value * 10 + static_cast<int>(text[i] - U'0');
  }
  return value;
}

// The number written by `text` when every character is an ASCII digit (at most three); none
// otherwise.
std::optional<int> ascii_number(std::u32string_view text) {
  if (text.empty() || text.size() > 3) return std::nullopt;
  int value = 0;
  for (const char32_t c : text) {
    if (!is_ascii_digit(c)) return std::nullopt;
    value = value * 10 + static_cast<int>(c - U'0');
  }
  return value;
}

// True when an age match [s, e) reads as a bound or part of a range rather than an age.
bool age_is_bound(const TextIndex& index, std::uint64_t s, std::uint64_t e) {
  const std::u32string_view after = span_words::after(index, e, 6);
  const std::u32string_view before = span_words::before(index, s, 5);

  // "18岁以上", "18岁至20岁", "18岁（含）": a range follows.
  if (span_words::starts_with_any(trim_white_start(after), AGE_RANGE_WORDS)) return true;
  if (span_words::contains(after, U"以下") || span_words::contains(after, U"以上")) return true;
  // "18-20岁", "超18岁": the number closes a range or follows a comparison.
  if (in_chars(char_before(index, s), U"超于至到-~")) return true;
  // "不满18岁", "在18岁": a comparison word right before.
  const std::u32string_view before_trimmed = trim_white_end(before);
  if (span_words::ends_with_any(before_trimmed, AGE_COMPARISON_WORDS)) return true;
  // "年满18岁的公民", "年满18岁以…": a condition, not somebody's age. Each of the three
  // characters takes three bytes, so a text that begins with one is longer than two bytes.
  if (before_trimmed.ends_with(U"年满") && !after.empty() && in_chars(after.front(), U"的以、")) {
    return true;
  }
  return false;
}

}  // namespace

void detect_ages(const TextIndex& index, std::vector<Span>& out) {
  static const Regex re = Regex::builtin(R"(\d{1,3}\s?(?:周岁|岁)(?:半|\d{1,2}个?月)?)");
  re.for_each(
      index.text,
      [&](const RegexMatch& m) {
        const std::uint64_t s = index.char_at_byte(m.start);
        const std::uint64_t e = index.char_at_byte(m.end);
        const std::u32string_view chars = std::u32string_view(index.chars).substr(s, e - s);
        const std::optional<int> value = leading_number(chars);
        if (!value || !plausible_age(*value)) return;
        // "1.5岁", "1234岁": the digits belong to a longer number.
        const std::optional<char32_t> c = char_before(index, s);
        if (c && (is_ascii_digit(*c) || *c == U'.')) return;
        if (age_is_bound(index, s, e)) return;
        push_chars(s, e, Kind::Age, out);
      },
      false);
}

void detect_labelled_ages(const TextIndex& index, std::vector<Span>& out) {
  static const Regex re = Regex::builtin(R"((?:年龄|年纪)\s?[:：]?\s?(\d{1,3}))");
  re.for_each(index.text, [&](const RegexMatch& m) {
    const RegexMatch::Group g = m.group(1);
    if (!g.matched()) return;
    const std::uint64_t start = index.char_at_byte(g.start);
    std::uint64_t end = index.char_at_byte(g.end);
    const std::optional<int> value =
        ascii_number(std::u32string_view(index.chars).substr(start, end - start));
    if (!value || !plausible_age(*value)) return;
    if (char_at(index, end) == U'岁') ++end;
    push_chars(start, end, Kind::Age, out);
  });
}

void detect_ethnic_groups(const TextIndex& index, std::vector<Span>& out) {
  static const Regex re = [] {
    std::string pattern = "(?:";
    pattern += ETHNIC_GROUPS;
    pattern += ")族";
    return Regex::builtin(pattern);
  }();
  re.for_each(
      index.text,
      [&](const RegexMatch& m) {
        const std::uint64_t s = index.char_at_byte(m.start);
        const std::uint64_t e = index.char_at_byte(m.end);
        const std::u32string_view before = span_words::before(index, s, 10);
        const std::optional<char32_t> after = char_at(index, e);

        // A 民族 label right before, white space anywhere in between ignored.
        std::u32string label;
        for (const char32_t c : before) {
          if (!is_white_space(c)) label.push_back(c);
        }
        const std::u32string_view labelled = label;
        const bool by_label = labelled.ends_with(U"民族") || labelled.ends_with(U"民族:") ||
                              labelled.ends_with(U"民族：");

        // In brackets right after a name: 张三（汉族）.
        const bool in_brackets = s >= 2 && in_chars(index.chars[s - 1], U"（(") &&
                                 is_han(index.chars[s - 2]) &&
                                 (!after || in_chars(*after, U"，,、）)"));

        // Among personal details: 张三，男，35岁，汉族. A line ends at a line feed, or at the
        // carriage return of a CR LF pair.
        const bool line_end = after == U'\n' || (after == U'\r' && char_at(index, e + 1) == U'\n');
        const bool details =
            (span_words::contains(before, U"男") || span_words::contains(before, U"女") ||
             span_words::contains(before, U"岁") || span_words::contains(before, U"出生")) &&
            !before.empty() && in_chars(before.back(), U"，,、 ") &&
            (!after || line_end || in_chars(*after, U"，,、。；; "));

        if (by_label || in_brackets || details) push_chars(s, e, Kind::Ethnicity, out);
      },
      false);
}

}  // namespace kovra::labelled_ids
