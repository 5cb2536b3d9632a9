// The batch list: folder walks and the entries of single files.
#include "app/batch_listing.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <system_error>

#include "app/document_opening.h"
#include "kovra/documents.h"
#include "kovra/text.h"

namespace kovra {
namespace {

namespace fs = std::filesystem;

// Names a walk leaves out: hidden entries, Office lock files and copies written earlier.
bool skipped_in_walk(std::string_view name) {
  // The two marks count anywhere in the name, so a numbered copy such as "合同（脱敏）2.docx" is left
  // out as well.
  return name.starts_with(".") || name.starts_with("~$") ||
         name.find("（脱敏）") != std::string_view::npos ||
         name.find("（还原）") != std::string_view::npos;
}

// The error-code overload reports a failed status query as false instead of throwing.
bool regular_file(const fs::path& path) {
  std::error_code error;
  return fs::is_regular_file(path, error);
}

std::string display_text(const fs::path& path) { return utf8_repair(path.string()); }

}  // namespace

// Reads the whole folder first, sorts it, then handles files and sub-folders in that one order.
// The recursion shares `out`, so the limit counts the files of the entire walk, not of one folder.
void collect_batch_files(const fs::path& folder, std::size_t depth, std::vector<fs::path>& out) {
  std::vector<fs::directory_entry> entries;
  std::error_code error;
  fs::directory_iterator it(folder, error);
  if (error) return;
  for (; it != fs::directory_iterator(); it.increment(error)) {
    // Entries read before a failing step are kept and still processed.
    if (error) break;
    entries.push_back(*it);
  }
  // One folder: its entries differ only in their names, compared byte by byte.
  std::ranges::sort(entries, [](const fs::directory_entry& a, const fs::directory_entry& b) {
    return a.path().filename().native() < b.path().filename().native();
  });
  for (const fs::directory_entry& entry : entries) {
    // Checked before each entry, so once the limit is reached the calling levels of the recursion
    // stop at their next entry too.
    if (out.size() >= kBatchListLimit) return;
    const std::string name = entry.path().filename().string();
    std::error_code status_error;
    // Follows links, so a linked folder is entered like a real one; the depth limit below is what
    // ends a loop of links.
    if (entry.is_directory(status_error)) {
      if (name.empty() || !utf8_valid(name) || name.starts_with(".")) continue;
      // A folder at level 6 still has its files listed, but its sub-folders are passed over.
      if (depth >= kBatchFolderDepth) continue;
      collect_batch_files(entry.path(), depth + 1, out);
      continue;
    }
    if (!entry.is_regular_file(status_error)) continue;
    if (skipped_in_walk(name) || !file_kind_from_path(entry.path())) continue;
    out.push_back(entry.path());
  }
}

std::optional<BatchFile> batch_file_entry(const fs::path& file,
                                          const std::optional<fs::path>& base) {
  Result<FileKind> kind = file_kind_from_path(file);
  if (!kind || !file.has_filename()) return std::nullopt;
  BatchFile entry;
  entry.path = display_text(file);
  entry.name = display_text(file.filename());
  entry.kind = std::string(file_kind_label(*kind));
  if (base) {
    // Works on the path text alone. With the base "/home/u/资料", a file in "/home/u/资料/合同/2024"
    // gets "合同/2024". An empty result means that no relative path exists, a leading ".." that the
    // file lies outside, and "." that it lies in the base itself; `rel` stays empty for all three.
    const fs::path relative = file.parent_path().lexically_relative(*base);
    const bool inside = !relative.empty() && *relative.begin() != "..";
    if (inside && relative != ".") entry.rel = display_text(relative);
  }
  std::error_code error;
  const std::uintmax_t size = fs::file_size(file, error);
  // On failure file_size returns the largest value of its type, which must not reach the list.
  entry.size = error ? 0 : size;
  return entry;
}

std::vector<BatchFile> list_batch_files(std::span<const fs::path> inputs) {
  std::vector<BatchFile> files;
  for (const fs::path& input : inputs) {
    std::error_code error;
    if (fs::is_directory(input, error)) {
      // A fresh list for each input, so the file limit applies to each chosen folder separately.
      std::vector<fs::path> found;
      collect_batch_files(input, 0, found);
      // The parent of a folder named with a trailing separator is the folder itself.
      const fs::path folder = input.has_filename() ? input : input.parent_path();
      // For "/home/u/资料/合同/" the folder becomes "/home/u/资料/合同" and the base "/home/u/资料". The
      // root "/" and a bare relative name such as "合同" have no usable parent and serve as their
      // own base.
      const fs::path base =
          folder.has_parent_path() && folder.has_filename() ? folder.parent_path() : folder;
      for (const fs::path& file : found) {
        if (std::optional<BatchFile> entry = batch_file_entry(file, base)) {
          files.push_back(std::move(*entry));
        }
      }
    } else if (regular_file(input)) {
      if (std::optional<BatchFile> entry = batch_file_entry(input, std::nullopt)) {
        files.push_back(std::move(*entry));
      }
    }
  }
  return files;
}

}  // namespace kovra
