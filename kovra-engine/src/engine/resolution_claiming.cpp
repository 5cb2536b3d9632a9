// Claiming and what follows it while the owner table is alive: spans in priority order claim
// their characters, organisations take the department after them, addresses take a trailing
// house number; then the merging of adjacent organisations and addresses.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/resolution_passes.h"
#include "engine/resolution_words.h"
#include "kovra/text.h"

namespace kovra::resolution {
namespace {

constexpr std::size_t kNoOwner = OwnerRanges::kNone;

void claim(Claims& claims, std::uint64_t a, std::uint64_t b, std::size_t entry) {
  claims.owner.assign(a, b, entry);
}

// Appends a new entry and claims its characters.
void add_entry(Claims& claims, const Span& span) {
  claims.entries.push_back(span);
  claim(claims, span.start, span.end, claims.entries.size() - 1);
}

// 8.1: a span whose owned characters all belong to one entry of its own kind joins that entry,
// unless the union would take characters of another entry (then the span is dropped). Answers
// false when the span does not qualify for joining, so that the other rules apply.
bool join_same_kind(Claims& claims, const Span& span) {
  std::size_t shared = kNoOwner;
  bool one_owner = true;
  claims.owner.for_each_in(span.start, span.end, [&](std::uint64_t, std::uint64_t, std::size_t o) {
    if (shared == kNoOwner) shared = o;
    one_owner = o == shared;
    return one_owner;
  });
  if (!one_owner) return false;
  if (shared == kNoOwner || claims.entries[shared].kind != span.kind) return false;
  Span& entry = claims.entries[shared];
  const std::uint64_t a = std::min(span.start, entry.start);
  const std::uint64_t b = std::max(span.end, entry.end);
  if (claims.owner.owned_in(a, b, shared)) return true;  // dropped
  claim(claims, a, b, shared);
  entry.start = a;
  entry.end = b;
  return true;
}

bool is_address_like(std::u32string_view t) {
  if (span_words::contains_any(t, ADDRESS_HINT_WORDS)) return true;
  return t.size() >= 3 && std::any_of(t.begin(), t.end(), is_ascii_digit);
}

bool starts_cleanly(std::u32string_view t) {
  if (t.empty() || contains(t, U"会议")) return false;
  if (t.find_first_of(U"(《（") != std::u32string_view::npos) return false;
  return is_alphanumeric(t.front());
}

// The maximal runs of unowned characters inside the span, left to right.
std::vector<CharRange> free_runs(const Claims& claims, const Span& span) {
  std::vector<CharRange> runs;
  std::uint64_t a = span.start;  // the first character not yet looked at
  claims.owner.for_each_in(span.start, span.end,
                           [&](std::uint64_t start, std::uint64_t end, std::size_t) {
                             if (start > a) runs.push_back(CharRange{a, start});
                             a = end;
                             return true;
                           });
  if (a < span.end) runs.push_back(CharRange{a, span.end});
  return runs;
}

// 8.2: an address keeps each of its free runs that is most of the span or reads as an address
// of its own.
void claim_address_runs(Claims& claims, const TextIndex& index, const Span& span) {
  const std::uint64_t length = span.length();
  for (const auto [a, b] : free_runs(claims, span)) {
    const std::uint64_t r = b - a;
    const std::u32string_view t = trim_white(chars_of(index, a, b));
    const bool opens_with_paren = !t.empty() && (t.front() == U'（' || t.front() == U'(');
    const auto digits = std::count_if(t.begin(), t.end(), is_ascii_digit);
    const bool most_of_span = r >= 2 && 2 * r >= length && (!opens_with_paren || digits >= 2);
    const bool own_address = starts_cleanly(t) && t.size() >= 2 && is_address_like(t);
    if (most_of_span || own_address) add_entry(claims, Span{a, b, Kind::Address, span.source});
  }
}

// 8.3: any other span keeps its longest free run (the first of equally long ones) when that is
// at least 2 characters and at least half the span. The run loses the blanks at its ends that
// the cut left there (秦  悦 before a phone number the model took in), so that no mark ends in
// the space before its neighbour.
void claim_longest_run(Claims& claims, const TextIndex& index, const Span& span) {
  std::uint64_t best_start = 0;
  std::uint64_t best_length = 0;
  for (const auto [a, b] : free_runs(claims, span)) {
    if (b - a > best_length) {
      best_start = a;
      best_length = b - a;
    }
  }
  if (best_length < 2 || 2 * best_length < span.length()) return;
  const auto [a, b] = without_blanks(index, best_start, best_start + best_length);
  if (b > a) add_entry(claims, Span{a, b, span.kind, span.source});
}

bool is_department_false_pair(char32_t first, char32_t second) {
  for (std::u32string_view pair : DEPARTMENT_FALSE_PAIRS) {
    if (pair[0] == first && pair[1] == second) return true;
  }
  return false;
}

}  // namespace

Claims claim_spans(const std::vector<Span>& ordered, const TextIndex& index) {
  Claims claims;
  for (const Span& span : ordered) {
    if (join_same_kind(claims, span)) continue;
    if (span.kind == Kind::Address && span.source != Source::Unsure) {
      claim_address_runs(claims, index, span);
    } else {
      claim_longest_run(claims, index, span);
    }
  }
  return claims;
}

void extend_departments(Claims& claims, const TextIndex& index) {
  static const Regex DEPARTMENT_RE =
      Regex::builtin(R"(^[\p{Han}]{1,8}?(?:处|科|室|股|院区|分院|病区))");
  const std::uint64_t size = index.size();
  for (std::size_t i = 0; i < claims.entries.size(); ++i) {
    Span& entry = claims.entries[i];
    if (entry.kind != Kind::Org || entry.source == Source::User || entry.source == Source::Unsure)
      continue;
    if (entry.end >= size) continue;
    const std::optional<CharRange> m =
        find_in_window(DEPARTMENT_RE, index, entry.end, std::min(entry.end + 10, size));
    if (!m || m->end <= entry.end) continue;
    if (m->end < size && is_department_false_pair(index.chars[m->end - 1], index.chars[m->end]))
      continue;
    const std::u32string_view match = chars_of(index, entry.end, m->end);
    if (match.find_first_of(DEPARTMENT_STOP_CHARS) != std::u32string_view::npos) continue;
    if (claims.owner.owned_in(entry.end, m->end)) continue;
    claim(claims, entry.end, m->end, i);
    entry.end = m->end;
  }
}

void extend_house_numbers(Claims& claims, const TextIndex& index) {
  const std::uint64_t size = index.size();
  for (std::size_t i = 0; i < claims.entries.size(); ++i) {
    Span& entry = claims.entries[i];
    if (entry.kind != Kind::Address) continue;
    std::uint64_t p = entry.end;
    for (int spaces = 0; spaces < 2 && p < size && index.chars[p] == U' '; ++spaces) ++p;
    if (p >= size) continue;
    std::uint64_t q = p;
    while (q < size && is_ascii_digit(index.chars[q])) ++q;
    if (q - p < 2 || q - p > 5 || claims.owner.at(p) != kNoOwner) continue;
    if (q < size && (index.chars[q] == U'室' || index.chars[q] == U'号')) ++q;
    const char32_t after = char_at(index, q).value_or(U' ');  // a blank past the end
    if (is_ascii_alnum(after) || in_chars(after, NUMBER_TAIL_STOPS)) continue;
    if (claims.owner.owned_in(entry.start, q, i)) continue;
    entry.end = q;  // the number is not claimed: claiming is over
  }
}

std::vector<Span> merge_adjacent(const std::vector<Span>& spans, const TextIndex& index) {
  std::vector<Span> merged;
  merged.reserve(spans.size());
  for (const Span& span : spans) {
    if (!merged.empty()) {
      Span& last = merged.back();
      bool join = false;
      if (last.kind == Kind::Org && span.kind == Kind::Org) {
        join = span.start == last.end;
      } else if (last.kind == Kind::Address && span.kind == Kind::Address &&
                 span.start >= last.end && span.start - last.end < 2) {
        const std::u32string_view gap = chars_of(index, last.end, span.start);
        join = std::all_of(gap.begin(), gap.end(),
                           [](char32_t c) { return c == U' ' || c == U'\u3000'; });
      }
      if (join) {
        last.end = std::max(last.end, span.end);
        continue;
      }
    }
    merged.push_back(span);
  }
  return merged;
}

}  // namespace kovra::resolution
