#include "kovra/engine.h"

#include <algorithm>

#include "aliases/aliases.h"
#include "engine/detectors.h"
#include "engine/postprocess.h"
#include "engine/reflow.h"
#include "engine/reflow_choice.h"
#include "engine/resolution.h"
#include "kovra/text.h"
#include "ner/ner_model.h"
#include "text/literal_filter.h"

namespace kovra {
namespace {

// Context kept around each place the reflow changed when the model runs on the reflowed copy.
constexpr std::uint64_t kModelWindowContext = 60;

bool kind_disabled(const Engine& engine, Kind kind) {
  return std::find(engine.disabled_kinds.begin(), engine.disabled_kinds.end(), kind) !=
         engine.disabled_kinds.end();
}

// Windows of the reflowed text around each place where the map is not contiguous, merged where
// they touch.
std::vector<std::pair<std::uint64_t, std::uint64_t>> model_windows(const CharMap& map) {
  std::vector<std::pair<std::uint64_t, std::uint64_t>> windows;
  const std::uint64_t n = map.size();
  for (const std::uint64_t j : map.breaks()) {
    const std::uint64_t start = j > kModelWindowContext ? j - kModelWindowContext : 0;
    const std::uint64_t end = std::min(n, j + kModelWindowContext);
    if (!windows.empty() && start <= windows.back().second) {
      windows.back().second = std::max(windows.back().second, end);
    } else {
      windows.emplace_back(start, end);
    }
  }
  return windows;
}

Span map_back(const Span& span, const CharMap& map, std::uint64_t offset) {
  return Span{map[span.start + offset], map[span.end + offset - 1] + 1, span.kind, span.source};
}

// The model over the windows of the reflowed text: spans into `found` (reflowed positions),
// uncertain findings into `unsure` (input positions).
Result<void> run_model_in_windows(NerModel& model, std::u32string_view second_text,
                                  const CharMap& second_map, std::vector<Span>& found,
                                  std::vector<Span>& unsure) {
  for (const auto& [start, end] : model_windows(second_map)) {
    const std::string window_text = to_utf8(second_text.substr(start, end - start));
    const TextIndex window = index_text(window_text);
    Result<std::vector<Span>> spans = detect_ner(model, window);
    if (!spans) return std::unexpected(spans.error());
    for (Span span : *spans) {
      span.start += start;
      span.end += start;
      found.push_back(span);
    }
    for (const Span& span : model.unsure) {
      if (span.end > span.start) unsure.push_back(map_back(span, second_map, start));
    }
    model.unsure.clear();
  }
  return {};
}

}  // namespace

Engine engine_new(NerModelPtr ner) {
  Engine engine;
  engine.ner = std::move(ner);
  return engine;
}

Result<std::vector<Span>> detect_spans(Engine& engine, std::string_view text, bool join) {
  const TextIndex index = index_text(text);
  if (engine.ner) {
    engine.ner->mode = engine.ner_mode;
    engine.ner->threshold = engine.ner_threshold.value_or(0.0f);
    engine.ner->unsure.clear();
  }
  // No character, no finding: the detectors (and the patterns they would compile) are not needed.
  if (index.size() == 0) return std::vector<Span>{};
  // One pass over the text tells every pattern whether its literals can occur in it; patterns
  // that cannot match are neither compiled nor run.
  const LiteralFilter filter(text);
  const ScopedLiteralFilter filtered(filter);

  std::vector<Span> found;
  run_detectors(engine, index, DetectionText::Original, found);

  std::vector<Span> unsure;
  if (engine.ner) {
    Result<std::vector<Span>> model_spans = detect_ner(*engine.ner, index);
    if (!model_spans) return std::unexpected(model_spans.error());
    found.insert(found.end(), model_spans->begin(), model_spans->end());
    unsure = std::move(engine.ner->unsure);
    engine.ner->unsure.clear();
  }

  if (std::optional<Reflowed> second = second_text(index.chars, join)) {
    const std::string second_utf8 = to_utf8(second->text);
    // The index takes over the reflowed characters instead of decoding them a second time.
    const TextIndex second_index = index_text(second_utf8, std::move(second->text));
    const LiteralFilter second_filter(second_utf8);
    const ScopedLiteralFilter second_filtered(second_filter);
    std::vector<Span> second_found;
    run_detectors(engine, second_index, DetectionText::Reflowed, second_found);
    if (engine.ner) {
      Result<void> ran =
          run_model_in_windows(*engine.ner, second_index.chars, second->map, second_found, unsure);
      if (!ran) return std::unexpected(ran.error());
    }
    for (const Span& span : second_found) {
      if (span.end > span.start) found.push_back(map_back(span, second->map, 0));
    }
  }

  std::erase_if(found, [&](const Span& s) {
    return s.source != Source::User && kind_disabled(engine, s.kind);
  });
  std::erase_if(unsure, [&](const Span& s) { return kind_disabled(engine, s.kind); });

  std::vector<Span> confirmed = postprocess_spans(engine, found, index);
  if (unsure.empty()) return confirmed;

  found.insert(found.end(), unsure.begin(), unsure.end());
  const std::vector<Span> with_unsure = postprocess_spans(engine, std::move(found), index);
  std::vector<Span> result = std::move(confirmed);
  const std::vector<Span> kept = keep_unconfirmed(with_unsure, result);
  result.insert(result.end(), kept.begin(), kept.end());
  std::stable_sort(result.begin(), result.end(),
                   [](const Span& a, const Span& b) { return a.start < b.start; });
  return result;
}

std::vector<Span> postprocess_spans(const Engine& engine, std::vector<Span> spans,
                                    const TextIndex& index) {
  std::vector<Span> resolved = resolve_spans(spans, index);
  const std::vector<Span> aliases = apply_aliases(index, resolved);
  if (!aliases.empty()) {
    // The alias spans compete with the unresolved findings, not with the resolved list.
    spans.insert(spans.end(), aliases.begin(), aliases.end());
    resolved = resolve_spans(std::move(spans), index);
  }
  apply_filters(engine, resolved, index);
  return resolved;
}

void apply_filters(const Engine& engine, std::vector<Span>& spans, const TextIndex& index) {
  std::erase_if(spans, [&](const Span& s) {
    return s.source != Source::User && kind_disabled(engine, s.kind);
  });
  if (!engine.whitelist_matcher) return;
  std::vector<std::pair<std::uint64_t, std::uint64_t>> words;
  for (const Matcher::Hit& hit : engine.whitelist_matcher->find_all(index.text)) {
    words.emplace_back(index.char_at_byte(hit.start), index.char_at_byte(hit.end));
  }
  if (words.empty()) return;
  // The matches do not overlap and come in text order, so the only word that can hold a span is
  // the last one starting at or before it.
  std::erase_if(spans, [&](const Span& s) {
    if (s.source == Source::User) return false;
    auto after = std::upper_bound(words.begin(), words.end(), s.start,
                                  [](std::uint64_t pos, const auto& w) { return pos < w.first; });
    if (after == words.begin()) return false;
    return s.end <= std::prev(after)->second;
  });
}

std::vector<Span> keep_unconfirmed(const std::vector<Span>& candidates,
                                   const std::vector<Span>& confirmed) {
  // Confirmed ranges by start with the running maximum of their ends: a candidate overlaps some
  // confirmed span exactly when the largest end among those starting before its end lies past
  // its start.
  std::vector<std::pair<std::uint64_t, std::uint64_t>> ranges;
  ranges.reserve(confirmed.size());
  for (const Span& c : confirmed) ranges.emplace_back(c.start, c.end);
  std::sort(ranges.begin(), ranges.end());
  for (std::size_t i = 1; i < ranges.size(); ++i) {
    ranges[i].second = std::max(ranges[i].second, ranges[i - 1].second);
  }
  std::vector<Span> kept;
  for (const Span& candidate : candidates) {
    auto after = std::lower_bound(ranges.begin(), ranges.end(), candidate.end,
                                  [](const auto& r, std::uint64_t end) { return r.first < end; });
    const bool overlaps = after != ranges.begin() && std::prev(after)->second > candidate.start;
    if (!overlaps)
      kept.push_back(Span{candidate.start, candidate.end, candidate.kind, Source::Unsure});
  }
  return kept;
}

}  // namespace kovra
