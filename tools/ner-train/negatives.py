"""Sentences that put words which are not names where names usually stand: table and form headers
(传真, 名单), brand and product names (Temu, 淘宝), job titles alone (经理：收到), and common
two-character words that begin with a surname character (高兴, 王国, 周末, 方案, 江苏). Many of them
also hold a real name ({P}), so that the model learns the difference in the same context. The
generator mixes them into every genre."""

import functools

import lists

# Words that open with a surname character and are not names; `surname_words` adds jieba's most
# frequent words of that shape.
SURNAME_WORDS = ["高兴", "王国", "李子", "周末", "黄金", "张开", "林业", "方案", "文件", "江苏",
                 "高峰", "马上", "白天", "金额", "常用", "路上", "程序", "钱包", "石头", "安全",
                 "田地", "许多", "于是", "曾经", "余额", "陆续", "温度", "江湖", "雷雨", "夏天",
                 "钟表", "宋体", "毛巾", "任务", "段落", "华丽", "包裹", "景色", "牛奶", "童年",
                 "向上", "唐装", "明天", "成功", "关于", "史料", "洪水", "文化", "万一", "和平",
                 "平安", "顾客", "管理", "申请", "严格", "通知", "谢谢", "黎明", "施工", "房间",
                 "车辆", "司机", "师傅", "卫生", "连续", "左右", "付款", "代表", "代理", "柳树",
                 "花园", "龙头", "凤凰", "丁香", "贺卡", "全部", "黄色", "白色", "蓝色", "金色",
                 "孙子", "杨柳", "梅花", "雪花", "程度", "陈列", "吴语", "郑重", "沈阳", "韩式",
                 "秦朝", "尤其", "何况", "施肥", "孔雀", "魏晋", "姜汤", "谢绝", "邹城", "苏州",
                 "潘多拉", "范围", "鲁菜", "马路", "方便", "任何", "柳州", "史书", "唐朝", "费用",
                 "雷达", "贺电", "汤圆", "罗盘", "毕业", "安排", "常规", "于今", "齐全", "康复",
                 "余数", "顾问", "孟夏", "黄昏", "穆斯林", "汪汪", "毛衣", "宋词", "熊猫", "纪律",
                 "舒适", "董事", "梁柱", "杜绝", "季度", "江南", "童装", "颜色", "梅雨", "盛大",
                 "林地", "钟点", "徐徐", "高速", "夏令营", "田野", "胡同", "凌晨", "万能", "柯桥",
                 "卢沟桥", "莫非", "丁字路", "洪峰", "包装", "左边", "石油", "程序员", "陆地", "段位",
                 "叶子", "白菜", "乔木", "申报", "温州", "易拉罐", "曾几何时", "关闭", "游戏", "刘海",
                 "金融", "黄山", "王牌", "张贴"]

HEADERS = ["传真", "名单", "电话", "手机", "地址", "邮箱", "备注", "附件", "日期", "时间", "金额",
           "数量", "单价", "合计", "序号", "部门", "职务", "签名", "盖章", "说明", "事由", "编号",
           "类别", "状态", "规格", "单位", "项目", "内容", "进度", "结果", "意见", "评分", "等级",
           "来源", "用途", "型号", "批次", "科目", "摘要", "余额", "账号", "邮编", "网址", "微信"]

BRANDS = ["Temu", "SHEIN", "TikTok", "Costco", "IKEA", "Uber", "Airbnb", "Starbucks", "Nike",
          "Adidas", "Zara", "Uniqlo", "Lego", "Tesla", "Amazon", "eBay", "AliExpress", "Lazada",
          "Shopee", "Netflix", "Spotify", "Booking", "Expedia", "Walmart", "Sephora", "Muji",
          "淘宝", "天猫", "京东", "拼多多", "美团", "饿了么", "抖音", "快手", "小红书", "闲鱼",
          "得物", "唯品会", "携程", "滴滴", "高德", "盒马", "叮咚买菜", "蜜雪冰城", "喜茶", "瑞幸"]

PRODUCTS = ["iPhone", "iPad", "MacBook", "Kindle", "AirPods", "Switch", "PlayStation", "Xbox",
            "Windows", "Excel", "Word", "PowerPoint", "Outlook", "Zoom", "Teams", "Slack", "WPS",
            "Android", "Model Y", "Galaxy", "Pixel", "微信", "支付宝", "钉钉", "飞书", "企业微信",
            "腾讯会议", "百度网盘", "美图秀秀", "王者荣耀", "和平精英", "黄金手镯", "金龙鱼",
            "王老吉", "老干妈", "李锦记", "周黑鸭", "张小泉", "马应龙", "云南白药", "江小白"]

TITLES = ["经理", "主任", "老师", "班主任", "校长", "院长", "主管", "组长", "班长", "客服",
          "管理员", "系统管理员", "前台", "财务", "出纳", "会计", "司机", "保安", "医生", "护士",
          "律师", "助理", "秘书", "专员", "店长", "店员", "物业", "房东", "业主", "家长", "群主",
          "审核员", "值班员", "负责人", "联系人", "经办人", "采购员", "顾问", "领导", "同事"]

# Thanks, greetings and requests that stand before a title in chats (谢谢老师, 欢迎付老师).
COURTESY = ["谢谢", "感谢", "欢迎", "辛苦", "麻烦", "恭喜", "祝贺", "拜托", "请问", "打扰",
            "收到", "好的", "明白", "同意", "支持", "理解", "抱歉", "欢送"]

# Nouns for roles and groups that head a line or a list like a name would.
ROLES = ["嘉宾", "学生", "家长", "同学", "各位", "大家", "领导", "评委", "观众", "志愿者", "代表",
         "主持人", "发言人", "获奖者", "新生", "校友", "老师们", "同学们", "住户", "业主们"]

TEMPLATES = [
    "电话：{phone}  传真：{landline}",
    "传真：{landline}\n邮编：{postcode}",
    "{header}：{landline}",
    "{header}\t{header}\t{header}\t{header}",
    "| {header} | {header} | {header} |\n|---|---|---|",
    "附件：{topic}名单.xlsx",
    "名单如下：{P}、{P}、{P}。",
    "以下为{topic}名单，请{P}核对后回复。",
    "请将{word}和{word}的{header}填写完整。",
    "{word}、{word}、{word}都已经准备好了。",
    "{word}的{header}已经更新，请{P}确认。",
    "{word}：{word}已经完成，{word}待定。",
    "{word}{word}，请大家注意。",
    "大家{word}！这次{word}由{P}负责。",
    "关于{word}的说明",
    "{title}：收到",
    "{title}：好的，{word}再说。",
    "@{title} 请确认一下{word}",
    "收件人：{title}\n抄送：{dept}",
    "发件人：{title} <{mail}>\n主题：{word}提醒",
    "尊敬的客户：\n您好！您的{word}已发货。",
    "尊敬的{brand}用户：您的订单已发货。",
    "您在{brand}购买的{product}已签收。",
    "{brand}：您的验证码是{n}，请勿泄露。",
    "From: {brand} <noreply@{brand_domain}>\nSubject: Your order has shipped",
    "Order #{n} from {brand} — {product} x1",
    "我在{brand}上买了一个{product}，用着还不错。",
    "用{product}打开附件，{header}一栏是空的。",
    "{P}推荐的{product}，{brand}上有卖。",
    "{brand}客服：亲，{word}已经处理了哦",
    "{title}{P}：{word}已经安排好了。",
    "{title}：请各位{title}把{header}发给{P}。",
    "今天{word}，{P}说{word}不错。",
    "{word}，{P}和{P}去了{city}。",
    "{city}{word}很有名，{word}也不错。",
    "{P}的{word}放在{header}栏里。",
    "{header}：{word}",
    "{header}：{money}元（{word}）",
    "序号\t{header}\t{header}\n1\t{word}\t{money}\n2\t{word}\t{money}",
    # A surname with a title or 小 / 老 is how people are addressed, not a name of its own.
    "{surname1}{title_after}：{chat}",
    "请{surname1}{title_after}{chat}",
    "小{surname1}，{word}的事怎么样了？",
    "老{surname1}说{word}要晚一点。",
    "{courtesy}{title}！",
    "收到，{courtesy}{title}",
    "{courtesy}{surname1}{title_after}，以后请多关照。",
    "{P}{title_after}：{courtesy}大家，{courtesy}！",
    "{role}：{P}",
    "{role}致辞：{P}（{dept}）",
    "{role}代表{P}发言，{role}们{courtesy}。",
    "请各位{role}{word}前{courtesy}一下。",
    "找{surname1}{title}问一下{header}。",
    # Narration: verbs, numbers and time words between names.
    "那天晚上我在家里看电视，听到外面有人吵架，就出去看了一眼。",
    "当时大概是九点多，路上人不多，我只记得他穿了一件黑色外套。",
    "{P}当场表示，愿意先把押金退回来。",
    "会后大家合影留念，{P}为新成员颁发了证书。",
    "我们一直等到十点半，后来{P}打电话说车坏在半路上了。",
    "事情过去已经三个多月了，对方至今没有给出任何答复。",
    "周六早上七点半在校门口集合，请家长提前准备好午餐和水。",
    "我们多次打电话联系，却一直没有人接听。",
    "请勿在楼道内堆放杂物，以免影响消防通道畅通。",
    "本次维修预计需要三天，给大家带来不便，敬请谅解。",
    "据了解，{P}从小在{city}长大，大学毕业后一直在外地工作。",
]


@functools.cache
def surname_words():
    """The listed words and jieba's most frequent common words (nouns, verbs, adjectives) of two
    characters that begin with a surname character, person words left out."""
    compound, common, single = lists.surnames()
    first = set(common) | set(single)
    jieba = lists.jieba_words()
    persons = set(jieba["nr"])
    out = list(SURNAME_WORDS)
    seen = set(out)
    for tag, limit in (("n", 900), ("v", 700), ("a", 300)):
        taken = 0
        for w in jieba[tag]:
            if taken >= limit:
                break
            if len(w) == 2 and w[0] in first and w not in persons and w not in seen and \
                    all("\u4e00" <= ch <= "\u9fff" for ch in w):
                out.append(w)
                seen.add(w)
                taken += 1
    return out


def filler(name, rng):
    """The value of a negative slot, or None when the slot is not one of these."""
    if name == "word":
        return rng.choice(surname_words())
    if name == "header":
        return rng.choice(HEADERS)
    if name == "brand":
        return rng.choice(BRANDS)
    if name == "brand_domain":
        return rng.choice(["temu.com", "shop.example.com", "mail.example.cn", "example.com"])
    if name == "product":
        return rng.choice(PRODUCTS)
    if name == "courtesy":
        return rng.choice(COURTESY)
    if name == "role":
        return rng.choice(ROLES)
    if name == "title":
        return rng.choice(TITLES)
    if name == "landline":
        return f"0{rng.randint(10, 999)}-{rng.randint(1000000, 89999999)}"
    if name == "postcode":
        return str(rng.randint(100000, 899999))
    return None
