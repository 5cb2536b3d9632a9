// Writing the image-only PDF: a small serialiser for the few objects it needs.

#include "imaging/image_pdf_writer.h"

#include <cstdio>

#include "imaging/jpeg_encoder.h"
#include "imaging/messages.h"

namespace kovra {
namespace {

// A number with exactly two decimals, as the page's drawing operators take it.
std::string two_decimals(float v) {
  // The largest float has 39 digits before the point, so sign, decimals and terminator still fit.
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.2f", static_cast<double>(v));
  return buffer;
}

// A real number of the page box: two decimals at most, without trailing zeros.
std::string real(float v) {
  // For a finite value the point stops the stripping of zeros: 841.50 becomes 841.5, and 100.00
  // becomes "100." and then 100, not 1.
  std::string text = two_decimals(v);
  while (text.back() == '0') text.pop_back();
  if (text.back() == '.') text.pop_back();
  // A tiny negative such as -0.001 prints as -0.00, which strips down to -0.
  return text == "-0" ? "0" : text;
}

std::string ref(std::size_t number) { return std::to_string(number) + " 0 R"; }

// The objects of the file by number (from 1) and the serialisation into one byte string.
class PdfObjects {
 public:
  // Objects may arrive in any order, because the list grows to the highest number seen. Numbers
  // must start at 1: the slot is number - 1, which would wrap for 0.
  void put(std::size_t number, std::string body) {
    if (objects_.size() < number) objects_.resize(number);
    objects_[number - 1] = std::move(body);
  }

  // A stream: its dictionary entries (without the brackets), then /Length and the data.
  static std::string stream(const std::string& entries, const std::string& data) {
    // /Length counts the data alone, not the line feed added before endstream.
    std::string body = "<< " + entries + (entries.empty() ? "" : " ") + "/Length " +
                       std::to_string(data.size()) + " >>\nstream\n";
    body += data;
    body += "\nendstream";
    return body;
  }

  std::string save(std::size_t root) const {
    // The comment of four bytes above 127 tells tools that the file is binary.
    std::string out = "%PDF-1.5\n%\xE2\xE3\xCF\xD3\n";
    std::vector<std::size_t> offsets;
    offsets.reserve(objects_.size());
    for (std::size_t i = 0; i < objects_.size(); ++i) {
      // Taken before the object is appended, so the offset points at its "N 0 obj" line.
      offsets.push_back(out.size());
      out += std::to_string(i + 1) + " 0 obj\n" + objects_[i] + "\nendobj\n";
    }
    const std::size_t xref = out.size();
    // Entry 0 heads the list of free objects, hence one entry more than there are objects.
    out += "xref\n0 " + std::to_string(objects_.size() + 1) + "\n0000000000 65535 f \n";
    for (std::size_t offset : offsets) {
      char line[32];
      // A table entry must be exactly 20 bytes, because readers find entries by multiplying; the
      // space before the line feed makes up the last byte.
      std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
      out += line;
    }
    out += "trailer\n<< /Size " + std::to_string(objects_.size() + 1) + " /Root " + ref(root) +
           " >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    return out;
  }

 private:
  std::vector<std::string> objects_;
};

// Without a given size, a 1000 × 2000 image gets a page of 595 × 1190 points.
PageSize page_size_of(const RgbImage& image, const std::vector<PageSize>& sizes, std::size_t i) {
  if (i < sizes.size()) return sizes[i];
  const float width = 595.0f;
  return {width, static_cast<float>(image.height) * width / static_cast<float>(image.width)};
}

}  // namespace

Result<std::string> write_image_pdf(const std::vector<RgbImage>& images,
                                    const std::vector<PageSize>& page_sizes) {
  if (images.empty()) {
    return fail(ErrorKind::Plain, std::string(imaging_messages::kNoPagesToExport));
  }
  PdfObjects objects;
  std::string kids;
  for (std::size_t i = 0; i < images.size(); ++i) {
    const RgbImage& image = images[i];
    // Encoding comes first because it rejects a zero width, by which page_size_of would otherwise
    // divide.
    Result<std::string> jpeg = encode_jpeg(image);
    if (!jpeg) return fail(jpeg.error());
    // Two images take objects 2 to 4 and 5 to 7, which leaves 8 for the catalog.
    const std::size_t image_number = 2 + 3 * i;
    objects.put(
        image_number,
        PdfObjects::stream("/Type /XObject /Subtype /Image /Width " + std::to_string(image.width) +
                               " /Height " + std::to_string(image.height) +
                               " /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter "
                               "/DCTDecode",
                           *jpeg));
    const PageSize size = page_size_of(image, page_sizes, i);
    // An image is drawn into the unit square, so this matrix stretches it over the page. The page
    // box below rounds the same way, so both agree.
    const std::string content =
        "q " + two_decimals(size.width) + " 0 0 " + two_decimals(size.height) + " 0 0 cm /Im0 Do Q";
    objects.put(image_number + 1, PdfObjects::stream("", content));
    objects.put(image_number + 2, "<< /Type /Page /Parent 1 0 R /MediaBox [0 0 " +
                                      real(size.width) + " " + real(size.height) + "] /Contents " +
                                      ref(image_number + 1) + " /Resources << /XObject << /Im0 " +
                                      ref(image_number) + " >> >> >>");
    kids += (kids.empty() ? "" : " ") + ref(image_number + 2);
  }
  // The page tree needs the finished list of kids, so it is filled last, although the pages
  // already name it as their parent.
  objects.put(
      1, "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(images.size()) + " >>");
  const std::size_t catalog = 3 * images.size() + 2;
  objects.put(catalog, "<< /Type /Catalog /Pages 1 0 R >>");
  return objects.save(catalog);
}

}  // namespace kovra
