/*
 * Checks the two directions of XML text conversion with tables of input and exact output.
 * Unescaping has three outcomes: a valid reference is decoded, a numeric one naming no permitted
 * character is removed, and anything else stays as written. Escaping is also tested as a round
 * trip through unescaping.
 */
#include "office/xml_text.h"

#include <gtest/gtest.h>

#include <string>

namespace kovra {
namespace {

TEST(XmlTextTest, UnescapeDecodesOneLevelOfKnownReferences) {
  struct Case {
    std::string raw;
    std::string expected;
  };
  // Decoding is a single pass: "&amp;lt;" gives "&lt;" and must not go on to "<". 4294967296 is
  // 2^32, which would wrap to 0 in 32 bits, while 4294967295 still fits and is refused for its
  // size alone.
  const Case cases[] = {
      {"&#65;", "A"},
      {"&#x4E2D;&#x4e2d;", "中中"},
      {"&amp;lt;", "&lt;"},
      {"&lt;w:t&gt; &quot;a&quot; &apos;b&apos;", "<w:t> \"a\" 'b'"},
      {"A&amp;B", "A&B"},
      {"&#x1F600;", "😀"},
      {"&#0065;", "A"},  // leading zeros
      {"&#x10FFFF;", "\U0010FFFF"},
      // Removed: a surrogate, above U+10FFFF, beyond 32 bits, digits that are not ASCII.
      {"a&#xD800;b", "ab"},
      {"a&#x110000;b", "ab"},
      {"a&#4294967296;b", "ab"},
      {"a&#4294967295;b", "ab"},
      {"a&#x100000000;b", "ab"},
      {"a&#１２;b", "ab"},
      // Left alone: an upper-case X, unknown names, a lone ampersand, a reference without ";".
      {"&#X41;", "&#X41;"},
      {"&nbsp;&copy;", "&nbsp;&copy;"},
      {"R&D", "R&D"},
      {"&#65", "&#65"},
      {"&amp", "&amp"},
      {"&;&#;&#x;", "&;&#;&#x;"},
      {"", ""},
      {"plain 文字", "plain 文字"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(xml_unescape(c.raw), c.expected) << c.raw;
  }
}

TEST(XmlTextTest, EscapeWritesMarkupCharactersOnly) {
  struct Case {
    std::string text;
    std::string expected;
  };
  // Quotes stay as they are, so the result suits element text but not a quoted attribute value.
  const Case cases[] = {
      {"a<b&c", "a&lt;b&amp;c"}, {"say \"hi\" it's", "say \"hi\" it's"},
      {"&amp;", "&amp;amp;"},    {"x > y", "x &gt; y"},
      {"张三", "张三"},          {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(xml_escape(c.text), c.expected) << c.text;
    // Holds even for text that already looks escaped: "&amp;" becomes "&amp;amp;", and one level
    // of decoding restores it.
    EXPECT_EQ(xml_unescape(xml_escape(c.text)), c.text) << c.text;
  }
}

}  // namespace
}  // namespace kovra
