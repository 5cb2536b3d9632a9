/*
 * Opens a model as an ONNX Runtime session, describes its inputs, outputs and metadata, and runs
 * it. A session comes from `create`, and the queries and `run` first pass `require_loaded`. The
 * status of a runtime call goes through `check_status`, and a failure ends the method with that
 * error instead of a partial answer. Objects the runtime hands over go into owners that release
 * them on every return path.
 */
#include "runtime/inference_session.h"

#include <utility>

namespace kovra {

namespace {

// Frees a string the runtime allocated with its default allocator.
struct AllocatorString {
  OrtAllocator* allocator = nullptr;
  char* text = nullptr;
  // A copy would hold the same pointer, and the two destructors would free it twice.
  AllocatorString(const AllocatorString&) = delete;
  AllocatorString& operator=(const AllocatorString&) = delete;
  explicit AllocatorString(OrtAllocator* owner) : allocator(owner) {}
  ~AllocatorString() {
    // The pointer stays null until the runtime fills it, so a call that failed or found nothing
    // leaves nothing to free.
    if (text != nullptr) allocator->Free(allocator, text);
  }
};

}  // namespace

Result<InferenceSession> InferenceSession::create(InferenceEnvironment environment,
                                                  const std::filesystem::path& model,
                                                  const SessionOptions& options) {
  Result<const OrtApi*> api = ort_api();
  if (!api) return fail(api.error());
  // Checked before the call below, which would otherwise pass a null environment to the runtime.
  if (!environment) return fail(runtime_error("no inference environment"));
  OrtSession* raw = nullptr;
  // The runtime takes native path characters: bytes on this platform.
  Result<void> created = check_status(
      **api, (*api)->CreateSession(environment.get(), model.c_str(), options.handle(), &raw));
  if (!created) return fail(created.error());
  return InferenceSession(*api, std::move(environment), OrtPtr<OrtSession>(raw));
}

// Guards the methods that use `session_`: an object without a model answers with an error rather
// than passing null to the runtime.
Result<void> InferenceSession::require_loaded() const {
  if (session_ == nullptr) return fail(runtime_error("no model is loaded in this session"));
  return {};
}

// One status runs through all the steps: after the first failure the loop stops, and the names
// gathered so far are dropped.
Result<std::vector<std::string>> InferenceSession::names(bool outputs) const {
  if (Result<void> ok = require_loaded(); !ok) return fail(ok.error());
  OrtAllocator* allocator = nullptr;
  Result<void> ok = check_status(*api_, api_->GetAllocatorWithDefaultOptions(&allocator));
  std::size_t count = 0;
  if (ok) {
    ok = check_status(*api_, outputs ? api_->SessionGetOutputCount(session_.get(), &count)
                                     : api_->SessionGetInputCount(session_.get(), &count));
  }
  std::vector<std::string> result;
  for (std::size_t i = 0; ok && i < count; ++i) {
    // Made anew on each turn, so the runtime's string is freed once `result` has its own copy.
    AllocatorString name(allocator);
    ok = check_status(
        *api_, outputs ? api_->SessionGetOutputName(session_.get(), i, allocator, &name.text)
                       : api_->SessionGetInputName(session_.get(), i, allocator, &name.text));
    if (ok) result.emplace_back(name.text);
  }
  if (!ok) return fail(ok.error());
  return result;
}

Result<std::vector<std::string>> InferenceSession::input_names() const { return names(false); }

Result<std::vector<std::string>> InferenceSession::output_names() const { return names(true); }

Result<TensorInfo> InferenceSession::info(bool output, std::size_t index) const {
  if (Result<void> ok = require_loaded(); !ok) return fail(ok.error());
  OrtTypeInfo* raw = nullptr;
  // The index is not compared with the count here; the runtime's own status decides.
  Result<void> ok =
      check_status(*api_, output ? api_->SessionGetOutputTypeInfo(session_.get(), index, &raw)
                                 : api_->SessionGetInputTypeInfo(session_.get(), index, &raw));
  if (!ok) return fail(ok.error());
  const OrtPtr<OrtTypeInfo> type_info(raw);
  const OrtTensorTypeAndShapeInfo* tensor = nullptr;  // borrowed from `type_info`
  ok = check_status(*api_, api_->CastTypeInfoToTensorInfo(type_info.get(), &tensor));
  if (!ok) return fail(ok.error());
  // The cast succeeds with a null result for other kinds of value, such as a sequence or a map, so
  // the status alone is not enough.
  if (tensor == nullptr) return fail(runtime_error("the model's value is not a tensor"));
  TensorInfo result;
  std::size_t rank = 0;
  ok = check_status(*api_, api_->GetTensorElementType(tensor, &result.element_type));
  if (ok) ok = check_status(*api_, api_->GetDimensionsCount(tensor, &rank));
  if (ok) {
    // The runtime writes `rank` numbers into this buffer, so it must have its full size first. An
    // input of shape [-1, 3, 32, 32] has rank 4, where -1 marks a dimension the model leaves open.
    result.shape.resize(rank);
    ok = check_status(*api_, api_->GetDimensions(tensor, result.shape.data(), rank));
  }
  if (!ok) return fail(ok.error());
  return result;
}

Result<TensorInfo> InferenceSession::input_info(std::size_t index) const {
  return info(false, index);
}

Result<TensorInfo> InferenceSession::output_info(std::size_t index) const {
  return info(true, index);
}

Result<std::optional<std::string>> InferenceSession::metadata(const std::string& key) const {
  if (Result<void> ok = require_loaded(); !ok) return fail(ok.error());
  OrtAllocator* allocator = nullptr;
  Result<void> ok = check_status(*api_, api_->GetAllocatorWithDefaultOptions(&allocator));
  OrtModelMetadata* raw = nullptr;
  if (ok) ok = check_status(*api_, api_->SessionGetModelMetadata(session_.get(), &raw));
  if (!ok) return fail(ok.error());
  const OrtPtr<OrtModelMetadata> metadata(raw);
  AllocatorString value(allocator);
  ok = check_status(*api_, api_->ModelMetadataLookupCustomMetadataMap(metadata.get(), allocator,
                                                                      key.c_str(), &value.text));
  if (!ok) return fail(ok.error());
  // A missing key is no error: the answer is then a success holding an empty optional, distinct
  // from a key whose value is an empty string.
  if (value.text == nullptr) return std::optional<std::string>();
  return std::optional<std::string>(value.text);
}

Result<std::vector<OrtValuePtr>> InferenceSession::run(
    std::span<const char* const> input_names, std::span<const OrtValue* const> inputs,
    std::span<const char* const> output_names) const {
  if (Result<void> ok = require_loaded(); !ok) return fail(ok.error());
  // `Run` gets a single count for both arrays, so with two values and one name it would read past
  // the end of the names.
  if (input_names.size() != inputs.size()) {
    return fail(runtime_error("input names and input values differ in number"));
  }
  // A null entry asks the runtime to allocate that output itself; the results keep the order of
  // `output_names`.
  std::vector<OrtValue*> raw_outputs(output_names.size(), nullptr);
  Result<void> ran = check_status(
      *api_, api_->Run(session_.get(), nullptr, input_names.data(), inputs.data(), inputs.size(),
                       output_names.data(), output_names.size(), raw_outputs.data()));
  // Own whatever the runtime handed out, also on failure.
  std::vector<OrtValuePtr> outputs;
  // With the space reserved, the loop cannot fail while growing the vector and leave later values
  // without an owner.
  outputs.reserve(raw_outputs.size());
  for (OrtValue* value : raw_outputs) outputs.emplace_back(value);
  if (!ran) return fail(ran.error());
  return outputs;
}

}  // namespace kovra
