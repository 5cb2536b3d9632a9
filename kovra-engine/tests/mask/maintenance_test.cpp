/*
 * Exercises how a session changes outside ordinary masking: override_replacement sets, changes or
 * clears one user replacement, merge_mapping folds in a parsed Mapping, and reindex_session
 * rebuilds the lookup tables. Two parts of MaskSession carry the state: `entries` maps a
 * replacement text to its original, and `custom` lists user records of original, kind and
 * replacement. The tests compare those parts directly, then call placeholder_for and restore_text
 * to see the effect on later masking and restoring. Some tests write `custom` or `entries` by hand
 * to reach states that the public calls would not produce alone.
 */
#include <gtest/gtest.h>

#include <string>

#include "kovra/masking.h"

namespace kovra {
namespace {

TEST(MaintenanceTest, OverrideTrimsAndClears) {
  struct Case {
    std::string replacement;
    std::string stored;  // empty: no user replacement afterwards
  };
  const Case cases[] = {
      {"  客户甲\u3000", "客户甲"},
      {"\t客户 甲\n", "客户 甲"},
      {"\u3000 \n", ""},
      {"", ""},
      {" 张三 ", ""},  // equal to the original after trimming
  };
  for (const Case& c : cases) {
    MaskSession s;
    // The first override plants a replacement, so every case changes or clears an existing one
    // instead of starting from nothing.
    ASSERT_TRUE(override_replacement(s, Kind::Person, "张三", "旧的")) << c.replacement;
    ASSERT_TRUE(override_replacement(s, Kind::Person, "张三", c.replacement)) << c.replacement;
    EXPECT_FALSE(s.entries.contains("旧的")) << c.replacement;
    if (c.stored.empty()) {
      EXPECT_TRUE(s.custom.empty()) << c.replacement;
      // No numbered placeholder was ever asked for here, so clearing has nothing to fall back on
      // and leaves the table empty.
      EXPECT_TRUE(s.entries.empty()) << c.replacement;
    } else {
      EXPECT_EQ(s.custom, (std::vector<ReplacementOverride>{{"张三", Kind::Person, c.stored}}));
      EXPECT_EQ(s.entries.at(c.stored), "张三") << c.replacement;
      EXPECT_EQ(placeholder_for(s, Kind::Person, "张三"), c.stored);
    }
  }
}

TEST(MaintenanceTest, ChangingAReplacementDropsTheOldEntryUnlessBracketed) {
  MaskSession s;
  ASSERT_TRUE(override_replacement(s, Kind::Person, "张三", "客户甲"));
  ASSERT_TRUE(override_replacement(s, Kind::Person, "张三", "客户乙"));
  EXPECT_FALSE(s.entries.contains("客户甲"));
  EXPECT_EQ(s.entries.at("客户乙"), "张三");
  // 客户甲 has lost its entry, so it passes through as plain text while 客户乙 is turned back.
  EXPECT_EQ(restore_text("客户甲和客户乙", s), "客户甲和张三");

  // A replacement written as a bracketed placeholder keeps its entry after it is changed, so text
  // masked with it earlier still restores. The loose spelling 【客户 1】 finds the same key.
  ASSERT_TRUE(override_replacement(s, Kind::Person, "李四", "[客户1]"));
  ASSERT_TRUE(override_replacement(s, Kind::Person, "李四", "客户丙"));
  EXPECT_EQ(s.entries.at("[客户1]"), "李四");
  EXPECT_EQ(restore_text("【客户 1】", s), "李四");
  // Four overrides leave two records: changing a replacement updates the record of its pair
  // instead of adding another.
  EXPECT_EQ(s.custom.size(), 2u);
}

TEST(MaintenanceTest, ClearingBringsBackTheEarlierPlaceholder) {
  MaskSession s;
  EXPECT_EQ(placeholder_for(s, Kind::Person, "张三"), "[人名1]");
  ASSERT_TRUE(override_replacement(s, Kind::Person, "张三", "客户甲"));
  EXPECT_EQ(placeholder_for(s, Kind::Person, "张三"), "客户甲");
  // The numbered entry survives underneath the override. Clearing uncovers it, so the next request
  // gives [人名1] again and not a new [人名2].
  ASSERT_TRUE(override_replacement(s, Kind::Person, "张三", ""));
  EXPECT_EQ(placeholder_for(s, Kind::Person, "张三"), "[人名1]");
  EXPECT_EQ(s.entries.at("[人名1]"), "张三");
}

TEST(MaintenanceTest, OverrideRefusesATextStandingForAnotherOriginal) {
  MaskSession s;
  EXPECT_EQ(placeholder_for(s, Kind::Person, "张三"), "[人名1]");
  ASSERT_TRUE(override_replacement(s, Kind::Person, "王五", "客户甲"));
  s.custom.push_back({"赵六", Kind::Org, "乙方"});  // merged from a file: not in `entries`
  // 李四 gets a replacement first, so that a refused call which had already dropped the old record
  // or entry would differ from `before`.
  ASSERT_TRUE(override_replacement(s, Kind::Person, "李四", "旧的"));
  const MaskSession before = s;

  EXPECT_FALSE(override_replacement(s, Kind::Person, "李四", "[人名1]"));
  // The clash is checked on the trimmed text: without its spaces this is 客户甲, which belongs to 王五.
  EXPECT_FALSE(override_replacement(s, Kind::Person, "李四", " 客户甲 "));
  // 乙方 stands only in `custom`, so this refusal shows that `entries` alone is not enough to find a
  // clash.
  EXPECT_FALSE(override_replacement(s, Kind::Person, "李四", "乙方"));
  EXPECT_EQ(s.custom, before.custom);
  EXPECT_EQ(s.entries, before.entries);

  // A text that stands for the same original is fine: its own placeholder, another kind's text.
  EXPECT_TRUE(override_replacement(s, Kind::Person, "张三", "[人名1]"));
  EXPECT_TRUE(override_replacement(s, Kind::Org, "王五", "客户甲"));
  EXPECT_TRUE(override_replacement(s, Kind::Person, "李四", "旧的"));
}

TEST(MaintenanceTest, MergeKeepsSessionEntriesAndContinuesNumbering) {
  MaskSession s;
  EXPECT_EQ(placeholder_for(s, Kind::Person, "张三"), "[人名1]");
  EXPECT_EQ(placeholder_for(s, Kind::Person, "李四"), "[人名2]");
  ASSERT_TRUE(override_replacement(s, Kind::Person, "张三", "客户甲"));

  // The import mixes clashing and new data: [人名1] and 张三 are already in the session, [人名5] and
  // [机构3] are ahead of its numbering, and the last two records are unusable because the
  // replacement is empty or equals the original.
  Mapping imported;
  imported.style = Style::Stars;
  imported.entries = {{"[人名1]", "别人"}, {"[人名5]", "王五"}, {"[机构3]", "某公司"}};
  imported.custom = {{"张三", Kind::Person, "客户乙"},
                     {"赵六", Kind::Person, "客户丁"},
                     {"钱七", Kind::Person, ""},
                     {"孙八", Kind::Person, "孙八"}};
  merge_mapping(s, imported);

  // The style of the session stays; the imported Stars is not taken over.
  EXPECT_EQ(s.style, Style::Placeholder);
  EXPECT_EQ(s.entries.at("[人名1]"), "张三");
  EXPECT_EQ(s.entries.at("[人名5]"), "王五");
  EXPECT_FALSE(s.entries.contains("客户丁"));  // merged records restore through `custom`
  EXPECT_EQ(s.custom, (std::vector<ReplacementOverride>{{"张三", Kind::Person, "客户甲"},
                                                        {"赵六", Kind::Person, "客户丁"}}));
  // Numbering goes on after the highest number known for the kind: 5 gives 6, although 3 and 4 are
  // free. For organisations 3 gives 4.
  EXPECT_EQ(placeholder_for(s, Kind::Person, "新人"), "[人名6]");
  // An imported entry is also known in the masking direction, so 王五 gets its existing key back and
  // uses up no number.
  EXPECT_EQ(placeholder_for(s, Kind::Person, "王五"), "[人名5]");
  EXPECT_EQ(placeholder_for(s, Kind::Org, "新公司"), "[机构4]");
  EXPECT_EQ(restore_text("客户丁", s), "赵六");
}

TEST(MaintenanceTest, MergedRecordsAreTheFirstForEachKindAndOriginal) {
  struct Case {
    std::vector<ReplacementOverride> session;
    std::vector<ReplacementOverride> imported;
    std::vector<ReplacementOverride> expected;
  };
  const Case cases[] = {
      // The first record of a pair wins, in the session or earlier in the file.
      {{},
       {{"张三", Kind::Person, "甲"}, {"张三", Kind::Person, "乙"}},
       {{"张三", Kind::Person, "甲"}}},
      {{{"张三", Kind::Person, "甲"}},
       {{"张三", Kind::Person, "乙"}, {"李四", Kind::Person, "丙"}},
       {{"张三", Kind::Person, "甲"}, {"李四", Kind::Person, "丙"}}},
      // The same text of two kinds is two pairs.
      {{{"张三", Kind::Person, "甲"}},
       {{"张三", Kind::Org, "乙"}},
       {{"张三", Kind::Person, "甲"}, {"张三", Kind::Org, "乙"}}},
      // Unusable records are passed over and do not claim their pair.
      {{},
       {{"张三", Kind::Person, ""}, {"张三", Kind::Person, "张三"}, {"张三", Kind::Person, "丁"}},
       {{"张三", Kind::Person, "丁"}}},
  };
  for (const Case& c : cases) {
    MaskSession s;
    s.custom = c.session;
    Mapping imported;
    imported.custom = c.imported;
    merge_mapping(s, imported);
    // The comparison covers order too: session records come first, then the accepted imports in
    // file order.
    EXPECT_EQ(s.custom, c.expected) << c.imported.size() << " imported after " << c.session.size();
  }
}

// A file of 150,000 user replacements: each new pair is appended once, in file order.
TEST(MaintenanceTest, MergingAHugeTableKeepsEveryNewPairOnce) {
  constexpr int kRecords = 150'000;
  MaskSession s;
  // This pair is also record 7 of the import, which must therefore be dropped.
  s.custom.push_back({"原文7", Kind::Custom, "会话里的"});
  Mapping imported;
  imported.custom.reserve(kRecords);
  for (int i = 0; i < kRecords; ++i) {
    // Every tenth record repeats the pair of the one before it.
    const int pair = i % 10 == 9 ? i - 1 : i;
    // The original follows `pair` but the replacement follows `i`, so record 9 is 原文8 with 替换9.
    // That tells a kept first record from a later duplicate.
    imported.custom.push_back(
        {"原文" + std::to_string(pair), Kind::Custom, "替换" + std::to_string(i)});
  }
  merge_mapping(s, imported);
  // One session record plus 150,000 imported, less 15,000 repeats and the one already in the
  // session, makes 135,000.
  ASSERT_EQ(s.custom.size(), 1u + kRecords - kRecords / 10 - 1);
  EXPECT_EQ(s.custom[0].replacement, "会话里的");
  EXPECT_EQ(s.custom[1].original, "原文0");
  // Record 149,999 repeats the pair of 149,998, so the earlier one is last and keeps its own
  // replacement.
  EXPECT_EQ(s.custom.back().original, "原文149998");
  EXPECT_EQ(s.custom.back().replacement, "替换149998");
}

TEST(MaintenanceTest, ReindexCountsOnlyStrictPlaceholdersOfKnownLabels) {
  MaskSession s;
  // Just [机构3], [IP4] and [QQ…] qualify. The others fail on an unknown label, missing or
  // full-width brackets, an inner space, a letter in the name, lower case or trailing text.
  s.entries = {{"[机构3]", "甲公司"}, {"[未知1]", "乙"},
               {"客户甲", "丙"},      {"[人名 1]", "丁"},
               {"【人名2】", "戊"},   {"[人名A3]", "己"},
               {"[IP4]", "1.1.1.1"},  {"[ip9]", "2.2.2.2"},
               {"[人名2]x", "庚"},    {"[QQ99999999999999999999]", "3"}};
  s.partial_taken["张某"] = "张三";
  reindex_session(s);
  // The QQ number does not fit in 64 bits, so it leaves the counter at 0, yet its key is still
  // assigned to its original.
  EXPECT_EQ(s.counters, (std::unordered_map<Kind, std::uint64_t>{
                            {Kind::Org, 3}, {Kind::Ip, 4}, {Kind::QQ, 0}}));
  EXPECT_EQ(s.assigned.size(), 3u);
  EXPECT_EQ(s.assigned.at(KindText{Kind::Org, "甲公司"}), "[机构3]");
  EXPECT_EQ(s.assigned.at(KindText{Kind::QQ, "3"}), "[QQ99999999999999999999]");
  // Reindexing leaves the taken partial masks alone; they cannot be rebuilt from `entries`.
  EXPECT_EQ(s.partial_taken.size(), 1u);

  // Between keys for the same pair the last in byte order wins: [人名2] after [人名10].
  MaskSession t;
  t.entries = {{"[人名10]", "张三"}, {"[人名2]", "张三"}};
  reindex_session(t);
  EXPECT_EQ(t.assigned.at(KindText{Kind::Person, "张三"}), "[人名2]");
  // The counter takes the largest number seen, 10, whichever key won the assignment.
  EXPECT_EQ(t.counters.at(Kind::Person), 10u);
}

}  // namespace
}  // namespace kovra
