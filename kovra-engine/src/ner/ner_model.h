// The named-entity model: a token-classification network run through ONNX Runtime, with its
// word-piece vocabulary, its label names and the ids of its special tokens. What one detection
// hands its runs (`mode`, `threshold`) and the low-confidence findings the runs leave behind
// (`unsure`) travel with the call in a `NerRun`, so the model itself holds no per-run state.
//
// Owned by the engine from the moment the model-loading thread stores it; used only under the
// engine's lock, one run at a time. Dropping it releases its session.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "kovra/error.h"
#include "kovra/kinds.h"
#include "kovra/text.h"
#include "ner/tokenizer.h"
#include "runtime/inference_session.h"

namespace kovra {

struct NerModel;

// The values of one detection's runs of the model: the decoding mode and threshold the engine
// hands them, and the low-confidence findings they append.
struct NerRun {
  std::uint32_t mode = 0;    // decoding mode (1: recall findings too)
  float threshold = 0.0f;    // recall threshold, meaningful in mode 1
  std::vector<Span> unsure;  // recall findings appended by runs; emptied by the caller
};

// Something that stands in for the network in a run: it answers the run's spans (source Ner) and
// appends its recall-mode findings to `run.unsure`; on failure it answers an error (kind Model)
// and whatever it appended to `run.unsure` stays there. Lets the engine's handling of model
// results be exercised without a network.
class EntityRecognizer {
 public:
  virtual ~EntityRecognizer() = default;
  virtual Result<std::vector<Span>> recognize(NerModel& model, const TextIndex& index,
                                              NerRun& run) = 0;
};

// The id the special tokens take when the vocabulary lacks them (the same for all three).
inline constexpr std::uint64_t kDefaultSpecialTokenId = 100;

struct NerModel {
  NerModel() = default;
  // A model whose runs are answered by `recognizer` instead of a network.
  explicit NerModel(std::unique_ptr<EntityRecognizer> recognizer)
      : recognizer(std::move(recognizer)) {}

  std::vector<std::string> labels;      // label names, in the order of the output's columns
  InferenceSession session;             // the loaded network
  WordPieceVocab vocab;                 // token text to id (its line in vocab.txt)
  std::size_t longest_vocab_entry = 0;  // bytes of the longest entry, found once at loading
  std::uint64_t unk_id = kDefaultSpecialTokenId;  // [UNK]
  std::uint64_t cls_id = kDefaultSpecialTokenId;  // [CLS]
  std::uint64_t sep_id = kDefaultSpecialTokenId;  // [SEP]
  // When set, runs are answered by it and the network is not used.
  std::unique_ptr<EntityRecognizer> recognizer;
};

// Runs the model over the whole index with the run's mode and threshold: its findings (persons,
// addresses, organisations; source Ner) in character positions of the index, or the model's error
// (kind Model). In mode 1 it also appends the recall findings to `run.unsure`, which it never
// empties; on failure the findings already appended there stay.
Result<std::vector<Span>> detect_ner(NerModel& model, const TextIndex& index, NerRun& run);

}  // namespace kovra
