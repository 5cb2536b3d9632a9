/*
 * Pins the built-in schemes, meaning their order, styles and kind lists, and then checks the
 * helpers scheme_kinds and adopt_new_kinds. Schemes are addressed by position, with general at 0,
 * gov at 1 and judgment at 3, so inserting or moving one upsets several tests at once.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "kovra/engine.h"

namespace kovra {
namespace {

TEST(SchemesTest, NineSchemesInOrderOnlyJudgmentPartial) {
  const auto& schemes = builtin_schemes();
  const std::vector<std::string_view> ids = {"general", "gov", "legal",     "judgment", "medical",
                                             "finance", "hr",  "education", "ecommerce"};
  ASSERT_EQ(schemes.size(), ids.size());
  for (std::size_t i = 0; i < ids.size(); ++i) {
    EXPECT_EQ(schemes[i].id, ids[i]);
    EXPECT_EQ(schemes[i].style, ids[i] == "judgment" ? Style::Partial : Style::Placeholder)
        << ids[i];
  }
  EXPECT_EQ(schemes[0].name, "通用");
  EXPECT_EQ(schemes[3].desc,
            "按文书公开的做法：自然人改成「张某」，隐去住址、证件、联系方式、账号、车牌和健康状况；"
            "保留企业名称、金额和日期");
  // Repeated calls must return the very same object, not an equal copy built anew.
  EXPECT_EQ(&builtin_schemes(), &schemes);
}

TEST(SchemesTest, SchemeKindsHaveTheDocumentedSizesAndNoDuplicates) {
  // Sizes stand in the order of the ids in the test above: 38 is general, 19 at index 3 is
  // judgment.
  const std::vector<std::size_t> sizes = {38, 26, 34, 19, 20, 28, 21, 19, 16};
  const auto& schemes = builtin_schemes();
  for (std::size_t i = 0; i < schemes.size(); ++i) {
    const auto& kinds = schemes[i].kinds;
    EXPECT_EQ(kinds.size(), sizes[i]) << schemes[i].id;
    // A set drops duplicates, so equal sizes mean that no kind is listed twice.
    EXPECT_EQ(std::set<Kind>(kinds.begin(), kinds.end()).size(), kinds.size()) << schemes[i].id;
    for (Kind k : {Kind::Region, Kind::Position, Kind::Project, Kind::Product, Kind::Account,
                   Kind::Custom}) {
      EXPECT_EQ(std::count(kinds.begin(), kinds.end(), k), 0) << schemes[i].id;
    }
  }
}

TEST(SchemesTest, GeneralIsAutoKindsWithoutRegionAndGovStartsWithTheBase) {
  // Vectors compare element by element, so general must also keep the order of auto_kinds.
  std::vector<Kind> expected = auto_kinds();
  std::erase(expected, Kind::Region);
  EXPECT_EQ(builtin_schemes()[0].kinds, expected);

  const auto& gov = builtin_schemes()[1].kinds;
  // Indices 11 and 12 lie on either side of the end of the twelve base kinds that scheme_kinds({})
  // returns.
  EXPECT_EQ(gov[11], Kind::LicensePlate);
  EXPECT_EQ(gov[12], Kind::Org);
  EXPECT_EQ(gov.back(), Kind::Ip);
  EXPECT_EQ(scheme_kinds({}).size(), 12u);
  // Person adds nothing to the base and the repeated Money is appended once, which gives 12 + 1 =
  // 13 with Money last.
  EXPECT_EQ(scheme_kinds({Kind::Person, Kind::Money, Kind::Money}).back(), Kind::Money);
  EXPECT_EQ(scheme_kinds({Kind::Person, Kind::Money, Kind::Money}).size(), 13u);
}

TEST(SchemesTest, AdoptNewKindsSwitchesRegionOffOnce) {
  struct Case {
    std::vector<Kind> disabled, known;
    // The expected return value. It is true as soon as either list changes, even if only known
    // grows.
    bool changed;
    std::vector<Kind> disabled_after, known_after;
  };
  const Case cases[] = {
      {{}, {}, true, {Kind::Region}, {Kind::Region}},
      {{Kind::Region}, {Kind::Region}, false, {Kind::Region}, {Kind::Region}},
      // The user switched Region on after it became known: left alone.
      {{Kind::Money}, {Kind::Region}, false, {Kind::Money}, {Kind::Region}},
      // Already off but not yet known: only recorded as known.
      {{Kind::Region}, {Kind::Person}, true, {Kind::Region}, {Kind::Person, Kind::Region}},
  };
  for (const Case& c : cases) {
    // adopt_new_kinds edits both lists in place, so it gets copies of the constant case.
    std::vector<Kind> disabled = c.disabled, known = c.known;
    EXPECT_EQ(adopt_new_kinds(disabled, known), c.changed);
    EXPECT_EQ(disabled, c.disabled_after);
    EXPECT_EQ(known, c.known_after);
  }
  std::vector<Kind> disabled, known;
  EXPECT_TRUE(adopt_new_kinds(disabled, known));
  EXPECT_FALSE(adopt_new_kinds(disabled, known));
  EXPECT_EQ(disabled, std::vector<Kind>{Kind::Region});
}

}  // namespace
}  // namespace kovra
