// Recognising a picture's format by its signature and handing it to that format's decoder.

#include "kovra/picture_decoding.h"

#include <array>

#include "imaging/messages.h"
#include "imaging/picture_decoders.h"

namespace kovra {
namespace {

struct Signature {
  PictureFormat format;
  std::size_t offset;  // where `bytes` starts in the file
  std::string_view bytes;
};

using namespace std::string_view_literals;

// WebP is a RIFF file whose form type, after the four bytes of its size, is "WEBP".
constexpr std::array kSignatures = {
    Signature{PictureFormat::Jpeg, 0, "\xFF\xD8\xFF"sv},
    Signature{PictureFormat::Png, 0, "\x89PNG\r\n\x1A\n"sv},
    Signature{PictureFormat::Tiff, 0, "II*\0"sv},  // little-endian
    Signature{PictureFormat::Tiff, 0, "MM\0*"sv},  // big-endian
    Signature{PictureFormat::Tiff, 0, "II+\0"sv},  // BigTIFF, little-endian
    Signature{PictureFormat::Tiff, 0, "MM\0+"sv},  // BigTIFF, big-endian
    Signature{PictureFormat::Bmp, 0, "BM"sv},
    Signature{PictureFormat::Webp, 8, "WEBP"sv},
};

bool matches(std::string_view file, const Signature& signature) {
  if (signature.format == PictureFormat::Webp && !file.starts_with("RIFF")) return false;
  return file.size() >= signature.offset + signature.bytes.size() &&
         file.substr(signature.offset, signature.bytes.size()) == signature.bytes;
}

}  // namespace

std::optional<PictureFormat> picture_format(std::string_view bytes) {
  for (const Signature& signature : kSignatures) {
    if (matches(bytes, signature)) return signature.format;
  }
  return std::nullopt;
}

Result<RgbImage> decode_picture(std::string_view bytes) {
  const std::optional<PictureFormat> format = picture_format(bytes);
  if (!format) {
    return fail(ErrorKind::Format, std::string(imaging_messages::kPictureFormatUnknown));
  }
  switch (*format) {
    case PictureFormat::Jpeg:
      return decode_jpeg(bytes, kMaxPicturePixels, JpegCmyk::InvertedIfAdobe);
    case PictureFormat::Png:
      return decode_png(bytes, kMaxPicturePixels);
    case PictureFormat::Tiff:
      return decode_tiff(bytes, kMaxPicturePixels);
    case PictureFormat::Bmp:
      return decode_bmp(bytes, kMaxPicturePixels);
    case PictureFormat::Webp:
      return decode_webp(bytes, kMaxPicturePixels);
  }
  return fail(ErrorKind::Format, std::string(imaging_messages::kPictureFormatUnknown));
}

}  // namespace kovra
