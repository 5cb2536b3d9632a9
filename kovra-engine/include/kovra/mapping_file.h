// kovra/mapping_file.h: the mapping-table file (`.kvmap`), the session's mapping table saved so
// that placeholders can be restored after a restart or on another machine.
//
// Written form: one JSON object on a single line, UTF-8 without a byte-order mark and without a
// final line feed, its members in ascending byte order of their names:
//   {"app":"kovra-desensitize","custom":[["Person","张三","客户甲"]],"entries":{"[人名1]":"张三"},"version":1}
// `entries` holds the mapping table (keys in byte order, so [人名10] comes before [人名1]);
// `custom` the user replacement texts as [kind name, original, replacement] triples, so that a
// table read back restores them too. The style is not written.
//
// Read form, `Mapping`: an object with `entries` (required: an object of strings), `style`
// (default Placeholder) and `custom` (default empty); other members are ignored, `app` and
// `version` are not tested. The same record may be an array of up to three elements in the order
// entries, style, custom. None of the three may be null or be given twice; a name repeated inside
// `entries` keeps its last value. Only JSON white space may stand around the value.
//
// Exporting and importing:
//
//   std::string text;
//   { std::lock_guard lock(session_mutex); text = mapping_file_text(session); }
//   Result<void> saved = write_mapping_text(path, text);  // outside the lock
//
//   Result<Mapping> read = read_mapping_file(path);
//   if (read) { std::lock_guard lock(session_mutex); merge_mapping(session, *read); }
//
// Plain functions; the caller takes the session's lock to build the text and releases it before
// writing the file. The user-visible texts of these files are in kovra/messages.h.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "kovra/error.h"
#include "kovra/masking.h"

namespace kovra {

inline constexpr std::string_view kMappingFileApp = "kovra-desensitize";
inline constexpr int kMappingFileVersion = 1;
inline constexpr std::string_view kMappingFileExtension = "kvmap";
// The largest mapping-table file that is read or written: about a million entries.
inline constexpr std::size_t kMappingFileMaxBytes = std::size_t{64} << 20;

// The file's text for the session's `entries` and `custom`.
std::string mapping_file_text(const MaskSession& session);

// Reads a mapping record from a file's text: a session in which only `style`, `entries` and
// `custom` are filled. Any fault fails with a `Format` error whose message is
// `kMappingNotOurs` (the parser's own description is dropped). An `entries` without members is
// read as such; the import command tells the user (kMappingFileEmpty).
Result<Mapping> parse_mapping(std::string_view text);

// Writes `text` (from `mapping_file_text`) to `path`: to a new temporary file in the same folder,
// which is then renamed over the target, so that a failed write leaves no partial file. The
// file is readable by its owner only. Fails with an `Io` error "保存失败：" + the system's text,
// or "保存失败：文件太大，超过 64 MB" for a text that could not be read back (nothing written).
// The export builds the text under the session's lock and writes it after releasing the lock.
Result<void> write_mapping_text(const std::filesystem::path& path, std::string_view text);

// `write_mapping_text` of the session's `mapping_file_text`.
Result<void> write_mapping_file(const std::filesystem::path& path, const MaskSession& session);

// Reads and parses a mapping-table file. A file that cannot be read, or that is not valid UTF-8,
// fails with an `Io` error "读取失败：" + the system's text; so do a file larger than
// `kMappingFileMaxBytes` and anything that is not a plain file ("读取失败：不是普通文件"), neither
// of which is read through. Its content as `parse_mapping`.
Result<Mapping> read_mapping_file(const std::filesystem::path& path);

}  // namespace kovra
