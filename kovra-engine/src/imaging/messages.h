// Texts of the image side that the user sees, spelled exactly as the user sees them. Constant
// data, safe to read from any thread.
#pragma once

#include <string_view>

namespace kovra::imaging_messages {

// An image-only PDF was asked for without any page.
inline constexpr std::string_view kNoPagesToExport = "没有可以导出的页面";
// An image encoder (JPEG or PNG) failed; its own text follows after the colon.
inline constexpr std::string_view kEncodeFailedPrefix = "图片编码失败：";
// An image whose pixel buffer does not match its width and height.
inline constexpr std::string_view kBadImage = "图片数据不完整";

// Picture files. The bytes start with no known signature.
inline constexpr std::string_view kPictureFormatUnknown = "无法识别的图片格式";
// A picture past the pixel cap: the prefix, the width, "×", the height, then the suffix.
inline constexpr std::string_view kPictureTooLargePrefix = "图片太大：";
inline constexpr std::string_view kPictureTooLargeSuffix = " 像素，超过 1 亿像素的上限";
// A header that gives a width or height of zero.
inline constexpr std::string_view kPictureSizeInvalid = "图片没有有效的宽和高";
// A decoder failed; the library's own text is the error's cause.
inline constexpr std::string_view kJpegDecodeFailed = "JPEG 图片解码失败";
inline constexpr std::string_view kPngDecodeFailed = "PNG 图片解码失败";
inline constexpr std::string_view kTiffDecodeFailed = "TIFF 图片解码失败";
inline constexpr std::string_view kBmpDecodeFailed = "BMP 图片解码失败";
inline constexpr std::string_view kWebpDecodeFailed = "WebP 图片解码失败";
// Causes of our own, where a library gives no text.
inline constexpr std::string_view kDecoderUnavailable = "无法启动解码器";
inline constexpr std::string_view kDataTruncated = "数据不完整";

}  // namespace kovra::imaging_messages
