/*
 * Maps kinds, sources and styles to their names and back, and kinds also to their Chinese labels.
 * Each table is indexed by the enumerator's numeric value, so row order is the link between enum
 * and text. Lookups by text scan the same table and turn the row's position back into the
 * enumerator, or answer none. `auto_kinds` depends on that numbering too, taking a leading range
 * of it.
 */
#include <array>
#include <ostream>

#include "kovra/kinds.h"

namespace kovra {
namespace {

struct KindRow {
  std::string_view name;
  std::string_view label;
};

// Rows must follow the order of `Kind`: a swapped pair still compiles but exchanges two kinds'
// names and labels. Too many rows fail to compile, while missing ones leave empty strings at the
// end.
constexpr std::array<KindRow, kKindCount> kKinds = {{
    {"Person", "人名"},
    {"Phone", "手机号"},
    {"Landline", "座机"},
    {"IdNumber", "身份证"},
    {"BankCard", "银行卡"},
    {"Email", "邮箱"},
    {"Address", "地址"},
    {"LicensePlate", "车牌"},
    {"Passport", "护照"},
    {"Org", "机构"},
    {"CreditCode", "信用代码"},
    {"Ip", "IP"},
    {"WeChat", "微信号"},
    {"QQ", "QQ"},
    {"CaseNo", "案号"},
    {"OtherId", "编号"},
    {"Url", "网址"},
    {"Money", "金额"},
    {"Date", "日期"},
    {"Number", "数值"},
    {"DocNo", "文号"},
    {"TaxId", "税号"},
    {"Invoice", "发票号"},
    {"Policy", "保单号"},
    {"MedicalNo", "病历号"},
    {"SocialCard", "医保卡号"},
    {"Vin", "车架号"},
    {"EngineNo", "发动机号"},
    {"PropertyCert", "不动产证号"},
    {"Permit", "通行证"},
    {"Postcode", "邮编"},
    {"Age", "年龄"},
    {"Ethnicity", "民族"},
    {"Health", "健康信息"},
    {"Region", "地区"},
    {"Brand", "品牌"},
    {"Domain", "域名"},
    {"LawyerLicense", "执业证号"},
    {"BizRegNo", "注册号"},
    {"Position", "职务"},
    {"Project", "项目"},
    {"Product", "产品"},
    {"Account", "账号"},
    {"Custom", "自定义"},
}};

constexpr std::array<std::string_view, 5> kSourceNames = {"Rule", "Dict", "Ner", "User", "Unsure"};
constexpr std::array<std::string_view, 3> kStyleNames = {"Placeholder", "Partial", "Stars"};

// The last kind that `auto_kinds` includes. A kind numbered after it is left out, so where a new
// enumerator is inserted decides whether it belongs to that list.
constexpr std::uint8_t kLastAutoKind = static_cast<std::uint8_t>(Kind::BizRegNo);

}  // namespace

std::string_view kind_label(Kind kind) { return kKinds[static_cast<std::size_t>(kind)].label; }

std::optional<Kind> kind_from_label(std::string_view label) {
  for (std::size_t i = 0; i < kKinds.size(); ++i) {
    // The comparison is exact, byte for byte, and the first matching row wins, so labels have to
    // be unique to map back to their own kind.
    if (kKinds[i].label == label) return static_cast<Kind>(i);
  }
  return std::nullopt;
}

const std::vector<Kind>& auto_kinds() {
  // Built on the first call and kept for the whole process, so the returned reference stays valid.
  static const std::vector<Kind> kinds = [] {
    std::vector<Kind> out;
    for (std::uint8_t v = 0; v <= kLastAutoKind; ++v) out.push_back(static_cast<Kind>(v));
    return out;
  }();
  return kinds;
}

std::string_view kind_name(Kind kind) { return kKinds[static_cast<std::size_t>(kind)].name; }

std::optional<Kind> kind_from_name(std::string_view name) {
  for (std::size_t i = 0; i < kKinds.size(); ++i) {
    if (kKinds[i].name == name) return static_cast<Kind>(i);
  }
  return std::nullopt;
}

std::string_view source_name(Source source) {
  return kSourceNames[static_cast<std::size_t>(source)];
}

std::optional<Source> source_from_name(std::string_view name) {
  for (std::size_t i = 0; i < kSourceNames.size(); ++i) {
    if (kSourceNames[i] == name) return static_cast<Source>(i);
  }
  return std::nullopt;
}

std::string_view style_name(Style style) { return kStyleNames[static_cast<std::size_t>(style)]; }

std::optional<Style> style_from_name(std::string_view name) {
  for (std::size_t i = 0; i < kStyleNames.size(); ++i) {
    if (kStyleNames[i] == name) return static_cast<Style>(i);
  }
  return std::nullopt;
}

// Prints the span as a half-open range with its kind and source, such as "[3,14) Phone/Rule".
std::ostream& operator<<(std::ostream& out, const Span& span) {
  return out << '[' << span.start << ',' << span.end << ") " << kind_name(span.kind) << '/'
             << source_name(span.source);
}

}  // namespace kovra
