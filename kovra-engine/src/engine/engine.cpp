#include "kovra/engine.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "aliases/aliases.h"
#include "base/thread_pool.h"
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
Result<void> run_model_in_windows(NerModel& model, NerRun& run, std::u32string_view second_text,
                                  const CharMap& second_map, std::vector<Span>& found,
                                  std::vector<Span>& unsure) {
  for (const auto& [start, end] : model_windows(second_map)) {
    const std::string window_text = to_utf8(second_text.substr(start, end - start));
    const TextIndex window = index_text(window_text);
    Result<std::vector<Span>> spans = detect_ner(model, window, run);
    if (!spans) return std::unexpected(spans.error());
    for (Span span : *spans) {
      span.start += start;
      span.end += start;
      found.push_back(span);
    }
    for (const Span& span : run.unsure) {
      if (span.end > span.start) unsure.push_back(map_back(span, second_map, start));
    }
    run.unsure.clear();
  }
  return {};
}

// Texts of at least this many bytes are detected on the engine's pool; below it, handing out
// the work costs more than it saves.
constexpr std::size_t kPoolTextBytes = 64 * 1024;

// The pool for a text of `bytes` bytes, started on first need; none for short texts or when the
// engine is set to one thread.
ThreadPool* pool_for(Engine& engine, std::size_t bytes) {
  if (bytes < kPoolTextBytes || engine.detect_threads == 1) return nullptr;
  if (!engine.pool) engine.pool = ThreadPoolPtr(new ThreadPool(engine.detect_threads));
  return engine.pool.get();
}

// Runs the tasks on the pool, or one after the other on this thread without one.
void run_tasks(ThreadPool* pool, const std::vector<std::function<void()>>& tasks) {
  if (pool != nullptr) {
    pool->run_all(tasks);
    return;
  }
  for (const std::function<void()>& task : tasks) task();
}

// One text of a detection as its parts read it.
struct DetectionInput {
  const TextIndex* index = nullptr;
  const LiteralFilter* filter = nullptr;
};

// What the model found: over the whole input, then in the windows of the reflowed copy.
struct ModelFindings {
  Result<std::vector<Span>> whole = std::vector<Span>{};
  Result<void> windows;
  std::vector<Span> window_spans;  // reflowed positions
  std::vector<Span> unsure;        // input positions: the whole text's, then the windows'
};

// The model's runs of one detection, one after the other (the model runs once at a time).
void run_model(NerModel& model, NerRun run, const DetectionInput& first,
               const DetectionInput* second, const CharMap* second_map, ModelFindings& out) {
  const ScopedLiteralFilter filtered(*first.filter);
  out.whole = detect_ner(model, *first.index, run);
  if (!out.whole) return;
  out.unsure = std::move(run.unsure);
  run.unsure.clear();
  if (second == nullptr) return;
  out.windows = run_model_in_windows(model, run, second->index->chars, *second_map,
                                     out.window_spans, out.unsure);
}

}  // namespace

void ThreadPoolDeleter::operator()(ThreadPool* pool) const noexcept { delete pool; }

Engine engine_new(NerModelPtr ner) {
  Engine engine;
  engine.ner = std::move(ner);
  return engine;
}

Result<std::vector<Span>> detect_spans(Engine& engine, std::string_view text, bool join) {
  const TextIndex index = index_text(text);
  // No character, no finding: the detectors (and the patterns they would compile) are not needed.
  if (index.size() == 0) return std::vector<Span>{};
  // One pass over the text tells every pattern whether its literals can occur in it; patterns
  // that cannot match are neither compiled nor run.
  const LiteralFilter filter(text);
  const ScopedLiteralFilter filtered(filter);
  const DetectionInput first{&index, &filter};

  // The reflowed copy, when the reflow changes something; its index takes over the reflowed
  // characters instead of decoding them a second time.
  std::optional<Reflowed> second;
  std::string second_utf8;
  std::optional<TextIndex> second_index;
  std::optional<LiteralFilter> second_filter;
  DetectionInput second_input;
  std::vector<std::vector<Span>> second_parts;
  const auto make_second = [&] {
    second = second_text(index.chars, join);
    if (!second) return;
    second_utf8 = to_utf8(second->text);
    second_index.emplace(index_text(second_utf8, std::move(second->text)));
    second_filter.emplace(second_utf8);
    second_input = DetectionInput{&*second_index, &*second_filter};
    second_parts.resize(detector_part_count(DetectionText::Reflowed));
  };

  // Every detector part over both texts, and the model, as independent tasks: each writes only
  // its own list, and the lists are joined below in the fixed run order, so the result does not
  // depend on which thread ran what.
  prepare_detectors(engine);
  const Engine& shared = engine;
  std::vector<std::vector<Span>> first_parts(detector_part_count(DetectionText::Original));
  ModelFindings model;
  const auto add_parts = [&](const DetectionInput& input, DetectionText which,
                             std::vector<std::vector<Span>>& parts,
                             std::vector<std::function<void()>>& to) {
    for (std::size_t part = 0; part < parts.size(); ++part) {
      to.emplace_back([&shared, &input, which, &parts, part] {
        const ScopedLiteralFilter on_this_thread(*input.filter);
        run_detector_part(shared, part, *input.index, which, parts[part]);
      });
    }
  };
  ThreadPool* pool = pool_for(engine, text.size());
  std::vector<std::function<void()>> tasks;
  // On a pool, and without the model (whose window runs need the copy from the start), the copy
  // is made by a task beside the parts over the input, and that task then hands out the parts
  // over the copy. Otherwise the copy is made first.
  const bool copy_alongside = pool != nullptr && !engine.ner;
  if (copy_alongside) {
    tasks.emplace_back([&] {
      const ScopedLiteralFilter on_this_thread(filter);
      make_second();
      if (!second) return;
      std::vector<std::function<void()>> second_tasks;
      add_parts(second_input, DetectionText::Reflowed, second_parts, second_tasks);
      run_tasks(pool, second_tasks);
    });
  } else {
    make_second();
  }
  if (engine.ner) {
    const NerRun run{engine.ner_mode, engine.ner_threshold.value_or(0.0f), {}};
    tasks.emplace_back([&, run] {
      run_model(*engine.ner, run, first, second ? &second_input : nullptr,
                second ? &second->map : nullptr, model);
    });
  }
  add_parts(first, DetectionText::Original, first_parts, tasks);
  if (second && !copy_alongside) {
    add_parts(second_input, DetectionText::Reflowed, second_parts, tasks);
  }
  run_tasks(pool, tasks);

  std::vector<Span> found;
  join_detector_parts(index, first_parts, found);
  if (engine.ner) {
    if (!model.whole) return std::unexpected(model.whole.error());
    found.insert(found.end(), model.whole->begin(), model.whole->end());
  }
  std::vector<Span> unsure = std::move(model.unsure);
  if (second) {
    if (engine.ner && !model.windows) return std::unexpected(model.windows.error());
    std::vector<Span> second_found;
    join_detector_parts(*second_index, second_parts, second_found);
    second_found.insert(second_found.end(), model.window_spans.begin(), model.window_spans.end());
    for (const Span& span : second_found) {
      if (span.end > span.start) found.push_back(map_back(span, second->map, 0));
    }
  }
  second_index.reset();
  second_filter.reset();

  std::erase_if(found, [&](const Span& s) {
    return s.source != Source::User && kind_disabled(engine, s.kind);
  });
  std::erase_if(unsure, [&](const Span& s) { return kind_disabled(engine, s.kind); });

  if (unsure.empty()) return postprocess_spans(engine, std::move(found), index);

  // The confirmed findings, and all findings with the uncertain ones, resolved side by side.
  std::vector<Span> all = found;
  all.insert(all.end(), unsure.begin(), unsure.end());
  std::vector<Span> confirmed;
  std::vector<Span> with_unsure;
  run_tasks(pool, {[&] {
                     const ScopedLiteralFilter on_this_thread(filter);
                     confirmed = postprocess_spans(engine, std::move(found), index);
                   },
                   [&] {
                     const ScopedLiteralFilter on_this_thread(filter);
                     with_unsure = postprocess_spans(engine, std::move(all), index);
                   }});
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
