// kovra/kinds.h: the value types every detector and the masking side share: what an item is
// (`Kind`), who found it (`Source`), where it lies (`Span`) and how it is replaced (`Style`),
// with each kind's Chinese label and each variant's name as it travels in JSON (the JSON readers
// are in kovra/kind_json.h and kovra/wire_forms.h).
//
//   const Span span{0, 2, Kind::Person, Source::Rule};  // characters [0, 2) of its text
//   kind_label(span.kind);                               // "人名"
//   kind_from_name("Phone");                             // Kind::Phone
//
// Plain values, freely copied; the tables behind them are constant data, safe to read from any
// thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string_view>
#include <vector>

namespace kovra {

// The 44 kinds of sensitive item, one byte each; the value is the position in the label table.
// Values 0 to 38 are the automatic kinds the built-in detectors look for.
enum class Kind : std::uint8_t {
  Person,
  Phone,
  Landline,
  IdNumber,
  BankCard,
  Email,
  Address,
  LicensePlate,
  Passport,
  Org,
  CreditCode,
  Ip,
  WeChat,
  QQ,
  CaseNo,
  OtherId,
  Url,
  Money,
  Date,
  Number,
  DocNo,
  TaxId,
  Invoice,
  Policy,
  MedicalNo,
  SocialCard,
  Vin,
  EngineNo,
  PropertyCert,
  Permit,
  Postcode,
  Age,
  Ethnicity,
  Health,
  Region,
  Brand,
  Domain,
  LawyerLicense,
  BizRegNo,
  Position,
  Project,
  Product,
  Account,
  Custom,
};

inline constexpr std::size_t kKindCount = 44;
// The byte that stands for "no kind" where a lookup can fail; never stored in a `Span`.
inline constexpr std::uint8_t kNoKind = 255;

// Which part of the system produced a span. `User` spans escape switched-off kinds and the
// whitelist; `Unsure` marks a low-confidence model finding that overlaps nothing confirmed.
enum class Source : std::uint8_t { Rule, Dict, Ner, User, Unsure };

// How found items are replaced: numbered restorable placeholders, partial masks or stars.
enum class Style : std::uint8_t { Placeholder, Partial, Stars };

// One found item: characters [start, end) of the text it was found in.
struct Span {
  std::uint64_t start = 0;
  std::uint64_t end = 0;
  Kind kind = Kind::Custom;
  Source source = Source::Rule;

  std::uint64_t length() const { return end > start ? end - start : 0; }
  friend bool operator==(const Span&, const Span&) = default;
};

// The kind's Chinese label, such as "人名"; "IP" and "QQ" are the only Latin labels.
std::string_view kind_label(Kind kind);

// The kind whose label is byte for byte equal to `label`; no trimming, no case folding.
std::optional<Kind> kind_from_label(std::string_view label);

// The automatic kinds in table order: `Person` through `BizRegNo` (39 kinds).
const std::vector<Kind>& auto_kinds();

// Variant names as they travel in JSON ("Person", "Rule", "Placeholder") and back.
std::string_view kind_name(Kind kind);
std::optional<Kind> kind_from_name(std::string_view name);
std::string_view source_name(Source source);
std::optional<Source> source_from_name(std::string_view name);
std::string_view style_name(Style style);
std::optional<Style> style_from_name(std::string_view name);

// Writes a span as "[start,end) Kind/Source", for logs and test messages.
std::ostream& operator<<(std::ostream& out, const Span& span);

}  // namespace kovra
