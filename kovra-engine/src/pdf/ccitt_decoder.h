// The fax decoder: CCITT Group 3 (one- and two-dimensional) and Group 4 data, as scanned PDF pages
// store it, turned into lines of pixels.
//
//   CcittParams params;
//   params.k = -1;              // Group 4
//   params.columns = 2480;
//   std::vector<std::uint8_t> pixels;
//   CcittOutcome outcome = decode_ccitt(data, params, [&](std::span<const std::uint8_t> line) {
//     pixels.insert(pixels.end(), line.begin(), line.end());
//     return true;  // false stops the decoding
//   });
//
// The decoder is lenient the way fax readers are: fill bits before a line and end-of-line codes
// are skipped wherever they occur, whether or not the parameters announce them, and a run that
// passes the right edge is cut there. It needs no rows count: Group 3 data ends with the data or
// with its return-to-control codes, Group 4 data with its end-of-block code or after `rows` lines.
// Stateless; safe to call from any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

namespace kovra {

// How the data was encoded.
struct CcittParams {
  // Negative: Group 4 (two-dimensional only). 0: Group 3 one-dimensional. Positive: Group 3 with
  // a tag bit before each line choosing one- or two-dimensional coding.
  int k = 0;
  // Pixels per line; at least 1.
  std::uint32_t columns = 1728;
  // The number of lines to decode; 0 decodes until the data ends.
  std::uint32_t rows = 0;
  // Every line starts on a byte boundary: bits up to the next boundary are skipped before it.
  bool encoded_byte_align = false;
};

// Receives each decoded line: `columns` bytes, 0 for black and 255 for white. Answers false to
// stop the decoding (the outcome then counts the lines delivered so far, without failure).
using CcittLineSink = std::function<bool(std::span<const std::uint8_t> line)>;

// How a decoding ended.
struct CcittOutcome {
  std::size_t lines = 0;  // lines delivered to the sink
  // True when the data broke off or held a code that is not valid where it stood; the lines
  // delivered before stay valid. Never set when the sink stopped the decoding.
  bool failed = false;
};

// Decodes `data` line by line into `sink`. Never reads past `data`; never fails on any input
// other than by setting `failed`.
CcittOutcome decode_ccitt(std::string_view data, const CcittParams& params,
                          const CcittLineSink& sink);

}  // namespace kovra
