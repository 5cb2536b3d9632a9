// The scheme file (`.kvscheme`): one user scheme, handed to a colleague as a file.
//
// Written form: one JSON object in the indented layout, every object's members in ascending byte
// order, without a final line feed:
//   {"app": "kovra-desensitize", "scheme": <MyScheme value form>, "type": "scheme", "version": 1}
// Read form: any JSON value; the member `scheme` of an object that has one, else the whole value,
// read as a `MyScheme`. `app`, `type` and `version` are not examined.
//
// Plain functions; they touch no application state.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "kovra/error.h"
#include "records/rule_records.h"

namespace kovra {

inline constexpr std::string_view kSchemeFileApp = "kovra-desensitize";
inline constexpr std::string_view kSchemeFileType = "scheme";
inline constexpr int kSchemeFileVersion = 1;
inline constexpr std::string_view kSchemeFileExtension = ".kvscheme";
// The largest scheme file that is read or written. An imported scheme goes into the settings, so
// it cannot usefully be larger than the settings file may be.
inline constexpr std::size_t kSchemeFileMaxBytes = std::size_t{16} << 20;

// The name offered for the scheme's file: its name, with what cannot stand in a file name replaced
// (`sanitize_file_name`), followed by ".kvscheme".
std::string scheme_file_name(const MyScheme& scheme);

// The file's text for `scheme`.
std::string scheme_file_text(const MyScheme& scheme);

// The scheme in a file's text. Anything that is not JSON, or holds no readable scheme, fails with
// a `Format` error whose message is "这不是拓岚护卷的方案文件" (the reader's own text is dropped).
Result<MyScheme> parse_scheme_file(std::string_view text);

// Writes the scheme's file to `path` (atomically, replacing a file there). Fails with an `Io`
// error "保存失败：" + the system's text, or "保存失败：文件太大，超过 16 MB" for a text larger
// than `kSchemeFileMaxBytes` (nothing written).
Result<void> write_scheme_file(const std::filesystem::path& path, const MyScheme& scheme);

// Reads a scheme file. A file that cannot be read or is not UTF-8 fails with an `Io` error
// "读取失败：" + the system's text; so do a file larger than `kSchemeFileMaxBytes` and anything
// that is not a plain file ("读取失败：不是普通文件"), neither of which is read through. Its
// content as `parse_scheme_file`.
Result<MyScheme> read_scheme_file(const std::filesystem::path& path);

}  // namespace kovra
