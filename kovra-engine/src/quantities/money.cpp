// Money amounts written with a currency word, sign or unit, in Arabic or Chinese numerals.

#include <cstdint>
#include <string_view>

#include "lexicon/numerals.h"
#include "quantities/quantity_passes.h"
#include "quantities/quantity_patterns.h"
#include "quantities/quantity_scan.h"
#include "quantities/quantity_words.h"
#include "text/span_words.h"

namespace kovra {
namespace {

// The leading run of Chinese numerals of a match is a number of its own: it holds a numeral with
// a digit value, and a run of one character is a magnitude such as 十.
bool is_chinese_amount(std::u32string_view match) {
  const std::size_t run = match.find_first_not_of(CHINESE_NUMBER_CHARS);
  const std::u32string_view numerals = match.substr(0, run);
  if (numerals.find_first_of(DIGIT_NUMERAL_CHARS) == std::u32string_view::npos) return false;
  return numerals.size() != 1 || span_words::in_chars(numerals[0], LONE_AMOUNT_NUMERAL_CHARS);
}

}  // namespace

void detect_money_amounts(const TextIndex& index, std::vector<Span>& out) {
  quantity_scan::add_bounded_matches(quantity_patterns::currency_amount(), index, Kind::Money, out);
  quantity_scan::add_bounded_matches(quantity_patterns::unit_amount(), index, Kind::Money, out);
}

void detect_chinese_money(const TextIndex& index, std::vector<Span>& out) {
  const std::u32string_view chars = index.chars;
  quantity_scan::for_each_match(quantity_patterns::chinese_amount(), index,
                                [&](std::uint64_t s, std::uint64_t e) {
                                  if (span_words::char_before(index, s) == U'第') return;
                                  if (is_chinese_amount(chars.substr(s, e - s)))
                                    quantity_scan::add_span(out, s, e, Kind::Money);
                                });
}

}  // namespace kovra
