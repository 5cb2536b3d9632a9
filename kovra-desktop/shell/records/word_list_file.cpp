/*
 * Reads and saves the word list as plain text, with `read_word_list_file` doubling as the test by
 * which a save decides whether the old file must first be moved aside.
 */
#include "records/word_list_file.h"

#include <system_error>
#include <utility>

#include "kovra/files.h"
#include "kovra/text.h"
#include "records/messages.h"

namespace kovra {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

}  // namespace

Result<std::string> read_word_list_file(const std::filesystem::path& path) {
  Result<std::string> text = read_utf8_file(path, kWordListFileMaxBytes);
  // Drops one mark, three bytes, so that it does not become part of the first line; a file holding
  // only the mark yields empty text.
  if (text && text->starts_with(kByteOrderMark)) text->erase(0, kByteOrderMark.size());
  return text;
}

std::string word_list_not_loaded_text(const Error& error) {
  std::string text(messages::kWordListNotLoaded);
  text +=
      error.kind == ErrorKind::Format ? std::string(messages::kWordListNotUtf8) : error.display();
  text += messages::kWordListKeptOnSave;
  return text;
}

Result<void> store_word_list_file(const std::filesystem::path& path, std::string_view text) {
  // Comes before the backup step, so a text refused for its size never moves the old file.
  if (text.size() > kWordListFileMaxBytes) {
    return fail(ErrorKind::Io, std::string(messages::kNotSavedPrefix) +
                                   file_too_large_text(kWordListFileMaxBytes));
  }
  std::error_code ec;
  if (path.has_parent_path()) {
    std::filesystem::create_directories(path.parent_path(), ec);
    if (ec) return fail(ErrorKind::Io, ec.message());
  }
  if (file_present(path) && !read_word_list_file(path)) {
    Result<std::filesystem::path> kept = keep_aside(path);
    if (!kept) return fail(kept.error());
  }
  return write_file_atomically(path, text);
}

}  // namespace kovra
