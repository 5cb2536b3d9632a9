// Span resolution: the driver that runs the passes in order, the passes that prepare the
// findings for claiming (plaintiff and defendant, splits at tabs and line breaks, trimming,
// organisations inside persons, plausibility), the removal of contained spans and the
// organisation filter.
#include "engine/resolution.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <numeric>
#include <optional>
#include <utility>
#include <vector>

#include "engine/org_filter.h"
#include "engine/plausibility.h"
#include "engine/resolution_passes.h"
#include "kovra/text.h"
#include "rules/person_names.h"

namespace kovra {
namespace {

bool is_open_bracket(char32_t c) { return c == U'(' || c == U'（'; }
bool is_close_bracket(char32_t c) { return c == U')' || c == U'）'; }

using resolution::chars_of;
using resolution::is_soft_kind;
using resolution::without_blanks;

int priority_class(const Span& span) {
  switch (span.kind) {
    case Kind::Phone:
    case Kind::IdNumber:
    case Kind::BankCard:
    case Kind::Email:
    case Kind::CreditCode:
    case Kind::TaxId:
    case Kind::Invoice:
    case Kind::Policy:
    case Kind::MedicalNo:
    case Kind::SocialCard:
    case Kind::Vin:
    case Kind::EngineNo:
    case Kind::PropertyCert:
    case Kind::Permit:
    case Kind::Postcode:
    case Kind::LawyerLicense:
    case Kind::BizRegNo:
      return 5;
    case Kind::Landline:
    case Kind::LicensePlate:
    case Kind::Passport:
    case Kind::Ip:
    case Kind::WeChat:
    case Kind::QQ:
    case Kind::CaseNo:
    case Kind::OtherId:
    case Kind::Url:
    case Kind::DocNo:
    case Kind::Position:
    case Kind::Project:
    case Kind::Product:
    case Kind::Account:
    case Kind::Custom:
      return 4;
    case Kind::Org:
      return span.source == Source::Ner ? 1 : 3;
    case Kind::Money:
    case Kind::Date:
    case Kind::Age:
    case Kind::Ethnicity:
    case Kind::Health:
    case Kind::Brand:
    case Kind::Domain:
      return 3;
    case Kind::Person:
      return span.source == Source::Rule ? 2 : 1;
    case Kind::Address:
      return 2;
    case Kind::Number:
    case Kind::Region:
      return 0;
  }
  return 0;
}

// Spans reaching past the text cannot come from the detectors; they are dropped here so that
// no pass reads outside the text.
void drop_out_of_range(std::vector<Span>& spans, const TextIndex& index) {
  std::erase_if(spans, [&](const Span& s) { return s.end > index.size() || s.start > s.end; });
}

// 被告某某公司 / 原告某某公司 with an organisation found from 告: the organisation starts after it.
void drop_party_prefix(std::vector<Span>& spans, const TextIndex& index) {
  for (Span& s : spans) {
    if (s.kind != Kind::Org || s.start == 0 || s.length() < 4) continue;
    const char32_t before = index.chars[s.start - 1];
    if (index.chars[s.start] == U'告' && (before == U'被' || before == U'原')) ++s.start;
  }
}

// Whether a model span of this kind ends at the character: every kind at a tab (a table cell),
// a person also at a line break (a name never runs on to the next line; a chat line's name is
// often taken together with the end of the line before).
bool breaks_model_span(Kind kind, char32_t c) {
  if (c == U'\t') return true;
  return kind == Kind::Person &&
         (c == U'\n' || c == U'\r' || c == U'\u2028' || c == U'\u2029' || c == U'\u0085');
}

// Model spans that ran across table cells (or, for persons, lines) are cut at the break; the
// pieces after the first break become spans of their own.
void split_at_breaks(std::vector<Span>& spans, const TextIndex& index) {
  const std::size_t original = spans.size();
  for (std::size_t i = 0; i < original; ++i) {
    if (spans[i].source != Source::Ner) continue;
    const Span span = spans[i];
    const auto is_break = [&](char32_t c) { return breaks_model_span(span.kind, c); };
    const std::u32string_view text = chars_of(index, span.start, span.end);
    const auto first = std::find_if(text.begin(), text.end(), is_break);
    if (first == text.end()) continue;
    const auto offset = static_cast<std::uint64_t>(first - text.begin());
    spans[i].end = span.start + offset;
    std::uint64_t piece = span.start + offset + 1;
    while (piece <= span.end) {
      std::uint64_t piece_end = piece;
      while (piece_end < span.end && !is_break(index.chars[piece_end])) ++piece_end;
      if (piece_end > piece) spans.push_back(Span{piece, piece_end, span.kind, span.source});
      piece = piece_end + 1;
    }
  }
}

void trim_white_space(std::vector<Span>& spans, const TextIndex& index) {
  for (Span& s : spans) {
    const auto [a, b] = without_blanks(index, s.start, s.end);
    s.start = a;
    s.end = b;
  }
}

// The person names found by the rules, and those found by the model that a bracket follows, for
// the question "which is the first name in list order that starts before a position, runs past
// it and ends before a limit?". Names sorted by start with the largest end so far: the walk back
// from a position stops at the first name from which no earlier one reaches the position, so it
// visits only the names around it.
class PersonRanges {
 public:
  PersonRanges(const std::vector<Span>& spans, const TextIndex& index) {
    for (const Span& s : spans) {
      if (s.kind == Kind::Person &&
          (s.source == Source::Rule || (s.source == Source::Ner && s.end < index.size() &&
                                        is_open_bracket(index.chars[s.end])))) {
        names_.push_back(Name{s.start, s.end, names_.size()});
      }
    }
    std::sort(names_.begin(), names_.end(),
              [](const Name& a, const Name& b) { return a.start < b.start; });
    reach_.resize(names_.size());
    std::uint64_t reach = 0;
    for (std::size_t k = 0; k < names_.size(); ++k)
      reach_[k] = reach = std::max(reach, names_[k].end);
  }

  bool empty() const { return names_.empty(); }

  // The end of the first name in list order with start < pos < end < limit, if any.
  std::optional<std::uint64_t> first_end_across(std::uint64_t pos, std::uint64_t limit) const {
    auto k = static_cast<std::size_t>(
        std::lower_bound(names_.begin(), names_.end(), pos,
                         [](const Name& n, std::uint64_t p) { return n.start < p; }) -
        names_.begin());
    std::optional<std::size_t> first;  // list position of the best name so far
    std::uint64_t end = 0;
    while (k > 0 && reach_[k - 1] > pos) {
      --k;
      const Name& n = names_[k];
      if (n.end > pos && n.end < limit && (!first || n.order < *first)) {
        first = n.order;
        end = n.end;
      }
    }
    if (!first) return std::nullopt;
    return end;
  }

 private:
  struct Name {
    std::uint64_t start;
    std::uint64_t end;
    std::size_t order;  // position in the list
  };
  std::vector<Name> names_;
  std::vector<std::uint64_t> reach_;  // the largest end among names_[0..k]
};

// An organisation that begins inside a rule-found person name begins after the name (and after
// an opening parenthesis there). So does one that begins inside a model-found name followed by a
// bracket: 梅若兰（某某科技有限公司） is a person and the organisation she is with. A closing
// parenthesis that the organisation then ends with, and that no opening one inside it matches,
// is left out as well.
void cut_orgs_out_of_persons(std::vector<Span>& spans, const TextIndex& index) {
  const PersonRanges persons(spans, index);
  if (persons.empty()) return;
  for (Span& s : spans) {
    if (s.kind != Kind::Org || s.source == Source::User) continue;
    const std::optional<std::uint64_t> end = persons.first_end_across(s.start, s.end);
    if (!end) continue;
    s.start = *end;
    bool skipped_open = false;
    while (s.start < s.end && is_open_bracket(index.chars[s.start])) {
      ++s.start;
      skipped_open = true;
    }
    if (!skipped_open || s.end - s.start < 2 || !is_close_bracket(index.chars[s.end - 1])) continue;
    const std::u32string_view text = chars_of(index, s.start, s.end);
    if (std::ranges::count_if(text, is_close_bracket) >
        std::ranges::count_if(text, is_open_bracket))
      --s.end;
  }
}

// An organisation or address that a pattern or the model found (the user's marks and the word
// lists' stay as they are).
bool is_found_org_or_address(const Span& s) {
  return (s.kind == Kind::Org || s.kind == Kind::Address) &&
         (s.source == Source::Rule || s.source == Source::Ner);
}

// An organisation or address that starts in the middle of a Latin word starts after the word,
// which is its neighbour's: after David Müller, whose ü no name pattern takes, the organisation
// pattern finds ller（西门子（中国）有限公司）.
void start_after_cut_words(std::vector<Span>& spans, const TextIndex& index) {
  for (Span& s : spans) {
    if (!is_found_org_or_address(s) || s.start == 0) continue;
    const char32_t before = index.chars[s.start - 1];
    if (!is_ascii_letter(index.chars[s.start]) || !is_alphabetic(before) || is_han_script(before))
      continue;
    std::uint64_t p = s.start;
    while (p < s.end && is_ascii_letter(index.chars[p])) ++p;
    if (s.end - p >= 2) s.start = p;
  }
}

// An organisation or address whose opening bracket closes only after it (中心（南京市…1688号）)
// begins after that bracket: what stands before it is its neighbour. One that a bracket pair
// wholly encloses (（江南大学）) loses the pair. Brackets that open and close inside the mark stay.
void cut_at_unclosed_brackets(std::vector<Span>& spans, const TextIndex& index) {
  for (Span& s : spans) {
    if (!is_found_org_or_address(s)) continue;
    std::vector<std::uint64_t> open;  // positions of the brackets not yet closed
    for (std::uint64_t p = s.start; p < s.end; ++p) {
      if (is_open_bracket(index.chars[p])) {
        open.push_back(p);
      } else if (is_close_bracket(index.chars[p]) && !open.empty()) {
        open.pop_back();
      }
    }
    if (!open.empty() && s.end - open.back() > 2) s.start = open.back() + 1;
    if (s.end - s.start < 4 || !is_open_bracket(index.chars[s.start]) ||
        !is_close_bracket(index.chars[s.end - 1]))
      continue;
    int depth = 0;
    std::uint64_t p = s.start;
    for (; p < s.end; ++p) {
      if (is_open_bracket(index.chars[p])) ++depth;
      if (is_close_bracket(index.chars[p]) && --depth == 0) break;
    }
    if (p == s.end - 1) {
      ++s.start;
      --s.end;
    }
  }
}

// 周涛（技术部）: an organisation found over a name and the department after it in brackets is the
// person, with a note of where they work; it becomes a Person span over the name. A name that the
// organisation list knows (华为（技术部）) stays an organisation.
void turn_names_with_departments_into_persons(std::vector<Span>& spans, const TextIndex& index) {
  for (Span& s : spans) {
    if (s.kind != Kind::Org || s.source == Source::User || s.source == Source::Dict) continue;
    const std::u32string_view text = chars_of(index, s.start, s.end);
    const std::size_t open = text.find_first_of(U"（(");
    if (open == std::u32string_view::npos || text.size() < open + 3 ||
        (text.back() != U'）' && text.back() != U')')) {
      continue;
    }
    const std::u32string_view name = text.substr(0, open);
    if (!has_name_shape(name) || !is_department_name(text.substr(open + 1, text.size() - open - 2)))
      continue;
    const std::uint64_t name_end = s.start + open;
    const bool listed = std::ranges::any_of(spans, [&](const Span& other) {
      return other.kind == Kind::Org && other.source == Source::Dict && other.start == s.start &&
             other.end == name_end;
    });
    if (listed) continue;
    s = Span{s.start, name_end, Kind::Person, s.source};
  }
}

void sort_by_start(std::vector<Span>& spans) {
  std::stable_sort(spans.begin(), spans.end(),
                   [](const Span& a, const Span& b) { return a.start < b.start; });
}

// Removes each span of a soft kind that another, strictly longer span lies around. Sorting the
// ranges by start (longest first among equal starts) answers each test from the largest end seen
// so far, so the pass stays O(n log n) on long documents.
void drop_contained(std::vector<Span>& spans) {
  const std::size_t n = spans.size();
  std::vector<std::size_t> order(n);
  std::iota(order.begin(), order.end(), 0);
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    if (spans[a].start != spans[b].start) return spans[a].start < spans[b].start;
    return spans[a].end > spans[b].end;
  });
  std::vector<bool> removed(n, false);
  bool any_before = false;
  std::uint64_t max_end_before = 0;  // largest end among spans with a smaller start
  for (std::size_t g = 0; g < n;) {
    std::size_t group_end = g;
    const std::uint64_t start = spans[order[g]].start;
    while (group_end < n && spans[order[group_end]].start == start) ++group_end;
    const std::uint64_t group_max_end = spans[order[g]].end;  // longest of the group comes first
    for (std::size_t k = g; k < group_end; ++k) {
      const Span& s = spans[order[k]];
      if (!is_soft_kind(s.kind)) continue;
      if ((any_before && max_end_before >= s.end) || group_max_end > s.end)
        removed[order[k]] = true;
    }
    max_end_before = any_before ? std::max(max_end_before, group_max_end) : group_max_end;
    any_before = true;
    g = group_end;
  }
  std::vector<Span> kept;
  kept.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    if (!removed[i]) kept.push_back(spans[i]);
  }
  spans = std::move(kept);
}

void filter_orgs(std::vector<Span>& spans, const TextIndex& index) {
  std::vector<std::uint64_t> person_starts;
  for (const Span& s : spans) {
    if (s.kind == Kind::Person) person_starts.push_back(s.start);
  }
  std::sort(person_starts.begin(), person_starts.end());
  std::erase_if(spans, [&](const Span& s) { return !keep_org_span(s, index, person_starts); });
}

}  // namespace

bool span_priority_less(const Span& a, const Span& b) {
  const int ca = priority_class(a);
  const int cb = priority_class(b);
  if (ca != cb) return ca > cb;
  return a.length() > b.length();
}

std::vector<Span> resolve_spans(std::vector<Span> spans, const TextIndex& index) {
  drop_out_of_range(spans, index);
  drop_party_prefix(spans, index);
  split_at_breaks(spans, index);
  trim_white_space(spans, index);
  cut_orgs_out_of_persons(spans, index);
  start_after_cut_words(spans, index);
  cut_at_unclosed_brackets(spans, index);
  turn_names_with_departments_into_persons(spans, index);
  std::erase_if(spans,
                [&](const Span& s) { return s.length() == 0 || !is_plausible_span(s, index); });
  std::stable_sort(spans.begin(), spans.end(), span_priority_less);

  resolution::Claims claims = resolution::claim_spans(spans, index);
  resolution::extend_departments(claims, index);
  resolution::extend_house_numbers(claims, index);
  std::vector<Span> list = std::move(claims.entries);
  sort_by_start(list);

  list = resolution::merge_adjacent(list, index);
  resolution::fix_orgs_and_addresses(list, index);
  drop_contained(list);
  sort_by_start(list);
  resolution::grow_building_parts(list, index);
  filter_orgs(list, index);
  return list;
}

namespace resolution {

std::optional<CharRange> find_in_window(const Regex& re, const TextIndex& index, std::uint64_t a,
                                        std::uint64_t b) {
  const std::size_t from = index.byte_at_char(a);
  const std::size_t to = index.byte_at_char(b);
  const std::optional<RegexMatch> m = re.find(index.text.substr(from, to - from), 0, false);
  if (!m) return std::nullopt;
  return CharRange{index.char_at_byte(from + m->start), index.char_at_byte(from + m->end)};
}

}  // namespace resolution
}  // namespace kovra
