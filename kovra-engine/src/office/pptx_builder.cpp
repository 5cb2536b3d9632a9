/*
 * Builds the XML of every part as a string and collects the parts as ZIP entries, which
 * `build_pptx` hands to the archive writer. `pptx_package` counts the slides from 1 and derives
 * the part name, the content type override and the relationship id of each from that number.
 * `presentation_part` derives the same relationship ids on its own, so the two must change
 * together. Master, layout and theme are fixed text apart from the namespaces; slide text enters
 * in `slide_paragraphs`, where it is escaped.
 */
#include "office/pptx_builder.h"

#include <string_view>
#include <vector>

namespace kovra {
namespace {

// The namespaces every presentation part declares, in this order.
std::string presentation_namespaces() {
  // The leading space lets a caller append the result straight after an element name; closing the
  // tag or adding attributes is left to the caller.
  std::string xml = " xmlns:a=\"";
  xml += kDrawingNamespace;
  xml += "\" xmlns:r=\"";
  xml += kOfficeRelationshipsNamespace;
  xml += "\" xmlns:p=\"";
  xml += kPresentationNamespace;
  xml += "\"";
  return xml;
}

// What every shape tree starts with.
constexpr std::string_view kGroupShapeHead =
    "<p:nvGrpSpPr><p:cNvPr id=\"1\" name=\"\"/><p:cNvGrpSpPr/><p:nvPr/></p:nvGrpSpPr>"
    "<p:grpSpPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"0\" cy=\"0\"/>"
    "<a:chOff x=\"0\" y=\"0\"/><a:chExt cx=\"0\" cy=\"0\"/></a:xfrm></p:grpSpPr>";

// The paragraphs of one slide: every line of every text, the first one as the title.
std::string slide_paragraphs(const SlideTexts& texts) {
  std::string xml;
  // Shared by all texts of the slide, so only the very first line becomes the title: {"A\nB", "C"}
  // gives A as the title, then B and C at 18 pt.
  bool first = true;
  for (const std::string& text : texts) {
    std::size_t from = 0;
    while (true) {
      const std::size_t feed = text.find('\n', from);
      // After a final line feed `from` equals the text's size, which substr accepts: "A\n" gives
      // the paragraph A and an empty one.
      const std::string_view line = std::string_view(text).substr(
          from, feed == std::string::npos ? std::string_view::npos : feed - from);
      xml += first ? "<a:p><a:r><a:rPr lang=\"zh-CN\" sz=\"2800\" b=\"1\"/><a:t>"
                   : "<a:p><a:r><a:rPr lang=\"zh-CN\" sz=\"1800\"/><a:t>";
      xml += xml_escape_attr(line);
      xml += "</a:t></a:r></a:p>";
      first = false;
      if (feed == std::string::npos) break;
      from = feed + 1;
    }
  }
  // Even an empty text yields a paragraph, so `first` is still true only for a slide without
  // texts. A text body must hold at least one paragraph, hence the bare one.
  return first ? "<a:p/>" : xml;
}

std::string slide_part(const SlideTexts& texts) {
  std::string xml(kXmlDeclaration);
  xml += "<p:sld" + presentation_namespaces() + "><p:cSld><p:spTree>";
  xml += kGroupShapeHead;
  // The box leaves 457200 EMU (half an inch) on each side of the slide size set in
  // `presentation_part`: 9144000 - 2 * 457200 = 8229600 wide, 6858000 - 2 * 457200 = 5943600 high.
  // Its shape id is 2 because the group head already uses 1.
  xml +=
      "<p:sp><p:nvSpPr><p:cNvPr id=\"2\" name=\"文本\"/><p:cNvSpPr txBox=\"1\"/><p:nvPr/>"
      "</p:nvSpPr><p:spPr><a:xfrm><a:off x=\"457200\" y=\"457200\"/>"
      "<a:ext cx=\"8229600\" cy=\"5943600\"/></a:xfrm><a:prstGeom prst=\"rect\"><a:avLst/>"
      "</a:prstGeom></p:spPr><p:txBody><a:bodyPr wrap=\"square\"><a:normAutofit/></a:bodyPr>"
      "<a:lstStyle/>";
  xml += slide_paragraphs(texts);
  xml += "</p:txBody></p:sp></p:spTree></p:cSld><p:clrMapOvr><a:masterClrMapping/></p:clrMapOvr>";
  xml += "</p:sld>";
  return xml;
}

std::string presentation_part(std::size_t slides) {
  std::string xml(kXmlDeclaration);
  xml += "<p:presentation" + presentation_namespaces() + ">";
  // Master and layout ids share one range that starts at 2147483648, and each must be unique; the
  // layout in `slide_master_part` takes the next value. rId1 is resolved through the relationships
  // of presentation.xml.
  xml += "<p:sldMasterIdLst><p:sldMasterId id=\"2147483648\" r:id=\"rId1\"/></p:sldMasterIdLst>";
  xml += "<p:sldIdLst>";
  for (std::size_t k = 1; k <= slides; ++k) {
    // Slide ids may not be below 256, and rId1 and rId2 belong to the master and the theme. Slide
    // 1 therefore gets id 256 and rId3, slide 2 gets 257 and rId4.
    xml += "<p:sldId id=\"" + std::to_string(255 + k) + "\" r:id=\"rId" + std::to_string(k + 2) +
           "\"/>";
  }
  xml += "</p:sldIdLst>";
  xml +=
      "<p:sldSz cx=\"9144000\" cy=\"6858000\" type=\"screen4x3\"/>"
      "<p:notesSz cx=\"6858000\" cy=\"9144000\"/></p:presentation>";
  return xml;
}

std::string slide_master_part() {
  std::string xml(kXmlDeclaration);
  xml += "<p:sldMaster" + presentation_namespaces() + ">";
  xml +=
      "<p:cSld><p:bg><p:bgPr><a:solidFill><a:srgbClr val=\"FFFFFF\"/></a:solidFill><a:effectLst/>"
      "</p:bgPr></p:bg><p:spTree>";
  xml += kGroupShapeHead;
  // The colour map ties the logical names to the slots of `theme_part`, so text (tx1) takes dk1
  // and the background (bg1) takes lt1. The layout's rId1 is resolved through the master's own
  // relationships, not those of the presentation.
  xml +=
      "</p:spTree></p:cSld><p:clrMap bg1=\"lt1\" tx1=\"dk1\" bg2=\"lt2\" tx2=\"dk2\" "
      "accent1=\"accent1\" accent2=\"accent2\" accent3=\"accent3\" accent4=\"accent4\" "
      "accent5=\"accent5\" accent6=\"accent6\" hlink=\"hlink\" folHlink=\"folHlink\"/>"
      "<p:sldLayoutIdLst><p:sldLayoutId id=\"2147483649\" r:id=\"rId1\"/></p:sldLayoutIdLst>"
      "</p:sldMaster>";
  return xml;
}

std::string slide_layout_part() {
  std::string xml(kXmlDeclaration);
  // The layout holds no placeholders, so a slide inherits no text box from it and `slide_part` has
  // to give position and font sizes itself.
  xml += "<p:sldLayout" + presentation_namespaces() + " type=\"blank\" preserve=\"1\">";
  xml += "<p:cSld name=\"空白\"><p:spTree>";
  xml += kGroupShapeHead;
  xml += "</p:spTree></p:cSld><p:clrMapOvr><a:masterClrMapping/></p:clrMapOvr></p:sldLayout>";
  return xml;
}

std::string theme_part() {
  struct Colour {
    std::string_view name;
    std::string_view value;
  };
  // The schema fixes both the set and the order of these twelve elements; sort or drop none.
  static constexpr Colour kColours[] = {
      {"dk1", "000000"},     {"lt1", "FFFFFF"},     {"dk2", "1F2937"},     {"lt2", "F3F4F6"},
      {"accent1", "2563EB"}, {"accent2", "16A34A"}, {"accent3", "D97706"}, {"accent4", "DC2626"},
      {"accent5", "7C3AED"}, {"accent6", "0891B2"}, {"hlink", "2563EB"},   {"folHlink", "7C3AED"},
  };
  // phClr stands for the colour that a shape passes in when it refers to the style.
  constexpr std::string_view kFill = "<a:solidFill><a:schemeClr val=\"phClr\"/></a:solidFill>";
  // Each style list of the format scheme needs at least three entries, so one plain style is
  // repeated.
  const auto three = [](std::string_view item) {
    return std::string(item) + std::string(item) + std::string(item);
  };
  std::string xml(kXmlDeclaration);
  xml += "<a:theme xmlns:a=\"";
  xml += kDrawingNamespace;
  xml += "\" name=\"拓岚护卷\"><a:themeElements><a:clrScheme name=\"拓岚护卷\">";
  for (const Colour& c : kColours) {
    xml += "<a:";
    xml += c.name;
    xml += "><a:srgbClr val=\"";
    xml += c.value;
    xml += "\"/></a:";
    xml += c.name;
    xml += ">";
  }
  xml += "</a:clrScheme><a:fontScheme name=\"拓岚护卷\">";
  constexpr std::string_view kFonts =
      "<a:latin typeface=\"Calibri\"/><a:ea typeface=\"\"/><a:cs typeface=\"\"/>";
  xml += "<a:majorFont>" + std::string(kFonts) + "</a:majorFont>";
  xml += "<a:minorFont>" + std::string(kFonts) + "</a:minorFont>";
  xml += "</a:fontScheme><a:fmtScheme name=\"拓岚护卷\">";
  xml += "<a:fillStyleLst>" + three(kFill) + "</a:fillStyleLst>";
  // A width of 9525 EMU is 0.75 pt, at 12700 EMU to the point.
  xml += "<a:lnStyleLst>" + three("<a:ln w=\"9525\">" + std::string(kFill) + "</a:ln>") +
         "</a:lnStyleLst>";
  xml += "<a:effectStyleLst>" + three("<a:effectStyle><a:effectLst/></a:effectStyle>") +
         "</a:effectStyleLst>";
  xml += "<a:bgFillStyleLst>" + three(kFill) + "</a:bgFillStyleLst>";
  xml += "</a:fmtScheme></a:themeElements></a:theme>";
  return xml;
}

}  // namespace

std::vector<PackageEntry> pptx_package(const std::vector<SlideTexts>& given) {
  // Holds one empty text rather than none, so the slide gets a title paragraph and not the bare
  // one of `slide_paragraphs`. It is a named local because `slides` may refer to it until the
  // function returns.
  const std::vector<SlideTexts> one_empty = {SlideTexts{std::string()}};
  const std::vector<SlideTexts>& slides = given.empty() ? one_empty : given;

  std::vector<PackageEntry> entries;
  // Override names begin with a slash, while the entry names of the same parts below do not.
  std::vector<ContentOverride> overrides = {
      {"/ppt/presentation.xml",
       "application/vnd.openxmlformats-officedocument.presentationml.presentation.main+xml"},
      {"/ppt/slideMasters/slideMaster1.xml",
       "application/vnd.openxmlformats-officedocument.presentationml.slideMaster+xml"},
      {"/ppt/slideLayouts/slideLayout1.xml",
       "application/vnd.openxmlformats-officedocument.presentationml.slideLayout+xml"},
      {"/ppt/theme/theme1.xml", "application/vnd.openxmlformats-officedocument.theme+xml"},
  };
  // These two ids are fixed and the slides follow from rId3. Targets are relative to the folder of
  // the part that owns the relationships, here ppt/.
  std::vector<PartRelationship> presentation_relationships = {
      {"rId1", "slideMaster", "slideMasters/slideMaster1.xml"},
      {"rId2", "theme", "theme/theme1.xml"},
  };
  // Every slide uses this one relationship; the target climbs out of ppt/slides/ first.
  const PartRelationship to_layout{"rId1", "slideLayout", "../slideLayouts/slideLayout1.xml"};
  for (std::size_t k = 1; k <= slides.size(); ++k) {
    const std::string number = std::to_string(k);
    entries.push_back({"ppt/slides/slide" + number + ".xml", slide_part(slides[k - 1])});
    // A part's relationships are found by name: in a _rels folder beside the part, under its file
    // name plus ".rels".
    entries.push_back({"ppt/slides/_rels/slide" + number + ".xml.rels",
                       relationships_part(std::span(&to_layout, 1))});
    overrides.push_back({"/ppt/slides/slide" + number + ".xml",
                         "application/vnd.openxmlformats-officedocument.presentationml.slide+xml"});
    // Must give the same id as `presentation_part` for the same k, or the slide list points at the
    // wrong part.
    presentation_relationships.push_back(
        {"rId" + std::to_string(k + 2), "slide", "slides/slide" + number + ".xml"});
  }
  const PartRelationship master_relationships[] = {
      {"rId1", "slideLayout", "../slideLayouts/slideLayout1.xml"},
      {"rId2", "theme", "../theme/theme1.xml"},
  };
  // Master and layout refer to each other, so each needs a relationship to the other.
  const PartRelationship to_master{"rId1", "slideMaster", "../slideMasters/slideMaster1.xml"};
  // Written after the loop because `overrides` and `presentation_relationships` are complete only
  // once every slide has been added.
  entries.push_back({"[Content_Types].xml", content_types_part(overrides)});
  entries.push_back({"_rels/.rels", package_relationships_part("ppt/presentation.xml")});
  entries.push_back({"ppt/presentation.xml", presentation_part(slides.size())});
  entries.push_back(
      {"ppt/_rels/presentation.xml.rels", relationships_part(presentation_relationships)});
  entries.push_back({"ppt/slideMasters/slideMaster1.xml", slide_master_part()});
  entries.push_back(
      {"ppt/slideMasters/_rels/slideMaster1.xml.rels", relationships_part(master_relationships)});
  entries.push_back({"ppt/slideLayouts/slideLayout1.xml", slide_layout_part()});
  entries.push_back({"ppt/slideLayouts/_rels/slideLayout1.xml.rels",
                     relationships_part(std::span(&to_master, 1))});
  entries.push_back({"ppt/theme/theme1.xml", theme_part()});
  return entries;
}

Result<std::string> build_pptx(const std::vector<SlideTexts>& slides) {
  return write_zip_package(pptx_package(slides));
}

}  // namespace kovra
