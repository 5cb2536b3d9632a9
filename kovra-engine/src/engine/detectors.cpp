/*
 * Splits the detection work over one text into numbered parts and joins their lists again. The
 * lowest part numbers are the built-in rule passes; the numbers after them count through the table
 * entries that read the given text. Counting and running must therefore skip the same entries,
 * which is why both ask `reads`. `run_detectors` shows the needed order: prepare, size the lists
 * by the part count, run each part into its own list, then join.
 */
#include "engine/detectors.h"

#include <iterator>

#include "engine/dictionary_search.h"
#include "engine/rule_parts.h"
#include "kovra/engine.h"
#include "orgs/organisations.h"

namespace kovra {
namespace {

void append(std::vector<Span>& out, const std::vector<Span>& spans) {
  out.insert(out.end(), spans.begin(), spans.end());
}

void run_custom_rules(const Engine& engine, const TextIndex& index, std::vector<Span>& out) {
  find_custom_rule_spans(engine.custom_rules, index, out);
}

void run_word_list(const Engine& engine, const TextIndex& index, std::vector<Span>& out) {
  append(out, dictionary_hits(engine.dictionary, index));
}

// The organisation detector, when it is switched on.
void run_orgs(const Engine& engine, const TextIndex& index, std::vector<Span>& out) {
  // The switch is tested here, not in the part count, so a switched-off detector keeps its part
  // number and leaves an empty list.
  if (!engine.org_rules) return;
  append(out, detect_orgs(index, engine.org_list));
}

// Which texts a detector reads.
enum class Reads { BothTexts, OriginalOnly };

struct Detector {
  void (*run)(const Engine&, const TextIndex&, std::vector<Span>&);
  Reads reads;
};

// The detectors after the built-in rules (which come first, in parts of their own), in their
// fixed run order.
constexpr Detector kDetectors[] = {
    {run_custom_rules, Reads::OriginalOnly},
    {run_word_list, Reads::BothTexts},
    {run_orgs, Reads::BothTexts},
};

bool reads(const Detector& detector, DetectionText which) {
  return detector.reads == Reads::BothTexts || which == DetectionText::Original;
}

}  // namespace

void prepare_detectors(Engine& engine) { dictionary_prepare(engine.dictionary); }

std::size_t detector_part_count(DetectionText which) {
  std::size_t count = rule_part_count();
  for (const Detector& detector : kDetectors) count += reads(detector, which) ? 1 : 0;
  return count;
}

void run_detector_part(const Engine& engine, std::size_t part, const TextIndex& index,
                       DetectionText which, std::vector<Span>& out) {
  if (part < rule_part_count()) {
    run_rule_part(part, index, out);
    return;
  }
  // `k` advances only on entries that read this text. With 5 rule parts, part 5 is the user's
  // rules for the original but the word list for the reflowed copy. A part number past the last
  // entry runs nothing.
  std::size_t k = rule_part_count();
  for (const Detector& detector : kDetectors) {
    if (!reads(detector, which)) continue;
    if (k++ == part) {
      detector.run(engine, index, out);
      return;
    }
  }
}

void join_detector_parts(const TextIndex& index, std::vector<std::vector<Span>>& parts,
                         std::vector<Span>& out) {
  std::vector<Span> rules;
  for (std::size_t part = 0; part < rule_part_count() && part < parts.size(); ++part) {
    append(rules, parts[part]);
  }
  // Runs before the other detectors' lists are appended, so it is given the built-in rules'
  // findings alone.
  finish_rules(index, rules);
  append(out, rules);
  for (std::size_t part = rule_part_count(); part < parts.size(); ++part) append(out, parts[part]);
  parts.clear();
}

void run_detectors(Engine& engine, const TextIndex& index, DetectionText which,
                   std::vector<Span>& out) {
  prepare_detectors(engine);
  std::vector<std::vector<Span>> parts(detector_part_count(which));
  for (std::size_t part = 0; part < parts.size(); ++part) {
    run_detector_part(engine, part, index, which, parts[part]);
  }
  join_detector_parts(index, parts, out);
}

}  // namespace kovra
