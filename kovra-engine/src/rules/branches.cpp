#include "rules/branches.h"

#include <cstdint>
#include <iterator>
#include <string_view>

#include "kovra/regex.h"
#include "text/span_words.h"

namespace kovra {
namespace {

// Characters after which a bank short name is part of another word (外交行, 执行, 发展 …).
constexpr std::u32string_view BANK_STOP_CHARS = U"外执银进运步流发爆旅";
static_assert(BANK_STOP_CHARS.size() == 10);

// Beginnings of a tribunal name that make it a courtroom, a chamber or a specialised court.
constexpr std::u32string_view TRIBUNAL_EXCLUDED_PREFIXES[] = {
    U"第", U"审判", U"大法", U"刑事", U"民事", U"行政", U"少年", U"科技", U"数字", U"互联网"};
static_assert(std::size(TRIBUNAL_EXCLUDED_PREFIXES) == 10);

}  // namespace

void detect_bank_branches(const TextIndex& index, std::vector<Span>& out) {
  static const Regex re = Regex::builtin(
      R"((?:工行|建行|农行|中行|交行|招行|浦发|邮储|农商行|农信社|信用社)(?:[\p{Han}]{1,8}?(?:支行|分行|营业部|网点|分理处|储蓄所))?)");
  re.for_each(
      index.text,
      [&](const RegexMatch& m) {
        const std::uint64_t start = index.char_at_byte(m.start);
        const std::uint64_t end = index.char_at_byte(m.end);
        if (span_words::in_chars(span_words::char_before(index, start), BANK_STOP_CHARS)) return;
        out.push_back(Span{start, end, Kind::Org, Source::Rule});
      },
      false);
}

void detect_tribunals(const TextIndex& index, std::vector<Span>& out) {
  static const Regex re = Regex::builtin(R"((?:本院|人民法院)(\p{Han}{2,4}?(?:人民)?法庭))");
  re.for_each(index.text, [&](const RegexMatch& m) {
    const RegexMatch::Group g = m.group(1);
    if (!g.matched()) return;
    const std::uint64_t start = index.char_at_byte(g.start);
    const std::uint64_t end = index.char_at_byte(g.end);
    const std::u32string_view name(index.chars.data() + start, end - start);
    if (span_words::starts_with_any(name, TRIBUNAL_EXCLUDED_PREFIXES)) return;
    out.push_back(Span{start, end, Kind::Org, Source::Rule});
  });
}

}  // namespace kovra
