#include "ids/labelled_ids.h"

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
  testing_support::expect_pass_cases(detect_labelled_ids, cases);
}

TEST(LabelledIdsTest, EmptyAndPlainTextYieldNothing) {
  expect_cases({
      {"", {}},
      {"今天天气很好，我们去公园散步。", {}},
  });
}

TEST(LabelledIdsTest, InvoiceListsGiveOneSpanPerNumber) {
  expect_cases({
      {"发票号码分别为12345678、23456789和34567890",
       {rule(7, 15, Kind::Invoice), rule(16, 24, Kind::Invoice), rule(25, 33, Kind::Invoice)}},
      {"票据号码：12345678 - 87654321",
       {rule(5, 13, Kind::Invoice), rule(16, 24, Kind::Invoice),
        // The labelled-identifier table sees the first number once more.
        rule(5, 13, Kind::Invoice)}},
      // A single number is no list; the table finds it.
      {"发票号码：12345678", {rule(5, 13, Kind::Invoice)}},
  });
}

TEST(LabelledIdsTest, LabelledValuesOfEachRow) {
  expect_cases({
      {"纳税人识别号：91110108MA01ABCD2X", {rule(7, 25, Kind::TaxId)}},
      {"税号为 91110108MA01ABCD2X。", {rule(4, 22, Kind::TaxId)}},
      {"保单号：PICC-2023-000123", {rule(4, 20, Kind::Policy)}},
      {"住院号 ZY20230001", {rule(4, 14, Kind::MedicalNo)}},
      {"社保卡号是A1234567", {rule(5, 13, Kind::SocialCard)}},
      {"车架号LSVAU2180N2183294", {rule(3, 20, Kind::Vin)}},
      {"VIN码：LSVAU2180N2183294", {rule(5, 22, Kind::Vin)}},
      {"发动机号：ABC12345", {rule(5, 13, Kind::EngineNo)}},
      {"港澳通行证：C12345678", {rule(6, 15, Kind::Permit)}},
      {"台胞证 H123456789", {rule(4, 14, Kind::Permit)}},
      {"邮编：100080", {rule(3, 9, Kind::Postcode)}},
      {"执业证号：11101201010123456", {rule(5, 22, Kind::LawyerLicense)}},
      {"注册号：110108012345678", {rule(4, 19, Kind::BizRegNo)}},
      {"不动产权证号：京（2020）海淀区不动产权第0012345号",
       {rule(7, 30, Kind::PropertyCert),
        // The official form on its own, from the real estate certificate pass.
        rule(7, 30, Kind::PropertyCert)}},
      {"房产证号：X京房权证123456号码", {rule(5, 17, Kind::PropertyCert)}},
  });
}

TEST(LabelledIdsTest, LabelledValueGluedToLetterOrDigitIsSkipped) {
  expect_cases({
      {"纳税人识别号：91110108MA01ABCD2Xa", {}},
      {"邮编1000801", {}},
      {"车架号LSVAU2180N21832945", {}},
      // Property certificate values are not tested for what follows them: the longest value
      // form stops at 30 characters, the 31st letter is left after it.
      {"土地证号：AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA", {rule(5, 35, Kind::PropertyCert)}},
  });
}

TEST(LabelledIdsTest, StandaloneVinsNeedTheirCheckCharacter) {
  expect_cases({
      {"LSVAU2180N2183294", {}},
      {"1M8GDM9AXKP042788", {rule(0, 17, Kind::Vin)}},
      {"车辆1M8GDM9AXKP042788已过户", {rule(2, 19, Kind::Vin)}},
      // Letters or digits on either side make it part of a longer code.
      {"A1M8GDM9AXKP042788", {}},
      {"1M8GDM9AXKP0427881", {}},
      // Labelled and valid: both the table and the stand-alone pass report it.
      {"车架号：1M8GDM9AXKP042788", {rule(4, 21, Kind::Vin), rule(4, 21, Kind::Vin)}},
  });
}

TEST(LabelledIdsTest, PropertyCertificatesInOfficialForms) {
  expect_cases({
      {"京房权证海字第12345号", {rule(0, 13, Kind::PropertyCert)}},
      {"京 房 权 证 海 字 第 12345 号", {rule(0, 21, Kind::PropertyCert)}},
      {"京（2020）海淀区不动产权第0012345号", {rule(0, 23, Kind::PropertyCert)}},
      {"沪(2019)浦东新区不动产证明第 00123456 号", {rule(0, 28, Kind::PropertyCert)}},
      // Too few digits in the number.
      {"京房权证海字第1234号", {}},
  });
}

TEST(LabelledIdsTest, AgesWithYearWords) {
  expect_cases({
      {"张三，男，35岁，汉族", {rule(5, 8, Kind::Age), rule(9, 11, Kind::Ethnicity)}},
      {"3岁半", {rule(0, 3, Kind::Age)}},
      {"28周岁", {rule(0, 4, Kind::Age)}},
      {"孩子2岁3个月了", {rule(2, 7, Kind::Age)}},
      {"年满18岁", {rule(2, 5, Kind::Age)}},
      {"120岁", {rule(0, 4, Kind::Age)}},
      // Out of range, part of a longer number, or a bound of a range or comparison.
      {"125岁", {}},
      {"0岁", {}},
      {"1.5岁", {}},
      {"18岁以下", {}},
      {"18岁 以上", {}},
      {"18岁（含）", {}},
      {"18岁的人以上", {}},
      {"不满18岁", {}},
      {"小于 18岁", {}},
      {"在18岁", {}},
      {"超18岁", {}},
      {"18-20岁", {}},
      {"年满18岁的公民", {}},
      {"年满18岁、", {}},
      // A full-width digit is matched but reads as no number.
      {"１８岁", {}},
  });
}

TEST(LabelledIdsTest, LabelledAges) {
  expect_cases({
      {"年龄：35", {rule(3, 5, Kind::Age)}},
      {"年龄35岁", {rule(2, 5, Kind::Age), rule(2, 5, Kind::Age)}},
      {"年纪 7", {rule(3, 4, Kind::Age)}},
      {"年龄：0", {}},
      {"年纪：121", {}},
      {"年龄：3５", {}},
  });
}

TEST(LabelledIdsTest, EthnicGroupsNeedLabelBracketOrPersonalDetails) {
  expect_cases({
      {"民族：汉族", {rule(3, 5, Kind::Ethnicity)}},
      {"民族 ： 维吾尔族", {rule(5, 9, Kind::Ethnicity)}},
      {"张三（汉族）", {rule(3, 5, Kind::Ethnicity)}},
      {"李四(土家族),", {rule(3, 6, Kind::Ethnicity)}},
      {"女，1990年出生，回族。", {rule(10, 12, Kind::Ethnicity)}},
      // A CR LF line end counts as the end of the line.
      {"女，回族\r\n", {rule(2, 4, Kind::Ethnicity)}},
      {"汉族人口", {}},
      {"张三 （汉族）", {}},
      {"（汉族）", {}},
      {"女，回族人", {}},
      {"他说，回族", {}},
  });
}

TEST(LabelledIdsTest, HealthEntriesAfterLabels) {
  expect_cases({
      {"诊断：高血压", {rule(3, 6, Kind::Health)}},
      {"既往史：无，", {rule(4, 5, Kind::Health)}},
      {"过敏史: 青霉素过敏。其他正常", {rule(5, 10, Kind::Health)}},
      {"诊断：高血压 , \r\n下一行", {rule(3, 6, Kind::Health)}},
      {"诊断：____", {}},
      {"诊断：＿＿", {}},
      {"诊断：，，", {}},
      {"诊断：\n高血压", {}},
  });
}

TEST(LabelledIdsTest, DiagnosisPhrasesAndInfections) {
  expect_cases({
      {"患有糖尿病", {rule(2, 5, Kind::Health)}},
      {"确诊为肺癌", {rule(3, 5, Kind::Health)}},
      {"被诊断为抑郁症", {rule(4, 7, Kind::Health)}},
      {"系乙肝携带者", {rule(1, 6, Kind::Health)}},
      {"患有高血压", {}},
      {"系病毒感染", {}},
      {"确诊为疾病", {}},
      {"查出病例", {}},
      {"HIV阳性", {rule(0, 5, Kind::Health)}},
      {"艾滋病患者", {rule(0, 5, Kind::Health)}},
      {"乙型肝炎病毒携带者", {rule(0, 9, Kind::Health)}},
  });
}

TEST(LabelledIdsTest, PassesRunInTheirOrder) {
  // Findings of different passes in one text come pass by pass, not by position.
  expect_cases({
      {"民族：汉族，年龄：30，邮编：100080",
       {rule(15, 21, Kind::Postcode), rule(9, 11, Kind::Age), rule(3, 5, Kind::Ethnicity)}},
  });
}

TEST(LabelledIdsTest, LongRepetitiveInputStaysBounded) {
  // Long runs of what the patterns look for must not blow up; the text stays valid throughout.
  std::string text;
  for (int i = 0; i < 20000; ++i) text += "1岁";
  for (int i = 0; i < 20000; ++i) text += "A1";
  for (int i = 0; i < 5000; ++i) text += "患有";
  const std::vector<Span> spans = testing_support::run_pass(detect_labelled_ids, text);
  EXPECT_FALSE(spans.empty());
  const TextIndex index = index_text(text);
  for (const Span& s : spans) EXPECT_LE(s.end, index.size());
}

}  // namespace
}  // namespace kovra
