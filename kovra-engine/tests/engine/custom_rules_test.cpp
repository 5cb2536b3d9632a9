#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "kovra/engine.h"
#include "kovra/messages.h"
#include "kovra/text.h"

namespace kovra {
namespace {

// The message of a rejected pattern, or "" when it was accepted.
std::string rejection(std::string_view pattern) {
  auto result = compile_rule(pattern);
  auto* message = std::get_if<std::string>(&result);
  return message ? *message : std::string();
}

TEST(CustomRulesTest, MessagesAreTheSystemTexts) {
  EXPECT_EQ(kRuleSyntaxErrorPrefix, "写法有误：");
  EXPECT_EQ(kRuleMatchesEmpty, "这条规则能匹配空内容，请写得具体一些");
  EXPECT_EQ(kRuleTooBroad, "这条规则太宽泛，会把大段普通文字也替换掉");
  EXPECT_EQ(kRuleSampleSentence.size(), 57u);
  EXPECT_EQ(utf8_length(kRuleSampleSentence), 25u);
}

TEST(CustomRulesTest, CompileRuleAcceptsOrNamesTheFault) {
  struct Case {
    std::string pattern;
    std::string_view message;  // "" = accepted
  };
  const Case cases[] = {
      {"", kRuleMatchesEmpty},
      {"(abc)?", kRuleMatchesEmpty},
      {"\\d*", kRuleMatchesEmpty},
      {".", ""},
      {"..............", ""},              // 14
      {"...............", kRuleTooBroad},  // 15
      {".+", kRuleTooBroad},
      {"\\p{Han}+", ""},      // first match 这是一段普通的中文句子: 11 characters
      {"[\\p{Han}，]+", ""},  // 这是一段普通的中文句子，包含: 14
      {"[\\p{Han}， ]+", kRuleTooBroad},  // the same and a space: 15
      {"\\d{6}", ""},
      {"\\bcase\\b", ""},  // a word boundary (the other back end)
      {" \\d{6} ", ""},    // used as written, not trimmed
  };
  for (const Case& c : cases) {
    EXPECT_EQ(rejection(c.pattern), c.message) << c.pattern;
  }
  for (std::string_view bad : {"[abc", "(abc", "a{2,1}", "\\p{NoSuchClass}"}) {
    const std::string message = rejection(bad);
    EXPECT_TRUE(message.starts_with(kRuleSyntaxErrorPrefix)) << bad << " → " << message;
    EXPECT_GT(message.size(), kRuleSyntaxErrorPrefix.size()) << bad;
    EXPECT_EQ(message.find('\n'), std::string::npos) << bad;
  }
}

TEST(CustomRulesTest, CompileRuleRefusesPatternsBeyondTheSizeLimit) {
  // Every Unicode class costs hundreds of instructions; a thousand of them exceed 1 MiB. (No
  // counted repetition: that would be refused for its count, not its size.)
  std::string huge;
  for (int i = 0; i < 1000; ++i) huge += "\\p{L}";
  EXPECT_TRUE(rejection(huge).starts_with(kRuleSyntaxErrorPrefix));
}

TEST(CustomRulesTest, SetCustomRulesKeepsAcceptedRulesAndReportsTheRest) {
  Engine engine;
  engine.custom_rules.push_back(CompiledRule{std::get<Regex>(compile_rule("x+y")), Kind::Money});
  const auto messages = set_custom_rules(engine, {{"", Kind::Custom},
                                                  {"[abc", Kind::Custom},
                                                  {"  ", Kind::Custom},
                                                  {"\\d{6}", Kind::Postcode},
                                                  {"a?", Kind::Custom}});
  ASSERT_EQ(engine.custom_rules.size(), 1u);
  EXPECT_EQ(engine.custom_rules[0].kind, Kind::Postcode);
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0].first, 1u);
  EXPECT_TRUE(messages[0].second.starts_with(kRuleSyntaxErrorPrefix));
  EXPECT_EQ(messages[1], (std::pair<std::size_t, std::string>{4, std::string(kRuleMatchesEmpty)}));
}

TEST(CustomRulesTest, RuleMatchesListsGroupOrWholeMatchUpToFifty) {
  std::string sample;
  for (int i = 0; i < 60; ++i) sample += "号" + std::to_string(i) + "；";
  auto whole = rule_matches("号\\d+", sample);
  ASSERT_TRUE(std::holds_alternative<std::vector<std::string>>(whole));
  const auto& texts = std::get<std::vector<std::string>>(whole);
  ASSERT_EQ(texts.size(), 50u);
  EXPECT_EQ(texts.front(), "号0");
  EXPECT_EQ(texts.back(), "号49");

  auto grouped = rule_matches("号(\\d+)", "号12和号3");
  EXPECT_EQ(std::get<std::vector<std::string>>(grouped), (std::vector<std::string>{"12", "3"}));
  // Group 1 took part but is empty: an empty text; group absent: the whole match.
  auto empty_group = rule_matches("(x?)y|z", "ayz");
  EXPECT_EQ(std::get<std::vector<std::string>>(empty_group), (std::vector<std::string>{"", "z"}));

  EXPECT_EQ(std::get<std::string>(rule_matches(".+", "abc")), kRuleTooBroad);
}

TEST(CustomRulesTest, RuleSpansUseGroupOneAndSkipEmptyRanges) {
  struct Case {
    std::string pattern;
    std::string text;
    std::vector<Span> expected;
  };
  const Case cases[] = {
      {"(\\d+)号", "门牌12号", {{2, 4, Kind::Money, Source::User}}},
      {"\\d+号", "门牌12号", {{2, 5, Kind::Money, Source::User}}},
      {"(x?)y", "yxy", {{1, 2, Kind::Money, Source::User}}},
      {"(\\d+)号|室",
       "3号室",
       {{0, 1, Kind::Money, Source::User}, {2, 3, Kind::Money, Source::User}}},
      {"abc", "无", {}},
  };
  for (const Case& c : cases) {
    std::vector<CompiledRule> rules;
    rules.push_back(CompiledRule{std::get<Regex>(compile_rule(c.pattern)), Kind::Money});
    std::vector<Span> out;
    find_custom_rule_spans(rules, index_text(c.text), out);
    EXPECT_EQ(out, c.expected) << c.pattern << " | " << c.text;
  }
}

TEST(CustomRulesTest, RuleSpansAreAppendedRuleByRule) {
  Engine engine;
  ASSERT_TRUE(
      set_custom_rules(engine, {{"\\d{3}", Kind::Number}, {"张\\p{Han}", Kind::Person}}).empty());
  std::vector<Span> out = {{0, 1, Kind::Org, Source::Rule}};
  find_custom_rule_spans(engine.custom_rules, index_text("张三 123 张四 456"), out);
  EXPECT_EQ(out, (std::vector<Span>{{0, 1, Kind::Org, Source::Rule},
                                    {3, 6, Kind::Number, Source::User},
                                    {10, 13, Kind::Number, Source::User},
                                    {0, 2, Kind::Person, Source::User},
                                    {7, 9, Kind::Person, Source::User}}));
}

}  // namespace
}  // namespace kovra
