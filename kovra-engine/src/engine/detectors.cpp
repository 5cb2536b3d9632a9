#include "engine/detectors.h"

#include "kovra/engine.h"
#include "orgs/organisations.h"

namespace kovra {
namespace {

void append(std::vector<Span>& out, const std::vector<Span>& spans) {
  out.insert(out.end(), spans.begin(), spans.end());
}

void run_rules(Engine&, const TextIndex& index, std::vector<Span>& out) {
  append(out, detect_rules(index));
}

void run_custom_rules(Engine& engine, const TextIndex& index, std::vector<Span>& out) {
  find_custom_rule_spans(engine.custom_rules, index, out);
}

void run_word_list(Engine& engine, const TextIndex& index, std::vector<Span>& out) {
  append(out, dictionary_find(engine.dictionary, index));
}

// The organisation detector, when it is switched on.
void run_orgs(Engine& engine, const TextIndex& index, std::vector<Span>& out) {
  if (!engine.org_rules) return;
  append(out, detect_orgs(index, engine.org_list));
}

// Which texts a detector reads.
enum class Reads { BothTexts, OriginalOnly };

struct Detector {
  void (*run)(Engine&, const TextIndex&, std::vector<Span>&);
  Reads reads;
};

// The detectors in their fixed run order.
constexpr Detector kDetectors[] = {
    {run_rules, Reads::BothTexts},
    {run_custom_rules, Reads::OriginalOnly},
    {run_word_list, Reads::BothTexts},
    {run_orgs, Reads::BothTexts},
};

}  // namespace

void run_detectors(Engine& engine, const TextIndex& index, DetectionText which,
                   std::vector<Span>& out) {
  for (const Detector& detector : kDetectors) {
    if (detector.reads == Reads::OriginalOnly && which != DetectionText::Original) continue;
    detector.run(engine, index, out);
  }
}

}  // namespace kovra
