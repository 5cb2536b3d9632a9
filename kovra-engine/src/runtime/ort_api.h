// Access to the ONNX Runtime C API for the rest of the runtime binding: the function table, the
// conversion of the runtime's status values into `Error`s, and owners for its handles. Every
// handle the binding creates lives in an `OrtPtr`, which releases it through the matching
// release function; nothing here throws, so these are safe to use next to C callbacks.
#pragma once

#include <onnxruntime_c_api.h>

#include <cstdint>
#include <memory>
#include <string>

#include "kovra/error.h"

namespace kovra {

// The API version this binding asks the library for: the version of the headers it is built with
// (the library itself offers newer versions too).
inline constexpr std::uint32_t kOrtApiVersion = 29;
static_assert(ORT_API_VERSION >= kOrtApiVersion, "the ONNX Runtime headers are too old");

// The runtime's function table for `kOrtApiVersion`, or an error (kind Model) when the library
// cannot be opened or does not offer that version. The library is opened on the first call and
// looked up once; safe to call from any thread.
Result<const OrtApi*> ort_api();

// An error of kind Model with the given message: how the binding reports runtime failures.
Error runtime_error(std::string message);

// Takes over `status`: nothing when it is null (success), else the runtime's message as a Model
// error. The status is released either way.
Result<void> check_status(const OrtApi& api, OrtStatus* status);

// Releases any handle type of the runtime through its own release function.
struct OrtRelease {
  void operator()(OrtEnv* handle) const noexcept;
  void operator()(OrtSessionOptions* handle) const noexcept;
  void operator()(OrtSession* handle) const noexcept;
  void operator()(OrtValue* handle) const noexcept;
  void operator()(OrtMemoryInfo* handle) const noexcept;
  void operator()(OrtTypeInfo* handle) const noexcept;
  void operator()(OrtTensorTypeAndShapeInfo* handle) const noexcept;
  void operator()(OrtModelMetadata* handle) const noexcept;
};

// The owner of one runtime handle.
template <class T>
using OrtPtr = std::unique_ptr<T, OrtRelease>;

}  // namespace kovra
