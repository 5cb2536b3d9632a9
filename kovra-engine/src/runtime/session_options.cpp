/*
 * Builds the runtime's options handle and forwards each setting to the C API, turning the returned
 * status into a `Result`. `create` comes first, since it supplies both the function table and the
 * handle that the setters use. The thread count is worked out separately and takes effect only
 * when passed to `set_intra_op_threads`.
 */
#include "runtime/session_options.h"

#include <algorithm>
#include <utility>

namespace kovra {

namespace {

// The most threads one run of a model may use, whatever the machine offers.
constexpr unsigned kMaxIntraOpThreads = 8;
// Assumed when the system does not report its processor count.
constexpr unsigned kFallbackProcessors = 4;

}  // namespace

int intra_op_thread_count(unsigned logical_processors) {
  const unsigned processors = logical_processors == 0 ? kFallbackProcessors : logical_processors;
  // Capping before the cast keeps the result within 1 to 8: 0 gives 4, 6 gives 6 and 32 gives 8.
  return static_cast<int>(std::min(processors, kMaxIntraOpThreads));
}

Result<SessionOptions> SessionOptions::create() {
  Result<const OrtApi*> api = ort_api();
  if (!api) return fail(api.error());
  OrtSessionOptions* raw = nullptr;
  Result<void> created = check_status(**api, (*api)->CreateSessionOptions(&raw));
  if (!created) return fail(created.error());
  // The raw handle gets its owner only once the status is known to be success.
  return SessionOptions(*api, OrtPtr<OrtSessionOptions>(raw));
}

Result<void> SessionOptions::set_intra_op_threads(int threads) {
  return check_status(*api_, api_->SetIntraOpNumThreads(options_.get(), threads));
}

Result<void> SessionOptions::set_ep_selection_policy(OrtExecutionProviderDevicePolicy policy) {
  return check_status(*api_, api_->SessionOptionsSetEpSelectionPolicy(options_.get(), policy));
}

Result<void> SessionOptions::disable_memory_pattern() {
  return check_status(*api_, api_->DisableMemPattern(options_.get()));
}

Result<void> SessionOptions::add_config_entry(const std::string& key, const std::string& value) {
  return check_status(*api_,
                      api_->AddSessionConfigEntry(options_.get(), key.c_str(), value.c_str()));
}

}  // namespace kovra
