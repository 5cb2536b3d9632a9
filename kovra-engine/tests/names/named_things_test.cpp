#include "names/named_things.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "kovra/text.h"
#include "support/pass_cases.h"

namespace kovra {
namespace {

using testing_support::rule;
using Case = testing_support::PassCase;

// Every span the pass appends for each text, in order.
void expect_cases(const std::vector<Case>& cases) {
  testing_support::expect_pass_cases(detect_named_things, cases);
}

TEST(NamedThingsTest, RegionsUnlessBareOrStartOfAddress) {
  expect_cases({
      {"籍贯：浙江省杭州市", {rule(3, 9, Kind::Region)}},
      {"北京", {}},
      {"来自北京。", {}},
      {"北京市朝阳区建国路88号", {}},
      {"北京市朝阳区的同事", {rule(0, 6, Kind::Region)}},
      {"广西壮族自治区南宁市青秀区", {rule(0, 13, Kind::Region)}},
      // A street word 16 characters after the region is out of reach; 15 is not.
      {"上海市，一二三四五六七八九十一二三四五路", {rule(0, 3, Kind::Region)}},
      {"上海市，一二三四五六七八九十一二三四路", {}},
      {"", {}},
  });
}

TEST(NamedThingsTest, BrandsMarkTheIntroductionAndLaterMentions) {
  expect_cases({
      {"我们使用「快拍」APP，快拍很好用", {rule(5, 7, Kind::Brand), rule(12, 14, Kind::Brand)}},
      {"下载“ 快拍 ”软件", {rule(4, 6, Kind::Brand)}},  // trimmed
      // Common names (any ASCII case), government bodies, digits, national words and
      // institution endings are never brands.
      {"「微信」APP", {}},
      {"「wps」软件", {}},
      {"「教育部」平台", {}},
      {"「123」系统", {}},
      {"「国家政务」平台", {}},
      {"「清华大学」系统", {}},
      {"「快」APP", {}},
      // An ASCII name needs ASCII boundaries at its own ASCII ends.
      {"「AB」App，ABC和AB", {rule(1, 3, Kind::Brand), rule(12, 14, Kind::Brand)}},
      // The longer name claims its characters first.
      {"「快拍」APP和「快拍Pro」APP，用快拍Pro",
       {rule(9, 14, Kind::Brand), rule(20, 25, Kind::Brand), rule(1, 3, Kind::Brand)}},
  });
}

TEST(NamedThingsTest, DomainsAndPackageIdentifiers) {
  expect_cases({
      {"官网example.com。", {rule(2, 13, Kind::Domain)}},
      {"官网Example.COM.cn/about", {rule(2, 16, Kind::Domain)}},
      {"访问example.com:8080", {rule(2, 13, Kind::Domain)}},
      {"邮箱zhang@example.com", {}},
      {"aexample.com", {rule(0, 12, Kind::Domain)}},  // the whole name, from the text's start
      {"1.example.com", {}},                          // first label all digits
      {"见www.example.com", {}},
      {"x_example.com", {}},
      {"example.com-1", {}},
      // A package identifier, and again from the domain pass when it ends in a suffix.
      {"包名com.tencent.mm。", {rule(2, 16, Kind::Domain)}},
      {"包名com.example.app", {rule(2, 17, Kind::Domain), rule(2, 17, Kind::Domain)}},
  });
}

TEST(NamedThingsTest, MediaOutletsAndPatentNumbers) {
  expect_cases({
      {"「人民网、新华网」等网站", {rule(1, 4, Kind::Org), rule(5, 8, Kind::Org)}},
      {"“人民网、 微博 、澎湃新闻”等3家媒体", {rule(1, 4, Kind::Org), rule(10, 14, Kind::Org)}},
      {"「人民网」等网站", {}},
      {"「人民网、新华网」等人", {}},
      {"专利号第ZL201910123456.7号", {rule(4, 20, Kind::OtherId)}},
      {"第201910123456号", {}},
      {"第 201910123456 号商标注册证", {rule(2, 14, Kind::OtherId)}},
  });
}

}  // namespace
}  // namespace kovra
