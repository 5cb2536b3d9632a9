/*
 * Runs resolve_spans over small texts and checks which findings survive, with which ends and which
 * kind. A test names its findings by their words; locate turns them into character spans,
 * resolve_spans works on the whole list, and render writes each survivor as kind and text, so a
 * failure reads as words and not as offsets. The spans and the rendering must use the same index,
 * because the positions have a meaning only in its text. Expected lists are compared in order and
 * run from left to right through the text. Tests that need raw offsets or the source of a survivor
 * call resolve_spans themselves instead of going through run_cases.
 */
#include "engine/resolution.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "kovra/kinds.h"
#include "kovra/text.h"

namespace kovra {
namespace {

// A finding given by its text: the first occurrence of `needle` (or the one after `skip`
// earlier occurrences) in the test's text.
struct Finding {
  std::string needle;
  Kind kind;
  // Rows that give no source are rule findings, which matters because user and model findings are
  // treated differently in many cases below.
  Source source = Source::Rule;
  int skip = 0;
};

// std::string finds bytes while spans count characters, so both ends go through char_at_byte. In
// 被告某某科技有限公司 the finding 告某某科技有限公司 covers bytes 3..30 and becomes the span 1..10. The end is the
// position after the last character, so char_at_byte must also accept the size of the text.
Span locate(const std::string& text, const TextIndex& index, const Finding& f) {
  std::size_t byte = text.find(f.needle);
  // Going on one byte after the last hit also counts overlapping occurrences, and in UTF-8 no hit
  // can begin in the middle of a character. The check for npos must stop the loop, since npos + 1
  // wraps to 0 and the search would start again from the front.
  for (int k = 0; k < f.skip && byte != std::string::npos; ++k)
    byte = text.find(f.needle, byte + 1);
  // The fatal ASSERT macros need a function that returns void, so the failure is only recorded
  // here and a default span is returned. The test still fails, and a mistyped needle cannot pass
  // as a finding that was dropped.
  if (byte == std::string::npos) ADD_FAILURE() << "no " << f.needle << " in " << text;
  if (byte == std::string::npos) return Span{};
  return Span{index.char_at_byte(byte), index.char_at_byte(byte + f.needle.size()), f.kind,
              f.source};
}

// Each resolved span as "Kind text", in result order.
std::vector<std::string> render(const TextIndex& index, const std::vector<Span>& spans) {
  std::vector<std::string> out;
  for (const Span& s : spans) {
    out.push_back(std::string(kind_name(s.kind)) + " " + text_slice(index, s.start, s.end));
  }
  return out;
}

// The findings reach resolve_spans in the order in which the row lists them, so a row can also put
// a weaker finding first.
std::vector<std::string> resolve(const std::string& text, const std::vector<Finding>& findings) {
  const TextIndex index = index_text(text);
  std::vector<Span> spans;
  for (const Finding& f : findings) spans.push_back(locate(text, index, f));
  return render(index, resolve_spans(spans, index));
}

struct Case {
  std::string name;
  std::string text;
  std::vector<Finding> findings;
  // Empty when every finding of the row must be dropped.
  std::vector<std::string> expected;
};

void run_cases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    EXPECT_EQ(resolve(c.text, c.findings), c.expected) << c.name << ": " << c.text;
  }
}

// The class outweighs the length: a Phone of 2 characters sorts before a Landline of 9. The source
// can move a kind to another class, since an Org from Dict goes before a rule Person while a
// longer Org from the model goes after one.
TEST(SpanPriorityTest, HigherClassThenLongerSortsFirst) {
  struct Pair {
    Span a;
    Span b;
    // Both directions are stated because a sort needs a strict order: the two may not both be
    // true, and both false means a tie, as for Number and Region of equal length.
    bool a_first;
    bool b_first;
  };
  // All spans start at 0, so only kind, source and length can decide the order.
  const auto span = [](Kind kind, Source source, std::uint64_t length) {
    return Span{0, length, kind, source};
  };
  const Pair pairs[] = {
      {span(Kind::Phone, Source::Rule, 2), span(Kind::Landline, Source::Rule, 9), true, false},
      {span(Kind::Custom, Source::User, 2), span(Kind::Org, Source::User, 9), true, false},
      {span(Kind::Org, Source::Dict, 2), span(Kind::Person, Source::Rule, 9), true, false},
      {span(Kind::Org, Source::Ner, 9), span(Kind::Person, Source::Rule, 2), false, true},
      {span(Kind::Address, Source::Ner, 2), span(Kind::Person, Source::Ner, 9), true, false},
      {span(Kind::Person, Source::User, 2), span(Kind::Number, Source::Rule, 9), true, false},
      {span(Kind::Money, Source::Rule, 5), span(Kind::Brand, Source::Rule, 4), true, false},
      {span(Kind::Number, Source::Rule, 3), span(Kind::Region, Source::Rule, 3), false, false},
  };
  for (const Pair& p : pairs) {
    EXPECT_EQ(span_priority_less(p.a, p.b), p.a_first)
        << kind_name(p.a.kind) << " vs " << kind_name(p.b.kind);
    EXPECT_EQ(span_priority_less(p.b, p.a), p.b_first)
        << kind_name(p.b.kind) << " vs " << kind_name(p.a.kind);
  }
}

// The text has four characters. The span 2..9 runs past the end and leaves nothing behind, not
// even 来了, and it does not stop the valid span 0..2 listed after it.
TEST(ResolutionTest, EmptyAndOutOfRangeInputsGiveNothing) {
  const std::string text = "张三来了";
  const TextIndex index = index_text(text);
  EXPECT_TRUE(resolve_spans({}, index).empty());
  const std::vector<Span> spans = {Span{2, 9, Kind::Person, Source::Rule},
                                   Span{0, 2, Kind::Person, Source::Rule}};
  EXPECT_EQ(render(index, resolve_spans(spans, index)), std::vector<std::string>{"Person 张三"});
}

// These repairs look at what surrounds a finding. 告 is taken off only where 被 or 原 before it makes
// it the end of a party's title, so 报告 leaves it alone. An organisation that starts inside a
// person begins after that person and the bracket, and a closing bracket goes only when its
// partner was left out, which is why （中国） stays whole. A user's organisation keeps its 三, and the
// person is left with 张 alone, too short to stand.
TEST(ResolutionTest, PreparesSpansBeforeClaiming) {
  run_cases({
      {"defendant",
       "被告某某科技有限公司",
       {{"告某某科技有限公司", Kind::Org}},
       {"Org 某某科技有限公司"}},
      {"plaintiff",
       "原告某某科技有限公司",
       {{"告某某科技有限公司", Kind::Org}},
       {"Org 某某科技有限公司"}},
      {"other word before 告",
       "报告某某科技有限公司",
       {{"告某某科技有限公司", Kind::Org}},
       {"Org 告某某科技有限公司"}},
      {"white space trimmed", "联系 张三 先生", {{" 张三 ", Kind::Person}}, {"Person 张三"}},
      {"org starting inside a rule person",
       "张三（某某科技有限公司）",
       {{"张三", Kind::Person}, {"三（某某科技有限公司", Kind::Org}},
       {"Person 张三", "Org 某某科技有限公司"}},
      {"org starting inside a model person, its closing bracket left out",
       "梅若兰（苏州艾克视觉科技有限公司）致辞",
       {{"梅若兰", Kind::Person, Source::Ner}, {"兰（苏州艾克视觉科技有限公司）", Kind::Org}},
       {"Person 梅若兰", "Org 苏州艾克视觉科技有限公司"}},
      {"a bracket inside the organisation stays",
       "David（西门子（中国）有限公司）",
       {{"David", Kind::Person, Source::Ner}, {"d（西门子（中国）有限公司）", Kind::Org}},
       {"Person David", "Org 西门子（中国）有限公司"}},
      {"user org is not moved and wins over the person",
       "张三（某某科技有限公司）",
       {{"张三", Kind::Person}, {"三（某某科技有限公司", Kind::Org, Source::User}},
       {"Org 三（某某科技有限公司"}},
      {"implausible span dropped", "张三性别男", {{"张三性别", Kind::Person}}, {}},
  });
}

// Here no finding marks the neighbour, so the start has to be told from the bracket: in 心（南京市… the
// bracket is still open at the end of the mark, and everything up to it goes. Brackets closed
// inside the mark are part of the name, even at its very start as in （北京）某某科技有限公司. Latin letters
// are dropped when the mark begins inside a word, as ller does in Müller, but ABC after a blank is
// a whole word and stays.
TEST(ResolutionTest, MarksBeginAfterTheWordsAndBracketsOfTheirNeighbours) {
  run_cases({
      {"address after its neighbour's last character and a bracket",
       "到中心（南京市江宁区双龙大道1688号）反映",
       {{"心（南京市江宁区双龙大道1688号", Kind::Address}},
       {"Address 南京市江宁区双龙大道1688号"}},
      {"address after a bracket alone",
       "物业（南京市江宁区双龙大道1688号）",
       {{"（南京市江宁区双龙大道1688号", Kind::Address}},
       {"Address 南京市江宁区双龙大道1688号"}},
      {"organisation after an unfound name and its bracket",
       "上官文博（浙江大学教授）",
       {{"上官文博（浙江大学", Kind::Org}},
       {"Org 浙江大学"}},
      {"a pair around the whole organisation",
       "秦悦 （江南大学）",
       {{"（江南大学）", Kind::Org}},
       {"Org 江南大学"}},
      {"pairs inside the mark stay",
       "西门子（中国）有限公司与（北京）某某科技有限公司",
       {{"西门子（中国）有限公司", Kind::Org}, {"（北京）某某科技有限公司", Kind::Org}},
       {"Org 西门子（中国）有限公司", "Org （北京）某某科技有限公司"}},
      {"organisation starting inside a Latin word",
       "David Müller（西门子（中国）有限公司）",
       {{"ller（西门子（中国）有限公司）", Kind::Org}},
       {"Org 西门子（中国）有限公司"}},
      {"a Latin name after a blank is kept",
       "致 ABC科技有限公司",
       {{"ABC科技有限公司", Kind::Org}},
       {"Org ABC科技有限公司"}},
      {"a user's mark is kept as drawn",
       "到中心（南京市江宁区双龙大道1688号）",
       {{"心（南京市江宁区双龙大道1688号", Kind::Address, Source::User}},
       {"Address 心（南京市江宁区双龙大道1688号"}},
  });
}

// One model span over all nine characters must become three persons. The two tabs in a row enclose
// an empty piece, which must not come out as a span.
TEST(ResolutionTest, ModelSpansAreSplitAtTabs) {
  const std::string text = "张三\t\t李四\t王五";
  const TextIndex index = index_text(text);
  const std::vector<Span> spans = {Span{0, index.size(), Kind::Person, Source::Ner}};
  const std::vector<Span> out = resolve_spans(spans, index);
  EXPECT_EQ(render(index, out),
            (std::vector<std::string>{"Person 张三", "Person 李四", "Person 王五"}));
  // A piece keeps the source of the span it was cut from, so later steps that depend on the source
  // treat it as a model finding.
  for (const Span& s : out) EXPECT_EQ(s.source, Source::Ner);

  // Only model spans are split.
  EXPECT_EQ(resolve("张三\t李四", {{"张三\t李四", Kind::Person}}),
            std::vector<std::string>{"Person 张三\t李四"});
}

// Only the model's persons are cut at line breaks; its addresses and the persons of a rule keep
// theirs. In 知\n王小明 the first piece is a single character and falls away. A carriage return before
// the line feed belongs to the break and must not stay at the end of 张三丰.
TEST(ResolutionTest, ModelPersonsAreSplitAtLineBreaks) {
  run_cases({
      {"chat name taken with the line before",
       "通知\n王小明：收到",
       {{"知\n王小明", Kind::Person, Source::Ner}},
       {"Person 王小明"}},
      {"names on successive lines",
       "张三丰\r\n李四光",
       {{"张三丰\r\n李四光", Kind::Person, Source::Ner}},
       {"Person 张三丰", "Person 李四光"}},
      {"a model address keeps its line break",
       "北京市朝阳区\n建国路88号",
       {{"北京市朝阳区\n建国路88号", Kind::Address, Source::Ner}},
       {"Address 北京市朝阳区\n建国路88号"}},
      {"a rule person is not split",
       "张三\n李四",
       {{"张三\n李四", Kind::Person}},
       {"Person 张三\n李四"}},
  });
}

// A model person inside a name found otherwise must leave that name whole and keep its source.
TEST(ResolutionTest, ModelPersonsInsideFoundNamesNeverReplaceThem) {
  // The source is part of the expected text because kind and words can be the same whichever
  // finding won, as when the model and a rule both find 周若彤.
  struct SourcedCase {
    std::string name;
    std::string text;
    std::vector<Finding> findings;
    std::vector<std::string> expected;  // "Kind text source"
  };
  // The model's part is dropped whether it is the front (周若) or the end (若彤) of the found name,
  // and whichever finding is listed first. Names that only touch stay two persons. Protection
  // comes only from spans that are plausible themselves: 张三性别 is dropped, so the model's 张三
  // stands.
  const std::vector<SourcedCase> cases = {
      {"model cuts the name short",
       "发件人：周若彤",
       {{"周若", Kind::Person, Source::Ner}, {"周若彤", Kind::Person}},
       {"Person 周若彤 Rule"}},
      {"model takes the end of the name",
       "发件人：周若彤",
       {{"周若彤", Kind::Person}, {"若彤", Kind::Person, Source::Ner}},
       {"Person 周若彤 Rule"}},
      {"model finds the same name",
       "发件人：周若彤",
       {{"周若彤", Kind::Person, Source::Ner}, {"周若彤", Kind::Person}},
       {"Person 周若彤 Rule"}},
      {"name list mention",
       "周若彤女士您好",
       {{"周若", Kind::Person, Source::Ner}, {"周若彤", Kind::Person, Source::Dict}},
       {"Person 周若彤 Dict"}},
      {"model name beside a found name is kept",
       "周若彤王子涵",
       {{"周若彤", Kind::Person}, {"王子涵", Kind::Person, Source::Ner}},
       {"Person 周若彤 Rule", "Person 王子涵 Ner"}},
      {"an implausible rule span protects nothing",
       "张三性别男",
       {{"张三性别", Kind::Person}, {"张三", Kind::Person, Source::Ner}},
       {"Person 张三 Ner"}},
  };
  for (const SourcedCase& c : cases) {
    const TextIndex index = index_text(c.text);
    std::vector<Span> spans;
    for (const Finding& f : c.findings) spans.push_back(locate(c.text, index, f));
    std::vector<std::string> got;
    for (const Span& s : resolve_spans(spans, index)) {
      got.push_back(std::string(kind_name(s.kind)) + " " + text_slice(index, s.start, s.end) + " " +
                    std::string(source_name(s.source)));
    }
    EXPECT_EQ(got, c.expected) << c.name << ": " << c.text;
  }
}

// Stronger entries take their characters first, and a weaker one gets what is left. In
// 甲张三乙丙丁某某科技有限公司 the model's person covers 2..7; 张三 holds 1..3 and the organisation 6..14, so
// 3..6, 乙丙丁, remains. With only 乙 between them the free run is one character and is dropped.
TEST(ResolutionTest, ClaimingGivesEachCharacterOneOwner) {
  // Overlapping findings of the same kind do not compete but join: 0..3 and 1..4 give 0..4. Of the
  // 37 digits the identity number takes 18, and the other 19 are enough for a Number, while 号
  // alone is not. A person keeps its longest free run, but an address cut by a phone number keeps
  // both sides when each reads as an address.
  run_cases({
      {"same kind joins into one span",
       "张三丰来了",
       {{"张三丰", Kind::Person, Source::Ner}, {"三丰来", Kind::Person, Source::Dict}},
       {"Person 张三丰来"}},
      {"overlapping two entries keeps the longest free run",
       "甲张三乙丙丁某某科技有限公司",
       {{"张三", Kind::Person},
        {"三乙丙丁某", Kind::Person, Source::Ner},
        {"某某科技有限公司", Kind::Org}},
       {"Person 张三", "Person 乙丙丁", "Org 某某科技有限公司"}},
      {"free run too short is dropped",
       "甲张三乙某某科技有限公司",
       {{"张三", Kind::Person},
        {"三乙某", Kind::Person, Source::Ner},
        {"某某科技有限公司", Kind::Org}},
       {"Person 张三", "Org 某某科技有限公司"}},
      {"identity number claims before a number",
       "号110101199003074514",
       {{"号110101199003074514", Kind::Number}, {"110101199003074514", Kind::IdNumber}},
       {"IdNumber 110101199003074514"}},
      {"number keeps a long enough free run",
       "1101011990030745141234567890123456789",
       {{"1101011990030745141234567890123456789", Kind::Number},
        {"110101199003074514", Kind::IdNumber}},
       {"IdNumber 110101199003074514", "Number 1234567890123456789"}},
      {"a cut run loses the blank it ends with",
       "联系：秦  悦 13961234567",
       {{"秦  悦 139", Kind::Person, Source::Ner}, {"13961234567", Kind::Phone}},
       {"Person 秦  悦", "Phone 13961234567"}},
      {"one character alone is dropped", "张来了", {{"张", Kind::Person}}, {}},
      {"address keeps every run that reads as an address",
       "住在建国路88号13800138000幸福小区3栋",
       {{"建国路88号13800138000幸福小区3栋", Kind::Address}, {"13800138000", Kind::Phone}},
       {"Address 建国路88号", "Phone 13800138000", "Address 幸福小区3栋"}},
  });
}

// An organisation grows to the right over a department that follows it directly. 信息科 looks like
// one in 信息科技, so the character after the ending has to be checked too, and 在 ends the search
// before 财务处. Characters owned by another entry are not taken: 外科 belongs to the Position here.
TEST(ResolutionTest, OrganisationsTakeTheirDepartment) {
  run_cases({
      {"department taken", "某某医院外科", {{"某某医院", Kind::Org}}, {"Org 某某医院外科"}},
      {"false pair 科技", "某某大学信息科技", {{"某某大学", Kind::Org}}, {"Org 某某大学"}},
      {"stop character", "某某公司在财务处", {{"某某公司", Kind::Org}}, {"Org 某某公司"}},
      {"owned by another entry",
       "某某医院外科主任",
       {{"某某医院", Kind::Org}, {"外科主任", Kind::Position}},
       {"Org 某某医院", "Position 外科主任"}},
      {"user org unchanged",
       "某某医院外科",
       {{"某某医院", Kind::Org, Source::User}},
       {"Org 某某医院"}},
  });
}

// The number after a blank is taken whole or not at all: 120345 does not yield 1203, and 1203 is
// refused when 元 or a letter follows, because it may then be an amount or a code. One digit is too
// few, and digits that another entry owns stay with it. The number may have 室 after it or a unit
// word before it, as in A座1203.
TEST(ResolutionTest, AddressesTakeAHouseNumber) {
  run_cases({
      {"space and four digits",
       "住址：幸福路88号 1203，电话",
       {{"幸福路88号", Kind::Address}},
       {"Address 幸福路88号 1203"}},
      {"two spaces and 室",
       "住址：幸福路88号  1203室，",
       {{"幸福路88号", Kind::Address}},
       {"Address 幸福路88号  1203室"}},
      {"amount",
       "住址：幸福路88号 1203元，",
       {{"幸福路88号", Kind::Address}},
       {"Address 幸福路88号"}},
      {"letter after",
       "住址：幸福路88号 1203a，",
       {{"幸福路88号", Kind::Address}},
       {"Address 幸福路88号"}},
      {"one digit",
       "住址：幸福路88号 5，",
       {{"幸福路88号", Kind::Address}},
       {"Address 幸福路88号"}},
      {"six digits",
       "住址：幸福路88号 120345，",
       {{"幸福路88号", Kind::Address}},
       {"Address 幸福路88号"}},
      {"digits owned",
       "住址：幸福路88号 1203，",
       {{"幸福路88号", Kind::Address}, {"1203", Kind::Number}},
       {"Address 幸福路88号", "Number 1203"}},
      // No later growth takes what the house-number rule left after a blank.
      {"letter after, at the end",
       "地址：北京市朝阳区建国路88号 1203a",
       {{"北京市朝阳区建国路88号", Kind::Address}},
       {"Address 北京市朝阳区建国路88号"}},
      {"unit word after a blank",
       "某某大厦 A座1203",
       {{"某某大厦", Kind::Address}},
       {"Address 某某大厦 A座1203"}},
  });
}

// A finding of the form name（department） is turned from an organisation into the person in front
// of the bracket. This works without a person finding, as for 吴敏, and gives only one entry where
// there is one, as for 周涛. It does not apply when the front part is a listed organisation, when
// the brackets hold no department, or when the user made the mark.
TEST(ResolutionTest, NamesWithTheirDepartmentArePersons) {
  run_cases({
      {"name and department",
       "参会人员：周涛（技术部）、吴敏（市场部）。",
       {{"周涛（技术部）", Kind::Org}, {"吴敏（市场部）", Kind::Org}, {"周涛", Kind::Person}},
       {"Person 周涛", "Person 吴敏"}},
      {"a listed organisation stays one",
       "华为（技术部）",
       {{"华为（技术部）", Kind::Org}, {"华为", Kind::Org, Source::Dict}},
       {"Org 华为（技术部）"}},
      {"no department", "王伟（北京）", {{"王伟（北京）", Kind::Org}}, {"Org 王伟（北京）"}},
      {"user org unchanged",
       "周涛（技术部）",
       {{"周涛（技术部）", Kind::Org, Source::User}},
       {"Org 周涛（技术部）"}},
  });
}

// The merged span runs from the first start to the last end, so the single space between two
// addresses becomes part of it. Two spaces or a comma keep them apart.
TEST(ResolutionTest, MergesAdjacentOrganisationsAndAddresses) {
  run_cases({
      {"adjacent orgs",
       "某某集团某某科技有限公司",
       {{"某某集团", Kind::Org}, {"某某科技有限公司", Kind::Org}},
       {"Org 某某集团某某科技有限公司"}},
      {"addresses across one space",
       "建国路88号 幸福小区",
       {{"建国路88号", Kind::Address}, {"幸福小区", Kind::Address}},
       {"Address 建国路88号 幸福小区"}},
      {"addresses across two spaces",
       "建国路88号  幸福小区",
       {{"建国路88号", Kind::Address}, {"幸福小区", Kind::Address}},
       {"Address 建国路88号", "Address 幸福小区"}},
      {"addresses across a comma",
       "建国路88号，幸福小区",
       {{"建国路88号", Kind::Address}, {"幸福小区", Kind::Address}},
       {"Address 建国路88号", "Address 幸福小区"}},
  });
}

// On the right, one or two characters after 公司 are cut off, but three are kept, as 今天发 shows. The
// cut must not break a pair: in 上海分公司（上海华星信息技术有限公司） only ） follows the last 公司, and without it the
// bracket would stay open. Growth over 幸福社区居委会 stops before 主任 and does not happen at all when a
// Custom entry holds 幸福社区.
TEST(ResolutionTest, FixesOrganisationAndAddressEnds) {
  // On the left, a party label such as 采购人： lets the name reach back to the colon, which 备注： does
  // not. A person in between blocks this, while a region is swallowed. Without a label a city,
  // with or without its province, is taken after punctuation or 位于, but not when it is glued to a
  // word like 我们.
  run_cases({
      {"road number makes an address",
       "位于幸福路18号某某中心内",
       {{"幸福路18号某某中心", Kind::Org}},
       {"Address 幸福路18号某某中心"}},
      {"road number in a user org",
       "位于幸福路18号某某中心内",
       {{"幸福路18号某某中心", Kind::Org, Source::User}},
       {"Org 幸福路18号某某中心"}},
      {"one character after 公司",
       "某某科技有限公司今天发布",
       {{"某某科技有限公司今", Kind::Org}},
       {"Org 某某科技有限公司"}},
      {"two characters after 公司",
       "某某科技有限公司今天发布",
       {{"某某科技有限公司今天", Kind::Org}},
       {"Org 某某科技有限公司"}},
      {"three characters after 公司",
       "某某科技有限公司今天发布",
       {{"某某科技有限公司今天发", Kind::Org}},
       {"Org 某某科技有限公司今天发"}},
      {"community after a street office",
       "朝阳街道幸福社区居委会主任",
       {{"朝阳街道", Kind::Org}},
       {"Org 朝阳街道幸福社区居委会"}},
      {"community blocked by a hard kind",
       "朝阳街道幸福社区居委会主任",
       {{"朝阳街道", Kind::Org}, {"幸福社区", Kind::Custom, Source::User}},
       {"Org 朝阳街道", "Custom 幸福社区"}},
      {"site word",
       "建国路88号临街门面出租",
       {{"建国路88号", Kind::Address}},
       {"Address 建国路88号临街门面"}},
      {"tribunal", "海淀法院清河法庭", {{"河法庭", Kind::Org}}, {"Org 清河法庭"}},
      {"labelled party",
       "采购人：北京某某科技有限公司",
       {{"某某科技有限公司", Kind::Org}},
       {"Org 北京某某科技有限公司"}},
      {"other label",
       "备注：北京某某科技有限公司",
       {{"某某科技有限公司", Kind::Org}},
       {"Org 某某科技有限公司"}},
      {"labelled party blocked by a person",
       "采购人：北京某某科技有限公司",
       {{"某某科技有限公司", Kind::Org}, {"北京", Kind::Person}},
       {"Person 北京", "Org 某某科技有限公司"}},
      {"labelled party swallows a region",
       "采购人：北京某某科技有限公司",
       {{"某某科技有限公司", Kind::Org}, {"北京", Kind::Region}},
       {"Org 北京某某科技有限公司"}},
      {"city prefix",
       "，深圳市某某科技有限公司",
       {{"某某科技有限公司", Kind::Org}},
       {"Org 深圳市某某科技有限公司"}},
      {"no cut leaves a bracket open",
       "上海分公司（上海华星信息技术有限公司）负责",
       {{"上海分公司（上海华星信息技术有限公司）", Kind::Org}},
       {"Org 上海分公司（上海华星信息技术有限公司）"}},
      {"province and city prefix",
       "位于广东省深圳市某某科技有限公司",
       {{"某某科技有限公司", Kind::Org}},
       {"Org 广东省深圳市某某科技有限公司"}},
      {"city glued to a word",
       "我们深圳市某某科技有限公司",
       {{"某某科技有限公司", Kind::Org}},
       {"Org 某某科技有限公司"}},
  });
}

// Growth repeats part by part, so 幸福小区 takes 3栋, then 2单元, then 1502室, and stops at the comma; 有
// or 的 directly after the address stops it at once. A phone number blocks it. Weaker spans give
// way: the Number 201 lies wholly inside the new address and disappears, while 栋张三 loses 栋 and
// goes on as 张三.
TEST(ResolutionTest, AddressesGrowOverBuildingParts) {
  run_cases({
      {"building, unit, room",
       "幸福小区3栋2单元1502室，电话",
       {{"幸福小区", Kind::Address}},
       {"Address 幸福小区3栋2单元1502室"}},
      {"floor in numerals",
       "某某大厦十二层",
       {{"某某大厦", Kind::Address}},
       {"Address 某某大厦十二层"}},
      {"count", "幸福小区有3个门", {{"幸福小区", Kind::Address}}, {"Address 幸福小区"}},
      {"name stop", "幸福小区的3栋", {{"幸福小区", Kind::Address}}, {"Address 幸福小区"}},
      {"hard kind blocks",
       "幸福小区13800138000",
       {{"幸福小区", Kind::Address}, {"13800138000", Kind::Phone}},
       {"Address 幸福小区", "Phone 13800138000"}},
      {"soft span inside removed",
       "幸福小区3栋201室",
       {{"幸福小区", Kind::Address}, {"201", Kind::Number}},
       {"Address 幸福小区3栋201室"}},
      {"soft span cut into starts after",
       "幸福小区3栋张三丰",
       {{"幸福小区", Kind::Address}, {"栋张三", Kind::Person}},
       {"Address 幸福小区3栋", "Person 张三"}},
  });
}

// A brand name alone, as in 我用百度搜索, is no organisation, but it stays when a person is tied to it,
// as in 百度的张三. That person is a model finding and stands after the organisation, so the filter can
// decide only once all persons are known.
TEST(ResolutionTest, OrganisationFilterSeesEveryPerson) {
  run_cases({
      {"brand removed", "我用百度搜索", {{"百度", Kind::Org}}, {}},
      {"brand of a person's employer kept",
       "百度的张三",
       {{"百度", Kind::Org}, {"张三", Kind::Person, Source::Ner}},
       {"Org 百度", "Person 张三"}},
  });
}

}  // namespace
}  // namespace kovra
