#include "engine/reflow.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/reflow_choice.h"
#include "kovra/text.h"

namespace kovra {
namespace {

struct Case {
  const char* input;
  bool join;
  std::optional<std::string> expected;  // none: the reflow changes nothing
};

void check_cases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    const std::u32string chars = decode_utf8(c.input);
    const std::optional<Reflowed> got = reflow_text(chars, c.join);
    SCOPED_TRACE(testing::Message() << "input: \"" << c.input << "\" join: " << c.join);
    ASSERT_EQ(got.has_value(), c.expected.has_value());
    // Made in the input's own buffer, the copy is the same; with no change the buffer is left
    // as it was.
    std::u32string buffer = chars;
    const std::optional<Reflowed> in_place = reflow_in_place(buffer, c.join);
    ASSERT_EQ(in_place.has_value(), got.has_value());
    if (!got) {
      EXPECT_EQ(buffer, chars);
      continue;
    }
    EXPECT_EQ(in_place->text, got->text);
    EXPECT_EQ(in_place->map.entries(), got->map.entries());
    EXPECT_EQ(to_utf8(got->text), *c.expected);
    // The map points every character of the copy back at the same character of the input.
    ASSERT_EQ(got->map.size(), got->text.size());
    for (std::size_t k = 0; k < got->map.size(); ++k) {
      ASSERT_LT(got->map[k], chars.size());
      EXPECT_EQ(chars[got->map[k]], got->text[k]) << "at " << k;
      if (k > 0) {
        EXPECT_LT(got->map[k - 1], got->map[k]) << "at " << k;
      }
    }
  }
}

TEST(ReflowTest, SpacedOutLinesCloseUpWhateverTheJoinFlag) {
  check_cases({
      {"张 三 的 地 址 在 北 京", false, "张三的地址在北京"},
      {"张 三 的 地 址 在 北 京", true, "张三的地址在北京"},
      // Three Han characters are never a spaced-out line.
      {"张 三 丰", false, std::nullopt},
      {"张 三 丰", true, std::nullopt},
      // Spaces between Han characters and digits go; spaces next to a Latin letter stay.
      {"房 号 是 3 号 楼", false, "房号是3号楼"},
      {"张 三 李 四 在 A 楼", false, "张三李四在 A 楼"},
      // White space is skipped when looking for the neighbours; an ideographic space goes too.
      {"张  三 李 四\u3000王 五", false, "张三李四王五"},
      // Fewer Han-space-Han triples than half the Han characters: not spaced out.
      {"张三李四 王五", false, std::nullopt},
      // Only the spaced-out line changes; its neighbour keeps its spaces.
      {"张 三 李 四\n王 五", false, "张三李四\n王 五"},
  });
}

TEST(ReflowTest, JoinsHardWrappedLinesOnlyWhenAllowed) {
  check_cases({
      {"我们今天\n去北京", true, "我们今天去北京"},
      {"我们今天\n去北京", false, std::nullopt},
      {"我们\n今天\n去北京", true, "我们今天去北京"},
      {"Hello\nworld", true, "Helloworld"},
      // An empty line is never joined onto, nor is a line ending in white space.
      {"我们\n\n去北京", true, std::nullopt},
      {"我们今天 \n去北京", true, std::nullopt},
      // The break must fall between Han characters or ASCII letters and digits.
      {"我们今天。\n去北京", true, std::nullopt},
      {"我们今天\n（去北京）", true, std::nullopt},
      {"我们今天\n 去北京", true, std::nullopt},
      // A single line without spaced-out text, and the empty text.
      {"我们今天去北京", true, std::nullopt},
      {"", true, std::nullopt},
  });
}

TEST(ReflowTest, KeepsBreaksBeforeNumberedItemsAndLabels) {
  check_cases({
      {"第一条内容\n1. 下一条", true, std::nullopt},
      {"第一条内容\n2、下一条", true, std::nullopt},
      {"第一条内容\n3）下一条", true, std::nullopt},
      {"第一条内容\n12 下一条", true, std::nullopt},
      {"张三\n地址：北京市", true, std::nullopt},
      {"张三\n地址:北京市", true, std::nullopt},
      // The colon lies beyond the first ten characters, or a Latin word stands before it.
      {"张三\n北京市朝阳区建国路甲一号：某某", true, "张三北京市朝阳区建国路甲一号：某某"},
      {"张三\nTel：123", true, "张三Tel：123"},
  });
}

TEST(ReflowTest, KeepsBreaksAfterWordSeparatedLinesAndTabs) {
  check_cases({
      {"We met John Smith\nyesterday", true, std::nullopt},
      {"姓名\t张三\n李四", true, std::nullopt},
      // One word gap is not yet word-separated text.
      {"张三 李四\n王五", true, "张三 李四王五"},
      // A spaced-out line has many gaps but is joined all the same.
      {"张 三 李 四\n王五", true, "张三李四王五"},
  });
}

TEST(ReflowTest, ContinuesNumbersBrokenOverTheLineEnd) {
  check_cases({
      {"联系电话：138 0013\n8000", true, "联系电话：138 00138000"},
      // Word gaps and a next line starting with digits and a space would keep the break.
      {"账号 6222 0200\n1234 5678", true, "账号 6222 02001234 5678"},
      {"Tel 138 0013\n8000 now", true, "Tel 138 00138000 now"},
      // A trailing hyphen continues the number although it is no letter or digit.
      {"电话 010-\n12345678", true, "电话 010-12345678"},
      // One digit is not yet a number run.
      {"第 5\n6 号", true, std::nullopt},
      // A numbered item on the next line is not a continuation.
      {"编号 12\n1. 第一条", true, std::nullopt},
      {"Tel 138 0013\n8000", false, std::nullopt},
  });
}

TEST(ReflowTest, CarriageReturnLineFeedBreaksReflowLikeLineFeeds) {
  check_cases({
      {"我们今天\r\n去北京", true, "我们今天去北京"},
      {"张三\r\n地址：北京市", true, std::nullopt},
      {"我们\r\n\r\n去北京", true, std::nullopt},
      {"我们今天 \r\n去北京", true, std::nullopt},
      // A kept break is copied whole, carriage return included.
      {"张 三 李 四\r\n你好", false, "张三李四\r\n你好"},
      {"We met John Smith\r\nyesterday", true, std::nullopt},
      // A carriage return that is not before a line feed stays white space inside its line.
      {"我们今天\r去北京", true, std::nullopt},
  });
}

TEST(ReflowTest, MapPointsAtInputPositions) {
  struct MapCase {
    const char* input;
    bool join;
    std::vector<std::uint64_t> map;
  };
  const MapCase cases[] = {
      {"张 三 的 地 址 在 北 京", false, {0, 2, 4, 6, 8, 10, 12, 14}},
      {"我们\n今天\n去北京", true, {0, 1, 3, 4, 6, 7, 8}},
      {"我们今天\r\n去北京", true, {0, 1, 2, 3, 6, 7, 8}},
      {"张 三 李 四\r\n你好", false, {0, 2, 4, 6, 7, 8, 9, 10}},
  };
  for (const MapCase& c : cases) {
    SCOPED_TRACE(c.input);
    const std::optional<Reflowed> got = reflow_text(decode_utf8(c.input), c.join);
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(got->map.entries(), c.map);
  }
}

// Hard-wrapped paragraphs lose their blank lines before the lines are joined; the map goes back
// through both steps to the input.
TEST(ReflowTest, HardWrappedParagraphsCloseUpThenJoin) {
  std::string input;
  std::string expected;
  for (int k = 0; k < 8; ++k) {
    input += k == 0 ? "" : "\n\n";
    input += "我们今天\n去北京";
    expected += "我们今天去北京";
  }
  const std::u32string chars = decode_utf8(input);
  const std::optional<Reflowed> got = second_text(chars, true);
  ASSERT_TRUE(got.has_value());
  EXPECT_EQ(to_utf8(got->text), expected);
  ASSERT_EQ(got->map.size(), got->text.size());
  for (std::size_t k = 0; k < got->map.size(); ++k) {
    ASSERT_LT(got->map[k], chars.size());
    EXPECT_EQ(chars[got->map[k]], got->text[k]) << "at " << k;
    if (k > 0) {
      EXPECT_LT(got->map[k - 1], got->map[k]) << "at " << k;
    }
  }
}

}  // namespace
}  // namespace kovra
