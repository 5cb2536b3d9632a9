/*
 * Pins the exact text of what the package writer's helpers produce: escaped attribute values, the
 * package relationships part and the content types part. The two parts are compared as whole
 * strings, so a change of attribute order or spacing fails here even where the XML would mean the
 * same.
 */
#include "office/package_writer.h"

#include <gtest/gtest.h>

#include <string>

namespace kovra {
namespace {

TEST(PackageWriterTest, EscapingForAttributesDropsControlsAndQuotes) {
  struct Case {
    std::string text;
    std::string expected;
  };
  // The controls tried here vanish, except tab and line feed, and the apostrophe stays as it is.
  // The second text needs its explicit length of 7 because its first byte is NUL, which would
  // otherwise end it at once. A reference already in the text is escaped again, not recognised.
  const Case cases[] = {
      {"a\rb\nc\td\u0085e&f<g>h\"i'j", "ab\nc\tde&amp;f&lt;g&gt;h&quot;i'j"},
      {std::string("\x00\x01\x08\x0B\x0C\x1F\x7F", 7), ""},
      {"\u009F\u00A0中", "\u00A0中"},  // U+00A0 is the first character after the C1 controls
      {"&amp;", "&amp;amp;"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(xml_escape_attr(c.text), c.expected) << c.text;
}

TEST(PackageWriterTest, PackageRelationshipsPointAtTheMainPart) {
  EXPECT_EQ(
      package_relationships_part("xl/workbook.xml"),
      R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
      R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
      R"(<Relationship Id="rId1" )"
      R"(Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" )"
      R"(Target="xl/workbook.xml"/></Relationships>)");
}

TEST(PackageWriterTest, ContentTypesListDefaultsThenOverridesInOrder) {
  const ContentOverride overrides[] = {{"/a.xml", "type/a"}, {"/b.xml", "type/b"}};
  EXPECT_EQ(
      content_types_part(overrides),
      R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
      R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
      R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
      R"(<Default Extension="xml" ContentType="application/xml"/>)"
      R"(<Override PartName="/a.xml" ContentType="type/a"/>)"
      R"(<Override PartName="/b.xml" ContentType="type/b"/></Types>)");
}

}  // namespace
}  // namespace kovra
