#include "aliases/aliases.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "kovra/text.h"

namespace kovra {
namespace {

// A found span over the first occurrence of `what` in `text` (given in characters).
struct Found {
  std::string_view what;
  Kind kind;
};

std::vector<Span> spans_of(const TextIndex& index, const std::vector<Found>& found) {
  std::vector<Span> spans;
  for (const Found& f : found) {
    const std::size_t byte = index.text.find(f.what);
    EXPECT_NE(byte, std::string_view::npos) << f.what;
    const std::uint64_t start = index.char_at_byte(byte);
    spans.push_back(Span{start, start + utf8_length(f.what), f.kind, Source::Rule});
  }
  return spans;
}

// The alias spans as "text:Kind@start", in output order; every span must be of source Dict.
std::vector<std::string> mentions(std::string_view text, const std::vector<Found>& found) {
  const TextIndex index = index_text(text);
  std::vector<std::string> out;
  for (const Span& s : apply_aliases(index, spans_of(index, found))) {
    EXPECT_EQ(s.source, Source::Dict) << text;
    out.push_back(text_slice(index, s.start, s.end) + ":" + std::string(kind_name(s.kind)) + "@" +
                  std::to_string(s.start));
  }
  return out;
}

// The distinct alias texts with their kinds, as "text:Kind".
std::set<std::string> aliases(std::string_view text, const std::vector<Found>& found) {
  const TextIndex index = index_text(text);
  std::set<std::string> out;
  for (const Span& s : apply_aliases(index, spans_of(index, found))) {
    out.insert(text_slice(index, s.start, s.end) + ":" + std::string(kind_name(s.kind)));
  }
  return out;
}

TEST(AliasesTest, ChineseClauseMarksEveryMentionAliasByAlias) {
  // Aliases come in byte order of their text (华星 < 华星光电 < 深圳…), each left to right.
  const std::vector<std::string> expected = {"华星:Org@3",
                                             "华星:Org@19",
                                             "华星:Org@26",
                                             "华星光电:Org@3",
                                             "华星光电:Org@19",
                                             "华星光电:Org@26",
                                             "深圳市华星光电技术有限公司:Org@0"};
  EXPECT_EQ(mentions("深圳市华星光电技术有限公司（以下简称“华星光电”）。华星光电承诺。",
                     {{"深圳市华星光电技术有限公司", Kind::Org}}),
            expected);
}

TEST(AliasesTest, ChineseClauseItems) {
  struct Case {
    std::string_view text;
    std::vector<Found> found;
    std::set<std::string> expected;
  };
  const Case cases[] = {
      {"张三与李四（以下统称“甲公司”和“乙公司”）",
       {{"李四", Kind::Person}},
       {"李四:Person", "甲公司:Person", "乙公司:Person"}},
      // A title in book quotes and a generic party word are no aliases.
      {"王小明（以下简称“本人”或《合同》、“小明哥”）",
       {{"王小明", Kind::Person}},
       {"王小明:Person", "小明哥:Person"}},
      // 合称 is no clause word.
      {"王小明（以下合称“小明哥”）", {{"王小明", Kind::Person}}, {"王小明:Person"}},
      // The clause may follow the span after one character, not two.
      {"王小明，（简称“小明哥”）", {{"王小明", Kind::Person}}, {"王小明:Person", "小明哥:Person"}},
      {"王小明，，（简称“小明哥”）", {{"王小明", Kind::Person}}, {"王小明:Person"}},
      // Only Person and Org spans take clauses.
      {"北京市海淀区（简称“海淀”）", {{"北京市海淀区", Kind::Address}}, {}},
      // A clause sets its kind over a name found as a person elsewhere.
      {"张三文化传媒工作室（简称“张三”）。张三",
       {{"张三", Kind::Person}, {"张三文化传媒工作室", Kind::Org}},
       {"张三:Org", "张三文化传媒工作室:Org"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(aliases(c.text, c.found), c.expected) << c.text;
  }
}

TEST(AliasesTest, EnglishClause) {
  EXPECT_EQ(mentions("ABC Holdings Limited (hereinafter referred to as “ABC”). ABCD and ABC.",
                     {{"ABC Holdings Limited", Kind::Org}}),
            (std::vector<std::string>{"ABC:Org@0", "ABC:Org@50", "ABC:Org@66"}));
  struct Case {
    std::string_view text;
    std::set<std::string> expected;
  };
  const Case cases[] = {
      // Two characters between the span and the clause still count.
      {"ABC Holdings Limited, (the \"ABC\")", {"ABC:Org"}},
      {"ABC Holdings Limited (the “Company”)", {}},
      {"ABC Holdings Limited (“Acme Co”) Acme Co", {"Acme Co:Org"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(aliases(c.text, {{"ABC Holdings Limited", Kind::Org}}), c.expected) << c.text;
  }
}

TEST(AliasesTest, FoundNamesBecomeAliases) {
  struct Case {
    std::string_view text;
    std::vector<Found> found;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      // A mention that merely ends a common word (对方) is no name.
      {"方明来了。对方明天到，方明走了。",
       {{"方明", Kind::Person}},
       {"方明:Person@0", "方明:Person@11"}},
      // A mention followed by 路 is part of a place name.
      {"阳光说：我住在阳光路。", {{"阳光", Kind::Person}}, {"阳光:Person@0"}},
      // Five characters, a non-Han character, 某 or a false beginning make no person alias.
      {"欧阳娜娜娜", {{"欧阳娜娜娜", Kind::Person}}, {}},
      {"张3", {{"张3", Kind::Person}}, {}},
      {"张某", {{"张某", Kind::Person}}, {}},
      {"双方", {{"双方", Kind::Person}}, {}},
      // Residential compounds of 4 to 10 Han characters.
      {"住在幸福花园小区，幸福花园小区门口",
       {{"幸福花园小区", Kind::Address}},
       {"幸福花园小区:Address@2", "幸福花园小区:Address@9"}},
      {"幸福大街", {{"幸福大街", Kind::Address}}, {}},
      // An organisation name with white space, or a generic one, is no alias.
      {"ABC Holdings Limited", {{"ABC Holdings Limited", Kind::Org}}, {}},
      {"本单位", {{"本单位", Kind::Org}}, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(mentions(c.text, c.found), c.expected) << c.text;
  }
}

TEST(AliasesTest, NothingFoundOrSpansOutsideTheText) {
  const TextIndex index = index_text("张三来了");
  EXPECT_TRUE(apply_aliases(index, {}).empty());
  const std::vector<Span> bad = {Span{2, 9, Kind::Person, Source::Rule},
                                 Span{3, 1, Kind::Org, Source::Rule}};
  EXPECT_TRUE(apply_aliases(index, bad).empty());
}

TEST(AliasesTest, TrimQuotes) {
  struct Case {
    std::u32string_view text;
    std::u32string_view expected;
  };
  const Case cases[] = {
      {U"“华星”", U"华星"}, {U" 「『华星』」 ", U"华星"},
      {U"'ABC'", U"ABC"},   {U"‘A “B” C’", U"A “B” C"},
      {U"“”", U""},         {U"", U""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(trim_quotes(c.text), c.expected) << to_utf8(c.text);
  }
}

}  // namespace
}  // namespace kovra
