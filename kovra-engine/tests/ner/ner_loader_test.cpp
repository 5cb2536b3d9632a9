// Loading the named-entity model from a folder: the file choice, every failure of the load, the
// vocabulary and label rules and the special-token ids, over the generated fixture model.
#include "ner/ner_loader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "model_folder.h"
#include "ner/messages.h"

namespace kovra {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::StartsWith;
using testing_support::ModelFolder;

// The token ids are line positions in vocab.txt, and a continuation piece such as "##o" keeps its
// marks in the key. The load leaves the recognizer unset.
TEST(NerLoaderTest, LoadsTheFixtureModel) {
  ModelFolder folder;
  folder.fill();
  Result<NerModel> model = load_ner_model(folder.path(), true);
  // The streamed message is evaluated only when the assertion fails, so error() is not called on a
  // model that loaded.
  ASSERT_TRUE(model) << model.error().display();
  EXPECT_TRUE(model->session.loaded());
  EXPECT_EQ(model->labels.size(), 14u);
  EXPECT_EQ(model->labels[1], "B-PERSON");
  EXPECT_EQ(model->vocab.size(), 22u);
  EXPECT_EQ(model->vocab.at("张"), 4u);
  EXPECT_EQ(model->vocab.at("##o"), 17u);
  EXPECT_EQ(model->unk_id, 1u);
  EXPECT_EQ(model->cls_id, 2u);
  EXPECT_EQ(model->sep_id, 3u);
  EXPECT_EQ(model->recognizer, nullptr);
}

TEST(NerLoaderTest, LoadsOnlyTheChosenModelFile) {
  for (const bool quantised : {false, true}) {
    // The folder's path is built from the test's name, so each round uses the same directory. It
    // has to be declared inside the loop: the old one is removed before the next is created and
    // filled.
    ModelFolder folder;
    folder.fill();
    // The file not chosen is garbage: loading it would fail.
    folder.write(quantised ? "model.onnx" : "model.int8.onnx", "not a model");
    Result<NerModel> model = load_ner_model(folder.path(), quantised);
    EXPECT_TRUE(model) << "quantised " << quantised << ": " << model.error().display();
  }
}

TEST(NerLoaderTest, EachFailureEndsTheLoadWithItsError) {
  // Each change damages one file of an otherwise complete folder, so the expected error can only
  // come from that file.
  enum class Change {
    RemoveChosenModel,
    BadModel,
    RemoveVocab,
    Latin1Vocab,
    RemoveLabels,
    Latin1Labels,
    LabelsObject,
    LabelNotString,
    TextAfterLabels
  };
  struct Case {
    Change change;
    // Passed to the load, and also decides which of the two model files RemoveChosenModel deletes.
    bool quantised;
    ErrorKind kind;
    std::string expected;  // the display text; DIR stands for the folder, "~" marks a prefix
  };
  // A missing file is an Io error, contents that cannot be used are a Format error, and a model
  // that does not load is a Model error. Only failures of the model file begin with the
  // load-failed text; those of the vocabulary and labels begin with the path. Where the rest of
  // the message is not fixed here, only its beginning is compared.
  const Case cases[] = {
      {Change::RemoveChosenModel, true, ErrorKind::Io,
       "加载模型失败: DIR/model.int8.onnx: File at `DIR/model.int8.onnx` does not exist"},
      {Change::RemoveChosenModel, false, ErrorKind::Io,
       "加载模型失败: DIR/model.onnx: File at `DIR/model.onnx` does not exist"},
      {Change::BadModel, false, ErrorKind::Model, "~加载模型失败: DIR/model.onnx: "},
      {Change::RemoveVocab, false, ErrorKind::Io, "DIR/vocab.txt: No such file or directory"},
      {Change::Latin1Vocab, false, ErrorKind::Format, "~DIR/vocab.txt: "},
      {Change::RemoveLabels, false, ErrorKind::Io, "DIR/labels.json: No such file or directory"},
      {Change::Latin1Labels, false, ErrorKind::Format, "~DIR/labels.json: "},
      {Change::LabelsObject, false, ErrorKind::Format, "~DIR/labels.json: "},
      {Change::LabelNotString, false, ErrorKind::Format, "~DIR/labels.json: "},
      {Change::TextAfterLabels, false, ErrorKind::Format, "~DIR/labels.json: "},
  };
  for (const Case& c : cases) {
    // The number of the change identifies a case in failure messages; both RemoveChosenModel cases
    // show as 0.
    const auto label = static_cast<int>(c.change);
    ModelFolder folder;
    folder.fill();
    const std::filesystem::path chosen =
        folder.path() / (c.quantised ? "model.int8.onnx" : "model.onnx");
    switch (c.change) {
      case Change::RemoveChosenModel:
        std::filesystem::remove(chosen);
        break;
      case Change::BadModel:
        folder.write("model.onnx", "not a model");
        break;
      case Change::RemoveVocab:
        std::filesystem::remove(folder.path() / "vocab.txt");
        break;
      case Change::Latin1Vocab:
        // In UTF-8 the byte E9 opens a three-byte character, and the line feed after it cannot
        // continue one, so the file is not valid UTF-8.
        folder.write("vocab.txt", "[UNK]\ncaf\xe9\n");
        break;
      case Change::RemoveLabels:
        std::filesystem::remove(folder.path() / "labels.json");
        break;
      case Change::Latin1Labels:
        folder.write("labels.json", "[\"caf\xe9\"]");
        break;
      case Change::LabelsObject:
        folder.write("labels.json", "{\"O\": 0}");
        break;
      case Change::LabelNotString:
        folder.write("labels.json", "[\"O\", 1]");
        break;
      case Change::TextAfterLabels:
        folder.write("labels.json", "[\"O\"] x");
        break;
    }
    Result<NerModel> model = load_ner_model(folder.path(), c.quantised);
    ASSERT_FALSE(model) << "case " << label;
    EXPECT_EQ(model.error().kind, c.kind) << "case " << label;
    std::string expected = c.expected;
    const bool prefix = expected.starts_with('~');
    if (prefix) expected.erase(0, 1);
    // The texts for a missing model name the folder twice, so replacing goes on until no DIR is
    // left.
    for (std::size_t at; (at = expected.find("DIR")) != std::string::npos;) {
      expected.replace(at, 3, folder.path().string());
    }
    if (prefix) {
      EXPECT_THAT(model.error().display(), StartsWith(expected)) << "case " << label;
      // The message has to continue after the prefix, so a path without any reason behind it fails
      // the test.
      EXPECT_GT(model.error().display().size(), expected.size()) << "case " << label;
    } else {
      EXPECT_EQ(model.error().display(), expected) << "case " << label;
    }
  }
}

TEST(NerLoaderTest, MessagesNameThePathWithInvalidBytesReplaced) {
  ModelFolder folder;
  // The byte FF occurs nowhere in valid UTF-8, so the message must show U+FFFD in its place. The
  // new directory is empty, yet the error names only model.onnx: the model file is looked for
  // before the vocabulary and the labels.
  const std::filesystem::path odd = folder.path() / "mod\xffl";
  std::filesystem::create_directories(odd);
  Result<NerModel> model = load_ner_model(odd, false);
  ASSERT_FALSE(model);
  const std::string shown = folder.path().string() + "/mod\uFFFDl/model.onnx";
  EXPECT_EQ(model.error().display(), std::string(ner_messages::kLoadFailed) + shown +
                                         ": File at `" + shown + "` does not exist");
}

TEST(NerLoaderTest, VocabularyLinesMapToTheirIndex) {
  struct Case {
    std::string text;
    std::vector<std::pair<std::string, std::uint64_t>> expected;  // the whole vocabulary
  };
  const Case cases[] = {
      {"", {}},
      {"a\nb\n", {{"a", 0}, {"b", 1}}},
      {"a\r\nb\r\n", {{"a", 0}, {"b", 1}}},
      {"a\nb\r", {{"a", 0}, {"b\r", 1}}},           // a last line keeps its carriage return
      {"a\r\r\nb", {{"a\r", 0}, {"b", 1}}},         // only one carriage return is removed
      {"a\n\nb\n", {{"a", 0}, {"", 1}, {"b", 2}}},  // an empty line is the empty token
      {" a \n", {{" a ", 0}}},                      // nothing else is trimmed
      {"\xEF\xBB\xBF[PAD]\n", {{"\xEF\xBB\xBF[PAD]", 0}}},
      {"x\nq\nq\nx\ny\nt\nu\nv\nw\nt\n",
       {{"x", 3}, {"q", 2}, {"y", 4}, {"t", 9}, {"u", 6}, {"v", 7}, {"w", 8}}},  // the last line
                                                                                 // wins
  };
  for (const Case& c : cases) {
    // The whole maps are compared, so an extra entry fails as well as a wrong index.
    const WordPieceVocab vocab = parse_vocab(c.text);
    const WordPieceVocab expected(c.expected.begin(), c.expected.end());
    EXPECT_EQ(vocab, expected) << ::testing::PrintToString(c.text);
  }
}

TEST(NerLoaderTest, LabelsAreAJsonArrayOfStringsFollowedOnlyByWhiteSpace) {
  struct Case {
    std::string text;
    bool ok;
  };
  // JSON white space is space, tab, line feed and carriage return. A form feed is not, so it fails
  // after the array just as a letter does. An empty array is accepted: having no labels is not an
  // error at this step.
  const Case cases[] = {
      {"[\"O\", \"B-PER\"]", true},
      {"[\"O\",\"B-PER\"]  \n\r\n\t", true},
      {" [\"O\", \"B-PER\"]", true},
      {"[]", true},
      {"[\"O\", \"B-PER\"] x", false},
      {"[\"O\", \"B-PER\"]]", false},
      {"[\"O\", \"B-PER\"]\f", false},
      {"[\"O\", null]", false},
      {"{\"labels\": [\"O\"]}", false},
      {"\"O\"", false},
      {"", false},
      {"[\"O\",]", false},
  };
  for (const Case& c : cases) {
    Result<std::vector<std::string>> labels = parse_labels(c.text);
    EXPECT_EQ(labels.has_value(), c.ok) << c.text;
    if (!labels) {
      EXPECT_EQ(labels.error().kind, ErrorKind::Format) << c.text;
    }
  }
  // Text outside ASCII comes through unchanged, and the order of the array is kept, since a
  // label's position is its index.
  EXPECT_THAT(parse_labels("[\"O\", \"B-人名\"]\n").value(), ElementsAre("O", "B-人名"));
}

TEST(NerLoaderTest, MissingSpecialTokensTakeId100AndCrlfVocabGivesTheSameIds) {
  struct Case {
    std::string vocab;
    std::uint64_t unk, cls, sep;
  };
  // Ids follow the lines that are present: without [CLS], [SEP] moves up to 2 while [CLS] takes
  // 100. That fallback is used even when the vocabulary has fewer than 100 entries, and even an
  // empty vocabulary does not fail the load. With CRLF endings, a carriage return left on the line
  // would make "[UNK]" unfindable and give 100 instead of 1.
  const Case cases[] = {
      {"[PAD]\n[UNK]\n[CLS]\n[SEP]\n", 1, 2, 3},
      {"[PAD]\r\n[UNK]\r\n[CLS]\r\n[SEP]\r\n", 1, 2, 3},
      {"[PAD]\n[UNK]\n[SEP]\n", 1, 100, 2},
      {"a\nb\n", 100, 100, 100},
      {"", 100, 100, 100},
  };
  for (const Case& c : cases) {
    ModelFolder folder;
    folder.fill();
    // Replaces the fixture's vocabulary; the model and labels stay as filled, so only the ids can
    // differ between cases.
    folder.write("vocab.txt", c.vocab);
    Result<NerModel> model = load_ner_model(folder.path(), false);
    ASSERT_TRUE(model) << c.vocab << ": " << model.error().display();
    EXPECT_EQ(model->unk_id, c.unk) << c.vocab;
    EXPECT_EQ(model->cls_id, c.cls) << c.vocab;
    EXPECT_EQ(model->sep_id, c.sep) << c.vocab;
  }
}

TEST(NerLoaderTest, ThreadCountFollowsTheProcessorsUpToEight) {
  struct Case {
    unsigned processors;
    int threads;
  };
  // A count of 0 gives 4 threads, not none. Other counts are used as they are up to 8 and capped
  // there, so 16 and 64 both give 8.
  const Case cases[] = {{0, 4}, {1, 1}, {2, 2}, {8, 8}, {16, 8}, {64, 8}};
  for (const Case& c : cases) {
    EXPECT_EQ(ner_thread_count(c.processors), c.threads) << c.processors;
  }
}

}  // namespace
}  // namespace kovra
