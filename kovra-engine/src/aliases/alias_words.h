// The vocabulary of the alias pass: the party words that are never an alias, the endings of
// residential compounds, and the legal forms and industry words that `short_name_of_org` cuts off
// an organisation name. Constant data, safe to read from any thread.
#pragma once

#include <iterator>
#include <string_view>

namespace kovra {

// Separate the items of an alias list (甲公司和乙公司).
inline constexpr std::u32string_view ALIAS_SEPARATORS = U"或、和及,，";

// A mention followed by one of these is part of a place name (阳光路), not the alias.
inline constexpr std::u32string_view ALIAS_PLACE_FOLLOWERS = U"路街道巷区市县镇乡村";

// What `trim_quotes` removes from both ends of an alias.
inline constexpr std::u32string_view ALIAS_QUOTES = U"“”\"「」『』'‘’ ";

// Words that name a party by its role; never an alias.
inline constexpr std::u32string_view GENERIC_PARTY_WORDS[] = {
    U"公司",   U"本公司", U"该公司", U"上市公司", U"发行人", U"集团",   U"本集团",   U"我司",
    U"贵司",   U"甲方",   U"乙方",   U"丙方",     U"招标人", U"采购人", U"中标人",   U"供应商",
    U"投标人", U"本院",   U"本行",   U"本所",     U"本局",   U"申请人", U"被申请人", U"原告",
    U"被告",   U"当事人", U"第三人", U"委托人",   U"受托人", U"出租人", U"承租人",   U"买方",
    U"卖方",   U"借款人", U"贷款人", U"担保人",   U"本人",   U"双方",   U"各方",     U"我方",
    U"对方",   U"平台",   U"本平台", U"用户",     U"银行",   U"本银行", U"单位",     U"我单位",
    U"本单位", U"中心",   U"本中心"};
static_assert(std::size(GENERIC_PARTY_WORDS) == 51);

// English role words; never an English alias (compared case-sensitively).
inline constexpr std::u32string_view GENERIC_ENGLISH_PARTIES[] = {
    U"Bank",     U"Buyer",    U"Party",    U"Group",     U"Lender",    U"Seller",
    U"Vendor",   U"Client",   U"Company",  U"Parties",   U"Borrower",  U"Supplier",
    U"Customer", U"Employer", U"Employee", U"Agreement", U"Guarantor", U"Purchaser"};
static_assert(std::size(GENERIC_ENGLISH_PARTIES) == 18);

// The endings of a residential compound's name.
inline constexpr std::u32string_view COMPOUND_ENDINGS[] = {U"社区", U"小区", U"村", U"花园",
                                                           U"公寓", U"片区", U"苑"};
static_assert(std::size(COMPOUND_ENDINGS) == 7);

// Legal forms that end an organisation name, longest forms before their tails.
inline constexpr std::u32string_view LEGAL_FORM_SUFFIXES[] = {
    U"股份有限公司", U"有限责任公司", U"有限公司", U"分公司", U"公司", U"集团", U"商行",
    U"经营部",       U"服饰店",       U"专卖店",   U"商店",   U"店",   U"厂",   U"合作社"};
static_assert(std::size(LEGAL_FORM_SUFFIXES) == 14);

// Words of trade that `short_name_of_org` cuts off the end of a short name.
inline constexpr std::u32string_view INDUSTRY_WORDS[] = {
    U"计算机系统", U"计算机",   U"信息技术",   U"网络科技", U"电子科技", U"智能科技", U"生物科技",
    U"农业科技",   U"医疗器械", U"房地产开发", U"物业管理", U"电子商务", U"人力资源", U"塑料制品",
    U"纺织品",     U"供应链",   U"新能源",     U"新材料",   U"半导体",   U"互联网",   U"日用品",
    U"混凝土",     U"天然气",   U"云计算",     U"科技",     U"技术",     U"信息",     U"网络",
    U"贸易",       U"商贸",     U"实业",       U"投资",     U"控股",     U"股份",     U"建设",
    U"建筑",       U"工程",     U"电子",       U"电器",     U"机械",     U"设备",     U"食品",
    U"医药",       U"药业",     U"生物",       U"服饰",     U"服装",     U"文化",     U"传媒",
    U"置业",       U"房地产",   U"地产",       U"物业",     U"能源",     U"环保",     U"材料",
    U"智能",       U"汽车",     U"物流",       U"咨询",     U"管理",     U"教育",     U"餐饮",
    U"酒店",       U"发展",     U"国际",       U"产业",     U"工业",     U"农业",     U"环境",
    U"资源",       U"装饰",     U"装修",       U"印刷",     U"包装",     U"五金",     U"钢铁",
    U"金属",       U"矿业",     U"电力",       U"光电",     U"软件",     U"数据",     U"数字",
    U"商务",       U"服务",     U"安全",       U"检测",     U"运输",     U"航空",     U"旅游",
    U"体育",       U"健康",     U"器械",       U"保健",     U"用品",     U"家居",     U"家具",
    U"建材",       U"水泥",     U"石化",       U"石油",     U"燃气",     U"水务",     U"照明",
    U"光伏",       U"动力",     U"电池",       U"精密",     U"模具",     U"制造",     U"制药",
    U"种业",       U"养殖",     U"粮油",       U"茶业",     U"酒业",     U"饮料",     U"乳业",
    U"电商",       U"广告",     U"影视",       U"娱乐",     U"游戏",     U"交通",     U"公路",
    U"市政",       U"水利",     U"通信",       U"电信",     U"铁路",     U"港口",     U"航运",
    U"城建",       U"城投",     U"化工",       U"纺织",     U"塑料",     U"制品",     U"集团",
    U"有限",       U"责任"};
static_assert(std::size(INDUSTRY_WORDS) == 142);

}  // namespace kovra
