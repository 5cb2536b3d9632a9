// Passes 1 to 5 of the labelled identifiers: invoice number lists, the labelled-identifier table,
// stand-alone vehicle identification numbers and the two official forms of property certificates.
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "ids/id_rule_table.h"
#include "ids/labelled_id_passes.h"
#include "kovra/regex.h"
#include "kovra/text.h"
#include "lexicon/check_digits.h"

namespace kovra::labelled_ids {
namespace {

// True when the character at `pos` exists and is an ASCII letter or digit.
bool ascii_alnum_at(const TextIndex& index, std::uint64_t pos) {
  return pos < index.size() && is_ascii_alnum(index.chars[pos]);
}

// One compiled row of the table.
struct CompiledIdRule {
  Regex regex;
  Kind kind;
};

// The rows compiled in table order: the label, optional blanks, "为" or "是" and colon, then the
// value as group 1.
const std::vector<CompiledIdRule>& compiled_id_rules() {
  static const std::vector<CompiledIdRule> rules = [] {
    std::vector<CompiledIdRule> out;
    out.reserve(std::size(ID_RULES));
    for (const IdRule& rule : ID_RULES) {
      std::string pattern = "(?:";
      pattern += rule.keywords;
      pattern += R"()\s?(?:为|是)?\s?[:：]?\s?()";
      pattern += rule.value;
      pattern += ")";
      out.push_back(CompiledIdRule{Regex::builtin(pattern), rule.kind});
    }
    return out;
  }();
  return rules;
}

}  // namespace

void detect_invoice_lists(const TextIndex& index, std::vector<Span>& out) {
  static const Regex list = Regex::builtin(
      R"((?:发票号码|发票号|发票代码|票据号码|票据代码)\s?(?:分别为|分别是|依次为|为|是)?\s?[:：]?\s?(\d{8,20}(?:\s?[、，,\-－~～至和及/ ]\s?\d{8,20})+))");
  static const Regex number = Regex::builtin(R"(\d{8,20})");
  list.for_each(index.text, [&](const RegexMatch& m) {
    const RegexMatch::Group g = m.group(1);
    if (!g.matched()) return;
    const std::string_view numbers = index.text.substr(g.start, g.end - g.start);
    number.for_each(
        numbers,
        [&](const RegexMatch& n) {
          push_bytes(index, g.start + n.start, g.start + n.end, Kind::Invoice, out);
        },
        false);
  });
}

void detect_id_rules(const TextIndex& index, std::vector<Span>& out) {
  for (const CompiledIdRule& rule : compiled_id_rules()) {
    rule.regex.for_each(index.text, [&](const RegexMatch& m) {
      const RegexMatch::Group g = m.group(1);
      if (!g.matched()) return;
      const std::uint64_t start = index.char_at_byte(g.start);
      const std::uint64_t end = index.char_at_byte(g.end);
      // A value glued to more letters or digits is part of some longer code; property
      // certificate values end in 号 or are cut by their own length and are taken as they are.
      if (rule.kind != Kind::PropertyCert && ascii_alnum_at(index, end)) return;
      push_chars(start, end, rule.kind, out);
    });
  }
}

void detect_standalone_vins(const TextIndex& index, std::vector<Span>& out) {
  static const Regex re = Regex::builtin(R"([A-HJ-NPR-Z0-9]{17})");
  re.for_each(
      index.text,
      [&](const RegexMatch& m) {
        const std::uint64_t start = index.char_at_byte(m.start);
        const std::uint64_t end = index.char_at_byte(m.end);
        if (!vin_valid(index.text.substr(m.start, m.end - m.start))) return;
        if (start > 0 && ascii_alnum_at(index, start - 1)) return;
        if (ascii_alnum_at(index, end)) return;
        push_chars(start, end, Kind::Vin, out);
      },
      false);
}

void detect_house_property_certs(const TextIndex& index, std::vector<Span>& out) {
  static const Regex re =
      Regex::builtin(R"([\p{Han}]{1,6} ?房 ?权 ?证 ?[\p{Han} ]{0,14}?字 ?第 ?\d{5,15} ?号)");
  re.for_each(
      index.text,
      [&](const RegexMatch& m) { push_bytes(index, m.start, m.end, Kind::PropertyCert, out); },
      false);
}

void detect_real_estate_certs(const TextIndex& index, std::vector<Span>& out) {
  static const Regex re = Regex::builtin(
      R"([京津沪渝冀豫云辽黑湘皖鲁新苏浙赣鄂桂甘晋蒙陕吉闽贵粤青藏川宁琼]\s?[（(〔\[]\s?(?:19|20)\d{2}\s?[）)〕\]]\s?[\p{Han}]{0,12}?不动产(?:权|证明)第\s?\d{5,8}\s?号)");
  re.for_each(
      index.text,
      [&](const RegexMatch& m) { push_bytes(index, m.start, m.end, Kind::PropertyCert, out); },
      false);
}

}  // namespace kovra::labelled_ids
