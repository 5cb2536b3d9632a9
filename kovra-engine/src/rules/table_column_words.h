// The words of table headers: what a header cell must contain (or must not) to type its column,
// and the header words of blank-separated rosters. Constant data, tried in the order given.
#pragma once

#include <iterator>
#include <string_view>

namespace kovra::table_words {

// Identity-number columns.
inline constexpr std::u32string_view kIdNumber[] = {U"身份证", U"证件号", U"身份号码"};

// Social-security card columns ...
inline constexpr std::u32string_view kSocialCard[] = {U"社保", U"医保卡", U"医保号", U"社会保障号"};

// ... unless the header names a contribution or an amount.
inline constexpr std::u32string_view kNotSocialCard[] = {U"部分",   U"基数", U"单位", U"个人)",
                                                         U"个人）", U"缴",   U"金额", U"费"};

// Housing-fund account columns (typed OtherId).
inline constexpr std::u32string_view kFundAccount[] = {U"公积金账号", U"公积金个人账号",
                                                       U"公积金账户"};

// Bank-card and account columns ...
inline constexpr std::u32string_view kBankCard[] = {U"银行卡", U"账号", U"卡号", U"帐号", U"账户"};

// ... unless the header names a membership card.
inline constexpr std::u32string_view kNotBankCard[] = {U"会员卡", U"会员号"};

// Phone columns.
inline constexpr std::u32string_view kPhone[] = {U"手机", U"电话", U"联系方式", U"联系电话"};

// E-mail columns.
inline constexpr std::u32string_view kEmail[] = {U"邮箱", U"Email", U"email", U"E-mail"};

// Address columns.
inline constexpr std::u32string_view kAddress[] = {U"地址", U"住址", U"住所", U"家庭住址"};

// Other identifier columns: student, staff, exam, order, medical and contract numbers.
inline constexpr std::u32string_view kOtherId[] = {
    U"学号",   U"工号",   U"考号",     U"考生号",   U"学籍号",   U"准考证", U"证书编号", U"车牌",
    U"订单号", U"运单号", U"快递单号", U"物流单号", U"会员卡号", U"会员号", U"微信号",   U"病历号",
    U"住院号", U"门诊号", U"病案号",   U"保单号",   U"合同编号", U"工单号", U"售后单号"};

// The one header that types an ethnicity column (compared whole).
inline constexpr std::u32string_view kEthnicity = U"民族";

// Money columns ...
inline constexpr std::u32string_view kMoney[] = {
    U"工资",   U"薪资",     U"薪酬",       U"奖金",       U"绩效",     U"加班费",   U"津贴",
    U"补贴",   U"应发",     U"实发",       U"个税",       U"扣款",     U"扣除",     U"合计",
    U"金额",   U"缴费基数", U"社保基数",   U"公积金基数", U"累计消费", U"赔付",     U"退款",
    U"单价",   U"总价",     U"货款",       U"个人部分",   U"单位部分", U"养老",     U"医疗(",
    U"医疗（", U"失业",     U"工伤",       U"生育",       U"公积金(",  U"公积金（", U"缴存额",
    U"缴纳额", U"Amount",   U"Unit Price", U"Total"};
static_assert(std::size(kMoney) == 39);

// ... unless the header names a date, a ratio, a count or a remark.
inline constexpr std::u32string_view kNotMoney[] = {
    U"日期", U"时间", U"比例", U"%", U"人数", U"数量", U"说明", U"备注", U"方式", U"类型", U"原因"};

// Person columns (also the person columns of rosters) ...
inline constexpr std::u32string_view kPersonLabels[] = {
    U"姓名",   U"权利人",   U"开户人",     U"被执行人",   U"项目负责人", U"联系人", U"负责人",
    U"申请人", U"当事人",   U"法定代表人", U"持卡人",     U"收款人",     U"户名",   U"户主",
    U"法人",   U"经营者",   U"拟聘人员",   U"拟录用人员", U"获奖人",     U"学生",   U"收货人",
    U"收件人", U"买家姓名", U"客户姓名",   U"患者",       U"家长",       U"监护人", U"员工",
    U"职工",   U"被保险人", U"投保人",     U"借款人",     U"经办人",     U"审核人", U"领款人",
    U"签收人", U"司机",     U"驾驶员"};
static_assert(std::size(kPersonLabels) == 38);

// ... unless the header names an organisation, a department or a nickname.
inline constexpr std::u32string_view kNotPerson[] = {U"单位", U"公司", U"名称", U"昵称", U"部门"};

// Roster fields that head a serial-number column (compared whole).
inline constexpr std::u32string_view kSerialHeaders[] = {U"序", U"号", U"序号", U"编号"};

// First roster fields that head an identifier column (compared whole).
inline constexpr std::u32string_view kIdentifierHeaders[] = {
    U"准考证号", U"证书编号", U"证件号", U"学号", U"工号", U"考号", U"编号"};

}  // namespace kovra::table_words
