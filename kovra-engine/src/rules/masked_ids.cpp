#include "rules/masked_ids.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "kovra/regex.h"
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

}  // namespace

void detect_masked_ids(const TextIndex& index, std::vector<Span>& out) {
  static const Regex candidate_re = Regex::builtin(R"([0-9A-Za-z*＊×]{7,24})");
  static const Regex mask_re = Regex::builtin(R"([*＊×]{2,}|[xX]{3,})");
  const std::u32string_view chars = index.chars;
  for (const RegexMatch& m : candidate_re.find_all(index.text, /*groups=*/false)) {
    const std::uint64_t a = index.char_at_byte(m.start);
    const std::uint64_t b = index.char_at_byte(m.end);
    const std::u32string_view run = chars.substr(a, b - a);
    if (std::count_if(run.begin(), run.end(), is_ascii_digit) < 3) continue;
    if (!mask_re.find(index.text.substr(m.start, m.end - m.start), 0, /*groups=*/false)) continue;
    if (ascii_alnum(span_words::char_before(index, a)) ||
        ascii_alnum(span_words::char_at(index, b))) {
      continue;
    }
    const Kind kind = masked_kind(span_words::before(index, a, kLabelWindow), run);
    out.push_back(Span{a, b, kind, Source::Rule});
  }
}

}  // namespace kovra
