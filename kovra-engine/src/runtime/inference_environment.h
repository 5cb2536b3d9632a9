// The process's one ONNX Runtime environment, shared by every model the application loads (the
// named-entity model and the character-recognition models). The runtime allows one environment
// per process; `inference_environment` creates it on the first successful call and hands out the
// same one afterwards.
#pragma once

#include <memory>

#include "kovra/error.h"
#include "runtime/ort_api.h"

namespace kovra {

// A shared handle to the environment. Sessions keep one, so the environment outlives them.
using InferenceEnvironment = std::shared_ptr<OrtEnv>;

// The environment, created on first use (named "default", warnings and errors of the runtime
// written to standard error, the library's usage reports switched off, one CPU arena registered
// for the sessions that ask for the environment's allocators). On failure answers the
// runtime's error (kind Model) and caches nothing, so a later call tries again. Safe to call from
// any thread: two threads making the first call at once get the same, single environment.
Result<InferenceEnvironment> inference_environment();

}  // namespace kovra
