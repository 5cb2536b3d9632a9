/*
 * Runs the ONNX Runtime wrappers against a generated model and small in-memory buffers. The
 * session tests mostly load the model through open(), wrap vectors they own as tensors, pass those
 * to run() with matching names, and read the logits through a float view. Expected scores are
 * worked out from the fixture formula, so the token ids and label count used here must agree with
 * the generated model. Failures come back as Result values that test false and are checked by
 * error kind and message.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <future>
#include <string>
#include <vector>

#include "runtime/inference_environment.h"
#include "runtime/inference_session.h"
#include "runtime/session_options.h"
#include "runtime/tensor.h"

namespace kovra {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// The generated NER fixtures double as the runtime's test models: logits[0, r, :] is row ids[r]
// of a fixed table plus (mask - 1 + type) * 1000 (see tests/ner/make_fixtures.py).
std::filesystem::path fixture(const char* name) {
  return std::filesystem::path(KOVRA_ENGINE_TESTS_DIR) / "ner" / "fixtures" / name;
}

// The last dimension of the logits: the score of label l in row r sits at data[r * kLabels + l],
// so row 1, label 1 is element 15.
constexpr std::int64_t kLabels = 14;
constexpr std::int64_t kTokenZhang = 4;  // scores label 1 (B-PERSON) 8, the rest 0
constexpr std::int64_t kTokenIn = 12;    // scores label 0 (O) 8, the rest 0

// ASSERT macros return without a value, so they cannot be used in a function that returns a
// session. A failed load is recorded as a test failure and handed back as an empty session, on
// which loaded() is false.
InferenceSession open(const char* name) {
  Result<InferenceEnvironment> environment = inference_environment();
  EXPECT_TRUE(environment) << environment.error().display();
  Result<SessionOptions> options = SessionOptions::create();
  EXPECT_TRUE(options) << options.error().display();
  Result<InferenceSession> session =
      InferenceSession::create(*environment, fixture(name), *options);
  EXPECT_TRUE(session) << session.error().display();
  return session ? std::move(*session) : InferenceSession();
}

TEST(InferenceEnvironmentTest, EveryCallFromAnyThreadSharesTheOneEnvironment) {
  Result<InferenceEnvironment> first = inference_environment();
  ASSERT_TRUE(first) << first.error().display();
  ASSERT_NE(first->get(), nullptr);
  std::vector<std::future<OrtEnv*>> others;
  for (int i = 0; i < 4; ++i) {
    // The async policy forces a separate thread; the default one may defer the call to get(),
    // which would run it on the test's own thread.
    others.push_back(std::async(std::launch::async, [] {
      Result<InferenceEnvironment> env = inference_environment();
      // A failed call yields nullptr, which cannot equal the first pointer, already asserted to be
      // non-null.
      return env ? env->get() : nullptr;
    }));
  }
  for (auto& other : others) EXPECT_EQ(other.get(), first->get());
}

TEST(SessionOptionsTest, AcceptTheLoaderSettings) {
  Result<SessionOptions> options = SessionOptions::create();
  ASSERT_TRUE(options) << options.error().display();
  EXPECT_TRUE(options->set_intra_op_threads(2));
  EXPECT_TRUE(options->set_ep_selection_policy(OrtExecutionProviderDevicePolicy_PREFER_CPU));
  EXPECT_TRUE(options->add_config_entry("mlas.disable_kleidiai", "0"));
}

TEST(InferenceSessionTest, DescribesTheModelsInputsOutputsAndMetadata) {
  InferenceSession session = open("model.onnx");
  ASSERT_TRUE(session.loaded());
  EXPECT_THAT(session.input_names().value(),
              ElementsAre("input_ids", "attention_mask", "token_type_ids"));
  EXPECT_THAT(session.output_names().value(), ElementsAre("logits"));

  Result<TensorInfo> input = session.input_info(0);
  ASSERT_TRUE(input) << input.error().display();
  EXPECT_EQ(input->element_type, ONNX_TENSOR_ELEMENT_DATA_TYPE_INT64);
  // The batch size is fixed at 1; -1 stands for the sequence length, which each run chooses.
  EXPECT_THAT(input->shape, ElementsAre(1, -1));
  Result<TensorInfo> output = session.output_info(0);
  ASSERT_TRUE(output) << output.error().display();
  EXPECT_EQ(output->element_type, ONNX_TENSOR_ELEMENT_DATA_TYPE_FLOAT);
  EXPECT_THAT(output->shape, ElementsAre(1, -1, kLabels));
  // The model has three inputs, so 3 is the first index past the end.
  EXPECT_FALSE(session.input_info(3));

  EXPECT_EQ(session.metadata("fixture").value(), std::optional<std::string>("ner"));
  // A missing key is a successful lookup holding nullopt, unlike the failed Result an empty
  // session gives.
  EXPECT_EQ(session.metadata("absent").value(), std::nullopt);
}

TEST(InferenceSessionTest, RunsOverCallerBuffersAndReadsTheOutputInPlace) {
  InferenceSession session = open("model.onnx");
  const std::vector<std::int64_t> ids = {kTokenZhang, kTokenIn};
  const std::vector<std::int64_t> mask = {1, 0};  // the second row drops by 1000
  const std::vector<std::int64_t> types = {0, 0};
  const std::array<std::int64_t, 2> shape = {1, 2};
  // The tensors refer to the vectors' memory, so ids, mask and types must stay alive and unresized
  // until the run is over.
  OrtValuePtr id_tensor = tensor_over(ids, shape).value();
  OrtValuePtr mask_tensor = tensor_over(mask, shape).value();
  OrtValuePtr type_tensor = tensor_over(types, shape).value();
  // Names and tensors are paired by position, so both arrays must keep the same order.
  const std::array<const char*, 3> names = {"input_ids", "attention_mask", "token_type_ids"};
  const std::array<const OrtValue*, 3> inputs = {id_tensor.get(), mask_tensor.get(),
                                                 type_tensor.get()};
  const std::array<const char*, 1> outputs = {"logits"};

  Result<std::vector<OrtValuePtr>> result = session.run(names, inputs, outputs);
  ASSERT_TRUE(result) << result.error().display();
  ASSERT_EQ(result->size(), 1u);
  // The view points into the output tensor, so result has to outlive every read of logits.
  Result<FloatTensorView> logits = float_tensor(*result->front());
  ASSERT_TRUE(logits) << logits.error().display();
  EXPECT_THAT(logits->shape, ElementsAre(1, 2, kLabels));
  ASSERT_EQ(logits->data.size(), 2u * kLabels);
  EXPECT_EQ(logits->data[0], 0.0f);
  EXPECT_EQ(logits->data[1], 8.0f);
  // Row 1 is kTokenIn with mask 0: its label 0 score of 8 gets (0 - 1 + 0) * 1000 added, giving
  // -992. Row 0 has mask 1, adds 0 and keeps its table scores.
  EXPECT_EQ(logits->data[kLabels], 8.0f - 1000.0f);
  EXPECT_EQ(logits->data[kLabels + 1], -1000.0f);
}

TEST(InferenceSessionTest, FailuresAreModelErrors) {
  struct Case {
    const char* what;
    std::vector<std::int64_t> ids;
    const char* output;
    const char* expected;  // part of the runtime's message
  };
  const Case cases[] = {
      {"an id outside the table", {kTokenZhang, 999}, "logits", "999"},
      {"an unknown output", {kTokenZhang}, "nothing", "nothing"},
  };
  // Both cases share one session, so the second also runs after a failed run.
  InferenceSession session = open("model.onnx");
  for (const Case& c : cases) {
    // A mask of ones and types of zeros, sized to the ids, leave the id or the output name as the
    // only cause of failure.
    const std::vector<std::int64_t> ones(c.ids.size(), 1), zeros(c.ids.size(), 0);
    const std::array<std::int64_t, 2> shape = {1, static_cast<std::int64_t>(c.ids.size())};
    OrtValuePtr a = tensor_over(c.ids, shape).value();
    OrtValuePtr b = tensor_over(ones, shape).value();
    OrtValuePtr t = tensor_over(zeros, shape).value();
    const std::array<const char*, 3> names = {"input_ids", "attention_mask", "token_type_ids"};
    const std::array<const OrtValue*, 3> inputs = {a.get(), b.get(), t.get()};
    const std::array<const char*, 1> outputs = {c.output};
    Result<std::vector<OrtValuePtr>> result = session.run(names, inputs, outputs);
    ASSERT_FALSE(result) << c.what;
    EXPECT_EQ(result.error().kind, ErrorKind::Model) << c.what;
    EXPECT_THAT(result.error().display(), HasSubstr(c.expected)) << c.what;
  }

  Result<SessionOptions> options = SessionOptions::create();
  // A missing model file has to fail at creation, before there is a session to run.
  Result<InferenceSession> missing =
      InferenceSession::create(inference_environment().value(), fixture("absent.onnx"), *options);
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().kind, ErrorKind::Model);

  // A default-constructed session answers its accessors with failed Results.
  InferenceSession empty;
  EXPECT_FALSE(empty.loaded());
  EXPECT_FALSE(empty.input_names());
  EXPECT_FALSE(empty.metadata("fixture"));
}

TEST(TensorTest, ShapeMustMatchTheBuffer) {
  const std::vector<std::int64_t> data = {1, 2, 3, 4, 5, 6};
  struct Case {
    std::vector<std::int64_t> shape;
    bool ok;
  };
  // Six elements fit 2 x 3, 1 x 6 and 6; shapes needing 4 or 7 are refused. The product of -2 and
  // -3 is also 6, so comparing the product alone would let negative dimensions through.
  const Case cases[] = {{{2, 3}, true},  {{1, 6}, true},    {{6}, true},
                        {{2, 2}, false}, {{-2, -3}, false}, {{1, 7}, false}};
  for (const Case& c : cases) {
    Result<OrtValuePtr> tensor = tensor_over(data, c.shape);
    EXPECT_EQ(tensor.has_value(), c.ok) << ::testing::PrintToString(c.shape);
    if (!tensor) continue;
    Result<TensorInfo> info = tensor_info(**tensor);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->element_type, ONNX_TENSOR_ELEMENT_DATA_TYPE_INT64);
    EXPECT_EQ(info->shape, c.shape);
    EXPECT_FALSE(float_tensor(**tensor)) << "an int64 tensor read as floats";
  }

  const std::vector<float> floats = {0.5f, -1.0f};
  const std::array<std::int64_t, 2> shape = {1, 2};
  OrtValuePtr tensor = tensor_over(floats, shape).value();
  Result<FloatTensorView> view = float_tensor(*tensor);
  ASSERT_TRUE(view);
  // Equal pointers show that neither making the tensor nor viewing it copied the data.
  EXPECT_EQ(view->data.data(), floats.data()) << "the value reads the caller's buffer";
}

}  // namespace
}  // namespace kovra
