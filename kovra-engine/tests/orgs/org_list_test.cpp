#include "orgs/org_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "kovra/text.h"
#include "orgs/org_list_data.h"

namespace kovra {
namespace {

TEST(OrgListTest, BuiltinListHasItsEntriesInOrder) {
  const std::vector<std::string> entries = parse_org_list(BUILTIN_ORG_LIST);
  ASSERT_EQ(entries.size(), 663u);
  EXPECT_EQ(entries.front(), "京东商城");
  EXPECT_EQ(entries[108], "Anthropic");  // last of the first group
  EXPECT_EQ(entries[109], "比亚迪");     // first of the second group
  EXPECT_EQ(entries.back(), "中国注册会计师协会");
  EXPECT_EQ(std::ranges::count(entries, "京东快递"), 2);
  EXPECT_EQ(std::ranges::count(entries, "微众银行"), 2);
  EXPECT_EQ(std::ranges::count(BUILTIN_ORG_LIST, '\n'), 39);
  EXPECT_EQ(org_list_matcher().pattern_count(), 663u);
}

TEST(OrgListTest, LineGrammar) {
  struct Case {
    std::string_view list;
    std::vector<std::string> entries;
  };
  const Case cases[] = {
      {"", {}},
      {"# 注释|不是条目\n甲|乙\n", {"甲", "乙"}},
      {"甲||  乙 |\u3000\n\n|丙", {"甲", "乙", "丙"}},
      // Only a "#" in the very first column makes a comment.
      {" # 甲|乙", {"# 甲", "乙"}},
      {"甲\r\n乙", {"甲", "乙"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(parse_org_list(c.list), c.entries) << c.list;
  }
}

std::vector<std::string> listed(std::string_view text) {
  const TextIndex index = index_text(text);
  std::vector<std::string> texts;
  for (const Span& span : find_listed_orgs(index)) {
    EXPECT_EQ(span.kind, Kind::Org);
    EXPECT_EQ(span.source, Source::Dict);
    texts.push_back(text_slice(index, span.start, span.end));
  }
  return texts;
}

TEST(OrgListTest, FindsListedOrganisations) {
  struct Case {
    std::string_view text;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"", {}},
      // The longest of nested entries wins.
      {"我在中国工商银行开了户", {"中国工商银行"}},
      {"北京字节跳动科技有限公司", {"字节跳动"}},
      // Latin entries must stand as a whole Latin word; case does not matter.
      {"在Temu，买了", {"Temu"}},
      {"Temukey", {}},
      {"myTemu", {}},
      {"Temu2", {}},
      {"ibm和Vivo", {"ibm", "Vivo"}},
      {"用WPS写", {"WPS"}},
      {"7-11便利店", {"7-11"}},
      // An entry that begins with a Chinese character is kept whatever follows it.
      {"中国邮政EMSabc", {"中国邮政EMS"}},
      {"外交行动", {}},
      {"腾讯和阿里巴巴", {"腾讯", "阿里巴巴"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(listed(c.text), c.expected) << c.text;
  }
}

TEST(OrgListTest, ConcurrentFirstUseSharesOneMatcher) {
  std::vector<std::thread> threads;
  std::vector<std::size_t> counts(4);
  for (std::size_t i = 0; i < counts.size(); ++i) {
    threads.emplace_back([&counts, i] { counts[i] = listed("腾讯、百度和字节跳动").size(); });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(counts, (std::vector<std::size_t>(4, 3)));
}

}  // namespace
}  // namespace kovra
