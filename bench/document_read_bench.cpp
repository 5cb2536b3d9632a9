// Speed of reading Office packages through `load_document`, with parts of about 50 MB: well-formed
// ones, and ones with an end tag missing everywhere (the reader's patterns must stay linear there).
// Each package is written once, stored without compression, to a temporary folder.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "kovra/document_loading.h"
#include "support/zip_bytes.h"

namespace kovra::bench {
namespace {

namespace fs = std::filesystem;
using testing_support::ZipMethod;

constexpr std::size_t kPartBytes = std::size_t{50} << 20;

// `unit` repeated until the part holds kPartBytes, between `head` and `tail`.
std::string part(const std::string& head, const std::string& unit, const std::string& tail) {
  // `head` counts towards kPartBytes and `tail` does not, so the part ends up larger than the
  // limit by less than one unit plus the tail. The reservation keeps the loop from reallocating.
  std::string out = head;
  out.reserve(kPartBytes + head.size() + tail.size() + unit.size());
  while (out.size() < kPartBytes) out += unit;
  return out + tail;
}

const fs::path& folder() {
  // Runs once, on the first call, so all packages of a run share one folder. mkdtemp replaces the
  // X characters inside `pattern` itself; if it fails, the packages go straight into the system's
  // temporary folder.
  static const fs::path path = [] {
    std::string pattern = (fs::temp_directory_path() / "kovra-bench-XXXXXX").string();
    return fs::path(::mkdtemp(pattern.data()) ? pattern : fs::temp_directory_path().string());
  }();
  return path;
}

// `name` is also the file name on disk, and its extension is checked in package_path. `xml` is a
// function so that a part of 50 MB is built only when its package is written.
struct Package {
  const char* name;
  std::string entry;
  std::string (*xml)();
};

const std::string kSheetHead = "<worksheet><sheetData>";
const std::string kSheetTail = "</sheetData></worksheet>";

// The position in this table is the benchmark's argument, and the label in ArgNames lists the
// cases in the same order. A new package belongs at the same place in both.
const Package kPackages[] = {
    {"word.docx", "word/document.xml",
     [] {
       return part("<w:document><w:body>",
                   "<w:p><w:r><w:t>联系人 张伟明，手机 13812345678</w:t></w:r></w:p>",
                   "</w:body></w:document>");
     }},
    {"word-no-text-end.docx", "word/document.xml",
     [] {
       return part("<w:document><w:body>",
                   "<w:p><w:r><w:t>联系人 张伟明，手机 13812345678</w:r></w:p>",
                   "</w:body></w:document>");
     }},
    {"sheet.xlsx", "xl/worksheets/sheet1.xml",
     [] {
       return part(
           kSheetHead,
           R"(<row r="1"><c r="A1" t="inlineStr"><is><t>张伟明</t></is></c>)"
           R"(<c r="B1" s="1"><v>13812345678</v></c><c r="C1"><v>0.30000000000000004</v></c></row>)",
           kSheetTail);
     }},
    {"sheet-no-row-end.xlsx", "xl/worksheets/sheet1.xml",
     [] {
       return part(kSheetHead, R"(<row r="1"><c r="A1" t="str"><v>张伟明</v></c>)", kSheetTail);
     }},
    {"sheet-no-cell-end.xlsx", "xl/worksheets/sheet1.xml",
     [] {
       // Each unit holds two cells within one single row: the first lacks its end tag, the second
       // closes itself. A search for the end of the first cell therefore runs on past its
       // neighbours.
       return part(kSheetHead + "<row>", R"(<c r="A1" t="str"><v>张伟明</v><c r="B1" s="1"/>)",
                   "</row>" + kSheetTail);
     }},
    {"strings-no-item-end.xlsx", "xl/sharedStrings.xml",
     [] { return part("<sst>", "<si><t>张伟明</t><si/>", "</sst>"); }},
};

// The path of package `index`, written on first use.
fs::path package_path(std::size_t index) {
  const Package& p = kPackages[index];
  const fs::path path = folder() / p.name;
  if (!fs::exists(path)) {
    std::vector<testing_support::ZipContent> entries = {{p.entry, p.xml(), ZipMethod::Stored}};
    // A workbook whose large part is the shared strings would have no sheet, so it gets an empty
    // one. In this table that applies to strings-no-item-end.xlsx alone.
    if (p.entry != "xl/worksheets/sheet1.xml" && std::string(p.name).ends_with(".xlsx")) {
      entries.push_back({"xl/worksheets/sheet1.xml", "<worksheet/>", ZipMethod::Stored});
    }
    const std::string bytes = testing_support::zip_bytes(entries);
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before its path is returned.
    std::ofstream(path, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  return path;
}

void BM_LoadLargePart(benchmark::State& state) {
  // Building and writing the package happens here, before the loop, and stays out of the measured
  // time.
  const fs::path path = package_path(static_cast<std::size_t>(state.range(0)));
  std::size_t text_bytes = 0;
  for (auto _ : state) {
    // `doc` lives for one iteration, so the time covers releasing the document as well as loading
    // it.
    Result<Document> doc = load_document_plain(path);
    if (!doc) {
      state.SkipWithError(doc.error().display().c_str());
      return;
    }
    text_bytes = doc->text.size();
    benchmark::DoNotOptimize(doc);
  }
  // Throughput counts the package's size on disk, which is close to the XML size because the
  // entries are stored uncompressed.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * fs::file_size(path)));
  state.counters["text_MB"] = static_cast<double>(text_bytes) / (1 << 20);
}
BENCHMARK(BM_LoadLargePart)
    ->DenseRange(0, std::size(kPackages) - 1)
    ->ArgNames(
        {"word|word_no_text_end|sheet|sheet_no_row_end|sheet_no_cell_end|strings_no_item_end"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

}  // namespace
}  // namespace kovra::bench
