// Page images drawn by tests and benchmarks: white pages, filled rectangles, rings, a version-1 QR
// code, and text rendered black on white by pango-view (its FreeType back end writes a gray
// picture that needs no decoder). Header-only; every function works on the image it is given.
#pragma once

#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "kovra/documents.h"

namespace kovra::testing_support {

namespace fs = std::filesystem;

struct Colour {
  std::uint8_t r = 0, g = 0, b = 0;
};

inline constexpr Colour kWhite{255, 255, 255};
inline constexpr Colour kBlack{0, 0, 0};
inline constexpr Colour kSealRed{200, 30, 40};

// A gray of `level` (0 black, 255 white).
inline constexpr Colour grey(std::uint8_t level) { return {level, level, level}; }

inline RgbImage blank_page(std::uint32_t width, std::uint32_t height, Colour colour = kWhite) {
  RgbImage image{width, height, std::vector<std::uint8_t>(std::size_t{width} * height * 3)};
  for (std::size_t i = 0; i < image.pixels.size(); i += 3) {
    image.pixels[i] = colour.r;
    image.pixels[i + 1] = colour.g;
    image.pixels[i + 2] = colour.b;
  }
  return image;
}

inline void set_pixel(RgbImage& image, std::int64_t x, std::int64_t y, Colour colour) {
  if (x < 0 || y < 0 || x >= image.width || y >= image.height) return;
  std::uint8_t* p = image.pixels.data() + (static_cast<std::size_t>(y) * image.width + x) * 3;
  p[0] = colour.r;
  p[1] = colour.g;
  p[2] = colour.b;
}

// Fills columns x0 to x1 − 1 and rows y0 to y1 − 1, clipped to the image.
inline void fill_rect(RgbImage& image, std::int64_t x0, std::int64_t y0, std::int64_t x1,
                      std::int64_t y1, Colour colour) {
  for (std::int64_t y = y0; y < y1; ++y) {
    for (std::int64_t x = x0; x < x1; ++x) set_pixel(image, x, y, colour);
  }
}

// A ring around (cx, cy) whose outer edge has radius `radius`, `thickness` pixels wide; the centre
// may lie outside the image (a ring cut by an edge).
inline void draw_ring(RgbImage& image, double cx, double cy, double radius, double thickness,
                      Colour colour) {
  const auto first_y = static_cast<std::int64_t>(std::floor(cy - radius));
  const auto first_x = static_cast<std::int64_t>(std::floor(cx - radius));
  for (std::int64_t y = first_y; y <= cy + radius; ++y) {
    for (std::int64_t x = first_x; x <= cx + radius; ++x) {
      const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
      if (d <= radius && d > radius - thickness) set_pixel(image, x, y, colour);
    }
  }
}

// A version-1 QR code (21 × 21 modules, level M) holding "kovra", as `qrencode -t ASCII -v 1
// -l M -m 0 kovra` prints it, one row per line, '#' for a dark module.
inline constexpr std::array<std::string_view, 21> kVersion1Code = {
    "#######.##....#######", "#.....#...#.#.#.....#", "#.###.#...##..#.###.#",
    "#.###.#.####..#.###.#", "#.###.#.##..#.#.###.#", "#.....#.#..#..#.....#",
    "#######.#.#.#.#######", "........#.###........", "#...#.###..#.#####..#",
    ".#.#.#.#..###..#.#.#.", ".#.####.#..#..###.##.", "#.#.....##...##.#..##",
    ".##..##..##.###..#.#.", "........#...###..###.", "#######.#...##...###.",
    "#.....#..#.##..#...#.", "#.###.#.####..####..#", "#.###.#..#.##.....###",
    "#.###.#....#..#####..", "#.....#..#...##.#....", "#######.#.#.###.....#",
};

// Draws the version-1 code with its top-left module at (x, y), each module `module` pixels
// square: the code covers 21 × `module` pixels each way (no quiet zone is drawn).
inline void draw_qr_code(RgbImage& image, std::int64_t x, std::int64_t y, std::int64_t module) {
  for (std::size_t row = 0; row < kVersion1Code.size(); ++row) {
    for (std::size_t column = 0; column < kVersion1Code[row].size(); ++column) {
      if (kVersion1Code[row][column] != '#') continue;
      const std::int64_t left = x + static_cast<std::int64_t>(column) * module;
      const std::int64_t top = y + static_cast<std::int64_t>(row) * module;
      fill_rect(image, left, top, left + module, top + module, kBlack);
    }
  }
}

// `text` (lines separated by line feeds) rendered black on white by pango-view in `font`, as a
// gray picture of the rendered size; an empty image when rendering fails.
inline RgbImage render_text(const std::string& text, const std::string& font) {
  const fs::path folder =
      fs::temp_directory_path() / ("kovra_ocr_render_" + std::to_string(::getpid()));
  fs::create_directories(folder);
  const fs::path text_file = folder / "text.txt";
  const fs::path picture = folder / "text.pgm";
  std::ofstream(text_file) << text;
  const std::string command = "pango-view --backend=ft2 -q --font='" + font + "' -o '" +
                              picture.string() + "' '" + text_file.string() + "'";
  const int status = std::system(command.c_str());
  std::ifstream in(picture, std::ios::binary);
  std::error_code ignored;
  fs::remove_all(folder, ignored);  // the open stream keeps the picture readable
  if (status != 0) return {};
  std::string magic;
  unsigned width = 0;
  unsigned height = 0;
  unsigned maximum = 0;
  in >> magic >> width >> height >> maximum;
  in.get();  // the single white space before the samples
  if (magic != "P5" || maximum != 255) return {};
  const std::string samples((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (samples.size() != std::size_t{width} * height) return {};
  RgbImage image = blank_page(width, height);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const auto level = static_cast<std::uint8_t>(samples[i]);
    image.pixels[i * 3] = image.pixels[i * 3 + 1] = image.pixels[i * 3 + 2] = level;
  }
  return image;
}

// `picture` copied onto a white `width` × `height` page with its top-left corner at (x, y).
inline RgbImage on_page(const RgbImage& picture, std::uint32_t width, std::uint32_t height,
                        std::uint32_t x, std::uint32_t y) {
  RgbImage page = blank_page(width, height);
  for (std::uint32_t row = 0; row < picture.height && y + row < height; ++row) {
    for (std::uint32_t column = 0; column < picture.width && x + column < width; ++column) {
      const std::uint8_t* from =
          picture.pixels.data() + (std::size_t{row} * picture.width + column) * 3;
      std::uint8_t* to = page.pixels.data() + (std::size_t{y + row} * width + x + column) * 3;
      to[0] = from[0];
      to[1] = from[1];
      to[2] = from[2];
    }
  }
  return page;
}

}  // namespace kovra::testing_support
