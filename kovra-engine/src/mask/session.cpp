#include <algorithm>
#include <array>
#include <limits>

#include "kovra/masking.h"
#include "kovra/text.h"

namespace kovra {
namespace {

constexpr std::uint64_t kMaxNumber = std::numeric_limits<std::uint64_t>::max();

std::string stars(std::size_t count) { return std::string(count, '*'); }

// The two-character compound surnames a partial Person mask keeps whole, in test order.
constexpr std::array<std::u32string_view, 17> kCompoundSurnames = {
    U"欧阳", U"司马", U"上官", U"诸葛", U"东方", U"皇甫", U"尉迟", U"公孙", U"慕容",
    U"长孙", U"宇文", U"司徒", U"夏侯", U"令狐", U"端木", U"独孤", U"南宫",
};

// Organisation suffixes a partial Org mask keeps, in test order: the first match wins, not the
// longest.
constexpr std::array<std::string_view, 39> kOrgSuffixes = {
    "股份有限公司", "有限责任公司", "有限公司", "分公司",   "公司",       "集团",         "银行",
    "支行",         "分行",         "医院",     "卫生院",   "诊所",       "大学",         "学院",
    "中学",         "小学",         "幼儿园",   "学校",     "律师事务所", "会计师事务所", "事务所",
    "研究院",       "研究所",       "委员会",   "人民法院", "人民检察院", "法院",         "检察院",
    "公安局",       "派出所",       "局",       "厅",       "办",         "中心",         "协会",
    "基金会",       "合作社",       "工作室",   "店",
};

// The characters that end the region part of an address.
constexpr std::u32string_view kRegionEnds = U"省市区县州盟旗";
constexpr std::size_t kRegionWindow = 14;

// Suffixes that tell apart different texts sharing one partial mask: the celestial stems, then
// the numbers from 11 on.
constexpr std::array<std::string_view, 9> kStems = {"乙", "丙", "丁", "戊", "己",
                                                    "庚", "辛", "壬", "癸"};

constexpr char kSomeone[] = "某";

std::string person_base(std::u32string_view chars) {
  if (chars.empty()) return kSomeone;
  const bool all_cjk = std::all_of(chars.begin(), chars.end(), [](char32_t c) {
    return (c >= 0x4E00 && c <= 0x9FFF) || c == 0x00B7;
  });
  if (all_cjk) {
    for (std::u32string_view surname : kCompoundSurnames) {
      if (chars.starts_with(surname)) return to_utf8(surname) + kSomeone;
    }
  }
  std::string out;
  append_utf8(out, chars.front());
  return out + kSomeone;
}

std::string email_base(std::string_view original, std::u32string_view chars) {
  const std::size_t at = original.find('@');
  if (at == std::string_view::npos) return mask_middle(chars.size(), chars, 1, 0);
  std::string out;
  append_utf8(out, chars.front());  // the text holds "@", so it has a first character
  out += "***";
  out.append(original.substr(at));
  return out;
}

std::string address_base(std::u32string_view chars) {
  const std::size_t window = std::min(chars.size(), kRegionWindow);
  for (std::size_t i = window; i-- > 0;) {
    if (kRegionEnds.find(chars[i]) == std::u32string_view::npos) continue;
    if (i + 1 == chars.size()) break;  // the region is the whole text: nothing would stay hidden
    return to_utf8(chars.substr(0, i + 1)) + "***";
  }
  return "***";
}

std::string org_base(std::string_view original) {
  for (std::string_view suffix : kOrgSuffixes) {
    if (original.ends_with(suffix)) return kSomeone + std::string(suffix);
  }
  return std::string(kSomeone) + "单位";
}

// The partial mask of `original` as `kind` before the clash rule.
std::string partial_base(Kind kind, std::string_view original) {
  const std::u32string chars = decode_utf8(original);
  const std::size_t n = chars.size();
  switch (kind) {
    case Kind::Phone:
      return mask_middle(n, chars, 3, 4);
    case Kind::Landline:
      return mask_middle(n, chars, 4, 2);
    case Kind::IdNumber:
      return mask_middle(n, chars, 6, 4);
    case Kind::BankCard:
    case Kind::Invoice:
    case Kind::Policy:
    case Kind::SocialCard:
    case Kind::Account:
      return mask_middle(n, chars, 0, 4);
    case Kind::Money:
    case Kind::Date:
    case Kind::Number:
    case Kind::Age:
    case Kind::Ethnicity:
    case Kind::Health:
    case Kind::Region:
    case Kind::Brand:
      return stars(std::clamp<std::size_t>(n, 2, 6));
    case Kind::Person:
      return person_base(chars);
    case Kind::Email:
      return email_base(original, chars);
    case Kind::Address:
      return address_base(chars);
    case Kind::Org:
      return org_base(original);
    default:
      return n <= 7 ? stars(std::max<std::size_t>(n, 2)) : mask_middle(n, chars, 2, 2);
  }
}

// The clash rule: the first candidate from the base that no other original text owns yet; the
// accepted candidate is recorded.
std::string take_partial(MaskSession& session, Kind kind, std::string_view original) {
  const std::string base = partial_base(kind, original);
  std::string candidate = base;
  for (std::uint64_t t = 0;; ++t) {
    const auto it = session.partial_taken.find(std::string_view(candidate));
    if (it == session.partial_taken.end()) {
      session.partial_taken.emplace(candidate, std::string(original));
      return candidate;
    }
    if (it->second == original) return candidate;
    const std::string suffix = t < kStems.size() ? std::string(kStems[t]) : std::to_string(t + 2);
    candidate = kind == Kind::Person ? base + suffix : base + "（" + suffix + "）";
  }
}

// True when a new placeholder may use `key` for `original`: the key is free, or already stands
// for this very text.
bool key_usable(const MaskSession& session, const std::string& key, std::string_view original) {
  const auto it = session.entries.find(key);
  return it == session.entries.end() || it->second == original;
}

// The next numbered placeholder of `kind` for `original`, recorded in `entries` and `counters`.
std::string take_placeholder(MaskSession& session, Kind kind, std::string_view original) {
  std::uint64_t& counter = session.counters[kind];
  std::uint64_t number = counter;
  std::string key;
  bool found = false;
  while (number < kMaxNumber) {
    key = placeholder_text(kind, ++number);
    if (key_usable(session, key, original)) {
      found = true;
      break;
    }
  }
  if (!found) {
    // Every number above the counter is spent (a table imported with a huge number): take the
    // lowest free one; the table is finite, so one exists.
    for (number = 1;; ++number) {
      key = placeholder_text(kind, number);
      if (key_usable(session, key, original)) break;
    }
  }
  counter = std::max(counter, number);
  session.entries.insert_or_assign(key, std::string(original));
  return key;
}

}  // namespace

std::size_t KindTextHash::operator()(const KindTextView& key) const {
  const std::size_t h = std::hash<std::string_view>{}(key.text);
  return h ^ (static_cast<std::size_t>(key.kind) * 0x9E3779B97F4A7C15ull);
}

std::string placeholder_text(Kind kind, std::uint64_t number) {
  const std::string_view label = kind_label(kind);
  std::string out;
  out.reserve(label.size() + 22);
  out.push_back('[');
  out.append(label);
  out += std::to_string(number);
  out.push_back(']');
  return out;
}

std::string placeholder_for(MaskSession& session, Kind kind, std::string_view original) {
  for (const ReplacementOverride& o : session.custom) {
    if (o.kind == kind && o.original == original) return o.replacement;
  }
  const KindTextView key{kind, original};
  if (const auto it = session.assigned.find(key); it != session.assigned.end()) {
    return it->second;
  }
  std::string text;
  switch (session.style) {
    case Style::Placeholder:
      text = take_placeholder(session, kind, original);
      break;
    case Style::Stars:
      text = stars(std::clamp<std::size_t>(utf8_length(original), 2, 10));
      break;
    case Style::Partial:
      text = take_partial(session, kind, original);
      break;
  }
  session.assigned.emplace(KindText{kind, std::string(original)}, text);
  return text;
}

std::string mask_middle(std::size_t n, std::u32string_view chars, std::size_t head,
                        std::size_t tail) {
  n = std::min(n, chars.size());
  if (head + tail >= n) return stars(std::max<std::size_t>(n, 2));
  std::string out = to_utf8(chars.substr(0, head));
  out += stars(std::min<std::size_t>(n - head - tail, 8));
  out += to_utf8(chars.substr(n - tail, tail));
  return out;
}

}  // namespace kovra
