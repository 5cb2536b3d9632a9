// Fuzzes the fax decoder the way a scanned PDF reaches it: the input's first four bytes choose the
// /DecodeParms (K below, at or above zero; the columns; BlackIs1; EncodedByteAlign), the rest is
// the image's stored data, placed in a one-page PDF made here and taken out as the page image.
// The picture is as wide as the columns asked for, and every pixel is black or white.
#include <string>
#include <vector>

#include "fuzz_target.h"
#include "kovra/pdf_repair.h"

namespace kovra::fuzz {
namespace {

constexpr std::string_view kContent = "q 612 0 0 792 0 0 cm /Im Do Q";

// A one-page PDF whose page shows one fax-coded image with `parms` and `data`.
std::string fax_pdf(const std::string& parms, std::string_view data) {
  std::vector<std::string> objects = {
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /XObject << /Im 4 0 R "
      ">> >> /Contents 5 0 R >>",
      "<< /Type /XObject /Subtype /Image /Width 64 /Height 64 /BitsPerComponent 1 /ColorSpace "
      "/DeviceGray /Filter /CCITTFaxDecode /DecodeParms " +
          parms + " /Length " + std::to_string(data.size()) + " >>\nstream\n" + std::string(data) +
          "\nendstream",
      "<< /Length " + std::to_string(kContent.size()) + " >>\nstream\n" + std::string(kContent) +
          "\nendstream",
  };
  std::string pdf = "%PDF-1.4\n";
  std::vector<std::size_t> offsets;
  for (std::size_t i = 0; i < objects.size(); ++i) {
    offsets.push_back(pdf.size());
    pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  const std::size_t xref = pdf.size();
  pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
  for (std::size_t offset : offsets) {
    std::string line = std::to_string(offset);
    pdf += std::string(10 - line.size(), '0') + line + " 00000 n \n";
  }
  pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) +
         " /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
  return pdf;
}

}  // namespace
}  // namespace kovra::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kovra;
  using namespace kovra::fuzz;
  if (size < 4) return 0;
  const int k = data[0] % 3 - 1;
  // Up to 4095 columns: wide enough for every make-up code, small enough for quick runs.
  const unsigned columns = (unsigned{data[1]} << 8 | data[2]) & 0x0FFF;
  const bool black_is_1 = data[3] & 1;
  const bool byte_align = data[3] & 2;
  const std::string parms = "<< /K " + std::to_string(k) + " /Columns " + std::to_string(columns) +
                            " /BlackIs1 " + (black_is_1 ? "true" : "false") +
                            " /EncodedByteAlign " + (byte_align ? "true" : "false") + " >>";
  const Result<std::vector<RgbImage>> pages =
      extract_scanned_page_images(fax_pdf(parms, input_text(data + 4, size - 4)));
  if (!pages) {
    fuzz_expect(!pages.error().message.empty(), "a failure has a message");
    return 0;
  }
  fuzz_expect(pages->size() == 1, "one page, one picture");
  const RgbImage& page = pages->front();
  fuzz_expect(page.width == columns, "the picture is as wide as the columns");
  fuzz_expect(page.height > 0, "a picture has lines");
  fuzz_expect(k >= 0 || page.height <= 64, "Group 4 stops at its rows");
  fuzz_expect(page.pixels.size() == std::size_t{page.width} * page.height * 3,
              "a picture has three bytes a pixel");
  for (std::uint8_t value : page.pixels) {
    fuzz_expect(value == 0 || value == 255, "every pixel is black or white");
  }
  return 0;
}
