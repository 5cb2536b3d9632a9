/*
 * Exercises user-written search patterns from compilation to the spans and messages they lead to.
 * A pattern goes through compile_rule, which yields either a Regex or a message for the user;
 * set_custom_rules does this for a list and stores the accepted rules in an Engine, and
 * find_custom_rule_spans searches an indexed text with them. rule_matches and check_rules work on
 * bare patterns, without an Engine. The budget test that checks the log reads a static list of
 * notices, which collect_notices empties and then fills through the regex notice hook.
 */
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
  // get_if gives null when the result holds a Regex, so an accepted pattern becomes "" and fits
  // into the same table as the refusals.
  auto* message = std::get_if<std::string>(&result);
  return message ? *message : std::string();
}

TEST(CustomRulesTest, MessagesAreTheSystemTexts) {
  EXPECT_EQ(kRuleOverBudget,
            "这条规则在这段文字上太费时，超出了每条规则的匹配工作量上限，已停止查找；"
            "请把规则写得更具体一些");
  EXPECT_EQ(kRuleTooMany, "自定义规则最多只能有 50 条，请删掉一些再保存");
  EXPECT_EQ(kMaxCustomRules, 50u);
  EXPECT_EQ(kRuleSyntaxErrorPrefix, "写法有误：");
  EXPECT_EQ(kRuleMatchesEmpty, "这条规则能匹配空内容，请写得具体一些");
  EXPECT_EQ(kRuleTooBroad, "这条规则太宽泛，会把大段普通文字也替换掉");
  // If its characters take one or three bytes, 57 bytes and 25 characters mean 16 of three and 9
  // of one (48 + 9). The breadth cases in the next test depend on this wording, so a changed
  // sentence shifts their limits.
  EXPECT_EQ(kRuleSampleSentence.size(), 57u);
  EXPECT_EQ(utf8_length(kRuleSampleSentence), 25u);
}

TEST(CustomRulesTest, CompileRuleAcceptsOrNamesTheFault) {
  struct Case {
    std::string pattern;
    std::string_view message;  // "" = accepted
  };
  // Breadth is measured in characters on the first match in the sample sentence: 14 pass, 15 are
  // refused.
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
  // `\C` (one byte of a character) is refused too.
  for (std::string_view bad : {"[abc", "(abc", "a{2,1}", "\\p{NoSuchClass}", "a\\Cb"}) {
    const std::string message = rejection(bad);
    EXPECT_TRUE(message.starts_with(kRuleSyntaxErrorPrefix)) << bad << " → " << message;
    // The prefix alone would not tell the user what is wrong, so a reason has to follow it, on a
    // single line.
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
  // This rule must be gone afterwards: the size of 1 below shows that set_custom_rules replaces
  // the list instead of adding to it.
  engine.custom_rules.push_back(CompiledRule{std::get<Regex>(compile_rule("x+y")), Kind::Money});
  // The blank patterns at 0 and 2 are skipped without a message, although compile_rule refuses ""
  // when asked directly. Messages carry the position in the list as given, blanks included, so the
  // faults are reported at 1 and 4.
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
  // Sixty matches are ten more than the list may hold; the numbers show that the first fifty are
  // kept, 号0 to 号49.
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

  // A pattern that does not compile comes back as the string alternative, with the message of
  // compile_rule.
  EXPECT_EQ(std::get<std::string>(rule_matches(".+", "abc")), kRuleTooBroad);
}

TEST(CustomRulesTest, RuleSpansUseGroupOneAndSkipEmptyRanges) {
  struct Case {
    std::string pattern;
    std::string text;
    std::vector<Span> expected;
  };
  // Positions count characters, not bytes: 门牌 takes six bytes, yet the number after it starts at
  // 2. In "yxy" the first y matches with an empty group and gives no span; the next match is xy,
  // whose group is the x at 1..2. Where group 1 took no part, as for 室, the whole match is marked.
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
  // The span already present must stay in front, so the search neither clears nor sorts the list.
  // The Person spans at 0 and 7 follow the Number spans at 3 and 10 because their rule comes
  // second.
  std::vector<Span> out = {{0, 1, Kind::Org, Source::Rule}};
  find_custom_rule_spans(engine.custom_rules, index_text("张三 123 张四 456"), out);
  EXPECT_EQ(out, (std::vector<Span>{{0, 1, Kind::Org, Source::Rule},
                                    {3, 6, Kind::Number, Source::User},
                                    {10, 13, Kind::Number, Source::User},
                                    {0, 2, Kind::Person, Source::User},
                                    {7, 9, Kind::Person, Source::User}}));
}

// Notices handed to the regex notice hook (the application's log).
std::vector<std::string>& notices() {
  // keep_notice is handed nothing but the text, so the list it writes to must be reachable from
  // outside a test.
  static std::vector<std::string> seen;
  return seen;
}
void keep_notice(std::string_view notice) { notices().emplace_back(notice); }

// Runs `body` with notices collected.
template <class Body>
std::vector<std::string> collect_notices(Body&& body) {
  // The list survives from call to call; without this, notices of an earlier body would be counted
  // again.
  notices().clear();
  set_regex_notice_hook(&keep_notice);
  body();
  set_regex_notice_hook(nullptr);
  // Returned by value, so the caller's copy is untouched when the next call clears the list.
  return notices();
}

// Two rules that cost more than their budget on these texts: RE2 rescanning the rest of the line
// after every match, PCRE2 backtracking at every word.
struct Costly {
  std::string pattern;
  std::string text;
  std::size_t match_step;  // the matches lie this many characters apart
  std::string cheap_text;  // a text the same rule searches well within its budget
};
std::vector<Costly> costly_rules() {
  // Each step adds 19 characters, so the loop ends at 1,000,008, after 52,632 words. In a word,
  // (?:a+)+ can split the 18 letters in 2^17 = 131,072 ways before the missing c rules them out;
  // only then does aa match at the word's start.
  std::string runs;
  while (runs.size() < 1'000'000) runs += std::string(18, 'a') + " ";
  // The text has no y, so .*y looks through all remaining characters before x can match one of
  // them, and the work grows with the square of the length.
  return {{".*y|x", std::string(200'000, 'x'), 1, std::string(100, 'x')},
          {R"(\b(?:(?:a+)+c|aa))", runs, 19, "aa aaa aaaa"}};
}

TEST(CustomRulesTest, ARuleOverItsBudgetKeepsWhatItFoundAndIsLoggedOnceByName) {
  for (const Costly& c : costly_rules()) {
    Engine engine;
    // The same pattern is entered with and without a name: the unnamed rule is logged by its
    // position counted from 1, 第2条.
    ASSERT_TRUE(set_custom_rules(
                    engine, {{c.pattern, Kind::OtherId, "工号规则"}, {c.pattern, Kind::OtherId}})
                    .empty())
        << c.pattern;
    const TextIndex index = index_text(c.text);
    std::vector<Span> spans;
    const std::vector<std::string> logged = collect_notices([&] {
      find_custom_rule_spans(engine.custom_rules, index, spans);
      find_custom_rule_spans(engine.custom_rules, index, spans);  // a second text: not again
    });
    EXPECT_EQ(logged,
              (std::vector<std::string>{
                  "自定义规则「工号规则」超出了匹配工作量上限，这段文字余下的部分没有用它查找",
                  "自定义规则「第2条」超出了匹配工作量上限，这段文字余下的部分没有用它查找"}))
        << c.pattern;
    // What each rule found before it stopped is right: the first matches, in order.
    ASSERT_FALSE(spans.empty()) << c.pattern;
    EXPECT_EQ(spans[0].start, 0u) << c.pattern;
    // Two rules in two searches make four passes. A pass over the whole second text would find
    // 52,632 matches, four of them 210,528, so a smaller total proves that a pass stopped early.
    EXPECT_LT(spans.size(), 4 * c.text.size() / c.match_step) << c.pattern;
  }
}

TEST(CustomRulesTest, TestingARuleOverItsBudgetAnswersTheBudgetMessage) {
  for (const Costly& c : costly_rules()) {
    const auto answer = rule_matches(c.pattern, c.text);
    ASSERT_TRUE(std::holds_alternative<std::string>(answer)) << c.pattern;
    // Unlike find_custom_rule_spans, which keeps the matches found so far, rule_matches answers
    // with the message alone.
    EXPECT_EQ(std::get<std::string>(answer), kRuleOverBudget) << c.pattern;
    // The same rule on a short text lists its matches.
    const auto cheap_answer = rule_matches(c.pattern, c.cheap_text);
    EXPECT_TRUE(std::holds_alternative<std::vector<std::string>>(cheap_answer)) << c.pattern;
  }
}

TEST(CustomRulesTest, AtMostFiftyRulesAreInUse) {
  std::vector<UserRule> rules;
  std::vector<std::string> patterns;
  for (int i = 0; i < 1000; ++i) {
    std::string pattern = "工号" + std::to_string(i) + "\\d{6}";
    // This blanks 100 of the 1000 rules; of the other 900, 50 are used and 850 refused.
    if (i % 10 == 3) pattern = " ";  // blank ones do not count
    rules.push_back({pattern, Kind::OtherId});
    patterns.push_back(pattern);
  }
  Engine engine;
  const auto rejected = set_custom_rules(engine, rules);
  EXPECT_EQ(engine.custom_rules.size(), kMaxCustomRules);
  EXPECT_TRUE(too_many_rules(rules));
  ASSERT_EQ(rejected.size(), 900u - kMaxCustomRules);
  // Indexes 0 to 55 hold six blanks (3, 13, 23, 33, 43, 53) and fifty real rules, so the first
  // surplus one sits at 56.
  EXPECT_EQ(rejected.front().first, 56u);  // the 51st non-blank rule
  EXPECT_EQ(rejected.front().second, kRuleTooMany);

  const auto checked = check_rules(patterns);
  ASSERT_EQ(checked.size(), rejected.size());
  EXPECT_EQ(checked.front(), rejected.front());

  rules.resize(56);  // 50 non-blank rules
  EXPECT_FALSE(too_many_rules(rules));
  EXPECT_TRUE(set_custom_rules(engine, rules).empty());
  EXPECT_TRUE(check_rules({patterns.begin(), patterns.begin() + 56}).empty());
}

TEST(CustomRulesTest, ApplyingUnchangedRulesAgainReusesTheirCompiledForm) {
  Engine engine;
  ASSERT_TRUE(set_custom_rules(
                  engine, {{"工号\\d{6}", Kind::OtherId, "工号"}, {"\\p{L}{3}\\d", Kind::Custom}})
                  .empty());
  // The address of this string stands for the identity of the compiled form; it is only compared
  // later, not read through.
  const std::string* compiled = &engine.custom_rules[1].regex.translated();
  // The former second rule returns in first place with another kind and name, so reuse must go by
  // the pattern, while kind and name are taken from the new list.
  ASSERT_TRUE(
      set_custom_rules(engine, {{"\\p{L}{3}\\d", Kind::Number, "编号"}, {"新\\d+", Kind::Custom}})
          .empty());
  ASSERT_EQ(engine.custom_rules.size(), 2u);
  EXPECT_EQ(&engine.custom_rules[0].regex.translated(), compiled);
  EXPECT_EQ(engine.custom_rules[0].kind, Kind::Number);
  EXPECT_EQ(engine.custom_rules[0].name, "编号");
  EXPECT_EQ(engine.custom_rules[1].pattern, "新\\d+");
}

}  // namespace
}  // namespace kovra
