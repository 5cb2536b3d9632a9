#include "runtime/inference_environment.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <utility>

namespace kovra {

namespace {

// The runtime's log sink. Called from the runtime's threads: writes one line and never throws.
void ORT_API_CALL log_runtime_message(void* /*param*/, OrtLoggingLevel severity,
                                      const char* /*category*/, const char* logid,
                                      const char* /*code_location*/, const char* message) noexcept {
  const char* level = severity >= ORT_LOGGING_LEVEL_ERROR ? "error" : "warning";
  const bool named = logid != nullptr && *logid != '\0';
  std::fprintf(stderr, "onnxruntime %s%s%s: %s\n", level, named ? " " : "", named ? logid : "",
               message != nullptr ? message : "");
}

// The runtime library's switch for its usage reports. Unless it is set before the first
// environment is made, the library keeps a device identifier and a store of events under the
// user's cache folder and sends them to its maker's collector; nothing may leave the machine
// that way, so it is set for the whole process before every environment.
constexpr const char* kUsageReportsOff = "ORT_DISABLE_TELEMETRY";

struct EnvironmentCell {
  std::mutex mutex;
  InferenceEnvironment environment;
};

EnvironmentCell& environment_cell() {
  static EnvironmentCell cell;
  return cell;
}

}  // namespace

#if defined(__SANITIZE_ADDRESS__)
// Creating an environment makes one small allocation inside the runtime that the runtime never
// frees (14 bytes, also after the environment is released). The leak check of sanitizer builds
// leaves allocations made by the runtime library to the library, and does not list the
// suppressions it used: that list would go to standard error at every exit, mixed with the
// program's own lines.
extern "C" const char* __lsan_default_suppressions() { return "leak:libonnxruntime.so"; }
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
#endif

Result<InferenceEnvironment> inference_environment() {
  EnvironmentCell& cell = environment_cell();
  std::lock_guard lock(cell.mutex);
  if (cell.environment) return cell.environment;

  setenv(kUsageReportsOff, "1", /*overwrite=*/1);
  Result<const OrtApi*> api = ort_api();
  if (!api) return fail(api.error());
  OrtEnv* raw = nullptr;
  Result<void> created = check_status(
      **api, (*api)->CreateEnvWithCustomLogger(log_runtime_message, nullptr,
                                               ORT_LOGGING_LEVEL_WARNING, "default", &raw));
  if (!created) return fail(created.error());
  OrtPtr<OrtEnv> environment(raw);
  Result<void> telemetry = check_status(**api, (*api)->DisableTelemetryEvents(environment.get()));
  if (!telemetry) return fail(telemetry.error());
  OrtMemoryInfo* raw_info = nullptr;
  Result<void> info_made = check_status(
      **api, (*api)->CreateCpuMemoryInfo(OrtArenaAllocator, OrtMemTypeDefault, &raw_info));
  if (!info_made) return fail(info_made.error());
  const OrtPtr<OrtMemoryInfo> info(raw_info);
  Result<void> shared = check_status(
      **api, (*api)->CreateAndRegisterAllocator(environment.get(), info.get(), nullptr));
  if (!shared) return fail(shared.error());

  cell.environment = InferenceEnvironment(environment.release(), OrtRelease{});
  return cell.environment;
}

}  // namespace kovra
