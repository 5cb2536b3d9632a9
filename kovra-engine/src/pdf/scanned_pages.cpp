// Taking the scanned image out of every page of a PDF.

#include <algorithm>
#include <exception>
#include <optional>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <string>

#include "kovra/pdf_repair.h"
#include "pdf/qpdf_access.h"
#include "pdf/repair_messages.h"
#include "pdf/scan_image_decoding.h"

namespace kovra {
namespace {

namespace messages = pdf_repair_messages;

// Opens a PDF, takes the image with the largest stated area from each page, decodes it by its last
// filter and turns it by the page's rotation, giving pictures in page order. A page without an
// image, or whose image fails, is passed over; the latest decoding error is returned only when no
// page gave a picture. Too many pages or too many pixels in total end the whole run with an error.
// Dictionary numbers are read through one helper that puts a fallback in place of a missing or
// non-integer value.
std::int64_t integer_or(QPDFObjectHandle dict, const std::string& key, std::int64_t fallback) {
  QPDFObjectHandle value = dict.getKey(key);
  return value.isInteger() ? value.getIntValue() : fallback;
}

// An area of 0 stands for anything without a usable size: not a stream, or a width or height that
// is missing, zero or negative. The area serves both to choose a page's image and to limit its
// decoded bytes.
std::uint64_t image_area(QPDFObjectHandle image) {
  if (!image.isStream()) return 0;
  QPDFObjectHandle dict = image.getDict();
  const std::int64_t width = integer_or(dict, "/Width", 0);
  const std::int64_t height = integer_or(dict, "/Height", 0);
  if (width <= 0 || height <= 0) return 0;
  return static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height);
}

// The decode parameters of the last filter: the dictionary itself, or the last entry of an array
// that pairs parameters with filters.
QPDFObjectHandle last_decode_parms(QPDFObjectHandle dict) {
  QPDFObjectHandle parms = dict.getKey("/DecodeParms");
  if (parms.isArray() && parms.getArrayNItems() > 0) {
    parms = parms.getArrayItem(parms.getArrayNItems() - 1);
  }
  // Anything but a dictionary becomes null, which makes `fax_params` keep the default coding.
  return parms.isDictionary() ? parms : QPDFObjectHandle::newNull();
}

FaxImageParams fax_params(QPDFObjectHandle dict) {
  FaxImageParams params;
  QPDFObjectHandle parms = last_decode_parms(dict);
  const std::int64_t height = integer_or(dict, "/Height", 0);
  params.rows = static_cast<std::uint16_t>(height);
  if (parms.isNull()) return params;
  // Clamping happens before the narrowing cast and keeps the sign, which is what selects the
  // coding: /K 4 becomes 1, and -3 becomes -1.
  params.k = static_cast<int>(std::clamp<std::int64_t>(integer_or(parms, "/K", 0), -1, 1));
  params.columns = static_cast<std::uint16_t>(integer_or(parms, "/Columns", 1728));
  // /Rows takes precedence over the image's own /Height, which is used only when /Rows is missing
  // or not an integer.
  params.rows = static_cast<std::uint16_t>(integer_or(parms, "/Rows", height));
  QPDFObjectHandle black_is_1 = parms.getKey("/BlackIs1");
  // The type is checked before the value is read, so a /BlackIs1 that is not a boolean counts as
  // false.
  params.black_is_1 = black_is_1.isBool() && black_is_1.getBoolValue();
  QPDFObjectHandle aligned = parms.getKey("/EncodedByteAlign");
  params.encoded_byte_align = aligned.isBool() && aligned.getBoolValue();
  return params;
}

// The most decoded bytes a raw image can use: four 8-bit samples a pixel.
std::size_t raw_limit(QPDFObjectHandle image) {
  // The area is capped before it is multiplied, so a huge stated size cannot raise the limit with
  // it. An image of 100 by 50 pixels gets 20001 bytes.
  return static_cast<std::size_t>(std::min(image_area(image), kMaxScanImagePixels) * 4 + 1);
}

// The most bytes of JPEG data taken from behind other filters.
constexpr std::size_t kMaxJpegBytes = std::size_t{128} << 20;

Result<RgbImage> decode_page_image(QPDFObjectHandle image) {
  if (!image.isStream()) {
    return fail(ErrorKind::Format, std::string(messages::kImageReadFailedPrefix) +
                                       std::string(messages::kImageNotAStream));
  }
  QPDFObjectHandle dict = image.getDict();
  const std::vector<std::string> filters = stream_filters(dict);
  // Filters are listed in the order they are undone, so the last one names the coding of the
  // picture itself. With no filter the name is empty and the data is read as raw samples.
  const std::string last = filters.empty() ? std::string() : filters.back();
  // The stored bytes are read before the format is looked at, so unreadable data is reported as
  // such whatever its filter. They also stand in below when filters cannot be undone.
  const std::optional<std::string> stored = raw_stream_bytes(image);
  if (!stored) {
    return fail(ErrorKind::Format, std::string(messages::kImageReadFailedPrefix) +
                                       std::string(messages::kImageDataUnreadable));
  }
  if (last == "/JBIG2Decode") return fail(ErrorKind::Format, std::string(messages::kJbig2));
  if (last == "/JPXDecode") return fail(ErrorKind::Format, std::string(messages::kJpeg2000));
  if (last == "/DCTDecode") {
    // With filters such as /FlateDecode then /DCTDecode, the outer one must be undone while the
    // JPEG coding stays for the JPEG decoder.
    if (filters.size() > 1) {
      const std::optional<std::string> decoded =
          decoded_stream_bytes(image, kMaxJpegBytes, /*keep_filters=*/1);
      return decode_jpeg_image(decoded ? *decoded : *stored);
    }
    return decode_jpeg_image(*stored);
  }
  if (last == "/CCITTFaxDecode") return decode_fax_image(*stored, fax_params(dict));

  RawImageParams params;
  // A negative size would turn into a huge unsigned number, so it is raised to 0 and refused by
  // the size check below.
  params.width =
      static_cast<std::uint64_t>(std::max<std::int64_t>(integer_or(dict, "/Width", 0), 0));
  params.height =
      static_cast<std::uint64_t>(std::max<std::int64_t>(integer_or(dict, "/Height", 0), 0));
  params.bits_per_component = integer_or(dict, "/BitsPerComponent", 8);
  QPDFObjectHandle space = dict.getKey("/ColorSpace");
  // A colour space given as an array leaves the name unset, and the number of channels is then
  // worked out from the data size.
  if (space.isName()) params.color_space = space.getName();
  if (params.width == 0 || params.height == 0) {
    return fail(ErrorKind::Format, std::string(messages::kImageReadFailedPrefix) +
                                       std::string(messages::kImageSizeInvalid));
  }
  const std::optional<std::string> decoded = decoded_stream_bytes(image, raw_limit(image));
  return decode_raw_image(decoded ? *decoded : *stored, params);
}

// The page's own /Rotate in quarter turns clockwise; 0 when it has none or it is not a multiple
// of 90.
int page_quarter_turns(QPDFObjectHandle page) {
  QPDFObjectHandle rotate = page.getKey("/Rotate");
  if (!rotate.isInteger()) return 0;
  // Negative and large angles are brought into 0 to 359 first: -90 becomes 270, or three turns,
  // and 450 becomes 90, or one turn.
  const std::int64_t degrees = ((rotate.getIntValue() % 360) + 360) % 360;
  return degrees % 90 == 0 ? static_cast<int>(degrees / 90) : 0;
}

}  // namespace

Result<std::vector<RgbImage>> extract_scanned_page_images(std::string_view pdf_bytes) {
  auto pdf = open_pdf_objects(pdf_bytes);
  if (!pdf) return fail(ErrorKind::Format, std::string(messages::kStructureDamaged));
  std::vector<QPDFPageObjectHelper> pages;
  try {
    // Walking a damaged page tree can throw, which is reported with the same message as a file
    // that does not open.
    pages = QPDFPageDocumentHelper(**pdf).getAllPages();
  } catch (const std::exception&) {
    return fail(ErrorKind::Format, std::string(messages::kStructureDamaged));
  }
  // Checked before any image is decoded, so an overlong document costs no decoding work.
  if (pages.size() > kMaxScanPages) {
    return fail(ErrorKind::Format, std::string(messages::kTooManyPagesPrefix) +
                                       std::to_string(kMaxScanPages) +
                                       std::string(messages::kTooManyPagesSuffix));
  }
  std::vector<RgbImage> images;
  std::optional<Error> last_error;
  std::uint64_t total_pixels = 0;
  for (QPDFPageObjectHelper& page : pages) {
    // The handler sits inside the loop so that an exception costs one page, not the run. It leaves
    // `last_error` unchanged.
    try {
      std::optional<QPDFObjectHandle> chosen;
      std::uint64_t chosen_area = 0;
      for (auto& [name, image] : page.getImages()) {
        const std::uint64_t area = image_area(image);
        // The first image is taken even when its area is 0, so its decoding error can be reported.
        // Among equal areas the one listed last wins.
        if (!chosen || area >= chosen_area) {
          chosen = image;
          chosen_area = area;
        }
      }
      if (!chosen) continue;
      Result<RgbImage> decoded = decode_page_image(*chosen);
      if (!decoded) {
        last_error = decoded.error();
        continue;
      }
      // Only decoded pictures count towards the total. Going over it drops the pictures already
      // collected, as no partial result is returned.
      total_pixels += std::uint64_t{decoded->width} * decoded->height;
      if (total_pixels > kMaxScanTotalPixels) {
        return fail(ErrorKind::Format, std::string(messages::kScanTooLarge));
      }
      images.push_back(
          rotate_quarter_turns(std::move(*decoded), page_quarter_turns(page.getObjectHandle())));
    } catch (const std::exception&) {
      continue;  // a page whose images cannot be listed is passed over
    }
  }
  // One picture is enough for success, so the result can hold fewer pictures than the document has
  // pages, and a position in it is not a page number.
  if (!images.empty()) return images;
  if (last_error) return fail(*last_error);
  return fail(ErrorKind::Format, std::string(messages::kNoImages));
}

}  // namespace kovra
