// The model-loading thread: brings the named-entity model into the engine at the end of start-up
// while the window opens and detection runs on rules and word lists, tells the page with the
// event `model-status` that the attempt has ended, and then loads the character-recognition
// models. Each outcome is logged; a failure is also queued as an automatic error report and, for
// the named-entity model, kept as the model error that the status command answers.
//
// The thread holds the engine lock only to store a model, never while a model loads; it takes
// the model-error lock alone. There is no retry: the outcome stays until the process ends.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include "app/app_state.h"
#include "platform/services.h"

namespace kovra {

// The event that tells the page the named-entity attempt has ended (null payload).
inline constexpr std::string_view kModelStatusEvent = "model-status";
// The model folder's name inside the resource folder.
inline constexpr std::string_view kModelFolderName = "models";
// The character-recognition models' folder inside the resource folder.
inline constexpr std::string_view kOcrModelFolderName = "models/ppocr";

// The folder the named-entity model is loaded from: the resource folder's "models" when it holds
// "model.int8.onnx", else the development folder fixed at build time (the engine's
// models/kovra-ner). Reads the disk; never fails.
std::filesystem::path model_folder(const std::optional<std::filesystem::path>& resource_dir);

// The folder the character-recognition models are loaded from: the resource folder's
// "models/ppocr" when it holds the recognition model, else the development folder fixed at build
// time (the engine's models/ppocr). Reads the disk; never fails.
std::filesystem::path ocr_model_dir(const std::optional<std::filesystem::path>& resource_dir);

// The body of the model-loading thread. Loads the quantised named-entity model from `model_dir`;
// on success stores it in the engine (a model stored earlier is dropped), sets `model_ready` after
// the engine lock is released and logs "识别模型已加载，用时 N 毫秒"; on failure logs
// "识别模型加载失败：" with the error and "（目录 …）", queues the same text without the folder as
// an automatic report when the error queue is set, and keeps the error as the model error. Either
// way it then emits `model-status` and loads the character-recognition models from `ocr_dir`:
// stored in the engine and logged as "文字识别模型已加载", or logged and queued as
// "文字识别模型加载失败：" with the error, which nothing else reports.
void load_models(AppState& state, EventSink& events, const std::filesystem::path& model_dir,
                 const std::filesystem::path& ocr_dir);

// Starts `load_models` on a detached thread; `state` and `events` must live until the process
// ends. A thread that cannot be started is fatal (the panic hook logs and queues it).
void start_model_loading(AppState& state, EventSink& events, std::filesystem::path model_dir,
                         std::filesystem::path ocr_dir);

}  // namespace kovra
