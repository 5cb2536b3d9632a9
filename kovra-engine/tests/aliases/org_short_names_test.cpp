#include "aliases/org_short_names.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "kovra/text.h"

namespace kovra {
namespace {

TEST(OrgShortNamesTest, CutsRegionLegalFormAndTradeWords) {
  struct Case {
    std::u32string_view name;
    std::optional<std::u32string> expected;
  };
  const Case cases[] = {
      // Region 深圳 and 市, then the trade words 技术 and 光电.
      {U"深圳市华星光电技术有限公司", U"华星"},
      {U"深圳市腾讯计算机系统有限公司", U"腾讯"},
      {U"上海浦东发展银行股份有限公司", U"浦东发展银行"},
      // The district 武侯区 goes as a leading division.
      {U"成都市武侯区小明餐饮店", U"小明"},
      // 阿里 is a region name too, so it is cut after 杭州.
      {U"杭州阿里巴巴网络技术有限公司", U"巴巴"},
      // Bracketed parts go before the legal form is cut.
      {U"华为技术（深圳）有限公司", U"华为"},
      {U"广东ABC科技有限公司", U"ABC"},
      // No legal form; a trade word is all that is left; too long; not four characters shorter.
      {U"北京银行", std::nullopt},
      {U"中国石油天然气集团有限公司", std::nullopt},
      {U"深圳市华星光电显示器件制造研究有限公司", std::nullopt},
      {U"深圳小明店", std::nullopt},
      {U"华星有限公司", U"华星"},
      // A legal form alone does not do without a region, a division or a company ending.
      {U"华星商行", std::nullopt},
      {U"某某·星空有限公司", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(short_name_of_org(c.name), c.expected) << to_utf8(c.name);
  }
}

TEST(OrgShortNamesTest, RegionListIsLongestFirstInTextOrder) {
  const std::vector<std::u32string>& regions = region_prefixes();
  ASSERT_EQ(regions.size(), 379u);
  EXPECT_EQ(regions.front(), U"呼和浩特");
  EXPECT_EQ(regions[1], U"鄂尔多斯");
  EXPECT_EQ(regions.back(), U"塔城");
  for (std::size_t i = 1; i < regions.size(); ++i) {
    EXPECT_GE(regions[i - 1].size(), regions[i].size()) << to_utf8(regions[i]);
  }
}

}  // namespace
}  // namespace kovra
