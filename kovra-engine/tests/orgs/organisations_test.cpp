#include "orgs/organisations.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "kovra/text.h"

namespace kovra {
namespace {

// The texts of the spans, in order.
std::vector<std::string> texts_of(const TextIndex& index, const std::vector<Span>& spans) {
  std::vector<std::string> texts;
  for (const Span& span : spans) texts.push_back(text_slice(index, span.start, span.end));
  return texts;
}

std::vector<std::string> pattern_findings(std::string_view text) {
  const TextIndex index = index_text(text);
  return texts_of(index, detect_org_patterns(index));
}

using Texts = std::vector<std::string>;

TEST(OrgPatternsTest, FindsAndTrimsNames) {
  struct Case {
    std::string_view text;
    Texts expected;
  };
  const Case cases[] = {
      {"北京字节跳动科技有限公司", {"北京字节跳动科技有限公司"}},
      // 我 and 们 are stop characters; 和 after a Han character is a context word.
      {"我们和阿里巴巴集团签约", {"阿里巴巴集团"}},
      {"明远律师事务所（特殊普通合伙）", {"明远律师事务所（特殊普通合伙）"}},
      {"明远律师事务所(有限合伙)代理", {"明远律师事务所(有限合伙)"}},
      // An unclosed bracket takes the closing bracket after the suffix.
      {"华信科技（北京有限公司）", {"华信科技（北京有限公司）"}},
      // A building number moves the start; 在 is a stop character.
      {"张三在北京路8号ABC科技有限公司工作", {"ABC科技有限公司"}},
      // Context words, leading words and verb pairs in front of the name.
      {"原告深圳市腾云科技有限公司。", {"深圳市腾云科技有限公司"}},
      {"担任华信科技有限公司", {"华信科技有限公司"}},
      {"对接华信科技有限公司", {"华信科技有限公司"}},
      {"函，致北京华信科技有限公司", {"北京华信科技有限公司"}},
      // An action verb after a complete name ends it.
      {"华信科技有限公司申请注销分公司", {"华信科技有限公司"}},
      // Two names joined by 和 are reported apart, in order.
      {"腾讯科技有限公司和阿里巴巴集团", {"腾讯科技有限公司", "阿里巴巴集团"}},
      // A list number before the name is not part of it.
      {"（一）华信科技有限公司", {"华信科技有限公司"}},
      // The text may end right after the suffix.
      {"华信科技有限公司", {"华信科技有限公司"}},
      // Shops: only quoted or named after a place.
      {"张记便利店", {}},
      {"“张记便利店”", {"张记便利店"}},
      {"市东便利店", {"市东便利店"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(pattern_findings(c.text), c.expected) << c.text;
  }
}

TEST(OrgPatternsTest, EachFindingHoldsOneNameAndNothingOfItsNeighbours) {
  struct Case {
    std::string_view text;
    Texts expected;
  };
  const Case cases[] = {
      // A role word ending in 人 before the name, also after a removed context word.
      {"联系人北京某某有限公司", {"北京某某有限公司"}},
      {"收款人北京某某有限公司", {"北京某某有限公司"}},
      {"委托人北京某某有限公司", {"北京某某有限公司"}},
      {"法定代表人北京某某有限公司", {"北京某某有限公司"}},
      // A name in brackets after a complete name is a second organisation.
      {"上海分公司（上海华星信息技术有限公司）负责", {"上海分公司", "上海华星信息技术有限公司"}},
      {"深圳市华星科技有限公司（以下简称华星公司）", {"深圳市华星科技有限公司", "华星公司"}},
      {"本公司（以下简称星河公司）承诺如下", {"星河公司"}},
      // A bracketed note and the 和 after it belong to no name.
      {"股东为杭州明远电子有限公司（出资300万元）和宁波海越贸易有限公司",
       {"杭州明远电子有限公司", "宁波海越贸易有限公司"}},
      // 和 after a Han character before a place joins it to the words before.
      {"我和市政府签了协议", {}},
      {"去和美医院看病", {"和美医院"}},
      // 联合 right after a place name is part of the name.
      {"款项汇入杭州联合农村商业银行良渚支行", {"杭州联合农村商业银行良渚支行"}},
      {"北京联合大学", {"北京联合大学"}},
      // A bracket inside a name stays with it.
      {"中国银行（香港）有限公司", {"中国银行（香港）有限公司"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(pattern_findings(c.text), c.expected) << c.text;
  }
}

TEST(OrgPatternsTest, RejectsWordsAndGenericReferences) {
  const std::string_view texts[] = {
      "中国银行卡",
      "上海证券交易所",
      "一家公司",
      "三家医院",
      "3所大学",
      "互联网公司",
      "《中华人民共和国公司法》",
      "《华信科技有限公司关于年度报告的公告》",
      "经济格局",
      "有关当局",
      "领导干部",
      "公司全部",
      "外交行动",
      "请联系贵公司",
      "2023年华信科技有限公司",
      "学习中心组",
      "人民法院",
      "店长",
      "大华公司路",
      // Channels of a service, not bodies.
      "请通过手机银行或网上银行转账",
      "请到自助银行办理",
      "",
  };
  for (std::string_view text : texts) {
    EXPECT_EQ(pattern_findings(text), Texts{}) << text;
  }
}

TEST(OrgPatternsTest, FindingsAreRuleOrgsInsideTheText) {
  const std::string text =
      "甲方：华信科技有限公司（以下简称甲方）与乙方北京字节跳动科技有限公司签约。";
  const TextIndex index = index_text(text);
  const std::vector<Span> spans = detect_org_patterns(index);
  ASSERT_EQ(texts_of(index, spans), (Texts{"华信科技有限公司", "北京字节跳动科技有限公司"}));
  for (const Span& span : spans) {
    EXPECT_EQ(span.kind, Kind::Org);
    EXPECT_EQ(span.source, Source::Rule);
    EXPECT_LT(span.start, span.end);
    EXPECT_LE(span.end, index.size());
  }
}

// Random texts over the characters the steps look at: every finding must be a non-empty range
// inside the text (slicing out of range would throw).
TEST(OrgPatternsTest, FindingsStayInsideArbitraryTexts) {
  const std::u32string alphabet =
      U"华信科技有限公司集团银行分行医院局部店长和市中国（）()"
      U"、《》“”\"0123４号楼年家所人请地致北京对接按照甲方"
      U"（特殊普通合伙）关于的 a";
  std::uint32_t state = 12345;
  const auto next = [&state] {
    state = state * 1664525u + 1013904223u;
    return state >> 8;
  };
  for (int round = 0; round < 3000; ++round) {
    std::u32string chars;
    const std::size_t length = next() % 40;
    for (std::size_t i = 0; i < length; ++i) chars.push_back(alphabet[next() % alphabet.size()]);
    const std::string text = to_utf8(chars);
    const TextIndex index = index_text(text);
    std::vector<Span> spans;
    ASSERT_NO_THROW(spans = detect_orgs(index, true)) << text;
    for (const Span& span : spans) {
      ASSERT_LT(span.start, span.end) << text;
      ASSERT_LE(span.end, index.size()) << text;
    }
  }
}

TEST(DetectOrgsTest, AppendsTheListFindingsAfterThePatternFindingsWhenAsked) {
  const std::string text = "北京字节跳动科技有限公司";
  const TextIndex index = index_text(text);
  const std::vector<Span> without = detect_orgs(index, false);
  EXPECT_EQ(without, (std::vector<Span>{{0, 12, Kind::Org, Source::Rule}}));
  const std::vector<Span> with = detect_orgs(index, true);
  EXPECT_EQ(with,
            (std::vector<Span>{{0, 12, Kind::Org, Source::Rule}, {2, 6, Kind::Org, Source::Dict}}));
}

TEST(TrimCountPrefixTest, RemovesLeadingCountCharacters) {
  EXPECT_EQ(trim_count_prefix(U"一家公司"), U"家公司");
  EXPECT_EQ(trim_count_prefix(U"38家医院"), U"家医院");
  EXPECT_EQ(trim_count_prefix(U"各两数多几家"), U"家");
  EXPECT_EQ(trim_count_prefix(U"华为"), U"华为");
  EXPECT_EQ(trim_count_prefix(U"１家"), U"１家");  // only ASCII digits
}

}  // namespace
}  // namespace kovra
