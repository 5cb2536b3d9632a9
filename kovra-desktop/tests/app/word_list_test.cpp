// The word list's line grammar as the engine receives it.
#include "app/word_list.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kovra {
namespace {

using Words = std::vector<std::pair<std::string, Kind>>;

// Each case compares the full list of words and kinds in order, so a repeated line has to come
// through as two entries and a blank line as none.
TEST(ApplyCustomDict, FollowsTheLineGrammar) {
  struct Case {
    std::string_view text;
    Words words;
  };
  // Only the second field decides the kind: in "张三,,人名" it is empty, so the word becomes Custom
  // although the third field names a kind.
  const Case cases[] = {
      {"张三，人名", {{"张三", Kind::Person}}},
      {"张三\t人名\t备注", {{"张三", Kind::Person}}},
      {"张三,不是类型", {{"张三", Kind::Custom}}},
      {"张三", {{"张三", Kind::Custom}}},
      {" 张三 , 人名 ", {{"张三", Kind::Person}}},
      {"张三,,人名", {{"张三", Kind::Custom}}},
      {"，人名", {}},
      {"\n  \n", {}},
      {"", {}},
      {"张三\r\n李四,人名\r\n", {{"张三", Kind::Custom}, {"李四", Kind::Person}}},
      {"张三\n李四,人名\n", {{"张三", Kind::Custom}, {"李四", Kind::Person}}},
      {"张三\n张三", {{"张三", Kind::Custom}, {"张三", Kind::Custom}}},
  };
  for (const Case& c : cases) {
    Engine engine = engine_new();
    // None of the expected lists holds this word, so the second call has to replace the list, even
    // when its text is empty.
    apply_custom_dict(engine, "旧词");
    apply_custom_dict(engine, c.text);
    EXPECT_EQ(engine.dictionary.words, c.words) << '"' << c.text << '"';
  }
}

}  // namespace
}  // namespace kovra
