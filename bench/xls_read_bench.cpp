// Speed of opening an Excel 97-2003 workbook through `load_document`: 10,000 rows of a customer
// list (names and addresses as shared strings, phone numbers as text, amounts, counts as RK
// numbers, dates), read, converted to .xlsx and read back. The target is under one second.
// The workbook is written once to a temporary folder.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "kovra/document_loading.h"
#include "kovra/files.h"
#include "support/biff_bytes.h"

namespace kovra::bench {
namespace {

namespace fs = std::filesystem;
using namespace testing_support;

constexpr std::uint16_t kRows = 10000;

std::u16string u16(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

std::string workbook_stream() {
  const std::u16string surnames = u"张王李赵刘陈杨黄周吴";
  const std::u16string given = u"伟芳娜敏静丽强磊军洋";
  std::vector<std::u16string> strings = {u"姓名", u"手机", u"地址", u"金额", u"数量", u"日期"};
  std::string cells;
  for (std::uint16_t c = 0; c < 6; ++c) cells += biff_label_sst(0, c, c);
  for (std::uint16_t r = 1; r <= kRows; ++r) {
    const auto index = static_cast<std::uint32_t>(strings.size());
    strings.push_back(std::u16string{surnames[r % 10], given[r / 10 % 10], given[r % 7]});
    strings.push_back(u"北京市朝阳区建国路" + u16(std::to_string(r)) + u"号");
    cells += biff_label_sst(r, 0, index);
    cells += biff_label(r, 1, u16("138" + std::to_string(10000000 + r * 7)));
    cells += biff_label_sst(r, 2, index + 1);
    cells += biff_number(r, 3, r * 12.34);
    cells += biff_rk(r, 4, std::uint32_t{r} << 2 | 0x02);
    cells += biff_rk(r, 5, std::uint32_t{45000u + r % 365} << 2 | 0x02, 16);
  }
  std::string formats;
  for (int i = 0; i < 16; ++i) {
    formats += biff_record(0x00E0, u16le(0) + u16le(0) + std::string(16, '\0'));
  }
  formats += biff_record(0x00E0, u16le(0) + u16le(14) + std::string(16, '\0'));
  return biff_workbook(formats + biff_sst_records(strings), {{"客户", cells}});
}

const fs::path& workbook_file() {
  static const fs::path path = [] {
    std::string pattern = (fs::temp_directory_path() / "kovra-bench-xls-XXXXXX").string();
    const fs::path folder =
        ::mkdtemp(pattern.data()) ? fs::path(pattern) : fs::temp_directory_path();
    const fs::path file = folder / "customers.xls";
    (void)write_file_atomically(file, xls_bytes(workbook_stream()));
    return file;
  }();
  return path;
}

void BM_OpenXls10000Rows(benchmark::State& state) {
  const fs::path& file = workbook_file();
  for (auto _ : state) {
    Result<Document> doc = load_document_plain(file);
    if (!doc) {
      state.SkipWithError(doc.error().display().c_str());
      return;
    }
    benchmark::DoNotOptimize(doc->text.data());
  }
  state.counters["file_bytes"] = static_cast<double>(fs::file_size(file));
}
BENCHMARK(BM_OpenXls10000Rows)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kovra::bench
