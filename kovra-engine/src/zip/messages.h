// Texts of the ZIP reader's and writer's failures, as the user sees them when a file cannot be
// opened or written.
#pragma once

#include <string_view>

namespace kovra::zip_messages {

// An archive beyond the reader's caps (zip_reader.h): too many entries, or more decompressed bytes
// than any real document holds, or an entry that inflates far beyond what compression achieves.
inline constexpr std::string_view kTooManyEntriesToRead =
    "压缩包里的条目太多，可能是恶意构造的文件";
inline constexpr std::string_view kTooLargeToRead = "压缩包解压后太大，可能是恶意构造的文件";

// An entry that cannot be read: its name comes first, the archive library's own description of
// the fault follows as the error's cause.
inline constexpr std::string_view kEntryEncrypted = " 已加密，无法读取";
inline constexpr std::string_view kEntryMethodUnsupported = " 的压缩方式不受支持";
inline constexpr std::string_view kEntryDamaged = " 已损坏，无法读取";

// What the archive format cannot hold without its 64-bit extensions, which the writer never uses.
inline constexpr std::string_view kEntryTooLarge = "文件里有超过 4 GB 的部分，无法写成 ZIP";
inline constexpr std::string_view kTooManyEntries = "文件的部分超过 65535 个，无法写成 ZIP";
inline constexpr std::string_view kArchiveTooLarge = "写出的文件会超过 4 GB，无法写成 ZIP";
inline constexpr std::string_view kNameTooLong = "文件里的部分名称太长，无法写成 ZIP";
// zlib refused to compress (it only does so when memory runs out); its own text follows.
inline constexpr std::string_view kCompressFailed = "压缩失败：";

}  // namespace kovra::zip_messages
