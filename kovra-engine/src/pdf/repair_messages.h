// Texts of the failures of reading PDFs without the PDF library (the repair reader and the scanned
// page images), spelled exactly as the user sees them. Constant data, safe to read from any thread.
#pragma once

#include <cstdint>
#include <string_view>

namespace kovra::pdf_repair_messages {

// The file cannot be parsed.
inline constexpr std::string_view kStructureDamaged =
    "PDF 文件结构损坏，请用 PDF 阅读器「另存为」或「打印为 PDF」后再试";
// The parser failed over the file's encryption.
inline constexpr std::string_view kEncryptionUnsupported =
    "这个 PDF 加了密：可能设有打开密码，或用了暂不支持的加密方式。请在 PDF 阅读器里取消密码，"
    "或「打印为 PDF」后再试";
// The file is encrypted and the empty password does not open it.
inline constexpr std::string_view kPasswordNeeded =
    "这个 PDF 加了密：可能设有打开密码，或用了暂不支持的 AES-256 加密。请在 PDF 阅读器里取消密码，"
    "或「打印为 PDF」后再试";
// The text extractor answered an error; its text follows, or one of the two details after it.
inline constexpr std::string_view kTextReadFailedPrefix = "PDF 文字读取失败：";
inline constexpr std::string_view kExtractorCannotOpen = "无法打开文档";
inline constexpr std::string_view kExtractorFileTooLarge = "文件太大";
// The text extractor gave up and no page holds an image.
inline constexpr std::string_view kFontsUnreadable =
    "PDF 里的字体无法解析，请用 PDF 阅读器「打印为 PDF」后再试";
// The text of the `NeedsOcr` error: too little text, the file is a scan.
inline constexpr std::string_view kNeedsOcr = "这个 PDF 没有文字层，是扫描件或图片，需要文字识别";

// Page errors of the scanned page images. The parser's text follows.
inline constexpr std::string_view kImageReadFailedPrefix = "读取图片失败：";
inline constexpr std::string_view kImageNotAStream = "图片对象不是数据流";
inline constexpr std::string_view kImageDataUnreadable = "无法读取图片数据";
inline constexpr std::string_view kImageSizeInvalid = "图片没有有效的宽和高";
inline constexpr std::string_view kJbig2 =
    "扫描页是 JBIG2 格式，暂不支持。可以用 PDF 阅读器「打印为 PDF」后再试";
inline constexpr std::string_view kJpeg2000 =
    "扫描页是 JPEG 2000 格式，暂不支持。可以用 PDF 阅读器「打印为 PDF」后再试";
// The JPEG decoder's text follows, or kJpegSizeInvalid.
inline constexpr std::string_view kJpegFailedPrefix = "扫描页 JPEG 解码失败：";
inline constexpr std::string_view kJpegSizeInvalid = "图片尺寸无效";
inline constexpr std::string_view kFaxFailed = "扫描页（传真压缩）解码失败";
// Followed by the bits per component and kPixelFormatSuffix.
inline constexpr std::string_view kPixelFormatPrefix = "扫描页的像素格式暂不支持（";
inline constexpr std::string_view kPixelFormatSuffix = " 位）";
// No page gave an image, and no page failed.
inline constexpr std::string_view kNoImages = "这个 PDF 里既没有文字，也没有可识别的图片";

// The caps of the scanned page images: one image larger than kMaxScanImagePixels (a page error,
// followed by the width, "×", the height and kImageTooLargeSuffix); more than kMaxScanPages pages
// (followed by the cap and kTooManyPagesSuffix); all images together larger than
// kMaxScanTotalPixels.
inline constexpr std::string_view kImageTooLargePrefix = "扫描页图片太大（";
inline constexpr std::string_view kImageTooLargeSuffix =
    " 像素），暂不支持。可以用 PDF 阅读器「打印为 PDF」后再试";
inline constexpr std::string_view kTooManyPagesPrefix = "扫描件页数太多（超过 ";
inline constexpr std::string_view kTooManyPagesSuffix = " 页），请拆分成几个文件后再试";
inline constexpr std::string_view kScanTooLarge =
    "扫描件的图片合计太大，无法一次读完，请拆分成几个文件后再试";

}  // namespace kovra::pdf_repair_messages
