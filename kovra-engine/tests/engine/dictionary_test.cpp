#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "kovra/engine.h"
#include "kovra/text.h"

namespace kovra {
namespace {

using Entries = std::vector<std::pair<std::string, Kind>>;

TEST(DictionaryTest, ParsesWordListLines) {
  struct Case {
    std::string text;
    Entries expected;
  };
  const Case cases[] = {
      {"张三\n张三,人名\n张三，人名\n张三\t人名",
       {{"张三", Kind::Custom},
        {"张三", Kind::Person},
        {"张三", Kind::Person},
        {"张三", Kind::Person}}},
      // Unknown and empty labels give Custom; anything after a second separator is ignored.
      {"张三,未知", {{"张三", Kind::Custom}}},
      {"张三,", {{"张三", Kind::Custom}}},
      {"张三,人名,备注", {{"张三", Kind::Person}}},
      {"张三,人名，备注\t机构", {{"张三", Kind::Person}}},
      {"北京大学\t机构,人名", {{"北京大学", Kind::Org}}},
      // Lines without a word add nothing.
      {"   \n,人名\n\n\t\n", {}},
      // Blanks around word and label (including U+3000) are trimmed.
      {"  张三  , 人名 ", {{"张三", Kind::Person}}},
      {"\u3000李四\u3000，\u3000机构", {{"李四", Kind::Org}}},
      // CRLF line ends parse like LF, also on the last line.
      {"张三,人名\r\n李四,机构\r\n", {{"张三", Kind::Person}, {"李四", Kind::Org}}},
      {"王五,IP\r", {{"王五", Kind::Ip}}},
      // Labels compare exactly.
      {"王五,ip", {{"王五", Kind::Custom}}},
      {"", {}},
  };
  for (const Case& c : cases) {
    const Dictionary d = parse_dictionary(c.text);
    EXPECT_EQ(d.words, c.expected) << c.text;
    EXPECT_FALSE(d.matcher.has_value());
  }
}

TEST(DictionaryTest, AddTrimsAndDiscardsTheMatcher) {
  Dictionary d;
  dictionary_add(d, "  北京 ", Kind::Address);
  const std::string text = "北京";
  ASSERT_EQ(dictionary_find(d, index_text(text)).size(), 1u);
  ASSERT_TRUE(d.matcher.has_value());
  dictionary_add(d, " \t ", Kind::Person);  // blank: ignored, matcher kept
  EXPECT_TRUE(d.matcher.has_value());
  dictionary_add(d, "北京", Kind::Person);  // duplicate: appended, matcher discarded
  EXPECT_FALSE(d.matcher.has_value());
  EXPECT_EQ(d.words, (Entries{{"北京", Kind::Address}, {"北京", Kind::Person}}));
}

TEST(DictionaryTest, FindsLeftmostLongestHitsInCharacterPositions) {
  struct Case {
    std::string list;
    std::string text;
    std::vector<Span> expected;
  };
  const Case cases[] = {
      {"北京\n北京大学,机构", "我在北京大学", {{2, 6, Kind::Org, Source::User}}},
      {"北京\n北京大学,机构", "北京", {{0, 2, Kind::Custom, Source::User}}},
      {"ABC,编号", "abc ABC", {{4, 7, Kind::OtherId, Source::User}}},
      // The earlier line decides the kind of equal words.
      {"张三,人名\n张三,机构",
       "张三是张三",
       {{0, 2, Kind::Person, Source::User}, {3, 5, Kind::Person, Source::User}}},
      {"a中\n中b", "xa中b", {{1, 3, Kind::Custom, Source::User}}},
  };
  for (const Case& c : cases) {
    Dictionary d = parse_dictionary(c.list);
    EXPECT_EQ(dictionary_find(d, index_text(c.text)), c.expected) << c.list << " | " << c.text;
  }
}

TEST(DictionaryTest, EmptyListFindsNothingAndBuildsNoMatcher) {
  Dictionary d = parse_dictionary("\n \n");
  EXPECT_TRUE(dictionary_find(d, index_text("任何文字")).empty());
  EXPECT_FALSE(d.matcher.has_value());
}

}  // namespace
}  // namespace kovra
