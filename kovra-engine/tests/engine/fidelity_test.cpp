// Regression table of marks that took in their neighbours, cut an item short or marked what is no
// item, seen on contract text as a new user writes it; with variants of each class. Every case
// runs the whole detection without a model and compares everything it marks.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "kovra/engine.h"
#include "kovra/kinds.h"
#include "kovra/text.h"

namespace kovra {
namespace {

// Each mark as "Kind:text", joined by " | ", in result order.
std::string marks(std::string_view text, bool join) {
  Engine engine = engine_new();
  engine.ner_mode = 1;
  engine.ner_threshold = 0.1f;
  const Result<std::vector<Span>> spans = detect_spans(engine, text, join);
  EXPECT_TRUE(spans.has_value()) << text;
  if (!spans) return {};
  const TextIndex index = index_text(text);
  std::string out;
  for (const Span& s : *spans) {
    if (!out.empty()) out += " | ";
    out += std::string(kind_name(s.kind)) + ":" + text_slice(index, s.start, s.end);
  }
  return out;
}

struct Case {
  std::string_view text;
  std::string_view expected;
};

// Pasted text (lines may be joined) and document text (they may not) give the same marks.
void expect_marks(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    EXPECT_EQ(marks(c.text, /*join=*/false), c.expected) << c.text;
    EXPECT_EQ(marks(c.text, /*join=*/true), c.expected) << c.text << " (lines may be joined)";
  }
}

TEST(FidelityTest, NumeralsStayOnTheirLine) {
  expect_marks({
      {"乙方（签字）：张三\n日期：2024年3月1日", "Person:张三 | Date:2024年3月1日"},
      {"甲方（签字）：李四\n日期：2024年5月6日", "Person:李四 | Date:2024年5月6日"},
  });
  // In a document's text a line break is never a wrap the detection may join over.
  for (const Case& c : std::vector<Case>{
           {"合同期限三\n年", ""},
           {"2024年3月1日\n10:00", "Date:2024年3月1日"},
       }) {
    EXPECT_EQ(marks(c.text, /*join=*/false), c.expected) << c.text;
  }
}

TEST(FidelityTest, AddressesStartAtThePlace) {
  expect_marks({
      {"工作地点为北京市朝阳区建国路88号，请准时到岗。", "Address:北京市朝阳区建国路88号"},
      {"甲方的送达地址为北京市朝阳区建国路88号15层，收件人王五。",
       "Address:北京市朝阳区建国路88号15层 | Person:王五"},
      {"被告：郑州市某某置业有限公司，住所地郑州市郑东新区商务外环路18号。",
       "Org:郑州市某某置业有限公司 | Address:郑州市郑东新区商务外环路18号"},
      {"公司住所为杭州市西湖区文三路90号。", "Address:杭州市西湖区文三路90号"},
      {"注册地址是上海市浦东新区张江路100号。", "Address:上海市浦东新区张江路100号"},
      {"我们在深圳市南山区科技园路1号开会。", "Address:深圳市南山区科技园路1号"},
      {"项目位于广州市天河区天河路385号。", "Address:广州市天河区天河路385号"},
      {"户籍地为武汉市洪山区珞喻路1037号。", "Address:武汉市洪山区珞喻路1037号"},
      {"住所地系苏州市姑苏区人民路100号。", "Address:苏州市姑苏区人民路100号"},
      {"工作地点为朝阳区建国路88号。", "Address:朝阳区建国路88号"},
      // Places whose names begin like those words keep them.
      {"江西省赣州市于都县长征路1号", "Address:江西省赣州市于都县长征路1号"},
      {"上海市为民路1号", "Address:上海市为民路1号"},
      // A house number followed by a letter gains nothing.
      {"地址：北京市朝阳区建国路88号 1203a", "Address:北京市朝阳区建国路88号"},
  });
}

TEST(FidelityTest, NamesAreWholeAndAlone) {
  expect_marks({
      // Titles after a full name.
      {"委托北京市金诚律师事务所赵明律师代理。", "Org:北京市金诚律师事务所 | Person:赵明"},
      {"委托上海市某某律师事务所李强律师处理。", "Org:上海市某某律师事务所 | Person:李强"},
      {"请王小明律师出庭。", "Person:王小明"},
      {"李明老师和王华医生都到了。", "Person:李明 | Person:王华"},
      {"找陈平经理签字。", "Person:陈平"},
      {"对方王律师说明了情况。", "Person:王律师"},
      // The hour of a time is no name.
      {"应在当日上午十时前电话或微信告知直接上级", ""},
      {"下午三时后电话联系。", ""},
      {"上午10时许电话通知。", ""},
      // Names joined by 和, 与, 及 or 、.
      {"张三和李四的电话是13812345678", "Person:张三 | Person:李四 | Phone:13812345678"},
      {"张三、王五和李四的电话都在表里。", "Person:张三 | Person:王五 | Person:李四"},
      {"张三与李四的地址不详。", "Person:张三 | Person:李四"},
      {"张三及李四的邮箱已登记。", "Person:张三 | Person:李四"},
      {"客户和李四的电话是13900001111。", "Person:李四 | Phone:13900001111"},
      // After a name label: the whole name, without a department before it.
      {"经办人：房产科王立新，电话0571-88001234。", "Person:王立新 | Landline:0571-88001234"},
      {"经办人：财务部张三，电话0571-88001234。", "Person:张三 | Landline:0571-88001234"},
      {"联系人：蔡楚生，电话13812345678。", "Person:蔡楚生 | Phone:13812345678"},
      {"联系人：王在晋，电话13812345678。", "Person:王在晋 | Phone:13812345678"},
      {"收件人：张理涛，地址不详。", "Person:张理涛"},
      {"联系人：李士春，电话13812345678。", "Person:李士春 | Phone:13812345678"},
      {"收件人：欧阳娜娜，地址不详。", "Person:欧阳娜娜"},
      // A name with its department in brackets is a person.
      {"参会人员：周涛（技术部）、吴敏（市场部）。", "Person:周涛 | Person:吴敏"},
      {"参会人员：张三（财务部）、李四（人事处）", "Person:张三 | Person:李四"},
      {"王伟（财务部）负责此事。", "Person:王伟"},
  });
}

TEST(FidelityTest, TableHeadersAreNoNames) {
  expect_marks({
      {"编号 姓名 成绩\n1 张三 90\n2 欧阳娜娜 85", "Person:张三 | Person:欧阳娜娜"},
      {"学号 学生 成绩\n1 张三 90", "Person:张三"},
      {"姓名\t成绩\t电话\n张三\t90\t13812345678", "Person:张三 | Phone:13812345678"},
  });
}

TEST(FidelityTest, EachOrganisationMarkHoldsOneOrganisation) {
  expect_marks({
      {"我和市政府签了协议", ""},
      {"联系人北京某某有限公司", "Org:北京某某有限公司"},
      {"收款人北京某某有限公司", "Org:北京某某有限公司"},
      {"委托人北京某某有限公司", "Org:北京某某有限公司"},
      {"上海分公司（上海华星信息技术有限公司）负责。",
       "Org:上海分公司 | Org:上海华星信息技术有限公司"},
      {"股东为杭州明远电子有限公司（出资300万元）和宁波海越贸易有限公司。",
       "Org:杭州明远电子有限公司 | Money:300万元 | Org:宁波海越贸易有限公司"},
      {"本公司（以下简称星河公司）承诺如下。", "Org:星河公司"},
      {"深圳市华星科技有限公司（以下简称华星公司）", "Org:深圳市华星科技有限公司 | Org:华星公司"},
      {"款项汇入杭州联合农村商业银行良渚支行。", "Org:杭州联合农村商业银行良渚支行"},
      {"北京联合大学", "Org:北京联合大学"},
      // Channels of a service are no organisations.
      {"请通过手机银行或网上银行转账。", ""},
      {"请到自助银行办理。", ""},
  });
}

}  // namespace
}  // namespace kovra
