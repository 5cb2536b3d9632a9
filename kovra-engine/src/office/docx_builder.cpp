/*
 * Turns blocks of text into the bytes of a small Word file. build_docx asks docx_package for the
 * entries and passes them to the ZIP writer; the body comes from document_part, which walks the
 * blocks in order and appends to a single XML string. Paragraphs and table cells both end in
 * append_runs, the one place where block text enters the XML, so escaping happens there.
 */
#include "office/docx_builder.h"

#include <algorithm>
#include <string_view>

namespace kovra {
namespace {

// The width the columns of a table share, in twentieths of a point.
constexpr std::size_t kTableWidth = 9000;

// The runs of a text: one per line, a break run between lines.
void append_runs(std::string& xml, std::string_view text) {
  std::size_t from = 0;
  while (true) {
    const std::size_t feed = text.find('\n', from);
    const std::string_view line =
        text.substr(from, feed == std::string_view::npos ? text.npos : feed - from);
    // After the first line from is at least 1, so a nonzero value means that a line came before.
    // "a\nb" gives a run, a break run and a run; an empty text still gives one empty run.
    if (from != 0) xml += "<w:r><w:br/></w:r>";
    // Without xml:space="preserve", Word drops blanks at the ends of a run's text.
    xml += "<w:r><w:t xml:space=\"preserve\">" + xml_escape_attr(line) + "</w:t></w:r>";
    if (feed == std::string_view::npos) return;
    from = feed + 1;
  }
}

void append_paragraph(std::string& xml, std::string_view text) {
  xml += "<w:p>";
  append_runs(xml, text);
  xml += "</w:p>";
}

void append_table(std::string& xml, const WordTable& table) {
  // Starting at 1 keeps the division below from dividing by zero for a table without rows or with
  // empty rows.
  std::size_t columns = 1;
  for (const auto& row : table.rows) columns = std::max(columns, row.size());
  // Whole-number division drops the remainder: 3 columns get 3000 each, 7 columns get 1285.
  const std::size_t width = columns > kTableWidth ? 0 : kTableWidth / columns;
  xml +=
      "<w:tbl><w:tblPr><w:tblW w:w=\"0\" w:type=\"auto\"/><w:tblBorders>"
      "<w:top w:val=\"single\" w:sz=\"4\"/><w:left w:val=\"single\" w:sz=\"4\"/>"
      "<w:bottom w:val=\"single\" w:sz=\"4\"/><w:right w:val=\"single\" w:sz=\"4\"/>"
      "<w:insideH w:val=\"single\" w:sz=\"4\"/><w:insideV w:val=\"single\" w:sz=\"4\"/>"
      "</w:tblBorders></w:tblPr><w:tblGrid>";
  const std::string grid_column = "<w:gridCol w:w=\"" + std::to_string(width) + "\"/>";
  for (std::size_t c = 0; c < columns; ++c) xml += grid_column;
  xml += "</w:tblGrid>";
  for (const auto& row : table.rows) {
    xml += "<w:tr>";
    for (std::size_t c = 0; c < columns; ++c) {
      xml += "<w:tc>";
      // The index test protects rows shorter than the widest one. The cell still gets its
      // paragraph, which Word requires in each cell.
      append_paragraph(xml, c < row.size() ? std::string_view(row[c]) : std::string_view());
      xml += "</w:tc>";
    }
    xml += "</w:tr>";
  }
  // The empty paragraph keeps two tables in a row apart; Word would otherwise show them as one.
  xml += "</w:tbl><w:p/>";
}

std::string document_part(const std::vector<WordBlock>& blocks) {
  std::string xml(kXmlDeclaration);
  xml += "<w:document xmlns:w=\"";
  xml += kWordprocessingNamespace;
  xml += "\"><w:body>";
  for (const WordBlock& block : blocks) {
    if (const auto* paragraph = std::get_if<WordParagraph>(&block)) {
      append_paragraph(xml, paragraph->text);
    } else {
      // std::get throws when the block holds something else, so a further block type needs its own
      // branch here.
      append_table(xml, std::get<WordTable>(block));
    }
  }
  // The section properties have to be the last child of the body.
  xml +=
      "<w:sectPr><w:pgSz w:w=\"11906\" w:h=\"16838\"/><w:pgMar w:top=\"1440\" w:right=\"1800\" "
      "w:bottom=\"1440\" w:left=\"1800\" w:header=\"851\" w:footer=\"992\" w:gutter=\"0\"/>"
      "</w:sectPr></w:body></w:document>";
  return xml;
}

}  // namespace

std::vector<PackageEntry> docx_package(const std::vector<WordBlock>& blocks) {
  const ContentOverride main{
      "/word/document.xml",
      "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"};
  return {
      PackageEntry{"[Content_Types].xml", content_types_part(std::span(&main, 1))},
      PackageEntry{"_rels/.rels", package_relationships_part("word/document.xml")},
      PackageEntry{"word/document.xml", document_part(blocks)},
  };
}

Result<std::string> build_docx(const std::vector<WordBlock>& blocks) {
  return write_zip_package(docx_package(blocks));
}

}  // namespace kovra
