// Tensors for inference: values over buffers the caller owns (no copy), and read access to the
// element type, shape and data of a tensor the runtime produced.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "kovra/error.h"
#include "runtime/ort_api.h"

namespace kovra {

// An owned runtime value (a model input or output).
using OrtValuePtr = OrtPtr<OrtValue>;

// The element type and dimensions of a tensor; a dimension the model leaves open is -1.
struct TensorInfo {
  ONNXTensorElementDataType element_type = ONNX_TENSOR_ELEMENT_DATA_TYPE_UNDEFINED;
  std::vector<std::int64_t> shape;
};

// A tensor of the given shape over `data`, which the caller keeps alive and unchanged for as long
// as the value is used (a session run only reads its inputs). Fails when a dimension is negative
// or the shape's element count is not `data.size()`, or with the runtime's error.
Result<OrtValuePtr> tensor_over(std::span<const std::int64_t> data,
                                std::span<const std::int64_t> shape);
Result<OrtValuePtr> tensor_over(std::span<const float> data, std::span<const std::int64_t> shape);

// Read access to a float tensor: its shape and its data, where the runtime keeps it. The data is
// valid while the value lives.
struct FloatTensorView {
  std::vector<std::int64_t> shape;
  std::span<const float> data;
};

// The info of a tensor value; fails when the value is not a tensor.
Result<TensorInfo> tensor_info(const OrtValue& value);

// The shape and data of a tensor of 32-bit floats; fails, naming the problem, when the value is
// not a tensor or holds another element type.
Result<FloatTensorView> float_tensor(const OrtValue& value);

}  // namespace kovra
