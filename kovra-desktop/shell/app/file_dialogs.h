// The file dialogs of documents and the names proposed for written copies.
//
// `open_dialog` asks for one document to open or restore; `save_dialog` asks where a desensitised
// or restored copy goes, proposing the source's folder and `output_file_name`. Both block the
// calling task until the user answers and answer nothing when the dialog is cancelled; callers hold
// no lock of the application state while they wait. `output_file_name` only computes.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/services.h"

namespace kovra {

// The mode words written into names of copies.
inline constexpr std::string_view kModeDesensitised = "脱敏";
inline constexpr std::string_view kModeRestored = "还原";
inline constexpr std::string_view kModeBlackedOut = "涂黑";

// The one filter of the open dialog: its name and its 20 extensions in the order shown.
FileFilter document_filter();

// Asks for one document with `title` and the document filter.
std::optional<std::filesystem::path> open_dialog(DialogService& dialogs, std::string_view title);

// The folder and proposed name of a copy of `source`: the source's stem (the last component
// without its last extension; "文件" when it has none or it is not valid text) with every trailing
// "（脱敏）", then every trailing "（还原）", then every trailing "（涂黑）" removed, followed by
// "（", `mode`, "）", "." and `extension`; the folder is the source's parent (empty when none).
// The name is made safe to propose: characters no file name may hold become "_".
//   output_file_name("/d/合同（脱敏）.docx", "脱敏", "docx") == {"/d", "合同（脱敏）.docx"}
std::pair<std::filesystem::path, std::string> output_file_name(const std::filesystem::path& source,
                                                               std::string_view mode,
                                                               std::string_view extension);

// Asks where a copy of `source` goes: titled "保存脱敏后的文件" for the mode "脱敏", "保存涂黑版"
// for "涂黑" and "保存还原后的文件" for any other, opened in the folder with the name of
// `output_file_name`, without a filter.
std::optional<std::filesystem::path> save_dialog(DialogService& dialogs,
                                                 const std::filesystem::path& source,
                                                 std::string_view mode, std::string_view extension);

}  // namespace kovra
