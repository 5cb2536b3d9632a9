/*
 * Writes rules and schemes in both JSON forms, reads them back, and converts rules for the engine.
 * One template per record serves both forms, and the JSON type it is given decides the key order,
 * so the two forms cannot differ in content. Reading nests: the scheme reader passes its rules to
 * the list reader, which calls the rule reader for each element, and a failure at any depth fails
 * the whole scheme. A new field has to go into both the template and the matching reader table.
 */
#include "records/rule_records.h"

#include <array>
#include <utility>

#include "kovra/kind_json.h"

namespace kovra {
namespace {

// Order and repeats are kept as they stand in the vector; no kinds gives an empty array.
template <class J>
J kinds_json(const std::vector<Kind>& kinds) {
  J out = J::array();
  for (const Kind kind : kinds) out.push_back(kind_name(kind));
  return out;
}

// A rule or scheme as a JSON object of type `J`: `OrderedJson` keeps the record's field order,
// `Json` writes the members in byte order (the value form).
template <class J>
J rule_json(const CustomRule& rule) {
  J out = J::object();
  out["name"] = rule.name;
  out["pattern"] = rule.pattern;
  out["kind"] = kind_name(rule.kind);
  return out;
}

template <class J>
J scheme_json(const MyScheme& scheme) {
  J out = J::object();
  out["name"] = scheme.name;
  // J must be spelled out, as it occurs only in the return type and cannot be deduced.
  out["kinds"] = kinds_json<J>(scheme.kinds);
  out["style"] = style_name(scheme.style);
  // Written even when empty, like the rules below, although the reader accepts a scheme without
  // either.
  out["whitelist"] = scheme.whitelist;
  J rules = J::array();
  for (const CustomRule& rule : scheme.custom_rules) rules.push_back(rule_json<J>(rule));
  out["custom_rules"] = std::move(rules);
  return out;
}

}  // namespace

// The two forms need different function names because C++ cannot overload on the return type
// alone.
OrderedJson record_json(const CustomRule& rule) { return rule_json<OrderedJson>(rule); }
OrderedJson record_json(const MyScheme& scheme) { return scheme_json<OrderedJson>(scheme); }
Json value_json(const CustomRule& rule) { return rule_json<Json>(rule); }
Json value_json(const MyScheme& scheme) { return scheme_json<Json>(scheme); }

Result<CustomRule> custom_rule_from_json(const Json& value, const JsonPlace& place) {
  CustomRule rule;
  // The table order is also the element order when a rule comes as an array: name, pattern, kind.
  const std::array<RecordFieldReader, 3> fields{{
      field_into("name", true, rule.name, text_from_json),
      field_into("pattern", true, rule.pattern, text_from_json),
      field_into("kind", true, rule.kind, kind_from_json),
  }};
  Result<void> read = read_record(value, place, "CustomRule", fields);
  if (!read) return std::unexpected(std::move(read.error()));
  return rule;
}

std::vector<UserRule> user_rules(const std::vector<CustomRule>& rules) {
  std::vector<UserRule> out;
  out.reserve(rules.size());
  // UserRule is filled by position as pattern, kind, name, which is not the field order of
  // CustomRule.
  for (const CustomRule& rule : rules) out.push_back({rule.pattern, rule.kind, rule.name});
  return out;
}

Result<std::vector<CustomRule>> custom_rules_from_json(const Json& value, const JsonPlace& place) {
  return read_list<CustomRule>(value, place, custom_rule_from_json);
}

Result<MyScheme> my_scheme_from_json(const Json& value, const JsonPlace& place) {
  MyScheme scheme;
  // The flag says whether a field is required. When whitelist or custom_rules is absent, the
  // member keeps its default from MyScheme, an empty text or list; style is required even though
  // the struct has a default for it.
  const std::array<RecordFieldReader, 5> fields{{
      field_into("name", true, scheme.name, text_from_json),
      field_into("kinds", true, scheme.kinds, kinds_from_json),
      field_into("style", true, scheme.style, style_from_json),
      field_into("whitelist", false, scheme.whitelist, text_from_json),
      field_into("custom_rules", false, scheme.custom_rules, custom_rules_from_json),
  }};
  Result<void> read = read_record(value, place, "MyScheme", fields);
  if (!read) return std::unexpected(std::move(read.error()));
  return scheme;
}

Result<std::vector<MyScheme>> my_schemes_from_json(const Json& value, const JsonPlace& place) {
  return read_list<MyScheme>(value, place, my_scheme_from_json);
}

}  // namespace kovra
