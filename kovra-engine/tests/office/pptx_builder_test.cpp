/*
 * Builds decks in memory and checks their parts as text, without zipping them. The slide tests cut
 * the paragraphs out of a slide part and compare them with markup put together by two small
 * helpers, so a change to the builder's run properties must be made in those helpers too. The last
 * test fixes the numbering that ties slide parts, relationship ids and slide ids together.
 */
#include "office/pptx_builder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kovra {
namespace {

// The result refers into `package`, so the package must outlive it.
const std::string& entry(const std::vector<PackageEntry>& package, std::string_view name) {
  for (const PackageEntry& e : package) {
    if (e.part_path == name) return e.part_bytes;
  }
  ADD_FAILURE() << "no entry " << name;
  static const std::string none;
  return none;
}

// The paragraphs of a slide part: what stands between a:lstStyle and the end of p:txBody.
std::string paragraphs(const std::string& slide) {
  // The opening marker is 13 characters long, so the cut starts just behind it.
  const std::size_t from = slide.find("<a:lstStyle/>") + 13;
  return slide.substr(from, slide.find("</p:txBody>") - from);
}

// The text goes in as given, so the caller passes it already escaped. sz counts hundredths of a
// point: 2800 is 28 pt.
std::string title(std::string_view text) {
  return "<a:p><a:r><a:rPr lang=\"zh-CN\" sz=\"2800\" b=\"1\"/><a:t>" + std::string(text) +
         "</a:t></a:r></a:p>";
}
std::string line(std::string_view text) {
  return "<a:p><a:r><a:rPr lang=\"zh-CN\" sz=\"1800\"/><a:t>" + std::string(text) +
         "</a:t></a:r></a:p>";
}

TEST(PptxBuilderTest, SlideTextsBecomeATitleAndLines) {
  struct Case {
    std::string name;
    SlideTexts texts;
    std::string expected;
  };
  // The first text is the title and the next is split at line feeds, an empty line staying as a
  // paragraph of its own. A single empty text still gives a title run, whereas no texts at all
  // leave one bare paragraph.
  const Case cases[] = {
      {"title and two lines",
       {"Title", "Line one\nLine two"},
       title("Title") + line("Line one") + line("Line two")},
      {"one empty text", {""}, title("")},
      {"no texts", {}, "<a:p/>"},
      {"escaped", {"A&B<C\r"}, title("A&amp;B&lt;C")},
      {"empty lines stay", {"甲\n\n乙"}, title("甲") + line("") + line("乙")},
  };
  for (const Case& c : cases) {
    const std::vector<PackageEntry> package = pptx_package({c.texts});
    EXPECT_EQ(paragraphs(entry(package, "ppt/slides/slide1.xml")), c.expected) << c.name;
  }
}

TEST(PptxBuilderTest, NoSlidesGiveOneEmptyTitleSlide) {
  const std::vector<PackageEntry> package = pptx_package({});
  EXPECT_EQ(paragraphs(entry(package, "ppt/slides/slide1.xml")), title(""));
  for (const PackageEntry& e : package) EXPECT_EQ(e.part_path.find("slide2"), std::string::npos);
}

TEST(PptxBuilderTest, SlidesAreNumberedAndListedInOrder) {
  const std::vector<PackageEntry> package = pptx_package({{"一"}, {"二"}, {"三"}});
  const std::vector<std::string> expected_order = {
      "ppt/slides/slide1.xml",
      "ppt/slides/_rels/slide1.xml.rels",
      "ppt/slides/slide2.xml",
      "ppt/slides/_rels/slide2.xml.rels",
      "ppt/slides/slide3.xml",
      "ppt/slides/_rels/slide3.xml.rels",
      "[Content_Types].xml",
      "_rels/.rels",
      "ppt/presentation.xml",
      "ppt/_rels/presentation.xml.rels",
      "ppt/slideMasters/slideMaster1.xml",
      "ppt/slideMasters/_rels/slideMaster1.xml.rels",
      "ppt/slideLayouts/slideLayout1.xml",
      "ppt/slideLayouts/_rels/slideLayout1.xml.rels",
      "ppt/theme/theme1.xml",
  };
  // This must stop the test on a mismatch, because the loop indexes `expected_order` by the size
  // of `package`.
  ASSERT_EQ(package.size(), expected_order.size());
  for (std::size_t i = 0; i < package.size(); ++i) {
    EXPECT_EQ(package[i].part_path, expected_order[i]) << i;
  }
  EXPECT_EQ(paragraphs(entry(package, "ppt/slides/slide3.xml")), title("三"));
  const std::string& presentation = entry(package, "ppt/presentation.xml");
  // Slide n has the id 255 + n and the relationship rId(n + 2): slide 3 gets 258 and rId5, which
  // the relationships part must then map to slide3.xml.
  EXPECT_NE(presentation.find(R"(<p:sldIdLst><p:sldId id="256" r:id="rId3"/>)"
                              R"(<p:sldId id="257" r:id="rId4"/><p:sldId id="258" r:id="rId5"/>)"
                              R"(</p:sldIdLst>)"),
            std::string::npos);
  EXPECT_NE(entry(package, "ppt/_rels/presentation.xml.rels")
                .find(R"(<Relationship Id="rId5" Type="http://schemas.openxmlformats.org/)"
                      R"(officeDocument/2006/relationships/slide" Target="slides/slide3.xml"/>)"),
            std::string::npos);
  // Searching for both overrides as one string also proves that slide 1 comes directly after the
  // theme.
  EXPECT_NE(entry(package, "[Content_Types].xml")
                .find(R"(<Override PartName="/ppt/theme/theme1.xml" ContentType="application/)"
                      R"(vnd.openxmlformats-officedocument.theme+xml"/><Override )"
                      R"(PartName="/ppt/slides/slide1.xml")"),
            std::string::npos);
}

}  // namespace
}  // namespace kovra
