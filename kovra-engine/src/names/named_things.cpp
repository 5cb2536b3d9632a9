#include "names/named_things.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "kovra/regex.h"
#include "kovra/text.h"
#include "lexicon/org_bodies.h"
#include "lexicon/places.h"
#include "names/named_thing_words.h"
#include "text/rule_spans.h"
#include "text/span_words.h"

namespace kovra {
namespace {

using span_words::ascii_alnum;
using span_words::ascii_alnum_at;
using span_words::ascii_alnum_before;
using span_words::char_at;
using span_words::char_before;
using span_words::contains_any;
using span_words::in_chars;
using span_words::is_one_of;

// How many characters after a region are searched for a street word, and around a "第…号"
// number for a patent word.
constexpr std::uint64_t kStreetWindow = 16;
constexpr std::uint64_t kPatentAfter = 16;
constexpr std::uint64_t kPatentBefore = 8;

std::u32string_view slice(const TextIndex& index, std::uint64_t a, std::uint64_t b) {
  return std::u32string_view(index.chars).substr(a, b - a);
}

char32_t ascii_fold(char32_t c) { return c >= U'A' && c <= U'Z' ? c + (U'a' - U'A') : c; }

// Equal texts when ASCII letters are compared without regard to case.
bool equal_ascii_fold(std::u32string_view a, std::u32string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(),
                    [](char32_t x, char32_t y) { return ascii_fold(x) == ascii_fold(y); });
}

// The region pattern: a province name, an optional province suffix, an optional city and an
// optional district or county. Assembled from the province alternation on first use.
const Regex& region_regex() {
  static const Regex re = Regex::builtin(
      "(?:" + std::string(PROVINCES) +
      R"()(?:省|市|特别行政区|壮族自治区|回族自治区|维吾尔自治区|自治区)?(?:[\p{Han}]{2,7}?(?:市|地区|自治州|盟))?(?:[\p{Han}]{1,8}?(?:自治县|自治旗|区|县|市|旗))?)");
  return re;
}

// Pass 1: a region, unless it is a bare province name or a street word follows it closely (then
// it is the start of an address, left to the address passes).
void detect_regions(const TextIndex& index, std::vector<Span>& out) {
  for (const RegexMatch& m : region_regex().find_all(index.text, /*groups=*/false)) {
    const std::uint64_t a = index.char_at_byte(m.start);
    const std::uint64_t b = index.char_at_byte(m.end);
    if (is_one_of(slice(index, a, b), PROVINCE_NAMES)) continue;
    if (contains_any(span_words::after(index, b, kStreetWindow), STREET_WORDS)) continue;
    push_rule_span(out, a, b, Kind::Region);
  }
}

// A quoted name that may be a brand: not a common platform, a government body, a national or
// an institution's name, and not digits only.
bool brand_candidate(std::u32string_view name) {
  if (name.size() < 2) return false;
  if (std::all_of(name.begin(), name.end(), is_ascii_digit)) return false;
  if (std::any_of(std::begin(COMMON_PLATFORMS), std::end(COMMON_PLATFORMS),
                  [&](std::u32string_view p) { return equal_ascii_fold(name, p); })) {
    return false;
  }
  if (is_one_of(name, NATIONAL_BODIES)) return false;
  if (contains_any(name, NATIONAL_WORDS)) return false;
  return !span_words::ends_with_any(name, INSTITUTION_ENDINGS);
}

// The claimed ranges of the brand pass, disjoint, keyed by start.
class ClaimedRanges {
 public:
  // True when [a, b) overlaps a claimed range.
  bool overlaps(std::uint64_t a, std::uint64_t b) const {
    auto it = ranges_.lower_bound(b);  // first range starting at or after b
    if (it == ranges_.begin()) return false;
    --it;  // the last range starting before b; earlier ones end before it starts
    return it->second > a;
  }
  void claim(std::uint64_t a, std::uint64_t b) { ranges_.emplace(a, b); }

 private:
  std::map<std::uint64_t, std::uint64_t> ranges_;
};

// Every position of every name in `chars` (overlapping ones included), per name in ascending
// order. Names are short, so the text is read once per distinct name length and each window
// looked up in a hash table: linear in the text however many names there are.
std::vector<std::vector<std::size_t>> occurrences(std::u32string_view chars,
                                                  const std::vector<std::u32string>& names) {
  std::vector<std::vector<std::size_t>> found(names.size());
  std::map<std::size_t, std::unordered_map<std::u32string_view, std::size_t>> by_length;
  for (std::size_t n = 0; n < names.size(); ++n) by_length[names[n].size()].emplace(names[n], n);
  for (const auto& [length, table] : by_length) {
    for (std::size_t at = 0; at + length <= chars.size(); ++at) {
      const auto it = table.find(chars.substr(at, length));
      if (it != table.end()) found[it->second].push_back(at);
    }
  }
  return found;
}

// Pass 2: names introduced in quotation marks before a word such as APP or 平台, then every
// mention of them, longer names first, none overlapping another.
void detect_brands(const TextIndex& index, std::vector<Span>& out) {
  static const Regex re = Regex::builtin(
      R"([“"「『]([^”"」』\n、，,]{2,16})[”"」』]\s*(?:APP|App|app|软件|应用|平台|小程序|品牌|商标|系统|网站|公众号|客户端|产品|插件))");
  std::vector<std::u32string> names;  // in the order of their first introduction
  std::unordered_set<std::u32string> seen;
  re.for_each(index.text, [&](const RegexMatch& m) {
    const RegexMatch::Group g = m.group(1);
    if (!g.matched()) return;
    const std::u32string_view name =
        trim_white(slice(index, index.char_at_byte(g.start), index.char_at_byte(g.end)));
    if (!brand_candidate(name)) return;
    if (seen.emplace(name).second) names.emplace_back(name);
  });
  if (names.empty()) return;

  std::stable_sort(
      names.begin(), names.end(),
      [](const std::u32string& x, const std::u32string& y) { return x.size() > y.size(); });
  const std::vector<std::vector<std::size_t>> found = occurrences(index.chars, names);
  ClaimedRanges claimed;
  for (std::size_t n = 0; n < names.size(); ++n) {
    const std::u32string& name = names[n];
    const bool alnum_first = is_ascii_alnum(name.front());
    const bool alnum_last = is_ascii_alnum(name.back());
    std::size_t next = 0;  // a plain search resumes after each occurrence it finds
    for (const std::size_t at : found[n]) {
      if (at < next) continue;
      next = at + name.size();
      const std::uint64_t end = at + name.size();
      if (alnum_first && ascii_alnum_before(index, at)) continue;
      if (alnum_last && ascii_alnum_at(index, end)) continue;
      if (claimed.overlaps(at, end)) continue;
      claimed.claim(at, end);
      push_rule_span(out, at, end, Kind::Brand);
    }
  }
}

// The boundary tests of both domain passes: no ASCII letter or digit, nor a character that
// continues an address or path, on either side.
bool domain_boundaries_hold(const TextIndex& index, std::uint64_t a, std::uint64_t b) {
  const std::optional<char32_t> before = char_before(index, a);
  const std::optional<char32_t> after = char_at(index, b);
  return !ascii_alnum(before) && !in_chars(before, DOMAIN_BEFORE_STOPS) && !ascii_alnum(after) &&
         !in_chars(after, DOMAIN_AFTER_STOPS);
}

// Pass 3: domain names with a listed suffix; not web addresses beginning with "www." (another
// pass takes those) and not names whose first label is a number.
void detect_domains(const TextIndex& index, std::vector<Span>& out) {
  static const Regex re = Regex::builtin(
      R"((?i)(?:[a-z0-9](?:[a-z0-9-]{0,61}[a-z0-9])?\.)+(?:com\.cn|net\.cn|org\.cn|gov\.cn|edu\.cn|com|cn|net|org|io|top|xyz|info|vip|cc|tv|ai|app|tech|site|online|ltd|shop|club|wang|link))");
  for (const RegexMatch& m : re.find_all(index.text, /*groups=*/false)) {
    const std::uint64_t a = index.char_at_byte(m.start);
    const std::uint64_t b = index.char_at_byte(m.end);
    if (!domain_boundaries_hold(index, a, b)) continue;
    const std::u32string_view name = slice(index, a, b);
    if (name.size() >= 4 && equal_ascii_fold(name.substr(0, 4), U"www.")) continue;
    const std::u32string_view first_label = name.substr(0, name.find(U'.'));
    if (std::all_of(first_label.begin(), first_label.end(), is_ascii_digit)) continue;
    push_rule_span(out, a, b, Kind::Domain);
  }
}

// Pass 4: reverse-domain package identifiers such as com.example.app.
void detect_package_ids(const TextIndex& index, std::vector<Span>& out) {
  static const Regex re =
      Regex::builtin(R"((?:com|cn|org|net|io|me|top)\.[a-z][a-z0-9_]*(?:\.[a-z][a-z0-9_]*)+)");
  for (const RegexMatch& m : re.find_all(index.text, /*groups=*/false)) {
    const std::uint64_t a = index.char_at_byte(m.start);
    const std::uint64_t b = index.char_at_byte(m.end);
    if (domain_boundaries_hold(index, a, b)) push_rule_span(out, a, b, Kind::Domain);
  }
}

// Pass 5: outlets listed in quotation marks and separated by "、" before "等网站" and the like;
// each listed name of 2 to 15 characters that is not a common platform becomes an Org.
void detect_media_outlets(const TextIndex& index, std::vector<Span>& out) {
  static const Regex re = Regex::builtin(
      R"([“"「]([^”"」\n]{4,200})[”"」]\s*等\s*(?:\d+\s*[家个]\s*)?(?:网站|媒体|新闻网站|网络媒体|自媒体|平台|报纸|报刊|网络平台))");
  re.for_each(index.text, [&](const RegexMatch& m) {
    const RegexMatch::Group g = m.group(1);
    if (!g.matched()) return;
    const std::uint64_t a = index.char_at_byte(g.start);
    const std::u32string_view list = slice(index, a, index.char_at_byte(g.end));
    if (list.find(U'、') == std::u32string_view::npos) return;
    std::size_t from = 0;
    while (from <= list.size()) {
      std::size_t to = list.find(U'、', from);
      if (to == std::u32string_view::npos) to = list.size();
      const std::u32string_view piece = list.substr(from, to - from);
      const std::u32string_view name = trim_white(piece);
      if (name.size() >= 2 && name.size() <= 15 && !is_one_of(name, COMMON_PLATFORMS)) {
        const std::uint64_t start =
            a + from + static_cast<std::uint64_t>(name.data() - piece.data());
        push_rule_span(out, start, start + name.size(), Kind::Org);
      }
      from = to + 1;
    }
  });
}

// Pass 6: "第…号" numbers with a patent or registration word within 8 characters before or 16
// after; the span covers the number.
void detect_patent_numbers(const TextIndex& index, std::vector<Span>& out) {
  static const Regex re = Regex::builtin(R"(第\s*((?:ZL)?\d{6,14}(?:\.\d)?)\s*号)");
  re.for_each(index.text, [&](const RegexMatch& m) {
    const RegexMatch::Group g = m.group(1);
    if (!g.matched()) return;
    const std::uint64_t a = index.char_at_byte(m.start);
    const std::uint64_t b = index.char_at_byte(m.end);
    if (!contains_any(span_words::after(index, b, kPatentAfter), PATENT_CONTEXT_WORDS) &&
        !contains_any(span_words::before(index, a, kPatentBefore), PATENT_CONTEXT_WORDS)) {
      return;
    }
    push_rule_span(out, index.char_at_byte(g.start), index.char_at_byte(g.end), Kind::OtherId);
  });
}

}  // namespace

void detect_named_things(const TextIndex& index, std::vector<Span>& out) {
  detect_regions(index, out);
  detect_brands(index, out);
  detect_domains(index, out);
  detect_package_ids(index, out);
  detect_media_outlets(index, out);
  detect_patent_numbers(index, out);
}

}  // namespace kovra
