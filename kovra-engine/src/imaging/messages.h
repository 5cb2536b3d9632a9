// Texts of the image side that the user sees, spelled exactly as the user sees them. Constant
// data, safe to read from any thread.
#pragma once

#include <string_view>

namespace kovra::imaging_messages {

// An image-only PDF was asked for without any page.
inline constexpr std::string_view kNoPagesToExport = "没有可以导出的页面";
// The JPEG encoder failed; its own text follows after the colon.
inline constexpr std::string_view kJpegEncodeFailedPrefix = "图片编码失败：";
// An image whose pixel buffer does not match its width and height.
inline constexpr std::string_view kBadImage = "图片数据不完整";

}  // namespace kovra::imaging_messages
