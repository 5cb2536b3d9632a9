#include "rules/masked_ids.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "kovra/text.h"
#include "text/span_words.h"

namespace kovra {
namespace {

// Labels looked for in the window before a candidate, one list per kind, the lists in this order.
constexpr std::u32string_view kCreditLabels[] = {U"信用代码", U"纳税人识别号", U"组织机构代码",
                                                 U"注册号"};
constexpr std::u32string_view kIdentityLabels[] = {U"身份证", U"证件号", U"身份号码"};
constexpr std::u32string_view kCardLabels[] = {U"卡号", U"账号", U"银行卡", U"账户"};
constexpr std::u32string_view kPhoneLabels[] = {U"手机", U"电话", U"联系方式"};

// How many characters before a candidate are searched for a label.
constexpr std::uint64_t kLabelWindow = 16;

bool ascii_alnum(std::optional<char32_t> c) { return c && is_ascii_alnum(*c); }

// Candidates: 7 to 24 characters of [0-9A-Za-z*＊×], holding a mask ([*＊×]{2,} or [xX]{3,}).
constexpr std::size_t kShortestCandidate = 7;
constexpr std::size_t kLongestCandidate = 24;

bool is_mask_char(char32_t c) { return c == U'*' || c == U'＊' || c == U'×'; }
bool is_candidate_char(char32_t c) { return is_ascii_alnum(c) || is_mask_char(c); }

// Whether the run holds two mask characters or three x's in a row.
bool has_mask(std::u32string_view run) {
  std::size_t masks = 0, xs = 0;
  for (const char32_t c : run) {
    masks = is_mask_char(c) ? masks + 1 : 0;
    xs = c == U'x' || c == U'X' ? xs + 1 : 0;
    if (masks >= 2 || xs >= 3) return true;
  }
  return false;
}

Kind masked_kind(std::u32string_view label_window, std::u32string_view run) {
  using span_words::contains_any;
  if (contains_any(label_window, kCreditLabels)) return Kind::CreditCode;
  if (contains_any(label_window, kIdentityLabels)) return Kind::IdNumber;
  if (contains_any(label_window, kCardLabels)) return Kind::BankCard;
  if (contains_any(label_window, kPhoneLabels)) return Kind::Phone;
  if (run.size() == 11) return run.front() == U'1' ? Kind::Phone : Kind::OtherId;
  if (run.size() == 18) {
    const bool capital =
        std::any_of(run.begin(), run.end(), [](char32_t c) { return c >= U'A' && c <= U'Z'; });
    return capital ? Kind::CreditCode : Kind::IdNumber;
  }
  return Kind::OtherId;
}

// Whether a mask can be anywhere in the text: it holds a mask character, or three x's in a row.
bool may_hold_mask(std::string_view text) {
  for (const std::string_view mask :
       {std::string_view("*"), std::string_view("＊"), std::string_view("×")}) {
    if (text.find(mask) != std::string_view::npos) return true;
  }
  // Three x's in a row: found from each "x" or "X" the text holds, which ordinary text has few of.
  const auto is_x = [&](std::size_t i) { return text[i] == 'x' || text[i] == 'X'; };
  for (const char x : {'x', 'X'}) {
    for (std::size_t at = text.find(x); at != std::string_view::npos; at = text.find(x, at + 1)) {
      std::size_t first = at;
      while (first > 0 && is_x(first - 1)) --first;
      std::size_t last = at + 1;
      while (last < text.size() && is_x(last)) ++last;
      if (last - first >= 3) return true;
    }
  }
  return false;
}

}  // namespace

void detect_masked_ids(const TextIndex& index, std::vector<Span>& out) {
  if (!may_hold_mask(index.text)) return;
  const std::u32string_view chars = index.chars;
  const std::size_t n = chars.size();
  std::size_t i = 0;
  while (i < n) {
    if (!is_candidate_char(chars[i])) {
      ++i;
      continue;
    }
    std::size_t run_end = i;
    while (run_end < n && is_candidate_char(chars[run_end])) ++run_end;
    // The run is taken in candidates of up to 24 characters, left to right, while 7 are left.
    while (run_end - i >= kShortestCandidate) {
      const std::uint64_t a = i;
      const std::uint64_t b = i + std::min(run_end - i, kLongestCandidate);
      i = b;
      const std::u32string_view run = chars.substr(a, b - a);
      if (std::count_if(run.begin(), run.end(), is_ascii_digit) < 3 || !has_mask(run)) continue;
      if (ascii_alnum(span_words::char_before(index, a)) ||
          ascii_alnum(span_words::char_at(index, b))) {
        continue;
      }
      const Kind kind = masked_kind(span_words::before(index, a, kLabelWindow), run);
      out.push_back(Span{a, b, kind, Source::Rule});
    }
    i = run_end;
  }
}

}  // namespace kovra
