#include "base/json_record.h"

#include <gtest/gtest.h>

#include <set>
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
