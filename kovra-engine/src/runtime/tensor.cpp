/*
 * Wraps caller-owned buffers as runtime tensors and reads tensors back as typed views. Both
 * `tensor_over` overloads go through `tensor_over_bytes`, which checks the shape against the data
 * before the runtime sees either. In the other direction `float_tensor` builds on `tensor_info`
 * and checks the element type before it casts the data pointer. No elements are copied either way,
 * so the buffer or the value has to outlive what is made from it.
 */
#include "runtime/tensor.h"

#include <limits>
#include <string>
#include <utility>

namespace kovra {

namespace {

// The element count of a shape, or none when a dimension is negative or the count overflows.
bool element_count(std::span<const std::int64_t> shape, std::size_t& count) {
  // Starting at 1 makes an empty shape count as one element, which is a scalar.
  count = 1;
  for (std::int64_t dim : shape) {
    if (dim < 0) return false;
    const auto size = static_cast<std::size_t>(dim);
    // Tested by division before multiplying, because a wrapped product could happen to equal the
    // real data size. A dimension of 0 skips the division and makes the count 0.
    if (size != 0 && count > std::numeric_limits<std::size_t>::max() / size) return false;
    count *= size;
  }
  return true;
}

// `count` is in elements, not bytes; the byte length passed to the runtime is `count *
// element_size`, so 6 floats give 24.
Result<OrtValuePtr> tensor_over_bytes(const void* data, std::size_t count, std::size_t element_size,
                                      std::span<const std::int64_t> shape,
                                      ONNXTensorElementDataType type) {
  std::size_t expected = 0;
  // Shape {2, 3} needs exactly 6 elements; a longer buffer is refused as well as a shorter one.
  if (!element_count(shape, expected) || expected != count) {
    return fail(runtime_error("tensor shape does not match its data (" + std::to_string(count) +
                              " elements)"));
  }
  Result<const OrtApi*> api = ort_api();
  if (!api) return fail(api.error());
  OrtMemoryInfo* raw_info = nullptr;
  Result<void> made = check_status(
      **api, (*api)->CreateCpuMemoryInfo(OrtArenaAllocator, OrtMemTypeDefault, &raw_info));
  if (!made) return fail(made.error());
  // The value keeps its own copy of the memory description; this one can go after the call.
  const OrtPtr<OrtMemoryInfo> info(raw_info);
  OrtValue* raw = nullptr;
  // The runtime takes a mutable pointer for every tensor but never writes the inputs of a run.
  made = check_status(**api, (*api)->CreateTensorWithDataAsOrtValue(
                                 info.get(), const_cast<void*>(data), count * element_size,
                                 shape.data(), shape.size(), type, &raw));
  if (!made) return fail(made.error());
  return OrtValuePtr(raw);
}

}  // namespace

Result<OrtValuePtr> tensor_over(std::span<const std::int64_t> data,
                                std::span<const std::int64_t> shape) {
  return tensor_over_bytes(data.data(), data.size(), sizeof(std::int64_t), shape,
                           ONNX_TENSOR_ELEMENT_DATA_TYPE_INT64);
}

Result<OrtValuePtr> tensor_over(std::span<const float> data, std::span<const std::int64_t> shape) {
  return tensor_over_bytes(data.data(), data.size(), sizeof(float), shape,
                           ONNX_TENSOR_ELEMENT_DATA_TYPE_FLOAT);
}

Result<TensorInfo> tensor_info(const OrtValue& value) {
  Result<const OrtApi*> api = ort_api();
  if (!api) return fail(api.error());
  const OrtApi& ort = **api;
  int is_tensor = 0;
  Result<void> ok = check_status(ort, ort.IsTensor(&value, &is_tensor));
  if (!ok) return fail(ok.error());
  if (!is_tensor) return fail(runtime_error("the value is not a tensor"));
  OrtTensorTypeAndShapeInfo* raw = nullptr;
  ok = check_status(ort, ort.GetTensorTypeAndShape(&value, &raw));
  if (!ok) return fail(ok.error());
  // Owned from here on, so the early return below also releases it.
  const OrtPtr<OrtTensorTypeAndShapeInfo> shape_info(raw);
  TensorInfo info;
  std::size_t rank = 0;
  ok = check_status(ort, ort.GetTensorElementType(shape_info.get(), &info.element_type));
  // Each query runs only if the one before succeeded, and the first error is the one reported.
  if (ok) ok = check_status(ort, ort.GetDimensionsCount(shape_info.get(), &rank));
  if (ok) {
    // The runtime writes `rank` dimensions into this buffer, so it must have that size before the
    // call.
    info.shape.resize(rank);
    ok = check_status(ort, ort.GetDimensions(shape_info.get(), info.shape.data(), rank));
  }
  if (!ok) return fail(ok.error());
  return info;
}

Result<FloatTensorView> float_tensor(const OrtValue& value) {
  Result<TensorInfo> info = tensor_info(value);
  if (!info) return fail(info.error());
  // The cast to `const float*` at the end relies on this check.
  if (info->element_type != ONNX_TENSOR_ELEMENT_DATA_TYPE_FLOAT) {
    return fail(runtime_error("the tensor does not hold 32-bit floats"));
  }
  std::size_t count = 0;
  if (!element_count(info->shape, count)) return fail(runtime_error("the tensor has no size"));
  Result<const OrtApi*> api = ort_api();
  if (!api) return fail(api.error());
  const void* data = nullptr;
  // An empty tensor is not asked for its data; the view then holds a null pointer with length 0.
  if (count > 0) {
    Result<void> ok = check_status(**api, (*api)->GetTensorData(&value, &data));
    if (!ok) return fail(ok.error());
  }
  // The shape is moved out only after the count was taken from it.
  return FloatTensorView{std::move(info->shape),
                         std::span<const float>(static_cast<const float*>(data), count)};
}

}  // namespace kovra
