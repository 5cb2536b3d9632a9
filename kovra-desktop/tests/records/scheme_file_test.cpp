/*
 * Checks the files in which a single scheme is passed on: the offered name, the exact text, and
 * reading and writing on disk. The text wraps the scheme in an object with app, type and version,
 * but reading also takes a bare scheme. Failures fall into two groups: text that is no scheme
 * gives a Format error with one fixed message, while trouble with the file itself gives an Io
 * error that carries a reason.
 */
#include "records/scheme_file.h"

#include <gtest/gtest.h>

#include <string>

#include "kovra/files.h"
#include "kovra/mapping_file.h"
#include "kovra/messages.h"
#include "records/messages.h"
#include "support/temp_folder.h"

namespace kovra {
namespace {

// The common sample for these tests. Its rules stay empty, and its whitelist has a line feed, so
// the escaping of text is exercised as well.
MyScheme sample_scheme() {
  MyScheme scheme;
  scheme.name = "我的方案";
  scheme.kinds = {Kind::Person, Kind::Phone};
  scheme.style = Style::Partial;
  scheme.whitelist = "甲\n乙";
  return scheme;
}

TEST(SchemeFileTest, IsOfferedUnderTheSchemeNameMadeSafeForAFileName) {
  struct Case {
    std::string name;
    std::string offered;
  };
  const Case cases[] = {
      {"我的方案", "我的方案.kvscheme"},
      {"../甲/乙", ".._甲_乙.kvscheme"},
      {R"(a\b:c*d?e"f<g>h|i)", "a_b_c_d_e_f_g_h_i.kvscheme"},
      {"行\n尾", "行_尾.kvscheme"},
      {"..", "_.kvscheme"},
  };
  for (const Case& c : cases) {
    MyScheme scheme = sample_scheme();
    scheme.name = c.name;
    EXPECT_EQ(scheme_file_name(scheme), c.offered) << c.name;
  }
}

TEST(SchemeFileTest, WrittenIndentedWithMembersInByteOrder) {
  // Both levels are sorted, the wrapper as well as the scheme in it, and the text ends at the
  // closing brace without a line feed.
  EXPECT_EQ(scheme_file_text(sample_scheme()),
            "{\n"
            "  \"app\": \"kovra-desensitize\",\n"
            "  \"scheme\": {\n"
            "    \"custom_rules\": [],\n"
            "    \"kinds\": [\n"
            "      \"Person\",\n"
            "      \"Phone\"\n"
            "    ],\n"
            "    \"name\": \"我的方案\",\n"
            "    \"style\": \"Partial\",\n"
            "    \"whitelist\": \"甲\\n乙\"\n"
            "  },\n"
            "  \"type\": \"scheme\",\n"
            "  \"version\": 1\n"
            "}");
}

TEST(SchemeFileTest, ReadsWhatItWroteAndBareOrRelabelledSchemes) {
  MyScheme scheme = sample_scheme();
  // Adds a rule to the otherwise empty list, so the round trip also covers nested records and a
  // pattern with a backslash.
  scheme.custom_rules = {CustomRule{"工号", "工号(\\d+)", Kind::OtherId}};
  EXPECT_EQ(parse_scheme_file(scheme_file_text(scheme)), scheme);

  struct Case {
    std::string text;
  };
  // The first text has no wrapper; the second has one with a foreign type and no app or version.
  // Both leave out custom_rules, which reads as an empty list and so equals the sample.
  const Case accepted[] = {
      {R"({"name":"我的方案","kinds":["Person","Phone"],"style":"Partial","whitelist":"甲\n乙"})"},
      {R"({"type":"other","scheme":{"name":"我的方案","kinds":["Person","Phone"],"style":"Partial","whitelist":"甲\n乙"}})"},
  };
  for (const Case& c : accepted) {
    EXPECT_EQ(parse_scheme_file(c.text), sample_scheme()) << c.text;
  }
}

TEST(SchemeFileTest, AnythingElseIsNotOurSchemeFile) {
  MaskSession session;
  // One entry makes this a real mapping file. Its text is well-formed but holds no scheme, so it
  // has to be refused like the others.
  session.entries["[人名1]"] = "张三";
  const std::string cases[] = {
      "not json",
      R"({"scheme":{"kinds":["Person"],"style":"Partial"}})",  // no name
      R"({"scheme":{"name":"x","kinds":["Person"],"style":"Partial"}} x)",
      mapping_file_text(session),
  };
  for (const std::string& text : cases) {
    const Result<MyScheme> read = parse_scheme_file(text);
    ASSERT_FALSE(read.has_value()) << text;
    // The particular cause, such as the missing name or the stray x after the object, is not
    // passed on: all four texts end in the same message.
    EXPECT_EQ(read.error().kind, ErrorKind::Format);
    EXPECT_EQ(read.error().message, messages::kSchemeNotOurs) << text;
  }
}

TEST(SchemeFileTest, FilesRoundTripAndFailuresSayWhy) {
  testing_support::TempFolder folder("kovra-scheme");
  const auto path = folder.path() / "方案.kvscheme";
  ASSERT_TRUE(write_scheme_file(path, sample_scheme()).has_value());
  EXPECT_EQ(read_scheme_file(path), sample_scheme());

  const auto bad = folder.path() / "bad.kvscheme";
  // The byte 0xFF cannot occur in UTF-8, so this file exists but cannot be read as text. It counts
  // as a failed read and not as a foreign file.
  ASSERT_TRUE(write_file_atomically(bad, "{\"name\":\"\xff\"}").has_value());
  for (const auto& unreadable : {folder.path() / "missing.kvscheme", bad}) {
    const Result<MyScheme> read = read_scheme_file(unreadable);
    ASSERT_FALSE(read.has_value());
    EXPECT_EQ(read.error().kind, ErrorKind::Io);
    EXPECT_TRUE(read.error().message.starts_with(kReadFailed)) << read.error().message;
    // The message has to be longer than its fixed beginning, which means that a reason follows it.
    EXPECT_GT(read.error().message.size(), kReadFailed.size());
  }

  // The folder "no" does not exist and is not created for a scheme file, so the write fails.
  const Result<void> unwritable = write_scheme_file(folder.path() / "no" / "x.kvscheme", {});
  ASSERT_FALSE(unwritable.has_value());
  EXPECT_TRUE(unwritable.error().message.starts_with(kSaveFailed));
}

}  // namespace
}  // namespace kovra
