// Applying settings to the running state: the strict flag, switched-off kinds, the whitelist and
// its matcher, the user's rules, and the session's style with its renumbering.
#include "app/apply_settings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kovra/masking.h"
#include "records/settings_record.h"

namespace kovra {
namespace {

TEST(ApplySettings, StrictFlagAndSwitchedOffKinds) {
  struct Case {
    bool strict;
    std::vector<Kind> kinds;
  };
  // The lists must come out exactly as given, in order and with duplicates: {Region, Org, Region}
  // keeps both Regions. The empty list has to replace what was there, not mean "no change".
  const Case cases[] = {
      {true, {Kind::Email, Kind::Person}},
      {false, {}},
      {true, {Kind::Region, Kind::Org, Kind::Region}},
  };
  // The state is shared by the cases, so each call must overwrite the last one's result: the
  // second case clears the strict flag and the two kinds set by the first.
  AppState state;
  for (const Case& c : cases) {
    Settings settings;
    settings.strict = c.strict;
    settings.disabled_kinds = c.kinds;
    apply_settings(state, settings);
    EXPECT_EQ(state.strict.load(), c.strict);
    EXPECT_EQ(state.lock_engine()->disabled_kinds, c.kinds) << c.kinds.size();
  }
  EXPECT_FALSE(holds_state_lock(StateLock::Engine));
  EXPECT_FALSE(holds_state_lock(StateLock::Session));
}

TEST(ApplySettings, WhitelistWordsAndMatcher) {
  struct Case {
    std::string whitelist;
    std::vector<std::string> words;
  };
  // Each line is trimmed and blank lines are dropped, while repeated words stay. The first text
  // has six lines, three of them blank, leaving 词, 词 and 末. Trimming also covers the ideographic
  // space, the no-break space and the carriage return of CRLF endings.
  const Case cases[] = {
      {"词\n   \n\n\u3000\n  词 \n末", {"词", "词", "末"}},
      {"甲\r\n\t乙\u00a0\r\n", {"甲", "乙"}},
      {"\n \r\n\t\n\u3000", {}},
      {"", {}},
  };
  AppState state;
  for (const Case& c : cases) {
    // A matcher from an earlier whitelist never survives.
    Settings earlier;
    earlier.whitelist = "旧名";
    apply_settings(state, earlier);
    // Proves that there is an old matcher to get rid of; otherwise the checks below could pass
    // without any replacement.
    ASSERT_TRUE(state.lock_engine()->whitelist_matcher.has_value());

    Settings settings;
    settings.whitelist = c.whitelist;
    apply_settings(state, settings);
    // The guard lasts to the end of the loop body, so the next round's apply_settings starts with
    // the engine unlocked.
    auto engine = state.lock_engine();
    EXPECT_EQ(engine->whitelist, c.words) << c.whitelist;
    // Without words there is no matcher at all, so users of the engine must test for it before
    // searching.
    EXPECT_EQ(engine->whitelist_matcher.has_value(), !c.words.empty()) << c.whitelist;
    if (engine->whitelist_matcher) {
      EXPECT_TRUE(engine->whitelist_matcher->find_all("旧名").empty()) << c.whitelist;
    }
  }
}

TEST(ApplySettings, WhitelistMatchesLongestAndExactCase) {
  AppState state;
  Settings settings;
  settings.whitelist = "北京\n北京大学\nKovra";
  apply_settings(state, settings);
  auto engine = state.lock_engine();
  ASSERT_TRUE(engine->whitelist_matcher.has_value());
  const std::string text = "在北京大学，KOVRA 与 Kovra";
  // Each hit names its word by its index in the whitelist and its place by byte offsets. 北京 and
  // 北京大学 both begin at byte 3; the longer one wins and ends at byte 15, although it is listed
  // second. KOVRA differs in case and gives no hit.
  const std::vector<Matcher::Hit> hits = engine->whitelist_matcher->find_all(text);
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(hits[0].pattern, 1u);
  EXPECT_EQ(text.substr(hits[0].start, hits[0].end - hits[0].start), "北京大学");
  EXPECT_EQ(hits[1].pattern, 2u);
  EXPECT_EQ(text.substr(hits[1].start), "Kovra");
}

TEST(ApplySettings, UserRulesReplaceTheEnginesAndBadOnesAreLeftOut) {
  AppState state;
  Settings settings;
  settings.custom_rules = {
      {"工号", R"(工号\d{4})", Kind::Custom},
      {"坏的", "(未闭合", Kind::Person},
      {"空的", "", Kind::Custom},
      {"", R"(K-\d{3})", Kind::Phone},
  };
  // The unclosed group and the empty pattern are dropped without affecting their neighbours, so
  // the fourth rule ends up at index 1. An empty name is no reason to drop a rule.
  apply_settings(state, settings);
  {
    auto engine = state.lock_engine();
    ASSERT_EQ(engine->custom_rules.size(), 2u);
    EXPECT_EQ(engine->custom_rules[0].kind, Kind::Custom);
    EXPECT_EQ(engine->custom_rules[1].kind, Kind::Phone);
    std::vector<Span> spans;
    // Spans count characters, not bytes: 工号1234 is 2 + 4 = 6 characters, though 10 bytes in UTF-8.
    // The comma takes position 6 and K-567 covers 7 to 12, with the end exclusive.
    find_custom_rule_spans(engine->custom_rules, index_text("工号1234，K-567"), spans);
    ASSERT_EQ(spans.size(), 2u);
    EXPECT_EQ(spans[0], (Span{0, 6, Kind::Custom, Source::User}));
    EXPECT_EQ(spans[1], (Span{7, 12, Kind::Phone, Source::User}));
  }
  // Default settings carry no rules, and applying them empties the engine's list. The block above
  // has to end first to give back the engine lock.
  apply_settings(state, Settings{});
  EXPECT_TRUE(state.lock_engine()->custom_rules.empty());
}

// A session whose bookkeeping does not match its mapping table, so a renumbering shows.
void seed_session(AppState& state, Style style) {
  auto session = state.lock_session();
  session->style = style;
  session->entries = {{"[人名3]", "张三"}, {"[电话1]", "13812345678"}};
  session->counters.clear();
  session->assigned.clear();
}

TEST(ApplySettings, StyleChangeRenumbersAndSameStyleLeavesTheSession) {
  struct Case {
    Style before;
    Style after;
    bool reindexed;
  };
  const Case cases[] = {
      {Style::Placeholder, Style::Partial, true}, {Style::Partial, Style::Stars, true},
      {Style::Stars, Style::Placeholder, true},   {Style::Placeholder, Style::Placeholder, false},
      {Style::Stars, Style::Stars, false},
  };
  for (const Case& c : cases) {
    const std::string what = std::to_string(int(c.before)) + " -> " + std::to_string(int(c.after));
    // A fresh state for each case, as a renumbering in one would fill the bookkeeping that the
    // "unchanged" cases expect to find empty.
    AppState state;
    seed_session(state, c.before);
    Settings settings;
    settings.style = c.after;
    apply_settings(state, settings);

    auto session = state.lock_session();
    EXPECT_EQ(session->style, c.after) << what;
    EXPECT_EQ(session->entries.size(), 2u) << what;
    if (c.reindexed) {
      // The 3 is read from the token [人名3] in the table. Counting the people would give 1, and the
      // next token could then collide with an existing one.
      EXPECT_EQ(session->counters[Kind::Person], 3u) << what;
      auto hit = session->assigned.find(KindTextView{Kind::Person, "张三"});
      ASSERT_NE(hit, session->assigned.end()) << what;
      EXPECT_EQ(hit->second, "[人名3]") << what;
    } else {
      // The bookkeeping left empty by seed_session is the sign that the session was not touched; a
      // renumbering would have filled it from the two entries.
      EXPECT_TRUE(session->counters.empty()) << what;
      EXPECT_TRUE(session->assigned.empty()) << what;
    }
  }
}

TEST(ApplySettings, SchemeDefaultsToGeneral) {
  EXPECT_EQ(kDefaultScheme, "general");
  // The JSON leaves the scheme out, so the value checked below is the one that parsing falls back
  // to.
  Result<Settings> settings = parse_settings(R"({"auto_update": false})");
  ASSERT_TRUE(settings.has_value());
  EXPECT_EQ(settings->scheme, kDefaultScheme);
}

}  // namespace
}  // namespace kovra
