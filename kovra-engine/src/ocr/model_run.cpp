/*
 * Feeds one tensor to a session and hands back the first output together with the memory it lives
 * in. A step that fails ends the call with its error.
 */
#include "ocr/model_run.h"

#include <string>
#include <utility>

namespace kovra {

Result<ModelOutput> run_first_output(const InferenceSession& session, std::span<const float> input,
                                     std::span<const std::int64_t> shape) {
  Result<std::vector<std::string>> outputs = session.output_names();
  if (!outputs) return fail(outputs.error());
  if (outputs->empty()) return fail(runtime_error("the model has no output"));
  Result<OrtValuePtr> tensor = tensor_over(input, shape);
  if (!tensor) return fail(tensor.error());

  const char* const input_names[] = {"x"};
  const OrtValue* const inputs[] = {tensor->get()};
  // Borrows the name's characters from `outputs`, which has to outlive the run.
  const char* const output_names[] = {outputs->front().c_str()};
  Result<std::vector<OrtValuePtr>> ran = session.run(input_names, inputs, output_names);
  if (!ran) return fail(ran.error());

  ModelOutput output;
  // The tensor moves into `output` before it is viewed: `values` points into it, so the two must
  // leave together.
  output.value = std::move(ran->front());
  Result<FloatTensorView> view = float_tensor(*output.value);
  if (!view) return fail(view.error());
  output.shape = std::move(view->shape);
  output.values = view->data;
  return output;
}

}  // namespace kovra
