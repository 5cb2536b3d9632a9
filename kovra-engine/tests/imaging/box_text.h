// Pixel boxes written out for the failure messages of the seal and QR-code tests.
#pragma once

#include <string>
#include <vector>

#include "imaging/pixel_box.h"

namespace kovra::testing_support {

// Boxes as "(x0,y0,x1,y1)…", "none" for no box: for failure messages.
inline std::string show(const std::vector<PixelBox>& boxes) {
  std::string out;
  for (const PixelBox& b : boxes) {
    out += "(" + std::to_string(b.x0) + "," + std::to_string(b.y0) + "," + std::to_string(b.x1) +
           "," + std::to_string(b.y1) + ")";
  }
  return out.empty() ? "none" : out;
}

}  // namespace kovra::testing_support
