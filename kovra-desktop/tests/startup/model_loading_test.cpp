// The model-loading thread's body and the choice of the model folder, with the engine's tiny
// generated model standing in for the real one.
#include "app/model_loading.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "scripted_services.h"
#include "support/temp_folder.h"

namespace kovra {
namespace {

namespace fs = std::filesystem;
using testing_support::TempFolder;

const fs::path kFixtures = fs::path(KOVRA_ENGINE_FIXTURES) / "ner" / "fixtures";

// A model folder holding the generated model under the quantised model's name.
void put_fixture_model(const fs::path& folder) {
  fs::create_directories(folder);
  fs::copy_file(kFixtures / "model.onnx", folder / "model.int8.onnx");
  fs::copy_file(kFixtures / "vocab.txt", folder / "vocab.txt");
  fs::copy_file(kFixtures / "labels.json", folder / "labels.json");
}

TEST(ModelLoading, ALoadedModelIsInTheEngineBeforeItIsReported) {
  TempFolder temp;
  put_fixture_model(temp.path() / "models");
  AppState state;
  RecordingEvents events;
  load_models(state, events, temp.path() / "models", temp.path() / "no-ocr-models");

  EXPECT_TRUE(state.model_ready.load());
  EXPECT_NE(state.lock_engine()->ner, nullptr);
  EXPECT_FALSE(state.lock_model_error()->has_value());
  const std::vector<EmittedEvent> seen = events.events();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].name, "model-status");
  EXPECT_EQ(seen[0].payload_json, "null");
}

TEST(ModelLoading, AFailedLoadKeepsTheErrorAndStillReports) {
  TempFolder temp;
  AppState state;
  RecordingEvents events;
  load_models(state, events, temp.path() / "missing", temp.path() / "missing");

  EXPECT_FALSE(state.model_ready.load());
  EXPECT_EQ(state.lock_engine()->ner, nullptr);
  const std::optional<std::string> error = *state.lock_model_error();
  ASSERT_TRUE(error.has_value());
  EXPECT_NE(error->find("model.int8.onnx"), std::string::npos) << *error;
  ASSERT_EQ(events.events().size(), 1u);
  EXPECT_EQ(events.events()[0].name, "model-status");
  // Missing recognition models are only logged: no event, no model error of their own.
  EXPECT_EQ(state.lock_engine()->ocr, nullptr);
  EXPECT_TRUE(state.models_attempted.load());
}

TEST(ModelLoading, TheResourceFolderHoldsTheModelOrTheDevelopmentFolderIsUsed) {
  TempFolder temp;
  const fs::path development =
      fs::path(KOVRA_ENGINE_FIXTURES).parent_path() / "models" / "kovra-ner";
  EXPECT_EQ(model_folder(std::nullopt), development);
  EXPECT_EQ(model_folder(temp.path()), development);  // no "models" folder
  fs::create_directories(temp.path() / "models");
  EXPECT_EQ(model_folder(temp.path()), development);  // a "models" folder without the model
  std::ofstream(temp.path() / "models" / "model.int8.onnx") << "x";
  EXPECT_EQ(model_folder(temp.path()), temp.path() / "models");
}

TEST(ModelLoading, TheResourceFolderHoldsTheRecognitionModelsOrTheDevelopmentFolderIsUsed) {
  TempFolder temp;
  const fs::path development = fs::path(KOVRA_ENGINE_FIXTURES).parent_path() / "models" / "ppocr";
  EXPECT_EQ(ocr_model_dir(std::nullopt), development);
  fs::create_directories(temp.path() / "models" / "ppocr");
  EXPECT_EQ(ocr_model_dir(temp.path()), development);  // a folder without the recognition model
  std::ofstream(temp.path() / "models" / "ppocr" / "rec_logits.onnx") << "x";
  EXPECT_EQ(ocr_model_dir(temp.path()), temp.path() / "models" / "ppocr");
}

}  // namespace
}  // namespace kovra
