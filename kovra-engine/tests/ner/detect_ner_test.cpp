// The model run end to end over the generated fixture model, whose scores depend only on each
// token's id (see make_fixtures.py): tokenizing, windows, the runtime and decoding together.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kovra/text.h"
#include "model_folder.h"
#include "ner/ner_loader.h"
#include "ner/ner_model.h"

namespace kovra {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

Span ner(std::uint64_t start, std::uint64_t end, Kind kind) {
  return Span{start, end, kind, Source::Ner};
}

std::string repeat(const std::string& piece, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += piece;
  return out;
}

class DetectNerTest : public ::testing::Test {
 protected:
  NerModel load(const std::string& model_fixture = "model.onnx") {
    folder_.fill();
    folder_.copy(model_fixture, "model.onnx");
    Result<NerModel> model = load_ner_model(folder_.path(), false);
    EXPECT_TRUE(model.has_value()) << (model ? "" : model.error().display());
    return model ? std::move(*model) : NerModel{};
  }

  testing_support::ModelFolder folder_;
};

TEST_F(DetectNerTest, FindsEntitiesInCharacterPositions) {
  NerModel model = load();
  struct Case {
    std::string text;
    std::vector<Span> expected;
  };
  const Case cases[] = {
      {"张三在北京，华为司",
       {ner(0, 2, Kind::Person), ner(3, 5, Kind::Address), ner(6, 9, Kind::Org)}},
      // Latin pieces carry their character ranges; "world" scores S-ORG.
      {"Hello World李", {ner(6, 11, Kind::Org), ner(11, 12, Kind::Person)}},
      // B-PER is outside the kind table.
      {"某某", {}},
      {" \n\u3000 ", {}},
  };
  for (const Case& c : cases) {
    const TextIndex index = index_text(c.text);
    NerRun run;
    const Result<std::vector<Span>> found = detect_ner(model, index, run);
    ASSERT_TRUE(found.has_value()) << c.text << ": " << found.error().display();
    EXPECT_THAT(*found, ElementsAreArray(c.expected)) << c.text;
    EXPECT_THAT(run.unsure, IsEmpty()) << c.text;
  }
}

TEST_F(DetectNerTest, RecallModeAppendsTheRecallLabellingWhenItDiffers) {
  NerModel model = load();
  const std::string text = "王和李";  // 王 scores O with probability 0.85, S-PERSON next
  const TextIndex index = index_text(text);
  struct Case {
    std::uint32_t mode;
    float threshold;
    std::vector<Span> unsure;
  };
  const Case cases[] = {
      // The whole recall labelling is decoded, confident entities included.
      {1, 0.1f, {ner(0, 1, Kind::Person), ner(2, 3, Kind::Person)}},
      {1, 0.5f, {}},
      {0, 0.1f, {}},
  };
  for (const Case& c : cases) {
    const Span earlier = ner(50, 51, Kind::Org);
    NerRun run{c.mode, c.threshold, {earlier}};  // the list is never emptied by a run
    const Result<std::vector<Span>> found = detect_ner(model, index, run);
    ASSERT_TRUE(found.has_value()) << c.mode << " " << c.threshold;
    EXPECT_THAT(*found, ElementsAre(ner(2, 3, Kind::Person))) << c.mode << " " << c.threshold;
    std::vector<Span> expected = {earlier};
    expected.insert(expected.end(), c.unsure.begin(), c.unsure.end());
    EXPECT_THAT(run.unsure, ElementsAreArray(expected)) << c.mode << " " << c.threshold;
  }
}

TEST_F(DetectNerTest, OverlappingWindowsReportTheSharedTokensTwice) {
  NerModel model = load();
  // 255 tokens: windows [0, 254) and [238, 255). 李 (token 240) lies in both; 张三 (tokens 253
  // and 254) is cut by the end of the first window.
  const std::string text = repeat("在", 240) + "李" + repeat("在", 12) + "张三";
  const TextIndex index = index_text(text);
  NerRun run;
  const Result<std::vector<Span>> found = detect_ner(model, index, run);
  ASSERT_TRUE(found.has_value()) << found.error().display();
  EXPECT_THAT(*found, ElementsAre(ner(240, 241, Kind::Person), ner(253, 254, Kind::Person),
                                  ner(240, 241, Kind::Person), ner(253, 255, Kind::Person)));
}

TEST_F(DetectNerTest, UnusableOutputOrNoSessionIsAModelError) {
  // The runtime's own checks of the output are tested with the runtime; here only that its error
  // ends the call.
  const std::string text = "张三";
  const TextIndex index = index_text(text);
  NerModel model = load("no_logits.onnx");
  NerRun run;
  const Result<std::vector<Span>> failed = detect_ner(model, index, run);
  ASSERT_FALSE(failed.has_value());
  EXPECT_EQ(failed.error().kind, ErrorKind::Model);

  NerModel unloaded;
  const Result<std::vector<Span>> found = detect_ner(unloaded, index, run);
  ASSERT_FALSE(found.has_value());
  EXPECT_EQ(found.error().kind, ErrorKind::Model);
  // Without tokens the model is never run, so even a model without a session answers nothing.
  const std::string blank = "  ";
  const TextIndex blank_index = index_text(blank);
  const Result<std::vector<Span>> none = detect_ner(unloaded, blank_index, run);
  ASSERT_TRUE(none.has_value());
  EXPECT_THAT(*none, IsEmpty());
}

}  // namespace
}  // namespace kovra
