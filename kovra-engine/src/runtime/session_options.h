// Options for creating an inference session: thread count, execution-provider choice and free-form
// configuration entries. A value type owning its runtime handle; used on one thread at a time.
#pragma once

#include <string>

#include "kovra/error.h"
#include "runtime/ort_api.h"

namespace kovra {

// The intra-op thread count the application's sessions use on a machine reporting
// `logical_processors` (0 when unknown, then 4 are assumed): that number, at most 8.
int intra_op_thread_count(unsigned logical_processors);

class SessionOptions {
 public:
  // Fresh options with the runtime's defaults, or the runtime's error.
  static Result<SessionOptions> create();

  // The number of threads the runtime may use inside one operator (intra-op parallelism).
  Result<void> set_intra_op_threads(int threads);
  // How the runtime picks the device a session runs on.
  Result<void> set_ep_selection_policy(OrtExecutionProviderDevicePolicy policy);
  // Stops the runtime from planning one memory block per input shape: with it, a run of a new
  // shape (and the run after it) takes memory it has not touched before, which costs as much as
  // the computation on large inputs. Without it, the runtime's arena serves every run.
  Result<void> disable_memory_pattern();
  // Adds one session configuration entry (the runtime's documented keys, such as
  // "session.intra_op.allow_spinning").
  Result<void> add_config_entry(const std::string& key, const std::string& value);

  // The handle, for creating sessions. Never null for options made by `create`.
  const OrtSessionOptions* handle() const { return options_.get(); }

 private:
  SessionOptions(const OrtApi* api, OrtPtr<OrtSessionOptions> options)
      : api_(api), options_(std::move(options)) {}

  const OrtApi* api_;
  OrtPtr<OrtSessionOptions> options_;
};

}  // namespace kovra
