/*
 * Checks the verdicts that decide whether a found span can stand as a person, address or
 * organisation, together with the word tests for department names, generic organisation references
 * and English non-names. Span cases are written as text with square brackets: read_marked yields
 * the text and the span, index_text indexes that text, and is_plausible_span judges the span
 * against the index, so characters outside the brackets can turn the verdict. The word tests get
 * decoded characters alone, without surroundings. Many rows come in pairs that differ in one
 * character or only in the source, which pins down what made the difference.
 */
#include "engine/plausibility.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kovra/text.h"
#include "marked_span.h"

namespace kovra {
namespace {

using testing_support::MarkedText;
using testing_support::read_marked;

struct Case {
  const char* marked;  // the text with the span in square brackets
  // Part of the row because the same marked text can pass from one source and fail from another:
  // 《[人民路改造方案]》 is refused from Rule and accepted from User.
  Source source;
  bool expected;
};

// The kind is shared by all rows of a call. EXPECT_EQ lets the rows after a failing one still run,
// and since they all fail at the same line of code, the message has to name the text, kind and
// source.
void check_cases(Kind kind, const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    const MarkedText m = read_marked(c.marked, kind, c.source);
    // The index is built from m.text and not from c.marked, because the brackets are only the
    // notation of the test and must not count as neighbours of the span.
    const TextIndex index = index_text(m.text);
    EXPECT_EQ(is_plausible_span(m.span, index), c.expected)
        << "text: \"" << c.marked << "\" kind: " << kind_name(kind)
        << " source: " << source_name(c.source);
  }
}

// A title counts only when it touches the name: [李强]总理 and 国务院总理[李强] fail, while 总理说过[李强] and
// [李强]说总理 pass because a word stands between. For model findings the case and length of Latin text
// matter: john and the three capitals ABC fail, John and the five capitals ABCDE pass. A single 张
// fails from the model but passes from a rule, and Mr.王 passes although it holds one CJK
// character.
TEST(PlausibilityTest, PersonRejectsFormLabelsLeadersAndEnglishNonNames) {
  check_cases(Kind::Person, {
                                {"[张三]", Source::Rule, true},
                                {"[张三性别]", Source::Rule, false},
                                {"[张三性别]", Source::User, false},  // labels bind users too
                                {"[毛泽东]", Source::User, false},    // public figure
                                {"[朱德]", Source::Rule, false},
                                // A leader's name that is also a private name needs a title.
                                {"[李强]是我同学", Source::Rule, true},
                                {"[李强]总理", Source::Rule, false},
                                {"国务院总理[李强]", Source::Rule, false},
                                {"总理说过[李强]", Source::Rule, true},
                                {"[李强]说总理", Source::Rule, true},
                                {"[李强]同志", Source::Ner, false},
                                // ASCII texts.
                                {"[John]", Source::Ner, true},
                                {"[john]", Source::Ner, false},
                                {"[ABC]", Source::Ner, false},
                                {"[ABCDE]", Source::Ner, true},
                                {"[Dear John]", Source::Rule, false},
                                {"[John Smith]", Source::Rule, true},
                                {"[dear]", Source::User, true},  // the user's words stand
                                {"[123]", Source::Ner, false},
                                // Model findings with fewer than two CJK characters.
                                {"[张]", Source::Ner, false},
                                {"[张]", Source::Rule, true},
                                {"[Mr.王]", Source::Ner, true},
                                {"[张三]", Source::Ner, true},
                            });
}

// Administrative units alone are too weak: 北京市朝阳区 passes only with a label and colon directly
// before it, where blanks and a tab may follow the colon. 地址说明 starts with a label word but does
// not end as one, so it does not help.
TEST(PlausibilityTest, AddressNeedsAnAddressWordOrALabel) {
  // Words such as 会议室 and 天地 need something in front of them: 3号会议室 and 欢乐天地 pass, the bare words
  // fail. A motorway name fails as well until a more exact place follows, as in 京港澳高速路口 or
  // G15高速3号.
  check_cases(Kind::Address, {
                                 {"[北京市朝阳区]", Source::Rule, false},  // only units
                                 {"家庭住址：[北京市朝阳区]", Source::Rule, true},
                                 {"户籍地址： \t[北京市朝阳区]", Source::Rule, true},
                                 {"地址说明[北京市朝阳区]", Source::Rule, false},
                                 {"[北京市朝阳区望京社区]", Source::Rule, true},
                                 {"[浦东新区]", Source::Ner, false},
                                 {"[会议室]", Source::Rule, false},
                                 {"[3号会议室]", Source::Rule, true},
                                 {"[朝阳]", Source::Rule, false},
                                 {"[欢乐天地]", Source::Rule, true},
                                 {"[天地]", Source::Rule, false},
                                 {"[大唐不夜城]", Source::Rule, true},
                                 {"[古城]", Source::Rule, false},
                                 // A document title is not an address, unless the user said so.
                                 {"《[人民路改造方案]》", Source::Rule, false},
                                 {"《[人民路改造方案]》", Source::User, true},
                                 {"[人民路改造方案]", Source::Rule, true},
                                 // Roads found by the model.
                                 {"[京港澳高速]", Source::Ner, false},
                                 {"[京港澳高速路口]", Source::Ner, true},
                                 {"[沪宁高速公路]", Source::Ner, false},
                                 {"[G15高速3号]", Source::Ner, true},
                                 {"[朝阳路]", Source::Ner, true},
                                 {"[朝阳]", Source::Ner, false},
                                 {"[京港澳高速]", Source::Rule, false},
                             });
}

// The text after the span shows whether it is a piece of something longer: [人民]法院 fails even with
// a space between, [贵公]司 is a cut 贵公司, and [阳光中心] passes alone but fails before 组. Length can
// outweigh the neighbour, since 朝阳 fails before 路 and 朝阳大悦城 passes.
TEST(PlausibilityTest, OrgRejectsTimesCountsAndPiecesOfGenericBodies) {
  // The user's word lifts some refusals but not others: 三家公司 and 人大 pass from User, while 有关部门 and
  // 法院 fail from User too. A generic tail is accepted once a naming part stands before it, as in
  // 北京市人事部门 against 人事部门.
  check_cases(Kind::Org, {
                             {"[明天上午会议中心]", Source::Rule, false},
                             {"[三家公司]", Source::Rule, false},
                             {"[三家公司]", Source::User, true},
                             {"[人民]法院", Source::Rule, false},
                             {"[人民] 法院", Source::Rule, false},  // white space is passed
                             {"全国[人大]常委会", Source::Rule, false},
                             {"全国[人大]常委会", Source::User, true},
                             {"[有关部门]", Source::User, false},
                             {"[公诉机关]", Source::Rule, false},
                             {"[人民共和]", Source::Rule, false},
                             {"[华为关联公司]", Source::Rule, false},
                             {"[某某科技有限公司关联公司]", Source::Rule, true},
                             {"请[贵公]司回复", Source::Rule, false},
                             {"[阳光中心]组", Source::Rule, false},
                             {"[阳光中心]", Source::Rule, true},
                             {"[人事部门]", Source::Rule, false},
                             {"[北京市人事部门]", Source::Rule, true},
                             {"[用人单位]", Source::Rule, false},
                             {"[某某科技单位]", Source::Rule, true},
                             {"[法院]", Source::User, false},
                             {"[朝阳]路", Source::Rule, false},
                             {"[朝阳大悦城]路", Source::Rule, true},
                             {"[某某科技有限公司]", Source::Rule, true},
                         });
}

// These refusals hold across sources: 本公司财务处 fails from User and 子公司 from Dict. The last two rows
// show that [销售] is refused for the 部 that follows it, not for its own characters, because before
// 员 it passes.
TEST(PlausibilityTest, OrgRejectsDepartmentsAndGenericReferences) {
  check_cases(Kind::Org, {
                             {"[销售二部]", Source::Rule, false},
                             {"[本公司财务处]", Source::User, false},
                             {"[我司]", Source::Rule, false},
                             {"[镇派出所]", Source::Rule, false},
                             {"[子公司]", Source::Dict, false},
                             {"[销售]部", Source::Rule, false},  // a department cut before 部
                             {"[销售]员", Source::Rule, true},
                         });
}

// A short name from the model needs support from its neighbours: 在 before 华为 or the list comma 、
// after it is enough, while 的 before it or nothing at all is not. The Rule rows repeat texts that
// fail from Ner and expect true, so they show that these checks bind model findings only.
TEST(PlausibilityTest, ModelOrgFragmentsNeedContext) {
  check_cases(Kind::Org, {
                             {"我在[华为] 工作", Source::Ner, true},
                             {"我的[华为] 工作", Source::Ner, false},
                             {"我的[华为] 工作", Source::Rule, true},
                             {"[华为]", Source::Ner, false},  // blank before: no preposition
                             {"[华为]、腾讯", Source::Ner, true},
                             {"[华为公]司", Source::Ner, false},
                             {"[华为公]司", Source::Rule, true},
                             {"[海淀区]", Source::Ner, false},
                             {"[一二三]", Source::Ner, false},
                             {"[第三法庭]", Source::Ner, false},
                             {"[上海警方]", Source::Ner, false},
                             {"[A公司]", Source::Ner, true},
                             {"[3M公司]", Source::Ner, false},
                             {"[3M公司]", Source::Rule, true},
                             {"以[下公司名单]", Source::Ner, false},
                             {"以[下公司名单]", Source::Rule, true},
                             {"[华为的]", Source::Ner, false},
                         });
}

// The text has six characters, so an end of 40 lies far outside it.
TEST(PlausibilityTest, OtherKindsAndSpansOutsideTheText) {
  const TextIndex index = index_text("我司张三性别");
  // These kinds are accepted without a look at the text: 0..2 covers 我司, which is refused as an
  // Org, and 0..40 passes although it runs past the end. A true result therefore does not prove
  // that the range is valid.
  for (Kind kind : {Kind::Phone, Kind::Money, Kind::Region, Kind::Custom}) {
    EXPECT_TRUE(is_plausible_span(Span{0, 2, kind, Source::Ner}, index)) << kind_name(kind);
    EXPECT_TRUE(is_plausible_span(Span{0, 40, kind, Source::Ner}, index)) << kind_name(kind);
  }
  // For the three kinds that are checked against the text, a span past the end (4..40) and one
  // whose start lies after its end (5..4) must give false before any character is read through
  // them. User is the source here to show that even the user's word does not lift this.
  for (Kind kind : {Kind::Person, Kind::Address, Kind::Org}) {
    EXPECT_FALSE(is_plausible_span(Span{4, 40, kind, Source::User}, index)) << kind_name(kind);
    EXPECT_FALSE(is_plausible_span(Span{5, 4, kind, Source::User}, index)) << kind_name(kind);
  }
}

struct TextCase {
  const char* text;
  bool expected;
};

// The function under test is passed in, so both word tests share this loop. The decoded string is
// a temporary that lives until the full expression ends, so the view handed to the function stays
// valid during the call.
void check_text_cases(bool (*test)(std::u32string_view), const std::vector<TextCase>& cases) {
  for (const TextCase& c : cases) {
    EXPECT_EQ(test(decode_utf8(c.text)), c.expected) << "text: \"" << c.text << "\"";
  }
}

// A numeral may stand between the stem and 部, as in 销售二部 and 销售十二部. In front, 本公司 and 总部 are taken
// off as two prefixes and leave 财务部; with 学校 as a third the answer is false. A proper name is no
// such prefix, so 华为销售部 fails, and 部 or 本部 has no stem left.
TEST(PlausibilityTest, DepartmentNames) {
  check_text_cases(is_department_name, {
                                           {"销售部", true},
                                           {"销售二部", true},
                                           {"销售十二部", true},
                                           {"技术部", true},
                                           {"研发中心", true},
                                           {"工会委员会", true},
                                           {"财务办公室", true},
                                           {"办公室", true},
                                           {"公司财务部", true},
                                           {"我院医务处", true},
                                           {"本公司总部财务部", true},       // two prefixes
                                           {"本公司总部学校财务部", false},  // not three
                                           {"华为", false},
                                           {"北京大学", false},
                                           {"部", false},
                                           {"本部", false},
                                           {"华为销售部", false},
                                           {"", false},
                                       });
}

// One leading preposition is passed over, so 经我司 is judged as 我司 and 与销售部 as a department, but 经
// alone leaves nothing to refer to. A unit word in front is not enough by itself: 镇派出所 is generic,
// 村华为 is not.
TEST(PlausibilityTest, GenericOrgReferences) {
  check_text_cases(is_generic_org_reference, {
                                                 {"我司", true},
                                                 {"经我司", true},
                                                 {"向人民法院", true},
                                                 {"与销售部", true},
                                                 {"镇派出所", true},
                                                 {"街道办事处", true},
                                                 {"社区综治中心", true},
                                                 {"子公司", true},
                                                 {"财政所", true},
                                                 {"村华为", false},
                                                 {"经", false},
                                                 {"", false},
                                                 {"华为", false},
                                             });
}

// True here means that the text is refused as a name, the reverse of is_plausible_span. Empty and
// blank texts count as refused, and punctuation around a word does not hide it, as in "Hi," and
// "(Team)".
TEST(PlausibilityTest, EnglishNonNames) {
  struct EnglishCase {
    const char* text;
    Source source;
    bool expected;
  };
  // The last rows turn on the source and on length: john is refused only from the model, and four
  // capitals (JOHN) are refused while five (JOHNS) are not.
  const EnglishCase cases[] = {
      {"", Source::Rule, true},
      {"  ", Source::Rule, true},
      {"Hi,", Source::Rule, true},
      {"(Team)", Source::Rule, true},
      {"Best Regards", Source::Rule, true},
      {"John", Source::Rule, false},
      {"john", Source::Rule, false},
      {"john", Source::Ner, true},
      {"JOHN", Source::Ner, true},
      {"JOHNS", Source::Ner, false},
      {"Li Na", Source::Ner, false},
      {"J.", Source::Ner, false},
  };
  for (const EnglishCase& c : cases) {
    EXPECT_EQ(is_english_non_name(decode_utf8(c.text), c.source), c.expected)
        << "text: \"" << c.text << "\" source: " << source_name(c.source);
  }
}

}  // namespace
}  // namespace kovra
