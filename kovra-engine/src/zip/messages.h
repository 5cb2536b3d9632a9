// Texts of the ZIP writer's failures, as the user sees them when a file cannot be written.
#pragma once

#include <string_view>

namespace kovra::zip_messages {

// What the archive format cannot hold without its 64-bit extensions, which the writer never uses.
inline constexpr std::string_view kEntryTooLarge = "文件里有超过 4 GB 的部分，无法写成 ZIP";
inline constexpr std::string_view kTooManyEntries = "文件的部分超过 65535 个，无法写成 ZIP";
inline constexpr std::string_view kArchiveTooLarge = "写出的文件会超过 4 GB，无法写成 ZIP";
inline constexpr std::string_view kNameTooLong = "文件里的部分名称太长，无法写成 ZIP";
// zlib refused to compress (it only does so when memory runs out); its own text follows.
inline constexpr std::string_view kCompressFailed = "压缩失败：";

}  // namespace kovra::zip_messages
