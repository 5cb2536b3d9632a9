// The word lists and character sets of the person-pattern pass (person_names.h), exact entries in
// their order: the characters a name never contains, the labels, role, lead and tail words the
// patterns embed, the character sets that reject forms of address and titles, and the pieces of
// the titled-name pattern. "|"-separated lists are embedded into patterns unchanged (order
// matters); character sets are texts tested character by character. The surnames are in
// surnames.h. Constant data, safe to read from any thread.
#pragma once

#include <string_view>

#include "lexicon/places.h"

namespace kovra {

// Characters that never continue a name: particles, pronouns, words of gender and office,
// punctuation and the blank.
inline constexpr std::u32string_view NAME_STOP_CHARS =
    U"的是在和与男女先生女士老师同学经理总律师医生说了等及或已于将对向从到给为被把啊呀吧呢吗嘛哦哈"
    U"您你我他她它们，。、；：！？ ";
static_assert(NAME_STOP_CHARS.size() == 61);

// Characters that begin the words usually following a name.
inline constexpr std::u32string_view NAME_TAIL_STOP_CHARS =
    U"打发手电卡邮身护这那个吧号码住在于向同任担作负牵签代患罹";
static_assert(NAME_TAIL_STOP_CHARS.size() == 28);

// Labels of a person field.
inline constexpr std::string_view NAME_LABELS =
    R"re(姓名|联系人|收件人|寄件人|收货人|申请人|被申请人|原告|被告|上诉人|被上诉人|当事人|第三人|负责人|法定代表人|法人代表|委托代理人|代理人|经办人|签字人|签名|甲方代表|乙方代表|户名|开户名|持卡人|开户人|就诊人|监护人|证人|担保人|借款人|出借人|主治医生)re";
static_assert(alternation_size(NAME_LABELS) == 34);

// Labels that ask for a signature, and so for the signer's name, when a colon follows them:
// 乙方（签字）：, 法定代表人（签名）：, 签字：.
inline constexpr std::string_view SIGNATURE_LABELS =
    R"re([（(](?:签字|签名|签章|盖章|签字盖章|签名盖章|签字或盖章)[）)]|签字|签章)re";

// Characters that end the name of a department (房产科, 财务部): after a name label, a value made
// of a department and a name holds the name after the department.
inline constexpr std::u32string_view DEPARTMENT_END_CHARS = U"科部处室股组办队";

// Roles a name follows.
inline constexpr std::string_view NAME_ROLE_WORDS =
    R"re(患者|病人|客户|学生|员工|家属|医师|主管|面试者|候选人)re";
static_assert(alternation_size(NAME_ROLE_WORDS) == 10);

// Words after which a name follows; the ASCII entries are lower case and compared exactly.
inline constexpr std::string_view NAME_LEAD_WORDS =
    R"re(转到|转给|转账给|打给|发给|联系|叫|找|reach|contact|cc一下|cc|致|发你了|收件|姓名是|名字是|我是|我叫|家长|车主|司机|房东|租客|业主|同事|室友)re";
static_assert(alternation_size(NAME_LEAD_WORDS) == 27);

// Tails after a name; one entry (在…路/街/道/号) is itself a pattern.
inline constexpr std::string_view NAME_TAIL_WORDS =
    R"re(的电话|的手机|的号|的卡|的银行卡|的身份证|的护照|的邮箱|的地址|的微信|的车|电话|手机|身份证|银行卡|护照|邮箱|卡号|在[^\s，。]{0,8}?[路街道号]|的信息|案号)re";
static_assert(alternation_size(NAME_TAIL_WORDS) == 21);

// Before 任 these make it part of a word (时任, 担任, 主任, 责任 ...).
inline constexpr std::u32string_view OFFICE_VERB_CHARS =
    U"时担现拟曾历兼出选聘调升连新离前继改信委主责";
static_assert(OFFICE_VERB_CHARS.size() == 22);

// Function words and pronouns that never start a titled name.
inline constexpr std::u32string_view FUNCTION_CHARS =
    U"和与向于对把被给为在从将让跟同及是有也都就还又才只很更最会能要的了着过个这那各每本该其此我你"
    U"他她它们";
static_assert(FUNCTION_CHARS.size() == 50);

// After 老 or 小 these make a common word (小时, 小学, 老师, 老家 ...).
inline constexpr std::u32string_view LAO_XIAO_WORD_CHARS =
    U"区时学组姐吃米雨型批量额数伙孩事说心计费票号板师乡家公婆总百年人";
static_assert(LAO_XIAO_WORD_CHARS.size() == 32);

// After 总 these make a word (总额, 总计 ...).
inline constexpr std::u32string_view ZONG_WORD_CHARS = U"额计价量数和体结共";
static_assert(ZONG_WORD_CHARS.size() == 9);

// After 工 these make a word (工作, 工程 ...).
inline constexpr std::u32string_view GONG_WORD_CHARS = U"作程业人厂具资商会期艺地序种位伤龄号";
static_assert(GONG_WORD_CHARS.size() == 18);

// The pieces of the titled-name pattern. P1: after 老/小 and a surname, a non-Han character, the
// end of the text, or one of 34 characters that usually follow a name.
inline constexpr std::string_view TITLED_NAME_P1 =
    R"re()(?:[^\p{Han}]|$|的|说|跟|在|来|去|那|这|也|都|让|叫|呢|吧|啊|负|帮|和|已|会|今|明|昨|再|刚|正|把|给|你|您|他|她|姐|哥)|(?:)re";

// P2: the 27 titles after a common surname.
inline constexpr std::string_view TITLED_NAME_P2 =
    R"re()(?:总|董|经理|师傅|律师|医生|老师|主任|局长|处长|科长|书记|工|警官|会计|大夫|教授|博士|姐|哥|先生|女士|小姐|同志|阿姨|法官|检察官)|(?:)re";

// P3: the 35 titles after any surname.
inline constexpr std::string_view TITLED_NAME_P3 =
    R"re()(?:部长|行长|院长|校长|所长|镇长|乡长|厂长|站长|组长|队长|股长|馆长|护士长|主管|总监|老板|大姐|奶奶|爷爷|会长|社长|董事长|经理|主任|律师|医生|老师|师傅|大爷|大妈|大娘|主席|哥|姐))re";

}  // namespace kovra
