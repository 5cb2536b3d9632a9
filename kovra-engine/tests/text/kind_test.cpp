/*
 * Checks the mappings between kinds, sources and styles and their text forms, in both directions,
 * and which kinds count as automatic. Lookups from text give an optional, so an unknown string
 * must come back as nullopt and not as some default value.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <string>

#include "kovra/kinds.h"

namespace kovra {
namespace {

TEST(KindTest, LabelsNameTheirKindAndNothingElse) {
  struct Case {
    std::string label;
    std::optional<Kind> expected;
  };
  // Matching is exact: "ip" differs from "IP" only in case, and "人名 " from "人名" only by a trailing
  // space, yet both must give nullopt.
  const Case cases[] = {
      {"人名", Kind::Person}, {"自定义", Kind::Custom}, {"IP", Kind::Ip},
      {"QQ", Kind::QQ},       {"ip", std::nullopt},     {" 人名", std::nullopt},
      {"", std::nullopt},     {"人名 ", std::nullopt},  {"不动产证号", Kind::PropertyCert},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(kind_from_label(c.label), c.expected) << c.label;
  }
}

TEST(KindTest, EveryLabelIsDistinctAndRoundTrips) {
  std::set<std::string_view> labels;
  // The cast relies on the enumerators running from 0 to kKindCount - 1 without gaps.
  for (std::size_t v = 0; v < kKindCount; ++v) {
    const Kind kind = static_cast<Kind>(v);
    labels.insert(kind_label(kind));
    EXPECT_EQ(kind_from_label(kind_label(kind)), kind);
    EXPECT_EQ(kind_from_name(kind_name(kind)), kind);
  }
  // The set drops duplicates, so two kinds sharing a label would leave it smaller than kKindCount.
  EXPECT_EQ(labels.size(), kKindCount);
  EXPECT_EQ(kind_label(Kind::Custom), "自定义");
  EXPECT_EQ(kind_name(Kind::LawyerLicense), "LawyerLicense");
}

TEST(KindTest, AutoKindsArePersonThroughBizRegNo) {
  const auto& kinds = auto_kinds();
  // Fatal on a mismatch, so front() and back() are not reached on an empty list.
  ASSERT_EQ(kinds.size(), 39u);
  EXPECT_EQ(kinds.front(), Kind::Person);
  EXPECT_EQ(kinds.back(), Kind::BizRegNo);
  auto has = [&](Kind k) { return std::find(kinds.begin(), kinds.end(), k) != kinds.end(); };
  EXPECT_TRUE(has(Kind::Region));
  for (Kind k : {Kind::Position, Kind::Project, Kind::Product, Kind::Account, Kind::Custom}) {
    EXPECT_FALSE(has(k)) << kind_name(k);
  }
}

TEST(KindTest, EnumerationsTravelByVariantName) {
  EXPECT_EQ(source_name(Source::Unsure), "Unsure");
  EXPECT_EQ(source_from_name("User"), Source::User);
  EXPECT_EQ(source_from_name("user"), std::nullopt);
  EXPECT_EQ(style_name(Style::Partial), "Partial");
  EXPECT_EQ(style_from_name("Stars"), Style::Stars);
  EXPECT_EQ(style_from_name(""), std::nullopt);
}

}  // namespace
}  // namespace kovra
