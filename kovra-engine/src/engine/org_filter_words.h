// The word lists of the organisation filter (org_filter.h), exact entries in their order. The
// national bodies it removes are in org_bodies.h. Constant data, safe to read from any thread.
#pragma once

#include <iterator>
#include <string_view>

namespace kovra::org_filter {

// Platforms and brands; ASCII letters are compared without regard to case. The last entry is
// one more AI assistant, chosen to complete the list.
inline constexpr std::u32string_view BRAND_NAMES[] = {
    U"百度",      U"百度搜索", U"百度地图",     U"百度百科", U"百度营销", U"百度推广",
    U"百度联盟",  U"百度网盘", U"百度贴吧",     U"贴吧",     U"百度知道", U"知道",
    U"百家号",    U"支付宝",   U"淘宝",         U"天猫",     U"闲鱼",     U"高德",
    U"高德地图",  U"阿里云",   U"钉钉",         U"夸克",     U"优酷",     U"通义",
    U"通义千问",  U"千问",     U"微信",         U"微信支付", U"企业微信", U"微信公众号",
    U"公众号",    U"小程序",   U"QQ",           U"腾讯云",   U"腾讯会议", U"腾讯视频",
    U"应用宝",    U"抖音",     U"今日头条",     U"头条",     U"飞书",     U"火山引擎",
    U"火山",      U"西瓜视频", U"剪映",         U"豆包",     U"快手",     U"小红书",
    U"微博",      U"新浪微博", U"知乎",         U"哔哩哔哩", U"B站",      U"京东",
    U"拼多多",    U"美团",     U"大众点评",     U"饿了么",   U"滴滴",     U"携程",
    U"12306",     U"爱奇艺",   U"苹果",         U"苹果支付", U"Apple",    U"Apple Pay",
    U"App Store", U"安卓",     U"Android",      U"Google",   U"谷歌",     U"微软",
    U"Microsoft", U"华为云",   U"华为应用市场", U"顺丰",     U"顺丰速运", U"顺丰快递",
    U"中通",      U"中通快递", U"圆通",         U"圆通速递", U"申通",     U"申通快递",
    U"韵达",      U"韵达快递", U"极兔",         U"极兔速递", U"德邦",     U"德邦快递",
    U"德邦物流",  U"EMS",      U"邮政EMS",      U"京东物流", U"京东快递", U"菜鸟",
    U"菜鸟驿站",  U"丰巢",     U"丰巢柜",       U"百世快递", U"DeepSeek", U"文心一言",
    U"文心",      U"Kimi",     U"智谱",         U"智谱清言", U"ChatGPT",  U"OpenAI",
    U"Gemini"};
static_assert(std::size(BRAND_NAMES) == 109);

// Subjects a college may be named by; the joining words and the list comma count as subjects.
inline constexpr std::u32string_view DISCIPLINE_WORDS[] = {
    U"马克思主义", U"计算机科学", U"计算机",
    U"外国语",     U"生命科学",   U"地理科学",
    U"公共事务",   U"公共管理",   U"政治与公共事务管理",
    U"电子信息",   U"信息工程",   U"电子工程",
    U"电气工程",   U"机械工程",   U"土木工程",
    U"化学化工",   U"材料科学",   U"环境科学",
    U"数学",       U"物理",       U"化学",
    U"生物",       U"地理",       U"历史",
    U"哲学",       U"文学",       U"新闻",
    U"传播",       U"传媒",       U"经济",
    U"管理",       U"商学",       U"法学",
    U"教育",       U"体育",       U"艺术",
    U"音乐",       U"美术",       U"医学",
    U"药学",       U"护理",       U"公共卫生",
    U"口腔",       U"环境",       U"能源",
    U"材料",       U"电子",       U"信息",
    U"通信",       U"自动化",     U"软件",
    U"建筑",       U"交通",       U"航空",
    U"航天",       U"海洋",       U"农学",
    U"园艺",       U"林学",       U"动物科学",
    U"食品",       U"旅游",       U"社会",
    U"政治",       U"国际",       U"外语",
    U"人文",       U"理学",       U"工学",
    U"科学",       U"工程",       U"技术",
    U"与",         U"和",         U"及",
    U"、"};
static_assert(std::size(DISCIPLINE_WORDS) == 76);

inline constexpr std::u32string_view JOINING_WORDS[] = {U"跳槽到", U"跳槽去", U"入职",   U"就职于",
                                                        U"就职",   U"供职于", U"加入了", U"加入",
                                                        U"任职于", U"调到",   U"去了"};
static_assert(std::size(JOINING_WORDS) == 11);

inline constexpr std::u32string_view WORK_TAILS[] = {
    U"工作",   U"上班",     U"任职",       U"实习",   U"离职",   U"的同事",
    U"的员工", U"的工程师", U"的产品经理", U"的总监", U"的经理", U"的HR"};
static_assert(std::size(WORK_TAILS) == 12);

inline constexpr std::u32string_view JOB_TAILS[] = {U"的配送员", U"的快递员", U"的快递小哥",
                                                    U"的骑手",   U"的司机",   U"的客服",
                                                    U"的业务员", U"的销售"};
static_assert(std::size(JOB_TAILS) == 8);

}  // namespace kovra::org_filter
