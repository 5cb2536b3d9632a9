#include "runtime/ort_api.h"

#include <utility>

namespace kovra {

namespace {

// The table, or null when the library does not offer our version. Never fails after the first
// look-up; the library stays loaded for the whole process (it is linked).
const OrtApi* lookup_api() {
  static const OrtApi* const api = OrtGetApiBase()->GetApi(kOrtApiVersion);
  return api;
}

}  // namespace

Result<const OrtApi*> ort_api() {
  const OrtApi* api = lookup_api();
  if (api == nullptr) {
    return fail(runtime_error("the ONNX Runtime library does not offer API version " +
                              std::to_string(kOrtApiVersion) + " (it is version " +
                              OrtGetApiBase()->GetVersionString() + ")"));
  }
  return api;
}

Error runtime_error(std::string message) {
  return make_error(ErrorKind::Model, std::move(message));
}

Result<void> check_status(const OrtApi& api, OrtStatus* status) {
  if (status == nullptr) return {};
  std::string message = api.GetErrorMessage(status);
  api.ReleaseStatus(status);
  return fail(runtime_error(std::move(message)));
}

// A handle exists only after the table was found, so the table is there when it is released.
#define KOVRA_ORT_RELEASE(Type)                                   \
  void OrtRelease::operator()(Ort##Type* handle) const noexcept { \
    if (handle != nullptr) lookup_api()->Release##Type(handle);   \
  }

KOVRA_ORT_RELEASE(Env)
KOVRA_ORT_RELEASE(SessionOptions)
KOVRA_ORT_RELEASE(Session)
KOVRA_ORT_RELEASE(Value)
KOVRA_ORT_RELEASE(MemoryInfo)
KOVRA_ORT_RELEASE(TypeInfo)
KOVRA_ORT_RELEASE(TensorTypeAndShapeInfo)
KOVRA_ORT_RELEASE(ModelMetadata)

#undef KOVRA_ORT_RELEASE

}  // namespace kovra
