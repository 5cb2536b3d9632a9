#include "base/json_record.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace kovra {
namespace {

TEST(JsonRecordTest, ParseNotesRepeatedKeysWhereTheyStand) {
  const Result<JsonDocument> doc =
      parse_json(R"({"a":1,"a":2,"list":[{"x":1},{"y":1,"y":2}],"s/t":{"k":0,"k":1}})");
  ASSERT_TRUE(doc) << doc.error().message;
  EXPECT_EQ(doc->value["a"], 2);  // the last value counts
  EXPECT_EQ(doc->value["list"][1]["y"], 2);
  EXPECT_EQ(doc->repeated, (std::set<std::string>{"/a", "/list/1/y", "/s~1t/k"}));
  EXPECT_TRUE(doc->is_repeated("", "a"));
  EXPECT_TRUE(doc->is_repeated("/list/1", "y"));
  EXPECT_FALSE(doc->is_repeated("/list/0", "y"));
  EXPECT_FALSE(doc->is_repeated("", "list"));
}

TEST(JsonRecordTest, ParseTakesOnlyOneCompleteValue) {
  struct Case {
    std::string text;
    bool ok;
  };
  const Case cases[] = {
      {" \t\r\n{\"a\":[]} \n", true},
      {"[1,2]", true},
      {"\xEF\xBB\xBF{}", false},  // byte-order mark
      {"{} x", false},
      {"{}{}", false},
      {"{\"a\":1 /* c */}", false},
      {"{\"a\":1,}", false},
      {"", false},
      {"\f{}", false},  // form feed is not JSON white space
  };
  for (const Case& c : cases) {
    const Result<JsonDocument> doc = parse_json(c.text);
    EXPECT_EQ(doc.has_value(), c.ok) << c.text;
    if (!doc) {
      EXPECT_EQ(doc.error().kind, ErrorKind::Format) << c.text;
    }
  }
}

constexpr std::array<FieldSpec, 3> kFields = {{{"name", true}, {"style", false}, {"list", false}}};

TEST(JsonRecordTest, RecordFieldsFromObjectAndArrayForms) {
  const Result<JsonDocument> object = parse_json(R"({"list":[1],"other":null,"name":"n"})");
  ASSERT_TRUE(object);
  const Result<RecordFields> from_object =
      RecordFields::locate(object->value, "Thing", kFields, &*object);
  ASSERT_TRUE(from_object) << from_object.error().message;
  EXPECT_EQ(*from_object->get(0), "n");
  EXPECT_EQ(from_object->get(1), nullptr);
  EXPECT_EQ(*from_object->get(2), Json::array({1}));
  EXPECT_EQ(from_object->pointer(2), "/list");

  const Json array = Json::array({"n", "Stars"});
  const Result<RecordFields> from_array = RecordFields::locate(array, "Thing", kFields);
  ASSERT_TRUE(from_array) << from_array.error().message;
  EXPECT_EQ(*from_array->get(1), "Stars");
  EXPECT_EQ(from_array->get(2), nullptr);
  EXPECT_EQ(from_array->pointer(1), "/1");
}

TEST(JsonRecordTest, RecordFieldsRefuseBadShapes) {
  struct Case {
    std::string text;
    std::string message;
  };
  const Case cases[] = {
      {R"({"style":"x"})", "missing field `name`"},
      {R"({"name":"a","name":"b"})", "duplicate field `name`"},
      {"[]", "invalid length 0, expected struct Thing with 3 elements"},
      {R"(["a",1,2,3])", "invalid length 4, expected struct Thing with 3 elements"},
      {R"("text")", "invalid type: string, expected struct Thing"},
      {"null", "invalid type: null, expected struct Thing"},
  };
  for (const Case& c : cases) {
    const Result<JsonDocument> doc = parse_json(c.text);
    ASSERT_TRUE(doc) << c.text;
    const Result<RecordFields> fields = RecordFields::locate(doc->value, "Thing", kFields, &*doc);
    ASSERT_FALSE(fields) << c.text;
    EXPECT_EQ(fields.error().message, c.message) << c.text;
    EXPECT_EQ(fields.error().kind, ErrorKind::Format);
  }
  // Without the document a repeated key cannot be seen: the last value counts.
  const Result<JsonDocument> doc = parse_json(R"({"name":"a","name":"b"})");
  ASSERT_TRUE(doc);
  const Result<RecordFields> fields = RecordFields::locate(doc->value, "Thing", kFields);
  ASSERT_TRUE(fields);
  EXPECT_EQ(*fields->get(0), "b");
}

TEST(JsonRecordTest, EnumerationsReadByVariantName) {
  struct Case {
    Json value;
    std::optional<Style> expected;
  };
  const Case cases[] = {
      {"Stars", Style::Stars},
      {Json::object({{"Partial", nullptr}}), Style::Partial},
      {"stars", std::nullopt},
      {Json::object({{"Stars", 1}}), std::nullopt},
      {Json::object({{"Stars", nullptr}, {"Partial", nullptr}}), std::nullopt},
      {Json::object(), std::nullopt},
      {2, std::nullopt},
      {nullptr, std::nullopt},
  };
  for (const Case& c : cases) {
    const Result<Style> style = read_style(c.value);
    if (c.expected) {
      ASSERT_TRUE(style) << c.value.dump();
      EXPECT_EQ(*style, *c.expected) << c.value.dump();
    } else {
      EXPECT_FALSE(style) << c.value.dump();
    }
  }
  EXPECT_EQ(read_style("stars").error().message,
            "unknown variant `stars`, expected one of `Placeholder`, `Partial`, `Stars`");
  EXPECT_EQ(read_kind("LawyerLicense"), Kind::LawyerLicense);
  EXPECT_EQ(read_source(Json::object({{"Unsure", nullptr}})), Source::Unsure);
  EXPECT_FALSE(read_kind("人名"));
  EXPECT_EQ(read_string(nullptr).error().message, "invalid type: null, expected a string");
}

TEST(JsonRecordTest, WritersEscapeOnlyWhatJsonRequires) {
  const Json value = {{"text", std::string("中/\x7f\"\\\b\t\n\f\r\x01\x1f", 14)},
                      {"b", Json::array()},
                      {"a", Json::object()}};
  EXPECT_EQ(write_compact(value),
            "{\"a\":{},\"b\":[],\"text\":\"中/\x7f\\\"\\\\\\b\\t\\n\\f\\r\\u0001\\u001f\"}");

  OrderedJson ordered;
  ordered["z"] = 1;
  ordered["a"] = Json::array({1, 2});
  ordered["m"] = OrderedJson::array();
  EXPECT_EQ(write_compact(ordered), R"({"z":1,"a":[1,2],"m":[]})");
  EXPECT_EQ(write_indented(ordered),
            "{\n  \"z\": 1,\n  \"a\": [\n    1,\n    2\n  ],\n  \"m\": []\n}");
  // Ill-formed UTF-8 never throws; it is written as U+FFFD.
  EXPECT_EQ(write_compact(Json("a\xFF")), "\"a\xEF\xBF\xBD\"");
}

}  // namespace
}  // namespace kovra
