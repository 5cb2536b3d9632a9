// Texts of the page views that the user sees, spelled exactly as the user sees them. Constant
// data, safe to read from any thread.
#pragma once

#include <string_view>

namespace kovra::pages_messages {

// A page index past the last page; "{}" is the 1-based page number.
inline constexpr std::string_view kNoSuchPage = "没有第 {} 页";
// A document without page images (Word, Excel, PowerPoint, text, a PDF read without the library).
inline constexpr std::string_view kNoPages = "这个文件没有页面";
// A blacked-out copy was asked for a document without pages.
inline constexpr std::string_view kNoBlackedOutCopy = "只有 PDF、扫描件和图片可以导出涂黑版";

// The labels of the boxes the system finds by itself: a red seal and a QR code.
inline constexpr std::string_view kSealLabel = "印章";
inline constexpr std::string_view kQrCodeLabel = "二维码";

}  // namespace kovra::pages_messages
