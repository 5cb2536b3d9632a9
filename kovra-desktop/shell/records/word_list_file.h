// The user's word-list file, "dict.txt" in the application data folder: UTF-8 text, one entry a
// line (the grammar of `apply_custom_dict`, app/word_list.h), written exactly as
// the page sent it.
//
// Reading refuses what it cannot take as a word list rather than reading it as empty: a file that
// is not UTF-8 (saved as GBK or UTF-16, say), larger than `kWordListFileMaxBytes`, or not a plain
// file. Such a file stays where it is until the next save, which first moves it aside
// ("dict.txt.bak", or "dict.txt.bak.2", … when that name is taken), so that no word the user
// wrote is lost. A UTF-8 byte-order mark that an editor put in front is dropped on reading.
// Stateless functions; safe from any thread.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "kovra/error.h"

namespace kovra {

// The largest word-list file that is read or written.
inline constexpr std::size_t kWordListFileMaxBytes = std::size_t{16} << 20;

// The word-list text of the file at `path`, without a leading byte-order mark. Fails as
// `read_utf8_file` does (base/files.h): `Io` for a missing, unreadable, too large or not plain
// file, `Format` for content that is not UTF-8.
Result<std::string> read_word_list_file(const std::filesystem::path& path);

// Why the word list at start-up was not loaded, for the log: "词库文件没有载入：不是 UTF-8 编码的
// 文本，保存词库时原文件会先另存为备份（dict.txt.bak）", with the reading error's own text in
// place of the encoding for other failures.
std::string word_list_not_loaded_text(const Error& error);

// Writes the word-list text `text` to `path`: creates the missing folders, moves an existing file
// that `read_word_list_file` refuses aside, then replaces the file atomically. Fails with the
// system's text of a failed folder creation, backup or write (the file then untouched), or with
// "没有保存：文件太大，超过 16 MB" when `text` is larger than `kWordListFileMaxBytes`.
Result<void> store_word_list_file(const std::filesystem::path& path, std::string_view text);

}  // namespace kovra
