/*
 * Checks that names, companies and dates are removed from the metadata of Word, Excel and
 * PowerPoint packages. The scrubber works on one part at a time, and the entry name decides which
 * elements and attributes are cleared. Tags and attributes stay in place with empty values, and
 * dates become a fixed one, so the markup keeps its shape.
 */
#include "office/metadata_scrub.h"

#include <gtest/gtest.h>

#include <string>

namespace kovra {
namespace {

// One table covers all entry kinds, because the same markup can be metadata in one part and
// document content in another. Several inputs are therefore paired with a second entry where they
// must stay as they are.
TEST(MetadataScrubTest, PeopleCompaniesAndDatesAreScrubbedByEntryName) {
  struct Case {
    // Selects the rules. An author element is emptied in a comments part but kept in a worksheet.
    std::string entry;
    std::string xml;
    // Compared as a whole, so a change to neighbouring markup fails as well.
    std::string expected;
  };
  // Dates get a fixed valid value and not an empty one, so a date field still holds a date. In
  // custom properties the text values are emptied, while the number 42 and the property names
  // stay. Attribute names must match in full: "name" is cleared in the comment authors part, but
  // "lastname" and "surname" are not. Identifiers that lead back to a person, such as userId and
  // providerId, are cleared along with the names.
  const Case cases[] = {
      {"docProps/core.xml",
       "<dc:creator>张三</dc:creator><cp:lastModifiedBy>李四</cp:lastModifiedBy>",
       "<dc:creator></dc:creator><cp:lastModifiedBy></cp:lastModifiedBy>"},
      {"docProps/core.xml",
       R"(<dcterms:created xsi:type="dcterms:W3CDTF">2024-05-06T07:08:09Z</dcterms:created>)",
       R"(<dcterms:created xsi:type="dcterms:W3CDTF">2000-01-01T00:00:00Z</dcterms:created>)"},
      {"docProps/core.xml", "<cp:lastPrinted>2023-01-01T00:00:00Z</cp:lastPrinted>",
       "<cp:lastPrinted>2000-01-01T00:00:00Z</cp:lastPrinted>"},
      {"docProps/core.xml", "<dc:title/><dc:subject>合同</dc:subject>",
       "<dc:title/><dc:subject></dc:subject>"},
      // An empty-element tag with a blank before its slash is no start tag: what follows it is
      // kept.
      {"docProps/core.xml", "<dc:title /><cp:keywords>客户</cp:keywords><x>保留</x>",
       "<dc:title /><cp:keywords></cp:keywords><x>保留</x>"},
      {"docProps/core.xml", "<dc:description xml:lang=\"zh\">多行\n说明</dc:description>",
       "<dc:description xml:lang=\"zh\"></dc:description>"},
      {"docProps/app.xml", "<Company>某某科技有限公司</Company><Pages>3</Pages>",
       "<Company></Company><Pages>3</Pages>"},
      {"docProps/app.xml", "<Manager>王五</Manager><HyperlinkBase>http://x</HyperlinkBase>",
       "<Manager></Manager><HyperlinkBase></HyperlinkBase>"},
      // By name only: the same element elsewhere is text of the document.
      {"word/document.xml", "<Company>某某科技有限公司</Company>",
       "<Company>某某科技有限公司</Company>"},
      {"docProps/custom.xml",
       R"(<property name="客户"><vt:lpwstr>张三</vt:lpwstr></property><property name="n"><vt:i4>42</vt:i4></property>)",
       R"(<property name="客户"><vt:lpwstr></vt:lpwstr></property><property name="n"><vt:i4>42</vt:i4></property>)"},
      {"word/comments.xml",
       R"(<w:comment w:id="0" w:author="张三" w:date="2024-01-02T03:04:05Z" w:initials="ZS">)",
       R"(<w:comment w:id="0" w:author="" w:date="2000-01-01T00:00:00Z" w:initials="">)"},
      {"word/document.xml", R"(<w:ins w:id="1" w:author="李四" w:date="2024-01-02T03:04:05Z">)",
       R"(<w:ins w:id="1" w:author="" w:date="2000-01-01T00:00:00Z">)"},
      {"word/people.xml",
       R"(<w15:person w15:author="张三"><w15:presenceInfo w15:providerId="AD" w15:userId="S-1-5-21"/></w15:person>)",
       R"(<w15:person w15:author=""><w15:presenceInfo w15:providerId="" w15:userId=""/></w15:person>)"},
      // Only whole attribute names count.
      {"word/document.xml", R"(<x neww:author="a" w:authorx="b"/>)",
       R"(<x neww:author="a" w:authorx="b"/>)"},
      {"xl/comments1.xml", "<authors><author>张三</author><author>李四</author></authors>",
       "<authors><author></author><author></author></authors>"},
      {"xl/threadedComments/threadedComment1.xml", "<author>王五</author>", "<author></author>"},
      {"xl/worksheets/sheet1.xml", "<author>王五</author>", "<author>王五</author>"},
      {"ppt/commentAuthors.xml",
       R"(<p:cmAuthor id="0" name="张三" initials="ZS" lastIdx="1" clrIdx="0"/>)",
       R"(<p:cmAuthor id="0" name="" initials="" lastIdx="1" clrIdx="0"/>)"},
      {"ppt/authors.xml",
       R"(<p188:author id="{1}" name="张三" initials="ZS" userId="zs@example.com" providerId="AD"/>)",
       R"(<p188:author id="{1}" name="" initials="" userId="" providerId=""/>)"},
      {"ppt/slides/slide1.xml", R"(<p:cNvPr id="2" name="标题 1"/>)",
       R"(<p:cNvPr id="2" name="标题 1"/>)"},
      {"xl/persons/person.xml",
       R"(<person displayName="张三" id="{1}" userId="zs@example.com" providerId="AD"/><author>张三</author>)",
       R"(<person displayName="" id="{1}" userId="" providerId=""/><author></author>)"},
      {"ppt/commentAuthors.xml", R"(<a lastname="x" surname="y"/>)",
       R"(<a lastname="x" surname="y"/>)"},
  };
  for (const Case& c : cases) {
    // Prints the entry and the input on failure, since the cases have no names of their own and
    // entries repeat.
    EXPECT_EQ(scrub_metadata(c.entry, c.xml), c.expected) << c.entry << ": " << c.xml;
  }
}

TEST(MetadataScrubTest, UnclosedPropertiesStayAsTheyAre) {
  // The first element never closes, and another property's start tag follows after a long filler.
  // Clearing up to that tag or to the end would destroy content, so the part has to stay as it is.
  const std::string xml = "<dc:creator>张三" + std::string(100000, 'x') + "<dc:title>";
  EXPECT_EQ(scrub_metadata("docProps/core.xml", xml), xml);
}

}  // namespace
}  // namespace kovra
