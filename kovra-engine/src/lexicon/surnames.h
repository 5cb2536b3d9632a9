// The surname vocabulary of the Chinese name passes and the acceptance lists every found name goes
// through: the 418 surnames (compound ones first), the 135 frequent ones, the 33 surnames that are
// also common words with the characters that show a phrase after them, the 385 surnames that may
// start a name after a role or contact word, the 274 two-character beginnings that mark a
// candidate as no name, and the ten surname characters that often end a common two-character word.
// "|"-separated alternations are embedded into patterns unchanged (order matters for the
// leftmost-first alternation); character sets are texts tested character by character. Constant
// data, safe to read from any thread.
#pragma once

#include <cstddef>
#include <iterator>
#include <string_view>

#include "lexicon/places.h"

namespace kovra {

// A surname character that often ends a common word, and the characters that form such a word
// when they stand right before it (对方, 关于, 公司, 上周 ...).
struct CommonWordPair {
  char32_t surname;
  std::u32string_view before;
};

// The 418 surnames: 14 compound surnames first, then 404 one-character surnames.
inline constexpr std::string_view SURNAMES =
    "欧阳|司马|上官|诸葛|东方|皇甫|尉迟|公孙|慕容|长孙|宇文|司徒|夏侯|令狐|赵|"
    "钱|孙|李|周|吴|郑|王|冯|陈|褚|卫|蒋|沈|韩|杨|朱|秦|尤|许|何|吕|施|"
    "张|孔|曹|严|华|金|魏|陶|姜|戚|谢|邹|喻|柏|水|窦|章|云|苏|潘|葛|奚|"
    "范|彭|郎|鲁|韦|昌|马|苗|凤|花|方|俞|任|袁|柳|鲍|史|唐|费|廉|岑|薛|"
    "雷|贺|倪|汤|滕|殷|罗|毕|郝|邬|安|常|乐|于|时|傅|皮|卞|齐|康|伍|余|"
    "元|卜|顾|孟|平|黄|和|穆|萧|尹|姚|邵|汪|祁|毛|禹|狄|米|贝|明|臧|计|"
    "伏|成|戴|谈|宋|茅|庞|熊|纪|舒|屈|项|祝|董|梁|杜|阮|蓝|闵|席|季|麻|"
    "强|贾|路|娄|危|江|童|颜|郭|梅|盛|林|刁|钟|徐|邱|骆|高|夏|蔡|田|樊|"
    "胡|凌|霍|虞|万|支|柯|管|卢|莫|经|房|裘|缪|解|应|宗|丁|宣|邓|郁|单|"
    "杭|洪|包|诸|左|石|崔|吉|龚|程|嵇|邢|裴|陆|荣|翁|荀|羊|惠|甄|曲|家|"
    "封|芮|储|靳|汲|邴|糜|松|井|段|富|巫|乌|焦|巴|弓|牧|隗|山|谷|车|侯|"
    "宓|蓬|全|郗|班|仰|秋|仲|伊|宫|宁|仇|栾|暴|甘|厉|戎|祖|武|符|刘|景|"
    "詹|束|龙|叶|幸|司|韶|郜|黎|蓟|薄|印|宿|白|怀|蒲|邰|从|鄂|索|咸|籍|"
    "赖|卓|蔺|屠|蒙|池|乔|阴|胥|能|苍|双|闻|莘|党|翟|谭|贡|劳|逄|姬|申|"
    "扶|堵|冉|宰|郦|雍|却|璩|桑|桂|濮|牛|寿|通|边|扈|燕|冀|浦|尚|农|温|"
    "别|庄|晏|柴|瞿|阎|充|慕|连|茹|习|宦|艾|鱼|容|向|古|易|慎|戈|廖|庾|"
    "终|暨|居|衡|步|都|耿|满|弘|匡|国|文|寇|广|禄|阙|东|欧|殳|沃|利|蔚|"
    "越|夔|隆|师|巩|厍|聂|晁|勾|敖|融|冷|訾|辛|阚|那|简|饶|空|曾|毋|沙|"
    "乜|养|鞠|须|丰|巢|关|蒯|相|查|后|荆|红|游|竺|权|逯|盖|益|桓|公|覃|"
    "闫|佘|练|靖|付|仝|邸";
static_assert(alternation_size(SURNAMES) == 418);

// SURNAMES without the one-character entries of AMBIGUOUS_SURNAMES, in the same order: the
// surnames that may start a name after a role or contact word.
inline constexpr std::string_view PATTERN_SURNAMES =
    "欧阳|司马|上官|诸葛|东方|皇甫|尉迟|公孙|慕容|长孙|宇文|司徒|夏侯|令狐|赵|"
    "钱|孙|李|周|吴|郑|王|冯|陈|褚|卫|蒋|沈|韩|杨|朱|秦|尤|许|何|吕|施|"
    "张|孔|曹|严|华|金|魏|陶|姜|戚|谢|邹|喻|柏|水|窦|章|云|苏|潘|葛|奚|"
    "范|彭|郎|鲁|韦|昌|马|苗|凤|花|方|俞|任|袁|柳|鲍|史|唐|廉|岑|薛|雷|"
    "贺|倪|汤|滕|殷|罗|毕|郝|邬|安|常|乐|傅|皮|卞|齐|康|伍|余|元|卜|顾|"
    "孟|平|黄|穆|萧|尹|姚|邵|汪|祁|毛|禹|狄|米|贝|明|臧|伏|成|戴|谈|宋|"
    "茅|庞|熊|纪|舒|屈|项|祝|董|梁|杜|阮|蓝|闵|席|季|麻|强|贾|路|娄|危|"
    "江|童|颜|郭|梅|盛|林|刁|钟|徐|邱|骆|高|夏|蔡|田|樊|胡|凌|霍|虞|万|"
    "支|柯|管|卢|莫|房|裘|缪|宗|丁|宣|邓|郁|单|杭|洪|包|诸|左|石|崔|吉|"
    "龚|程|嵇|邢|裴|陆|荣|翁|荀|羊|惠|甄|曲|封|芮|储|靳|汲|邴|糜|松|井|"
    "段|富|巫|乌|焦|巴|弓|牧|隗|山|谷|车|侯|宓|蓬|郗|班|仰|秋|仲|伊|宫|"
    "宁|仇|栾|暴|甘|厉|戎|祖|武|符|刘|景|詹|束|龙|叶|幸|韶|郜|黎|蓟|薄|"
    "印|宿|白|怀|蒲|邰|鄂|咸|籍|赖|卓|蔺|屠|蒙|池|乔|阴|胥|苍|双|闻|莘|"
    "党|翟|谭|贡|劳|逄|姬|申|扶|堵|冉|宰|郦|雍|却|璩|桑|桂|濮|牛|寿|边|"
    "扈|燕|冀|浦|农|温|别|庄|晏|柴|瞿|阎|慕|连|茹|习|宦|艾|鱼|容|古|易|"
    "慎|戈|廖|庾|暨|居|衡|步|耿|弘|匡|国|文|寇|禄|阙|东|欧|殳|沃|蔚|越|"
    "夔|隆|师|巩|厍|聂|晁|勾|敖|融|冷|訾|辛|阚|简|饶|曾|毋|沙|乜|养|鞠|"
    "丰|巢|关|蒯|荆|游|竺|权|逯|盖|桓|覃|闫|佘|练|靖|仝|邸";
static_assert(alternation_size(PATTERN_SURNAMES) == 385);

// The 135 frequent one-character surnames (all of them in SURNAMES).
inline constexpr std::string_view COMMON_SURNAMES =
    "赵|钱|孙|李|周|吴|郑|王|冯|陈|蒋|沈|韩|杨|朱|秦|许|何|吕|张|孔|曹|"
    "严|金|魏|陶|姜|谢|邹|苏|潘|范|彭|鲁|韦|马|方|俞|任|袁|柳|史|唐|费|"
    "薛|雷|贺|倪|汤|罗|毕|郝|安|常|于|傅|齐|康|伍|余|顾|孟|黄|穆|萧|尹|"
    "姚|邵|汪|毛|戴|宋|庞|熊|纪|舒|董|梁|杜|阮|季|贾|江|童|颜|郭|梅|盛|"
    "林|钟|徐|邱|骆|高|夏|蔡|田|樊|胡|凌|霍|万|柯|卢|莫|丁|邓|洪|包|左|"
    "石|崔|龚|程|邢|裴|陆|翁|段|侯|叶|白|赖|乔|谭|申|温|易|廖|曾|关|游|"
    "刘|闫|付";
static_assert(alternation_size(COMMON_SURNAMES) == 135);

// One-character surnames that are also common words or parts of words.
inline constexpr std::u32string_view AMBIGUOUS_SURNAMES =
    U"须尚应广全相充和后能通都从向时经计那利益空家查解索于付费终满红公司";
static_assert(AMBIGUOUS_SURNAMES.size() == 33);

// Characters that, right after an ambiguous surname, show a phrase and not a name.
inline constexpr std::u32string_view AMBIGUOUS_FOLLOWERS =
    U"赔付支返偿负退缴归还承担当予于自向在以按依将对为该有及须要即立再已与和是被称诉辩认未不也均应"
    U"可并亦由给让";
static_assert(AMBIGUOUS_FOLLOWERS.size() == 52);

// A candidate name that begins with one of these is no name (12 entries occur twice; the
// repeats change nothing).
inline constexpr std::u32string_view NAME_FALSE_PREFIXES[] = {
    U"宿舍", U"陈述", U"陈列", U"双方", U"个人", U"后面", U"后组", U"经鉴", U"经本", U"从轻",
    U"向案", U"小车", U"单预", U"周工", U"习律", U"计总", U"司董", U"公布", U"公开", U"解释",
    U"计票", U"计算", U"须持", U"须知", U"司提", U"和主", U"应按", U"经传", U"应承", U"司联",
    U"经集", U"许可", U"应按", U"应自", U"应依", U"应向", U"应由", U"应对", U"应将", U"应予",
    U"和联", U"和有", U"和其", U"和相", U"和本", U"居民", U"居住", U"居委", U"任董", U"任工",
    U"任务", U"于当", U"向社", U"严禁", U"万一", U"方可", U"方能", U"经营", U"经过", U"经济",
    U"经查", U"经研", U"经核", U"利用", U"利益", U"利于", U"公示", U"公告", U"公开", U"公安",
    U"公共", U"公正", U"公平", U"权人", U"权利", U"权益", U"成立", U"成员", U"明确", U"平台",
    U"文件", U"文书", U"金额", U"于法", U"于期", U"须知", U"索要", U"索取", U"向本", U"向你",
    U"向我", U"向他", U"向社", U"向法", U"向公", U"向有", U"向人", U"向当", U"于本", U"于你",
    U"曾经", U"简历", U"简称", U"应当", U"应在", U"应于", U"应提", U"时任", U"时间", U"严格",
    U"严重", U"任职", U"任免", U"任命", U"任前", U"查一", U"查看", U"查询", U"查到", U"方式",
    U"方法", U"方面", U"方便", U"方案", U"方向", U"家属", U"家人", U"家里", U"家长", U"家庭",
    U"时间", U"时候", U"全部", U"全国", U"安全", U"安排", U"高兴", U"高级", U"高速", U"明天",
    U"明白", U"明年", U"平时", U"平安", U"平台", U"成功", U"成本", U"程序", U"文件", U"金额",
    U"金融", U"向前", U"于是", U"和平", U"常用", U"常规", U"关于", U"关系", U"东西", U"白天",
    U"石头", U"黄金", U"包括", U"应该", U"任务", U"任何", U"车辆", U"车牌", U"车主", U"车位",
    U"邮箱", U"房子", U"房间", U"房东", U"公司", U"公众", U"公告", U"师傅", U"国家", U"国内",
    U"宁可", U"周末", U"周一", U"周二", U"周三", U"周四", U"周五", U"周六", U"周日", U"周边",
    U"朱红", U"江湖", U"林业", U"马上", U"司机", U"万元", U"千万", U"元旦", U"田园", U"余额",
    U"项目", U"费用", U"管理", U"计划", U"单位", U"单号", U"申请", U"温度", U"信息", U"原因",
    U"苏醒", U"童年", U"段落", U"史上", U"齐全", U"水平", U"于此", U"代表", U"代理", U"梁上",
    U"路上", U"路口", U"路过", U"曾经", U"罗列", U"邓某", U"游戏", U"乐意", U"能否", U"能够",
    U"通过", U"通知", U"伍佰", U"雷同", U"庞大", U"顾客", U"顾问", U"钟点", U"汪汪", U"姚某",
    U"和密", U"和解", U"索赔", U"索要", U"全面", U"充值", U"相关", U"付款", U"付清", U"付费",
    U"付出", U"费者", U"费总", U"费仅", U"后可", U"后续", U"尚未", U"尚无", U"应确", U"应商",
    U"应保", U"须使", U"须保", U"须遵", U"须在", U"须向", U"须经", U"广告", U"支付", U"支持",
    U"支出", U"管部", U"管辖", U"管委"};
static_assert(std::size(NAME_FALSE_PREFIXES) == 274);

// The surname characters that often end a common word; for 周 and 时 the ASCII digits before
// them also form one (tested in code, not listed here).
inline constexpr CommonWordPair COMMON_WORD_PAIRS[] = {
    {U'于', U"属对由关等至在用基免归限处便易善敢忠终过高低大小多少鉴出急乐勇苦陷位源取"},
    {U'付', U"支交应偿预垫给对拨兑托寄"},
    {U'费', U"服务维用消经学运话车电水税缴收付免路房旅会师"},
    {U'方', U"甲乙丙丁双对我他各多官地南北东西前后上下"},
    {U'司', U"公上总分子母寿官"},
    {U'计', U"会审设统估合共预总伙算"},
    {U'习', U"学实练复见研演补"},
    {U'后', U"售之以最然前往背身随落午其此今日稍"},
    {U'单', U"订下买账清名表菜传简报保运"},
    {U'周', U"每本上下这那一二三四五六七八九十两几"},
    // 时 after a numeral is the hour of a time (十时, 3时; the ASCII digits are tested in code);
    // after the other characters it ends a common word (小时, 同时, 及时, 按时 ...).
    {U'时',
     U"零〇一二两三四五六七八九十几小同临按及准届平当那这此何暂随定到有实即适超过限工课学计"}};
static_assert(std::size(COMMON_WORD_PAIRS) == 11);

}  // namespace kovra
