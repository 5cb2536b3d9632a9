// Tidying PDF text: page-number lines, letter-spaced Chinese and the joining of lines.

#include "pdf/pdf_text_tidy.h"

#include <algorithm>

#include "kovra/regex.h"
#include "kovra/text.h"

namespace kovra {
namespace {

// Cleans text taken from a PDF line by line and rebuilds paragraphs from it. Each line is trimmed,
// letter-spaced Chinese is closed up, and empty lines and page-number lines are dropped. The
// surviving lines are joined directly, with a blank or with a line feed, judged from both
// neighbours and the typical line width of the whole text. Two entry points share these steps;
// `tidy_pdf_text` also records which input character each output character came from. The patterns
// are compiled on first use and kept.
const Regex& page_number_line() {
  static const Regex pattern = Regex::builtin(
      R"(^\s*(?:第\s*\d+\s*页\s*(?:[,，/]?\s*总?共\s*\d+\s*页)?|[-—－]\s*\d+\s*[-—－]|\d+\s*/\s*\d+|Page\s*\d+(?:\s*of\s*\d+)?)\s*$)");
  return pattern;
}

// A line starting like "12、", "（三）" or "第五条" begins a new item and is not joined to the line
// before it.
const Regex& list_item_start() {
  static const Regex pattern = Regex::builtin(
      R"(^(?:\d{1,3}\s?[、.．)）]|[（(][一二三四五六七八九十\d]{1,3}[)）]|[一二三四五六七八九十]{1,3}、|第[一二三四五六七八九十\d]+[条章节]|[●•·■□◆]|附件))");
  return pattern;
}

// Only the start is anchored, so "甲方：" matches with or without a value after the colon; the label
// needs 2 to 20 characters.
const Regex& label_line() {
  static const Regex pattern = Regex::builtin(R"(^[\p{Han}（）()、/A-Za-z]{2,20}[：:])");
  return pattern;
}

// `find` searches anywhere in the line, so each pattern has to carry its own `^`.
bool matches(const Regex& pattern, std::u32string_view line) {
  return pattern.find(to_utf8(line), 0, /*groups=*/false).has_value();
}

// The result is a view into the caller's characters and must not outlive them.
std::u32string_view trim_trailing_white(std::u32string_view line) {
  while (!line.empty() && is_white_space(line.back())) line.remove_suffix(1);
  return line;
}

bool is_wide(char32_t c) {
  return is_han(c) || (c >= 0x3000 && c <= 0x303F) || (c >= 0xFF00 && c <= 0xFFEF);
}

bool has_spaced_han(std::u32string_view line) {
  for (std::size_t i = 0; i + 2 < line.size(); ++i) {
    if (is_han(line[i]) && line[i + 1] == U' ' && is_han(line[i + 2])) return true;
  }
  return false;
}

// Appends the kept lines with the gaps their decisions call for, and one line feed at the end.
template <class AppendLine, class AppendGap>
void join_lines(const std::vector<std::u32string>& lines, AppendLine append_line,
                AppendGap append_gap) {
  if (lines.empty()) return;
  // There is one decision fewer than lines; the last line has none and gets the closing line feed.
  // A direct join appends nothing.
  const std::vector<LineJoin> decisions = line_join_decisions(lines);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    append_line(i);
    if (i < decisions.size()) {
      if (decisions[i] == LineJoin::Blank) append_gap(U' ');
      if (decisions[i] == LineJoin::LineFeed) append_gap(U'\n');
    } else {
      append_gap(U'\n');
    }
  }
}

}  // namespace

bool is_page_number_line(std::u32string_view line) { return matches(page_number_line(), line); }

bool ends_sentence(char32_t c) {
  return std::u32string_view(U"。！？；：…!?;:").find(c) != std::u32string_view::npos;
}

// A wide character counts as two columns: "甲方ABC" has 5 characters and width 7.
std::size_t display_width(std::u32string_view line) {
  std::size_t width = line.size();
  for (char32_t c : line) width += is_wide(c) ? 1 : 0;
  return width;
}

bool looks_columnar(std::u32string_view line) {
  if (line.find(U"  ") != std::u32string_view::npos ||
      line.find(U'\t') != std::u32string_view::npos) {
    return true;
  }
  std::size_t pieces = 0;
  std::size_t piece_length = 0;
  for (char32_t c : line) {
    if (c == U' ') {
      pieces += piece_length > 0 ? 1 : 0;
      piece_length = 0;
    } else {
      ++piece_length;
    }
  }
  pieces += piece_length > 0 ? 1 : 0;
  // Single blanks alone are weak evidence, as ordinary English has them too, so Chinese on both
  // sides of a blank is also required. "姓名 性别 年龄 单位" has four pieces and counts as columns.
  return pieces >= 4 && has_spaced_han(line);
}

std::u32string collapse_spaced_cjk(std::u32string_view line) {
  std::size_t han = 0;
  std::size_t triples = 0;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (!is_han(line[i])) continue;
    ++han;
    if (i + 2 < line.size() && line[i + 1] == U' ' && is_han(line[i + 2])) ++triples;
  }
  // "甲 方 签 字" has 4 Han characters and 3 spaced pairs, so it is closed up. "姓名 性别 年龄 单位" has 8 and
  // 3, and since 6 < 8 its column gaps survive for `looks_columnar`.
  if (han < 4 || 2 * triples < han) return std::u32string(line);

  std::u32string out;
  out.reserve(line.size());
  for (std::size_t i = 0; i < line.size();) {
    if (line[i] != U' ') {
      out.push_back(line[i++]);
      continue;
    }
    std::size_t run_end = i;
    while (run_end < line.size() && line[run_end] == U' ') ++run_end;
    const std::size_t run = run_end - i;
    const bool has_before = !out.empty();
    const bool has_after = run_end < line.size();
    if (has_before && has_after) {
      // A single blank is letter spacing unless it stands between two ASCII letters; a longer run
      // is a real gap and shrinks to one blank. Runs at either end of the line vanish.
      const bool keep =
          is_ascii_letter(out.back()) ? run >= 2 || is_ascii_letter(line[run_end]) : run >= 2;
      if (keep) out.push_back(U' ');
    }
    i = run_end;
  }
  return out;
}

LineJoin join_decision(std::u32string_view before, std::u32string_view after,
                       std::size_t typical_width) {
  const char32_t last = before.empty() ? U'。' : before.back();
  // Below 85 percent of the typical width a line is taken to have ended on purpose. For a typical
  // width of 80, 67 is short and 68 is not.
  const bool is_short = before.empty() || display_width(before) * 100 < typical_width * 85;
  if (matches(label_line(), before)) return LineJoin::LineFeed;
  if (ends_sentence(last) || matches(list_item_start(), after) || looks_columnar(before) ||
      looks_columnar(after) || is_short || matches(label_line(), after)) {
    return LineJoin::LineFeed;
  }
  // Latin words and numbers need a blank where the line broke; Chinese text does not.
  if (is_ascii_alnum(last) && !after.empty() && is_ascii_alnum(after.front())) {
    return LineJoin::Blank;
  }
  return LineJoin::Direct;
}

std::vector<LineJoin> line_join_decisions(const std::vector<std::u32string>& lines) {
  const std::size_t n = lines.size();
  if (n == 0) return {};
  std::vector<std::size_t> widths;
  widths.reserve(n);
  for (const std::u32string& line : lines) widths.push_back(display_width(line));
  std::sort(widths.begin(), widths.end());
  // The width about four fifths up the sorted list stands for a full line, so headings and short
  // endings do not pull it down. With 10 lines it is the ninth smallest. The floor of 10 keeps
  // lines narrower than 9 short even in a text of tiny lines.
  const std::size_t typical = std::max<std::size_t>(widths[std::min(8 * n / 10, n - 1)], 10);
  std::vector<LineJoin> decisions;
  decisions.reserve(n - 1);
  for (std::size_t k = 0; k + 1 < n; ++k) {
    decisions.push_back(join_decision(lines[k], lines[k + 1], typical));
  }
  return decisions;
}

TidiedText tidy_pdf_text(std::string_view text) {
  const std::u32string input = decode_utf8(text);
  struct Line {
    std::u32string chars;
    std::vector<std::size_t> sources;
  };
  // Starting with one line covers text without a line feed; an empty line after a final line feed
  // is dropped below.
  std::vector<Line> lines(1);
  for (std::size_t i = 0; i < input.size(); ++i) {
    if (input[i] == U'\n') {
      lines.emplace_back();
      continue;
    }
    lines.back().chars.push_back(input[i]);
    lines.back().sources.push_back(i);
  }

  std::vector<std::u32string> kept;
  std::vector<std::vector<std::size_t>> kept_sources;
  for (const Line& line : lines) {
    const std::u32string cleaned(
        trim_white(std::u32string_view(collapse_spaced_cjk(trim_trailing_white(line.chars)))));
    // The page-number test reads the line before its blanks are closed up; the pattern itself
    // allows blanks, as in "第 3 页 共 10 页".
    if (cleaned.empty() || matches(page_number_line(), line.chars)) continue;
    std::vector<std::size_t> sources;
    sources.reserve(cleaned.size());
    std::size_t cursor = 0;
    // `cleaned` only leaves characters out and keeps their order, so one forward walk finds a
    // source for each. "甲 乙  丙 丁" becomes "甲乙 丙丁" with sources 0, 2, 3, 5, 7.
    for (std::size_t j = 0; j < line.chars.size() && cursor < cleaned.size(); ++j) {
      if (line.chars[j] != cleaned[cursor]) continue;
      sources.push_back(line.sources[j]);
      ++cursor;
    }
    kept.push_back(cleaned);
    kept_sources.push_back(std::move(sources));
  }

  std::u32string out;
  TidiedText result;
  join_lines(
      kept,
      [&](std::size_t i) {
        out += kept[i];
        for (std::size_t s : kept_sources[i]) result.sources.emplace_back(s);
      },
      [&](char32_t gap) {
        out.push_back(gap);
        // Each gap adds an empty source, which keeps `sources` as long as the output in code
        // points.
        result.sources.emplace_back(std::nullopt);
      });
  result.text = to_utf8(out);
  return result;
}

std::string tidy_plain_pdf_text(std::string_view text) {
  std::vector<std::u32string> kept;
  const std::u32string input = decode_utf8(text);
  std::u32string_view rest = input;
  while (!rest.empty()) {
    const std::size_t end = rest.find(U'\n');
    std::u32string_view line = rest.substr(0, end);
    rest = end == std::u32string_view::npos ? std::u32string_view() : rest.substr(end + 1);
    if (!line.empty() && line.back() == U'\r') line.remove_suffix(1);
    const std::u32string collapsed = collapse_spaced_cjk(trim_trailing_white(line));
    // `trimmed` points into `collapsed`, so it is copied into `kept` before this pass of the loop
    // ends.
    const std::u32string_view trimmed = trim_white(std::u32string_view(collapsed));
    if (trimmed.empty() || matches(page_number_line(), collapsed)) continue;
    kept.emplace_back(trimmed);
  }
  std::u32string out;
  join_lines(
      kept, [&](std::size_t i) { out += kept[i]; }, [&](char32_t gap) { out.push_back(gap); });
  return to_utf8(out);
}

}  // namespace kovra
