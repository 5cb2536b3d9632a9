// What must hold of every answer of the picture decoder, whatever bytes it was given: a picture
// has a size inside the pixel cap and three bytes a pixel; a failure is a format error with a
// message. Each picture target keeps to one format: an input whose signature was mutated into
// another format's (or none) is left to that format's target. Shared by the picture targets.
#pragma once

#include "fuzz_target.h"
#include "kovra/picture_decoding.h"

namespace kovra::fuzz {

inline int check_picture(const std::uint8_t* data, std::size_t size, PictureFormat format) {
  const std::string_view input = input_text(data, size);
  if (picture_format(input) != format) return 0;
  const Result<RgbImage> image = decode_picture(input);
  if (!image) {
    fuzz_expect(image.error().kind == ErrorKind::Format, "a failure is a format error");
    fuzz_expect(!image.error().message.empty(), "a failure has a message");
    return 0;
  }
  fuzz_expect(image->width > 0 && image->height > 0, "a picture has pixels");
  fuzz_expect(std::uint64_t{image->width} * image->height <= kMaxPicturePixels,
              "a picture stays inside the cap");
  fuzz_expect(image->pixels.size() == std::size_t{image->width} * image->height * 3,
              "a picture has three bytes a pixel");
  return 0;
}

}  // namespace kovra::fuzz
