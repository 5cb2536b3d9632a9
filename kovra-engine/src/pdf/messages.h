// Texts of the PDF library and the text layer that the user sees, spelled exactly as the user
// sees them. Constant data, safe to read from any thread.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

namespace kovra::pdf_messages {

// The library could not be loaded; "{}" is the description of the load failure.
inline constexpr std::string_view kBindingFailed = "PDF 组件没有加载成功（{}），请重新安装拓岚护卷";
// `pdfium_available`: the binding error, then the folder that was tried.
inline constexpr std::string_view kUnavailableInFolder = "{}（目录 {}）";
// Descriptions of a load failure (inside the braces of `kBindingFailed`).
inline constexpr std::string_view kMissingEntryPoint = "缺少函数 {}";

// Opening a document.
inline constexpr std::string_view kEncrypted =
    "这个 PDF 加了密：请在 PDF 阅读器里取消密码，或「打印为 PDF」后再试";
inline constexpr std::string_view kCannotOpen =
    "PDF 文件打不开，可能已损坏：请用 PDF 阅读器「另存为」或「打印为 PDF」后再试";

// The text layer: the 1-based page number and the library's error text.
inline constexpr std::string_view kPageTextUnreadable = "第 {} 页的文字读不出来：{}";
inline constexpr std::string_view kTextPageFailed = "PDF 组件没有给出这一页的文字";

// Rendering: the 1-based page number and the library's error text.
inline constexpr std::string_view kNoSuchPage = "没有第 {} 页：{}";
inline constexpr std::string_view kRenderFailed = "第 {} 页渲染失败：{}";
inline constexpr std::string_view kPageOutOfRange = "这个 PDF 一共只有 {} 页";
inline constexpr std::string_view kPageNotLoaded = "PDF 组件打不开这一页";
inline constexpr std::string_view kBitmapNotCreated = "PDF 组件没能准备画布";
inline constexpr std::string_view kBitmapUnreadable = "PDF 组件画出的页面读不出来";
// The rendered page would have more pixels than the cap (or no pixel at all).
inline constexpr std::string_view kPageTooLarge = "页面太大，无法按这个尺寸显示";
// The document has more pages than are read.
inline constexpr std::string_view kTooManyPages = "这个 PDF 超过 {} 页，暂不支持";

}  // namespace kovra::pdf_messages

namespace kovra::pdf_messages {

// `pattern` with each "{}" replaced by the next of `values`, in order; braces beyond the values
// stay as they are.
inline std::string fill(std::string_view pattern, std::initializer_list<std::string_view> values) {
  std::string out;
  auto next = values.begin();
  std::size_t from = 0;
  for (std::size_t at = pattern.find("{}"); at != std::string_view::npos && next != values.end();
       at = pattern.find("{}", from)) {
    out.append(pattern.substr(from, at - from));
    out.append(*next++);
    from = at + 2;
  }
  out.append(pattern.substr(from));
  return out;
}

}  // namespace kovra::pdf_messages
