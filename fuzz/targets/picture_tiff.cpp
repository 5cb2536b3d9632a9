// Fuzzes the picture decoder on TIFF files, as a photo or scan the user opens reaches it.
#include "picture_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return kovra::fuzz::check_picture(data, size, kovra::PictureFormat::Tiff);
}
