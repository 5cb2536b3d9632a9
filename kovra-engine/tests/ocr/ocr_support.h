// What the recognition tests share: the tiny models of make_models.py (made once per test run in
// a temporary folder), model folders assembled from them and the real models that scripts/setup
// prepares.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "kovra/documents.h"
#include "kovra/ocr.h"
#include "support/page_drawing.h"

namespace kovra::testing_support {

namespace fs = std::filesystem;

// A folder under the test temporary folder, emptied first.
inline fs::path fresh_folder(const std::string& name) {
  const fs::path folder = fs::path(::testing::TempDir()) / name;
  fs::remove_all(folder);
  fs::create_directories(folder);
  return folder;
}

// The folder of the tiny models, made on first use.
inline const fs::path& tiny_models() {
  static const fs::path folder = [] {
    const fs::path out = fresh_folder("kovra_ocr_tiny_models");
    const fs::path script = fs::path(KOVRA_ENGINE_TESTS_DIR) / "ocr" / "make_models.py";
    const std::string command = "/usr/bin/python3 '" + script.string() + "' '" + out.string() + "'";
    if (std::system(command.c_str()) != 0) ADD_FAILURE() << "failed: " << command;
    return out;
  }();
  return folder;
}

// A model folder for one test holding `detector` and `recogniser` (tiny model names, or empty to
// leave the file out) under the names the loader looks for.
inline fs::path model_folder(const std::string& name, const std::string& detector,
                             const std::string& recogniser) {
  const fs::path folder = fresh_folder("kovra_ocr_" + name);
  if (!detector.empty()) {
    fs::copy_file(tiny_models() / detector, folder / std::string(kOcrDetectionModelFile));
  }
  if (!recogniser.empty()) {
    fs::copy_file(tiny_models() / recogniser, folder / std::string(kOcrRecognitionModelFile));
  }
  return folder;
}

// The models scripts/setup prepares; a test that needs them fails when they are missing.
inline fs::path real_models() { return fs::path(KOVRA_OCR_MODELS_DIR); }

}  // namespace kovra::testing_support
