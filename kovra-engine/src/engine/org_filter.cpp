// The organisation filter: brands, national bodies, subject-named colleges and provincial bodies.
#include "engine/org_filter.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <unordered_set>

#include "engine/org_filter_words.h"
#include "kovra/regex.h"
#include "kovra/text.h"
#include "lexicon/org_bodies.h"
#include "text/span_words.h"

namespace kovra {
namespace {

using namespace org_filter;
using namespace span_words;

// Characters outside A to Z pass through unchanged, so folding keeps the length and leaves Chinese
// text alone.
constexpr char32_t ascii_fold(char32_t c) { return c >= U'A' && c <= U'Z' ? c + (U'a' - U'A') : c; }

std::u32string ascii_folded(std::u32string_view text) {
  std::u32string out(text);
  for (char32_t& c : out) c = ascii_fold(c);
  return out;
}

bool is_national_body(std::u32string_view text) {
  static const std::unordered_set<std::u32string_view> bodies(std::begin(NATIONAL_BODIES),
                                                              std::end(NATIONAL_BODIES));
  return bodies.contains(text);
}

bool starts_with_work_tail(std::u32string_view after_span) {
  if (starts_with_any(after_span, WORK_TAILS)) return true;
  return after_span.starts_with(U"当") && starts_with_any(after_span.substr(1), WORK_TAILS);
}

// True when the text is a provincial government body (广东省人民政府, 浙江省教育厅).
bool is_provincial_body(std::u32string_view text) {
  // Both anchors make the whole name count: 浙江省教育厅 matches as 浙江, 省, 教育, 厅, while 浙江省教育厅考试院 does
  // not and stays.
  static const Regex re = Regex::builtin(
      R"(^(?:北京|天津|上海|重庆|河北|山西|辽宁|吉林|黑龙江|江苏|浙江|安徽|福建|江西|山东|河南|湖北|湖南|广东|海南|四川|贵州|云南|陕西|甘肃|青海|台湾|内蒙古|广西|西藏|宁夏|新疆)(?:省|市|自治区|壮族自治区|回族自治区|维吾尔自治区)?(?:人民政府|人大常委会|政府|[\p{Han}]{1,10}厅|省委[\p{Han}]{0,4}部)$)");
  return re.find(to_utf8(text), 0, false).has_value();
}

}  // namespace

bool keep_org_span(const Span& span, const TextIndex& index,
                   const std::vector<std::uint64_t>& person_starts) {
  if (span.kind != Kind::Org) return true;
  // Must come first: the steps below read the characters at and around the span's positions.
  if (!span_in_text(span, index)) return false;
  const std::u32string_view text = span_chars(span, index);
  const bool brand = is_brand_name(text);
  // Tested before the removals, and for brands only: a national body goes even after 入职.
  if (brand && is_employer_context(span, index, person_starts)) return true;
  if (is_national_body(text)) return false;
  // The second try drops one stray leading character, as in 在数学学院. Since 学院 alone counts as a
  // college, every three-character name ending in 学院 is removed too.
  if (is_discipline_college(text) || (text.size() >= 2 && is_discipline_college(text.substr(1)))) {
    return false;
  }
  if (is_provincial_body(text)) return false;
  return !brand;
}

bool is_brand_name(std::u32string_view text) {
  // Compared folded on both sides: the folded text is one of the folded names.
  static const std::unordered_set<std::u32string> folded_brands = [] {
    // Holds owning strings because the folded names are temporaries that views would outlive.
    std::unordered_set<std::u32string> set;
    for (std::u32string_view brand : BRAND_NAMES) set.insert(ascii_folded(brand));
    return set;
  }();
  return folded_brands.contains(ascii_folded(text));
}

bool is_employer_context(const Span& span, const TextIndex& index,
                         const std::vector<std::uint64_t>& person_starts) {
  const std::u32string_view before_span = before(index, span.start, 5);
  // Eight characters cover the longest tail, 当 plus five, and also limit how far after 在百度 the
  // word 工作 may stand: 在百度做后端开发工作 still fits.
  const std::u32string_view after_span = after(index, span.end, 8);
  // In 百度的张三 with the brand at 0 to 2, 的 stands at 2 and a person must start at exactly 3.
  if (char_at(index, span.end) == U'的' &&
      std::ranges::binary_search(person_starts, span.end + 1)) {
    return true;
  }
  if (ends_with_any(before_span, JOINING_WORDS)) return true;
  if (starts_with_work_tail(after_span)) return true;
  if (before_span.ends_with(U"在") &&
      (contains(after_span, U"工作") || contains(after_span, U"上班") ||
       contains(after_span, U"实习"))) {
    return true;
  }
  // Unlike after 在, the verb must follow the brand directly: 去百度当 counts, 去百度大厦做 does not.
  if ((before_span.ends_with(U"去") || before_span.ends_with(U"到")) &&
      (after_span.starts_with(U"当") || after_span.starts_with(U"做") ||
       after_span.starts_with(U"干"))) {
    return true;
  }
  return starts_with_any(after_span, JOB_TAILS);
}

bool is_discipline_college(std::u32string_view text) {
  if (!text.ends_with(U"学院")) return false;
  std::u32string_view rest = text.substr(0, text.size() - 2);
  // Consumes subjects from the left without going back on a choice: 计算机科学与技术 goes as 计算机科学, 与, 技术,
  // and the empty rest means no proper name was found.
  while (!rest.empty()) {
    // The longest subject the rest starts with; of equally long ones the earlier in the list.
    std::size_t longest = 0;
    for (std::u32string_view word : DISCIPLINE_WORDS) {
      if (word.size() > longest && rest.starts_with(word)) longest = word.size();
    }
    // A part that is no subject, such as 清华, makes the name specific. This exit also guarantees
    // that each round removes at least one character.
    if (longest == 0) return false;
    rest.remove_prefix(longest);
  }
  return true;
}

}  // namespace kovra
