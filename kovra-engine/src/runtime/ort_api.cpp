#include "runtime/ort_api.h"

#include <dlfcn.h>

#include <utility>

namespace kovra {

namespace {

// Where the build found the library (the set-up's copy); otherwise the system's search.
constexpr const char* kLibraryPath = KOVRA_ONNXRUNTIME_LIBRARY;
constexpr const char* kLibraryName = "libonnxruntime.so.1";

// The library, opened on first use rather than at start: it is large, and a process that never
// runs a model (most runs of detection without the named-entity model) never maps or relocates
// it. Kept open for the whole process.
struct Library {
  const OrtApiBase* base = nullptr;
  const OrtApi* api = nullptr;  // null when the library does not offer our version
  std::string error;            // why the library could not be opened, when `base` is null
};

const Library& library() {
  static const Library loaded = [] {
    Library library;
    void* handle = dlopen(kLibraryPath, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) handle = dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
      const char* reason = dlerror();
      library.error = reason != nullptr ? reason : kLibraryName;
      return library;
    }
    using GetApiBase = const OrtApiBase* (*)();
    const auto get_api_base = reinterpret_cast<GetApiBase>(dlsym(handle, "OrtGetApiBase"));
    if (get_api_base == nullptr) {
      library.error = std::string(kLibraryName) + " has no OrtGetApiBase";
      return library;
    }
    library.base = get_api_base();
    library.api = library.base->GetApi(kOrtApiVersion);
    return library;
  }();
  return loaded;
}

}  // namespace

Result<const OrtApi*> ort_api() {
  const Library& loaded = library();
  if (loaded.base == nullptr) {
    return fail(runtime_error("the ONNX Runtime library could not be loaded: " + loaded.error));
  }
  if (loaded.api == nullptr) {
    return fail(runtime_error("the ONNX Runtime library does not offer API version " +
                              std::to_string(kOrtApiVersion) + " (it is version " +
                              loaded.base->GetVersionString() + ")"));
  }
  return loaded.api;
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
    if (handle != nullptr) library().api->Release##Type(handle);  \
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
