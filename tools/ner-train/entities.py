"""Random entity texts for the generator: Chinese and English person names, organisation names and
postal addresses, built from the lists in lists.py. Every function takes a random.Random, so a
seed fixes the whole corpus."""

import functools

import lists

# Compound surnames beyond the engine's list, rarer ones a name model should still take as names.
EXTRA_COMPOUND_SURNAMES = ["南宫", "西门", "独孤", "呼延", "百里", "闻人", "澹台", "公冶", "太史",
                           "轩辕", "钟离", "万俟", "濮阳", "赫连", "第五", "梁丘", "左丘", "东郭",
                           "仲孙", "拓跋", "单于", "巫马", "公羊", "谷梁", "段干", "乐正",
                           "鲜于", "闾丘", "淳于", "太叔", "公良", "漆雕", "壤驷", "司寇",
                           "颛孙", "亓官", "公西", "宗政", "羊舌", "微生", "南门", "东门", "夹谷",
                           "宰父", "归海", "呼衍", "子车", "申屠", "端木", "司空"]

# One-character surnames beyond the engine's list: rare, but common in some regions (冼, 区 and 麦
# in Guangdong) and in any long list of names.
EXTRA_SURNAMES = ["冼", "贲", "仉", "揭", "鄢", "亓", "区", "麦", "庹", "苑", "禚", "昝", "酆", "邝",
                  "佴", "郏", "郇", "眭", "笪", "粘", "牟", "粟", "辜"]

ENGLISH_GIVEN = ["James", "Mary", "John", "Linda", "Robert", "Emily", "Michael", "Sarah", "David",
                 "Laura", "Daniel", "Grace", "Kevin", "Rachel", "Thomas", "Olivia", "Peter", "Chloe",
                 "Andrew", "Sophie", "Brian", "Hannah", "Eric", "Julia", "Mark", "Anna", "Steven",
                 "Helen", "Jason", "Karen", "Tony", "Vivian", "Frank", "Irene", "Oscar", "Nina"]
ENGLISH_FAMILY = ["Smith", "Johnson", "Brown", "Taylor", "Miller", "Wilson", "Moore", "Clark",
                  "Walker", "Hall", "Young", "King", "Wright", "Green", "Baker", "Adams", "Nelson",
                  "Carter", "Mitchell", "Roberts", "Turner", "Phillips", "Parker", "Evans", "Collins",
                  "Stewart", "Morris", "Murphy", "Cook", "Rogers", "Reed", "Bailey", "Cooper"]
# Names of colleagues from elsewhere in Europe, whose letters outside ASCII the tokenizer takes
# one at a time (Müller is m, ü, ller).
EUROPEAN_GIVEN = ["José", "François", "Jürgen", "Zoë", "Renée", "Søren", "André", "Hélène",
                  "Matteo", "Lukas", "Björn", "Inês", "Łukasz", "Agnès"]
EUROPEAN_FAMILY = ["Müller", "Schröder", "Jäger", "García", "Núñez", "Pérez", "Lefèvre", "Dubois",
                   "Kowalski", "Dvořák", "Rossi", "Bianchi", "Søndergaard", "Gonçalves", "Weiß"]

INDUSTRIES = ["科技", "信息技术", "网络科技", "电子商务", "贸易", "商贸", "实业", "投资", "投资管理",
              "咨询", "管理咨询", "建设工程", "建筑工程", "房地产开发", "物业管理", "食品", "医药",
              "生物科技", "机械", "机电设备", "汽车服务", "物流", "供应链管理", "文化传媒", "广告",
              "教育科技", "餐饮管理", "酒店管理", "环保科技", "新能源", "材料", "纺织", "服饰",
              "家居", "装饰工程", "人力资源", "旅行社", "会计师事务", "设计", "软件", "智能科技"]
COMPANY_FORMS = ["有限公司", "有限公司", "有限公司", "股份有限公司", "有限责任公司", "集团有限公司",
                 "集团", "公司", "工作室", "合伙企业（有限合伙）", "有限公司分公司"]
INSTITUTION_FORMS = ["人民医院", "中医院", "第一人民医院", "妇幼保健院", "中心医院", "大学", "师范大学",
                     "职业技术学院", "第三中学", "实验小学", "外国语学校", "幼儿园", "研究院",
                     "人民法院", "中级人民法院", "人民检察院", "公安局", "市场监督管理局",
                     "税务局", "律师事务所", "会计师事务所", "公证处", "街道办事处", "居民委员会",
                     "村民委员会", "派出所", "社区卫生服务中心", "图书馆", "商会", "协会"]
BANKS = ["中国工商银行", "中国建设银行", "中国农业银行", "中国银行", "交通银行", "招商银行",
         "兴业银行", "浦发银行", "民生银行", "平安银行", "中信银行", "北京银行", "宁波银行",
         "农村商业银行", "邮政储蓄银行"]
ROADS = ["路", "大道", "街", "大街", "巷", "中路", "东路", "西路", "南路", "北路", "支路", "胡同"]
COMMUNITY = ["小区", "花园", "苑", "家园", "公寓", "新村", "大厦", "广场", "中心", "华庭", "名邸"]
VILLAGE = ["村", "组", "屯"]
DISTRICT_ENDS = ["区", "县", "市"]
TOWN_ENDS = ["镇", "乡", "街道"]


def _words(tag, min_len=2, max_len=4, limit=None):
    words = [w for w in lists.jieba_words()[tag] if min_len <= len(w) <= max_len
             and all("\u4e00" <= ch <= "\u9fff" for ch in w)]
    return words[:limit] if limit else words


# Characters common in given names, by the register they lean to; a given name draws from one of
# the two pools and the shared one. jieba's person words alone give many names no parent would
# choose, which taught the model that any character may end a name.
GIVEN_MALE = ("伟强磊军勇杰涛斌超明刚平辉鹏飞鑫波宇浩凯健俊帆旭龙峰建国文志海东晨博轩睿泽皓宸铭"
              "昊航哲远立振群成永庆德武兵力新生祥福贵荣胜宏光亮岩松柏毅翔锋政清山江河彬豪恒晟"
              "煜逸奕景霖卓骏伦耀坤康鸿启继承宗瀚弘楷锐钧林阳涵勋栋梁")
GIVEN_FEMALE = ("芳娜敏静丽艳娟霞秀玲桂英兰凤红梅琳雪颖倩婷慧莹晶燕洁欣悦怡雯彤萱妍瑶璐蕾薇露月"
                "桐诗琴婉丹蓉蓓菲茜萍晴岚媛姗韵馨语梦淑惠珍玉珠美艺依伊洋璇琪瑾蕊菁黛妮娅楠")
GIVEN_SHARED = "嘉佳雨文宁安乐欣心明天云清志海春秋冬夏玉华金永德俊书可诗梓沐"
GIVEN_LEADING = "子思若晓小一亦家"  # first of two characters only


def natural_given_name(rng):
    """A given name of one or two characters as people are named: common name characters, now and
    then the same character twice."""
    pool = (GIVEN_MALE if rng.random() < 0.5 else GIVEN_FEMALE) + GIVEN_SHARED
    r = rng.random()
    if r < 0.22:
        return rng.choice(pool)
    if r < 0.26:
        return rng.choice(pool) * 2
    first = rng.choice(pool + GIVEN_LEADING)
    second = rng.choice(pool)
    while second == first:
        second = rng.choice(pool)
    return first + second


@functools.cache
def _given_names():
    """Given names (one and two characters) taken from jieba's three-character person words."""
    _, common, single = lists.surnames()
    surname_set = set(common) | set(single)
    names = [w for w in _words("nr", 3, 3) if w[0] in surname_set]
    two = sorted({w[1:] for w in names})
    one = sorted({w[2] for w in names} | {w[1] for w in names})
    return two, one


@functools.cache
def _place_stems():
    """Two-character place stems: jieba place words (their suffix cut) and the engine's cities."""
    stems = set()
    for w in _words("ns", 2, 4):
        if w[-1] in "市县区镇乡村" and len(w) == 3:
            stems.add(w[:2])
        elif len(w) == 2:
            stems.add(w)
    stems.update(c for c in lists.cities() if len(c) == 2)
    return sorted(stems)


@functools.cache
def _brand_words():
    """Two-character words that make shop and company brand names."""
    pool = _words("n", 2, 2, 6000) + _words("nz", 2, 2, 2000) + _words("a", 2, 2, 1000)
    return sorted(set(pool))


@functools.cache
def _org_words():
    """jieba's organisation words that end like an organisation name."""
    ends = ("公司", "集团", "银行", "大学", "学院", "医院", "中学", "小学", "研究所", "研究院", "委员会",
            "协会", "学会", "中心", "局", "厅", "院", "部", "署", "社", "馆", "所", "会", "厂", "站")
    return [w for w in _words("nt", 4, 12) if w.endswith(ends)]


def surname(rng):
    compound, common, single = lists.surnames()
    r = rng.random()
    if r < 0.6:
        return rng.choice(common)
    if r < 0.86:
        return rng.choice(single)
    if r < 0.91:
        return rng.choice(EXTRA_SURNAMES)
    if r < 0.96:
        return rng.choice(compound)
    return rng.choice(EXTRA_COMPOUND_SURNAMES)


def chinese_name(rng):
    s = surname(rng)
    if rng.random() < 0.7:
        given = natural_given_name(rng)
    else:
        two, one = _given_names()
        given = rng.choice(one) if rng.random() < 0.25 else rng.choice(two)
    name = s + given
    if len(name) == 2 and rng.random() < 0.12:  # two-character names are often spaced out
        name = name[0] + rng.choice(["　", " ", "  "]) + name[1]
    return name


def english_name(rng):
    given = ENGLISH_GIVEN if rng.random() < 0.85 else EUROPEAN_GIVEN
    if rng.random() < 0.3:
        return rng.choice(given)
    family = ENGLISH_FAMILY if rng.random() < 0.8 else EUROPEAN_FAMILY
    return rng.choice(given) + " " + rng.choice(family)


def person(rng, english_share=0.06):
    return english_name(rng) if rng.random() < english_share else chinese_name(rng)


def province(rng):
    p = rng.choice(lists.provinces())
    if p in ("北京", "天津", "上海", "重庆"):
        return p + "市"
    if p in ("内蒙古", "西藏"):
        return p + "自治区"
    if p in ("广西", "宁夏", "新疆"):
        return p + rng.choice(["", "壮族自治区" if p == "广西" else "自治区"])
    if p in ("香港", "澳门", "台湾"):
        return p
    return p + "省"


def city(rng):
    if rng.random() < 0.5:
        return rng.choice(lists.cities()) + "市"
    return rng.choice(_place_stems()) + "市"


def org(rng):
    r = rng.random()
    place = rng.choice(lists.cities() + _place_stems()[:400])
    brand = rng.choice(_brand_words())
    if r < 0.45:
        prefix = place if rng.random() < 0.7 else (city(rng) if rng.random() < 0.5 else "")
        return prefix + brand + rng.choice(INDUSTRIES) + rng.choice(COMPANY_FORMS)
    if r < 0.65:
        return (rng.choice([place, city(rng), province(rng), place + "市" + rng.choice(_place_stems()) + "区"])
                + rng.choice(INSTITUTION_FORMS))
    if r < 0.75:
        return rng.choice(BANKS) + place + rng.choice(["分行", "支行", "分行营业部", "" ]) 
    if r < 0.87:
        return rng.choice(lists.builtin_orgs())
    if r < 0.95:
        return rng.choice(_org_words())
    generic, national = lists.bodies()
    return rng.choice([place + rng.choice(generic), rng.choice(national)])


def address(rng):
    parts = []
    level = rng.random()
    if rng.random() < 0.55:
        parts.append(province(rng))
    if rng.random() < 0.8:
        parts.append(city(rng))
    parts.append(rng.choice(_place_stems()) + rng.choice(DISTRICT_ENDS))
    if level < 0.12:
        parts.append(rng.choice(_place_stems()) + rng.choice(TOWN_ENDS))
        parts.append(rng.choice(_place_stems()) + rng.choice(VILLAGE))
        if rng.random() < 0.6:
            parts.append(f"{rng.randint(1, 30)}号")
        return "".join(parts)
    if rng.random() < 0.3:
        parts.append(rng.choice(_place_stems()) + "街道")
    parts.append(rng.choice(_place_stems() + _brand_words()[:800]) + rng.choice(ROADS))
    parts.append(f"{rng.randint(1, 999)}号")
    r = rng.random()
    if r < 0.5:
        parts.append(rng.choice(_brand_words()[:1500]) + rng.choice(COMMUNITY))
        parts.append(rng.choice([f"{rng.randint(1, 30)}栋", f"{rng.randint(1, 20)}幢",
                                 f"{rng.randint(1, 12)}号楼"]))
        if rng.random() < 0.7:
            parts.append(f"{rng.randint(1, 6)}单元")
        parts.append(f"{rng.randint(1, 33)}{rng.randint(1, 8):02d}室")
    elif r < 0.7:
        parts.append(f"{rng.randint(1, 40)}楼")
    if rng.random() < 0.5 and len(parts) > 3:
        parts = parts[1:]  # often written without the province or the city
    return "".join(parts)
