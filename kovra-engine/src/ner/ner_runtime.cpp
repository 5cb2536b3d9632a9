/*
 * Feeds one window of ids to the session as a batch of one and hands back a view of the resulting
 * logits together with the tensor that owns them. The output is checked for presence, element type
 * and shape before its dimensions are used.
 */
#include "ner/ner_runtime.h"

#include <array>
#include <string>
#include <vector>

#include "ner/ner_model.h"

namespace kovra {

Result<WindowLogits> run_ner_window(NerModel& model, std::span<const std::int64_t> ids) {
  const auto m = static_cast<std::int64_t>(ids.size());
  const std::array<std::int64_t, 2> shape = {1, m};
  // These vectors back the input tensors, so they must outlive the session run below.
  const std::vector<std::int64_t> attention_mask(ids.size(), 1);
  const std::vector<std::int64_t> token_type_ids(ids.size(), 0);

  std::array<OrtValuePtr, 3> tensors;
  // The order here must match kInputNames, since names and tensors are paired by position.
  const std::array<std::span<const std::int64_t>, 3> buffers = {ids, attention_mask,
                                                                token_type_ids};
  for (std::size_t i = 0; i < tensors.size(); ++i) {
    Result<OrtValuePtr> tensor = tensor_over(buffers[i], shape);
    if (!tensor) return fail(tensor.error());
    tensors[i] = std::move(*tensor);
  }
  static constexpr std::array<const char*, 3> kInputNames = {"input_ids", "attention_mask",
                                                             "token_type_ids"};
  static constexpr std::array<const char*, 1> kOutputNames = {"logits"};
  const std::array<const OrtValue*, 3> inputs = {tensors[0].get(), tensors[1].get(),
                                                 tensors[2].get()};
  Result<std::vector<OrtValuePtr>> outputs = model.session.run(kInputNames, inputs, kOutputNames);
  if (!outputs) return fail(outputs.error());
  OrtValuePtr& output = outputs->front();
  if (output == nullptr) return fail(runtime_error("the model gave no output \"logits\""));

  Result<FloatTensorView> logits = float_tensor(*output);
  if (!logits) return fail(logits.error().wrap("the model's output \"logits\" is unusable"));
  if (logits->shape.size() < 3) {
    return fail(runtime_error("the model's output \"logits\" has " +
                              std::to_string(logits->shape.size()) +
                              " dimensions; it needs at least 3"));
  }
  // A dimension is signed; rejecting zero and negative values here keeps the cast below from
  // producing a huge count and gives the decoder a usable divisor.
  if (logits->shape[2] <= 0) {
    return fail(runtime_error("the model's output \"logits\" has no labels"));
  }
  // Moving the owner passes on the pointer and leaves the tensor where it is, so the view in
  // `data` stays valid.
  return WindowLogits{std::move(output), logits->data, static_cast<std::size_t>(logits->shape[2])};
}

}  // namespace kovra
