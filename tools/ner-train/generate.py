#!/usr/bin/python3
"""Generates annotated training text: documents of many genres and registers (judgments, medical
records, offer letters and e-mails, leases, loans, statements, chats, reports, notices and tables,
minutes, résumés, mixed English and Chinese, names with titles and in lists), their slots filled
from entities.py, with sentences that put other words where names stand (negatives.py) mixed in,
and the documents written for training by hand (written.py), several copies of each, shuffled
among them. Writes JSON lines {"text": ..., "spans": [[start, end, "PERSON" | "ORG" | "LOC"], ...]}
(character offsets).

  generate.py --out FILE --docs N --seed S [--written-copies K]
"""

import argparse
import json
import random
import re

import entities
import negatives
import written

# Slots: {P} person, {O} organisation, {A} address are annotated; the rest are plain fillers.
TEMPLATES = {
    "judgment": [
        "原告：{P}，{sex}，{year}年{month}月{day}日出生，汉族，住{A}。",
        "被告：{O}，住所地{A}。法定代表人：{P}，该公司{role}。",
        "委托诉讼代理人：{P}，{O}律师。",
        "原告{P}与被告{P}民间借贷纠纷一案，本院于{date}立案后，依法适用简易程序，公开开庭进行了审理。",
        "审判员 {P}\n书记员 {P}",
        "本院认为，{P}向{P}出具的借条合法有效，被告应当按约归还借款{money}元。",
        "上诉人{P}因与被上诉人{O}劳动争议一案，不服{O}（{year}）{case}号民事判决，向本院提起上诉。",
        "证人{P}出庭作证称，{date}其在{A}亲眼看见被告{P}驾驶车辆离开。",
        "被告人{P}，男，{year}年出生，户籍地{A}，因涉嫌诈骗罪于{date}被刑事拘留。",
    ],
    "medical": [
        "姓名：{P}  性别：{sex}  年龄：{age}岁  科室：{ward}  床号：{bed}",
        "患者{P}，{sex}，{age}岁，因“{symptom}{n}天”于{date}入住我院{ward}。",
        "主治医师：{P}    住院医师：{P}    护士长：{P}",
        "家属{P}（患者之{kin}）签字同意手术。联系地址：{A}。",
        "出院医嘱：定期至{O}门诊复查，如有不适及时就诊。",
        "转院至{O}进一步治疗，陪同人员{P}。",
    ],
    "offer": [
        "尊敬的{P}{honor}：\n您好！很高兴地通知您，经过面试评估，{O}决定聘用您担任{job}一职。",
        "您的直属上级为{P}（{dept}），入职当天请至{A}前台报到。",
        "如有疑问，请联系人力资源部{P}，电话{phone}。",
        "{O}\n人力资源部\n{date}",
        "此致\n敬礼！\n{P}\n{O} 招聘负责人",
    ],
    "email": [
        "发件人：{P} <{mail}>\n收件人：{P}\n抄送：{P}；{P}\n主题：关于{topic}的安排",
        "{P}，你好：\n附件是{topic}的最新版本，请查收。有问题随时找我或者{P}。",
        "Hi {P}，\n刚和{O}的{P}通了电话，他们希望下周{weekday}前收到报价。",
        "谢谢！\n--\n{P}\n{job} | {O}\n地址：{A}\n手机：{phone}",
        "From: {P}\nTo: {P}\nSubject: {topic} 会议纪要\n\nDear {P},\n请见附件。",
        "{P}老师好，我是{O}的{P}，之前在{city}的展会上跟您交换过名片。",
        "转发{P}的邮件：{P}下周去{O}出差，请{P}协助订票。",
    ],
    "lease": [
        "出租方（甲方）：{P}，身份证号：{id}\n承租方（乙方）：{P}，联系电话：{phone}",
        "甲方将位于{A}的房屋出租给乙方使用，建筑面积{area}平方米。",
        "租金每月{money}元，乙方应于每月{day}日前支付至甲方指定账户（开户行：{O}）。",
        "房屋中介：{O}，经纪人{P}。",
        "甲方（签字）：{P}        乙方（签字）：{P}\n签订日期：{date}",
    ],
    "loan": [
        "借款人：{P}\n住址：{A}\n出借人：{O}\n保证人：{P}",
        "借款人{P}因{purpose}需要，向贷款人{O}申请贷款人民币{money}元整。",
        "保证人{P}自愿为借款人{P}在本合同项下的全部债务承担连带保证责任。",
        "本合同项下的抵押物为{P}名下位于{A}的房产。",
    ],
    "statement": [
        "户名：{P}    账号：{card}    开户行：{O}",
        "{date} 转账 -{money} 对方户名：{P} 摘要：{memo}",
        "{date} 工资 +{money} 对方户名：{O} 摘要：代发工资",
        "{date} 消费 -{money} 商户：{O}",
        "{date} 跨行转入 +{money} 对方户名：{P} 对方行：{O}",
    ],
    "service_chat": [
        "客服{P}：您好，请问有什么可以帮您？\n用户：我的快递一直没到，收货地址是{A}。",
        "客服：请问收件人是{P}吗？\n用户：对，是我{kin}{P}的。",
        "{P}：麻烦帮我改一下地址，改成{A}，谢谢\n客服小{surname1}：好的，已为您修改。",
        "用户：我在{O}买的东西坏了\n客服{P}：非常抱歉给您带来不便。",
    ],
    "parents_chat": [
        "{child}妈妈：收到，谢谢{surname1}老师！",
        "{child}爸爸：收到",
        "{P}老师：各位家长好，明天上午八点在学校操场集合，请{child}、{child}、{child}的家长带好材料。",
        "{child}妈妈：@{P} 老师，孩子今天发烧请假一天",
        "{surname1}老师：@{child}家长 请尽快提交回执",
        "{child}奶奶：好的好的👌",
        "{P}：谁家孩子的水杯落在教室了，{child}说是{child}的",
    ],
    "accident": [
        "事故时间：{date}{time}\n事故地点：{A}\n当事人：{P}（驾驶{plate}小型轿车）、{P}（步行）",
        "经调查，{P}驾车行驶至{A}路口时，与横过道路的{P}发生碰撞，致{P}受伤。",
        "处理民警：{P}、{P}\n{O}交通警察大队",
        "伤者被送往{O}救治。保险公司：{O}，报案人{P}。",
    ],
    "annual_report": [
        "公司董事长{P}先生主持了本次会议，董事{P}、{P}、{P}出席。",
        "报告期内，公司控股子公司{O}实现营业收入{money}万元。",
        "{P}，男，{year}年出生，硕士学历，历任{O}副总经理、{O}总经理，现任本公司董事、总裁。",
        "公司注册地址：{A}\n办公地址：{A}\n董事会秘书：{P}",
        "独立董事{P}女士、{P}先生对该事项发表了同意的独立意见。",
        "主要客户为{O}、{O}及{O}，合计占营业收入的{pct}%。",
    ],
    "notice": [
        "关于{topic}的通知\n各部门：\n根据{O}要求，现将有关事项通知如下。",
        "联系人：{P}  电话：{phone}\n联系人：{P}  电话：{phone}",
        "序号\t姓名\t部门\t电话\n1\t{P}\t{dept}\t{phone}\n2\t{P}\t{dept}\t{phone}\n3\t{P}\t{dept}\t{phone}",
        "| 姓名 | 单位 | 职务 |\n| {P} | {O} | {job} |\n| {P} | {O} | {job} |",
        "{P}  {dept}  {phone}\n{P}  {dept}  {phone}",
        "报名地点：{A}（{O}二楼）",
        "{O}\n{date}",
    ],
    "minutes": [
        "会议时间：{date}\n会议地点：{A}{room}\n主持人：{P}\n记录人：{P}",
        "参会人员：{P}、{P}、{P}、{P}（{dept}）、{P}",
        "{P}汇报了{topic}的进展，{P}补充说明了与{O}的合作情况。",
        "会议决定：由{P}牵头，{P}、{P}配合，于{date}前完成。",
        "缺席：{P}（出差）",
        "{P}（{dept}）：同意。\n{P}（{dept}）：建议再和{O}沟通一次。",
    ],
    "resume": [
        "姓名：{P}\n性别：{sex}\n出生年月：{year}.{month}\n现居住地：{A}\n毕业院校：{O}",
        "{year}.{month}-至今  {O}  {job}",
        "{year}.{month}-{year}.{month}  {O}  {job}，汇报对象：{P}",
        "证明人：{P}（原{O}{job}），电话{phone}",
        "导师{P}教授指导下完成毕业论文。",
    ],
    "mixed": [
        "Dear {P},\nThank you for your email. 我已经和{O}的{P}确认过了，shipment will arrive on Friday.",
        "Best regards,\n{P}\nSales Manager, {O}\nTel: {phone}",
        "Please contact {P} ({mail}) for the contract. 合同原件寄到{A}。",
        "CC: {P}; {P}\nRe: {topic} / {O}",
        "{P} 明天 call 一下 {P}，确认 {O} 的 PO。",
    ],
    "biography": [
        "{P}，{year}年生于{city}，{year}年毕业于{O}，后进入{O}工作。",
        "{P}的父亲{P}是一名教师，母亲{P}在{O}任职。",
        "在{P}的推荐下，{P}加入了{O}，与{P}共事多年。",
        "{P}教授现任{O}{job}，兼任{O}理事。",
    ],
    "signature": [
        "{P}\n{job}\n{O}\n{A}",
        "经办人：{P}    审核人：{P}    批准人：{P}",
        "——{P}（{dept}）",
        "{P}（{O}）\n{date}",
        "签名：{P}",
        "{P} {honor} 敬上",
    ],
    "names_in_context": [
        "{P}{title_after}：{chat}",
        "{child}{kin_after}：{chat}",
        "@{P} {chat}",
        "{P}：@{P} {chat}",
        "尊敬的{P}{title_after}：\n您好！",
        "致{P}{title_after}：",
        "{P}{title_after}您好！{chat}",
        "感谢{P}{title_after}、{P}{title_after}对本次活动的支持。",
        "获奖名单：{P}、{P}、{P}、{P}",
        "{P}{sep}{P}{sep}{P}{sep}{P}",
        "{P}　{P}　{P}",
        "主讲人：{P}（{O}）",
        "{P}（{dept}）、{P}（{dept}）",
        "{P}（{job}）",
        "导师：{P}{title_after}",
        "由{P}{title_after}主持，{P}{title_after}作报告。",
        "{P}同志任{O}{job}。",
        "通讯员 {P} 记者 {P}",
        "{P}表示，{topic}将于{date}完成。",
        "据{P}介绍，{topic}已进入收尾阶段。",
        "{P}说：“{chat}”",
        "发件人：{P}\n发送时间：{date}\n收件人：{P}；{P}\n主题：{topic}",
        "{P} <{mail}>",
        "中标人：{O}，项目负责人：{P}",
        "投诉人：{P}，联系电话：{phone}",
        "被保险人：{P}  报案人：{P}  联系电话：{phone}",
        "维修人员：{P}（{phone}）",
        "{n}号楼{n}单元 {P} {phone}",
        "{P}，{sex}，{age}岁，{job}。",
        "{P}和{P}是{O}的同学。",
        "{P}{title_after}的电话是{phone}。",
        "请{P}、{P}两位{title_after}于{date}前回复。",
    ],
    "plain": [
        "本合同一式两份，双方各执一份，自签字盖章之日起生效。",
        "请于{date}前将材料提交至{dept}，逾期不予受理。",
        "{city}今天天气晴，最高气温{n}度，适合出行。",
        "高峰期间地铁人流较大，请注意安全。",
        "王牌产品的销量在周末明显上升，方案已经报给{dept}。",
        "本次活动共有{n}人报名，其中{dept}{n}人。",
        "付款方式为银行转账，金额合计{money}元。",
        "经双方协商一致，同意解除本协议。",
        "根据{city}的相关规定，该项目需在{date}前完成备案。",
        "以上内容如有变动，以最终通知为准。",
        "高新区管委会发布了新的人才政策，涉及住房补贴和子女入学。",
        "公司将于下周一召开全体员工大会，请各部门负责人提前准备。",
    ],
}

FILLERS = {
    "sex": ["男", "女"],
    "honor": ["先生", "女士", "", "同学", "老师", "经理", "总"],
    "role": ["总经理", "执行董事", "董事长", "经理"],
    "ward": ["心内科", "呼吸内科", "骨科", "普外科", "神经内科", "儿科", "消化内科"],
    "symptom": ["反复咳嗽", "胸闷气短", "腹痛", "头晕乏力", "发热"],
    "kin": ["儿子", "女儿", "妻子", "丈夫", "母亲", "父亲", "姐姐", "哥哥"],
    "job": ["产品经理", "高级工程师", "销售总监", "财务主管", "行政专员", "项目经理", "法务顾问",
            "副总经理", "研发工程师", "客户经理", "人事主管"],
    "dept": ["技术部", "财务部", "人力资源部", "市场部", "销售部", "行政部", "法务部", "研发中心",
             "采购部", "客服中心", "审计部", "办公室", "质量管理部"],
    "topic": ["年度预算", "项目验收", "合同续签", "季度培训", "系统上线", "年会筹备", "供应商评估",
              "招标文件", "数据迁移"],
    "weekday": ["一", "二", "三", "四", "五"],
    "purpose": ["购房", "经营周转", "装修", "购车", "子女教育"],
    "memo": ["房租", "还款", "货款", "转账", "红包", "报销", "借款"],
    "room": ["三楼会议室", "第一会议室", "多功能厅", "305室", ""],
    "title_after": ["先生", "女士", "老师", "教授", "主任", "经理", "医生", "律师", "同学", "师傅",
                    "阿姨", "叔叔", "总", "书记", "局长", "院长", "博士", "工程师", "护士长", "处长",
                    "科长", "校长", "主席", "会长", "董事长", "同志", "研究员", "副教授"],
    "kin_after": ["妈妈", "爸爸", "奶奶", "爷爷", "外婆", "外公", "家长", "姐姐", "哥哥", "妈", "爸"],
    "chat": ["收到", "好的", "收到，谢谢", "明白", "👍", "已提交", "没问题", "辛苦了", "好的，马上来",
             "我晚点到", "已转账", "谢谢老师", "同意", "请假一天", "在路上了"],
    "sep": ["、", "，", "/", " ", "；", "、", "、"],
}

# The share of sentences drawn from the negative sentences (negatives.py) in any genre.
NEGATIVE_SHARE = 0.15


def _filler(name, rng):
    negative = negatives.filler(name, rng)
    if negative is not None:
        return negative
    if name == "P":
        return entities.person(rng)
    if name == "O":
        return entities.org(rng)
    if name == "A":
        return entities.address(rng)
    if name == "child":
        return entities.chinese_name(rng).replace(" ", "").replace("　", "")
    if name == "surname1":
        return entities.surname(rng)
    if name == "city":
        return entities.city(rng) if rng.random() < 0.5 else entities.province(rng)
    if name in FILLERS:
        return rng.choice(FILLERS[name])
    year = rng.randint(1958, 2025)
    if name == "year":
        return str(year)
    if name in ("month", "day"):
        return str(rng.randint(1, 12 if name == "month" else 28))
    if name == "date":
        return rng.choice([f"{year}年{rng.randint(1, 12)}月{rng.randint(1, 28)}日",
                           f"{year}-{rng.randint(1, 12):02d}-{rng.randint(1, 28):02d}",
                           f"{year}/{rng.randint(1, 12)}/{rng.randint(1, 28)}"])
    if name == "time":
        return f"{rng.randint(0, 23)}时{rng.randint(0, 59)}分"
    if name == "phone":
        return "1" + rng.choice("3456789") + "".join(rng.choice("0123456789") for _ in range(9))
    if name == "id":
        return "".join(rng.choice("0123456789") for _ in range(17)) + rng.choice("0123456789X")
    if name == "card":
        return "62" + "".join(rng.choice("0123456789") for _ in range(rng.choice([14, 17])))
    if name == "mail":
        return "".join(rng.choice("abcdefghijklmnopqrstuvwxyz") for _ in range(rng.randint(3, 8))) \
            + "@" + rng.choice(["163.com", "qq.com", "example.cn", "corp.com"])
    if name == "plate":
        return rng.choice("京沪浙粤苏川鄂湘") + rng.choice("ABCDE") + "".join(
            rng.choice("0123456789ABCDEFGHJK") for _ in range(5))
    if name == "money":
        return f"{rng.randint(1, 999999):,}" if rng.random() < 0.5 else str(rng.randint(100, 500000))
    if name in ("n", "age", "bed", "area", "pct"):
        return str(rng.randint(1, 99))
    if name == "case":
        return rng.choice(["京0105民初", "沪01民终", "浙0102民初", "粤03刑初"]) + str(
            rng.randint(100, 99999))
    raise KeyError(name)


_SLOT = re.compile(r"\{(\w+)\}")


def fill(template, rng):
    """The template's text with its slots filled, and the annotated spans."""
    out, spans, pos = [], [], 0
    last = 0
    for match in _SLOT.finditer(template):
        literal = template[last:match.start()]
        out.append(literal)
        pos += len(literal)
        value = _filler(match.group(1), rng)
        kind = {"P": "PERSON", "O": "ORG", "A": "LOC", "child": "PERSON"}.get(match.group(1))
        if kind:
            spans.append([pos, pos + len(value), kind])
        out.append(value)
        pos += len(value)
        last = match.end()
    out.append(template[last:])
    return "".join(out), spans


def document(rng, max_chars=420):
    """One document: sentences of one genre (now and then mixed with another), joined by the
    separators that genre's texts use."""
    genre = rng.choice(list(TEMPLATES))
    genres = [genre, genre, genre, rng.choice(list(TEMPLATES))]
    text, spans = "", []
    while len(text) < max_chars * rng.uniform(0.3, 1.0):
        negative = rng.random() < NEGATIVE_SHARE
        pool = negatives.TEMPLATES if negative else TEMPLATES[rng.choice(genres)]
        sentence, found = fill(rng.choice(pool), rng)
        sep = "" if not text else rng.choice(["\n", "\n", "", " ", "\n\n"])
        offset = len(text) + len(sep)
        text += sep + sentence
        spans.extend([s + offset, e + offset, k] for s, e, k in found)
    return {"text": text, "spans": spans}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--out", required=True)
    parser.add_argument("--docs", type=int, default=40000)
    parser.add_argument("--seed", type=int, default=20261218)
    parser.add_argument("--written-copies", type=int, default=8,
                        help="copies of each hand-written document (0: none)")
    args = parser.parse_args()
    rng = random.Random(args.seed)
    docs = [document(rng) for _ in range(args.docs)]
    if args.written_copies > 0:
        docs.extend(written.documents(rng, args.written_copies))
    rng.shuffle(docs)
    with open(args.out, "w", encoding="utf-8") as f:
        for doc in docs:
            f.write(json.dumps(doc, ensure_ascii=False) + "\n")


if __name__ == "__main__":
    main()
