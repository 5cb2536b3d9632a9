/*
 * Finds contact details and fixed-form identifiers by running one compiled pattern per pass over
 * the text through push_match_spans, which appends to the caller's list. Where a pattern alone
 * would accept too much, a callback gets the candidate's character range [a, b) and answers
 * whether to keep it, judging by neighbouring characters, check characters or value ranges. The
 * passes share no mutable state, so none needs another to run first.
 */
#include "rules/contacts.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "kovra/regex.h"
#include "kovra/text.h"
#include "lexicon/check_digits.h"
#include "rules/keyword_before.h"
#include "text/rule_spans.h"
#include "text/span_words.h"

namespace kovra {
namespace {

using span_words::ascii_alnum_at;
using span_words::ascii_alnum_before;
using span_words::ascii_digit_at;

// Labels that make an all-digit code that is also a valid identity number a credit code.
constexpr std::u32string_view kCodeLabels[] = {U"信用代码", U"社会信用", U"税号", U"纳税人识别号"};

// The code's 18 characters as ASCII, or empty when one of them is not ASCII.
std::string ascii_text(const TextIndex& index, std::uint64_t a, std::uint64_t b) {
  std::string s;
  for (std::uint64_t i = a; i < b; ++i) {
    if (index.chars[i] > 0x7F) return {};
    s.push_back(static_cast<char>(index.chars[i]));
  }
  return s;
}

// One dot-separated part of an IPv4 address: one to three ASCII digits reading 0 to 255.
bool ip_part_valid(std::u32string_view part) {
  // The length limit also keeps value at 999 or less, so the sum below cannot overflow. Leading
  // zeros pass: "007" reads as 7.
  if (part.empty() || part.size() > 3) return false;
  int value = 0;
  for (const char32_t c : part) {
    if (!is_ascii_digit(c)) return false;
    value = value * 10 + static_cast<int>(c - U'0');
  }
  return value <= 255;
}

}  // namespace

void detect_bracketed_landlines(const TextIndex& index, std::vector<Span>& out) {
  // A local static is built once, on the first call, and C++ makes that initialisation safe when
  // several threads arrive together.
  static const Regex re = Regex::builtin(R"([（(]0\d{2,3}[）)][ \-]?\d{3,4}[ \-]?\d{4})");
  push_match_spans(index, re, Kind::Landline, MatchPart::Whole, out);
}

void detect_emails(const TextIndex& index, std::vector<Span>& out) {
  static const Regex re =
      Regex::builtin(R"([A-Za-z0-9._%+\-]+@[A-Za-z0-9\-]+(?:\.[A-Za-z0-9\-]+)*\.[A-Za-z]{2,})");
  push_match_spans(index, re, Kind::Email, MatchPart::Whole, out);
}

void detect_credit_codes(const TextIndex& index, std::vector<Span>& out) {
  // The letter class leaves out I, O, S, V and Z; the lengths 2 + 6 + 10 give the 18 characters
  // that the check functions below are handed.
  static const Regex re =
      Regex::builtin(R"([0-9A-HJ-NPQRTUWXY]{2}[0-9]{6}[0-9A-HJ-NPQRTUWXY]{10})");
  push_match_spans(
      index, re, Kind::CreditCode, MatchPart::Whole, out, [&](std::uint64_t a, std::uint64_t b) {
        const std::string code = ascii_text(index, a, b);
        const bool all_digits = !code.empty() && std::all_of(code.begin(), code.end(), [](char c) {
          return c >= '0' && c <= '9';
        });
        // A valid identity number is one unless a credit-code label stands before it.
        if (all_digits && id_number_valid(code) && !keyword_before(index.chars, a, kCodeLabels)) {
          return false;
        }
        if (ascii_alnum_before(index, a) || ascii_alnum_at(index, b)) return false;
        if (!credit_code_valid(code)) return false;
        return !all_digits || code[0] == '1' || code[0] == '5' || code[0] == '9';
      });
}

void detect_passports(const TextIndex& index, std::vector<Span>& out) {
  static const Regex re =
      Regex::builtin(R"((?:[EeGg][0-9]{8}|[Ee][A-HJ-NP-Za-hj-np-z][0-9]{7}|[DSPdsp][0-9]{7}))");
  push_match_spans(index, re, Kind::Passport, MatchPart::Whole, out,
                   [&](std::uint64_t a, std::uint64_t b) {
                     return !ascii_alnum_before(index, a) && !ascii_digit_at(index, b);
                   });
}

void detect_license_plates(const TextIndex& index, std::vector<Span>& out) {
  static const Regex re = Regex::builtin(
      R"([京津沪渝冀豫云辽黑湘皖鲁新苏浙赣鄂桂甘晋蒙陕吉闽贵粤青藏川宁琼] ?[A-Za-zＡ-Ｚ][·•\s]?(?:[A-Z0-9]{4} ?[挂学警]|[A-Z0-9]{5} ?挂|[A-Z0-9]{5,6}|[A-Z0-9０-９]{0,4}[×*＊xX]{1,5}[A-Z0-9]{0,3}))");
  push_match_spans(
      index, re, Kind::LicensePlate, MatchPart::Whole, out, [&](std::uint64_t a, std::uint64_t b) {
        // Blanks and middle dots between the parts do not count; other white space does.
        const std::u32string_view rest = std::u32string_view(index.chars).substr(a + 1, b - a - 1);
        // The masked form can match with very few characters, so the count decides: 京A12*** counts
        // A, 1, 2 and three masks, six in all, and stays, while 京A1** counts four and is dropped.
        const auto counted = std::count_if(rest.begin(), rest.end(), [](char32_t c) {
          return c != U' ' && c != U'·' && c != U'•';
        });
        return counted >= 5 && !ascii_alnum_at(index, b);
      });
}

void detect_laoxie_plates(const TextIndex& index, std::vector<Span>& out) {
  static const Regex re = Regex::builtin(R"(老协\s?\d{3,6})");
  push_match_spans(index, re, Kind::LicensePlate, MatchPart::Whole, out,
                   [&](std::uint64_t, std::uint64_t b) { return !ascii_digit_at(index, b); });
}

void detect_ipv4(const TextIndex& index, std::vector<Span>& out) {
  static const Regex re = Regex::builtin(R"((?:\d{1,3}\.){3}\d{1,3})");
  push_match_spans(
      index, re, Kind::Ip, MatchPart::Whole, out, [&](std::uint64_t a, std::uint64_t b) {
        if (ascii_alnum_before(index, a) || ascii_alnum_at(index, b)) return false;
        std::u32string_view rest = std::u32string_view(index.chars).substr(a, b - a);
        for (int part = 0; part < 4; ++part) {
          const std::size_t dot = rest.find(U'.');
          if (!ip_part_valid(rest.substr(0, dot))) return false;
          rest = dot == std::u32string_view::npos ? std::u32string_view() : rest.substr(dot + 1);
        }
        return true;
      });
}

void detect_wechat_ids(const TextIndex& index, std::vector<Span>& out) {
  // An id is a letter and 5 to 19 more characters, so 6 to 20 in all; shorter names after a label
  // do not match.
  static const Regex re = Regex::builtin(
      R"((?:微信号?|[vV][xX]|[wW][xX]|weixin|[vV]信|威信)\s*(?:号|ID|id)?\s*[：:是为]?\s*([A-Za-z][A-Za-z0-9_\-]{5,19}))");
  push_match_spans(index, re, Kind::WeChat, MatchPart::FirstGroup, out);
}

void detect_qq_numbers(const TextIndex& index, std::vector<Span>& out) {
  static const Regex re =
      Regex::builtin(R"((?:[qQ]{2}|扣扣)\s*群?\s*号?\s*(?:码)?\s*[：:是为]?\s*([1-9][0-9]{4,10}))");
  // The pattern takes at most 11 digits, so a twelfth one shows up at b and the number is refused
  // instead of being cut short.
  push_match_spans(index, re, Kind::QQ, MatchPart::FirstGroup, out,
                   [&](std::uint64_t, std::uint64_t b) { return !ascii_alnum_at(index, b); });
}

}  // namespace kovra
