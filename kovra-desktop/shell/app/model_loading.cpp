// The model-loading thread (see model_loading.h).
#include "app/model_loading.h"

#include <chrono>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>
#include <system_error>
#include <thread>
#include <utility>

#include "app/error_queue.h"
#include "app/log.h"
#include "app/messages.h"
#include "app/panic_hook.h"
#include "kovra/engine.h"
#include "kovra/ocr.h"
#include "kovra/text.h"

namespace kovra {
namespace {

namespace fs = std::filesystem;

// The engine's development folders of the named-entity and the character-recognition models,
// fixed at build time.
constexpr std::string_view kDevelopmentModelFolder = KOVRA_DEV_MODEL_DIR;
constexpr std::string_view kDevelopmentOcrFolder = KOVRA_DEV_OCR_MODEL_DIR;

// A folder as the loaders take it: its text, or the empty text when it is not valid UTF-8 (the
// load then fails as for a missing folder).
fs::path folder_text(const fs::path& folder) {
  const std::string text = folder.string();
  return utf8_valid(text) ? fs::path(text) : fs::path();
}

void load_named_entity_model(AppState& state, const fs::path& model_dir) {
  const auto started = std::chrono::steady_clock::now();
  Result<NerModelPtr> model = load_engine_model(folder_text(model_dir), /*quantised=*/true);
  if (model) {
    {
      Locked<Engine> engine = state.lock_engine();
      engine->ner = std::move(*model);
    }
    state.model_ready.exchange(true);
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - started);
    log_line(std::string(messages::kModelLoadedPrefix) + std::to_string(elapsed.count()) + " " +
             std::string(messages::kModelLoadedUnit));
    return;
  }
  const std::string detail = model.error().display();
  const std::string report = std::string(messages::kModelLoadFailedPrefix) + detail;
  log_line(report + std::string(messages::kModelFolderOpen) + folder_text(model_dir).string() +
           std::string(messages::kModelFolderClose));
  if (ErrorQueue* queue = error_queue()) record_error(*queue, kErrorKindAuto, report);
  Locked<std::optional<std::string>> error = state.lock_model_error();
  *error = detail;
}

// The character-recognition half of the thread. A failure is logged and queued but reported to
// nobody else: opening a scan then answers the message for a missing recognition engine.
void load_character_recognition_models(AppState& state, const fs::path& ocr_dir) {
  Result<std::shared_ptr<OcrEngine>> ocr = load_ocr_engine(folder_text(ocr_dir));
  if (ocr) {
    {
      Locked<Engine> engine = state.lock_engine();
      engine->ocr = std::move(*ocr);
    }
    log_line(std::string(messages::kOcrModelsLoaded));
    return;
  }
  const std::string report =
      std::string(messages::kOcrModelsLoadFailedPrefix) + ocr.error().display();
  log_line(report);
  if (ErrorQueue* queue = error_queue()) record_error(*queue, kErrorKindAuto, report);
}

}  // namespace

fs::path model_folder(const std::optional<fs::path>& resource_dir) {
  if (resource_dir) {
    const fs::path models = *resource_dir / kModelFolderName;
    std::error_code error;
    if (fs::exists(engine_model_file(models, /*quantised=*/true), error)) return models;
  }
  return fs::path(kDevelopmentModelFolder);
}

fs::path ocr_model_dir(const std::optional<fs::path>& resource_dir) {
  if (resource_dir) {
    const fs::path models = *resource_dir / kOcrModelFolderName;
    std::error_code error;
    if (fs::exists(models / kOcrRecognitionModelFile, error)) return models;
  }
  return fs::path(kDevelopmentOcrFolder);
}

void load_models(AppState& state, EventSink& events, const fs::path& model_dir,
                 const fs::path& ocr_dir) {
  load_named_entity_model(state, model_dir);
  events.emit(kModelStatusEvent, "null");
  load_character_recognition_models(state, ocr_dir);
  state.models_attempted = true;
}

void start_model_loading(AppState& state, EventSink& events, fs::path model_dir, fs::path ocr_dir) {
  try {
    std::thread([&state, &events, model_dir = std::move(model_dir), ocr_dir = std::move(ocr_dir)] {
      try {
        load_models(state, events, model_dir, ocr_dir);
      } catch (...) {
        run_panic_hook(panic_info(std::current_exception()));
      }
    }).detach();
  } catch (...) {
    // No thread for the models: the process cannot work as designed and stops.
    run_panic_hook(panic_info(std::current_exception()));
    std::abort();
  }
}

}  // namespace kovra
