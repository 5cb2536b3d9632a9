#include "rules/digit_runs.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <utility>

#include "kovra/text.h"
#include "lexicon/check_digits.h"
#include "rules/keyword_before.h"
#include "text/rule_spans.h"

namespace kovra {
namespace {

// The context-word lists of the classifier, looked up with `keyword_before`, each list tried in
// its order.
enum class Words : std::uint8_t {
  Id18,              // 18-character runs
  Id15,              // 15-character runs
  Card,              // 15- to 19-digit runs that fail the Luhn test
  Account,           // 10- to 25-digit runs
  Mobile,            // 10- and 12-digit runs that begin with 1
  LandlineWithArea,  // 10- to 12-digit runs that begin with 0
  LandlineLocal,     // 7- and 8-digit runs
};

constexpr std::u32string_view kId18[] = {U"身份证", U"证件号", U"身份号"};
constexpr std::u32string_view kId15[] = {U"身份证", U"证件号"};
constexpr std::u32string_view kCard[] = {U"卡号", U"银行卡", U"账号", U"账户", U"卡"};
constexpr std::u32string_view kAccount[] = {
    U"账号", U"帐号", U"账户", U"帐户", U"卡号",    U"银行卡",  U"收款账", U"付款账",
    U"支行", U"分行", U"银行", U"A/C",  U"Account", U"ACCOUNT", U"信用社", U"营业部"};
constexpr std::u32string_view kMobile[] = {U"电话", U"手机", U"联系方式", U"联系号码",
                                           U"Tel",  U"tel",  U"TEL",      U"电联"};
constexpr std::u32string_view kLandlineWithArea[] = {U"电话", U"座机", U"传真", U"Tel", U"tel"};
constexpr std::u32string_view kLandlineLocal[] = {U"电话", U"座机", U"传真", U"分机"};

std::span<const std::u32string_view> word_list(Words words) {
  switch (words) {
    case Words::Id18:
      return kId18;
    case Words::Id15:
      return kId15;
    case Words::Card:
      return kCard;
    case Words::Account:
      return kAccount;
    case Words::Mobile:
      return kMobile;
    case Words::LandlineWithArea:
      return kLandlineWithArea;
    case Words::LandlineLocal:
      return kLandlineLocal;
  }
  return {};
}

// Longest digit string any classification step accepts. Windows of more characters, and of the
// lengths no step accepts, classify as nothing and are not looked at.
constexpr std::size_t kLongestClassified = 25;

// Shortest digit string any classification step accepts.
constexpr std::size_t kShortestClassified = 7;

bool classifiable_length(std::size_t n) {
  return n == kShortestClassified || n == 8 || (n >= 10 && n <= kLongestClassified);
}

bool is_separator(char32_t c) { return c == U' ' || c == U'-' || c == U'—' || c == U'－'; }

// The second digit of a mobile number: 3 to 9.
bool mobile_second_digit(char c) { return c >= '3' && c <= '9'; }

bool all_ascii_digits(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Replaces `out` with the ASCII letters and digits of chars[a, b), in order.
void alnum_string(std::u32string_view chars, std::size_t a, std::size_t b, std::string& out) {
  out.clear();
  for (std::size_t i = a; i < b; ++i) {
    if (is_ascii_alnum(chars[i])) out.push_back(static_cast<char>(chars[i]));
  }
}

// The classification steps; `before(words)` answers `keyword_before` at `position` for a word
// list, so that the piece fallback can answer it from a cache.
template <class Before>
std::optional<Kind> classify(std::u32string_view chars, std::size_t position,
                             std::string_view digits, bool separated, const Before& before) {
  const std::size_t len = digits.size();
  const auto digit = [&](std::size_t i) { return i < len ? digits[i] : '\0'; };

  // A letter right before: a capital means a code, not a number; after a small letter only a
  // full mobile number counts.
  if (position > 0 && position <= chars.size()) {
    const char32_t c = chars[position - 1];
    if (c >= U'A' && c <= U'Z') return std::nullopt;
    if (c >= U'a' && c <= U'z') {
      if (len == 11 && digit(0) == '1' && mobile_second_digit(digit(1))) return Kind::Phone;
      return std::nullopt;
    }
  }

  // Mobile numbers, with or without the country code.
  const bool country_code = digits.starts_with("86");
  if (len == 13 && country_code && digit(2) == '1' && mobile_second_digit(digit(3))) {
    return Kind::Phone;
  }
  if (len == 11 && digit(0) == '1' && mobile_second_digit(digit(1))) return Kind::Phone;

  // International landline: "+86", an area code and a number, written with separators.
  if (separated && len >= 11 && len <= 13 && country_code && digit(2) != '1' &&
      position < chars.size() && chars[position] == U'+') {
    return Kind::Landline;
  }

  // Identity numbers: a valid check character, or a label before the number.
  if (len == 15 && before(Words::Id15)) return Kind::IdNumber;
  if (len == 18 && (id_number_valid(digits) || before(Words::Id18))) return Kind::IdNumber;

  const bool only_digits = all_ascii_digits(digits);
  // Card numbers by check digit, by the "62" of the domestic card network, or by a label.
  if (len >= 15 && len <= 19 && only_digits &&
      (luhn_valid(digits) || digits.starts_with("62") || before(Words::Card))) {
    return Kind::BankCard;
  }
  // Account numbers after an account or bank word.
  if (len >= 10 && len <= 25 && only_digits && before(Words::Account)) return Kind::BankCard;

  // Short mobile forms after a phone word.
  if ((len == 10 || len == 12) && digit(0) == '1') {
    if (mobile_second_digit(digit(1)) && before(Words::Mobile)) return Kind::Phone;
    return std::nullopt;
  }
  // Landlines with an area code: written in groups, or after a landline word.
  if (len >= 10 && len <= 12 && digit(0) == '0') {
    if (separated || before(Words::LandlineWithArea)) return Kind::Landline;
    return std::nullopt;
  }
  // Local landlines after a landline word.
  if ((len == 7 || len == 8) && before(Words::LandlineLocal)) return Kind::Landline;
  return std::nullopt;
}

// A run that did not classify as a whole: cut it into its pieces (maximal runs of ASCII letters
// and digits) and try windows of consecutive pieces, the most pieces first and from the left
// within one size; a window that classifies claims its pieces. `run_digits` is the run's digit
// string, so a window's digits are a slice of it found by prefix sums. Windows whose digit count
// no step accepts are passed over, which keeps the work linear in the run's length.
void classify_pieces(std::u32string_view chars, std::size_t a, std::size_t b,
                     std::string_view run_digits, std::vector<Span>& out) {
  // A window holds at most the run's characters, and no step accepts fewer than seven.
  if (run_digits.size() < kShortestClassified) return;
  std::vector<std::pair<std::size_t, std::size_t>> pieces;  // [start, end) character ranges
  for (std::size_t i = a; i < b;) {
    if (!is_ascii_alnum(chars[i])) {
      ++i;
      continue;
    }
    const std::size_t start = i;
    while (i < b && is_ascii_alnum(chars[i])) ++i;
    pieces.emplace_back(start, i);
  }
  const std::size_t n = pieces.size();
  std::vector<std::size_t> count_before(n + 1, 0);  // digits in pieces [0, i)
  for (std::size_t i = 0; i < n; ++i) {
    count_before[i + 1] = count_before[i] + (pieces[i].second - pieces[i].first);
  }
  // next_used[i]: the first claimed piece at or after i (n when none), refreshed for each window
  // size after a claim; within one size a claim makes the loop jump past the claimed pieces.
  std::vector<bool> used(n, false);
  std::vector<std::size_t> next_used(n + 1, n);
  bool claimed = false;
  // Context-word answers at each piece's first character, filled in on first use: a piece
  // starts windows of up to 25 sizes, and each would otherwise look at the same context again.
  // One bit per word list (seven lists).
  struct ContextCache {
    std::uint8_t known = 0;
    std::uint8_t found = 0;
  };
  std::vector<ContextCache> context(n);

  // Every piece holds at least one character, so more pieces than the longest classified
  // length can never classify.
  for (std::size_t k = std::min(n, kLongestClassified); k >= 1; --k) {
    if (claimed) {
      for (std::size_t i = n; i-- > 0;) next_used[i] = used[i] ? i : next_used[i + 1];
      claimed = false;
    }
    for (std::size_t i = 0; i + k <= n; ++i) {
      const std::size_t count = count_before[i + k] - count_before[i];
      if (!classifiable_length(count) || next_used[i] < i + k) continue;
      const std::size_t start = pieces[i].first;
      ContextCache& cache = context[i];
      const auto before = [&](Words words) {
        const auto bit = static_cast<std::uint8_t>(1u << static_cast<unsigned>(words));
        if (!(cache.known & bit)) {
          cache.known |= bit;
          if (keyword_before(chars, start, word_list(words))) cache.found |= bit;
        }
        return (cache.found & bit) != 0;
      };
      const std::string_view digits = run_digits.substr(count_before[i], count);
      const std::optional<Kind> kind = classify(chars, start, digits, k > 1, before);
      if (!kind) continue;
      push_rule_span(out, start, pieces[i + k - 1].second, *kind);
      std::fill(used.begin() + i, used.begin() + i + k, true);
      claimed = true;
      i += k - 1;  // the windows that start on a claimed piece are blocked
    }
  }
}

bool is_digit_byte(char c) { return c >= '0' && c <= '9'; }

// The length of the separator of a digit run at byte `i` (a blank, "-", "—" or "－"), 0 when
// none is there.
std::size_t separator_length(std::string_view text, std::size_t i) {
  if (i >= text.size()) return 0;
  if (text[i] == ' ' || text[i] == '-') return 1;
  for (const std::string_view dash : {std::string_view("—"), std::string_view("－")}) {
    if (text.substr(i, dash.size()) == dash) return dash.size();
  }
  return 0;
}

// The end of the digit run whose first digit is at byte `i`: digits, each after at most one
// separator, then an optional "X" or "x".
std::size_t digit_run_end(std::string_view text, std::size_t i) {
  ++i;
  while (i < text.size()) {
    const std::size_t sep = separator_length(text, i);
    if (sep > 0 && i + sep < text.size() && is_digit_byte(text[i + sep])) {
      i += sep + 1;
    } else if (is_digit_byte(text[i])) {
      ++i;
    } else {
      break;
    }
  }
  if (i < text.size() && (text[i] == 'X' || text[i] == 'x')) ++i;
  return i;
}

// The start of the digits after a "+86" or "86" prefix (and its blank or "-") at byte `i`, or
// `i` when no such prefix with a digit after it starts there.
std::size_t after_country_code(std::string_view text, std::size_t i) {
  std::size_t q = i;
  if (q < text.size() && text[q] == '+') ++q;
  if (text.substr(q, 2) != "86") return i;
  q += 2;
  if (q + 1 < text.size() && (text[q] == ' ' || text[q] == '-') && is_digit_byte(text[q + 1])) {
    return q + 1;
  }
  return q < text.size() && is_digit_byte(text[q]) ? q : i;
}

// The byte range of the first digit run that starts at or after byte `from`.
std::optional<std::pair<std::size_t, std::size_t>> next_digit_run(std::string_view text,
                                                                  std::size_t from) {
  for (std::size_t i = from; i < text.size(); ++i) {
    // Only a digit, or the "+" of a country code, starts a run.
    if (text[i] != '+' && !is_digit_byte(text[i])) continue;
    const std::size_t digits = after_country_code(text, i);
    if (digits == i && !is_digit_byte(text[i])) continue;
    return std::pair{i, digit_run_end(text, digits)};
  }
  return std::nullopt;
}

}  // namespace

std::optional<Kind> classify_digit_run(std::u32string_view chars, std::size_t position,
                                       std::string_view digits, bool separated) {
  return classify(chars, position, digits, separated,
                  [&](Words words) { return keyword_before(chars, position, word_list(words)); });
}

std::vector<std::pair<std::size_t, std::size_t>> find_digit_runs(std::string_view text) {
  std::vector<std::pair<std::size_t, std::size_t>> runs;
  for (auto run = next_digit_run(text, 0); run; run = next_digit_run(text, run->second)) {
    runs.push_back(*run);
  }
  return runs;
}

void detect_digit_runs(const TextIndex& index, std::vector<Span>& out) {
  const std::u32string_view chars = index.chars;
  std::string digits;
  // Run by run: a long text of numbers has too many runs to list them all first.
  for (auto run = next_digit_run(index.text, 0); run;
       run = next_digit_run(index.text, run->second)) {
    const std::size_t a = index.char_at_byte(run->first);
    const std::size_t b = index.char_at_byte(run->second);
    // A run glued to another digit is part of something longer that did not match as a whole
    // (such as a digit before "+86"); it is left alone.
    if (a > 0 && is_ascii_digit(chars[a - 1])) continue;
    if (b < chars.size() && is_ascii_digit(chars[b])) continue;

    const bool separated = std::any_of(chars.begin() + a, chars.begin() + b, is_separator);
    alnum_string(chars, a, b, digits);
    if (const std::optional<Kind> kind = classify_digit_run(chars, a, digits, separated)) {
      push_rule_span(out, a, b, *kind);
    } else {
      classify_pieces(chars, a, b, digits, out);
    }
  }
}

}  // namespace kovra
