#include "orgs/org_candidates.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>
#include <utility>

#include "orgs/org_patterns.h"
#include "orgs/org_words.h"

namespace kovra::orgs {
namespace {

// The suffixes grouped by their first character, each group in list order, for the question
// "which suffix, first in list order, starts here". Characters of the Basic Multilingual Plane
// find their group through a dense table; others (no suffix begins with one) through a list.
class SuffixTable {
 public:
  SuffixTable() {
    group_of_bmp_.fill(kNoGroup);
    for (std::u32string_view suffix : ORG_SUFFIXES) {
      const char32_t first = suffix.front();
      std::size_t group = group_of(first);
      if (group == kNoGroup) {
        group = groups_.size();
        groups_.emplace_back();
        if (first < group_of_bmp_.size()) {
          group_of_bmp_[first] = static_cast<std::uint16_t>(group);
        } else {
          other_firsts_.emplace_back(first, group);
        }
      }
      groups_[group].push_back(suffix);
    }
  }

  // The length of the first suffix in list order that `chars` starts with; 0 when none does.
  std::size_t first_at(std::u32string_view chars) const {
    if (chars.empty()) return 0;
    const std::size_t group = group_of(chars.front());
    if (group == kNoGroup) return 0;
    for (std::u32string_view suffix : groups_[group]) {
      if (chars.starts_with(suffix)) return suffix.size();
    }
    return 0;
  }

 private:
  static constexpr std::uint16_t kNoGroup = 0xFFFF;

  std::size_t group_of(char32_t c) const {
    if (c < group_of_bmp_.size()) return group_of_bmp_[c];
    for (const auto& [first, group] : other_firsts_) {
      if (first == c) return group;
    }
    return kNoGroup;
  }

  std::array<std::uint16_t, 0x10000> group_of_bmp_;
  std::vector<std::pair<char32_t, std::size_t>> other_firsts_;
  std::vector<std::vector<std::u32string_view>> groups_;
};

}  // namespace

std::vector<OrgCandidate> find_org_candidates(const TextIndex& index) {
  static const SuffixTable suffixes;
  const std::u32string_view chars(index.chars);
  const std::size_t n = chars.size();
  // The steps ask how many name characters start at a place (capped: no step needs more than
  // `cap`) and which suffix starts there; both are looked up where asked rather than tabled for
  // every character, so that a long text needs no tables of its length.
  const auto name_run = [&](std::size_t i, std::size_t cap) {
    std::size_t k = i;
    while (k < n && k - i < cap && is_org_name_char(chars[k])) ++k;
    return k - i;
  };
  const auto suffix_at = [&](std::size_t i) { return suffixes.first_at(chars.substr(i)); };
  // The positions where a suffix starts, in order (few, so kept as a list).
  std::vector<std::size_t> suffix_starts;
  for (std::size_t i = 0; i < n; ++i) {
    if (suffix_at(i) != 0) suffix_starts.push_back(i);
  }

  std::vector<OrgCandidate> out;
  std::size_t next = 0;      // the first entry of suffix_starts at or after q + 2 (q only grows)
  std::size_t name_end = 0;  // once at least q: the first character from q on that is no name
                             // character (q only grows)
  for (std::size_t q = 0; q + 2 < n; ++q) {
    // The fewest name characters (2 to 24, all of them name characters) followed by a suffix.
    while (next < suffix_starts.size() && suffix_starts[next] < q + 2) ++next;
    const std::size_t first = next < suffix_starts.size() ? suffix_starts[next] : n;
    if (first >= n) continue;
    if (name_end < q) name_end = q;
    while (name_end < n && is_org_name_char(chars[name_end])) ++name_end;
    if (first > q + std::min<std::size_t>(name_end - q, 24)) continue;
    std::size_t end = first + suffix_at(first);
    // Further groups: the most name characters (12 down to 0) followed by a suffix.
    for (bool more = true; more;) {
      more = false;
      for (std::size_t d = name_run(end, 12) + 1; d-- > 0;) {
        if (const std::size_t length = suffix_at(end + d); length != 0) {
          end += d + length;
          more = true;
          break;
        }
      }
    }
    out.push_back(OrgCandidate{q, end});
    q = end - 1;  // the loop's increment resumes the search at the end of the match
  }
  return out;
}

}  // namespace kovra::orgs
