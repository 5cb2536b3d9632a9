// Texts of the page views that the user sees, spelled exactly as the user sees them. Constant
// data, safe to read from any thread.
#pragma once

#include <string_view>

namespace kovra::pages_messages {

// A page index past the last page; "{}" is the 1-based page number.
inline constexpr std::string_view kNoSuchPage = "没有第 {} 页";
// A document without page images (Word, Excel, PowerPoint, text, a PDF read without the library).
inline constexpr std::string_view kNoPages = "这个文件没有页面";

}  // namespace kovra::pages_messages
