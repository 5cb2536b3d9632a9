// The named-entity model as the detection engine sees it: a working state (`mode`, `threshold`,
// the `unsure` list of low-confidence findings) and one operation, `detect_ner`, that runs the
// model over an indexed text. The loaded network behind it is an `EntityRecognizer`; the engine
// owns the model and uses it only under its lock.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "base/error.h"
#include "text/kind.h"
#include "text/text_index.h"

namespace kovra {

class NerModel;

// The network that does the work of one run. Implementations append the run's spans (source Ner)
// to `found` and their recall-mode findings to `model.unsure`; on failure they answer an error
// (kind Model) and whatever they appended to `model.unsure` stays there.
class EntityRecognizer {
 public:
  virtual ~EntityRecognizer() = default;
  virtual Result<std::vector<Span>> recognize(NerModel& model, const TextIndex& index) = 0;
};

class NerModel {
 public:
  explicit NerModel(std::unique_ptr<EntityRecognizer> recognizer)
      : recognizer_(std::move(recognizer)) {}

  std::uint32_t mode = 0;    // decoding mode of the next run (1: recall findings)
  float threshold = 0.0f;    // recall threshold, meaningful in mode 1
  std::vector<Span> unsure;  // recall findings appended by runs; emptied by the caller

  EntityRecognizer& recognizer() { return *recognizer_; }

 private:
  std::unique_ptr<EntityRecognizer> recognizer_;
};

// Runs the model over the whole index: its findings with source Ner, or the model's error.
inline Result<std::vector<Span>> detect_ner(NerModel& model, const TextIndex& index) {
  return model.recognizer().recognize(model, index);
}

}  // namespace kovra
