#include "office/xlsx_builder.h"

#include <unicode/uchar.h>

#include <charconv>
#include <cmath>
#include <set>
#include <string_view>

#include "kovra/text.h"
#include "office/messages.h"

namespace kovra {
namespace {

constexpr std::size_t kMaxSheetNameChars = 31;
constexpr std::u32string_view kForbiddenInSheetNames = U"[]:*?/\\";

// The sheet name as the source gives it, made acceptable: forbidden characters removed, cut to
// 31 characters, "Sheet{n}" when nothing but white space is left. The control characters that
// escaping would drop are dropped first, so that the name never ends up empty in the workbook.
std::u32string cleaned_sheet_name(std::string_view source, std::size_t number) {
  std::u32string name;
  for (const char32_t c :
       decode_utf8(utf8_valid(source) ? std::string(source) : utf8_repair(source))) {
    if (kForbiddenInSheetNames.find(c) != std::u32string_view::npos) continue;
    if (is_dropped_control(c)) continue;
    if (name.size() == kMaxSheetNameChars) break;
    name.push_back(c);
  }
  if (trim_white(std::u32string_view(name)).empty()) {
    name.clear();
    for (const char c : "Sheet" + std::to_string(number)) name.push_back(static_cast<char32_t>(c));
  }
  return name;
}

std::u32string folded(std::u32string_view name) {
  std::u32string out;
  out.reserve(name.size());
  for (const char32_t c : name) {
    out.push_back(static_cast<char32_t>(u_foldCase(static_cast<UChar32>(c), U_FOLD_CASE_DEFAULT)));
  }
  return out;
}

// `name`, or when a sheet before it took that name already (without regard to case), the name cut
// short enough to carry " (k)" for the first k from 2 that is free.
std::u32string unique_sheet_name(std::u32string name, std::set<std::u32string>& taken) {
  if (taken.insert(folded(name)).second) return name;
  for (std::size_t k = 2;; ++k) {
    std::u32string suffix;
    for (const char c : " (" + std::to_string(k) + ")") suffix.push_back(static_cast<char32_t>(c));
    std::u32string candidate = name.substr(0, kMaxSheetNameChars - suffix.size()) + suffix;
    if (taken.insert(folded(candidate)).second) return candidate;
  }
}

void append_cell(std::string& xml, const LegacyCell& cell, const std::string& reference) {
  const auto text_cell = [&](std::string_view text) {
    xml += "<c r=\"" + reference + "\" t=\"inlineStr\"><is><t xml:space=\"preserve\">";
    xml += xml_escape_attr(text);
    xml += "</t></is></c>";
  };
  if (const auto* text = std::get_if<CellText>(&cell)) {
    text_cell(utf8_valid(text->text) ? text->text : utf8_repair(text->text));
  } else if (const auto* number = std::get_if<CellNumber>(&cell)) {
    if (std::isfinite(number->value)) {
      xml += "<c r=\"" + reference + "\"><v>" + cell_number_text(number->value) + "</v></c>";
    } else {
      // A value the format cannot hold (an infinity or NaN from a damaged file) stays readable as
      // text instead of making the workbook unreadable.
      text_cell(cell_number_text(number->value));
    }
  }
}

bool has_value(const std::vector<LegacyCell>& row) {
  for (const LegacyCell& cell : row) {
    if (!std::holds_alternative<CellEmpty>(cell)) return true;
  }
  return false;
}

std::string worksheet_part(const LegacySheet& sheet) {
  std::string xml(kXmlDeclaration);
  xml += "<worksheet xmlns=\"";
  xml += kSpreadsheetNamespace;
  xml += "\"><sheetData>";
  for (std::size_t r = 1; r <= sheet.rows.size(); ++r) {
    const std::vector<LegacyCell>& row = sheet.rows[r - 1];
    if (!has_value(row)) continue;
    const std::string row_number = std::to_string(r);
    xml += "<row r=\"" + row_number + "\">";
    for (std::size_t j = 0; j < row.size(); ++j) {
      if (std::holds_alternative<CellEmpty>(row[j])) continue;
      append_cell(xml, row[j], column_letters(j) + row_number);
    }
    xml += "</row>";
  }
  xml += "</sheetData></worksheet>";
  return xml;
}

}  // namespace

std::string column_letters(std::size_t column) {
  std::string reversed;
  while (true) {
    reversed.push_back(static_cast<char>('A' + column % 26));
    if (column < 26) break;
    column = column / 26 - 1;
  }
  return std::string(reversed.rbegin(), reversed.rend());
}

std::string cell_number_text(double value) {
  // Shortest fixed-notation form that reads back as the same value; whole values have no point.
  char buffer[400];
  const std::to_chars_result r =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
  return std::string(buffer, r.ptr);
}

Result<std::vector<PackageEntry>> xlsx_package(const std::vector<LegacySheet>& sheets) {
  if (sheets.empty()) return fail(ErrorKind::Format, std::string(office_messages::kNoSheets));
  std::vector<PackageEntry> entries;
  std::vector<ContentOverride> overrides = {
      {"/xl/workbook.xml",
       "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"}};
  std::vector<PartRelationship> relationships;
  std::string workbook(kXmlDeclaration);
  workbook += "<workbook xmlns=\"";
  workbook += kSpreadsheetNamespace;
  workbook += "\" xmlns:r=\"";
  workbook += kOfficeRelationshipsNamespace;
  workbook += "\"><sheets>";
  std::set<std::u32string> taken_names;
  for (std::size_t n = 1; n <= sheets.size(); ++n) {
    const std::string number = std::to_string(n);
    const std::string part = "worksheets/sheet" + number + ".xml";
    entries.push_back({"xl/" + part, worksheet_part(sheets[n - 1])});
    overrides.push_back(
        {"/xl/" + part,
         "application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"});
    const std::u32string name =
        unique_sheet_name(cleaned_sheet_name(sheets[n - 1].sheet_name, n), taken_names);
    workbook += "<sheet name=\"" + xml_escape_attr(to_utf8(name)) + "\" sheetId=\"" + number +
                "\" r:id=\"rId" + number + "\"/>";
    relationships.push_back({"rId" + number, "worksheet", part});
  }
  workbook += "</sheets></workbook>";
  entries.push_back({"[Content_Types].xml", content_types_part(overrides)});
  entries.push_back({"_rels/.rels", package_relationships_part("xl/workbook.xml")});
  entries.push_back({"xl/workbook.xml", std::move(workbook)});
  entries.push_back({"xl/_rels/workbook.xml.rels", relationships_part(relationships)});
  return entries;
}

Result<std::string> build_xlsx(const std::vector<LegacySheet>& sheets) {
  Result<std::vector<PackageEntry>> entries = xlsx_package(sheets);
  if (!entries) return fail(entries.error());
  return write_zip_package(*entries);
}

}  // namespace kovra
