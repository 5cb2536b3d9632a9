// The word lists and character sets of span plausibility (plausibility.h), exact entries in their
// order. Word lists are arrays of words; character sets are texts tested character by character.
// The body lists it shares with the organisation filter are in org_bodies.h. Constant data, safe
// to read from any thread.
#pragma once

#include <iterator>
#include <string_view>

namespace kovra::plausibility {

// Searched for inside the person text, not compared with all of it, so 出生日期 is caught by 日期. A new
// entry must therefore not be a sequence that occurs in real names.
inline constexpr std::u32string_view FORM_LABELS[] = {
    U"身份证", U"住院号", U"病历号", U"门诊号", U"日期", U"证件", U"学号", U"工号",
    U"班级",   U"方式",   U"所在",   U"住址",   U"地址", U"电话", U"号码", U"籍贯",
    U"户口",   U"入学",   U"毕业",   U"职务",   U"职称", U"性别", U"民族", U"班主任",
    U"辅导员", U"主治",   U"护士",   U"家长",   U"患者"};
// The asserts in this header pin the number of entries, so adding or removing one means changing
// the number too. They do not notice a word replaced by another.
static_assert(std::size(FORM_LABELS) == 29);

// 总书记 needs its own entry although 书记 is listed: before a name the shorter word matches its end,
// but after a name the text starts with 总. A title longer than three characters would also need a
// wider window in `is_plausible_person`.
inline constexpr std::u32string_view LEADER_TITLES[] = {U"总书记", U"主席", U"总理", U"委员长",
                                                        U"书记",   U"同志", U"常委"};
static_assert(std::size(LEADER_TITLES) == 7);

// Entries must be lower case and begin and end with a letter, because only the tested word is
// lowered and trimmed. Whole words are compared, so "an" does not catch "Ann".
inline constexpr std::u32string_view ENGLISH_STOP_WORDS[] = {
    U"the",        U"a",         U"an",         U"fyi",       U"haha",       U"hahaha",
    U"emmm",       U"emm",       U"hmm",        U"ok",        U"okay",       U"thanks",
    U"thank",      U"hello",     U"hi",         U"hey",       U"dear",       U"best",
    U"regards",    U"all",       U"me",         U"reach",     U"help",       U"please",
    U"team",       U"claimant",  U"claimants",  U"defendant", U"defendants", U"plaintiff",
    U"plaintiffs", U"appellant", U"respondent", U"applicant", U"chair",      U"bench",
    U"division",   U"invoice",   U"proforma",   U"order",     U"sheet",      U"total",
    U"re",         U"cc",        U"attn",       U"subject"};
static_assert(std::size(ENGLISH_STOP_WORDS) == 46);

// Consulted only when 《 stands directly before a span that the user did not mark.
inline constexpr std::u32string_view DOCUMENT_TITLE_WORDS[] = {
    U"指引", U"规则", U"办法", U"规定", U"条例", U"准则", U"细则",
    U"通知", U"意见", U"决定", U"公告", U"合同", U"协议", U"方案"};
static_assert(std::size(DOCUMENT_TITLE_WORDS) == 14);

// 线 and 段 are single characters that also occur in ordinary addresses; the street and unit
// exceptions keep such addresses from being lost here.
inline constexpr std::u32string_view ROAD_FACILITY_WORDS[] = {
    U"高速", U"国道", U"省道", U"公路", U"线", U"段", U"通道", U"服务区", U"交调站", U"枢纽"};
static_assert(std::size(ROAD_FACILITY_WORDS) == 10);

// One hit anywhere lifts the road facility refusal, so G2高速1号 gets past it through 号.
inline constexpr std::u32string_view ROAD_UNIT_WORDS[] = {U"街", U"号",   U"楼", U"室",   U"栋",
                                                          U"幢", U"单元", U"村", U"小区", U"街道",
                                                          U"镇", U"乡",   U"弄", U"巷",   U"组"};
static_assert(std::size(ROAD_UNIT_WORDS) == 15);

// Matched at the end of the text before the span, where 住址 also covers 家庭住址 and 现住址. 户籍地 does not
// cover 户籍地址, hence both. An entry longer than eight characters could not match within the window
// read there.
inline constexpr std::u32string_view ADDRESS_LABELS[] = {
    U"户口所在地", U"户籍所在地", U"经常居住地", U"户籍地址", U"现居住地",
    U"家庭住址",   U"家庭地址",   U"通讯地址",   U"通信地址", U"联系地址",
    U"居住地址",   U"户籍地",     U"现住址",     U"住所地",   U"住址"};
static_assert(std::size(ADDRESS_LABELS) == 15);

// These endings only skip the region chain test and accept nothing themselves. Without a label,
// 幸福小区 is then accepted through 小区 in ADDRESS_WORDS, while 科技园区, with no digit or address word, is
// still refused.
inline constexpr std::u32string_view AREA_ENDINGS[] = {U"小区", U"社区", U"校区", U"园区",
                                                       U"景区", U"厂区", U"营区", U"片区"};
static_assert(std::size(AREA_ENDINGS) == 8);

// Compared with the whole text, and before ADDRESS_WORDS, whose 室 would accept 会议室. A fuller text
// such as 3楼会议室 is not equal to an entry and stays an address.
inline constexpr std::u32string_view ROOM_NAMES[] = {U"会议室", U"办公室", U"会客室",
                                                     U"接待室", U"报告厅", U"会议厅"};
static_assert(std::size(ROOM_NAMES) == 6);

// Found anywhere in the text, and many entries are single characters, so this test accepts widely.
// The refusals for road facilities, region chains and room names have to run before it.
inline constexpr std::u32string_view ADDRESS_WORDS[] = {
    U"路",   U"街",   U"道",   U"巷",   U"弄",   U"村",   U"号",  U"楼", U"室",
    U"栋",   U"幢",   U"座",   U"组",   U"院",   U"镇",   U"乡",  U"屯", U"苑",
    U"小区", U"大厦", U"广场", U"花园", U"公寓", U"社区", U"胡同"};
static_assert(std::size(ADDRESS_WORDS) == 25);

// Unlike ADDRESS_WORDS, these count only at the end and with at least three characters in all:
// 人民公园 passes, a bare 公园 does not. 广场, 大厦 and 花园 are in both lists and so are accepted earlier,
// whatever the length.
inline constexpr std::u32string_view PLACE_ENDINGS[] = {U"广场", U"商场", U"中心", U"公园",
                                                        U"大厦", U"花园", U"天地"};
static_assert(std::size(PLACE_ENDINGS) == 7);

inline constexpr std::u32string_view TIME_WORDS[] = {U"上午", U"下午", U"中午", U"晚上",
                                                     U"早上", U"凌晨", U"傍晚"};
static_assert(std::size(TIME_WORDS) == 7);

// A character set is one text, so its assert counts characters, not words. Beside the numerals it
// holds 两, 几 and 每, which open counts such as 两家 and 每个.
inline constexpr std::u32string_view COUNT_FIRST_CHARS = U"一二三四五六七八九十两几每";
static_assert(COUNT_FIRST_CHARS.size() == 13);

// Measure words that can follow a character of the set above, as 家 does in 三家.
inline constexpr std::u32string_view COUNT_SECOND_CHARS = U"份名位个所家座";
static_assert(COUNT_SECOND_CHARS.size() == 7);

inline constexpr std::u32string_view SCOPE_WORDS[] = {U"以上", U"以下", U"有关",
                                                      U"相关", U"各级", U"所属"};
static_assert(std::size(SCOPE_WORDS) == 6);

// Each entry ends in 机关 and states a role in a procedure, not the name of a body.
inline constexpr std::u32string_view AUTHORITY_ROLES[] = {
    U"公诉机关", U"审判机关", U"侦查机关", U"行政机关", U"执法机关", U"发证机关", U"登记机关"};
static_assert(std::size(AUTHORITY_ROLES) == 7);

// 关联公司 and 控股公司 are also in REFERENCE_ORGS; an edit to one list does not reach the other.
inline constexpr std::u32string_view REFERENCE_WORDS[] = {
    U"贵公司",   U"贵司",     U"贵单位",     U"关联公司",  U"关联企业",
    U"控股公司", U"附属公司", U"第三方公司", U"第三方机构"};
static_assert(std::size(REFERENCE_WORDS) == 9);

// Each entry has two characters, so a span edge can divide it at one point only, as in 公 | 司.
inline constexpr std::u32string_view SPLIT_PAIRS[] = {U"组织", U"中心", U"支付", U"公司", U"部署",
                                                      U"部门", U"集团", U"学习", U"服务", U"管理"};
static_assert(std::size(SPLIT_PAIRS) == 10);

// Of the quotation marks only the opening forms are listed, so a closing mark alone matches
// nothing here.
inline constexpr std::u32string_view SPECIFIC_MARKERS[] = {
    U"省",   U"市",   U"区",   U"县",   U"“",    U"「",  U"大学",
    U"学院", U"公司", U"集团", U"医院", U"银行", U"法院"};
static_assert(std::size(SPECIFIC_MARKERS) == 13);

// Eight of these, 在从给和与向被让, are also in LEADING_LINK_CHARS; the other six are only here. Check
// both sets when changing one.
inline constexpr std::u32string_view PREPOSITION_CHARS = U"在从去到给跟和与找向被让是用";
static_assert(PREPOSITION_CHARS.size() == 14);

inline constexpr std::u32string_view PLACE_TAIL_CHARS = U"市省县区镇乡村";
static_assert(PLACE_TAIL_CHARS.size() == 7);

// Shares 一 to 十 with COUNT_FIRST_CHARS, but adds 第, 百 and 零 and leaves out 两, 几 and 每, so the two
// sets cannot replace each other.
inline constexpr std::u32string_view ORDINAL_CHARS = U"第一二三四五六七八九十百零";
static_assert(ORDINAL_CHARS.size() == 13);

inline constexpr std::u32string_view WEAK_TAIL_CHARS = U"的基快";
static_assert(WEAK_TAIL_CHARS.size() == 3);

// The multi-character prefixes come first, then the single characters; the department test
// tells them apart by length.
inline constexpr std::u32string_view SELF_PREFIXES[] = {
    U"学校", U"学院", U"公司",   U"集团", U"总部", U"商场", U"医院",
    U"本校", U"本院", U"本公司", U"我校", U"我院", U"我司", U"该校",
    U"外地", U"院",   U"校",     U"本",   U"我",   U"该",   U"各"};
// The first fifteen entries have two or three characters, the last six have one. 本公司 comes before
// 本, so a search in list order meets the whole self-reference in 本公司财务处 first. Insert new words on
// the proper side of that border.
static_assert(std::size(SELF_PREFIXES) == 21);

inline constexpr std::u32string_view LEADING_LINK_CHARS =
    U"经有接系因由在向对给被让将与和及把从据如若";
static_assert(LEADING_LINK_CHARS.size() == 21);

// Several entries end in a shorter one: 人民政府 in 政府, 综合便民服务中心 in 便民服务中心, 级财政 in 财政. Comparing whole
// words and comparing endings therefore give different results, so keep the longer forms.
inline constexpr std::u32string_view LOCAL_BODIES[] = {U"纪委",
                                                       U"党委",
                                                       U"党工委",
                                                       U"民政办",
                                                       U"综治中心",
                                                       U"综治办",
                                                       U"城管办",
                                                       U"卫生服务中心",
                                                       U"社区卫生服务中心",
                                                       U"综合便民服务中心",
                                                       U"便民服务中心",
                                                       U"财政所",
                                                       U"规划办",
                                                       U"经发办",
                                                       U"社事办",
                                                       U"农业服务中心",
                                                       U"农业农村办",
                                                       U"应急办",
                                                       U"政府",
                                                       U"人民政府",
                                                       U"办事处",
                                                       U"党政办",
                                                       U"党建办",
                                                       U"人大",
                                                       U"人大主席团",
                                                       U"武装部",
                                                       U"派出所",
                                                       U"司法所",
                                                       U"财政",
                                                       U"级财政",
                                                       U"退役军人服务站"};
static_assert(std::size(LOCAL_BODIES) == 31);

// 财政所, 规划办, 城管办, 民政办 and 综治中心 are also in LOCAL_BODIES, so removing one of them here leaves it
// listed there.
inline constexpr std::u32string_view REFERENCE_ORGS[] = {
    U"财政所",   U"规划办",   U"城管办",   U"民政办",       U"母公司",
    U"子公司",   U"合作方",   U"发卡行",   U"综治中心",     U"目标公司",
    U"标的公司", U"关联公司", U"控股公司", U"参股公司",     U"接收医院",
    U"转入医院", U"转出医院", U"受理法院", U"管辖法院",     U"商业银行",
    U"开户银行", U"收款银行", U"征信中心", U"案件受理法院", U"中国人民银行征信中心"};
static_assert(std::size(REFERENCE_ORGS) == 25);

// Entries leave out the closing 部 or 处: 财务处 is 财务 plus its ending, and in 销售二部 the number stands
// between 销售 and 部. Compounds such as 销售管理 are listed beside their first part 销售 because the
// ending follows the whole compound. The Latin entries are in capitals.
inline constexpr std::u32string_view DEPARTMENT_WORDS[] = {
    U"工程",       U"财务",     U"市场",         U"销售",     U"销售管理",     U"营销",
    U"人力资源",   U"人事",     U"行政",         U"综合",     U"技术",         U"研发",
    U"产品",       U"采购",     U"法务",         U"审计",     U"风控",         U"运营",
    U"客服",       U"质检",     U"品质",         U"质量",     U"生产",         U"设备",
    U"仓储",       U"物流",     U"信息",         U"网络",     U"安全",         U"安保",
    U"保卫",       U"后勤",     U"总务",         U"宣传",     U"组织",         U"纪检",
    U"党政",       U"党委",     U"办公",         U"教务",     U"学生工作",     U"学工",
    U"招生",       U"招生就业", U"就业",         U"科研",     U"学生资助管理", U"资助管理",
    U"评审",       U"学院评审", U"学生申诉处理", U"申诉处理", U"团委",         U"医务",
    U"护理",       U"药剂",     U"检验",         U"财务管理", U"资产管理",     U"投资",
    U"战略",       U"总经理",   U"董事会",       U"监事会",   U"经理",         U"项目",
    U"工会",       U"物业",     U"外联",         U"公关",     U"品牌",         U"数据",
    U"数字化管理", U"IT",       U"HR",           U"算法",     U"理赔",         U"数据平台",
    U"平台",       U"大数据",   U"人工智能",     U"AI",       U"测试",         U"设计",
    U"渠道",       U"电商",     U"直播",         U"供应链",   U"计划",         U"企划",
    U"培训",       U"合规",     U"客户成功",     U"成功",     U"交付",         U"信息技术",
    U"综合管理"};
static_assert(std::size(DEPARTMENT_WORDS) == 97);

// National leaders, past and present, whose names are never replaced as a private person.
inline constexpr std::u32string_view PUBLIC_FIGURE_NAMES[] = {
    U"毛泽东", U"周恩来", U"刘少奇", U"邓小平", U"江泽民", U"胡锦涛", U"习近平",
    U"李克强", U"温家宝", U"朱镕基", U"华国锋", U"胡耀邦", U"赵紫阳", U"朱德"};
// Compared with the whole span text before the source is looked at, so a match is dropped even
// when the user marked it. A span that holds more than the bare name does not match.
static_assert(std::size(PUBLIC_FIGURE_NAMES) == 14);

// National leaders whose names are also common private names: dropped only next to a title.
inline constexpr std::u32string_view TITLED_FIGURE_NAMES[] = {U"李鹏", U"李强", U"韩正", U"李希"};
// Keep the two name lists apart: a name in both would be dropped by the earlier test without any
// title.
static_assert(std::size(TITLED_FIGURE_NAMES) == 4);

}  // namespace kovra::plausibility
