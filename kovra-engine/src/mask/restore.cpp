#include "mask/restore.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "mask/placeholder_forms.h"
#include "text/matcher.h"
#include "text/utf8.h"

namespace kovra {
namespace {

// True for the first byte of an opening bracket form.
bool may_open(char byte) { return byte == '[' || byte == '\xE3' || byte == '\xEF'; }

// Phase 1. Appends to `out` the text with known placeholders replaced and lists in `unchanged`
// the byte ranges of `out` that hold the text as it was.
void restore_placeholders(std::string_view text, const MaskSession& session, std::string& out,
                          std::vector<std::pair<std::size_t, std::size_t>>& unchanged) {
  std::size_t copied = 0;  // bytes of `text` already in `out`
  std::size_t pos = 0;
  std::string key;
  auto copy_to = [&](std::size_t until) {
    if (until > copied) {
      if (!unchanged.empty() && unchanged.back().second == out.size()) {
        unchanged.back().second += until - copied;
      } else {
        unchanged.emplace_back(out.size(), out.size() + (until - copied));
      }
      out.append(text.substr(copied, until - copied));
    }
    copied = until;
  };
  while (pos < text.size()) {
    if (!may_open(text[pos])) {
      ++pos;
      continue;
    }
    const std::size_t open = opening_bracket_at(text, pos);
    if (open == 0) {
      ++pos;
      continue;
    }
    const std::optional<LoosePlaceholder> match = parse_loose_placeholder(text, pos + open);
    if (!match) {
      pos += open;
      continue;
    }
    key.clear();
    key.push_back('[');
    key.append(match->name);
    key.append(match->digits);
    key.push_back(']');
    if (const auto it = session.entries.find(key); it != session.entries.end()) {
      copy_to(pos);
      out.append(it->second);
      copied = match->end;
    }
    pos = match->end;  // matches do not overlap; an unknown one stays as written
  }
  copy_to(text.size());
}

// Phase 2. Replaces the user replacement texts inside the unchanged ranges of `phase1`.
std::string restore_custom(const std::string& phase1,
                           const std::vector<std::pair<std::size_t, std::size_t>>& unchanged,
                           const std::vector<ReplacementOverride>& custom) {
  // Longest replacement first, stably, so that among equal texts the earlier override wins.
  std::vector<const ReplacementOverride*> order;
  order.reserve(custom.size());
  for (const ReplacementOverride& o : custom) order.push_back(&o);
  std::stable_sort(order.begin(), order.end(), [](const auto* a, const auto* b) {
    return utf8_length(a->replacement) > utf8_length(b->replacement);
  });
  std::vector<std::string> words;
  words.reserve(order.size());
  for (const ReplacementOverride* o : order) words.push_back(o->replacement);
  const Matcher matcher = Matcher::build(words);

  std::string out;
  out.reserve(phase1.size());
  std::size_t copied = 0;
  for (const auto& [from, to] : unchanged) {
    const std::string_view run = std::string_view(phase1).substr(from, to - from);
    for (const Matcher::Hit& hit : matcher.find_all(run)) {
      out.append(phase1, copied, from + hit.start - copied);
      out.append(order[hit.pattern]->original);
      copied = from + hit.end;
    }
  }
  out.append(phase1, copied);
  return out;
}

}  // namespace

std::string restore_text(std::string_view text, const MaskSession& session) {
  std::string out;
  out.reserve(text.size());
  std::vector<std::pair<std::size_t, std::size_t>> unchanged;
  restore_placeholders(text, session, out, unchanged);
  if (session.custom.empty()) return out;
  return restore_custom(out, unchanged, session.custom);
}

}  // namespace kovra
