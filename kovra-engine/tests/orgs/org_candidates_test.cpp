#include "orgs/org_candidates.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "kovra/regex.h"
#include "kovra/text.h"
#include "orgs/org_patterns.h"

namespace kovra {
namespace {

TEST(OrgCandidatesTest, PatternHasTheDocumentedForm) {
  EXPECT_TRUE(orgs::org_name_char_class().starts_with(R"([\p{Han}A-Za-z0-9（）()·--[)"));
  const std::string pattern = orgs::org_pattern();
  EXPECT_TRUE(pattern.find("{2,24}?(?:股份有限公司|有限责任公司|有限公司|") != std::string::npos);
  EXPECT_TRUE(pattern.ends_with("|部|局))*"));
  EXPECT_FALSE(orgs::org_regex().uses_pcre2());
  // The class difference removes the stop characters.
  EXPECT_TRUE(Regex::builtin("^" + orgs::org_name_char_class() + "+$").find("华信（中国）A·1"));
  EXPECT_FALSE(Regex::builtin(orgs::org_name_char_class()).find("的在，《》"));
}

// The class answered per character is the pattern's class, over every character a text can hold.
TEST(OrgCandidatesTest, NameCharactersAreThePatternsClass) {
  const Regex one = Regex::builtin("^" + orgs::org_name_char_class() + "$");
  for (char32_t c = 1; c <= 0x10FFFF; ++c) {
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    std::string text;
    append_utf8(text, c);
    ASSERT_EQ(orgs::is_org_name_char(c), one.find(text).has_value())
        << static_cast<std::uint32_t>(c);
  }
}

// The candidate search reports exactly the matches of the candidate pattern, on random texts over
// name characters, stop characters (本 and 卖 also occur inside suffixes) and suffixes.
TEST(OrgCandidatesTest, SearchAgreesWithThePattern) {
  const std::u32string alphabet =
      U"华信科技有限责任股份公司集团银行总分支医院局部店专卖资本证券中心和市国（）()·的本卖，。 "
      U"aZ9４";
  std::uint32_t state = 20261217;
  const auto next = [&state] {
    state = state * 1664525u + 1013904223u;
    return state >> 8;
  };
  std::vector<std::string> texts = {"",
                                    "华信资本",
                                    "华信专卖店的",
                                    "公司公司公司公司",
                                    "华信科技有限公司和银行",
                                    "的华",
                                    "华信" + std::string(30, 'a') + "公司",
                                    "华信（北京）科技有限公司中心部局"};
  for (int round = 0; round < 600; ++round) {
    std::u32string chars;
    const std::size_t length = next() % 70;
    for (std::size_t i = 0; i < length; ++i) chars.push_back(alphabet[next() % alphabet.size()]);
    texts.push_back(to_utf8(chars));
  }
  for (const std::string& text : texts) {
    const TextIndex index = index_text(text);
    std::vector<orgs::OrgCandidate> expected;
    orgs::org_regex().for_each(
        text,
        [&](const RegexMatch& m) {
          expected.push_back({index.char_at_byte(m.start), index.char_at_byte(m.end)});
        },
        false);
    ASSERT_EQ(orgs::find_org_candidates(index), expected) << text;
  }
}

}  // namespace
}  // namespace kovra
