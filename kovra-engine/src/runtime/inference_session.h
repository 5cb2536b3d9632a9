// One loaded model, ready to run: an ONNX Runtime session with its input and output names and
// shapes and its metadata. The session keeps the process's environment alive for as long as it
// exists. Runs may be made from several threads at once (the runtime allows it), which is why `run`
// is const; a session is otherwise never changed after it is created.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "kovra/error.h"
#include "runtime/inference_environment.h"
#include "runtime/ort_api.h"
#include "runtime/session_options.h"
#include "runtime/tensor.h"

namespace kovra {

class InferenceSession {
 public:
  // No session: every query and run fails. The state of a model whose session was never made.
  InferenceSession() = default;

  // Loads the model file into a session of `environment` with `options`; fails with the
  // runtime's error (for example for a missing or malformed file).
  static Result<InferenceSession> create(InferenceEnvironment environment,
                                         const std::filesystem::path& model,
                                         const SessionOptions& options);

  // Whether a model is loaded.
  bool loaded() const { return session_ != nullptr; }

  // The names of the model's inputs and outputs, in the model's order.
  Result<std::vector<std::string>> input_names() const;
  Result<std::vector<std::string>> output_names() const;

  // The element type and shape the model declares for input or output `index`; fails for an
  // index past the end or an input that is not a tensor.
  Result<TensorInfo> input_info(std::size_t index) const;
  Result<TensorInfo> output_info(std::size_t index) const;

  // The value of the model's custom metadata entry `key`, or none when there is no such entry.
  Result<std::optional<std::string>> metadata(const std::string& key) const;

  // Runs the model once: `inputs[i]` is fed as `input_names[i]` (the two have the same length),
  // and the outputs named in `output_names` are answered in that order. Fails with the runtime's
  // error, for example for an unknown name or a tensor of the wrong type or shape.
  Result<std::vector<OrtValuePtr>> run(std::span<const char* const> input_names,
                                       std::span<const OrtValue* const> inputs,
                                       std::span<const char* const> output_names) const;

 private:
  InferenceSession(const OrtApi* api, InferenceEnvironment environment, OrtPtr<OrtSession> session)
      : api_(api), environment_(std::move(environment)), session_(std::move(session)) {}

  Result<std::vector<std::string>> names(bool outputs) const;
  Result<TensorInfo> info(bool output, std::size_t index) const;
  Result<void> require_loaded() const;

  const OrtApi* api_ = nullptr;
  InferenceEnvironment environment_;  // released after the session (members go in reverse)
  OrtPtr<OrtSession> session_;
};

}  // namespace kovra
