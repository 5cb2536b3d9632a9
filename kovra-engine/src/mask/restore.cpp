#include <algorithm>
#include <optional>
#include <vector>

#include "kovra/masking.h"
#include "kovra/matcher.h"
#include "kovra/text.h"
#include "mask/placeholder_forms.h"

namespace kovra {
namespace {

// The text with each found placeholder replaced by its original.
std::string replace_placeholders(std::string_view text,
                                 const std::vector<KnownPlaceholder>& found) {
  std::string out;
  out.reserve(text.size());
  std::size_t copied = 0;
  for (const KnownPlaceholder& r : found) {
    out.append(text.substr(copied, r.start - copied));
    out.append(*r.original);
    copied = r.end;
  }
  out.append(text.substr(copied));
  return out;
}

// Both phases. The user replacement texts are searched in one pass over the text in which each
// found placeholder stands as the byte 0xFF: no valid UTF-8 word holds that byte, so no match
// reaches into or across a restored original, and each stretch of unchanged text is matched as
// if on its own.
RestoreOutcome replace_all(std::string_view text, const std::vector<KnownPlaceholder>& found,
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

  std::string probe;
  probe.reserve(text.size());
  std::vector<std::size_t> marks;  // where each found placeholder stands in `probe`
  marks.reserve(found.size());
  std::size_t copied = 0;
  for (const KnownPlaceholder& r : found) {
    probe.append(text.substr(copied, r.start - copied));
    marks.push_back(probe.size());
    probe.push_back('\xFF');
    copied = r.end;
  }
  probe.append(text.substr(copied));
  const std::vector<Matcher::Hit> hits = matcher.find_all(probe);

  std::vector<std::size_t> uses(order.size(), 0);  // turned back, per entry of `order`
  std::string out;
  out.reserve(probe.size() + probe.size() / 4);
  std::size_t at = 0, h = 0, m = 0;
  for (;;) {
    const std::size_t next_hit = h < hits.size() ? hits[h].start : probe.size();
    const std::size_t next_mark = m < marks.size() ? marks[m] : probe.size();
    const std::size_t next = std::min(next_hit, next_mark);
    out.append(probe, at, next - at);
    if (next == probe.size()) break;
    if (next == next_mark) {
      out.append(*found[m++].original);
      at = next + 1;
    } else {
      out.append(order[hits[h].pattern]->original);
      ++uses[hits[h].pattern];
      at = hits[h++].end;
    }
  }

  RestoreOutcome outcome{std::move(out), {}};
  for (const ReplacementOverride& o : custom) {
    const auto at_order = std::find(order.begin(), order.end(), &o);
    const std::size_t count = uses[static_cast<std::size_t>(at_order - order.begin())];
    if (count > 0) outcome.replacements.push_back({o.replacement, count});
  }
  return outcome;
}

}  // namespace

RestoreOutcome restore_text_counted(std::string_view text, const MaskSession& session) {
  const std::vector<KnownPlaceholder> found = find_known_placeholders(text, session);
  if (session.custom.empty()) return {replace_placeholders(text, found), {}};
  return replace_all(text, found, session.custom);
}

std::string restore_text(std::string_view text, const MaskSession& session) {
  return restore_text_counted(text, session).text;
}

}  // namespace kovra
