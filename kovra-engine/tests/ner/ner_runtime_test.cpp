// One window through the real runtime: the inputs the network gets and the scores read back.
#include "ner/ner_runtime.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model_folder.h"
#include "ner/ner_loader.h"
#include "ner/ner_model.h"

namespace kovra {
namespace {

using ::testing::HasSubstr;
using testing_support::ModelFolder;

NerModel load(const ModelFolder& folder, const std::string& fixture) {
  folder.fill();
  folder.copy(fixture, "model.onnx");
  Result<NerModel> model = load_ner_model(folder.path(), false);
  EXPECT_TRUE(model) << fixture << ": " << model.error().display();
  return model ? std::move(*model) : NerModel{};
}

// The fixture's score table row of a token id (make_fixtures.py): 8 for its label, else 0.
std::vector<float> strong(std::size_t label) {
  std::vector<float> row(14, 0.0f);
  row[label] = 8.0f;
  return row;
}

TEST(NerRuntimeTest, RunsOneWindowWithAllOnesMaskAndZeroTypes) {
  ModelFolder folder;
  NerModel model = load(folder, "model.onnx");
  // [CLS] 张 三 [SEP]: any mask other than all ones or type other than zero would shift every
  // score by a multiple of 1000.
  const std::vector<std::int64_t> ids = {2, 4, 5, 3};
  Result<WindowLogits> logits = run_ner_window(model, ids);
  ASSERT_TRUE(logits) << logits.error().display();
  ASSERT_EQ(logits->label_count, 14u);
  ASSERT_EQ(logits->values.size(), 4u * 14u);
  const std::vector<std::vector<float>> rows = {strong(0), strong(1), strong(3), strong(0)};
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const std::vector<float> row(logits->values.begin() + r * 14,
                                 logits->values.begin() + (r + 1) * 14);
    EXPECT_EQ(row, rows[r]) << "row " << r;
  }
}

TEST(NerRuntimeTest, UnusableOutputsAndFailedRunsAreModelErrors) {
  struct Case {
    const char* fixture;
    std::vector<std::int64_t> ids;
    const char* expected;  // part of the message
  };
  const Case cases[] = {
      {"no_logits.onnx", {2, 4, 3}, "logits"},
      {"flat_logits.onnx", {2, 4, 3}, "dimensions"},
      {"int_logits.onnx", {2, 4, 3}, "32-bit floats"},
      {"model.onnx", {2, 400, 3}, "400"},  // an id past the model's table
  };
  for (const Case& c : cases) {
    ModelFolder folder;
    NerModel model = load(folder, c.fixture);
    Result<WindowLogits> logits = run_ner_window(model, c.ids);
    ASSERT_FALSE(logits) << c.fixture;
    EXPECT_EQ(logits.error().kind, ErrorKind::Model) << c.fixture;
    EXPECT_THAT(logits.error().display(), HasSubstr(c.expected)) << c.fixture;
  }
}

}  // namespace
}  // namespace kovra
