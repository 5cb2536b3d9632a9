/*
 * Covers building the recogniser's classes from a character table, loading the detector and
 * recogniser from a model folder, and choosing a thread count. The loading tests assemble their
 * own folders of tiny models, some with a file left out or spoilt, and then look at either the
 * engine's characters or the error's message and causes.
 */
#include "ocr/ocr_engine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ocr/messages.h"
#include "ocr/ocr_support.h"
#include "runtime/session_options.h"

namespace kovra {
namespace {

using testing_support::model_folder;

TEST(OcrCharacters, TableLinesBecomeClassesBetweenBlankAndSpace) {
  struct Case {
    std::string table;
    std::vector<std::string> classes;
  };
  // Line order is kept between an empty first class and a closing space. Empty lines must stay,
  // since dropping one would move every later entry to another class: with an empty line between a
  // and b, b is class 3 and not 2.
  const Case cases[] = {
      {"a\nb\nc", {"", "a", "b", "c", " "}},
      {"a\nb\nc\n", {"", "a", "b", "c", " "}},  // a final line feed adds no entry
      {"a\r\nb\r\n", {"", "a", "b", " "}},      // carriage returns go with the feeds
      {"a\n\nb", {"", "a", "", "b", " "}},      // an empty line is an empty entry
      {"a\rb\nc\r", {"", "a\rb", "c\r", " "}},  // only a return before a feed is removed
      {"甲\n々々\n", {"", "甲", "々々", " "}},  // an entry may hold several characters
      {"", {"", " "}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ocr_characters(c.table), c.classes) << c.table;
  }
}

TEST(OcrEngineLoading, ReadsTheRecognisersTable) {
  struct Case {
    std::string recogniser;
    std::vector<std::string> classes;
  };
  const Case cases[] = {
      {"crlf_rec.onnx", {"", "a", "b", " "}},
      {"empty_line_rec.onnx", {"", "a", "", "b", " "}},
      {"gray_rec.onnx", {"", "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", " "}},
  };
  for (const Case& c : cases) {
    Result<std::shared_ptr<OcrEngine>> engine =
        load_ocr_engine(model_folder("table", "blank_det.onnx", c.recogniser));
    ASSERT_TRUE(engine) << c.recogniser << ": " << engine.error().display();
    EXPECT_EQ((*engine)->characters(), c.classes) << c.recogniser;
  }
}

TEST(OcrEngineLoading, FailuresNameTheFileAndTheReason) {
  struct Case {
    std::string detector;
    std::string recogniser;
    std::string message;  // the missing or failing file, or the table message
    std::string cause;
  };
  const std::string load_failed(ocr_messages::kLoadFailed);
  const Case cases[] = {
      // The detector is looked at first: its absence is reported even when both are missing.
      {"", "", load_failed + kOcrDetectionModelFile.data(), "does not exist"},
      {"", "gray_rec.onnx", load_failed + kOcrDetectionModelFile.data(), "does not exist"},
      {"blank_det.onnx", "", load_failed + kOcrRecognitionModelFile.data(), "does not exist"},
      {"blank_det.onnx", "no_table_rec.onnx", "识别模型里没有字表", ""},
  };
  for (const Case& c : cases) {
    const auto folder = model_folder("failure", c.detector, c.recogniser);
    Result<std::shared_ptr<OcrEngine>> engine = load_ocr_engine(folder);
    ASSERT_FALSE(engine) << c.detector << " / " << c.recogniser;
    const Error& error = engine.error();
    // A missing table is reported without an underlying cause, so the message must match in full
    // and there is no path to check.
    if (c.cause.empty()) {
      EXPECT_EQ(error.message, c.message);
      EXPECT_TRUE(error.causes.empty()) << error.display();
      continue;
    }
    // The case holds only the bare file name after the prefix; it is cut out here and put behind
    // this test's folder, because the real message carries the full path.
    const std::string file = c.message.substr(load_failed.size());
    EXPECT_EQ(error.message, load_failed + (folder / file).string()) << error.display();
    ASSERT_EQ(error.causes.size(), 1u) << error.display();
    EXPECT_EQ(error.causes[0], "File at `" + (folder / file).string() + "` does not exist");
  }
}

TEST(OcrEngineLoading, AFileTheRuntimeRejectsIsWrappedWithItsPath) {
  const auto folder = model_folder("garbage", "", "gray_rec.onnx");
  const auto detector = folder / std::string(kOcrDetectionModelFile);
  // The temporary stream closes at the end of this statement, so the text is written out before
  // the loader opens the file.
  std::ofstream(detector) << "not a model";
  Result<std::shared_ptr<OcrEngine>> engine = load_ocr_engine(folder);
  ASSERT_FALSE(engine);
  EXPECT_EQ(engine.error().message, std::string(ocr_messages::kLoadFailed) + detector.string());
  ASSERT_EQ(engine.error().causes.size(), 1u);
  // The wording belongs to the runtime, so only its presence is required.
  EXPECT_FALSE(engine.error().causes[0].empty());
}

TEST(OcrEngineLoading, IntraOpThreadsFollowTheProcessorsUpToEight) {
  struct Case {
    unsigned processors;
    int threads;
  };
  // A count of 0 is how the standard library reports an unknown number of processors; it gives 4
  // threads, while 16 is cut to 8.
  const Case cases[] = {{16, 8}, {8, 8}, {2, 2}, {1, 1}, {0, 4}};
  for (const Case& c : cases) {
    EXPECT_EQ(intra_op_thread_count(c.processors), c.threads) << c.processors;
  }
}

}  // namespace
}  // namespace kovra
