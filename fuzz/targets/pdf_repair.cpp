// Fuzzes reading a PDF without the PDF library: any bytes as the whole file, read by the repair
// reader (parsing, the object walk that repairs GB fonts, writing the repaired document to memory
// and extracting its text) and by the scanned page images (the page walk, choosing each page's
// image and decoding it by its filter). Every failure has a message; a scan's outcome has the kind
// that sends loading to the page images; every picture answered is whole.
#include "kovra/pdf_repair.h"

#include <string>
#include <vector>

#include "fuzz_target.h"
#include "kovra/text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kovra;
  using namespace kovra::fuzz;
  const std::string_view bytes = input_text(data, size);

  const Result<std::string> text = read_pdf_text_repair(bytes);
  if (text) {
    fuzz_expect(utf8_valid(*text), "the text is UTF-8");
    fuzz_expect(text->empty() || text->back() == '\n', "tidied text ends with a line feed");
  } else {
    fuzz_expect(!text.error().message.empty(), "a failure has a message");
  }

  const Result<std::vector<RgbImage>> pages = extract_scanned_page_images(bytes);
  if (pages) {
    fuzz_expect(!pages->empty(), "an answer holds at least one picture");
    std::uint64_t total = 0;
    for (const RgbImage& page : *pages) {
      fuzz_expect(page.width > 0 && page.height > 0, "a picture has pixels");
      fuzz_expect(page.pixels.size() == std::size_t{page.width} * page.height * 3,
                  "a picture has three bytes a pixel");
      total += std::uint64_t{page.width} * page.height;
    }
    fuzz_expect(total <= kMaxScanTotalPixels, "the pictures stay within the cap");
  } else {
    fuzz_expect(!pages.error().message.empty(), "a failure has a message");
    fuzz_expect(pages.error().kind != ErrorKind::NeedsOcr, "page images never need recognition");
  }
  return 0;
}
