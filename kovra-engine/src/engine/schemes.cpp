/*
 * Builds the preset lists of kinds and carries out the one settings migration. Most presets pass
 * their additions through `scheme_kinds`, which puts a shared personal and contact base first,
 * while general starts from `auto_kinds` and judgment spells out its own list. The finished list
 * is built on the first call of `builtin_schemes` and then shared by reference. `adopt_new_kinds`
 * touches only the two lists it is given.
 */
#include <algorithm>

#include "kovra/engine.h"

namespace kovra {
namespace {

bool contains(const std::vector<Kind>& kinds, Kind kind) {
  return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

std::vector<Scheme> make_builtin_schemes() {
  using enum Kind;
  std::vector<Kind> general;
  // Region is left out because it starts switched off, as in `adopt_new_kinds`; adding it here
  // would make the default scheme disagree with that migration.
  for (Kind k : auto_kinds()) {
    if (k != Region) general.push_back(k);
  }
  std::vector<Scheme> schemes;
  schemes.push_back({"general", "通用",
                     "发给 AI 之前用：所有类别都识别，占位符替换，AI 回复后可以还原",
                     std::move(general), Style::Placeholder});
  // LicensePlate is already in the shared base, so its second mention here is dropped: 12 base
  // kinds and 15 extras give 26 entries.
  schemes.push_back({"gov", "公文政务",
                     "请示、报告、总结、干部材料：人员信息、单位、文号、经费和统计数据",
                     scheme_kinds({Org, DocNo, CaseNo, OtherId, BankCard, CreditCode, LicensePlate,
                                   Money, Number, Date, Age, Ethnicity, Health, Url, Ip}),
                     Style::Placeholder});
  schemes.push_back(
      {"legal", "法律", "合同、起诉状、代理词：当事人、案号、证照编号、金额、期限和日期",
       scheme_kinds(
           {Org,          CaseNo,   DocNo,      LawyerLicense, PropertyCert, Vin,        EngineNo,
            LicensePlate, BankCard, CreditCode, TaxId,         BizRegNo,     OtherId,    Money,
            Number,       Date,     Age,        Ethnicity,     Health,       SocialCard, MedicalNo,
            Url,          Ip}),
       Style::Placeholder});
  // Written out in full, so a kind added to the base of `scheme_kinds` does not reach this scheme.
  // Org, Money and Date are absent because the description promises to keep company names, amounts
  // and dates.
  schemes.push_back(
      {"judgment",
       "裁判文书公开",
       "按文书公开的做法：自然人改成「张某」，隐去住址、证件、联系方式、账号、车牌和"
       "健康状况；保留企业名称、金额和日期",
       {Person, IdNumber, Passport, Permit, Phone, Landline, Email, WeChat, QQ, Address, Postcode,
        BankCard, LicensePlate, Vin, EngineNo, PropertyCert, SocialCard, MedicalNo, Health},
       Style::Partial});
  schemes.push_back(
      {"medical", "医疗健康",
       "病历、检查报告、医保材料：患者身份、病历号、医保卡号、年龄和就诊日期；保留诊断"
       "和检验数值供分析",
       scheme_kinds({Org, MedicalNo, SocialCard, Age, Ethnicity, Date, BankCard, OtherId}),
       Style::Placeholder});
  schemes.push_back(
      {"finance", "金融保险",
       "信贷、保险、财务材料：账户、税号、发票、保单、理赔病历号、金额和交易日期",
       scheme_kinds({Org, BankCard, CreditCode, TaxId, Invoice, Policy, BizRegNo, OtherId,
                     LicensePlate, Vin, MedicalNo, SocialCard, Money, Number, Date, Url, Ip}),
       Style::Placeholder});
  schemes.push_back(
      {"hr", "人力资源", "简历、劳动合同、薪资表：员工身份、年龄、民族、健康状况、工号、薪资和社保",
       scheme_kinds({Org, Age, Ethnicity, Health, Date, Money, BankCard, SocialCard, OtherId}),
       Style::Placeholder});
  schemes.push_back(
      {"education", "教育", "学生档案、成绩单、招生材料：学生和家长信息、学号、年龄、缴费账号",
       scheme_kinds({Org, Age, Ethnicity, Health, Date, BankCard, OtherId}), Style::Placeholder});
  schemes.push_back({"ecommerce", "电商客服",
                     "订单、售后、客服记录：收件人、电话、地址、订单号和支付账号",
                     scheme_kinds({OtherId, BankCard, Url, Ip}), Style::Placeholder});
  return schemes;
}

}  // namespace

std::vector<Kind> scheme_kinds(const std::vector<Kind>& extra) {
  using enum Kind;
  std::vector<Kind> kinds = {Person, Phone,  Landline, IdNumber, Passport, Permit,
                             Email,  WeChat, QQ,       Address,  Postcode, LicensePlate};
  for (Kind k : extra) {
    // Tests the growing list, not just the base, so a kind repeated within `extra` is also added
    // once.
    if (!contains(kinds, k)) kinds.push_back(k);
  }
  return kinds;
}

const std::vector<Scheme>& builtin_schemes() {
  // Initialisation of a local static is thread-safe, and the returned reference stays valid
  // between calls.
  static const std::vector<Scheme> schemes = make_builtin_schemes();
  return schemes;
}

bool adopt_new_kinds(std::vector<Kind>& disabled_kinds, std::vector<Kind>& known_kinds) {
  // Region in `known_kinds` marks the migration as done, so this test must come before
  // `disabled_kinds` is touched; otherwise a user who switched Region on would lose that choice at
  // the next call.
  if (contains(known_kinds, Kind::Region)) return false;
  known_kinds.push_back(Kind::Region);
  if (!contains(disabled_kinds, Kind::Region)) disabled_kinds.push_back(Kind::Region);
  return true;
}

}  // namespace kovra
