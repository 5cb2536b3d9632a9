// PDFs for tests, made at test time: small files written here object by object (text in a
// standard font, with any media box, crop box and rotation), and files made by the system's tools
// from the project's own text (pango-view, qpdf). Nothing of outside origin is read.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace kovra::testing_support {

// One line of text drawn in Helvetica at `size` points with its baseline origin at (x, y) of the
// page's own coordinates.
struct PdfTextRun {
  float x = 72;
  float y = 720;
  float size = 12;
  std::string text;  // ASCII
};

// A filled-in text field of a form: its rectangle (page coordinates) and value (ASCII).
struct PdfFormField {
  std::vector<float> rect = {100, 600, 300, 630};
  std::string value;
};

struct PdfPageContent {
  std::vector<float> media_box = {0, 0, 595, 842};
  std::optional<std::vector<float>> crop_box;
  int rotate = 0;
  std::vector<PdfTextRun> runs;
  std::string graphics;  // content operators drawn before the text (filled shapes, colours)
  std::optional<PdfFormField> field;  // at most one per file: on the first page that has one
};

inline std::string pdf_numbers(const std::vector<float>& values) {
  std::ostringstream out;
  out << "[";
  for (std::size_t i = 0; i < values.size(); ++i) out << (i ? " " : "") << values[i];
  out << "]";
  return out.str();
}

// A PDF of the given pages, with a correct cross-reference table.
inline std::string hand_pdf(const std::vector<PdfPageContent>& pages) {
  std::vector<std::string> objects;  // object i + 1
  objects.push_back("");             // the catalog, filled in below
  objects.push_back("");             // the page tree, filled in below
  objects.push_back("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
  std::string kids;
  std::string fields;
  for (const PdfPageContent& page : pages) {
    std::string content = page.graphics;
    for (const PdfTextRun& run : page.runs) {
      std::ostringstream op;
      op << "BT /F1 " << run.size << " Tf " << run.x << " " << run.y << " Td (" << run.text
         << ") Tj ET\n";
      content += op.str();
    }
    objects.push_back("<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content +
                      "endstream");
    const std::size_t content_number = objects.size();
    std::string dict = "<< /Type /Page /Parent 2 0 R /MediaBox " + pdf_numbers(page.media_box);
    if (page.crop_box) dict += " /CropBox " + pdf_numbers(*page.crop_box);
    if (page.rotate != 0) dict += " /Rotate " + std::to_string(page.rotate);
    dict += " /Resources << /Font << /F1 3 0 R >> >> /Contents " + std::to_string(content_number) +
            " 0 R";
    if (page.field && fields.empty()) {
      // The widget is the object after the page.
      const std::size_t widget = objects.size() + 2;
      fields = std::to_string(widget) + " 0 R";
      dict += " /Annots [" + fields + "]";
    }
    objects.push_back(dict + " >>");
    kids += (kids.empty() ? "" : " ") + std::to_string(objects.size()) + " 0 R";
    if (page.field && objects.size() + 1 == std::stoul(fields)) {
      objects.push_back("<< /Type /Annot /Subtype /Widget /FT /Tx /T (field) /Rect " +
                        pdf_numbers(page.field->rect) + " /P " + std::to_string(objects.size()) +
                        " 0 R /F 4 /V (" + page.field->value + ") /DA (/Helv 12 Tf 0 g) >>");
    }
  }
  objects[0] = "<< /Type /Catalog /Pages 2 0 R";
  if (!fields.empty()) {
    objects[0] +=
        " /AcroForm << /Fields [" + fields +
        "] /NeedAppearances true /DA (/Helv 12 Tf 0 g) /DR << /Font << /Helv 3 0 R >> >> >>";
  }
  objects[0] += " >>";
  objects[1] =
      "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages.size()) + " >>";
  std::string out = "%PDF-1.4\n";
  std::vector<std::size_t> offsets;
  for (std::size_t i = 0; i < objects.size(); ++i) {
    offsets.push_back(out.size());
    out += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  const std::size_t xref = out.size();
  out += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
  for (std::size_t offset : offsets) {
    char line[32];
    std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
    out += line;
  }
  out += "trailer\n<< /Size " + std::to_string(objects.size() + 1) +
         " /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
  return out;
}

inline void write_bytes(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string read_bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs a shell command line built by the test from its own paths; true on exit status 0.
inline bool run_tool(const std::string& command) { return std::system(command.c_str()) == 0; }

// The output of a command line ("" when it fails).
inline std::string tool_output(const std::string& command) {
  std::string out;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    ::pclose(pipe);
  }
  return out;
}

// A PDF of `text` (UTF-8 lines) set by pango-view in `font` (a CJK font unless said otherwise);
// empty when the tool fails.
inline std::string pango_pdf(const std::filesystem::path& folder, const std::string& text,
                             const std::string& font = "Noto Sans CJK SC 12") {
  const std::filesystem::path source = folder / "source.txt";
  const std::filesystem::path pdf = folder / "pango.pdf";
  write_bytes(source, text);
  if (!run_tool("pango-view --no-display --font='" + font + "' -o '" + pdf.string() + "' '" +
                source.string() + "' 2>/dev/null")) {
    return {};
  }
  return read_bytes(pdf);
}

}  // namespace kovra::testing_support
