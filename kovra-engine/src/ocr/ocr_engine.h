// The loaded character-recognition models: a session for the text detector, a session for the
// recogniser and the recogniser's character table. Built once by `load_ocr_engine` (kovra/ocr.h)
// and never changed afterwards; both sessions may run from several threads at once, so one engine
// may be read by the threads of one recognition. It owns its sessions and releases them when it
// is destroyed.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kovra/error.h"
#include "kovra/ocr.h"
#include "runtime/inference_session.h"

namespace kovra {

class OcrEngine {
 public:
  OcrEngine(InferenceSession detector, InferenceSession recogniser,
            std::vector<std::string> characters)
      : detector_(std::move(detector)),
        recogniser_(std::move(recogniser)),
        characters_(std::move(characters)) {}

  // The detector: input "x" [1, 3, H, W], first output an H × W probability map.
  const InferenceSession& detector() const { return detector_; }
  // The recogniser: input "x" [n, 3, 48, W], first output [n, T, C] logits.
  const InferenceSession& recogniser() const { return recogniser_; }
  // The recogniser's classes in class order: the blank class "" first, then the table's lines,
  // then " ". An entry may hold several code points.
  const std::vector<std::string>& characters() const { return characters_; }

 private:
  InferenceSession detector_;
  InferenceSession recogniser_;
  std::vector<std::string> characters_;
};

// The classes of a character table `text`: "", then one entry per line (split at line feeds, a
// carriage return right before a line feed removed with it, no further entry after a final line
// feed, an empty line giving an empty entry), then " ". A table of N lines gives N + 2 entries.
std::vector<std::string> ocr_characters(std::string_view text);

// One CPU session for the model file at `model`: the CPU preferred, "mlas.disable_kleidiai" "0",
// intra-op threads that sleep rather than spin when idle, as many as `intra_op_thread_count`, no
// memory pattern planned per input shape, working memory from the environment's shared arena. A
// missing file fails with "加载文字识别模型失败: PATH", cause "File at `PATH` does not exist",
// without asking the runtime; a file the runtime rejects fails the same way with the runtime's
// message as the cause. An option the runtime rejects, or an environment that cannot be made, gives
// the runtime's error.
Result<InferenceSession> build_ocr_session(const std::filesystem::path& model);

}  // namespace kovra
