// Speed of the document road: a generated 100-page Word document (as .docx and as a 97-2003
// .doc) and a 10,000-row workbook opened, detected and written back; and the writer's XML passes
// (metadata scrub, link rewriting) over 50 MB parts whose closing tags never come. The packages
// come from office_packages.h.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "corpus.h"
#include "kovra/document_loading.h"
#include "kovra/document_writing.h"
#include "kovra/engine.h"
#include "kovra/text.h"
#include "office_packages.h"
#include "support/word_bytes.h"

namespace kovra::bench {
namespace {

constexpr std::size_t kMiB = std::size_t{1} << 20;

const LinkTransform kKeepLinks = [](std::string_view text) { return std::string(text); };

// The first `n` characters of valid UTF-8 `text` and the rest.
std::pair<std::string_view, std::string_view> split_chars(std::string_view text, std::size_t n) {
  std::size_t i = 0;
  for (std::size_t seen = 0; i < text.size() && seen < n; ++seen) {
    ++i;
    while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) ++i;
  }
  return {text.substr(0, i), text.substr(i)};
}

constexpr std::string_view kContentTypes =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?><Types xmlns="http://schemas.)"
    R"(openxmlformats.org/package/2006/content-types"><Default Extension="rels" ContentType=")"
    R"(application/vnd.openxmlformats-package.relationships+xml"/><Default Extension="xml" )"
    R"(ContentType="application/xml"/></Types>)";
constexpr std::string_view kCore =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?><cp:coreProperties><dc:creator>)"
    R"(张伟</dc:creator><cp:lastModifiedBy>王芳</cp:lastModifiedBy><dcterms:created )"
    R"(xsi:type="dcterms:W3CDTF">2024-03-01T08:00:00Z</dcterms:created></cp:coreProperties>)";

// About 100 pages of contract text as Word writes it: paragraphs of several formatted runs with
// revision marks, and a table of parties every twenty paragraphs.
std::string hundred_page_docx() {
  const std::string text = contract_corpus(256 * 1024);  // about 85,000 characters
  std::string body;
  std::size_t paragraph = 0;
  std::size_t from = 0;
  while (from < text.size()) {
    std::size_t feed = text.find('\n', from);
    if (feed == std::string::npos) feed = text.size();
    std::string_view line = std::string_view(text).substr(from, feed - from);
    from = feed + 1;
    body += R"(<w:p w:rsidR="00A1B2C3" w:rsidRDefault="00A1B2C3"><w:pPr><w:spacing w:line="360" )"
            R"(w:lineRule="auto"/><w:ind w:firstLineChars="200" w:firstLine="480"/></w:pPr>)";
    while (!line.empty()) {
      const auto [run, rest] = split_chars(line, 9);
      body += R"(<w:r w:rsidRPr="00D4E5F6"><w:rPr><w:rFonts w:ascii="宋体" w:hAnsi="宋体" )"
              R"(w:hint="eastAsia"/><w:sz w:val="24"/></w:rPr><w:t>)" +
              xml_escaped(run) + "</w:t></w:r>";
      line = rest;
    }
    body += "</w:p>";
    if (++paragraph % 20 == 0) {
      body +=
          "<w:tbl><w:tr><w:tc><w:p><w:r><w:t>甲方</w:t></w:r></w:p></w:tc><w:tc><w:p><w:r>"
          "<w:t>张伟，电话13812345678</w:t></w:r></w:p></w:tc></w:tr></w:tbl>";
    }
  }
  const std::string document =
      R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?><w:document xmlns:w="http://)"
      R"(schemas.openxmlformats.org/wordprocessingml/2006/main"><w:body>)" +
      body + "<w:sectPr/></w:body></w:document>";
  return package({{"[Content_Types].xml", std::string(kContentTypes)},
                  {"docProps/core.xml", std::string(kCore)},
                  {"word/document.xml", document}});
}

// The same 100 pages as a Word 97-2003 file: the text in UTF-16 pieces of about 2,000 characters
// (Word splits a document's text as it is edited), paragraphs ended by paragraph marks, and the
// table of parties every twenty paragraphs as cell and row marks.
std::string hundred_page_doc() {
  const std::string text = contract_corpus(256 * 1024);
  std::u32string chars;
  std::size_t paragraph = 0;
  for (const char32_t c : decode_utf8(text)) {
    if (c != U'\n') {
      chars.push_back(c);
      continue;
    }
    chars.push_back(U'\r');
    if (++paragraph % 20 == 0) chars += U"甲方\a张伟，电话13812345678\a\a";
  }
  std::vector<testing_support::WordPiece> pieces;
  for (std::size_t from = 0; from < chars.size(); from += 2000) {
    std::u16string piece;
    for (const char32_t c : std::u32string_view(chars).substr(from, 2000)) {
      if (c < 0x10000) {
        piece.push_back(static_cast<char16_t>(c));
      } else {
        piece.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
        piece.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
      }
    }
    pieces.push_back(testing_support::wide(piece));
  }
  return testing_support::doc_bytes(testing_support::word_streams(pieces));
}

// 10,000 rows of six columns as a spreadsheet program writes them: texts as shared strings,
// numbers as values, every cell styled.
std::string ten_thousand_row_xlsx() {
  constexpr std::size_t kRows = 10'000;
  const char* surnames[] = {"张", "王", "李", "赵", "陈", "刘", "杨", "黄"};
  const char* given[] = {"伟", "芳", "娜", "敏", "静", "磊", "洋", "勇"};
  const char* cities[] = {"北京市海淀区中关村大街", "上海市浦东新区世纪大道", "杭州市西湖区文三路",
                          "广州市天河区天河路"};
  std::vector<std::string> strings;
  std::string rows;
  std::uint64_t state = 12345;
  const auto next = [&] {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return state >> 33;
  };
  const auto shared = [&](std::string text) {
    strings.push_back(std::move(text));
    return std::to_string(strings.size() - 1);
  };
  for (std::size_t r = 1; r <= kRows; ++r) {
    const std::string n = std::to_string(r);
    const std::string name =
        std::string(surnames[next() % 8]) + given[next() % 8] + given[next() % 8];
    const std::string phone = "13" + std::to_string(100000000 + next() % 900000000);
    const std::string id = "1101051980" + std::to_string(1000 + next() % 9000) + "00" +
                           std::to_string(10 + next() % 90);
    const std::string address =
        std::string(cities[next() % 4]) + std::to_string(1 + next() % 200) + "号";
    rows += "<row r=\"" + n + "\" spans=\"1:6\"><c r=\"A" + n + "\" s=\"1\" t=\"s\"><v>" +
            shared(name) + "</v></c><c r=\"B" + n + "\" s=\"1\" t=\"s\"><v>" + shared(phone) +
            "</v></c><c r=\"C" + n + "\" s=\"1\" t=\"s\"><v>" + shared(id) + "</v></c><c r=\"D" +
            n + "\" s=\"1\" t=\"s\"><v>" + shared(address) + "</v></c><c r=\"E" + n +
            "\" s=\"2\"><v>" + std::to_string(next() % 100000) + ".5</v></c><c r=\"F" + n +
            "\" s=\"3\"><v>" + std::to_string(45000 + next() % 1000) + "</v></c></row>";
  }
  std::string sst = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?><sst count=")" +
                    std::to_string(strings.size()) + "\">";
  for (const std::string& s : strings) sst += "<si><t>" + s + "</t></si>";
  sst += "</sst>";
  const std::string sheet =
      R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?><worksheet xmlns="http://)"
      R"(schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)" +
      rows + "</sheetData></worksheet>";
  return package({{"[Content_Types].xml", std::string(kContentTypes)},
                  {"docProps/core.xml", std::string(kCore)},
                  {"xl/sharedStrings.xml", sst},
                  {"xl/worksheets/sheet1.xml", sheet}});
}

// Open, detect and write back, as one export of the application does; the counters give the share
// of each step (milliseconds in the last iteration).
void run_document_road(benchmark::State& state, FileKind kind, std::string_view extension,
                       const std::string& bytes) {
  using Clock = std::chrono::steady_clock;
  const auto ms = [](Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
  };
  Engine engine = engine_new();
  std::size_t chars = 0;
  std::size_t spans_found = 0;
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    Result<Document> doc = read_office(kind, extension, bytes);
    if (!doc) {
      state.SkipWithError(doc.error().display().c_str());
      return;
    }
    const Clock::time_point read = Clock::now();
    Result<std::vector<Span>> spans = detect_spans(engine, doc->text, false);
    const Clock::time_point detected = Clock::now();
    MaskSession session;
    Result<RedactedDocument> out = redact_document(*doc, spans.value(), session);
    benchmark::DoNotOptimize(out);
    const Clock::time_point written = Clock::now();
    state.counters["read_ms"] = ms(read - start);
    state.counters["detect_ms"] = ms(detected - read);
    state.counters["write_ms"] = ms(written - detected);
    chars = doc->text.size();
    spans_found = spans->size();
  }
  state.counters["package_MB"] = static_cast<double>(bytes.size()) / kMiB;
  state.counters["text_KB"] = static_cast<double>(chars) / 1024;
  state.counters["spans"] = static_cast<double>(spans_found);
}

void BM_DocxHundredPages(benchmark::State& state) {
  static const std::string docx = hundred_page_docx();
  run_document_road(state, FileKind::Word, "docx", docx);
}
BENCHMARK(BM_DocxHundredPages)->Unit(benchmark::kMillisecond)->MinTime(2);

// The 100 pages converted from a .doc on opening, then detected and written back as a .docx.
void BM_DocHundredPages(benchmark::State& state) {
  static const std::string doc = hundred_page_doc();
  run_document_road(state, FileKind::Word, "doc", doc);
}
BENCHMARK(BM_DocHundredPages)->Unit(benchmark::kMillisecond)->MinTime(2);

void BM_XlsxTenThousandRows(benchmark::State& state) {
  static const std::string xlsx = ten_thousand_row_xlsx();
  run_document_road(state, FileKind::Excel, "xlsx", xlsx);
}
BENCHMARK(BM_XlsxTenThousandRows)->Unit(benchmark::kMillisecond)->MinTime(2);

// The writer's passes over a 50 MB part that never closes what it opens, one kind of part per
// argument: properties, comments, relationships, field codes and tooltips, people attributes.
void BM_WriterPassesUnclosed50MB(benchmark::State& state) {
  constexpr std::size_t kBytes = 50 * kMiB;
  const auto repeated = [&](std::string_view unit) {
    std::string out;
    out.reserve(kBytes + unit.size());
    while (out.size() < kBytes) out += unit;
    return out;
  };
  struct Part {
    const char* name;
    std::string xml;
  };
  static const std::vector<Part> parts = [&] {
    std::vector<Part> p;
    p.push_back({"docProps/core.xml", repeated("<dc:creator>张三<dc:title a=\"1\">")});
    p.push_back({"xl/comments1.xml", repeated("<author>李四")});
    p.push_back({"word/_rels/document.xml.rels", repeated("<Relationship Target=\"mailto:x\" ")});
    p.push_back(
        {"word/footnotes2.xml", repeated("<w:instrText xml:space=\"preserve\">HYPERLINK ")});
    p.push_back({"word/people.xml", repeated("w:tooltip=\"13800138000 w:author=")});
    return p;
  }();
  const Part& part = parts.at(static_cast<std::size_t>(state.range(0)));
  Document doc;
  doc.kind = FileKind::Word;
  doc.entry_names = {part.name};
  doc.entry_data = {part.xml};
  for (auto _ : state) {
    Result<std::string> out = write_document(doc, {}, kKeepLinks);
    benchmark::DoNotOptimize(out);
  }
  state.SetLabel(part.name);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * part.xml.size()));
}
BENCHMARK(BM_WriterPassesUnclosed50MB)
    ->DenseRange(0, 4)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
}  // namespace kovra::bench
