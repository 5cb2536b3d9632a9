#include "ocr/ocr_engine.h"

#include <exception>
#include <memory>
#include <optional>
#include <system_error>
#include <thread>

#include "kovra/text.h"
#include "ocr/messages.h"
#include "runtime/inference_environment.h"
#include "runtime/session_options.h"

namespace kovra {

namespace {

// The metadata entry of the recogniser that holds its character table.
constexpr const char* kCharacterKey = "character";

Error load_failed(Error cause, const std::string& path) {
  return cause.wrap(std::string(ocr_messages::kLoadFailed) + path);
}

}  // namespace

std::vector<std::string> ocr_characters(std::string_view text) {
  std::vector<std::string> characters{std::string()};
  for (const std::string_view line : split_lines(text)) characters.emplace_back(line);
  characters.emplace_back(" ");
  return characters;
}

Result<InferenceSession> build_ocr_session(const std::filesystem::path& model) {
  const std::string path = utf8_repair(model.native());
  Result<InferenceEnvironment> environment = inference_environment();
  if (!environment) return fail(environment.error());
  Result<SessionOptions> options = SessionOptions::create();
  if (!options) return fail(options.error());
  Result<void> set = options->set_ep_selection_policy(OrtExecutionProviderDevicePolicy_PREFER_CPU);
  if (set) set = options->add_config_entry("mlas.disable_kleidiai", "0");
  // Idle intra-op threads sleep instead of spinning: on a desktop shared with other programs,
  // spinning threads made a page 2 to 5 times slower (bench/ocr_bench.cpp).
  if (set) set = options->add_config_entry("session.intra_op.allow_spinning", "0");
  // Page sizes and recognition batch widths change from run to run; a memory pattern planned per
  // shape made the second page as slow as the first (bench/ocr_bench.cpp).
  if (set) set = options->disable_memory_pattern();
  // The detector and the recogniser take their working memory from the environment's one arena
  // (inference_environment.h): a page's detection and its recognition reuse the same memory
  // instead of each keeping its own, fewer pages are touched for the first time and the peak is
  // lower.
  if (set) set = options->add_config_entry("session.use_env_allocators", "1");
  if (set)
    set = options->set_intra_op_threads(intra_op_thread_count(std::thread::hardware_concurrency()));
  if (!set) return fail(set.error());

  std::error_code ignored;
  if (!std::filesystem::exists(model, ignored)) {
    const std::string missing =
        std::string(ocr_messages::kFileAt) + path + std::string(ocr_messages::kDoesNotExist);
    return fail(load_failed(make_error(ErrorKind::Io, missing), path));
  }
  Result<InferenceSession> session =
      InferenceSession::create(std::move(*environment), model, *options);
  if (!session) return fail(load_failed(session.error(), path));
  return session;
}

Result<std::shared_ptr<OcrEngine>> load_ocr_engine(const std::filesystem::path& folder) {
  // Making a session is one thread's work (reading, optimising and packing the model): the
  // recogniser's is made on a helper thread while this one makes the detector's. The detector's
  // failure is still the one reported when both fail.
  std::optional<Result<InferenceSession>> recogniser;
  std::exception_ptr thrown;
  Result<InferenceSession> detector = [&] {
    const std::jthread helper([&] {
      try {
        recogniser = build_ocr_session(folder / kOcrRecognitionModelFile);
      } catch (...) {  // never past a thread's entry
        thrown = std::current_exception();
      }
    });
    return build_ocr_session(folder / kOcrDetectionModelFile);
  }();
  if (thrown) std::rethrow_exception(thrown);
  if (!detector) return fail(detector.error());
  if (!*recogniser) return fail(recogniser->error());
  Result<std::optional<std::string>> table = (*recogniser)->metadata(kCharacterKey);
  if (!table) return fail(table.error());
  if (!table->has_value() || !utf8_valid(**table)) {
    return fail(ErrorKind::Model, std::string(ocr_messages::kNoCharacterTable));
  }
  return std::make_shared<OcrEngine>(std::move(*detector), std::move(**recogniser),
                                     ocr_characters(**table));
}

}  // namespace kovra
