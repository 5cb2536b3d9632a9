// Decoding a photo of 4000×3000 pixels (12 megapixels), as JPEG (quality 85, 4:4:4) and as PNG
// (8-bit RGB), in process. For whole-process figures with peak memory, scripts/bench writes the
// files with `kovra_bench --picture-out=FILE --picture-format=jpeg|png` and times
// `kovra_bench --decode-picture=FILE`, which decodes FILE once and prints the milliseconds.

#include "picture_bench.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "kovra/picture_decoding.h"
#include "support/picture_bytes.h"

namespace kovra::bench {
namespace {

constexpr std::uint32_t kPhotoWidth = 4000, kPhotoHeight = 3000;

// RGB samples of a photo-like picture: smooth gradients with a little noise, which keeps PNG's
// compression from being trivial.
std::string photo_samples() {
  std::string samples(std::size_t{kPhotoWidth} * kPhotoHeight * 3, '\0');
  std::uint32_t noise = 12345;
  for (std::uint32_t y = 0; y < kPhotoHeight; ++y) {
    for (std::uint32_t x = 0; x < kPhotoWidth; ++x) {
      // The unsigned product wraps at 32 bits, and the start value is fixed, so every run produces
      // the same picture.
      noise = noise * 1664525u + 1013904223u;
      // The top four bits give 0 to 15, so the grain lies between -8 and 7.
      const int grain = static_cast<int>(noise >> 28) - 8;
      char* pixel = &samples[(std::size_t{y} * kPhotoWidth + x) * 3];
      // The sum is unsigned, so a negative result wraps: at x = 0 with grain -8 it is 4294967288.
      // The explicit int turns it back into -8, which is clamped to 0. At the right edge 254 + 7 =
      // 261 is clamped to 255.
      pixel[0] = static_cast<char>(std::clamp<int>(x * 255 / kPhotoWidth + grain, 0, 255));
      pixel[1] = static_cast<char>(std::clamp<int>(y * 255 / kPhotoHeight + grain, 0, 255));
      // 7000 is the width plus the height. The largest x + y is 6998, which gives 254 before the
      // grain is added; a change of the photo's size has to be carried over here.
      pixel[2] = static_cast<char>(std::clamp<int>((x + y) * 255 / 7000 + grain, 0, 255));
    }
  }
  return samples;
}

// Any format other than "png" gives a JPEG.
std::string photo_file(std::string_view format) {
  const std::string samples = photo_samples();
  if (format == "png") {
    return testing_support::png_bytes(
        {.width = kPhotoWidth, .height = kPhotoHeight, .samples = samples});
  }
  return testing_support::jpeg_bytes(kPhotoWidth, kPhotoHeight, TJPF_RGB, samples, 85);
}

void BM_DecodePhoto(benchmark::State& state, const char* format) {
  // Drawing and encoding the photo happen before the loop, so only decoding is timed.
  const std::string file = photo_file(format);
  for (auto _ : state) {
    Result<RgbImage> image = decode_picture(file);
    if (!image) state.SkipWithError(image.error().display().c_str());
    benchmark::DoNotOptimize(image);
  }
  // This is the encoded size in millions of bytes, not the 36 million bytes of decoded samples.
  state.counters["file_MB"] = static_cast<double>(file.size()) / 1e6;
}
BENCHMARK_CAPTURE(BM_DecodePhoto, jpeg_4000x3000, "jpeg")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DecodePhoto, png_4000x3000, "png")->Unit(benchmark::kMillisecond);

}  // namespace

bool picture_run_if_asked(int argc, char** argv) {
  std::string out, format = "jpeg", decode;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg.starts_with("--picture-out=")) out = std::string(arg.substr(14));
    if (arg.starts_with("--picture-format=")) format = std::string(arg.substr(17));
    if (arg.starts_with("--decode-picture=")) decode = std::string(arg.substr(17));
  }
  // Writing comes before decoding: when both options are given, only the file is written. A format
  // alone does nothing here, and the answer is false.
  if (!out.empty()) {
    std::ofstream(out, std::ios::binary) << photo_file(format);
    return true;
  }
  if (decode.empty()) return false;
  std::ifstream in(decode, std::ios::binary);
  // The whole file is in memory before the clock starts, so the printed time leaves out reading
  // it.
  std::stringstream bytes;
  bytes << in.rdbuf();
  const std::string file = bytes.str();
  const auto start = std::chrono::steady_clock::now();
  const Result<RgbImage> image = decode_picture(file);
  // The time is taken before the result is checked, so that neither the check nor the printing
  // counts.
  const std::chrono::duration<double, std::milli> ms = std::chrono::steady_clock::now() - start;
  if (!image) {
    std::fprintf(stderr, "%s\n", image.error().display().c_str());
    std::exit(1);
  }
  std::printf("%.0f ms for %ux%u\n", ms.count(), image->width, image->height);
  return true;
}

}  // namespace kovra::bench
