/*
 * Checks what placeholder_for returns for an original and what it leaves in the session, in each
 * of the three styles. Numbered placeholders are recorded in `entries` and can be restored;
 * partial masks go to `partial_taken`, which keeps two originals from sharing one; stars are
 * recorded in neither. A user record in `custom` comes before all of these, and an earlier
 * assignment before a new one. After `style` is changed or `entries` is filled by hand, the tests
 * call reindex_session to bring the lookup tables into line.
 */
#include <gtest/gtest.h>

#include <string>

#include "kovra/masking.h"
#include "kovra/text.h"

namespace kovra {
namespace {

std::string stars(std::size_t n) { return std::string(n, '*'); }

TEST(SessionTest, PlaceholdersAreStablePerTextAndNumberedPerKind) {
  MaskSession s;
  EXPECT_EQ(placeholder_for(s, Kind::Person, "张三"), "[人名1]");
  EXPECT_EQ(placeholder_for(s, Kind::Phone, "13812345678"), "[手机号1]");
  EXPECT_EQ(placeholder_for(s, Kind::Person, "李四"), "[人名2]");
  EXPECT_EQ(placeholder_for(s, Kind::Person, "张三"), "[人名1]");
  // Assignments belong to a pair of kind and text, so the same 张三 as an organisation starts its
  // own numbering.
  EXPECT_EQ(placeholder_for(s, Kind::Org, "张三"), "[机构1]");
  EXPECT_EQ(placeholder_for(s, Kind::Ip, "10.0.0.1"), "[IP1]");
  EXPECT_EQ(s.entries.at("[人名1]"), "张三");
  EXPECT_EQ(s.entries.at("[机构1]"), "张三");
  EXPECT_EQ(s.entries.size(), 5u);
  // Asking for 张三 a second time did not move the counter: two people, two numbers.
  EXPECT_EQ(s.counters.at(Kind::Person), 2u);
}

TEST(SessionTest, NewPlaceholderSkipsKeysTakenByAnotherText) {
  MaskSession s;
  // The entries are written without reindexing, so the counter knows nothing of them and each
  // candidate key has to be looked up. Number 1 belongs to 王五, number 2 already stands for 张三 and
  // is reused, so 李四 gets 3.
  s.entries["[人名1]"] = "王五";  // for example a user replacement written in placeholder form
  s.entries["[人名2]"] = "张三";
  EXPECT_EQ(placeholder_for(s, Kind::Person, "张三"), "[人名2]");  // its own key is fine
  EXPECT_EQ(placeholder_for(s, Kind::Person, "李四"), "[人名3]");
  EXPECT_EQ(s.entries.at("[人名1]"), "王五");

  // Numbers never wrap around: past the largest number the lowest free one is taken.
  MaskSession full;
  // This is the largest 64-bit number. Adding one would wrap to 0, so the search starts again from
  // the lowest number, finds 1 taken and settles on 2.
  full.entries["[人名18446744073709551615]"] = "甲";
  full.entries["[人名1]"] = "乙";
  reindex_session(full);
  EXPECT_EQ(placeholder_for(full, Kind::Person, "丙"), "[人名2]");
  EXPECT_EQ(full.counters.at(Kind::Person), 18446744073709551615u);
  EXPECT_EQ(full.entries.at("[人名1]"), "乙");
}

TEST(SessionTest, StarsCountCharactersBetweenTwoAndTen) {
  MaskSession s;
  s.style = Style::Stars;
  EXPECT_EQ(placeholder_for(s, Kind::Person, "张三"), stars(2));
  // One character is raised to two stars, and thirty are cut to ten.
  EXPECT_EQ(placeholder_for(s, Kind::Person, "张"), stars(2));
  EXPECT_EQ(placeholder_for(s, Kind::Address, std::string(30, 'a')), stars(10));
  EXPECT_EQ(placeholder_for(s, Kind::Phone, "13812345678"), stars(10));
  // Different originals share the same stars, so there is no way back and nothing is recorded for
  // restoring.
  EXPECT_TRUE(s.entries.empty());
  EXPECT_TRUE(s.partial_taken.empty());
  EXPECT_EQ(s.assigned.size(), 4u);
}

TEST(SessionTest, PartialMasksPerKind) {
  struct Case {
    Kind kind;
    std::string original;
    std::string expected;
  };
  // Numbers keep fixed ends around at most eight stars: the bank card hides 15 digits behind 8. A
  // passport number keeps two characters at each end from eight characters on, and shorter ones
  // are starred throughout. Organisations keep only a recognised ending, or become 某单位.
  const Case cases[] = {
      {Kind::Phone, "13812345678", "138****5678"},
      {Kind::IdNumber, "110101199003071234", "110101********1234"},
      {Kind::Landline, "010-12345678", "010-******78"},
      {Kind::BankCard, "6222021234567890123", "********0123"},
      {Kind::Money, "12345", stars(5)},
      {Kind::Date, "2024年1月2日至3日", stars(6)},
      {Kind::Age, "9", stars(2)},
      {Kind::Passport, "E1234567", "E1****67"},
      {Kind::Passport, "E123456", stars(7)},
      {Kind::Passport, "E", stars(2)},
      {Kind::Person, "张三", "张某"},
      {Kind::Person, "欧阳娜娜", "欧阳某"},
      {Kind::Person, "欧阳·娜娜", "欧阳某"},
      {Kind::Person, "欧阳Nana", "欧某"},  // not all CJK: only the first character
      {Kind::Person, "Tom", "T某"},
      {Kind::Person, "王", "王某"},
      {Kind::Email, "zhangsan@example.com", "z***@example.com"},
      {Kind::Email, "张三邮箱", "张***"},
      {Kind::Address, "北京市朝阳区建国路88号", "北京市朝阳区***"},
      {Kind::Address, "北京市", "***"},
      {Kind::Address, "中华人民共和国首都某某街道某某路的北京市朝阳区", "***"},
      {Kind::Address, "建国路88号", "***"},
      {Kind::Org, "阿里巴巴", "某单位"},
      {Kind::Org, "杭州某某科技股份有限公司", "某股份有限公司"},
      {Kind::Org, "中国工商银行北京分行", "某分行"},
      {Kind::Org, "北京市第一中级人民法院", "某人民法院"},
  };
  for (const Case& c : cases) {
    // Each case needs a new session. Several share a mask, such as 欧阳某, and the second would
    // otherwise get a clash suffix.
    MaskSession s;
    s.style = Style::Partial;
    EXPECT_EQ(placeholder_for(s, c.kind, c.original), c.expected)
        << kind_name(c.kind) << " " << c.original;
    EXPECT_EQ(s.partial_taken.at(c.expected), c.original) << c.original;
    EXPECT_TRUE(s.entries.empty()) << c.original;
  }
}

TEST(SessionTest, PartialClashesGetStemSuffixes) {
  MaskSession s;
  s.style = Style::Partial;
  // The list starts at 乙 because the mask without a suffix counts as the first. Nine stems cover
  // the second to the tenth, and from the eleventh on the plain number is used.
  const std::string stems[] = {"乙", "丙", "丁", "戊", "己", "庚", "辛", "壬", "癸"};
  EXPECT_EQ(placeholder_for(s, Kind::Person, "张一"), "张某");
  for (int i = 0; i < 9; ++i) {
    const std::string name = "张" + std::to_string(i);
    EXPECT_EQ(placeholder_for(s, Kind::Person, name), "张某" + stems[i]) << name;
  }
  EXPECT_EQ(placeholder_for(s, Kind::Person, "张十一"), "张某11");
  EXPECT_EQ(placeholder_for(s, Kind::Person, "张十二"), "张某12");
  EXPECT_EQ(placeholder_for(s, Kind::Person, "张一"), "张某");  // earlier assignment

  // Other kinds put the suffix in full-width parentheses; kinds share the taken masks.
  EXPECT_EQ(placeholder_for(s, Kind::Money, "12345"), stars(5));
  EXPECT_EQ(placeholder_for(s, Kind::Money, "54321"), stars(5) + "（乙）");
  EXPECT_EQ(placeholder_for(s, Kind::Number, "12345"), stars(5));  // same original, shared
  // The bare stars belong to 12345 and （乙） to 54321, although both were taken under Money, so a
  // Number gets the third form.
  EXPECT_EQ(placeholder_for(s, Kind::Number, "99999"), stars(5) + "（丙）");
}

TEST(SessionTest, UserReplacementWinsButEarlierAssignmentStays) {
  MaskSession s;
  EXPECT_EQ(placeholder_for(s, Kind::Person, "张三"), "[人名1]");
  // The record is added directly and no reindexing follows, so `custom` has to be consulted on
  // each call, before the assignments.
  s.custom.push_back({"张三", Kind::Person, "客户甲"});
  EXPECT_EQ(placeholder_for(s, Kind::Person, "张三"), "客户甲");
  EXPECT_EQ(placeholder_for(s, Kind::Org, "张三"), "[机构1]");  // other kind: not overridden
  s.custom.clear();
  EXPECT_EQ(placeholder_for(s, Kind::Person, "张三"), "[人名1]");
}

TEST(SessionTest, StyleSwitchKeepsNumberedPlaceholders) {
  MaskSession s;
  EXPECT_EQ(placeholder_for(s, Kind::Person, "张三"), "[人名1]");
  s.style = Style::Partial;
  // Reindexing rebuilds the assignments from `entries`. 张三 has a numbered entry there and keeps it
  // in any style, while masks made by the other styles are forgotten and worked out again.
  reindex_session(s);
  EXPECT_EQ(placeholder_for(s, Kind::Person, "张三"), "[人名1]");
  EXPECT_EQ(placeholder_for(s, Kind::Person, "李四"), "李某");
  EXPECT_EQ(placeholder_for(s, Kind::Person, "李五"), "李某乙");
  s.style = Style::Stars;
  reindex_session(s);
  EXPECT_EQ(placeholder_for(s, Kind::Person, "李五"), stars(2));
  s.style = Style::Partial;
  reindex_session(s);
  // 李五 is asked for first this time and would get the bare 李某 if the taken masks had been cleared.
  // `partial_taken` survived both switches, so each mask returns to its original.
  EXPECT_EQ(placeholder_for(s, Kind::Person, "李五"), "李某乙");  // same masks as before
  EXPECT_EQ(placeholder_for(s, Kind::Person, "李四"), "李某");
}

TEST(SessionTest, MaskMiddleKeepsHeadAndTailAroundAtMostEightStars) {
  struct Case {
    std::u32string chars;
    std::size_t head, tail;
    std::string expected;
  };
  // The stars fill what lies between head and tail, at most eight: 11 characters less 3 and 4
  // leave 4. When the two ends would cover the whole text, nothing is kept and every character is
  // starred, with at least two stars even for empty text.
  const Case cases[] = {
      {U"13812345678", 3, 4, "138****5678"},
      {U"6222021234567890123", 0, 4, "********0123"},
      {U"1234", 2, 2, "****"},
      {U"1", 3, 4, "**"},
      {U"", 0, 0, "**"},
      {U"张三丰", 1, 0, "张**"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(mask_middle(c.chars.size(), c.chars, c.head, c.tail), c.expected) << to_utf8(c.chars);
  }
}

}  // namespace
}  // namespace kovra
