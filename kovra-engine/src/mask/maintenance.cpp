#include <algorithm>
#include <charconv>
#include <cstdint>
#include <string>
#include <unordered_set>

#include "kovra/masking.h"
#include "kovra/text.h"
#include "mask/placeholder_forms.h"

namespace kovra {
namespace {

// True when `replacement` already stands for an original text other than `original`: as a key
// of the mapping table, or as the user replacement of another original.
bool stands_for_another(const MaskSession& session, std::string_view original,
                        std::string_view replacement) {
  if (const auto it = session.entries.find(replacement);
      it != session.entries.end() && it->second != original) {
    return true;
  }
  return std::any_of(session.custom.begin(), session.custom.end(), [&](const auto& o) {
    return o.replacement == replacement && o.original != original;
  });
}

// The number of a strict placeholder's digits; 0 when they are not an unsigned 64-bit ASCII
// number (too many digits, or digits of another script).
std::uint64_t read_number(std::string_view digits) {
  std::uint64_t number = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
  if (error != std::errc() || end != digits.data() + digits.size()) return 0;
  return number;
}

}  // namespace

bool override_replacement(MaskSession& session, Kind kind, std::string_view original,
                          std::string_view replacement) {
  const std::string_view trimmed = trim_white(replacement);
  const bool sets = !trimmed.empty() && trimmed != original;
  if (sets && stands_for_another(session, original, trimmed)) return false;

  const auto old = std::find_if(session.custom.begin(), session.custom.end(), [&](const auto& o) {
    return o.kind == kind && o.original == original;
  });
  if (old != session.custom.end()) {
    const std::string previous = std::move(old->replacement);
    session.custom.erase(old);
    if (!previous.empty() && !previous.starts_with('[')) {
      if (const auto it = session.entries.find(previous);
          it != session.entries.end() && it->second == original) {
        session.entries.erase(it);
      }
    }
  }
  if (!sets) return true;
  session.custom.push_back({std::string(original), kind, std::string(trimmed)});
  session.entries.insert_or_assign(std::string(trimmed), std::string(original));
  return true;
}

void merge_mapping(MaskSession& session, const Mapping& imported) {
  for (const auto& [key, original] : imported.entries) {
    session.entries.try_emplace(key, original);  // an existing entry stays as it is
  }
  // The (kind, original) pairs the session has a record for, including those appended here. The
  // views point into session.custom, which is reserved first so that appending moves nothing.
  session.custom.reserve(session.custom.size() + imported.custom.size());
  std::unordered_set<KindTextView, KindTextHash, KindTextEqual> known;
  known.reserve(session.custom.capacity());
  for (const ReplacementOverride& o : session.custom) known.insert({o.kind, o.original});
  for (const ReplacementOverride& record : imported.custom) {
    if (record.replacement.empty() || record.replacement == record.original) continue;
    if (known.contains(KindTextView{record.kind, record.original})) continue;
    session.custom.push_back(record);
    known.insert({record.kind, session.custom.back().original});
  }
  reindex_session(session);
}

void reindex_session(MaskSession& session) {
  session.assigned.clear();
  session.counters.clear();
  for (const auto& [key, original] : session.entries) {
    const std::optional<StrictPlaceholder> placeholder = parse_strict_placeholder(key);
    if (!placeholder) continue;
    const std::optional<Kind> kind = kind_from_label(placeholder->name);
    if (!kind) continue;
    std::uint64_t& counter = session.counters[*kind];
    counter = std::max(counter, read_number(placeholder->digits));
    session.assigned.insert_or_assign(KindText{*kind, original}, key);
  }
}

}  // namespace kovra
