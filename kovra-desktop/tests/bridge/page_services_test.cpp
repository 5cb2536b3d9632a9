// The shell's own services as the page calls them, the same for every host.
#include "bridge/page_services.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace kovra {
namespace {

TEST(PageServicesTest, AnswersGrantedRefusedAndUnknownServices) {
  struct Case {
    std::string name;
    Json args;
    bool writer_succeeds;
    std::optional<std::string> error;    // none: answered null
    std::optional<std::string> written;  // what reached the clipboard
  };
  const Case cases[] = {
      {"clipboard.write_text", {{"text", "电话[手机号1]"}}, true, std::nullopt, "电话[手机号1]"},
      {"clipboard.write_text", {{"text", "x"}}, false, "写入剪贴板失败", "x"},
      {"clipboard.write_text", Json::object(), true, "命令 clipboard.write_text 缺少参数 text",
       std::nullopt},
      {"event.listen", Json::object(), true, std::nullopt, std::nullopt},
      {"dialog.open", Json::object(), true, "命令 dialog.open 不允许从页面调用", std::nullopt},
      {"no.such", Json::object(), true, "没有这个命令：no.such", std::nullopt},
  };
  for (const Case& c : cases) {
    // Starts empty for each row, so a refused or unknown service that still reached the writer
    // would leave a value here and fail the last comparison.
    std::optional<std::string> written;
    CommandResult result = run_page_service(c.name, c.args, [&](std::string_view text) {
      // Recorded before the outcome is returned, which is why the row whose writer fails expects
      // both its error and "x" as written.
      written = std::string(text);
      return c.writer_succeeds;
    });
    if (c.error) {
      ASSERT_FALSE(result.has_value()) << c.name;
      EXPECT_EQ(result.error(), *c.error) << c.name;
    } else {
      // `result.error()` may be read only when no value is held; the streamed message is evaluated
      // only on failure, when that is so.
      ASSERT_TRUE(result.has_value()) << c.name << ": " << result.error();
      EXPECT_TRUE(result->is_null()) << c.name;
    }
    EXPECT_EQ(written, c.written) << c.name;
  }
}

}  // namespace
}  // namespace kovra
