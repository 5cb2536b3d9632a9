/*
 * Builds the benchmark texts in memory, either from sentence templates filled with drawn values or
 * from a short pattern repeated. The template texts go through repeat_until, which seeds its own
 * generator and passes it to a paragraph maker until the requested size is reached. All draws of a
 * text come from that one generator, so adding or moving a draw changes the text behind it and
 * with it what the benchmarks measure. Template texts end on a whole paragraph and may exceed the
 * requested size; pattern texts stay within it.
 */
#include "corpus.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace kovra::bench {
namespace {

// A small deterministic generator so that every run measures the same text.
class Lcg {
 public:
  explicit Lcg(std::uint64_t seed) : state_(seed) {}
  std::uint64_t next() {
    // Unsigned arithmetic wraps modulo 2^64, which the generator relies on. The low bits of such a
    // generator repeat with short periods, so the shift drops 33 of them and leaves a value below
    // 2^31.
    state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
    return state_ >> 33;
  }
  // Gives 0 to n - 1, a direct index into a table of n entries; `n` must not be zero. Callers add
  // an offset for ranges that start higher.
  std::size_t below(std::size_t n) { return static_cast<std::size_t>(next() % n); }
  // Draws each digit by itself, so the result has exactly `n` characters and may begin with zeros.
  std::string digits(std::size_t n) {
    std::string out;
    for (std::size_t i = 0; i < n; ++i) out += static_cast<char>('0' + below(10));
    return out;
  }

 private:
  std::uint64_t state_;
};

constexpr std::array<std::string_view, 8> kSurnames = {"张", "王", "李", "赵",
                                                       "陈", "刘", "杨", "黄"};
constexpr std::array<std::string_view, 8> kGiven = {"伟", "芳", "娜", "敏", "静", "磊", "洋", "勇"};
constexpr std::array<std::string_view, 4> kCities = {"北京市海淀区", "上海市浦东新区",
                                                     "杭州市西湖区", "广州市天河区"};
constexpr std::array<std::string_view, 4> kRoads = {"中关村大街", "世纪大道", "文三路", "天河路"};

constexpr std::array<std::string_view, 6> kProse = {
    "双方本着平等自愿、诚实信用的原则，经友好协商，就相关事宜达成如下协议。",
    "本合同未尽事宜，由双方另行协商解决，补充协议与本合同具有同等法律效力。",
    "乙方应当按照甲方的要求完成项目交付，并对交付成果的质量承担保证责任。",
    "如因不可抗力导致合同无法履行，受影响一方应及时通知另一方并提供证明。",
    "报告期内，公司主营业务保持稳定增长，研发投入持续加大，管理效率进一步提升。",
    "各部门应当加强协作，按照年度计划推进重点工作，确保各项任务按期完成。",
};

std::string person(Lcg& rng) {
  return std::string(kSurnames[rng.below(kSurnames.size())]) +
         std::string(kGiven[rng.below(kGiven.size())]);
}

std::string contract_paragraph(Lcg& rng) {
  std::string p;
  // The 15 fixed digits here, two drawn ones and a constant X make 18 characters, so at most 100
  // different identity numbers occur.
  p += "甲方：" + person(rng) + "，身份证号码：110105194912310";
  // The mobile number has 11 digits: 1, one of 3, 5, 8 or 9, and nine drawn. below(4) stops at
  // index 3, short of the literal's terminating null.
  p += rng.digits(2) + "X，联系电话：1" + std::string(1, "3589"[rng.below(4)]) + rng.digits(9) +
       "。\n";
  p += "住所：" + std::string(kCities[rng.below(kCities.size())]) +
       std::string(kRoads[rng.below(kRoads.size())]) + std::to_string(1 + rng.below(200)) + "号" +
       std::to_string(1 + rng.below(30)) + "栋" + rng.digits(3) + "室。\n";
  p += "乙方开户银行账号：6222" + rng.digits(12) + "，办公电话：0571-" + rng.digits(8) + "。\n";
  // Amounts run from 10000 to 909999. Days stop at 28, so each drawn month and day form a valid
  // date, February included.
  p += "合同金额为人民币" + std::to_string(10000 + rng.below(900000)) + "元，于2024年" +
       std::to_string(1 + rng.below(12)) + "月" + std::to_string(1 + rng.below(28)) +
       "日前支付。\n";
  for (int i = 0; i < 3; ++i) p += std::string(kProse[rng.below(kProse.size())]);
  p += "\n\n";
  return p;
}

constexpr std::array<std::string_view, 8> kFirstNames = {"James", "Mary",  "Robert",  "Linda",
                                                         "David", "Susan", "Michael", "Karen"};
constexpr std::array<std::string_view, 8> kLastNames = {"Smith",  "Johnson", "Williams", "Brown",
                                                        "Miller", "Davis",   "Wilson",   "Taylor"};
constexpr std::array<std::string_view, 6> kCompanies = {
    "Northwind Trading Ltd.",    "Blue Harbor Logistics Inc.", "Crescent Analytics LLC",
    "Meridian Capital Partners", "Oakridge Medical Group",     "Summit Software Corporation"};
constexpr std::array<std::string_view, 4> kStreets = {"Market Street", "Harbor Road",
                                                      "Queen's Road Central", "Orchard Road"};
constexpr std::array<std::string_view, 4> kTowns = {"San Francisco, CA 94105", "Boston, MA 02110",
                                                    "Hong Kong", "Singapore 238859"};
constexpr std::array<std::string_view, 6> kEnglishProse = {
    "Please review the attached statement of work and confirm the delivery schedule. ",
    "The parties agree that all confidential information shall be protected for five years. ",
    "Payment is due within thirty days of the invoice date unless agreed otherwise in writing. ",
    "Our team will follow up next week with the revised budget and the updated project plan. ",
    "This agreement is governed by the laws of the jurisdiction named in the order form. ",
    "Quarterly revenue grew steadily while operating costs remained within the approved range. ",
};
constexpr std::array<std::string_view, 12> kMonths = {
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December"};

std::string english_person(Lcg& rng) {
  return std::string(kFirstNames[rng.below(kFirstNames.size())]) + " " +
         std::string(kLastNames[rng.below(kLastNames.size())]);
}

// The sender's name returns in the signature and the company in both subject and body, so these
// repeat within one mail. The first name in the e-mail address is drawn separately and need not
// match the sender.
std::string english_business_paragraph(Lcg& rng) {
  const std::string name = english_person(rng);
  const std::string company(kCompanies[rng.below(kCompanies.size())]);
  std::string p;
  p += "From: " + name + " <" + std::string(kFirstNames[rng.below(kFirstNames.size())]) + "." +
       rng.digits(2) + "@example.com>\n";
  p += "Subject: Invoice No. INV-" + rng.digits(6) + " for " + company + "\n\n";
  p += "Dear " + english_person(rng) + ",\n";
  p += "Following our call on " + std::string(kMonths[rng.below(12)]) + " " +
       std::to_string(1 + rng.below(28)) + ", 2024, " + company + " confirms the order of USD " +
       std::to_string(1000 + rng.below(90000)) + ".00. ";
  p += "Please wire the amount to account number " + rng.digits(10) + " and call me at +1 (415) " +
       rng.digits(3) + "-" + rng.digits(4) + " with any questions. ";
  p += "Our office has moved to " + std::to_string(1 + rng.below(900)) + " " +
       std::string(kStreets[rng.below(kStreets.size())]) + ", Suite " +
       std::to_string(100 + rng.below(800)) + ", " + std::string(kTowns[rng.below(kTowns.size())]) +
       ". ";
  p += "Policy number PL" + rng.digits(8) +
       " covers the shipment; see https://portal.example.com/" + rng.digits(5) + " for details.\n";
  for (int i = 0; i < 3; ++i) p += std::string(kEnglishProse[rng.below(kEnglishProse.size())]);
  p += "\nBest regards,\n" + name + "\n\n";
  return p;
}

// The fixed seed makes a shorter text the beginning of a longer one from the same maker. Whole
// pieces are appended, so the result can exceed `bytes` by less than one piece, and zero bytes
// give an empty text. `make` must return a non-empty string, or the loop would not end.
std::string repeat_until(std::size_t bytes, std::string (*make)(Lcg&)) {
  Lcg rng(20261217);
  std::string out;
  out.reserve(bytes + 1024);
  while (out.size() < bytes) out += make(rng);
  return out;
}

}  // namespace

std::string contract_corpus(std::size_t bytes) { return repeat_until(bytes, contract_paragraph); }

std::string english_business_corpus(std::size_t bytes) {
  return repeat_until(bytes, english_business_paragraph);
}

std::string plain_corpus(std::size_t bytes) {
  return repeat_until(bytes, [](Lcg& rng) {
    std::string p;
    for (int i = 0; i < 4; ++i) p += std::string(kProse[rng.below(kProse.size())]);
    return p + "\n";
  });
}

// Adds only whole pieces, so no multi-byte character is cut: a 3-byte piece in 10 bytes gives 9.
// `piece` must not be empty, since the size would never grow.
std::string repeated(std::string_view piece, std::size_t bytes) {
  std::string out;
  out.reserve(bytes + piece.size());
  while (out.size() + piece.size() <= bytes) out += piece;
  return out;
}

std::string dotted_letters(std::size_t bytes) {
  std::string out;
  out.reserve(bytes);
  while (out.size() + 2 <= bytes) out += "a.";
  return out;
}

// Digits count up from 0 and start again after 9. An odd size loses its last byte: 7 gives "0 1 2
// " with 6.
std::string spaced_digits(std::size_t bytes) {
  std::string out;
  out.reserve(bytes);
  for (std::size_t i = 0; out.size() + 2 <= bytes; ++i) {
    out += static_cast<char>('0' + i % 10);
    out += ' ';
  }
  return out;
}

}  // namespace kovra::bench
