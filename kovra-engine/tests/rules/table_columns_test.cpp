#include "rules/table_columns.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kovra/text.h"

namespace kovra {
namespace {

std::vector<Span> table_spans(std::string_view text) {
  const TextIndex index = index_text(text);
  std::vector<Span> spans;
  detect_table_columns(index, spans);
  return spans;
}

// The spans of a text as "text:Kind" items, in output order; all spans must be of source Rule.
std::vector<std::string> found(std::string_view text) {
  const TextIndex index = index_text(text);
  std::vector<Span> spans;
  detect_table_columns(index, spans);
  std::vector<std::string> out;
  for (const Span& s : spans) {
    EXPECT_EQ(s.source, Source::Rule) << text;
    out.push_back(text_slice(index, s.start, s.end) + ":" + std::string(kind_name(s.kind)));
  }
  return out;
}

std::string joined(const std::vector<std::string>& items) {
  std::string out;
  for (const std::string& item : items) out += "[" + item + "] ";
  return out;
}

struct Case {
  std::string_view text;
  std::vector<std::string> expected;
};

void expect_cases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    const std::vector<std::string> got = found(c.text);
    EXPECT_EQ(got, c.expected) << c.text << "\n  got: " << joined(got)
                               << "\n  expected: " << joined(c.expected);
  }
}

TEST(TableColumnsTest, HeaderCellsTypeTheirColumns) {
  struct HeaderCase {
    std::u32string_view header;
    std::optional<Kind> expected;
  };
  const HeaderCase cases[] = {
      {U"姓名", Kind::Person},
      {U"  手机号码 ", Kind::Phone},
      {U"身份证号", Kind::IdNumber},
      {U"医保卡号", Kind::SocialCard},
      // Contribution headers leave the social-security group and land on money.
      {U"社保缴费基数", Kind::Money},
      {U"公积金账号", Kind::OtherId},
      {U"银行账号", Kind::BankCard},
      // A membership card is no bank card but an identifier.
      {U"会员卡号", Kind::OtherId},
      {U"联系人电话", Kind::Phone},
      {U"E-mail", Kind::Email},
      {U"家庭住址", Kind::Address},
      {U"准考证号", Kind::OtherId},
      {U"民族", Kind::Ethnicity},
      {U"少数民族", std::nullopt},
      {U"实发工资", Kind::Money},
      {U"工资发放日期", std::nullopt},
      {U"Unit Price", Kind::Money},
      {U"法定代表人", Kind::Person},
      {U"公司负责人", std::nullopt},
      {U"部门", std::nullopt},
      {U"", std::nullopt},
      {U"   ", std::nullopt},
      {U"姓名姓名姓名姓名姓名姓名姓名姓名姓名姓名", Kind::Person},    // 20 characters
      {U"姓名姓名姓名姓名姓名姓名姓名姓名姓名姓名姓", std::nullopt},  // 21 characters
  };
  for (const HeaderCase& c : cases) {
    EXPECT_EQ(column_header_kind(c.header), c.expected) << to_utf8(c.header);
  }
}

TEST(TableColumnsTest, PersonColumnHeadersOfRosters) {
  struct FieldCase {
    std::u32string_view field;
    bool expected;
  };
  const FieldCase cases[] = {
      {U"姓名", true},
      {U"申请人姓名及联系方式", true},     // 10 characters
      {U"申请人姓名及其联系方式", false},  // 11 characters
      {U"联系人电话", false},
      {U"法定代表人身份证", false},
      {U"成绩", false},
  };
  for (const FieldCase& c : cases) {
    EXPECT_EQ(is_person_column_header(c.field), c.expected) << to_utf8(c.field);
  }
}

TEST(TableColumnsTest, HeaderLinesOfTables) {
  const struct {
    std::u32string_view line;
    bool header;
  } cases[] = {
      {U"编号 姓名 成绩", true},         // a roster header
      {U"姓名\t成绩\t电话", true},       // two typed cells of a tab-separated line
      {U"姓名 张三 性别 男", false},     // no serial or identifier field
      {U"姓名\t张三\t性别\t男", false},  // one typed cell: a line of label and value
      {U"姓名\t13812345678", false},     // a numeric cell
      {U"", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(is_table_header_line(c.line), c.header) << to_utf8(c.line);
  }
}

TEST(TableColumnsTest, TabTableYieldsTypedCellsWithExactRanges) {
  // A 4-digit identity cell is too short to be taken.
  EXPECT_EQ(table_spans("姓名\t手机\t身份证号\n张三\t13812345678\t1234\n"),
            (std::vector<Span>{{11, 13, Kind::Person, Source::Rule},
                               {14, 25, Kind::Phone, Source::Rule}}));
  // Cells are trimmed; a CR LF line keeps its last column.
  EXPECT_EQ(table_spans("姓名\t手机\r\n 张三 \t13812345678\r\n"),
            (std::vector<Span>{{8, 10, Kind::Person, Source::Rule},
                               {12, 23, Kind::Phone, Source::Rule}}));
}

TEST(TableColumnsTest, DelimitedTables) {
  expect_cases({
      {"姓名\t手机\t身份证号\n张三\t13812345678\t110101199003077777\n李四\t13912345678\t12345",
       {"张三:Person", "13812345678:Phone", "110101199003077777:IdNumber", "李四:Person",
        "13912345678:Phone", "12345:IdNumber"}},
      // Markdown: the rule line neither closes the table nor counts as data.
      {"| 姓名 | 电话 |\n|---|:---:|\n| 张三 | 13812345678 |\n| 李四 | 010-12345678 |\n",
       {"张三:Person", "13812345678:Phone", "李四:Person", "010-12345678:Landline"}},
      {"  | 邮箱 | 住址 |\n| a@b.cn | 北京市海淀区 |\n", {"a@b.cn:Email", "北京市海淀区:Address"}},
      // CSV: quotes protect commas and are dropped; a CR LF line keeps its last column.
      {"姓名,地址,电话,备注\r\n张三,\"北京市海淀区,中关村\",13812345678,无\r\n"
       "李四,上海,13912345678,\"有\"\r\n",
       {"张三:Person", "北京市海淀区,中关村:Address", "13812345678:Phone", "李四:Person",
        "13912345678:Phone"}},
      // A CSV header with one typed column, or with a full-width comma, opens nothing.
      {"姓名,年龄,备注,其他\n张三,30,好,无\n", {}},
      {"姓名,电话,备注，其他\n张三,13812345678,好,无\n", {}},
      // Cells beyond the header's columns are ignored.
      {"姓名\t电话\n张三\t13812345678\t13912345678\n", {"张三:Person", "13812345678:Phone"}},
  });
}

TEST(TableColumnsTest, TablesOpenAndClose) {
  expect_cases({
      // A short line without cells right after the header keeps the table open ...
      {"姓名\t电话\n\n张三\t13812345678\n", {"张三:Person", "13812345678:Phone"}},
      {"姓名\t电话\r\n（单位：人）\r\n张三\t13812345678\r\n", {"张三:Person", "13812345678:Phone"}},
      // ... a longer one closes it, as does any line without cells after a data row.
      {"姓名\t电话\n以下为本次报名人员的完整名单信息\n张三\t13812345678\n", {}},
      {"姓名\t电话\n张三\t13812345678\n\n李四\t13912345678\n",
       {"张三:Person", "13812345678:Phone"}},
      {"姓名\t电话\n张三\t13812345678\n备注\n李四\t13912345678\n",
       {"张三:Person", "13812345678:Phone"}},
      // A header-like line inside an open table is a data row of the first header.
      {"姓名\t电话\n张三\t13812345678\n王五\t手机\n",
       {"张三:Person", "13812345678:Phone", "王五:Person"}},
      // After a table closes, a new header opens the next one.
      {"姓名\t电话\n张三\t13812345678\n\n邮箱\t地址\nx@y.cn\t上海市徐汇区\n",
       {"张三:Person", "13812345678:Phone", "x@y.cn:Email", "上海市徐汇区:Address"}},
      // Headers with a cell over 20 characters, a numeric cell or a bare hyphen open nothing.
      {"姓名\t这一列的标题文字实在是太长了已经超过二十个字符\n张三\t1\n", {}},
      {"姓名\t电话\t2024\n张三\t13812345678\t1\n", {}},
      {"姓名\t-\t电话\n张三\t1\t13812345678\n", {}},
      // A line with one typed cell and no separator is no header.
      {"姓名\n张三\n", {}},
  });
}

TEST(TableColumnsTest, CellRulesByColumnKind) {
  expect_cases({
      // Phone: 11 digits from a 1 is mobile, other runs of 5 or more are landlines.
      {"电话\t备注\n13812345678\t-\n01012345678\t-\n010123456789\t-\n1234\t-\n",
       {"13812345678:Phone", "01012345678:Landline", "010123456789:Landline"}},
      // Money starts at the first digit or currency sign; zeros or another word take nothing.
      {"金额\t备注\n退款¥100\t-\n000\t-\n100元整\t-\n ￥1,234.50 \t-\n赔付 $20\t-\n",
       {"¥100:Money", "￥1,234.50:Money", "$20:Money"}},
      // A Latin word is one capital and small letters only (Mary-Jane is not taken); seven Han
      // characters without a dot, a double blank and a false beginning (双方) are no names.
      {"姓名\t备注\n张三\t-\n阿依古丽·买买提\t-\n张**\t-\n王×\t-\nJohn Smith\t-\n"
       "Jean-luc O'neil\t-\nMary-Jane\t-\n欧阳娜娜娜娜娜\t-\njohn smith\t-\nJohn  "
       "Smith\t-\n双方当事人\t-\n",
       {"张三:Person", "阿依古丽·买买提:Person", "张**:Person", "王×:Person", "John Smith:Person",
        "Jean-luc O'neil:Person"}},
      {"民族\t备注\n汉族\t-\n汉\t-\n", {"汉族:Ethnicity"}},
      {"邮箱\t备注\nx@y.cn\t-\nnone\t-\n", {"x@y.cn:Email"}},
      {"家庭住址\t备注\n北京市朝阳区\t-\n北京\t-\n", {"北京市朝阳区:Address"}},
      {"会员卡号\t银行卡号\nVIP0012\t6222 0000\n", {"VIP0012:OtherId", "6222 0000:BankCard"}},
  });
}

TEST(TableColumnsTest, Rosters) {
  expect_cases({
      {"编号 姓名 成绩\n1 张三 90\n2 欧阳娜娜娜娜 85\n3 李·四 80\n",
       {"张三:Person", "李·四:Person"}},
      // An identifier first column also yields the numbers of more than 5 digits.
      {"学号 姓名 成绩\n20240001 张三 90\n12345 李四 80\n",
       {"20240001:OtherId", "张三:Person", "李四:Person"}},
      // A row whose first field is not a number is skipped; the header stays in force.
      {"序号 姓名 成绩\n小计 张三 90\n\n3 王五 88\n", {"王五:Person"}},
      // Full-width blanks separate fields; a CR LF line keeps its last field.
      {"序号\u3000成绩\u3000姓名\r\n1\u300090\u3000张三\r\n", {"张三:Person"}},
      // Without a serial or identifier header there is no roster.
      {"班级 姓名 成绩\n1 张三 90\n", {}},
      {"序号 姓名\n1 张三\n", {}},
      // A row without the person column, and names with a false beginning, yield nothing.
      {"序号 成绩 负责人\n1 90\n2 80 双方\n", {}},
  });
}

TEST(TableColumnsTest, DelimitedSpansComeBeforeRosterSpans) {
  expect_cases({
      {"序号 姓名 成绩\n1 张三 90\n邮箱\t电话\nx@y.cn\t13812345678\n",
       {"x@y.cn:Email", "13812345678:Phone", "张三:Person"}},
  });
}

}  // namespace
}  // namespace kovra
