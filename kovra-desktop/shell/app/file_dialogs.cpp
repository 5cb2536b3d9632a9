// Document dialogs and the names of copies.
#include "app/file_dialogs.h"

#include "app/messages.h"
#include "kovra/text.h"
#include "records/file_names.h"

namespace kovra {
namespace {

// `text` without every trailing repetition of `mark`.
void strip_trailing(std::string& text, std::string_view mark) {
  while (text.ends_with(mark)) text.resize(text.size() - mark.size());
}

}  // namespace

FileFilter document_filter() {
  return FileFilter{std::string(messages::kDocumentFilterName),
                    {"docx", "doc",  "xlsx", "xls",  "pptx", "ppt",  "pdf",  "jpg", "jpeg", "png",
                     "tif",  "tiff", "bmp",  "webp", "docm", "xlsm", "pptm", "txt", "md",   "csv"}};
}

std::optional<std::filesystem::path> open_dialog(DialogService& dialogs, std::string_view title) {
  return dialogs.open_file(OpenFileRequest{std::string(title), document_filter()});
}

// The stem is settled first, then cleared of old mode marks, then given the new one, so repeated
// copies do not pile up marks.
std::pair<std::filesystem::path, std::string> output_file_name(const std::filesystem::path& source,
                                                               std::string_view mode,
                                                               std::string_view extension) {
  const std::filesystem::path stem_part = source.filename().stem();
  std::string stem = stem_part.string();
  // A path ending in "/" has no file name, and on this platform a name may be arbitrary bytes;
  // both cases take the default before any mark is looked for.
  if (!source.has_filename() || !utf8_valid(stem)) stem = messages::kDefaultFileStem;
  // The order matters, as each mark is stripped in one pass: "a（还原）（脱敏）" loses 脱敏, then 还原, and
  // becomes "a".
  strip_trailing(stem, "（脱敏）");
  strip_trailing(stem, "（还原）");
  strip_trailing(stem, "（涂黑）");
  std::string name = stem;
  name.append("（").append(mode).append("）.").append(extension);
  return {source.parent_path(), sanitize_file_name(name)};
}

std::optional<std::filesystem::path> save_dialog(DialogService& dialogs,
                                                 const std::filesystem::path& source,
                                                 std::string_view mode,
                                                 std::string_view extension) {
  auto [folder, name] = output_file_name(source, mode, extension);
  // The restored title stands for any mode that neither test below matches.
  std::string_view title = messages::kSaveRestoredTitle;
  if (mode == kModeDesensitised) title = messages::kSaveDesensitisedTitle;
  if (mode == kModeBlackedOut) title = messages::kSaveBlackedOutTitle;
  // A source without a parent folder, such as "a.docx", yields an empty path, which is passed as
  // no folder at all. `name` is moved out here and must not be read afterwards.
  SaveFileRequest request{
      .title = std::string(title),
      .filter = std::nullopt,
      .default_name = std::move(name),
      .folder = folder.empty() ? std::nullopt : std::optional(folder),
  };
  return dialogs.save_file(request);
}

}  // namespace kovra
