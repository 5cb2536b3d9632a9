// The clipboard hotkeys' actions on the real engine and session, with the clipboard, the
// notifications and the events of the scripted platform.
#include "app/clipboard_action.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/messages.h"
#include "kovra/masking.h"
#include "scripted_services.h"

namespace kovra {
namespace {

// Drives clipboard_action through a scripted platform and checks what it leaves behind: the
// clipboard's text, the last notification and the last event. The run helper writes the input,
// performs one action and reads the clipboard back. The AppState lives as long as the fixture, so
// a placeholder handed out by Mask is still known to a later Restore in the same test. gtest
// builds a new fixture for each test, so no mapping carries over from one test to the next.
class ClipboardActionTest : public ::testing::Test {
 protected:
  // Puts `text` on the clipboard, runs `action` and answers the clipboard's text afterwards.
  std::string run(ClipboardAction action, const std::string& text) {
    platform.clipboard.write_text(text);
    clipboard_action(state, platform.services(), action);
    // The marker keeps a clipboard without text apart from one that holds an empty string, which
    // would read back as "".
    return platform.clipboard.read_text().value_or("<no text>");
  }

  // Answers a marker when nothing was shown, so back() is not called on an empty vector and a
  // missing notification fails as a plain text mismatch.
  std::string last_notification() {
    std::vector<std::string> shown = platform.notifications.shown();
    return shown.empty() ? "<none>" : shown.back();
  }

  // Joins the event's name and its JSON with one space, so a single string comparison covers both,
  // including the order of the keys.
  std::string last_event() {
    std::vector<EmittedEvent> events = platform.events.events();
    if (events.empty()) return "<none>";
    return events.back().name + " " + events.back().payload_json;
  }

  AppState state;
  ScriptedPlatform platform;
};

TEST_F(ClipboardActionTest, MaskReplacesThePhoneNumberAndReports) {
  EXPECT_EQ(run(ClipboardAction::Mask, "电话13812345678"), "电话[手机号1]");
  EXPECT_EQ(last_notification(), "拓岚护卷: 已脱敏 1 处，直接粘贴给 AI");
  EXPECT_EQ(last_event(), R"(clipboard-action {"action":"mask","count":1,"ok":true,)"
                          R"("message":"已脱敏 1 处，直接粘贴给 AI"})");
}

TEST_F(ClipboardActionTest, MaskKeepsSurroundingBlanksAndRepeatsItsPlaceholders) {
  EXPECT_EQ(run(ClipboardAction::Mask, "  电话13812345678 \n"), "  电话[手机号1] \n");
  // The second run meets the same number in the same session and gets [手机号1] again rather than a
  // [手机号2].
  EXPECT_EQ(run(ClipboardAction::Mask, "电话13812345678"), "电话[手机号1]");
}

// Finding nothing still counts as success for Mask: the event says ok true with count 0. Restore
// differs and reports ok false when it has nothing to turn back.
TEST_F(ClipboardActionTest, MaskWithoutFindingsWritesTheSameTextAndCountsZero) {
  EXPECT_EQ(run(ClipboardAction::Mask, "今天天气不错"), "今天天气不错");
  EXPECT_EQ(last_notification(), "拓岚护卷: 已脱敏 0 处，直接粘贴给 AI");
  EXPECT_EQ(last_event(), R"(clipboard-action {"action":"mask","count":0,"ok":true,)"
                          R"("message":"已脱敏 0 处，直接粘贴给 AI"})");
}

TEST_F(ClipboardActionTest, RestoreBringsBackWhatTheMaskReplaced) {
  std::string masked = run(ClipboardAction::Mask, "请联系13812345678");
  ASSERT_EQ(masked, "请联系[手机号1]");
  // The text differs from what was masked, as an AI's answer would; the placeholder alone is
  // looked up in the session. The event's count stays 0 although one placeholder was turned back.
  EXPECT_EQ(run(ClipboardAction::Restore, "回复：" + masked), "回复：请联系13812345678");
  EXPECT_EQ(last_notification(), std::string("拓岚护卷: ") + std::string(messages::kRestored));
  EXPECT_EQ(last_event(), R"(clipboard-action {"action":"restore","count":0,"ok":true,)"
                          R"("message":"已还原，直接粘贴即可"})");
}

TEST_F(ClipboardActionTest, RestoreWithoutPlaceholdersRewritesTheTextAndSaysSo) {
  // [人名9] has the shape of a placeholder, but this test's session holds no entry for it, so it
  // stays as written.
  EXPECT_EQ(run(ClipboardAction::Restore, "没有占位符 [人名9]"), "没有占位符 [人名9]");
  EXPECT_EQ(last_notification(), "拓岚护卷: 没找到可还原的占位符");
  EXPECT_EQ(last_event(), R"(clipboard-action {"action":"restore","count":0,"ok":false,)"
                          R"("message":"没找到可还原的占位符"})");
}

// A user replacement that is also an ordinary word ("的") is turned back everywhere; the
// notification and the event say so instead of passing over it in silence.
TEST_F(ClipboardActionTest, RestoreOfUserReplacementTextsWarnsThatTheyAreTurnedBackEverywhere) {
  {
    // The inner block ends the lock's lifetime before run hands the same state to
    // clipboard_action.
    Locked<MaskSession> session = state.lock_session();
    ASSERT_TRUE(override_replacement(*session, Kind::Person, "张三", "的"));
    ASSERT_TRUE(override_replacement(*session, Kind::Org, "拓岚科技", "某公司"));
  }
  // The input holds 的 twice: once as the replacement for 张三 and once as the ordinary word in 我的材料,
  // which therefore turns into 我张三材料. With 某公司 found once, the warning below has to say 2 and 1.
  EXPECT_EQ(run(ClipboardAction::Restore, "的说：我的材料发给某公司了"),
            "张三说：我张三材料发给拓岚科技了");
  const std::string warning =
      "已还原，直接粘贴即可。注意：自定义替换文字「的」2 处、「某公司」1 处已全部换回原文，"
      "文中本来就有的同样文字也会被换掉，请核对";
  EXPECT_EQ(last_notification(), "拓岚护卷: " + warning);
  EXPECT_EQ(last_event(), R"(clipboard-action {"action":"restore","count":0,"ok":true,)"
                          R"("message":")" +
                              warning + R"("})");

  // The warning names at most three texts. Of the four entries here, 丁 is dropped and 等 stands for
  // the rest; an empty list gives an empty warning, so nothing is appended to the normal message.
  struct Case {
    std::vector<RestoredReplacement> restored;
    std::string expected;
  } cases[] = {
      {{}, ""},
      {{{"甲", 1}, {"乙", 2}, {"丙", 3}, {"丁", 4}},
       "。注意：自定义替换文字「甲」1 处、「乙」2 处、「丙」3 处等已全部换回原文，"
       "文中本来就有的同样文字也会被换掉，请核对"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(replacements_restored_warning(c.restored), c.expected) << c.restored.size();
  }
}

TEST_F(ClipboardActionTest, NoTextOnlyNotifies) {
  struct Case {
    const char* what;
    std::optional<std::string> clipboard;
  };
  const Case cases[] = {
      {"no text at all", std::nullopt},
      {"empty", ""},
      {"blanks, line feeds and ideographic spaces", " \n\r\n\t\u3000\u3000 "},
  };
  for (const Case& c : cases) {
    for (ClipboardAction action : {ClipboardAction::Mask, ClipboardAction::Restore}) {
      // A new platform for each action keeps earlier notifications out of the exact comparison
      // below, which expects a single one. The session is shared, but without text to work on it
      // makes no difference.
      ScriptedPlatform fresh;
      if (c.clipboard) fresh.clipboard.write_text(*c.clipboard);
      clipboard_action(state, fresh.services(), action);
      // Comparing the optionals also checks that a clipboard without text is not turned into one
      // holding an empty string, and that blanks are left exactly as they were.
      EXPECT_EQ(fresh.clipboard.read_text(), c.clipboard) << c.what;
      EXPECT_EQ(fresh.notifications.shown(), std::vector<std::string>{"拓岚护卷: 剪贴板里没有文字"})
          << c.what;
      EXPECT_TRUE(fresh.events.events().empty()) << c.what;
    }
  }
}

}  // namespace
}  // namespace kovra
