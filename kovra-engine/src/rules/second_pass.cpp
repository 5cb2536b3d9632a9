#include "rules/second_pass.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "kovra/regex.h"
#include "kovra/text.h"
#include "rules/keyword_before.h"
#include "rules/second_pass_words.h"
#include "text/rule_spans.h"
#include "text/span_words.h"

namespace kovra {
namespace {

bool is_code_byte(char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

}  // namespace

std::vector<std::pair<std::size_t, std::size_t>> find_code_runs(std::string_view text) {
  std::vector<std::pair<std::size_t, std::size_t>> runs;
  for_each_code_run(text,
                    [&](std::size_t start, std::size_t end) { runs.emplace_back(start, end); });
  return runs;
}

void for_each_code_run(std::string_view text,
                       const std::function<void(std::size_t start, std::size_t end)>& visit) {
  std::size_t i = 0;
  while (i < text.size()) {
    if (!is_code_byte(text[i])) {
      ++i;
      continue;
    }
    const std::size_t start = i;
    while (i < text.size() && is_code_byte(text[i])) ++i;
    while (i + 1 < text.size() && text[i] == '-' && is_code_byte(text[i + 1])) {
      i += 2;
      while (i < text.size() && is_code_byte(text[i])) ++i;
    }
    visit(start, i);
  }
}

namespace {

using span_words::ascii_alnum_at;
using span_words::ascii_alnum_before;
using span_words::char_at;
using span_words::char_before;
using span_words::in_chars;

// The fewest characters of an upper-case code.
constexpr std::size_t kShortestCode = 8;

// Words that may lead a document reference ("根据", "按照", "依据" …) and are not part of it.
constexpr std::u32string_view kDocLeadWordsBracketed = U"据照按依由经见于及和与、的（(《";
constexpr std::u32string_view kDocLeadWords = U"据照按依由经见于及和与、的";
// Opening brackets of the year of a document number.
constexpr std::u32string_view kYearOpeners = U"〔[［【";
// Characters that end the clause before an issuer abbreviation.
constexpr std::u32string_view kClauseEnders = U"书了的据照为对向给与和及将已具";
// Separators that may trail a building designation.
constexpr std::u32string_view kBuildingTrail = U"、, ";

// The character range of a byte range of a match.
std::uint64_t char_pos(const TextIndex& index, std::size_t byte) {
  return index.char_at_byte(byte);
}

// 1: court case numbers with a bracketed year, such as （2023）京0105民初12345号.
void case_numbers(const TextIndex& index, std::vector<Span>& out) {
  static const Regex re = Regex::builtin(
      R"([（(〔\[]\s?(?:19|20)\d{2}\s?[）)〕\]]\s?[\p{Han}]{1,2}\d{0,6}[\p{Han}]{1,6}\d+(?:[、,，]\d+)*\s?号)");
  push_match_spans(index, re, Kind::CaseNo, MatchPart::Whole, out);
}

// 2: document numbers with an issuer and a bracketed year, such as 京政发〔2023〕12号. The span
// starts after the nearest clause-ending character before the bracket when at least two
// characters lie between them, otherwise after the leading reference words.
void bracketed_document_numbers(const TextIndex& index, std::vector<Span>& out) {
  static const Regex re = Regex::builtin(
      R"([\p{Han}A-Za-z](?:[\p{Han}A-Za-z]| [\p{Han}]){0,15}[〔\[［【]\s?(?:19|20)\d{2}\s?[〕\]］】]\s?(?:[\p{Han}]{0,6}?第)?\s?\d+[0-9A-Za-z]*(?:-\d+)?(?:[、,，]\d+)*\s?号)");
  const std::u32string_view chars = index.chars;
  re.for_each(
      index.text,
      [&](const RegexMatch& m) {
        std::uint64_t s = char_pos(index, m.start);
        const std::uint64_t e = char_pos(index, m.end);
        while (s < e && in_chars(chars[s], kDocLeadWordsBracketed)) ++s;
        std::uint64_t bracket = s;
        for (std::uint64_t i = s; i < e; ++i) {
          if (in_chars(chars[i], kYearOpeners)) {
            bracket = i;
            break;
          }
        }
        std::uint64_t p = bracket;
        while (p > s && !in_chars(chars[p - 1], kClauseEnders)) --p;
        if (bracket - p < 2) p = s;
        push_rule_span(out, p, e, Kind::DocNo);
      },
      false);
}

// 3: document numbers of the form issuer, "字", year, "第", number, "号", such as
// 京房字2019第0123号.
void character_document_numbers(const TextIndex& index, std::vector<Span>& out) {
  static const Regex re =
      Regex::builtin(R"([\p{Han}]{1,10}字\s?(?:19|20)\d{2}\s?第\s?\d{1,8}\s?号)");
  const std::u32string_view chars = index.chars;
  re.for_each(
      index.text,
      [&](const RegexMatch& m) {
        std::uint64_t s = char_pos(index, m.start);
        const std::uint64_t e = char_pos(index, m.end);
        while (s < e && in_chars(chars[s], kDocLeadWords)) ++s;
        push_rule_span(out, s, e, Kind::DocNo);
      },
      false);
}

// 4: the value after one of 70 labels ("订单号" is tried before "订单").
void labelled_numbers(const TextIndex& index, std::vector<Span>& out) {
  static const Regex re = Regex::builtin(
      R"((?:编号|证号|证 号|证件号|号码|工号|学号|单号|合同号|订单号|许可证号|备案号|批准文号|登记号|招标编号|项目编号|包件编号|执业证号|丁号|票号|编码|用户号|账户号|户号|证书号|残疾证号|单元号|宗地号|不动产单元号|流水号|订单|店铺ID|店铺 ID|用户ID|会员ID|ID|会员号|会员卡号|考生号|学籍号|标识码|运单号|会议号|快手号|抖音号|小红书号|视频号|微信号|QQ号|淘宝号|旺旺号|支付宝账号|交易号|退款单号|售后单号|工单号|申请号|受理号|批准号|网点号|邮件号|报告号|柜员号|柜员|许可证编号|准考证号|保单号码|凭证号|业务编号|交易流水号)\s?[:：]?\s?([\p{Han}]{0,2}[A-Za-z0-9](?:[A-Za-z0-9_\-]|\.[A-Za-z0-9]){4,29}))");
  push_match_spans(index, re, Kind::OtherId, MatchPart::FirstGroup, out);
}

// 5: meeting ids in three digit groups, such as 会议号：123 456 789.
void meeting_ids(const TextIndex& index, std::vector<Span>& out) {
  static const Regex re =
      Regex::builtin(R"(会议(?:号|ID)\s?[:：]?\s?(\d{3}[ \-]\d{3,4}[ \-]\d{3,4}))");
  push_match_spans(index, re, Kind::OtherId, MatchPart::FirstGroup, out);
}

// 6: certificate numbers of the "证字" form.
void certificate_numbers(const TextIndex& index, std::vector<Span>& out) {
  static const Regex re = Regex::builtin(
      R"((?:[（(][\p{Han}]{1,2}[）)])?[A-Z]{0,4}[\p{Han}]{1,6}证字\s?[〔\[（(]\d{4}[〕\]）)]\s?第?\s?\d{3,10}号?)");
  push_match_spans(index, re, Kind::OtherId, MatchPart::Whole, out);
}

// 7: runs of 13 to 25 digits not glued to an ASCII letter, digit or ".". Only ASCII neighbours
// count, so a longer run of full-width digits still yields its first 25.
void long_digit_strings(const TextIndex& index, std::vector<Span>& out) {
  static const Regex re = Regex::builtin(R"(\d{13,25})");
  const auto glued = [](std::optional<char32_t> c) {
    return c && (is_ascii_alnum(*c) || *c == U'.');
  };
  push_match_spans(index, re, Kind::OtherId, MatchPart::Whole, out,
                   [&](std::uint64_t s, std::uint64_t e) {
                     return !glued(char_before(index, s)) && !glued(char_at(index, e));
                   });
}

// 8: contract numbers after a contract label and a colon.
void contract_numbers(const TextIndex& index, std::vector<Span>& out) {
  static const Regex re = Regex::builtin(
      R"((?:合同编号|合同号|协议编号|协议号|编号)\s?[:：]\s?([\p{Han}A-Za-z]{1,12}(?:字|号)?[（(〔\[]?\s?\d{2,4}\s?[）)〕\]]?(?:第)?\s?[0-9A-Za-z\-]{1,12}\s?号))");
  push_match_spans(index, re, Kind::OtherId, MatchPart::FirstGroup, out);
}

// 9: courier waybill numbers after a courier's name, unless an ASCII letter or digit follows.
void waybill_numbers(const TextIndex& index, std::vector<Span>& out) {
  static const Regex re = Regex::builtin(
      R"((?:中通|圆通|申通|韵达|顺丰|京东|EMS|邮政|极兔|德邦|百世|丰巢|菜鸟)(?:快递|速运|物流|快运|冷运)?(?:单号|运单号)?\s?[:：]?\s?([A-Z]{0,4}\d{10,20}))");
  push_match_spans(index, re, Kind::OtherId, MatchPart::FirstGroup, out,
                   [&](std::uint64_t, std::uint64_t end) { return !ascii_alnum_at(index, end); });
}

// True for eight ASCII digits that read as a date: year 19xx or 20xx and month 01 to 12.
bool reads_as_date(std::string_view digits) {
  if (digits.size() != 8) return false;
  if (!digits.starts_with("19") && !digits.starts_with("20")) return false;
  const int month = (digits[4] - '0') * 10 + (digits[5] - '0');
  return month >= 1 && month <= 12;
}

// 10: 8 to 12 digits in brackets right after a Chinese character, unless they read as a date.
void bracketed_numbers(const TextIndex& index, std::vector<Span>& out) {
  static const Regex re = Regex::builtin(R"(\p{Han}[（(](\d{8,12})[）)])");
  re.for_each(index.text, [&](const RegexMatch& m) {
    const RegexMatch::Group g = m.group(1);
    if (!g.matched() || reads_as_date(index.text.substr(g.start, g.end - g.start))) return;
    push_rule_span(out, char_pos(index, g.start), char_pos(index, g.end), Kind::OtherId);
  });
}

// 11: the last four digits of an identity card, a phone or (by default) a bank card.
void card_tails(const TextIndex& index, std::vector<Span>& out) {
  static const Regex re =
      Regex::builtin(R"((?:尾号|末四位|后四位|后4位|末4位)\s?(?:为|是|:|：)?\s?(\d{4}))");
  re.for_each(index.text, [&](const RegexMatch& m) {
    const RegexMatch::Group g = m.group(1);
    if (!g.matched()) return;
    const std::uint64_t start = char_pos(index, g.start);
    const std::uint64_t end = char_pos(index, g.end);
    const std::optional<char32_t> next = char_at(index, end);
    if (next && is_ascii_digit(*next)) return;
    Kind kind = Kind::BankCard;
    if (keyword_before(index.chars, start, {U"身份证", U"证件"})) {
      kind = Kind::IdNumber;
    } else if (keyword_before(index.chars, start, {U"手机", U"电话", U"号码"})) {
      kind = Kind::Phone;
    }
    push_rule_span(out, start, end, kind);
  });
}

// 12: upper-case codes of letters and digits (with inner hyphens), long enough and with enough
// digits. A province abbreviation among the up to three Chinese characters right before the code
// (a blank between them allowed) starts the span.
void upper_case_codes(const TextIndex& index, std::vector<Span>& out) {
  const std::u32string_view chars = index.chars;
  // Run by run: every capital letter starts one, too many in a long text to list them first.
  for_each_code_run(index.text, [&](std::size_t start_byte, std::size_t end_byte) {
    // A run is ASCII, one character a byte; no code is shorter than eight.
    if (end_byte - start_byte < kShortestCode) return;
    const std::uint64_t s = char_pos(index, start_byte);
    const std::uint64_t e = char_pos(index, end_byte);
    // One walk over the match counts its letters and digits.
    std::size_t letters = 0;
    std::size_t digits = 0;
    for (std::uint64_t i = s; i < e; ++i) {
      if (is_ascii_letter(chars[i])) {
        ++letters;
      } else if (is_ascii_digit(chars[i])) {
        ++digits;
      }
    }
    const std::uint64_t n = e - s;
    const bool code_like = (n >= kShortestCode && letters >= 2 && digits >= 4) ||
                           (n >= 10 && letters >= 1 && digits >= 8);
    if (!code_like || ascii_alnum_before(index, s) || ascii_alnum_at(index, e)) return;
    std::uint64_t start = s;
    if (s > 0) {
      const std::uint64_t c = chars[s - 1] == U' ' ? s - 1 : s;
      std::uint64_t run = c;
      while (run > 0 && c - run < 3 && is_han(chars[run - 1])) --run;
      for (std::uint64_t k = run; k < c; ++k) {
        if (in_chars(chars[k], second_pass_words::kProvinceAbbreviations)) {
          start = k;
          break;
        }
      }
    }
    push_rule_span(out, start, e, Kind::OtherId);
  });
}

// 13: account strings that begin with a province abbreviation, unless an ASCII letter or digit
// follows.
void province_accounts(const TextIndex& index, std::vector<Span>& out) {
  static const Regex re = Regex::builtin(
      R"([京津沪渝冀豫云辽黑湘皖鲁新苏浙赣鄂桂甘晋蒙陕吉闽贵粤青藏川宁琼][\p{Han}]{0,3}\s?\d{12,20})");
  push_match_spans(index, re, Kind::OtherId, MatchPart::Whole, out,
                   [&](std::uint64_t, std::uint64_t e) { return !ascii_alnum_at(index, e); });
}

// 14: web addresses beginning with http://, https:// or www.
void web_addresses(const TextIndex& index, std::vector<Span>& out) {
  static const Regex re = Regex::builtin(
      R"((?:https?://[A-Za-z0-9.\-]+(?::\d{2,5})?|www\.[A-Za-z0-9\-]+(?:\.[A-Za-z0-9\-]+)+)(?:/[A-Za-z0-9._~%/?=&#\-]*)?)");
  push_match_spans(index, re, Kind::Url, MatchPart::Whole, out);
}

// True when `word` is one of the upper-case words that are no part of a personal name. The list
// is split once into a sorted table, so a lookup costs a binary search.
bool is_name_stop_word(std::string_view word) {
  static const std::vector<std::string_view> words = [] {
    std::vector<std::string_view> table;
    table.reserve(second_pass_words::kNameStopWordCount);
    std::string_view rest = second_pass_words::kNameStopWords;
    while (!rest.empty()) {
      const std::size_t blank = rest.find(' ');
      table.push_back(rest.substr(0, blank));
      rest = blank == std::string_view::npos ? std::string_view() : rest.substr(blank + 1);
    }
    std::sort(table.begin(), table.end());
    return table;
  }();
  return std::binary_search(words.begin(), words.end(), word);
}

// 15: personal names of two to four words in capital letters, at least 7 characters, none of
// them a stop word.
void capital_names(const TextIndex& index, std::vector<Span>& out) {
  static const Regex re = Regex::builtin(R"([A-Z]{2,}(?: [A-Z]{2,}){1,3})");
  re.for_each(
      index.text,
      [&](const RegexMatch& m) {
        const std::uint64_t s = char_pos(index, m.start);
        const std::uint64_t e = char_pos(index, m.end);
        if (e - s < 7 || ascii_alnum_before(index, s) || ascii_alnum_at(index, e)) return;
        std::string_view rest = index.text.substr(m.start, m.end - m.start);
        while (!rest.empty()) {
          const std::size_t blank = rest.find(' ');
          if (is_name_stop_word(rest.substr(0, blank))) return;
          rest = blank == std::string_view::npos ? std::string_view() : rest.substr(blank + 1);
        }
        push_rule_span(out, s, e, Kind::Person);
      },
      false);
}

// 16: two or more building, unit, floor or room parts in a row, such as 3号楼2单元501室. A run
// of floors alone (5层6层) is no address: a building, unit or room word, or a hyphen, is needed.
void building_rooms(const TextIndex& index, std::vector<Span>& out) {
  static const Regex re = Regex::builtin(
      R"((?:[\p{Han}]{1,4}楼)?(?:[A-Za-z]{0,2}\d+(?:-\d+)?[A-Za-z]?\s?(?:号楼|栋|幢|座|层|楼|单元|室|号)(?:[、,]?\s?)){2,})");
  const std::u32string_view chars = index.chars;
  re.for_each(
      index.text,
      [&](const RegexMatch& m) {
        const std::uint64_t s = char_pos(index, m.start);
        std::uint64_t e = char_pos(index, m.end);
        while (e > s && in_chars(chars[e - 1], kBuildingTrail)) --e;
        const std::u32string_view part = chars.substr(s, e - s);
        constexpr std::u32string_view kBuildingWords[] = {U"栋",   U"单元", U"室",
                                                          U"号楼", U"幢",   U"-"};
        const bool building = std::any_of(
            std::begin(kBuildingWords), std::end(kBuildingWords),
            [&](std::u32string_view w) { return part.find(w) != std::u32string_view::npos; });
        if (building) push_rule_span(out, s, e, Kind::Address);
      },
      false);
}

}  // namespace

void detect_rules_second_pass(const TextIndex& index, std::vector<Span>& out) {
  case_numbers(index, out);                // 1
  bracketed_document_numbers(index, out);  // 2
  character_document_numbers(index, out);  // 3
  labelled_numbers(index, out);            // 4
  meeting_ids(index, out);                 // 5
  certificate_numbers(index, out);         // 6
  long_digit_strings(index, out);          // 7
  contract_numbers(index, out);            // 8
  waybill_numbers(index, out);             // 9
  bracketed_numbers(index, out);           // 10
  card_tails(index, out);                  // 11
  upper_case_codes(index, out);            // 12
  province_accounts(index, out);           // 13
  web_addresses(index, out);               // 14
  capital_names(index, out);               // 15
  building_rooms(index, out);              // 16
}

}  // namespace kovra
