#include "rules/addresses.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "engine/resolution.h"
#include "kovra/regex.h"
#include "rules/address_patterns.h"

namespace kovra {
namespace {

using Pass = void (*)(const TextIndex&, std::vector<Span>&);

// The texts of the spans one pass appends, in order; every span must be an Address of source Rule.
std::vector<std::string> found(Pass pass, std::string_view text) {
  const TextIndex index = index_text(text);
  std::vector<Span> spans;
  pass(index, spans);
  std::vector<std::string> texts;
  for (const Span& s : spans) {
    EXPECT_EQ(s.kind, Kind::Address) << text;
    EXPECT_EQ(s.source, Source::Rule) << text;
    texts.push_back(text_slice(index, s.start, s.end));
  }
  return texts;
}

// All address passes in the detector's order.
std::vector<Span> all_address_passes(const TextIndex& index) {
  std::vector<Span> spans;
  detect_postal_addresses(index, spans);
  detect_residential_compounds(index, spans);
  detect_village_groups(index, spans);
  detect_labelled_addresses(index, spans);
  detect_communities(index, spans);
  return spans;
}

struct Case {
  std::string_view text;
  std::vector<std::string> expected;
};

void check(Pass pass, const std::vector<Case>& cases) {
  for (const Case& c : cases) EXPECT_EQ(found(pass, c.text), c.expected) << c.text;
}

// Whether `cls` (a bracketed class) matches exactly the one character `c`.
bool class_matches(const std::string& cls, std::string_view c) {
  const Regex re = Regex::builtin("^" + cls + "$");
  return re.find(c).has_value();
}

TEST(AddressPatternsTest, AddressCharIsTheClassMinusStopCharacters) {
  const std::string cls = address_char_class();
  for (std::string_view c : {"浦", "A", "z", "0", "9", "-", "#", "（", "）", "(", ")", "區"})
    EXPECT_TRUE(class_matches(cls, c)) << c;
  for (std::string_view c :
       {"的", "址", "寄", "话", "，", "。", "：", "？", "！", " ", "_", "０", "Ａ", "/", "a-"})
    EXPECT_FALSE(class_matches(cls, c)) << c;
}

TEST(AddressPatternsTest, RoadNameCharIsHanOrDigitMinusStopCharacters) {
  const std::string cls = road_name_char_class();
  for (std::string_view c : {"路", "张", "0", "7"}) EXPECT_TRUE(class_matches(cls, c)) << c;
  for (std::string_view c : {"A", "-", "#", "（", "(", "是", "住", "，", " "})
    EXPECT_FALSE(class_matches(cls, c)) << c;
}

TEST(AddressPatternsTest, UnitSuffixTakesAnyNumberOfUnitParts) {
  const Regex re = Regex::builtin("^" + unit_suffix_pattern() + "$");
  for (std::string_view s : {"", "5号楼", "5号楼3单元", "A座1201室", "三层", "12-3号"})
    EXPECT_TRUE(re.find(s).has_value()) << s;
  for (std::string_view s : {"5", "号楼", "5号楼3"}) EXPECT_FALSE(re.find(s).has_value()) << s;
}

TEST(AddressesTest, PostalAddressesRunThreePatternsAndDropShortMatches) {
  check(
      detect_postal_addresses,
      {
          // one match from each pattern
          {"北京市朝阳区建国路88号5号楼3单元",
           {"北京市朝阳区建国路88号5号楼3单元", "北京市朝阳区建国路88号5号楼3单元",
            "北京市朝阳区建国路88号5号楼3单元"}},
          // 址 and 是 are stop characters: only the district pattern, from 浦
          {"地址是浦东新区张江镇碧波路690号", {"浦东新区张江镇碧波路690号"}},
          {"寄到深圳南山区科技园", {}},
          {"上海中心", {}},            // four characters
          {"上海市中心", {}},          // five characters
          {"杭州市西湖区文三路", {}},  // no house number
          {"籍贯：浙江省杭州市", {}},
          // 住 and 在 end the address on the left; 广州市天河 fills the five characters before 区
          {"收件人住在广州市天河区体育西路123号",
           {"广州市天河区体育西路123号", "广州市天河区体育西路123号", "广州市天河区体育西路123号"}},
          // the district pattern allows at most five characters before 区
          {"寄往广州市天河体育区体育西路123号",
           {"广州市天河体育区体育西路123号", "市天河体育区体育西路123号",
            "广州市天河体育区体育西路123号"}},
          {"", {}},
      });
}

TEST(AddressesTest, PostalAddressesStartAfterTheWordsThatIntroduceThem) {
  check(detect_postal_addresses,
        {
            // 为 and 位于 join the address to the words before; labels end before it.
            {"工作地点为北京市朝阳区建国路88号",
             {"北京市朝阳区建国路88号", "北京市朝阳区建国路88号", "北京市朝阳区建国路88号"}},
            {"项目位于广州市天河区天河路385号",
             {"广州市天河区天河路385号", "广州市天河区天河路385号", "广州市天河区天河路385号"}},
            {"工作地点为朝阳区建国路88号", {"朝阳区建国路88号"}},
            {"住所地郑州市郑东新区商务外环路18号",
             {"郑州市郑东新区商务外环路18号", "州市郑东新区商务外环路18号",
              "郑州市郑东新区商务外环路18号"}},
            // A place whose name begins with such a character keeps it (于都县, 为民路).
            {"位于于都县长征路1号", {"于都县长征路1号"}},
            {"上海市为民路1号", {"上海市为民路1号", "上海市为民路1号"}},
        });
}

TEST(AddressesTest, ResidentialCompoundsNeedAPlainNameBeforeTheEnding) {
  check(detect_residential_compounds,
        {
            {"地址：阳光家园", {"阳光家园"}},
            {"（翠苑公寓）", {"翠苑公寓"}},
            {"他住“金地花园小区”", {"金地花园小区"}},
            {"住 阳光家园", {"阳光家园"}},
            {"叫\"翠苑公寓\"", {"翠苑公寓"}},
            {"去（1）号楼阳光家园", {}},           // no listed character right before the name
            {"位于碧水新村，", {"位于碧水新村"}},  // at the start the name may begin anywhere
            {"我们的小区很好", {}},
            {"这个小区", {}},
            {"在本小区", {}},
            {"，住宅小区", {}},                    // generic phrase
            {"，城东住宅小区", {"城东住宅小区"}},  // longer than the generic phrase plus one
            {"，新小区", {}},
            {"，某新小区", {}},  // generic phrase plus one character
            {"，某某新小区", {"某某新小区"}},
            // at the start of the text the name may take in a stop character, which drops it
            {"的城东住宅小区", {}},
            {"小区", {}},
        });
}

TEST(AddressesTest, VillageGroupsStartAfterTheLastStopCharacter) {
  check(detect_village_groups, {
                                   {"家住红星村三组12号", {"红星村三组12号"}},
                                   {"家住张家村三组12号", {}},  // the span would start with 村
                                   {"情况不详。红星村三组", {"红星村三组"}},
                                   {"王庄村5队", {"王庄村5队"}},
                                   {"大王庄村十二社", {"大王庄村十二社"}},
                                   {"红星村组", {}},
                               });
}

TEST(AddressesTest, VillageGroupAfterASentenceEndStartsAtTheVillage) {
  const TextIndex index = index_text("情况不详。红星村三组");
  const std::vector<Span> spans = all_address_passes(index);
  ASSERT_EQ(spans.size(), 1u);
  EXPECT_EQ(spans[0], (Span{5, 10, Kind::Address, Source::Rule}));
  for (const Span& s : resolve_spans(spans, index)) {
    EXPECT_NE(s.start, 3u);
    EXPECT_NE(s.start, 4u);
  }
}

TEST(AddressesTest, LabelledAddressesTakeAnAddressLikeValue) {
  check(detect_labelled_addresses,
        {
            {"住址：杭州市西湖区文三路", {"杭州市西湖区文三路"}},
            {"住址：朝阳区幸福里2栋", {"朝阳区幸福里2栋"}},
            {"现住址：同上", {}},
            {"家庭住址：无", {}},
            {"联系地址：北京", {}},  // no address word, no digit
            {"联系地址：北京东城", {}},
            {"办公地点：科技楼", {"科技楼"}},
            {"考点\t第一中学3楼", {"第一中学3楼"}},
            {"户籍地址 : 湖南省长沙市  \n下一行", {"湖南省长沙市"}},
            {"住址：暂无固定住所", {}},
            {"住址：无锡市滨湖区", {"无锡市滨湖区"}},  // a city name, not the non-value 无
            {"住址：无固定住所", {}},
            {"住址：A座1201", {}},  // fewer than two CJK characters
            {"收货地址：上海市浦东新区，请尽快发货", {"上海市浦东新区"}},
            {"住址：白云街道\r\n", {"白云街道"}},
            {"住址：市区\r\n", {}},  // the line ends at the CR: two characters are too few
            {"住址：市区\n", {}},
        });
}

TEST(AddressesTest, CommunitiesAndRoadAreasDropLeadingStopCharacters) {
  check(detect_communities,
        {
            {"西湖街道文新社区", {"西湖街道文新社区"}},
            {"解放路片区", {"解放路片区"}},
            {"住在北山街道北山社区里", {"北山街道北山社区"}},
            {"解放路东段片区", {"解放路东段片区"}},
            {"人民路片区", {"人民路片区"}},      // 民 is among the last four: not examined
            {"人民路东段片区", {"路东段片区"}},  // 民 is examined and cuts the name
            {"对完成路片区", {"成路片区"}},      // the last four characters are not examined
            {"住在解放路片区", {"解放路片区"}},
        });
}

TEST(AddressesTest, OriginLabelWithProvinceAndCityIsNoAddress) {
  // A province and city without any address ending, road or address label: left to the region
  // pass of the named-thing detector.
  const TextIndex index = index_text("籍贯：浙江省杭州市");
  EXPECT_TRUE(all_address_passes(index).empty());
}

TEST(AddressesTest, DistrictAddressAfterASentenceIsOneResolvedAddress) {
  const TextIndex index = index_text("地址是浦东新区张江镇碧波路690号");
  const std::vector<Span> resolved = resolve_spans(all_address_passes(index), index);
  std::vector<Span> addresses;
  for (const Span& s : resolved)
    if (s.kind == Kind::Address) addresses.push_back(s);
  ASSERT_EQ(addresses.size(), 1u);
  EXPECT_EQ(addresses[0].start, 3u);
  EXPECT_EQ(addresses[0].end, 17u);
}

}  // namespace
}  // namespace kovra
