#include <gtest/gtest.h>

#include <string>

#include "kovra/masking.h"

namespace kovra {
namespace {

MaskSession table(std::initializer_list<std::pair<const std::string, std::string>> entries) {
  MaskSession s;
  for (const auto& [key, original] : entries) s.entries.emplace(key, original);
  return s;
}

TEST(RestoreTest, LoosePlaceholdersRestoreAndUnknownOnesStay) {
  const MaskSession s = table({{"[人名1]", "张三"},
                               {"[IP2]", "10.0.0.1"},
                               {"[QQ1]", "12345"},
                               {"[人名A1]", "混合"},
                               {"[㐀名1]", "扩展"}});
  struct Case {
    std::string text;
    std::string expected;
  };
  const Case cases[] = {
      {"[人名1]", "张三"},
      {"【人名1】", "张三"},
      {"［人名1］", "张三"},
      {"[ 人名 1 ]", "张三"},
      {"【人名1]", "张三"},
      {"[人名 1】", "张三"},
      {"[\t人名\u30001\n]", "张三"},  // any Unicode white space
      {"[人名7]", "[人名7]"},
      {"[人名01]", "[人名01]"},
      {"[人名１]", "[人名１]"},
      {"[人名]", "[人名]"},
      {"[1]", "[1]"},
      {"[人名1", "[人名1"},
      {"人名1]", "人名1]"},
      {"[[人名1]]", "[张三]"},
      {"【[人名1]", "【张三"},
      {"[IP2]与[QQ1]", "10.0.0.1与12345"},
      {"[人名A1]", "混合"},  // names may mix Han and ASCII letters
      {"[㐀名1]", "扩展"},   // Han script beyond the CJK block
      {"见[人名1]和[人名1]。", "见张三和张三。"},
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(restore_text(c.text, s), c.expected) << c.text;
  }
}

TEST(RestoreTest, TextWithNothingToRestoreComesBackByteIdentical) {
  const MaskSession s = table({{"[人名1]", "张三"}});
  const std::string texts[] = {"plain text [x] 【】 ［人名］ [人名7] \r\n", std::string("a\0b", 3),
                               "😀【人名 】"};
  for (const std::string& text : texts) EXPECT_EQ(restore_text(text, s), text) << text;
}

TEST(RestoreTest, UserReplacementsRestoreLongestFirst) {
  MaskSession s = table({{"[人名1]", "张三"}, {"客户", "王五"}, {"客户甲", "李四"}});
  s.custom.push_back({"王五", Kind::Person, "客户"});
  s.custom.push_back({"李四", Kind::Person, "客户甲"});
  struct Case {
    std::string text;
    std::string expected;
  };
  const Case cases[] = {
      {"客户甲说", "李四说"},
      {"客户说", "王五说"},
      {"客户客户甲", "王五李四"},
      {"[人名1]对客户甲说", "张三对李四说"},
      {"无", "无"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(restore_text(c.text, s), c.expected) << c.text;
  }
}

TEST(RestoreTest, UserReplacementsLeaveRestoredOriginalsAlone) {
  // The second phase only touches text the first phase left unchanged: an original that happens
  // to contain a user replacement text is not changed again, and no replacement is matched
  // across a restored placeholder.
  MaskSession s = table({{"[机构1]", "客户服务中心"}, {"客户", "王五"}, {"AB", "赵六"}});
  s.custom.push_back({"王五", Kind::Person, "客户"});
  s.custom.push_back({"赵六", Kind::Person, "AB"});
  EXPECT_EQ(restore_text("[机构1]的客户", s), "客户服务中心的王五");
  EXPECT_EQ(restore_text("A[机构1]B", s), "A客户服务中心B");
  // An unknown placeholder stays as written and is ordinary text for the second phase.
  EXPECT_EQ(restore_text("A[人名9]B客户", s), "A[人名9]B王五");
}

// A replacement text that is also an ordinary word is turned back everywhere: the outcome names
// it with its count, so that the user can be told.
TEST(RestoreTest, CountsTheReplacementTextsItTurnsBack) {
  MaskSession s = table({{"[人名1]", "张三"}, {"的", "李四"}, {"客户", "王五"}});
  s.custom.push_back({"王五", Kind::Person, "客户"});
  s.custom.push_back({"李四", Kind::Person, "的"});
  struct Case {
    std::string text;
    std::string expected;
    std::vector<RestoredReplacement> turned_back;
  };
  const Case cases[] = {
      {"的说：我的客户的事", "李四说：我李四王五李四事", {{"客户", 1}, {"的", 3}}},
      {"[人名1]来了", "张三来了", {}},
      {"[人名1]的", "张三李四", {{"的", 1}}},
      {"无", "无", {}},
  };
  for (const Case& c : cases) {
    const RestoreOutcome outcome = restore_text_counted(c.text, s);
    EXPECT_EQ(outcome.text, c.expected) << c.text;
    EXPECT_EQ(outcome.text, restore_text(c.text, s)) << c.text;
    EXPECT_EQ(outcome.replacements, c.turned_back) << c.text;
  }
  EXPECT_TRUE(restore_text_counted("[人名1]", table({{"[人名1]", "张三"}})).replacements.empty());
}

TEST(RestoreTest, EqualReplacementTextsEarlierOverrideWins) {
  MaskSession s;
  s.custom.push_back({"王五", Kind::Person, "客户"});
  s.custom.push_back({"王五公司", Kind::Org, "客户"});
  EXPECT_EQ(restore_text("客户", s), "王五");
}

TEST(RestoreTest, EmptiedSessionLeavesPlaceholders) {
  const MaskSession s;
  EXPECT_EQ(restore_text("[人名1]【手机号2】", s), "[人名1]【手机号2】");
}

}  // namespace
}  // namespace kovra
