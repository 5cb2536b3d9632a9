// Character recognition of page images: loading the two recognition models and reading the text
// lines of one page. What the shell and document loading use; the stages themselves (deskew, text
// detection, text recognition) are private to the engine.
//
// Threads: an `OcrEngine` is built once, on the model-loading thread, and never changed after;
// it is shared through a `std::shared_ptr` (the engine's `Engine::ocr`). Recognition borrows it
// while the caller holds the engine lock, so one document is recognised at a time; the pages of
// a scan are read a few at once (`ocr_pages_to_text`), each page's model runs computed by the
// runtime's intra-op threads (at most 8 per session). `ocr_recognize` is safe to call from
// several threads on one engine.
#pragma once

#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

#include "kovra/documents.h"
#include "kovra/error.h"

namespace kovra {

// The two models and the recogniser's character table (defined inside the engine).
class OcrEngine;

// The model folder's files: the text detector and the recogniser, whose custom metadata entry
// "character" holds its character table.
inline constexpr std::string_view kOcrDetectionModelFile = "ch_PP-OCRv4_det_infer.onnx";
inline constexpr std::string_view kOcrRecognitionModelFile = "rec_logits.onnx";

// Loads both models of `folder` (side by side, on the calling thread and one helper) into sessions
// of the process's inference environment and reads the character table. A missing or unloadable
// file fails with "加载文字识别模型失败: PATH" and the reason as its cause (the detector's failure
// reported when both fail); a recogniser without a readable table fails with
// "识别模型里没有字表"; runtime failures give the runtime's error. Nothing of a failed load
// remains.
Result<std::shared_ptr<OcrEngine>> load_ocr_engine(const std::filesystem::path& folder);

// The text lines of `image`, in the order their boxes were detected (top-down scan order): the
// page is straightened first when its lines are tilted by 0.15 degrees or more, and the boxes and
// character positions of the lines are in pixels of that straightened image (which has the size of
// `image`). Lines whose text is blank or whose confidence is at most 0.5 are left out. A page
// without text gives an empty list (the recogniser is then not run). Fails with the runtime's error
// when a model cannot be run or answers an output of the wrong form.
Result<std::vector<OcrLine>> ocr_recognize(const OcrEngine& engine, const RgbImage& image);

// As `ocr_recognize`, but also answers the image the lines were read on: `image` itself, or its
// straightened copy when it was rotated, so that boxes and pixels share one frame.
Result<OcrPage> ocr_recognize_page(const OcrEngine& engine, RgbImage image);

}  // namespace kovra
