// Running the named-entity network on one window of token ids. This is the only place where the
// decoding of the model's output meets ONNX Runtime: the caller builds the ids ([CLS], the window's
// token ids, [SEP]) and decodes the scores it gets back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "kovra/error.h"
#include "runtime/tensor.h"

namespace kovra {

struct NerModel;

// The model's scores for one window, where the runtime left them: `values` holds rows of
// `label_count` logits, row r starting at r × label_count (row 0 is [CLS]); it is valid while
// `output` lives. Its length is whatever the output held: the decoder checks it against the rows
// it reads.
struct WindowLogits {
  OrtValuePtr output;
  std::span<const float> values;
  std::size_t label_count = 0;
};

// Runs the model's session once over `ids` (m values): "input_ids" the ids, "attention_mask" all
// ones and "token_type_ids" all zeros, each a signed 64-bit tensor of shape [1, m] over buffers of
// this call; reads the output "logits". Fails with a `Model` error when a tensor cannot be made or
// the run fails (among others when the model has no output "logits"), when the output is not a
// tensor of 32-bit floats, or when its shape has fewer than three dimensions or a label count
// (third dimension) of 0. Needs the model exclusively (the engine's lock); the runtime may use its
// intra-op threads inside the run.
Result<WindowLogits> run_ner_window(NerModel& model, std::span<const std::int64_t> ids);

}  // namespace kovra
