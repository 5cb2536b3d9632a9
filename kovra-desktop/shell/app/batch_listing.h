// Turning the files and folders a user gathers for a batch into the batch list.
//
//   std::vector<BatchFile> files = list_batch_files({"/home/u/资料/合同", "/tmp/报价.xlsx"});
//   // files of 合同 and its sub-folders, each with `rel` "合同" or "合同/2024"; then 报价.xlsx
//   // with an empty `rel`
//
// A folder is walked depth first, each folder's entries in byte order of their names (upper case
// before lower case), at most `kBatchListLimit` files and `kBatchFolderDepth` levels of
// sub-folders; hidden names, Office lock files and earlier outputs are left out of a walk. Only
// regular files are listed (links followed): devices, pipes and sockets never enter a batch. The
// listing reads folder entries and file sizes only, never contents; it touches no shared state
// and is safe from any thread. Unreadable folders and entries are skipped without a message.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

#include "records/records.h"

namespace kovra {

// The most files one folder walk yields.
inline constexpr std::size_t kBatchListLimit = 2000;
// The deepest sub-folder level a walk reads (the chosen folder is level 0).
inline constexpr std::size_t kBatchFolderDepth = 6;

// Appends the batch files below `folder` (at level `depth`) to `out`, stopping the whole walk once
// `out` holds `kBatchListLimit` paths. A sub-folder is entered when its name is valid text, does
// not start with "." and `depth` is below `kBatchFolderDepth`. A regular file is taken when its
// last extension (ASCII case ignored) is one a document can be opened from and its name neither
// starts with "." or "~$" nor contains "（脱敏）" or "（还原）".
void collect_batch_files(const std::filesystem::path& folder, std::size_t depth,
                         std::vector<std::filesystem::path>& out);

// The batch-list entry of `file`, or none for an unsupported extension or a path without a file
// name. With `base`, `rel` is the file's folder relative to `base` when it lies inside it ("" for
// `base` itself); without, "". Texts that are not valid UTF-8 are repaired with U+FFFD; a size
// that cannot be read is 0.
std::optional<BatchFile> batch_file_entry(const std::filesystem::path& file,
                                          const std::optional<std::filesystem::path>& base);

// The batch list of `inputs`, in their order: a folder contributes its walk, each file relative
// to the folder's parent (the folder itself when it has none), so that `rel` starts with the
// folder's own name; a regular file of a supported type is listed on its own with an empty `rel`
// (the walk's name rules do not apply to it); anything else is dropped. Duplicates stay.
std::vector<BatchFile> list_batch_files(std::span<const std::filesystem::path> inputs);

}  // namespace kovra
