// Excel 97-2003 workbooks made record by record for tests and benchmarks: BIFF8 records, cell
// records, and a whole Workbook stream whose sheet offsets are worked out, optionally wrapped in
// a compound file.
//
//   std::string stream = biff_workbook({}, {{"客户", biff_label_sst(0, 0, 0)}}, sst);
//   std::string xls = xls_bytes(stream);
#pragma once

#include <bit>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "compound_bytes.h"

namespace kovra::testing_support {

inline std::string f64le(double v) {
  const auto bits = std::bit_cast<std::uint64_t>(v);
  return u32le(static_cast<std::uint32_t>(bits)) + u32le(static_cast<std::uint32_t>(bits >> 32));
}

inline std::string biff_record(std::uint16_t type, std::string_view data) {
  return u16le(type) + u16le(static_cast<std::uint16_t>(data.size())) + std::string(data);
}

// BOF of the workbook globals (0x0005) or of a worksheet (0x0010), BIFF8.
inline std::string biff_bof(std::uint16_t substream, std::uint16_t version = 0x0600) {
  return biff_record(0x0809, u16le(version) + u16le(substream) + std::string(12, '\0'));
}
inline std::string biff_eof() { return biff_record(0x000A, ""); }

// Characters as BIFF8 stores them: compressed (Latin-1, one byte each) or UTF-16LE.
inline std::string biff_chars(std::u16string_view text, bool wide) {
  std::string out;
  for (char16_t c : text) {
    out.push_back(static_cast<char>(c & 0xFF));
    if (wide) out.push_back(static_cast<char>(c >> 8));
  }
  return out;
}
inline bool needs_wide(std::u16string_view text) {
  for (char16_t c : text) {
    if (c > 0xFF) return true;
  }
  return false;
}
// An unformatted string: 16-bit count, flags, characters.
inline std::string biff_string(std::u16string_view text) {
  const bool wide = needs_wide(text);
  return u16le(static_cast<std::uint16_t>(text.size())) + std::string(1, wide ? 1 : 0) +
         biff_chars(text, wide);
}

inline std::string cell_head(std::uint16_t row, std::uint16_t column, std::uint16_t xf) {
  return u16le(row) + u16le(column) + u16le(xf);
}
inline std::string biff_label_sst(std::uint16_t row, std::uint16_t column, std::uint32_t index) {
  return biff_record(0x00FD, cell_head(row, column, 15) + u32le(index));
}
inline std::string biff_label(std::uint16_t row, std::uint16_t column, std::u16string_view text) {
  return biff_record(0x0204, cell_head(row, column, 15) + biff_string(text));
}
inline std::string biff_number(std::uint16_t row, std::uint16_t column, double value,
                               std::uint16_t xf = 15) {
  return biff_record(0x0203, cell_head(row, column, xf) + f64le(value));
}
inline std::string biff_rk(std::uint16_t row, std::uint16_t column, std::uint32_t rk,
                           std::uint16_t xf = 15) {
  return biff_record(0x027E, cell_head(row, column, xf) + u32le(rk));
}
inline std::string biff_boolerr(std::uint16_t row, std::uint16_t column, std::uint8_t value,
                                bool error) {
  return biff_record(0x0205,
                     cell_head(row, column, 15) +
                         std::string{static_cast<char>(value), static_cast<char>(error ? 1 : 0)});
}
// A formula whose cached value is `value` (8 bytes), with an empty expression.
inline std::string biff_formula(std::uint16_t row, std::uint16_t column, std::string value,
                                std::uint16_t xf = 15) {
  return biff_record(0x0006, cell_head(row, column, xf) + value + u16le(0) + u32le(0) + u16le(0));
}
// The cached value of a formula that is not a number: kind 0 text (a STRING record follows),
// 1 boolean, 2 error, 3 empty text.
inline std::string formula_special(std::uint8_t kind, std::uint8_t value = 0) {
  return std::string{static_cast<char>(kind), 0, static_cast<char>(value), 0, 0, 0} +
         std::string("\xFF\xFF", 2);
}
inline std::string biff_string_record(std::u16string_view text) {
  return biff_record(0x0207, biff_string(text));
}

// One shared string as the table holds it (count, flags, characters), uncut.
inline std::string sst_item(std::u16string_view text) { return biff_string(text); }
// An SST record of `items` (already encoded), total and unique counts as given.
inline std::string biff_sst(std::uint32_t count, std::string_view items) {
  return biff_record(0x00FC, u32le(count) + u32le(count) + std::string(items));
}
inline std::string biff_continue(std::string_view data) { return biff_record(0x003C, data); }

// An SST record of any number of strings, going on in CONTINUE records as a writer does: each
// record at most 8,224 bytes, cut between strings.
inline std::string biff_sst_records(const std::vector<std::u16string>& strings) {
  constexpr std::size_t kMaxRecordData = 8224;
  std::vector<std::string> records = {u32le(static_cast<std::uint32_t>(strings.size())) +
                                      u32le(static_cast<std::uint32_t>(strings.size()))};
  for (const std::u16string& s : strings) {
    const std::string item = sst_item(s);
    if (records.back().size() + item.size() > kMaxRecordData) records.emplace_back();
    records.back() += item;
  }
  std::string out = biff_record(0x00FC, records.front());
  for (std::size_t i = 1; i < records.size(); ++i) out += biff_continue(records[i]);
  return out;
}

struct BiffSheet {
  std::string name;
  std::string records;    // the cell records between the sheet's BOF and EOF
  std::uint8_t type = 0;  // 0 worksheet, 2 chart
};

// A Workbook stream: BOF, `globals` (SST, FORMAT, XF, DATEMODE, ...), one BOUNDSHEET per sheet,
// EOF, then each sheet's BOF, records and EOF; the BOUNDSHEET offsets point at those BOFs.
inline std::string biff_workbook(std::string_view globals, const std::vector<BiffSheet>& sheets) {
  auto boundsheet = [](std::uint32_t offset, const BiffSheet& sheet) {
    const std::u16string name(sheet.name.begin(), sheet.name.end());
    return biff_record(0x0085, u32le(offset) + std::string{0, static_cast<char>(sheet.type)} +
                                   std::string(1, static_cast<char>(name.size())) + '\0' +
                                   biff_chars(name, false));
  };
  std::string head = biff_bof(0x0005) + std::string(globals);
  std::size_t size = head.size() + biff_eof().size();
  for (const BiffSheet& sheet : sheets) size += boundsheet(0, sheet).size();
  std::string body;
  std::string directory;
  for (const BiffSheet& sheet : sheets) {
    directory += boundsheet(static_cast<std::uint32_t>(size + body.size()), sheet);
    body += biff_bof(sheet.type == 2 ? 0x0020 : 0x0010) + sheet.records + biff_eof();
  }
  return head + directory + biff_eof() + body;
}

// A workbook stream as the Workbook stream of a compound file.
inline std::string xls_bytes(std::string_view workbook_stream) {
  return compound_bytes({.streams = {{"Workbook", std::string(workbook_stream)}}}).bytes;
}

}  // namespace kovra::testing_support
