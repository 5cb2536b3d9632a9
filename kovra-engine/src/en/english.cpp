#include "en/english.h"

#include <cstdint>
#include <string_view>
#include <vector>

#include "en/english_names.h"
#include "en/english_words.h"
#include "kovra/regex.h"
#include "kovra/text.h"
#include "text/rule_spans.h"
#include "text/span_words.h"

namespace kovra {
namespace {

using span_words::is_one_of;

// The fewest words of a company name that starts with a determiner, and of a court name that
// starts with a court determiner.
constexpr std::size_t kMinDeterminedCompanyWords = 3;
constexpr std::size_t kMinDeterminedCourtWords = 4;
// A leading function word is cut from a court name only while this many words remain.
constexpr std::size_t kMinWordsToCutFunctionWord = 3;
// How many ASCII digits an international telephone number holds.
constexpr std::size_t kMinPhoneDigits = 8;
constexpr std::size_t kMaxPhoneDigits = 15;

// Characters [start, end) of one word of a matched text.
struct Word {
  std::uint64_t start = 0;
  std::uint64_t end = 0;
};

// The words of characters [a, b): the pieces between runs of white space, empty pieces ignored.
std::vector<Word> words_of(const TextIndex& index, std::uint64_t a, std::uint64_t b) {
  std::vector<Word> words;
  std::uint64_t i = a;
  while (i < b) {
    while (i < b && is_white_space(index.chars[i])) ++i;
    const std::uint64_t start = i;
    while (i < b && !is_white_space(index.chars[i])) ++i;
    if (start < i) words.push_back(Word{start, i});
  }
  return words;
}

std::u32string_view word_text(const TextIndex& index, const Word& w) {
  return std::u32string_view(index.chars).substr(w.start, w.end - w.start);
}

bool has_ascii_capital(std::string_view text) {
  for (const char c : text) {
    if (c >= 'A' && c <= 'Z') return true;
  }
  return false;
}

std::size_t count_ascii_digits(std::string_view text) {
  std::size_t n = 0;
  for (const char c : text) {
    if (is_ascii_digit(static_cast<unsigned char>(c))) ++n;
  }
  return n;
}

std::string_view bytes(std::string_view text, std::size_t start, std::size_t end) {
  return text.substr(start, end - start);
}

// The patterns of the English detector, compiled once on first use.
const Regex& company_regex() {
  static const Regex re = Regex::builtin(
      R"(\b(?:[A-Z][A-Za-z0-9&'\-]*[ \t]+){0,5}[A-Z][A-Za-z0-9&'\-]*,?[ \t]+(?:Co\.,?[ \t]?Ltd\.?|Company Limited|Corporation|Incorporated|Limited|Pte\.?[ \t]?Ltd\.?|Pty\.?[ \t]?Ltd\.?|Co\.|Ltd\.?|Inc\.?|Corp\.?|LLC|L\.L\.C\.|LLP|PLC|plc|GmbH|AG|S\.A\.|B\.V\.|Holdings|Group|Bank|University|College|Hospital|Law Firm))");
  return re;
}

// In the first alternative the optional court level carries the blanks after it with it
// ("(?:(?:High|…)[ \t]*)?" for "(?:High|…)?[ \t]*"): the same matches, but a long run of blanks
// after a capitalised word is no longer retried once for every blank it holds.
const Regex& court_regex() {
  static const Regex re = Regex::builtin(
      R"(\b(?:(?:[A-Z][a-z]+[ \t]+){1,4}(?:(?:High|Intermediate|District|Higher|Maritime|Commercial|County|Circuit|Municipal)[ \t]*)?(?:People[’']s[ \t]+)?Court(?:[ \t]+of[ \t]+(?:[A-Z][a-z]+[ \t]*){1,3}(?:City|District|County|Province)?)?|(?:Intermediate|Higher|High|Basic)?[ \t]*People[’']s[ \t]+Court[ \t]+of[ \t]+(?:[A-Z][a-z]+[ \t]*){1,3}(?:City|District|County|Province)?|(?:[A-Z][a-z]+[ \t]+){1,3}Solicitors|Bank[ \t]+of[ \t]+(?:[A-Z][a-z]+[ \t]+){1,6}(?:Sub-branch|Sub-Branch|Branch))\b)");
  return re;
}

const Regex& street_address_regex() {
  static const Regex re = Regex::builtin(
      R"(\b(?:(?:No\.?|Plot|Lot)[ \t]*)?(?:(?:Flat|Apt\.?|Suite|Unit|Room|Rm\.?)[ \t]*[0-9A-Z]+[,\s]+)?\d{1,6}[A-Z]?,?[ \t]+(?:[A-Z][A-Za-z'\-]*[ \t]+){1,4}(?:Street|St\.?|Road|Rd\.?|Avenue|Ave\.?|Boulevard|Blvd\.?|Lane|Ln\.?|Drive|Dr\.?|Way|Parkway|Pkwy|Court|Ct\.?|Place|Pl\.?|Square|Sq\.?|Terrace|Highway|Hwy)\b(?:[,\s]+(?:(?:Flat|Apt\.?|Suite|Unit|Floor|Fl\.?|Room|Rm\.?|#)[ \t]*[0-9A-Z\-]+))?(?:,[ \t]*[A-Z][A-Za-z '\-]{1,30}){0,4}(?:,?[ \t]*[A-Z]{2}[ \t]+\d{5}(?:-\d{4})?|,?[ \t]*[A-Z]{1,2}\d[A-Z\d]?[ \t]+\d[A-Z]{2}|,?[ \t]*\d{4,6})?)");
  return re;
}

const Regex& po_box_regex() {
  static const Regex re =
      Regex::builtin(R"(\b(?:P\.?[ \t]?O\.?[ \t]?Box|PO Box|Post Office Box)[ \t]+\d+)");
  return re;
}

// Country codes other than 86.
const Regex& international_phone_regex() {
  static const Regex re = Regex::builtin(
      R"(\+(?:[1-79]\d{0,2}|8[0-57-9]\d?)[\s\-.]?(?:\(\d{1,4}\)[\s\-.]?)?\d{1,4}(?:[\s\-.]?\d{2,4}){2,4})");
  return re;
}

const Regex& social_security_regex() {
  static const Regex re = Regex::builtin(R"(\b\d{3}-\d{2}-\d{4}\b)");
  return re;
}

// Group 1 the label words (any case), group 2 the value (upper-case letters and digits).
const Regex& labelled_number_regex() {
  static const Regex re = Regex::builtin(
      R"((?i:(passport|id card|identity card|national id|driver'?s licen[cs]e|licen[cs]e|account|acct|iban|swift|policy|invoice|employee id|staff id|member(?:ship)? id|customer id|patient id|medical record|mrn|case|contract|order)[ \t]*(?:no\.?|number|#|id)?[ \t]*[:：#]?[ \t]*)([A-Z0-9][A-Z0-9\-/ ]{4,32}[A-Z0-9]))");
  return re;
}

const Regex& hong_kong_case_regex() {
  static const Regex re = Regex::builtin(
      R"(\b(?:HCA|HCMP|HCAL|HCCW|HCB|HCCC|HCMA|CACV|CACC|CAMP|FACV|FACC|DCCJ|DCEC|DCCC|LBTC|HCPI|DCPI)[ \t]?\d{1,6}/(?:19|20)\d{2}\b)");
  return re;
}

const Regex& neutral_citation_regex() {
  static const Regex re = Regex::builtin(
      R"(\[(?:19|20)\d{2}\][ \t]?(?:HKCFI|HKCFA|HKCA|HKDC|EWHC|EWCA|UKSC|UKPC|SGHC|SGCA)[ \t]?\d{1,6}(?:[ \t]?\((?:Comm|Ch|QB|KB|TCC|Fam|Admin|Pat|IPEC)\))?)");
  return re;
}

// Group 1 the number of the action, claim or case.
const Regex& numbered_action_regex() {
  static const Regex re = Regex::builtin(
      R"((?i:\b(?:action|claim|case|appeal|application|arbitration)[ \t]+no\.?[ \t]*)([A-Z0-9][A-Z0-9\-/]{2,24}(?:[ \t]+OF[ \t]+(?:19|20)\d{2})?))");
  return re;
}

// Company names. A name that starts with a determiner needs three words; an article ("The", "An",
// "A") and the character after it are left out of the span, other determiners stay in.
void detect_companies(const TextIndex& index, std::vector<Span>& out) {
  company_regex().for_each(
      index.text,
      [&](const RegexMatch& m) {
        std::uint64_t a = index.char_at_byte(m.start);
        const std::uint64_t b = index.char_at_byte(m.end);
        const std::vector<Word> words = words_of(index, a, b);
        if (words.empty()) return;
        const std::u32string_view first = word_text(index, words.front());
        if (is_one_of(first, COMPANY_DETERMINERS)) {
          if (words.size() < kMinDeterminedCompanyWords) return;
          if (first == U"The" || first == U"An" || first == U"A") a = words.front().end + 1;
        }
        push_rule_span(out, a, b, Kind::Org);
      },
      /*groups=*/false);
}

// Courts, solicitors' firms and bank branches: the match trimmed of white space, unless it is a
// short determined name or made of generic words only; leading function words ("Please",
// "Contact", "The" …) are cut while three words remain.
void detect_courts(const TextIndex& index, std::vector<Span>& out) {
  court_regex().for_each(
      index.text,
      [&](const RegexMatch& m) {
        const std::vector<Word> words =
            words_of(index, index.char_at_byte(m.start), index.char_at_byte(m.end));
        if (words.empty()) return;
        if (is_one_of(word_text(index, words.front()), COURT_DETERMINERS) &&
            words.size() < kMinDeterminedCourtWords) {
          return;
        }
        bool all_generic = true;
        for (const Word& w : words) {
          if (!is_one_of(word_text(index, w), GENERIC_COURT_WORDS)) {
            all_generic = false;
            break;
          }
        }
        if (all_generic) return;
        std::size_t first = 0;
        while (words.size() - first >= kMinWordsToCutFunctionWord &&
               is_one_of(word_text(index, words[first]), LEADING_FUNCTION_WORDS)) {
          ++first;
        }
        push_rule_span(out, words[first].start, words.back().end, Kind::Org);
      },
      /*groups=*/false);
}

// Street addresses, without a trailing run of commas and blanks.
void detect_street_addresses(const TextIndex& index, std::vector<Span>& out) {
  street_address_regex().for_each(
      index.text,
      [&](const RegexMatch& m) {
        const std::uint64_t a = index.char_at_byte(m.start);
        std::uint64_t b = index.char_at_byte(m.end);
        while (b > a && (index.chars[b - 1] == U',' || index.chars[b - 1] == U' ')) --b;
        push_rule_span(out, a, b, Kind::Address);
      },
      /*groups=*/false);
}

// International telephone numbers of 8 to 15 digits.
void detect_international_phones(const TextIndex& index, std::vector<Span>& out) {
  international_phone_regex().for_each(
      index.text,
      [&](const RegexMatch& m) {
        const std::size_t digits = count_ascii_digits(bytes(index.text, m.start, m.end));
        if (digits < kMinPhoneDigits || digits > kMaxPhoneDigits) return;
        push_rule_span(out, index.char_at_byte(m.start), index.char_at_byte(m.end), Kind::Phone);
      },
      /*groups=*/false);
}

// The kind of a labelled number, by its lower-cased label; the first rule that applies wins.
Kind labelled_kind(std::string_view label) {
  const auto contains = [&](std::string_view part) {
    return label.find(part) != std::string_view::npos;
  };
  if (label.starts_with("passport")) return Kind::Passport;
  if (contains("id card") || contains("identity") || contains("national") || contains("licen")) {
    return Kind::IdNumber;
  }
  if (label.starts_with("account") || label.starts_with("acct") || label.starts_with("iban") ||
      label.starts_with("swift")) {
    return Kind::BankCard;
  }
  if (label.starts_with("policy")) return Kind::Policy;
  if (label.starts_with("invoice")) return Kind::Invoice;
  if (contains("patient") || contains("medical") || label == "mrn") return Kind::MedicalNo;
  if (label.starts_with("case")) return Kind::CaseNo;
  return Kind::OtherId;
}

// Labelled numbers: the value alone, when it holds a digit, with the kind of its label.
void detect_labelled_numbers(const TextIndex& index, std::vector<Span>& out) {
  labelled_number_regex().for_each(index.text, [&](const RegexMatch& m) {
    const RegexMatch::Group label = m.group(1);
    const RegexMatch::Group value = m.group(2);
    if (!label.matched() || !value.matched()) return;
    if (count_ascii_digits(bytes(index.text, value.start, value.end)) == 0) return;
    const Kind kind = labelled_kind(ascii_lower(bytes(index.text, label.start, label.end)));
    push_rule_span(out, index.char_at_byte(value.start), index.char_at_byte(value.end), kind);
  });
}

// Numbered actions, claims and cases: the whole match, when the number holds a digit.
void detect_numbered_actions(const TextIndex& index, std::vector<Span>& out) {
  numbered_action_regex().for_each(index.text, [&](const RegexMatch& m) {
    const RegexMatch::Group number = m.group(1);
    if (!number.matched() || count_ascii_digits(bytes(index.text, number.start, number.end)) == 0) {
      return;
    }
    push_rule_span(out, index.char_at_byte(m.start), index.char_at_byte(m.end), Kind::CaseNo);
  });
}

}  // namespace

void detect_english(const TextIndex& index, std::vector<Span>& out) {
  if (!has_ascii_capital(index.text)) return;
  detect_english_names(index, out);
  detect_companies(index, out);
  detect_courts(index, out);
  detect_street_addresses(index, out);
  push_match_spans(index, po_box_regex(), Kind::Address, MatchPart::Whole, out);
  detect_international_phones(index, out);
  push_match_spans(index, social_security_regex(), Kind::IdNumber, MatchPart::Whole, out);
  detect_labelled_numbers(index, out);
  push_match_spans(index, hong_kong_case_regex(), Kind::CaseNo, MatchPart::Whole, out);
  push_match_spans(index, neutral_citation_regex(), Kind::CaseNo, MatchPart::Whole, out);
  detect_numbered_actions(index, out);
}

}  // namespace kovra
