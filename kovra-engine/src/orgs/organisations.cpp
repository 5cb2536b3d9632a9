#include "orgs/organisations.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>

#include "kovra/regex.h"
#include "kovra/text.h"
#include "lexicon/places.h"
#include "orgs/org_candidates.h"
#include "orgs/org_list.h"
#include "orgs/org_patterns.h"
#include "orgs/org_words.h"
#include "text/span_words.h"

namespace kovra {
namespace {

using namespace orgs;
using span_words::contains_any;
using span_words::ends_with_any;
using span_words::in_chars;
using span_words::is_one_of;
using span_words::starts_with_any;

// Number of UTF-8 bytes of a character text.
std::size_t utf8_size(std::u32string_view text) {
  std::size_t bytes = 0;
  for (char32_t c : text) bytes += c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
  return bytes;
}

// Number of characters in the first `bytes` bytes of valid UTF-8 `text`.
std::size_t chars_in_prefix(std::string_view text, std::size_t bytes) {
  return utf8_length(text.substr(0, bytes));
}

// True when `text` holds a decimal digit of any script (`\d` of the patterns); the patterns that
// need one are not run on a candidate without.
bool has_digit(std::u32string_view text) { return std::ranges::any_of(text, is_decimal_digit); }

// True when `text` starts with a provincial division or a large city.
bool starts_with_place(std::u32string_view text) {
  return starts_with_any(text, PROVINCE_NAMES) || starts_with_any(text, CITY_NAMES);
}

// True when `text` ends with a provincial division, a large city, or an administrative unit
// (省, 市, 县, 区).
bool ends_with_place(std::u32string_view text) {
  return span_words::ends_with_any(text, PROVINCE_NAMES) ||
         span_words::ends_with_any(text, CITY_NAMES) ||
         (!text.empty() && in_chars(text.back(), U"省市县区"));
}

// The first entry of `ORG_SUFFIXES`, in list order, that `text` ends with.
std::optional<std::u32string_view> suffix_of(std::u32string_view text) {
  for (std::u32string_view suffix : ORG_SUFFIXES) {
    if (text.ends_with(suffix)) return suffix;
  }
  return std::nullopt;
}

using WordList = std::span<const std::u32string_view>;

// The distinct first (or last) characters of the words of `lists`: a quick rejection before the
// lists are tried in full.
std::u32string edge_chars(std::initializer_list<WordList> lists, bool last) {
  std::u32string chars;
  for (WordList list : lists) {
    for (std::u32string_view word : list) {
      const char32_t c = last ? word.back() : word.front();
      if (chars.find(c) == std::u32string::npos) chars.push_back(c);
    }
  }
  return chars;
}

// True when `text` ends with a suffix of two or more characters.
bool ends_with_long_suffix(std::u32string_view text) {
  static const std::u32string last_chars = edge_chars({ORG_SUFFIXES}, true);
  if (text.empty() || !in_chars(text.back(), last_chars)) return false;
  return std::ranges::any_of(ORG_SUFFIXES, [&](std::u32string_view suffix) {
    return suffix.size() >= 2 && text.ends_with(suffix);
  });
}

// The trimming and testing of one candidate, the characters [s, e) of one match. Positions only
// grow inside [s, e) except for the end, which may take in a closing bracket or a partnership
// tail that follows the match.
class CandidateSteps {
 public:
  CandidateSteps(const TextIndex& index, std::size_t s, std::size_t e, std::vector<Span>& out)
      : chars_(index.chars), index_(index), s_(s), e_(e), out_(out) {}

  // Runs the steps and appends the findings (none, one, or two for a split at 和).
  void run() {
    if (!find_suffix()) return;
    if (!check_follower()) return;
    take_closing_bracket();
    take_partnership_tail();
    split_at_bracketed_name();
    skip_building_number();
    skip_leading_note();
    skip_role_word();
    skip_context_prefixes();
    cut_before_action_verb();
    skip_leading_words();
    split_at_and();
    if (!settle_start()) return;
    if (book_title()) return;
    skip_first_character();
    drop_unmatched_closing_bracket();
    if (rejected()) return;
    out_.push_back(Span{v_, e_, Kind::Org, Source::Rule});
  }

 private:
  std::u32string_view range(std::size_t a, std::size_t b) const { return chars_.substr(a, b - a); }
  std::u32string_view candidate() const { return range(s_, e_); }
  std::optional<char32_t> char_at(std::size_t pos) const {
    return span_words::char_at(index_, pos);
  }

  // The suffix of the match: the first entry of the list the match ends with.
  bool find_suffix() {
    const std::optional<std::u32string_view> suffix = suffix_of(candidate());
    if (!suffix) return false;
    suffix_ = *suffix;
    follower_ = char_at(e_);
    return true;
  }

  // The character after the match must not turn the suffix into part of a common word or a
  // place name (店长, 部门, 局里, 公司路), nor name a stock exchange or a bank card or account.
  bool check_follower() const {
    if (follower_) {
      if (in_chars(*follower_, PLACE_FOLLOWERS)) return false;
      if (suffix_.size() == 1 && in_chars(*follower_, SHORT_SUFFIX_FOLLOWERS)) return false;
    }
    if (suffix_ == U"证券" && follower_ == U'交') return false;
    if (suffix_ == U"银行" && (follower_ == U'卡' || follower_ == U'账')) return false;
    return true;
  }

  // A name with an unclosed bracket takes the closing bracket that follows it.
  void take_closing_bracket() {
    std::size_t open = 0;
    std::size_t close = 0;
    for (char32_t c : candidate()) {
      open += c == U'(' || c == U'（' ? 1 : 0;
      close += c == U')' || c == U'）' ? 1 : 0;
    }
    if (open > close && in_chars(char_at(e_), U")）")) ++e_;
  }

  // A partnership's legal form, such as （特殊普通合伙）, belongs to its name.
  void take_partnership_tail() {
    const std::u32string_view rest = chars_.substr(std::min(e_, chars_.size()));
    for (std::u32string_view tail : PARTNERSHIP_TAILS) {
      if (rest.starts_with(tail)) {
        e_ += tail.size();
        return;
      }
    }
  }

  // XX路8号YY有限公司: the name starts after the last building number when enough remains.
  void skip_building_number() {
    if (!has_digit(candidate())) return;
    const std::string text = text_slice(index_, s_, e_);
    std::optional<std::size_t> last_end;
    building_number_regex().for_each(
        text, [&](const RegexMatch& m) { last_end = m.end; }, false);
    if (!last_end) return;
    const std::size_t skipped = chars_in_prefix(text, *last_end);
    if ((e_ - s_) - skipped >= suffix_.size() + 2) s_ += skipped;
  }

  // XX公司（YY有限公司）: a name in brackets after a complete name is a second organisation. The
  // name before the bracket goes through the steps on its own, and the candidate goes on with the
  // name inside the bracket (its closing bracket is dropped at the end).
  void split_at_bracketed_name() {
    const std::u32string_view c = candidate();
    const std::size_t open = c.find_first_of(U"（(", 3);
    if (open == std::u32string_view::npos || !ends_with_long_suffix(c.substr(0, open))) return;
    const std::size_t close = c.find_first_of(U"）)", open);
    const std::u32string_view inside =
        c.substr(open + 1,
                 close == std::u32string_view::npos ? std::u32string_view::npos : close - open - 1);
    if (!ends_with_long_suffix(inside)) return;
    CandidateSteps(index_, s_, s_ + open, out_).run();
    s_ += open + 1;
  }

  // （出资300万元）和YY公司: a bracketed note that the candidate begins with belongs to the name
  // before it; the name starts after the note and after a 和 that follows it.
  void skip_leading_note() {
    const std::u32string_view c = candidate();
    if (c.empty() || !in_chars(c.front(), U"（(")) return;
    const std::size_t close = c.find_first_of(U"）)");
    if (close == std::u32string_view::npos) return;
    std::size_t skip = close + 1;
    if (skip < c.size() && c[skip] == U'和') ++skip;
    if (c.size() - skip >= suffix_.size() + 2) s_ += skip;
  }

  // 代理人, 联系人, 委托代理人: a role word ending in 人 at the start (within its first five
  // characters) is not part of the name.
  void skip_role_word() {
    constexpr std::size_t kLongestRoleWord = 5;
    if (s_ > 0 && s_ < e_ && chars_[s_] == U'人' &&
        in_chars(chars_[s_ - 1], ROLE_CHARS_BEFORE_REN)) {
      ++s_;
      return;
    }
    const std::u32string_view c = candidate();
    for (std::size_t p = 1; p < std::min(c.size(), kLongestRoleWord); ++p) {
      if (c[p] != U'人' || !in_chars(c[p - 1], ROLE_CHARS_BEFORE_REN)) continue;
      if (c.size() - (p + 1) >= suffix_.size() + 2) s_ += p + 1;
      return;
    }
  }

  // Removes leading context words (time words, conjunctions, roles, kinship words) while at
  // least the suffix and two name characters remain.
  void skip_context_prefixes() {
    static const std::u32string first_chars = edge_chars({CONTEXT_PREFIXES}, false);
    for (;;) {
      const std::u32string_view c = candidate();
      if (c.empty() || !in_chars(c.front(), first_chars)) return;
      std::size_t skip = 0;
      for (std::u32string_view word : CONTEXT_PREFIXES) {
        if (!c.starts_with(word) || c.size() - word.size() < suffix_.size() + 2) continue;
        if (word == U"有" && c.starts_with(U"有限")) continue;
        if ((word == U"同" || word == U"和" || word == U"都") &&
            !(s_ > 0 && is_han(chars_[s_ - 1]))) {
          continue;
        }
        skip = word.size();
        break;
      }
      if (skip == 0) return;
      s_ += skip;
      // 委托人, 投诉人: the 人 that makes the removed word a role word goes with it.
      if (chars_[s_] == U'人' && e_ - s_ - 1 >= suffix_.size() + 2) ++s_;
    }
  }

  // XX公司负责办理…: after the first complete name (a suffix of two or more characters), an
  // action verb in the rest ends the name there.
  void cut_before_action_verb() {
    const std::size_t m = e_ - s_;
    for (std::size_t k = 3; k < m; ++k) {
      if (!ends_with_long_suffix(range(s_, s_ + k))) continue;
      if (contains_any(range(s_ + k, e_), ACTION_VERBS)) e_ = s_ + k;
      return;
    }
  }

  // 按照XX公司, 担任XX公司: the name starts after the last leading word or action verb inside the
  // candidate (an occurrence at its first character counts only for words of two or more
  // characters). The latest end over all occurrences is the latest end over each word's last
  // occurrence, so one walk over the candidate finds it. Each round jumps past the latest such
  // word, so at most two rounds change anything.
  void skip_leading_words() {
    static const std::u32string first_chars =
        edge_chars({LEADING_WORDS, ACTION_VERBS, ALIAS_CLAUSE_HEADS}, false);
    for (;;) {
      const std::u32string_view c = candidate();
      std::size_t best = 0;
      for (std::size_t p = 0; p < c.size(); ++p) {
        if (!in_chars(c[p], first_chars)) continue;
        const std::u32string_view rest = c.substr(p);
        const auto consider = [&](std::u32string_view word) {
          if ((p > 0 || word.size() >= 2) && rest.starts_with(word)) {
            best = std::max(best, p + word.size());
          }
        };
        for (std::u32string_view word : LEADING_WORDS) {
          // 杭州联合农村商业银行: 联合 right after a place name is part of the name.
          if (word == U"联合" && ends_with_place(c.substr(0, p))) continue;
          consider(word);
        }
        for (std::u32string_view word : ACTION_VERBS) consider(word);
        for (std::u32string_view word : ALIAS_CLAUSE_HEADS) consider(word);
      }
      if (best == 0 || best >= c.size()) return;
      s_ += best;
    }
  }

  // XX公司和YY公司: two names joined by 和 are reported apart; 和 before a place or a national
  // name (和市…, 和中国…) is not part of the name.
  void split_at_and() {
    const std::u32string_view c = candidate();
    if (c.size() < 4) return;
    for (std::size_t j = c.size() - 3; j >= 1; --j) {
      if (c[j] != U'和') continue;
      if (j >= 3 && ends_with_any(c.substr(0, j), ORG_SUFFIXES)) {
        out_.push_back(Span{s_, s_ + j, Kind::Org, Source::Rule});
        s_ += j + 1;
      } else if (in_chars(c[j + 1], U"市省县区国中") && !c.substr(j + 1).starts_with(U"市场")) {
        s_ += j + 1;
      }
      return;
    }
    // 我和市政府: a 和 after a Han character that the candidate begins with joins the place after
    // it to the words before, whatever remains of the name.
    if (c[0] == U'和' && s_ > 0 && is_han(chars_[s_ - 1]) && in_chars(c[1], U"市省县区国中") &&
        !c.substr(1).starts_with(U"市场")) {
      ++s_;
    }
  }

  // Skips closing marks and a list number at the start; false when nothing remains.
  bool settle_start() {
    v_ = s_;
    while (v_ < e_ && in_chars(chars_[v_], U")）、")) ++v_;
    if (v_ < e_ && in_chars(chars_[v_], U"（(")) {
      const std::string text = text_slice(index_, v_, e_);
      if (const std::optional<RegexMatch> m = numbering_regex().find(text, 0, false)) {
        v_ += chars_in_prefix(text, m->end);
      }
    }
    return v_ < e_;
  }

  std::u32string_view name() const { return range(v_, e_); }

  // A closing bracket that ends the name and closes no bracket of it (its opening bracket was cut
  // away with the words before the name) is not part of it.
  void drop_unmatched_closing_bracket() {
    const std::u32string_view c = name();
    if (c.empty() || !in_chars(c.back(), U")）")) return;
    const auto count = [&](std::u32string_view set) {
      return std::ranges::count_if(c, [&](char32_t ch) { return in_chars(ch, set); });
    };
    if (count(U")）") > count(U"(（") && e_ - v_ > 1) --e_;
  }

  // 《中华人民共和国公司法》 and 《XX公司关于…》 are titles, not organisations.
  bool book_title() const {
    if (v_ == 0 || chars_[v_ - 1] != U'《' || !follower_ || *follower_ == U'》') return false;
    const std::u32string_view c = name();
    if (utf8_size(c) >= 21 && c.starts_with(U"中华人民共和国")) return true;
    return char_at(e_) == U'关' && char_at(e_ + 1) == U'于';
  }

  // A verb or place particle glued to the front of the name: 地/致 before a place, and the second
  // character of a verb pair or a stop character before a place name.
  void skip_first_character() {
    if (v_ == 0 || e_ - v_ <= 4) return;
    if ((chars_[v_] == U'地' || chars_[v_] == U'致') && starts_with_place(range(v_ + 1, e_))) {
      ++v_;
      if (e_ - v_ < 5) return;
    }
    if (!in_chars(chars_[v_ - 1], ORG_NAME_STOP_CHARS)) return;
    const std::u32string_view pair = range(v_ - 1, v_ + 1);
    const std::u32string_view rest = range(v_ + 1, e_);
    const bool verb_pair = is_one_of(pair, VERB_PAIRS);
    const bool place_after = starts_with_place(rest) && !starts_with_place(range(v_, e_));
    if ((verb_pair || place_after) && rest.size() >= suffix_.size() + 2) ++v_;
  }

  // The rejection tests on the settled name [v, e).
  bool rejected() const {
    const std::u32string_view c = name();
    const std::u32string_view part =
        c.substr(0, c.size() > suffix_.size() ? c.size() - suffix_.size() : 0);
    for (std::u32string_view ending : GENERIC_ORG_ENDINGS) {
      if (c.ends_with(ending) && c.size() - ending.size() <= 4) return true;
    }
    if (suffix_ == U"中心" && char_at(e_) == U'组') return true;
    if (c.starts_with(U"民法院") || c.starts_with(U"民检察院") || c.starts_with(U"民政府") ||
        c.ends_with(U"上市公司")) {
      return true;
    }
    const bool digits = has_digit(c);
    const std::string text = digits ? text_slice(index_, v_, e_) : std::string();
    if (digits && year_regex().find(text, 0, false)) return true;
    const char32_t before_last = c.size() >= 2 ? c[c.size() - 2] : U'\0';
    if (suffix_ == U"局" && in_chars(before_last, NOT_A_BUREAU_CHARS)) return true;
    if (trim_count_prefix(c).starts_with(U'家')) return true;
    if (suffix_ == U"部" && in_chars(before_last, NOT_A_DEPARTMENT_CHARS)) return true;
    if (is_one_of(suffix_, SHOP_SUFFIXES) && !quoted() &&
        !contains_any_char(part, U"省市区县镇乡")) {
      return true;
    }
    for (std::u32string_view word : CONTEXT_PREFIXES) {
      if (word.size() >= 2 && c.starts_with(word)) return true;
    }
    if (part.size() < 2) return true;
    if (is_one_of(c, GENERIC_ORG_TEXTS)) return true;
    if (part.back() == U'之') return true;
    if (contains_any(c, QUALIFIER_WORDS)) return true;
    if (digits && count_regex().find(text, 0, false)) return true;
    if (is_one_of(part, GENERIC_ORG_NAMES) || is_one_of(part, CHANNEL_NAMES)) return true;
    return std::ranges::all_of(c, is_ascii_digit);
  }

  // The name stands in quotation marks: “…”, 「…」, 『…』 or "…".
  bool quoted() const {
    return v_ > 0 && in_chars(chars_[v_ - 1], U"“「『\"") && in_chars(char_at(e_), U"”」』\"");
  }

  static bool contains_any_char(std::u32string_view text, std::u32string_view set) {
    return text.find_first_of(set) != std::u32string_view::npos;
  }

  std::u32string_view chars_;
  const TextIndex& index_;
  std::size_t s_;
  std::size_t e_;
  std::size_t v_ = 0;
  std::u32string_view suffix_;
  std::optional<char32_t> follower_;  // the character right after the match, if any
  std::vector<Span>& out_;
};

}  // namespace

std::u32string_view trim_count_prefix(std::u32string_view text) {
  std::size_t i = 0;
  while (i < text.size() &&
         (is_ascii_digit(text[i]) || in_chars(text[i], U"一二三四五六七八九十几多数两各"))) {
    ++i;
  }
  return text.substr(i);
}

std::vector<Span> detect_org_patterns(const TextIndex& index) {
  std::vector<Span> out;
  for (const OrgCandidate& candidate : find_org_candidates(index)) {
    CandidateSteps(index, candidate.start, candidate.end, out).run();
  }
  return out;
}

std::vector<Span> detect_orgs(const TextIndex& index, bool use_list) {
  std::vector<Span> out = detect_org_patterns(index);
  if (use_list) {
    std::vector<Span> listed = find_listed_orgs(index);
    out.insert(out.end(), listed.begin(), listed.end());
  }
  return out;
}

}  // namespace kovra
