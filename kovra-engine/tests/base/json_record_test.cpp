/*
 * Covers reading and writing JSON. Parsing must yield one complete value within the depth cap, and
 * it records which keys were repeated and in which object, since the parsed value itself keeps
 * just the last one. Refusals are Format errors. The writers are compared byte for byte, including
 * key order and escapes.
 */
#include "kovra/json_record.h"

#include <gtest/gtest.h>

#include <string>

namespace kovra {
namespace {

TEST(JsonRecordTest, ParseNotesRepeatedKeysWhereTheyStand) {
  const std::string long_key(5000, 'k');
  const Result<JsonDocument> doc = parse_json(
      R"({"a":1,"a":2,"list":[{"x":1},{"y":1,"y":2}],"s/t":{"k":0,"k":1},"~":[[{"z":0,"z":0}]],")" +
      long_key + R"(":{"b":{"c":[0,{"d":1,"d":2}]}}})");
  ASSERT_TRUE(doc) << doc.error().message;
  EXPECT_EQ(doc->value["a"], 2);  // the last value counts
  EXPECT_EQ(doc->value["list"][1]["y"], 2);
  struct Case {
    std::string object;
    std::string key;
    bool repeated;
  };
  // Objects are named by JSON Pointer, where "~1" stands for "/" and "~0" for "~". So "/s~1t" is
  // the key "s/t", while "/s/t" would be "t" inside "s" and finds nothing. A repeat belongs to the
  // object that holds it: "/list/1" has it, its parent "/list" does not.
  const Case cases[] = {
      {"", "a", true},
      {"/list/1", "y", true},
      {"/s~1t", "k", true},
      {"/~0/0/0", "z", true},
      {"/" + long_key + "/b/c/1", "d", true},
      {"", "list", false},
      {"/list/0", "y", false},
      {"/list/1", "x", false},
      {"/list", "y", false},
      {"/s/t", "k", false},
      {"/~0/0", "z", false},
      {"/~0/0/1", "z", false},
      {"/" + long_key + "/b/c/0", "d", false},
      {"/nothing/here", "a", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(doc->is_repeated(c.object, c.key), c.repeated)
        << c.object.substr(0, 40) << " " << c.key;
  }
  // The same key at different levels is not a repeat.
  const Result<JsonDocument> plain = parse_json(R"({"a":{"a":[{"a":1}]}})");
  ASSERT_TRUE(plain);
  EXPECT_TRUE(plain->repeated.empty());
}

TEST(JsonRecordTest, ParseRefusesNestingPastTheCap) {
  const auto nested = [](std::size_t depth, std::string_view open, std::string_view close) {
    std::string text;
    for (std::size_t i = 0; i < depth; ++i) text += open;
    for (std::size_t i = 0; i < depth; ++i) text += close;
    return text;
  };
  const std::string too_deep = "JSON 嵌套超过 128 层";
  struct Case {
    std::string text;
    bool ok;
  };
  // The opening {"a": is five bytes, so kMaxJsonDepth * 5 is the offset just after the last
  // opening, where the innermost value belongs. Replacing zero characters there inserts it: "1"
  // adds no level and stays at the cap, while "[]" adds one and goes past it.
  const Case cases[] = {
      {nested(kMaxJsonDepth, "[", "]"), true},
      {nested(kMaxJsonDepth, "{\"a\":", "}").replace(kMaxJsonDepth * 5, 0, "1"), true},
      {nested(kMaxJsonDepth + 1, "[", "]"), false},
      {nested(kMaxJsonDepth, "{\"a\":", "}").replace(kMaxJsonDepth * 5, 0, "[]"), false},
      {std::string(200'000, '['), false},
      {"[\"" + std::string(1000, '[') + "\"]", true},  // brackets inside a string do not nest
  };
  for (const Case& c : cases) {
    const Result<JsonDocument> doc = parse_json(c.text);
    EXPECT_EQ(doc.has_value(), c.ok) << c.text.substr(0, 60) << " (" << c.text.size() << " bytes)";
    if (!doc && !c.ok) {
      EXPECT_EQ(doc.error().kind, ErrorKind::Format);
      EXPECT_EQ(doc.error().message, too_deep) << c.text.substr(0, 60);
    }
  }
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
  // The length counts bytes: three for 中 and one for each of the eleven characters after it.
  const Json value = {{"text", std::string("中/\x7f\"\\\b\t\n\f\r\x01\x1f", 14)},
                      {"b", Json::array()},
                      {"a", Json::object()}};
  // Json writes its keys sorted, so "a" comes first although it was listed last; OrderedJson below
  // keeps insertion order. The slash and \x7f pass through unescaped.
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
