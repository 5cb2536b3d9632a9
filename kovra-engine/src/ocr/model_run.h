// One run of a recognition model on one input tensor: the input is fed as "x" and the model's
// first output is read as 32-bit floats. Shared by text detection and text recognition.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "kovra/error.h"
#include "runtime/inference_session.h"
#include "runtime/tensor.h"

namespace kovra {

// The first output of a run, where the runtime left it: `values` and `shape` are valid while
// `value` lives.
struct ModelOutput {
  OrtValuePtr value;
  std::vector<std::int64_t> shape;
  std::span<const float> values;
};

// Runs `session` once with `input` of `shape` as its input "x". Fails with the runtime's error,
// or when the first output is not a tensor of 32-bit floats. Safe to call from several threads
// on one session.
Result<ModelOutput> run_first_output(const InferenceSession& session, std::span<const float> input,
                                     std::span<const std::int64_t> shape);

}  // namespace kovra
