#include "orgs/org_patterns.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string_view>

#include "orgs/org_words.h"
#include "text/utf8.h"

namespace kovra::orgs {

std::string org_name_char_class() {
  return R"([\p{Han}A-Za-z0-9（）()·--[)" + to_utf8(ORG_NAME_STOP_CHARS) + "]]";
}

std::string org_suffix_alternation() {
  std::string alternation;
  for (std::u32string_view suffix : ORG_SUFFIXES) {
    if (!alternation.empty()) alternation += '|';
    alternation += to_utf8(suffix);
  }
  return alternation;
}

std::string org_pattern() {
  const std::string name_char = org_name_char_class();
  const std::string suffixes = org_suffix_alternation();
  return name_char + "{2,24}?(?:" + suffixes + ")(?:" + name_char + "{0,12}(?:" + suffixes + "))*";
}

const Regex& org_regex() {
  static const Regex re = Regex::builtin(org_pattern());
  return re;
}

const Regex& building_number_regex() {
  static const Regex re = Regex::builtin(R"(\d+(?:号楼|号院|号|楼|层|室|栋|幢|单元))");
  return re;
}

const Regex& numbering_regex() {
  static const Regex re = Regex::builtin(R"(^[（(][一二三四五六七八九十\d]{1,3}[）)])");
  return re;
}

const Regex& year_regex() {
  static const Regex re = Regex::builtin(R"(\d{4}\s?年)");
  return re;
}

const Regex& count_regex() {
  static const Regex re = Regex::builtin(R"(\d+\s?[家个所座])");
  return re;
}

}  // namespace kovra::orgs

namespace kovra::orgs {
namespace {

// Runs of name characters: the compiled class, repeated, which stays a small automaton.
const Regex& org_name_run_regex() {
  static const Regex re = Regex::builtin(org_name_char_class() + "+");
  return re;
}

// The suffixes grouped by their first character, each group in list order, for the question
// "which suffix, first in list order, starts here".
class SuffixTable {
 public:
  SuffixTable() {
    for (std::size_t i = 0; i < std::size(ORG_SUFFIXES); ++i) {
      const char32_t first = ORG_SUFFIXES[i].front();
      auto it = std::ranges::find(firsts_, first);
      if (it == firsts_.end()) {
        firsts_.push_back(first);
        groups_.emplace_back();
        it = firsts_.end() - 1;
      }
      groups_[static_cast<std::size_t>(it - firsts_.begin())].push_back(ORG_SUFFIXES[i]);
    }
  }

  // The length of the first suffix in list order that `chars` starts with; 0 when none does.
  std::size_t first_at(std::u32string_view chars) const {
    if (chars.empty()) return 0;
    const auto it = std::ranges::find(firsts_, chars.front());
    if (it == firsts_.end()) return 0;
    for (std::u32string_view suffix : groups_[static_cast<std::size_t>(it - firsts_.begin())]) {
      if (chars.starts_with(suffix)) return suffix.size();
    }
    return 0;
  }

 private:
  std::vector<char32_t> firsts_;
  std::vector<std::vector<std::u32string_view>> groups_;
};

}  // namespace

std::vector<OrgCandidate> find_org_candidates(const TextIndex& index) {
  static const SuffixTable suffixes;
  const std::u32string_view chars(index.chars);
  const std::size_t n = chars.size();
  // run[i]: how many name characters start at i, capped (no step needs more than 24).
  constexpr std::uint8_t kCap = 24;
  std::vector<std::uint8_t> run(n + 1, 0);
  org_name_run_regex().for_each(
      index.text,
      [&](const RegexMatch& m) {
        const std::size_t a = index.char_at_byte(m.start);
        const std::size_t b = index.char_at_byte(m.end);
        for (std::size_t i = b; i > a; --i) {
          run[i - 1] = static_cast<std::uint8_t>(std::min<std::size_t>(b - (i - 1), kCap));
        }
      },
      false);
  // The suffix length at each position is asked several times per position at most; the table
  // answers in a few comparisons.
  const auto suffix_at = [&](std::size_t pos) { return suffixes.first_at(chars.substr(pos)); };

  std::vector<OrgCandidate> out;
  std::size_t q = 0;
  while (q < n) {
    // The fewest name characters (at least 2, at most 24) followed by a suffix.
    std::size_t end = 0;
    for (std::size_t c = 2; c <= run[q]; ++c) {
      if (const std::size_t len = suffix_at(q + c)) {
        end = q + c + len;
        break;
      }
    }
    if (end == 0) {
      ++q;
      continue;
    }
    // Further groups: the most name characters (12 down to 0) followed by a suffix.
    for (bool more = true; more;) {
      more = false;
      for (std::size_t d = std::min<std::size_t>(run[end], 12) + 1; d-- > 0;) {
        if (const std::size_t len = suffix_at(end + d)) {
          end += d + len;
          more = true;
          break;
        }
      }
    }
    out.push_back(OrgCandidate{q, end});
    q = end;
  }
  return out;
}

}  // namespace kovra::orgs
