/*
 * Checks which organisation spans keep_org_span lets through and which names is_brand_name
 * accepts. The Org tables write each case as a bracketed text, which read_marked splits into plain
 * text and span; check_cases then indexes the text and compares the verdict. Brands need a sign of
 * employment nearby, while public bodies and schools are judged by their names.
 */
#include "engine/org_filter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "kovra/text.h"
#include "marked_span.h"

namespace kovra {
namespace {

using testing_support::MarkedText;
using testing_support::read_marked;

struct Case {
  const char* marked;  // the text with the Org span in square brackets
  // Character positions in the text without brackets: in 百度的张三 the person starts at 3.
  std::vector<std::uint64_t> person_starts;
  bool expected;
};

void check_cases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    // This must outlive the index below, which borrows its text.
    const MarkedText m = read_marked(c.marked, Kind::Org, Source::Rule);
    const TextIndex index = index_text(m.text);
    EXPECT_EQ(keep_org_span(m.span, index, c.person_starts), c.expected)
        << "text: \"" << c.marked << "\" persons: " << c.person_starts.size();
  }
}

// 工作 counts when it begins two characters after the brand, as in 搜索工作机会了很久, but not when it begins
// eight after it, as in 搜索了很久才找到工作.
TEST(OrgFilterTest, BrandsStayOnlyWhereSomeoneWorksThere) {
  check_cases({
      {"我用[百度]搜索", {}, false},
      {"[CHATGPT]", {}, false},
      {"他在[百度]工作", {}, true},
      {"我在[京东]总部上班", {}, true},
      {"张三入职[百度]", {}, true},
      {"他跳槽到[抖音]", {}, true},
      {"去年[腾讯]当实习生", {}, true},
      {"他去[美团]当骑手", {}, true},
      {"他是[顺丰]的快递员", {}, true},
      {"[百度]的张三", {3}, true},
      {"[百度]的张三", {}, false},
      {"[百度]的张三", {2}, false},  // the person must start right after 的
      {"他在[百度]搜索工作机会了很久", {}, true},
      {"他在[百度]搜索了很久才找到工作", {}, false},  // 工作 beyond 8 characters
      {"[华为]的张三", {}, true},                     // not a brand
  });
}

// For governments the level decides: 广东省人民政府 is dropped, 广州市人民政府 kept. A school named by its
// subject alone is dropped, but kept with its university in front.
TEST(OrgFilterTest, RemovesNationalProvincialAndSubjectBodies) {
  check_cases({
      {"[教育部]", {}, false},
      {"[中央党校（国家行政学院）]", {}, false},
      {"[北京市教育局]", {}, true},
      {"[计算机科学与技术学院]", {}, false},
      {"[马克思主义学院]", {}, false},
      {"[学院]", {}, false},
      {"[新数学学院]", {}, false},  // one leading character is forgiven
      {"[新新数学学院]", {}, true},
      {"[北京大学计算机学院]", {}, true},
      {"[广东省人民政府]", {}, false},
      {"[浙江省教育厅]", {}, false},
      {"[内蒙古自治区人民政府]", {}, false},
      {"[广东省委组织部]", {}, false},
      {"[广州市人民政府]", {}, true},
      {"[广东省人民医院]", {}, true},
      {"[某某科技有限公司]", {}, true},
  });
}

TEST(OrgFilterTest, OtherKindsAndSpansOutsideTheText) {
  const TextIndex index = index_text("我用百度搜索教育部");
  // The ranges cover 百度 and 教育部, words the tables above drop as Org, so here the kind alone saves
  // them.
  for (Kind kind : {Kind::Person, Kind::Brand, Kind::Address, Kind::Custom}) {
    EXPECT_TRUE(keep_org_span(Span{2, 4, kind, Source::Rule}, index, {})) << kind_name(kind);
    EXPECT_TRUE(keep_org_span(Span{6, 9, kind, Source::Rule}, index, {})) << kind_name(kind);
  }
  // The text has nine characters, so this span ends three past the last one and must still get a
  // verdict: dropped.
  EXPECT_FALSE(keep_org_span(Span{6, 12, Kind::Org, Source::Rule}, index, {}));
}

TEST(OrgFilterTest, BrandNamesIgnoreAsciiCaseOnly) {
  struct BrandCase {
    const char* text;
    bool expected;
  };
  // The whole name has to match: 百度一下 fails although it begins with a brand, and the space in
  // "Chat GPT" counts as a difference.
  const BrandCase cases[] = {
      {"百度", true},   {"CHATGPT", true}, {"chatgpt", true},   {"apple pay", true},
      {"Gemini", true}, {"12306", true},   {"Chat GPT", false}, {"百度一下", false},
      {"ＱＱ", false},  // full-width letters are other characters
      {"", false},
  };
  for (const BrandCase& c : cases) {
    EXPECT_EQ(is_brand_name(decode_utf8(c.text)), c.expected) << "text: \"" << c.text << "\"";
  }
}

}  // namespace
}  // namespace kovra
