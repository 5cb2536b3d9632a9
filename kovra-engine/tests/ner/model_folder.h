// A model folder for one test: a fresh directory under the test's temporary folder, filled from
// the generated fixtures and from texts the test writes, removed when the test ends.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace kovra::testing_support {

// The folder of the generated models (see make_fixtures.py).
inline std::filesystem::path ner_fixtures() {
  return std::filesystem::path(KOVRA_ENGINE_TESTS_DIR) / "ner" / "fixtures";
}

class ModelFolder {
 public:
  ModelFolder() {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    path_ = std::filesystem::path(::testing::TempDir()) /
            ("kovra_ner_" + std::string(test->test_suite_name()) + "_" + test->name());
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~ModelFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ModelFolder(const ModelFolder&) = delete;
  ModelFolder& operator=(const ModelFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }

  // Writes `bytes` as the folder's file `name`.
  void write(const std::string& name, std::string_view bytes) const {
    std::ofstream out(path_ / name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }

  // Copies the generated fixture `fixture` into the folder as `name`.
  void copy(const std::string& fixture, const std::string& name) const {
    std::filesystem::copy_file(ner_fixtures() / fixture, path_ / name,
                               std::filesystem::copy_options::overwrite_existing);
  }

  // The complete fixture model: model.onnx (also as model.int8.onnx), vocab.txt, labels.json.
  void fill() const {
    copy("model.onnx", "model.onnx");
    copy("model.onnx", "model.int8.onnx");
    copy("vocab.txt", "vocab.txt");
    copy("labels.json", "labels.json");
  }

 private:
  std::filesystem::path path_;
};

}  // namespace kovra::testing_support
