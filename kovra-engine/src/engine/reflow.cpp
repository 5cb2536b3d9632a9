#include "engine/reflow.h"

#include <algorithm>
#include <cstddef>

#include "kovra/text.h"

namespace kovra {
namespace {

constexpr char32_t kLineFeed = U'\n';
constexpr char32_t kCarriageReturn = U'\r';
constexpr char32_t kSpace = U' ';
constexpr char32_t kIdeographicSpace = U'\u3000';
constexpr char32_t kTab = U'\t';

// Characters that end the number of a numbered item ("1." "2、" "3）") when they follow one or two
// digits at the start of a line; checked before a number is continued onto that line.
constexpr std::u32string_view kItemAfterShortNumber = U".)、．）";
// Characters that end the number of a numbered item at the start of the next line, whatever its
// length; the space is included here ("1 第一条").
constexpr std::u32string_view kItemAfterNumber = U" 、.．)）";
// The first characters of the next line searched for a field label such as 地址：.
constexpr std::size_t kLabelWindow = 10;

// One line of the input: its characters [begin, end) and whether a line break follows it. The
// break is the line feed, with a carriage return directly before it; neither belongs to the line.
struct Line {
  std::size_t begin = 0;
  std::size_t end = 0;
  std::size_t break_end = 0;  // one past the line feed; equals `end` for the last line
  bool has_break = false;
};

std::vector<Line> split_lines(std::u32string_view chars) {
  std::vector<Line> lines;
  std::size_t begin = 0;
  for (std::size_t i = 0; i < chars.size(); ++i) {
    if (chars[i] != kLineFeed) continue;
    std::size_t end = i;
    if (end > begin && chars[end - 1] == kCarriageReturn) --end;
    lines.push_back({begin, end, i + 1, true});
    begin = i + 1;
  }
  lines.push_back({begin, chars.size(), chars.size(), false});
  return lines;
}

constexpr bool is_han_or_ascii_alnum(char32_t c) { return is_han(c) || is_ascii_alnum(c); }
constexpr bool is_han_or_ascii_digit(char32_t c) { return is_han(c) || is_ascii_digit(c); }
constexpr bool contains(std::u32string_view set, char32_t c) {
  return set.find(c) != std::u32string_view::npos;
}

// A line whose Chinese characters are spread out by single spaces: at least four Han characters,
// and at least half as many Han-space-Han triples (overlapping triples count) as Han characters.
bool is_spaced_out(std::u32string_view line) {
  std::size_t han = 0;
  std::size_t triples = 0;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (!is_han(line[i])) continue;
    ++han;
    if (i + 2 < line.size() && line[i + 1] == kSpace && is_han(line[i + 2])) ++triples;
  }
  return han >= 4 && 2 * triples >= han;
}

// Copies the line to the output with its input indices: each character goes to `out[written]`,
// which never lies after the character itself, so the output may be the buffer the line is read
// from. In a spaced-out line a space or an ideographic space is dropped when the nearest
// non-white-space characters on both sides within the line are Han characters or ASCII digits.
// Answers whether something was dropped.
bool copy_line(std::u32string_view line, std::size_t offset, bool spaced_out, std::u32string& out,
               std::size_t& written, CharMap& map) {
  bool dropped = false;
  char32_t before = 0;    // nearest non-white-space character so far (0, neither Han nor digit,
                          // when there is none yet)
  std::size_t after = 0;  // index of the nearest non-white-space character after i, or the size
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char32_t c = line[i];
    if (spaced_out && (c == kSpace || c == kIdeographicSpace)) {
      if (after <= i) {
        after = i + 1;
        while (after < line.size() && is_white_space(line[after])) ++after;
      }
      if (is_han_or_ascii_digit(before) && after < line.size() &&
          is_han_or_ascii_digit(line[after])) {
        dropped = true;
        continue;
      }
    }
    if (!is_white_space(c)) before = c;
    out[written++] = c;
    map.push(offset + i);
  }
  return dropped;
}

// The number of leading ASCII digits of a line.
std::size_t leading_digits(std::u32string_view line) {
  std::size_t n = 0;
  while (n < line.size() && is_ascii_digit(line[n])) ++n;
  return n;
}

// A line that starts with one or two digits and an item mark ("1." "12、" "3）").
bool starts_short_numbered_item(std::u32string_view line) {
  const std::size_t digits = leading_digits(line);
  return (digits == 1 || digits == 2) && digits < line.size() &&
         contains(kItemAfterShortNumber, line[digits]);
}

// A line that starts with digits and an item mark or a space ("1 " "10、" "3）").
bool starts_numbered_item(std::u32string_view line) {
  const std::size_t digits = leading_digits(line);
  return digits >= 1 && digits < line.size() && contains(kItemAfterNumber, line[digits]);
}

// A line that starts with a label of Han characters and a colon within its first characters.
bool starts_with_label(std::u32string_view line) {
  const std::size_t limit = std::min(line.size(), kLabelWindow);
  for (std::size_t p = 0; p < limit; ++p) {
    if (line[p] == U':' || line[p] == U'：') return p >= 1;
    if (!is_han(line[p])) return false;
  }
  return false;
}

// A number broken over the line end: the line ends in a digit or hyphen that closes a run of at
// least two digits (with hyphens and spaces), and the next line starts with a digit that does not
// begin a numbered item.
bool continues_number(std::u32string_view line, std::size_t last, std::u32string_view next) {
  const char32_t n = line[last];
  if (!(is_ascii_digit(n) || n == U'-') || last == 0) return false;
  std::size_t digits = 0;
  for (std::size_t i = last + 1; i-- > 0;) {
    const char32_t c = line[i];
    if (is_ascii_digit(c)) {
      ++digits;
    } else if (c != U'-' && c != kSpace) {
      break;
    }
  }
  return digits >= 2 && !next.empty() && is_ascii_digit(next[0]) &&
         !starts_short_numbered_item(next);
}

// Word-separated text (English, table rows): more than one place where a non-white-space
// character, one space and a non-white-space character follow one another.
bool has_word_gaps(std::u32string_view line) {
  if (line.size() < 3) return false;
  std::size_t gaps = 0;
  for (std::size_t i = 0; i + 2 < line.size(); ++i) {
    if (line[i + 1] == kSpace && !is_white_space(line[i]) && !is_white_space(line[i + 2])) {
      if (++gaps > 1) return true;
    }
  }
  return false;
}

// Whether the break after `line` is dropped so that `next` continues it (join flag on).
bool joins_next(std::u32string_view line, bool spaced_out, std::u32string_view next) {
  if (line.empty()) return false;
  if (is_white_space(line.back())) return false;
  // The line ends in a non-white-space character, so that is its last such character.
  const std::size_t last = line.size() - 1;
  if (continues_number(line, last, next)) return true;
  if (!is_han_or_ascii_alnum(line[last])) return false;
  if (next.empty() || !is_han_or_ascii_alnum(next[0])) return false;
  if (!spaced_out) {
    if (line.find(kTab) != std::u32string_view::npos) return false;
    if (has_word_gaps(line)) return false;
  }
  if (starts_numbered_item(next)) return false;
  if (starts_with_label(next)) return false;
  return true;
}

}  // namespace

std::optional<Reflowed> reflow_text(std::u32string_view chars, bool join) {
  std::u32string copy(chars);
  return reflow_in_place(copy, join);
}

std::optional<Reflowed> reflow_in_place(std::u32string& chars, bool join) {
  const std::vector<Line> lines = split_lines(chars);
  Reflowed out;
  std::size_t written = 0;  // the copy so far is chars[0, written); the rest is still the input
  bool changed = false;
  for (std::size_t k = 0; k < lines.size(); ++k) {
    const Line& line = lines[k];
    const std::u32string_view text =
        std::u32string_view(chars).substr(line.begin, line.end - line.begin);
    const bool spaced_out = is_spaced_out(text);
    // Decided before the line is copied over itself; the next line is still untouched.
    bool joined = false;
    if (join && line.has_break) {
      const Line& next_line = lines[k + 1];
      joined = joins_next(
          text, spaced_out,
          std::u32string_view(chars).substr(next_line.begin, next_line.end - next_line.begin));
    }
    if (copy_line(text, line.begin, spaced_out, chars, written, out.map)) changed = true;
    if (!line.has_break) continue;
    if (joined) {
      changed = true;
      continue;
    }
    for (std::size_t i = line.end; i < line.break_end; ++i) {
      chars[written++] = chars[i];
      out.map.push(i);
    }
  }
  // Unchanged, every character was copied onto itself and `chars` is as it was.
  if (!changed) return std::nullopt;
  chars.resize(written);
  out.text = std::move(chars);
  chars.clear();
  return out;
}

}  // namespace kovra
