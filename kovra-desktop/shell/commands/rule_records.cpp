/*
 * Turns custom rules and user schemes into JSON and back. Two parallel sets of writers, one
 * building OrderedJson and one building Json, put the same members under the same names, and the
 * readers look for those names too. A scheme's writer or reader hands its custom_rules to the one
 * for rules. The readers fill a local record and answer it only when the read succeeded, so a
 * caller gets either the record or the error.
 */
#include "commands/rule_records.h"

#include <array>
#include <utility>

namespace kovra {
namespace {

template <class J>
J kinds_json(const std::vector<Kind>& kinds) {
  J out = J::array();
  for (const Kind kind : kinds) out.push_back(kind_name(kind));
  return out;
}

}  // namespace

OrderedJson record_json(const CustomRule& rule) {
  OrderedJson out = OrderedJson::object();
  out["name"] = rule.name;
  out["pattern"] = rule.pattern;
  out["kind"] = kind_name(rule.kind);
  return out;
}

OrderedJson record_json(const MyScheme& scheme) {
  OrderedJson out = OrderedJson::object();
  out["name"] = scheme.name;
  // J appears only in the return type of kinds_json, so it cannot be deduced and has to be named
  // here.
  out["kinds"] = kinds_json<OrderedJson>(scheme.kinds);
  out["style"] = style_name(scheme.style);
  out["whitelist"] = scheme.whitelist;
  OrderedJson rules = OrderedJson::array();
  for (const CustomRule& rule : scheme.custom_rules) rules.push_back(record_json(rule));
  out["custom_rules"] = std::move(rules);
  return out;
}

Json value_json(const CustomRule& rule) {
  Json out = Json::object();
  out["name"] = rule.name;
  out["pattern"] = rule.pattern;
  out["kind"] = kind_name(rule.kind);
  return out;
}

// Must stay in step with the OrderedJson writer and my_scheme_from_json: a member added to one of
// them needs adding to all three.
Json value_json(const MyScheme& scheme) {
  Json out = Json::object();
  out["name"] = scheme.name;
  out["kinds"] = kinds_json<Json>(scheme.kinds);
  out["style"] = style_name(scheme.style);
  out["whitelist"] = scheme.whitelist;
  Json rules = Json::array();
  for (const CustomRule& rule : scheme.custom_rules) rules.push_back(value_json(rule));
  out["custom_rules"] = std::move(rules);
  return out;
}

Result<CustomRule> custom_rule_from_json(const Json& value, const JsonPlace& place) {
  CustomRule rule;
  const std::array<RecordFieldReader, 3> fields{{
      field_into("name", true, rule.name, text_from_json),
      field_into("pattern", true, rule.pattern, text_from_json),
      field_into("kind", true, rule.kind, kind_from_json),
  }};
  Result<void> read = read_record(value, place, "CustomRule", fields);
  if (!read) return std::unexpected(std::move(read.error()));
  return rule;
}

Result<std::vector<CustomRule>> custom_rules_from_json(const Json& value, const JsonPlace& place) {
  return read_list<CustomRule>(value, place, custom_rule_from_json);
}

Result<MyScheme> my_scheme_from_json(const Json& value, const JsonPlace& place) {
  MyScheme scheme;
  // The array size has to match the list: a larger number would still compile and leave an empty
  // reader at the end.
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
