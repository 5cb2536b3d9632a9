#include "pdf/ccitt_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pdf/ccitt_fixtures.h"

namespace kovra {
namespace {

using testing::Bilevel;
using testing::draw_fax_page;
using testing::encode_fax;
using testing::FaxCoding;
using testing::kFaxCodings;

struct Decoded {
  std::vector<std::uint8_t> pixels;
  CcittOutcome outcome;
};

Decoded decode(std::string_view data, const CcittParams& params) {
  Decoded d;
  d.outcome = decode_ccitt(data, params, [&](std::span<const std::uint8_t> line) {
    EXPECT_EQ(line.size(), params.columns);
    d.pixels.insert(d.pixels.end(), line.begin(), line.end());
    return true;
  });
  return d;
}

CcittParams params_for(const FaxCoding& coding, std::uint32_t columns, std::uint32_t rows) {
  CcittParams params;
  params.k = coding.k;
  params.columns = columns;
  params.rows = coding.k < 0 ? rows : 0;  // Group 3 is read until its data ends
  params.encoded_byte_align = coding.byte_align;
  return params;
}

// The first pixel where two pictures of the same width differ, as "(x, y)", or "" when none.
std::string first_difference(const std::vector<std::uint8_t>& got, const Bilevel& want) {
  for (std::size_t i = 0; i < std::min(got.size(), want.pixels.size()); ++i) {
    if (got[i] != want.pixels[i]) {
      return "(" + std::to_string(i % want.width) + ", " + std::to_string(i / want.width) + ")";
    }
  }
  return "";
}

TEST(CcittDecoder, DecodesEveryCodingPixelForPixel) {
  const std::uint32_t widths[] = {1728, 2480, 5200, 13};
  for (const FaxCoding& coding : kFaxCodings) {
    for (std::uint32_t width : widths) {
      const Bilevel page = draw_fax_page(width, 60);
      const std::string data = encode_fax(page, coding);
      ASSERT_FALSE(data.empty()) << coding.name;
      const Decoded got = decode(data, params_for(coding, width, page.height));
      const std::string where = std::string(coding.name) + ", width " + std::to_string(width);
      EXPECT_FALSE(got.outcome.failed) << where;
      ASSERT_EQ(got.outcome.lines, page.height) << where;
      EXPECT_EQ(first_difference(got.pixels, page), "") << where;
    }
  }
}

TEST(CcittDecoder, KeepsTheLinesBeforeDataBreaksOff) {
  const Bilevel page = draw_fax_page(1728, 40);
  for (const FaxCoding& coding : kFaxCodings) {
    const std::string data = encode_fax(page, coding);
    const std::string cut = data.substr(0, data.size() / 2);
    const Decoded got = decode(cut, params_for(coding, page.width, page.height));
    EXPECT_TRUE(got.outcome.failed) << coding.name;
    EXPECT_GT(got.outcome.lines, 0u) << coding.name;
    EXPECT_LT(got.outcome.lines, page.height) << coding.name;
    // The lines delivered are the picture's own.
    Bilevel head = page;
    head.pixels.resize(got.pixels.size());
    EXPECT_EQ(first_difference(got.pixels, head), "") << coding.name;
  }
}

TEST(CcittDecoder, ReportsDataThatIsNotFaxCoding) {
  struct Case {
    std::string data;
    int k;
  } cases[] = {
      {std::string(40, '\x01'), -1},            // extension codes
      {std::string(20, '\x03'), 0},             // white runs that break off before the line is full
      {std::string("\x00\x10\x01\x01", 4), 1},  // an end-of-line code, then garbage
  };
  for (const Case& c : cases) {
    CcittParams params;
    params.k = c.k;
    const Decoded got = decode(c.data, params);
    EXPECT_TRUE(got.outcome.failed) << "k " << c.k;
    EXPECT_EQ(got.outcome.lines, 0u) << "k " << c.k;
  }
}

TEST(CcittDecoder, StopsWhereTheSinkSaysAndAtTheRowsAsked) {
  const Bilevel page = draw_fax_page(1728, 30);
  const std::string data = encode_fax(page, kFaxCodings[0]);
  CcittParams params = params_for(kFaxCodings[0], page.width, 0);
  std::size_t seen = 0;
  const CcittOutcome stopped =
      decode_ccitt(data, params, [&](std::span<const std::uint8_t>) { return ++seen < 5; });
  EXPECT_EQ(stopped.lines, 5u);
  EXPECT_FALSE(stopped.failed);

  params.rows = 12;
  const Decoded twelve = decode(data, params);
  EXPECT_EQ(twelve.outcome.lines, 12u);
  EXPECT_FALSE(twelve.outcome.failed);
}

}  // namespace
}  // namespace kovra
