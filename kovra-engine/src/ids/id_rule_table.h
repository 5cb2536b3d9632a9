// The labelled-identifier table: for each kind of identifier that a label names, the labels (an
// alternation, in pattern syntax, order as listed) and the pattern of the value. Each row becomes
// the pattern "(?:labels)\s?(?:为|是)?\s?[:：]?\s?(value)" (identifier_passes.cpp). Constant data,
// safe to read from any thread.
#pragma once

#include <iterator>
#include <string_view>

#include "kovra/kinds.h"

namespace kovra::labelled_ids {

// One row of the table.
struct IdRule {
  std::string_view keywords;  // the labels, "|"-separated, put into the pattern unchanged
  std::string_view value;     // the pattern of the identifier
  Kind kind;
};

// The rows in the order the pass tries them.
inline constexpr IdRule ID_RULES[] = {
    {R"(纳税人识别号|税务登记号|税号)", R"([0-9A-Z]{15,20})", Kind::TaxId},
    {R"(发票代码|发票号码|发票号|票据代码|票据号码|电子票据代码|电子票据号码)", R"(\d{8,20})",
     Kind::Invoice},
    {R"(保单号|保险单号|投保单号|保单编号|保险合同号)", R"([0-9A-Za-z][0-9A-Za-z\-]{7,29})",
     Kind::Policy},
    {R"(病历号|病案号|住院号|门诊号|就诊号|就诊卡号|诊疗卡号|检查号|检验号|影像号|CT号|MRI号|MR号|X线号|超声号|放射号|病理号)",
     R"([0-9A-Za-z][0-9A-Za-z\-]{3,19})", Kind::MedicalNo},
    {R"(医保卡号|社保卡号|医保号|社保号|医疗保险号|社会保障号|社会保障卡号|医保编号|社保电脑号|电脑号)",
     R"([0-9A-Za-z]{6,24})", Kind::SocialCard},
    {R"(车架号|车辆识别代号|车辆识别号|VIN码|VIN)", R"([A-HJ-NPR-Z0-9]{17})", Kind::Vin},
    {R"(发动机号|发动机号码|电动机号)", R"([0-9A-Za-z][0-9A-Za-z\-]{4,19})", Kind::EngineNo},
    {R"(港澳通行证|往来港澳通行证|台湾通行证|往来台湾通行证|台胞证|回乡证|通行证号|通行证)",
     R"([CHMLTcj]?\d{8,10}|[A-Z]\d{8})", Kind::Permit},
    {R"(邮编|邮政编码)", R"(\d{6})", Kind::Postcode},
    {R"(执业证号|律师执业证号|执业证书号|执业证编号|律师证号)", R"(\d{17}|[0-9A-Za-z]{8,20})",
     Kind::LawyerLicense},
    {R"(工商注册号|注册号)", R"(\d{15}|\d{13})", Kind::BizRegNo},
    {R"(房产证号|房屋所有权证号|不动产权证号|不动产证号|土地证号)",
     R"([\p{Han}0-9A-Za-z（）()〔〕\-]{6,40}?号|[0-9A-Za-z\-]{6,30})", Kind::PropertyCert},
};
static_assert(std::size(ID_RULES) == 12);

}  // namespace kovra::labelled_ids
