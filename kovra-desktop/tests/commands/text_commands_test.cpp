/*
 * Runs text through detection, preview, masking and restoring, and follows the session that links
 * these steps. Detection yields spans, commit replaces them and records each replacement in the
 * mapping, and restore uses that mapping to put the originals back. Preview computes the same
 * result without recording it. Most tests therefore depend on the order of their calls, and
 * reset_session is what takes the mapping and the numbering back to the start. The last two tests
 * call plain helper functions without a session.
 */
#include "commands/text_commands.h"

#include <gtest/gtest.h>

#include <string>

#include "command_test_support.h"
#include "commands/messages.h"
#include "kovra/masking.h"

namespace kovra {
namespace {

using testing_support::CommandTest;

class TextCommandsTest : public CommandTest {};

// The same phone number twice, as the page would send it.
constexpr std::string_view kTwoPhones = "请拨打13812345678，或者13812345678。";

TEST_F(TextCommandsTest, SamePhoneTwiceGetsOnePlaceholderThatRestores) {
  CommandResult detected = call("detect", R"({"text":"请拨打13812345678，或者13812345678。"})");
  ASSERT_TRUE(detected) << detected.error();
  ASSERT_TRUE(detected->is_array());
  OrderedJson phones = OrderedJson::array();
  // Keeps the phone spans only, so a span of another kind found in the same text would not upset
  // the count.
  for (const OrderedJson& span : *detected) {
    if (span["kind"] == "Phone") phones.push_back(span);
  }
  ASSERT_EQ(phones.size(), 2u) << detected->dump();
  EXPECT_EQ(write_compact(phones[0]),
            R"({"start":3,"end":14,"kind":"Phone","label":"手机号","source":"Rule",)"
            R"("text":"13812345678"})");
  // Positions count characters: three before the first number, eleven digits up to 14, then three
  // more characters, which puts the second number at 17.
  EXPECT_EQ(phones[1]["start"], 17);

  // Passes the detected spans on as the objects detect answered. Further down, spans are sent in
  // the short array form of start, end, kind and source, which commit takes as well.
  Json commit_args = {{"text", kTwoPhones}, {"spans", Json::parse(phones.dump())}};
  const std::string masked = answer("commit", commit_args.dump());
  EXPECT_EQ(masked, R"("请拨打[手机号1]，或者[手机号1]。")");
  // Both places share one entry because the placeholder belongs to the original text and not to
  // its position.
  EXPECT_EQ(answer("mapping"), R"([["[手机号1]","13812345678"]])");
  EXPECT_NE(answer("status").find(R"("mapping_count":1)"), std::string::npos);

  // Restoring accepts the placeholder written loosely, too.
  EXPECT_EQ(answer("restore", R"({"text":"请拨打[手机号1]，或者【 手机号 1 】。"})"),
            R"("请拨打13812345678，或者13812345678。")");

  EXPECT_EQ(answer("reset_session"), "null");
  EXPECT_EQ(answer("mapping"), "[]");
  // With the mapping gone, a placeholder stands for nothing and is passed through unchanged.
  EXPECT_EQ(answer("restore", R"({"text":"[手机号1]"})"), R"("[手机号1]")");
  // Numbering starts again from 1 for a new number.
  EXPECT_EQ(answer("commit", R"({"text":"13900001111","spans":[[0,11,"Phone","Rule"]]})"),
            R"("[手机号1]")");
  EXPECT_EQ(answer("mapping"), R"([["[手机号1]","13900001111"]])");
}

TEST_F(TextCommandsTest, DetectCountsCharactersNotBytes) {
  // U+1F600 lies outside the Basic Multilingual Plane: one position, four bytes.
  CommandResult detected = call("detect", R"({"text":"😀联系13812345678"})");
  ASSERT_TRUE(detected) << detected.error();
  bool found = false;
  for (const OrderedJson& span : *detected) {
    if (span["kind"] != "Phone") continue;
    found = true;
    // The emoji is one position and the two characters after it make three. Counting bytes would
    // give 10, and UTF-16 units 4.
    EXPECT_EQ(span["start"], 3);
    EXPECT_EQ(span["end"], 14);
    EXPECT_EQ(span["text"], "13812345678");
  }
  EXPECT_TRUE(found) << detected->dump();
}

TEST_F(TextCommandsTest, DetectFindsTheSavedWordList) {
  // The part after the comma names the kind of the word, which is why the span found below is a
  // Project and has the source User.
  ASSERT_EQ(answer("save_dict", R"({"text":"蓝海计划,项目"})"), "null");
  CommandResult detected = call("detect", R"({"text":"关于蓝海计划的说明"})");
  ASSERT_TRUE(detected) << detected.error();
  ASSERT_EQ(detected->size(), 1u) << detected->dump();
  EXPECT_EQ((*detected)[0]["text"], "蓝海计划");
  EXPECT_EQ((*detected)[0]["source"], "User");
  EXPECT_EQ((*detected)[0]["kind"], "Project");
}

// The order matters: preview runs twice to show that it uses up no numbers, the mapping is checked
// while still empty, and only then does commit hand out the numbers preview promised.
TEST_F(TextCommandsTest, PreviewRecordsNothingAndMatchesTheNextCommit) {
  const std::string args =
      R"({"text":"张三和李四","spans":[[0,2,"Person","Ner"],[3,5,"Person","Ner"]]})";
  const std::string first = answer("preview", args);
  EXPECT_EQ(first, R"({"segments":[{"text":"张三","placeholder":"[人名1]","kind":"Person"},)"
                   R"({"text":"和","placeholder":null,"kind":null},)"
                   R"({"text":"李四","placeholder":"[人名2]","kind":"Person"}],)"
                   R"("masked":"[人名1]和[人名2]"})");
  EXPECT_EQ(answer("preview", args), first);
  EXPECT_EQ(answer("mapping"), "[]");
  EXPECT_EQ(answer("commit", args), R"("[人名1]和[人名2]")");
  EXPECT_EQ(answer("mapping"), R"([["[人名1]","张三"],["[人名2]","李四"]])");
}

TEST_F(TextCommandsTest, PreviewAndCommitSkipUnusableSpans) {
  struct Case {
    const char* spans;
    const char* masked;
  };
  // The text has five characters. Spans [1,4] and [0,2] share position 1, so only the earlier
  // start is kept; of two with the same start, [0,2] stays and [0,5] goes. A span such as [3,9] is
  // dropped whole and not trimmed to the end, so 李四 stays readable in the result. None of these
  // makes the command fail.
  const Case cases[] = {
      // Overlapping: the one that starts first wins, whatever the order sent.
      {R"([[1,4,"Person","Ner"],[0,2,"Person","Ner"]])", "[人名1]和李四"},
      {R"([[0,2,"Person","Ner"],[1,4,"Person","Ner"]])", "[人名1]和李四"},
      {R"([[0,2,"Person","Ner"],[0,5,"Org","Ner"]])", "[人名1]和李四"},
      // Past the end of the text, reversed, empty.
      {R"([[3,9,"Person","Ner"],[0,2,"Person","Ner"]])", "[人名1]和李四"},
      {R"([[4,3,"Person","Ner"],[0,2,"Person","Ner"]])", "[人名1]和李四"},
      {R"([[3,3,"Person","Ner"],[0,2,"Person","Ner"]])", "[人名1]和李四"},
      {"[]", "张三和李四"},
  };
  for (const Case& c : cases) {
    const std::string args = std::string(R"({"text":"张三和李四","spans":)") + c.spans + "}";
    CommandResult preview = call("preview", args);
    ASSERT_TRUE(preview) << c.spans << ": " << preview.error();
    EXPECT_EQ((*preview)["masked"], c.masked) << c.spans;
    EXPECT_EQ(answer("commit", args), "\"" + std::string(c.masked) + "\"") << c.spans;
    // Clears the mapping after each case, so no case can lean on the placeholder of the one
    // before.
    EXPECT_EQ(answer("reset_session"), "null");
  }
}

TEST_F(TextCommandsTest, SetReplacementOverridesAndClears) {
  const std::string commit = R"({"text":"张三来了","spans":[[0,2,"Person","Ner"]]})";
  // The blanks around the replacement are removed before it is stored, as the masked text and the
  // mapping below show.
  ASSERT_EQ(
      answer("set_replacement", R"({"kind":"Person","original":"张三","replacement":" 老张 "})"),
      "null");
  EXPECT_EQ(answer("commit", commit), R"("老张来了")");
  EXPECT_EQ(answer("mapping"), R"([["老张","张三"]])");
  EXPECT_EQ(answer("restore", R"({"text":"老张说好"})"), R"("张三说好")");

  // Blanks only, or the original itself, go back to automatic replacement.
  for (const char* replacement : {"   ", "张三"}) {
    ASSERT_EQ(answer("set_replacement",
                     std::string(R"({"kind":"Person","original":"张三","replacement":")") +
                         replacement + "\"}"),
              "null");
    EXPECT_EQ(answer("commit", commit), R"("[人名1]来了")") << replacement;
    EXPECT_EQ(answer("mapping"), R"([["[人名1]","张三"]])") << replacement;
    // Sets the override again so that the second round, too, has something to clear.
    ASSERT_EQ(
        answer("set_replacement", R"({"kind":"Person","original":"张三","replacement":"老张"})"),
        "null");
  }
}

// If two originals shared one replacement, restore could not tell which to put back. The request
// for 李四 is therefore refused and the entry for 张三 stays as it was.
TEST_F(TextCommandsTest, SetReplacementRefusesATextThatStandsForAnotherItem) {
  ASSERT_EQ(answer("commit", R"({"text":"张三","spans":[[0,2,"Person","Ner"]]})"), R"("[人名1]")");
  EXPECT_EQ(
      error("set_replacement", R"({"kind":"Person","original":"李四","replacement":"[人名1]"})"),
      messages::kReplacementTaken);
  EXPECT_EQ(answer("mapping"), R"([["[人名1]","张三"]])");
}

TEST_F(TextCommandsTest, ResetSessionGoesBackToPlaceholdersWhateverTheSettings) {
  ASSERT_EQ(answer("save_settings", R"({"settings":{"auto_update":true,"style":"Partial"}})"),
            "null");
  const std::string args = R"({"text":"张三丰","spans":[[0,3,"Person","Ner"]]})";
  // The exact partial form is not the subject here; it is enough that the saved style is in force
  // before the reset.
  EXPECT_NE(answer("commit", args), R"("[人名1]")");
  ASSERT_EQ(answer("reset_session"), "null");
  CommandResult preview = call("preview", args);
  ASSERT_TRUE(preview) << preview.error();
  // Only the session's style goes back to placeholders. The text is the same as before, so the
  // different result comes from the reset alone.
  EXPECT_EQ((*preview)["masked"], "[人名1]");
}

TEST_F(TextCommandsTest, StatusReportsTheState) {
  EXPECT_EQ(answer("status"),
            R"({"version":"9.8.7-test","shortcuts":["Ctrl+Alt+M","Ctrl+Alt+R"],)"
            R"("model_ready":false,"model_error":null,"mapping_count":0,"dict_count":0})");

  // Three words, one blank line, one line of spaces (and CRLF line ends).
  ASSERT_EQ(answer("save_dict", R"({"text":"张三\r\n\r\n   \r\n李四,人名\n王五"})"), "null");
  // Sets the flag and the message directly, without loading a model. Status reports the two
  // independently, so ready and an error can appear together.
  state_.model_ready = true;
  *state_.lock_model_error() = "模型加载失败";
  EXPECT_EQ(answer("status"),
            R"({"version":"9.8.7-test","shortcuts":["Ctrl+Alt+M","Ctrl+Alt+R"],)"
            R"("model_ready":true,"model_error":"模型加载失败","mapping_count":0,"dict_count":3})");
}

TEST(WordListLineCount, CountsLinesWithVisibleCharacters) {
  struct Case {
    std::string_view text;
    std::uint64_t count;
  };
  // A line counts if it holds anything besides blanks, and U+3000, the wide space, is a blank too.
  // In the sixth case the first line has only blanks and the second has a "b", which gives 1. A
  // line break at the end starts no further line.
  const Case cases[] = {
      {"", 0},        {"\n", 0}, {"a", 1}, {"a\n", 1}, {"a\r\nb", 2}, {" \t\u3000\n b \n", 1},
      {",人名\n", 1},  // a line without a word still counts
      {"\r", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(count_word_list_lines(c.text), c.count) << '"' << c.text << '"';
  }
}

TEST(DetectFreeText, OnlyAnUneditedNonTextDocumentIsNotFreeText) {
  struct Case {
    const char* what;
    std::optional<OpenDocumentText> open;
    bool free_text;
  };
  const std::string doc = "合同正文\n\n第二段";
  // The text counts as the document's own only if it equals the open text exactly and the document
  // is not plain text. One added full stop is enough to make it free text. The second field of
  // OpenDocumentText marks a plain-text document.
  const Case cases[] = {
      {"no document", std::nullopt, true},
      {"unchanged Word text", OpenDocumentText{doc, false}, false},
      {"edited Word text", OpenDocumentText{"合同正文\n\n第二段。", false}, true},
      {"plain-text document", OpenDocumentText{doc, true}, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(detect_free_text(doc, c.open), c.free_text) << c.what;
  }
}

}  // namespace
}  // namespace kovra
