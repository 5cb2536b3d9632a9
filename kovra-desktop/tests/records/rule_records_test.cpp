/*
 * Checks how custom rules and saved schemes are read from JSON and written back. Reading accepts
 * an object or an array in field order, and the tables give either the resulting record or the
 * error message. Repeated keys depend on the route: a reading that is given the parsed document
 * can report them, while one given the value alone cannot. Writing has two forms, record_json in
 * field order and value_json with sorted keys, and both read back to the same record.
 */
#include "records/rule_records.h"

#include <gtest/gtest.h>

#include <string>

namespace kovra {
namespace {

// Reduces a result to one comparable string: the fixed word "ok" on success, the error's message
// otherwise.
template <class T>
std::string error_of(const Result<T>& result) {
  return result ? "ok" : result.error().message;
}

TEST(RuleRecordsTest, CustomRulesReadWithTheirThreeRequiredFields) {
  struct Case {
    const char* json;
    const char* error;
    CustomRule rule = {};
  };
  // An enum value is written as a plain string or as an object with the name as its one key and
  // null as its value, so {"QQ":null} reads the same as "QQ". Names are case-sensitive: qq is
  // refused.
  const Case cases[] = {
      {R"({"name":"合同号","pattern":"HT\\d+","kind":"OtherId"})",
       "ok",
       {"合同号", "HT\\d+", Kind::OtherId}},
      {R"(["","  ",{"QQ":null}])", "ok", {"", "  ", Kind::QQ}},  // blank patterns stay as written
      {R"({"name":"A","pattern":"x"})", "missing field `kind`"},
      {R"({"name":"A","pattern":"x","kind":"qq"})", "unknown variant `qq`, expected one of "},
      {R"(["A","x"])", "invalid length 2, expected struct CustomRule with 3 elements"},
      {R"(["A","x","QQ",1])", "invalid length 4, expected fewer elements in array"},
      {R"("x")", R"(invalid type: string "x", expected struct CustomRule)"},
  };
  for (const Case& c : cases) {
    const Result<CustomRule> rule = custom_rule_from_json(Json::parse(c.json));
    // Compared as a prefix because the message for an unknown kind goes on with the list of
    // accepted names, which the row leaves out. The other rows give the message in full.
    EXPECT_TRUE(error_of(rule).starts_with(c.error)) << c.json << " → " << error_of(rule);
    if (rule) {
      EXPECT_EQ(*rule, c.rule) << c.json;
    }
  }
}

TEST(RuleRecordsTest, SchemesDefaultTheirWhitelistAndRules) {
  // The expected value for three spellings that leave out the whitelist and the rules: both must
  // come out empty, not fail.
  const MyScheme empty{"A", {}, Style::Stars, "", {}};
  const MyScheme full{"B", {Kind::Person}, Style::Partial, "甲\n乙", {{"r", "x", Kind::Custom}}};
  struct Case {
    const char* json;
    const char* error;
    MyScheme scheme = {};
  };
  // An array may stop after the style, so three elements are enough, but two are too few and six
  // too many. Leaving whitelist out gives the default, whereas an explicit null is a type error.
  // An error inside a nested rule, here the missing pattern, fails the scheme as a whole.
  const Case cases[] = {
      {R"({"name": "A", "kinds": [], "style": "Stars"})", "ok", empty},
      {R"({"name": "A", "kinds": [], "style": {"Stars": null}, "extra": 1})", "ok", empty},
      {R"(["A", [], "Stars"])", "ok", empty},
      {R"(["B", ["Person"], "Partial", "甲\n乙", [["r", "x", "Custom"]]])", "ok", full},
      {R"({"name": "A", "kinds": []})", "missing field `style`"},
      {R"({"name": "A", "kinds": [], "style": "stars"})",
       "unknown variant `stars`, expected one of `Placeholder`, `Partial`, `Stars`"},
      {R"({"name": "A", "kinds": [], "style": "Stars", "whitelist": null})",
       "invalid type: null, expected a string"},
      {R"({"name": "A", "kinds": [], "style": "Stars", "custom_rules": [{"name": "r"}]})",
       "missing field `pattern`"},
      {R"(["A", []])", "invalid length 2, expected struct MyScheme with 5 elements"},
      {R"(["A", [], "Stars", "", [], 0])", "invalid length 6, expected fewer elements in array"},
      {R"(true)", "invalid type: boolean `true`, expected struct MyScheme"},
  };
  for (const Case& c : cases) {
    const Result<MyScheme> scheme = my_scheme_from_json(Json::parse(c.json));
    EXPECT_EQ(error_of(scheme), c.error) << c.json;
    if (scheme) {
      EXPECT_EQ(*scheme, c.scheme) << c.json;
    }
  }
}

// A parsed value holds one member per key, so the repeat is gone by the time it is read. The
// document still knows of it, which is why each text is read twice, with and without the document.
TEST(RuleRecordsTest, KeysRepeatedInATextFailWhileAParsedValueKeepsTheLast) {
  struct Case {
    const char* text;
    const char* from_text;   // reading with the document
    const char* from_value;  // reading the value alone
  };
  const Case cases[] = {
      {R"({"name":"A","name":"B","kinds":[],"style":"Stars"})", "duplicate field `name`", "ok"},
      {R"({"name":"A","kinds":[],"style":"Stars","custom_rules":[{"name":"r","pattern":"x",)"
       R"("pattern":"y","kind":"QQ"}]})",
       "duplicate field `pattern`", "ok"},
      // Unknown keys may repeat.
      {R"({"name":"A","x":1,"x":2,"kinds":[],"style":"Stars"})", "ok", "ok"},
  };
  for (const Case& c : cases) {
    const Result<JsonDocument> doc = parse_json(c.text);
    // Stops the test here if the text does not parse, because the lines below use the document's
    // value.
    ASSERT_TRUE(doc) << c.text;
    // The place pairs the document with an empty path, standing for the document's root. From
    // there the reading can also report a repeat deeper down, as in the second row, where pattern
    // occurs twice inside a rule.
    EXPECT_EQ(error_of(my_scheme_from_json(doc->value, JsonPlace{&*doc, ""})), c.from_text)
        << c.text;
    EXPECT_EQ(error_of(my_scheme_from_json(doc->value)), c.from_value) << c.text;
  }
  const Result<JsonDocument> doc =
      parse_json(R"({"name":"A","name":"B","kinds":[],"style":"Stars"})");
  // Shows which of the two survives: with A first and B second, the value keeps B.
  EXPECT_EQ(my_scheme_from_json(doc->value)->name, "B");
}

TEST(RuleRecordsTest, RecordFormKeepsFieldOrderAndValueFormSortsKeys) {
  const MyScheme scheme{"法务",
                        {Kind::Person, Kind::Org},
                        Style::Placeholder,
                        "本院",
                        {{"案号", "\\d+号", Kind::CaseNo}}};
  // Name comes first and custom_rules last, as the fields are ordered, and the rule inside follows
  // the same principle with name, pattern, kind.
  EXPECT_EQ(write_compact(record_json(scheme)),
            R"({"name":"法务","kinds":["Person","Org"],"style":"Placeholder","whitelist":"本院",)"
            R"("custom_rules":[{"name":"案号","pattern":"\\d+号","kind":"CaseNo"}]})");
  // The sorting reaches into nested objects too: the rule's keys become kind, name, pattern. The
  // list of kinds keeps its order, since arrays are not sorted.
  EXPECT_EQ(write_compact(value_json(scheme)),
            R"({"custom_rules":[{"kind":"CaseNo","name":"案号","pattern":"\\d+号"}],)"
            R"("kinds":["Person","Org"],"name":"法务","style":"Placeholder","whitelist":"本院"})");
  // What is written reads back as the same record.
  EXPECT_EQ(my_scheme_from_json(Json::parse(write_compact(record_json(scheme)))), scheme);
  // Reading goes by key, so the sorted form gives the same record as the one in field order.
  EXPECT_EQ(my_scheme_from_json(value_json(scheme)), scheme);
}

}  // namespace
}  // namespace kovra
