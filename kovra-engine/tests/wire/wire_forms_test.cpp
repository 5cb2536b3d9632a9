/*
 * Reads spans, lists, records and enum names from JSON and compares the value or the exact error
 * text, then writes spans and floats and compares the exact output. error_of reduces a result to
 * "ok" or its message, so one table can hold good and bad input side by side. The record tests go
 * through read_thing, which ties each key to a member of a local Thing and lets read_record fill
 * them. Some readers accept several shapes for one value, such as an object or an array for a
 * span.
 */
#include "kovra/wire_forms.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <string>
#include <vector>

#include "kovra/json_record.h"
#include "kovra/kind_json.h"

namespace kovra {
namespace {

// The names in the order in which the reader lists them. One row compares the whole message, so a
// kind that is added, renamed or moved has to be changed here too.
constexpr const char* kAllKindNames =
    "`Person`, `Phone`, `Landline`, `IdNumber`, `BankCard`, `Email`, `Address`, `LicensePlate`, "
    "`Passport`, `Org`, `CreditCode`, `Ip`, `WeChat`, `QQ`, `CaseNo`, `OtherId`, `Url`, `Money`, "
    "`Date`, `Number`, `DocNo`, `TaxId`, `Invoice`, `Policy`, `MedicalNo`, `SocialCard`, `Vin`, "
    "`EngineNo`, `PropertyCert`, `Permit`, `Postcode`, `Age`, `Ethnicity`, `Health`, `Region`, "
    "`Brand`, `Domain`, `LawyerLicense`, `BizRegNo`, `Position`, `Project`, `Product`, "
    "`Account`, `Custom`";

// The error text of a failed result, or "ok".
template <class T>
std::string error_of(const Result<T>& result) {
  return result ? "ok" : result.error().message;
}

TEST(WireFormsTest, SpansReadFromObjectsAndArraysWithTheReadersErrors) {
  struct Case {
    const char* json;
    const char* error;  // "ok" when the span below is expected
    Span span{};
  };
  // Kept in a named string because a row below stores its c_str(), which must stay valid while the
  // table is in use.
  const std::string unknown_kind =
      std::string("unknown variant `person`, expected one of ") + kAllKindNames;
  // Numbers are judged by how they were parsed: 18446744073709551615 is the largest 64-bit value
  // and is read, while one more no longer fits, becomes a double and is quoted as
  // `1.8446744073709552e19`. In `[3,"x"]` the bad second element is reported before the missing
  // ones. A start of 9 with an end of 2 is accepted, so the reader does not check the order of the
  // two.
  const Case cases[] = {
      {R"({"start":3,"end":5,"kind":"Org","source":"Rule"})",
       "ok",
       {3, 5, Kind::Org, Source::Rule}},
      {R"([3,5,"Org","Rule"])", "ok", {3, 5, Kind::Org, Source::Rule}},
      // The page sends detect's elements back: label and text are ignored.
      {R"({"start":0,"end":2,"kind":"Person","label":"人名","source":"Ner","text":"张三"})",
       "ok",
       {0, 2, Kind::Person, Source::Ner}},
      {R"({"start":9,"end":2,"kind":{"Custom":null},"source":{"Unsure":null}})",
       "ok",
       {9, 2, Kind::Custom, Source::Unsure}},
      {R"({"start":18446744073709551615,"end":0,"kind":"Age","source":"User"})",
       "ok",
       {18446744073709551615ull, 0, Kind::Age, Source::User}},
      {R"([3,5,"Org"])", "invalid length 3, expected struct Span with 4 elements"},
      {R"([3,5,"Org","Rule",1])", "invalid length 5, expected fewer elements in array"},
      {R"([3,"x"])", R"(invalid type: string "x", expected usize)"},
      {R"({"start":1.0,"end":2,"kind":"Org","source":"Rule"})",
       "invalid type: floating point `1.0`, expected usize"},
      {R"({"start":1e2,"end":2,"kind":"Org","source":"Rule"})",
       "invalid type: floating point `100.0`, expected usize"},
      {R"({"start":18446744073709551616,"end":2,"kind":"Org","source":"Rule"})",
       "invalid type: floating point `1.8446744073709552e19`, expected usize"},
      {R"({"start":-1,"end":2,"kind":"Org","source":"Rule"})",
       "invalid value: integer `-1`, expected usize"},
      {R"({"start":"1","end":2,"kind":"Org","source":"Rule"})",
       R"(invalid type: string "1", expected usize)"},
      {R"({"start":null,"end":2,"kind":"Org","source":"Rule"})",
       "invalid type: null, expected usize"},
      {R"({"start":true,"end":2,"kind":"Org","source":"Rule"})",
       "invalid type: boolean `true`, expected usize"},
      {R"({"start":0,"end":2,"kind":"person","source":"Rule"})", unknown_kind.c_str()},
      {R"({"start":0,"end":2,"kind":"Org","source":"rule"})",
       "unknown variant `rule`, expected one of `Rule`, `Dict`, `Ner`, `User`, `Unsure`"},
      {R"({"start":0,"end":2,"kind":{"Person":1},"source":"Rule"})",
       "invalid type: integer `1`, expected unit"},
      {R"({"start":0,"end":2,"kind":{},"source":"Rule"})",
       "invalid value: map, expected map with a single key"},
      {R"({"start":0,"end":2,"kind":{"Person":null,"Org":null},"source":"Rule"})",
       "invalid value: map, expected map with a single key"},
      {R"({"start":0,"end":2,"kind":7,"source":"Rule"})",
       "invalid type: integer `7`, expected string or map"},
      {R"({"start":0,"end":2,"kind":["Org"],"source":"Rule"})",
       "invalid type: sequence, expected string or map"},
      // Missing members are reported in field order, only after every present one was read.
      {R"({"start":1,"source":"Rule"})", "missing field `end`"},
      {R"({"end":"x","kind":"Org","source":"Rule"})",
       R"(invalid type: string "x", expected usize)"},
      // Members are taken in byte order of their keys: kind before source before start.
      {R"({"start":-1,"source":"badsource","kind":"badkind","end":1})",
       "unknown variant `badkind`, expected one of "},
      {R"("abc")", R"(invalid type: string "abc", expected struct Span)"},
      {R"(12)", "invalid type: integer `12`, expected struct Span"},
  };
  for (const Case& c : cases) {
    const Result<Span> span = span_from_json(Json::parse(c.json));
    const std::string error = error_of(span);
    // Rows whose text ends in "one of " compare only the start of the message, which spares them
    // the long list of kinds. They all expect a failure, so there is no span to compare and the
    // loop moves on.
    if (std::string(c.error).ends_with("one of ")) {
      EXPECT_TRUE(error.starts_with(c.error)) << c.json << " → " << error;
      continue;
    }
    EXPECT_EQ(error, c.error) << c.json;
    if (span) {
      EXPECT_EQ(*span, c.span) << c.json;
    }
  }
}

TEST(WireFormsTest, ListsFailOnTheFirstBadElement) {
  struct Case {
    const char* json;
    const char* error;
    std::size_t size;
  };
  // The size is compared only for lists that were read. In the third row the second element is too
  // short and the third is not a span at all; the message is about the second, so reading stops
  // there.
  const Case span_cases[] = {
      {"[]", "ok", 0},
      {R"([[0,1,"Org","Rule"],{"start":2,"end":3,"kind":"QQ","source":"Dict"}])", "ok", 2},
      {R"([[0,1,"Org","Rule"],[0,1,"Org"],"x"])",
       "invalid length 3, expected struct Span with 4 elements", 0},
      {R"({"start":0})", "invalid type: map, expected a sequence", 0},
      {"null", "invalid type: null, expected a sequence", 0},
  };
  for (const Case& c : span_cases) {
    const auto spans = spans_from_json(Json::parse(c.json));
    EXPECT_EQ(error_of(spans), c.error) << c.json;
    if (spans) {
      EXPECT_EQ(spans->size(), c.size) << c.json;
    }
  }
  const Case text_cases[] = {
      {R"(["a","\\d+",""])", "ok", 3},
      {R"(["a",1])", "invalid type: integer `1`, expected a string", 0},
      {R"(["a",null])", "invalid type: null, expected a string", 0},
      {R"("a")", R"(invalid type: string "a", expected a sequence)", 0},
  };
  for (const Case& c : text_cases) {
    const auto texts = texts_from_json(Json::parse(c.json));
    EXPECT_EQ(error_of(texts), c.error) << c.json;
    if (texts) {
      EXPECT_EQ(texts->size(), c.size) << c.json;
    }
  }
  const Case kind_cases[] = {
      {R"(["Region",{"Person":null}])", "ok", 2},
      {R"(["Region","region"])", "unknown variant `region`, expected one of ", 0},
  };
  for (const Case& c : kind_cases) {
    const auto kinds = kinds_from_json(Json::parse(c.json));
    // The unknown kind row leaves out the list of names, so the start of the text is compared. A
    // good row passes the same check because error_of gives "ok".
    EXPECT_TRUE(error_of(kinds).starts_with(c.error)) << c.json;
    if (kinds) {
      EXPECT_EQ(kinds->size(), c.size) << c.json;
    }
  }
}

// A record with one required field and two defaulted ones, read with the field readers.
struct Thing {
  std::string name;
  Style style = Style::Placeholder;
  std::vector<std::string> list;
};

Result<Thing> read_thing(const Json& value, const JsonDocument* doc) {
  Thing thing;
  // The order of the entries is the order of the array form: position 0 is the name, 1 the style,
  // 2 the list. The flag says whether a field is required. The entries write into thing, so they
  // are of use only while it exists.
  const std::array<RecordFieldReader, 3> fields{{
      field_into("name", true, thing.name, text_from_json),
      field_into("style", false, thing.style, style_from_json),
      field_into("list", false, thing.list, texts_from_json),
  }};
  Result<void> read = read_record(value, JsonPlace{doc, ""}, "Thing", fields);
  // Some members may already be filled when a later one fails, so the partly read thing is dropped
  // and only the error is passed on.
  if (!read) return std::unexpected(read.error());
  return thing;
}

TEST(WireFormsTest, RecordsFromObjectAndArrayForms) {
  // The keys are not in field order and "other" is unknown to the record: neither is an error.
  const Result<JsonDocument> object = parse_json(R"({"list":["a"],"other":null,"name":"n"})");
  ASSERT_TRUE(object);
  // The document goes along with the value because the check for repeated keys needs it.
  const Result<Thing> from_object = read_thing(object->value, &*object);
  ASSERT_TRUE(from_object) << from_object.error().message;
  EXPECT_EQ(from_object->name, "n");
  EXPECT_EQ(from_object->style, Style::Placeholder);  // absent: the default stays
  EXPECT_EQ(from_object->list, std::vector<std::string>{"a"});

  // Trailing defaulted fields may be left off the array form.
  const Result<Thing> from_array = read_thing(Json::array({"n", "Stars"}), nullptr);
  ASSERT_TRUE(from_array) << from_array.error().message;
  EXPECT_EQ(from_array->style, Style::Stars);
  EXPECT_TRUE(from_array->list.empty());
}

TEST(WireFormsTest, RecordsRefuseBadShapes) {
  struct Case {
    std::string text;
    std::string message;
  };
  // A null is not the same as an absent field: a missing style keeps its default, but a style of
  // null is an error. The message for the empty array names all 3 elements, although only the
  // first is required.
  const Case cases[] = {
      {R"({"style":"Stars"})", "missing field `name`"},
      {R"({"name":"a","name":"b"})", "duplicate field `name`"},
      {"[]", "invalid length 0, expected struct Thing with 3 elements"},
      {R"(["a","Stars",[],3])", "invalid length 4, expected fewer elements in array"},
      {R"("text")", R"(invalid type: string "text", expected struct Thing)"},
      {"null", "invalid type: null, expected struct Thing"},
      {R"({"name":"a","style":null})", "invalid type: null, expected string or map"},
  };
  for (const Case& c : cases) {
    const Result<JsonDocument> doc = parse_json(c.text);
    // The text itself must parse, the one with a repeated key included, so that the error under
    // test comes from the record reader and not from the parser.
    ASSERT_TRUE(doc) << c.text;
    const Result<Thing> thing = read_thing(doc->value, &*doc);
    ASSERT_FALSE(thing) << c.text;
    EXPECT_EQ(thing.error().message, c.message) << c.text;
    EXPECT_EQ(thing.error().kind, ErrorKind::Format) << c.text;
  }
  // Without the document a repeated key cannot be seen: the last value counts.
  const Result<JsonDocument> doc = parse_json(R"({"name":"a","name":"b"})");
  ASSERT_TRUE(doc);
  const Result<Thing> thing = read_thing(doc->value, nullptr);
  ASSERT_TRUE(thing) << thing.error().message;
  EXPECT_EQ(thing->name, "b");
}

TEST(WireFormsTest, StylesReadByVariantName) {
  struct Case {
    const char* json;
    const char* error;
  };
  // A variant may be written as its name or as an object with that name as its single key and null
  // as the value. Two keys or none are refused, and names are case-sensitive.
  const Case cases[] = {
      {R"("Stars")", "ok"},
      {R"({"Stars":null})", "ok"},
      {R"("stars")", "unknown variant `stars`, expected one of `Placeholder`, `Partial`, `Stars`"},
      {R"({"Stars":1})", "invalid type: integer `1`, expected unit"},
      {R"({"Stars":null,"Partial":null})", "invalid value: map, expected map with a single key"},
      {R"({})", "invalid value: map, expected map with a single key"},
      {R"(2)", "invalid type: integer `2`, expected string or map"},
      {R"(null)", "invalid type: null, expected string or map"},
  };
  for (const Case& c : cases) {
    const Result<Style> style = style_from_json(Json::parse(c.json));
    EXPECT_EQ(error_of(style), c.error) << c.json;
    if (style) {
      // Every row marked "ok" spells Stars, so one expected value serves them all.
      EXPECT_EQ(*style, Style::Stars) << c.json;
    }
  }
  EXPECT_EQ(style_from_json(Json::object({{"Partial", nullptr}})), Style::Partial);
  EXPECT_EQ(kind_from_json("LawyerLicense"), Kind::LawyerLicense);
  EXPECT_EQ(source_from_json(Json::object({{"Unsure", nullptr}})), Source::Unsure);
  // 人名 is the label that is written out for Person. Labels are for display and are not read back
  // as kinds.
  EXPECT_FALSE(kind_from_json("人名"));
  EXPECT_EQ(text_from_json(nullptr).error().message, "invalid type: null, expected a string");
}

TEST(WireFormsTest, RefusedValuesAreQuotedAsTheReaderQuotesThem) {
  struct Case {
    Json value;
    const char* text;
  };
  const Case cases[] = {
      {Json(nullptr), "null"},
      {Json(false), "boolean `false`"},
      {Json(std::uint64_t{7}), "integer `7`"},
      {Json(std::int64_t{-3}), "integer `-3`"},
      {Json(0.5), "floating point `0.5`"},
      {Json(-2.5), "floating point `-2.5`"},
      {Json(1e15), "floating point `1000000000000000.0`"},
      {Json(1e16), "floating point `1e16`"},
      {Json(0.001), "floating point `0.001`"},
      {Json(1e-7), "floating point `1e-7`"},
      {Json(1.25e-7), "floating point `1.25e-7`"},
      {Json("a\"b\\c\nd\te\x01"), R"(string "a\"b\\c\nd\te\u{1}")"},
      {Json("人名"), R"(string "人名")"},
      {Json::array(), "sequence"},
      {Json::object(), "map"},
  };
  for (const Case& c : cases) EXPECT_EQ(unexpected_text(c.value), c.text) << c.value.dump();
}

TEST(WireFormsTest, DetectedSpansCountCodePointsAndKeepTheirKeyOrder) {
  // An emoji outside the Basic Multilingual Plane is one position.
  const std::string text = "😀张三说\t\x01";
  // Counted in code points the text has 6 positions: 😀 is 0, 张三 is 1 and 2, 说 is 3, the tab is 4
  // and the control character is 5. The ranges are half open, so 3 to 6 runs to the very end. In
  // bytes 张三 would start at 4.
  const std::vector<Span> spans = {{1, 3, Kind::Person, Source::Rule},
                                   {3, 6, Kind::Custom, Source::User}};
  EXPECT_EQ(
      write_compact(detected_spans_json(spans, text)),
      R"([{"start":1,"end":3,"kind":"Person","label":"人名","source":"Rule","text":"张三"},)"
      R"({"start":3,"end":6,"kind":"Custom","label":"自定义","source":"User","text":"说\t\u0001"}])");
  EXPECT_EQ(write_compact(detected_spans_json({}, text)), "[]");
  // An empty span in an empty text is still written with all its keys.
  EXPECT_EQ(write_compact(detected_span_json({0, 0, Kind::Ip, Source::Unsure}, "")),
            R"({"start":0,"end":0,"kind":"Ip","label":"IP","source":"Unsure","text":""})");
}

TEST(WireFormsTest, Float32ValuesAreWrittenInTheirShortestForm) {
  struct Case {
    float value;
    const char* json;
  };
  // Widened to double, 0.1f would print as 0.10000000149011612; the short form has just enough
  // digits to give the same float back. The exponent is written with two digits here, `1e-07`,
  // while the error texts above use `1e-7`.
  const Case cases[] = {
      {595.0f, "595.0"},           {841.89f, "841.89"}, {0.1f, "0.1"},
      {0.33333334f, "0.33333334"}, {1e-7f, "1e-07"},
  };
  for (const Case& c : cases) EXPECT_EQ(write_compact(float32_json(c.value)), c.json) << c.json;
  // JSON has no notation for infinity or NaN, so both are written as null.
  EXPECT_EQ(write_compact(float32_json(std::numeric_limits<float>::infinity())), "null");
  EXPECT_EQ(write_compact(float32_json(std::numeric_limits<float>::quiet_NaN())), "null");
}

}  // namespace
}  // namespace kovra
